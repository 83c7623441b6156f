// BC solving: the private trajectory and the bisection that matches a measurement.
#include "engine/bc_solve.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/accessors.h"
#include "engine/drag.h"
#include "engine/state.h"
#include "engine/trajectory.h"
#include "tests/engine/trajectory_snapshot.h"

namespace {

struct ShotCase {
  const char* name;
  float mv;   // ft/s
  float sh;   // in
  float zr;   // yd
  int64_t law;
  float bc;
};

// Airgun pellets and a .22 rimfire bullet, each under three drag laws.
const ShotCase kShots[] = {
    {"airgun G1", 800.0f, 1.75f, 30.0f, LawG1, 0.025f},
    {"airgun GA", 800.0f, 1.75f, 30.0f, LawGA, 0.030f},
    {"airgun G7", 800.0f, 1.75f, 30.0f, LawG7, 0.012f},
    {"rimfire G1", 1080.0f, 1.5f, 50.0f, LawG1, 0.125f},
    {"rimfire GA", 1080.0f, 1.5f, 50.0f, LawGA, 0.160f},
    {"rimfire G7", 1080.0f, 1.5f, 50.0f, LawG7, 0.062f},
};

void UseShot(const ShotCase& c) {
  SolveMainFromDefaults();
  ::Setup.MV = c.mv;
  ::Setup.SH = c.sh;
  ::Setup.ZR = c.zr;
  ::Setup.CURVE = c.law;
  ::Setup.BC = c.bc;
  SolveMainTwice();
}

float Measure(int64_t kind, float range) {
  return MiniTrajectory(::Setup.CURVE, kind, ::Setup.MV, ::Setup.BC, ::Setup.ZR, ::Setup.SH, range);
}

}  // namespace

// The known BC comes back from each quantity, out to the last yard the main solver
// records (where the path is about to turn steeper than 4 in 1).
TEST(BcSolve, RoundTripToTheLastValidYard) {
  for (const ShotCase& c : kShots) {
    UseShot(c);
    const int64_t last = Traj.MaxValidRange;
    ASSERT_GT(last, 100) << c.name;
    const float ranges[] = {static_cast<float>(last * 3 / 10), static_cast<float>(last - 1),
                            static_cast<float>(last)};
    for (float range : ranges) {
      for (int64_t kind : {QuantityPoI, QuantityVelocity, QuantityTime, QuantityDrop}) {
        const float measured = Measure(kind, range);
        const float bc = SolveBcByBisection(kind, measured, range);
        const float slightlyHigher =
            MiniTrajectory(::Setup.CURVE, kind, ::Setup.MV, c.bc + 2e-4f, ::Setup.ZR, ::Setup.SH, range);
        if (kind == QuantityVelocity && slightlyHigher <= measured) {
          // A pellet falling steeply near the end nears its terminal speed, where a lower
          // BC (a steeper fall) gains speed again: two BCs give the same speed. Either
          // answer must reproduce the measurement, to the change over the final bracket.
          EXPECT_NEAR(MiniTrajectory(::Setup.CURVE, kind, ::Setup.MV, bc, ::Setup.ZR, ::Setup.SH, range),
                      measured, 0.05f)
              << c.name << " at " << range << " yd";
          continue;
        }
        EXPECT_NEAR(bc, c.bc, 2e-5) << c.name << " kind " << kind << " at " << range << " yd";
      }
    }
  }
}

// The BC calculator measures on the main solution; that comes back too, to the
// difference between the two integrations (well under a tenth of a per cent).
TEST(BcSolve, MeasurementsOfTheMainSolution) {
  for (const ShotCase& c : kShots) {
    UseShot(c);
    const float range = static_cast<float>(Traj.MaxValidRange / 2);
    const struct {
      int64_t kind;
      float value;
    } measured[] = {{QuantityVelocity, VelocityAt(range)},
                    {QuantityTime, TimeAt(range)},
                    {QuantityDrop, HeightAt(range)},
                    {QuantityPoI, PoIAt(range)}};
    for (const auto& m : measured) {
      const float bc = SolveBcByBisection(m.kind, m.value, range);
      EXPECT_NEAR(bc, c.bc, c.bc * 1e-3) << c.name << " kind " << m.kind;
    }
  }
}

