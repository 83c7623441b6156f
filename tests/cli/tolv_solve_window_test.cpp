// tolv-solve against the window itself: the program starts on a home folder whose
// preferences hold setup values of their own and whose setup file lacks keys, and the
// command run on the same folder prints the window's numbers, line by line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/projectile_db.h"
#include "data/setup_file.h"
#include "engine/drag.h"
#include "platform/base/files.h"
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

}  // namespace
