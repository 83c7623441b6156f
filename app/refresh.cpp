#include "app/refresh.h"

#include <cmath>

#include "app/input_fields.h"
#include "app/later_services.h"
#include "app/layout.h"
#include "app/main_window.h"
#include "app/menus.h"
#include "app/services.h"
#include "app/title.h"
#include "app/tooltips.h"
#include "data/options.h"
#include "data/preferences.h"
#include "data/projectile_db.h"
#include "engine/accessors.h"
#include "engine/atmosphere.h"
#include "engine/drag.h"
#include "engine/recalc.h"
#include "engine/reticle_config.h"
#include "engine/reticle_marks.h"
#include "engine/scope.h"
#include "engine/state.h"
#include "engine/stringing.h"
#include "engine/timing.h"
#include "engine/trajectory.h"
#include "engine/units.h"
#include "platform/base/clock.h"
#include "platform/base/text.h"
#include "platform/qt/gui.h"
#include "tools/environment/environment_texts.h"

float TargetPoI = 0.0f;
float LastCAL = 0.0f;
int64_t LastCURVE = -1;
float BcPrevValue = 0.0f;
float EnvPrevTMP = 0.0f;
float EnvPrevPRES = 0.0f;
float EnvPrevHUMID = 0.0f;
int64_t RecalculationCount = 0;

