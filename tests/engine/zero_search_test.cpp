// The two zero searches: zero range for a wanted holdover, zero range for an impact zone.
#include "engine/zero_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/accessors.h"
#include "engine/bc_solve.h"
#include "engine/derived.h"
#include "engine/drag.h"
#include "engine/state.h"
#include "engine/trajectory.h"
#include "tests/engine/trajectory_snapshot.h"

namespace {

float PoIAtTargetZeroedAt(float z) {
  return MiniTrajectory(::Setup.CURVE, QuantityPoI, ::Setup.MV, ::Setup.BC, z, ::Setup.SH, ::Setup.TR);
}

}  // namespace

TEST(ZeroRangeForDrop, NoHoldoverKeepsTheZero) {
  SolveMainFromDefaults();
  for (float poi : {0.0f, 0.5f, 30.0f}) EXPECT_EQ(ZeroRangeForDrop(poi), ::Setup.ZR) << poi;
}

// The holdover of a zero range at the target range leads back to that zero range,
// settled to 0.02 yd on the side where the impact is at or below the wanted one. The
// search runs outward from the MoA peak, so an entered near zero comes back as the far
// zero that gives the same line of sight.
TEST(ZeroRangeForDrop, FindsTheZeroOfAHoldover) {
  const struct {
    float zr, tr;
    bool nearZero;
  } cases[] = {{30.0f, 60.0f, false}, {35.0f, 80.0f, false}, {45.0f, 90.0f, false}, {12.0f, 60.0f, true}};
  for (const auto& c : cases) {
    SolveMainFromDefaults();
    ::Setup.ZR = c.zr;
    ::Setup.TR = c.tr;
    SolveMainTwice();
    ASSERT_EQ(c.zr < Traj.MoaPeakRange, c.nearZero) << c.zr;
    const float wanted = PoIAtTargetZeroedAt(c.zr);
    ASSERT_LT(wanted, 0.0f);
    const float z = ZeroRangeForDrop(wanted);
    EXPECT_NEAR(z, c.nearZero ? Traj.FarZeroRange : c.zr, 0.1f) << c.zr << " " << c.tr;
    EXPECT_LE(PoIAtTargetZeroedAt(z), wanted);
    EXPECT_GE(PoIAtTargetZeroedAt(z + 0.02f), wanted);
  }
}

TEST(ZeroRangeForDrop, ImpossibleHoldoversGiveMinusOne) {
  SolveMainFromDefaults();
  // A target near the end of the trajectory with hardly any holdover: no zero range up
  // to the last valid yard lifts the path that far.
  ::Setup.TR = static_cast<float>(Traj.MaxValidRange - 2);
  EXPECT_EQ(ZeroRangeForDrop(-0.001f), -1.0f);
  // A holdover deeper than even the zero at the apogee leaves.
  ::Setup.TR = 60.0f;
  EXPECT_EQ(ZeroRangeForDrop(-1000.0f), -1.0f);
  // Without a trajectory there is nothing to search.
  Traj.MaxValidRange = 0;
  EXPECT_EQ(ZeroRangeForDrop(-1.0f), -1.0f);
}

TEST(ZeroRangeForImpactZone, ZoneOfZeroGivesTheMoaPeak) {
  SolveMainFromDefaults();
  Traj.MaxZeroRange = 0.0f;
  EXPECT_EQ(ZeroRangeForImpactZone(0.0f), Traj.MoaPeakRange);
  EXPECT_EQ(Traj.MaxZeroRange, ComputeMaxZeroRange());
  EXPECT_GT(Traj.MaxZeroRange, 0.0f);
}

// Zeroing at the range found puts the apogee of the main solution at half the zone,
// to the change that 0.1 yd of zero range makes.
TEST(ZeroRangeForImpactZone, TheZeroReproducesTheZone) {
  for (float zone : {0.5f, 1.0f, 2.0f, 4.0f}) {
    SolveMainFromDefaults();
    const float z = ZeroRangeForImpactZone(zone);
    ASSERT_LT(z, Traj.MaxZeroRange) << zone;
    // Cut, not rounded, to 1/50 yd.
    EXPECT_FLOAT_EQ(std::round(z * 50.0f), z * 50.0f) << zone;
    ::Setup.ZR = z;
    SolveMainTwice();
    EXPECT_NEAR(Traj.ApogeeHeight, zone / 2, 0.02f + zone * 0.01f) << zone;
    EXPECT_NEAR(::Setup.IZ, zone, 0.04f + zone * 0.02f) << zone;
  }
}

TEST(ZeroRangeForImpactZone, ZoneTooLargeGivesTheLimit) {
  SolveMainFromDefaults();
  EXPECT_EQ(ZeroRangeForImpactZone(15.0f * 12.0f), Traj.MaxZeroRange);
}

// Both searches leave every result of the main solution as it was.
TEST(ZeroSearches, MainSolutionUntouched) {
  SolveMainFromDefaults();
  const auto before = std::make_unique<TrajectoryResults>(Traj);
  const auto derivedBefore = std::make_unique<DerivedTables>(Derived);
  ZeroRangeForDrop(PoIAt(60.0f));
  ZeroRangeForImpactZone(1.0f);
  ZeroRangeForImpactZone(100.0f);
  before->MaxZeroRange = Traj.MaxZeroRange;  // the one value the zone search sets
  ExpectSameResults(*before, Traj);
  ExpectSameDerived(*derivedBefore, Derived);
}

// Both searches end, with a zero range or -1, at the corners of the input limits: the
// slowest, steepest shot and the flattest, fastest one with the target at its last yard.
TEST(ZeroSearches, EndAtTheInputLimits) {
  const struct {
    float mv, bc;
  } corners[] = {{250.0f, 0.004f}, {250.0f, 1.2f}, {4000.0f, 0.004f}, {4000.0f, 1.2f}};
  for (const auto& c : corners) {
    SolveMainFromDefaults();
    ::Setup.MV = c.mv;
    ::Setup.BC = c.bc;
    ::Setup.CURVE = LawG1;
    ::Setup.ZR = 1.0f;
    SolveMainTwice();
    ::Setup.TR = static_cast<float>(std::max<int64_t>(Traj.MaxValidRange - 1, 5));
    for (float poi : {-0.001f, -5.0f, -1.0e5f}) {
      const float z = ZeroRangeForDrop(poi);
      EXPECT_TRUE(z == -1.0f || (z >= 0.0f && z <= static_cast<float>(Traj.MaxValidRange)))
          << c.mv << " " << c.bc << " " << poi << " -> " << z;
    }
    for (float zone : {0.1f, 15.0f}) {
      const float z = ZeroRangeForImpactZone(zone);
      EXPECT_TRUE(z >= 0.0f && z <= Traj.MaxZeroRange) << c.mv << " " << c.bc << " " << zone << " -> " << z;
    }
  }
}

// Without a MoA peak (0) the zone search starts past the muzzle instead of dividing by
// a zero range of 0.
TEST(ZeroRangeForImpactZone, NoMoaPeak) {
  SolveMainFromDefaults();
  Traj.MoaPeakRange = 0.0f;
  const float z = ZeroRangeForImpactZone(1.0f);
  EXPECT_GT(z, 0.0f);
  EXPECT_LT(z, Traj.MaxZeroRange);
}
