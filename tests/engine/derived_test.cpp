// Largest allowed zero range and the small trajectory-derived values.
#include <cmath>

#include "engine/accessors.h"
#include "engine/derived.h"
#include "recalc_fixture.h"

namespace {

using DerivedTest = RecalcTest;

TEST_F(DerivedTest, LargestZeroRange) {
  Solve("limits");
  EXPECT_EQ(ComputeMaxZeroRange(), 1760.5f);  // 3521 yards, halved
  for (const char* name : {"pellet", "rimfire"}) {
    Solve(name);
    const float limit = ComputeMaxZeroRange();
    EXPECT_GT(limit, ::Setup.ZR) << name;
    EXPECT_LT(limit, 1760.5f) << name;
    EXPECT_EQ(limit * 2.0f, std::floor(limit * 2.0f)) << name;  // whole yards halved
  }
  ::Setup.BC = 0.0f;
  EXPECT_EQ(ComputeMaxZeroRange(), 0.0f);
  ::Setup.BC = 0.02f;
  ::Setup.MV = 0.0f;
  EXPECT_EQ(ComputeMaxZeroRange(), 0.0f);
  ::Setup.MV = 800.0f;
  StepLength = 0.0f;  // a step that never moves the shot must not loop
  EXPECT_EQ(ComputeMaxZeroRange(), 0.0f);
  StepLength = kStepLength;
}

TEST_F(DerivedTest, LineOfDepartureAndCant) {
  Solve("rimfire");
  EXPECT_EQ(LineOfDepartureHeight(0.0f), -::Setup.SH);
  EXPECT_NEAR(LineOfDepartureHeight(Traj.LosLodRange), 0.0f, 1e-4);
  for (float r : {0.0f, 50.0f, 200.0f}) {
    EXPECT_EQ(CantHorizontalShift(r, 0.0f), 0.0f);
    EXPECT_EQ(CantVerticalShift(r, 0.0f), 0.0f);
  }
  EXPECT_EQ(CantVerticalShift(0.0f, 10.0f), 0.0f);
  EXPECT_LE(CantVerticalShift(150.0f, 10.0f), 0.0f);
  const float side = static_cast<float>(::Setup.SH * std::sin(10.0 * 0.017453292519943295));
  EXPECT_FLOAT_EQ(CantHorizontalShift(0.0f, 10.0f), -side);
  EXPECT_NEAR(CantHorizontalShift(Traj.LosLodRange, 10.0f), 0.0f, 1e-6);
  Traj.LosLodRange = 0.0f;  // no crossing known: the muzzle's shift stands
  EXPECT_FLOAT_EQ(CantHorizontalShift(80.0f, 10.0f), -side);
}

TEST_F(DerivedTest, DwellTimeAndConstantCd) {
  Solve("pellet");
  const int64_t n = Traj.MaxValidRange;
  EXPECT_EQ(DwellTimeAt(static_cast<float>(n + 100)), Traj.TrajDwellTime[n - 1]);
  EXPECT_EQ(DwellTimeAt(20.0f), Traj.TrajDwellTime[20]);
  EXPECT_EQ(ConstCdEquivalentBC(800.0f, 800.0f, 0.0f), 0.0f);
  EXPECT_EQ(ConstCdEquivalentBC(800.0f, 0.0f, 10.0f), 0.0f);
  EXPECT_EQ(ConstCdEquivalentBC(800.0f, 700.0f, 50.0f),
            static_cast<float>(50.0 / (8000.0 * std::log(800.0 / 700.0))));
}

TEST_F(DerivedTest, InclinedZeros) {
  Solve("pellet");
  EXPECT_EQ(InclineNearZero(0.0f), Traj.NearZeroRange);
  EXPECT_EQ(InclineFarZero(0.0f), Traj.FarZeroRange);
  // Any other angle runs the 0.1-yd scans; a small one lands within a step of the zeros.
  const float nearZero = InclineNearZero(0.01f);
  const float farZero = InclineFarZero(0.01f);
  EXPECT_NE(nearZero, Traj.NearZeroRange);
  EXPECT_NEAR(nearZero, Traj.NearZeroRange, 0.11f);
  EXPECT_NEAR(farZero, Traj.FarZeroRange, 0.11f);
  // Shooting up or down lifts the path: the zeros spread apart.
  EXPECT_LT(InclineNearZero(30.0f), nearZero + 0.001f);
  EXPECT_GT(InclineFarZero(30.0f), farZero);
}

TEST_F(DerivedTest, InclinedPathThatNeverReachesTheSight) {
  Traj.MaxValidRange = 100;
  Traj.FarZeroRange = 50.0f;
  for (int i = 0; i <= 100; ++i) {
    Traj.TrajPoI[i] = -1.0f;
    Traj.TrajHeight[i] = 0.0f;
  }
  EXPECT_EQ(InclineNearZero(20.0f), 0.0f);
  EXPECT_EQ(InclineFarZero(20.0f), 0.0f);
}

}  // namespace
