// The menu bar as the user sees it, the input panel's popups and the check
// marks after a change.
#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include <string>
#include <vector>

#include "tests/app/shell_fixture.h"

namespace {

// The bar of the live window 53: the window of its content container.
QMenuBar* MainMenuBar() {
  // Each step can fail (no widget, a top-level that is not a QMainWindow, a menu widget that is
  // not a QMenuBar) and then yields nullptr, which the tests assert against or turn into a missing
  // menu.
  QWidget* content = WidgetOf(ConContent);
  auto* window = content ? qobject_cast<QMainWindow*>(content->window()) : nullptr;
  return window ? qobject_cast<QMenuBar*>(window->menuWidget()) : nullptr;
}

// The texts of a menu's entries: "-" for a separator, "> title" for a sub-menu.
std::vector<std::string> Entries(const QMenu* menu) {
  std::vector<std::string> texts;
  // A missing menu gives the single entry "(no menu)", so it shows up in the EXPECT_EQ diff
  // instead of being dereferenced.
  if (!menu) return {"(no menu)"};
  for (QAction* a : menu->actions()) {
    if (a->isSeparator()) {
      texts.push_back("-");
    } else if (a->menu()) {
      texts.push_back("> " + a->text().toStdString());
    } else {
      texts.push_back(a->text().toStdString());
    }
  }
  return texts;
}

// Returns the first sub-menu whose action text matches exactly, trailing dots and spaces included
// ("Generic Reticles ..." but "Mil-dot Reticles..."); a null menu or no match gives nullptr.
QMenu* SubMenu(const QMenu* menu, const std::string& title) {
  if (!menu) return nullptr;
  for (QAction* a : menu->actions()) {
    if (a->menu() && a->text().toStdString() == title) return a->menu();
  }
  return nullptr;
}

// The same exact-text lookup over the bar's titles; nullptr when the bar is not found.
QMenu* TitleMenu(const std::string& title) {
  QMenuBar* bar = MainMenuBar();
  if (!bar) return nullptr;
  for (QAction* a : bar->actions()) {
    if (a->menu() && a->text().toStdString() == title) return a->menu();
  }
  return nullptr;
}

// Labels every built-in reticle "R" plus its index before each test, so a reticle sub-menu reads
// as a list of library indices in the order it shows them.
class MenuTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    for (int i = 0; i < BuiltInReticleCount; ++i) ReticleLibrary.ReticleMenuLabels[i] = "R" + std::to_string(i);
  }
};

