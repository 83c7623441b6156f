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

namespace {

// The window texts when the windows are there, else the same values made from the
// records.
TablePanelTexts ReadPanelTexts() {
  TablePanelTexts texts = TablePanelTextsFromState();
  if (GadgetExists(GadgetWindSpeed)) texts.windSpeed = GetGadgetText(GadgetWindSpeed);
  if (GadgetExists(GadgetWindUnit)) texts.windUnit = GetGadgetText(GadgetWindUnit);
  if (GadgetExists(GadgetWindAngle)) texts.windAngle = GetGadgetText(GadgetWindAngle);
  if (GadgetExists(GadgetSetMag)) texts.setMag = GetGadgetText(GadgetSetMag);
  if (GadgetExists(GadgetCalMag)) texts.calMag = GetGadgetText(GadgetCalMag);
  if (GadgetExists(GadgetTemperature)) texts.temperature = GetGadgetText(GadgetTemperature);
  if (GadgetExists(GadgetTemperatureUnit)) texts.temperatureUnit = GetGadgetText(GadgetTemperatureUnit);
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
  if (which == 0) return {GadgetTablesHeader, GadgetTablesBody, PanelState.TableType == 9};
  return {GadgetAuxHeader, GadgetAuxBody, false};
}

}  // namespace

void BuildTablesMenu() {
  if (NewPopupMenu(TablesMenuNumber) < 0) return;  // no menu: the lists are drawn all the same
  const std::vector<TablesMenuEntry> entries = TablesMenuEntries();
  for (const TablesMenuEntry& entry : entries) {
    switch (entry.kind) {
      case TablesMenuItem: AddMenuItem(entry.id, entry.text); break;
      case TablesMenuSeparator: AddMenuSeparator(); break;
      case TablesMenuBeginSub: BeginSubMenu(entry.text); break;
      case TablesMenuEndSub: EndSubMenu(); break;
      default: break;
    }
  }
  for (const TablesMenuEntry& entry : entries)
    if (entry.kind == TablesMenuItem && entry.checked) SetMenuItemChecked(TablesMenuNumber, entry.id, true);
}

void DrawTablesPanel() {
  UpdateUnitFactors();
  BuildTablesMenu();
  TableLines lines;
  BuildTableLines(ReadPanelTexts(), lines);
  FillList(GadgetTablesHeader, lines.header);
  FillList(GadgetTablesBody, lines.body);
}

void SaveTableCsv(const std::string& path, int which) {
  const ListPair lists = ListsOf(which);
  const int result = WriteTableCsv(path, ListLines(lists.header), ListLines(lists.body), lists.stringingRule);
  if (result == TableCsvSaved) ShowMessageBox("CSV File:", "Saved as:\r" + path);
  if (result == TableCsvNotWritten) ShowMessageBox("CSV File:", "Could not be written:\r" + path, 8);
}

void PrintTable(int which) {
  const ListPair lists = ListsOf(which);
  if (!ShowPrintDialog()) return;
  if (!BeginPrintJob(" Print Job")) return;
  OpenFont(1, "Courier New", 10);
  OpenFont(2, "Courier New", 10, FontBold);
  if (BeginPrinterVectorDrawing()) {
    const std::vector<std::string> header = ListLines(lists.header);
    const std::vector<std::string> body = ListLines(lists.body);
    const TablePrintPlan plan = PlanTablePrint(header, body, lists.stringingRule, VectorPageWidth(),
                                               VectorPageHeight(), [](const std::string& text, double size) {
                                                 SetVectorFont(FontHandle(1), size);
                                                 return MeasureVectorText(text);
                                               });
    SetVectorColour(MakeRgba(0, 0, 0, 255));
    int page = 0;
    for (const PrintedTableLine& line : plan.lines) {
      while (page < line.page) {
        EndVectorDrawing();
        NewPrintPage();
        BeginPrinterVectorDrawing();
        SetVectorColour(MakeRgba(0, 0, 0, 255));
        ++page;
      }
      SetVectorFont(FontHandle(line.bold ? 2 : 1), plan.textSize);
      MovePathTo(line.x, line.y);
      DrawVectorString(line.text);
    }
    // a page that holds only the repeated header still comes out
    while (page < plan.pages - 1) {
      EndVectorDrawing();
      NewPrintPage();
      BeginPrinterVectorDrawing();
      ++page;
    }
    EndVectorDrawing();
  }
  EndPrintJob();
  DiscardFont(1);
  DiscardFont(2);
}
