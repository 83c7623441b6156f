// tolv-solve on a setup saved in the Data folder gives the window's numbers: the
// conditions come from the preferences file the program wrote (the setup file holds
// none), the options override them, and the wind drift has the sign of the Wind Drift
// table. Each run is compared row by row with the engine's own solution of the same
// setup in the same conditions, and at 100 yd with the Tables panel's texts. The help
// text is held to what the command takes and what its numbers depend on.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "data/options.h"
#include "data/paths.h"
#include "data/preferences.h"
#include "data/setup_file.h"
#include "engine/accessors.h"
#include "engine/drag.h"
#include "engine/state.h"
#include "engine/static_tables.h"
#include "engine/trajectory.h"
#include "engine/units.h"
#include "panels/tables/tables_text.h"
#include "platform/base/files.h"
#include "platform/base/text.h"
#include "solve_run.h"

namespace {

// The engine's solution of the setup file in the given conditions, as the window
// solves it, written in the command's row format.
std::vector<std::string> EngineRows(const std::string& setupPath, const Conditions& conditions) {
  ::Setup = DefaultSetup;
  Cond = conditions;
  InitStaticTables();
  if (!LoadSetupFromPath(setupPath)) return {};
  SolveTrajectory(0.0f);
  return SolutionRows();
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
  cold.MSLP = 29.2f;  // at sea level, as the Environment window links them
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

// The laws of the usage line: every one is taken, KCd among them.
TEST_F(TolvSolveTest, TheHelpNamesEveryLawTheCommandTakes) {
  int status = -1;
  const std::string help = RunSolveText(home, "--help", status);
  ASSERT_EQ(status, 0);
  const size_t from = help.find("[--law ");
  ASSERT_NE(from, std::string::npos) << help;
  const size_t to = help.find(']', from);
  const std::vector<std::string> laws = Split(help.substr(from + 7, to - from - 7), '|');
  EXPECT_EQ(laws.size(), static_cast<size_t>(kDragLaws));
  EXPECT_NE(std::find(laws.begin(), laws.end(), "KCd"), laws.end());
  std::set<std::string> velocities;  // at 100 yd, one per law
  for (const std::string& law : laws) {
    const SolveRun run = RunSolve(home, "--law " + law);
    ASSERT_EQ(run.status, 0) << law;
    ASSERT_GT(run.rows.size(), 100u) << law;
    velocities.insert(Split(run.rows[100], ',')[3]);
  }
  EXPECT_EQ(velocities.size(), laws.size()) << "each law its own drag";
}

// What the help says the numbers depend on, each changed alone on a saved setup:
// it changes the columns the help names, and what the help says changes nothing
// leaves every line as it was.
TEST_F(TolvSolveTest, TheNumbersDependOnWhatTheHelpSaysAndNothingElse) {
  int status = -1;
  const std::string text = RunSolveText(home, "--help", status);
  ASSERT_EQ(status, 0);
  for (const char* said : {"the muzzle velocity, BC, drag law, sight height and zero range", "the weight (energy_ftlb only)",
                           "the twist direction and projectile form of the setup file (spin_drift_in only)",
                           "the temperature, station pressure (--pressure, used as given) and humidity",
                           "the wind speed and angle (wind_drift_in only)", "for KCd, the constant Cd of the preferences",
                           "--calibre is taken but changes nothing printed; nor do the inclination, the wind\nzone and "
                           "the velocity and BC spreads of the preferences",
                           "spin_drift_in has the\nsame sign, as the wind-drift plot draws it: wind_drift_in + "
                           "spin_drift_in is the\nwindow's drift with the spin drift shown"}) {
    EXPECT_NE(text.find(said), std::string::npos) << said;
  }
  enum { Anything = -1, Nothing = -2 };  // else the one column that changes
  const struct {
    const char* name;
    const char* options;     // for both runs
    const char* changed;     // for the second run only
    const char* setupLine;   // added to the setup file of the second run
    void (*preferences)();   // changes the preferences of the second run
    int column;
  } cases[] = {
      {"muzzle velocity", "", "--mv 1100", "", nullptr, Anything},
      {"BC", "", "--bc 0.2", "", nullptr, Anything},
      {"drag law", "", "--law G7", "", nullptr, Anything},
      {"sight height", "", "--sight-height 2.5", "", nullptr, Anything},
      {"zero range", "", "--zero 80", "", nullptr, Anything},
      {"temperature", "", "--temp -10", "", nullptr, Anything},
      {"pressure", "", "--pressure 25", "", nullptr, Anything},
      {"humidity", "", "--humidity 95", "", nullptr, Anything},
      {"KCd's constant", "--law KCd", "", "", [] { AppSettings.RefKCd = 0.35f; }, Anything},
      {"weight", "", "--weight 60", "", nullptr, 5},
      {"wind speed", "", "--wind-speed 12", "", nullptr, 6},
      {"wind angle", "", "--wind-angle 45", "", nullptr, 6},
      {"twist direction", "", "", "Twist = 1", nullptr, 7},
      {"projectile form", "", "", "Pellet = 2", nullptr, 7},
      {"calibre", "", "--calibre 0.5", "", nullptr, Nothing},
      {"inclination", "", "", "", [] { Cond.INCLINE = 5.0f; }, Nothing},
      {"spreads", "", "", "", [] { Cond.MVV = 30.0f; Cond.BCVAR = 0.02f; }, Nothing},
      {"wind zone", "", "", "", [] { Cond.STARTW = 40.0f; Cond.LENW = 20.0f; }, Nothing},
  };
  std::string setup;
  ASSERT_TRUE(ReadFileBytes(AppPaths.DataFolder + "22 LR HV.dat", setup));
  ASSERT_TRUE(WriteFileBytes(AppPaths.DataFolder + "First.dat", setup));
  std::map<std::string, SolveRun> firstRuns;  // by the options of both runs
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SavePreferencesWith(DefaultConditions);
    if (firstRuns.count(c.options) == 0) firstRuns[c.options] = RunSolve(home, std::string("First.dat ") + c.options);
    const SolveRun& first = firstRuns[c.options];
    if (c.preferences != nullptr) {
      c.preferences();
      ASSERT_TRUE(SavePreferences());
    }
    ASSERT_TRUE(WriteFileBytes(AppPaths.DataFolder + "Second.dat", setup + c.setupLine + "\n"));
    const SolveRun second = RunSolve(home, std::string("Second.dat ") + c.options + " " + c.changed);
    ASSERT_EQ(first.status, 0);
    ASSERT_EQ(second.status, 0);
    ASSERT_GT(first.rows.size(), 100u);
    if (c.column == Nothing) {
      EXPECT_EQ(second.rows, first.rows);
      EXPECT_EQ(second.derived, first.derived);
      continue;
    }
    if (c.column == Anything) {
      EXPECT_NE(second.rows, first.rows);
      continue;
    }
    ASSERT_EQ(second.rows.size(), first.rows.size());
    EXPECT_EQ(second.derived, first.derived);
    bool changed = false;
    for (size_t i = 0; i < first.rows.size(); ++i) {
      std::vector<std::string> a = Split(first.rows[i], ','), b = Split(second.rows[i], ',');
      ASSERT_EQ(a.size(), 8u);
      ASSERT_EQ(b.size(), 8u);
      changed = changed || a[c.column] != b[c.column];
      a[c.column] = b[c.column] = "";
      ASSERT_EQ(a, b) << "yard " << i << ": only column " << c.column << " changes";
    }
    EXPECT_TRUE(changed);
  }
}

// A setup file holding huge numbers, no numbers or no integers where integers belong,
// in one key or in all, is solved within its fields' limits: every number the command
// prints is finite.
TEST_F(TolvSolveTest, AHostileSetupGivesFiniteNumbers) {
  std::vector<std::string> files = {"\nSH = 1e39\n", "\nSB = -1e39\nBL = 1e39\nIZ = 1e39\nDOTS = 1e39\nMOAT = -1e39\n"};
  for (const char* value : {"1e39", "-1e39", "1e308", "nan", "inf", "1e5", "0x10"}) {
    std::string text = "\n";
    for (const SetupKeyInfo& k : SetupKeyTable())
      if (k.real != nullptr || k.integer != nullptr || k.flag != nullptr) text += k.key + " = " + value + "\n";
    files.push_back(text);
  }
  for (const std::string& text : files) {
    SCOPED_TRACE(text.substr(0, 40));
    ASSERT_TRUE(WriteFileBytes(AppPaths.DataFolder + "Hostile.dat", text.data(), text.size()));
    const SolveRun run = RunSolve(home, "'Hostile.dat'");
    ASSERT_EQ(run.status, 0);
    ASSERT_GT(run.rows.size(), 1u);
    for (const std::string& row : run.rows) {
      for (const std::string& cell : Split(row, ',')) {
        double v = 0;
        ASSERT_TRUE(ParseRealChecked(cell, v) && std::isfinite(v)) << row;
      }
    }
    for (const std::string& line : run.derived) {
      const std::string value = line.substr(line.find('=') + 1);
      double v = 0;
      EXPECT_TRUE(ParseRealChecked(value, v) && std::isfinite(v)) << line;
    }
  }
}

// A setup named without a folder and found nowhere: the one line says where the command
// looked, and before the window's first start, that the built-in setups appear there
// then. An unreadable preferences file is named with the reason.
TEST_F(TolvSolveTest, ASetupOrPreferencesNotReadIsNamedWithWhereAndWhy) {
  const std::string fresh = home + "never-started/";
  std::filesystem::create_directories(fresh);
  const std::string data = home + "ProgramData/TOLV/Data/";
  const struct {
    const char* what;
    std::string home;
    std::string args;
    int exitCode;
    std::string said;
  } cases[] = {
      {"before the first start", fresh, "'177 Airgun.dat'", 2,
       "tolv-solve: cannot read the setup file: 177 Airgun.dat (looked in the current folder and in " + fresh +
           "ProgramData/TOLV/Data/, which is not there yet: the built-in setups appear there at the first start "
           "of TOLV)\n"},
      {"a name not in the Data folder", home, "'Nowhere.dat'", 2,
       "tolv-solve: cannot read the setup file: Nowhere.dat (looked in the current folder and in " + data + ")\n"},
      {"preferences in a folder's place", home, "'22 LR HV.dat'", 0,
       "tolv-solve: cannot read " + home + "ProgramData/TOLV/Prefs/TOLV.prefs (a folder has that name): the "
           "first-run conditions apply\n"},
  };
  std::filesystem::remove(AppPaths.PrefsFolder + PreferencesFileName);
  std::filesystem::create_directory(AppPaths.PrefsFolder + PreferencesFileName);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    int status = -1;
    EXPECT_EQ(RunSolveText(c.home, c.args, status, " 2>&1 >/dev/null"), c.said);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), c.exitCode);
  }
}

}  // namespace
