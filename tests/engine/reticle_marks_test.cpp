// Near and far ranges of the reticle marks.
#include <cmath>

#include "engine/accessors.h"
#include "engine/reticle_marks.h"
#include "engine_fixture.h"

namespace {

class ReticleMarksTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ApplyTestSetup(kTestSetups[0]);
    ::Setup.MAG = 10.0f;
    ::Setup.CMAG = 10.0f;
    ::Setup.SB = 0.0f;
    SolveTrajectory(0.0f);
  }
  static void SetMarks(std::initializer_list<float> marks) {
    Reticle = DefaultReticleConfig;
    int i = 0;
    for (float m : marks) Reticle.DotArray[i++] = m;
  }
  static float Angle(float r) { return PoIToMoA(r, PoIAt(r)); }
  static const float* Near() { return Derived.ReticleMarkRanges[0]; }
  static const float* Far() { return Derived.ReticleMarkRanges[1]; }
};

TEST_F(ReticleMarksTest, EmptyReticleGivesTheCentreTheZeros) {
  SetMarks({});
  ComputeReticleMarkRanges();
  EXPECT_EQ(Near()[0], Traj.NearZeroRange);
  EXPECT_EQ(Far()[0], Traj.FarZeroRange);
  for (int i = 1; i < kReticleMarks; ++i) {
    EXPECT_EQ(Near()[i], 0.0f);
    EXPECT_EQ(Far()[i], 0.0f);
  }
  EXPECT_EQ(Traj.ReticleRange, 0.0f);
}

TEST_F(ReticleMarksTest, MarksMeetThePathWhereItsAngleCrossesThem) {
  SetMarks({0.0f, -2.0f, -5.0f, -10.0f, -20.0f});
  ComputeReticleMarkRanges();
  // The centre mark is found by the scans close to the two zeros.
  EXPECT_NEAR(Far()[0], Traj.FarZeroRange, 0.02f);
  EXPECT_NEAR(Near()[0], Traj.NearZeroRange, 0.05f);
  float previous = Far()[0];
  for (int i = 1; i < 5; ++i) {
    const float e = Reticle.DotArray[i];
    ASSERT_GT(Far()[i], previous) << i;  // more holdover, further out
    previous = Far()[i];
    // The far range is the middle of the 0.01-yd step where the angle falls through e.
    EXPECT_GE(Angle(Far()[i] - 0.005f), e - 1e-3f) << i;
    EXPECT_LE(Angle(Far()[i] + 0.005f), e + 1e-3f) << i;
    // The near range lies just short of where the angle rises through e.
    EXPECT_GT(Near()[i], 0.0f) << i;
    EXPECT_LT(Near()[i], Traj.MoaPeakRange) << i;
    EXPECT_NEAR(Angle(Near()[i] + 0.001f), e, 0.05f) << i;
  }
  EXPECT_FLOAT_EQ(Traj.ReticleRange + 0.005f, Far()[4]);
  for (int i = 5; i < kReticleMarks; ++i) EXPECT_EQ(Far()[i], 0.0f);
}

TEST_F(ReticleMarksTest, UnreachedMarkKeepsZeroAndTheNextScansFromTheSameStart) {
  SetMarks({0.0f, -100000.0f, -5.0f});
  ComputeReticleMarkRanges();
  EXPECT_EQ(Far()[1], 0.0f);
  EXPECT_GT(Far()[2], Traj.FarZeroRange);
  SetMarks({0.0f, -5.0f});
  ComputeReticleMarkRanges();
  const float alone = Far()[1];
  SetMarks({0.0f, -100000.0f, -5.0f});
  ComputeReticleMarkRanges();
  EXPECT_EQ(Far()[2], alone);
}

