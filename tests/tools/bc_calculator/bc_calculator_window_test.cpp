// The BC Calculator driven as the user would on "177 Airgun.dat": typing a measurement
// and pressing Return, the ways out, Reset, the confidence panel, and what reaches the
// main window and the projectile database.
#include "tools/bc_calculator/gui/bc_calculator_window.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "app/main_window.h"
#include "app/refresh.h"
#include "data/preferences.h"
#include "data/projectile_db.h"
#include "engine/accessors.h"
#include "engine/bc_solve.h"
#include "engine/trajectory.h"
#include "platform/base/text.h"
#include "tests/app/shell_test_home.h"

namespace {

class BcCalculatorTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    StartQuietly();
    BcCalc = DefaultBcCalc;
  }

  // Opens the window, gives it the input, runs its loop to the end.
  void Run(const std::function<void()>& input) {
    OpenBcCalculator();
    EXPECT_FALSE(IsWindowHidden(BcWindow));
    input();
    RunBcCalculatorLoop();
    EXPECT_TRUE(IsWindowHidden(BcWindow));
  }
  static void Type(int field, const std::string& text) {
    TypeIntoField(field, text);
    SimulateKey(BcWindow, KeyReturn);
  }
  static void Cancel() { SimulateClick(BcCancelButton, LeftClick); }
};

TEST_F(BcCalculatorTest, ASolveAtTheTrajectorysOwnVelocityGivesItsBcBack) {
  const float bc = ::Setup.BC;
  const float velocity = VelocityAt(::Setup.TR);
  const int64_t recalcs = RecalculationCount;
  Run([&] {
    Type(BcVelocityField, FormatReal(velocity, 1));
    Cancel();
  });
  EXPECT_NEAR(BcCalc.BcCalculated, bc, 0.0005);
  EXPECT_EQ(BcCalc.BcMethod, BcMethodVelocity);
  EXPECT_EQ(GetGadgetText(BcValueLabel), FormatReal(BcCalc.BcCalculated, 4));
  // the other three follow the new BC, the typed value stays
  EXPECT_EQ(GetGadgetText(BcVelocityField), FormatReal(velocity, 1));
  EXPECT_NEAR(BcCalc.BcDrop, HeightAt(::Setup.TR), 0.05);
  EXPECT_NEAR(BcCalc.BcTime, TimeAt(::Setup.TR), 0.001);
  // Cancel: the BC on entry and no recalculation
  EXPECT_EQ(::Setup.BC, bc);
  EXPECT_EQ(RecalculationCount, recalcs);
  EXPECT_TRUE(Messages.empty());
}

TEST_F(BcCalculatorTest, EveryWayOutButAcceptKeepsTheBcWithoutARefresh) {
  const float bc = ::Setup.BC;
  const float velocity = VelocityAt(::Setup.TR) - 20.0f;
  const std::function<void()> ways[] = {
      [] { Cancel(); }, [] { SimulateKey(BcWindow, KeyEscape); }, [] { PostCloseWindowEvent(BcWindow); }};
  for (const auto& way : ways) {
    const int64_t recalcs = RecalculationCount;
    Run([&] {
      Type(BcVelocityField, FormatReal(velocity, 1));
      way();
    });
    EXPECT_LT(BcCalc.BcCalculated, bc);  // a slower shot needs a lower BC
    EXPECT_EQ(::Setup.BC, bc);
    EXPECT_EQ(RecalculationCount, recalcs);
  }
}

TEST_F(BcCalculatorTest, AcceptRecalculatesAndWritesTheDatabase) {
  AppSettings.AutoUpdateDB = 1;
  const float velocity = VelocityAt(::Setup.TR) - 20.0f;
  const int64_t recalcs = RecalculationCount;
  Run([&] {
    Type(BcVelocityField, FormatReal(velocity, 1));
    SimulateClick(BcAcceptButton, LeftClick);
  });
  EXPECT_EQ(::Setup.BC, AsStored(&::Setup.BC, BcCalc.BcCalculated));  // as the setup file holds it
  EXPECT_EQ(RecalculationCount, recalcs + 1);
  EXPECT_NEAR(VelocityAt(::Setup.TR), velocity, 0.5);  // the main solution uses the new BC
  LoadProjectileDb();
  const int64_t record = FindProjectile(::Setup.projectileName, ::Setup.CAL);
  ASSERT_GE(record, 0);
  EXPECT_NEAR(ProjectileDb.DbBC[record], ::Setup.BC, 0.00005);  // the file keeps 4 decimals
}

