#include "app/event_loop.h"

#include <cmath>
#include <string>
#include <vector>

#include "app/file_commands.h"
#include "app/input_fields.h"
#include "app/later_services.h"
#include "app/layout.h"
#include "app/main_window.h"
#include "app/menus.h"
#include "app/refresh.h"
#include "app/services.h"
#include "app/startup.h"
#include "app/tooltips.h"
#include "data/options.h"
#include "data/preferences.h"
#include "data/projectile_db.h"
#include "data/reticle_config_file.h"
#include "engine/accessors.h"
#include "engine/derived.h"
#include "engine/drag.h"
#include "engine/drift.h"
#include "engine/pbr.h"
#include "engine/reticle_config.h"
#include "engine/scope.h"
#include "engine/state.h"
#include "engine/trajectory.h"
#include "engine/vertical_drift.h"
#include "engine/zero_search.h"
#include "platform/base/clock.h"
#include "platform/base/message.h"
#include "platform/base/text.h"
#include "platform/qt/gui.h"
#include "platform/qt/gui_testing.h"

int64_t QuitRequested = 0;
int64_t RecalcPending = 0;

namespace {

constexpr int ProjectileDbTimerMs = 1000;

void Redraw() { RefreshMainWindow(0); }

void ShowPopup(int menu) { ShowPopupMenu(menu, WindowHandle(MainWindow)); }

// ---------------------------------------------------------------------------
// Panel keys

int64_t PanelOption(int64_t panel) {
  if (panel == 0) return PanelState.TableType;
  if (panel == 1) return PanelState.PlotType;
  return -1;
}

// F5: the current and the previous panel (with its table or plot kind) change places.
void SwapPanels() {
  const int64_t p = PanelState.PanelTab;
  const int64_t o = PanelOption(p);
  const int64_t lastOption = PanelState.LastOption;
  PanelState.PanelTab = PanelState.LastTab;
  if (PanelState.PanelTab == 0) PanelState.TableType = lastOption;
  if (PanelState.PanelTab == 1) PanelState.PlotType = lastOption;
  PanelState.LastTab = p;
  PanelState.LastOption = o;
  if (PanelState.PanelTab == p && o == lastOption) {
    ShowMessageBox("Can't Toggle Panels!", "Current and Previous Panels are the same!\r", 8);
    return;
  }
  LayoutPanels();
  Redraw();
}

void StepPanel(int64_t step) {
  int64_t tab = PanelState.PanelTab + step;
  if (tab < 0) tab = 10;
  if (tab > 10) tab = 0;
  PanelState.PanelTab = tab;
  LayoutPanels();
  Redraw();
}

// The shortcuts that act on panels and display switches; false for other items.
bool HandlePanelKey(int item) {
  switch (item) {
    case ShortcutSwapPanel: SwapPanels(); return true;
    case ShortcutPreviousPanel: StepPanel(-1); return true;
    case ShortcutNextPanel: StepPanel(1); return true;
    case ShortcutExtraDecimals:
      PanelState.ExtraDecimals = PanelState.ExtraDecimals + 1 > 1 ? 0 : PanelState.ExtraDecimals + 1;
      Redraw();
      return true;
    case ShortcutMiniIcon: DisplayOptions.ShowMiniIcon = Toggle01(DisplayOptions.ShowMiniIcon); Redraw(); return true;
    case ShortcutWhiteTable:
      DisplayOptions.WhiteTable = static_cast<uint8_t>(Toggle01(DisplayOptions.WhiteTable));
      Redraw();
      return true;
    case ShortcutNoFocus: ActivateGadget(-1); return true;
    default: return false;
  }
}

// ---------------------------------------------------------------------------
// Field commit

// The recalculation a handler asked for, as the end of a pass runs it.
void RecalculateForPass() {
  // the last valid yard of the flight as it stood before; the zero range is kept
  // within its limit by the recalculation, which computes that limit
  if (Setup.TR > static_cast<float>(Traj.MaxValidRange)) Setup.TR = static_cast<float>(Traj.MaxValidRange);
  RefreshAfterPass();
}

// The commit of a field the user left with the mouse, a command or a shortcut: its
// text is used as Tab would use it, and the focus stays where the user put it.
constexpr int FieldLeft = 0;

void FocusStep(int field, int first, int last, int id) {
  if (id == FieldLeft) return;
  ActivateGadget(static_cast<int>(NextInputGadget(field, first, last, id)));
}

// Field 6: the holdover. With a first-focal-plane or fixed scope it sets the zero
// range that gives the holdover; with a second-focal-plane scope the magnification.
void CommitHoldover() {
  if (Setup.ReticleType == 0) {
    ReadReticleDots();
  } else {
    ReadReticleMoa();
  }
  if (Setup.ScopeMode == 1 || Setup.ScopeMode == 2) {
    const float z = ZeroRangeForDrop(-std::fabs(DotsToDrop(Setup.TR, Setup.DOTS)));
    if (z == -1.0f) {
      ShowMessageBox("Impossible!", "The required Zero Range cannot be\rachieved with this scope/mag/setup", 8);
    } else {
      Setup.ZR = z;
    }
    RefreshMainWindow(1);
  } else if (Setup.ScopeMode == 0) {
    Setup.SMAG = MagForDots(Setup.DOTS);
  }
}

void RecalcWhenChanged(float before, float after) {
  if (after != before) RecalcPending = 1;
}

// The input panel's fields 0 to 15: one focus group. Every commit ends with the
// field showing its stored value, so a refused or unreadable text never stays on
// screen while another value is in use.
void CommitInputPanelField(int f, int id) {
  bool redraw = true;
  bool shown = false;
  // a value that needs a new trajectory is shown by the recalculating refresh that
  // follows (at the end of the pass for a commit key, at once for a field left for a
  // click or a command), which rewrites every field; a refresh here would only be drawn over
  const auto shownAtEnd = [] { return RecalcPending != 0; };
  switch (f) {
    case GadMV: { const float b = Setup.MV; ReadMuzzleVelocity(); RecalcWhenChanged(b, Setup.MV); break; }
    case GadBC: {
      const float b = Setup.BC;
      ReadBc();
      if (Setup.BC != b) {
        UpdateProjectileDbFromSetup();
        RecalcPending = 1;
      }
      break;
    }
    case GadZR: { const float b = Setup.ZR; ReadZeroRange(); RecalcWhenChanged(b, Setup.ZR); redraw = false; break; }
    case GadSH: { const float b = Setup.SH; ReadSightHeight(); RecalcWhenChanged(b, Setup.SH); break; }
    case GadTR: {
      const float b = Setup.TR;
      ReadTargetRange();
      // with a first-focal-plane or fixed scope the refresh derives the new holdover
      if (Setup.ScopeMode == 0) RecalcWhenChanged(b, Setup.TR);
      break;
    }
    case GadKE: { const float b = MuzzleEnergy; ReadMuzzleEnergy(); RecalcWhenChanged(b, MuzzleEnergy); break; }
    case GadDots: CommitHoldover(); break;
    case GadCalMag: ReadCalibrationMag(); break;
    case GadSetMag: ReadMagnification(); break;
    case GadWT: ReadWeight(); UpdateProjectileDbFromSetup(); break;
    case GadCAL: ReadCalibre(); UpdateProjectileDbFromSetup(); break;
    case GadClick: ReadClickSize(); break;
    case GadIZ:
      ReadImpactZone();
      SetZeroRangeForImpactZone();
      RecalcPending = 1;
      redraw = false;
      break;
    case GadWS: { const float b = Cond.WS; ReadWindSpeed(); RecalcWhenChanged(b, Cond.WS); break; }
    case GadWA: {
      const float b = static_cast<float>(Cond.WA);
      ReadWindAngle();
      RecalcWhenChanged(b, static_cast<float>(Cond.WA));
      if (!shownAtEnd()) Redraw();  // before the focus moves
      redraw = false;
      shown = true;
      break;
    }
    case GadSB: {
      const float sb = Setup.SB;
      const float bl = Setup.BL;
      ReadSightBase();
      RecalcWhenChanged(sb, Setup.SB);
      redraw = Setup.BL != bl;
      break;
    }
    default: return;
  }
  FocusStep(f, 0, 15, id);
  // without a redraw of its own the field is rewritten by the end of the pass when
  // it recalculates, and here when it does not
  if (!shownAtEnd() && (redraw || (!shown && !RecalcPending))) Redraw();
}

// The focus group of a number field, inside which Tab and Shift+Tab move (first and
// last -1: the focus stays); false for a gadget that is no number field.
bool FieldFocusGroup(int f, int& first, int& last) {
  first = -1;
  last = -1;
  switch (f) {
    case GadMVVPlots: case GadBCVarPlots: first = GadMVVPlots; last = GadBCVarPlots; return true;
    case GadMVVTables: case GadBCVarTables: first = GadMVVTables; last = GadBCVarTables; return true;
    case GadCg: case GadCgAngle: case GadPitch: first = GadCg; last = GadPitch; return true;
    case GadWindStart: case GadWindLength: first = GadWindStart; last = GadWindLength; return true;
    case GadScopeCapDia: case GadTargetSize: case GadCantTables: case GadCantPlots: case GadInclinePlots:
    case GadInclineTables: case GadInclineVisual: case GadCardWidth: case GadTapeDia: case GadTapeHeight:
    case GadTapeClicks: case GadStatsFirst: case GadStatsLast:
      return true;
    default: break;
  }
  if (f < GadMV || f > GadSB) return false;
  first = GadMV;
  last = GadSB;
  return true;
}

// Fields of the display panels.
void CommitPanelField(int f, int id, int first, int last, const std::string& typed) {
  switch (f) {
    case GadMVVPlots: case GadMVVTables: ReadMvSpread(f); break;
    case GadBCVarPlots: case GadBCVarTables: ReadBcSpread(f); break;
    case GadScopeCapDia: ReadPrintDiameter(); break;
    case GadTargetSize: ReadTargetSize(); break;
    case GadCg: ReadCg(); ComputeWindDrift(); break;
    case GadCgAngle: {
      const float b = Setup.CGANGLE;
      ReadCgAngle();
      if (Setup.CGANGLE != b) {
        // the Cg that deflects the shot by the new angle, searched once per entry; a
        // failed search has said "Bad Angle!" and keeps Cg
        const float cg = FindCgForAngle(Setup.CGANGLE);
        if (cg != kSearchFailed) Setup.Cg = cg;
        SetGadgetText(GadCg, FormatReal(Setup.Cg, 4));
        ComputeWindDrift();
        DriftPanelDirty = 1;
      }
      break;
    }
    case GadPitch: ReadPitch(); ComputeWindDrift(); break;
    case GadCantTables: case GadCantPlots: ReadCant(f); break;
    case GadInclinePlots: case GadInclineTables: case GadInclineVisual: ReadIncline(f); break;
    case GadWindStart: ReadWindStart(); ComputeZoneWindDrift(); break;
    case GadWindLength: ReadWindLength(); ComputeZoneWindDrift(); break;
    case GadCardWidth: ReadPanelWidth(); break;
    case GadTapeDia: ReadTurretDiameter(); break;
    case GadTapeHeight: ReadTurretHeight(); break;
    case GadTapeClicks: ReadTurretClicks(); break;
    case GadStatsFirst: ReadStatsFirstItem(typed); break;
    case GadStatsLast: ReadStatsLastItem(typed); break;
    default: return;
  }
  if (first >= 0) FocusStep(f, first, last, id);
  Redraw();
}

// ---------------------------------------------------------------------------
// Gadget dispatch

int PlotRegionPopup(int canvas, int elsewhere) {
  const int x = MouseXInWindow(MainWindow);
  const int y = MouseYInWindow(MainWindow);
  if (y > GadgetHeight(canvas) - 80) return MenuPlotUnitsRange;
  const int left = GadgetX(canvas, GadgetCoordWindow);
  if (x < left + 80 || x > left + GadgetWidth(canvas) - 80) return MenuPlotUnitsValue;
  return elsewhere;
}

void RangeCardCanvas(int subKind) {
  const int x = MouseXInWindow(MainWindow);
  const int middle = GadgetX(ConPanelArea) + GadgetWidth(ConPanelArea) / 2;
  if (subKind == RightClick) {
    const bool reverse = PanelState.ShowPage == 1 || (PanelState.ShowPage == 2 && x > middle);
    ShowPopup(reverse ? MenuRangeCardReverse : MenuRangeCard);
    return;
  }
  if (subKind != LeftDoubleClick) return;
  if (PanelState.ShowPage == 0 || (PanelState.ShowPage == 2 && x < middle)) {
    PanelState.LHS1 = PanelState.LHS1 + 1;
    if (PanelState.LHS1 > 3) {
      PanelState.LHS1 = 0;
      LayoutPanels();
    }
  }
  LayoutPanels();
  Redraw();
}

void PlotCanvas(int subKind) {
  if (subKind == RightClick) {
    ShowPopup(PanelState.PlotType == 11 ? MenuPlots : PlotRegionPopup(CanPlot, MenuPlots));
    return;
  }
  if (subKind != LeftDoubleClick) return;
  if (PanelState.PlotType == 11) {
    PanelState.PlotType = 10;
  } else if (PanelState.PlotType == 10) {
    PanelState.PlotType = 11;
  } else {
    DisplayOptions.SlopePlotFlag = 1;
  }
  LayoutPanels();
  Redraw();
}

void DriftPlotCanvas(int subKind) {
  if (subKind == RightClick) {
    ShowPopup(PlotRegionPopup(CanDriftSlope, MenuVerticalDrift));
    return;
  }
  if (subKind != LeftDoubleClick) return;
  DisplayOptions.SlopePlotFlag = 0;
  LayoutPanels();
  Redraw();
}

void DragLawSelected() {
  const int64_t law = ListPosToDragLaw(GetGadgetState(SelDragLaw));
  if (!ChangeDragLaw(Setup.CURVE, law)) return;
  UpdateProjectileDbFromSetup();
  const int64_t position = DragLawToListPos(law);
  if (position >= 0 && position < kDragLaws) Drag.displayDragLaw[position] = 1;
  RecalcPending = 1;
}

void ScopeTypeSelected() {
  Setup.ScopeMode = GetGadgetState(SelScopeType);
  const int f = FocusedGadget(MainWindow);
  if (Setup.ScopeMode == 1 && (f == GadDots || f == GadCalMag || f == GadSetMag)) ActivateGadget(GadWT);
  if (Setup.ScopeMode == 0 && f == GadDots && 1.25 * Traj.FarZeroRange > Setup.TR) ActivateGadget(GadSetMag);
  if (Setup.ScopeMode == 2 && f == GadDots) ActivateGadget(GadSetMag);
  RecalcPending = 1;
}

void ScopeCapColourSelected() {
  static constexpr int64_t Colours[] = {16777215, 13684952, 65535, 10526975, 65280,
                                        16754856, 16776960, 33023, 16744703};
  Reticle.SCBGC1 = 16777215;
  const int64_t entry = GetGadgetState(SelScopeCapColour);
  if (entry >= 0 && entry < 9) Reticle.SCBGC = Colours[entry];
  WriteReticleConfig(Setup.RetID);
  LayoutPanels();
  Redraw();
}

// The BC arrows: one increment up or down within 0.004..1.2, without the database.
void StepBc(double direction) {
  double bc = Setup.BC + direction * AppSettings.BCIncrement;
  if (bc > 1.2f) bc = 1.2f;
  if (bc < 0.004f) bc = 0.004f;
  Setup.BC = static_cast<float>(bc);
  SetGadgetText(GadBC, FormatReal(Setup.BC, 4));
  ReadBc();
  RecalcPending = 1;
}

bool IsUnitSelector(int g) {
  static constexpr int Selectors[] = {187, 189, 209, 218, 220, 222, 224, 226, 228, 250, 251, 260, 266, 288, 319, 844};
  for (int s : Selectors) {
    if (s == g) return true;
  }
  return false;
}

// Check boxes and option buttons of the panels.
bool PanelSwitch(int g) {
  switch (g) {
    case OptFrontPanel: case OptReversePanel: case OptBothPanels:
      PanelState.ShowPage = g - OptFrontPanel;
      DrawRangeCardPanel();
      return true;
    case ChkStatsHalfBins:
      StatsOptions.STATS_NBINS = static_cast<uint8_t>((GetGadgetState(g) + 1) * 8);
      Redraw();
      return true;
    case ChkStatsNormal: StatsOptions.STATS_Gauss = static_cast<uint8_t>(GetGadgetState(g)); Redraw(); return true;
    case ChkStatsDetails: StatsOptions.STATS_Details = static_cast<uint8_t>(GetGadgetState(g)); Redraw(); return true;
    case ChkStatsLines: StatsOptions.STATS_showLines = static_cast<uint8_t>(GetGadgetState(g)); Redraw(); return true;
    case ChkStatsFrequency:
      StatsOptions.STATS_Frequency = static_cast<uint8_t>(GetGadgetState(g));
      Redraw();
      return true;
    case ChkStatsColour: StatsOptions.STATS_Colour = static_cast<uint8_t>(GetGadgetState(g)); Redraw(); return true;
    case ChkTapeTurns: Setup.ST_TURNS = GetGadgetState(g) + 1; DrawScopeTapePanel(); return true;
    default: break;
  }
  uint8_t* tape = nullptr;
  switch (g) {
    case ChkTapeReverse: tape = &Setup.StateReverseST; break;
    case ChkTapeZeros: tape = &Setup.StateShowZeroST; break;
    case ChkTapeBold: tape = &Setup.StateBoldST; break;
    case ChkTapeLines: tape = &Setup.StateShowLinesST; break;
    case ChkTapeTint: tape = &Setup.StateShowColourST; break;
    case ChkTapeMono: tape = &Setup.StateMonoST; break;
    default: return false;
  }
  *tape = static_cast<uint8_t>(Toggle01(*tape));
  DrawScopeTapePanel();
  return true;
}

// The icon canvases and click catchers of the input panel.
bool InputPanelClick(int g, int s) {
  const bool click = s == LeftClick || s == RightClick;
  switch (g) {
    case ImgZeroSwitch:
      if (click) {
        DisplayOptions.ShowFZR = Toggle01(DisplayOptions.ShowFZR);
        ShowZeroRange();
      }
      return true;
    case ImgEnvironment: if (click) EnvironmentDialog(); return true;
    case ImgTools: if (click) ShowPopup(MenuToolsPopup); return true;
    case ImgSightBaseSwitch:
      if (s == LeftClick) {
        AppSettings.UseSB = Toggle01(AppSettings.UseSB);
        Redraw();
      }
      return true;
    case ButIntercept: ShowPopup(MenuIntercepts); return true;
    case CanSHMenu: if (click) ShowPopup(MenuSightHeight); return true;
    case CanZeroMenu: if (click) ShowPopup(MenuZeroOptions); return true;
    case CanDisplayMenu: if (click) ShowPopup(MenuDisplayOptions); return true;
    case CanBCVarPlots: case CanBCVarTables: if (click) ShowPopup(MenuBcVariation); return true;
    case CanMVVPlots: case CanMVVTables: if (click) ShowPopup(MenuMvVariation); return true;
    case CanClickMenu: if (click) ShowPopup(MenuClickSize); return true;
    case CanWSMenu: if (click) ShowPopup(MenuWindSpeed); return true;
    case CanWAMenu: if (click) ShowPopup(MenuWindFrom); return true;
    case CanBCUp: case CanBCDown:
      if (s == RightClick) ShowPopup(MenuBcIncrement);
      if (s == LeftClick) StepBc(g == CanBCUp ? 1.0 : -1.0);
      return true;
    default: return false;
  }
}

// Lists and canvases of the display panels.
bool PanelClick(int g, int s) {
  switch (g) {
    case ListSummary:
      ActivateGadget(-1);
      if (s == RightClick) ShowPopup(MenuSummary);
      SetGadgetState(ListSummary, -1);
      return true;
    case ListTableBody: case ListTableHeader:
      ActivateGadget(-1);
      if (s == RightClick) ShowPopup(MenuTables);
      if (s == LeftClick) ActivateGadget(-1);
      SetGadgetState(ListTableBody, -1);
      SetGadgetState(ListTableHeader, -1);
      return true;
    case ButAnalyse: NormaliseStatsEditor(); Redraw(); return true;
    case CanStatsFront:
      if (s == RightClick) ShowPopup(MenuStatsImage);
      if (s == LeftDoubleClick) {
        StatsOptions.STATS_FIRST = 0;
        StatsOptions.STATS_LAST = 999;
        ClampStatsRange();
        Redraw();
      }
      return true;
    case ButStatsMenu: if (s == LeftClick) ShowPopup(MenuStats); return true;
    case CanReticle:
      if (s == RightClick) ShowPopup(MenuReticleView);
      if (s == LeftDoubleClick) {
        PanelState.POIMode = PanelState.POIMode + 1 > 7 ? 0 : PanelState.POIMode + 1;
        Redraw();
      }
      return true;
    case CanDriftFront:
      if (s == RightClick) ShowPopup(MenuVerticalDrift);
      if (s == LeftDoubleClick) {
        DisplayOptions.SlopePlotFlag = Toggle01(DisplayOptions.SlopePlotFlag);
        LayoutPanels();
        Redraw();
      }
      return true;
    case CanScopeCapFront:
      if (s == RightClick) ShowPopup(MenuScopeCap);
      if (s == LeftDoubleClick) {
        PanelState.LHS = PanelState.LHS + 1 > 3 ? 0 : PanelState.LHS + 1;
        Redraw();
      }
      return true;
    case CanCardFront: RangeCardCanvas(s); return true;
    case ListAuxBody: case ListAuxHeader:
      ActivateGadget(-1);
      SetGadgetState(ListAuxBody, -1);
      SetGadgetState(ListAuxHeader, -1);
      if (s == RightClick) ShowPopup(MenuAuxTable);
      return true;
    case CanTapeFront: if (s == RightClick) ShowPopup(MenuScopeTape); return true;
    case CanPlot: case CanPlotSpare: PlotCanvas(s); return true;
    case CanDriftSlope: DriftPlotCanvas(s); return true;
    case CanRangefinder:
      if (s == RightClick) ShowPopup(MenuRangefinder);
      if (s == LeftDoubleClick) {
        DisplayOptions.ShowCircles = DisplayOptions.ShowCircles + 1 > 2 ? 0 : DisplayOptions.ShowCircles + 1;
        Redraw();
      }
      return true;
    case CanVisual: if (s == RightClick) ShowPopup(MenuVisualise); return true;
    default: return false;
  }
}

// Selectors: the unit selectors redraw in the new unit, the others set their value.
bool SelectorChange(int g) {
  if (IsUnitSelector(g) || g == SelTapeStep || (g >= ChkDragLawFirst && g <= ChkDragLawKCd)) {
    if (g >= ChkDragLawFirst && g <= ChkDragLawKCd) {
      Drag.displayDragLaw[g - ChkDragLawFirst] = static_cast<uint8_t>(GetGadgetState(g) != 0);
    }
    Redraw();
    return true;
  }
  switch (g) {
    case SelIZ: ComputePbrTable(); Redraw(); return true;
    case SelTapeRangeUnit: Setup.StateST_RANGE = GetGadgetState(g); Redraw(); return true;
    case SelTapeUnit: Setup.StateST_INCH = GetGadgetState(g); Redraw(); return true;
    case SelDragLaw: DragLawSelected(); return true;
    case SelClick: Setup.StateCPMOA = GetGadgetState(g); Redraw(); return true;
    case SelTargetImage: DisplayOptions.AnimalTarget = GetGadgetState(g); Redraw(); return true;
    case SelScopeCapColour: ScopeCapColourSelected(); return true;
    case SelScopeType: ScopeTypeSelected(); return true;
    default: return false;
  }
}

// An idle program sleeps: the main window's timer runs only while the projectile
// database holds a save back, whatever held it during the pass (a tool window's Close, a
// command, the quit's question), and stops at the end of the pass that wrote it. A running
// timer is left as it is, so that passes coming quicker than its period never put its
// tick off.
void LookAgainWhileASaveIsHeld() {
  const bool running = WindowTimerRunning(MainWindow, ProjectileDbTimer);
  if (ProjectileDbSaveHeld() == running) return;
  if (running) {
    StopWindowTimer(MainWindow, ProjectileDbTimer);
  } else {
    StartWindowTimer(MainWindow, ProjectileDbTimer, ProjectileDbTimerMs);
  }
}

}  // namespace

