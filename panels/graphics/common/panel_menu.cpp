/*
 * Builds a panel's menu data by appending entries to PanelMenu in the order they will appear.
 * Sub-menus are bracketed by matching begin and end entries, and MenuOutline walks the list to
 * show that nesting as text. AddDisplayRangesSub reads the current reticle type and options, so
 * what it adds depends on state set before the call.
 */
#include "panels/graphics/common/panel_menu.h"

#include <algorithm>

#include "data/options.h"
#include "data/reticle_library.h"
#include "engine/reticle_config.h"
#include "engine/state.h"

void AddMenuItemEntry(PanelMenu& menu, int id, const std::string& text, bool checked) {
  menu.entries.push_back({PanelMenuItem, id, text, checked});
}

// A title is an item with id -1, which BuildPanelPopup turns into a title line.
void AddMenuTitleEntry(PanelMenu& menu, const std::string& text) { AddMenuItemEntry(menu, -1, text); }

void AddMenuSeparatorEntry(PanelMenu& menu) { menu.entries.push_back({PanelMenuSeparator, -1, "", false}); }

void BeginMenuSubEntry(PanelMenu& menu, const std::string& caption) {
  menu.entries.push_back({PanelMenuBeginSub, -1, caption, false});
}

void EndMenuSubEntry(PanelMenu& menu) { menu.entries.push_back({PanelMenuEndSub, -1, "", false}); }

void AddMenuUnitSub(PanelMenu& menu, const std::string& caption, int firstId,
                    std::initializer_list<const char*> labels) {
  BeginMenuSubEntry(menu, caption);
  int id = firstId;
  // Ids are given in label order from firstId, one apart.
  for (const char* label : labels) AddMenuItemEntry(menu, id++, label);
  EndMenuSubEntry(menu);
}

const PanelMenuEntry* FindMenuItemEntry(const PanelMenu& menu, int id) {
  auto it = std::find_if(menu.entries.begin(), menu.entries.end(),
                         [id](const PanelMenuEntry& e) { return e.kind == PanelMenuItem && e.id == id && id != -1; });
  return it == menu.entries.end() ? nullptr : &*it;
}

std::vector<std::string> MenuOutline(const PanelMenu& menu) {
  std::vector<std::string> lines;
  int depth = 0;
  for (const PanelMenuEntry& e : menu.entries) {
    // The depth drops before the indent is made, so "end" lines up with its "sub"; an unmatched
    // end at depth 0 stays at 0.
    if (e.kind == PanelMenuEndSub && depth > 0) --depth;
    const std::string indent(static_cast<size_t>(depth) * 2, ' ');
    switch (e.kind) {
      case PanelMenuItem:
        if (e.id == -1) lines.push_back(indent + "title " + e.text);
        else lines.push_back(indent + "item " + std::to_string(e.id) + " " + e.text + (e.checked ? " [x]" : ""));
        break;
      case PanelMenuSeparator: lines.push_back(indent + "---"); break;
      case PanelMenuBeginSub:
        lines.push_back(indent + "sub " + e.text);
        ++depth;
        break;
      case PanelMenuEndSub: lines.push_back(indent + "end"); break;
      default: break;
    }
  }
  return lines;
}

void AddDisplayRangesSub(PanelMenu& menu, int wholeId, int halfId, const std::string& caption) {
  const int64_t shown = DisplayOptions.ShowNDots;
  const std::string mdots = std::to_string(Reticle.Mdots);
  // Reticle types 0, 1 and 2 each give a sub-menu; any other type adds nothing.
  if (Setup.ReticleType == 0) {
    BeginMenuSubEntry(menu, caption);
    AddMenuItemEntry(menu, wholeId, "Whole Dots Only", shown == 0);
    // The half-dot item is only added when the reticle has half dots.
    if (Reticle.HasHalfDots != 0) AddMenuItemEntry(menu, halfId, "Whole + Half Dots", shown == 1);
    EndMenuSubEntry(menu);
  } else if (Setup.ReticleType == 1) {
    BeginMenuSubEntry(menu, caption);
    AddMenuItemEntry(menu, wholeId, mdots + " MoA Only", shown == 0);
    AddMenuItemEntry(menu, halfId, mdots + " + " + std::to_string(Reticle.Mdots / 2) + " MoA", shown == 1);
    EndMenuSubEntry(menu);
  } else if (Setup.ReticleType == 2 && HasBlueMarkers()) {
    // The BDC sub-menu ignores `caption` and uses its own heading.
    BeginMenuSubEntry(menu, "Display Ranges for ...");
    AddMenuItemEntry(menu, wholeId, "Defined Intercepts", shown == 0);
    AddMenuItemEntry(menu, halfId, "Defined + Virtual Intercepts", shown == 1);
    EndMenuSubEntry(menu);
  }
}
