// The vertical-drift trajectory and the search of the gyroscopic coefficient.
#include "engine/vertical_drift.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/accessors.h"
#include "engine/state.h"
#include "engine/timing.h"
#include "engine/trajectory.h"
#include "platform/base/message.h"
#include "tests/engine/trajectory_snapshot.h"

namespace {

std::string LastTitle;
int MessageCount = 0;
int RecordMessage(const std::string& title, const std::string&, int) {
  LastTitle = title;
  ++MessageCount;
  return AnswerOk;
}

class VerticalDrift : public ::testing::Test {
 protected:
  void SetUp() override {
    SolveMainFromDefaults();
    LastTitle.clear();
    MessageCount = 0;
    SetMessageBoxHook(RecordMessage);
  }
  void TearDown() override { SetMessageBoxHook(nullptr); }
};

// The main solution with a reticle whose last mark lies at 80 yd, beyond the target
// range of 60 yd: the search evaluates at the target range.
void SolveWithReticleRange() {
  SolveMainTwice();
  Traj.ReticleRange = 80.0f;
}

// The deflection angle (degrees) that a Cg gives at range, measured as the panel does.
double AngleForCg(float cg, float range) {
  const float ws = Cond.WS;
  const int64_t wa = Cond.WA;
  Cond.WS = 0.0f;
  Cond.WA = 0;
  SolveVerticalDriftTrajectory(range);
  const double stillAir = HeightAt(range);
  Cond.WS = ws;
  Cond.WA = wa;
  ::Setup.Cg = cg;
  SolveVerticalDriftTrajectory(range);
  return std::atan((HeightAt(range) - stillAir) / WindDriftAt(range)) / kDegToRad;
}

}  // namespace

// Without Cg and head wind the variant differs from the main solution only by taking
// the mean of the last two heights at each yard, and it runs 5 yd past the range.
TEST_F(VerticalDrift, WithoutCgOrHeadwindItFollowsTheMainSolution) {
  ::Setup.Cg = 0.0f;
  ::Setup.ignorehw = 1;
  const auto main = std::make_unique<TrajectoryResults>(Traj);
  SolveVerticalDriftTrajectory(60.0f);
  EXPECT_NEAR(static_cast<double>(Traj.MaxValidRange), 65.0, 1.0);
  for (int j = 1; j <= 60; ++j) {
    EXPECT_NEAR(Traj.TrajHeight[j], main->TrajHeight[j], 0.01 + 0.001 * j) << j;
    EXPECT_NEAR(Traj.TrajVelocity[j], main->TrajVelocity[j], 0.5) << j;
    EXPECT_NEAR(Traj.TrajTime[j], main->TrajTime[j], 1e-4) << j;
  }
}

// A wind straight along the shot changes the air speed unless it is ignored.
TEST_F(VerticalDrift, HeadAndTailWind) {
  ::Setup.Cg = 0.0f;
  Cond.WS = 20.0f;
  const float range = 60.0f;
  Cond.WA = 0;
  SolveVerticalDriftTrajectory(range);
  const float fromZero = TimeAt(range);
  Cond.WA = 180;
  SolveVerticalDriftTrajectory(range);
  const float fromBehind = TimeAt(range);
  ::Setup.ignorehw = 1;
  SolveVerticalDriftTrajectory(range);
  const float ignored = TimeAt(range);
  Cond.WA = 0;
  SolveVerticalDriftTrajectory(range);
  EXPECT_EQ(TimeAt(range), ignored);  // ignoring it, the direction does not matter
  // From 0 degrees the air speed is the ground speed less the wind: less drag.
  EXPECT_LT(fromZero, ignored);
  EXPECT_GT(fromBehind, ignored);
}

// With the velocity loss ignored the vertical drift grows linearly with range.
TEST_F(VerticalDrift, IgnoringVelocityLossMakesTheDriftLinear) {
  ::Setup.ignoredv = 1;
  ::Setup.Cg = 0.0f;
  SolveVerticalDriftTrajectory(80.0f);
  const auto still = std::make_unique<TrajectoryResults>(Traj);
  ::Setup.Cg = 1.0f;
  SolveVerticalDriftTrajectory(80.0f);
  const double perYard = (Traj.TrajHeight[10] - still->TrajHeight[10]) / 10.0;
  ASSERT_NE(perYard, 0.0);
  for (int j = 1; j <= 80; ++j)
    EXPECT_NEAR((Traj.TrajHeight[j] - still->TrajHeight[j]) / j, perYard, std::fabs(perYard) * 1e-3) << j;
  // With it counted, the slower far yards drift more than linearly.
  ::Setup.ignoredv = 0;
  SolveVerticalDriftTrajectory(80.0f);
  EXPECT_GT(std::fabs((Traj.TrajHeight[80] - still->TrajHeight[80]) / 80.0), std::fabs(perYard));
}