TEST(BcSolve, SentinelsOutsideTheBracket) {
  UseShot(kShots[0]);
  const float range = 60.0f;
  const float slowest = MiniTrajectory(::Setup.CURVE, QuantityTime, ::Setup.MV, 0.003f, ::Setup.ZR, ::Setup.SH, range);
  const float fastest = MiniTrajectory(::Setup.CURVE, QuantityTime, ::Setup.MV, 1.25f, ::Setup.ZR, ::Setup.SH, range);
  const struct {
    int64_t kind;
    float measured;
    float expected;
  } cases[] = {
      {QuantityTime, slowest * 1.5f, kBcNeedsLower},   // longer than BC 0.003 takes
      {QuantityTime, fastest * 0.9f, kBcNeedsHigher},  // shorter than BC 1.25 takes
      {QuantityTime, 0.001f, kBcNeedsHigher},          // the calculator's floor for a time of "0"
      {QuantityVelocity, ::Setup.MV, kBcNeedsHigher},    // no loss of speed at all
      {QuantityVelocity, 0.0f, kBcNeedsLower},
      {QuantityDrop, 0.0f, kBcNeedsHigher},
      {QuantityDrop, -1.0e6f, kBcNeedsLower},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SolveBcByBisection(c.kind, c.measured, range), c.expected)
        << "kind " << c.kind << " measured " << c.measured;
  }
}

// Near the end of the trajectory the lowest BCs no longer reach the range at all: a
// measurement no reaching shot gives is refused, not answered with the BC that only
// just gets there.
TEST(BcSolve, ImpossibleMeasurementsNearTheEnd) {
  UseShot(kShots[3]);
  const float range = static_cast<float>(Traj.MaxValidRange);
  EXPECT_EQ(SolveBcByBisection(QuantityVelocity, 0.0f, range), kBcNeedsLower);
  EXPECT_EQ(SolveBcByBisection(QuantityVelocity, 1.0f, range), kBcNeedsLower);
  EXPECT_EQ(SolveBcByBisection(QuantityDrop, -1.0e6f, range), kBcNeedsLower);
  EXPECT_EQ(SolveBcByBisection(QuantityTime, 1000.0f, range), kBcNeedsLower);
}

// A range that no BC of the bracket reaches needs a higher BC than the bracket holds.
TEST(BcSolve, RangeBeyondEveryReach) {
  UseShot(kShots[0]);
  ::Setup.MV = 250.0f;
  const float range = 3520.0f;
  ASSERT_EQ(MiniTrajectory(::Setup.CURVE, QuantityDrop, ::Setup.MV, 1.25f, ::Setup.ZR, ::Setup.SH, range),
            -kSearchFailed);
  for (int64_t kind : {QuantityPoI, QuantityVelocity, QuantityTime, QuantityDrop})
    EXPECT_EQ(SolveBcByBisection(kind, 1.0f, range), kBcNeedsHigher) << "kind " << kind;
}

