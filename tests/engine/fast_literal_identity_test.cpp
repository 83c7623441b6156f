// The fast recalculation against the plain step-by-step one: every per-yard array,
// every scalar and every derived table must match bit for bit, over a table of setups.
#include <cmath>
#include <cstring>
#include <random>
#include <string>

#include "engine/literal/literal_recalc.h"
#include "engine/accessors.h"
#include "engine/derived.h"
#include "engine/recalc.h"
#include "engine/stringing.h"
#include "engine/drag.h"
#include "engine/drag_index.h"
#include "engine/mark_ranges.h"
#include "engine/pbr.h"
#include "engine/reticle_marks.h"
#include "recalc_fixture.h"

namespace {

struct Snapshot {
  TrajectoryResults traj;
  DerivedTables derived;
  float iz, mvv, bcvar;
};

Snapshot Take() { return Snapshot{Traj, Derived, ::Setup.IZ, Cond.MVV, Cond.BCVAR}; }

template <typename T, size_t N>
void ExpectSameBits(const T (&a)[N], const T (&b)[N], const char* what) {
  EXPECT_EQ(std::memcmp(a, b, sizeof(a)), 0) << what;
}

template <typename T>
void ExpectSameScalar(const T& a, const T& b, const char* what) {
  EXPECT_EQ(std::memcmp(&a, &b, sizeof(T)), 0) << what << ": " << a << " vs " << b;
}

void ExpectIdentical(const Snapshot& fast, const Snapshot& plain) {
  const TrajectoryResults& f = fast.traj;
  const TrajectoryResults& p = plain.traj;
  ExpectSameBits(f.TrajHeight, p.TrajHeight, "TrajHeight");
  ExpectSameBits(f.TrajVelocity, p.TrajVelocity, "TrajVelocity");
  ExpectSameBits(f.TrajTime, p.TrajTime, "TrajTime");
  ExpectSameBits(f.TrajDwellTime, p.TrajDwellTime, "TrajDwellTime");
  ExpectSameBits(f.TrajWindDrift, p.TrajWindDrift, "TrajWindDrift");
  ExpectSameBits(f.TrajPartialDrift, p.TrajPartialDrift, "TrajPartialDrift");
  ExpectSameBits(f.TrajSpinDrift, p.TrajSpinDrift, "TrajSpinDrift");
  ExpectSameBits(f.TrajPoI, p.TrajPoI, "TrajPoI");
  ExpectSameBits(f.TrajStringWork, p.TrajStringWork, "TrajStringWork");
  ExpectSameBits(f.TrajStringLow, p.TrajStringLow, "TrajStringLow");
  ExpectSameBits(f.TrajStringHigh, p.TrajStringHigh, "TrajStringHigh");
  ExpectSameBits(f.TrajImpactAngle, p.TrajImpactAngle, "TrajImpactAngle");
  ExpectSameBits(f.TrajHorizAccel, p.TrajHorizAccel, "TrajHorizAccel");
  ExpectSameBits(f.TrajVertAccel, p.TrajVertAccel, "TrajVertAccel");
  ExpectSameBits(f.TrajHorizVelocity, p.TrajHorizVelocity, "TrajHorizVelocity");
  ExpectSameBits(f.TrajVertVelocity, p.TrajVertVelocity, "TrajVertVelocity");
  ExpectSameBits(f.TrajStepInches, p.TrajStepInches, "TrajStepInches");
  ExpectSameBits(f.TrajTimeStepMs, p.TrajTimeStepMs, "TrajTimeStepMs");
  ExpectSameScalar(f.MaxValidRange, p.MaxValidRange, "MaxValidRange");
  ExpectSameScalar(f.ApogeeRange, p.ApogeeRange, "ApogeeRange");
  ExpectSameScalar(f.ApogeeHeight, p.ApogeeHeight, "ApogeeHeight");
  ExpectSameScalar(f.MoaPeakRange, p.MoaPeakRange, "MoaPeakRange");
  ExpectSameScalar(f.NearZeroRange, p.NearZeroRange, "NearZeroRange");
  ExpectSameScalar(f.FarZeroRange, p.FarZeroRange, "FarZeroRange");
  ExpectSameScalar(f.ZeroIsFar, p.ZeroIsFar, "ZeroIsFar");
  ExpectSameScalar(f.NearPbr, p.NearPbr, "NearPbr");
  ExpectSameScalar(f.FarPbr, p.FarPbr, "FarPbr");
  ExpectSameScalar(f.LaunchAngleMoA, p.LaunchAngleMoA, "LaunchAngleMoA");
  ExpectSameScalar(f.LosLodRange, p.LosLodRange, "LosLodRange");
  ExpectSameScalar(f.MaxZeroRange, p.MaxZeroRange, "MaxZeroRange");
  ExpectSameScalar(f.ReticleRange, p.ReticleRange, "ReticleRange");
  const DerivedTables& fd = fast.derived;
  const DerivedTables& pd = plain.derived;
  ExpectSameBits(fd.ReticleMarkRanges, pd.ReticleMarkRanges, "ReticleMarkRanges");
  ExpectSameBits(fd.RangeEnvelope, pd.RangeEnvelope, "RangeEnvelope");
  ExpectSameBits(fd.PbrTable, pd.PbrTable, "PbrTable");
  ExpectSameBits(fd.StringingTable, pd.StringingTable, "StringingTable");
  ExpectSameScalar(fast.iz, plain.iz, "IZ");
  ExpectSameScalar(fast.mvv, plain.mvv, "MVV");
  ExpectSameScalar(fast.bcvar, plain.bcvar, "BCVAR");
}

class FastLiteralIdentityTest : public RecalcTest {
 protected:
  static void StartFrom(const RecalcSetup& s) {
    ForgetLaunchResults();
    Traj = DefaultTrajectoryResults;
    Derived = DefaultDerivedTables;
    ApplyRecalcSetup(s);
  }
  // Runs both recalculations from the same starting records (the solver also reads the
  // launch angle its previous call left).
  void Compare(const RecalcSetup& s) {
    SCOPED_TRACE(s.name);
    StartFrom(s);
    LiteralRecalculateAll();
    const Snapshot plain = Take();
    StartFrom(s);
    RecalculateAll();
    const Snapshot fast = Take();
    ExpectIdentical(fast, plain);
  }
};

TEST_F(FastLiteralIdentityTest, TimedSetups) {
  for (const RecalcSetup& s : kRecalcSetups) Compare(s);
}

TEST_F(FastLiteralIdentityTest, FurtherSetups) {
  const RecalcSetup more[] = {
      // name, mv, bc, law, weight, calibre, sight height, zero, target, mvv, bcvar, IZ unit,
      // sight base
      {"slug_mm_rows", 900.0f, 0.085f, 7, 25.4f, 0.217f, 2.0f, 50.0f, 80.0f, 15.0f, 0.004f, 2, 15.0f},
      {"zero_below_peak", 800.0f, 0.021f, 5, 8.44f, 0.177f, 2.5f, 12.0f, 30.0f, 0.0f, 0.0f, 1, 15.0f},
      {"g7_centrefire", 2750.0f, 0.243f, 4, 168.0f, 0.308f, 1.75f, 100.0f, 400.0f, 30.0f, 0.0f, 0},
      {"slow_ball", 380.0f, 0.01f, 2, 7.0f, 0.177f, 0.5f, 10.0f, 20.0f, 5.0f, 0.0f, 0},
      {"no_rows", 1070.0f, 0.125f, 3, 40.0f, 0.223f, 1.5f, 50.0f, 100.0f, 0.0f, 0.01f, 7},
  };
  for (const RecalcSetup& s : more) Compare(s);
}

// After a change that leaves the load and the air alone the zero-range limit and the
// envelope are taken from the last recalculation; after one that does not they are
// integrated anew. Either way the results are those of the step-by-step run.
TEST_F(FastLiteralIdentityTest, LastLaunchResultsAreReusedOnlyWhenValid) {
  const RecalcSetup base = kRecalcSetups[0];
  StartFrom(base);
  RecalculateAll();
  const auto change = [](float zero, float mv, float temp) {
    ::Setup.ZR = zero;
    ::Setup.MV = mv;
    Cond.TMP = temp;
  };
  const struct {
    float zero, mv, temp;
  } edits[] = {{25.0f, 800.0f, 20.0f}, {25.0f, 810.0f, 20.0f}, {25.0f, 810.0f, 5.0f}, {35.0f, 810.0f, 5.0f}};
  for (const auto& e : edits) {
    SCOPED_TRACE(e.zero + e.mv + e.temp);
    // The step-by-step run from the same records, then the fast one that remembers.
    const TrajectoryResults keepTraj = Traj;
    const DerivedTables keepDerived = Derived;
    change(e.zero, e.mv, e.temp);
    LiteralRecalculateAll();
    const Snapshot plain = Take();
    Traj = keepTraj;
    Derived = keepDerived;
    ApplyRecalcSetup(base);
    change(e.zero, e.mv, e.temp);
    RecalculateAll();
    ExpectIdentical(Take(), plain);
  }
}

// The side-by-side recalculation against the engine's own procedures called one after
// the other.
TEST_F(FastLiteralIdentityTest, SideBySideEqualsOneAfterTheOther) {
  for (const RecalcSetup& s : {kRecalcSetups[0], kRecalcSetups[1]}) {
    SCOPED_TRACE(s.name);
    StartFrom(s);
    RecalculateTrajectory();
    LimitVelocitySpread();
    LimitBcSpread();
    ComputeStringing();
    Traj.MaxZeroRange = ComputeMaxZeroRange();
    ComputeReticleMarkRanges();
    const Snapshot inTurn = Take();
    StartFrom(s);
    RecalculateAll();
    ExpectIdentical(Take(), inTurn);
  }
}

TEST_F(FastLiteralIdentityTest, SingleCoreEqualsManyCores) {
  ParallelThreadLimit = 1;
  StartFrom(kRecalcSetups[1]);
  RecalculateAll();
  const Snapshot one = Take();
  ParallelThreadLimit = 8;
  StartFrom(kRecalcSetups[1]);
  RecalculateAll();
  ExpectIdentical(Take(), one);
}

// A sweep over setups drawn across the input ranges (fixed seed): the point-blank table,
// the varied loads, the zero-range limit and the mark ranges, each against its
// step-by-step twin from the same solution.
TEST_F(FastLiteralIdentityTest, SweepOfSetups) {
  std::mt19937 random(20261214);
  const auto pick = [&random](double low, double high) {
    return static_cast<float>(std::uniform_real_distribution<double>(low, high)(random));
  };
  for (int k = 0; k < 16; ++k) {
    StartFrom(kRecalcSetups[k % 2]);
    ::Setup.MV = std::exp(pick(std::log(250.0), std::log(2500.0)));
    ::Setup.BC = std::exp(pick(std::log(0.004), std::log(1.2)));
    ::Setup.CURVE = k % 11;
    ::Setup.SH = pick(0.5, 6.0);
    ::Setup.SB = k % 3 == 0 ? 0.0f : pick(0.0, 30.0);
    ::Setup.TR = pick(10.0, 300.0);
    ::Setup.MAG = pick(3.0, 24.0);
    Cond.MVV = pick(0.0, 0.05 * ::Setup.MV);
    Cond.BCVAR = k % 4 == 0 ? 0.0f : pick(0.0, 0.2 * ::Setup.BC);
    Units.StateIZ = k % 3;
    ::Setup.ZR = std::min(pick(5.0, 150.0), ComputeMaxZeroRange());
    SCOPED_TRACE(testing::Message() << "MV " << ::Setup.MV << " BC " << ::Setup.BC << " law " << ::Setup.CURVE
                                    << " ZR " << ::Setup.ZR << " SH " << ::Setup.SH);
    LimitBcSpread();
    SolveTrajectory(0.0f);
    const TrajectoryResults solved = Traj;

    LiteralComputePbrTable();
    LiteralComputeStringing();
    LiteralComputeReticleMarkRanges();
    const Snapshot plain = Take();
    const float plainLimit = LiteralComputeMaxZeroRange();

    Traj = solved;
    Derived = DefaultDerivedTables;
    ComputePbrTable();
    ComputeStringing();
    ComputeReticleMarkRangesFast();
    const Snapshot fast = Take();
    EXPECT_EQ(ComputeMaxZeroRange(), plainLimit);
    ExpectSameBits(fast.derived.PbrTable, plain.derived.PbrTable, "PbrTable");
    ExpectSameBits(fast.derived.StringingTable, plain.derived.StringingTable, "StringingTable");
    ExpectSameBits(fast.derived.ReticleMarkRanges, plain.derived.ReticleMarkRanges, "ReticleMarkRanges");
    ExpectSameBits(fast.traj.TrajStringLow, plain.traj.TrajStringLow, "TrajStringLow");
    ExpectSameBits(fast.traj.TrajStringHigh, plain.traj.TrajStringHigh, "TrajStringHigh");
    ExpectSameBits(fast.traj.TrajStringWork, plain.traj.TrajStringWork, "TrajStringWork");
    ExpectSameScalar(fast.traj.ReticleRange, plain.traj.ReticleRange, "ReticleRange");
  }
}

// The lookup by direct index gives what the row-0 search gives, bit for bit, over the
// whole table, between and on the rows, outside it and for a NaN speed.
TEST_F(FastLiteralIdentityTest, IndexedDragLookupMatches) {
  for (int64_t law = -1; law <= 11; ++law) {
    DragCurve curve;
    BuildDragCurve(law, &curve);
    for (int k = -200; k <= 4600; ++k) {
      const float mach = static_cast<float>(k * 0.001);
      ASSERT_EQ(CurveCd(curve, mach), DragCoefficient(law, mach)) << law << " " << mach;
    }
    for (int r = 0; r < kDragRows; ++r) {
      const float mach = Drag.DragTable[r][0];
      for (float m : {mach, std::nextafter(mach, -1.0f), std::nextafter(mach, 5.0f)})
        ASSERT_EQ(CurveCd(curve, m), DragCoefficient(law, m)) << law << " " << m;
    }
    const float nan = std::nanf("");
    EXPECT_EQ(CurveCd(curve, nan), DragCoefficient(law, nan));
  }
}

// The integrators' drag factor against the plain expression, bit for bit, over speeds,
// air and loads across their ranges and beyond, and at the edges (at rest, a NaN speed).
TEST_F(FastLiteralIdentityTest, DragFactorMatchesThePlainExpression) {
  std::mt19937 random(4711);
  const auto pick = [&random](double low, double high) {
    return static_cast<float>(std::uniform_real_distribution<double>(low, high)(random));
  };
  const auto plain = [](int64_t law, float u, float a, float bc, float rho) {
    const float cd = DragCoefficient(law, static_cast<float>(static_cast<double>(u) / a));
    return static_cast<float>(static_cast<double>(cd) * u * u / bc * rho * kDragConstant);
  };
  for (int64_t law = 0; law < kDragLaws; ++law) {
    DragCurve curve;
    BuildDragCurve(law, &curve);
    for (int k = 0; k < 20000; ++k) {
      const float u = k % 100 == 0 ? static_cast<float>(k % 7) : pick(0.0, 6000.0);
      const float a = pick(900.0, 1200.0), bc = pick(0.004, 1.2), rho = pick(0.04, 0.09);
      const float expected = plain(law, u, a, bc, rho), got = DragFactor(curve, u, a, bc, rho);
      ASSERT_EQ(std::memcmp(&expected, &got, sizeof(float)), 0) << law << " u " << u << " a " << a;
    }
    const float nan = std::nanf("");
    EXPECT_TRUE(std::isnan(DragFactor(curve, nan, 1100.0f, 0.1f, 0.07f)));
  }
}

// The mark scans that skip yards against the step-by-step ones, for several setups,
// magnifications, sight bases and reticles (marks in order, out of order, unreachable).
TEST_F(FastLiteralIdentityTest, MarkRangesMatch) {
  const float reticles[][5] = {
      {17.1887f, 8.5944f, 0.0f, -8.5944f, -17.1887f},
      {0.0f, -1.0f, -2.0f, -40.0f, -3.0f},
      {2.0f, 0.5f, 0.0f, -0.25f, -100.0f},
  };
  for (const RecalcSetup& s : kRecalcSetups) {
    for (float sightBase : {0.0f, 15.0f}) {
      for (const auto& marks : reticles) {
        for (float mag : {4.0f, 10.0f, 24.0f}) {
          StartFrom(s);
          ::Setup.SB = sightBase;
          ::Setup.MAG = mag;
          for (int i = 0; i < kReticleSlots; ++i) Reticle.DotArray[i] = i < 5 ? marks[i] : kEmptyMark;
          SolveTrajectory(0.0f);
          LiteralComputeReticleMarkRanges();
          float plain[3][kReticleMarks];
          std::memcpy(plain, Derived.ReticleMarkRanges, sizeof(plain));
          const float plainRange = Traj.ReticleRange;
          Derived.ReticleMarkRanges[0][0] = 123.0f;
          ComputeReticleMarkRangesFast();
          EXPECT_EQ(std::memcmp(plain, Derived.ReticleMarkRanges, sizeof(plain)), 0)
              << s.name << " SB " << sightBase << " MAG " << mag << " first mark " << marks[0];
          EXPECT_EQ(plainRange, Traj.ReticleRange);
          ComputeReticleMarkRanges();
          EXPECT_EQ(std::memcmp(plain, Derived.ReticleMarkRanges, sizeof(plain)), 0) << "engine core";
        }
      }
    }
  }
}


// Hand-made paths where the two rules of the mark scans decide the answer: the mark's
// angle is its subtension times the calibration power, then over the power in use (the
// other grouping lands a step of single precision away), and the near scan still looks
// at the single-precision 0.001 yd, which lies just above a thousandth of a yard. The
// fast scans, the step-by-step ones and the engine's own call must all find the answer.
class MarkRuleTest : public FastLiteralIdentityTest {
 protected:
  // The point of impact per yard (no sight base unless given), MaxValidRange 100.
  static void SetPath(float peak, float sightBase, std::initializer_list<float> firstYards, float rest) {
    Traj = DefaultTrajectoryResults;
    Derived = DefaultDerivedTables;
    Traj.MaxValidRange = 100;
    Traj.MoaPeakRange = peak;
    Traj.NearZeroRange = 55.0f;  // what the centre mark falls back to
    Traj.FarZeroRange = 77.0f;
    for (float& poi : Traj.TrajPoI) poi = rest;
    int j = 0;
    for (float poi : firstYards) Traj.TrajPoI[j++] = poi;
    ::Setup.SB = sightBase;
  }
  // The single-precision PoI whose angle at a range is exactly `angle`.
  static float PoIWithAngle(float range, float angle) {
    float poi = static_cast<float>(angle * (range + ::Setup.SB / 36.0) / 95.4929658551005);
    for (int n = 0; n < 4000; ++n) {
      const float at = PoIToMoA(range, poi);
      if (at == angle) break;
      poi = std::nextafter(poi, at < angle ? poi + 1.0f : poi - 1.0f);
    }
    EXPECT_EQ(PoIToMoA(range, poi), angle);
    return poi;
  }
  static void SetMark(float mark) {
    Reticle = DefaultReticleConfig;
    Reticle.DotArray[0] = mark;
  }
  // Runs all three scans on the path in Traj; each must give these near and far ranges
  // for mark 0 and this reticle range.
  static void ExpectAllFind(float nearRange, float farRange, float reticleRange) {
    const TrajectoryResults path = Traj;
    const auto check = [&](const char* which) {
      SCOPED_TRACE(which);
      EXPECT_EQ(Derived.ReticleMarkRanges[0][0], nearRange);
      EXPECT_EQ(Derived.ReticleMarkRanges[1][0], farRange);
      EXPECT_EQ(Traj.ReticleRange, reticleRange);
      Traj = path;
      Derived = DefaultDerivedTables;
    };
    LiteralComputeReticleMarkRanges();
    check("step by step");
    ComputeReticleMarkRangesFast();
    check("fast");
    ComputeReticleMarkRanges();
    check("engine");
  }
};

TEST_F(MarkRuleTest, MarkAngleIsSubtensionTimesCalibrationOverPower) {
  // 13.3 MoA calibrated at 14x, seen at 3x: 13.3 * 14 / 3, not 13.3 * (14 / 3).
  const float productFirst = static_cast<float>(static_cast<double>(13.3f) * 14.0f / 3.0f);
  ASSERT_NE(productFirst, static_cast<float>(static_cast<double>(13.3f) * (14.0 / 3.0)));
  SetMark(13.3f);
  ::Setup.CMAG = 14.0f;
  ::Setup.MAG = 3.0f;
  // Level to yard 10, where the angle is exactly the mark's, then a steep drop.
  SetPath(10.0f, 0.0f, {}, -1000.0f);
  for (int yard = 0; yard < 10; ++yard) Traj.TrajPoI[yard] = 0.0f;
  Traj.TrajPoI[10] = PoIWithAngle(10.0f, productFirst);
  // Inward, the angle rises through the mark in the last 0.001-yd step before yard 10.
  const float lastStep = static_cast<float>(static_cast<double>(10.0f) - 0.001);
  ExpectAllFind(static_cast<float>(static_cast<double>(lastStep) - 0.001), 10.005f, 10.0f);
}

TEST_F(MarkRuleTest, NearScanGoesOnUntilItIsAtOrBelowAThousandthOfAYard) {
  // From 0.002 yd one step down lands on the single-precision 0.001.
  ASSERT_EQ(static_cast<float>(static_cast<double>(0.002f) - 0.001), 0.001f);
  SetMark(-32.5f);
  ::Setup.CMAG = ::Setup.MAG = 10.0f;
  // A path 0.01 in below the line of sight seen from a sight base of 1 in: its angle
  // rises from about -33.2 MoA at 0.001 yd to -32.1 MoA at 0.002 yd, and stays far
  // below the mark beyond.
  SetPath(0.002f, 1.0f, {}, -0.01f);
  ASSERT_LE(PoIToMoA(0.001f, PoIAt(0.001f)), -32.5f);
  ASSERT_GE(PoIToMoA(0.002f, PoIAt(0.002f)), -32.5f);
  const float nearRange = static_cast<float>(static_cast<double>(0.001f) - 0.001);
  ASSERT_GT(nearRange, 0.0f);
  // No far crossing: the only mark counts as the centre one and takes the far zero.
  ExpectAllFind(nearRange, 77.0f, 0.0f);
}

}  // namespace
