// tolv-solve on a setup saved in the Data folder gives the window's numbers: the
// conditions come from the preferences file the program wrote (the setup file holds
// none), the options override them, and the wind drift has the sign of the Wind Drift
// table. Each run is compared row by row with the engine's own solution of the same
// setup in the same conditions, and at 100 yd with the Tables panel's texts.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "data/options.h"
#include "data/paths.h"
#include "data/preferences.h"
#include "data/setup_file.h"
#include "engine/accessors.h"
#include "engine/state.h"
#include "engine/static_tables.h"
#include "engine/trajectory.h"
#include "engine/units.h"
#include "panels/tables/tables_text.h"
#include "platform/base/text.h"

namespace {

struct SolveRun {
  int status = -1;
  std::vector<std::string> rows;  // the CSV rows after the header, without the "#" lines
};

SolveRun RunSolve(const std::string& home, const std::string& args) {
  SolveRun run;
  const std::string command = "HOME='" + home + "' '" TOLV_SOLVE_PATH "' " + args + " 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  std::string out;
  char buffer[4096];
  size_t n = 0;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  run.status = pclose(pipe);
  size_t at = out.find('\n');  // after the header
  while (at != std::string::npos && at + 1 < out.size()) {
    const size_t end = out.find('\n', at + 1);
    const std::string line = out.substr(at + 1, end - at - 1);
    if (!line.empty() && line[0] != '#') run.rows.push_back(line);
    at = end;
  }
  return run;
}

// The engine's solution of the setup file in the given conditions, as the window
// solves it, written in the command's row format.
std::vector<std::string> EngineRows(const std::string& setupPath, const Conditions& conditions) {
  ::Setup = DefaultSetup;
  Cond = conditions;
  InitStaticTables();
  if (!LoadSetupFromPath(setupPath)) return {};
  SolveTrajectory(0.0f);
  std::vector<std::string> rows;
  const TrajectoryResults& t = Traj;
  for (int64_t yd = 0; yd <= t.MaxValidRange; ++yd) {
    const float v = t.TrajVelocity[yd];
    const float drift = t.TrajWindDrift[yd] == 0.0f ? 0.0f : -t.TrajWindDrift[yd];
    char row[256];
    std::snprintf(row, sizeof row, "%lld,%.3f,%.3f,%.2f,%.4f,%.3f,%.3f,%.3f", static_cast<long long>(yd),
                  t.TrajPoI[yd], t.TrajHeight[yd], v, t.TrajTime[yd], EnergyFtLbf(v, Setup.WT), drift,
                  t.TrajSpinDrift[yd]);
    rows.push_back(row);
  }
  return rows;
}

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    const size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end - start));
    if (end == std::string::npos) return parts;
    start = end + 1;
  }
}

std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  for (const std::string& w : Split(line, ' ')) {
    if (!w.empty()) words.push_back(w);
  }
  return words;
}

// The first number cell of the Tables panel's row at 100 yd in a table kind (yards,
// inches, ft/s, step 5), on the solution in Traj.
std::string TableCellAt100(int64_t tableType, size_t cell) {
  Units = DefaultUnits;
  UpdateUnitFactors();
  PanelState = DefaultPanelState;
  PanelState.TableType = tableType;
  PanelState.TableStep = 5;
  PanelState.TableExtent = 4;
  TableLines lines;
  BuildTableLines(TablePanelTextsFromState(), lines);
  for (const std::string& line : lines.body) {
    const std::vector<std::string> w = Words(line);
    if (w.size() > cell && w[0] == "100") return w[cell];
  }
  return "";
}

class TolvSolveTest : public testing::Test {
 protected:
  std::string home;

  void SetUp() override {
    home = testing::TempDir() + "tolv_solve_" + std::to_string(::getpid()) + "_" +
           testing::UnitTest::GetInstance()->current_test_info()->name() + "/";
    std::filesystem::remove_all(home);
    std::filesystem::create_directories(home);
    ASSERT_GE(ProvisionBuiltInFilesAt(home), 0);
  }
  void TearDown() override { std::filesystem::remove_all(home); }