TEST(BcSolve, MiniTrajectoryKinds) {
  UseShot(kShots[0]);
  const float drop = MiniTrajectory(::Setup.CURVE, QuantityDrop, ::Setup.MV, ::Setup.BC, 50.0f, ::Setup.SH, 50.0f);
  // Zeroed at the range itself the range is passed before the zero: the PoI is the drop.
  EXPECT_EQ(MiniTrajectory(::Setup.CURVE, QuantityPoI, ::Setup.MV, ::Setup.BC, 50.0f, ::Setup.SH, 50.0f), drop);
  EXPECT_LT(drop, 0.0f);
  EXPECT_EQ(MiniTrajectory(::Setup.CURVE, 4, ::Setup.MV, ::Setup.BC, ::Setup.ZR, ::Setup.SH, 50.0f), 0.0f);
  EXPECT_EQ(MiniTrajectory(::Setup.CURVE, 7, ::Setup.MV, ::Setup.BC, ::Setup.ZR, ::Setup.SH, 50.0f), 0.0f);
  EXPECT_EQ(MiniTrajectory(::Setup.CURVE, QuantityDrop, ::Setup.MV, ::Setup.BC, ::Setup.ZR, ::Setup.SH, -1.0f),
            12345679.0f);
  // A yard past the zero range the PoI is still close to the line of sight; the speed
  // falls on the way.
  EXPECT_NEAR(MiniTrajectory(::Setup.CURVE, QuantityPoI, ::Setup.MV, ::Setup.BC, 30.0f, ::Setup.SH, 31.0f),
              0.0f, 0.2f);
  const float v50 = MiniTrajectory(::Setup.CURVE, QuantityVelocity, ::Setup.MV, ::Setup.BC, ::Setup.ZR, ::Setup.SH, 50.0f);
  EXPECT_LT(v50, ::Setup.MV);
  EXPECT_GT(v50, 0.5f * ::Setup.MV);
  // Beyond reach, each kind orders as the lowest BC would.
  const float far = 3520.0f;
  EXPECT_EQ(MiniTrajectory(::Setup.CURVE, QuantityPoI, ::Setup.MV, 0.004f, ::Setup.ZR, ::Setup.SH, far), -kSearchFailed);
  EXPECT_EQ(MiniTrajectory(::Setup.CURVE, QuantityVelocity, ::Setup.MV, 0.004f, ::Setup.ZR, ::Setup.SH, far), 0.0f);
  EXPECT_EQ(MiniTrajectory(::Setup.CURVE, QuantityTime, ::Setup.MV, 0.004f, ::Setup.ZR, ::Setup.SH, far), kSearchFailed);
}

// The lowest BC at the highest speed makes the explicit step overshoot (the speed turns
// backwards in one step); the flight ends instead of running on for ever.
TEST(BcSolve, EveryTrialEndsWithinTheInputLimits) {
  SolveMainFromDefaults();
  for (int64_t law = 0; law < kDragLaws; ++law) {
    for (float v : {250.0f, 4000.0f}) {
      for (float bc : {0.003f, 0.004f, 1.2f, 1.25f}) {
        for (float range : {5.0f, 3520.0f}) {
          const float q = MiniTrajectory(law, QuantityTime, v, bc, 1.0f, 0.0f, range);
          EXPECT_TRUE(q == q) << law << " " << v << " " << bc << " " << range;
        }
      }
    }
  }
  // Some BCs reach 3520 yd at 4000 ft/s, none of them that slowly.
  ::Setup.MV = 4000.0f;
  ::Setup.CURVE = LawGS;
  EXPECT_EQ(SolveBcByBisection(QuantityVelocity, 1.0f, 3520.0f), kBcNeedsLower);
}

TEST(BcSolve, SharedResultsUntouched) {
  UseShot(kShots[3]);
  const auto before = std::make_unique<TrajectoryResults>(Traj);
  SolveBcByBisection(QuantityVelocity, VelocityAt(200.0f), 200.0f);
  MiniTrajectory(::Setup.CURVE, QuantityPoI, ::Setup.MV, 0.2f, ::Setup.ZR, ::Setup.SH, 300.0f);
  ExpectSameResults(*before, Traj);
}

// The PoI read off a recorded flight is the PoI of flying it again, bit for bit, for
// every zero range: before the first step, at and between steps, at and past the range.
TEST(BcSolve, RecordedFlightGivesTheSamePoI) {
  for (const ShotCase& c : {kShots[0], kShots[4]}) {
    UseShot(c);
    for (float range : {60.0f, static_cast<float>(Traj.MaxValidRange), 3520.0f}) {
      RecordedFlight flight;
      RecordFlight(::Setup.CURVE, ::Setup.MV, ::Setup.BC, ::Setup.SH, range, flight);
      for (float z = 0.0f; z < range + 10.0f; z += range / 17.0f + 0.0031f) {
        for (float zero : {z, z + 1e-4f, z + 0.0139f}) {
          EXPECT_EQ(RecordedPoIForZero(flight, zero),
                    MiniTrajectory(::Setup.CURVE, QuantityPoI, ::Setup.MV, ::Setup.BC, zero, ::Setup.SH, range))
              << c.name << " " << range << " " << zero;
        }
      }
    }
  }
}
