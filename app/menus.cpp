// The menu bar, the input panel's popups and the check marks of option items.
#include "app/menus.h"

#include <cstdint>
#include <initializer_list>
#include <string>

#include "app/main_window.h"
#include "app/title.h"
#include "data/options.h"
#include "data/preferences.h"
#include "data/reticle_library.h"
#include "engine/state.h"
#include "platform/qt/gui.h"

namespace {

// A plain item or a separator (item 0) of a menu listing.
struct MenuLine {
  // Zero marks a separator, and AddLines then ignores the text, so separators are written as {0,
  // ""} and 0 can never be a real item.
  int item;
  const char* text;
};

// Adds the lines in the order given to the menu being built, so a listing's order is its on-screen
// order.
void AddLines(std::initializer_list<MenuLine> lines) {
  for (const MenuLine& line : lines) {
    if (line.item == 0) {
      AddMenuSeparator();
    } else {
      AddMenuItem(line.item, line.text);
    }
  }
}

// Each index gives its item through ReticleMenuItem and its label from ReticleMenuLabels at the
// same index. The listing order, not the index order, therefore decides placement; 17 and 18, for
// example, sit between 8 and 14.
void AddReticleItems(std::initializer_list<int> indices) {
  for (int index : indices) AddMenuItem(ReticleMenuItem(index), ReticleLibrary.ReticleMenuLabels[index]);
}

// ItemPreferences and ItemQuit have negative numbers but are added like any other item.
void BuildSetupMenu() {
  AddMenuTitle("Setup");
  AddLines({{ItemNewSetup, "New/Clone Setup ...\tCmd+Shift+N"},
            {ItemOpenSetup, "Open Existing Setup ...\tCmd+O"},
            {ItemSaveSetup, "Save Current Setup\tCmd+S"},
            {ItemSaveSetupAs, "Save Current Setup as ...\tCmd+Shift+S"},
            {ItemRenameSetup, "Rename Current Setup ...\tCmd+Shift+R"},
            {0, ""},
            {ItemResetSetups, "Reset Default Setups ...\tCmd+Shift+D"},
            {ItemPreferences, "Preferences"},
            {ItemQuit, "Quit\tCmd+Q"}});
}

// Each BeginSubMenu is closed by EndSubMenu before the next submenu starts. customCount only
// chooses between the placeholder and the label scan; it does not limit how far the scan goes.
void BuildReticlesMenu(int customCount) {
  AddMenuTitle("Reticles");
  BeginSubMenu("Mil-dot Reticles...");
  AddReticleItems({0, 5, 7, 8, 17, 18, 14, 15});
  EndSubMenu();
  BeginSubMenu("MoA Reticles...");
  AddReticleItems({1, 3, 4, 19, 2, 20});
  EndSubMenu();
  BeginSubMenu("BDC Reticles...");
  AddReticleItems({9, 10, 11, 12});
  AddMenuSeparator();
  AddReticleItems({6, 16});
  EndSubMenu();
  AddMenuSeparator();
  BeginSubMenu("Generic Reticles ...");
  AddReticleItems({21, 22, 13});
  EndSubMenu();
  AddMenuSeparator();
  BeginSubMenu("Custom Reticles ...");
  // customCount comes from the table ids counted by CountCustomReticles, while the listing below
  // stops on labels, so the two can disagree.
  if (customCount == 0) {
    // the same number as the management item, so choosing it opens the manager
    AddMenuItem(ItemReticleManagement, "No Custom Reticles Found");
  } else {
    // listed up to the first entry without a label
    for (int index = FirstCustomReticle; index <= ItemLastCustomReticle; ++index) {
      // The first empty label ends the listing, so a used entry after an unlabelled gap is not
      // offered.
      const std::string& label = ReticleLibrary.ReticleMenuLabels[index];
      if (label.empty()) break;
      AddMenuItem(index, label);
    }
  }
  EndSubMenu();
  AddMenuSeparator();
  // This item and the placeholder share ItemReticleManagement, so both reach the same handler.
  AddMenuItem(ItemReticleManagement, "Custom Reticle Management...");
}

// The trailing separator of the first listing divides Current Projectile from the Database
// Management submenu that follows.
void BuildProjectilesMenu() {
  AddMenuTitle("Projectiles");
  AddLines({{ItemGroup177, "0.177  (0.100\" - 0.19\")"},
            {ItemGroup20, "0.200  (0.191\" - 0.21\")"},
            {ItemGroup22, "0.220  (0.211\" - 0.24\")"},
            {ItemGroup25, "0.250  (0.241\" - 0.26\")"},
            {ItemGroupBigger, "Bigger (0.261\" - 1.00\")"},
            {0, ""},
            {ItemAllProjectiles, "All Projectiles"},
            {ItemCurrentProjectile, "Current Projectile"},
            {0, ""}});
  BeginSubMenu("Database Management ...");
  AddLines({{ItemMergeDatabase, "Merge Database Update ..."},
            {0, ""},
            {ItemBackupDatabase, "Backup Current Database"},
            {ItemRestoreDatabase, "Restore Database from Backup"},
            {0, ""},
            {ItemResetDatabase, "Reset Projectile Database"}});
  EndSubMenu();
}

// Items are numbered ItemFirstPanel + panel, the same numbers UpdateMenuChecks marks from
// PanelState.PanelTab.
void BuildDisplayMenu() {
  AddMenuTitle("Display");
  for (int panel = 0; panel < PanelCount; ++panel) AddMenuItem(ItemFirstPanel + panel, PanelNames[panel]);
}

void BuildToolsMenu() {
  AddMenuTitle("Tools");
  AddLines({{ItemAllImperial, "All Imperial Units"},
            {ItemAllMetric, "All Metric Units"},
            {0, ""},
            {ItemEnvironment, "Environmental ..."},
            {ItemBcCalculator, "BC Calculator ..."},
            {ItemCustomColumns, "Custom Table Columns ..."},
            {ItemReverseColumns, "Reverse Panel Columns ..."}});
}

void BuildHelpMenu() {
  AddMenuTitle("Help");
  AddLines({{ItemHelpTopics, "Help Topics\tF1"},
            {ItemHowTo, "HowTo\tF2"},
            {ItemWebsite, "TOLV Website\tF3"},
            {0, ""},
            {ItemKeyBindings, "Key Bindings"},
            {0, ""},
            {ItemCheckUpdates, "Check for updates\tF4"},
            {ItemAbout, "About"}});
}

// A popup that opens with its title line and a separator.
void NewTitledPopup(int menu, const char* title, std::initializer_list<MenuLine> lines) {
  // When NewPopupMenu reports failure the title and lines are skipped. Otherwise item -1 gives the
  // title line, and the separator keeps it apart from the choices.
  if (NewPopupMenu(menu) < 0) return;
  AddMenuItem(-1, title);
  AddMenuSeparator();
  AddLines(lines);
}

// ---------------------------------------------------------------------------
// Check marks

// Marks item[i] exactly when value equals i.
void MarkChoice(int menu, std::initializer_list<int> items, int64_t value) {
  // Positions are compared with value, so a value outside 0..count-1, such as -1, checks nothing.
  // For example, TableType 2 checks 676 and clears 674, 675, 677 and 678.
  int64_t i = 0;
  for (int item : items) SetMenuItemChecked(menu, item, value == i++);
}

// Marks item[i] exactly when value equals values[i].
void MarkValue(int menu, std::initializer_list<int> items, std::initializer_list<int64_t> values, int64_t value) {
  // Items beyond the end of values are always cleared. For example, TableStep 25 checks 692 and
  // clears the other six.
  auto v = values.begin();
  for (int item : items) {
    SetMenuItemChecked(menu, item, v != values.end() && *v == value);
    if (v != values.end()) ++v;
  }
}

// Plot-kind items of the Plots context menu, indexed by PlotType (0..30).
constexpr int PlotKindItems[] = {723, 724, 725, 726, 727, 728, 733, 729, 730, 731, 767, 768, 738, 739, 740, 741,
                                 742, 744, 743, 732, 735, 749, 751, 750, 747, 745, 748, 746, 734, 736, 737};

// Types 0..4 are marked in the first group and 6..10 in the MarkValue group; type 5 checks neither
// and shows only in the incline group.
void MarkTablesMenu() {
  const PanelStateRecord& p = PanelState;
  MarkChoice(MenuTables, {674, 675, 676, 677, 678}, p.TableType);
  // The incline items apply only to table type 5; any other type passes -1 and clears all four.
  // Their order is not numeric: InclineMD 1 checks 681, and 3 checks 680.
  const int64_t incline = p.TableType == 5 ? p.InclineMD : -1;
  MarkChoice(MenuTables, {679, 681, 682, 680}, incline);
  MarkValue(MenuTables, {683, 684, 685, 686, 687}, {6, 7, 8, 9, 10}, p.TableType);
  MarkValue(MenuTables, {688, 689, 690, 691, 692, 693, 694}, {1, 2, 5, 10, 25, 50, 100}, p.TableStep);
  MarkValue(MenuTables, {713, 714, 715, 716, 717}, {1, 2, 5, 10, 15}, p.MRStep);
  MarkChoice(MenuTables, {719, 720, 721}, p.CdRefTableStep);
  MarkChoice(MenuTables, {706, 707, 708, 709, 710}, p.TableExtent);
}

// For PanelTab 1 both MenuAuxTable and MenuPlots are marked from the same records.
void MarkPlotsMenus() {
  const PanelStateRecord& p = PanelState;
  const DisplayOptionsRecord& d = DisplayOptions;
  MarkValue(MenuAuxTable, {407, 408, 409, 410, 411}, {1, 2, 5, 15, 30}, p.CantStep);
  MarkValue(MenuAuxTable, {402, 403, 404, 405, 406}, {1, 2, 5, 10, 15}, p.MRStep);
  MarkValue(MenuAuxTable, {395, 396, 397, 398, 399, 400, 401}, {1, 2, 5, 10, 25, 50, 100}, p.TableStep);
  MarkChoice(MenuAuxTable, {431, 432, 433, 434, 435}, p.DriftOption);
  MarkChoice(MenuAuxTable, {423, 424}, p.CantOption);
  MarkChoice(MenuAuxTable, {420, 421, 422}, p.TimeOption);
  MarkChoice(MenuAuxTable, {425, 426, 427, 428, 429, 430}, p.PBROption);
  // The item lists are not in numeric order: ShowPOIVal 1 checks 442, and 5 checks 441.
  MarkChoice(MenuAuxTable, {440, 442, 443, 444, 445, 441, 446, 447}, d.ShowPOIVal);
  MarkChoice(MenuAuxTable, {413, 412, 414}, d.ShowMRVal);
  MarkChoice(MenuAuxTable, {415, 416}, d.ShowImpactAsDeg);
  MarkChoice(MenuAuxTable, {453, 452, 451, 454}, d.ShowMaxMinPOI);
  // One entry per PlotType 0..30, so a PlotType outside that range checks no plot kind.
  for (int kind = 0; kind < static_cast<int>(std::size(PlotKindItems)); ++kind) {
    SetMenuItemChecked(MenuPlots, PlotKindItems[kind], p.PlotType == kind);
  }
  // With ShowDots 0, or with any ShowNDots other than 0 or 1, both 756 and 757 are cleared.
  SetMenuItemChecked(MenuPlots, 756, d.ShowDots == 1 && d.ShowNDots == 0);
  SetMenuItemChecked(MenuPlots, 757, d.ShowDots == 1 && d.ShowNDots == 1);
  MarkChoice(MenuPlots, {760, 759, 761}, Setup.Twist);
  MarkChoice(MenuPlots, {763, 762, 764}, Setup.Pellet);
  MarkChoice(MenuPlots, {778, 779, 780, 781, 782}, p.PlotExtent);
}

// Only the current tab's menu is marked; the others keep their old marks until their tab is
// current at a later call. A PanelTab outside 0..6 marks nothing.
void MarkCurrentPanelMenu() {
  const PanelStateRecord& p = PanelState;
  const DisplayOptionsRecord& d = DisplayOptions;
  switch (p.PanelTab) {
    case 0:
      MarkTablesMenu();
      break;
    case 1:
      MarkPlotsMenus();
      break;
    case 2:
      MarkChoice(MenuReticleView, {756, 757}, d.ShowNDots);
      MarkChoice(MenuReticleView, {792, 793}, p.LHS2);
      MarkChoice(MenuReticleView, {794, 795, 796, 797, 798, 799, 800, 801, 802}, p.POIMode);
      break;
    case 3:
      MarkChoice(MenuRangefinder, {873, 874}, d.ShowNDots);
      MarkChoice(MenuRangefinder, {875, 876, 877}, d.ShowCircles);
      break;
    case 4:
      // These two items are independent switches, so each is set on its own rather than as one
      // choice.
      SetMenuItemChecked(MenuVerticalDrift, 846, Setup.ignoredv == 1);
      SetMenuItemChecked(MenuVerticalDrift, 847, Setup.ignorehw == 1);
      break;
    case 5:
      MarkChoice(MenuRangeCard, {822, 823}, d.ShowNDots);
      MarkChoice(MenuRangeCard, {826, 827, 828}, p.LHS1);
      MarkChoice(MenuRangeCard, {832, 833, 834, 835, 836, 837, 838, 839, 840}, p.RangeCardOption);
      break;
    case 6:
      MarkChoice(MenuScopeCap, {812, 813, 814}, p.LHS);
      MarkChoice(MenuScopeCap, {756, 757}, d.ShowNDots);
      break;
    default:
      break;
  }
}

}  // namespace