namespace {

// The Environment window's selectors, whose units the input panel's environment box
// shows.
constexpr int SelTemperature = 290;
constexpr int SelPressure = 292;

// The selected entry of a selector; the record's value when the selector does not
// exist (a tool window not built yet).
int64_t SelectorState(int gadget, int64_t recordValue) {
  return GadgetExists(gadget) ? GetGadgetState(gadget) : recordValue;
}

// The text of a selector's selected entry, or "" when it has none.
std::string SelectorText(int gadget, const UnitEntry* table, int64_t count, int64_t recordValue) {
  const int64_t entry = SelectorState(gadget, recordValue);
  if (GadgetExists(gadget) && entry >= 0 && entry < CountGadgetItems(gadget)) {
    return GetGadgetItemText(gadget, static_cast<int>(entry));
  }
  const UnitEntry* e = UnitEntryAt(table, count, entry);
  return e != nullptr ? e->label : "";
}

template <int64_t N>
std::string EntryText(int gadget, const UnitEntry (&table)[N], int64_t recordValue) {
  return SelectorText(gadget, table, N, recordValue);
}

// Writes a field's value in the unit of its selector; an invalid selection leaves the
// field's text as it is.
template <int64_t N>
void ShowField(int gadget, int selector, const UnitEntry (&table)[N], double value) {
  std::string text;
  if (FormatInUnit(table, N, GetGadgetState(selector), value, text)) SetGadgetText(gadget, text);
}

// The two display options PlotValue reads live in the preferences; the tables, plots
// and custom columns see them only through the engine's copy.
void CopyPlotValueOptions() {
  PlotOptions.UseMomentumUnit = AppSettings.UseMomentumUnit;
  PlotOptions.ShowImpactAsDeg1 = DisplayOptions.ShowImpactAsDeg1;
}

// Column titles that carry the current unit.
void RenameUnitColumns() {
  const std::string length = EntryText(SelSH, SightHeightUnits, Units.StateSH) + ")";
  const std::string velocity = EntryText(SelMV, VelocityUnits, Units.StateMV) + ")";
  std::string* names = CustomColumns.ColumnNames;
  names[1] = "PoI (" + length;
  names[6] = "Drift (" + length;
  names[11] = "Velocity (" + velocity;
  names[12] = "Energy (" + EntryText(SelKE, EnergyUnits, Units.StateKE) + ")";
  const int64_t momentum = AppSettings.UseMomentumUnit;
  names[13] = std::string("Momentum (") + (momentum == 0 ? "Lbf.s" : (momentum == 1 ? "Grainf.s" : "N.s")) + ")";
  names[14] = "Drop from LoD (" + length;
  names[18] = "Horizontal Velocity (" + velocity;
  names[19] = "Vertical Velocity (" + velocity;
  names[24] = "Drag Force (" + EntryText(SelWT, WeightUnits, Units.StateWT) + ")";
  names[26] = "Penetration (" + length;
  names[27] = "LoD (" + length;
}

// The intercept chooser, one item per addressable BDC mark, at most ten.
void RebuildInterceptPopup() {
  if (MenuExists(MenuIntercepts)) DiscardMenu(MenuIntercepts);
  NewPopupMenu(MenuIntercepts);
  AddMenuItem(-1, "Select:");
  AddMenuSeparator();
  const int64_t marks = Reticle.LastBDCDot - Reticle.FirstBDCDot + 1;
  for (int64_t i = 0; i < 10 && i < marks; ++i) {
    AddMenuItem(static_cast<int>(236 + i), "#" + FormatInteger(i + 1));
  }
}

// The input panel's tools popup.
void RebuildToolsPopup() {
  if (MenuExists(MenuToolsPopup)) DiscardMenu(MenuToolsPopup);
  NewPopupMenu(MenuToolsPopup);
  AddMenuItem(-1, "Tools Popup:");
  AddMenuSeparator();
  AddMenuItem(274, AppSettings.EnableToolTips == 1 ? "Remove Tooltips" : "Display Tooltips");
  AddMenuItem(275, DisplayOptions.ShowTarget == 1 ? "Remove Target Marker" : "Display Target Marker");
  AddMenuSeparator();
  AddMenuItem(276, "All Imperial Units");
  AddMenuItem(277, "All Metric Units");
  AddMenuSeparator();
  AddMenuItem(278, "Environment ...");
  AddMenuItem(279, "BC Calculator ...");
  AddMenuItem(280, "Custom Table Columns ...");
  AddMenuItem(281, "Reverse Panel Columns ...");
  AddMenuItem(284, "All Projectiles ...");
  AddMenuItem(283, "Current Projectile ...");
  AddMenuSeparator();
  AddMenuItem(282, "Preferences ...");
}

// Temperature, pressure and humidity in the input panel's environment box, in the
// texts and units the Environment window shows them.
void ShowEnvironmentCaptions() {
  const EnvironmentTexts t =
      EnvironmentFieldTexts(SelectorState(SelTemperature, Units.StateTMP), SelectorState(SelPressure, Units.StatePRES));
  if (!t.pressureUnit.empty()) SetGadgetText(LabPressure, t.pressure + " " + t.pressureUnit);
  if (!t.temperatureUnit.empty()) SetGadgetText(LabTemperature, t.temperature + " " + t.temperatureUnit);
  SetGadgetText(LabHumidity, t.humidity + " RH");
}

// The point of impact and the holdover at the target range, on the current solution.
void DeriveTargetValues() {
  if (Setup.TR > static_cast<float>(Traj.MaxValidRange)) Setup.TR = static_cast<float>(Traj.MaxValidRange);
  TargetPoI = PoIAt(Setup.TR);
  const double mil = DropToMil(Setup.TR, TargetPoI);
  Setup.DOTS = Setup.CMAG != 0.0f ? static_cast<float>(Setup.MAG / static_cast<double>(Setup.CMAG) * mil) : 0.0f;
  Setup.MOAT = static_cast<float>(Setup.DOTS * kMoaPerMil);
  if (Setup.ReticleType != 2) Setup.MAG = AsStored(&Setup.MAG, MagForDots(Setup.DOTS));
}

// The scope-tape range step from its selector, repaired when it has no entry.
void ReadTapeStep() {
  static constexpr int64_t Steps[] = {2, 5, 10, 20, 25};
  if (!GadgetExists(SelTapeStep)) return;
  const int64_t entry = GetGadgetState(SelTapeStep);
  if (entry >= 0 && entry < 5) {
    Setup.ST_STEP = Steps[entry];
  } else {
    Setup.ST_STEP = 5;
    SetGadgetState(SelTapeStep, 1);
  }
}

void ShowMuzzleVelocityFields() {
  ShowField(GadMV, SelMV, VelocityUnits, Setup.MV);
  ShowField(GadMVVPlots, SelMVVPlots, VelocityUnits, Cond.MVV);
  ShowField(GadMVVTables, SelMVVTables, VelocityUnits, Cond.MVV);
}

void ShowRangeFields() {
  ShowField(GadTR, SelTR, RangeUnits, Setup.TR);
  ShowField(GadWindStart, SelTR, RangeUnits, Cond.STARTW);
  ShowField(GadWindLength, SelTR, RangeUnits, Cond.LENW);
}

void ShowLengthFields() {
  ShowField(GadSH, SelSH, SightHeightUnits, Setup.SH);
  ShowField(GadTapeDia, SelTapeUnit, TapeLengthUnits, Setup.ST_DIA);
  ShowField(GadTapeHeight, SelTapeUnit, TapeLengthUnits, Setup.ST_HEIGHT);
  ShowField(GadPitch, SelPitch, PitchUnits, Setup.PITCH);
  ShowField(GadIZ, SelIZ, ImpactZoneUnits, Setup.IZ);
  ShowField(GadSB, SelSB, SightBaseUnits, AppSettings.UseSB == 1 ? Setup.SB : Setup.BL);
  ShowField(GadScopeCapDia, SelScopeCapDia, TapeLengthUnits, Reticle.SCD);
  ShowField(GadCAL, SelCAL, CalibreUnits, Setup.CAL);
  ShowField(GadWT, SelWT, WeightUnits, Setup.WT);
  ShowField(GadTargetSize, SelTargetSize, TargetSizeUnits, Cond.TargetSize);
  ShowField(GadWS, SelWS, WindUnits, Cond.WS);
}

// Field 43 and the print size beside it.
void ShowPanelWidth() {
  const int64_t e = GetGadgetState(SelCardWidth);
  std::string width;
  if (!FormatInUnit(TapeLengthUnits, UnitCount(TapeLengthUnits), e, DisplayOptions.RangeCardWidth, width)) return;
  SetGadgetText(GadCardWidth, width);
  const double w = DisplayOptions.RangeCardWidth;
  std::string across;
  std::string high;
  FormatInUnit(TapeLengthUnits, UnitCount(TapeLengthUnits), e, PanelState.ShowPage == 2 ? 2 * w : w, across);
  FormatInUnit(TapeLengthUnits, UnitCount(TapeLengthUnits), e, w * 1.618, high);
  static constexpr const char* Names[] = {"(Inch)", "(cm)", "(mm)"};
  SetGadgetText(LabCardSize, across + " x " + high + "\r" + Names[e]);
}

void ShowClickSize() {
  const double c = Setup.CPMOA;
  const int64_t e = GetGadgetState(SelClick);
  double shown = 0.0;
  switch (e) {
    case 0: shown = c; break;
    case 1: shown = 1.0 / c; break;
    case 2: shown = c * kMoaPerMil; break;  // rounded as typed, like the other units
    case 3: shown = 1.0 / (c * kMoaPerMil); break;
    default: return;
  }
  SetGadgetText(GadClick, FormatReal(shown, 4));
}

void ShowEnergy() {
  const int64_t e = GetGadgetState(SelKE);
  if (e < 0 || e >= UnitCount(EnergyUnits)) return;
  SetGadgetText(GadKE, FormatReal(MuzzleEnergy * EnergyUnits[e].factor, EnergyDecimals(MuzzleEnergy)));
}

// The fields in a fixed unit.
void ShowFixedUnitFields() {
  const std::string bcSpread = FormatReal(Cond.BCVAR, 4);
  SetGadgetText(GadBC, FormatReal(Setup.BC, 4));
  SetGadgetText(GadBCVarPlots, bcSpread);
  SetGadgetText(GadBCVarTables, bcSpread);
  SetGadgetText(GadCg, FormatReal(Setup.Cg, 4));
  SetGadgetText(GadTapeClicks, FormatReal(static_cast<double>(Setup.ST_CPR), 0));
  const std::string incline = FormatReal(Cond.INCLINE, 1) + "°";
  for (int field : {GadInclineVisual, GadInclinePlots, GadInclineTables}) SetGadgetText(field, incline);
  SetGadgetText(GadCgAngle, FormatReal(Setup.CGANGLE, 1) + "°");
  const std::string cant = FormatReal(static_cast<double>(Cond.CANT), 0) + "°";
  SetGadgetText(GadCantTables, cant);
  SetGadgetText(GadCantPlots, cant);
  SetGadgetText(GadWA, FormatReal(static_cast<double>(Cond.WA), 0) + "°");
}

// Every number field in the unit of its selector.
void ShowInputFields() {
  ShowMuzzleVelocityFields();
  ShowRangeFields();
  ShowLengthFields();
  ShowPanelWidth();
  ShowClickSize();
  ShowEnergy();
  ShowFixedUnitFields();
  ShowZeroRange();
}

// The holdover field, the magnifications and what the scope type and
// the reticle type enable, disable, show and hide.
void ShowScopeAndReticle() {
  if (Setup.ReticleType == 0) SetGadgetText(GadDots, FormatReal(std::fabs(Setup.DOTS), 1));
  if (Setup.ReticleType == 1) SetGadgetText(GadDots, FormatReal(std::fabs(Setup.MOAT), 0));
  SetGadgetText(GadSetMag, FormatReal(Setup.MAG, 2) + "x");
  SetGadgetText(GadCalMag, FormatReal(Setup.CMAG, 2) + "x");
  static constexpr const char* ScopeTips[] = {"Second Focal Plane", "First Focal Plane", "Fixed Magnification"};
  static constexpr const char* SetMagLabels[] = {"Set Mag", "Set Mag N/A", "Fixed Mag"};
  const int64_t mode = Setup.ScopeMode;
  if (mode >= 0 && mode <= 2) {
    SetToolTip(SelScopeType, ScopeTips[mode]);
    SetGadgetText(LabSetMag, SetMagLabels[mode]);
  }
  if (mode == 1) {
    SetGadgetText(LabCalMag, "Cal Mag N/A");
    SetToolTip(GadCalMag, "Scope Calibration Magnification: Not Applicable");
    SetToolTip(GadSetMag, "Scope Effective Magnification: Not Applicable");
    SetGadgetText(GadSetMag, "N/A");
    SetGadgetText(GadCalMag, "N/A");
    for (int g : {static_cast<int>(GadDots), static_cast<int>(GadCalMag), static_cast<int>(GadSetMag),
                  static_cast<int>(ButIntercept)}) {
      DisableGadget(g, true);
    }
  }
  if (mode == 2) DisableGadget(ButIntercept, false);
  HideGadget(GadDots, false);
  HideGadget(ButIntercept, true);
  if (Setup.ReticleType == 0 || Setup.ReticleType == 1) {
    const char* caption = Setup.ReticleType == 0 ? "Dots @ Target" : "MoA @ Target";
    SetGadgetText(LabDots, caption);
    SetToolTip(GadDots, caption);
    DisableGadget(ButIntercept, true);
    DisableGadget(GadDots, false);
  }
  if (Setup.ReticleType == 2) {
    SetGadgetText(LabDots, "Intercepts");
    const int64_t marks = Reticle.LastBDCDot - Reticle.FirstBDCDot + 1;
    const int64_t items = marks < 0 ? 0 : (marks > 10 ? 10 : marks);
    SetToolTip(ButIntercept, "Intercept @ Target (#1 - #" + FormatInteger(items) + ")");
    HideGadget(GadDots, true);
    HideGadget(ButIntercept, false);
    DisableGadget(ButIntercept, false);
  }
  if (Setup.TR <= Traj.FarZeroRange) {
    DisableGadget(GadDots, true);
    DisableGadget(ButIntercept, true);
  }
}

// What a refresh does besides its own steps.
struct RefreshKind {
  bool recalculate = false;
  // a zero range beyond the limit of the new load is pulled back to it
  bool withinZeroLimit = false;
  // the panel area is laid out as the panel is drawn: the layout draws every panel but
  // the Tables and the Summary itself, so the panel is drawn once
  bool layOut = false;
};

// The drawer of the current panel.
void DrawCurrentPanel() {
  if (!WindowExists(MainWindow)) return;
  switch (PanelState.PanelTab) {
    case 0: LayoutPanels(); DrawTablesPanel(); break;
    case 1:
      DrawPlotsPanel();
      if (DisplayOptions.ShowAuxTable == 1) {
        ActivateGadget(CanPlot);
        FillAuxiliaryTable();
      }
      break;
    case 2: DrawReticleDetailsPanel(); break;
    case 3: DrawRangefinderPanel(); break;
    case 4: DrawVerticalDriftPanel(); break;
    case 5: DrawRangeCardPanel(); break;
    case 6: DrawScopeCapLabelPanel(); break;
    case 7: DrawScopeTapePanel(); break;
    case 8: DrawStatisticsPanel(); break;
    case 9: DrawVisualisationPanel(); break;
    case 10: BuildSummaryPanel(); break;
    default: break;
  }
}

// The current panel laid out and drawn: the layout draws it, but for the Tables and the
// Summary, which the layout only places.
void LayOutCurrentPanel() {
  if (!WindowExists(MainWindow)) return;
  // a window below its least size is only resized by the layout, which draws nothing
  // then: the panel is drawn first and laid out after
  if (GetWindowWidth(MainWindow) < MinAppWidth || GetWindowHeight(MainWindow) < MinAppHeight) {
    DrawCurrentPanel();
    LayoutPanels();
    return;
  }
  LayoutPanels();
  switch (PanelState.PanelTab) {
    case 0: DrawTablesPanel(); break;
    case 1:
      if (DisplayOptions.ShowAuxTable == 1) {
        ActivateGadget(CanPlot);
        FillAuxiliaryTable();
      }
      break;
    case 10: BuildSummaryPanel(); break;
    default: break;
  }
}

// The focused field; with none, the main field last used gets the focus.
int TrackFocus() {
  int focused = FocusedGadget(MainWindow);
  if (focused >= 0 && focused <= 15) WindowPlaces.Mpag = focused;
  if (focused == -1) {
    focused = static_cast<int>(WindowPlaces.Mpag);
    ActivateGadget(focused);
  }
  return focused;
}

// Captions and the tips that do not follow a unit selector.
void RefreshCaptionsAndTips() {
  DisableGadget(GadCalMag, false);
  DisableGadget(GadSetMag, false);
  SetGadgetText(LabCalMag, "Cal Mag");
  SetToolTip(GadCalMag, "Scope Calibration Magnification (" + FormatReal(0.1, 1) + " - " + FormatReal(100, 1) + " x)");
  SetToolTip(GadSetMag, "Scope Effective Magnification (" + FormatReal(0.1, 1) + " - " + FormatReal(100, 1) + " x)");
  SetGadgetState(SelDragLaw, DragLawToListPos(Setup.CURVE));
  const int64_t law = Setup.CURVE >= 0 && Setup.CURVE < kDragLaws ? Setup.CURVE : 0;
  SetToolTip(SelDragLaw, ReplaceText(Drag.DragLawDescriptions[law], std::string(1, '\1'), ""));
}

void DeriveFieldValues() {
  MuzzleEnergy = EnergyFtLbf(Setup.MV, Setup.WT);
  if (GadgetExists(ChkTapeTurns)) Setup.ST_TURNS = GetGadgetState(ChkTapeTurns) + 1;
  ReadTapeStep();
}

}  // namespace

