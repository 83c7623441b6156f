// The context menu of the Tables panel (popup 673) as data, and what each of its
// items does. The drawer turns the entries into the real popup; the shell's event
// loop hands a chosen item to ApplyTablesMenuItem and acts on the answer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr int TablesMenuNumber = 673;

enum TablesMenuEntryKind {
  TablesMenuItem = 0,       // id -1: a title line that raises no event
  TablesMenuSeparator = 1,
  TablesMenuBeginSub = 2,   // text: the sub-menu's caption
  TablesMenuEndSub = 3,
};

struct TablesMenuEntry {
  int kind = TablesMenuItem;
  int id = -1;
  std::string text;
  bool checked = false;  // the option the item chooses is the current one
};

// The entries of popup 673 for the current table kind, units, reticle and options,
// with the check marks of the option items set.
std::vector<TablesMenuEntry> TablesMenuEntries();

// What the shell does after ApplyTablesMenuItem.
enum TablesMenuAction {
  TablesActionNone = 0,         // not an item of this menu
  TablesActionRefresh = 1,      // a value was stored: refresh without recalculation
  TablesActionUnitChanged = 2,  // a unit selection was stored: set its selector, then refresh
  TablesActionGoTo = 3,         // PanelTab / PlotType set: lay the window out, then refresh
  TablesActionColumns = 4,      // open the Custom Table Columns window, then refresh
  TablesActionPrint = 5,        // PrintTable(0), then refresh
  TablesActionSaveCsv = 6,      // ask for a file and SaveTableCsv(path, 0)
};

// Stores the value an item of popup 673 chooses (PanelState, DisplayOptions.Gaps,
// the unit selections in Units, the momentum unit in AppSettings and PlotOptions)
// and says what is left to do. Items that store nothing return their action only.
int ApplyTablesMenuItem(int item);
