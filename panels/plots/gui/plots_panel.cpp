#include "panels/plots/gui/plots_panel.h"

#include <iterator>
#include <vector>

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

constexpr int GadgetAuxHeaderList = 392;
constexpr int GadgetAuxBodyList = 393;

void ReadGadgetText(int gadget, std::string& text) {
  if (GadgetExists(gadget)) text = GetGadgetText(gadget);
}

void AddEntries(int menu, const std::vector<PlotMenuEntry>& entries) {
  AddMenuEntries(entries);
  for (const PlotMenuEntry& entry : entries) {
    if (entry.kind == TablesMenuItem && (entry.id == PlotMenuNoteFirst || entry.id == PlotMenuNoteSecond))
      DisableMenuItem(menu, entry.id, true);
  }
}

// A popup built afresh; one that cannot be created is left out.
void BuildPopup(int menu, const std::vector<PlotMenuEntry>& entries) {
  if (MenuExists(menu)) DiscardMenu(menu);
  if (NewPopupMenu(menu) < 0) return;
  AddEntries(menu, entries);
}

void FillList(int gadget, const std::vector<std::string>& lines) {
  ClearGadgetItems(gadget);
  for (const std::string& line : lines) AddGadgetItem(gadget, -1, line);
}

}  // namespace

PlotUnitTexts ReadPlotUnitTexts() {
  PlotUnitTexts t = PlotUnitTextsFromState();
  ReadGadgetText(222, t.range);
  ReadGadgetText(220, t.length);
  ReadGadgetText(187, t.velocity);
  ReadGadgetText(288, t.energy);
  ReadGadgetText(252, t.impactZone);
  ReadGadgetText(11, t.clickField);
  ReadGadgetText(232, t.clickUnit);
  ReadGadgetText(214, t.dragLaw);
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
  if (plotType < 0 || plotType >= static_cast<int64_t>(std::size(Names))) return "";
  return Names[plotType];
}

void DrawPlotKindOn(int w, int h) {
  SetPlotAuxColours();
  const int64_t kind = PanelState.PlotType;
  if (IsRangePlotKind(kind)) {
    DrawRangePlotOn(w, h, ReadPlotUnitTexts());
  } else {
    DrawPlotNotAvailable(w, h, PlotKindName(kind));
  }
  UnclipOutput();
}

void DrawPlotsPanel() {
  UpdateUnitFactors();
  HideGadget(PlotCanvas, true);
  BuildPopup(AuxTableMenuNumber, AuxTableMenuEntries());
  BuildPopup(PlotsMenuNumber, PlotsMenuEntries());
  BuildPopup(PlotRangeUnitMenuNumber, PlotRangeUnitMenuEntries());
  BuildPopup(PlotValueUnitMenuNumber, PlotValueUnitMenuEntries());
  HideGadget(GadgetPlotSpare, true);
  HideGadget(PlotCanvas, false);
  UpdateMenuChecks();
  SetPlotAuxColours();
  const int w = GadgetWidth(PlotCanvas), h = GadgetHeight(PlotCanvas);
  if (!BeginCanvasDrawing(PlotCanvas)) return;  // the old picture stays
  DrawPlotKindOn(w, h);
  EndDrawing();
}

void FillAuxiliaryTable() {
  UpdateUnitFactors();
  AuxTableLines lines;
  BuildAuxTableLines(ReadPlotUnitTexts(), lines);
  FillList(GadgetAuxHeaderList, lines.header);
  FillList(GadgetAuxBodyList, lines.body);
}
