// Start of every Plots and Graphs test: a throw-away home with the built-in files, the
// setup "177 Airgun.dat" and its reticle loaded and fully recalculated, every option at
// its default, the tint the preferences choose, the unit factors set.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "app/preferences_window.h"
#include "data/options.h"
#include "data/paths.h"
#include "data/preferences.h"
#include "data/reticle_config_file.h"
#include "data/reticle_library.h"
#include "data/setup_file.h"
#include "engine/derived_tables.h"
#include "engine/recalc.h"
#include "engine/static_tables.h"
#include "panels/plots/drawing/drawing.h"
#include "panels/plots/gui/plots_panel.h"
#include "platform/qt/gui.h"
#include "platform/qt/gui_testing.h"
#include "tests/engine/engine_fixture.h"

// The home folder of this test process, provisioned once.
inline const std::string& PlotsTestHome() {
  static std::string home;
  if (home.empty()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "tolv-plots-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) home = pattern;
    BuildAppPaths(home);
    ProvisionBuiltInFilesAt(home);
  }
  return home;
}

// Every record at its default, then the built-in .177 airgun setup solved.
inline void LoadAirgunSetup() {
  PlotsTestHome();
  BuildAppPaths(PlotsTestHome());
  ResetEngineState();
  PanelState = DefaultPanelState;
  DisplayOptions = DefaultDisplayOptions;
  AppSettings = DefaultAppSettings;
  LayoutMetrics = DefaultLayoutMetrics;
  StaticHooks.storeReticleNames = StoreReticleNames;
  StaticHooks.rebuildReticleTable = RebuildReticleTable;
  InitStaticTables();
  StaticHooks = StaticTableHooks{};
  ASSERT_TRUE(LoadSetupFromPath(AppPaths.DataFolder + "177 Airgun.dat"));
  ASSERT_TRUE(LoadReticleConfig(Setup.RetID));
  ForgetLaunchResults();
  RecalculateAll();
  DisplayOptions.TintColour = TintColours[Units.StateTINT];
  UpdateUnitFactors();
}

// Unit sets: range, length, velocity, energy, weight and impact-zone selections.
struct UnitSet {
  const char* name;
  int64_t range, length, velocity, energy, weight, zone;
};
inline constexpr UnitSet YardInch{"yard-inch", 1, 0, 0, 0, 0, 0};
inline constexpr UnitSet MetreMm{"metre-mm", 2, 2, 1, 1, 1, 2};
inline constexpr UnitSet FootCm{"foot-cm", 0, 1, 2, 0, 0, 1};
inline constexpr UnitSet MetreMmMach{"metre-mm-mach", 2, 2, 2, 1, 1, 2};

inline void UseUnits(const UnitSet& u) {
  Units.StateTR = u.range;
  Units.StateSH = u.length;
  Units.StateMV = u.velocity;
  Units.StateKE = u.energy;
  Units.StateWT = u.weight;
  Units.StateIZ = u.zone;
  UpdateUnitFactors();
}

// The calls a drawing of one plot kind makes on the recording output of w x h pixels.
inline std::vector<std::string> RecordPlotKind(int64_t kind, int w, int h) {
  PanelState.PlotType = kind;
  EXPECT_TRUE(BeginRecordingDrawing(w, h));
  ClearRecordedDrawCalls();
  DrawPlotKindOn(w, h);
  const std::vector<std::string> calls = RecordedDrawCalls();
  EndDrawing();
  return calls;
}

class PlotsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LoadAirgunSetup();
    ResetNonFinitePixelCount();
  }
};
