// The Cg search belongs to the commit of the deflection-angle field: typed and
// committed once, searched once, "Bad Angle!" answering the entry; redraws of either
// view never search again.
#include <gtest/gtest.h>

#include <string>

#include "app/layout.h"
#include "app/main_window.h"
#include "app/refresh.h"
#include "data/options.h"
#include "engine/state.h"
#include "platform/base/text.h"
#include "tests/app/shell_test_home.h"

namespace {

class DriftCommitTest : public ProgramTest {};

int BadAngles() {
  int n = 0;
  for (const RecordedMessage& m : Messages) n += m.title == "Bad Angle!" ? 1 : 0;
  return n;
}

TEST_F(DriftCommitTest, ACommittedAngleSearchesOnceAndOnlyThere) {
  StartQuietly();
  PanelState.PanelTab = 4;
  LayoutPanels();
  const float cg = ::Setup.Cg;
  TypeAndCommit(GadCgAngle, "85");
  EXPECT_EQ(BadAngles(), 1);
  EXPECT_EQ(Messages.back().text, "An impossible Cg value for this angle.\r\nPlease check the angle and range values.");
  EXPECT_EQ(::Setup.Cg, cg);
  for (int64_t slope : {1, 0, 1, 0}) {
    DisplayOptions.SlopePlotFlag = slope;
    LayoutPanels();
    RefreshMainWindow(0);
  }
  EXPECT_EQ(BadAngles(), 1);
  TypeAndCommit(GadCgAngle, "20");
  EXPECT_EQ(BadAngles(), 1);
  EXPECT_NE(::Setup.Cg, cg);
  EXPECT_EQ(GetGadgetText(GadCg), FormatReal(::Setup.Cg, 4));
  // the deflection view measures the angle of the Cg found; the setup keeps the one entered
  EXPECT_EQ(::Setup.CGANGLE, 20.0f);
  EXPECT_NEAR(std::stof(GetGadgetText(GadCgAngle)), 20.0f, 0.1f);
  // the same value committed again searches nothing
  ::Setup.Cg = 0.1f;
  ::Setup.CGANGLE = 20.0f;
  TypeAndCommit(GadCgAngle, "20.0°");
  EXPECT_EQ(::Setup.Cg, 0.1f);
}

// The view shows the measured angle in the field with one decimal and leaves the angle
// entered in the setup: passing through the field with Tab or Return is no new
// measurement, keeps Cg and the angle entered and raises no "Bad Angle!" (at the bounds
// of Cg the rounded angle lies out of reach).
TEST_F(DriftCommitTest, TheAngleAsShownCommittedAgainKeepsCg) {
  StartQuietly();
  PanelState.PanelTab = 4;
  DisplayOptions.SlopePlotFlag = 0;
  LayoutPanels();
  for (float cg : {0.3557f, 1.5f, -1.5f, 0.8123f}) {
    for (int key : {KeyTab, KeyReturn}) {
      ::Setup.Cg = cg;
      SetGadgetText(GadCg, FormatReal(cg, 4));
      RefreshMainWindow(0);
      const float angle = ::Setup.CGANGLE;
      const std::string shown = GetGadgetText(GadCgAngle);
      Messages.clear();
      ActivateGadget(GadCgAngle);
      SimulateKey(MainWindow, key);
      RunQueuedPasses();
      EXPECT_EQ(::Setup.Cg, cg) << cg << " " << shown;
      EXPECT_EQ(::Setup.CGANGLE, angle) << cg << " " << shown;
      EXPECT_EQ(BadAngles(), 0) << cg << " " << shown;
      EXPECT_EQ(GetGadgetText(GadCgAngle), shown);
    }
  }
}

}  // namespace