bool FormatInUnit(const UnitEntry* table, int64_t count, int64_t entry, double value, std::string& text) {
  const UnitEntry* e = UnitEntryAt(table, count, entry);
  if (e == nullptr) return false;
  const double shown = e->factor == 0.0 ? value / SpeedOfSound(Cond.TMP) : value * e->factor;
  text = FormatReal(shown, static_cast<int>(e->decimals));
  return true;
}

int EnergyDecimals(float footPounds) {
  if (footPounds > 500.0f) return 0;
  if (footPounds > 50.0f) return 1;
  return 2;
}

void CopySelectorsToRecords() {
  struct Link {
    int gadget;
    int64_t* record;
  };
  const Link links[] = {
      {SelMV, &Units.StateMV}, {SelMVVPlots, &Units.StateMVV}, {SelMVVTables, &Units.StateMVV2},
      {SelZR, &Units.StateZR}, {SelSH, &Units.StateSH}, {SelTR, &Units.StateTR},
      {SelKE, &Units.StateKE}, {SelWT, &Units.StateWT}, {SelCAL, &Units.StateCAL},
      {SelIZ, &Units.StateIZ}, {SelWS, &Units.StateWS}, {SelSB, &Units.StateSB},
      {SelTargetSize, &Units.StateTS}, {SelPitch, &Units.StatePITCH}, {SelScopeCapDia, &Units.StateSCD},
      {SelScopeCapColour, &Units.StateSCDC}, {SelCardWidth, &Units.StateRCWidth},
      {SelTemperature, &Units.StateTMP}, {SelPressure, &Units.StatePRES},
      {SelClick, &Setup.StateCPMOA}, {SelTapeUnit, &Setup.StateST_INCH}, {SelTapeStep, &Setup.StateST_STEP},
      {SelTapeRangeUnit, &Setup.StateST_RANGE}, {SelTargetImage, &DisplayOptions.AnimalTarget},
  };
  for (const Link& link : links) {
    if (!GadgetExists(link.gadget)) continue;
    const int64_t state = GetGadgetState(link.gadget);
    if (state >= 0) *link.record = state;
  }
}

