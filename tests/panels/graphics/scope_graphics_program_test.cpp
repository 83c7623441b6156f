// The Rangefinder, Scope Cap Label and Scope Tape panels in the whole program: reached
// from the Display menu, their double clicks, popups and settings through the shell, and
// screenshots at two window sizes for a reviewer (TOLV_ARTIFACTS).
#include <gtest/gtest.h>

#include <string>

#include "app/event_loop.h"
#include "app/layout.h"
#include "app/main_window.h"
#include "app/menus.h"
#include "data/options.h"
#include "data/paths.h"
#include "engine/reticle_config.h"
#include "engine/state.h"
#include "panels/plots/drawing/drawing.h"
#include "platform/base/png.h"
#include "tests/app/shell_test_home.h"
#include "tests/panels/graphics/common/graphics_test_support.h"

namespace {

class ScopeGraphicsProgramTest : public ProgramTest {
 protected:
  // Starts the program quietly, then opens the panel through its Display menu item, which is
  // ItemFirstPanel offset by the panel number. Queued passes must run before the tab and the
  // gadget are checked. A failed ASSERT here returns only from this helper, so the calling test
  // goes on.
  void ShowPanel(int64_t panel, int visible) {
    StartQuietly();
    PostMenuEvent(MainWindow, ItemFirstPanel + static_cast<int>(panel));
    RunQueuedPasses();
    ASSERT_EQ(PanelState.PanelTab, panel);
    ASSERT_FALSE(IsGadgetHidden(visible));
  }

  // Queued passes run after the resize so that its events are handled before LayoutPanels. They
  // run again so that the redraw lands before the screenshot is saved under home and kept as an
  // artifact.
  void Shot(int width, int height, const std::string& name) {
    ResizeWindow(MainWindow, Keep, Keep, width, height);
    RunQueuedPasses();
    LayoutPanels();
    RunQueuedPasses();
    const std::string path = home + name;
    ASSERT_TRUE(SaveWindowScreenshot(MainWindow, path));
    KeepArtifact(path, name);
  }

  // The large shot is taken first, and the gadget's width is noted at that size. The program then
  // switches to metric and takes the smaller shot. At the smaller size the gadget may shrink but
  // must not grow, must stay visible and must leave no non-finite pixels.
  void TwoSizes(int visible, const std::string& stem) {
    Shot(1400, 900, stem + "-1400x900.png");
    const int wide = GadgetWidth(visible);
    PostMenuEvent(MainWindow, ItemAllMetric);
    RunQueuedPasses();
    Shot(900, 640, stem + "-900x640-metric.png");
    EXPECT_LE(GadgetWidth(visible), wide);
    EXPECT_FALSE(IsGadgetHidden(visible));
    EXPECT_EQ(NonFinitePixelCount(), 0);
  }
};

TEST_F(ScopeGraphicsProgramTest, RangefinderDoubleClickStepsTheIndicators) {
  ShowPanel(3, CanRangefinder);
  DisplayOptions.ShowCircles = 0;
  // Each double click moves ShowCircles from 0 to 1, to 2 and back to 0. The Rangefinder menu
  // checks the item of the new value: 875 for 0, 876 for 1 and 877 for 2.
  for (int64_t expected : {1, 2, 0}) {
    PostGadgetEvent(MainWindow, CanRangefinder, LeftDoubleClick);
    RunQueuedPasses();
    EXPECT_EQ(DisplayOptions.ShowCircles, expected);
    EXPECT_TRUE(GetMenuItemChecked(MenuRangefinder, static_cast<int>(expected == 0 ? 875 : expected == 1 ? 876 : 877)));
  }
  DisplayOptions.ShowCircles = 1;
  TwoSizes(CanRangefinder, "rangefinder-window");
}

TEST_F(ScopeGraphicsProgramTest, ScopeCapDoubleClickPopupAndShots) {
  ShowPanel(6, CanScopeCapFront);
  // LHS starts at 3, so the 0 expected after the double click shows that something changed.
  PanelState.LHS = 3;
  PostGadgetEvent(MainWindow, CanScopeCapFront, LeftDoubleClick);
  RunQueuedPasses();
  EXPECT_EQ(PanelState.LHS, 0);
  // The choice must be queued before the right click is posted, because the popup that the click
  // opens takes it. Item 814 sets LHS to 2 and checks 814 in the Scope Cap menu.
  QueuePopupChoice(814);
  PostGadgetEvent(MainWindow, CanScopeCapFront, RightClick);
  RunQueuedPasses();
  EXPECT_EQ(PanelState.LHS, 2);
  EXPECT_TRUE(GetMenuItemChecked(MenuScopeCap, 814));
  TwoSizes(CanScopeCapFront, "scope-cap-window-wind");
  PostMenuEvent(MainWindow, 812);
  RunQueuedPasses();
  // The stored background colour is kept so the test can check that turning monochrome on leaves
  // it alone.
  const int64_t colour = Reticle.SCBGC;
  PostMenuEvent(MainWindow, 816);  // monochrome
  RunQueuedPasses();
  EXPECT_EQ(DisplayOptions.Monochrome, 1);
  EXPECT_EQ(Reticle.SCBGC, colour);
  Shot(1400, 900, "scope-cap-window-monochrome-1400x900.png");
  PostMenuEvent(MainWindow, 816);
  RunQueuedPasses();
  // choosing a colour stores it with the reticle
  SimulateComboChoice(SelScopeCapColour, 7);
  RunQueuedPasses();
  EXPECT_EQ(Reticle.SCBGC, 0x0080FF);
  Shot(1400, 900, "scope-cap-window-orange-1400x900.png");
}

TEST_F(ScopeGraphicsProgramTest, ScopeTapeSettingsRedrawTheTape) {
  ShowPanel(7, CanTapeFront);
  // The full-size tape canvas is measured first, because the setting changes below must redraw the
  // tape without changing its size.
  const int width = GadgetWidth(CanTape);
  // The checkbox state is set before its event is posted, since the event alone carries no value.
  // A checked box gives two turns.
  SetGadgetState(ChkTapeTurns, 1);
  PostGadgetEvent(MainWindow, ChkTapeTurns, 0);
  RunQueuedPasses();
  EXPECT_EQ(::Setup.ST_TURNS, 2);
  // Reverse is compared with its value before the event, so the check holds whichever way it
  // started.
  const uint8_t reverse = ::Setup.StateReverseST;
  PostGadgetEvent(MainWindow, ChkTapeReverse, 0);
  RunQueuedPasses();
  EXPECT_NE(::Setup.StateReverseST, reverse);
  EXPECT_EQ(GadgetWidth(CanTape), width);
  TwoSizes(CanTapeFront, "scope-tape-window");
}

}  // namespace
