// Drawing one Plots and Graphs kind at 1600 x 1000 onto an image, plus filling its
// auxiliary table, for "177 Airgun.dat" just recalculated: Panel/Plots/<kind>. Run
// with --benchmark_filter=Panel/Plots to see all 31 kinds; the goal is 20 ms each.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "app/preferences_window.h"
#include "app/services.h"
#include "data/options.h"
#include "data/paths.h"
#include "data/reticle_config_file.h"
#include "data/reticle_library.h"
#include "data/setup_file.h"
#include "engine/parallel.h"
#include "engine/recalc.h"
#include "engine/state.h"
#include "engine/static_tables.h"
#include "engine/units.h"
#include "panels/plots/gui/plots_panel.h"
#include "platform/qt/gui.h"

namespace {

constexpr int Width = 1600, Height = 1000;
constexpr int BenchImage = 903, BenchWindow = 53;

// The program's state with the built-in .177 setup loaded and solved, once per run.
bool StartPlotsOnce() {
  static const bool ready = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    if (!InitPlatform()) return false;
    std::string home = (std::filesystem::temp_directory_path() / "tolv-bench-XXXXXX").string();
    if (mkdtemp(home.data()) == nullptr) return false;
    BuildAppPaths(home);
    ProvisionBuiltInFilesAt(home);
    StaticHooks.storeReticleNames = StoreReticleNames;
    StaticHooks.rebuildReticleTable = RebuildReticleTable;
    InitStaticTables();
    if (!LoadSetupFromPath(AppPaths.DataFolder + "177 Airgun.dat") || !LoadReticleConfig(Setup.RetID)) return false;
    RecalculateAll();
    DisplayOptions.TintColour = TintColours[Units.StateTINT];
    NewWindow(BenchWindow, 0, 0, 400, 600, "bench", WindowStartsHidden);
    CreateGadget(ListViewGadget, 392, 0, 0, 200, 40);
    CreateGadget(ListViewGadget, 393, 0, 40, 200, 500);
    return NewImage(BenchImage, Width, Height) >= 0;
  }();
  return ready;
}

void DrawPlotKind(benchmark::State& state, int64_t kind) {
  if (!StartPlotsOnce()) {
    state.SkipWithError("the plots could not be set up");
    return;
  }
  PanelState.PlotType = kind;
  for (auto _ : state) {
    UpdateUnitFactors();
    if (BeginImageDrawing(BenchImage)) {
      DrawPlotKindOn(Width, Height);
      EndDrawing();
    }
    FillAuxiliaryTable();
  }
}

// Kind 9 at the long end: the 192-velocity Mach sweep with the target at 300 yd, each
// velocity integrated out to the target on every drawing.
void DrawDriftSweepAt300Yards(benchmark::State& state) {
  if (!StartPlotsOnce()) {
    state.SkipWithError("the plots could not be set up");
    return;
  }
  const float range = Setup.TR;
  const int64_t velocityUnit = Units.StateMV;
  const uint8_t complete = DisplayOptions.ShowMax;
  Setup.TR = 300;
  Units.StateMV = 2;
  DisplayOptions.ShowMax = 1;
  DrawPlotKind(state, 9);
  Setup.TR = range;
  Units.StateMV = velocityUnit;
  DisplayOptions.ShowMax = complete;
  UpdateUnitFactors();
}

const bool Registered = [] {
  benchmark::RegisterBenchmark("Panel/Plots/9/Mach-TR300yd", DrawDriftSweepAt300Yards)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("Panel/Plots/9/Mach-TR300yd/one-thread", [](benchmark::State& s) {
    const int64_t threads = ParallelThreadLimit;
    ParallelThreadLimit = 1;
    DrawDriftSweepAt300Yards(s);
    ParallelThreadLimit = threads;
  })->Unit(benchmark::kMillisecond);
  for (int64_t kind = 0; kind <= 30; ++kind) {
    benchmark::RegisterBenchmark(("Panel/Plots/" + std::to_string(kind)).c_str(),
                                 [kind](benchmark::State& s) { DrawPlotKind(s, kind); })
        ->Unit(benchmark::kMillisecond);
  }
  return true;
}();

}  // namespace
