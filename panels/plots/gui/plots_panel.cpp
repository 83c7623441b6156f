/*
 * Refreshes the Plots and Graphs panel: it rebuilds four popup menus, reads the unit texts from
 * the input gadgets, dispatches the current PlotType to its drawing routine and fills the
 * auxiliary table lists. DrawPlotsPanel hides the canvas while the menus are rebuilt, shows it
 * again, then draws through DrawPlotKindOn between BeginCanvasDrawing and EndDrawing.
 * DrawPlotKindOn itself only needs a current raster output. Unit texts start from the state's
 * values and are overwritten by each gadget that exists. Kind 11 leaves early through its own
 * panel routine.
 */
#include "panels/plots/gui/plots_panel.h"

#include <iterator>
#include <utility>
#include <vector>

#include "app/main_window.h"
#include "app/menus.h"
#include "app/services.h"
#include "data/options.h"
#include "engine/units.h"
#include "panels/plots/aux_table.h"
#include "panels/plots/gui/plot_frame.h"
#include "panels/plots/plot_scale.h"
#include "panels/plots/plots_menu.h"
#include "panels/tables/gui/tables_panel.h"
#include "platform/qt/gui.h"

namespace {

// List gadgets that take the header rows and the body rows of the auxiliary table.
constexpr int GadgetAuxHeaderList = 392;
constexpr int GadgetAuxBodyList = 393;

// A missing gadget leaves the text as it was, so the value from state stays.
void ReadGadgetText(int gadget, std::string& text) {
  if (GadgetExists(gadget)) text = GetGadgetText(gadget);
}

void AddEntries(int menu, const std::vector<PlotMenuEntry>& entries) {
  // After the entries are added, only TablesMenuItem entries carrying one of the two note ids are
  // greyed out.
  AddMenuEntries(entries);
  for (const PlotMenuEntry& entry : entries) {
    if (entry.kind == TablesMenuItem && (entry.id == PlotMenuNoteFirst || entry.id == PlotMenuNoteSecond))
      DisableMenuItem(menu, entry.id, true);
  }
}

// A popup built afresh; one that cannot be created is left out.
void BuildPopup(int menu, const std::vector<PlotMenuEntry>& entries) {
  // An existing menu is discarded first, so each redraw does not add its entries twice.
  if (MenuExists(menu)) DiscardMenu(menu);
  if (NewPopupMenu(menu) < 0) return;
  AddEntries(menu, entries);
}

void FillList(int gadget, const std::vector<std::string>& lines) {
  // Clearing first makes each fill replace the old rows; position -1 appends each line in order.
  ClearGadgetItems(gadget);
  for (const std::string& line : lines) AddGadgetItem(gadget, -1, line);
}

}  // namespace

PlotUnitTexts ReadPlotUnitTexts() {
  // Starts from the state's texts; each of the following gadgets that exists overrides one member.
  PlotUnitTexts t = PlotUnitTextsFromState();
  ReadGadgetText(222, t.range);
  ReadGadgetText(220, t.length);
  ReadGadgetText(187, t.velocity);
  ReadGadgetText(288, t.energy);
  ReadGadgetText(252, t.impactZone);
  ReadGadgetText(11, t.clickField);
  ReadGadgetText(232, t.clickUnit);
  ReadGadgetText(214, t.dragLaw);
  ReadGadgetText(189, t.velocitySpread);
  ReadGadgetText(218, t.zeroRange);
  ReadGadgetText(226, t.wind);
  // Each field gadget is paired with the member that receives its text, and the same
  // missing-gadget rule applies.
  const std::pair<int, std::string*> fields[] = {{0, &t.mvField},   {1, &t.bcField},   {2, &t.zrField},
                                                 {3, &t.shField},   {4, &t.trField},   {7, &t.cmagField},
                                                 {8, &t.magField},  {12, &t.izField},  {13, &t.wsField},
                                                 {14, &t.waField}};
  for (const auto& [gadget, text] : fields) ReadGadgetText(gadget, *text);
  return t;
}

