// The shared raster routines and the pixel guard, on a recording output (the calls
// as text) and on an image (the pixels).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "panels/plots/drawing/drawing.h"
#include "platform/qt/gui.h"
#include "platform/qt/gui_testing.h"

namespace {

constexpr int64_t White = 0xFFFFFF;
constexpr int64_t Green = 0x00AA00;

// The calls recorded between Begin and End, without those two lines.
std::vector<std::string> Calls() {
  std::vector<std::string> calls;
  for (const std::string& call : RecordedDrawCalls())
    if (call.rfind("Begin", 0) != 0 && call != "End") calls.push_back(call);
  return calls;
}

template <typename Draw>
std::vector<std::string> Record(int width, int height, Draw draw) {
  ClearRecordedDrawCalls();
  EXPECT_TRUE(BeginRecordingDrawing(width, height));
  draw();
  EndDrawing();
  return Calls();
}

class DrawingTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetNonFinitePixelCount(); }
  void TearDown() override {
    SetNonFinitePixelAssert(true);
    if (IsDrawing()) EndDrawing();
  }
};

TEST_F(DrawingTest, PixelGuardRoundsHalvesToEvenAndRefusesNonFinite) {
  SetNonFinitePixelAssert(false);
  struct Case {
    double value;
    bool ok;
    int pixel;
  };
  const double inf = std::numeric_limits<double>::infinity();
  const Case cases[] = {{2.5, true, 2},   {3.5, true, 4},    {-2.5, true, -2},    {-3.5, true, -4},
                        {2.49, true, 2},  {0.5, true, 0},    {1e30, true, 16777216}, {-1e30, true, -16777216},
                        {std::nan(""), false, 0}, {inf, false, 0}, {-inf, false, 0}};
  int64_t refused = 0;
  for (const Case& c : cases) {
    int pixel = 99;
    EXPECT_EQ(PixelOf(c.value, pixel), c.ok) << c.value;
    EXPECT_EQ(pixel, c.pixel) << c.value;
    if (!c.ok) ++refused;
  }
  EXPECT_EQ(NonFinitePixelCount(), refused);
}

TEST_F(DrawingTest, GuardedCallsSkipNonFiniteArgumentsAndNegativeSizes) {
  SetNonFinitePixelAssert(false);
  const double nan = std::nan("");
  const auto calls = Record(100, 100, [&] {
    PxLine(0, 0, nan, 5, 0);
    PxBox(1, 1, -3, 4, 0);
    PxCircle(5, 5, -1, 0);
    PxText(nan, 2, "x", 0);
    PxBox(1.5, 2.5, 10, 10, 0);
  });
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0], "Box 2 2 10 10 0");
  EXPECT_EQ(NonFinitePixelCount(), 2);
}

TEST_F(DrawingTest, PlotIfInsideKeepsToTheOutput) {
  bool results[5];
  const auto calls = Record(10, 8, [&] {
    results[0] = PlotIfInside(10, 0, 0);
    results[1] = PlotIfInside(0, -1, 0);
    results[2] = PlotIfInside(0, 8, 0);
    results[3] = PlotIfInside(9, 7, 0);
    results[4] = PlotIfInside(-1, 3, 0);
  });
  EXPECT_FALSE(results[0]);
  EXPECT_FALSE(results[1]);
  EXPECT_FALSE(results[2]);
  EXPECT_TRUE(results[3]);
  EXPECT_FALSE(results[4]);
  EXPECT_EQ(calls, std::vector<std::string>{"Plot 9 7 0"});
}

std::vector<int> PlottedXs(const std::vector<std::string>& calls) {
  std::vector<int> xs;
  for (const std::string& call : calls) {
    int x = 0, y = 0;
    long long c = 0;
    if (std::sscanf(call.c_str(), "Plot %d %d %lld", &x, &y, &c) == 3) xs.push_back(x);
  }
  return xs;
}

TEST_F(DrawingTest, DottedLinePitchCountsFromTheSmallerEnd) {
  struct Case {
    int x1, y1, x2, y2;
    std::vector<int> xs;
  };
  const Case cases[] = {
      {100, 50, 80, 50, {80, 85, 90, 95, 100}},
      {80, 50, 98, 50, {80, 85, 90, 95}},
      {0, 0, 10, 10, {}},
      {-12, 5, 9, 5, {3, 8}},  // the pitch still counts from -12; outside pixels skipped
      {195, 5, 100000000, 5, {195}},
  };
  for (const Case& c : cases) {
    const auto calls = Record(200, 100, [&] { DrawDottedLine(c.x1, c.y1, c.x2, c.y2, 0); });
    EXPECT_EQ(PlottedXs(calls), c.xs) << c.x1 << " " << c.x2;
  }
  // a vertical line, and a single point (both tests pass: plotted twice)
  EXPECT_EQ(Record(200, 100, [] { DrawDottedLine(7, 12, 7, 0, 0); }),
            (std::vector<std::string>{"Plot 7 0 0", "Plot 7 5 0", "Plot 7 10 0"}));
  EXPECT_EQ(Record(200, 100, [] { DrawDottedLine(3, 3, 3, 3, 0); }).size(), 2u);
}

