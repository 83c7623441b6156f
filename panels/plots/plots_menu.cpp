/*
 * Builds the pop-up menus of the Plots and Graphs panel as flat lists of entries, reading the
 * current plot kind (PanelState.PlotType), the display options and the setup each time a menu is
 * asked for. A submenu is not a nested object: a begin-submenu entry opens it and a matching
 * end-submenu entry closes it, so every Sub here is paired with an End. The small builders each
 * append one group to a list. The unit and list groups are first built into a scratch list, so
 * their heading is added only when the kind has items. AuxTableMenuEntries is the only builder
 * that writes state: it moves PanelState.DriftOption from 2 to 1 for kinds 7 and 8 when the
 * reticle type is not 0.
 */
#include "panels/plots/plots_menu.h"

#include <initializer_list>
#include <string>

#include "data/options.h"
#include "data/reticle_library.h"
#include "engine/reticle_config.h"
#include "engine/state.h"
#include "engine/trajectory.h"
#include "engine/units.h"

namespace {

using Entries = std::vector<PlotMenuEntry>;

// Callers pass id -1 for lines that carry no command, such as the menu titles and the Close line.
void Item(Entries& e, int id, const std::string& text) { e.push_back({TablesMenuItem, id, text, false}); }
// Separators, submenu openers and closers all carry id -1; only Item entries carry a command id.
void Sep(Entries& e) { e.push_back({TablesMenuSeparator, -1, "", false}); }
void Sub(Entries& e, const std::string& text) { e.push_back({TablesMenuBeginSub, -1, text, false}); }
void End(Entries& e) { e.push_back({TablesMenuEndSub, -1, "", false}); }

// "A" while the option is on (1), "B" otherwise.
std::string OnOff(int64_t option, const char* on, const char* off) { return option == 1 ? on : off; }

bool KindIn(int64_t kind, std::initializer_list<int64_t> kinds) {
  for (int64_t k : kinds)
    if (k == kind) return true;
  return false;
}

// Uses "Dot" when the current magnification CMAG differs from MAG, and "Mil-dot" when the two are
// equal.
std::string DotLabel() { return Setup.CMAG != Setup.MAG ? "Dot" : "Mil-dot"; }

// Falls back to "(Inch)" when Units.StateSH matches no sight-height unit entry.
std::string LengthCaption() {
  const UnitEntry* e = UnitEntryAt(SightHeightUnits, UnitCount(SightHeightUnits), Units.StateSH);
  return std::string("(") + (e != nullptr ? e->label : "Inch") + ")";
}

// Three unit items from first on.
void UnitItems(Entries& e, int first, const char* a, const char* b, const char* c) {
  Item(e, first, a);
  Item(e, first + 1, b);
  if (c != nullptr) Item(e, first + 2, c);
}

// Ids 756 and 757 keep the same meaning under every reticle type, and only their text changes. For
// type 1 with Mdots 5, the texts are "5 MoA Only" and "5 + 2 MoA" (integer halving). Types other
// than 0 and 1 may add neither item, so the submenu can hold only the intersect toggle.
void Embellishments(Entries& e) {
  const int64_t mdots = Reticle.Mdots;
  Sub(e, "Display Embellishments ...");
  switch (Setup.ReticleType) {
    case 0:
      Item(e, 756, "Whole Dots Only");
      if (Reticle.HasHalfDots != 0) Item(e, 757, "Whole + Half Dots");
      break;
    case 1:
      Item(e, 756, std::to_string(mdots) + " MoA Only");
      Item(e, 757, std::to_string(mdots) + " + " + std::to_string(mdots / 2) + " MoA");
      break;
    case 2:
      if (HasBlueMarkers()) {
        Item(e, 756, "Defined Intercepts");
        Item(e, 757, "Defined + Virtual Intercepts");
      }
      break;
    default: break;
  }
  Sep(e);
  Item(e, 755, OnOff(DisplayOptions.ShowDots, "Remove Intersects", "Display Intersects"));
  End(e);
}

// The rifling and projectile submenus (759..761, 762..764) appear only while spin drift is shown;
// otherwise the group is a single toggle between separators.
void SpinDriftItems(Entries& e) {
  Sep(e);
  if (DisplayOptions.ShowSpinDrift == 1) {
    Item(e, 758, "Remove Spindrift");
    Sub(e, "Rifling Direction...");
    UnitItems(e, 759, "Righthand twist", "Lefthand twist", "Smoothbore");
    End(e);
    Sub(e, "Projectile Type...");
    UnitItems(e, 762, "Diabolo Pellet", "Slug/Bullet", "Ball");
    End(e);
  } else {
    Item(e, 758, "Display Spindrift");
  }
  Sep(e);
}

// Target Range and Reticle Range swap places so that the larger of the two comes last before
// Maximum Valid Range; their ids 780 and 781 do not change with the order.
void ExtentItems(Entries& e) {
  Sep(e);
  Sub(e, "Plot Extent ...");
  Item(e, 778, "Apogee");
  Item(e, 779, "Far Zero Range");
  if (Setup.TR > Traj.ReticleRange) {
    Item(e, 781, "Reticle Range");
    Item(e, 780, "Target Range");
  } else {
    Item(e, 780, "Target Range");
    Item(e, 781, "Reticle Range");
  }
  Item(e, 782, "Maximum Valid Range");
  End(e);
}

// Shared by the velocity-range submenu and the kind-29 menu, so both show the same toggle text.
std::string HalfOrFullDragLaw() {
  return OnOff(DisplayOptions.Drag_Mach4, "Display 1/2 Drag Law", "Display Full Drag Law");
}

void DragLawOptions(Entries& e) {
  const DisplayOptionsRecord& d = DisplayOptions;
  Sub(e, "Velocity Range Options ...");
  Item(e, 786, HalfOrFullDragLaw());
  Sep(e);
  Item(e, 787, OnOff(d.Drag_Calc, "Remove Calculated Range", "Display Calculated Range"));
  Item(e, 788, OnOff(d.Drag_Ret, "Remove Reticle Range", "Display Reticle Range"));
  Sep(e);
  Item(e, 789, OnOff(d.Drag_Mach1, "Remove Mach1 Marker", "Display Mach1 Marker"));
  End(e);
}

// The group is collected apart so that the leading separator appears only when the kind has go-to
// items. The closing separator is always added. Id 774 opens the other stringing view for kinds 10
// and 11.
void GoToItems(Entries& e, int64_t kind) {
  Entries group;
  switch (kind) {
    case 14: Item(group, 770, "Go to Cant Table"); break;
    case 0: Item(group, 776, "Go to POI Table"); Item(group, 777, "Go to Custom Table"); break;
    case 12: Item(group, 775, "Toggle IZ Indicators"); Item(group, 771, "Go to PBR Table"); break;
    case 28: Item(group, 772, "Go to MaxRange Table"); break;
    case 13: Item(group, 702, "Go to Incline Table"); Item(group, 703, "Go to Visual Panel"); break;
    case 10: Item(group, 774, "Go to Stringing Detail"); Item(group, 773, "Go to Stringing Table"); break;
    case 11: Item(group, 774, "Go to Stringing Plot"); Item(group, 773, "Go to Stringing Table"); break;
    default: break;
  }
  if (!group.empty()) {
    Sep(e);
    e.insert(e.end(), group.begin(), group.end());
  }
  Sep(e);
}

// The value-axis unit items of a kind (888.., 880.. or 417..), none for a fixed unit.
// Returns false when the kind has none.
bool ValueUnitItems(Entries& e, int64_t kind) {
  // The order of the tests matters: the kinds in the fixed-unit list return false, and any kind
  // not named anywhere falls through to Inch/cm/mm at 888.
  if (KindIn(kind, {5, 24, 26})) UnitItems(e, 888, "Ft/s", "m/s", "Mach");
  else if (kind == 6) UnitItems(e, 888, "Ft.Lbf", "Joule", nullptr);
  else if (kind == 18) UnitItems(e, 888, "Grain", "Gram", nullptr);
  else if (KindIn(kind, {7, 8})) UnitItems(e, 888, "Foot", "Yard", "Metre");
  else if (kind == 20) UnitItems(e, 417, "MoA", "Degree", nullptr);
  else if (kind == 17) UnitItems(e, 880, "Lbf.s", "Grainf.s", "N.s");
  else if (KindIn(kind, {1, 2, 3, 4, 11, 14, 15, 21, 22, 23, 25, 27, 28, 29, 30})) return false;
  else UnitItems(e, 888, "Inch", "cm", "mm");
  return true;
}

// The range-axis heading and items of a kind; false for the stringing detail.
bool RangeUnitItems(Entries& e, int64_t kind, std::string& heading) {
  // The heading is set before any return, so kind 11 leaves it filled even though it gets no
  // items.
  heading = "Horizontal Unit:";
  // These velocity-axis kinds use 884.. for speed units, the same ids that other kinds use for
  // length units.
  if (KindIn(kind, {9, 29, 30})) {
    UnitItems(e, 884, "Ft/s", "m/s", "Mach");
  } else if (kind == 14 || kind == 7 || kind == 8) {
    if (kind == 14) heading = "Vertical/Horizontal Unit:";
    UnitItems(e, 884, "Inch", "cm", "mm");
  } else if (kind == 11) {
    return false;
  } else {
    UnitItems(e, 884, "Foot", "Yard", "Metre");
  }
  return true;
}

void KindItems(Entries& e) {
  Item(e, 723, "Point of Impact");
  Item(e, 724, "MoA");
  Item(e, 725, "Mil");
  // The dot plot is offered only for reticle type 0.
  if (Setup.ReticleType == 0) Item(e, 726, DotLabel());
  Item(e, 727, "Click");
  Item(e, 728, "Velocity");
  Item(e, 733, "Kinetic Energy");
  Item(e, 738, "Point Blank Range");
  Item(e, 739, "Inclined PoI");
  Sub(e, "Wind Drift ...");
  UnitItems(e, 729, "Wind Drift (Continuous)", "Wind Drift (Custom)", "Wind Drift (Optimum)");
  End(e);
  Sub(e, "Vertical Stringing ...");
  Item(e, 767, "Vertical Stringing Plot");
  Item(e, 768, "Vertical Stringing Detail");
  End(e);
  Sep(e);
  Sub(e, "Esoteric Plots ...");
  static const struct {
    int id;
    const char* text;
  } Esoteric[] = {{740, "Cant"}, {741, "Time functions"}, {742, "Drop from LoD"}, {744, "Momentum"},
                  {743, "Drag Force"}, {732, "Penetration"}, {735, "Impact Angle"}, {0, ""},
                  {749, "Retained Velocity/Momentum/PF"}, {751, "Retained Kinetic Energy"}, {0, ""},
                  {750, "Power Factor"}, {0, ""}, {747, "Horizontal Velocity"}, {745, "Horizontal Acceleration"},
                  {748, "Vertical Velocity"}, {746, "Vertical Acceleration"}, {0, ""}, {734, "Maximum Range"},
                  {737, "Current Drag Law"}, {736, "All Drag Laws"}};
  // Rows with id 0 in the table stand for separators, not commands.
  for (const auto& item : Esoteric) {
    if (item.id == 0) Sep(e);
    else Item(e, item.id, item.text);
  }
  End(e);
  Sep(e);
}

// Ids run in order from the first one: 402..406, 407..411 or 395..401. Kinds 9, 12 and 30 get no
// step submenu and no separator.
void StepSubmenu(Entries& e, int64_t kind) {
  if (kind == 28) {
    Sub(e, "Angle Step:");
    int id = 402;
    for (const char* t : {"1", "2", "5", "10", "15"}) Item(e, id++, t);
  } else if (kind == 14) {
    Sub(e, "Cant Step:");
    int id = 407;
    for (const char* t : {"1", "2", "5", "15", "30"}) Item(e, id++, t);
  } else if (KindIn(kind, {9, 12, 30})) {
    return;
  } else {
    Sub(e, "Table Step:");
    int id = 395;
    for (const char* t : {"1", "2", "5", "10", "25", "50", "100"}) Item(e, id++, t);
  }
  End(e);
  Sep(e);
}

// The "List Values:" choices of a kind; false when it has none.
bool ListValueItems(Entries& e, int64_t kind) {
  // Computed once for every case. Kinds 0 and 13 share ids 440 and 442..444, so a choice keeps its
  // meaning across those two kinds.
  const std::string l = LengthCaption();
  switch (kind) {
    case 20: Item(e, 415, "MoA"); Item(e, 416, "Degree"); return true;
    case 28:
      Item(e, 413, "Max. Range Values");
      Item(e, 412, "Max. Height Values");
      Item(e, 414, "Elaspsed Time Values");
      return true;
    case 14: Item(e, 423, "∆ Vertival"); Item(e, 424, "∆ Horizontal"); return true;
    case 15: UnitItems(e, 420, "Elapsed Time", "Dwell Time", "Vacuum Time"); return true;
    case 12: {
      int id = 425;
      for (const char* t : {"NearPBR", "NearZero", "Apogee", "FarZero", "FarPBR", "Span"}) Item(e, id++, t);
      return true;
    }
    case 30: Item(e, 438, "Cd.proj Values"); Item(e, 439, "Cd.ref Values"); return true;
    case 7: case 8:
      Item(e, 431, "PoI " + l);
      Item(e, 432, "MoA");
      Item(e, 434, "Mil");
      Item(e, 435, "Click");
      // For kinds 7 and 8, the dot choice appears only for reticle type 0, after its own
      // separator. Kind 0 always lists it.
      if (Setup.ReticleType == 0) {
        Sep(e);
        Item(e, 433, DotLabel());
      }
      return true;
    case 0:
      Item(e, 440, "PoI " + l);
      Item(e, 441, "LoD " + l);
      Item(e, 442, "MoA");
      Item(e, 443, "Mil");
      Item(e, 444, DotLabel());
      Item(e, 445, "Click");
      Item(e, 446, "Energy");
      Item(e, 447, "Momentum");
      return true;
    case 13:
      Item(e, 440, "PoI " + l);
      Item(e, 442, "MoA");
      Item(e, 443, "Mil");
      if (Setup.ReticleType == 0) Item(e, 444, DotLabel());
      return true;
    case 10: case 11:
      Item(e, 453, "PoI @ MV+ " + l);
      Item(e, 452, "PoI @ MV  " + l);
      Item(e, 451, "PoI @ MV- " + l);
      Item(e, 454, "PoI Span  " + l);
      return true;
    default: return false;
  }
}

}  // namespace