// A flat, fast shot reaches the last yard of the arrays; an evaluation range near it
// must not run the record past them.
TEST_F(VerticalDrift, StopsAtTheEndOfTheArrays) {
  ::Setup.MV = 4000.0f;
  ::Setup.BC = 1.2f;
  ::Setup.CURVE = 0;
  SolveMainTwice();
  ASSERT_EQ(Traj.MaxValidRange, kMaxRecordedYard);
  for (float range : {2400.0f, 3516.0f, 3520.0f, 5000.0f}) {
    Traj.TrajHeight[kTrajSize - 1] = 777.0f;
    Traj.TrajVelocity[kTrajSize - 1] = 777.0f;
    Traj.TrajTime[kTrajSize - 1] = 777.0f;
    Traj.TrajVelocity[0] = 0.0f;
    SolveVerticalDriftTrajectory(range);
    EXPECT_LE(Traj.MaxValidRange, kMaxRecordedYard) << range;
    EXPECT_GE(Traj.MaxValidRange, std::min<int64_t>(static_cast<int64_t>(range) + 4, kMaxRecordedYard)) << range;
    EXPECT_EQ(Traj.TrajHeight[kTrajSize - 1], 777.0f) << range;
    EXPECT_EQ(Traj.TrajVelocity[kTrajSize - 1], 777.0f) << range;
    EXPECT_EQ(Traj.TrajTime[kTrajSize - 1], 777.0f) << range;
    EXPECT_EQ(Traj.TrajVelocity[0], ::Setup.MV) << range;
  }
}

// A slow shot of a low BC turns steep and slows to a stop well before a far range; the
// flight ends there instead of stepping on for ever.
TEST_F(VerticalDrift, EndsWhenTheShotCannotGoOn) {
  ::Setup.MV = 250.0f;
  ::Setup.BC = 0.004f;
  SolveVerticalDriftTrajectory(3000.0f);
  EXPECT_GE(Traj.MaxValidRange, 0);
  EXPECT_LT(Traj.MaxValidRange, 3000);
  for (int64_t j = 0; j <= Traj.MaxValidRange; ++j) ASSERT_TRUE(std::isfinite(Traj.TrajHeight[j])) << j;
}

TEST_F(VerticalDrift, AngleZeroGivesZeroAtOnce) {
  TimingRecord[5] = 99;
  const auto before = std::make_unique<TrajectoryResults>(Traj);
  EXPECT_EQ(FindCgForAngle(0.0f), 0.0f);
  EXPECT_EQ(TimingRecord[5], 0);
  ExpectSameResults(*before, Traj);
}

// The Cg found for the angle a known Cg makes is that Cg, to the last walk's step, and
// the main solution, the wind and the trajectory results are as they were.
TEST_F(VerticalDrift, FindsTheCgOfAnAngle) {
  const float range = ::Setup.TR;
  for (float known : {0.2345f, 0.8f, -0.4f, 1.3f}) {
    SolveWithReticleRange();
    const auto before = std::make_unique<TrajectoryResults>(Traj);
    const auto derivedBefore = std::make_unique<DerivedTables>(Derived);
    const float angle = static_cast<float>(AngleForCg(known, range));
    Traj = *before;
    ::Setup.Cg = 0.5f;
    const float cg = FindCgForAngle(angle);
    EXPECT_NEAR(cg, known, 2e-4) << known;
    EXPECT_EQ(::Setup.Cg, cg);
    EXPECT_EQ(MessageCount, 0);
    EXPECT_EQ(Cond.WS, DefaultConditions.WS);
    EXPECT_EQ(Cond.WA, DefaultConditions.WA);
    ExpectSameResults(*before, Traj);
    ExpectSameDerived(*derivedBefore, Derived);
  }
}

