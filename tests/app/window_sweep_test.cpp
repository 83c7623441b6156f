// Every window and question the menu bar and the panels' context menus open, on each
// of the eleven panels at the opening size and at a larger one (each panel a test of its
// own), closed by each of its ways out: the close box, Escape, its
// Close/Cancel button and, where that writes nothing but what this test set up, Accept.
// After each the program answers, the menu bar holds all its menus with their items, and
// the panel draws.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/app/command_test_home.h"
#include "tests/app/event_passes.h"
#include "tests/app/menu_spot.h"

#include "app/event_loop.h"
#include "app/main_window.h"
#include "app/menus.h"
#include "app/preferences_window.h"
#include "app/refresh.h"
#include "app/version_check.h"
#include "data/options.h"
#include "data/paths.h"
#include "engine/state.h"
#include "panels/graphics/range_card/range_card.h"
#include "panels/tables/gui/custom_columns_window.h"
#include "platform/qt/gui.h"
#include "platform/qt/gui_internal.h"
#include "platform/qt/gui_testing.h"
#include "tools/bc_calculator/gui/bc_calculator_window.h"
#include "tools/environment/gui/environment_window.h"
#include "tools/projectile_select/gui/select_projectile_window.h"
#include "tools/reticle_manager/gui/reticle_manager_window.h"

namespace {

using command_tests::CommandTest;

enum Way { CloseBox, EscapeKey, CancelButton, AcceptButton };
constexpr Way AllWays[] = {CloseBox, EscapeKey, CancelButton, AcceptButton};
const char* const WayNames[] = {"close box", "Escape", "Close/Cancel", "Accept"};

struct ToolWindow {
  int window;
  int cancel;  // -1: the close box and Escape are its only ways out without a change
  int accept;
  void (*prepareAccept)() = nullptr;  // what the user does first
};

// The reticle manager accepts the row chosen in its list: the custom reticle.
void ChooseFirstCustomReticle() { SetGadgetState(GadCustomReticleList, 0); }

const ToolWindow ToolWindows[] = {
    {EnvironmentWindow, GadEnvReject, GadEnvAccept},
    {BcWindow, BcCancelButton, BcAcceptButton},
    {PreferencesWindow, PrefCancel, PrefAccept},
    {SelectProjectileWindow, SpClose, SpAccept},
    {CustomColumnsWindow, -1, CustomColumnsAccept},
    {ReverseColumnsWindow, -1, ReverseColumnsAccept},
    {ReticleManagerWindow, RmClose, RmAccept, ChooseFirstCustomReticle},
};

const ToolWindow* ToolOf(int window) {
  for (const ToolWindow& t : ToolWindows) {
    if (t.window == window) return &t;
  }
  return nullptr;
}

// The tool window shown last, -1 when none is shown.
int TopToolWindow() {
  int top = -1;
  int order = -1;
  for (const ToolWindow& t : ToolWindows) {
    TolvWindow* widget = WindowWidget(t.window);
    if (widget == nullptr || !widget->isVisible() || widget->shownOrder <= order) continue;
    top = t.window;
    order = widget->shownOrder;
  }
  return top;
}

// While the program waits in a tool window's own loop, gives the window on top the way
// out under test, once per showing (its close box when it has no such button, or when
// it is still open long after), and notes which windows showed.
class WindowCloser {
 public:
  Way way = CloseBox;
  std::vector<int> shown;
  std::vector<int> stuck;

  WindowCloser() {
    QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
    timer_.start(1);
  }

  void Reset(Way w) {
    way = w;
    shown.clear();
    stuck.clear();
    acted_ = -1;
  }

 private:
  QTimer timer_;
  int acted_ = -1;
  int waited_ = 0;