void HoldCurrentEvent(std::vector<HeldEvent>& held) {
  const int kind = CurrentEventKind();
  if (kind != MenuEvent && kind != GadgetEvent && kind != CloseWindowEvent) return;
  const int window = CurrentEventWindow();
  held.push_back({kind, window, CurrentEventGadget(), CurrentEventMenuItem(), CurrentEventSubKind(),
                  MouseXInWindow(window), MouseYInWindow(window)});
}

void RequeueHeldEvents(const std::vector<HeldEvent>& held) {
  for (const HeldEvent& e : held) {
    if (e.kind == MenuEvent) PostMenuEvent(e.window, e.item);
    if (e.kind == GadgetEvent) PostGadgetEvent(e.window, e.gadget, e.subKind, e.mouseX, e.mouseY);
    if (e.kind == CloseWindowEvent) PostCloseWindowEvent(e.window);
  }
}

void WaitKeepingEvents(int64_t until) {
  std::vector<HeldEvent> held;
  while (MillisecondsElapsed() <= until) {
    if (WaitForEvent(1) != NoEvent) HoldCurrentEvent(held);
  }
  RequeueHeldEvents(held);
}

void DropLayoutEcho() {
  // Everything queued is taken and queued again in its order, but for the first event
  // the layout raised by itself.
  std::vector<HeldEvent> held;
  bool dropped = false;
  for (int kind = WaitForEvent(0); kind != NoEvent; kind = WaitForEvent(0)) {
    const bool echo = kind == SizeWindowEvent || (kind == GadgetEvent && CurrentEventGadget() == ConPanelArea);
    if (echo && !dropped) {
      dropped = true;
      continue;
    }
    HoldCurrentEvent(held);
  }
  RequeueHeldEvents(held);
}

