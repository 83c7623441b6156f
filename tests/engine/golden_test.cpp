// Golden files: the whole per-yard result of a few setups, compared with committed
// references in data/golden/ (every yard to 400, then every tenth).
//
// When a change of the results is intended, regenerate the references and review the
// difference before committing it:
//   TOLV_UPDATE_GOLDEN=1 build/tests/engine/tolv_engine_tests --gtest_filter='Golden*'
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine_fixture.h"

namespace {

// References live at this data directory plus "golden/", one text file per setup named after it,
// ending in ".txt".
const std::string kGoldenDir = std::string(TOLV_TEST_DATA_DIR) + "/golden/";

// Formats one value with a printf-style format into a 64-character cell; longer output would be
// cut short by snprintf, and the formats used here stay far below that.
void Append(std::string& out, const char* format, double value) {
  char cell[64];
  std::snprintf(cell, sizeof cell, format, value);
  out += cell;
}

// The solution of the current setup as fixed-decimal text.
std::string DescribeSolution() {
  const TrajectoryResults& t = Traj;
  std::string out;
  // The two integer results are written exactly with to_string; the float scalars below get five
  // decimals.
  out += "max_valid_range " + std::to_string(t.MaxValidRange) + "\n";
  out += "zero_is_far " + std::to_string(t.ZeroIsFar) + "\n";
  const struct { const char* name; float value; } scalars[] = {
      {"apogee_range", t.ApogeeRange},     {"apogee_height", t.ApogeeHeight}, {"moa_peak_range", t.MoaPeakRange},
      {"near_zero", t.NearZeroRange},      {"far_zero", t.FarZeroRange},      {"near_pbr", t.NearPbr},
      {"far_pbr", t.FarPbr},               {"launch_angle_moa", t.LaunchAngleMoA},
      {"los_lod_range", t.LosLodRange},    {"iz", ::Setup.IZ},
  };
  for (const auto& s : scalars) {
    out += s.name;
    Append(out, " %.5f\n", s.value);
  }
  out += "yd poi height velocity time dwell wind zone spin angle hvel vvel hacc vacc\n";
  // Every yard below 400, then every tenth: for a MaxValidRange of 925 the rows are 0 to 400, then
  // 410 up to 920, and yard 925 itself is left out.
  for (int64_t yd = 0; yd <= t.MaxValidRange; yd += yd < 400 ? 1 : 10) {
    const struct { const char* format; double value; } cells[] = {
        {" %.4f", t.TrajPoI[yd]},          {" %.4f", t.TrajHeight[yd]},        {" %.3f", t.TrajVelocity[yd]},
        {" %.5f", t.TrajTime[yd]},         {" %.5f", t.TrajDwellTime[yd]},     {" %.4f", t.TrajWindDrift[yd]},
        {" %.4f", t.TrajPartialDrift[yd]}, {" %.4f", t.TrajSpinDrift[yd]},     {" %.5f", t.TrajImpactAngle[yd]},
        {" %.3f", t.TrajHorizVelocity[yd]}, {" %.4f", t.TrajVertVelocity[yd]}, {" %.5f", t.TrajHorizAccel[yd]},
        {" %.5f", t.TrajVertAccel[yd]},
    };
    out += std::to_string(yd);
    for (const auto& cell : cells) Append(out, cell.format, cell.value);
    out += "\n";
  }
  return out;
}

bool ReadFile(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  text = buffer.str();
  return true;
}

// The text goes to a ".tmp" file first and is renamed over the reference only after a complete
// write, so a failed write leaves the old reference in place.
bool WriteFileReplacing(const std::string& path, const std::string& text) {
  const std::string temporary = path + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!(out << text)) return false;
  }
  return std::rename(temporary.c_str(), path.c_str()) == 0;
}

// Counts the digits after the point: "1.2345" gives 4, and "12" gives 0.
int DecimalsOf(const std::string& token) {
  const auto dot = token.find('.');
  return dot == std::string::npos ? 0 : static_cast<int>(token.size() - dot - 1);
}

// Compares token by token; numbers may differ by one unit of their last decimal (a
// rounding flip on another machine), nothing else may differ.
std::string FirstDifference(const std::string& want, const std::string& got) {
  std::istringstream a(want), b(got);
  std::string lineA, lineB;
  for (int line = 1;; ++line) {
    const bool moreA = static_cast<bool>(std::getline(a, lineA));
    const bool moreB = static_cast<bool>(std::getline(b, lineB));
    // Both texts ending on the same line means no difference, reported as the empty string.
    if (!moreA && !moreB) return "";
    if (moreA != moreB) return "line " + std::to_string(line) + ": one file ends early";
    std::istringstream ta(lineA), tb(lineB);
    std::string x, y;
    while (true) {
      const bool hasX = static_cast<bool>(ta >> x);
      const bool hasY = static_cast<bool>(tb >> y);
      if (!hasX && !hasY) break;
      const std::string where = "line " + std::to_string(line) + ": want \"" + lineA + "\", got \"" + lineB + "\"";
      if (hasX != hasY) return where;
      if (x == y) continue;
      char* endX = nullptr;
      char* endY = nullptr;
      const double vx = std::strtod(x.c_str(), &endX), vy = std::strtod(y.c_str(), &endY);
      // A token that is not wholly a number must match exactly, so a changed name such as "a"
      // against "b" is reported.
      if (*endX != '\0' || *endY != '\0') return where;
      // The allowed gap is 1.5 units of the wanted token's last decimal: for 1.2345, 1.2346
      // (0.0001) passes and 1.2348 (0.0003) fails.
      if (std::fabs(vx - vy) > 1.5 * std::pow(10.0, -DecimalsOf(x))) return where;
    }
  }
}

class GoldenTest : public EngineTest {};

TEST_F(GoldenTest, SolutionsMatchTheReferences) {
  // With the variable set to any value the test rewrites the references instead of comparing
  // against them.
  const bool update = std::getenv("TOLV_UPDATE_GOLDEN") != nullptr;
  for (const TestSetup& setup : kTestSetups) {
    SCOPED_TRACE(setup.name);
    // Starting each setup from reset state keeps the previous setup's solution, including its
    // launch angle, out of this one.
    ResetEngineState();
    ApplyTestSetup(setup);
    // As the refresh does it: a solution, then another one with that launch angle.
    SolveTrajectory(0.0f);
    SolveTrajectory(0.0f);
    const std::string got = DescribeSolution();
    const std::string path = kGoldenDir + setup.name + ".txt";
    if (update) {
      ASSERT_TRUE(WriteFileReplacing(path, got)) << path;
      // In update mode nothing is compared, so this test cannot fail on differing results then.
      continue;
    }
    std::string want;
    ASSERT_TRUE(ReadFile(path, want)) << "missing reference " << path << " (see the header of golden_test.cpp)";
    // An empty result means every token matched; otherwise the message shows the first differing
    // line in full.
    EXPECT_EQ(FirstDifference(want, got), "");
  }
}

TEST_F(GoldenTest, ComparisonCatchesAChangedDigit) {
  // The last digit differs by one unit and is accepted as a rounding flip.
  EXPECT_EQ(FirstDifference("a 1.2345\n", "a 1.2346\n"), "");
  EXPECT_NE(FirstDifference("a 1.2345\n", "a 1.2348\n"), "");
  EXPECT_NE(FirstDifference("a 1.2345\nb 2\n", "a 1.2345\n"), "");
  EXPECT_NE(FirstDifference("a 1.2345\n", "b 1.2345\n"), "");
}

}  // namespace