  void Tick() {
    const int top = TopToolWindow();
    if (top < 0) {
      acted_ = -1;
      return;
    }
    if (top == acted_) {
      if (++waited_ < 500) return;
      stuck.push_back(top);  // the way out did not close it
      PostCloseWindowEvent(top);
      waited_ = 0;
      return;
    }
    acted_ = top;
    waited_ = 0;
    shown.push_back(top);
    const ToolWindow* tool = ToolOf(top);
    if (way == AcceptButton && tool->prepareAccept != nullptr) tool->prepareAccept();
    const int button = way == CancelButton ? tool->cancel : (way == AcceptButton ? tool->accept : -1);
    if (way == EscapeKey) {
      SimulateKey(top, KeyEscape);
    } else if (button >= 0 && FindGadget(button) != nullptr && FindGadget(button)->widget->isEnabled()) {
      SimulateClick(button, LeftClick);
    } else {
      PostCloseWindowEvent(top);
    }
  }
};

// A question of the menu bar: its item, and whether its Accept writes nothing but what
// the test set up (Open Existing Setup gets the setup in use; a message only has OK).
struct Question {
  int item;
  bool accept;
};

const Question MenuQuestions[] = {
    {ItemNewSetup, false},      {ItemOpenSetup, true},         {ItemSaveSetupAs, false},
    {ItemRenameSetup, false},   {ItemResetSetups, false},      {ItemMergeDatabase, false},
    {ItemRestoreDatabase, false}, {ItemResetDatabase, false},  {ItemHelpTopics, false},
    {ItemHowTo, false},         {ItemWebsite, false},          {ItemKeyBindings, true},
    {ItemCheckUpdates, true},   {ItemAbout, true},
};

// The menu-bar items that open a tool window.
constexpr int MenuWindows[] = {ItemPreferences,    ItemReticleManagement, ItemAllProjectiles, ItemGroup22,
                               ItemCurrentProjectile, ItemEnvironment,    ItemBcCalculator,   ItemCustomColumns,
                               ItemReverseColumns};

// The spots of each panel's context menus (the statistics menu's button among them).
struct PanelSpots {
  int tab;
  int drawn;  // the gadget that shows what the panel draws
  std::vector<MenuSpot> spots;
};

const std::vector<PanelSpots>& Panels() {
  static const std::vector<PanelSpots> panels = {
      {0, ListTableBody, {{ListTableBody, RightClick, -1}}},
      {1, CanPlot, {{CanPlot, RightClick, -1}, {CanPlot, RightClick, -2}, {CanPlot, RightClick, -3},
                    {ListAuxBody, RightClick, -1}}},
      {2, CanReticle, {{CanReticle, RightClick, -1}}},
      {3, CanRangefinder, {{CanRangefinder, RightClick, -1}}},
      {4, CanDriftFront, {{CanDriftFront, RightClick, -1}}},
      {5, CanCardFront, {{CanCardFront, RightClick, -1}}},
      {6, CanScopeCapFront, {{CanScopeCapFront, RightClick, -1}}},
      {7, CanTapeFront, {{CanTapeFront, RightClick, -1}}},
      {8, CanStatsFront, {{CanStatsFront, RightClick, -1}, {ButStatsMenu, LeftClick, -1}}},
      {9, CanVisual, {{CanVisual, RightClick, -1}}},
      {10, ListSummary, {{ListSummary, RightClick, -1}}},
  };
  return panels;
}

bool AskedSomething() {
  for (const std::string& line : ScriptedDialogLog()) {
    if (line.rfind("Popup|", 0) != 0) return true;
  }
  return false;
}

// The titles of the main window's menu bar, each with how many items its menu holds.
std::vector<std::pair<std::string, int>> MenuBarTitles() {
  std::vector<std::pair<std::string, int>> titles;
  TolvWindow* window = WindowWidget(MainWindow);
  auto* bar = window != nullptr ? qobject_cast<QMenuBar*>(window->menuWidget()) : nullptr;
  if (bar == nullptr) return titles;
  for (QAction* action : bar->actions()) {
    QMenu* menu = action->menu();
    titles.emplace_back(action->text().toStdString(), menu != nullptr ? static_cast<int>(menu->actions().size()) : 0);
  }
  return titles;
}

// How many colours the gadget's canvas shows, or how many rows its list holds.
int DrawnContent(int gadget) {
  GadgetRecord* record = FindGadget(gadget);
  if (record == nullptr) return 0;
  if (record->kind != CanvasGadget) return CountGadgetItems(gadget);
  const QImage& image = record->canvasImage;
  std::set<QRgb> colours;
  for (int y = 0; y < image.height() && colours.size() < 2; y += 7) {
    for (int x = 0; x < image.width() && colours.size() < 2; x += 7) colours.insert(image.pixel(x, y));
  }
  return static_cast<int>(colours.size());
}

class WindowSweepTest : public CommandTest {
 public:
  WindowCloser closer;
  std::string step;
  std::vector<std::pair<std::string, int>> fullBar;
  std::vector<int> fullItems;

