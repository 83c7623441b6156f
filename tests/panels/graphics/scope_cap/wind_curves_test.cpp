// The scope cap's wind-drift curves: the speeds per wind unit, the circles that stop the
// two families, the numbering of the far curves, and the wind and drift arrays as they
// were after every draw, with a stand-in engine whose drift grows with the wind speed
// and with the real one.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "engine/reticle_config.h"
#include "panels/graphics/scope_cap/gui/scope_cap_panel.h"
#include "tests/panels/graphics/common/graphics_fixture.h"

namespace {

int DriftComputations = 0;
double DriftPerMph = 0.02;  // inches of drift per yard and mph

void CountDrift() { ++DriftComputations; }
float StandInDrift(float range) { return static_cast<float>(Cond.WS * range * DriftPerMph); }
// the path of the bullet as the angle falls below the crosshair beyond 20 yd
float StandInPoI(float range) { return static_cast<float>(-0.002 * range * (range - 20.0)); }

class WindCurveTest : public GraphicsPanelTest {
 protected:
  void SetUp() override {
    GraphicsPanelTest::SetUp();
    DriftComputations = 0;
    DriftPerMph = 0.02;
    PanelState.LHS = 2;
  }
  static WindCurveEngine StandIn() { return {CountDrift, StandInDrift, StandInPoI}; }

  static double Distance(const CurvePoint& p) { return std::hypot(p.x - 210.0, p.y - 210.0); }
};

TEST_F(WindCurveTest, SpeedsPerWindUnit) {
  const struct {
    int64_t entry, step, largest;
  } cases[] = {{0, 2, 10}, {1, 2, 14}, {2, 2, 14}, {3, 1, 5}, {4, 2, 10}, {5, 4, 16}, {-1, 4, 16}};
  for (const auto& c : cases) {
    int64_t step = 0, largest = 0;
    WindCurveSpeeds(c.entry, step, largest);
    EXPECT_EQ(step, c.step) << c.entry;
    EXPECT_EQ(largest, c.largest) << c.entry;
  }
}

TEST_F(WindCurveTest, CurvesStayInsideTheirCirclesAndEveryOtherIsNumbered) {
  ::Units.StateWS = 0;
  UpdateUnitFactors();
  const float ws = Cond.WS;
  const int64_t wa = Cond.WA;
  const WindCurves curves = ComputeWindCurves(5.0, StandIn(), 0, "MPH");
  EXPECT_EQ(curves.windLine, "MPH, 90\u00B0");
  ASSERT_EQ(curves.farCurves.size(), 5u);
  for (const auto& curve : curves.nearCurves)
    for (const CurvePoint& p : curve) EXPECT_LE(Distance(p), 190.0);
  // each far curve starts at the peak range; every point after it lies inside 170 px
  for (const auto& curve : curves.farCurves)
    for (size_t i = 1; i < curve.size(); ++i) EXPECT_LT(Distance(curve[i]), 170.0);
  ASSERT_EQ(curves.numbers.size(), 3u);
  EXPECT_EQ(curves.numbers[0].speed, 2);
  EXPECT_EQ(curves.numbers[1].speed, 6);
  EXPECT_EQ(curves.numbers[2].speed, 10);
  for (const WindCurveNumber& n : curves.numbers) EXPECT_GE(Distance({n.x, n.y}), 170.0);
  // the stand-in saw WA 90 and the speeds; now the wind is back and the drift redone
  EXPECT_EQ(Cond.WS, ws);
  EXPECT_EQ(Cond.WA, wa);
  EXPECT_EQ(DriftComputations, 5 + 5 + 1);
}

TEST_F(WindCurveTest, TheNearFamilyLimitsTheFarOne) {
  DriftPerMph = 0.8;  // strong drift: the near curves leave 190 px early
  const WindCurves curves = ComputeWindCurves(1.0, StandIn(), 0, "MPH");
  ASSERT_LT(curves.nearCurves.size(), 5u);
  EXPECT_EQ(curves.farCurves.size(), curves.nearCurves.size());
}

TEST_F(WindCurveTest, AFarCurveThatNeverLeavesTheCircleIsNotNumbered) {
  DriftPerMph = 0.0;
  Traj.MaxValidRange = 40;  // the curve stays close to the crosshair up to the last yard
  const WindCurves curves = ComputeWindCurves(5.0, StandIn(), 0, "MPH");
  EXPECT_EQ(curves.farCurves.size(), 5u);
  EXPECT_TRUE(curves.numbers.empty());
}

TEST_F(WindCurveTest, RealEngineLeavesWindAndDriftAsTheyWere) {
  Cond.WS = 7.5f;
  Cond.WA = 45;
  SolveTrajectory(0.0f);
  const Conditions cond = Cond;
  const auto traj = std::make_unique<TrajectoryResults>(Traj);
  const auto derived = std::make_unique<DerivedTables>(Derived);
  ASSERT_TRUE(BeginRecordingDrawing(ScopeCapSize, ScopeCapSize));
  DrawScopeCapPicture(ScopeCapSchemeOf(false, 0xFFFFFF, 0xFFFFFF, 0), ReadScopeCapTexts(), EngineWindCurves());
  const std::vector<std::string> calls = RecordedDrawCalls();
  EndDrawing();
  EXPECT_EQ(std::memcmp(&cond, &Cond, sizeof cond), 0);
  EXPECT_EQ(std::memcmp(traj.get(), &Traj, sizeof Traj), 0);
  EXPECT_EQ(std::memcmp(derived.get(), &Derived, sizeof Derived), 0);
  // the curves were drawn: the wind line is there
  bool windLine = false;
  for (const RecordedText& t : RecordedTexts(calls)) windLine |= t.text == "MPH, 90\u00B0";
  EXPECT_EQ(windLine, ScopeCapShowsWindCurves());
}

}  // namespace
