// Drawing the Reticle Details panel (hidden full-size picture, popup and scaled copy)
// after a recalculation of "177 Airgun.dat" with reticle 0, in a main window of
// 1600 x 1000 on the offscreen desktop. The recalculation itself is not timed.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/main_window.h"
#include "app/services.h"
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

// A private home with the built-in files, the airgun setup solved, the main window
// built hidden; once per process. False when the desktop could not start.
bool StartReticlePanel() {
  static const bool ready = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    if (!InitPlatform()) return false;
    char pattern[] = "/tmp/tolv-bench-XXXXXX";
    if (mkdtemp(pattern) == nullptr) return false;
    const std::string home = std::string(pattern) + "/";
    if (ProvisionBuiltInFilesAt(home) < 0) return false;
    StaticHooks.storeReticleNames = StoreReticleNames;
    StaticHooks.rebuildReticleTable = RebuildReticleTable;
    InitStaticTables();
    if (!LoadSetupFromPath(AppPaths.DataFolder + "177 Airgun.dat")) return false;
    Setup.RetID = 0;
    SelectReticle(0);
    SelectEffectiveMag();
    OpenFont(17, "Helvetica", 13);
    OpenFont(18, "Helvetica", 13);
    OpenFont(19, "Helvetica", 17);
    OpenFont(20, "Helvetica", 20);
    PanelState.PanelTab = 2;
    BuildMainWindow();
    ResizeWindow(MainWindow, Keep, Keep, 1600, 1000);
    ResizeGadget(ConPanelArea, Keep, Keep, 1600 - 380, 1000);
    std::filesystem::remove_all(home);
    return true;
  }();
  return ready;
}

void ReticleDetailsPanel(benchmark::State& state) {
  if (!StartReticlePanel()) {
    state.SkipWithError("the offscreen desktop or the built-in files are not available");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    SolveTrajectory(0.0f);
    UpdateUnitFactors();
    state.ResumeTiming();
    DrawReticleDetailsPanel();
  }
}

BENCHMARK(ReticleDetailsPanel)->Name("Panel/ReticleDetails/0")->Unit(benchmark::kMillisecond);

}  // namespace
