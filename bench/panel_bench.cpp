#include "bench/panel_bench.h"

#include <cstdlib>
#include <filesystem>
#include <string>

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

bool StartPanelBench() {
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
    BuildMainWindow();
    ResizeWindow(MainWindow, Keep, Keep, 1600, 1000);
    ResizeGadget(ConPanelArea, Keep, Keep, 1600 - 380, 1000);
    std::filesystem::remove_all(home);
    return true;
  }();
  return ready;
}

void RecalculateForPanelBench() {
  SolveTrajectory(0.0f);
  UpdateUnitFactors();
}