// A measurement typed and left by Tab or the mouse is solved before a unit selector
// writes the fields anew; one typed and accepted at once is solved by Accept. Each gives
// the BC that Return gives.
TEST_F(BcCalculatorTest, ATypedMeasurementIsTakenByTabTheMouseAndAccept) {
  const float entryBc = ::Setup.BC;
  const std::string velocity = FormatReal(VelocityAt(::Setup.TR) - 20.0f, 1);
  Run([&] {
    Type(BcVelocityField, velocity);
    SimulateClick(BcAcceptButton, LeftClick);
  });
  const float byReturn = ::Setup.BC;
  ASSERT_LT(byReturn, entryBc);
  for (const FieldLeaving& c : WaysOfLeavingAField(BcWindow, BcDropField)) {
    SCOPED_TRACE(c.way);
    ::Setup.BC = entryBc;
    RefreshMainWindow(1);
    Run([&] {
      TypeIntoField(BcVelocityField, velocity);
      if (c.leave) {
        c.leave();
        SimulateComboChoice(BcVelocityUnit, GetGadgetState(BcVelocityUnit));
      }
      SimulateClick(BcAcceptButton, LeftClick);
    });
    EXPECT_FLOAT_EQ(::Setup.BC, byReturn);
  }
}

TEST_F(BcCalculatorTest, AcceptWithoutASolveStillRecalculates) {
  const float bc = ::Setup.BC;
  const int64_t recalcs = RecalculationCount;
  Run([] { SimulateClick(BcAcceptButton, LeftClick); });
  EXPECT_EQ(::Setup.BC, bc);
  EXPECT_EQ(RecalculationCount, recalcs + 1);
}

TEST_F(BcCalculatorTest, ImpossibleMeasurementsAreRefusedAndThrownAway) {
  const struct {
    int field;
    const char* typed;
    const char* message;
  } cases[] = {
      {BcVelocityField, "5000", "Requires BC > 1.2000\r\nPlease check your inputs."},
      {BcVelocityField, "0", "Requires BC < 0.0040\r\nPlease check your inputs."},
      {BcTimeField, "0", "Requires BC > 1.2000\r\nPlease check your inputs."},
  };
  for (const auto& c : cases) {
    Messages.clear();
    const float bc = ::Setup.BC;
    std::string shown;
    Run([&] {
      shown = GetGadgetText(c.field);
      Type(c.field, c.typed);
      Cancel();
    });
    ASSERT_EQ(Messages.size(), 1u) << c.typed;
    EXPECT_EQ(Messages[0].title, "Impossible BC value");
    EXPECT_EQ(Messages[0].text, c.message);
    EXPECT_EQ(GetGadgetText(c.field), shown) << c.typed;
    EXPECT_EQ(BcCalc.BcCalculated, bc);
    EXPECT_EQ(GetGadgetText(BcValueLabel), FormatReal(bc, 4));
  }
}

TEST_F(BcCalculatorTest, TheDropReaderTakesAnySignAsBelowTheLine) {
  // a drop the solve takes: a little more than the trajectory's own
  const double inches = std::fabs(HeightAt(::Setup.TR)) + 0.3;
  const std::string inch = FormatReal(inches, 2);
  const std::string cm = FormatReal(inches * 2.54, 1);
  const struct {
    int64_t unit;
    std::string typed;
    double drop;
  } cases[] = {{0, inch, -ParseReal(inch)}, {0, "-" + inch, -ParseReal(inch)}, {1, cm, -ParseReal(cm) / 2.54}};
  for (const auto& c : cases) {
    Messages.clear();
    Run([&] {
      SetGadgetState(BcDropUnit, c.unit);
      Type(BcDropField, c.typed);
      Cancel();
    });
    EXPECT_NEAR(BcCalc.BcDrop, c.drop, 1e-5) << c.typed;
    EXPECT_EQ(BcCalc.BcMethod, BcMethodDrop);
    EXPECT_TRUE(Messages.empty()) << c.typed;
  }
}

TEST_F(BcCalculatorTest, ADropSolveKeepsTheTypedDropAndFillsTheOthers) {
  const float drop = HeightAt(::Setup.TR) - 0.3f;
  Run([&] {
    Type(BcDropField, FormatReal(drop, 2));
    Cancel();
  });
  EXPECT_EQ(GetGadgetText(BcDropField), FormatReal(drop, 2));
  EXPECT_EQ(BcCalc.BcMethod, BcMethodDrop);
  EXPECT_LT(BcCalc.BcVelocity, VelocityAt(::Setup.TR));  // more drop: a lower BC, slower at TR
  EXPECT_EQ(GetGadgetText(BcVelocityField), FormatReal(BcCalc.BcVelocity, 1));
}

TEST_F(BcCalculatorTest, ResetShowsTheTrajectorysValuesAndTheEntryBc) {
  const float bc = ::Setup.BC;
  Run([&] {
    Type(BcTimeField, FormatReal(TimeAt(::Setup.TR) + 0.01f, 5));
    SimulateClick(BcResetButton, LeftClick);
    PostCloseWindowEvent(BcWindow);
  });
  EXPECT_EQ(BcCalc.BcCalculated, bc);
  EXPECT_EQ(BcCalc.BcMethod, BcMethodVelocity);
  EXPECT_EQ(GetGadgetText(BcVelocityField), FormatReal(VelocityAt(::Setup.TR), 1));
  EXPECT_EQ(GetGadgetText(BcTimeField), BcQuantityText(BcMethodTime, TimeAt(::Setup.TR), 0, 1.0f));
  EXPECT_EQ(::Setup.BC, bc);
}