TEST_F(MenuTest, MenuBarTitlesAndItems) {
  BuildMainWindow();
  QMenuBar* bar = MainMenuBar();
  ASSERT_NE(bar, nullptr);
  std::vector<std::string> titles;
  for (QAction* a : bar->actions()) titles.push_back(a->text().toStdString());
  EXPECT_EQ(titles, (std::vector<std::string>{"Setup", "Reticles", "Projectiles", "Display", "Tools", "Help"}));

  // The shortcut is part of each compared text, written after a tab character.
  EXPECT_EQ(Entries(TitleMenu("Setup")),
            (std::vector<std::string>{"New/Clone Setup ...\tCtrl+Shift+N", "Open Existing Setup ...\tCtrl+O",
                                      "Save Current Setup\tCtrl+S", "Save Current Setup as ...\tCtrl+Shift+S",
                                      "Rename Current Setup ...\tCtrl+Shift+R", "-",
                                      "Reset Default Setups ...\tCtrl+Shift+D", "Preferences", "Quit\tCtrl+Q"}));
  QMenu* reticles = TitleMenu("Reticles");
  ASSERT_NE(reticles, nullptr);
  EXPECT_EQ(Entries(reticles),
            (std::vector<std::string>{"> Mil-dot Reticles...", "> MoA Reticles...", "> BDC Reticles...", "-",
                                      "> Generic Reticles ...", "-", "> Custom Reticles ...", "-",
                                      "Custom Reticle Management..."}));
  // Across the four built-in sub-menus R0 to R22 each appear exactly once, not in index order, and
  // the BDC list has a separator between R12 and R6.
  EXPECT_EQ(Entries(SubMenu(reticles, "Mil-dot Reticles...")),
            (std::vector<std::string>{"R0", "R5", "R7", "R8", "R17", "R18", "R14", "R15"}));
  EXPECT_EQ(Entries(SubMenu(reticles, "MoA Reticles...")),
            (std::vector<std::string>{"R1", "R3", "R4", "R19", "R2", "R20"}));
  EXPECT_EQ(Entries(SubMenu(reticles, "BDC Reticles...")),
            (std::vector<std::string>{"R9", "R10", "R11", "R12", "-", "R6", "R16"}));
  EXPECT_EQ(Entries(SubMenu(reticles, "Generic Reticles ...")), (std::vector<std::string>{"R21", "R22", "R13"}));
  // With no custom reticles the sub-menu holds only a placeholder entry.
  EXPECT_EQ(Entries(SubMenu(reticles, "Custom Reticles ...")),
            (std::vector<std::string>{"No Custom Reticles Found"}));
  EXPECT_EQ(Entries(TitleMenu("Projectiles")),
            (std::vector<std::string>{"0.177  (0.100\" - 0.19\")", "0.200  (0.191\" - 0.21\")",
                                      "0.220  (0.211\" - 0.24\")", "0.250  (0.241\" - 0.26\")",
                                      "Bigger (0.261\" - 1.00\")", "-", "All Projectiles", "Current Projectile", "-",
                                      "> Database Management ..."}));
  EXPECT_EQ(Entries(SubMenu(TitleMenu("Projectiles"), "Database Management ...")),
            (std::vector<std::string>{"Merge Database Update ...", "-", "Backup Current Database",
                                      "Restore Database from Backup", "-", "Reset Projectile Database"}));
  EXPECT_EQ(Entries(TitleMenu("Display")),
            (std::vector<std::string>{"Tables", "Plots and Graphs", "Reticle Details", "Rangefinder",
                                      "Vertical Drift", "Range Card", "Scope Cap Label", "Scope Tape",
                                      "SImple Statistics", "Visualisation", "Summary"}));
  EXPECT_EQ(Entries(TitleMenu("Tools")),
            (std::vector<std::string>{"All Imperial Units", "All Metric Units", "-", "Environmental ...",
                                      "BC Calculator ...", "Custom Table Columns ...", "Reverse Panel Columns ..."}));
  EXPECT_EQ(Entries(TitleMenu("Help")),
            (std::vector<std::string>{"Help Topics\tF1", "HowTo\tF2", "TOLV Website\tF3", "-", "Key Bindings", "-",
                                      "Check for updates\tF4", "About"}));
}

// The key equivalents written after the tab fire their items.
TEST_F(MenuTest, KeyEquivalentsFireTheirItems) {
  // The window is shown and pending events are flushed, so the polling below sees only what the
  // keys cause.
  BuildMainWindow();
  SetWindowHidden(MainWindow, false);
  FlushEvents();
  const struct {
    int key;
    int item;
  } keys[] = {{KeyCommand + KeyShift + 'N', ItemNewSetup}, {KeyCommand + 'O', ItemOpenSetup},
              {KeyCommand + 'S', ItemSaveSetup},         {KeyCommand + KeyShift + 'S', ItemSaveSetupAs},
              {KeyCommand + KeyShift + 'R', ItemRenameSetup}, {KeyCommand + KeyShift + 'D', ItemResetSetups},
              {KeyF1, ItemHelpTopics},                   {KeyF1 + 1, ItemHowTo},
              {KeyF1 + 2, ItemWebsite},                  {KeyF1 + 3, ItemCheckUpdates}};
  // Up to 20 events are polled per key until a menu event arrives, skipping others; KeyF1 + 1 to +
  // 3 rely on the function-key constants being consecutive, and the flush keeps leftovers of one
  // key away from the next.
  for (const auto& k : keys) {
    SimulateKey(MainWindow, k.key);
    int kind = NoEvent;
    for (int i = 0; i < 20 && kind != MenuEvent; ++i) kind = PollEvent();
    ASSERT_EQ(kind, MenuEvent) << "key " << k.key;
    EXPECT_EQ(CurrentEventMenuItem(), k.item) << "key " << k.key;
    FlushEvents();
  }
}

