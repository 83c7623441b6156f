// The context menu of the Tables panel (popup 673) as data, with its check marks.
// The drawer turns the entries into the real popup; the shell performs a chosen item.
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
