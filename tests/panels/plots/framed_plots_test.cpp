// The plots with frames of their own, for "177 Airgun.dat": their axes and steps, the
// wind plots' reticle marks and velocity sweep, the cant ellipse, the stringing detail
// page, and what they draw in the awkward states (no wind, no reaching velocity, the
// target range at the crossing of sight line and bore line).
#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "app/services.h"
#include "data/options.h"
#include "data/preferences.h"
#include "engine/accessors.h"
#include "engine/derived.h"
#include "engine/derived_tables.h"
#include "engine/drag.h"
#include "engine/drift.h"
#include "engine/parallel.h"
#include "engine/reticle_config.h"
#include "engine/state.h"
#include "engine/timing.h"
#include "engine/trajectory.h"
#include "engine/units.h"
#include "panels/plots/framed_plot_rules.h"
#include "panels/plots/wind_plot_rules.h"
#include "platform/base/text.h"
#include "tests/panels/plots/plots_fixture.h"

namespace {

// The drag-law boxes ticked are put back after each test, so the other plots' golden
// lists do not depend on the order the tests run in.
class FramedPlotsTest : public PlotsTest {
 protected:
  // Runs the base fixture's set-up first, then copies the current drag-law display flags aside, so
  // that TearDown can put back whatever a test ticks or clears in Drag.displayDragLaw.
  void SetUp() override {
    PlotsTest::SetUp();
    std::copy(std::begin(Drag.displayDragLaw), std::end(Drag.displayDragLaw), savedLaws);
  }
  // Copies the saved flags back over Drag.displayDragLaw; the all-laws test below clears every
  // flag and then ticks only G1 and KCd, which would otherwise carry over into later tests.
  void TearDown() override { std::copy(std::begin(savedLaws), std::end(savedLaws), Drag.displayDragLaw); }
  // One byte per drag law; both copies take the whole of Drag.displayDragLaw, so that array must
  // be no longer than kDragLaws.
  uint8_t savedLaws[kDragLaws] = {};
};

// True when some recorded call begins with start and holds part anywhere in it, the prefix
// included; an empty part matches any call with that prefix, which is how the cant tests look for
// a circle at a given place and radius in any colour.
bool HasCall(const std::vector<std::string>& calls, const std::string& start, const std::string& part) {
  for (const std::string& c : calls)
    if (c.rfind(start, 0) == 0 && c.find(part) != std::string::npos) return true;
  return false;
}

// Counts calls that begin with start and end with end; the size check comes first because c.size()
// - end.size() would wrap around as an unsigned value for a call shorter than end. With end =
// Colour(c) it counts calls drawn in colour c, provided the colour is the last field, as in
// "Circle 10 10 1 0".
int CountCalls(const std::vector<std::string>& calls, const std::string& start, const std::string& end) {
  int n = 0;
  for (const std::string& c : calls)
    if (c.rfind(start, 0) == 0 && c.size() >= end.size() && c.compare(c.size() - end.size(), end.size(), end) == 0)
      ++n;
  return n;
}

// The colour as a decimal field with its leading space, e.g. 0xFF00FF gives " 16711935"; the space
// keeps colour 0 from matching a call that ends in 10.
std::string Colour(int64_t c) { return " " + std::to_string(c); }

// ---- drag laws --------------------------------------------------------------------

TEST_F(FramedPlotsTest, DragVelocityAxes) {
  // Each row: velocity unit state, whether the Mach-4 range is on, whether all laws are drawn,
  // canvas width, and the expected axis top and step; the wider 700 canvas halves the step, 500 to
  // 250 and 0.5 to 0.25.
  const struct {
    int64_t state;
    bool mach4, allLaws;
    int w;
    double top, step;
  } cases[] = {
      {0, false, false, 600, 2000, 500}, {0, true, false, 600, 4000, 1000}, {0, false, false, 700, 2000, 250},
      {1, false, false, 600, 600, 100},  {1, true, true, 600, 1200, 200},   {2, false, false, 600, 2.001, 0.5},
      {2, false, false, 700, 2.001, 0.25}, {2, false, true, 600, 2.001, 0.2}, {2, true, true, 600, 4, 0.5},
  };
  for (const auto& c : cases) {
    const DragVelocityAxis a = DragVelocityAxisFor(c.state, c.mach4, c.allLaws, c.w);
    EXPECT_DOUBLE_EQ(a.top, c.top) << c.state << " " << c.w;
    EXPECT_DOUBLE_EQ(a.step, c.step) << c.state << " " << c.w;
    // Only unit state 2 gives a Mach axis, whatever the other inputs.
    EXPECT_EQ(a.mach, c.state == 2);
  }
}

TEST_F(FramedPlotsTest, MachLabelsLoseOneTrailingZero) {
  // The expected labels fit two decimals with one trailing zero dropped: 0.50 gives 0.5, 0.25
  // keeps both digits, 0 and 2 keep one zero; a non-Mach value is a whole number.
  EXPECT_EQ(DragAxisLabel(0, true), "0.0");
  EXPECT_EQ(DragAxisLabel(0.5, true), "0.5");
  EXPECT_EQ(DragAxisLabel(0.25, true), "0.25");
  EXPECT_EQ(DragAxisLabel(2.0, true), "2.0");
  EXPECT_EQ(DragAxisLabel(1500, false), "1500");
  // The unit state is set and UpdateUnitFactors called before drawing, the same pairing every test
  // here uses when it changes Units.StateMV.
  Units.StateMV = 2;
  UpdateUnitFactors();
  // At width 600 the Mach axis should step by 0.5, as the 600-wide state 2 row of DragVelocityAxes
  // expects; at width 700 the step is 0.25, so the quarter labels appear.
  const std::vector<std::string> calls = RecordPlotKind(30, 600, 500);
  for (const char* label : {"\"0.0\"", "\"0.5\"", "\"1.0\"", "\"1.5\"", "\"2.0\""})
    EXPECT_TRUE(HasCall(calls, "Text ", label)) << label;
  const std::vector<std::string> wide = RecordPlotKind(30, 700, 500);
  EXPECT_TRUE(HasCall(wide, "Text ", "\"0.25\""));
  EXPECT_TRUE(HasCall(wide, "Text ", "\"0.75\""));
}

TEST_F(FramedPlotsTest, CoefficientAxisFollowsTheLargerCurve) {
  const int64_t law = ::Setup.CURVE;
  double peak = 0;
  // The peak of the reference coefficient over every row of the drag table, each row's first
  // column being the input to ReferenceCd.
  for (int row = 0; row < kDragRows; ++row) peak = std::max(peak, ReferenceCd(law, Drag.DragTable[row][0]));
  // The expected top truncates the peak to tenths and adds 0.2: a peak of 0.63 gives 6 + 2 = 8
  // tenths, 0.8; with a form factor of 2 the same peak gives 12 + 2 tenths, 1.4.
  const double reference = static_cast<double>(static_cast<int64_t>(10 * peak) + 2) / 10;
  EXPECT_DOUBLE_EQ(CurrentLawCdTop(law, 0.6), reference) << "form factor below 1: the reference alone";
  EXPECT_DOUBLE_EQ(CurrentLawCdTop(law, 1.0), reference);
  EXPECT_DOUBLE_EQ(CurrentLawCdTop(law, 2.0), static_cast<double>(static_cast<int64_t>(20 * peak) + 2) / 10);
  // The step ladder at its rungs: a top of 3.0 gets 0.5, 2.4 gets 0.2 and 1.3 gets 0.1.
  EXPECT_DOUBLE_EQ(CurrentLawCdStep(3.0), 0.5);
  EXPECT_DOUBLE_EQ(CurrentLawCdStep(2.4), 0.2);
  EXPECT_DOUBLE_EQ(CurrentLawCdStep(1.3), 0.1);
}

TEST_F(FramedPlotsTest, AllLawsDrawTheTickedLawsAndKCdOnlyWhileOffered) {
  // Every flag is cleared first so that only G1 and KCd are ticked; the fixture's TearDown
  // restores them.
  for (uint8_t& flag : Drag.displayDragLaw) flag = 0;
  Drag.displayDragLaw[0] = 1;   // G1
  Drag.displayDragLaw[10] = 1;  // KCd
  // With KCd not offered, the ticked KCd flag must neither label nor stamp a curve, the stamps
  // being counted as circles in the KCd law colour.
  AppSettings.EnableKCd = 0;
  std::vector<std::string> calls = RecordPlotKind(29, 800, 600);
  EXPECT_TRUE(HasCall(calls, "Text ", "\" G1 \""));
  EXPECT_FALSE(HasCall(calls, "Text ", "KCd"));
  EXPECT_EQ(CountCalls(calls, "Circle ", Colour(DragLawColour(LawKCd))), 0);
  AppSettings.EnableKCd = 1;
  calls = RecordPlotKind(29, 800, 600);
  EXPECT_TRUE(HasCall(calls, "Text ", "\" KCd \""));
  EXPECT_GT(CountCalls(calls, "Circle ", Colour(DragLawColour(LawKCd))), 10);
  // With no law ticked at all, the plot still draws its title.
  for (uint8_t& flag : Drag.displayDragLaw) flag = 0;
  calls = RecordPlotKind(29, 800, 600);
  EXPECT_TRUE(HasCall(calls, "Text ", "for Selected Drag Laws @ 20.0 °C"));
}

// ---- range envelope ---------------------------------------------------------------

TEST_F(FramedPlotsTest, EnvelopeAxes) {
  // A made-up envelope: the range peaks at 300 at 20 degrees and falls 2 per degree either side,
  // while the height climbs 2 per degree to 180 at 90 degrees.
  for (int a = 0; a <= 90; ++a) {
    Derived.RangeEnvelope[a][0] = 300.0f - std::abs(a - 20) * 2.0f;
    Derived.RangeEnvelope[a][1] = a * 2.0f;
  }
  // Lifting the peak to 312.4 makes it unique and leaves a fraction, so the axis checks see the
  // rounding.
  Derived.RangeEnvelope[20][0] = 312.4f;
  EnvelopeAxes e = EnvelopeAxesFor(1, 800);
  EXPECT_EQ(e.S, 50);
  EXPECT_EQ(e.X, 400);  // 312 * 6 / 5 = 374, up to the next step
  EXPECT_EQ(e.evenPeakAngle, 20);
  EXPECT_EQ(e.peakAngle, 20);
  EXPECT_EQ(e.heightName, "Foot");
  EXPECT_EQ(e.Y, 600);  // 180 yd = 540 ft, x 11 / 10 = 594
  EXPECT_FALSE(e.empty);
  // Unit state 0 gives the range in feet: 312 yd is 936 ft, and the axis goes up in steps of 200
  // to 1200.
  e = EnvelopeAxesFor(0, 800);
  EXPECT_EQ(e.S, 200);
  EXPECT_EQ(e.X, 1200);  // 936 ft -> 1123
  EXPECT_EQ(EnvelopeAxesFor(1, 399).S, 100) << "a narrow canvas doubles the step";
}

TEST_F(FramedPlotsTest, EmptyEnvelopeDrawsFrameAndTitlesOnly) {
  // Resetting the derived tables to their defaults leaves no envelope; the axes must still have a
  // positive size so the frame and titles draw, and the pixel guard must refuse no coordinate.
  Derived = DefaultDerivedTables;
  const EnvelopeAxes e = EnvelopeAxesFor(1, 800);
  EXPECT_TRUE(e.empty);
  EXPECT_GT(e.X, 0);
  EXPECT_GT(e.Y, 0);
  const std::vector<std::string> calls = RecordPlotKind(28, 800, 600);
  EXPECT_TRUE(HasCall(calls, "Text ", "Maximum Height (Foot) vs. Range (Yard) vs. Inclination"));
  EXPECT_FALSE(HasCall(calls, "Text ", "Max. Range"));
  EXPECT_EQ(NonFinitePixelCount(), 0);
}

TEST_F(FramedPlotsTest, EnvelopeLabelsChangeSideAtTheLongestRange) {
  // Uses the fixture's own envelope, not the made-up one, so the expected peak angle is read back
  // from EnvelopeAxesFor rather than written down.
  const EnvelopeAxes e = EnvelopeAxesFor(1, 1000);
  const std::vector<std::string> calls = RecordPlotKind(28, 1000, 700);
  EXPECT_TRUE(HasCall(calls, "Text ", "\"Max. Range\""));
  EXPECT_TRUE(HasCall(calls, "Text ", "\"@ " + std::to_string(e.peakAngle) + "°\""));
  EXPECT_TRUE(HasCall(calls, "Text ", "\" 90°\""));
  EXPECT_GT(e.evenPeakAngle, 10);
}

// ---- point-blank range --------------------------------------------------------------

TEST_F(FramedPlotsTest, PointBlankRangeAxes) {
  // Row 80, column 5 of the PBR table is set to 347; at width 499 the step is 50 and the top
  // rounds up to 350, four rows to a tick; at width 500 the step halves to 25 with the same top.
  Derived.PbrTable[80][5] = 347;
  PbrAxes a = PbrAxesFor(0, 499);
  EXPECT_EQ(a.S, 50);
  EXPECT_EQ(a.T, 350);
  EXPECT_EQ(a.rowsPerTick, 4);
  a = PbrAxesFor(0, 500);
  EXPECT_EQ(a.S, 25);
  EXPECT_EQ(a.T, 350);
  // Unit state 2 reads row 100 instead: its value 100 becomes the zone top and the axis top, with
  // five rows to a tick.
  Derived.PbrTable[100][5] = 100;
  a = PbrAxesFor(2, 640);
  EXPECT_DOUBLE_EQ(a.zoneTop, 100);
  EXPECT_EQ(a.rowsPerTick, 5);
  EXPECT_EQ(a.T, 100);
  EXPECT_EQ(PbrAxesFor(1, 640).rowsPerTick, 5);
  // A zero or negative value there marks the plot empty, though the top stays positive so the
  // frame can still be drawn.
  Derived.PbrTable[80][5] = 0;
  a = PbrAxesFor(0, 640);
  EXPECT_TRUE(a.empty);
  EXPECT_GT(a.T, 0);
  Derived.PbrTable[80][5] = -1;
  EXPECT_TRUE(PbrAxesFor(0, 640).empty);
}

TEST_F(FramedPlotsTest, ImpactZoneMarksSitAtTheirZones) {
  UseUnits(YardInch);
  ::Setup.CAL = 0.177f;
  // Draws plot kind 12 with only the zone text changed; the call list is cleared after
  // BeginRecordingDrawing and read before EndDrawing, so it holds the drawing calls without the
  // Begin and End lines.
  auto marks = [](const std::string& zone) {
    PanelState.PlotType = 12;
    PlotUnitTexts u = PlotUnitTextsFromState();
    u.izField = zone;
    EXPECT_TRUE(BeginRecordingDrawing(800, 600));
    ClearRecordedDrawCalls();
    DrawPbrPlotOn(800, 600, u);
    const std::vector<std::string> calls = RecordedDrawCalls();
    EndDrawing();
    return calls;
  };
  std::vector<std::string> calls = marks("4.00");
  // Pixels per unit of the zone axis: (600 - 160) / 4 = 110.
  const double sz = (600 - 160) / 4.0;
  // 600 - 3.823 x 110 - 81 = 98.47, which rounds to 98.
  const int y = static_cast<int>(std::nearbyint(600 - 3.823 * sz - 81));  // Inclusive: 4 - 0.177
  EXPECT_TRUE(HasCall(calls, "Circle 82 " + std::to_string(y) + " ", Colour(0xFF00FF)));
  EXPECT_TRUE(HasCall(calls, "Text ", "\"Inclusive\""));
  EXPECT_FALSE(HasCall(calls, "Text ", "\"Exclusive\"")) << "4.177 inch lies above the axis";
  UseUnits(FootCm);
  calls = marks("12.7");  // 5 inches in centimetres: above the 10 cm axis
  for (const char* name : {"\"Exclusive\"", "\"C-to-C\"", "\"Inclusive\""}) EXPECT_FALSE(HasCall(calls, "Text ", name));
}

TEST_F(FramedPlotsTest, LargeZonesLeaveOutTheFirstThreeRows) {
  auto firstPbrStamp = [] {
    // Returns the first circle stamped in the plot-line colour, or an empty string if none, so
    // small and large zones can be compared by where their curves start.
    for (const std::string& c : RecordPlotKind(12, 800, 600))
      if (c.rfind("Circle ", 0) == 0 && c.find(Colour(DisplayOptions.PlotLineColour)) != std::string::npos) return c;
    return std::string();
  };
  const std::string small = firstPbrStamp();
  ::Setup.IZ = 13;
  // After the zone is set to 13, the first stamp must move.
  const std::string large = firstPbrStamp();
  EXPECT_NE(small, large);
  // the first stamp of the far PBR curve at row 3: zone 0.15 inch
  const double sz = (600 - 160) / 4.0;
  // 600 - 0.15 x 110 - 1 - 80 = 502.5, which nearbyint, in the default round-to-nearest-even mode,
  // takes to 502.
  const int y = static_cast<int>(std::nearbyint(600 - 0.15 * sz - 1 - 80));
  EXPECT_NE(large.find(" " + std::to_string(y) + " "), std::string::npos) << large;
}

// ---- cant -------------------------------------------------------------------------

TEST_F(FramedPlotsTest, CantPointAtZeroAndHalfATurn) {
  UseUnits(YardInch);
  const int w = 800, h = 600;
  // At no cant the target rings, radius 7, sit at the top centre, 130 pixels down; half a turn
  // puts them 130 pixels above the bottom.
  Cond.CANT = 0;
  std::vector<std::string> calls = RecordPlotKind(14, w, h);
  // the target marker's rings at the uncanted point, top centre
  EXPECT_TRUE(HasCall(calls, "Circle " + std::to_string(w / 2) + " 130 7 ", ""));
  EXPECT_TRUE(HasCall(calls, "Fill ", "")) << "the dial";
  Cond.CANT = 180;
  calls = RecordPlotKind(14, w, h);
  EXPECT_TRUE(HasCall(calls, "Circle " + std::to_string(w / 2) + " " + std::to_string(h - 130) + " 7 ", ""));
  // The label at x 85 carries the vertical shift at half a turn to one decimal; at the fixture's
  // target range that shift is negative.
  const std::string value = FormatReal(CantVerticalShift(::Setup.TR, 180), 1);
  EXPECT_TRUE(HasCall(calls, "Text 85 ", "\"" + value + "\""));
  EXPECT_LT(CantVerticalShift(::Setup.TR, 180), 0);
}

// Inside the crossing the bore line is below the line of sight: a cant lifts the impact,
// so the uncanted point takes the bottom of the ellipse and the scale counts upwards.
TEST_F(FramedPlotsTest, TargetInsideTheCrossingTurnsTheEllipseUp) {
  UseUnits(YardInch);
  const int w = 800, h = 600;
  ::Setup.TR = Traj.LosLodRange / 2;
  // Halfway to the crossing the scale must rise: c.up, with a positive bottom value and a positive
  // vertical factor.
  const CantScale c = CantScaleFor(w, h);
  ASSERT_TRUE(c.up);
  EXPECT_GT(c.yBot, 0);
  EXPECT_GT(c.sy, 0);
  const std::string bottom = std::to_string(h - 130);
  Cond.CANT = 0;
  std::vector<std::string> calls = RecordPlotKind(14, w, h);
  EXPECT_TRUE(HasCall(calls, "Circle " + std::to_string(w / 2) + " " + bottom + " 7 ", "")) << "uncanted, bottom";
  EXPECT_TRUE(HasCall(calls, "Circle " + std::to_string(w / 2) + " " + bottom + " 5 ", "")) << "its green dot";
  EXPECT_TRUE(HasCall(calls, "Text ", "\"PoI @ 0°\""));
  Cond.CANT = 180;
  calls = RecordPlotKind(14, w, h);
  EXPECT_TRUE(HasCall(calls, "Circle " + std::to_string(w / 2) + " 130 7 ", "")) << "half a turn, top";
  const std::string value = FormatReal(CantVerticalShift(::Setup.TR, 180), 1);
  EXPECT_GT(CantVerticalShift(::Setup.TR, 180), 0);
  EXPECT_TRUE(HasCall(calls, "Text 85 ", "\"" + value + "\""));
  // On a rising scale no label reads -1.
  EXPECT_FALSE(HasCall(calls, "Text ", "\"-1\"")) << "no falling labels on a rising scale";
  EXPECT_EQ(NonFinitePixelCount(), 0);
}

TEST_F(FramedPlotsTest, TargetAtTheCrossingDrawsAVerticalLine) {
  ::Setup.TR = Traj.LosLodRange;
  // At the crossing the horizontal factor is zero and the ellipse collapses to a vertical line, so
  // neither the dial fill nor the ellipse is drawn, and the horizontal value under the centre is
  // given to one decimal.
  const CantScale c = CantScaleFor(800, 600);
  EXPECT_TRUE(c.vertical);
  EXPECT_EQ(c.sx, 0);
  const std::vector<std::string> calls = RecordPlotKind(14, 800, 600);
  EXPECT_FALSE(HasCall(calls, "Fill ", "")) << "no dial";
  EXPECT_FALSE(HasCall(calls, "Ellipse ", ""));
  EXPECT_TRUE(HasCall(calls, "Text ", " 525 \"0.0\"")) << "the horizontal value 0 under the centre";
  EXPECT_FALSE(HasCall(calls, "Text ", " 525 \"0\"")) << "alone, without a horizontal scale";
  EXPECT_EQ(NonFinitePixelCount(), 0);
}

// At the crossing the vertical shifts span a hair: the scale still stands on its tick 0,
// labelled on both sides, whether the target range is the crossing itself or the range
// typed to two decimals.
TEST_F(FramedPlotsTest, TargetAtTheCrossingLabelsTheVerticalZero) {
  UseUnits(YardInch);
  // Each pass checks that the bottom value is within 0.01 of zero and that tick 0 is labelled
  // exactly once on each side, at x 67 and x 725, with the trailing fields 0 and 16777215
  // (0xFFFFFF).
  for (const float tr : {Traj.LosLodRange, 10.46f}) {
    SCOPED_TRACE(tr);
    ::Setup.TR = tr;
    const CantScale c = CantScaleFor(800, 600);
    ASSERT_TRUE(c.vertical);
    EXPECT_LT(std::abs(c.yBot), 0.01);
    const std::vector<std::string> calls = RecordPlotKind(14, 800, 600);
    EXPECT_EQ(CountCalls(calls, "Text 67 ", " \"0\" 0 16777215"), 1) << "left of the plot";
    EXPECT_EQ(CountCalls(calls, "Text 725 ", " \"0\" 0 16777215"), 1) << "right of the plot";
    EXPECT_FALSE(HasCall(calls, "Text 67 ", "\"1\"")) << "no step of a span that small";
    EXPECT_EQ(NonFinitePixelCount(), 0);
  }
}

TEST_F(FramedPlotsTest, CantWithoutATrajectoryOrRoomEnds) {
  // Non-finite pixels are counted instead of asserted for this test, and the assertion is switched
  // back at its end.
  SetNonFinitePixelAssert(false);
  // Resetting the trajectory results leaves no launch angle.
  Traj = DefaultTrajectoryResults;
  // no launch angle: the bore line stays SH below the sight line, so a cant lifts the
  // impact as at the muzzle, by up to 2 SH at 180 degrees
  const CantScale c = CantScaleFor(800, 600);
  EXPECT_TRUE(c.up);
  // The bottom value is the full 2 SH shift.
  EXPECT_FLOAT_EQ(static_cast<float>(c.yBot), 2 * ::Setup.SH);
  RecordPlotKind(14, 800, 600);
  RecordPlotKind(14, 300, 200);  // no room for the ellipse: the tick loop still ends
  EXPECT_EQ(NonFinitePixelCount(), 0);
  SetNonFinitePixelAssert(true);
}

// The step ladders of the framed plots' own axes, at their edges.
TEST_F(FramedPlotsTest, StepLadders) {
  // Each row names the ladder, its step function, the input and the expected step; the captureless
  // lambdas convert to the plain function pointer and cast to int64_t where a ladder takes whole
  // numbers. The inputs sit on each side of a rung, such as 10 and 11 for the cant vertical
  // ladder.
  const struct {
    const char* name;
    int64_t (*step)(double);
    double value;
    int64_t expected;
  } cases[] = {
      {"cant vertical", [](double n) { return CantVerticalStep(n); }, 10, 1},
      {"cant vertical", [](double n) { return CantVerticalStep(n); }, 11, 2},
      {"cant vertical", [](double n) { return CantVerticalStep(n); }, 150, 20},
      {"cant vertical", [](double n) { return CantVerticalStep(n); }, 200000, 20000},
      {"cant horizontal", [](double n) { return CantHorizontalStep(n); }, 5, 1},
      {"cant horizontal", [](double n) { return CantHorizontalStep(n); }, 6, 2},
      {"cant horizontal", [](double n) { return CantHorizontalStep(n); }, 1500, 400},
      {"cant horizontal", [](double n) { return CantHorizontalStep(n); }, 30000, 5000},
      {"wind range", [](double n) { return WindRangeStep(static_cast<int64_t>(n)); }, 20, 2},
      {"wind range", [](double n) { return WindRangeStep(static_cast<int64_t>(n)); }, 21, 5},
      {"wind range", [](double n) { return WindRangeStep(static_cast<int64_t>(n)); }, 999, 100},
      {"wind drift", [](double n) { return WindDriftStep(static_cast<int64_t>(n)); }, 10, 2},
      {"wind drift", [](double n) { return WindDriftStep(static_cast<int64_t>(n)); }, 11, 5},
      {"wind drift", [](double n) { return WindDriftStep(static_cast<int64_t>(n)); }, 5000, 2000},
      {"envelope range", [](double n) { return EnvelopeStep(static_cast<int64_t>(n), false); }, 15000, 2000},
      {"envelope range", [](double n) { return EnvelopeStep(static_cast<int64_t>(n), false); }, 30000, 5000},
      {"envelope height", [](double n) { return EnvelopeStep(static_cast<int64_t>(n), true); }, 30000, 5000},
      {"envelope height", [](double n) { return EnvelopeStep(static_cast<int64_t>(n), true); }, 60000, 10000},
  };
  for (const auto& c : cases) EXPECT_EQ(c.step(c.value), c.expected) << c.name << " " << c.value;
}

// ---- wind drift seen from above ------------------------------------------------------

TEST_F(FramedPlotsTest, WindAxes) {
  UseUnits(YardInch);
  // With no reticle range, the axes fall back to R = 4 and rs = 2.
  Traj.ReticleRange = 0;
  WindDriftAxes a = WindDriftAxesFor(7);
  EXPECT_EQ(a.R, 4);
  EXPECT_EQ(a.rs, 2);
  // After the airgun setup is loaded and the wind speed set to 0, ComputeWindDrift is run again
  // before the axes are read, so they see the still air.
  LoadAirgunSetup();
  Cond.WS = 0;
  ComputeWindDrift();
  a = WindDriftAxesFor(7);
  EXPECT_EQ(a.X, 3) << "no drift at R";
  const std::vector<std::string> calls = RecordPlotKind(7, 800, 600);
  EXPECT_FALSE(HasCall(calls, "Fill ", "")) << "no wind dial without wind";
}

TEST_F(FramedPlotsTest, WindMarksByReticle) {
  UseUnits(YardInch);
  // With dot marks shown, a mil-dot reticle gives marks and a BDC reticle none.
  DisplayOptions.ShowNDots = 1;
  EXPECT_FALSE(WindReticleMarks(7, WindDriftAxesFor(7).R).empty()) << "mil-dot marks in a 5 mph crosswind";
  ::Setup.ReticleType = 2;
  EXPECT_TRUE(WindReticleMarks(7, WindDriftAxesFor(7).R).empty()) << "BDC";
  ::Setup.ReticleType = 1;
  // With 8 dots and a range far out, every tenth mark k takes 0x0000FF, every other fifth 0xFF0000
  // and the rest -1; the legend then lists the 8 and 4 MoA dots at x 40.
  Reticle.Mdots = 8;
  const std::vector<WindMark> marks = WindReticleMarks(7, 100000);
  ASSERT_FALSE(marks.empty());
  for (const WindMark& m : marks) {
    const int64_t expected = m.k % 10 == 0 ? 0x0000FF : m.k % 5 == 0 ? 0xFF0000 : -1;
    EXPECT_EQ(m.colour, expected) << m.k;
  }
  const std::vector<std::string> calls = RecordPlotKind(7, 800, 600);
  EXPECT_TRUE(HasCall(calls, "Text 40 ", "\"● 8 MoA\""));
  EXPECT_TRUE(HasCall(calls, "Text 40 ", "\"● 4 MoA\""));
}

TEST_F(FramedPlotsTest, WindMarkSearchStopsAtTheLastValidYard) {
  // An out-of-reach reticle range: R must stay within 5000, every mark within the last valid yard,
  // and a spin offset asked far beyond it reads the drift at MaxValidRange.
  Traj.ReticleRange = 12345679.0f;
  DisplayOptions.ShowSpinDrift = 1;
  const WindDriftAxes a = WindDriftAxesFor(7);
  EXPECT_LE(a.R, 5000);
  for (const WindMark& m : WindReticleMarks(7, a.R)) EXPECT_LE(m.r, Traj.MaxValidRange);
  EXPECT_EQ(WindSpinOffset(1e9), Traj.TrajSpinDrift[Traj.MaxValidRange]);
}

// ---- drift against muzzle velocity ---------------------------------------------------

int Pairs() {
  // Counts the leading rows of DriftWork with a positive first column, stopping at the table's
  // end; a non-positive value, such as the -2 row after the last pair, ends the run.
  int n = 0;
  while (n < DriftWorkRows && DriftWork[n][0] > 0) ++n;
  return n;
}

TEST_F(FramedPlotsTest, SweepPairCounts) {
  // Expected pair counts per unit state, for the short and the complete sweep.
  const struct {
    int64_t state;
    bool complete;
    int pairs;
  } cases[] = {{0, false, 71}, {1, false, 51}, {2, false, 47}, {0, true, 151}, {1, true, 111}, {2, true, 192}};
  for (const auto& c : cases) {
    Units.StateMV = c.state;
    UpdateUnitFactors();
    double peak = 0;
    RunDriftSweep(DriftSweepFor(c.state, c.complete), DriftCrosswind(), peak);
    EXPECT_EQ(Pairs(), c.pairs) << c.state << " " << c.complete;
  }
  Units.StateMV = 2;
  UpdateUnitFactors();
  double peak = 0;
  RunDriftSweep(DriftSweepFor(2, false), DriftCrosswind(), peak);
  // The Mach sweep steps by 0.04: row 1 is 0.24 and row 46 is 0.24 + 45 x 0.04 = 2.04, the last of
  // its 47 rows.
  EXPECT_NEAR(DriftWork[1][0], 0.24, 1e-6);
  EXPECT_NEAR(DriftWork[46][0], 2.04, 1e-4);
}

TEST_F(FramedPlotsTest, SweepOnWorkerThreadsGivesTheOneThreadPairs) {
  ::Setup.TR = 100;
  // The thread limit is saved, the complete sweep run on one thread and then on eight, and the
  // limit put back before the check; the byte compare needs every float to come out identical, not
  // just close.
  const int64_t threads = ParallelThreadLimit;
  double peak = 0;
  ParallelThreadLimit = 1;
  RunDriftSweep(DriftSweepFor(0, true), DriftCrosswind(), peak);
  float alone[DriftWorkRows][3];
  std::memcpy(alone, DriftWork, sizeof alone);
  ParallelThreadLimit = 8;
  RunDriftSweep(DriftSweepFor(0, true), DriftCrosswind(), peak);
  ParallelThreadLimit = threads;
  EXPECT_EQ(std::memcmp(alone, DriftWork, sizeof alone), 0);
}

TEST_F(FramedPlotsTest, WithoutCrosswindThePairsAreZero) {
  const struct {
    const char* name;
    float ws;
    int64_t wa;
  } cases[] = {{"head wind", 5, 0}, {"tail wind", 5, 180}, {"still air", 0, 90}};
  for (const auto& c : cases) {
    Cond.WS = c.ws;
    Cond.WA = c.wa;
    // Without a crosswind every pair's drift is zero; row 71 holds -2 in both columns right after
    // the 71 pairs, and the plot still labels its axis with -1.0 and 0.5.
    double peak = 0;
    RunDriftSweep(DriftSweepFor(0, false), DriftCrosswind(), peak);
    ASSERT_EQ(Pairs(), 71) << c.name;
    for (int i = 0; i < 71; ++i) EXPECT_EQ(DriftWork[i][1], 0) << c.name;
    EXPECT_EQ(DriftWork[71][0], -2);
    EXPECT_EQ(DriftWork[71][1], -2);
    const std::vector<std::string> calls = RecordPlotKind(9, 800, 600);
    EXPECT_TRUE(HasCall(calls, "Text ", "\"-1.0\"")) << c.name;
    EXPECT_TRUE(HasCall(calls, "Text ", "\"0.5\"")) << c.name;
  }
}

TEST_F(FramedPlotsTest, WindFromTheLeftLabelsTheDriftNegative) {
  // Wind from 270 gives a drift labelled with a minus sign even at zero; wind from 90 gives no
  // label starting with -0.
  Cond.WA = 270;
  const std::vector<std::string> calls = RecordPlotKind(9, 800, 600);
  EXPECT_TRUE(HasCall(calls, "Text ", "\"-0\"") || HasCall(calls, "Text ", "\"-0.0\""));
  Cond.WA = 90;
  EXPECT_FALSE(HasCall(RecordPlotKind(9, 800, 600), "Text ", "\"-0"));
}

TEST_F(FramedPlotsTest, NoReachingVelocityDrawsNoCurve) {
  ::Setup.TR = 3000;  // beyond anything the slow and fast pellets reach
  // Unit state 1 gives 51 pairs; with the target out of reach each drift is -1, so neither the
  // curve nor the minimum is stamped, and DriftFirstMinimum started at -1 reports -1.
  Units.StateMV = 1;
  UpdateUnitFactors();
  DisplayOptions.ShowMinima = 1;
  const std::vector<std::string> calls = RecordPlotKind(9, 800, 600);
  for (int i = 0; i < 51; ++i) EXPECT_EQ(DriftWork[i][1], -1) << i;
  EXPECT_EQ(CountCalls(calls, "Circle ", Colour(DisplayOptions.PlotLineColour)), 0);
  EXPECT_EQ(CountCalls(calls, "Circle ", Colour(DisplayOptions.PlotAuxColourB)), 0) << "no minimum";
  double vm = 0, m = 0;
  DriftFirstMinimum(DriftSweepFor(1, false), -1, DriftCrosswind(), vm, m);
  EXPECT_EQ(vm, -1);
}

TEST_F(FramedPlotsTest, FirstMinimumOfTheSweep) {
  Units.StateMV = 0;
  UpdateUnitFactors();
  double peak = 0;
  const DriftSweep sweep = DriftSweepFor(0, false);
  // RunDriftSweep returns the first row that reached the target, negative if none.
  const int first = RunDriftSweep(sweep, DriftCrosswind(), peak);
  ASSERT_GE(first, 0);
  double vm = 0, m = 0;
  DriftFirstMinimum(sweep, first, DriftCrosswind(), vm, m);
  ASSERT_GT(vm, 0);
  // Unit state 0 rows run from 250 in steps of 25, so velocity vm sits at row (vm - 250) / 25,
  // e.g. 1000 is row 30; that row must be strictly below the one before and not above the one
  // after.
  const int k = static_cast<int>((vm - 250) / 25);
  EXPECT_LT(DriftWork[k][1], DriftWork[k - 1][1]);
  EXPECT_LE(DriftWork[k][1], DriftWork[k + 1][1]);
  EXPECT_FLOAT_EQ(static_cast<float>(m), DriftWork[k][1]);
  // a drift that keeps falling to the end velocity: the walk ends there
  for (int i = 0; i < 71; ++i) DriftWork[i][1] = 100.0f - i;
  // Drift falling from 100 to 31 over all 71 rows has no turn, so the minimum is the last row, 250
  // + 70 x 25 = 2000.
  DriftFirstMinimum(sweep, 0, DriftCrosswind(), vm, m);
  EXPECT_FLOAT_EQ(static_cast<float>(vm), 2000);
  // The drift axis: 0.02 is kept as its own top, 3.2 goes up to 4 in steps of 0.5, and 12000 stays
  // 12000 in steps of 2000.
  double top = 0, step = 0;
  DriftAxisFor(0.02, top, step);
  EXPECT_DOUBLE_EQ(top, 0.02);
  DriftAxisFor(3.2, top, step);
  EXPECT_DOUBLE_EQ(top, 4);
  EXPECT_DOUBLE_EQ(step, 0.5);
  DriftAxisFor(12000, top, step);
  EXPECT_DOUBLE_EQ(top, 12000);
  EXPECT_DOUBLE_EQ(step, 2000);
}

TEST_F(FramedPlotsTest, NoTrajectoryLeavesThePairsAndDrawsNothing) {
  // The pairs and TimingRecord[4] are saved before the trajectory is reset; with no trajectory the
  // plot records at most two calls and neither the pairs nor the timing may change.
  float before[DriftWorkRows][3];
  std::memcpy(before, DriftWork, sizeof before);
  TimingRecord[4] = 12345;
  Traj = DefaultTrajectoryResults;
  EXPECT_TRUE(RecordPlotKind(9, 800, 600).size() <= 2u);
  EXPECT_EQ(std::memcmp(before, DriftWork, sizeof before), 0);
  EXPECT_EQ(TimingRecord[4], 12345) << "the timing of the last sweep stays";
}

// ---- stringing detail ----------------------------------------------------------------

TEST_F(FramedPlotsTest, StringingNominalPlace) {
  // Each row: the low and high spread, the low case, whether there is no spread, and the expected
  // offset and radius, with 30 passed to every call; in the proportional row the offset is 180 x
  // 0.38 / 0.81, about 84.4, and the radius 84.
  const struct {
    const char* name;
    double dMin, dMax, low;
    bool noSpread;
    double offset, radius;
  } cases[] = {
      {"no spread", 0, 0, 1.5, true, 90, 90},
      {"spreads cancel", 0.3, 0.3, 1.5, false, 90, 90},
      {"proportional", -0.43, 0.38, 1.5, false, 180 * 0.38 / 0.81, 84},
      {"high far above", -0.1, 5, 1.5, false, 90, 90},
      {"close to the top", -5, 0.05, 1.5, false, 180 * 0.05 / 5.05 + 30, 32},
      {"low case on the sight line", -0.4, 0.4, 0, false, 0, 0},
  };
  for (const auto& c : cases) {
    double offset = -1, radius = -1;
    // Both outputs start at -1 so a value left unset fails the check.
    StringingNominalPlace(c.dMin, c.dMax, c.low, c.noSpread, 30, offset, radius);
    EXPECT_NEAR(offset, c.offset, 1e-9) << c.name;
    EXPECT_EQ(radius, c.radius) << c.name;
  }
}

TEST_F(FramedPlotsTest, StringingPageScale) {
  // A 440 x 500 page in a 1600 x 1000 container is capped at 1.25; 1600 x 400 gives 400 / 500 =
  // 0.8. In a 300-wide container the page must be at most 290 wide while one more 1 % step would
  // pass 290.
  EXPECT_DOUBLE_EQ(StringingPageScale(440, 500, 1600, 1000), 1.25);
  EXPECT_DOUBLE_EQ(StringingPageScale(440, 500, 1600, 400), 0.8);
  const double s = StringingPageScale(440, 500, 300, 1000);
  EXPECT_LE(std::nearbyint(440 * s), 290);
  EXPECT_GT(std::nearbyint(440 * s / 0.99), 290) << "1 % steps";
  const double tiny = StringingPageScale(440, 500, 8, 8);
  EXPECT_GT(tiny, 0) << "a minimised window ends";
}

TEST_F(FramedPlotsTest, StringingPageTexts) {
  UseUnits(YardInch);
  std::vector<std::string> calls = RecordPlotKind(11, 440, 500);
  EXPECT_TRUE(HasCall(calls, "Text ", "\"Vertical Stringing @ 50.0 Yard,\""));
  EXPECT_TRUE(HasCall(calls, "Text ", "\"Muzzle Velocity: 783.4 ± 10.0 Ft/s\""));
  EXPECT_TRUE(HasCall(calls, "Text ", "\"△ PoI\""));
  Cond.MVV = 0;
  Cond.BCVAR = 0;
  calls = RecordPlotKind(11, 440, 500);
  // Its x 220 is half the page width, and its radius matches the no-spread row of
  // StringingNominalPlace.
  EXPECT_TRUE(HasCall(calls, "Circle 220 ", " 90 0")) << "the circle of radius 90 round the middle";
  // With a plot-line colour of 0 the Velocity text is drawn in 0x404040 instead.
  DisplayOptions.PlotLineColour = 0;
  calls = RecordPlotKind(11, 440, 500);
  EXPECT_TRUE(HasCall(calls, "Text ", "\"Velocity\" " + std::to_string(0x404040)));
}

}  // namespace

