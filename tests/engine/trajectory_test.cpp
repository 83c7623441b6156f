// The main trajectory solver: recording, post-processing and its edge cases.
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

#include "engine/accessors.h"
#include "engine_fixture.h"

namespace {

class SolverTest : public EngineTest {
 protected:
  void Use(const TestSetup& s) { ApplyTestSetup(s); }
};

const TestSetup& Pellet() { return kTestSetups[0]; }

// Compares all kTrajSize floats bytewise, so NaNs with the same bits count as equal while 0.0 and
// -0.0 do not, and the whole array is read, not only the yards up to MaxValidRange.
bool SameArray(const float* a, const float* b) { return std::memcmp(a, b, sizeof(float) * kTrajSize) == 0; }

// Every result of two solutions, apart from the vertical velocity, which depends on the
// launch angle of the call before.
void ExpectSameResults(const TrajectoryResults& a, const TrajectoryResults& b, bool withVertVelocity) {
  using Array = float(TrajectoryResults::*)[kTrajSize];
  // Member pointers to the float arrays of TrajectoryResults, compared in turn; TrajVertVelocity
  // is left out of the list and TrajImpactAngle is compared by its own size below.
  const Array arrays[] = {
      &TrajectoryResults::TrajHeight,        &TrajectoryResults::TrajVelocity,     &TrajectoryResults::TrajTime,
      &TrajectoryResults::TrajPoI,           &TrajectoryResults::TrajDwellTime,    &TrajectoryResults::TrajWindDrift,
      &TrajectoryResults::TrajPartialDrift,  &TrajectoryResults::TrajSpinDrift,    &TrajectoryResults::TrajHorizAccel,
      &TrajectoryResults::TrajVertAccel,     &TrajectoryResults::TrajHorizVelocity, &TrajectoryResults::TrajStepInches,
      &TrajectoryResults::TrajTimeStepMs,
  };
  // The index in the failure message names which entry of the list differs.
  for (size_t n = 0; n < std::size(arrays); ++n) EXPECT_TRUE(SameArray(a.*arrays[n], b.*arrays[n])) << "array " << n;
  EXPECT_EQ(std::memcmp(a.TrajImpactAngle, b.TrajImpactAngle, sizeof a.TrajImpactAngle), 0);
  if (withVertVelocity) {
    EXPECT_TRUE(SameArray(a.TrajVertVelocity, b.TrajVertVelocity));
  }
  // Scalars are compared exactly: two solutions of the same setup must give the same bits, not
  // just close values.
  EXPECT_EQ(a.MaxValidRange, b.MaxValidRange);
  EXPECT_EQ(a.ApogeeRange, b.ApogeeRange);
  EXPECT_EQ(a.ApogeeHeight, b.ApogeeHeight);
  EXPECT_EQ(a.MoaPeakRange, b.MoaPeakRange);
  EXPECT_EQ(a.NearZeroRange, b.NearZeroRange);
  EXPECT_EQ(a.FarZeroRange, b.FarZeroRange);
  EXPECT_EQ(a.ZeroIsFar, b.ZeroIsFar);
  EXPECT_EQ(a.NearPbr, b.NearPbr);
  EXPECT_EQ(a.FarPbr, b.FarPbr);
  EXPECT_EQ(a.LaunchAngleMoA, b.LaunchAngleMoA);
  EXPECT_EQ(a.LosLodRange, b.LosLodRange);
}

TEST_F(SolverTest, MuzzleYardAndRecordShape) {
  Use(Pellet());
  SolveTrajectory(0.0f);
  const TrajectoryResults& t = Traj;
  ASSERT_GT(t.MaxValidRange, 100);
  EXPECT_EQ(t.TrajHeight[0], 0.0f);
  EXPECT_EQ(t.TrajVelocity[0], ::Setup.MV);
  EXPECT_EQ(t.TrajTime[0], 0.0f);
  // The bore sits SH below the line of sight, so at the muzzle the point of impact is exactly -SH.
  EXPECT_EQ(t.TrajPoI[0], -::Setup.SH);
  // The impact zone is twice the apogee height, compared exactly; an apogee of 0.4 must give an IZ
  // of 0.8.
  EXPECT_EQ(::Setup.IZ, 2.0f * t.ApogeeHeight);
  // Yard 0's impact angle is the launch angle turned from MOA into degrees at 60 per degree, so 30
  // MOA gives 0.5.
  EXPECT_EQ(t.TrajImpactAngle[0], static_cast<double>(t.LaunchAngleMoA) / 60.0);
  // Monotone time and falling speed over the flat part; one step is 1/24 ft (0.5 in).
  for (int64_t j = 1; j <= 200; ++j) {
    EXPECT_GT(t.TrajTime[j], t.TrajTime[j - 1]);
    EXPECT_LT(t.TrajVelocity[j], t.TrajVelocity[j - 1]);
    EXPECT_NEAR(t.TrajStepInches[j], 0.5f, 1e-3f);
  }
  // The zero range is a crossing of the line of sight.
  EXPECT_NEAR(PoIAt(::Setup.ZR), 0.0f, 0.01f);
  // The zeros and point-blank limits come in order, the launch angle points up, and LosLodRange
  // lies between the muzzle and the near zero.
  EXPECT_LE(t.NearZeroRange, t.FarZeroRange);
  EXPECT_LE(t.NearPbr, t.FarPbr);
  EXPECT_GT(t.LaunchAngleMoA, 0.0f);
  EXPECT_GT(t.LosLodRange, 0.0f);
  EXPECT_LT(t.LosLodRange, t.NearZeroRange);
}

TEST_F(SolverTest, ZeroBelowAtAndAboveTheMoaPeak) {
  Use(Pellet());
  int below = 0, at = 0, above = 0;
  for (int zr = 2; zr <= 60; ++zr) {
    ::Setup.ZR = static_cast<float>(zr);
    SolveTrajectory(0.0f);
    const TrajectoryResults& t = Traj;
    const float z = ::Setup.ZR;
    // A zero before the peak is kept as the near zero, and the far zero must be found beyond the
    // peak.
    if (z < t.MoaPeakRange) {
      ++below;
      EXPECT_EQ(t.ZeroIsFar, 0) << zr;
      EXPECT_EQ(t.NearZeroRange, z) << zr;
      EXPECT_GT(t.FarZeroRange, t.MoaPeakRange) << zr;
      EXPECT_NEAR(PoIAt(t.FarZeroRange), 0.0f, 0.01f) << zr;  // found by the 0.001-yd scan
    } else if (z == t.MoaPeakRange) {
      ++at;
      EXPECT_EQ(t.ZeroIsFar, 1) << zr;
      EXPECT_EQ(t.NearZeroRange, z) << zr;
      EXPECT_EQ(t.FarZeroRange, z) << zr;
    } else {
      // Past the peak the entered zero is the far zero, and the near zero must be found before the
      // peak.
      ++above;
      EXPECT_EQ(t.ZeroIsFar, 1) << zr;
      EXPECT_EQ(t.FarZeroRange, z) << zr;
      EXPECT_LT(t.NearZeroRange, t.MoaPeakRange) << zr;
      EXPECT_NEAR(PoIAt(t.NearZeroRange), 0.0f, 0.05f) << zr;  // crossing + half a step
    }
    EXPECT_EQ(::Setup.IZ, 2.0f * t.ApogeeHeight) << zr;
    EXPECT_LE(t.NearPbr, t.FarPbr) << zr;
    // An apogee higher than the sight height must put NearPbr at 0.
    if (t.ApogeeHeight > ::Setup.SH) {
      EXPECT_EQ(t.NearPbr, 0.0f) << zr;
    }
  }
  // Each of the three branches has to run at least once, or the sweep would not test that case.
  EXPECT_GT(below, 0);
  EXPECT_GT(above, 0);
  EXPECT_GT(at, 0);  // this pellet has one whole-yard zero exactly at the peak
}

TEST_F(SolverTest, InclinationOnlyTiltsTheLineOfSight) {
  Use(Pellet());
  SolveTrajectory(0.0f);
  // The reference is copied to the heap because TrajectoryResults holds many kTrajSize arrays.
  auto level = std::make_unique<TrajectoryResults>(Traj);
  SolveTrajectory(0.0f);  // settle the launch angle the vertical velocity reads
  SolveTrajectory(60.0f);
  const TrajectoryResults& up = Traj;
  ASSERT_EQ(up.MaxValidRange, level->MaxValidRange);
  EXPECT_TRUE(SameArray(up.TrajHeight, level->TrajHeight));  // full gravity either way
  // Half the drop below the bore is added to every yard; from yard 2 on the zero
  // raise then shifts all yards by the same amount.
  const double shift2 = up.TrajPoI[2] - level->TrajPoI[2] + 0.5 * level->TrajHeight[2];
  for (int64_t j = 0; j <= 200; ++j) {
    const double added = up.TrajPoI[j] - level->TrajPoI[j] + 0.5 * level->TrajHeight[j];
    // Yards 0 and 1 must show no shift, and every later yard must show the same shift within
    // 0.002.
    EXPECT_NEAR(added, j < 2 ? 0.0 : shift2, 2e-3) << j;
  }
}

TEST_F(SolverTest, LongestRecordStopsAtYard3520) {
  Use(kTestSetups[3]);
  ::Setup.MV = 4000.0f;
  ::Setup.BC = 1.0f;
  // Sentinels at yard 3521, one past the longest record: the solver may write yard 3520 but must
  // leave these untouched.
  Traj.TrajHeight[3521] = 777.0f;
  Traj.TrajPoI[3521] = 777.0f;
  Traj.TrajVelocity[3521] = 777.0f;
  Traj.TrajTime[3521] = 777.0f;
  Traj.TrajWindDrift[3521] = 777.0f;
  Traj.TrajSpinDrift[3521] = 777.0f;
  Traj.TrajImpactAngle[3521] = 777.0;
  SolveTrajectory(0.0f);
  // At 4000 ft/s and a BC of 1 the shot carries to the cap of 3520 yd, two miles.
  EXPECT_EQ(Traj.MaxValidRange, 3520);
  EXPECT_EQ(Traj.TrajHeight[3521], 777.0f);
  EXPECT_EQ(Traj.TrajPoI[3521], 777.0f);
  EXPECT_EQ(Traj.TrajVelocity[3521], 777.0f);
  EXPECT_EQ(Traj.TrajTime[3521], 777.0f);
  EXPECT_EQ(Traj.TrajWindDrift[3521], 777.0f);
  EXPECT_EQ(Traj.TrajSpinDrift[3521], 777.0f);
  EXPECT_EQ(Traj.TrajImpactAngle[3521], 777.0);
  EXPECT_NE(Traj.TrajHeight[3520], 777.0f);
}

TEST_F(SolverTest, SecondCallDiffersOnlyInVerticalVelocityThirdRepeatsIt) {
  for (const TestSetup& s : kTestSetups) {
    // Each setup starts from a reset engine, so nothing from the previous setup's calls is carried
    // over.
    ResetEngineState();
    Use(s);
    SolveTrajectory(0.0f);
    auto first = std::make_unique<TrajectoryResults>(Traj);
    SolveTrajectory(0.0f);
    auto second = std::make_unique<TrajectoryResults>(Traj);
    SolveTrajectory(0.0f);
    // The first two calls differ only in vertical velocity; the second and third match in it as
    // well, because the launch angle it reads has settled by then.
    ExpectSameResults(*first, *second, false);
    ExpectSameResults(*second, Traj, true);
    // The first call's vertical velocity must differ, which shows it reads the launch angle left
    // by the call before.
    EXPECT_FALSE(SameArray(first->TrajVertVelocity, second->TrajVertVelocity)) << s.name;
  }
}

TEST_F(SolverTest, VerticalVelocityIsZeroAtTheApogee) {
  Use(Pellet());
  SolveTrajectory(0.0f);
  // The second call lets the vertical velocity use this setup's own launch angle.
  SolveTrajectory(0.0f);
  // ApogeeRange is cut to a whole yard to index the arrays, and at that yard the shot neither
  // climbs nor falls.
  const int64_t k = static_cast<int64_t>(Traj.ApogeeRange);
  ASSERT_GT(k, 0);
  EXPECT_NEAR(Traj.TrajVertVelocity[k], 0.0f, 1e-3f);
}

// Setups no input field lets through: the solver must neither crash nor leave a
// non-finite result, and must never write past its arrays.
TEST_F(SolverTest, HostileSetupsStayFinite) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case { float mv, bc, zr, sh; };
  // Each case breaks one of MV, BC, ZR or SH with zero, a negative value, NaN, infinity or an
  // extreme.
  const Case cases[] = {
      {0.0f, 0.021f, 30.0f, 1.5f},   {-800.0f, 0.021f, 30.0f, 1.5f}, {800.0f, 0.0f, 30.0f, 1.5f},
      {800.0f, -0.02f, 30.0f, 1.5f}, {nan, 0.021f, 30.0f, 1.5f},     {800.0f, nan, 30.0f, 1.5f},
      {inf, 0.021f, 30.0f, 1.5f},    {800.0f, 0.021f, 0.0f, 1.5f},   {800.0f, 0.021f, -10.0f, 1.5f},
      {800.0f, 0.021f, nan, 1.5f},   {800.0f, 0.021f, 3000.0f, 1.5f}, {800.0f, 0.021f, 1.0f, 0.0f},
      {800.0f, 0.021f, 30.0f, 0.0f}, {250.0f, 0.0005f, 30.0f, 1.5f}, {4000.0f, 1.2f, 3520.0f, 10.0f},
      {800.0f, 0.021f, 0.2f, 1.5f},  {800.0f, 0.021f, 30.0f, -3.0f},
  };
  for (const Case& c : cases) {
    ResetEngineState();
    Use(Pellet());
    ::Setup.MV = c.mv;
    ::Setup.BC = c.bc;
    ::Setup.ZR = c.zr;
    ::Setup.SH = c.sh;
    // The second call is made at 45 degrees, so the results are also checked on a path that reads
    // the launch angle of an earlier call.
    for (int call = 0; call < 2; ++call) SolveTrajectory(call == 0 ? 0.0f : 45.0f);
    const TrajectoryResults& t = Traj;
    // Every failure below is tagged with the case's four inputs.
    SCOPED_TRACE(testing::Message() << c.mv << " " << c.bc << " " << c.zr << " " << c.sh);
    // MaxValidRange must stay within 0 to 3520 before it is used to bound the loop over yards.
    ASSERT_GE(t.MaxValidRange, 0);
    ASSERT_LE(t.MaxValidRange, 3520);
    for (float v : {t.ApogeeRange, t.ApogeeHeight, t.MoaPeakRange, t.NearZeroRange, t.FarZeroRange, t.NearPbr,
                    t.FarPbr, t.LaunchAngleMoA, t.LosLodRange, ::Setup.IZ})
      EXPECT_TRUE(std::isfinite(v));
    for (int64_t j = 0; j <= t.MaxValidRange; ++j) {
      ASSERT_TRUE(std::isfinite(t.TrajPoI[j])) << j;
      ASSERT_TRUE(std::isfinite(t.TrajVertVelocity[j])) << j;
      ASSERT_TRUE(std::isfinite(t.TrajVertAccel[j])) << j;
      ASSERT_TRUE(std::isfinite(t.TrajImpactAngle[j])) << j;
      ASSERT_TRUE(std::isfinite(t.TrajWindDrift[j])) << j;
      ASSERT_TRUE(std::isfinite(t.TrajSpinDrift[j])) << j;
    }
  }
}

