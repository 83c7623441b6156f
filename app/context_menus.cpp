/*
 * Handles the items of the panels' context menus: HandleContextMenuItem hands an item through
 * seven handlers in turn, and the first that knows it acts and returns true. Most items are rows
 * of static tables that write a fixed or toggled value into PanelState, DisplayOptions or Setup,
 * then end as Finish says: a redraw, a layout and redraw, or only RecalcPending for the loop.
 * Others switch plot or table kinds, move to a panel, set unit selectors through SetUnitSelector,
 * print or export panels, or manage the statistics editor's file. Exports share AppPaths.UserPath,
 * which a chosen file's folder updates.
 */
#include "app/context_menus.h"

#include <iterator>

#include "app/commands.h"
#include "app/event_loop.h"
#include "app/layout.h"
#include "app/main_window.h"
#include "app/menus.h"
#include "app/refresh.h"
#include "app/services.h"
#include "data/options.h"
#include "data/paths.h"
#include "data/preferences.h"
#include "engine/accessors.h"
#include "engine/drift.h"
#include "engine/pbr.h"
#include "engine/state.h"
#include "engine/units.h"
#include "panels/tables/table_output.h"
#include "platform/base/files.h"
#include "platform/base/message.h"
#include "platform/qt/gui.h"
#include "tools/statistics/statistics.h"

