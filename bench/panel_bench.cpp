/*
 * Sets up the panel benches' program once per process and times one panel's drawing.
 * StartPanelBench runs StartOnce through a function-local static, so a failed start is remembered
 * and every later call returns false, while each call still sets the current panel.
 * TimePanelDrawing lays the panels out, then repeats an untimed solve and unit-factor update
 * before each timed draw.
 */
#include "bench/panel_bench.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/layout.h"
#include "app/main_window.h"
#include "data/options.h"
#include "data/paths.h"
#include "data/reticle_library.h"
#include "data/setup_file.h"
#include "engine/scope.h"
#include "engine/state.h"
#include "engine/static_tables.h"
#include "engine/trajectory.h"
#include "engine/units.h"
#include "platform/qt/gui.h"

namespace {

bool StartOnce() {
  // The last argument 0 keeps any platform already named in the environment.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  if (!InitPlatform()) return false;
  char pattern[] = "/tmp/tolv-bench-XXXXXX";
  if (mkdtemp(pattern) == nullptr) return false;
  const std::string home = std::string(pattern) + "/";
  if (ProvisionBuiltInFilesAt(home) < 0) return false;
  StaticHooks.storeReticleNames = StoreReticleNames;
  StaticHooks.rebuildReticleTable = RebuildReticleTable;
  InitStaticTables();
  const char* named = std::getenv("TOLV_BENCH_SETUP");
  // An unset or empty TOLV_BENCH_SETUP falls back to the built-in airgun setup.
  const std::string setup = named != nullptr && *named != 0 ? named : "177 Airgun.dat";
  if (!LoadSetupFromPath(AppPaths.DataFolder + setup)) return false;
  Setup.RetID = 0;
  SelectReticle(0);
  SelectEffectiveMag();
  for (const auto& f : {std::pair{13, 13}, {16, 12}, {17, 13}, {18, 13}, {19, 17}, {20, 20}})
    OpenFont(f.first, "Helvetica", f.second);
  OpenFont(14, "Courier New", 14);  // the range card's reverse table
  BuildMainWindow();
  ResizeWindow(MainWindow, Keep, Keep, 1600, 1000);
  // The panel area gets the window's width less 380 pixels: 1220 at 1600.
  ResizeGadget(ConPanelArea, Keep, Keep, 1600 - 380, 1000);
  std::filesystem::remove_all(home);
  return true;
}

}  // namespace

bool StartPanelBench(int64_t panelTab) {
  static const bool ready = StartOnce();
  PanelState.PanelTab = panelTab;
  return ready;
}

void TimePanelDrawing(benchmark::State& state, int64_t panelTab, void (*draw)()) {
  if (!StartPanelBench(panelTab)) {
    state.SkipWithError("the offscreen desktop or the built-in files are not available");
    return;
  }
  LayoutPanels();
  for (auto _ : state) {
    state.PauseTiming();
    // Each draw sees fresh results without their cost in the time.
    SolveTrajectory(0.0f);
    UpdateUnitFactors();
    state.ResumeTiming();
    draw();
  }
}