  // The program answers, its menu bar is whole and the panel shown draws.
  void Check(const PanelSpots& panel) {
    ASSERT_TRUE(DrainAll()) << step << ": the program does not answer";
    EXPECT_TRUE(closer.stuck.empty()) << step << ": still open after its way out: " << closer.stuck.front();
    EXPECT_EQ(MenuBarTitles(), fullBar) << step;
    EXPECT_EQ(MenuItemNumbers(MenuMain), fullItems) << step;
    EXPECT_EQ(PanelState.PanelTab, panel.tab) << step;
    RefreshMainWindow(0);
    ASSERT_TRUE(DrainAll()) << step;
    EXPECT_GE(DrawnContent(panel.drawn), 2) << step << ": the panel draws nothing";
  }

  void ShowPanel(const PanelSpots& panel) {
    PostMenuEvent(MainWindow, ItemFirstPanel + panel.tab);
    ASSERT_TRUE(DrainAll());
    ASSERT_EQ(PanelState.PanelTab, panel.tab);
  }

  // Chooses the item of the spot's context menu; true when a question or a tool
  // window opened.
  bool ChooseFromSpot(const MenuSpot& s, int item) {
    ClearScriptedDialogs();
    QueuePopupChoice(item);
    ClickMenuSpot(s);
    DrainAll();
    return AskedSomething() || !closer.shown.empty();
  }

  // The context-menu items of the panel that open a window or a question, found by
  // choosing each once with everything cancelled.
  std::vector<std::pair<MenuSpot, int>> FindPopupOpeners(const PanelSpots& panel) {
    std::vector<std::pair<MenuSpot, int>> openers;
    closer.Reset(CloseBox);
    for (const MenuSpot& s : panel.spots) {
      ShowPanel(panel);
      ClearScriptedDialogs();
      ClickMenuSpot(s);
      DrainAll();
      int menu = -1;
      for (const std::string& line : ScriptedDialogLog()) {
        if (line.rfind("Popup|", 0) == 0) menu = std::stoi(line.substr(6));
      }
      EXPECT_GE(menu, 0) << "panel " << panel.tab << " gadget " << s.gadget << ": no menu";
      if (menu < 0) continue;
      for (int item : MenuItemNumbers(menu)) {
        ShowPanel(panel);
        closer.Reset(CloseBox);
        if (ChooseFromSpot(s, item)) openers.push_back({s, item});
      }
    }
    return openers;
  }

  void SweepMenuWindows(const PanelSpots& panel) {
    for (int item : MenuWindows) {
      for (Way way : AllWays) {
        step = "panel " + std::to_string(panel.tab) + ", item " + std::to_string(item) + " by " + WayNames[way];
        closer.Reset(way);
        ClearScriptedDialogs();
        PostMenuEvent(MainWindow, item);
        Check(panel);
        EXPECT_FALSE(closer.shown.empty()) << step << ": no window opened";
        if (PanelState.PanelTab != panel.tab) ShowPanel(panel);
      }
    }
  }

  void SweepMenuQuestions(const PanelSpots& panel) {
    for (const Question& q : MenuQuestions) {
      for (bool accept : {false, true}) {
        if (accept && !q.accept) continue;
        step = "panel " + std::to_string(panel.tab) + ", item " + std::to_string(q.item) +
               (accept ? " accepted" : " cancelled");
        closer.Reset(CloseBox);
        ClearScriptedDialogs();
        if (accept) {
          QueueMessageBoxAnswer(AnswerOk);
          QueueFileDialogAnswer(AppPaths.DataFolder + ::Setup.setupFileName);
        }
        PostMenuEvent(MainWindow, q.item);
        Check(panel);
        EXPECT_TRUE(AskedSomething()) << step << ": nothing was asked";
      }
    }
  }

