// The plot frame's numbers: x extent and step, the y scale rules, the ladder, the tick
// step for a span, the decimals of a step, the auxiliary colours and the extent line.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "data/options.h"
#include "panels/plots/plot_scale.h"
#include "panels/plots/range_plot_rules.h"
#include "tests/engine/engine_fixture.h"

namespace {

class PlotScaleTest : public ::testing::Test {
 protected:
  // Every test starts from engine defaults and the default panel and display options. The last
  // valid range is set to 3520 before the unit factors are recomputed, so a test sees that limit
  // unless it overwrites Traj.MaxValidRange itself.
  void SetUp() override {
    ResetEngineState();
    PanelState = DefaultPanelState;
    DisplayOptions = DefaultDisplayOptions;
    Traj.MaxValidRange = 3520;
    UpdateUnitFactors();
  }
  // Only the range-unit selection changes. UpdateUnitFactors must follow because the factors are
  // derived from Units.StateTR and would otherwise keep the previous unit.
  static void UseRangeUnit(int64_t state) {
    Units.StateTR = state;
    UpdateUnitFactors();
  }
};

// The target range is 5 and the extent choice is 2 for every row. Only the range unit differs:
// unit 1 expects 12 with step 2, unit 0 expects 35 with step 5, and unit 2 expects 9 with step 1.
TEST_F(PlotScaleTest, TargetExtentOfFiveYardsInEachRangeUnit) {
  ::Setup.TR = 5;
  PanelState.PlotExtent = 2;
  const struct {
    int64_t unit;
    double xMax;
    int64_t step;
  } cases[] = {{1, 12, 2}, {0, 35, 5}, {2, 9, 1}};
  for (const auto& c : cases) {
    UseRangeUnit(c.unit);
    // A fresh PlotScale for each unit keeps a step from the previous row from carrying over. The
    // width stays at 640 so that the unit is the only input that moves.
    PlotScale s;
    s.w = 640;
    s.XMax = PlotXExtent(0);
    SetXStepAndRound(s, PanelState.PlotExtent);
    EXPECT_EQ(s.XMax, c.xMax) << "unit " << c.unit;
    EXPECT_EQ(s.XStep, c.step) << "unit " << c.unit;
  }
}

// Each row gives a start value, an extent choice and a width. In the first pair only the extent
// differs: with 3, the value 100 sits on a step of 20 and moves on to 120, while with 4 it stays
// at 100. In the last row 3600 is pulled back to 3518, just under the 3520 set in SetUp.
TEST_F(PlotScaleTest, AnExtentOnAStepGoesOnToTheNextTickExceptTheLastValidRange) {
  const struct {
    double xMax;
    int64_t extent;
    int width;
    double wantMax;
    int64_t wantStep;
  } cases[] = {
      {100, 3, 640, 120, 20}, {100, 4, 640, 100, 20},  // a whole multiple of the step
      {100, 3, 800, 120, 10}, {100, 3, 400, 120, 40},  // wide halves, narrow doubles
      {40, 3, 1600, 45, 5},                            // 5 is never halved
      {8, 3, 1000, 8, 1},                              // 1 halved would be 0: held at 1
      {3600, 4, 640, 3518, 500},                       // pulled back before the last valid yard
  };
  for (const auto& c : cases) {
    PlotScale s;
    s.w = c.width;
    s.XMax = c.xMax;
    SetXStepAndRound(s, c.extent);
    // Each message prints the inputs of its row, so a failure names the case without an index.
    EXPECT_EQ(s.XMax, c.wantMax) << c.xMax << " extent " << c.extent << " w " << c.width;
    EXPECT_EQ(s.XStep, c.wantStep) << c.xMax << " extent " << c.extent << " w " << c.width;
  }
}

// In each row the x axis has nothing to span: reticle extent 3 with no reticle range, extent 0
// with no apogee range, or a last valid range of 0 or 1. The span, the step and both scale factors
// must still come out positive and finite.
TEST_F(PlotScaleTest, AnEmptyXAxisGetsOneStepAndAFiniteScale) {
  // reticle extent without a reticle mark, and the apogee extent of a flat-shooting setup
  const struct {
    int64_t extent;
    float reticleRange, apogeeRange;
    int64_t maxValid;
  } cases[] = {{3, 0, 20, 3520}, {0, 50, 0, 3520}, {3, 50, 20, 0}, {4, 50, 20, 1}};
  for (const auto& c : cases) {
    PanelState.PlotExtent = c.extent;
    Traj.ReticleRange = c.reticleRange;
    Traj.ApogeeRange = c.apogeeRange;
    Traj.MaxValidRange = c.maxValid;
    PlotScale s;
    s.w = 1000;
    s.h = 700;
    s.XMax = PlotXExtent(0);
    SetXStepAndRound(s, c.extent);
    // SX and SY are only checked after SettleScale, once the extents and the pixel sizes w and h
    // are set.
    SettleScale(s);
    EXPECT_GT(s.XMax - s.XMin, 0) << "extent " << c.extent;
    EXPECT_GE(s.XStep, 1);
    EXPECT_TRUE(std::isfinite(s.SX) && s.SX > 0) << "extent " << c.extent;
    EXPECT_TRUE(std::isfinite(s.SY) && s.SY > 0);
  }
}

// The ladder runs 1, 2, 5 times powers of ten and stops at 200000, which maps to itself. 0 goes to
// 1, but 3 and -1 are not rungs and jump straight to 200000 rather than to the next larger rung.
TEST_F(PlotScaleTest, NextLadderStep) {
  const int64_t ladder[][2] = {{0, 1},         {1, 2},         {2, 5},          {5, 10},         {10, 20},
                               {20, 50},       {50, 100},      {100, 200},      {200, 500},      {500, 1000},
                               {1000, 2000},   {2000, 5000},   {5000, 10000},   {10000, 20000},  {20000, 50000},
                               {50000, 100000}, {100000, 200000}, {200000, 200000}, {3, 200000}, {-1, 200000}};
  for (const auto& row : ladder) EXPECT_EQ(NextLadderStep(row[0]), row[1]) << row[0];
}

// Each row holds a bound, the step expected just above it, and the step expected exactly at it.
// For example, a span of 20.002 gives 5, while exactly 20 gives 1.
TEST_F(PlotScaleTest, TickStepForSpanRows) {
  // each row just above its bound, and at the bound (which belongs to the next row)
  const double rows[][3] = {{20000, 5000, 2000}, {10000, 2000, 1000}, {5000, 1000, 500}, {4000, 500, 400},
                            {3000, 400, 500},    {2000, 500, 250},    {1000, 250, 100},  {500, 100, 50},
                            {200, 50, 20},       {100, 20, 10},       {50, 10, 5},       {20, 5, 1},
                            {10, 1, 0.5},        {5, 0.5, 0.2},       {2, 0.2, 0.1},     {1, 0.1, 0.05},
                            {0.5, 0.05, 0.02},   {0.2, 0.02, 0.01},   {0.1, 0.01, 0.005}, {0.05, 0.005, 0.002}};
  for (const auto& row : rows) {
    // Scaling the bound by 1.0001 lands just above it without reaching the next row's bound. A
    // zero first argument makes the span equal to the second.
    EXPECT_EQ(TickStepForSpan(0, row[0] * 1.0001), row[1]) << "just over " << row[0];
    EXPECT_EQ(TickStepForSpan(row[0], 0), row[2]) << "at " << row[0];
  }
  // A zero span falls through every row to the smallest step, 0.002.
  EXPECT_EQ(TickStepForSpan(3, 3), 0.002);
  // The gap from -10 to 25 is 35, which lies between the bounds 20 and 50, so the step is 5.
  EXPECT_EQ(TickStepForSpan(-10, 25), 5);  // the span of a and b, whatever their order
}

// Each case expects the fewest digits after the point that show the value exactly: 0.25 needs 2,
// 0.005 needs 3, and whole numbers such as 2000 need 0.
TEST_F(PlotScaleTest, DecimalsNeeded) {
  const struct {
    double v;
    int decimals;
  } cases[] = {{0.25, 2}, {0.5, 1}, {1, 0}, {5, 0}, {0.002, 3}, {0.1, 1}, {2000, 0}, {0.005, 3}, {0.02, 2}};
  for (const auto& c : cases) EXPECT_EQ(DecimalsNeeded(c.v), c.decimals) << c.v;
}

TEST_F(PlotScaleTest, LadderStepFivePassesOverOnlyOneAndTwo) {
  // 10 goes on to 20 and stays there (20 is a multiple of 5); 1 goes on to 5
  PlotScale s;
  // Both calls share the top 95 and bottom -1 and differ only in the third argument. With 7 the
  // step is 20 and the limits are -40 and 100; with 5 it is 50 and the limits are -100 and 100.
  // Both sets of limits are multiples of their step.
  LadderScale(s, 95, -1, 7, 0);
  EXPECT_EQ(s.YStep, 20);
  EXPECT_EQ(s.YMin, -40);
  EXPECT_EQ(s.YMax, 100);
  LadderScale(s, 95, -1, 5, 0);
  EXPECT_EQ(s.YStep, 50);
  EXPECT_EQ(s.YMin, -100);
  EXPECT_EQ(s.YMax, 100);
}

TEST_F(PlotScaleTest, LadderScaleFineSteps) {
  PlotScale s;
  // FineSteps runs after LadderScale and leaves the limits -2 and 3 in place while refining the
  // step to 0.25. The second pair reuses the same PlotScale and expects 0.5 for the limits -3 to
  // 6.
  LadderScale(s, 3, -2, 15, 0);
  FineSteps(s);
  EXPECT_EQ(s.YMin, -2);
  EXPECT_EQ(s.YMax, 3);
  EXPECT_EQ(s.YStep, 0.25);
  LadderScale(s, 6, -3, 15, 0);
  FineSteps(s);
  EXPECT_EQ(s.YStep, 0.5);
}

TEST_F(PlotScaleTest, SpanScaleBracketsTheFallingQuantity) {
  PlotScale s;
  // The span 783.4 - 512.7 = 270.7 is one that TickStepForSpan rates 50. The limits are multiples
  // of 50 around the data: 512.7 drops to 500 and 783.4 rises to 800.
  SpanScale(s, 783.4, 512.7);
  EXPECT_EQ(s.YStep, 50);
  EXPECT_EQ(s.YMin, 500);
  EXPECT_EQ(s.YMax, 800);
}

TEST_F(PlotScaleTest, HorizontalAccelerationOfMinus150g) {
  Traj.MaxValidRange = 100;
  // The loop fills 101 entries, indices 0 through the MaxValidRange of 100. This gives a constant
  // -150 over the whole plotted range up to XMax 90.
  for (int i = 0; i <= 100; ++i) Traj.TrajHorizAccel[i] = -150.0f;
  PlotScale s;
  s.XMax = 90;
  // The expected floor of -200 is the first multiple of the step 25 at or below -150 that the
  // scale settles on, and the top is 25.
  SetRangePlotYScale(25, s);
  EXPECT_EQ(s.YMin, -200);
  EXPECT_EQ(s.YMax, 25);
  EXPECT_EQ(s.YStep, 25);
}

TEST_F(PlotScaleTest, LadderTopStepStaysAtOneOrMoreForAMuzzleValueAtOrBelowMinusOne) {
  // For tops of 0, -1 and -250, the bottom function returns -300 - k. The step must stay at least
  // 1, and YMin must be a whole multiple of the integer part of the step.
  for (double top : {0.0, -1.0, -250.0}) {
    PlotScale s;
    LadderTopScale(s, top, [](double k) { return -300 - k; }, 10, 0);
    EXPECT_GE(s.YStep, 1) << top;
    EXPECT_EQ(std::fmod(-s.YMin, std::trunc(s.YStep)), 0) << top;
  }
}

// One PlotScale passes through every rule for a value, so each rule starts from whatever the
// previous one left. For ±1e12, 5e7, ±infinity and NaN, SY must still end finite and positive.
TEST_F(PlotScaleTest, EveryScaleRuleEndsOnHugeAndNonFiniteValues) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double huge[] = {1e12, -1e12, 5e7, inf, -inf, nan};
  // The second bound row puts -1e300 in its first member, so the bounds are extreme as well as the
  // values.
  static constexpr AngularBound bounds[] = {{2, 5, 0.1}, {-1e300, 1, 0.1}};
  for (double v : huge) {
    PlotScale s;
    s.w = 640;
    s.h = 480;
    s.XMax = v;
    SetXStepAndRound(s, 3);
    LadderScale(s, v, -v, 15, 0);
    SettleScale(s);
    EXPECT_TRUE(std::isfinite(s.SY) && s.SY > 0) << v;
    LadderScale(s, v, 0, 5, v);
    SettleScale(s);
    EXPECT_TRUE(std::isfinite(s.SY) && s.SY > 0) << v;
    AngularScale(s, v, v, bounds, 2, 5, 0);
    SettleScale(s);
    EXPECT_TRUE(std::isfinite(s.SY) && s.SY > 0) << v;
    LadderTopScale(s, v, [&](double) { return -v; }, 10, 1);
    SettleScale(s);
    EXPECT_TRUE(std::isfinite(s.SY) && s.SY > 0) << v;
    SpanScale(s, v, -v);
    SettleScale(s);
    EXPECT_TRUE(std::isfinite(s.SY) && s.SY > 0) << v;
    // Top and bottom differ by a millionth of the value, and for infinity or NaN they do not
    // differ at all. For this case only finiteness of SX and SY is required, not a positive SY.
    SpanScale(s, v, v * 0.999999);
    SettleScale(s);
    EXPECT_TRUE(std::isfinite(s.SX) && std::isfinite(s.SY)) << v;
  }
}

