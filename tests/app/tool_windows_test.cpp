// Every window that blocks the main window is the main window's modal dialog for the
// window system (a window manager keeps it above the main window, also when the main
// window is clicked), and while it is open a key or a click given to the main window by
// the window system does nothing.
#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>
#include <QWindow>

#include <functional>

#include "app/main_window.h"
#include "app/preferences_window.h"
#include "engine/state.h"
#include "panels/graphics/range_card/gui/reverse_columns_window.h"
#include "panels/graphics/range_card/range_card.h"
#include "panels/tables/gui/custom_columns_window.h"
#include "platform/qt/gui_internal.h"
#include "shell_test_home.h"
#include "tools/bc_calculator/gui/bc_calculator_window.h"
#include "tools/environment/gui/environment_window.h"
#include "tools/projectile_select/gui/select_projectile_window.h"
#include "tools/reticle_manager/gui/reticle_manager_window.h"

namespace {

class ToolWindowsTest : public ProgramTest {};

struct ToolWindow {
  const char* name;
  int window;
  std::function<void()> open;
  std::function<void()> runLoop;  // runs until the queued close box closes it
};

QWindow* SystemWindow(int window) {
  TolvWindow* widget = WindowWidget(window);
  return widget ? widget->windowHandle() : nullptr;
}

// The BC up arrow in the main window's own coordinates, as the window system gives a
// click.
QPoint BcUpArrow() {
  QWidget* arrow = FindGadget(CanBCUp)->widget.data();
  return arrow->mapTo(arrow->window(), arrow->rect().center());
}

// Escape and a click on the BC up arrow, through the window system to the main window.
void KeyAndClickToTheMainWindow() {
  QTest::keyClick(SystemWindow(MainWindow), Qt::Key_Escape);
  QTest::mouseClick(SystemWindow(MainWindow), Qt::LeftButton, Qt::NoModifier, BcUpArrow());
}

const ToolWindow EveryToolWindow[] = {
    {"Environment", EnvironmentWindow, OpenEnvironmentWindow, RunEnvironmentLoop},
    {"BC Calculator", BcWindow, OpenBcCalculator, RunBcCalculatorLoop},
    {"Preferences", PreferencesWindow, OpenPreferencesWindow, RunPreferencesLoop},
    {"Select Projectile", SelectProjectileWindow, [] { OpenSelectProjectileWindow(1); }, RunSelectProjectileLoop},
    {"Custom Table Columns", CustomColumnsWindow, OpenCustomTableColumnsWindow, RunCustomTableColumnsLoop},
    {"Reverse Panel Columns", ReverseColumnsWindow, OpenRangeCardColumnsWindow, RunRangeCardColumnsLoop},
    {"Custom Reticle Management", ReticleManagerWindow, OpenReticleManagerWindow, RunReticleManagerLoop},
};

// The window closed by its close box.
void CloseByTheCloseBox(const ToolWindow& tool) {
  PostCloseWindowEvent(tool.window);
  tool.runLoop();
}

TEST_F(ToolWindowsTest, EveryBlockingWindowIsTheMainWindowsModalDialog) {
  StartQuietly();
  for (const ToolWindow& tool : EveryToolWindow) {
    SCOPED_TRACE(tool.name);
    tool.open();
    ASSERT_FALSE(IsWindowHidden(tool.window));
    QWindow* shown = SystemWindow(tool.window);
    ASSERT_NE(shown, nullptr);
    // what the window manager is told: a dialog transient for the main window, modal
    EXPECT_EQ(shown->transientParent(), SystemWindow(MainWindow));
    EXPECT_EQ(shown->type(), Qt::Dialog);
    EXPECT_EQ(shown->modality(), Qt::ApplicationModal);

    FlushEvents();
    const float bc = ::Setup.BC;
    KeyAndClickToTheMainWindow();
    EXPECT_EQ(QueuedEventCount(), 0) << "the main window took the key or the click";
    EXPECT_EQ(::Setup.BC, bc);

    CloseByTheCloseBox(tool);
    ASSERT_TRUE(IsWindowHidden(tool.window));
    // the main window takes both again: the quit shortcut and the arrow's click
    FlushEvents();
    KeyAndClickToTheMainWindow();
    int quits = 0;
    int arrows = 0;
    for (int kind = WaitForEvent(0); kind != NoEvent; kind = WaitForEvent(0)) {
      quits += kind == MenuEvent && CurrentEventWindow() == MainWindow && CurrentEventMenuItem() == ShortcutQuit;
      arrows += kind == GadgetEvent && CurrentEventGadget() == CanBCUp && CurrentEventSubKind() == LeftClick;
    }
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(arrows, 1);
  }
}

// The main window and every tool window moved over the screen's top left corner (a window
// manager that snaps a dragged window to the edge leaves its border past it) open at that
// corner at the next start, not centred; moved away from the edges, each opens where it was.
TEST_F(ToolWindowsTest, EveryWindowOpensAgainWhereItWasLeft) {
  struct Move {
    const char* what;
    int x, y;            // where the user moved the windows' frames
    int keptX, keptY;    // where they open at the next start
  };
  const Move moves[] = {
      {"over the top left corner", -1, -20, 0, 0},
      {"away from the edges", 40, 30, 40, 30},
  };
  for (const Move& move : moves) {
    SCOPED_TRACE(move.what);
    StartQuietly();
    for (const ToolWindow& tool : EveryToolWindow) {
      tool.open();
      ResizeWindow(tool.window, move.x, move.y, Keep, Keep);
      CloseByTheCloseBox(tool);
    }
    ResizeWindow(MainWindow, move.x, move.y, Keep, Keep);
    RunQueuedPasses();  // the move's events
    ASSERT_NO_FATAL_FAILURE(Restart());
    EXPECT_EQ(GetWindowX(MainWindow), move.keptX);
    EXPECT_EQ(GetWindowY(MainWindow), move.keptY);
    for (const ToolWindow& tool : EveryToolWindow) {
      SCOPED_TRACE(tool.name);
      tool.open();
      EXPECT_EQ(GetWindowX(tool.window), move.keptX);
      EXPECT_EQ(GetWindowY(tool.window), move.keptY);
      CloseByTheCloseBox(tool);
    }
    ShutDown();
    EndPlatform();
  }
}

}  // namespace