// Groups are appended in a fixed order: title, kind list, per-kind options, extent, drag options,
// auxiliary table, go-to items, the two unit submenus, and then print and save.
std::vector<PlotMenuEntry> PlotsMenuEntries() {
  const int64_t kind = PanelState.PlotType;
  const DisplayOptionsRecord& d = DisplayOptions;
  Entries e;
  Item(e, -1, "Plots and Graphs:");
  Sep(e);
  KindItems(e);
  if (KindIn(kind, {0, 7, 8})) Embellishments(e);
  if (KindIn(kind, {7, 8})) SpinDriftItems(e);
  if (kind == 9) {
    Item(e, 752, OnOff(d.ShowMinima, "Remove Minima", "Display Minima"));
    Item(e, 753, OnOff(d.ShowMax, "Display half plot", "Display complete plot"));
    Sep(e);
  }
  if (kind == 8) {
    Item(e, 754, OnOff(d.ShowAffectedRange, "Remove Affected Range", "Display Affected Range"));
    Sep(e);
  }
  // The kinds listed here get no Plot Extent submenu.
  if (!KindIn(kind, {7, 8, 9, 10, 11, 14, 28, 29, 30})) ExtentItems(e);
  if (kind == 30) DragLawOptions(e);
  // Kind 29 replaces the auxiliary-table toggle with the drag-law toggle and a link to the Cd
  // table.
  if (kind == 29) {
    Sep(e);
    Item(e, 786, HalfOrFullDragLaw());
    Item(e, 769, "Go to Cd Table");
  } else {
    Item(e, 785, OnOff(d.ShowAuxTable, "Remove Auxiliary Table", "Display Auxiliary Table"));
  }
  if (kind == 0) {
    Item(e, 765, OnOff(d.ShowIZ, "Remove Impact Zone Detail", "Display Impact Zone Detail"));
    Item(e, 766, OnOff(d.ShowLoD, "Remove Line of Departure", "Display Line of Departure"));
  }
  GoToItems(e, kind);
  Entries units;
  if (ValueUnitItems(units, kind)) {
    Sub(e, "Vertical Unit:");
    Sep(e);
    e.insert(e.end(), units.begin(), units.end());
    End(e);
  }
  // The scratch list still holds the value-unit items. Without clearing it, the range submenu
  // would repeat them.
  units.clear();
  std::string heading;
  if (RangeUnitItems(units, kind, heading)) {
    Sub(e, heading);
    Sep(e);
    e.insert(e.end(), units.begin(), units.end());
    End(e);
  }
  Sep(e);
  Item(e, 783, "Print Image");
  Item(e, 784, "Save Image");
  return e;
}

