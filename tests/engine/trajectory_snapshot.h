// Test support for the computations that work beside the main solution: start the
// engine on a known setup, and check that a computation left every trajectory result
// exactly as it found it.
#pragma once

#include <gtest/gtest.h>

#include <cstring>

#include "engine/derived_tables.h"
#include "engine/trajectory.h"
#include "tests/engine/engine_fixture.h"

// The default setup and conditions, the drag data filled and the main solution solved
// twice, so that a further SolveTrajectory(0) reproduces it bit for bit.
inline void SolveMainFromDefaults() {
  Setup = DefaultSetup;
  Cond = DefaultConditions;
  InitStaticTables();
  SolveTrajectory(0.0f);
  SolveTrajectory(0.0f);
}

// The current setup solved twice, as the refresh leaves it.
inline void SolveMainTwice() {
  SolveTrajectory(0.0f);
  SolveTrajectory(0.0f);
}

inline void ExpectSameArray(const char* name, const void* before, const void* after, size_t bytes) {
  EXPECT_EQ(std::memcmp(before, after, bytes), 0) << name << " differs";
}

// Every per-yard array, every scalar of the trajectory result and the derived tables.
inline void ExpectSameResults(const TrajectoryResults& a, const TrajectoryResults& b) {
#define TOLV_SAME_ARRAY(f) ExpectSameArray(#f, a.f, b.f, sizeof a.f)
  TOLV_SAME_ARRAY(TrajHeight);
  TOLV_SAME_ARRAY(TrajVelocity);
  TOLV_SAME_ARRAY(TrajTime);
  TOLV_SAME_ARRAY(TrajDwellTime);
  TOLV_SAME_ARRAY(TrajWindDrift);
  TOLV_SAME_ARRAY(TrajPartialDrift);
  TOLV_SAME_ARRAY(TrajSpinDrift);
  TOLV_SAME_ARRAY(TrajPoI);
  TOLV_SAME_ARRAY(TrajStringWork);
  TOLV_SAME_ARRAY(TrajStringLow);
  TOLV_SAME_ARRAY(TrajStringHigh);
  TOLV_SAME_ARRAY(TrajImpactAngle);
  TOLV_SAME_ARRAY(TrajHorizAccel);
  TOLV_SAME_ARRAY(TrajVertAccel);
  TOLV_SAME_ARRAY(TrajHorizVelocity);
  TOLV_SAME_ARRAY(TrajVertVelocity);
  TOLV_SAME_ARRAY(TrajStepInches);
  TOLV_SAME_ARRAY(TrajTimeStepMs);
#undef TOLV_SAME_ARRAY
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
  EXPECT_EQ(a.ReticleRange, b.ReticleRange);
}

inline void ExpectSameDerived(const DerivedTables& a, const DerivedTables& b) {
  ExpectSameArray("ReticleMarkRanges", a.ReticleMarkRanges, b.ReticleMarkRanges, sizeof a.ReticleMarkRanges);
}
