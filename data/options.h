// Display and panel options: which panel, table and plot are shown and how, the
// display switches, colours and sizes, the custom column choices, the statistics
// options and the drag-law switches of the all-laws plot. All persist in the
// preferences file (data/preferences.h); each record has a const default twin
// holding the first-run values.
//
// Flags are 0 or 1 unless a comment says otherwise; integers are 64-bit, fields
// noted "byte" are held in one byte, reals are single precision.
#pragma once

#include <cstdint>
#include <string>

// Panel numbers: 0 Tables, 1 Plots and Graphs, 2 Reticle Details, 3 Rangefinder,
// 4 Vertical Drift, 5 Range Card, 6 Scope Cap Label, 7 Scope Tape,
// 8 Simple Statistics, 9 Visualisation, 10 Summary.
constexpr int64_t PanelCount = 11;
// Table kinds: 0 PoI, 1 Wind Drift, 2 Ballistics Practical, 3 Ballistics Esoteric,
// 4 Maximum Range Envelope, 5 Inclined Shooting, 6 PBR, 7 Cant, 8 Reference Cd,
// 9 Vertical Stringing, 10 Custom.
constexpr int64_t TableKindCount = 11;
constexpr int64_t PlotKindCount = 35;  // entries of PlotNames

struct PanelStateRecord {
  int64_t PanelTab = 1;        // current panel
  int64_t LastTab = 9;         // previous panel, for the F5 swap
  int64_t LastOption = -1;     // previous table or plot choice for the F5 swap; -1 none
  int64_t TableType = 0;       // table kind
  int64_t TableStep = 5;       // table range step, display range units (1, 2, 5, 10, 25, 50, 100)
  int64_t TableExtent = 1;     // 0 apogee, 1 far zero, 2 target range, 3 reticle range, 4 max valid range
  int64_t PlotType = 0;        // plot kind
  int64_t PlotExtent = 3;      // same five values as TableExtent
  int64_t MRStep = 5;          // launch-angle step of the maximum-range table and plot, degrees
  uint8_t CantStep = 5;        // cant table step, degrees (1, 2, 5, 15, 30)
  int64_t CdRefTableStep = 1;  // reference-Cd table velocity step: 0 20 ft/s, 1 50 ft/s, 2 100 ft/s
  int64_t InclineMD = 0;       // inclined-shooting table unit: 0 PoI, 1 MoA, 2 Mil, 3 Dots
  int64_t TimeOption = 0;      // 0 elapsed, 1 dwell, 2 vacuum time
  int64_t CantOption = 1;      // 0 vertical, 1 horizontal change
  int64_t PBROption = 0;       // 0 near PBR, 1 near zero, 2 apogee, 3 far zero, 4 far PBR, 5 span
  int64_t AngleOption = 0;     // impact-angle plot option 0/1
  int64_t DriftOption = 0;     // drift plot unit: 0 length, 1 MoA, 2 Mil-dot, 3 Mil, 4 clicks
  int64_t POIMode = 1;         // reticle intercept detail 0..8 (none, PoI, MoA, Mil, Click, energy, momentum, velocity, time)
  int64_t LHS = 0;             // scope-cap label: 0 near, 1 far ranges, 2 wind drift, 3 filled image
  int64_t LHS1 = 0;            // range card: 0 near, 1 far ranges, 2 wind drift, 3 detailed image
  int64_t LHS2 = 0;            // reticle view ranges: 0 near, 1 far
  int64_t RangeCardOption = 0; // range card detail 0..8 (none, PoI, MoA, Mil, Click, velocity, momentum, energy, time)
  int64_t ShowPage = 2;        // range card pages: 0 front, 1 reverse, 2 both
  int64_t RangeCardStep = 5;   // reverse panel range step, display range units
  int64_t RC_START = 0;        // reverse panel start range, display range units
  // not kept in the file; start-up gives them these values
  int64_t ExtraDecimals = 0;   // one more decimal in tables and plots
  int64_t GapEvery = 5;        // rows between blank table lines
};