void ShowSetupSelections() {
  SetGadgetState(SelClick, Setup.StateCPMOA);
  SetGadgetState(SelTapeUnit, Setup.StateST_INCH);
  SetGadgetState(SelTapeStep, Setup.StateST_STEP);
  SetGadgetState(SelTapeRangeUnit, Setup.StateST_RANGE);
  SetGadgetState(SelScopeType, Setup.ScopeMode);
  SetGadgetState(SelDragLaw, DragLawToListPos(Setup.CURVE));
  SetGadgetState(ChkTapeTurns, Setup.ST_TURNS == 2 ? 1 : 0);
  SetGadgetState(ChkTapeReverse, Setup.StateReverseST);
  SetGadgetState(ChkTapeZeros, Setup.StateShowZeroST);
  SetGadgetState(ChkTapeBold, Setup.StateBoldST);
  SetGadgetState(ChkTapeLines, Setup.StateShowLinesST);
  SetGadgetState(ChkTapeTint, Setup.StateShowColourST);
  SetGadgetState(ChkTapeMono, Setup.StateMonoST);
}

namespace {

// The recalculation with the spreads limited, the stringing and the zero-range limit,
// side by side on all cores. A zero range beyond the limit, when pulled back, is solved
// again (the limit and the envelope are then kept, being the same).
void Recalculate(bool withinZeroLimit) {
  ++RecalculationCount;
  RecalculateAll();
  if (withinZeroLimit && Setup.ZR > Traj.MaxZeroRange) {
    Setup.ZR = Traj.MaxZeroRange;
    RecalculateAll();
  }
}

// The spreads within their limits as the preferences will hold them. A spread that its
// limit cut is taken as written when that stays within the limit; otherwise the limit
// itself stays, which is also what a start gives (the value read back, cut by the same
// limit).
void LimitSpreadsAsStored() {
  LimitSpreads();
  Cond.MVV = AsStored(&Cond.MVV, Cond.MVV);
  Cond.BCVAR = AsStored(&Cond.BCVAR, Cond.BCVAR);
  LimitSpreads();
}

// Whatever was typed, converted or derived since the last refresh, taken as its file
// will hold it, so that a restart shows the same numbers. The impact zone and the
// holdover in dots and MoA stay as they are: they are results (of the solve and of the
// refresh), derived again at a start.
void TakeInputsAsStored() {
  const float iz = Setup.IZ;
  const float dots = Setup.DOTS;
  const float moat = Setup.MOAT;
  TakeValuesAsStored();
  Setup.IZ = iz;
  Setup.DOTS = dots;
  Setup.MOAT = moat;
  LimitSpreadsAsStored();
}

void Refresh(RefreshKind kind) {
  const int64_t start = MillisecondsElapsed();
  TakeInputsAsStored();
  const int focused = TrackFocus();
  EnsureCurrentProjectileInDb();
  UpdateMenuChecks();
  ApplyTableColours();
  CopySelectorsToRecords();
  CopyPlotValueOptions();
  RenameUnitColumns();
  SetGadgetState(ChkGradient, Reticle.SCGradient);
  RebuildInterceptPopup();
  PanelNames[4] = DisplayOptions.SlopePlotFlag ? "Vertical Drift | Plot" : "Vertical Drift";
  bool recalculate = kind.recalculate;
  if (!(Setup.CAL == LastCAL)) {  // also when either is no number
    LastCAL = Setup.CAL;
    recalculate = true;
  }
  if (Setup.CURVE != LastCURVE) {
    LastCURVE = Setup.CURVE;
    recalculate = true;
  }
  RebuildToolsPopup();
  ShowEnvironmentCaptions();
  if (Setup.ScopeMode >= 0 && Setup.ScopeMode <= 2) SelectEffectiveMag();
  if (recalculate) {
    const float target = Setup.TR;
    Recalculate(kind.withinZeroLimit);
    DeriveTargetValues();
    // the stringing read the target range before it was pulled back to the new flight
    if (!(Setup.TR == target)) ComputeStringing();
  } else {
    DeriveTargetValues();
    // a spread just typed may pass its limit: the stringing reads it limited
    LimitSpreads();
    ComputeStringing();
  }
  BcPrevValue = Setup.BC;
  EnvPrevTMP = Cond.TMP;
  EnvPrevPRES = Cond.PRES;
  EnvPrevHUMID = Cond.HUMID;
  UpdateUnitFactors();
  SetGadgetState(SelScopeType, Setup.ScopeMode);
  RefreshCaptionsAndTips();
  DeriveFieldValues();
  ShowInputFields();
  SetUnitToolTips();
  DisableGadget(GadIZ, Setup.IZ > 36.0f);
  SetGadgetText(LabSB, AppSettings.UseSB == 1 ? "Sight Base" : "Barrel Length");
  ComputeReticleMarkRanges();
  UpdateWindowTitle();
  const int64_t elapsed = MillisecondsElapsed() - start;
  if (recalculate) {
    TimingRecord[6] = elapsed;
    if (TimingRecord[7] == 0) TimingRecord[7] = TimingRecord[6] * 3 / 11;
  } else {
    TimingRecord[7] = elapsed;
  }
  ShowScopeAndReticle();
  if (kind.layOut) {
    LayOutCurrentPanel();
  } else {
    DrawCurrentPanel();
  }
  if (focused >= 0) ActivateGadget(focused);
  ApplyPlotTint();
}

}  // namespace

void RefreshMainWindow(int recalc) {
  RefreshKind kind;
  kind.recalculate = recalc != 0;
  Refresh(kind);
}

void RefreshAfterPass() {
  RefreshKind kind;
  kind.recalculate = true;
  kind.withinZeroLimit = true;
  kind.layOut = true;
  Refresh(kind);
}
