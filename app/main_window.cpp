// Builds the main window 53 once, hidden: the input panel, the eleven panel
// containers with their canvases, lists and option boxes, the menu bar and the
// input panel's popups. The first refresh writes every field in its selected
// unit before the window is first shown.
#include "app/main_window.h"

#include <initializer_list>

#include "app/menus.h"
#include "app/tooltips.h"
#include "data/options.h"
#include "data/preferences.h"
#include "engine/accessors.h"
#include "engine/drag.h"
#include "engine/reticle_config.h"
#include "engine/state.h"
#include "engine/units.h"
#include "platform/base/text.h"
#include "platform/qt/gui.h"

// The live metrics every builder reads. It starts with the in-class defaults, and SetLayoutMetrics
// copies DefaultLayoutMetrics back over it, so any field a caller changed returns to its default.
LayoutMetricsRecord LayoutMetrics;
// Never written: a default-constructed record that holds the in-class values for SetLayoutMetrics
// to copy.
const LayoutMetricsRecord DefaultLayoutMetrics;

namespace {

constexpr int Width = 80;         // default width of labels, fields and selectors
// A field sits 20 below its label's top and a selector 46 below it. That is 20 for the label, 25
// for the field and a one-pixel gap, as in MV: label at 0, field at 20, selector at 46.
constexpr int LabelH = 20;
constexpr int FieldH = 25;
constexpr int64_t White = 16777215;
constexpr int64_t DarkGrey = 4473924;  // red, green and blue 68

// Drag laws in the order the selectors list them; the last only with KCd on.
constexpr const char* DragLawListNames[] = {"G1", "GA", "GA2", "GS", "RA4", "G7",
                                            "SLG0", "SLG1", "WC0", "GL", "KCd"};
// Listed in the order of Setup.StateCPMOA, whose saved value is used directly as the selected
// index.
constexpr const char* ClickUnitNames[] = {"c/MoA", "MoA/c", "c/Mil", "Mil/c"};
// Setup.ScopeMode selects from these by index.
constexpr const char* ScopeTypeNames[] = {"SFP", "FFP", "Fixed"};
constexpr const char* ScopeCapColourNames[] = {"None", "Grey", "Yellow", "Pink", "Green",
                                               "Blue", "Cyan", "Orange", "Magenta"};
// Setup.StateST_STEP is an index into these, so state 2 shows "10".
constexpr const char* TapeStepNames[] = {"2", "5", "10", "20", "25"};
// DisplayOptions.AnimalTarget is an index into these, 0 being "None".
constexpr const char* TargetImageNames[] = {"None", "Brown Rat", "Squirrel", "Rabbit",
                                            "FT Rat", "FT Squirrel", "FT Rabbit", "FT Rook",
                                            "FT Magpie"};

// The canvases DrawPanelIcons paints, with their white and black icon.
struct IconCanvas {
  int gadget;
  int whiteImage;
  int blackImage;
};
// Twelve entries: the BC up and down buttons and ten menu icons. DrawPanelIcons paints them in
// this order and skips any canvas it cannot draw on.
constexpr IconCanvas IconCanvases[] = {
    {CanBCUp, ImagePlusWhite, ImagePlusBlack},          {CanBCDown, ImageMinusWhite, ImageMinusBlack},
    {CanZeroMenu, ImageMenuIconWhite, ImageMenuIconBlack}, {CanSHMenu, ImageMenuIconWhite, ImageMenuIconBlack},
    {CanClickMenu, ImageMenuIconWhite, ImageMenuIconBlack}, {CanWSMenu, ImageMenuIconWhite, ImageMenuIconBlack},
    {CanWAMenu, ImageMenuIconWhite, ImageMenuIconBlack}, {CanMVVTables, ImageMenuIconWhite, ImageMenuIconBlack},
    {CanBCVarTables, ImageMenuIconWhite, ImageMenuIconBlack}, {CanBCVarPlots, ImageMenuIconWhite, ImageMenuIconBlack},
    {CanMVVPlots, ImageMenuIconWhite, ImageMenuIconBlack}, {CanDisplayMenu, ImageMenuIconWhite, ImageMenuIconBlack},
};

// Font numbers are MainFont values; they become the platform's handle before being set.
void UseFont(int gadget, int font) { SetGadgetFont(gadget, FontHandle(font)); }

// A selector with the labels of a unit table, its saved entry selected.
void AddUnitSelector(int gadget, int x, int y, const UnitEntry* table, int64_t count, int64_t state,
                     int width = Width) {
  // Labels are appended in table order, so the saved state is an index into the same table and
  // count must not exceed its entries.
  CreateGadget(ComboBoxGadget, gadget, x, y, width, FieldH);
  for (int64_t i = 0; i < count; ++i) AddGadgetItem(gadget, -1, table[i].label);
  SetGadgetState(gadget, state);
}

// N comes from the array itself, so every name is added and the selector cannot fall out of step
// with its list.
template <size_t N>
void AddListSelector(int gadget, int x, int y, const char* const (&names)[N], int64_t state, int width = Width) {
  CreateGadget(ComboBoxGadget, gadget, x, y, width, FieldH);
  for (const char* name : names) AddGadgetItem(gadget, -1, name);
  SetGadgetState(gadget, state);
}

// An image gadget showing a fully transparent picture: it catches the clicks
// over the label under it.
void AddClickCatcher(int gadget, int x, int y, int width, int height, int imageWidth, int imageHeight) {
  // The picture is made before the gadget and can differ from it in size. The environment catcher
  // is 100 x 70, but its picture is 90 x 56.
  int image = NewImage(-1, imageWidth, imageHeight, 32, ImageTransparent);
  if (CreateGadget(ImageGadget, gadget, x, y, width, height) < 0) return;
  // When the picture fails, the gadget stays in place without one.
  if (image >= 0) SetGadgetState(gadget, ImageHandle(image));
}

void AddIconCanvas(int gadget, int x, int y, int width, int height) {
  CreateGadget(CanvasGadget, gadget, x, y, width, height);
}

void AddCheckBox(int gadget, int x, int y, int width, int height, const std::string& text, int64_t state,
                 bool labelFont = true) {
  // A gadget that fails to be created gets no state and no font.
  if (CreateGadget(CheckboxGadget, gadget, x, y, width, height, text) < 0) return;
  // Any nonzero saved value checks the box, so 2 counts as checked here.
  SetGadgetState(gadget, state != 0 ? 1 : 0);
  // The drag-law boxes pass false and keep the platform's default font.
  if (labelFont) UseFont(gadget, FontLabelText);
}

void Highlight(int gadget) {
  UseFont(gadget, FontHighlight);
  // The caption takes the label colour the options hold, the same colour DrawPanelIcons uses
  // behind the icons.
  SetGadgetColor(gadget, GadgetFrontColour, DisplayOptions.LABFGC);
}

// The value is formatted with FormatReal; WA and CANT are cast to double and shown with no
// decimals.
std::string Degrees(double value, int decimals) { return FormatReal(value, decimals) + "\xC2\xB0"; }

// ---------------------------------------------------------------------------
// The input panel, row by row, left column before right column.

void BuildInputPanel() {
  AddLabel(LabMV, -3, 0, 100, LabelH, "Muzzle Velocity");
  AddFramedInput(GadMV, 5, 20, Width, FieldH, FormatReal(Setup.MV, 1));
  AddUnitSelector(SelMV, 5, 46, VelocityUnits, UnitCount(VelocityUnits), Units.StateMV);

  AddLabel(LabBC, 115, 0, 90, LabelH, "BC");
  AddFramedInput(GadBC, 120, 20, Width, FieldH, FormatReal(Setup.BC, 4));
  // Two 12 x 12 canvases at y 20 and 34 stack beside the BC field.
  AddIconCanvas(CanBCUp, 204, 20, 12, 12);
  AddIconCanvas(CanBCDown, 204, 34, 12, 12);
  CreateGadget(ComboBoxGadget, SelDragLaw, 120, 46, Width, FieldH);
  // With KCd off, the last name is left out of the list. ReplaceKCdUnlessEnabled has already run,
  // so CURVE names a law the shortened list holds.
  int laws = AppSettings.EnableKCd ? kDragLaws : kDragLaws - 1;
  for (int i = 0; i < laws; ++i) AddGadgetItem(SelDragLaw, -1, DragLawListNames[i]);
  // The selector's state is a list position, which DragLawToListPos works out from the drag-law
  // value.
  SetGadgetState(SelDragLaw, DragLawToListPos(Setup.CURVE));

  AddLabel(LabZero, 5, 72, Width, LabelH, "Far Zero");
  // Same place and size as the Far Zero caption, so clicks on the caption land on the image
  // gadget.
  AddClickCatcher(ImgZeroSwitch, 5, 72, Width, LabelH, 80, 20);
  AddFramedInput(GadZR, 5, 92, Width, FieldH, FormatReal(Setup.ZR, 1));
  AddIconCanvas(CanZeroMenu, 89, 92, 12, 27);
  AddUnitSelector(SelZR, 5, 118, RangeUnits, UnitCount(RangeUnits), Units.StateZR);

  AddLabel(LabSH, 120, 72, Width, LabelH, "Sight Height");
  AddFramedInput(GadSH, 120, 92, Width, FieldH, FormatReal(Setup.SH, 2));
  AddIconCanvas(CanSHMenu, 204, 92, 12, 27);
  AddUnitSelector(SelSH, 120, 118, SightHeightUnits, UnitCount(SightHeightUnits), Units.StateSH);

  AddLabel(LabTR, 0, 144, 90, LabelH, "Target Range");
  AddFramedInput(GadTR, 5, 164, Width, FieldH, FormatReal(Setup.TR, 1));
  AddUnitSelector(SelTR, 5, 190, RangeUnits, UnitCount(RangeUnits), Units.StateTR);

  AddLabel(LabKE, 110, 144, 100, LabelH, "Muzzle Energy");
  // Energy is computed from MV and WT at build time; there is no stored value for it.
  AddFramedInput(GadKE, 120, 164, Width, FieldH, FormatReal(EnergyFtLbf(Setup.MV, Setup.WT), 1));
  AddUnitSelector(SelKE, 120, 190, EnergyUnits, UnitCount(EnergyUnits), Units.StateKE);

  AddLabel(LabDots, -5, 216, 100, LabelH, "Dots @ Target");
  AddFramedInput(GadDots, 5, 236, Width, FieldH, FormatReal(Setup.DOTS, 1));
  CreateGadget(ButtonGadget, ButIntercept, 0, 236, 90, FieldH, "Select");

  AddLabel(LabScopeType, 110, 216, 100, LabelH, "Scope Type");
  AddListSelector(SelScopeType, 120, 236, ScopeTypeNames, Setup.ScopeMode);

  AddLabel(LabCalMag, -5, 263, 100, LabelH, "Cal Mag");
  // The magnifications carry an x after the number; a CMAG of 10 shows as 10.00x.
  AddFramedInput(GadCalMag, 5, 283, Width, FieldH, FormatReal(Setup.CMAG, 2) + "x");
  AddLabel(LabSetMag, 110, 263, 100, LabelH, "Set Mag");
  AddFramedInput(GadSetMag, 120, 283, Width, FieldH, FormatReal(Setup.MAG, 2) + "x");

  AddLabel(LabWT, 5, 310, Width, LabelH, "Weight");
  AddFramedInput(GadWT, 5, 330, Width, FieldH, FormatReal(Setup.WT, 2));
  AddUnitSelector(SelWT, 5, 356, WeightUnits, UnitCount(WeightUnits), Units.StateWT);

  AddLabel(LabCAL, 120, 310, Width, LabelH, "Calibre");
  AddFramedInput(GadCAL, 120, 330, Width, FieldH, FormatReal(Setup.CAL, 3));
  AddUnitSelector(SelCAL, 120, 356, CalibreUnits, UnitCount(CalibreUnits), Units.StateCAL);

  AddLabel(LabClick, 5, 382, Width, LabelH, "Click size");
  AddFramedInput(GadClick, 5, 402, Width, FieldH, FormatReal(Setup.CPMOA, 4));
  AddIconCanvas(CanClickMenu, 89, 402, 12, 27);
  AddListSelector(SelClick, 5, 428, ClickUnitNames, Setup.StateCPMOA);

  AddLabel(LabIZ, 105, 382, 120, LabelH, "C-C Impact Zone");
  AddFramedInput(GadIZ, 120, 402, Width, FieldH, FormatReal(Setup.IZ, 1));
  AddUnitSelector(SelIZ, 120, 428, ImpactZoneUnits, UnitCount(ImpactZoneUnits), Units.StateIZ);

  AddLabel(LabWS, 5, 454, Width, LabelH, "Wind Speed");
  AddFramedInput(GadWS, 5, 474, Width, FieldH, FormatReal(Cond.WS, 1));
  AddIconCanvas(CanWSMenu, 89, 474, 12, 27);
  AddUnitSelector(SelWS, 5, 500, WindUnits, UnitCount(WindUnits), Units.StateWS);

  AddLabel(LabWA, 115, 454, 90, LabelH, "Wind Angle");
  AddFramedInput(GadWA, 120, 474, Width, FieldH, Degrees(static_cast<double>(Cond.WA), 0));
  AddIconCanvas(CanWAMenu, 204, 474, 12, 27);

  AddLabel(LabSB, -5, 526, 100, LabelH, "Sight Base");
  AddClickCatcher(ImgSightBaseSwitch, -5, 526, 100, LabelH, 100, 20);
  // One field serves two setup values: SB when UseSB is on, BL otherwise.
  AddFramedInput(GadSB, 5, 546, Width, FieldH, FormatReal(AppSettings.UseSB ? Setup.SB : Setup.BL, 1));
  AddUnitSelector(SelSB, 5, 572, SightBaseUnits, UnitCount(SightBaseUnits), Units.StateSB);

  // the environment box: temperature, pressure and humidity under one click catcher
  CreateGadget(ContainerGadget, -1, 110, 507, 100, 66, "", GadgetBorder);
  // first captions; the refresh writes the current values in their units
  AddLabel(LabTemperature, 1, 2, 98, 21, "20\xC2\xB0" "C");
  AddLabel(LabPressure, 1, 23, 98, 21, "95.60 InHg");
  AddLabel(LabHumidity, 1, 44, 98, 21, "50%");
  // The catcher starts at the box's own origin and covers all three captions, so one click serves
  // the whole box.
  AddClickCatcher(ImgEnvironment, 0, 0, 100, 70, 90, 56);
  // Closes the unnumbered environment box; the gadgets that follow go back into the input panel.
  EndGadgetContainer();

  AddLabel(LabTools, 110, 579, 100, LabelH, "Tools Popup");
  // The catcher is larger than its caption: 125 x 25 from y 577, against 100 x 20 from y 579.
  AddClickCatcher(ImgTools, 110, 577, 125, 25, 125, 25);
}

// ---------------------------------------------------------------------------
// Option boxes shared in form by the Tables and the Plots and Graphs panels.

struct SpreadBox {
  // Brace initialisation at the call sites fills these fields in declaration order, so reordering
  // them would swap gadget numbers between roles.
  int box, velocityLabel, velocityField, velocityMenu, velocityUnit, bcLabel, bcField, bcMenu;
  int64_t velocityUnitState;  // each panel keeps its own spread unit: StateMVV or StateMVV2
};

void BuildSpreadBox(const SpreadBox& g) {
  // Created at the container's origin. Every position inside it is relative to the box.
  CreateGadget(ContainerGadget, g.box, 0, 0, 280, 82, "", GadgetBorder);
  AddLabel(-1, 0, 30, 30, LabelH, "+/-");
  AddLabel(g.velocityLabel, 30, 5, Width, LabelH, "\xE2\x88\x86 Velocity");
  // Both panels' fields start from the same Cond.MVV and Cond.BCVAR.
  AddFramedInput(g.velocityField, 30, 26, Width, FieldH, FormatReal(Cond.MVV, 1));
  AddIconCanvas(g.velocityMenu, 114, 26, 12, 27);
  // Each panel passes its own unit state, so the two selectors can show different units for the
  // same velocity spread.
  AddUnitSelector(g.velocityUnit, 30, 52, VelocityUnits, UnitCount(VelocityUnits), g.velocityUnitState);
  AddLabel(g.bcLabel, 170, 5, Width, LabelH, "\xE2\x88\x86 BC");
  AddFramedInput(g.bcField, 170, 26, Width, FieldH, FormatReal(Cond.BCVAR, 4));
  AddIconCanvas(g.bcMenu, 254, 26, 12, 27);
  AddLabel(-1, 140, 30, 30, LabelH, "+/-");
  EndGadgetContainer();
}

void BuildCantBox(int box, int label, int field) {
  CreateGadget(ContainerGadget, box, 0, 0, 100, 82, "", GadgetBorder);
  AddLabel(label, 10, 5, Width, LabelH, "Cant Angle");
  AddFramedInput(field, 10, 26, Width, FieldH, Degrees(static_cast<double>(Cond.CANT), 0));
  AddLabel(-1, 0, 56, 100, LabelH, "Degree");
  EndGadgetContainer();
}

void BuildInclineBox(int box, int label, int field) {
  CreateGadget(ContainerGadget, box, 0, 0, 110, 82, "", GadgetBorder);
  AddLabel(label, 25, 5, Width, LabelH, "Inclination");
  // Inclination is a double shown with one decimal, in a 70-wide field that leaves room for the
  // +/- label on its left.
  AddFramedInput(field, 30, 26, 70, FieldH, Degrees(Cond.INCLINE, 1));
  // flags 0: the sign is a plain label, not centred like the default.
  AddLabel(-1, 5, 29, 25, LabelH, "+/-", 0);
  AddLabel(-1, 15, 56, 100, LabelH, "Degree");
  EndGadgetContainer();
}

void AddList(int gadget, int x, int y, int width, int height) {
  CreateGadget(ListViewGadget, gadget, x, y, width, height);
}

void BuildTablesPanel() {
  CreateGadget(ContainerGadget, ConTables, 0, 0, 500, 500);
  // The header is 50 high, and the body starts right under it at y 50. TableHeaderHeight gives 2.2
  // rows of 21 pixels, 46.2, which rounds to 46.
  AddList(ListTableHeader, 0, 0, 1000, 50);
  AddList(ListTableBody, 0, 50, 1000, 5000);
  // The Tables box uses StateMVV2 and the Plots box uses StateMVV.
  BuildSpreadBox({BoxStringingTables, LabMVVTables, GadMVVTables, CanMVVTables, SelMVVTables, LabBCVarTables,
                  GadBCVarTables, CanBCVarTables, Units.StateMVV2});
  BuildCantBox(BoxCantTables, LabCantTables, GadCantTables);
  BuildInclineBox(BoxInclineTables, LabInclineTables, GadInclineTables);
  EndGadgetContainer();
}

void BuildDragLawBox() {
  CreateGadget(ContainerGadget, BoxDragLaws, 0, 0, 230, 82, "", GadgetBorder);
  // Three columns of four rows: laws 0-3 go in the first column, 4-7 in the second and 8 on in the
  // third. For example, i = 9 gives x 145, y 20, and i = 10 gives x 145, y 39.
  constexpr int Columns[] = {5, 75, 145};
  constexpr int Rows[] = {1, 20, 39, 58};
  for (int i = 0; i < DragLawListCount; ++i) {
    int x = Columns[i < 4 ? 0 : (i < 8 ? 1 : 2)];
    int y = Rows[i < 4 ? i : (i < 8 ? i - 4 : i - 8)];
    // Box numbers run on from ChkDragLawFirst. Law 10's box is 307 + 10 = 317, which is
    // ChkDragLawKCd.
    AddCheckBox(ChkDragLawFirst + i, x, y, 65, 20, DragLawListNames[i], Drag.displayDragLaw[i], false);
  }
  AddIconCanvas(CanDisplayMenu, 210, 28, 12, 27);
  EndGadgetContainer();
}

void BuildPlotsPanel() {
  CreateGadget(ContainerGadget, ConPlots, 0, 0, 500, 500);
  // The bordered auxiliary table holds its own header and body lists; it is closed before the plot
  // area opens.
  CreateGadget(ContainerGadget, ConAuxTable, 0, 0, 170, 2000, "", GadgetBorder);
  AddList(ListAuxHeader, 0, 0, 170, 50);
  AddList(ListAuxBody, 0, 50, 170, 5000);
  EndGadgetContainer();
  CreateGadget(ContainerGadget, ConPlotArea, 0, 0, 500, 500);
  // As wide as ScreenWidth(0) and 5000 high, holding both plot canvases.
  CreateGadget(ContainerGadget, ConPlotCanvases, 0, 0, ScreenWidth(0), 5000);
  CreateGadget(CanvasGadget, CanPlot, 0, 0, 500, 500);
  CreateGadget(CanvasGadget, CanPlotSpare, 0, 0, 500, 500);
  // The spare canvas starts hidden, leaving CanPlot the one shown.
  HideGadget(CanPlotSpare, true);
  // Closes ConPlotCanvases, so the option boxes that follow are built in ConPlotArea.
  EndGadgetContainer();

  CreateGadget(ContainerGadget, BoxWindZone, 0, 0, 210, 82, "", GadgetBorder);
  AddLabel(LabWindStart, 5, 5, 90, LabelH, "Start Range");
  AddFramedInput(GadWindStart, 10, 26, Width, FieldH, FormatReal(Cond.STARTW, 1));
  AddLabel(LabWindLength, 105, 5, 100, LabelH, "Affected Range");
  AddFramedInput(GadWindLength, 115, 26, Width, FieldH, FormatReal(Cond.LENW, 1));
  AddLabel(LabWindUnit, 5, 56, 210, LabelH, "--- Metre ---");
  EndGadgetContainer();
  BuildSpreadBox({BoxStringingPlots, LabMVVPlots, GadMVVPlots, CanMVVPlots, SelMVVPlots, LabBCVarPlots,
                  GadBCVarPlots, CanBCVarPlots, Units.StateMVV});
  BuildCantBox(BoxCantPlots, LabCantPlots, GadCantPlots);
  BuildInclineBox(BoxInclinePlots, LabInclinePlots, GadInclinePlots);
  BuildDragLawBox();
  EndGadgetContainer();  // 907
  EndGadgetContainer();  // 906
}

void BuildReticlePanel() {
  CreateGadget(ContainerGadget, ConReticle, 0, 0, 500, 500);
  CreateGadget(CanvasGadget, CanReticleBack, 0, 0, 500, 550);
  CreateGadget(CanvasGadget, CanReticle, 0, 0, 500, 550);
  EndGadgetContainer();
}

// An inner container holding a background and a front canvas at its origin;
// left open for what else it holds.
void OpenCanvasPair(int container, int width, int height, int back, int front, int canvasWidth, int canvasHeight) {
  CreateGadget(ContainerGadget, container, 0, 0, width, height);
  CreateGadget(CanvasGadget, back, 0, 0, canvasWidth, canvasHeight);
  CreateGadget(CanvasGadget, front, 0, 0, canvasWidth, canvasHeight);
}

void BuildRangefinderPanel() {
  CreateGadget(ContainerGadget, ConRangefinder, 0, 0, 500, 500);
  // The canvas container is closed at once, so the target-size box belongs to the panel itself.
  OpenCanvasPair(ConRangefinderCanvases, ScreenWidth(0), 5000, CanRangefinderBack, CanRangefinder, 420, 420);
  EndGadgetContainer();
  CreateGadget(ContainerGadget, BoxTargetSize, 0, 0, 110, 82, "", GadgetBorder);
  AddLabel(LabTargetSize, 10, 5, 90, LabelH, "Target Size");
  AddFramedInput(GadTargetSize, 15, 26, Width, FieldH, FormatReal(Cond.TargetSize, 2));
  AddUnitSelector(SelTargetSize, 15, 52, TargetSizeUnits, UnitCount(TargetSizeUnits), Units.StateTS);
  EndGadgetContainer();
  EndGadgetContainer();
}

void BuildVerticalDriftPanel() {
  CreateGadget(ContainerGadget, ConVerticalDrift, 0, 0, 500, 500);
  CreateGadget(ContainerGadget, ConDriftCanvases, 0, 0, 500, 550);
  CreateGadget(CanvasGadget, CanDrift, 0, 0, 500, 550);
  CreateGadget(CanvasGadget, CanDriftSlope, 0, 0, 475, 475);
  CreateGadget(CanvasGadget, CanDriftFront, 0, 0, 500, 550);
  EndGadgetContainer();
  CreateGadget(ContainerGadget, BoxDrift, 0, 0, 310, 82, "", GadgetBorder);
  AddLabel(LabCg, 5, 5, 100, LabelH, "Gyro Coefficient");
  AddFramedInput(GadCg, 10, 26, 90, FieldH, FormatReal(Setup.Cg, 4));
  AddLabel(LabCgAngle, 120, 5, Width, LabelH, "\xF0\x9D\x9B\x82 Slope");
  AddFramedInput(GadCgAngle, 120, 26, Width, FieldH, Degrees(Setup.CGANGLE, 1));
  AddLabel(-1, 120, 56, Width, LabelH, "Degree");
  AddLabel(LabPitch, 220, 5, Width, LabelH, "Pitch");
  AddFramedInput(GadPitch, 220, 26, Width, FieldH, FormatReal(Setup.PITCH, 1));
  AddUnitSelector(SelPitch, 220, 52, PitchUnits, UnitCount(PitchUnits), Units.StatePITCH);
  EndGadgetContainer();
  EndGadgetContainer();
}

void BuildScopeCapPanel() {
  CreateGadget(ContainerGadget, ConScopeCap, 0, 0, 500, 500);
  // The option box here is built inside the still-open canvas container, so three closes follow.
  OpenCanvasPair(ConScopeCapCanvases, 500, 500, CanScopeCap, CanScopeCapFront, 420, 420);
  CreateGadget(ContainerGadget, BoxScopeCap, 0, 0, 230, 82, "", GadgetBorder);
  AddLabel(LabScopeCapDia, 5, 5, 100, LabelH, "Print Diameter");
  AddLabel(LabScopeCapColour, 110, 5, 100, LabelH, "Label Colour");
  AddFramedInput(GadScopeCapDia, 15, 26, Width, FieldH, FormatReal(Reticle.SCD, 2));
  AddUnitSelector(SelScopeCapDia, 15, 52, TapeLengthUnits, UnitCount(TapeLengthUnits), Units.StateSCD);
  AddListSelector(SelScopeCapColour, 110, 27, ScopeCapColourNames, Units.StateSCDC, 100);
  AddCheckBox(ChkGradient, 115, 56, 80, 15, "Gradient", Reticle.SCGradient);
  EndGadgetContainer();
  EndGadgetContainer();
  EndGadgetContainer();
}

void BuildRangeCardPanel() {
  CreateGadget(ContainerGadget, ConRangeCard, 0, 0, 500, 500);
  CreateGadget(ContainerGadget, ConCardCanvases, 0, 0, 500, 500);
  // The back canvas sits 10 pixels lower than the front one, which starts at 0.
  CreateGadget(CanvasGadget, CanCard, 0, 10, 905, 731);
  CreateGadget(CanvasGadget, CanCardFront, 0, 0, 905, 731);
  CreateGadget(ContainerGadget, BoxCard, 0, 0, 340, 82, "", GadgetBorder);
  CreateGadget(OptionGadget, OptFrontPanel, 5, 6, 100, 20, "Front Panel");
  CreateGadget(OptionGadget, OptReversePanel, 5, 31, 110, 20, "Reverse Panel");
  CreateGadget(OptionGadget, OptBothPanels, 5, 55, 100, 20, "Both Panels");
  // The three options are created with the platform font and switched to the label font
  // afterwards.
  for (int option : {OptFrontPanel, OptReversePanel, OptBothPanels}) UseFont(option, FontLabelText);
  AddLabel(LabCardWidth, 115, 5, 110, LabelH, "Panel Print Width");
  AddFramedInput(GadCardWidth, 130, 26, Width, FieldH, FormatReal(DisplayOptions.RangeCardWidth, 2));
  AddUnitSelector(SelCardWidth, 130, 52, TapeLengthUnits, UnitCount(TapeLengthUnits), Units.StateRCWidth);
  // 40 high, twice a label, so the size text can wrap onto two rows.
  AddLabel(LabCardSize, 235, 26, Width, 40, "2 x 3 Inch");
  EndGadgetContainer();
  EndGadgetContainer();
  EndGadgetContainer();
}

void BuildStatisticsPanel() {
  CreateGadget(ContainerGadget, ConStatistics, 0, 0, 500, 500);
  CreateGadget(ContainerGadget, ConStatsEditor, 0, 0, 110, 500, "", GadgetBorder);
  CreateGadget(ButtonGadget, ButStatsMenu, 1, 1, 105, FieldH, "Stats Menu");
  CreateGadget(ButtonGadget, ButAnalyse, 1, 1, 105, FieldH, "Analyse");
  CreateGadget(EditorGadget, EdStats, 1, 1, 80, 500);
  EndGadgetContainer();
  CreateGadget(ContainerGadget, BoxStats, 0, 0, 390, 85, "", GadgetBorder);
  AddLabel(LabStatsFirst, 10, 10, Width, LabelH, "First Item #");
  // The item numbers are whole numbers, written with FormatInteger.
  AddFramedInput(GadStatsFirst, 10, 31, Width, FieldH, FormatInteger(StatsOptions.STATS_FIRST));
  AddLabel(LabStatsLast, 100, 10, Width, LabelH, "Last Item #");
  AddFramedInput(GadStatsLast, 100, 31, Width, FieldH, FormatInteger(StatsOptions.STATS_LAST));
  const StatisticsOptionsRecord& s = StatsOptions;
  AddCheckBox(ChkStatsColour, 195, 5, 90, 25, "Sd Colours", s.STATS_Colour);
  AddCheckBox(ChkStatsLines, 195, 30, 80, 25, "Lines", s.STATS_showLines);
  AddCheckBox(ChkStatsFrequency, 195, 55, 85, 25, "Frequency", s.STATS_Frequency);
  AddCheckBox(ChkStatsNormal, 290, 5, 80, 25, "Normal", s.STATS_Gauss);
  // Half-bins are on when STATS_NBINS / 8 - 1 is nonzero. For example, 16 bins gives 1 (checked)
  // and 8 bins gives 0 (clear).
  AddCheckBox(ChkStatsHalfBins, 290, 30, 90, 25, "1/2 Sd Bins", s.STATS_NBINS / 8 - 1);
  AddCheckBox(ChkStatsDetails, 290, 55, 85, 25, "Details", s.STATS_Details);
  EndGadgetContainer();
  CreateGadget(CanvasGadget, CanStats, 0, 0, 720, 772);
  CreateGadget(CanvasGadget, CanStatsFront, 0, 0, 1000, 1000);
  EndGadgetContainer();
}

void BuildSummaryPanel916() {
  CreateGadget(ContainerGadget, ConSummary, 0, 0, 500, 500);
  AddList(ListSummary, 0, 0, 500, 500);
  EndGadgetContainer();
}

void BuildVisualisationPanel() {
  CreateGadget(ContainerGadget, ConVisualisation, 0, 0, 500, 500);
  OpenCanvasPair(ConVisualCanvases, 500, 550, CanVisualBack, CanVisual, 500, 550);
  CreateGadget(ContainerGadget, BoxVisual, 0, 0, 240, 82, "", GadgetBorder);
  AddLabel(LabInclineVisual, 25, 5, Width, LabelH, "Inclination");
  // Starts at "0", whereas the other inclination fields start from Cond.INCLINE.
  AddFramedInput(GadInclineVisual, 30, 26, 70, FieldH, "0");
  AddLabel(-1, 5, 29, 25, LabelH, "+/-", 0);
  AddLabel(-1, 25, 56, Width, LabelH, "Degree");
  AddLabel(LabTargetImage, 105, 5, 120, LabelH, "Target Image");
  AddListSelector(SelTargetImage, 105, 26, TargetImageNames, DisplayOptions.AnimalTarget, 120);
  EndGadgetContainer();
  EndGadgetContainer();
  EndGadgetContainer();
}

void BuildScopeTapePanel() {
  CreateGadget(ContainerGadget, ConScopeTape, 0, 0, 500, 500);
  CreateGadget(CanvasGadget, CanTape, 0, 0, 500, 500);
  CreateGadget(CanvasGadget, CanTapeFront, 0, 0, 500, 500);
  CreateGadget(ContainerGadget, BoxTape, 0, 0, 320, 176, "", GadgetBorder);
  AddLabel(LabTapeDia, 20, 10, Width, LabelH, "Turret Dia");
  AddFramedInput(GadTapeDia, 20, 31, Width, FieldH, FormatReal(Setup.ST_DIA, 2));
  AddLabel(LabTapeHeight, 10, 62, 100, LabelH, "Turret Height");
  AddFramedInput(GadTapeHeight, 20, 83, Width, FieldH, FormatReal(Setup.ST_HEIGHT, 2));
  AddLabel(LabTapeUnit, 10, 114, 100, LabelH, "Dia/Height Unit");
  // The tape's unit and range-unit states are kept in Setup, not in Units.
  AddUnitSelector(SelTapeUnit, 20, 135, TapeLengthUnits, UnitCount(TapeLengthUnits), Setup.StateST_INCH);
  AddLabel(LabTapeClicks, 120, 10, Width, LabelH, "Clicks/rev");
  AddFramedInput(GadTapeClicks, 120, 31, Width, FieldH, FormatInteger(Setup.ST_CPR));
  AddLabel(LabTapeStep, 120, 62, Width, LabelH, "Step Size");
  AddListSelector(SelTapeStep, 120, 83, TapeStepNames, Setup.StateST_STEP);
  AddLabel(LabTapeRangeUnit, 120, 114, Width, LabelH, "Range Unit");
  AddUnitSelector(SelTapeRangeUnit, 120, 135, TapeRangeUnits, UnitCount(TapeRangeUnits), Setup.StateST_RANGE);
  struct TapeBox {
    int gadget;
    int y;
    const char* text;
    int64_t state;
  };
  // ChkTapeTurns is checked for two turns, since ST_TURNS - 1 is then 1; one turn gives 0.
  const TapeBox boxes[] = {
      {ChkTapeReverse, 7, "Reverse", Setup.StateReverseST},   {ChkTapeTurns, 29, "2 Turns", Setup.ST_TURNS - 1},
      {ChkTapeBold, 51, "Bold", Setup.StateBoldST},            {ChkTapeLines, 73, "Lines", Setup.StateShowLinesST},
      {ChkTapeZeros, 95, "Zeros", Setup.StateShowZeroST},      {ChkTapeMono, 117, "Mono", Setup.StateMonoST},
      {ChkTapeTint, 139, "Tint", Setup.StateShowColourST},
  };
  // All seven boxes share x 230, on rows 22 apart from y 7 to 139.
  for (const TapeBox& b : boxes) AddCheckBox(b.gadget, 230, b.y, 80, 25, b.text, b.state);
  EndGadgetContainer();
  EndGadgetContainer();
}

// Fonts, scroll bars and row heights of the five text lists.
void SetUpLists() {
  // ListRowHeight is a double; 21.0 converts to 21.
  const int rowHeight = static_cast<int>(LayoutMetrics.ListRowHeight);
  for (int list : {ListTableHeader, ListTableBody, ListAuxHeader, ListAuxBody, ListSummary}) {
    // The summary takes its own font; the four table lists share the list font.
    UseFont(list, list == ListSummary ? FontSummaryText : FontListText);
    SetGadgetAttribute(list, AttributeRowHeight, rowHeight);
    // Every list loses its horizontal scroller first, and only the table body and the summary get
    // it back below.
    SetGadgetAttribute(list, AttributeHorizontalScroller, 0);
  }
  // The two header lists never scroll up or down, so their rows stay fixed above the bodies.
  for (int list : {ListTableHeader, ListAuxHeader}) SetGadgetAttribute(list, AttributeVerticalScroller, 0);
  // a table wider than its list scrolls sideways, its header lines with it; the
  // summary's range table runs wider than the list at the smaller windows
  SetGadgetAttribute(ListTableBody, AttributeHorizontalScroller, 1);
  // The header follows the body's sideways scroll, keeping column titles over their columns.
  FollowHorizontalScroll(ListTableHeader, ListTableBody);
  SetGadgetAttribute(ListSummary, AttributeHorizontalScroller, 1);
}

}  // namespace

