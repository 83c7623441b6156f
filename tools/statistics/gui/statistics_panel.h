// The Simple Statistics panel over the desktop layer: the drawer of canvases 124 and
// 125, the editor and item fields, and the data files' dialogs. The shell calls the
// operations app/services.h declares; these are the panel's own steps.
#pragma once

#include <cstdint>
#include <string>

#include "tools/statistics/statistics.h"

// The whole list's figures and the stretch's mean and Sd, taken once per draw.
struct StatsDrawInput {
  int64_t N = 0;              // samples of the whole list
  StatsResultsRecord whole;   // the whole list's results
  float Ms = 0.0f, Ss = 0.0f; // the stretch's mean and Sd (the whole list's when whole)
  // The analysed stretch has no spread (its values all equal) while the whole list has:
  // the stretch computation then stores no figures of its own, so there is no picture
  // of it (the panel shows the no-spread screen, as for a whole list without spread).
  bool stretchWithoutSpread = false;
};

// Clamps the stretch (rewriting the item fields when it changed) and computes it.
void ComputeStretchStatistics();

// The drawer's computations: the whole list, the stretch, the whole list again; the
// record then describes the whole list.
StatsDrawInput PrepareStatsDraw();

// The picture on the current output (720 wide): background, scatter plot, histogram,
// normal curve and, with Details, the texts. Leaves StatsResults holding the stretch's
// results.
void DrawStatsPicture(const StatsDrawInput& in);

// Reads a data file into the samples, the editor and StatsFileReadings; the number of
// values read, however few, 0 when the file is refused (the samples and the editor are
// then as they were). What was read, or why it was refused, goes to read when given.
struct StatsFileContent;
int LoadStatsFile(const std::string& path, StatsFileContent* read = nullptr);

// The scale of the picture's shown copy for an area of availableWidth x
// availableHeight pixels: at most 1.25, lowered by 1 % until the copy fits. 0 when the
// area is too small for any picture.
double StatsPictureScale(int width, int height, int availableWidth, int availableHeight, double start);