// A step of zero (or not a number) would never move the shot: no solution, at once.
TEST_F(SolverTest, UnusableStepGivesNoSolution) {
  // StepLength is global, so it is saved here and restored at the end to give later tests the
  // normal step.
  const float saved = StepLength;
  // A zero step, a negative step and a NaN step must all end with no yard recorded.
  for (float step : {0.0f, -0.04f, std::numeric_limits<float>::quiet_NaN()}) {
    ResetEngineState();
    Use(Pellet());
    StepLength = step;
    SolveTrajectory(0.0f);
    EXPECT_EQ(Traj.MaxValidRange, 0) << step;
  }
  StepLength = saved;
}

TEST_F(SolverTest, HostileAirStaysFinite) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case { float tmp, pres, humid; };
  // Temperature, pressure and humidity each out of physical range or NaN, one at a time.
  const Case cases[] = {{nan, 29.92f, 50.0f}, {-300.0f, 29.92f, 50.0f}, {20.0f, 0.0f, 50.0f},
                        {20.0f, -29.92f, 50.0f}, {20.0f, 29.92f, 1000.0f}, {20.0f, nan, 50.0f}};
  for (const Case& c : cases) {
    ResetEngineState();
    Use(Pellet());
    Cond.TMP = c.tmp;
    Cond.PRES = c.pres;
    Cond.HUMID = c.humid;
    SolveTrajectory(0.0f);
    SCOPED_TRACE(testing::Message() << c.tmp << " " << c.pres << " " << c.humid);
    ASSERT_GE(Traj.MaxValidRange, 0);
    ASSERT_LE(Traj.MaxValidRange, 3520);
    for (int64_t j = 0; j <= Traj.MaxValidRange; ++j) ASSERT_TRUE(std::isfinite(Traj.TrajPoI[j])) << j;
    EXPECT_TRUE(std::isfinite(Traj.LaunchAngleMoA));
    EXPECT_TRUE(std::isfinite(Traj.FarZeroRange));
  }
}

