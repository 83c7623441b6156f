/*
 * Draws the Tables panel's header and body lists and sends their lines to CSV files and the
 * printer. DrawTablesPanel updates the unit factors, rebuilds the popup menu and fills both lists
 * from ReadPanelTexts. Saving and printing read the lines back from the list gadgets with
 * ListLines, so they output what the panel currently shows. ListsOf picks the main or auxiliary
 * list pair, and PrintPlannedLines wraps any planner in the print dialog, the job and fonts 1 and
 * 2.
 */
#include "panels/tables/gui/tables_panel.h"

#include "data/options.h"
#include "data/paths.h"
#include "engine/units.h"
#include "panels/tables/table_output.h"
#include "panels/tables/tables_menu.h"
#include "panels/tables/tables_text.h"
#include "platform/base/files.h"
#include "platform/base/message.h"
#include "platform/qt/gui.h"
#include "tools/environment/environment_texts.h"

namespace {

// The window texts when the windows are there, else the same values made from the
// records. The temperature is the Environment window's field text as every panel
// quotes it, made from the conditions in the unit its selector shows: the field itself
// stays empty until the window is first opened.
TablePanelTexts ReadPanelTexts() {
  // The texts start from the records, and each window field overrides its value only when its
  // gadget exists.
  TablePanelTexts texts = TablePanelTextsFromState();
  if (GadgetExists(GadgetWindSpeed)) texts.windSpeed = GetGadgetText(GadgetWindSpeed);
  if (GadgetExists(GadgetWindUnit)) texts.windUnit = GetGadgetText(GadgetWindUnit);
  if (GadgetExists(GadgetWindAngle)) texts.windAngle = GetGadgetText(GadgetWindAngle);
  if (GadgetExists(GadgetSetMag)) texts.setMag = GetGadgetText(GadgetSetMag);
  if (GadgetExists(GadgetCalMag)) texts.calMag = GetGadgetText(GadgetCalMag);
  // The temperature unit comes from the selector's state when the selector exists, else from
  // Units.StateTMP.
  const int64_t unit = GadgetExists(GadgetTemperatureUnit) ? GetGadgetState(GadgetTemperatureUnit) : Units.StateTMP;
  const EnvironmentTexts env = EnvironmentFieldTexts(unit, Units.StatePRES);
  texts.temperature = env.temperature;
  texts.temperatureUnit = env.temperatureUnit;
  return texts;
}

void FillList(int gadget, const std::vector<std::string>& lines) {
  ClearGadgetItems(gadget);
  for (const std::string& line : lines) AddGadgetItem(gadget, -1, line);
}

std::vector<std::string> ListLines(int gadget) {
  std::vector<std::string> lines;
  const int count = CountGadgetItems(gadget);
  for (int i = 0; i < count; ++i) lines.push_back(GetGadgetItemText(gadget, i));
  return lines;
}

struct ListPair {
  int header;
  int body;
  bool stringingRule;
};

ListPair ListsOf(int which) {
  // The stringing rule applies only to the main pair when TableType is 9; the auxiliary pair never
  // uses it.
  if (which == 0) return {GadgetTablesHeader, GadgetTablesBody, PanelState.TableType == 9};
  return {GadgetAuxHeader, GadgetAuxBody, false};
}

}  // namespace

void AddMenuEntries(const std::vector<TablesMenuEntry>& entries) {
  for (const TablesMenuEntry& entry : entries) {
    switch (entry.kind) {
      case TablesMenuItem: AddMenuItem(entry.id, entry.text); break;
      case TablesMenuSeparator: AddMenuSeparator(); break;
      case TablesMenuBeginSub: BeginSubMenu(entry.text); break;
      case TablesMenuEndSub: EndSubMenu(); break;
      default: break;
    }
  }
}

void BuildPopupFromEntries(int menu, const std::vector<TablesMenuEntry>& entries) {
  if (NewPopupMenu(menu) < 0) return;  // no menu: the lists are drawn all the same
  AddMenuEntries(entries);
  // Check marks are applied only after every item is in the menu, so each id being checked already
  // exists.
  for (const TablesMenuEntry& entry : entries)
    if (entry.kind == TablesMenuItem && entry.checked) SetMenuItemChecked(menu, entry.id, true);
}

void BuildTablesMenu() { BuildPopupFromEntries(TablesMenuNumber, TablesMenuEntries()); }

void DrawTablesPanel() {
  // Unit factors are updated first because the menu and the table lines are both built from them.
  UpdateUnitFactors();
  BuildTablesMenu();
  TableLines lines;
  BuildTableLines(ReadPanelTexts(), lines);
  FillList(GadgetTablesHeader, lines.header);
  FillList(GadgetTablesBody, lines.body);
}

void SaveTableCsv(const std::string& path, int which) {
  const ListPair lists = ListsOf(which);
  const std::string text = TableCsvText(ListLines(lists.header), ListLines(lists.body), lists.stringingRule);
  // a file that was not written says so, and why: the user would take it for saved
  if (SaveExportText(path, text, "CSV File:", "Could not be written:\r" + path))
    ShowMessageBox("CSV File:", SavedAsText(path));
}

namespace {

void NextPrintPage() {
  EndVectorDrawing();
  NewPrintPage();
  BeginPrinterVectorDrawing();
  SetVectorColour(MakeRgba(0, 0, 0, 255));
}

void PrintPlan(const TablePrintPlan& plan) {
  SetVectorColour(MakeRgba(0, 0, 0, 255));
  int page = 0;
  for (const PrintedTableLine& line : plan.lines) {
    // Pages only advance, so a line whose page number is lower than the current page is drawn on
    // the current page.
    for (; page < line.page; ++page) NextPrintPage();
    // Font 2 is the bold Courier opened by PrintPlannedLines; font 1 is the regular one.
    SetVectorFont(FontHandle(line.bold ? 2 : 1), plan.textSize);
    MovePathTo(line.x, line.y);
    DrawVectorString(line.text);
  }
  // a page that holds only the repeated header still comes out
  for (; page < plan.pages - 1; ++page) NextPrintPage();
}

}  // namespace

void PrintPlannedLines(const PrintPlanner& planner) {
  // Cancelling the dialog or failing to start the job returns before any font is opened, so
  // nothing is left to discard.
  if (!ShowPrintDialog()) return;
  if (!BeginPrintJob(" Print Job")) return;
  OpenFont(1, "Courier New", 10);
  OpenFont(2, "Courier New", 10, FontBold);
  // The planner runs only when drawing begins; EndPrintJob and the font cleanup run either way.
  if (BeginPrinterVectorDrawing()) {
    PrintPlan(planner(VectorPageWidth(), VectorPageHeight()));
    EndVectorDrawing();
  }
  EndPrintJob();
  DiscardFont(2);
  DiscardFont(1);
}

void PrintTable(int which) {
  const ListPair lists = ListsOf(which);
  // The lists are captured by reference, and the planner is called only inside the print job, once
  // the page size is known.
  PrintPlannedLines([&lists](double width, double height) {
    return PlanTablePrint(ListLines(lists.header), ListLines(lists.body), lists.stringingRule, width, height,
                          [](const std::string& text, double size) {
                            // Text is measured in font 1 at the requested size, so the planner's
                            // widths match the regular print face.
                            SetVectorFont(FontHandle(1), size);
                            return MeasureVectorText(text);
                          });
  });
}
