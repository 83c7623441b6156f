// The Vertical Drift panel's numbers without drawing: the slope plot's axes and steps,
// the slope angles read off two integrations against two integrations per point, the
// arrows of the deflection texts and the evaluation range.
#include "panels/graphics/vertical_drift/drift_view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/accessors.h"
#include "engine/vertical_drift.h"
#include "tests/panels/graphics/common/graphics_fixture.h"

namespace {

class DriftViewTest : public GraphicsPanelTest {};

// Each row is a target range r, a unit factor, the trajectory's MaxValidRange, a canvas width, and
// the expected axis end and tick step. The first two rows differ only in width: 500 halves the
// step and 499 keeps it, so the wide-canvas threshold lies between those two widths.
TEST(DriftViewAxes, RangeAxisAndItsSteps) {
  const struct {
    double r, unit;
    int64_t maxValid;
    int width;
    int64_t xmax, xstep;
  } cases[] = {
      {50.0, 1.0, 200, 500, 80, 10},        // 75 with ticks of 20: raised to 80, ticks halved on a wide canvas
      {50.0, 1.0, 200, 499, 80, 20},        // a narrow canvas keeps the step
      {50.0, 0.9144, 200, 500, 80, 10},     // metres: 68.58 -> 69, ticks of 20 -> 80
      {60.0, 3.0, 400, 500, 300, 50},       // feet: 270, ticks of 100 -> 300
      {5.0, 1.0, 200, 500, 8, 1},           // 7.5 -> 8 (halves to even), ticks of 2 halved
      {0.0, 1.0, 200, 500, 2, 1},           // no range: one step
      {100.0, 1.0, 90, 500, 80, 10},        // held to MaxValidRange - 20 = 70, ticks of 20 -> 80
      {100.0, 1.0, 10, 500, 2, 1},          // a trajectory shorter than 20 yd: one step
      {2000.0, 1.0, 3520, 700, 3000, 500},  // 3000, ticks of 1000
  };
  for (const auto& c : cases) {
    SlopeAxes axes;
    // SlopeRangeAxis writes only into the SlopeAxes it is given. The streamed inputs name the
    // failing row, since the axis values alone do not identify it.
    SlopeRangeAxis(c.r, c.unit, c.maxValid, c.width, axes);
    EXPECT_EQ(axes.xmax, c.xmax) << c.r << " " << c.unit << " " << c.maxValid;
    EXPECT_EQ(axes.xstep, c.xstep) << c.r << " " << c.unit << " " << c.maxValid;
  }
}

// The sign is dropped: -23.6 gives the same extent as 23.4. Zero, NaN and infinity each fall back
// to 5, so the angle axis always has a span to draw.
TEST(DriftViewAxes, AngleExtentIsAMultipleOfFiveAndNeverZero) {
  const struct {
    double alpha;
    int64_t ymax;
  } cases[] = {{23.4, 20}, {-23.6, 20}, {25.0, 25}, {27.5, 25}, {2.4, 5}, {0.0, 5}, {NAN, 5}, {INFINITY, 5}, {89.9, 90}};
  for (const auto& c : cases) EXPECT_EQ(SlopeAngleExtent(c.alpha), c.ymax) << c.alpha;
}

// Every expected step is a whole number that a double holds exactly, so EXPECT_EQ can compare them
// without a tolerance.
TEST(DriftViewAxes, CurveSteps) {
  const struct {
    int64_t xmax;
    double a, b;
  } cases[] = {{80, 1, 2}, {200, 1, 5}, {300, 2, 10}, {600, 5, 10}, {3000, 30, 10}, {20, 1, 1}, {100, 1, 2}};
  for (const auto& c : cases) {
    SlopeAxes axes;
    axes.xmax = c.xmax;
    SlopeCurveSteps(axes);
    EXPECT_EQ(axes.fineStep, c.a) << c.xmax;
    EXPECT_EQ(axes.coarseStep, c.b) << c.xmax;
  }
}

// The value is negated, multiplied by the unit factor and printed with the given decimals, and the
// arrow follows the sign. For example, -0.5 × 2.54 = -1.27 gives "↑ 1.3", and -1.25 × 25.4 =
// -31.75 gives "→ 32" at no decimals. Zero shows the two-way arrow.
TEST(DriftViewTexts, ArrowsBySign) {
  EXPECT_EQ(VerticalChangeText(0.0, 1.0, 2), "⬍ 0.00");
  EXPECT_EQ(VerticalChangeText(0.5, 1.0, 2), "↓ -0.50");
  EXPECT_EQ(VerticalChangeText(-0.5, 2.54, 1), "↑ 1.3");
  EXPECT_EQ(SidewaysChangeText(0.0, 1.0, 2), "↔︎ 0.00");
  EXPECT_EQ(SidewaysChangeText(1.25, 1.0, 2), "← -1.25");
  EXPECT_EQ(SidewaysChangeText(-1.25, 25.4, 0), "→ 32");
}

// A target of 5000 is held at MaxValidRange or below, and a negative target gives 0 rather than a
// negative range.
TEST_F(DriftViewTest, EvaluationRangeIsTheNearerOfTargetAndLastMark) {
  const float tr = ::Setup.TR;
  EXPECT_EQ(DriftEvaluationRange(), std::fmin(tr, Traj.ReticleRange));
  ::Setup.TR = 5000.0f;
  EXPECT_LE(DriftEvaluationRange(), static_cast<float>(Traj.MaxValidRange));
  ::Setup.TR = -3.0f;
  EXPECT_EQ(DriftEvaluationRange(), 0.0f);
}

// For each centre-of-gravity and ignore-flag case, every angle must equal, bit for bit, the angle
// rebuilt from two drift points: one with no wind and one in the same wind from 90.
TEST_F(DriftViewTest, SlopeAnglesEqualTwoIntegrationsPerPoint) {
  const struct {
    float cg;
    uint8_t hw, dv;
  } cases[] = {{0.2345f, 0, 0}, {-0.4f, 1, 0}, {0.8f, 0, 1}};
  const std::vector<double> ranges = {2.0, 7.5, 12.25, 30.0, 44.4, 60.0, 89.0};
  for (const auto& c : cases) {
    ::Setup.Cg = c.cg, ::Setup.ignorehw = c.hw, ::Setup.ignoredv = c.dv;
    // SlopeAnglesAt may leave Traj and Cond changed. The solution is copied first and restored
    // afterwards, so the reference points are computed from the same trajectory.
    const auto kept = std::make_unique<TrajectoryResults>(Traj);
    const float ws = Cond.WS;
    const std::vector<double> once = SlopeAnglesAt(ranges);
    Traj = *kept;
    // The reference uses the original wind speed blowing from 90, matching the crosswind the
    // angles are read against.
    Cond.WS = ws, Cond.WA = 90;
    for (size_t i = 0; i < ranges.size(); ++i) {
      const float b = static_cast<float>(ranges[i]);
      const DriftedPoint still = VerticalDriftPointAt(b, 0.0f, 90);
      const DriftedPoint drifted = VerticalDriftPointAt(b, ws, 90);
      const double alpha =
          std::atan((static_cast<double>(drifted.height) - still.height) / drifted.drift) / 0.017453292519943295;
      EXPECT_EQ(once[i], alpha) << c.cg << " at " << ranges[i];
    }
  }
}

// Without wind both points coincide, so the ratio has nothing to divide by and each angle comes
// back NaN.
TEST_F(DriftViewTest, NoWindGivesNoAngles) {
  Cond.WS = 0.0f;
  for (double a : SlopeAnglesAt({10.0, 30.0})) EXPECT_TRUE(std::isnan(a));
}

// With ignoredv set, the velocity-loss item carries its check mark. Item 848 switches between the
// two views, and only the deflection view keeps the unit submenu.
TEST_F(DriftViewTest, MenusPerView) {
  ::Setup.ignoredv = 1;
  const std::vector<std::string> deflection = MenuOutline(VerticalDriftMenu(false));
  EXPECT_EQ(deflection.front(), "title Vertical Drift:");
  EXPECT_NE(std::find(deflection.begin(), deflection.end(), "item 846 Ignore Velocity Loss at range [x]"),
            deflection.end());
  EXPECT_NE(std::find(deflection.begin(), deflection.end(), "sub Deflection Unit:"), deflection.end());
  EXPECT_NE(std::find(deflection.begin(), deflection.end(), "item 848 Display Slope Plot"), deflection.end());
  const std::vector<std::string> slope = MenuOutline(VerticalDriftMenu(true));
  EXPECT_EQ(std::find(slope.begin(), slope.end(), "sub Deflection Unit:"), slope.end());
  EXPECT_NE(std::find(slope.begin(), slope.end(), "item 848 Display Delflection Plot"), slope.end());
  EXPECT_EQ(MenuOutline(DriftUnitNoteMenu()).front(), "item 9998 The Vertical unit is fixed");
  // The tooltip applies the length factor to the pitch range and appends the unit name.
  EXPECT_EQ(PitchToolTip(2.54f, "cm"), "Rifling Pitch: 25 to 183 cm/rev");
}

}  // namespace
