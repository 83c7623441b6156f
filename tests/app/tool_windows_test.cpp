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

TEST_F(ToolWindowsTest, EveryBlockingWindowIsTheMainWindowsModalDialog) {
  const ToolWindow windows[] = {
      {"Environment", EnvironmentWindow, OpenEnvironmentWindow, RunEnvironmentLoop},
      {"BC Calculator", BcWindow, OpenBcCalculator, RunBcCalculatorLoop},
      {"Preferences", PreferencesWindow, OpenPreferencesWindow, RunPreferencesLoop},
      {"Select Projectile", SelectProjectileWindow, [] { OpenSelectProjectileWindow(1); }, RunSelectProjectileLoop},
      {"Custom Table Columns", CustomColumnsWindow, OpenCustomTableColumnsWindow, RunCustomTableColumnsLoop},
      {"Reverse Panel Columns", ReverseColumnsWindow, OpenRangeCardColumnsWindow, RunRangeCardColumnsLoop},
      {"Custom Reticle Management", ReticleManagerWindow, OpenReticleManagerWindow, RunReticleManagerLoop},
  };
  StartQuietly();
  for (const ToolWindow& tool : windows) {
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

    PostCloseWindowEvent(tool.window);
    tool.runLoop();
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

}  // namespace