// The loop bound re-reads menus.size(), so sub-menus appended during the walk are scanned too: 6
// bar menus, 5 reticle sub-menus and Database Management make 12.
TEST_F(MenuTest, EveryMenuOpens) {
  BuildMainWindow();
  SetWindowHidden(MainWindow, false);
  QMenuBar* bar = MainMenuBar();
  ASSERT_NE(bar, nullptr);
  std::vector<QMenu*> menus;
  for (QAction* a : bar->actions()) menus.push_back(a->menu());
  for (size_t i = 0; i < menus.size(); ++i) {
    for (QAction* a : menus[i]->actions()) {
      if (a->menu()) menus.push_back(a->menu());
    }
  }
  EXPECT_EQ(menus.size(), 12u);
  for (QMenu* menu : menus) {
    // Each menu is hidden after the check, so the next popup is not stacked on it.
    menu->popup(QPoint(10, 10));
    EXPECT_TRUE(menu->isVisible()) << menu->title().toStdString();
    menu->hide();
  }
}

// Custom ids are set at 23 and 25 but not 24: CountCustomReticles counts both, yet the sub-menu
// stops at the gap and lists only "Mine".
TEST_F(MenuTest, CustomReticlesUpToTheFirstGapAndTheManagementItem) {
  for (int index : {23, 25}) ReticleLibrary.ReticleTable[index].id = index;
  ReticleLibrary.ReticleMenuLabels[23] = "Mine";
  ReticleLibrary.ReticleMenuLabels[25] = "After the gap";
  EXPECT_EQ(CountCustomReticles(), 2);
  BuildMainWindow();
  EXPECT_EQ(Entries(SubMenu(TitleMenu("Reticles"), "Custom Reticles ...")), (std::vector<std::string>{"Mine"}));

  // with none, the only entry opens the management window
  ReticleLibrary = ReticleLibraryRecord{};
  // Only the menu bar is rebuilt from the cleared library, and the flush makes the first polled
  // event the simulated choice.
  BuildMainMenu();
  FlushEvents();
  SimulateMenuChoice(MenuMain, ItemReticleManagement);
  ASSERT_EQ(PollEvent(), MenuEvent);
  EXPECT_EQ(CurrentEventMenuItem(), ItemReticleManagement);
}

// The fifth Display entry takes PanelNames[4] as set before the build.
TEST_F(MenuTest, DisplayItemsTakeThePanelNamesOfTheirBuild) {
  PanelNames[4] = "Vertical Drift | Plot";
  BuildMainWindow();
  EXPECT_EQ(Entries(TitleMenu("Display"))[4], "Vertical Drift | Plot");
}

// Built-in indices 0 to 18 map to 559 upward (12 to 571, 18 to 577), 20 and 22 to 578 and 580, 19
// to 581; custom indices map to themselves, as the ends 23 and 47 show.
TEST_F(MenuTest, ReticleItemsAndIndices) {
  const struct {
    int index, item;
  } pairs[] = {{0, 559}, {12, 571}, {18, 577}, {19, 581}, {20, 578}, {22, 580}, {23, 23}, {47, 47}};
  for (const auto& p : pairs) {
    EXPECT_EQ(ReticleMenuItem(p.index), p.item);
    EXPECT_EQ(ReticleIndexOfMenuItem(p.item), p.index);
  }
  // Index 48 and items 582 and 583 fall outside both ranges and give -1.
  EXPECT_EQ(ReticleMenuItem(48), -1);
  EXPECT_EQ(ReticleIndexOfMenuItem(582), -1);
  EXPECT_EQ(ReticleIndexOfMenuItem(583), -1);
}

// In every row the first item is the menu number plus one, e.g. 627 and 628; choosing it must post
// a menu event with that item, while the last list only checks that the menus exist.
TEST_F(MenuTest, InputPanelPopupsOpenWithTheirTitle) {
  BuildMainWindow();
  const struct {
    int menu;
    int firstItem;
  } popups[] = {{627, 628}, {630, 631}, {618, 619}, {637, 638}, {661, 662}, {648, 649}, {613, 614}, {193, 194},
                {201, 202}};
  for (const auto& p : popups) {
    EXPECT_TRUE(MenuExists(p.menu));
    // Flushing before each choice makes the next polled event this choice's.
    FlushEvents();
    SimulateMenuChoice(p.menu, p.firstItem);
    ASSERT_EQ(PollEvent(), MenuEvent) << "menu " << p.menu;
    EXPECT_EQ(CurrentEventMenuItem(), p.firstItem);
  }
  for (int menu : {817, 791, 805, 845, 851, 673, 872, 235}) EXPECT_TRUE(MenuExists(menu)) << "menu " << menu;
}