void InstallMainShortcuts() {
  struct Shortcut {
    int key;
    int id;
  };
  static constexpr Shortcut Shortcuts[] = {
      {KeyReturn, ShortcutCommit}, {KeyEscape, ShortcutQuit}, {KeyF1, 601}, {KeyF1 + 1, 602},
      {KeyF1 + 2, 603}, {KeyF1 + 3, 605}, {KeyF1 + 4, ShortcutSwapPanel},
      {KeyShift + KeyF1 + 4, ShortcutPreviousPanel}, {KeyControl + KeyF1 + 4, ShortcutNextPanel},
      {KeyF1 + 5, ShortcutExtraDecimals}, {KeyF1 + 6, ShortcutMiniIcon}, {KeyF1 + 7, ShortcutWhiteTable},
      {KeyF1 + 8, ShortcutNoFocus}, {KeyTab, ShortcutCommitNext}, {KeyShift + KeyTab, ShortcutCommitPrevious},
      {KeyShift + KeyReturn, ShortcutCommitStay}, {KeyCommand + KeyShift + 'N', 553},
      {KeyCommand + KeyShift + 'R', 557}, {KeyCommand + KeyShift + 'D', 558},
  };
  for (const Shortcut& s : Shortcuts) AddKeyShortcut(MainWindow, s.key, s.id);
}

