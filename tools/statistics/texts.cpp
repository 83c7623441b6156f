/*
 * Turns the statistics results and the samples in Stats into screen texts, column figures, band
 * shares, axis steps and histogram counts. StatsShares and CountStatsBins read Stats.StatsValues
 * directly, treating items as 1-based and clamping the stretch to 1..StatsLength, so they count
 * the samples as stored. Nothing here writes shared state; the panel's drawer calls each function
 * and places its result.
 */
#include "tools/statistics/texts.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "platform/base/text.h"

namespace {

// Colours are 0xBBGGRR, so red sits in the low byte.
constexpr int64_t Red = 0x0000FF;
constexpr int64_t Black = 0;
constexpr int Title = 20;  // Helvetica 20
constexpr int Body = 18;   // Helvetica 13

constexpr StatsScreenLine NoDataScreen[] = {
    {40, Title, Red, "No Data to process"},
    {80, Body, Black, "Add at least 3 data items into the data editor"},
    {100, Body, Black, "or load an existing data file using the Stats Menu."},
    {145, Body, Black, "See the TOLV helpfile for details."},
};

constexpr StatsScreenLine NoSpreadScreen[] = {
    {40, Title, Red, "Bad Data"},
    {80, Body, Black, "This function requires a minimum of 3 and"},
    {100, Body, Black, "a maximum of 200 numerical entries comprised"},
    {120, Body, Black, "of data with characters '0' to '9', '.' or '-' only"},
    {145, Body, Red, "!!! And at least 1 value must be different from the others !!!"},
};

constexpr StatsScreenLine TooFewScreen[] = {
    {40, Title, Red, "Insufficient Data to process"},
    {80, Body, Black, "This function requires a minimum of 3 and"},
    {100, Body, Black, "a maximum of 200 numerical entries comprised"},
    {120, Body, Black, "of data with characters '0' to '9', '.', ',' or '-' only"},
    {145, Body, Black, "See the TOLV helpfile for details."},
};

std::string Real(double value, int decimals) { return FormatReal(value, decimals); }

// The exact comparison holds because a mean that cannot be computed is stored as the
// StatsNotComputed constant itself.
std::string MeanText(float mean, int decimals) {
  return mean == StatsNotComputed ? "???" : Real(mean, decimals);
}

// The mean absolute deviation of a normal distribution: Sd times the root of 2 / pi.
constexpr double MeanDeviationFactor = 0.6366197723675814;

// f is the band's half-width in Sd and reference the share a normal distribution puts inside it;
// the count line goes one unit below rangeK.
struct Band {
  float f;
  const char* label;
  const char* reference;
  double rangeK;
};

// rangeK falls by 3 per band, so each band's two lines are followed by a one-line gap.
constexpr Band Bands[] = {
    {0.25f, "Mean \xC2\xB1 0.25 Sd : ", "% (19.7%)", 15.5}, {0.5f, "Mean \xC2\xB1 0.5 Sd : ", "% (38.3%)", 12.5},
    {1.0f, "Mean \xC2\xB1 1 Sd : ", "% (68.2%)", 9.5},      {2.0f, "Mean \xC2\xB1 2 Sd : ", "% (95.4%)", 6.5},
    {3.0f, "Mean \xC2\xB1 3 Sd : ", "% (99.7%)", 3.5},
};

}  // namespace

// Any marker other than StatsNoData or StatsNoSpread, a positive sample count included, selects
// the too-few screen.
const StatsScreenLine* StatsMessageScreen(int64_t marker, int& count) {
  if (marker == StatsNoData) {
    count = static_cast<int>(std::size(NoDataScreen));
    return NoDataScreen;
  }
  if (marker == StatsNoSpread) {
    count = static_cast<int>(std::size(NoSpreadScreen));
    return NoSpreadScreen;
  }
  count = static_cast<int>(std::size(TooFewScreen));
  return TooFewScreen;
}

// y 170 places the note below the no-spread screen's last line at 145.
StatsScreenNote StatsStretchNoSpreadNote(int64_t first, int64_t last) {
  return {170, Body, Black,
          "Items " + FormatInteger(first) + " to " + FormatInteger(last) + " (the analysed stretch) are all equal."};
}

// k runs from 16 down to 2, one line each. Extrema, span and median get d + e decimals, means and
// mode two more, and spread figures d + 4; with d = 1 and e = 1 the means show 4 decimals. The
// standard error is Sd over the root of points, and excess kurtosis subtracts 3, the kurtosis of a
// normal distribution.
std::vector<StatsTextLine> StatsColumnLines(const StatsResultsRecord& r, int64_t points, int64_t first,
                                            int64_t last, int d, int e) {
  const double sd = r.StatsSd;
  const std::string items =
      FormatInteger(points) + " (" + FormatInteger(first) + " to " + FormatInteger(last) + " inc)";
  return {
      {16, "Data Points :", items},
      {15, "Maximum :", Real(r.StatsMaximum, d + e)},
      {14, "Minimum :", Real(r.StatsMinimum, d + e)},
      {13, "Span :", Real(static_cast<float>(r.StatsMaximum - r.StatsMinimum), d + e)},
      {12, "Arithmetic Mean :", Real(r.StatsMean, d + e + 2)},
      {11, "Harmonic Mean :", MeanText(r.StatsHarmonicMean, d + e + 2)},
      {10, "Geometric Mean :", MeanText(r.StatsGeometricMean, d + e + 2)},
      {9, "Standard Error :", Real(static_cast<float>(sd / std::sqrt(static_cast<double>(points))), e + 4)},
      {8, "Median :", Real(r.StatsMedian, d + e)},
      {7, "Mode :", Real(r.StatsMode, d + e + 2)},
      {6, "Skew :", Real(r.StatsSkew, d + 4)},
      {5, "Variance :", Real(r.StatsVariance, d + 4)},
      {4, "Mean Deviation :", Real(static_cast<float>(sd * std::sqrt(MeanDeviationFactor)), d + 4)},
      {3, "Standard Deviation :", Real(r.StatsSd, d + 4)},
      {2, "Excess Kurtosis :", Real(static_cast<float>(static_cast<double>(r.StatsKurtosis) - 3.0), 3)},
  };
}

