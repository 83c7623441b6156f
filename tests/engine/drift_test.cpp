// Wind, zone-wind and spin drift derived from the solved trajectory.
#include <cmath>
#include <memory>

#include "engine/accessors.h"
#include "engine/drift.h"
#include "engine_fixture.h"

namespace {

class DriftTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ApplyTestSetup(kTestSetups[0]);
    SolveTrajectory(0.0f);
    ASSERT_GT(Traj.MaxValidRange, 200);
  }
  static double Crosswind() { return Cond.WS * 1.466666666666667 * std::sin(Cond.WA * 0.017453292519943295); }
};

TEST_F(DriftTest, MuzzleIsZeroAndTheLagRuleHolds) {
  const TrajectoryResults& t = Traj;
  EXPECT_EQ(t.TrajDwellTime[0], 0.0f);
  EXPECT_EQ(t.TrajWindDrift[0], 0.0f);
  EXPECT_EQ(t.TrajPartialDrift[0], 0.0f);
  EXPECT_EQ(t.TrajSpinDrift[0], 0.0f);
  const float w = static_cast<float>(Crosswind());
  for (int64_t i = 0; i <= t.MaxValidRange; ++i) {
    const float vacuum = static_cast<float>(3.0 * i / ::Setup.MV);
    const float dwell = std::max(0.0f, static_cast<float>(static_cast<double>(t.TrajTime[i]) - vacuum));
    ASSERT_EQ(t.TrajDwellTime[i], dwell) << i;
    ASSERT_EQ(t.TrajWindDrift[i], static_cast<float>(static_cast<double>(w) * dwell * 12.0)) << i;
  }
  EXPECT_GT(WindDriftAt(100.0f), 0.0f);  // wind from the right (90): positive drift
}

TEST_F(DriftTest, NoCrosswindNoDriftAndOppositeWindMirrors) {
  auto drifts = [] {
    ComputeWindDrift();
    auto copy = std::make_unique<TrajectoryResults>(Traj);
    return copy;
  };
  Cond.WA = 90;
  auto right = drifts();
  Cond.WA = 270;
  auto left = drifts();
  for (int64_t i = 0; i <= Traj.MaxValidRange; ++i) {
    ASSERT_NEAR(left->TrajWindDrift[i], -right->TrajWindDrift[i], 1e-4f * (1 + std::fabs(right->TrajWindDrift[i])));
    ASSERT_NEAR(left->TrajPartialDrift[i], -right->TrajPartialDrift[i],
                1e-4f * (1 + std::fabs(right->TrajPartialDrift[i])));
  }
  for (int setting = 0; setting < 2; ++setting) {
    Cond.WA = setting == 0 ? 0 : 90;
    Cond.WS = setting == 0 ? 10.0f : 0.0f;
    auto none = drifts();
    for (int64_t i = 0; i <= Traj.MaxValidRange; ++i) {
      ASSERT_EQ(none->TrajWindDrift[i], 0.0f) << i;
      ASSERT_EQ(none->TrajPartialDrift[i], 0.0f) << i;
    }
  }
}

