// The whole report, byte for byte, for the built-in setup "177 Airgun.dat" with fixed
// outside facts (date, timings, folder listings, hardware), in both formats and two
// sets of units: Yard, Inch, Ft/s, Lbf.s and Metre, mm, Mach, N.s.
//
// The reference files are golden/<name>.txt, written as the text export writes them
// (every line ended by CR). When a change of the report is intended, regenerate them:
//   TOLV_REGENERATE_GOLDEN=1 build/tests/panels/summary/tolv_summary_tests --gtest_filter='SummaryGolden*'
// and look at the difference before committing it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>

#include "data/reticle_config_file.h"
#include "data/setup_file.h"
#include "resources/embedded.h"
#include "tests/panels/summary/summary_fixture.h"
#include "tests/platform/scratch.h"

namespace {

struct GoldenCase {
  const char* name;
  uint8_t verbose;
  int64_t range, length, velocity, momentum;
};

const GoldenCase kGoldenCases[] = {
    {"177-airgun-verbose-imperial", 1, 1, 0, 0, 0},
    {"177-airgun-concise-imperial", 0, 1, 0, 0, 0},
    {"177-airgun-verbose-metric", 1, 2, 2, 2, 2},
    {"177-airgun-concise-metric", 0, 2, 2, 2, 2},
};

void PrintTo(const GoldenCase& c, std::ostream* os) { *os << c.name; }

// The built-in setup's values, read through the setup reader from its own bytes.
void LoadBuiltInSetup(const std::string& name) {
  ScratchFolder scratch;
  const EmbeddedFile* file = FindEmbeddedFile("setups/" + name);
  ASSERT_NE(file, nullptr) << name;
  const std::string path = scratch.path + name;
  WriteAll(path, std::string(reinterpret_cast<const char*>(file->data), file->size));
  ASSERT_TRUE(LoadSetupFromPath(path));
  ::Setup.setupFileName = name;
  // its reticle's marks, from the program's own copy
  const std::string reticle = BuiltInReticleName(static_cast<int>(::Setup.RetID));
  const EmbeddedFile* config = FindEmbeddedFile("reticles/" + reticle + ".txt");
  ASSERT_NE(config, nullptr) << reticle;
  WriteAll(scratch.path + "reticle.txt", std::string(reinterpret_cast<const char*>(config->data), config->size));
  ASSERT_TRUE(LoadReticleConfigFile(scratch.path + "reticle.txt", ::Setup.RetID, reticle));
}

}  // namespace

class SummaryGoldenTest : public SummaryTest, public ::testing::WithParamInterface<GoldenCase> {};

TEST_P(SummaryGoldenTest, ReportMatchesItsReference) {
  const GoldenCase& c = GetParam();
  LoadBuiltInSetup("177 Airgun.dat");
  RecalculateAll();
  DisplayOptions.LongSummary = c.verbose;
  Units.StateTR = c.range;
  Units.StateSH = c.length;
  Units.StateMV = c.velocity;
  PlotOptions.UseMomentumUnit = c.momentum;
  const std::string bytes = SummaryFileBytes(Build());
  const std::string path = std::string(TOLV_SUMMARY_GOLDEN_DIR) + c.name + ".txt";
  if (std::getenv("TOLV_REGENERATE_GOLDEN") != nullptr) WriteAll(path, bytes);
  const std::string expected = ReadAll(path);
  ASSERT_FALSE(expected.empty()) << "missing reference " << path;
  EXPECT_EQ(bytes, expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Formats, SummaryGoldenTest, ::testing::ValuesIn(kGoldenCases),
                         [](const ::testing::TestParamInfo<GoldenCase>& info) {
                           std::string n = info.param.name;
                           for (char& ch : n)
                             if (ch == '-') ch = '_';
                           return n;
                         });
