// tolv-solve against the window itself: the program starts on a home folder whose
// preferences hold setup values of their own and whose setup file lacks keys, and the
// command run on the same folder prints the window's numbers, line by line; its wind
// and spin drifts add up to the drift the window lists with the spin drift shown.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "data/options.h"
#include "data/projectile_db.h"
#include "data/setup_file.h"
#include "engine/drag.h"
#include "engine/units.h"
#include "panels/plots/aux_table.h"
#include "platform/base/files.h"
#include "platform/base/text.h"
#include "shell_test_home.h"
#include "solve_run.h"

namespace {

struct WindowCase {
  const char* name;
  const char* const* droppedKeys;  // lines of "22 LR HV.dat" left out
  const char* addedLines;          // put at the top of the setup file's keys
  int64_t autoUpdateDb;
  uint8_t enableKCd;
  float refKCd;
};

void PrintTo(const WindowCase& c, std::ostream* out) { *out << c.name; }

const char* const kNoBallistics[] = {"SH", "BC", "CURVE", "WT", nullptr};
const char* const kNone[] = {nullptr};

// "Partial.dat": the rimfire setup without the dropped keys, with the added lines.
std::string PartialSetup(const WindowCase& c) {
  std::string text;
  if (!ReadFileBytes(AppPaths.DataFolder + "22 LR HV.dat", text)) return "";
  for (const char* const* key = c.droppedKeys; *key != nullptr; ++key) {
    const size_t at = text.find("\n" + std::string(*key) + " = ");
    if (at == std::string::npos) return "";
    text.erase(at, text.find('\n', at + 1) - at);
  }
  const size_t first = text.find("\nProjectileName$");
  return first == std::string::npos ? "" : text.insert(first + 1, c.addedLines);
}

class TolvSolveWindowTest : public ProgramTest, public testing::WithParamInterface<WindowCase> {};

TEST_P(TolvSolveWindowTest, TheCommandPrintsTheWindowsNumbers) {
  const WindowCase& c = GetParam();
  WriteQuietPreferences();
  // preferences whose copy of the setup and conditions are none of the first-run values
  ::Setup = DefaultSetup;
  ::Setup.setupFileName = "Partial.dat";
  ::Setup.MV = 905.0f;
  ::Setup.BC = 0.031f;
  ::Setup.SH = 2.2f;
  ::Setup.ZR = 41.0f;
  ::Setup.CURVE = LawG7;
  ::Setup.PITCH = 12.0f;
  ::Setup.Twist = 1;
  Cond.TMP = 5.0f;
  Cond.PRES = 28.5f;
  Cond.HUMID = 70.0f;
  Cond.WS = 8.0f;
  AppSettings.AutoUpdateDB = c.autoUpdateDb;
  AppSettings.EnableKCd = c.enableKCd;
  AppSettings.RefKCd = c.refKCd;
  ASSERT_TRUE(SavePreferences());
  const std::string setup = PartialSetup(c);
  ASSERT_FALSE(setup.empty());
  ASSERT_TRUE(WriteFileBytes(AppPaths.DataFolder + "Partial.dat", setup));

  ASSERT_TRUE(StartUp(0, nullptr));
  for (const RecordedMessage& m : Messages) ADD_FAILURE() << m.title << ": " << m.text;
  const std::vector<std::string> rows = SolutionRows();
  const std::vector<std::string> derived = SolutionDerivedLines();

  const SolveRun run = RunSolve(home, "Partial.dat");
  ASSERT_EQ(run.status, 0);
  ASSERT_GT(rows.size(), 100u);
  ASSERT_EQ(run.rows.size(), rows.size());
  for (size_t yd = 0; yd < rows.size(); ++yd) ASSERT_EQ(run.rows[yd], rows[yd]) << "yard " << yd;
  EXPECT_EQ(run.derived, derived);
}

const WindowCase kWindowCases[] = {
    // the setup file's defaults, not the preferences' copy, fill its gaps
    {"KeysMissing", kNoBallistics, "", 0, 0, 0.204f},
    // tied to the database: the projectile's record gives what the file lacks
    {"KeysMissingTiedToTheDatabase", kNoBallistics, "", 1, 0, 0.204f},
    // KCd switched off: the window solves a setup on KCd with G1
    {"KCdSwitchedOff", kNone, "CURVE = 10\n", 0, 0, 0.35f},
    {"KCdSwitchedOn", kNone, "CURVE = 10\n", 0, 1, 0.35f},
    // edited by hand to more decimals than the writer's: the window takes them rounded
    {"MoreDecimalsThanTheWriters", kNone, "MV = 1260.04\nSH = 1.537\nBC = 0.15834\n", 0, 0, 0.204f},
};
INSTANTIATE_TEST_SUITE_P(Setups, TolvSolveWindowTest, testing::ValuesIn(kWindowCases),
                         [](const testing::TestParamInfo<WindowCase>& info) { return std::string(info.param.name); });

struct SpinCase {
  const char* name;
  const char* twistLine;   // added to "22 LR HV.dat", which has no Twist key: left-hand
  const char* spinAt200;   // the command's spin_drift_in at 200 yd
  const char* totalAt200;  // the window's drift with the spin drift shown, in
};

void PrintTo(const SpinCase& c, std::ostream* out) { *out << c.name; }

class TolvSolveSpinDriftTest : public ProgramTest, public testing::WithParamInterface<SpinCase> {};

std::vector<std::string> CsvCells(const std::string& line) {
  std::vector<std::string> cells;
  for (size_t at = 0, end = 0; end != std::string::npos; at = end + 1) {
    end = line.find(',', at);
    cells.push_back(line.substr(at, end - at));
  }
  return cells;
}

// The window's drift in inches every 50 yd, as the wind-drift plot's table lists it
// with the spin drift shown or not.
std::map<std::string, std::string> WindowDrift(int64_t showSpin) {
  PanelState.PlotType = 7;
  PanelState.DriftOption = 0;
  PanelState.TableStep = 50;
  DisplayOptions.ShowSpinDrift = showSpin;
  UpdateUnitFactors();
  AuxTableLines lines;
  BuildAuxTableLines(PlotUnitTextsFromState(), lines);
  std::map<std::string, std::string> drift;
  for (const std::string& row : lines.body) {
    if (row.empty()) continue;
    drift[TrimSpaces(Utf8Left(row, 7))] = TrimSpaces(Utf8Mid(row, 7, 10));
  }
  return drift;
}

// In a 5 mph wind from 90 degrees the command's wind_drift_in and spin_drift_in add up
// to the window's drift with the spin drift shown; the spin drift is what showing it
// adds, with its sign, for either twist.
TEST_P(TolvSolveSpinDriftTest, WindAndSpinDriftAddUpToTheWindowsDrift) {
  const SpinCase& c = GetParam();
  WriteQuietPreferences();  // 5 mph from 90 degrees, yards and inches
  ::Setup = DefaultSetup;
  ::Setup.setupFileName = "Spin.dat";
  ASSERT_TRUE(SavePreferences());
  std::string setup;
  ASSERT_TRUE(ReadFileBytes(AppPaths.DataFolder + "22 LR HV.dat", setup));
  ASSERT_TRUE(WriteFileBytes(AppPaths.DataFolder + "Spin.dat", setup + c.twistLine));

  ASSERT_TRUE(StartUp(0, nullptr));
  for (const RecordedMessage& m : Messages) ADD_FAILURE() << m.title << ": " << m.text;
  const std::map<std::string, std::string> total = WindowDrift(1), windOnly = WindowDrift(0);

  const SolveRun run = RunSolve(home, "Spin.dat");
  ASSERT_EQ(run.status, 0);
  ASSERT_GT(run.rows.size(), 200u);
  for (int yd : {50, 100, 150, 200}) {
    const std::string range = std::to_string(yd);
    ASSERT_EQ(total.count(range), 1u) << range;
    const std::vector<std::string> row = CsvCells(run.rows[yd]);
    ASSERT_EQ(row.size(), 8u);
    const double wind = ParseReal(row[6]), spin = ParseReal(row[7]);
    const double shown = ParseReal(total.at(range)), shownWind = ParseReal(windOnly.at(range));
    // the command prints three decimals, the table two
    EXPECT_NEAR(wind + spin, shown, 0.0061) << "at " << range;
    EXPECT_NEAR(spin, shown - shownWind, 0.0101) << "at " << range;
    EXPECT_NEAR(wind, shownWind, 0.0051) << "at " << range;
    if (yd != 200) continue;
    EXPECT_EQ(row[7], c.spinAt200);
    EXPECT_EQ(total.at(range), c.totalAt200);
  }
}

const SpinCase kSpinCases[] = {
    {"LeftHandTwist", "", "-1.565", "-9.91"},  // -8.35 wind, -1.56 spin
    {"RightHandTwist", "Twist = 1\n", "1.565", "-6.78"},  // -8.35 wind, +1.56 spin
};
INSTANTIATE_TEST_SUITE_P(Twists, TolvSolveSpinDriftTest, testing::ValuesIn(kSpinCases),
                         [](const testing::TestParamInfo<SpinCase>& info) { return std::string(info.param.name); });

// The Summary's range table row with that label, "" when there is none.
std::string SummaryRow(const std::string& label) {
  for (int i = 0; i < CountGadgetItems(ListSummary); ++i) {
    const std::string line = GetGadgetItemText(ListSummary, i);
    if (TrimSpaces(Utf8Left(line, 22)) == label && Utf8Length(line) > 60) return line;
  }
  return "";
}

// The command's row at yard yd, split into its cells; empty when it has none.
std::vector<std::string> SolveRow(const SolveRun& run, int64_t yd) {
  for (const std::string& row : run.rows)
    if (row.rfind(std::to_string(yd) + ",", 0) == 0) return CsvCells(row);
  return {};
}

// The Summary's "Maximum Valid Range" row gives what the command prints at that yard
// (point of impact, velocity, energy), as every other landmark row does at its range:
// the last valid yard reads the yard before it in both.
TEST_F(ProgramTest, TheSummarysLastValidRangeRowIsTheCommandsRowThere) {
  StartQuietly();
  ASSERT_EQ(::Setup.setupFileName, "177 Airgun.dat");
  PanelState.PanelTab = 10;
  RefreshMainWindow(0);
  const SolveRun run = RunSolve(home, "'177 Airgun.dat'");
  ASSERT_EQ(run.status, 0);
  const std::string shown = SummaryRow("Maximum Valid Range");
  const std::vector<std::string> printed = SolveRow(run, Traj.MaxValidRange);
  ASSERT_FALSE(shown.empty());
  ASSERT_EQ(printed.size(), 8u);
  // a label cell of 22 and a range cell of 8, then cells of 10
  EXPECT_EQ(TrimSpaces(Utf8Mid(shown, 22, 8)), FormatReal(static_cast<double>(Traj.MaxValidRange), 1)) << shown;
  // the Summary rounds to fewer decimals than the command prints
  auto cell = [&](int at) { return ParseReal(TrimSpaces(Utf8Mid(shown, at, 10))); };
  EXPECT_NEAR(cell(30), ParseReal(printed[1]), 0.0051) << shown;  // PoI, in
  EXPECT_NEAR(cell(40), ParseReal(printed[3]), 0.051) << shown;   // velocity, ft/s
  EXPECT_NEAR(cell(50), ParseReal(printed[5]), 0.0051) << shown;  // energy, ft.lbf
}

}  // namespace
