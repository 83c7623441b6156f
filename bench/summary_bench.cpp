// Panel/Summary/0: BuildSummaryPanel after a recalculation, in the verbose format, for
// the built-in .177 setup in a home folder holding the program's files: the popup,
// the outside facts with both folder listings, the report's lines and list 95 filled
// (headless). The reachability probe runs on its own thread and is not waited for;
// it is pointed at a closed port of this machine. Without the desktop layer the case
// times the report's lines alone.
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

#ifdef TOLV_BENCH_SUMMARY_GUI
#include "app/services.h"
#include "app/version_check.h"
#include "panels/summary/gui/summary_panel.h"
#include "platform/qt/gui.h"
#endif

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
#ifdef TOLV_BENCH_SUMMARY_GUI
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  if (!InitPlatform()) {
    state.SkipWithError("the desktop layer did not start");
    return;
  }
  WebAddresses = WebAddressesUnder("https://127.0.0.1:9/");
  PanelState.PanelTab = 10;
  NewWindow(53, 0, 0, 900, 700, "TOLV", WindowStartsHidden);
  CreateGadget(ListViewGadget, GadgetSummaryList, 0, 0, 900, 700);
  for (auto _ : state) {
    BuildSummaryPanel();
    lines = static_cast<size_t>(CountGadgetItems(GadgetSummaryList));
  }
  CloseWindow(53);
#else
  for (auto _ : state) {
    UpdateUnitFactors();
    const SummaryFacts facts = GatherSummaryFacts(true);
    lines = BuildSummaryLines(SummaryPanelTextsFromState(), facts).size();
    benchmark::DoNotOptimize(lines);
  }
#endif
  state.counters["lines"] = static_cast<double>(lines);
  std::filesystem::remove_all(home);
}

const auto* const kRegistered = benchmark::RegisterBenchmark("Panel/Summary/0", SummaryVerbose)->Unit(benchmark::kMillisecond);

}  // namespace