// Copies the defaults whole, undoing any earlier change to any field.
void SetLayoutMetrics() { LayoutMetrics = DefaultLayoutMetrics; }

// Maps the caller's bits onto platform flags: 6 gives a centred, bordered label and 0 a plain
// left-aligned one.
int AddLabel(int gadget, int x, int y, int width, int height, const std::string& text, int flags) {
  int platformFlags = 0;
  if (flags & 1) platformFlags |= GadgetRight;
  if (flags & 2) platformFlags |= GadgetCentre;
  if (flags & 4) platformFlags |= GadgetBorder;
  int number = CreateGadget(TextGadget, gadget, x, y, width, height, text, platformFlags);
  // The font is set on the returned number, so labels made with -1 get it too. A failed label is
  // returned without a font.
  if (number >= 0) UseFont(number, FontLabelText);
  return number;
}

int AddFramedInput(int gadget, int x, int y, int width, int height, const std::string& text) {
  // the frame is a black picture one pixel larger all round, under the field
  int frame = NewImage(-1, width + 2, height + 2, 32, 0);
  // The holder is made before the field, one pixel up and left and two larger, so one pixel shows
  // on each side. For an 80 x 25 field at 5,20, it is 82 x 27 at 4,19.
  int holder = CreateGadget(ImageGadget, -1, x - 1, y - 1, width + 2, height + 2);
  if (holder >= 0 && frame >= 0) SetGadgetState(holder, ImageHandle(frame));
  int number = CreateGadget(StringGadget, gadget, x, y, width, height, text, GadgetCentre);
  // A failed field returns -1 even when its frame was made.
  if (number < 0) return -1;
  SetGadgetAlignment(number, 2);
  SetGadgetColor(number, GadgetBackColour, White);
  SetGadgetColor(number, GadgetFrontColour, 0);
  UseFont(number, FontFieldText);
  return number;
}