namespace {

// How an item ends.
enum After { Refresh, LayoutRefresh, Pending };

void Redraw() { RefreshMainWindow(0); }

// Pending draws nothing now: it only sets RecalcPending so the loop recalculates later.
// LayoutRefresh places the panels before the redraw, so the redraw sees their new sizes.
void Finish(After after) {
  if (after == Pending) {
    RecalcPending = 1;
    return;
  }
  if (after == LayoutRefresh) LayoutPanels();
  Redraw();
}

// ---------------------------------------------------------------------------
// Options set to a value, and options toggled

// One of the two field widths the option records use.
struct Field {
  // F sets exactly one of the two pointers. Store writes through whichever is set, and Load reads
  // narrow whenever wide is null, so a Field with both null must never reach Load.
  int64_t* wide;
  uint8_t* narrow;
};

// The overload picks the pointer from the field's own type, so the tables below need not say which
// width each record uses.
Field F(int64_t& f) { return {&f, nullptr}; }
Field F(uint8_t& f) { return {nullptr, &f}; }

void Store(const Field& f, int64_t value) {
  if (f.wide != nullptr) *f.wide = value;
  // The cast keeps only the low 8 bits: a value of 300 would be stored as 44.
  if (f.narrow != nullptr) *f.narrow = static_cast<uint8_t>(value);
}

// A narrow field is widened to int64_t, so OptionCommand can pass either width to Toggle01.
int64_t Load(const Field& f) { return f.wide != nullptr ? *f.wide : *f.narrow; }

struct ChoiceItem {
  int item;
  Field field;
  int64_t value;
  After after;
};

// The static table is built on the first call from the addresses of the PanelState and
// DisplayOptions records and reused after that. The scan takes the first row whose item matches.
// Several items may set one field: 688..694 and 395..401 both set TableStep. Items 679..682 are
// left out because SpecialOptionCommand handles them.
const ChoiceItem* Choices(int& count) {
  PanelStateRecord& p = PanelState;
  DisplayOptionsRecord& d = DisplayOptions;
  static const ChoiceItem choices[] = {
      // Tables: kinds, steps and extent
      {674, F(p.TableType), 0, Refresh}, {675, F(p.TableType), 1, Refresh}, {676, F(p.TableType), 2, Refresh},
      {677, F(p.TableType), 3, Refresh}, {678, F(p.TableType), 4, Refresh}, {683, F(p.TableType), 6, Refresh},
      {684, F(p.TableType), 7, Refresh}, {685, F(p.TableType), 8, Refresh}, {686, F(p.TableType), 9, Refresh},
      {687, F(p.TableType), 10, Refresh},
      {688, F(p.TableStep), 1, Refresh}, {689, F(p.TableStep), 2, Refresh}, {690, F(p.TableStep), 5, Refresh},
      {691, F(p.TableStep), 10, Refresh}, {692, F(p.TableStep), 25, Refresh}, {693, F(p.TableStep), 50, Refresh},
      {694, F(p.TableStep), 100, Refresh},
      {713, F(p.MRStep), 1, Refresh}, {714, F(p.MRStep), 2, Refresh}, {715, F(p.MRStep), 5, Refresh},
      {716, F(p.MRStep), 10, Refresh}, {717, F(p.MRStep), 15, Refresh},
      {719, F(p.CdRefTableStep), 0, Refresh}, {720, F(p.CdRefTableStep), 1, Refresh},
      {721, F(p.CdRefTableStep), 2, Refresh},
      {706, F(p.TableExtent), 0, Refresh}, {707, F(p.TableExtent), 1, Refresh}, {708, F(p.TableExtent), 2, Refresh},
      {709, F(p.TableExtent), 3, Refresh}, {710, F(p.TableExtent), 4, Refresh},
      // auxiliary table
      {395, F(p.TableStep), 1, Refresh}, {396, F(p.TableStep), 2, Refresh}, {397, F(p.TableStep), 5, Refresh},
      {398, F(p.TableStep), 10, Refresh}, {399, F(p.TableStep), 25, Refresh}, {400, F(p.TableStep), 50, Refresh},
      {401, F(p.TableStep), 100, Refresh},
      {402, F(p.MRStep), 1, Refresh}, {403, F(p.MRStep), 2, Refresh}, {404, F(p.MRStep), 5, Refresh},
      {405, F(p.MRStep), 10, Refresh}, {406, F(p.MRStep), 15, Refresh},
      {407, F(p.CantStep), 1, Refresh}, {408, F(p.CantStep), 2, Refresh}, {409, F(p.CantStep), 5, Refresh},
      {410, F(p.CantStep), 15, Refresh}, {411, F(p.CantStep), 30, Refresh},
      {415, F(d.ShowImpactAsDeg), 0, Refresh}, {416, F(d.ShowImpactAsDeg), 1, Refresh},
      {413, F(d.ShowMRVal), 0, Refresh}, {412, F(d.ShowMRVal), 1, Refresh}, {414, F(d.ShowMRVal), 2, Refresh},
      {423, F(p.CantOption), 0, Refresh}, {424, F(p.CantOption), 1, Refresh},
      {420, F(p.TimeOption), 0, Refresh}, {421, F(p.TimeOption), 1, Refresh}, {422, F(p.TimeOption), 2, Refresh},
      {425, F(p.PBROption), 0, Refresh}, {426, F(p.PBROption), 1, Refresh}, {427, F(p.PBROption), 2, Refresh},
      {428, F(p.PBROption), 3, Refresh}, {429, F(p.PBROption), 4, Refresh}, {430, F(p.PBROption), 5, Refresh},
      {438, F(d.ShowCDVal), 1, Refresh}, {439, F(d.ShowCDVal), 0, Refresh},
      {431, F(p.DriftOption), 0, Refresh}, {432, F(p.DriftOption), 1, Refresh}, {433, F(p.DriftOption), 2, Refresh},
      {434, F(p.DriftOption), 3, Refresh}, {435, F(p.DriftOption), 4, Refresh},
      {440, F(d.ShowPOIVal), 0, Refresh}, {442, F(d.ShowPOIVal), 1, Refresh}, {443, F(d.ShowPOIVal), 2, Refresh},
      {444, F(d.ShowPOIVal), 3, Refresh}, {445, F(d.ShowPOIVal), 4, Refresh}, {441, F(d.ShowPOIVal), 5, Refresh},
      {446, F(d.ShowPOIVal), 6, Refresh}, {447, F(d.ShowPOIVal), 7, Refresh},
      {453, F(d.ShowMaxMinPOI), 0, Refresh}, {452, F(d.ShowMaxMinPOI), 1, Refresh},
      {451, F(d.ShowMaxMinPOI), 2, Refresh}, {454, F(d.ShowMaxMinPOI), 3, Refresh},
      // value unit of the impact-angle plot
      {417, F(d.ShowImpactAsDeg1), 0, Refresh}, {418, F(d.ShowImpactAsDeg1), 1, Refresh},
      // Reticle Details
      {792, F(p.LHS2), 0, Refresh}, {793, F(p.LHS2), 1, Refresh},
      {794, F(p.POIMode), 0, Refresh}, {795, F(p.POIMode), 1, Refresh}, {796, F(p.POIMode), 2, Refresh},
      {797, F(p.POIMode), 3, Refresh}, {798, F(p.POIMode), 4, Refresh}, {799, F(p.POIMode), 5, Refresh},
      {800, F(p.POIMode), 6, Refresh}, {801, F(p.POIMode), 7, Refresh}, {802, F(p.POIMode), 8, Refresh},
      // Rangefinder
      {875, F(d.ShowCircles), 0, Refresh}, {876, F(d.ShowCircles), 1, Refresh}, {877, F(d.ShowCircles), 2, Refresh},
      // Range Card
      {826, F(p.LHS1), 0, LayoutRefresh}, {827, F(p.LHS1), 1, LayoutRefresh}, {828, F(p.LHS1), 2, LayoutRefresh},
      {832, F(p.RangeCardOption), 0, Refresh}, {833, F(p.RangeCardOption), 1, Refresh},
      {834, F(p.RangeCardOption), 2, Refresh}, {835, F(p.RangeCardOption), 3, Refresh},
      {836, F(p.RangeCardOption), 4, Refresh}, {837, F(p.RangeCardOption), 5, Refresh},
      {838, F(p.RangeCardOption), 6, Refresh}, {839, F(p.RangeCardOption), 7, Refresh},
      {840, F(p.RangeCardOption), 8, Refresh},
      // Scope Cap Label
      {812, F(p.LHS), 0, Refresh}, {813, F(p.LHS), 1, Refresh}, {814, F(p.LHS), 2, Refresh},
  };
  count = static_cast<int>(std::size(choices));
  return choices;
}

struct ToggleItem {
  int item;
  Field field;
  After after;
};

// Built once like Choices. Items 806 and 807 toggle the same field, and the last two rows toggle
// Setup values, so they leave the work to the loop's recalculation.
const ToggleItem* Toggles(int& count) {
  DisplayOptionsRecord& d = DisplayOptions;
  static const ToggleItem toggles[] = {
      {718, F(d.Gaps), Refresh},           {854, F(d.LongSummary), Refresh},
      {755, F(d.ShowDots), Refresh},       {758, F(d.ShowSpinDrift), Refresh},
      {752, F(d.ShowMinima), Refresh},     {753, F(d.ShowMax), Refresh},
      {754, F(d.ShowAffectedRange), Refresh}, {765, F(d.ShowIZ), Refresh},
      {766, F(d.ShowLoD), Refresh},        {775, F(d.ShowIZMode), Refresh},
      {786, F(d.Drag_Mach4), Refresh},     {787, F(d.Drag_Calc), Refresh},
      {788, F(d.Drag_Ret), Refresh},       {789, F(d.Drag_Mach1), Refresh},
      {785, F(d.ShowAuxTable), LayoutRefresh},
      {806, F(d.ShowLabelPBR), Refresh},   {807, F(d.ShowLabelPBR), Refresh},
      {830, F(d.ShowLabelPBR1), Refresh},  {831, F(d.RangeCardTint), Refresh},
      {816, F(d.Monochrome), LayoutRefresh},
      {154, F(d.ShowVisualRanges), Refresh}, {155, F(d.ShowTerminalBlob), Refresh},
      // setup values of the vertical-drift trajectory: the loop recalculates
      {846, F(Setup.ignoredv), Pending},   {847, F(Setup.ignorehw), Pending},
  };
  count = static_cast<int>(std::size(toggles));
  return toggles;
}

// Choices are tried before toggles. For a choice, item 424 stores 1 in CantOption and ends with a
// plain redraw.
bool OptionCommand(int item) {
  int count = 0;
  const ChoiceItem* choices = Choices(count);
  for (int i = 0; i < count; ++i) {
    if (choices[i].item != item) continue;
    Store(choices[i].field, choices[i].value);
    // The field is recognised by its address in the narrow slot, so this copy to PlotOptions
    // happens only while DisplayOptions.ShowImpactAsDeg1 is a uint8_t field.
    if (choices[i].field.narrow == &DisplayOptions.ShowImpactAsDeg1) PlotOptions.ShowImpactAsDeg1 = choices[i].value;
    Finish(choices[i].after);
    return true;
  }
  const ToggleItem* toggles = Toggles(count);
  for (int i = 0; i < count; ++i) {
    if (toggles[i].item != item) continue;
    // The new value is whatever Toggle01 makes of the current one, read through Load whatever the
    // field's width.
    Store(toggles[i].field, Toggle01(Load(toggles[i].field)));
    Finish(toggles[i].after);
    return true;
  }
  return false;
}

// ---------------------------------------------------------------------------
// Options with more to them

// Twist and Pellet decide the spin drift, which the drift arrays hold: they are
// worked out again for the redraw (the trajectory itself does not change).
void SetSpinForm(int64_t& field, int64_t value) {
  field = value;
  // The drift arrays are rebuilt before the redraw, so the drawing uses the new Twist or Pellet
  // value.
  ComputeWindDrift();
  Redraw();
}

bool SpecialOptionCommand(int item) {
  PanelStateRecord& p = PanelState;
  DisplayOptionsRecord& d = DisplayOptions;
  switch (item) {
    // All four items pick table kind 5. The incline unit is InclineUnits[item - 679]: 680 gives
    // index 1, unit 3, and 682 gives index 2, unit 2. The index is only in range for items
    // 679..682.
    case 679: case 681: case 682: case 680: {
      static constexpr int64_t InclineUnits[] = {0, 3, 1, 2};  // 679, 680, 681, 682
      p.TableType = 5;
      p.InclineMD = InclineUnits[item - 679];
      Redraw();
      return true;
    }
    // The item order does not follow the values: 759 stores 1, 760 stores 0 and 761 stores 2.
    // Items 762..764 treat Pellet the same way.
    case 759: SetSpinForm(Setup.Twist, 1); return true;
    case 760: SetSpinForm(Setup.Twist, 0); return true;
    case 761: SetSpinForm(Setup.Twist, 2); return true;
    case 762: SetSpinForm(Setup.Pellet, 1); return true;
    case 763: SetSpinForm(Setup.Pellet, 0); return true;
    case 764: SetSpinForm(Setup.Pellet, 2); return true;
    // The same pair of settings is reached from three menus. Either choice also turns ShowDots on.
    case 756: case 822: case 873: d.ShowNDots = 0; d.ShowDots = 1; Redraw(); return true;
    case 757: case 823: case 874: d.ShowNDots = 1; d.ShowDots = 1; Redraw(); return true;
    // Item 449, for example, sets ShowPOIVal to 7 and the momentum unit to 1 (Grainf.s, in
    // SetMomentumUnit's numbering).
    case 448: case 449: case 450: d.ShowPOIVal = 7; SetMomentumUnit(item - 448); Redraw(); return true;
    case 880: case 881: case 882: SetMomentumUnit(item - 880); Redraw(); return true;
    case 455: d.ShowAuxTable = 0; LayoutPanels(); Redraw(); return true;
    // Any LHS1 value other than 3 goes to 3, including the 1 or 2 set by items 827 and 828; only 3
    // goes back to 0. Item 815 treats LHS the same way.
    case 829: p.LHS1 = p.LHS1 == 3 ? 0 : 3; LayoutPanels(); Redraw(); return true;
    case 815: p.LHS = p.LHS == 3 ? 0 : 3; Redraw(); return true;
    case 848:
      d.SlopePlotFlag = Toggle01(d.SlopePlotFlag);
      // The CanDrift colour is set only when the slope plot is turned on.
      if (d.SlopePlotFlag == 1) SetGadgetColor(CanDrift, GadgetBackColour, 16777215);
      LayoutPanels();
      Redraw();
      return true;
    default: return false;
  }
}

// Plot kinds of the Plots context menu, indexed by PlotType (0..30).
constexpr int PlotKindItems[] = {723, 724, 725, 726, 727, 728, 733, 729, 730, 731, 767, 768, 738, 739, 740, 741,
                                 742, 744, 743, 732, 735, 749, 751, 750, 747, 745, 748, 746, 734, 736, 737};

// The index of an item in PlotKindItems is the PlotType it selects: 733 sits at index 6, so it
// gives PlotType 6. The array has 31 entries for types 0..30.
bool PlotKindCommand(int item) {
  for (int kind = 0; kind < static_cast<int>(std::size(PlotKindItems)); ++kind) {
    if (PlotKindItems[kind] != item) continue;
    PanelState.PlotType = kind;
    LayoutPanels();
    Redraw();
    if (item == 736) LayoutPanels();  // the all-laws plot places its boxes once it has drawn
    return true;
  }
  // Extents 778..782 become 0..4. Only the plots panel and the auxiliary table are redrawn, with
  // no layout and no full redraw.
  if (item >= 778 && item <= 782) {
    PanelState.PlotExtent = item - 778;
    DrawPlotsPanel();
    FillAuxiliaryTable();
    return true;
  }
  return false;
}

// ---------------------------------------------------------------------------
// Go-to items

struct GoTo {
  int item;
  int64_t panel;
  int64_t kind;  // TableType or PlotType; -1 keeps it
};

// Panel 0 rows always give a TableType. On panel 1, a kind of -1 keeps the current PlotType, and
// panel 9 rows set no kind at all.
constexpr GoTo GoTos[] = {
    {776, 0, 0},  {772, 0, 4},  {702, 0, 5},  {771, 0, 6},  {770, 0, 7},  {769, 0, 8},
    {773, 0, 9},  {777, 0, 10}, {705, 1, 0},  {699, 1, 10}, {704, 1, 11}, {774, 1, -1},
    {697, 1, 12}, {701, 1, 13}, {696, 1, 14}, {698, 1, 28}, {695, 1, 29}, {703, 9, -1},
};

bool GoToCommand(int item) {
  for (const GoTo& g : GoTos) {
    if (g.item != item) continue;
    PanelState.PanelTab = g.panel;
    if (g.panel == 0) PanelState.TableType = g.kind;
    if (g.panel == 1 && g.kind >= 0) PanelState.PlotType = g.kind;
    // Item 774 switches between plot types 10 and 11. The else-if stops the change from undoing
    // itself in the same call. Any other current plot type is left as it is.
    if (item == 774 && PanelState.PlotType == 10) {
      PanelState.PlotType = 11;
    } else if (item == 774 && PanelState.PlotType == 11) {
      PanelState.PlotType = 10;
    }
    LayoutPanels();
    Redraw();
    return true;
  }
  return false;
}

// ---------------------------------------------------------------------------
// Unit items

// The selector an item of the range-axis group (884..886) sets on the current panel;
// 0 for none.
int RangeAxisSelector() {
  // Off the Plots tab the range axis is always SelTR. Plot 11 returns 0, so the item then changes
  // no unit, although UnitCommand still redraws.
  if (PanelState.PanelTab != 1) return SelTR;
  switch (PanelState.PlotType) {
    case 9: case 29: case 30: return SelMV;
    case 7: case 8: case 14: return SelSH;
    case 11: return 0;
    default: return SelTR;
  }
}

// The selector an item of the value-axis group (888..890) sets; 0 for none.
int ValueAxisSelector() {
  // Table kind 6 on the Tables tab counts as an IZ axis. This check comes before the Plots-tab
  // switch, which never sees tab 0.
  if (PanelState.PanelTab == 0 && PanelState.TableType == 6) return SelIZ;
  if (PanelState.PanelTab != 1) return SelSH;
  switch (PanelState.PlotType) {
    case 5: case 24: case 26: return SelMV;
    case 6: return SelKE;
    case 7: case 8: return SelTR;
    case 18: return SelWT;
    case 12: return SelIZ;
    case 0: case 9: case 10: case 13: case 16: case 17: case 19: case 20: return SelSH;
    default: return 0;
  }
}

// The entry is the item's offset in its group: 885 asks for entry 1. SetUnitSelector refuses an
// entry the selector does not list, and that refusal is ignored here; the redraw happens anyway.
bool UnitCommand(int item) {
  if (item >= 884 && item <= 886) {
    const int selector = RangeAxisSelector();
    if (selector != 0) SetUnitSelector(selector, item - 884);
  } else if (item >= 888 && item <= 890) {
    const int selector = ValueAxisSelector();
    if (selector != 0) SetUnitSelector(selector, item - 888);
    // On the Plots tab an IZ unit change also rebuilds the PBR table, so the plot drawn next uses
    // the new unit.
    if (selector == SelIZ && PanelState.PanelTab == 1) ComputePbrTable();
  } else if (item >= 891 && item <= 893) {
    const int64_t tab = PanelState.PanelTab;
    // Returning true claims the item, so it goes to no later handler, even though it changes
    // nothing.
    if (tab != 0 && tab != 5 && tab != 10) return true;  // not offered here: nothing, not even a redraw
    SetUnitSelector(SelMV, item - 891);
  } else if (item == 894 || item == 895) {
    SetUnitSelector(SelKE, item - 894);
  } else {
    return false;
  }
  Redraw();
  return true;
}

// ---------------------------------------------------------------------------
// Exports

// Asks for a file to write with the save requester: the chosen name with `extension`.
// The chosen folder becomes the user folder. "" when the requester was cancelled.
std::string ChooseExportPath(const std::string& title, const std::string& defaultName, const std::string& patterns,
                             const std::string& extension) {
  // The default offered is the user folder plus the proposed name. The user folder follows the
  // chosen folder as soon as a path is chosen, before anything is written.
  const std::string path = ChooseFileToSave(title, UserFilesFolder() + defaultName, patterns, 0, extension);
  if (!path.empty()) AppPaths.UserPath = FolderPart(path);
  return path;
}

void SaveTablesCsv() {
  const std::string path =
      ChooseExportPath("Save Table as CSV", TableCsvDefaultName(PanelState.TableType), "CSV Files (.csv)|*.csv", ".csv");
  if (!path.empty()) SaveTableCsv(path, 0);
}

void SaveAuxTableCsv() {
  const std::string path = ChooseExportPath(
      "Save Table as CSV", AuxTableCsvName(PanelState.PlotType, PanelState.TimeOption), "CSV Files (.csv)|*.csv",
      ".csv");
  if (!path.empty()) SaveTableCsv(path, 1);
}

// The user folder moves to the chosen one only when the report was written there.
void SaveSummary() {
  const std::string userPath = AppPaths.UserPath;
  const std::string path =
      ChooseExportPath("Save Summary to .txt file", "Summary.txt", "Text Files (.txt)|*.txt", ".txt");
  // The old user folder is put back when the requester was cancelled or SaveSummaryText returned
  // 0, undoing the move ChooseExportPath made.
  if (path.empty() || SaveSummaryText(path) == 0) AppPaths.UserPath = userPath;
}

// The plot the Vertical Drift panel shows: the slope plot or the deflection plot.
int DriftPlotCanvas() { return DisplayOptions.SlopePlotFlag ? CanDriftSlope : CanDrift; }

bool OutputCommand(int item) {
  switch (item) {
    case 711: PrintTable(0); Redraw(); return true;
    case 712: SaveTablesCsv(); return true;
    case 456: PrintTable(1); return true;
    case 457: SaveAuxTableCsv(); return true;
    case 852: SaveSummary(); return true;
    case 853: PrintSummary(); SetGadgetState(ListSummary, -1); return true;
    case 783: PrintPanelImage(CanPlot); return true;
    case 784: SavePanelImage(CanPlot); return true;
    case 803: PrintPanelImage(CanReticleBack); return true;
    case 804: SavePanelImage(CanReticleBack); return true;
    case 878: PrintPanelImage(CanRangefinderBack); return true;
    case 879: SavePanelImage(CanRangefinderBack); return true;
    case 849: PrintPanelImage(DriftPlotCanvas()); return true;
    case 850: SavePanelImage(DriftPlotCanvas()); return true;
    case 523: RangeCardColumnsDialog(); Redraw(); return true;
    case 824: PrintRangeCard(); return true;
    case 825: SavePanelImage(CanCard); return true;
    case 808: PrintPanelImage(CanScopeCap); return true;
    case 809: PrintScopeCapPage(); return true;
    case 600: PrintCalibrationTarget(); Redraw(); return true;
    case 811: SavePanelImage(CanScopeCap); return true;
    case 122: PrintScopeTape(); Redraw(); return true;
    case 123: SavePanelImage(CanTape); return true;
    case 156: PrintPanelImage(CanVisualBack); return true;
    case 157: SavePanelImage(CanVisualBack); return true;
    case 144: PrintPanelImage(CanStats); Redraw(); return true;
    case 145: SavePanelImage(CanStats); return true;
    // These items are claimed and do nothing, so no later handler sees them.
    case 9998: case 9999: return true;  // lines of explanation
    default: return false;
  }
}

// ---------------------------------------------------------------------------
// Statistics files

// Writes the values to path, a file the save requester gave: it has asked already before
// a file there is replaced, naming the file that changes (through a link, the one it
// leads to), so nothing asks again. Once the file is in place its folder and name become
// the current ones (a failed save keeps the old names). False when nothing was written.
bool WriteStatsFile(const std::string& path) {
  // The names change only after SaveStatisticsData succeeds, so a failed save keeps the old folder
  // and name.
  if (!SaveStatisticsData(path)) return false;
  AppPaths.UserPath = FolderPart(path);
  Stats.StatsFileName = FileNamePart(path);
  Stats.StatsFileFolder = FolderPart(path);
  return true;
}

std::string ProposedStatsFile() { return Stats.StatsFileName.empty() ? "Editor.txt" : Stats.StatsFileName; }

void ClearStats() {
  // With three or fewer readings the editor is cleared without asking. More than three asks first,
  // and a No keeps the text and the file names.
  const bool clear = Stats.StatsCount <= 3 || ShowMessageBox("Clear the Editor?", "Are you sure?", 1) == AnswerYes;
  if (clear) {
    SetGadgetText(EdStats, "");
    Stats.StatsCount = 0;
    Stats.StatsMarker = -1;
    Stats.StatsFileName.clear();
    Stats.StatsFileFolder.clear();
    Stats.StatsFileReadings.clear();
  }
  // These steps run whether or not the editor was cleared.
  NormaliseStatsEditor();
  Stats.StatsMarker = -1;
  Redraw();
}

void OpenStats() {
  // The offer to save comes only for an unnamed editor with StatsMarker above 3. The file is
  // opened whatever the answer, even when the requester was cancelled or the write failed.
  if (Stats.StatsFileName.empty() && Stats.StatsMarker > 3 &&
      ShowMessageBox("Save un-named file?", "Save unnamed file first?", 1) == AnswerYes) {
    const std::string chosen = ChooseFileToSave("Save Current Stats as:", UserFilesFolder(), "*.*");
    if (!chosen.empty()) WriteStatsFile(chosen);
  }
  OpenStatsFile();
  LayoutPanels();
  Redraw();
}

// Save (135) and Save as (136): a cancelled requester writes nothing.
void SaveStats(bool saveAs) {
  // Save proposes the current name, or "Editor.txt" when there is none. Save as proposes the
  // current name as it stands, which may be empty, leaving only the folder. Both always show the
  // requester.
  const std::string name = saveAs ? Stats.StatsFileName : ProposedStatsFile();
  const std::string chosen =
      ChooseFileToSave(saveAs ? "Save Stats as:" : "Save Stats to File ...", UserFilesFolder() + name, "*.*");
  if (!chosen.empty()) WriteStatsFile(chosen);
  Redraw();
}

bool StatsCommand(int item) {
  switch (item) {
    case 133: ClearStats(); return true;
    case 134: OpenStats(); return true;
    case 135: SaveStats(false); return true;
    case 136: SaveStats(true); return true;
    default: return false;
  }
}

}  // namespace