// The mapping is range by range. For example, index 5 gives 564, index 21 gives 579 and custom
// index 30 gives 30.
int ReticleMenuItem(int index) {
  if (index >= 0 && index <= 18) return 559 + index;
  if (index == 19) return 581;
  if (index >= 20 && index <= 22) return 558 + index;
  if (index >= ItemFirstCustomReticle && index <= ItemLastCustomReticle) return index;
  return -1;
}

// The inverse of ReticleMenuItem. For example, item 579 gives 21 and 581 gives 19, while 582, 583
// and any other unlisted number give -1.
int ReticleIndexOfMenuItem(int item) {
  if (item >= 559 && item <= 577) return item - 559;
  if (item == 581) return 19;
  if (item >= 578 && item <= 580) return item - 558;
  if (item >= ItemFirstCustomReticle && item <= ItemLastCustomReticle) return item;
  return -1;
}

// An entry counts as used when its id is 0 or more; the scan covers MaxCustomReticles entries from
// FirstCustomReticle.
int CountCustomReticles() {
  int count = 0;
  for (int index = FirstCustomReticle; index < FirstCustomReticle + MaxCustomReticles; ++index) {
    if (ReticleLibrary.ReticleTable[index].id >= 0) ++count;
  }
  return count;
}

// Custom reticles are counted first so the Reticles menu can choose its placeholder. An existing
// bar is discarded so a repeated call rebuilds from current data. If the bar cannot be created no
// menu is built, and the result is still 0.
int BuildMainMenu() {
  const int customCount = CountCustomReticles();
  if (MenuExists(MenuMain)) DiscardMenu(MenuMain);
  if (CreateMenuBar(MenuMain, WindowHandle(MainWindow)) < 0) return 0;
  BuildSetupMenu();
  BuildReticlesMenu(customCount);
  BuildProjectilesMenu();
  BuildDisplayMenu();
  BuildToolsMenu();
  BuildHelpMenu();
  return 0;
}

