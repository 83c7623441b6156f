/*
 * Builds the popup from the entries in their order, with id -1 items becoming titles, and sets the
 * check marks in a second pass once every item exists.
 */
#include "panels/graphics/common/gui/panel_menu_gui.h"

#include "platform/qt/gui.h"

bool BuildPanelPopup(int menu, const PanelMenu& entries) {
  if (NewPopupMenu(menu) < 0) return false;
  for (const PanelMenuEntry& e : entries.entries) {
    switch (e.kind) {
      case PanelMenuItem:
        if (e.id == -1) AddMenuTitle(e.text);
        else AddMenuItem(e.id, e.text);
        break;
      case PanelMenuSeparator: AddMenuSeparator(); break;
      case PanelMenuBeginSub: BeginSubMenu(e.text); break;
      case PanelMenuEndSub: EndSubMenu(); break;
      default: break;
    }
  }
  // Only items carry check marks; separators and sub-menu bounds are skipped.
  for (const PanelMenuEntry& e : entries.entries)
    if (e.kind == PanelMenuItem && e.checked) SetMenuItemChecked(menu, e.id, true);
  return true;
}