namespace {

enum IconShape { IconMenuLines, IconPlus, IconMinus };

// Paints an icon picture the program does not carry: white or black strokes
// on a transparent ground, so the icon buttons never show as blank squares.
void DrawMissingIcon(int image, IconShape shape, bool black) {
  // A picture that already exists is left untouched; only absent icons are painted.
  if (ImageExists(image)) return;
  // Menu icons are 12 x 27 and plus or minus icons 12 x 12, matching the canvases they are drawn
  // on.
  const int height = shape == IconMenuLines ? 27 : 12;
  // Nothing is drawn when the picture cannot be made or opened for drawing.
  if (NewImage(image, 12, height, 32, ImageTransparent) < 0 || !BeginImageDrawing(image)) return;
  SetDrawingMode(DrawingModeAllChannels);
  const int64_t ink = black ? MakeRgba(0, 0, 0, 255) : MakeRgba(255, 255, 255, 255);
  if (shape == IconMenuLines) {
    // Six 10 x 2 bars 4 apart, at y 2, 6 and on to 22. The last ends at 24, inside the 27-pixel
    // height.
    for (int line = 0; line < 6; ++line) DrawBox(1, 2 + 4 * line, 10, 2, ink);
  } else {
    // Plus and minus share the 8 x 2 bar at 2,5; plus adds a 2 x 8 bar at 5,2 that crosses it.
    DrawBox(2, 5, 8, 2, ink);
    if (shape == IconPlus) DrawBox(5, 2, 2, 8, ink);
  }
  EndDrawing();
}

void DrawMissingIcons() {
  for (int black = 0; black < 2; ++black) {
    // Each black picture is numbered one above its white one (60/61, 63/64, 65/66); the + black
    // depends on that.
    DrawMissingIcon(ImageMenuIconWhite + black, IconMenuLines, black != 0);
    DrawMissingIcon(ImagePlusWhite + black, IconPlus, black != 0);
    DrawMissingIcon(ImageMinusWhite + black, IconMinus, black != 0);
  }
}

}  // namespace