std::vector<PlotMenuEntry> PlotRangeUnitMenuEntries() {
  Entries units, e;
  std::string heading;
  // Kind 11 gets an empty menu. Otherwise the heading becomes a plain title line, not a submenu.
  if (!RangeUnitItems(units, PanelState.PlotType, heading)) return e;
  Item(e, -1, heading);
  Sep(e);
  e.insert(e.end(), units.begin(), units.end());
  return e;
}

std::vector<PlotMenuEntry> PlotValueUnitMenuEntries() {
  const int64_t kind = PanelState.PlotType;
  Entries e;
  if (kind == 11) return e;
  // Builds an information menu: two note lines, a separator and a Close line.
  auto note = [&e](const char* first, const char* second) {
    Item(e, PlotMenuNoteFirst, first);
    Item(e, PlotMenuNoteSecond, second);
    Sep(e);
    Item(e, -1, "Close");
  };
  if (kind == 28) {
    note("The Vertical unit is dictated", "by the Horizontal Unit Choice");
    return e;
  }
  // Kind 14 is handled before ValueUnitItems, which would count it as fixed and show the note
  // instead of these items.
  if (kind == 14) {
    Item(e, -1, "Vertical/horizontal unit:");
    Sep(e);
    UnitItems(e, 884, "Inch", "cm", "mm");
    return e;
  }
  Entries units;
  if (!ValueUnitItems(units, kind)) {
    note("The Vertical unit is fixed", "by the Plot Choice");
    return e;
  }
  Item(e, -1, "Vertical unit:");
  Sep(e);
  e.insert(e.end(), units.begin(), units.end());
  return e;
}