std::string PlotKindName(int64_t plotType) {
  static const char* const Names[] = {
      "Point of Impact", "MoA", "Mil", "Dot", "Click", "Velocity", "Kinetic Energy", "Wind Drift (Continuous)",
      "Wind Drift (Custom)", "Wind Drift (Optimum)", "Vertical Stringing Plot", "Vertical Stringing Detail",
      "Point Blank Range", "Inclined PoI", "Cant", "Time functions", "Drop from LoD", "Momentum", "Drag Force",
      "Penetration", "Impact Angle", "Retained Velocity/Momentum/PF", "Retained Kinetic Energy", "Power Factor",
      "Horizontal Velocity", "Horizontal Acceleration", "Vertical Velocity", "Vertical Acceleration",
      "Maximum Range", "All Drag Laws", "Current Drag Law"};
  // Kinds outside 0 to 30, including negative ones, give an empty name instead of indexing past
  // the 31 names.
  if (plotType < 0 || plotType >= static_cast<int64_t>(std::size(Names))) return "";
  return Names[plotType];
}

void DrawPlotKindOn(int w, int h) {
  // Auxiliary colours are set before any routine draws a companion curve.
  SetPlotAuxColours();
  const int64_t kind = PanelState.PlotType;
  const PlotUnitTexts units = ReadPlotUnitTexts();
  // Kinds with frames of their own are listed here. Any other kind becomes a range plot if
  // IsRangePlotKind accepts it; otherwise it gets the not-available frame with its name.
  switch (kind) {
    case 7:
    case 8: DrawWindDriftPlotOn(w, h, units); break;
    case 9: DrawDriftVsMvPlotOn(w, h, units); break;
    case 11: DrawStringingDetailOn(w, h, units); break;
    case 12: DrawPbrPlotOn(w, h, units); break;
    case 14: DrawCantPlotOn(w, h, units); break;
    case 28: DrawMaxRangePlotOn(w, h, units); break;
    case 29: DrawAllDragLawsPlotOn(w, h, units); break;
    case 30: DrawDragLawPlotOn(w, h, units); break;
    default:
      if (IsRangePlotKind(kind)) DrawRangePlotOn(w, h, units);
      else DrawPlotNotAvailable(w, h, PlotKindName(kind));
      break;
  }
  // Removes any clip left by ClipPlotArea, so later drawing on the same output is not confined.
  UnclipOutput();
}

void DrawPlotsPanel() {
  // Unit factors are refreshed before the menus, unit texts or plots read them.
  UpdateUnitFactors();
  HideGadget(PlotCanvas, true);
  BuildPopup(AuxTableMenuNumber, AuxTableMenuEntries());
  BuildPopup(PlotsMenuNumber, PlotsMenuEntries());
  BuildPopup(PlotRangeUnitMenuNumber, PlotRangeUnitMenuEntries());
  BuildPopup(PlotValueUnitMenuNumber, PlotValueUnitMenuEntries());
  HideGadget(GadgetPlotSpare, true);
  HideGadget(PlotCanvas, false);
  // Checks are applied after all four popups are rebuilt, so the new menus carry them.
  UpdateMenuChecks();
  SetPlotAuxColours();
  // Kind 11 is handled entirely by DrawStringingDetailPanel, skipping the wind caption and the
  // canvas drawing below.
  if (PanelState.PlotType == 11) {
    DrawStringingDetailPanel();
    return;
  }
  // the unit caption under the wind-zone inputs follows the range unit
  const int64_t kind = PanelState.PlotType;
  // Only kinds 7 and 8 get the caption, and only when the label exists; a range text of "m" shows
  // "(m)".
  if ((kind == 7 || kind == 8) && GadgetExists(LabWindUnit))
    SetGadgetText(LabWindUnit, "(" + ReadPlotUnitTexts().range + ")");
  // The canvas size is read before drawing begins and is passed on to every plot routine.
  const int w = GadgetWidth(PlotCanvas), h = GadgetHeight(PlotCanvas);
  // When drawing cannot begin, the function also skips EndDrawing.
  if (!BeginCanvasDrawing(PlotCanvas)) return;  // the old picture stays
  DrawPlotKindOn(w, h);
  EndDrawing();
}

void FillAuxiliaryTable() {
  // Factors are refreshed before the lines are built, then the header and body lists are each
  // replaced.
  UpdateUnitFactors();
  AuxTableLines lines;
  BuildAuxTableLines(ReadPlotUnitTexts(), lines);
  FillList(GadgetAuxHeaderList, lines.header);
  FillList(GadgetAuxBodyList, lines.body);
}