struct DisplayOptionsRecord {
  int64_t ShowDots = 1;          // reticle intersect dots on plots
  int64_t ShowNDots = 1;         // whole dots (0) or whole and half dots (1)
  int64_t ShowTarget = 1;        // target marker on plots
  int64_t ShowIZ = 1;            // impact-zone detail
  int64_t ShowIZMode = 1;        // impact-zone plot draws Exclusive, C-to-C and Inclusive
  int64_t ShowLoD = 0;           // line of departure
  int64_t ShowMinima = 0;        // plot minima
  uint8_t ShowMax = 0;           // half (0) or complete (1) plot
  int64_t ShowMaxMinPOI = 0;     // stringing plot: highest and lowest PoI
  int64_t ShowAffectedRange = 1; // wind-zone range on plots
  uint8_t ShowSpinDrift = 0;     // include spin drift
  int64_t ShowAuxTable = 1;      // auxiliary table beside the plot
  int64_t ShowMRVal = 0;         // max-range aux table: 0 range, 1 height, 2 time
  int64_t ShowCDVal = 1;         // drag-plot aux table: projectile Cd (1) or reference Cd (0)
  int64_t ShowPOIVal = 0;        // kind of value in the PoI plots' aux table, 0 the PoI
  int64_t Drag_Mach4 = 0;        // Cd plot Mach range
  int64_t Drag_Mach1 = 1;        // Cd plot marks Mach 1
  int64_t Drag_Calc = 1;         // Cd plot marks the computed range
  int64_t Drag_Ret = 1;          // Cd plot marks the reticle range
  int64_t ShowCircles = 1;       // rangefinder indicators: 0 none, 1 circles, 2 lines
  int64_t ShowFZR = 1;           // input panel shows the far (1) or near (0) zero
  int64_t ShowMetric = 0;        // Environment window: density and Mach line in metric
  int64_t ShowWeight = 1;        // show the projectile weight
  uint8_t ShowImpactAsDeg = 0;   // impact angle in degrees (else MoA)
  uint8_t ShowImpactAsDeg1 = 0;  // the same for a second view
  int64_t ShowLabelPBR = 1;      // PBR labels on the scope-cap label
  int64_t ShowLabelPBR1 = 1;     // PBR detail on the range card
  int64_t ShowLabelPBR2 = 1;     // PBR mark on the range card's reverse panel
  int64_t ShowMiniIcon = 1;      // small logo in plot corners
  int64_t ShowVisualRanges = 1;  // Visualisation: ranges
  int64_t ShowTerminalBlob = 1;  // Visualisation: terminal marker
  int64_t AnimalTarget = 1;      // Visualisation target picture 0..8 (the shell copies its selector here)
  uint8_t LongSummary = 1;       // long Summary
  uint8_t ShowConfidence = 0;    // BC calculator confidence panel
  uint8_t Monochrome = 0;        // monochrome drawing
  int64_t Gradient = 1;          // gradient backgrounds
  uint8_t WhiteTable = 0;        // tables black on white (1) or system colours (0)
  int64_t Gaps = 1;              // blank line every GapEvery table rows
  uint8_t CentreData = 1;        // input data block: 0 top, 1 middle, 2 bottom
  uint8_t OnLeft = 1;            // input panel on the left
  int64_t RangeCardTint = 1;     // tinted range card background
  float RangeCardWidth = 2.0f;   // print width of range card and label panels, inch, 1.5..4
  float PRINTSIZE = 4.0f;        // minimum print size, inch, 2..6
  int32_t PlotLineColour = 255;  // main plot curve colour, red + green*256 + blue*65536
  int64_t LABFGC = 49152;        // label highlight colour; -1 the contrast colour
  int64_t DotRadius = 3;         // plot dot radius, pixels, 0..7
  float LineThickness = 2.0f;    // plot line thickness, pixels, 1..4
  int64_t MarkerRadius = 5;      // target marker radius, pixels, 5..9
  // not kept in the file
  int32_t TintColour = 0;              // pale plot and card background, set from the tint selector
  int64_t SlopePlotFlag = 0;           // the Vertical Drift panel shows its slope plot
  int32_t PlotAuxColourA = 16711680;   // blue, second plot curve
  int32_t PlotAuxColourB = 16711935;   // magenta, third plot curve
};

