// Panel/Summary/0: what BuildSummaryPanel does after a recalculation, in the verbose
// format, the reachability probe excluded (it runs on its own thread): the outside
// facts with both folder listings, and the report's lines, for the built-in .177
// setup in a home folder holding the program's files.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "data/options.h"
#include "data/paths.h"
#include "engine/recalc.h"
#include "engine/state.h"
#include "engine/static_tables.h"
#include "engine/units.h"
#include "panels/summary/summary_text.h"

namespace {

void SummaryVerbose(benchmark::State& state) {
  static const std::string home = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "tolv-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return std::string();
    return pattern + "/";
  }();
  if (home.empty() || ProvisionBuiltInFilesAt(home) < 0) {
    state.SkipWithError("no home folder for the program's files");
    return;
  }
  InitStaticTables();
  Setup = DefaultSetup;
  Cond = DefaultConditions;
  DisplayOptions.LongSummary = 1;
  RecalculateAll();
  size_t lines = 0;
  for (auto _ : state) {
    UpdateUnitFactors();
    const SummaryFacts facts = GatherSummaryFacts(true);
    lines = BuildSummaryLines(SummaryPanelTextsFromState(), facts).size();
    benchmark::DoNotOptimize(lines);
  }
  state.counters["lines"] = static_cast<double>(lines);
  std::filesystem::remove_all(home);
}

const auto* const kRegistered = benchmark::RegisterBenchmark("Panel/Summary/0", SummaryVerbose)->Unit(benchmark::kMillisecond);

}  // namespace