// The names are indexed by PlotType, 31 of them for types 0..30, with 10 and 11 sharing
// "Stringing.csv". Type 15 depends on the time option: with TimeOption 1 it gives "Dwell
// Time.csv", and with any option other than 1 or 2 it gives "Elapsed Time.csv". A type out of
// range gives "Table.csv".
std::string AuxTableCsvName(int64_t plotType, int64_t timeOption) {
  static const char* const Names[] = {
      "PoI.csv", "MoA.csv", "MILS.csv", "DOTS.csv", "Clicks.csv", "Velocity.csv", "Energy.csv",
      "WINDAGE (Continuous).csv", "WINDAGE (Custom).csv", "WINDAGE (Optimum).csv", "Stringing.csv",
      "Stringing.csv", "Point Blank Range.csv", "Inclined PoI.csv", "CANT.csv", "Elapsed Time.csv",
      "Drop from BoreLine.csv", "Momentum.csv", "DragForce.csv", "Penetration.csv", "Impact Angle.csv",
      "Retained Velocity Momentum PF.csv", "Retained Kinetic Energy.csv", "Power Factor.csv",
      "Horizontal Velocity.csv", "Horizontal Acceleration.csv", "Vertical Velocity.csv",
      "Vertical Acceleration.csv", "MaxRange.csv", "All Draglaws.csv", "Draglaw.csv",
  };
  if (plotType == 15 && timeOption == 1) return "Dwell Time.csv";
  if (plotType == 15 && timeOption == 2) return "Vacuum Time.csv";
  if (plotType < 0 || plotType >= static_cast<int64_t>(std::size(Names))) return "Table.csv";
  return Names[plotType];
}

bool SaveStatsReadings() {
  std::string path;
  // With both a name and a folder recorded, the file is rewritten there without a requester.
  // Otherwise the user is asked, and a cancel returns false with nothing written.
  if (!Stats.StatsFileName.empty() && !Stats.StatsFileFolder.empty()) {
    path = Stats.StatsFileFolder + Stats.StatsFileName;
  } else {
    path = ChooseFileToSave("Save Stats to File ...", UserFilesFolder() + ProposedStatsFile(), "*.*");
    if (path.empty()) return false;
  }
  NormaliseStatsEditor();  // as "Analyse": the typed readings become the samples written
  return WriteStatsFile(path);
}

// The handlers are tried in this order, and the first that claims the item stops the chain. An
// item none of them knows returns false.
bool HandleContextMenuItem(int item) {
  return OptionCommand(item) || SpecialOptionCommand(item) || PlotKindCommand(item) || GoToCommand(item) ||
         UnitCommand(item) || OutputCommand(item) || StatsCommand(item);
}
