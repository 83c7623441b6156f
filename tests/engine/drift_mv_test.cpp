// The two integrators of the drift-against-muzzle-velocity plot.
#include "engine/drift_mv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/accessors.h"
#include "engine/atmosphere.h"
#include "engine/drag.h"
#include "engine/state.h"
#include "engine/trajectory.h"
#include "tests/engine/trajectory_snapshot.h"

namespace {

// One step of the common model written out plainly: the speed is held in single
// precision like every other value of the flight, each expression evaluated in double.
void PlainStep(float bc, float dt, float& vx, float& vy) {
  const float a = SpeedOfSound(Cond.TMP);
  const float rho = AirDensity(Cond.TMP, Cond.PRES, Cond.HUMID);
  const float u = static_cast<float>(std::sqrt(static_cast<double>(vx) * vx + static_cast<double>(vy) * vy));
  const float cd = DragCoefficient(::Setup.CURVE, static_cast<float>(static_cast<double>(u) / a));
  const float k = static_cast<float>(static_cast<double>(cd) * u * u / bc * rho * 0.00272707695624114);
  const float nvx = static_cast<float>(vx + static_cast<double>(dt) * (-static_cast<double>(vx) / u * k));
  const float nvy = static_cast<float>(vy + static_cast<double>(dt) * (-static_cast<double>(vy) / u * k) +
                                       static_cast<double>(dt) * -32.174049377441406);
  vx = nvx;
  vy = nvy;
}

float PlainMaxRange(float v, float bc) {
  const float dt = static_cast<float>(2.0 * StepLength / ::Setup.MV);
  float vx = v, vy = 0.0f, x = 0.0f;
  int64_t n = 0;
  for (;;) {
    const float vx0 = vx;
    PlainStep(bc, dt, vx, vy);
    x = static_cast<float>(x + static_cast<double>(dt) * (static_cast<double>(vx) + vx0) / 2);
    if (static_cast<double>(x) / 3 > static_cast<double>(n)) ++n;
    if (std::fabs(static_cast<double>(vy)) / 4 >= std::fabs(vx) || n >= 3521) break;
  }
  return static_cast<float>(n - 1);
}

float PlainDrift(float v, float wind, float range) {
  float dt = static_cast<float>(4.0 * StepLength / v), t = 0.0f, x = 0.0f, vx = v, vy = 0.0f;
  for (;;) {
    const float vx0 = vx;
    PlainStep(::Setup.BC, dt, vx, vy);
    const double lag = std::max(0.0, t - 3.0 * range / v);
    const float drift = static_cast<float>(wind * 1.466666666666667 * lag * 12.0);
    if (static_cast<double>(x) / 3 >= range) return drift;
    x = static_cast<float>(x + static_cast<double>(dt) * (static_cast<double>(vx) + vx0) / 2);
    dt = static_cast<float>(4.0 * StepLength / vx);
    t = static_cast<float>(static_cast<double>(t) + dt);
  }
}

}  // namespace

// Both integrators give, bit for bit, what the model gives step by step with every
// value of the flight (the speed included) held in single precision.
TEST(DriftMv, SameBitsAsThePlainModel) {
  const struct {
    float mv, bc;
    int64_t law;
  } setups[] = {{800.0f, 0.021f, LawGA}, {1080.0f, 0.125f, LawG1}, {2750.0f, 0.243f, LawG7}};
  for (const auto& c : setups) {
    SolveMainFromDefaults();
    ::Setup.MV = c.mv;
    ::Setup.BC = c.bc;
    ::Setup.CURVE = c.law;
    Cond.TMP = 15.0f;
    Cond.PRES = 29.5f;
    Cond.HUMID = 60.0f;
    for (float v : {500.0f, c.mv, 1500.0f}) {
      EXPECT_EQ(MaxRangeYardsFor(v, c.bc), PlainMaxRange(v, c.bc)) << c.mv << " " << v;
      for (float range : {10.0f, 100.0f, 200.0f})
        EXPECT_EQ(DriftAtRangeFor(v, 10.0f, range, 12345679.0f), PlainDrift(v, 10.0f, range))
            << c.mv << " " << v << " " << range;
    }
  }
}

TEST(MaxRangeYardsFor, AFlatFastShotReachesTheLastRecordedYard) {
  SolveMainFromDefaults();
  ::Setup.MV = 4000.0f;
  ::Setup.CURVE = LawG1;
  EXPECT_EQ(MaxRangeYardsFor(4000.0f, 1.2f), 3520.0f);
}

