// The solver and the mark scans take their last results when what they read is unchanged
// bit for bit. Every input they read must count: after a change to any one of them the
// results equal those of a run that could not have taken anything over.
#include <cmath>
#include <cstring>
#include <functional>

#include "engine/accessors.h"
#include "engine/drag.h"
#include "engine/literal/literal_recalc.h"
#include "engine/mark_ranges.h"
#include "recalc_fixture.h"

namespace {

struct Edit {
  const char* what;
  std::function<void()> apply;
};

// Every per-yard array and scalar a solve writes, bit for bit.
void ExpectSameSolution(const TrajectoryResults& a, const TrajectoryResults& b) {
  using Array = float[kTrajSize];
  for (Array TrajectoryResults::*array :
       {&TrajectoryResults::TrajHeight, &TrajectoryResults::TrajVelocity, &TrajectoryResults::TrajTime,
        &TrajectoryResults::TrajDwellTime, &TrajectoryResults::TrajWindDrift, &TrajectoryResults::TrajSpinDrift,
        &TrajectoryResults::TrajPoI, &TrajectoryResults::TrajHorizAccel, &TrajectoryResults::TrajVertAccel,
        &TrajectoryResults::TrajHorizVelocity, &TrajectoryResults::TrajVertVelocity,
        &TrajectoryResults::TrajStepInches, &TrajectoryResults::TrajTimeStepMs})
    EXPECT_EQ(std::memcmp(a.*array, b.*array, sizeof(Array)), 0);
  EXPECT_EQ(std::memcmp(a.TrajImpactAngle, b.TrajImpactAngle, sizeof(a.TrajImpactAngle)), 0);
  EXPECT_EQ(a.MaxValidRange, b.MaxValidRange);
  for (float TrajectoryResults::*scalar :
       {&TrajectoryResults::ApogeeRange, &TrajectoryResults::ApogeeHeight, &TrajectoryResults::MoaPeakRange,
        &TrajectoryResults::NearZeroRange, &TrajectoryResults::FarZeroRange, &TrajectoryResults::NearPbr,
        &TrajectoryResults::FarPbr, &TrajectoryResults::LaunchAngleMoA, &TrajectoryResults::LosLodRange,
        &TrajectoryResults::ReticleRange})
    EXPECT_EQ(std::memcmp(&(a.*scalar), &(b.*scalar), sizeof(float)), 0);
}

class LastResultsTest : public RecalcTest {
 protected:
  void SetUp() override {
    RecalcTest::SetUp();
    ApplyRecalcSetup(kRecalcSetups[0]);
  }
  // A solve of something else entirely, so that the next solve integrates anew.
  static void SolveSomethingElse() {
    const SetupState keepSetup = ::Setup;
    const Conditions keepCond = Cond;
    ApplyRecalcSetup(kRecalcSetups[1]);
    SolveTrajectory(0.0f);
    ::Setup = keepSetup;
    Cond = keepCond;
  }
};

TEST_F(LastResultsTest, SolveIntegratesAnewAfterAnyChangeItReads) {
  const Edit edits[] = {
      {"nothing", [] {}},
      {"MV", [] { ::Setup.MV = std::nextafter(::Setup.MV, 1e9f); }},
      {"BC", [] { ::Setup.BC = std::nextafter(::Setup.BC, 1.0f); }},
      {"law", [] { ::Setup.CURVE = 5; }},
      // A new zero keeps the flight and only finds another height on it: near, at the
      // muzzle's first steps, on a whole yard, past the end, and not usable (1 yd).
      {"zero", [] { ::Setup.ZR = 31.0f; }},
      {"zero at the first step", [] { ::Setup.ZR = 1e-6f; }},
      {"zero half a yard out", [] { ::Setup.ZR = 0.5f; }},
      {"zero on a yard", [] { ::Setup.ZR = 100.0f; }},
      {"zero past the end", [] { ::Setup.ZR = 5000.0f; }},
      {"zero not usable", [] { ::Setup.ZR = -3.0f; }},
      {"temperature", [] { Cond.TMP = 5.0f; }},
      {"pressure", [] { Cond.PRES = 28.0f; }},
      {"humidity", [] { Cond.HUMID = 90.0f; }},
      {"step", [] { StepLength = 0.05f; }},
      {"drag table", [] { Drag.DragTable[20][2] *= 1.01f; }},  // law 1 near Mach 0.5
  };
  for (const Edit& e : edits) {
    SCOPED_TRACE(e.what);
    ResetRecalcState();
    ApplyRecalcSetup(kRecalcSetups[0]);
    SolveTrajectory(0.0f);
    const TrajectoryResults before = Traj;
    e.apply();
    SolveTrajectory(0.0f);
    const TrajectoryResults remembered = Traj;
    // The same two solves, the second one with nothing to take over.
    Traj = before;
    SolveSomethingElse();
    Traj = before;
    SolveTrajectory(0.0f);
    ExpectSameSolution(remembered, Traj);
    StepLength = kStepLength;
  }
}

TEST_F(LastResultsTest, MarkScansReadAnewAfterAnyChangeTheyRead) {
  const Edit edits[] = {
      {"nothing", [] {}},
      {"a yard of the path", [] { Traj.TrajPoI[20] = std::nextafter(Traj.TrajPoI[20], 100.0f); }},
      {"the last yard", [] { Traj.MaxValidRange -= 100; }},
      {"peak", [] { Traj.MoaPeakRange = 15.0f; }},
      {"near zero", [] { Traj.NearZeroRange = 3.0f; }},
      {"far zero", [] { Traj.FarZeroRange = 40.0f; }},
      {"sight base", [] { ::Setup.SB = 10.0f; }},
      {"power", [] { ::Setup.MAG = 4.0f; }},
      {"calibration power", [] { ::Setup.CMAG = 12.0f; }},
      {"a mark", [] { Reticle.DotArray[3] = 1.0f; }},
      {"centre mark moved", [] { Reticle.DotArray[10] = 0.5f; }},
  };
  for (const Edit& e : edits) {
    SCOPED_TRACE(e.what);
    ResetRecalcState();
    ApplyRecalcSetup(kRecalcSetups[0]);
    SolveTrajectory(0.0f);
    e.apply();
    ComputeReticleMarkRangesFast();
    float remembered[3][kReticleMarks];
    std::memcpy(remembered, Derived.ReticleMarkRanges, sizeof(remembered));
    const float rememberedRange = Traj.ReticleRange;
    LiteralComputeReticleMarkRanges();
    EXPECT_EQ(std::memcmp(remembered, Derived.ReticleMarkRanges, sizeof(remembered)), 0);
    EXPECT_EQ(rememberedRange, Traj.ReticleRange);
  }
}

}  // namespace