TEST_F(DrawingTest, ThickLineStampsAlongTheWalk) {
  // thickness 1: one plain line
  EXPECT_EQ(Record(100, 100, [] { DrawThickLine(0, 1.4, 2.5, 30.6, 40.5, 1.0); }),
            std::vector<std::string>{"Line 1 2 31 40 0"});
  // thickness 2 from (10, 10) to (20, 10): 12 stamps of radius 1, the start twice
  auto calls = Record(100, 100, [] { DrawThickLine(0, 10, 10, 20, 10, 2.0); });
  std::vector<std::string> expected = {"Circle 10 10 1 0"};
  for (int x = 10; x <= 20; ++x) expected.push_back("Circle " + std::to_string(x) + " 10 1 0");
  EXPECT_EQ(calls, expected);
  // thickness 0.5: radius 0
  calls = Record(100, 100, [] { DrawThickLine(0, 0, 0, 2, 0, 0.5); });
  EXPECT_EQ(calls.front(), "Circle 0 0 0 0");
  // the radius rounds halves to even: 3 and 5 give 2, 6 gives 3
  EXPECT_EQ(Record(100, 100, [] { DrawThickLine(0, 5, 5, 5, 5, 5.0); }).front(), "Circle 5 5 2 0");
  EXPECT_EQ(Record(100, 100, [] { DrawThickLine(0, 5, 5, 5, 5, 6.0); }).front(), "Circle 5 5 3 0");
}

TEST_F(DrawingTest, ThickLineToAFarPointCostsOnlyWhatCanBeSeen) {
  const auto calls = Record(300, 200, [] { DrawThickLine(0, 10, 100, 1e9, 100, 3.0); });
  ASSERT_FALSE(calls.empty());
  EXPECT_LT(calls.size(), 320u);
  EXPECT_EQ(calls.front(), "Circle 10 100 2 0");
  EXPECT_TRUE(Record(300, 200, [] { DrawThickLine(0, -1e9, -50, 1e9, -50, 3.0); }).empty());
}

TEST_F(DrawingTest, FindDrawnColourNearPassesOverInkOnly) {
  ASSERT_TRUE(NewImage(59, 100, 100, 24, White));
  ASSERT_TRUE(BeginImageDrawing(59));
  // a point on a curve of a colour outside the ink list gives that colour at once
  PlotPixel(20, 20, Green);
  EXPECT_EQ(FindDrawnColourNear(20, 20), Green);
  // a point on a grey grid line: the first non-ink colour on the right-hand diagonals
  DrawLine(0, 50, 99, 50, 0x808080);
  DrawLine(50, 40, 50, 60, 0xFF0000);  // a blue curve: ink, passed over
  PlotPixel(53, 53, 0x123456);
  PlotPixel(52, 52, 0x808080);
  PlotPixel(51, 49, 0x0000FF);
  PlotPixel(51, 51, 0x000000);
  PlotPixel(52, 48, 0x242424);
  PlotPixel(53, 47, 0xD0D0D0);
  EXPECT_EQ(FindDrawnColourNear(50, 50), 0x123456);
  // the background ends the search with white; outside the output reads as white
  EXPECT_EQ(FindDrawnColourNear(10, 80), White);
  EXPECT_EQ(FindDrawnColourNear(100, 20), White);
  EXPECT_EQ(ReadPixelIfInside(-1, 5), White);
  EndDrawing();
  DiscardImage(59);
}

TEST_F(DrawingTest, WindClockArrowHeadFollowsTheWind) {
  // 0.5 and 359.5 round to the same dial as 0 (A + 90 rounds halves to even)
  const auto at0 = Record(200, 200, [] { DrawWindClock(100, 100, 50, 0); });
  EXPECT_EQ(Record(200, 200, [] { DrawWindClock(100, 100, 50, 0.5); }), at0);
  EXPECT_EQ(Record(200, 200, [] { DrawWindClock(100, 100, 50, 359.5); }).size(), at0.size());
  EXPECT_NE(Record(200, 200, [] { DrawWindClock(100, 100, 50, 1.5); }), at0);

  // wind from 0 (twelve o'clock): the head is filled in the lower half of the dial
  ASSERT_TRUE(NewImage(59, 200, 200, 24, White));
  ASSERT_TRUE(BeginImageDrawing(59));
  DrawWindClock(100, 100, 50, 0);
  EXPECT_EQ(ReadPixel(103, 120), 0);
  EXPECT_EQ(ReadPixel(103, 80), White);
  EXPECT_EQ(ReadPixel(100, 50), 0);      // the ring
  EXPECT_EQ(ReadPixel(100, 49), White);  // its white halo
  EndDrawing();
  // wind from 90 (three o'clock): the head lies in the left half
  ASSERT_TRUE(BeginImageDrawing(59));
  DrawBox(0, 0, 200, 200, White);
  DrawWindClock(100, 100, 50, 90);
  EXPECT_EQ(ReadPixel(80, 103), 0);
  EXPECT_EQ(ReadPixel(120, 103), White);
  EndDrawing();
  DiscardImage(59);
}

}  // namespace