std::vector<PlotMenuEntry> AuxTableMenuEntries() {
  const int64_t kind = PanelState.PlotType;
  // This is a side effect on the panel state. Drift option 2 is moved to 1 for kinds 7 and 8
  // whenever the reticle type is not 0.
  if (KindIn(kind, {7, 8}) && Setup.ReticleType != 0 && PanelState.DriftOption == 2) PanelState.DriftOption = 1;
  Entries e;
  Item(e, -1, "Auxiliary Table:");
  Sep(e);
  StepSubmenu(e, kind);
  Entries values;
  if (ListValueItems(values, kind)) {
    Sub(e, "List Values:");
    e.insert(e.end(), values.begin(), values.end());
    End(e);
    Sep(e);
  } else if (kind == 17) {
    Sub(e, "List Values");
    UnitItems(e, 880, "Lbf.s", "Grainf.s", "N.s");
    End(e);
  }
  Item(e, 455, "Remove Auxiliary Table");
  Sep(e);
  Item(e, 718, OnOff(DisplayOptions.Gaps, "Remove Table Gaps", "Insert Table Gaps"));
  if (kind == 0 && DisplayOptions.ShowPOIVal == 7) {
    Sep(e);
    Sub(e, "Momentum Units");
    UnitItems(e, 448, "Lbf.s", "Grainf.s", "N.s");
    End(e);
  }
  Sep(e);
  Item(e, 456, "Print Auxiliary Table");
  Item(e, 457, "Save Auxiliary Table as .CSV");
  return e;
}
