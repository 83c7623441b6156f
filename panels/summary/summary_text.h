// The Summary panel as text: one long report of the installation, the setup and its
// computed results, one line per row of list 95, laid out for a fixed-pitch font.
//
// Everything here is free of the GUI. The drawer (panels/summary/gui) reads the input
// panel's texts and the last reachability probe, gathers the facts from outside the
// program's records (date, hardware, folder listings, timings), calls
// BuildSummaryLines and puts the lines into the list. Tests fake both records.
//
// Lines are UTF-8 ("°", "²", "³", "±", "―" are one character each) and never hold a
// line break. Values the engine holds as its "not found" markers (12345679,
// -12345679, -123456) print as "N/A", never as numbers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/timing.h"
#include "panels/tables/table_output.h"
#include "panels/tables/tables_menu.h"

constexpr int SummaryMenuNumber = 851;

// The input-panel texts the report repeats, as the panel last wrote them: field
// texts in the selected unit, and the selected entry's text of each unit selector.
struct SummaryPanelTexts {
  std::string muzzleVelocity;   // field 0
  std::string sightHeight;      // field 3
  std::string muzzleEnergy;     // field 5
  std::string calibrationMag;   // field 7 ("10.00x", "N/A")
  std::string setMag;           // field 8
  std::string weight;           // field 9
  std::string calibre;          // field 10
  std::string clickSize;        // field 11
  std::string windSpeed;        // field 13
  std::string sightBase;        // field 15 (the barrel length while it edits that)
  std::string velocityUnit;     // selector 187: "Ft/s", "m/s", "Mach"
  std::string lengthUnit;       // 220: "Inch", "cm", "mm"
  std::string rangeUnit;        // 222: "Foot", "Yard", "Metre"
  std::string windUnit;         // 226
  std::string sightBaseUnit;    // 228
  std::string clickUnit;        // 232: "c/MoA", "MoA/c", "c/Mil", "Mil/c"
  std::string weightUnit;       // 250: "Grain", "Gram"
  std::string calibreUnit;      // 251: "Inch", "mm"
  std::string impactZoneUnit;   // 252
  std::string energyUnit;       // 288: "Ft.Lbf", "Joule"
  std::string pressureUnit;     // 292 (Environment window): "InHg", "mmHg", "mBar"
  std::string mslpUnit;         // 856 (Environment window)
  float muzzleEnergyFtLbf = 0;  // the muzzle energy the shell holds, ft.lbf
};

// Facts from outside the records, gathered once per build.
struct SummaryFacts {
  std::string date;                         // "dd/mm/yyyy", local
  bool internetConnected = false;           // the last probe's result
  int64_t timings[kTimingEntries] = {};     // milliseconds, TimingRecord's slots
  // verbose format only
  std::string userName;
  std::string machineName;
  std::string processorName;
  int64_t processorCount = 0;
  int64_t memoryBytes = 0;
  std::vector<std::string> setupFiles;      // "*.dat" of the Data folder, listing order
  std::vector<std::string> reticleImages;   // "*.png" of the Config folder
};

// The texts the input panel shows for the current records (used when the panel is
// not there, and by tests).
SummaryPanelTexts SummaryPanelTextsFromState();

// Date, timings and, with verbose, the hardware and the two folder listings. The
// Internet flag is left false: only the shell knows the probe. Leaves the shared
// file list of the reticle library as it found it.
SummaryFacts GatherSummaryFacts(bool verbose);

// The whole report in the format DisplayOptions.LongSummary chooses. The caller has
// run UpdateUnitFactors. Reads the records and results; changes none of them.
std::vector<std::string> BuildSummaryLines(const SummaryPanelTexts& texts, const SummaryFacts& facts);

// The report's Internet line for a probe result.
std::string SummaryInternetLine(bool connected);

// The entries of popup 851 for the current format (no check marks).
std::vector<TablesMenuEntry> SummaryMenuEntries();

// ---- Output -------------------------------------------------------------------

// The text file: every line followed by CR alone, UTF-8 without a byte-order mark.
std::string SummaryFileBytes(const std::vector<std::string>& lines);

// The print layout on pages of the given size (inches): text 0.12 in, lines 0.15 in
// apart from 1 in below the top, 1 in from the left; rows 0 to 2 bold. A page takes
// 66 lines (40 on a page wider than high), fewer when they would reach into the 1-in
// margin at the bottom; at least one.
TablePrintPlan PlanSummaryPrint(const std::vector<std::string>& lines, double pageWidth, double pageHeight);

// ---- Interior ballistics (uniform acceleration over the barrel) ---------------

float BarrelTime();        // s: BL / 6 / MV
float MeanAcceleration();  // ft/s^2: MV / BarrelTime
float MeanForce();         // lbf: WT x acceleration / 32.17405 / 7000
float MeanPressure();      // lbf/in^2: force / bore area
float MeanPower(float muzzleEnergyFtLbf);  // ft.lbf/s: energy / BarrelTime
