// Values at a range and the small conversions beside them.
#include <cmath>
#include <limits>

#include "engine/accessors.h"
#include "engine_fixture.h"

namespace {

// A trajectory of 100 valid yards whose arrays hold recognisable values.
class AccessorTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Traj.MaxValidRange = 100;
    for (int i = 0; i < kTrajSize; ++i) {
      const float v = static_cast<float>(i * 10);
      Traj.TrajPoI[i] = v;
      Traj.TrajVelocity[i] = v + 1;
      Traj.TrajTime[i] = v + 2;
      Traj.TrajHeight[i] = v + 3;
      Traj.TrajWindDrift[i] = v + 4;
      Traj.TrajPartialDrift[i] = v + 5;
      Traj.TrajImpactAngle[i] = v + 6;
      Traj.TrajStringLow[i] = v + 7;
      Traj.TrajStringHigh[i] = v + 8;
      Traj.TrajHorizAccel[i] = v + 9;
      Traj.TrajVertAccel[i] = -v;
      Traj.TrajHorizVelocity[i] = 2 * v;
      Traj.TrajVertVelocity[i] = 3 * v;
    }
  }
};

TEST_F(AccessorTest, NothingBeforeTheFirstTrajectory) {
  Traj.MaxValidRange = 0;
  for (float r : {0.0f, 1.0f, 50.5f, -3.0f}) {
    EXPECT_EQ(PoIAt(r), 0.0f);
    EXPECT_EQ(VelocityAt(r), 0.0f);
    EXPECT_EQ(ImpactAngleAt(r), 0.0f);
    EXPECT_EQ(WindDriftAt(r), 0.0f);
  }
  Traj.MaxValidRange = -5;
  EXPECT_EQ(HeightAt(3.0f), 0.0f);
}

TEST_F(AccessorTest, WholeYardFractionAndEndRules) {
  struct Case { float range; float want; };
  const Case cases[] = {
      {10.0f, 100.0f},     {10.004f, 100.0f},  // less than 1/100 yd past: the stored value
      {10.0099f, 100.0f},  {10.02f, 100.2f},   // 2 % of the way to yard 11
      {10.2f, 102.0f},     {98.5f, 985.0f},    // 98.5 interpolates 98 and 99
      {99.0f, 990.0f},     {99.5f, 990.0f},    // at or beyond the yard before the last: yard 99
      {5000.0f, 990.0f},   {1e30f, 990.0f},
      {-0.5f, -5.0f},      {-1.0f, -10.0f},    // below 0: extrapolated from yards 0 and 1 ...
      {-7.0f, -10.0f},     {-1e30f, -10.0f},   // ... and below -1 as at -1
  };
  for (const Case& c : cases) EXPECT_NEAR(PoIAt(c.range), c.want, 2e-4) << c.range;
  EXPECT_EQ(PoIAt(std::numeric_limits<float>::quiet_NaN()), 0.0f);
  EXPECT_EQ(PoIAt(std::numeric_limits<float>::infinity()), 990.0f);
}

TEST_F(AccessorTest, EveryAccessorReadsItsOwnArray) {
  struct Case { float (*at)(float); float offset; float scale; };
  const Case cases[] = {
      {PoIAt, 0, 1},          {VelocityAt, 1, 1},       {TimeAt, 2, 1},          {HeightAt, 3, 1},
      {WindDriftAt, 4, 1},    {PartialWindDriftAt, 5, 1}, {StringLowPoIAt, 7, 1}, {StringHighPoIAt, 8, 1},
      {HorizAccelAt, 9, 1},   {VertAccelAt, 0, -1},     {HorizVelocityAt, 0, 2}, {VertVelocityAt, 0, 3},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(c.at(20.0f), c.offset + c.scale * 200.0f, 1e-4);
    EXPECT_NEAR(c.at(20.5f), c.offset + c.scale * 205.0f, 1e-3);
  }
}

TEST_F(AccessorTest, DriftIsZeroAtTheMuzzleAndTheAngleAlwaysInterpolates) {
  Traj.TrajWindDrift[0] = 7.0f;
  Traj.TrajPartialDrift[0] = 7.0f;
  EXPECT_EQ(WindDriftAt(0.0f), 0.0f);
  EXPECT_EQ(PartialWindDriftAt(0.0f), 0.0f);
  EXPECT_NEAR(WindDriftAt(0.5f), 7.0f + (14.0f - 7.0f) * 0.5f, 1e-5);
  // No whole-yard shortcut: 10.004 is 0.4 % of the way.
  EXPECT_NEAR(ImpactAngleAt(10.004f), 106.04f, 1e-3);
  // At the yard before the last, entry N is read with weight 0.
  Traj.TrajImpactAngle[100] = 1e6;
  EXPECT_NEAR(ImpactAngleAt(99.0f), 996.0f, 1e-3);
}