TEST_F(DriftTest, SpinDriftSignsAndReference) {
  struct Case { int64_t pellet, twist; double sign; };
  // A diabolo in a right-hand barrel and a slug in a left-hand one drift one way.
  const Case cases[] = {{1, 1, 1}, {0, 0, 1}, {1, 0, -1}, {0, 1, -1}, {2, 1, 0}, {1, 2, 0}, {0, 2, 0}};
  for (const Case& c : cases) {
    ::Setup.Pellet = c.pellet;
    ::Setup.Twist = c.twist;
    ComputeWindDrift();
    const float h = HeightAt(150.0f);
    EXPECT_FLOAT_EQ(SpinDriftAt(150.0f), static_cast<float>(0.0345 * -h * c.sign)) << c.pellet << c.twist;
    EXPECT_EQ(SpinDriftAt(0.0f), 0.0f);
    if (c.sign == 0) {
      for (int64_t i = 0; i <= Traj.MaxValidRange; ++i) ASSERT_EQ(Traj.TrajSpinDrift[i], 0.0f) << i;
    }
  }
  // Referred to the far zero: 0 there (a whole yard here), opposite signs either side.
  ::Setup.Pellet = 1;
  ::Setup.Twist = 1;
  ComputeWindDrift();
  const int64_t fz = static_cast<int64_t>(Traj.FarZeroRange);
  ASSERT_EQ(static_cast<float>(fz), Traj.FarZeroRange);
  EXPECT_NEAR(Traj.TrajSpinDrift[fz], 0.0f, 1e-6f);
  EXPECT_LT(Traj.TrajSpinDrift[fz - 5] * Traj.TrajSpinDrift[fz + 5], 0.0f);
  auto pellet = std::make_unique<TrajectoryResults>(Traj);
  ::Setup.Pellet = 0;  // a slug: the mirror image
  ComputeWindDrift();
  for (int64_t i = 0; i <= Traj.MaxValidRange; ++i) ASSERT_EQ(Traj.TrajSpinDrift[i], -pellet->TrajSpinDrift[i]) << i;
  ::Setup.Pellet = 1;
  ::Setup.Twist = 0;  // or a left-hand twist
  ComputeWindDrift();
  for (int64_t i = 0; i <= Traj.MaxValidRange; ++i) ASSERT_EQ(Traj.TrajSpinDrift[i], -pellet->TrajSpinDrift[i]) << i;
}

TEST_F(DriftTest, ZoneFromTheMuzzleFollowsTheFullWindThenGrowsLinearly) {
  Cond.STARTW = 0.0f;
  Cond.LENW = 40.0f;
  ComputeWindDrift();
  const TrajectoryResults& t = Traj;
  for (int64_t i = 0; i <= 40; ++i) ASSERT_NEAR(t.TrajPartialDrift[i], t.TrajWindDrift[i], 1e-4f) << i;
  const float gain = t.TrajPartialDrift[40] - t.TrajPartialDrift[39];
  for (int64_t i = 41; i <= 120; ++i) ASSERT_NEAR(t.TrajPartialDrift[i] - t.TrajPartialDrift[i - 1], gain, 1e-4f) << i;
}

TEST_F(DriftTest, ZoneCases) {
  struct Case { float start, length; };
  // No length, a zone holding no whole yard, a zone beyond the trajectory.
  const Case empty[] = {{10.0f, 0.0f}, {10.2f, 0.5f}, {5000.0f, 40.0f}};
  for (const Case& c : empty) {
    Cond.STARTW = c.start;
    Cond.LENW = c.length;
    ComputeZoneWindDrift();
    for (int64_t i = 0; i <= Traj.MaxValidRange; ++i) ASSERT_EQ(Traj.TrajPartialDrift[i], 0.0f) << c.start << " " << i;
  }
  // A zone from 10.5 yd: yard 11 is its first and carries the lag of the first yard.
  Cond.STARTW = 10.5f;
  Cond.LENW = 20.0f;
  ComputeZoneWindDrift();
  EXPECT_EQ(Traj.TrajPartialDrift[10], 0.0f);
  const double lag1 = static_cast<double>(Traj.TrajTime[1]) - 3.0 / ::Setup.MV;
  EXPECT_FLOAT_EQ(Traj.TrajPartialDrift[11], static_cast<float>(Crosswind() * lag1 * 12.0));
  // A negative start (only a hand-edited preferences file holds one) reads inside the arrays.
  Cond.STARTW = -500.0f;
  Cond.LENW = 5000.0f;
  ComputeZoneWindDrift();
  for (int64_t i = 0; i <= Traj.MaxValidRange; ++i) ASSERT_TRUE(std::isfinite(Traj.TrajPartialDrift[i])) << i;
}

TEST_F(DriftTest, NothingWithoutATrajectory) {
  Traj = DefaultTrajectoryResults;
  Traj.TrajWindDrift[0] = 5.0f;
  ComputeWindDrift();
  ComputeZoneWindDrift();
  EXPECT_EQ(Traj.TrajWindDrift[0], 5.0f);
}

}  // namespace
