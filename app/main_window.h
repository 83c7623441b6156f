// The main window 53: the input panel on the left, the display area with the
// eleven panel containers on the right, the menu bar above them.
//
// Gadgets are numbered by the program; the numbers below are the ones other
// code refers to (the event loop, the refresh, the layout and the panel
// drawers). Positions and sizes are pixels inside the enclosing container.
#pragma once

#include <cstdint>
#include <string>

// Pixel metrics every window builder uses. Never saved.
struct LayoutMetricsRecord {
  int64_t LabelHeight = 20;    // labels
  int64_t InputHeight = 25;    // input fields and check boxes
  int64_t ComboHeight = 25;    // selectors
  int64_t ButtonHeight = 25;   // buttons
  int64_t RowGap = 1;          // between a field and the selector under it
  int64_t LabelWidth = 80;     // input fields, selectors and most labels
  int64_t PlotMargin = 9;      // margin of the plot drawings
  int64_t LabelOffset = 4;     // text offset of the reticle and card drawings
  double ListRowHeight = 21;   // row height of the list gadgets
};

extern LayoutMetricsRecord LayoutMetrics;
extern const LayoutMetricsRecord DefaultLayoutMetrics;

constexpr int MainWindow = 53;
constexpr int MinAppWidth = 771;

// Fonts loaded at start-up and used by the main window's gadgets.
enum MainFont {
  FontFieldText = 10,   // Courier New 14 bold: input fields
  FontListText = 12,    // Courier New 12 bold: table lists
  FontLabelText = 13,   // Helvetica 13: labels, check boxes
  FontHighlight = 15,   // Helvetica 14 bold: the clickable captions
  FontSummaryText = 23, // Courier New 15: the summary list
};

// Input fields. 0..15 are the input panel (one focus group); the others sit in
// the option boxes of the display panels.
enum MainField {
  GadMV = 0, GadBC = 1, GadZR = 2, GadSH = 3, GadTR = 4, GadKE = 5, GadDots = 6,
  GadCalMag = 7, GadSetMag = 8, GadWT = 9, GadCAL = 10, GadClick = 11, GadIZ = 12,
  GadWS = 13, GadWA = 14, GadSB = 15,
  GadMVVPlots = 16, GadBCVarPlots = 17, GadMVVTables = 18, GadBCVarTables = 19,
  GadScopeCapDia = 25, GadTargetSize = 26, GadCg = 27, GadCgAngle = 28, GadPitch = 29,
  GadCantTables = 36, GadInclinePlots = 37, GadInclineTables = 38, GadCantPlots = 39,
  GadWindStart = 40, GadWindLength = 41, GadCardWidth = 43, GadInclineVisual = 44,
  GadTapeDia = 45, GadTapeHeight = 46, GadTapeClicks = 47,
  GadStatsFirst = 48, GadStatsLast = 49,
};

// Captions, selectors, icon canvases and click catchers of the input panel.
enum InputPanelGadget {
  LabMV = 186, SelMV = 187,
  LabBC = 213, SelDragLaw = 214, CanBCUp = 215, CanBCDown = 216,
  LabZero = 217, SelZR = 218, ImgZeroSwitch = 373, CanZeroMenu = 545,
  LabSH = 219, SelSH = 220, CanSHMenu = 544,
  LabTR = 221, SelTR = 222,
  LabKE = 287, SelKE = 288,
  LabDots = 233, ButIntercept = 234,
  LabScopeType = 294, SelScopeType = 295,
  LabCalMag = 247, LabSetMag = 246,
  LabWT = 248, SelWT = 250,
  LabCAL = 249, SelCAL = 251,
  LabClick = 231, SelClick = 232, CanClickMenu = 548,
  LabIZ = 253, SelIZ = 252,
  LabWS = 225, SelWS = 226, CanWSMenu = 547,
  LabWA = 229, CanWAMenu = 546,
  LabSB = 227, SelSB = 228, ImgSightBaseSwitch = 376,
  LabTemperature = 322, LabPressure = 323, LabHumidity = 324, ImgEnvironment = 374,
  LabTools = 272, ImgTools = 375,
};

// Containers: the window content, the input panel and the display area.
enum MainContainer {
  ConContent = 382, ConInputFrame = 386, ConInput = 387, ConPanelArea = 81,
  // one per panel, shown one at a time
  ConTables = 83, ConPlots = 906, ConReticle = 909, ConRangefinder = 910,
  ConVerticalDrift = 917, ConScopeCap = 912, ConRangeCard = 914, ConStatistics = 126,
  ConSummary = 916, ConVisualisation = 151, ConScopeTape = 103,
  // inner containers
  ConAuxTable = 383, ConPlotArea = 907, ConPlotCanvases = 908, ConRangefinderCanvases = 911,
  ConDriftCanvases = 918, ConCardCanvases = 915, ConScopeCapCanvases = 913,
  ConStatsEditor = 129, ConVisualCanvases = 152,
};

