/*
 * Builds the Tables panel's context menu as a flat list of entries: items, separators and sub-menu
 * begin/end markers, in display order. TablesMenuEntries starts with a title item of id -1, then
 * calls the helpers in turn, each appending its section for the current table type t. The helpers
 * read the shared state (PanelState, Units, Setup, DisplayOptions, Traj), and each check mark
 * comes from comparing the current option with the value the item picks. Because helpers only
 * append, the call order sets the menu order.
 */
#include "panels/tables/tables_menu.h"

#include "data/options.h"
#include "data/preferences.h"
#include "engine/state.h"
#include "engine/trajectory.h"
#include "engine/units.h"
#include "panels/tables/tables_internal.h"

namespace {

// Item 688 + i picks kTableSteps[i], and its check compares PanelState.TableStep with that value,
// so the array order must follow the item ids; the same holds for kMaxRangeSteps from 713.
constexpr int64_t kTableSteps[] = {1, 2, 5, 10, 25, 50, 100};  // items 688..694
constexpr int64_t kMaxRangeSteps[] = {1, 2, 5, 10, 15};        // items 713..717

// Collects entries in order; every helper here pairs each BeginSub with an EndSub so the sub-menus
// nest.
struct MenuBuilder {
  std::vector<TablesMenuEntry> entries;
  void Item(int id, const std::string& text, bool checked = false) {
    entries.push_back({TablesMenuItem, id, text, checked});
  }
  void Separator() { entries.push_back({TablesMenuSeparator, -1, "", false}); }
  void BeginSub(const std::string& text) { entries.push_back({TablesMenuBeginSub, -1, text, false}); }
  void EndSub() { entries.push_back({TablesMenuEndSub, -1, "", false}); }
  // A sub-menu of unit items first..first + n - 1, without check marks.
  void UnitSub(const std::string& caption, int first, std::initializer_list<const char*> labels) {
    BeginSub(caption);
    int id = first;
    for (const char* label : labels) Item(id++, label);
    EndSub();
  }
};

// Linear membership test; an empty list gives false.
bool Is(int64_t type, std::initializer_list<int64_t> kinds) {
  for (int64_t kind : kinds)
    if (type == kind) return true;
  return false;
}

void AddKindItems(MenuBuilder& m, int64_t t) {
  const int64_t md = PanelState.InclineMD;
  m.Item(674, "POI", t == 0);
  m.Item(675, "Wind Drift", t == 1);
  m.BeginSub("Ballistics ...");
  m.Item(676, "Practical", t == 2);
  m.Item(677, "Esoteric", t == 3);
  m.EndSub();
  m.Item(678, "Maximum Range Envelope", t == 4);
  m.BeginSub("Inclined Shooting ...");
  // An out-of-range sight-height unit falls back to entry 0 so the SightHeightUnits index stays
  // valid.
  const int64_t length = Units.StateSH >= 0 && Units.StateSH < 3 ? Units.StateSH : 0;
  // All inclined items share table type 5, so a check also needs InclineMD to match, e.g. "MoA" is
  // checked only for t 5 with md 1.
  m.Item(679, std::string("PoI (") + SightHeightUnits[length].label + ")", t == 5 && md == 0);
  m.Item(681, "MoA", t == 5 && md == 1);
  m.Item(682, "Mil", t == 5 && md == 2);
  // The dots item appears only for reticle type 0 and is "Mil-dots" only while MAG equals CMAG.
  if (Setup.ReticleType == 0) m.Item(680, Setup.MAG == Setup.CMAG ? "Mil-dots" : "Dots", t == 5 && md == 3);
  m.EndSub();
  m.Item(683, "PBR", t == 6);
  m.Item(684, "Cant", t == 7);
  m.Item(685, "Reference Cd", t == 8);
  m.Item(686, "Vertical Stringing", t == 9);
  m.Item(687, "Custom Table", t == 10);
}

void AddExtentAndSteps(MenuBuilder& m, int64_t t) {
  if (t == 10) {
    m.Separator();
    m.Item(280, "Custom Table Columns ...");
  }
  // Kinds 4, 6 and 8 get no extent or step sub-menus.
  if (!Is(t, {4, 6, 8})) {
    const int64_t e = PanelState.TableExtent;
    m.Separator();
    m.BeginSub("Table Extent ...");
    m.Item(706, "Apogee", e == 0);
    m.Item(707, "Far Zero Range", e == 1);
    // target and reticle range stand in the order of their ranges
    if (Setup.TR > Traj.ReticleRange) {
      m.Item(709, "Reticle Range", e == 3);
      m.Item(708, "Target Range", e == 2);
    } else {
      m.Item(708, "Target Range", e == 2);
      m.Item(709, "Reticle Range", e == 3);
    }
    m.Item(710, "Maximum Valid Range", e == 4);
    m.EndSub();
    m.BeginSub("Table Step ...");
    for (int i = 0; i < 7; ++i) m.Item(688 + i, std::to_string(kTableSteps[i]), PanelState.TableStep == kTableSteps[i]);
    m.EndSub();
  }
  if (t == 4) {
    m.Separator();
    m.BeginSub("MaxRange Table Step ...");
    for (int i = 0; i < 5; ++i) m.Item(713 + i, std::to_string(kMaxRangeSteps[i]), PanelState.MRStep == kMaxRangeSteps[i]);
    m.EndSub();
  }
  m.Separator();
  // A toggle without a check mark; the text names the action opposite to the current Gaps setting.
  m.Item(718, DisplayOptions.Gaps == 1 ? "Remove Table Gaps" : "Insert Table Gaps");
  if (t == 8) {
    static const char* const kCdSteps[3][3] = {
        {"20 Ft/s", "50 Ft/s", "100 Ft/s"}, {"10 m/s", "25 m/s", "50 m/s"}, {"0.02 Mach", "0.05 Mach", "0.10 Mach"}};
    // An out-of-range velocity unit falls back to the ft/s labels; CdRefTableStep is compared as
    // an index 0..2, not a step value.
    const int64_t v = Units.StateMV >= 0 && Units.StateMV < 3 ? Units.StateMV : 0;
    m.BeginSub("Cd Reference Table Step ...");
    for (int i = 0; i < 3; ++i) m.Item(719 + i, kCdSteps[v][i], PanelState.CdRefTableStep == i);
    m.EndSub();
  }
}

void AddGoToItems(MenuBuilder& m, int64_t t) {
  struct GoTo { int64_t kind; int id; const char* text; };
  // Kinds 9 and 5 have two entries each, shown in this array's order.
  static const GoTo kGoTo[] = {{0, 705, "Go to PoI Plot"},      {8, 695, "Go to Cd Plot"},
                               {7, 696, "Go to Cant Plot"},     {6, 697, "Go to PBR Plot"},
                               {4, 698, "Go to MaxRange Plot"}, {9, 699, "Go to Stringing Plot"},
                               {9, 704, "Go to Stringing Detail"}, {5, 701, "Go to Incline Plot"},
                               {5, 703, "Go to Visual Panel"}};
  // The separator goes in only before the first matching entry, so a kind without go-to items adds
  // none.
  bool first = true;
  for (const GoTo& g : kGoTo) {
    if (g.kind != t) continue;
    if (first) m.Separator();
    first = false;
    m.Item(g.id, g.text);
  }
}

void AddUnitItems(MenuBuilder& m, int64_t t) {
  const bool custom = t == 10;
  // The Reference Cd table (8) has no range unit sub-menu.
  if (t != 8) m.UnitSub("Range Unit:", 884, {"Foot", "Yard", "Metre"});
  const bool poi = Is(t, {0, 1, 2, 3, 7, 9}) || (t == 5 && PanelState.InclineMD == 0) ||
                   (custom && CustomSlotsUse({1, 6}));
  if (poi) m.UnitSub("PoI Unit:", 888, {"Inch", "cm", "mm"});
  // PBR reuses the PoI unit ids 888..890 under its own caption.
  if (t == 6) m.UnitSub("IZ Unit:", 888, {"Inch", "cm", "mm"});
  if (Is(t, {2, 8, 9}) || (custom && CustomSlotsUse({11}))) m.UnitSub("Velocity Unit:", 891, {"Ft/s", "m/s", "Mach"});
  if (t == 2 || (custom && CustomSlotsUse({12}))) m.UnitSub("Energy Unit:", 894, {"Ft.Lbf", "Joule"});
  if (t == 3 || (custom && CustomSlotsUse({13}))) m.UnitSub("Momentum Unit:", 880, {"Lbf.s", "Grainf.s", "N.s"});
}

}  // namespace

std::vector<TablesMenuEntry> TablesMenuEntries() {
  MenuBuilder m;
  const int64_t t = PanelState.TableType;
  m.Item(-1, "Tables:");
  m.Separator();
  AddKindItems(m, t);
  AddExtentAndSteps(m, t);
  AddGoToItems(m, t);
  m.Separator();
  AddUnitItems(m, t);
  m.Separator();
  m.Item(711, "Print Table");
  m.Item(712, "Save Table as .CSV");
  return m.entries;
}