  void SweepPopupOpeners(const PanelSpots& panel, const std::vector<std::pair<MenuSpot, int>>& openers) {
    for (const auto& [spot, item] : openers) {
      for (Way way : AllWays) {
        step = "panel " + std::to_string(panel.tab) + ", popup item " + std::to_string(item) + " by " +
               WayNames[way];
        ShowPanel(panel);
        closer.Reset(way);
        ChooseFromSpot(spot, item);
        Check(panel);
      }
    }
  }
};

// Each panel is a test of its own, on a program started afresh: swept at the size the
// window opens at, then again at 1400 x 900.
struct SweepCase {
  int panel;  // index into Panels()
};

std::vector<SweepCase> SweepCases() {
  std::vector<SweepCase> cases;
  for (size_t panel = 0; panel < Panels().size(); ++panel) cases.push_back({static_cast<int>(panel)});
  return cases;
}

class EveryWindowAndQuestion : public WindowSweepTest, public testing::WithParamInterface<SweepCase> {};

TEST_P(EveryWindowAndQuestion, OnThePanelAtItsSize) {
  const PanelSpots& panel = Panels()[static_cast<size_t>(GetParam().panel)];
  WebAddresses = WebAddressesUnder("https://127.0.0.1:9/");  // the update check fails at once, here
  Start();
  SetPrinterPdfOutput(home + "sweep.pdf");
  fullBar = MenuBarTitles();
  const std::vector<std::string> titles = {"Setup", "Reticles", "Projectiles", "Display", "Tools", "Help"};
  ASSERT_EQ(fullBar.size(), titles.size());
  for (size_t i = 0; i < titles.size(); ++i) {
    EXPECT_EQ(fullBar[i].first, titles[i]);
    EXPECT_GT(fullBar[i].second, 0) << titles[i];
  }
  // a custom reticle, so that the reticle manager's Accept has one to take
  closer.Reset(CloseBox);
  QueueTextInputAnswer("Sweep Clone");
  OpenReticleManagerWindow();
  SimulateClick(RmClone, LeftClick);
  PostCloseWindowEvent(ReticleManagerWindow);
  RunReticleManagerLoop();
  ASSERT_TRUE(DrainAll());
  fullBar = MenuBarTitles();
  fullItems = MenuItemNumbers(MenuMain);
  ASSERT_EQ(CountCustomReticles(), 1);

  // shot velocities analysed, so that the statistics panel has a picture and its menu
  PostMenuEvent(MainWindow, ItemFirstPanel + 8);
  ASSERT_TRUE(DrainAll());
  SetGadgetText(EdStats, "781\n785\n779\n790\n783\n777\n786");
  PostGadgetEvent(MainWindow, ButAnalyse, LeftClick);
  ASSERT_TRUE(DrainAll());

  // the items that open something are the same at either size: found once
  const auto openers = FindPopupOpeners(panel);
  for (bool larger : {false, true}) {
    SCOPED_TRACE(larger ? "at 1400 x 900" : "at the opening size");
    if (larger) {
      ResizeWindow(MainWindow, Keep, Keep, 1400, 900);
      ASSERT_TRUE(DrainAll());
    }
    ShowPanel(panel);
    SweepMenuWindows(panel);
    SweepMenuQuestions(panel);
    SweepPopupOpeners(panel, openers);
  }
}

INSTANTIATE_TEST_SUITE_P(WindowSweepTest, EveryWindowAndQuestion, testing::ValuesIn(SweepCases()),
                         [](const testing::TestParamInfo<SweepCase>& info) {
                           return "panel_" + std::to_string(Panels()[static_cast<size_t>(info.param.panel)].tab) +
                                  "_at_both_sizes";
                         });

}  // namespace