  // Saves the preferences with the program's writer, holding these conditions.
  static void SavePreferencesWith(const Conditions& conditions) {
    ::Setup = DefaultSetup;
    Cond = conditions;
    Units = DefaultUnits;
    PanelState = DefaultPanelState;
    AppSettings = DefaultAppSettings;
    ASSERT_TRUE(SavePreferences());
  }
};

// The preferences file of a run: none, one the program saved holding the test's
// conditions, or a folder in its place (there but unreadable).
enum PrefsFile { None, Saved, Unreadable };

TEST_F(TolvSolveTest, ASavedSetupInThePreferredConditionsGivesTheWindowsNumbers) {
  Conditions cold = DefaultConditions;
  cold.TMP = 0.0f;
  cold.PRES = 29.2f;
  cold.HUMID = 80.0f;
  cold.WS = 10.0f;
  cold.WA = 270;  // from the left: the shot drifts right
  Conditions overridden = cold;
  overridden.TMP = 20.0f;
  overridden.WA = 90;
  const struct {
    const char* name;
    const char* setup;
    PrefsFile preferences;
    const char* options;
    const Conditions* expected;
  } cases[] = {
      {"rimfire, preferred conditions", "22 LR HV.dat", Saved, "", &cold},
      {"pellet, preferred conditions", "177 Airgun.dat", Saved, "", &cold},
      {"options over the preferences", "22 LR HV.dat", Saved, "--temp 20 --wind-angle 90", &overridden},
      {"no preferences file", "22 LR HV.dat", None, "", &DefaultConditions},
      {"a folder in place of the preferences file", "22 LR HV.dat", Unreadable, "", &DefaultConditions},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string prefs = AppPaths.PrefsFolder + PreferencesFileName;
    std::filesystem::remove_all(prefs);
    if (c.preferences == Saved) SavePreferencesWith(cold);
    if (c.preferences == Unreadable) std::filesystem::create_directories(prefs);
    ASSERT_EQ(std::filesystem::exists(prefs), c.preferences != None);

    const SolveRun run = RunSolve(home, std::string("'") + c.setup + "' " + c.options);
    ASSERT_EQ(run.status, 0);
    const std::vector<std::string> engine = EngineRows(AppPaths.DataFolder + c.setup, *c.expected);
    ASSERT_GT(engine.size(), 101u);
    ASSERT_EQ(run.rows.size(), engine.size());
    for (size_t yd = 0; yd < engine.size(); ++yd) ASSERT_EQ(run.rows[yd], engine[yd]) << "yard " << yd;

    // the window's Wind Drift and Ballistics (practical) tables at 100 yd
    const std::vector<std::string> at100 = Split(run.rows[100], ',');
    const double drift = ParseReal(at100[6]);
    const double tableDrift = ParseReal(TableCellAt100(1, 1));
    EXPECT_NEAR(drift, tableDrift, 0.0051) << TableCellAt100(1, 1);
    EXPECT_EQ(drift > 0, tableDrift > 0);
    EXPECT_EQ(drift > 0, c.expected->WA == 270) << "a wind from the left drifts the shot right";
    EXPECT_NEAR(ParseReal(at100[3]), ParseReal(TableCellAt100(2, 1)), 0.051) << TableCellAt100(2, 1);
  }
}

// "177 Airgun.dat" in a 5 mph wind: the window's Wind Drift table shows -0.95 in at
// 30 yd for a wind from 90 degrees (the right), +0.95 for one from 270.
TEST_F(TolvSolveTest, TheWindDriftHasTheWindowsSign) {
  SavePreferencesWith(DefaultConditions);  // 5 mph from 90 degrees
  const struct {
    const char* options;
    const char* drift;
  } cases[] = {{"", "-0.950"}, {"--wind-angle 270", "0.950"}, {"--wind-speed 0", "0.000"}};
  for (const auto& c : cases) {
    const SolveRun run = RunSolve(home, std::string("'177 Airgun.dat' ") + c.options);
    ASSERT_EQ(run.status, 0) << c.options;
    ASSERT_GT(run.rows.size(), 30u) << c.options;
    EXPECT_EQ(Split(run.rows[30], ',')[6], c.drift) << c.options;
    EXPECT_EQ(Split(run.rows[0], ',')[6], "0.000") << c.options << ": never -0.000";
  }
}

}  // namespace
