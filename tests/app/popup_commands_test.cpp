// The input panel's popups through the event queue: each item's value, how the pass
// ended, the drag-law boxes, the zero options and the holdover marks.
#include <algorithm>
#include <cmath>
#include <string>

#include "app/menus.h"
#include "data/reticle_library.h"
#include "engine/drag.h"
#include "engine/reticle_config.h"
#include "engine/scope.h"
#include "engine/trajectory.h"
#include "engine/zero_search.h"
#include "tests/app/command_test_home.h"

namespace command_tests {
namespace {

using PopupTest = CommandTest;

TEST_F(PopupTest, PresetItemsStoreTheirValueAndEndAsTheyShould) {
  Start();
  struct Case {
    int item;
    float* field;
    double value;  // internal units, taken as the setup or preferences file holds it
    Outcome outcome;
  };
  const Case cases[] = {
      {619, &::Setup.SH, 1.25, MarkedChanged},   {622, &::Setup.SH, 2.0, MarkedChanged},
      {626, &::Setup.SH, 3.0, MarkedChanged},    {662, &Cond.WS, 0, MarkedChanged},
      {666, &Cond.WS, 14, MarkedChanged},        {672, &Cond.WS, 60, MarkedChanged},
      {638, &::Setup.CPMOA, 1.047, Redrawn},     {641, &::Setup.CPMOA, 8.376, Redrawn},
      {642, &::Setup.CPMOA, 1, Redrawn},         {646, &::Setup.CPMOA, 2.908883, Redrawn},
      {647, &::Setup.CPMOA, 5.817766, Redrawn},  {194, &Cond.BCVAR, 0, MarkedChanged},
      {202, &Cond.MVV, 0, MarkedChanged},
  };
  for (const Case& c : cases) {
    const Outcome outcome = Run(c.item);
    EXPECT_EQ(outcome, c.outcome) << c.item << " ended in " << OutcomeName(outcome);
    EXPECT_FLOAT_EQ(*c.field, AsStored(c.field, static_cast<float>(c.value))) << c.item;
  }
}

TEST_F(PopupTest, SpreadsAreSharesOfTheCurrentBcAndVelocity) {
  Start();
  // each as the preferences hold it, unless that passes the spread's limit (a quarter of
  // the BC, 5 % of the velocity), which a start would cut it back to
  const double bcShares[] = {0.01, 0.05, 0.10, 0.15, 0.20, 0.25};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(Run(195 + i), MarkedChanged);
    const float held = AsStored(&Cond.BCVAR, static_cast<float>(::Setup.BC * bcShares[i]));
    EXPECT_FLOAT_EQ(Cond.BCVAR, std::min(held, static_cast<float>(0.25 * ::Setup.BC))) << 195 + i;
  }
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(Run(203 + i), MarkedChanged);
    const float held = AsStored(&Cond.MVV, static_cast<float>(::Setup.MV * 0.01 * (i + 1)));
    EXPECT_FLOAT_EQ(Cond.MVV, std::min(held, static_cast<float>(0.05 * ::Setup.MV))) << 203 + i;
  }
}

TEST_F(PopupTest, BcStepRedrawsNothingAndItsMarkFollowsLater) {
  Start();
  const float steps[] = {0.1f, 0.01f, 0.001f, 0.0001f};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(Run(614 + i), NothingRedrawn);
    EXPECT_EQ(AppSettings.BCIncrement, steps[i]);
    RefreshMainWindow(0);
    for (int j = 0; j < 4; ++j) EXPECT_EQ(GetMenuItemChecked(MenuBcIncrement, 614 + j), i == j);
  }
}

TEST_F(PopupTest, WindFromTheClockPositions) {
  Start();
  for (int item = 649; item <= 660; ++item) {
    EXPECT_EQ(Run(item), MarkedChanged);
    EXPECT_EQ(Cond.WA, (item - 649) * 30);
  }
}

TEST_F(PopupTest, ZeroOptions) {
  Start();
  const float peak = Traj.MoaPeakRange;
  ASSERT_GT(peak, 0.0f);
  EXPECT_EQ(Run(628), MarkedChanged);
  EXPECT_EQ(::Setup.IZ, 0.0f);
  EXPECT_NEAR(::Setup.ZR, peak, 0.01);

  // a target short of the peak becomes the near zero, one beyond it the far zero
  for (float target : {Traj.MoaPeakRange - 5.0f, Traj.MoaPeakRange + 10.0f}) {
    ::Setup.TR = target;
    EXPECT_EQ(Run(629), MarkedChanged);
    EXPECT_FLOAT_EQ(::Setup.ZR, target);
    EXPECT_EQ(DisplayOptions.ShowFZR, target < peak ? 0 : 1) << target;
  }
}

TEST_F(PopupTest, DragLawBoxesAllCurrentOrNone) {
  Start();
  ::Setup.CURVE = 10;  // KCd: the eleventh box, hidden while the model is off
  RefreshMainWindow(1);  // and the trajectory flown with it, so that the boxes only redraw
  struct Case {
    int item;
    int on;  // -1 all, -2 none, else the one list position on
  };
  const Case cases[] = {{633, -2}, {631, -1}, {632, 10}, {633, -2}};
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.item), Redrawn);
    for (int position = 0; position < kDragLaws; ++position) {
      const bool on = c.on == -1 || c.on == position;
      EXPECT_EQ(GetGadgetState(ChkDragLawFirst + position), on ? 1 : 0) << c.item << " " << position;
      EXPECT_EQ(Drag.displayDragLaw[position], on ? 1 : 0) << c.item << " " << position;
    }
  }
}