// Gadgets of the display panels.
enum PanelGadget {
  // Tables
  ListTableHeader = 84, ListTableBody = 82, BoxStringingTables = 304, BoxCantTables = 305,
  BoxInclineTables = 306, LabMVVTables = 208, CanMVVTables = 210, SelMVVTables = 209,
  LabBCVarTables = 211, CanBCVarTables = 212, LabCantTables = 254, LabInclineTables = 257,
  // Plots and Graphs
  ListAuxHeader = 392, ListAuxBody = 393, CanPlot = 85, CanPlotSpare = 86,
  BoxWindZone = 296, BoxStringingPlots = 297, BoxCantPlots = 298, BoxInclinePlots = 299,
  BoxDragLaws = 300, LabWindStart = 302, LabWindLength = 303, LabWindUnit = 301,
  LabMVVPlots = 188, CanMVVPlots = 190, SelMVVPlots = 189, LabBCVarPlots = 191,
  CanBCVarPlots = 192, LabCantPlots = 255, LabInclinePlots = 256,
  ChkDragLawFirst = 307, ChkDragLawKCd = 317, CanDisplayMenu = 549,
  // Reticle Details
  CanReticleBack = 87, CanReticle = 88,
  // Rangefinder
  CanRangefinderBack = 89, CanRangefinder = 90, BoxTargetSize = 258, LabTargetSize = 259,
  SelTargetSize = 260,
  // Vertical Drift
  CanDrift = 98, CanDriftSlope = 99, CanDriftFront = 100, BoxDrift = 262, LabCg = 261,
  LabCgAngle = 264, LabPitch = 263, SelPitch = 319,
  // Range Card
  CanCard = 93, CanCardFront = 94, BoxCard = 841, OptFrontPanel = 819, OptReversePanel = 820,
  OptBothPanels = 821, LabCardWidth = 842, SelCardWidth = 844, LabCardSize = 843,
  // Scope Cap Label
  CanScopeCap = 91, CanScopeCapFront = 92, BoxScopeCap = 267, LabScopeCapDia = 265,
  LabScopeCapColour = 634, SelScopeCapDia = 266, SelScopeCapColour = 635, ChkGradient = 636,
  // Scope Tape
  CanTape = 101, CanTapeFront = 102, BoxTape = 104, LabTapeDia = 105, LabTapeHeight = 106,
  LabTapeUnit = 113, SelTapeUnit = 112, LabTapeClicks = 107, LabTapeStep = 108,
  SelTapeStep = 110, LabTapeRangeUnit = 109, SelTapeRangeUnit = 111,
  ChkTapeReverse = 116, ChkTapeTurns = 114, ChkTapeBold = 117, ChkTapeLines = 118,
  ChkTapeZeros = 115, ChkTapeMono = 120, ChkTapeTint = 119,
  // Simple Statistics
  ButStatsMenu = 127, ButAnalyse = 128, EdStats = 130, BoxStats = 146, LabStatsFirst = 147,
  LabStatsLast = 148, ChkStatsColour = 138, ChkStatsLines = 139, ChkStatsFrequency = 140,
  ChkStatsNormal = 141, ChkStatsHalfBins = 142, ChkStatsDetails = 143,
  CanStats = 124, CanStatsFront = 125,
  // Visualisation
  CanVisualBack = 149, CanVisual = 150, BoxVisual = 321, LabInclineVisual = 320,
  LabTargetImage = 158, SelTargetImage = 159,
  // Summary
  ListSummary = 95,
};

// Images: the transparent click catchers and the icons DrawPanelIcons paints.
enum MainImage {
  ImageMenuIconWhite = 60, ImageMenuIconBlack = 61,
  ImagePlusWhite = 63, ImagePlusBlack = 64, ImageMinusWhite = 65, ImageMinusBlack = 66,
};

// Gives LayoutMetrics its values.
void SetLayoutMetrics();

// Builds window 53 hidden, with its gadgets, menu bar and input-panel popups;
// once, at start-up. Reads the unit selections, the setup, the options and the
// preferences; sets CURVE to G1 when it names KCd while KCd is switched off.
void BuildMainWindow();

// A label (TextGadget) in font 13. flags: 1 right-aligned, 2 centred, 4 border.
// Returns the gadget number or -1.
int AddLabel(int gadget, int x, int y, int width, int height, const std::string& text, int flags = 2);

// A one-line input field with a one-pixel black frame around it, centred black
// text on white in font 10. Returns the field's number or -1.
int AddFramedInput(int gadget, int x, int y, int width, int height, const std::string& text);

// Repaints the twelve icon canvases of the main window in the label colour,
// with black icons on the light colours and white ones on the others.
void DrawPanelIcons();

// The background of the icon canvases for a label colour (-1: the system's).
int64_t PanelIconBackground(int64_t labelColour);
// True when a label colour takes black icons.
bool PanelIconsBlack(int64_t labelColour);
