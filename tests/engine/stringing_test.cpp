// Vertical stringing: the nominal, low and high loads.
#include <cstring>

#include "engine/accessors.h"
#include "engine/recalc.h"
#include "engine/stringing.h"
#include "recalc_fixture.h"

namespace {

using StringingTest = RecalcTest;

TEST_F(StringingTest, WithoutSpreadEveryRowIsTheNominalOne) {
  Solve("pellet");
  Cond.MVV = 0.0f;
  Cond.BCVAR = 0.0f;
  ComputeStringing();
  for (const auto& row : Derived.StringingTable) {
    EXPECT_EQ(row[0], ::Setup.MV);
    EXPECT_EQ(row[1], Traj.NearZeroRange);
    EXPECT_EQ(row[2], Traj.FarZeroRange);
    EXPECT_EQ(row[3], PoIAt(::Setup.TR));
    EXPECT_EQ(row[4], static_cast<float>(Traj.MaxValidRange));
    EXPECT_EQ(row[5], Traj.ApogeeRange);
    EXPECT_EQ(row[6], ::Setup.BC);
  }
  const size_t bytes = sizeof(float) * static_cast<size_t>(Traj.MaxValidRange + 1);
  EXPECT_EQ(std::memcmp(Traj.TrajStringLow, Traj.TrajPoI, bytes), 0);
  EXPECT_EQ(std::memcmp(Traj.TrajStringHigh, Traj.TrajPoI, bytes), 0);
}

// Either spread alone is enough for the varied loads to be integrated.
TEST_F(StringingTest, OneSpreadAloneIntegratesTheVariedLoads) {
  const struct {
    float mvv, bcvar;
  } cases[] = {{10.0f, 0.0f}, {0.0f, 0.002f}, {10.0f, 0.002f}};
  for (const auto& c : cases) {
    Solve("pellet");
    Cond.MVV = c.mvv;
    Cond.BCVAR = c.bcvar;
    ComputeStringing();
    const auto& t = Derived.StringingTable;
    EXPECT_EQ(t[0][5], Traj.ApogeeRange);
    EXPECT_EQ(t[0][3], PoIAt(::Setup.TR));
    EXPECT_EQ(t[1][0], static_cast<float>(::Setup.MV - static_cast<double>(c.mvv)));
    EXPECT_EQ(t[2][0], static_cast<float>(::Setup.MV + static_cast<double>(c.mvv)));
    EXPECT_EQ(t[1][6], static_cast<float>(::Setup.BC - static_cast<double>(c.bcvar)));
    EXPECT_EQ(t[2][6], static_cast<float>(::Setup.BC + static_cast<double>(c.bcvar)));
    for (int row = 1; row <= 2; ++row) {
      EXPECT_EQ(t[row][5], 0.0f);
      EXPECT_GT(t[row][1], 0.0f);
      EXPECT_GT(t[row][2], t[row][1]);
    }
    EXPECT_EQ(t[1][3], StringLowPoIAt(::Setup.TR));
    EXPECT_EQ(t[2][3], StringHighPoIAt(::Setup.TR));
    // The slower, weaker load lands lower beyond the zero, the faster one higher.
    EXPECT_LT(t[1][3], t[0][3]);
    EXPECT_GT(t[2][3], t[0][3]);
  }
}

// The reported crossings lie 0.025 yd toward the peak from the start of the 0.05-yd
// step in which the point of impact changes sign.
TEST_F(StringingTest, CrossingsAreReportedTowardThePeak) {
  Solve("rimfire");
  Cond.BCVAR = 0.0f;
  ComputeStringing();  // the high load is the last one integrated: TrajStringWork holds it
  const float farZero = Derived.StringingTable[2][2];
  const float nearZero = Derived.StringingTable[2][1];
  const float farStep = static_cast<float>(farZero + 0.025);
  EXPECT_GT(StringWorkPoIAt(farStep), 0.0f);
  EXPECT_LT(StringWorkPoIAt(static_cast<float>(farStep + 0.05)), 0.0f);
  const float nearStep = static_cast<float>(nearZero - 0.025);
  EXPECT_GT(StringWorkPoIAt(nearStep), 0.0f);
  EXPECT_LT(StringWorkPoIAt(static_cast<float>(nearStep - 0.05)), 0.0f);
}

TEST_F(StringingTest, LoadThatNeverRisesToTheLineOfSightHasNoCrossing) {
  Solve("pellet");
  ComputeStringing();
  ComputeStringingCase(1, ::Setup.MV * 0.5f, ::Setup.BC);
  EXPECT_EQ(Derived.StringingTable[1][1], 0.0f);
  EXPECT_EQ(Derived.StringingTable[1][2], 0.0f);
}

// A load that cannot fly (only from damaged values) is not integrated: no peak (-1), and
// its PoI stays the nominal one.
TEST_F(StringingTest, LoadThatCannotFlyIsLeftOut) {
  Solve("pellet");
  ComputeStringing();
  for (float bc : {0.0f, -0.01f}) {
    ComputeStringingCase(1, ::Setup.MV, bc);
    EXPECT_EQ(Derived.StringingTable[1][1], -1.0f);
    EXPECT_EQ(Derived.StringingTable[1][2], -1.0f);
  }
  ComputeStringingCase(0, ::Setup.MV, ::Setup.BC);
  ComputeStringingCase(2, 0.0f, ::Setup.BC);
  EXPECT_EQ(Derived.StringingTable[2][1], -1.0f);
  StepLength = 0.0f;  // a step that never moves the load must not loop
  ComputeStringingCase(1, ::Setup.MV, ::Setup.BC);
  EXPECT_EQ(Derived.StringingTable[1][2], -1.0f);
  StepLength = kStepLength;
  EXPECT_EQ(Derived.StringingTable[2][1], -1.0f);
  EXPECT_EQ(Derived.StringingTable[2][3], PoIAt(::Setup.TR));
}

TEST_F(StringingTest, WorkAccessorFollowsThePattern) {
  Traj.MaxValidRange = 0;
  EXPECT_EQ(StringWorkPoIAt(3.0f), 0.0f);
  Traj.MaxValidRange = 100;
  for (int i = 0; i <= 100; ++i) Traj.TrajStringWork[i] = static_cast<float>(i);
  EXPECT_EQ(StringWorkPoIAt(0.0f), 0.0f);
  EXPECT_EQ(StringWorkPoIAt(10.004f), 10.0f);
  EXPECT_NEAR(StringWorkPoIAt(10.2f), 10.2f, 1e-5);
  EXPECT_EQ(StringWorkPoIAt(5000.0f), 99.0f);
}

// The spreads the refresh limits before the stringing uses them.
TEST_F(StringingTest, SpreadLimits) {
  ::Setup.MV = 800.0f;
  Cond.MVV = 55.0f;
  LimitVelocitySpread();
  EXPECT_EQ(Cond.MVV, 40.0f);
  Cond.MVV = 12.0f;
  LimitVelocitySpread();
  EXPECT_EQ(Cond.MVV, 12.0f);
  const struct {
    float bc, bcvar, expected;
  } cases[] = {
      {0.02f, 0.01f, 0.005f},      // a quarter of the BC
      {1.18f, 0.05f, 0.02f},       // BC + spread at most 1.2
      {0.005f, 0.01f, 0.001f},     // BC - spread at least 0.004
      {0.1f, 0.003f, 0.003f},      // within every limit
  };
  for (const auto& c : cases) {
    ::Setup.BC = c.bc;
    Cond.BCVAR = c.bcvar;
    LimitBcSpread();
    EXPECT_NEAR(Cond.BCVAR, c.expected, 1e-6) << c.bc << " " << c.bcvar;
  }
}

}  // namespace
