// The two integrators of the drift-against-muzzle-velocity plot.
#include "engine/drift_mv.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/accessors.h"
#include "engine/drag.h"
#include "engine/state.h"
#include "engine/trajectory.h"
#include "tests/engine/trajectory_snapshot.h"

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