// Each row gives a main line colour and the two auxiliary colours expected with it. When the main
// colour is 0x0000FF, A stays 0xFF0000 and B becomes 0x007000. When the main colour is 0xFF0000, A
// becomes 0x007000 and B becomes 0x0000FF. The target marker is 0 unless the main colour is 0,
// where it becomes 0x0000FF.
TEST_F(PlotScaleTest, AuxiliaryColoursAvoidTheMainColour) {
  const struct {
    int32_t main, a, b;
  } cases[] = {{0x0000FF, 0xFF0000, 0x007000},
               {0xFF0000, 0x007000, 0x0000FF},
               {0xFF00FF, 0xFF0000, 0x666600},
               {0x00FF00, 0xFF0000, 0x0000FF},
               {0x000000, 0xFF0000, 0x0000FF}};
  for (const auto& c : cases) {
    DisplayOptions.PlotLineColour = c.main;
    SetPlotAuxColours();
    EXPECT_EQ(DisplayOptions.PlotAuxColourA, c.a) << std::hex << c.main;
    EXPECT_EQ(DisplayOptions.PlotAuxColourB, c.b) << std::hex << c.main;
    EXPECT_EQ(TargetMarkerColour(), c.main == 0 ? 0x0000FF : 0);
  }
}

// Extent 1 names the far zero range with one decimal. ShowLoD adds the angle, with 27.44 shown as
// 27.4, and a first argument of 5 drops the angle. After switching to unit 0, reticle range 61.6 ×
// 3 = 184.8 prints as 185 with no decimals. The target range 50 prints as 150.0 with one decimal.
TEST_F(PlotScaleTest, ExtentLine) {
  Traj.FarZeroRange = 33.3f;
  Traj.ReticleRange = 61.6f;
  Traj.LaunchAngleMoA = 27.44f;
  ::Setup.TR = 50;
  PanelState.PlotExtent = 1;
  EXPECT_EQ(PlotExtentLine(0, "Yard"), "(Far Zero Range = 33.3 Yard)");
  DisplayOptions.ShowLoD = 1;
  EXPECT_EQ(PlotExtentLine(0, "Yard"), "(Far Zero Range = 33.3 Yard, LoD Angle = 27.4 MoA)");
  EXPECT_EQ(PlotExtentLine(5, "Yard"), "(Far Zero Range = 33.3 Yard)");
  PanelState.PlotExtent = 3;
  UseRangeUnit(0);
  EXPECT_EQ(PlotExtentLine(5, "Foot"), "(Reticle Range = 185 Foot)");
  // the stringing plot always names the target range
  EXPECT_EQ(PlotExtentLine(10, "Foot"), "(Target Range = 150.0 Foot, LoD Angle = 27.4 MoA)");
}

}  // namespace
