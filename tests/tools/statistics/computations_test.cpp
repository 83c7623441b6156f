// The statistics of the whole list and of a stretch, and the clamping of the stretch.
#include <cmath>

#include "tests/tools/statistics/stats_fixture.h"
#include "tools/statistics/gui/statistics_panel.h"

namespace {

// Expected value for a mean that is not computed; every case below with a zero or a negative
// reading expects it for both the harmonic and the geometric mean.
constexpr float NC = StatsNotComputed;

// Gives n readings within 897.0 to 903.5: i % 7 shifts 900 by -3 to +3 and i % 3 adds 0, 0.25 or
// 0.5, so i = 4 gives 901.25. With so small a spread the geometric mean must lie close to the
// arithmetic one.
std::vector<float> NearNineHundred(int n) {
  std::vector<float> v;
  for (int i = 0; i < n; ++i) v.push_back(900.0f + static_cast<float>(i % 7) - 3.0f + 0.25f * static_cast<float>(i % 3));
  return v;
}

// The expected figures show the formulas: variance divides by the count (1 2 3 4: squared
// deviations 5 / 4 = 1.25), mode is 3 × median − 2 × mean, skew is 3 × (mean − median) / sd, and
// kurtosis is the fourth central moment over variance squared with nothing subtracted (2.5625 /
// 1.5625 = 1.64). For -2 -8 3, skew is 3 × (-7/3 + 2) / 4.497 = -0.222375.
TEST_F(StatisticsTest, WholeListFigures) {
  struct Case {
    const char* name;
    std::vector<float> values;
    int64_t marker;
    float mean, variance, sd, median, mode, skew, kurtosis, harmonic, geometric;
  };
  const float sd3 = std::sqrt(2.0f / 3.0f);
  const Case cases[] = {
      {"1 2 3 4", {1, 2, 3, 4}, 4, 2.5f, 1.25f, 1.118034f, 2.5f, 2.5f, 0, 1.64f, 1.92f, 2.213364f},
      {"3 1 2 unsorted", {3, 1, 2}, 3, 2, 2.0f / 3, sd3, 2, 2, 0, 1.5f, 1.636364f, 1.817121f},
      {"a zero", {0, 1, 2}, 3, 1, 2.0f / 3, sd3, 1, 1, 0, 1.5f, NC, NC},
      {"one negative", {-1, 2, 5}, 3, 2, 6, std::sqrt(6.0f), 2, 2, 0, 1.5f, NC, NC},
      // no reciprocal sum of 0 (that gave an infinite harmonic mean)
      {"2 -2 4 -4", {2, -2, 4, -4}, 4, 0, 10, std::sqrt(10.0f), 0, 0, 0, 1.36f, NC, NC},
      // a product of two negatives is no reason for a geometric mean
      {"-2 -8 3", {-2, -8, 3}, 3, -7.0f / 3, 182.0f / 9, std::sqrt(182.0f / 9), -2, -4.0f / 3, -0.222375f,
       1.5f, NC, NC},
  };
  for (const Case& c : cases) {
    ResetStatistics();
    SetSamples(c.values);
    ComputeStatistics();
    const StatsResultsRecord& r = StatsResults;
    EXPECT_EQ(Stats.StatsMarker, c.marker) << c.name;
    EXPECT_EQ(Stats.StatsCount, static_cast<int64_t>(c.values.size())) << c.name;
    EXPECT_NEAR(r.StatsMean, c.mean, 1e-5) << c.name;
    EXPECT_NEAR(r.StatsVariance, c.variance, 1e-4) << c.name;
    EXPECT_NEAR(r.StatsSd, c.sd, 1e-5) << c.name;
    EXPECT_NEAR(r.StatsMedian, c.median, 1e-6) << c.name;
    EXPECT_NEAR(r.StatsMode, c.mode, 1e-5) << c.name;
    EXPECT_NEAR(r.StatsSkew, c.skew, 1e-5) << c.name;
    EXPECT_NEAR(r.StatsKurtosis, c.kurtosis, 1e-4) << c.name;
    EXPECT_NEAR(r.StatsHarmonicMean, c.harmonic, 1e-5) << c.name;
    EXPECT_NEAR(r.StatsGeometricMean, c.geometric, 1e-5) << c.name;
  }
}

TEST_F(StatisticsTest, ManyLargeReadingsStillHaveAGeometricMean) {
  SetSamples(NearNineHundred(105));  // their product is beyond any float or double
  ComputeStatistics();
  ASSERT_EQ(Stats.StatsMarker, 105);
  EXPECT_TRUE(std::isfinite(StatsResults.StatsGeometricMean));
  // A tolerance of 0.05 suits readings within 3.5 of 900; the two checks after it keep the order
  // harmonic ≤ geometric ≤ arithmetic that positive readings have.
  EXPECT_NEAR(StatsResults.StatsGeometricMean, StatsResults.StatsMean, 0.05);
  EXPECT_LE(StatsResults.StatsHarmonicMean, StatsResults.StatsGeometricMean);
  EXPECT_LE(StatsResults.StatsGeometricMean, StatsResults.StatsMean);
}

// With no samples the marker is StatsNoData and the planted mean of 77 stays, while the harmonic
// mean reads 0.
TEST_F(StatisticsTest, EmptyAndEqualListsKeepTheRecordButCountTheSamples) {
  StatsResults.StatsMean = 77.0f;
  ComputeStatistics();
  EXPECT_EQ(Stats.StatsMarker, StatsNoData);
  EXPECT_EQ(Stats.StatsCount, 0);
  EXPECT_EQ(StatsResults.StatsMean, 77.0f);
  EXPECT_EQ(StatsResults.StatsHarmonicMean, 0.0f);

  // A ten-sample analysis first leaves a count of 10, so a count left over from it would show
  // below; the mean of 77 is planted only afterwards.
  SetSamples({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  ComputeStatistics();
  StatsResults.StatsMean = 77.0f;
  for (const std::vector<float>& v : {std::vector<float>{5}, std::vector<float>{5, 5, 5, 5, 5}}) {
    SetSamples(v);
    ComputeStatistics();
    EXPECT_EQ(Stats.StatsMarker, StatsNoSpread);
    EXPECT_EQ(Stats.StatsCount, static_cast<int64_t>(v.size()));  // never a stale count
    EXPECT_EQ(StatsResults.StatsMean, 77.0f);
    EXPECT_FLOAT_EQ(StatsResults.StatsHarmonicMean, 5.0f);
    EXPECT_FLOAT_EQ(StatsResults.StatsGeometricMean, 5.0f);
  }
}

// Reading 201 is dropped: the maximum is 200, and both slot 200 and slot 201 hold StatsEndMark.
TEST_F(StatisticsTest, OnlyTwoHundredSamplesAreHeld) {
  std::vector<float> v(201);
  for (int i = 0; i < 201; ++i) v[i] = static_cast<float>(i + 1);
  SetSamples(v);
  ComputeStatistics();
  EXPECT_EQ(Stats.StatsCount, 200);
  EXPECT_FLOAT_EQ(StatsResults.StatsMaximum, 200.0f);
  EXPECT_EQ(Stats.StatsValues[200], StatsEndMark);
  EXPECT_EQ(Stats.StatsValues[201], StatsEndMark);
}

// Items 2 to 4, counted from 1, are 2 3 4: the marker becomes the stretch size 3 while the count
// stays 5. Variance here divides by n − 1, (1 + 0 + 1) / 2 = 1, and kurtosis is the fourth moment
// (1 + 0 + 1) / 3 over that variance squared, 0.666667.
TEST_F(StatisticsTest, StretchIsASample) {
  SetSamples({1, 2, 3, 4, 10});
  ComputeStatistics();
  StatsOptions.STATS_FIRST = 2;
  StatsOptions.STATS_LAST = 4;
  ComputeStretchStatistics();
  EXPECT_EQ(Stats.StatsMarker, 3);
  EXPECT_EQ(Stats.StatsCount, 5);
  EXPECT_FLOAT_EQ(StatsResults.StatsMean, 3.0f);
  EXPECT_FLOAT_EQ(StatsResults.StatsVariance, 1.0f);
  EXPECT_FLOAT_EQ(StatsResults.StatsSd, 1.0f);
  EXPECT_FLOAT_EQ(StatsResults.StatsMedian, 3.0f);
  EXPECT_FLOAT_EQ(StatsResults.StatsSkew, 0.0f);
  EXPECT_NEAR(StatsResults.StatsKurtosis, 0.666667f, 1e-6);
  EXPECT_FLOAT_EQ(StatsResults.StatsMinimum, 2.0f);
  EXPECT_FLOAT_EQ(StatsResults.StatsMaximum, 4.0f);

  // the whole list as stretch writes nothing
  ComputeStatistics();
  const StatsResultsRecord whole = StatsResults;
  StatsOptions.STATS_FIRST = 1;
  StatsOptions.STATS_LAST = 5;
  ComputeStretchStatistics();
  EXPECT_EQ(Stats.StatsMarker, 5);
  EXPECT_EQ(StatsResults.StatsMean, whole.StatsMean);
  EXPECT_EQ(StatsResults.StatsVariance, whole.StatsVariance);
}

// A stretch chosen for a longer list never reaches past the samples now held.
TEST_F(StatisticsTest, StretchFollowsAShorterList) {
  std::vector<float> ten;
  for (int i = 1; i <= 10; ++i) ten.push_back(static_cast<float>(i));
  SetSamples(ten);
  ComputeStatistics();
  // A stretch of 7..10 chosen while ten samples are held; the three-sample list loaded next must
  // pull it back to 1..3.
  StatsOptions.STATS_FIRST = 7;
  StatsOptions.STATS_LAST = 10;
  SetSamples({4, 4, 4});
  ComputeStatistics();
  ComputeStretchStatistics();
  EXPECT_EQ(StatsOptions.STATS_FIRST, 1);
  EXPECT_EQ(StatsOptions.STATS_LAST, 3);
  EXPECT_TRUE(std::isfinite(StatsResults.StatsMean));

  // even unclamped, a stretch of fewer than two held samples writes nothing
  StatsOptions.STATS_FIRST = 3;
  StatsOptions.STATS_LAST = 9;
  // With the count set to 10, 3..9 passes as inside the list, yet of it only item 3 lies among the
  // three held samples, so the marker and a finite sd must stay.
  Stats.StatsCount = 10;
  const int64_t marker = Stats.StatsMarker;
  ComputeStretchResults();
  EXPECT_EQ(Stats.StatsMarker, marker);
  EXPECT_TRUE(std::isfinite(StatsResults.StatsSd));
}

TEST_F(StatisticsTest, ClampingKeepsThreeItemsInsideTheList) {
  struct Case {
    int64_t count, first, last, wantFirst, wantLast;
    bool changed;
  };
  // Each row is count, first, last, the stretch after clamping and whether a change is reported. A
  // last past the count moves to the count and first moves back to keep three items (10, 9, 999
  // gives 8..10); a first below 1 becomes 1; a last below first gives the whole list (25, 4, 0
  // gives 1..25); a count of 0 gives 0..2.
  const Case cases[] = {
      {0, 0, 999, 0, 2, true},   {10, 9, 999, 8, 10, true}, {25, 0, 999, 1, 25, true}, {25, 3, 7, 3, 7, false},
      {25, 3, 5, 3, 5, true},    {25, 4, 0, 1, 25, true},   {25, 30, 40, 23, 25, true}, {3, 0, 999, 1, 3, true},
      {25, 1, 25, 1, 25, false}, {200, 199, 200, 198, 200, true},
  };
  for (const Case& c : cases) {
    Stats.StatsCount = c.count;
    StatsOptions.STATS_FIRST = c.first;
    StatsOptions.STATS_LAST = c.last;
    EXPECT_EQ(ClampStatsStretch(), c.changed) << c.count << " " << c.first << " " << c.last;
    EXPECT_EQ(StatsOptions.STATS_FIRST, c.wantFirst) << c.count << " " << c.first << " " << c.last;
    EXPECT_EQ(StatsOptions.STATS_LAST, c.wantLast) << c.count << " " << c.first << " " << c.last;
  }
}

TEST_F(StatisticsTest, NormalDensity) {
  EXPECT_NEAR(NormalDensity(1, 0, 0), 0.3989423f, 1e-7);
  EXPECT_NEAR(NormalDensity(2, 10, 12), 0.1209854f, 1e-7);
  EXPECT_NEAR(NormalDensity(1.33f, 5, 5), 0.2999566f, 1e-6);
}

}  // namespace