// The coarser fixed step lands close to the main solver's last valid yard.
TEST(MaxRangeYardsFor, AgreesWithTheMainSolver) {
  const struct {
    float mv, bc;
    int64_t law;
  } cases[] = {{783.4f, 0.0195f, LawGA2}, {800.0f, 0.025f, LawG1}, {1080.0f, 0.125f, LawG1}, {950.0f, 0.06f, LawG7}};
  for (const auto& c : cases) {
    SolveMainFromDefaults();
    ::Setup.MV = c.mv;
    ::Setup.BC = c.bc;
    ::Setup.CURVE = c.law;
    SolveMainTwice();
    const float reach = MaxRangeYardsFor(c.mv, c.bc);
    EXPECT_NEAR(reach, static_cast<float>(Traj.MaxValidRange), 0.01 * Traj.MaxValidRange + 2) << c.mv;
  }
}

// The step is set by the setup's MV, not by the trial velocity; being fine either way,
// it moves the result by a yard at most.
TEST(MaxRangeYardsFor, TheSetupsMvSetsTheStep) {
  SolveMainFromDefaults();
  for (float v : {300.0f, 700.0f, 3000.0f}) {
    ::Setup.MV = 250.0f;
    const float coarse = MaxRangeYardsFor(v, ::Setup.BC);
    ::Setup.MV = 4000.0f;
    EXPECT_NEAR(MaxRangeYardsFor(v, ::Setup.BC), coarse, 1.0f) << v;
    EXPECT_GT(coarse, 100.0f) << v;
  }
}

TEST(DriftAtRangeFor, NoWindNoRangeNoDrift) {
  SolveMainFromDefaults();
  EXPECT_EQ(DriftAtRangeFor(783.4f, 0.0f, 60.0f, 12345679.0f), 0.0f);
  EXPECT_EQ(DriftAtRangeFor(783.4f, 10.0f, 0.0f, 12345679.0f), 0.0f);
}

// At the setup's MV in a full crosswind the lag rule gives about what the main
// solution's drift array holds.
TEST(DriftAtRangeFor, AgreesWithTheMainSolution) {
  for (float tr : {30.0f, 60.0f, 100.0f}) {
    SolveMainFromDefaults();
    Cond.WA = 90;
    Cond.WS = 10.0f;
    SolveMainTwice();
    const float drift = DriftAtRangeFor(::Setup.MV, 10.0f, tr, 12345679.0f);
    EXPECT_GT(drift, 0.0f);
    EXPECT_NEAR(drift, WindDriftAt(tr), 0.03 * WindDriftAt(tr) + 0.02) << tr;
  }
}

TEST(DriftAtRangeFor, ALimitBelowTheDriftGivesMinusOne) {
  SolveMainFromDefaults();
  const float drift = DriftAtRangeFor(::Setup.MV, 10.0f, 60.0f, 12345679.0f);
  ASSERT_GT(drift, 0.1f);
  EXPECT_EQ(DriftAtRangeFor(::Setup.MV, 10.0f, 60.0f, drift * 0.5f), -1.0f);
  EXPECT_EQ(DriftAtRangeFor(::Setup.MV, 10.0f, 60.0f, drift), drift);
}

// A range the shot cannot get to (it turns back on itself before) ends with -1 instead
// of stepping on for ever; the corners of the input limits all end.
TEST(DriftMv, EveryTrialEnds) {
  SolveMainFromDefaults();
  EXPECT_EQ(DriftAtRangeFor(250.0f, 10.0f, 3520.0f, 12345679.0f), -1.0f);
  for (int64_t law : {LawG1, LawGS, LawG7, LawKCd}) {
    ::Setup.CURVE = law;
    for (float mv : {250.0f, 4000.0f}) {
      ::Setup.MV = mv;
      for (float bc : {0.004f, 1.2f}) {
        ::Setup.BC = bc;
        for (float v : {250.0f, 4000.0f}) {
          const float reach = MaxRangeYardsFor(v, bc);
          EXPECT_GE(reach, -1.0f);
          EXPECT_LE(reach, 3520.0f);
          const float drift = DriftAtRangeFor(v, 60.0f, 3520.0f, 12345679.0f);
          EXPECT_TRUE(drift == -1.0f || drift >= 0.0f) << law << " " << mv << " " << bc << " " << v;
        }
      }
    }
  }
}

TEST(DriftMv, SharedResultsUntouched) {
  SolveMainFromDefaults();
  const auto before = std::make_unique<TrajectoryResults>(Traj);
  MaxRangeYardsFor(900.0f, ::Setup.BC);
  DriftAtRangeFor(900.0f, 10.0f, 60.0f, 12345679.0f);
  ExpectSameResults(*before, Traj);
}