TEST_F(BcCalculatorTest, ThePoIMethodNeedsARangeBeyondOneAndAQuarterFarZero) {
  ::Setup.TR = Traj.FarZeroRange * 1.25f;
  if (static_cast<double>(::Setup.TR) > static_cast<double>(Traj.FarZeroRange) * 1.25)
    ::Setup.TR = std::nextafter(::Setup.TR, 0.0f);
  BcCalc.BcMethod = BcMethodPoI;
  OpenBcCalculator();
  EXPECT_EQ(GetGadgetText(BcPoINoteLabel).substr(0, 28), "Target Range must be greater");
  EXPECT_EQ(GetGadgetToolTip(BcPoINoteLabel), "∆POI method is not available");
  EXPECT_EQ(FocusedGadget(BcWindow), BcVelocityField);  // not the disabled PoI field
  PostCloseWindowEvent(BcWindow);
  RunBcCalculatorLoop();
  ::Setup.TR = Traj.FarZeroRange * 1.25f + 1.0f;
  OpenBcCalculator();
  // the label shows the line break as a line feed
  EXPECT_EQ(GetGadgetText(BcPoINoteLabel), "∆POI method is available but\nmay not give optimum results");
  EXPECT_EQ(FocusedGadget(BcWindow), BcPoIField);
  PostCloseWindowEvent(BcWindow);
  RunBcCalculatorLoop();
}

TEST_F(BcCalculatorTest, ConfidencePanelKeepsTheMuzzleVelocity) {
  DisplayOptions.ShowConfidence = 1;
  const float mv = ::Setup.MV;
  Run([&] {
    Type(BcChronographField, "7");
    Cancel();
  });
  EXPECT_EQ(Cond.TOL, 5.0f);
  EXPECT_EQ(GetGadgetText(BcChronographField), "5.0%");
  // kept to the preferences' one decimal, as a start reads it back
  Run([&] {
    Type(BcChronographField, "1.66");
    Cancel();
  });
  EXPECT_EQ(Cond.TOL, 1.7f);
  Run([&] {
    Type(BcVelocityField, FormatReal(VelocityAt(::Setup.TR), 1));
    Cancel();
  });
  EXPECT_EQ(::Setup.MV, mv);
  EXPECT_GT(BcCalc.BcMax, BcCalc.BcNaive);  // a slower muzzle needs a higher BC for the same arrival
  EXPECT_LT(BcCalc.BcMin, BcCalc.BcNaive);
  EXPECT_EQ(GetGadgetText(BcMaxLabel333), BcMaxLabel(BcCalc.BcMax));
  EXPECT_EQ(GetWindowWidth(BcWindow), 560);
  // a failed side shows ?.???? and MV still comes back
  BcCalc.BcMethod = BcMethodVelocity;
  BcCalc.BcVelocity = ::Setup.MV * 0.999f;
  ComputeBcConfidence();
  EXPECT_EQ(GetGadgetText(BcMaxLabel333), " Max. BC: ?.????");
  EXPECT_EQ(GetGadgetText(BcMeanLabel334), " Mean BC: ?.????");
  EXPECT_EQ(::Setup.MV, mv);
}

TEST_F(BcCalculatorTest, ZeroToleranceGivesTheNaiveBcOnEachSide) {
  DisplayOptions.ShowConfidence = 1;
  Cond.TOL = 0.0f;
  Run([&] {
    Type(BcVelocityField, FormatReal(VelocityAt(::Setup.TR) - 10.0f, 1));
    Cancel();
  });
  EXPECT_EQ(BcCalc.BcMax, BcCalc.BcNaive);
  EXPECT_EQ(BcCalc.BcMin, BcCalc.BcNaive);
  EXPECT_EQ(BcCalc.BcMean, BcCalc.BcNaive);
}

TEST_F(BcCalculatorTest, TheToggleNarrowsTheWindowAndDisablesTheErrorField) {
  DisplayOptions.ShowConfidence = 0;
  Run([] {
    SimulateClick(BcConfidenceButton, LeftClick);
    Cancel();
  });
  EXPECT_EQ(DisplayOptions.ShowConfidence, 1);
  EXPECT_EQ(GetGadgetText(BcConfidenceButton), "<");
  Run([] {
    SimulateClick(BcConfidenceButton, LeftClick);
    Cancel();
  });
  EXPECT_EQ(DisplayOptions.ShowConfidence, 0);
  EXPECT_EQ(GetWindowWidth(BcWindow), 280);
  EXPECT_EQ(GetGadgetText(BcConfidenceButton), ">");
}

}  // namespace
