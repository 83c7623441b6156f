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