// A reticle with addressable marks, made current.
void UseBdcReticle() {
  for (int index = 0; index < 23; ++index) {
    SelectReticle(index);
    if (Reticle.LastBDCDot - Reticle.FirstBDCDot >= 3 && Reticle.FirstBDCDot >= 0) {
      ::Setup.RetID = index;
      return;
    }
  }
}

TEST_F(PopupTest, HoldoverMarks) {
  Start();
  UseBdcReticle();
  ASSERT_GE(Reticle.LastBDCDot - Reticle.FirstBDCDot, 3) << "no reticle with marks to hold over with";
  RefreshMainWindow(1);

  // second focal plane: the magnification at which the mark covers the holdover
  ::Setup.ScopeMode = 0;
  const float mag = MagForDotIndex(Reticle.FirstBDCDot + 1);
  EXPECT_EQ(Run(237), Recalculated);
  EXPECT_FLOAT_EQ(::Setup.SMAG, AsStored(&::Setup.SMAG, mag));  // as the setup file holds it

  // other scopes: the zero range that puts the target on the mark, or "Impossible!"
  ::Setup.ScopeMode = 1;
  SetGadgetState(SelScopeType, 1);
  RefreshMainWindow(1);
  const int64_t index = Reticle.FirstBDCDot;
  const float dots = static_cast<float>(Reticle.DotArray[index] / kMoaPerMil);
  const float zero = ZeroRangeForDrop(-std::fabs(DotsToDrop(::Setup.TR, dots)));
  const float before = ::Setup.ZR;
  ClearScriptedDialogs();
  EXPECT_EQ(Run(236), Recalculated);  // the refresh then derives the holdover anew
  if (zero == -1.0f) {
    EXPECT_TRUE(Logged("MessageBox|Impossible!|The required Zero Range cannot be\rachieved with this "
                       "scope/mag/setup|8"));
    EXPECT_FLOAT_EQ(::Setup.ZR, before);
  } else {
    EXPECT_FLOAT_EQ(::Setup.ZR, AsStored(&::Setup.ZR, zero));
    EXPECT_FALSE(Logged("MessageBox|Impossible!"));
  }

  // a mark the popup does not offer does nothing
  const int64_t marks = Reticle.LastBDCDot - Reticle.FirstBDCDot + 1;
  if (marks < 10) {
    EXPECT_EQ(Run(static_cast<int>(236 + marks)), NothingRedrawn);
  }
}

TEST_F(PopupTest, AnImpossibleHoldoverKeepsTheZeroRange) {
  Start();
  UseBdcReticle();
  ::Setup.ScopeMode = 2;
  SetGadgetState(SelScopeType, 2);
  ::Setup.TR = 5.0f;  // far too close for any mark below the centre
  RefreshMainWindow(1);
  const int64_t last = Reticle.LastBDCDot - Reticle.FirstBDCDot + 1;
  const int item = static_cast<int>(235 + (last > 10 ? 10 : last));
  const float zero = ::Setup.ZR;
  Run(item);
  EXPECT_TRUE(Logged("MessageBox|Impossible!")) << LogText();
  EXPECT_FLOAT_EQ(::Setup.ZR, zero);
}

}  // namespace
}  // namespace command_tests

namespace command_tests {
namespace {

TEST_F(PopupTest, ChoicesArriveFromThePopupsTheirButtonsOpen) {
  Start();
  struct Case {
    int gadget;
    int subKind;
    int menu;
    int item;
  };
  const Case cases[] = {
      {CanSHMenu, LeftClick, MenuSightHeight, 623},  {CanWSMenu, RightClick, MenuWindSpeed, 670},
      {CanWAMenu, LeftClick, MenuWindFrom, 655},     {CanBCUp, RightClick, MenuBcIncrement, 614},
      {CanClickMenu, LeftClick, MenuClickSize, 645}, {CanZeroMenu, LeftClick, MenuZeroOptions, 629},
  };
  for (const Case& c : cases) {
    Drain();
    ClearScriptedDialogs();
    QueuePopupChoice(c.item);
    PostGadgetEvent(MainWindow, c.gadget, c.subKind);
    for (int pass = 0; pass < 5; ++pass) RunEventLoopPass(100);
    EXPECT_TRUE(Logged("Popup|" + std::to_string(c.menu))) << c.gadget << "\n" << LogText();
  }
  EXPECT_FLOAT_EQ(::Setup.SH, 2.25f);
  EXPECT_FLOAT_EQ(Cond.WS, 42.0f);
  EXPECT_EQ(Cond.WA, 180);
  EXPECT_EQ(AppSettings.BCIncrement, 0.1f);
  EXPECT_FLOAT_EQ(::Setup.CPMOA, 8.0f);
  EXPECT_FLOAT_EQ(::Setup.ZR, ::Setup.TR);
}

}  // namespace
}  // namespace command_tests
