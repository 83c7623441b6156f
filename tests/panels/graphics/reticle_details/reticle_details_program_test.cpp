// The Reticle Details panel in the whole program: reached from the Display menu, its
// double click, its popup and items through the shell, and screenshots at two window
// sizes for a reviewer (TOLV_ARTIFACTS).
#include <gtest/gtest.h>

#include <string>

#include "app/event_loop.h"
#include "app/layout.h"
#include "app/main_window.h"
#include "app/menus.h"
#include "data/options.h"
#include "data/paths.h"
#include "platform/base/png.h"
#include "tests/app/shell_test_home.h"
#include "tests/panels/graphics/common/graphics_test_support.h"

namespace {

// Fixture for driving the whole program; every test calls ShowReticlePanel first, so the panel is
// on tab 2 before any gadget event is posted.
class ReticleProgramTest : public ProgramTest {
 protected:
  // Each ASSERT here ends only this helper on failure, as gtest does for void helpers, so the
  // calling test goes on and reports its own failures.
  void ShowReticlePanel() {
    StartQuietly();
    PostMenuEvent(MainWindow, ItemFirstPanel + 2);
    RunQueuedPasses();
    ASSERT_EQ(PanelState.PanelTab, 2);
    ASSERT_FALSE(IsGadgetHidden(CanReticle));
  }

  // The screenshot is saved under the test home, kept as an artifact, then decoded to check that
  // it is as wide as the window.
  void Shot(int width, int height, const std::string& name) {
    ResizeWindow(MainWindow, Keep, Keep, width, height);
    // Queued passes run both before and after LayoutPanels, so the layout sees the new window size
    // and the redraw it causes is finished before the capture.
    RunQueuedPasses();
    LayoutPanels();
    RunQueuedPasses();
    const std::string path = home + name;
    ASSERT_TRUE(SaveWindowScreenshot(MainWindow, path));
    KeepArtifact(path, name);
    RgbaImage shot;
    ASSERT_TRUE(DecodePngFile(path, shot));
    EXPECT_EQ(shot.width, GetWindowWidth(MainWindow));
  }
};

// A double click moves POIMode one step through 0..7 and wraps to 0 after 7. An out-of-range 8
// also goes to 0, as the last case checks.
TEST_F(ReticleProgramTest, DoubleClickCyclesTheInterceptDetail) {
  ShowReticlePanel();
  const struct {
    int64_t before, after;
  } cases[] = {{0, 1}, {1, 2}, {6, 7}, {7, 0}, {8, 0}};
  for (const auto& c : cases) {
    PanelState.POIMode = c.before;
    PostGadgetEvent(MainWindow, CanReticle, LeftDoubleClick);
    RunQueuedPasses();
    EXPECT_EQ(PanelState.POIMode, c.after) << c.before;
    // The checked item is 794 plus the new mode, so mode 1 checks 795 and a wrap to 0 checks 794.
    EXPECT_TRUE(GetMenuItemChecked(MenuReticleView, static_cast<int>(794 + c.after)));
  }
}

// The right click opens popup 791, and the queued choice 793 is taken from it. That choice sets
// LHS2 to 1 and moves the check mark from 792 to 793.
TEST_F(ReticleProgramTest, PopupItemsGoThroughTheShell) {
  ShowReticlePanel();
  QueuePopupChoice(793);
  PostGadgetEvent(MainWindow, CanReticle, RightClick);
  RunQueuedPasses();
  EXPECT_EQ(ScriptedDialogLog().back(), "Popup|791");
  EXPECT_EQ(PanelState.LHS2, 1);
  EXPECT_TRUE(GetMenuItemChecked(MenuReticleView, 793));
  EXPECT_FALSE(GetMenuItemChecked(MenuReticleView, 792));
  // the momentum unit items appear with the momentum detail
  PostMenuEvent(MainWindow, 800);
  RunQueuedPasses();
  EXPECT_EQ(PanelState.POIMode, 6);
  PostMenuEvent(MainWindow, 882);
  RunQueuedPasses();
  EXPECT_EQ(AppSettings.UseMomentumUnit, 2);
  // Save Image writes the hidden full-size picture
  QueueFileDialogAnswer(home + "shot.jpg");
  PostMenuEvent(MainWindow, 804);
  RunQueuedPasses();
  RgbaImage saved;
  ASSERT_TRUE(DecodePngFile(home + "shot.png", saved));
  EXPECT_EQ(saved.width, 500);
  EXPECT_EQ(saved.height, 550);
  EXPECT_EQ(AppPaths.UserPath, home);
  // the PBR detail toggles
  PostMenuEvent(MainWindow, 807);
  RunQueuedPasses();
  EXPECT_EQ(DisplayOptions.ShowLabelPBR, 0);
}

// The canvas width at 1400x900 is kept so the smaller metric shot can be checked for a narrower
// canvas. ItemAllMetric also sets the range unit state to 2.
TEST_F(ReticleProgramTest, ScreenshotsAtTwoSizes) {
  ShowReticlePanel();
  Shot(1400, 900, "reticle-details-window-1400x900.png");
  const int wide = GadgetWidth(CanReticle);
  PostMenuEvent(MainWindow, ItemAllMetric);
  RunQueuedPasses();
  Shot(900, 640, "reticle-details-window-900x640-metric.png");
  EXPECT_LT(GadgetWidth(CanReticle), wide);
  EXPECT_EQ(Units.StateTR, 2);
}

}  // namespace