void CommitField(int f, int id) {
  if (f == EdStats) {
    // the statistics editor holds a list of readings, taken on Shift+Return only
    if (id != ShortcutCommitStay) return;
    NormaliseStatsEditor();
    Redraw();
    return;
  }
  int first = -1;
  int last = -1;
  if (!FieldFocusGroup(f, first, last)) return;
  // A field that still holds the text the program last put there holds no typed change
  // and is not read, whichever field and however it is left: that text only shows the
  // stored value rounded in its unit, or a result (1.5 for 1.457 dots), and reading it
  // back would store the rounded value or solve for a new magnification or zero. Tab
  // and Shift+Tab still move the focus; nothing else changes, so nothing is redrawn.
  std::string typed;
  if (!TypedGadgetText(f, typed)) {
    if (first >= 0) FocusStep(f, first, last, id);
    return;
  }
  if (f <= GadSB) {
    CommitInputPanelField(f, id);
    return;
  }
  CommitPanelField(f, id, first, last, typed);
}

void CommitFocusedField(int id) { CommitField(FocusedGadget(MainWindow), id); }

void CommitLeftField(int field) {
  CommitField(field, FieldLeft);
  // what comes next (a click's own work, a save, a panel, the quit question) sees the
  // new value and everything derived from it, as after Return; the end of the pass then
  // recalculates only when that work asks for it again
  if (!RecalcPending) return;
  RecalculateForPass();
  RecalcPending = 0;
}