TEST_F(SolverTest, NoFlightLeavesNoTrajectory) {
  Use(Pellet());
  SolveTrajectory(0.0f);
  ASSERT_GT(Traj.MaxValidRange, 0);
  ::Setup.MV = 0.0f;
  // MV 0 after a good solution: the old results must be cleared, not left from the previous call.
  SolveTrajectory(0.0f);
  EXPECT_EQ(Traj.MaxValidRange, 0);
  // kApogeeNotFound marks that no apogee was found.
  EXPECT_EQ(Traj.ApogeeHeight, kApogeeNotFound);
  // With nothing recorded, reading the point of impact at 10 yd gives 0.
  EXPECT_EQ(PoIAt(10.0f), 0.0f);
}

// A long G7 shot that slows through the transonic band. A point-mass solver on the
// published G7 function keeps 992.7 ft/s at 1200 yd and 928.0 ft/s at 1400 yd.
TEST_F(SolverTest, LongG7ShotKeepsThePublishedCurvesVelocity) {
  ApplyLongG7Setup();
  SolveTrajectory(0.0f);
  ASSERT_GT(Traj.MaxValidRange, 1400);
  const struct { float range; double velocity; } cases[] = {{1200.0f, 992.7}, {1400.0f, 928.0}};
  // VelocityAt must come within 0.2 ft/s of each published value.
  for (const auto& c : cases) EXPECT_NEAR(VelocityAt(c.range), c.velocity, 0.2) << c.range << " yd";
}

TEST_F(SolverTest, InterpolateStepTakesTheEarlierSample) {
  // The result is 2, the value of the earlier sample, with no blend toward the later one.
  EXPECT_EQ(InterpolateStep(1.0f, 2.0f, 3.0f, 4.0f, 2.5f), 2.0f);
}

}  // namespace
