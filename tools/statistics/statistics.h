// The Simple Statistics panel's data: the samples the user typed or loaded, the state
// of their statistics, and the results of the last computation.
//
// The samples have no unit (chronograph readings in ft/s or m/s, group sizes, ...).
// Sums of the computations are single-precision accumulators whose additions are done
// in double precision; every result is stored in single precision.
#pragma once

#include <cstdint>
#include <string>

constexpr int StatsMaxSamples = 200;           // samples held at most
constexpr int StatsValueSlots = 202;           // entries of StatsValues
constexpr float StatsEndMark = -9999.0f;       // written after the last sample
constexpr int64_t StatsNoData = -1;            // StatsMarker: no samples
constexpr int64_t StatsNoSpread = 0;           // StatsMarker: samples all equal
constexpr float StatsNotComputed = -99999.0f;  // a mean that cannot be computed

// The samples and their state; the display options and the analysed stretch
// (STATS_FIRST, STATS_LAST) are preferences and live in StatsOptions (data/options.h).
struct StatisticsData {
  // The samples in editor or file order, StatsEndMark after the last. StatsLength,
  // not a value, ends the list: a sample of -9999 is a sample like any other.
  float StatsValues[StatsValueSlots] = {StatsEndMark};
  int64_t StatsLength = 0;   // samples held in StatsValues, 0..200
  int64_t StatsCount = 0;    // samples behind the current statistics (the whole list)
  int64_t StatsMarker = -1;  // -1 no samples, 0 no spread, else samples behind the results
  int64_t StatsDecimals = 0; // 0..4: decimals of the samples in the editor and data files
  std::string StatsFileName; // data file last opened or saved, without folder; "" unnamed
  std::string StatsFileFolder;   // its folder, ending with "/"
  std::string StatsFileReadings; // the lines that file held when opened or saved; "" none
};

extern StatisticsData Stats;
extern const StatisticsData DefaultStatisticsData;

// Results of whichever computation ran last (whole list or stretch).
struct StatsResultsRecord {
  float StatsMean = 0.0f;
  float StatsHarmonicMean = 0.0f;   // or StatsNotComputed
  float StatsGeometricMean = 0.0f;  // or StatsNotComputed
  float StatsMaximum = 0.0f;
  float StatsMinimum = 0.0f;
  float StatsMedian = 0.0f;
  float StatsVariance = 0.0f;  // population (whole list) or sample (stretch)
  float StatsSd = 0.0f;
  float StatsMode = 0.0f;      // 3 median - 2 mean
  float StatsSkew = 0.0f;      // 3 (mean - median) / Sd
  float StatsKurtosis = 0.0f;  // fourth moment over variance squared
};

extern StatsResultsRecord StatsResults;
extern const StatsResultsRecord DefaultStatsResults;

// Replaces the samples by count values (at most 200 are kept) and writes the end mark.
void SetStatsSamples(const float* values, int64_t count);

// Holds the stretch STATS_FIRST..STATS_LAST inside the list with at least three items
// (1..StatsCount when StatsCount >= 3; 0..2 without samples). True when it changed
// anything (a span of exactly two counts as a change, so the fields get rewritten).
bool ClampStatsStretch();

// The whole list as a population (variance over n). Sets StatsCount to the number of
// samples, StatsMarker to it, or to StatsNoData / StatsNoSpread; with no spread only
// the harmonic and geometric means are rewritten.
void ComputeStatistics();

// The stretch as a sample (variance over n - 1), on a stretch already clamped. Writes
// nothing when the stretch is the whole list, starts at item 0 or holds fewer than two
// samples; StatsCount is never touched.
void ComputeStretchResults();

// The normal probability density of mean and sd at x.
float NormalDensity(float sd, float mean, float x);

// True when the stretch is the whole list.
bool StatsStretchIsWhole();