TEST_F(AccessorTest, ArraysAreNeverReadPastTheirEnd) {
  Traj.MaxValidRange = 999999;  // whatever another writer left, the reads stay inside
  EXPECT_EQ(PoIAt(1e9f), Traj.TrajPoI[kMaxRecordedYard - 1]);
  EXPECT_NEAR(ImpactAngleAt(1e9f), static_cast<float>(Traj.TrajImpactAngle[kMaxRecordedYard - 1]), 1e-2);
}

TEST_F(AccessorTest, ConversionCases) {
  ::Setup.SB = 0.0f;
  EXPECT_NEAR(PoIToMoA(100.0f, 1.0f), 0.954930f, 5e-7);
  EXPECT_EQ(PoIToMoA(0.0f, -1.5f), 0.0f);  // at the eye: no angle rather than an infinity
  ::Setup.SB = 36.0f;                         // the sight base adds a yard
  EXPECT_NEAR(PoIToMoA(99.0f, 1.0f), 0.954930f, 5e-7);
  EXPECT_NEAR(PoIToMoA(0.0f, 1.0f), 95.4929658551005f, 1e-4);

  ::Setup.SB = 0.0f;
  ::Setup.CPMOA = 1.0f;
  const float poiFor = static_cast<float>(100.0 / 95.4929658551005);  // 1 MoA at 100 yd
  EXPECT_EQ(ClicksAt(1, 100.0f, 0.8f * poiFor), 0.0f);
  EXPECT_NEAR(ClicksAt(1, 100.0f, 1.3f * poiFor), -1.3f, 1e-5);
  EXPECT_NEAR(ClicksAt(0, 100.0f, 0.8f * poiFor), -0.8f, 1e-5);
  EXPECT_NEAR(ClicksAt(1, 100.0f, -0.8f * poiFor), 0.0f, 0.0f);

  EXPECT_NEAR(EnergyFtLbf(800.0f, 8.44f), 11.99f, 0.005f);
  EXPECT_FLOAT_EQ(EnergyFtLbf(800.0f, 8.44f), static_cast<float>(8.44 * 640000 / 450436.7));
  EXPECT_FLOAT_EQ(MomentumLbfS(800.0f, 8.44f), static_cast<float>(8.44 * 800 / 225218.35));

  // Inclined: PoI - height * (1 - cos angle); angle 0 adds nothing, 60 degrees half the height.
  EXPECT_NEAR(InclinedPoIAt(20.0f, 0.0f), 200.0f, 1e-4);
  EXPECT_NEAR(InclinedPoIAt(20.0f, 60.0f), 200.0f - 203.0f * 0.5f, 1e-3);
  EXPECT_NEAR(InclinedPoIAt(20.0f, -60.0f), InclinedPoIAt(20.0f, 60.0f), 1e-6);
}

TEST_F(AccessorTest, ProjectileFormulas) {
  ::Setup.WT = 8.44f;
  ::Setup.CAL = 0.177f;
  const double p = static_cast<float>(8.44 * 1.5 * 0.177 / 7000 / (0.7853981633974483 * 0.177 * 0.177) / 386.0886);
  EXPECT_FLOAT_EQ(PenetrationInches(800.0f), static_cast<float>(p * 9600.0 * 9600.0 / 1200.0));
  ::Setup.CAL = 0.0f;
  EXPECT_EQ(PenetrationInches(800.0f), 0.0f);
  ::Setup.CAL = 0.177f;
  EXPECT_GT(DragForceGrains(800.0f), DragForceGrains(400.0f));
  EXPECT_EQ(DragForceGrains(0.0f), 0.0f);
}

TEST_F(AccessorTest, SmallSelects) {
  EXPECT_EQ(Toggle01(0), 1);
  EXPECT_EQ(Toggle01(5), 1);
  EXPECT_EQ(Toggle01(1), 0);
  EXPECT_EQ(IIfInt(1, 4, 5), 4);
  EXPECT_EQ(IIfInt(0, 4, 5), 5);
  EXPECT_EQ(IIfInt(2, 4, 5), 5);
  EXPECT_EQ(IIfInt32(1, 4, 5), 4);
  EXPECT_EQ(IIfFloat(-1, 1.5f, 2.5f), 2.5f);
  EXPECT_EQ(IIfStr(1, "a", "b"), "a");
  EXPECT_EQ(IIfStr(0, "a", "b"), "b");
  EXPECT_EQ(IntToDouble(int64_t{1} << 40), 1099511627776.0);
}

}  // namespace