TEST_F(ReticleMarksTest, HigherMagnificationBringsFarRangesTowardTheZero) {
  SetMarks({0.0f, -5.0f, -10.0f});
  ComputeReticleMarkRanges();
  const float at10[2] = {Far()[1], Far()[2]};
  ::Setup.MAG = 20.0f;
  ComputeReticleMarkRanges();
  for (int i = 1; i <= 2; ++i) {
    EXPECT_LT(Far()[i], at10[i - 1]) << i;
    EXPECT_GT(Far()[i], Traj.FarZeroRange) << i;
  }
  // The -10 mark at twice the power reads as the -5 mark did.
  EXPECT_NEAR(Far()[2], at10[0], 0.011f);
  ::Setup.MAG = 0.0f;  // no magnification: read at the calibrated size, no division by 0
  ComputeReticleMarkRanges();
  EXPECT_EQ(Far()[1], at10[0]);
}

// A hand-made path: the point of impact per yard, no sight base, MaxValidRange 100.
void SetPath(float peak, float sightBase, std::initializer_list<float> firstYards, float rest) {
  Traj = DefaultTrajectoryResults;
  Traj.MaxValidRange = 100;
  Traj.MoaPeakRange = peak;
  Traj.NearZeroRange = 55.0f;  // stand-ins the centre mark falls back to
  Traj.FarZeroRange = 77.0f;
  for (float& poi : Traj.TrajPoI) poi = rest;
  int j = 0;
  for (float poi : firstYards) Traj.TrajPoI[j++] = poi;
  ::Setup.SB = sightBase;
}

TEST_F(ReticleMarksTest, MarkAngleIsSubtensionTimesCalibrationOverPower) {
  // 13.3 MoA calibrated at 14x, seen at 3x: the product first, then the division. The
  // other grouping, 13.3 * (14 / 3), lands one step of single precision higher.
  SetMarks({13.3f});
  ::Setup.CMAG = 14.0f;
  ::Setup.MAG = 3.0f;
  const float e = static_cast<float>(static_cast<double>(13.3f) * 14.0f / 3.0f);
  ASSERT_NE(e, static_cast<float>(static_cast<double>(13.3f) * (14.0 / 3.0)));
  // A path whose angle at yard 10 is exactly e and which drops steeply after it.
  SetPath(10.0f, 0.0f, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, -1000.0f);
  float poi = 6.5f;
  for (int n = 0; n < 4000 && PoIToMoA(10.0f, poi) != e; ++n)
    poi = std::nextafter(poi, PoIToMoA(10.0f, poi) < e ? 7.0f : 6.0f);
  ASSERT_EQ(PoIToMoA(10.0f, poi), e);
  Traj.TrajPoI[10] = poi;
  ComputeReticleMarkRanges();
  EXPECT_EQ(Far()[0], 10.005f);
  EXPECT_EQ(Traj.ReticleRange, 10.0f);
}

TEST_F(ReticleMarksTest, NearScanGoesOnUntilItIsAtOrBelowAThousandthOfAYard) {
  // From 0.002 yd one step down lands on the single-precision 0.001, which lies just
  // above a thousandth of a yard: the scan still looks there.
  ASSERT_EQ(static_cast<float>(static_cast<double>(0.002f) - 0.001), 0.001f);
  SetMarks({-32.5f});
  // A path 0.01 in below the line of sight, seen from a sight base of 1 in: its angle
  // rises from about -33.2 MoA at 0.001 yd to -32.1 MoA at 0.002 yd.
  SetPath(0.002f, 1.0f, {}, -0.01f);
  ASSERT_LE(PoIToMoA(0.001f, PoIAt(0.001f)), -32.5f);
  ASSERT_GE(PoIToMoA(0.002f, PoIAt(0.002f)), -32.5f);
  ComputeReticleMarkRanges();
  EXPECT_EQ(Near()[0], static_cast<float>(static_cast<double>(0.001f) - 0.001));
  EXPECT_GT(Near()[0], 0.0f);
}

TEST_F(ReticleMarksTest, SolveRefreshesTheMarks) {
  SetMarks({0.0f, -5.0f});
  SolveTrajectory(0.0f);
  EXPECT_GT(Far()[1], Traj.FarZeroRange);
  Traj = DefaultTrajectoryResults;  // no trajectory: nothing but the centre's zeros (0)
  ComputeReticleMarkRanges();
  EXPECT_EQ(Far()[1], 0.0f);
  EXPECT_EQ(Near()[1], 0.0f);
}

}  // namespace