int FieldLeftWithTypedText(int window, int kind) {
  if (kind != GadgetEvent || CurrentEventWindow() != window || CurrentEventSubKind() != EditedTextLeft) return -1;
  std::string typed;
  const int field = CurrentEventGadget();
  return TypedGadgetText(field, typed) ? field : -1;
}

int FocusedFieldWithTypedText(int window) {
  std::string typed;
  const int field = FocusedGadget(window);
  return field >= 0 && TypedGadgetText(field, typed) ? field : -1;
}

void HandleMenuEvent(int item) {
  const bool commitKey = item == ShortcutCommit || item == ShortcutCommitNext || item == ShortcutCommitPrevious ||
                         item == ShortcutCommitStay;
  // a command or shortcut works with what the fields show, typed text included
  if (!commitKey) CommitLeftField(FocusedGadget(MainWindow));
  if (HandlePanelKey(item)) return;
  switch (item) {
    case ShortcutCommit: case ShortcutCommitNext: case ShortcutCommitPrevious: case ShortcutCommitStay:
      CommitFocusedField(item);
      return;
    case ShortcutQuit: QuitRequested = 1; return;
    default: break;
  }
  if (HandleFileCommand(item)) return;
  HandleMenuItem(item);
}

void HandleGadgetEvent(int gadget, int subKind) {
  if (subKind == EditedTextLeft) {
    CommitLeftField(gadget);
    return;
  }
  // a click anywhere (an arrow, a box, a selector, a panel) first takes the text typed
  // into the focused field; the keys typed into that field and the layout's own event
  // of the panel area are no clicks
  const bool layoutEcho = gadget == ConPanelArea && subKind == Changed;
  if (gadget != FocusedGadget(MainWindow) && !layoutEcho) CommitLeftField(FocusedGadget(MainWindow));
  if (PanelSwitch(gadget)) return;
  if (gadget == ChkGradient) {
    Reticle.SCGradient = GetGadgetState(gadget);
    WriteReticleConfig(Setup.RetID);
    Redraw();
    return;
  }
  if (InputPanelClick(gadget, subKind)) return;
  if (PanelClick(gadget, subKind)) return;
  if (gadget == ConPanelArea) {
    if (subKind != Changed) return;
    LayoutPanels();
    // the layout raises one more event of its own; anything else the user did is kept
    DropLayoutEcho();
    return;
  }
  SelectorChange(gadget);
}

