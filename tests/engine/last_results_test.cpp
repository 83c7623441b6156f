// The solver, the mark scans and the recalculation take their last results when what
// they read is unchanged bit for bit. Every input they read must count: after a change
// to any one of them the results equal those of a run that could not have taken
// anything over.
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "engine/accessors.h"
#include "engine/drag.h"
#include "engine/literal/literal_recalc.h"
#include "engine/mark_ranges.h"
#include "engine/recalc.h"
#include "recalc_fixture.h"

namespace {

struct Edit {
  const char* what;
  std::function<void()> apply;
  std::function<void()> before = [] {};  // the state the runs start from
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

// Everything a recalculation leaves behind, on the heap: the per-yard arrays are large.
struct Recalculated {
  TrajectoryResults traj;
  DerivedTables derived;
  SetupState setup;
  Conditions cond;
};

std::unique_ptr<Recalculated> TakeRecalculated() {
  auto r = std::make_unique<Recalculated>();
  r->traj = Traj;
  r->derived = Derived;
  r->setup = ::Setup;
  r->cond = Cond;
  return r;
}

void Restore(const Recalculated& r) {
  Traj = r.traj;
  Derived = r.derived;
  ::Setup = r.setup;
  Cond = r.cond;
}

// The recalculation's results besides the solve's: the drift over the wind zone, the
// varied loads, the zero-range limit, the derived tables and the spreads as limited.
bool SameRecalculation(const Recalculated& a, const Recalculated& b) {
  using Array = float[kTrajSize];
  for (Array TrajectoryResults::*array :
       {&TrajectoryResults::TrajPartialDrift, &TrajectoryResults::TrajStringLow, &TrajectoryResults::TrajStringHigh,
        &TrajectoryResults::TrajStringWork})
    if (std::memcmp(a.traj.*array, b.traj.*array, sizeof(Array)) != 0) return false;
  return std::memcmp(&a.traj.MaxZeroRange, &b.traj.MaxZeroRange, sizeof(float)) == 0 &&
         a.traj.ZeroIsFar == b.traj.ZeroIsFar &&
         std::memcmp(&a.derived, &b.derived, sizeof(DerivedTables)) == 0 &&
         std::memcmp(&a.setup.IZ, &b.setup.IZ, sizeof(float)) == 0 &&
         std::memcmp(&a.cond.MVV, &b.cond.MVV, sizeof(float)) == 0 &&
         std::memcmp(&a.cond.BCVAR, &b.cond.BCVAR, sizeof(float)) == 0;
}

// A recalculation after a change to any one input it reads gives what a recalculation
// that keeps nothing gives, and something else than before the change: a kept result
// whose key misses the input shows here. Inputs: the load and the drag law with its
// data, the air, the spreads, the ranges and sight, the scope and reticle, the wind,
// the projectile's form and twist, the integration step and the impact-zone unit.
TEST_F(LastResultsTest, RecalculationKeepsNothingStaleAfterAnyChangeItReads) {
  const Edit edits[] = {
      {"nothing", [] {}},
      {"MV", [] { ::Setup.MV = std::nextafter(::Setup.MV, 1e9f); }},
      {"BC", [] { ::Setup.BC = std::nextafter(::Setup.BC, 1.0f); }},
      {"law", [] { ::Setup.CURVE = 5; }},
      {"drag table", [] { Drag.DragTable[20][2] *= 1.01f; }},  // law 1 near Mach 0.5
      {"KCd constant", [] { SetKCdColumn(0.3f); }, [] { ::Setup.CURVE = 10; }},
      // the rimfire's zero-range limit moves with this step (923.5 to 923 yd); the
      // pellet's stays at 190 yd for any step up to a yard, which would hide a key
      // without the step
      {"step", [] { StepLength = 0.1f; }, [] { ApplyRecalcSetup(kRecalcSetups[1]); }},
      {"temperature", [] { Cond.TMP = 5.0f; }},
      {"pressure", [] { Cond.PRES = 28.0f; }},
      {"humidity", [] { Cond.HUMID = 90.0f; }},
      {"velocity spread", [] { Cond.MVV = 25.0f; }},
      {"BC spread", [] { Cond.BCVAR = 0.004f; }},
      {"zero range", [] { ::Setup.ZR = 31.0f; }},
      {"target range", [] { ::Setup.TR = 60.0f; }},
      {"sight height", [] { ::Setup.SH = 2.0f; }},
      {"sight base", [] { ::Setup.SB = 10.0f; }},
      {"magnification", [] { ::Setup.MAG = 4.0f; }},
      {"calibration magnification", [] { ::Setup.CMAG = 12.0f; }},
      {"a reticle mark", [] { Reticle.DotArray[11] = -1.0f; }},
      {"wind speed", [] { Cond.WS = 12.0f; }},
      {"wind angle", [] { Cond.WA = 45; }},
      {"wind zone start", [] { Cond.STARTW = 5.0f; }},
      {"wind zone length", [] { Cond.LENW = 20.0f; }},
      {"projectile form", [] { ::Setup.Pellet = 1 - ::Setup.Pellet; }},
      {"twist", [] { ::Setup.Twist = 1 - ::Setup.Twist; }},
      {"impact-zone unit", [] { Units.StateIZ = 2; }},
  };
  for (const Edit& e : edits) {
    SCOPED_TRACE(e.what);
    ResetRecalcState();
    ApplyRecalcSetup(kRecalcSetups[0]);
    ForgetLaunchResults();
    e.before();
    RecalculateAll();  // keeps its results for these inputs
    const auto unchanged = TakeRecalculated();
    e.apply();
    const auto start = TakeRecalculated();
    RecalculateAll();
    const auto kept = TakeRecalculated();
    // The same recalculation with nothing to take over.
    Restore(*start);
    ForgetLaunchResults();
    RecalculateAll();
    const auto fresh = TakeRecalculated();
    ExpectSameSolution(kept->traj, fresh->traj);
    EXPECT_TRUE(SameRecalculation(*kept, *fresh));
    // an input the recalculation reads: the results move
    if (std::string(e.what) != "nothing") {
      bool moved = !SameRecalculation(*unchanged, *fresh);
      moved = moved || std::memcmp(unchanged->traj.TrajPoI, fresh->traj.TrajPoI, sizeof(fresh->traj.TrajPoI)) != 0;
      moved = moved || std::memcmp(unchanged->traj.TrajWindDrift, fresh->traj.TrajWindDrift,
                                   sizeof(fresh->traj.TrajWindDrift)) != 0;
      moved = moved || std::memcmp(unchanged->traj.TrajSpinDrift, fresh->traj.TrajSpinDrift,
                                   sizeof(fresh->traj.TrajSpinDrift)) != 0;
      EXPECT_TRUE(moved);
    }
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
