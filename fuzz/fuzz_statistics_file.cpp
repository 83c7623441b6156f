// libFuzzer harness for the statistics data file (Simple Statistics, Open Data File):
// any bytes as the file must read into at most 200 values held within +-99999, each
// line one the editor takes as it stands; the statistics of what was read, of any
// stretch and of the editor's analysis must come out finite and keep every value; and
// what a save then writes must open again with the same values.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "data/options.h"
#include "fuzz/fuzz_home.h"
#include "platform/base/files.h"
#include "tools/statistics/data_file.h"
#include "tools/statistics/editor.h"
#include "tools/statistics/statistics.h"

namespace {

bool Finite(float v) { return std::isfinite(v); }

// What a file's content must be, whatever the bytes were.
void CheckContent(const StatsFileContent& content) {
  if (content.values.size() > static_cast<size_t>(StatsMaxSamples)) std::abort();
  if (content.lines.size() != content.values.size()) std::abort();
  if (content.decimals < 0 || content.decimals > 4) std::abort();
  for (size_t i = 0; i < content.values.size(); ++i) {
    const float v = content.values[i];
    if (!Finite(v) || v > StatsFileLimit || v < -StatsFileLimit) std::abort();
    if (SanitiseStatsNumber(content.lines[i]).empty()) std::abort();
  }
}

// The lines as the editor shows them after the file was opened.
std::string EditorText(const StatsFileContent& content) {
  std::string text;
  for (const std::string& line : content.lines) text += (text.empty() ? "" : "\n") + line;
  return text;
}

// Opens the file as the program does (one value at least), computes its statistics
// and checks them.
void LoadAndCompute(const StatsFileContent& content) {
  Stats = DefaultStatisticsData;
  StatsResults = DefaultStatsResults;
  SetStatsSamples(content.values.data(), static_cast<int64_t>(content.values.size()));
  Stats.StatsDecimals = content.decimals;
  ComputeStatistics();
  if (Stats.StatsCount != static_cast<int64_t>(content.values.size())) std::abort();
  const StatsResultsRecord& r = StatsResults;
  if (!Finite(r.StatsMean) || !Finite(r.StatsMinimum) || !Finite(r.StatsMaximum) || !Finite(r.StatsMedian) ||
      !Finite(r.StatsVariance) || !Finite(r.StatsSd))
    std::abort();
  if (r.StatsMinimum > r.StatsMaximum || r.StatsMedian < r.StatsMinimum || r.StatsMedian > r.StatsMaximum) std::abort();
}

// The panel's stretch, from any two item numbers: held inside the list, at least three
// items, and its statistics finite.
void CheckStretch(int64_t first, int64_t last) {
  StatsOptions.STATS_FIRST = first;
  StatsOptions.STATS_LAST = last;
  ClampStatsStretch();
  const int64_t count = Stats.StatsCount;
  if (StatsOptions.STATS_FIRST < 1 || StatsOptions.STATS_LAST > count ||
      StatsOptions.STATS_LAST - StatsOptions.STATS_FIRST < 2)
    std::abort();
  ComputeStretchResults();
  if (!Finite(StatsResults.StatsMean) || !Finite(StatsResults.StatsSd)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& folder = FuzzScratch("stats");
  const std::string path = folder + "input.txt";
  if (!WriteFileBytes(path, data, size)) return 0;
  StatsFileContent content;
  if (!ReadStatsFile(path, content)) {
    if (!content.values.empty() || !content.lines.empty() || content.refusal == StatsFileRefusal::None) std::abort();
    return 0;
  }
  if (content.refusal != StatsFileRefusal::None || content.values.empty()) std::abort();
  CheckContent(content);
  // the editor takes every line the file gave
  if (StatsReadingsOf(EditorText(content)).size() != content.values.size()) std::abort();
  LoadAndCompute(content);
  // one or two readings go into the editor, too few for a stretch
  if (content.values.size() >= 3)
    CheckStretch(static_cast<int64_t>(size % 211) - 3, static_cast<int64_t>(data[0]) - 20);

  // an analysis of the lines as opened keeps every value, and stores what an end keeps of
  // them without analysing
  const std::string kept = StatsFileTextOf(EditorText(content));
  const std::string shown = NormaliseStatsText(EditorText(content));
  if (Stats.StatsLength != static_cast<int64_t>(content.values.size()) ||
      StatsReadingsOf(shown).size() != content.values.size() || kept != StatsFileText())
    std::abort();
  LoadAndCompute(content);

  // a save of what was opened opens again, with the same values to the decimals kept
  const std::string copy = folder + "saved.txt";
  if (!WriteFileBytes(copy, StatsFileText())) return 0;
  StatsFileContent again;
  if (!ReadStatsFile(copy, again) || again.values.size() != content.values.size()) std::abort();
  CheckContent(again);
  const double half = 0.5 * std::pow(10.0, -static_cast<double>(content.decimals));
  for (size_t i = 0; i < content.values.size(); ++i) {
    const double a = content.values[i], b = again.values[i];
    if (std::fabs(a - b) > half + std::fabs(a) * 1e-6) std::abort();
  }
  return 0;
}