// No Cg within +-1.5 reaches the angle, there is no crosswind to deflect the shot, or
// the evaluation range is 0: the message, Cg kept, 12345679, nothing else changed.
TEST_F(VerticalDrift, SearchFailures) {
  const struct {
    const char* name;
    float ws;
    int64_t wa;
    float reticleRange;
    float angle;
  } cases[] = {
      {"angle beyond reach", 5.0f, 90, -1.0f, 89.0f},
      {"negative angle beyond reach", 5.0f, 90, -1.0f, -89.0f},
      {"no wind", 0.0f, 90, -1.0f, 10.0f},
      {"wind along the shot", 5.0f, 0, -1.0f, 10.0f},
      {"evaluation range 0", 5.0f, 90, 0.0f, 10.0f},
  };
  for (const auto& c : cases) {
    SolveMainFromDefaults();
    Cond.WS = c.ws;
    Cond.WA = c.wa;
    SolveWithReticleRange();
    if (c.reticleRange >= 0.0f) Traj.ReticleRange = c.reticleRange;
    const auto before = std::make_unique<TrajectoryResults>(Traj);
    ::Setup.Cg = 0.3f;
    MessageCount = 0;
    EXPECT_EQ(FindCgForAngle(c.angle), kSearchFailed) << c.name;
    EXPECT_EQ(::Setup.Cg, 0.3f) << c.name;
    EXPECT_EQ(MessageCount, 1) << c.name;
    EXPECT_EQ(LastTitle, "Bad Angle!") << c.name;
    EXPECT_EQ(Cond.WS, c.ws) << c.name;
    EXPECT_EQ(Cond.WA, c.wa) << c.name;
    ExpectSameResults(*before, Traj);
  }
}

// A drifted point read beside the main solution: the same values as the variant
// trajectory gives, and the main solution, wind and timing as they were, whichever
// wind the point was asked for.
TEST_F(VerticalDrift, PointsBesideTheMainSolution) {
  Cond.WS = 12.0f;
  Cond.WA = 45;
  SolveMainTwice();
  const auto before = std::make_unique<TrajectoryResults>(Traj);
  const int64_t timing = TimingRecord[1];
  for (int64_t wa = 0; wa <= 360; wa += 45) {
    const DriftedPoint point = VerticalDriftPointAt(60.0f, 8.0f, wa);
    ExpectSameResults(*before, Traj);
    EXPECT_EQ(Cond.WS, 12.0f);
    EXPECT_EQ(Cond.WA, 45);
    EXPECT_EQ(TimingRecord[1], timing);
    Cond.WS = 8.0f;
    Cond.WA = wa;
    SolveVerticalDriftTrajectory(60.0f);
    EXPECT_EQ(point.height, HeightAt(60.0f)) << wa;
    EXPECT_EQ(point.drift, WindDriftAt(60.0f)) << wa;
    Traj = *before;
    TimingRecord[1] = timing;
    Cond.WS = 12.0f;
    Cond.WA = 45;
  }
  // A crosswind from the right drifts the shot one way, from the left the other.
  EXPECT_GT(VerticalDriftPointAt(60.0f, 8.0f, 90).drift, 0.0f);
  EXPECT_LT(VerticalDriftPointAt(60.0f, 8.0f, 270).drift, 0.0f);
}

// The search ends with a Cg within +-1.5 or the failure at the corners of the input
// limits, the strongest wind and the evaluation range at the last valid yard.
TEST_F(VerticalDrift, SearchEndsAtTheInputLimits) {
  const struct {
    float mv, bc;
  } corners[] = {{250.0f, 0.004f}, {4000.0f, 1.2f}};
  for (const auto& c : corners) {
    for (float angle : {-85.0f, -10.0f, 10.0f, 85.0f}) {
      SolveMainFromDefaults();
      ::Setup.MV = c.mv;
      ::Setup.BC = c.bc;
      Cond.WS = 60.0f;
      SolveMainTwice();
      ::Setup.TR = static_cast<float>(Traj.MaxValidRange);
      Traj.ReticleRange = ::Setup.TR;
      const float cg = FindCgForAngle(angle);
      EXPECT_TRUE(cg == kSearchFailed || std::fabs(cg) <= 1.5f) << c.mv << " " << angle << " -> " << cg;
    }
  }
}