// Display items follow the tab, 362 plus the tab (tab 3 gives 365, tab 1 gives 363); RetID 19
// marks 581 and 0 marks 559, as in the mapping test.
TEST_F(MenuTest, CheckMarksFollowTheOptions) {
  BuildMainWindow();
  PanelState.PanelTab = 3;
  ::Setup.RetID = 19;
  AppSettings.BCIncrement = 0.01f;
  UpdateMenuChecks();
  EXPECT_TRUE(GetMenuItemChecked(MenuMain, 365));
  EXPECT_FALSE(GetMenuItemChecked(MenuMain, 363));
  EXPECT_TRUE(GetMenuItemChecked(MenuMain, 581));
  EXPECT_FALSE(GetMenuItemChecked(MenuMain, 559));
  EXPECT_TRUE(GetMenuItemChecked(MenuBcIncrement, 615));

  // after a change
  PanelState.PanelTab = 1;
  ::Setup.RetID = 0;
  AppSettings.BCIncrement = 0.005f;
  UpdateMenuChecks();
  EXPECT_FALSE(GetMenuItemChecked(MenuMain, 365));
  EXPECT_TRUE(GetMenuItemChecked(MenuMain, 363));
  EXPECT_TRUE(GetMenuItemChecked(MenuMain, 559));
  EXPECT_FALSE(GetMenuItemChecked(MenuMain, 581));
  // A BC increment of 0.005 leaves all four increment items unchecked.
  for (int item : {614, 615, 616, 617}) EXPECT_FALSE(GetMenuItemChecked(MenuBcIncrement, item));
}

// The panels' context menus as their drawers build them: here just the items.
void NewMenuWithItems(int menu, int first, int last) {
  // Items run from first to last inclusive, each titled with its own number.
  NewPopupMenu(menu);
  for (int item = first; item <= last; ++item) AddMenuItem(item, std::to_string(item));
}

// TableType 5 marks 682 and TableStep 25 marks 692, with 674 and 679 unchecked.
TEST_F(MenuTest, ContextMenuMarksOfTheCurrentPanelOnly) {
  BuildMainWindow();
  NewMenuWithItems(MenuTables, 674, 721);
  PanelState.PanelTab = 0;
  PanelState.TableType = 5;
  PanelState.InclineMD = 2;
  PanelState.TableStep = 25;
  UpdateMenuChecks();
  EXPECT_TRUE(GetMenuItemChecked(MenuTables, 682));
  EXPECT_FALSE(GetMenuItemChecked(MenuTables, 679));
  EXPECT_FALSE(GetMenuItemChecked(MenuTables, 674));
  EXPECT_TRUE(GetMenuItemChecked(MenuTables, 692));

  // another panel: the Tables menu keeps its marks
  PanelState.PanelTab = 8;
  PanelState.TableType = 0;
  // With another panel shown, the Tables marks stay as they were, so only the current panel's menu
  // is updated.
  UpdateMenuChecks();
  EXPECT_TRUE(GetMenuItemChecked(MenuTables, 682));
  EXPECT_FALSE(GetMenuItemChecked(MenuTables, 674));

  NewMenuWithItems(MenuPlots, 723, 790);
  PanelState.PanelTab = 1;
  PanelState.PlotType = 19;
  DisplayOptions.ShowDots = 0;
  DisplayOptions.ShowNDots = 1;
  // With ShowDots 0 neither 756 nor 757 is checked; turning it on checks 757 and still leaves 756
  // clear.
  UpdateMenuChecks();
  EXPECT_TRUE(GetMenuItemChecked(MenuPlots, 732));
  EXPECT_FALSE(GetMenuItemChecked(MenuPlots, 756));
  EXPECT_FALSE(GetMenuItemChecked(MenuPlots, 757));
  DisplayOptions.ShowDots = 1;
  UpdateMenuChecks();
  EXPECT_TRUE(GetMenuItemChecked(MenuPlots, 757));
  EXPECT_FALSE(GetMenuItemChecked(MenuPlots, 756));
}

}  // namespace