namespace {

// The detail page on screen: drawn at 440 x 500 on canvas 85 (left hidden), shown on
// canvas 86 scaled to the container: at most 1.25 times, narrower than the container.
TEST_F(FramedPlotsTest, StringingPageIsShownScaledOnTheSecondCanvas) {
  const struct {
    int containerWidth, containerHeight, shownWidth, shownHeight;
  } cases[] = {{1000, 900, 550, 625}, {1000, 400, 352, 400}, {300, 900, 289, 328}};
  for (const auto& c : cases) {
    // Each pass builds a hidden window with container 908 and canvases 85 and 86 and closes it at
    // the end, so the next case creates the same numbers afresh.
    ASSERT_GE(NewWindow(53, 0, 0, 1200, 1000, "plots", WindowStartsHidden), 0);
    ASSERT_GE(CreateGadget(ContainerGadget, 908, 0, 0, c.containerWidth, c.containerHeight), 0);
    ASSERT_GE(CreateGadget(CanvasGadget, 85, 0, 0, 440, 500), 0);
    ASSERT_GE(CreateGadget(CanvasGadget, 86, 0, 0, 10, 10), 0);
    EndGadgetContainer();
    PanelState.PlotType = 11;
    DrawPlotsPanel();
    EXPECT_TRUE(IsGadgetHidden(85));
    EXPECT_FALSE(IsGadgetHidden(86));
    EXPECT_EQ(GadgetWidth(86), c.shownWidth) << c.containerWidth << " x " << c.containerHeight;
    EXPECT_EQ(GadgetHeight(86), c.shownHeight) << c.containerWidth << " x " << c.containerHeight;
    EXPECT_EQ(GadgetX(86), (c.containerWidth - c.shownWidth) / 2 - 5);
    // The image behind canvas 86 is read back; its corner must be dark, the three channels summing
    // below 3 x 0x40.
    ASSERT_GE(ImageFromHandle(904, GetGadgetAttribute(86, AttributeImage)), 0);
    ASSERT_TRUE(BeginImageDrawing(904));
    const int64_t corner = ReadPixel(0, 0);
    EXPECT_LT(RedPart(corner) + GreenPart(corner) + BluePart(corner), 3 * 0x40) << "the page's outline, scaled";
    EndDrawing();
    DiscardImage(904);
    CloseWindow(53);
  }
}

}  // namespace
