// A panel's popup menu as data: the Qt-free part of a panel lists its entries (titles,
// items with their check marks, separators, sub-menus) for the current options, where a
// test can read them; the drawer hands the list to BuildPanelPopup
// (panels/graphics/common/gui/panel_menu_gui.h), which makes the real popup. The shell
// performs the chosen item by its id.
//
// How a panel uses it:
//   PanelMenu m;
//   AddMenuTitleEntry(m, "Reticle View:");
//   AddMenuSeparatorEntry(m);
//   BeginMenuSubEntry(m, "Range Unit:");
//   AddMenuItemEntry(m, 884, "Foot", Units.StateTR == 0);
//   EndMenuSubEntry(m);
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

enum PanelMenuEntryKind {
  PanelMenuItem = 0,      // id -1: a title line that raises no event
  PanelMenuSeparator = 1,
  PanelMenuBeginSub = 2,  // text: the sub-menu's caption
  PanelMenuEndSub = 3,
};

struct PanelMenuEntry {
  int kind = PanelMenuItem;
  int id = -1;
  std::string text;
  bool checked = false;  // the option the item chooses is the current one
};

struct PanelMenu {
  std::vector<PanelMenuEntry> entries;
};

void AddMenuItemEntry(PanelMenu& menu, int id, const std::string& text, bool checked = false);
void AddMenuTitleEntry(PanelMenu& menu, const std::string& text);
void AddMenuSeparatorEntry(PanelMenu& menu);
void BeginMenuSubEntry(PanelMenu& menu, const std::string& caption);
void EndMenuSubEntry(PanelMenu& menu);
// A sub-menu of items firstId, firstId + 1, ... with the labels, without check marks
// (the unit popups: "Range Unit:" 884 "Foot", 885 "Yard", 886 "Metre").
void AddMenuUnitSub(PanelMenu& menu, const std::string& caption, int firstId,
                    std::initializer_list<const char*> labels);

// The sub-menu that chooses which marks get ranges, by the current reticle: whole dots
// (wholeId) or whole and half dots (halfId, only with half dots) for a mil-dot reticle,
// Mdots or Mdots + Mdots / 2 MoA for a MoA reticle, defined or defined and virtual
// intercepts for a BDC reticle with blue marks; nothing for any other reticle.
// `caption` heads the mil-dot and MoA sub-menus, "Display Ranges for ..." the BDC one.
// Checked by ShowNDots.
void AddDisplayRangesSub(PanelMenu& menu, int wholeId, int halfId, const std::string& caption);

// The item entry with this id, nullptr when the menu has none.
const PanelMenuEntry* FindMenuItemEntry(const PanelMenu& menu, int id);

// One line per entry, for tests and reviews: "item 756 Whole Dots Only", with " [x]"
// when checked, "title Reticle View:", "---", "sub Range Unit:" and "end"; the entries
// inside a sub-menu are indented by two spaces per level.
std::vector<std::string> MenuOutline(const PanelMenu& menu);
