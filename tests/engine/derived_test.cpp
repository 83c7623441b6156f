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
  // at the muzzle the bore line, SH below the line of sight, turns up towards it
  EXPECT_FLOAT_EQ(CantVerticalShift(0.0f, 10.0f),
                  static_cast<float>(::Setup.SH * (1.0 - std::cos(10.0 * 0.017453292519943295))));
  EXPECT_LE(CantVerticalShift(150.0f, 10.0f), 0.0f);
  const float side = static_cast<float>(::Setup.SH * std::sin(10.0 * 0.017453292519943295));
  EXPECT_FLOAT_EQ(CantHorizontalShift(0.0f, 10.0f), -side);
  EXPECT_NEAR(CantHorizontalShift(Traj.LosLodRange, 10.0f), 0.0f, 1e-6);
  Traj.LosLodRange = 0.0f;  // no crossing known: the muzzle's shift stands
  EXPECT_FLOAT_EQ(CantHorizontalShift(80.0f, 10.0f), -side);
}

// Canting turns the bore line about the line of sight; the drop below the bore does not
// turn. A .308 zeroed at 100 yd: the bore line's height above the line of sight is -SH at
// the muzzle and rises in a straight line through -drop at the zero range, and the cant
// turns that offset: sideways h sin c, vertically -(1 - cos c) h.
TEST_F(DerivedTest, CantShiftsAreOneTurnOfTheBoreLinesOffset) {
  ApplyLongG7Setup();
  SolveTrajectory(0.0f);
  ASSERT_NEAR(Traj.FarZeroRange, 100.0f, 0.1f);
  ASSERT_GT(Traj.NearZeroRange, Traj.LosLodRange);
  const double sh = ::Setup.SH;
  auto boreAboveSight = [&](double r) { return -sh + r / 100.0 * (sh - HeightAt(100.0f)); };
  const struct { const char* where; float range; } places[] = {
      {"muzzle", 0.0f},
      {"inside the crossing", Traj.LosLodRange / 2},
      {"near zero", Traj.NearZeroRange},
      {"zero range", 100.0f},
      {"beyond the far zero", 500.0f},
  };
  for (double cant : {5.0, 15.0}) {
    const double c = cant * 0.017453292519943295;
    for (const auto& p : places) {
      const double h = boreAboveSight(p.range);
      EXPECT_NEAR(CantVerticalShift(p.range, static_cast<float>(cant)), -(1 - std::cos(c)) * h, 0.002)
          << p.where << " " << cant;
      EXPECT_NEAR(CantHorizontalShift(p.range, static_cast<float>(cant)), h * std::sin(c), 0.002)
          << p.where << " " << cant;
    }
  }
  // what the geometry gives at 500 yd (the drop below the bore would give -0.319 and -2.86)
  EXPECT_NEAR(CantVerticalShift(500.0f, 5.0f), -0.074, 0.0005);
  EXPECT_NEAR(CantVerticalShift(500.0f, 15.0f), -0.664, 0.0005);
  EXPECT_GT(CantVerticalShift(Traj.LosLodRange / 2, 15.0f), 0.0f) << "the bore line below the sight line turns up";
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
