// What a start computes from the preferences: reading "TOLV.prefs" and the first full
// recalculation, once with an ordinary file and once with one whose air and wind
// values are hostile (the largest float for the pressure, a humidity of 1e30, NaN,
// ...). The reader keeps every such value within its field's limits, so both cases
// take the same order of time; before that, the hostile one integrated NaN until the
// step limits and a start took many seconds. Run with --benchmark_filter=Startup.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "data/paths.h"
#include "data/preferences.h"
#include "engine/derived_tables.h"
#include "engine/recalc.h"
#include "engine/state.h"
#include "engine/static_tables.h"
#include "engine/trajectory.h"
#include "platform/base/files.h"

namespace {

const char* const kOrdinaryPreferences = "\xEF\xBB\xBF\nTMP = 15.0\nPRES = 29.92\nHUMID = 50.0\nWS = 10.0\n";
const char* const kHostilePreferences =
    "\xEF\xBB\xBF\nTMP = -3.4e38\nPRES = 3.4028234e38\nMSLP = 3.4e38\nALT = -3.4e38\nHUMID = 1e30\n"
    "dTMP = nan\ndPRES = 1e39\ndHUMID = -1e30\nWS = 3.4e38\nMVV = 1e30\nINCLINE = 1e30\nSTARTW = 1e30\n"
    "LENW = 3.4e38\nTargetSize = 1e-40\n";

// A private home folder holding only the given preferences file.
void UsePreferencesFile(const char* text) {
  static std::string home;
  if (home.empty()) {
    std::string pattern = TempFolder() + "tolv-bench-XXXXXX";
    if (mkdtemp(pattern.data()) != nullptr) home = pattern + "/";
  }
  BuildAppPaths(home);
  MakeFolderPath(AppPaths.PrefsFolder);
  WriteFileBytes(AppPaths.PrefsFolder + PreferencesFileName, std::string(text));
}

void StartupPreferences(benchmark::State& state, const char* text) {
  static const bool initialised = [] {
    InitStaticTables();
    return true;
  }();
  (void)initialised;
  UsePreferencesFile(text);
  for (auto _ : state) {
    Setup = DefaultSetup;
    Cond = DefaultConditions;
    Traj = DefaultTrajectoryResults;
    Derived = DefaultDerivedTables;
    LoadPreferences();
    ForgetLaunchResults();
    RecalculateAll();
    benchmark::DoNotOptimize(Traj.MaxValidRange);
  }
}

}  // namespace

BENCHMARK_CAPTURE(StartupPreferences, ordinary, kOrdinaryPreferences)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(StartupPreferences, hostile, kHostilePreferences)->Unit(benchmark::kMillisecond)->UseRealTime();