void EndOfPass() {
  if (RecalcPending) RecalculateForPass();
  if (QuitRequested && !ConfirmQuit()) QuitRequested = 0;
  LookAgainWhileASaveIsHeld();
}

int RunEventLoopPass(int timeoutMs) {
  QuitRequested = 0;
  RecalcPending = 0;
  const int kind = WaitForEvent(timeoutMs);
  if (kind == NoEvent) return kind;
  if (kind == CloseWindowEvent && CurrentEventWindow() == MainWindow) {
    CommitLeftField(FocusedGadget(MainWindow));  // the question is about what the fields show
    QuitRequested = 1;
  }
  if (kind == MenuEvent) HandleMenuEvent(CurrentEventMenuItem());
  if (kind == GadgetEvent) HandleGadgetEvent(CurrentEventGadget(), CurrentEventSubKind());
  // here, between commands, never inside one (a timer's callback could come inside a box)
  if (kind == TimerEvent && CurrentEventWindow() == MainWindow && CurrentEventTimer() == ProjectileDbTimer) {
    LookAgainAtProjectileDb();
  }
  EndOfPass();
  return kind;
}

void RunEventLoop() {
  QuitRequested = 0;
  RecalcPending = 0;
  // a signal only asks for the quit: what the user did before it is taken first, each
  // command runs to its end, and the loop ends at its top
  while (!EndRequested() || QueuedEventCount() > 0) {
    RunEventLoopPass(-1);
    if (QuitRequested) return;
  }
}