// -1, the system's colour, has no value to paint, so dark grey stands in; any other colour is
// returned unchanged.
int64_t PanelIconBackground(int64_t labelColour) { return labelColour == -1 ? DarkGrey : labelColour; }

bool PanelIconsBlack(int64_t labelColour) {
  // Only these three exact values take black icons. Every other value, -1 included, takes white.
  return labelColour == 33023 || labelColour == 16711935 || labelColour == 49152;
}

void DrawPanelIcons() {
  const int64_t background = PanelIconBackground(DisplayOptions.LABFGC);
  const bool black = PanelIconsBlack(DisplayOptions.LABFGC);
  // Absent pictures are painted first, so ImageHandle below finds every icon.
  DrawMissingIcons();
  for (const IconCanvas& c : IconCanvases) {
    // A canvas that cannot be drawn on is skipped and the rest are still painted.
    if (!BeginCanvasDrawing(c.gadget)) continue;
    // The whole canvas is filled first, so the transparent ground of an icon shows the label
    // colour.
    DrawBox(0, 0, GadgetWidth(c.gadget), GadgetHeight(c.gadget), background);
    int64_t icon = ImageHandle(black ? c.blackImage : c.whiteImage);
    // A zero handle leaves the canvas filled but without an icon.
    if (icon != 0) BlendImageAt(icon, 0, 0);
    EndDrawing();
  }
}

