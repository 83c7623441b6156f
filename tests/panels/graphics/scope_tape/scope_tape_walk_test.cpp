// The scope tape's range-label walks on synthetic clicks tables: which ranges each walk
// tries and writes, the gap test, flat stretches, and the ends of the table (a peak at
// range 0, a 3520-yard trajectory, a table filled only part of the way).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "panels/graphics/scope_tape/scope_tape.h"

namespace {

// Clicks growing on both sides of the peak: base + a (r - peak)^2, entries 0..last.
std::unique_ptr<TapeClicksTable> Parabola(int peak, double a, int last, double base = 10.0) {
  auto t = std::make_unique<TapeClicksTable>();
  for (int r = 0; r <= last; ++r) t->clicks[r] = static_cast<float>(base + a * (r - peak) * (r - peak));
  t->last = last;
  return t;
}

TapeWalkInput Input(int64_t r0, double c0, double maxRange, int64_t step = 5, double width = 0.0) {
  TapeWalkInput in;
  in.ref.r0 = r0;
  in.ref.c0 = c0;
  in.ref.zero = c0 + 5.0;
  in.pitch = 10.0;
  in.clicksPerRev = 60;
  in.step = step;
  in.maxRange = maxRange;
  in.peakRange = static_cast<double>(r0);
  in.labelWidth = [width](const std::string&) { return width; };
  return in;
}

std::vector<int64_t> Ranges(const std::vector<TapeLabel>& labels) {
  std::vector<int64_t> ranges;
  for (const TapeLabel& l : labels) ranges.push_back(l.range);
  return ranges;
}

std::vector<int64_t> Sequence(int64_t from, int64_t to, int64_t step) {
  std::vector<int64_t> v;
  for (int64_t r = from; step > 0 ? r <= to : r >= to; r += step) v.push_back(r);
  return v;
}

TEST(TapeWalks, NearWalkTriesEveryRangeFromAPeakOf50OrLessAndEvenRangesAbove) {
  const struct {
    int peak;
    std::vector<int64_t> tried;
  } cases[] = {
      {40, Sequence(40, 2, -1)},
      {50, Sequence(50, 2, -1)},
      {55, Sequence(54, 2, -2)},
      {51, Sequence(50, 2, -2)},
  };
  for (const auto& c : cases) {
    // with labels of no width every range where the clicks still grow is written
    const auto table = Parabola(c.peak, 0.01, 1000);
    const TapeWalkInput in = Input(c.peak, table->clicks[c.peak], 500);
    std::vector<int64_t> expected = c.tried;
    // the start itself has the clicks of the peak: its neighbour below has more
    EXPECT_EQ(Ranges(TapeNearWalk(*table, in)), expected) << c.peak;
  }
}

TEST(TapeWalks, NearWalkKeepsLabelsApartAndStopsTwoClicksBeforeTheTurn) {
  const auto table = Parabola(40, 0.05, 1000);
  // a label 20 px wide on a 10-px pitch needs 1.2 x 2 = 2.4 clicks to the last one
  TapeWalkInput in = Input(40, 10.0, 500, 5, 20.0);
  const std::vector<TapeLabel> labels = TapeNearWalk(*table, in);
  ASSERT_FALSE(labels.empty());
  double last = 10.0;
  for (const TapeLabel& l : labels) {
    const double c = table->clicks[l.range];
    EXPECT_GE(std::fabs(c - last), 2.4 - 1e-6) << l.range;
    EXPECT_NEAR(l.position, c - 10.0, 1e-6);
    EXPECT_LT(l.position, 58.0) << l.range;
    last = c;
  }
  // clicks reach 58 above the start at 40 - sqrt(58 / 0.05) = 5.9: the walk ends there
  EXPECT_GE(labels.back().range, 6);
}

TEST(TapeWalks, FarWalkStartsAtTheNextStepAndStopsOneClickBeforeTheTurn) {
  const auto table = Parabola(33, 0.001, 1000);
  const TapeWalkInput in = Input(33, table->clicks[33], 1000, 10);
  const std::vector<int64_t> ranges = Ranges(TapeFarWalk(*table, in, TapeFarBand));
  ASSERT_FALSE(ranges.empty());
  EXPECT_EQ(ranges.front(), 40);
  EXPECT_EQ(ranges, Sequence(40, ranges.back(), 10));
  // 59 clicks above the start lie at 33 + sqrt(59 / 0.001) = 275.9
  EXPECT_EQ(ranges.back(), 270);
}

TEST(TapeWalks, FarWalkWritesOnlyTheFirstOfNearlyEqualClicks) {
  auto table = std::make_unique<TapeClicksTable>();
  table->last = 200;
  for (int r = 0; r <= 200; ++r) table->clicks[r] = static_cast<float>(r * 0.2);
  // a flat stretch: 100 and 105 differ by 0.05 clicks
  for (int r = 100; r <= 104; ++r) table->clicks[r] = 20.0f;
  table->clicks[105] = 20.05f;
  TapeWalkInput in = Input(90, 18.0, 200, 5, 8.0);  // 8 px / 10 px pitch: 0.84 clicks needed
  const std::vector<int64_t> ranges = Ranges(TapeFarWalk(*table, in, TapeFarBand));
  EXPECT_EQ(ranges, (std::vector<int64_t>{90, 95, 100, 110, 115, 120, 125, 130, 135, 140, 145, 150, 155, 160, 165,
                                          170, 175, 180, 185, 190, 195}));
}

TEST(TapeWalks, FarWalkSkipsEqualNeighbours) {
  auto table = Parabola(20, 0.002, 400);
  table->clicks[60] = table->clicks[65];  // equal to the next step: 60 is not written
  const TapeWalkInput in = Input(20, table->clicks[20], 400, 5);
  const std::vector<int64_t> ranges = Ranges(TapeFarWalk(*table, in, TapeFarBand));
  EXPECT_EQ(std::count(ranges.begin(), ranges.end(), 60), 0);
  EXPECT_EQ(std::count(ranges.begin(), ranges.end(), 55), 1);
  EXPECT_EQ(std::count(ranges.begin(), ranges.end(), 70), 1);
}

TEST(TapeWalks, APeakAtRangeZeroEndsBothWalksWithoutReadingBeforeTheTable) {
  const auto table = Parabola(0, 0.001, 300);
  const TapeWalkInput in = Input(0, table->clicks[0], 300);
  EXPECT_TRUE(TapeNearWalk(*table, in).empty());
  // the far walk's first range would compare with range -5: it ends there
  EXPECT_TRUE(TapeFarWalk(*table, in, TapeFarBand).empty());
  const std::vector<TapeLabel> all = TapeLabels(*table, in, 1);
  ASSERT_EQ(all.size(), 1u);  // the peak label alone
  EXPECT_EQ(all[0].range, 0);
}

TEST(TapeWalks, A3520YardTrajectoryReadsNoEntryPastTheTable) {
  // clicks growing slowly all the way, more than one revolution never reached
  auto table = std::make_unique<TapeClicksTable>();
  table->last = TapeClicksSize - 1;
  for (int r = 0; r < TapeClicksSize; ++r) table->clicks[r] = static_cast<float>(r * 0.01);
  TapeWalkInput in = Input(0, 0.0, 3520, 5);
  in.ref.r0 = 5;
  in.clicksPerRev = 100000;
  const std::vector<int64_t> ranges = Ranges(TapeFarWalk(*table, in, TapeFarBand));
  ASSERT_FALSE(ranges.empty());
  EXPECT_EQ(ranges.back(), 3515);
  // the same walk on a table filled to 1000 ends at the last range it can compare
  table->last = 1000;
  EXPECT_EQ(Ranges(TapeFarWalk(*table, in, TapeFarBand)).back(), 995);
  EXPECT_EQ(FindTapeRangeForClicks(*table, in, 1000000), 1000);
}

TEST(TapeWalks, SecondTurnRowStartsWhereTheClicksReachOneRevolution) {
  auto table = std::make_unique<TapeClicksTable>();
  table->last = 1000;
  for (int r = 0; r <= 1000; ++r) table->clicks[r] = static_cast<float>(r * 0.5);
  TapeWalkInput in = Input(10, 5.0, 1000, 10);
  in.clicksPerRev = 60;
  // 65 clicks are first reached at range 130; K = 65, positions count from there
  EXPECT_EQ(FindTapeRangeForClicks(*table, in, 65), 130);
  const std::vector<TapeLabel> second = TapeSecondTurnWalk(*table, in);
  ASSERT_FALSE(second.empty());
  EXPECT_EQ(second.front().range, 130);
  EXPECT_DOUBLE_EQ(second.front().position, 0.0);
  EXPECT_EQ(second.front().band, TapeSecondBand);
  // 59 clicks past K: range 248 is the last below, 240 the last step
  EXPECT_EQ(second.back().range, 240);
  EXPECT_DOUBLE_EQ(second.back().position, 55.0);
}

TEST(TapeWalks, OrderOfTheRowsByTurns) {
  const auto table = Parabola(30, 0.002, 600);
  const TapeWalkInput in = Input(30, table->clicks[30], 600);
  const std::vector<TapeLabel> one = TapeLabels(*table, in, 1);
  ASSERT_FALSE(one.empty());
  EXPECT_EQ(one.front().range, 30);
  EXPECT_EQ(one.front().band, TapeNearBand);
  const std::vector<TapeLabel> two = TapeLabels(*table, in, 2);
  ASSERT_FALSE(two.empty());
  EXPECT_NE(two.front().band, TapeNearBand);
  EXPECT_TRUE(TapeLabels(*table, in, 3).empty());
}

}  // namespace