void BuildInputPanelPopups() {
  NewTitledPopup(MenuZeroOptions, "Zero Options ...", {{628, "Set Single Zero"}, {629, "Zero on Target Range"}});
  NewTitledPopup(MenuDisplayOptions, "Display Options ...",
                 {{631, "Display All"}, {632, "Display Current"}, {633, "Display None"}});
  NewTitledPopup(MenuSightHeight, "Sight Height ...",
                 {{619, "Low"}, {620, "Low/medium"}, {621, "Medium"}, {622, "Medium/high"}, {623, "High"},
                  {0, ""}, {624, "FT Normal"}, {625, "FT Medium"}, {626, "FT High"}});
  NewTitledPopup(MenuClickSize, "Click Size ...",
                 {{638, "1 Inch per click @ 100 Yard"}, {639, "1/2 Inch per click @ 100 Yard"},
                  {640, "1/4 Inch per click @ 100 Yard"}, {641, "1/8 Inch per click @ 100 Yard"},
                  {0, ""}, {642, "1 MoA per click"}, {643, "1/2 MoA per click"}, {644, "1/4 MoA per click"},
                  {645, "1/8 MoA per click"}, {0, ""}, {646, "1/10 Mil per click"}, {647, "1/20 Mil per click"}});
  NewTitledPopup(MenuWindSpeed, "Wind Speed ...",
                 {{662, "Calm"}, {663, "Light Air"}, {664, "Light Breeze"}, {665, "Gentle Breeze"},
                  {666, "Moderate Breeze"}, {667, "Fresh Breeze"}, {668, "Strong Breeze"}, {669, "Near Gale"},
                  {670, "Gale"}, {671, "Strong Gale"}, {672, "Whole Gale"}});
  NewTitledPopup(MenuWindFrom, "Wind FROM ...",
                 {{649, "12 o'clock (0\xC2\xB0)"}, {650, "1 o'clock (30\xC2\xB0)"}, {651, "2 o'clock (60\xC2\xB0)"},
                  {652, "3 o'clock (90\xC2\xB0)"}, {653, "4 o'clock (120\xC2\xB0)"}, {654, "5 o'clock (150\xC2\xB0)"},
                  {655, "6 o'clock (180\xC2\xB0)"}, {656, "7 o'clock (210\xC2\xB0)"}, {657, "8 o'clock (240\xC2\xB0)"},
                  {658, "9 o'clock (270\xC2\xB0)"}, {659, "10 o'clock (300\xC2\xB0)"},
                  {660, "11 o'clock (330\xC2\xB0)"}});
  NewTitledPopup(MenuBcIncrement, "\xC2\xB1 BC Increment ...",
                 {{614, "0.1"}, {615, "0.01"}, {616, "0.001"}, {617, "0.0001"}});
  NewTitledPopup(MenuBcVariation, "BC Variation ...",
                 {{194, "None"}, {0, ""}, {195, "\xC2\xB1 1%"}, {196, "\xC2\xB1 5%"}, {197, "\xC2\xB1 10%"},
                  {198, "\xC2\xB1 15%"}, {199, "\xC2\xB1 20%"}, {200, "\xC2\xB1 25%"}});
  NewTitledPopup(MenuMvVariation, "MV Variation ...",
                 {{202, "None"}, {0, ""}, {203, "\xC2\xB1 1%"}, {204, "\xC2\xB1 2%"}, {205, "\xC2\xB1 3%"},
                  {206, "\xC2\xB1 4%"}, {207, "\xC2\xB1 5%"}});
  // first versions; their owners rebuild them before they can be shown
  for (int menu : {MenuRangeCard, MenuReticleView, MenuScopeCap, MenuVerticalDrift, MenuSummary, MenuTables,
                   MenuRangefinder, MenuIntercepts}) {
    // The results are ignored, and these popups get no items here.
    NewPopupMenu(menu);
  }
}

void UpdateMenuChecks() {
  MarkCurrentPanelMenu();
  // Every index 0..47 maps to an item, so each reticle item is set and only the one equal to
  // Setup.RetID is checked; a RetID outside 0..47 checks none.
  for (int index = 0; index <= ItemLastCustomReticle; ++index) {
    SetMenuItemChecked(MenuMain, ReticleMenuItem(index), Setup.RetID == index);
  }
  // These are compared exactly with the float literals that BcIncrementCommand stores, so an
  // increment chosen in the popup matches its entry; any other value leaves all four unchecked.
  const float increments[] = {0.1f, 0.01f, 0.001f, 0.0001f};
  const int incrementItems[] = {614, 615, 616, 617};
  for (int i = 0; i < 4; ++i) {
    SetMenuItemChecked(MenuBcIncrement, incrementItems[i], AppSettings.BCIncrement == increments[i]);
  }
  for (int panel = 0; panel < PanelCount; ++panel) {
    SetMenuItemChecked(MenuMain, ItemFirstPanel + panel, PanelState.PanelTab == panel);
  }
}