void BuildMainWindow() {
  const WindowPlacesRecord& place = WindowPlaces;
  const int width = static_cast<int>(place.appWidth);
  const int height = static_cast<int>(place.appHeight);
  // Either saved coordinate being negative centres the window. For example, winX 120 with winY -1
  // centres it and passes 0,0.
  const bool centred = place.winX[0] < 0 || place.winY[0] < 0;
  int flags = WindowStandard | WindowStartsHidden | (centred ? WindowCentred : 0);
  // If the window fails, the build stops with no gadgets or menu made.
  if (NewWindow(MainWindow, centred ? 0 : place.winX[0], centred ? 0 : place.winY[0],
                width, height, "2.4.1", flags) < 0) {
    return;
  }
  SetWindowSizeLimits(MainWindow, MinAppWidth, static_cast<int>(MinAppHeight), -1, -1);

  // Runs before the input panel, so SelDragLaw's state is taken from a CURVE that the shortened
  // list can show.
  ReplaceKCdUnlessEnabled();

  CreateGadget(ContainerGadget, ConContent, 0, 0, 105, height);
  CreateGadget(ContainerGadget, ConInputFrame, 5, 5, 232, height, "", GadgetBorder);
  // Starts 6 down inside the frame and 5 shorter than it; its height is set to 602 once the panel
  // is built.
  CreateGadget(ContainerGadget, ConInput, 1, 6, 230, height - 5);
  BuildInputPanel();
  EndGadgetContainer();
  EndGadgetContainer();
  // 602 takes in the last row: the Tools catcher at y 577, 25 high, ends at 602.
  ResizeGadget(ConInput, Keep, Keep, Keep, 602);

  // The panel area starts at x 230 in ConContent. All eleven panels are built into it, each at the
  // area's origin.
  CreateGadget(ContainerGadget, ConPanelArea, 230, 5, 505, 525);
  BuildTablesPanel();
  BuildPlotsPanel();
  BuildReticlePanel();
  BuildRangefinderPanel();
  BuildVerticalDriftPanel();
  BuildScopeCapPanel();
  BuildRangeCardPanel();
  BuildStatisticsPanel();
  BuildSummaryPanel916();
  BuildVisualisationPanel();
  BuildScopeTapePanel();
  // With KCd off, its box is built with the others and then hidden.
  if (!AppSettings.EnableKCd) HideGadget(ChkDragLawKCd, true);
  ResizeGadget(BoxTape, Keep, Keep, 320, 176);
  // Runs once all five lists exist, since it sets attributes on each.
  SetUpLists();
  EndGadgetContainer();  // 81
  EndGadgetContainer();  // 382

  BuildMainMenu();
  // the minimum inner size counts the menu bar now that it exists
  SetWindowSizeLimits(MainWindow, MinAppWidth, static_cast<int>(MinAppHeight), -1, -1);
  // The popups are built after the menu bar.
  BuildInputPanelPopups();
  SetFixedToolTips();
  // These six captions lie under click catchers and get the highlight font and the label colour.
  for (int label : {LabZero, LabSB, LabTemperature, LabPressure, LabHumidity, LabTools}) Highlight(label);
  DrawPanelIcons();
  // A stricter test than AddCheckBox's: only a stored 1 checks a box. A value of 2, checked when
  // the box was created, is cleared here.
  for (int i = 0; i < DragLawListCount; ++i) {
    SetGadgetState(ChkDragLawFirst + i, Drag.displayDragLaw[i] == 1 ? 1 : 0);
  }
}