// With m = 2.5 and s = 0.6 the 1 Sd band runs from 1.9 to 3.1, and both ends count as inside.
std::vector<StatsShareLines> StatsShares(float m, float s, int64_t first, int64_t last, int d) {
  const int64_t from = std::max<int64_t>(first, 1);
  const int64_t to = std::min(last, Stats.StatsLength);
  const int64_t counted = std::max<int64_t>(to - from + 1, 0);
  std::vector<StatsShareLines> lines;
  for (const Band& b : Bands) {
    const double low = static_cast<double>(m) - b.f * static_cast<double>(s);
    const double high = static_cast<double>(m) + b.f * static_cast<double>(s);
    int64_t c = 0;
    for (int64_t i = from; i <= to; ++i) {
      const double v = Stats.StatsValues[i - 1];
      if (v >= low && v <= high) ++c;
    }
    StatsShareLines l;
    l.rangeK = b.rangeK;
    l.countK = b.rangeK - 1.0;
    l.range = std::string(b.label) + Real(static_cast<float>(low), d) + " to " + Real(static_cast<float>(high), d);
    // With no items counted the share is shown as 0 rather than dividing by zero.
    const double share = counted > 0 ? static_cast<double>(c) * 100.0 / static_cast<double>(counted) : 0.0;
    l.count = FormatInteger(c) + " of " + FormatInteger(counted) + ", " + Real(share, 1) + b.reference;
    lines.push_back(l);
  }
  return lines;
}

int64_t StatsItemTickStep(int64_t n) {
  if (n <= 10) return 1;
  if (n <= 50) return 5;
  if (n <= 150) return 10;
  return 25;
}

StatsAxisStep StatsFrequencyStep(int64_t cmax) {
  if (cmax > 100) return {20, 0};
  if (cmax > 50) return {10, 0};
  if (cmax > 20) return {5, 0};
  if (cmax > 10) return {2, 0};
  return {1, 0};
}

// The first row whose threshold the peak exceeds gives the step; a peak of 3 gives 0.5 with one
// decimal, and a peak of 0.1 falls through to 0.02 with two.
StatsAxisStep StatsDensityStep(double peak) {
  struct Row {
    double above, step;
    int decimals;
  };
  static constexpr Row Rows[] = {{2000, 500, 0}, {1000, 250, 0}, {500, 100, 0}, {200, 50, 0}, {100, 20, 0},
                                 {50, 10, 0},    {20, 5, 0},     {10, 2, 0},    {5, 1, 0},    {2, 0.5, 1},
                                 {1, 0.2, 1},    {0.5, 0.1, 1},  {0.2, 0.05, 2}};
  for (const Row& r : Rows) {
    if (peak > r.above) return {r.step, r.decimals};
  }
  return {0.02, 2};
}

// Bins are 8 s / nb wide starting at m - 4 s. With m = 10, s = 1 and nb = 8, a value of 9.5 gives
// (9.5 - 6) * 8 / 8 = 3.5, truncated to bin 3; a value of 5 gives -1 and goes to bin 0, and 14
// gives 8 and goes to bin 7.
void CountStatsBins(float m, float s, int64_t first, int64_t last, int nb, int64_t (&counters)[StatsCounterSlots]) {
  for (int64_t& c : counters) c = 0;
  // The counters are cleared first, so a rejected call leaves every counter at zero; the negated
  // test also rejects a NaN Sd.
  if (nb < 1 || nb > StatsCounterSlots || !(s > 0.0f)) return;
  const double a = static_cast<double>(m) - 4.0 * static_cast<double>(s);
  const int64_t from = std::max<int64_t>(first, 1);
  const int64_t to = std::min(last, Stats.StatsLength);
  for (int64_t i = from; i <= to; ++i) {
    const double bin = std::trunc((static_cast<double>(Stats.StatsValues[i - 1]) - a) * nb / (8.0 * s));
    int64_t r = 0;
    if (bin >= nb) r = nb - 1;
    else if (bin > 0) r = static_cast<int64_t>(bin);
    ++counters[r];
  }
}

// The share is c as a percentage of n, or 0 when n is 0.
std::string StatsBarLabel(int64_t c, int64_t n, bool frequency, int nb) {
  if (!frequency) return " " + FormatInteger(c) + " ";
  const double share = n > 0 ? std::fabs(static_cast<double>(c) * 100.0 / static_cast<double>(n)) : 0.0;
  return Real(share, nb == 8 ? 1 : 0) + "%";
}