// The values the Preferences window's selectors set, by entry (colours red + green*256
// + blue*65536; -1 the contrast colour of the desktop). The preferences reader keeps each
// of these keys at one of its selector's values, so the selector always shows the value
// in use.
constexpr int HighlightEntryCount = 5;  // Green, Magenta, Orange, Red, Contrast
inline constexpr int64_t HighlightColours[HighlightEntryCount] = {49152, 16711935, 33023, 255, -1};
constexpr int LineColourEntryCount = 6;  // Black, Blue, Red, Green, Cyan, Magenta
inline constexpr int32_t LineColours[LineColourEntryCount] = {0, 16711680, 255, 28672, 6710784, 16711935};
inline constexpr int64_t MarkerRadii[] = {5, 6, 7, 9};       // Small, Medium, Large, Huge
inline constexpr int64_t DotRadii[] = {0, 3, 4, 5, 7};       // None (no dots: ShowDots 0), Small .. Huge
inline constexpr float LineThicknesses[] = {1.0f, 2.0f, 4.0f};  // Thin, Medium, Thick

// The entry of a value in a selector's values; fallback when it has none.
template <typename T, typename V, int N>
constexpr int64_t EntryOfValue(const T (&values)[N], V value, int64_t fallback) {
  for (int i = 0; i < N; ++i)
    if (values[i] == value) return i;
  return fallback;
}

// The range card's reverse side: the steps its step selector offers (display range units)
// and the start the card uses for a start and a step: the start within its field's limits
// (0 to 100) taken down to a multiple of the step, as the card's rows start (23 with a
// step of 5 is 20); a step below 1 counts as 1. The start field shows and keeps it.
inline constexpr int64_t RangeCardSteps[] = {1, 2, 5, 10, 25, 50, 100};
int64_t RangeCardStartOnStep(int64_t start, int64_t step);

// Column codes index ColumnNames; 0 is a blank column.
constexpr int64_t ColumnNameCount = 31;
constexpr int CustomIndexCount = 11;    // entry 10 is not kept in the file
constexpr int CustomRCIndexCount = 5;   // entry 4 is not kept in the file

struct CustomColumnsRecord {
  int64_t CustomIndex[CustomIndexCount] = {1, 2, 6, 7, 11, 12, 15, 0, 0, 0, 0};
  int64_t CustomRCIndex[CustomRCIndexCount] = {1, 2, 3, 5, 0};
  std::string ColumnNames[ColumnNameCount];  // column titles, filled at start-up by the engine
};

struct StatisticsOptionsRecord {
  uint8_t STATS_Colour = 1;     // coloured standard-deviation bands
  uint8_t STATS_showLines = 1;  // lines
  uint8_t STATS_Frequency = 1;  // frequency plot
  uint8_t STATS_Details = 1;    // details
  uint8_t STATS_Gauss = 1;      // normal curve
  uint8_t STATS_NBINS = 8;      // histogram bins, 8 or 16
  int64_t STATS_FIRST = 0;      // first sample used
  int64_t STATS_LAST = 999;     // last sample used
};

// Drag-law switches (Drag.displayDragLaw) are indexed by the law's position in the
// drag-law selector (0 G1, 1 GA, 2 GA2, 3 GS, 4 RA4, 5 G7, 6 SLG0, 7 SLG1, 8 WC0, 9 GL, 10 KCd).
constexpr int DragLawListCount = 11;

extern PanelStateRecord PanelState;
extern const PanelStateRecord DefaultPanelState;
extern DisplayOptionsRecord DisplayOptions;
extern const DisplayOptionsRecord DefaultDisplayOptions;
extern CustomColumnsRecord CustomColumns;
extern const CustomColumnsRecord DefaultCustomColumns;
extern StatisticsOptionsRecord StatsOptions;
extern const StatisticsOptionsRecord DefaultStatsOptions;
