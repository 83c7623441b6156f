#include "tools/statistics/statistics.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "data/options.h"

StatisticsData Stats;
const StatisticsData DefaultStatisticsData;
StatsResultsRecord StatsResults;
const StatsResultsRecord DefaultStatsResults;

namespace {

// Adds in double precision and keeps the sum in single precision.
void Accumulate(float& sum, double term) { sum = static_cast<float>(static_cast<double>(sum) + term); }

// What the first pass over a run of samples gathers.
struct FirstPass {
  int64_t n = 0;
  float sum = 0.0f;
  float reciprocalSum = 0.0f;
  double logSum = 0.0;
  bool allPositive = true;
  float maximum = -999999.875f;
  float minimum = 999999.875f;
};

FirstPass GatherFirstPass(const float* v, int64_t count) {
  FirstPass p;
  for (int64_t i = 0; i < count; ++i) {
    const double x = v[i];
    Accumulate(p.sum, x);
    ++p.n;
    if (v[i] > p.maximum) p.maximum = v[i];
    if (v[i] < p.minimum) p.minimum = v[i];
    if (v[i] > 0.0f) {
      Accumulate(p.reciprocalSum, 1.0 / x);
      p.logSum += std::log(x);
    } else {
      p.allPositive = false;
    }
  }
  return p;
}

// The harmonic and geometric means need every sample above zero: a zero has no
// reciprocal, and a product of mixed signs has no meaningful root. The geometric mean
// comes from the mean of logarithms, so a long list of large readings cannot overflow.
void StoreMeansOfRates(const FirstPass& p) {
  StatsResults.StatsHarmonicMean =
      p.allPositive ? static_cast<float>(static_cast<double>(p.n) / p.reciprocalSum) : StatsNotComputed;
  StatsResults.StatsGeometricMean =
      p.allPositive ? static_cast<float>(std::exp(p.logSum / static_cast<double>(p.n))) : StatsNotComputed;
}

float SumOfPowers(const float* v, int64_t count, float mean, double power) {
  float sum = 0.0f;
  for (int64_t i = 0; i < count; ++i) Accumulate(sum, std::pow(static_cast<double>(v[i]) - mean, power));
  return sum;
}

float MedianOf(const float* v, int64_t n) {
  std::vector<float> sorted(v, v + n);
  std::sort(sorted.begin(), sorted.end());
  const int64_t i = (n - 1) / 2;
  if (n % 2 == 1) return sorted[static_cast<size_t>(i)];
  return static_cast<float>((static_cast<double>(sorted[static_cast<size_t>(i)]) + sorted[static_cast<size_t>(i + 1)]) / 2.0);
}

bool HasNoSpread(float sd, float sumOfSquares, const FirstPass& p) {
  return sd == 0.0f || sumOfSquares == 0.0f || p.maximum == p.minimum;
}

// The fields every successful computation stores; variance divisor n or n - 1.
void StoreResults(const float* v, const FirstPass& p, float mean, float variance, float sd) {
  const float fourth = SumOfPowers(v, p.n, mean, 4.0);
  const double n = static_cast<double>(p.n);
  StatsResults.StatsKurtosis = static_cast<float>((fourth / n) / std::pow(static_cast<double>(variance), 2.0));
  const float median = MedianOf(v, p.n);
  StatsResults.StatsMinimum = p.minimum;
  StatsResults.StatsMaximum = p.maximum;
  StatsResults.StatsMean = mean;
  StatsResults.StatsMedian = median;
  StatsResults.StatsMode = static_cast<float>(3.0 * median - 2.0 * static_cast<double>(mean));
  StatsResults.StatsSkew = static_cast<float>(3.0 * (static_cast<double>(mean) - median) / sd);
  StatsResults.StatsVariance = variance;
  StatsResults.StatsSd = sd;
}

// Mean, variance (the sum of squares over divisor) and Sd of a run; stores them with
// the other results unless the run has no spread (then false, nothing stored).
bool AnalyseRun(const float* v, const FirstPass& p, double divisor) {
  const float mean = static_cast<float>(static_cast<double>(p.sum) / static_cast<double>(p.n));
  const float squares = SumOfPowers(v, p.n, mean, 2.0);
  const float variance = static_cast<float>(squares / divisor);
  const float sd = static_cast<float>(std::sqrt(static_cast<double>(variance)));
  if (HasNoSpread(sd, squares, p)) return false;
  StoreResults(v, p, mean, variance, sd);
  return true;
}

int64_t SamplesHeld() { return std::clamp<int64_t>(Stats.StatsLength, 0, StatsMaxSamples); }

}  // namespace

void SetStatsSamples(const float* values, int64_t count) {
  count = std::clamp<int64_t>(count, 0, StatsMaxSamples);
  std::fill(std::begin(Stats.StatsValues), std::end(Stats.StatsValues), StatsEndMark);
  std::copy(values, values + count, Stats.StatsValues);
  Stats.StatsLength = count;
}

bool ClampStatsStretch() {
  int64_t& first = StatsOptions.STATS_FIRST;
  int64_t& last = StatsOptions.STATS_LAST;
  const int64_t count = Stats.StatsCount;
  bool changed = false;
  const auto set = [&changed](int64_t& field, int64_t value) {
    field = value;
    changed = true;
  };
  if (first < 1) set(first, 1);
  if (first > last - 2) set(first, last - 2);
  if (first > count - 2) set(first, count - 2);
  if (last < 1 || last > count) set(last, count);
  if (last < first + 2) set(last, first + 2);
  if (first < 1) {
    set(first, 1);
    set(last, count);
  }
  if (first > last) {
    std::swap(first, last);
    changed = true;
  }
  if (last - first < 3) set(last, first + 2);
  return changed;
}

void ComputeStatistics() {
  const float* v = Stats.StatsValues;
  const FirstPass p = GatherFirstPass(v, SamplesHeld());
  Stats.StatsCount = p.n;  // always the current count, also without spread
  if (p.n == 0) {
    Stats.StatsMarker = StatsNoData;
    return;
  }
  StoreMeansOfRates(p);
  Stats.StatsMarker = AnalyseRun(v, p, static_cast<double>(p.n)) ? p.n : StatsNoSpread;
}

bool StatsStretchIsWhole() {
  return StatsOptions.STATS_LAST - StatsOptions.STATS_FIRST + 1 == Stats.StatsCount;
}

void ComputeStretchResults() {
  const int64_t first = StatsOptions.STATS_FIRST;
  if (StatsStretchIsWhole() || first <= 0) return;
  const int64_t last = std::min(StatsOptions.STATS_LAST, SamplesHeld());
  if (last - first + 1 < 2) return;  // too few samples for a sample variance
  const float* v = Stats.StatsValues + (first - 1);
  const FirstPass p = GatherFirstPass(v, last - first + 1);
  StoreMeansOfRates(p);
  Stats.StatsMarker = AnalyseRun(v, p, static_cast<double>(p.n) - 1.0) ? p.n : StatsNoSpread;
}

float NormalDensity(float sd, float mean, float x) {
  const double z = (static_cast<double>(x) - mean) / sd;
  return static_cast<float>(1.0 / (static_cast<double>(sd) * std::pow(6.283185307179586, 0.5)) *
                            std::exp(-0.5 * z * z));
}
