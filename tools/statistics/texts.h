// The words and numbers of the Simple Statistics picture, and the rules of its scales
// and histogram, free of the desktop layer: the panel's drawer places what these give.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/statistics/statistics.h"

// ---- Message screens (390 x 200) ------------------------------------------------

struct StatsScreenLine {
  int y;            // top of the text
  int font;         // 20 (Helvetica 20) or 18 (Helvetica 13)
  int64_t colour;   // 0xBBGGRR
  const char* text;
};

// The lines of the screen shown in place of the picture: StatsNoData, StatsNoSpread,
// or any other marker (too few samples). Five or four lines; count set.
const StatsScreenLine* StatsMessageScreen(int64_t marker, int& count);

// The line the no-spread screen adds below its others when only the analysed stretch,
// items first..last, has no spread: "Items 98 to 100 (the analysed stretch) are all
// equal." in black.
struct StatsScreenNote {
  int y;
  int font;
  int64_t colour;
  std::string text;
};
StatsScreenNote StatsStretchNoSpreadNote(int64_t first, int64_t last);

// ---- Statistics columns ---------------------------------------------------------

struct StatsTextLine {
  int k;              // the line sits at y = H - k * th
  std::string label;  // ends with " :"; its right edge is on the column's line
  std::string value;
};

// One column of figures: points samples, items first..last; d base decimals (1 when
// StatsDecimals is 0), e the extra decimals (0 or 1). A mean that was not computed
// shows "???".
std::vector<StatsTextLine> StatsColumnLines(const StatsResultsRecord& r, int64_t points, int64_t first,
                                            int64_t last, int d, int e);

// ---- Shares within mean +- f Sd -------------------------------------------------

struct StatsShareLines {
  double rangeK, countK;  // y = H - k * th of the two lines
  std::string range;      // "Mean ± 1 Sd : 1.9 to 3.1"
  std::string count;      // "19 of 27, 70.4% (68.2%)"
};

// The five bands 0.25, 0.5, 1, 2, 3 Sd about mean m with Sd s, counted over the items
// first..last (1-based) of the samples; the share is of the items counted.
std::vector<StatsShareLines> StatsShares(float m, float s, int64_t first, int64_t last, int d);

// ---- Scales and histogram ---------------------------------------------------------

// Item-axis tick step for n samples: 1, 5, 10 or 25.
int64_t StatsItemTickStep(int64_t n);

// Value-axis step of the histogram and its decimals.
struct StatsAxisStep {
  double step;
  int decimals;
};
StatsAxisStep StatsFrequencyStep(int64_t cmax);
StatsAxisStep StatsDensityStep(double peak);

constexpr int StatsCounterSlots = 34;

// Counts the items first..last into nb bins of 8 s / nb from m - 4 s. A value below
// the first bin counts in the first, one at or past the last in the last (no sample
// is lost from the histogram, and no counter outside the shown bins is written).
void CountStatsBins(float m, float s, int64_t first, int64_t last, int nb, int64_t (&counters)[StatsCounterSlots]);

// The label of a bar of c values out of n: "12%" style shares with frequency (one
// decimal with 8 bins, none with 16), else " c ".
std::string StatsBarLabel(int64_t c, int64_t n, bool frequency, int nb);
