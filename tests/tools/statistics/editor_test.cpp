// The editor's rules: which lines are numbers, and how the editor is rewritten.
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "tests/tools/statistics/stats_fixture.h"
#include "tools/statistics/editor.h"

namespace {

TEST(StatsNumberTest, AcceptedAndRefusedLines) {
  struct Case {
    const char* line;
    const char* accepted;
  };
  const Case cases[] = {
      {"12", "12"},
      {".5", ".5"},
      {"7,", "7."},
      {"-5", "-5"},
      {"-.5", "-.5"},
      {"3.14159", "3.1415"},
      {"12345", "12345"},
      {"123456789", "123456789"},
      {"0.123456789", "0.1234"},  // cut to nine characters, then to four decimals
      {"12345678.9", "12345678."},
      {"900.", "900."},
      // a decimal comma is a decimal point, as in every field
      {"561,4", "561.4"},
      {"12,5", "12.5"},
      {"1,234", "1.234"},
      {"-,5", "-.5"},
      {"0,123456789", "0.1234"},
      {"", ""},
      {"abc", ""},
      {"5-", ""},
      {"1.2.3", ""},
      {"1,2.3", ""},
      {"1,2,3", ""},
      {".", ""},
      {"-", ""},
      {",", ""},
      {"1 2", ""},
      {"1\t2", ""},
      {"+5", ""},
      {"1e5", ""},
      // lines that used to be read as another number
      {",,", ""},
      {"-.", ""},
      {"-,", ""},
      {"7,,", ""},
      {"-5-3", ""},
      {"--5", ""},
      {"1234567890", ""},
      {"0.1234567x", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(SanitiseStatsNumber(c.line), c.accepted) << '"' << c.line << '"';
}

TEST(StatsNumberTest, DecimalsByMagnitude) {
  struct Case {
    double largest;
    int typed, decimals;
  };
  const Case cases[] = {{9.4, 9, 4}, {9.5, 9, 3}, {12, 4, 3}, {99.4, 9, 3}, {850, 9, 2}, {999.6, 9, 1},
                        {9999, 9, 1}, {12345, 9, 0}, {12, 0, 0}, {-50, 2, 2}, {5, 1, 1}};
  for (const Case& c : cases) EXPECT_EQ(StatsDecimalsFor(c.largest, c.typed), c.decimals) << c.largest;
}

TEST_F(StatisticsTest, EditorIsRewrittenFromItsSamples) {
  struct Case {
    const char* typed;
    const char* shown;
    int64_t decimals, samples;
  };
  const Case cases[] = {
      {"12\n .5 \nabc\n7,\n3.14159", "12.000\n0.500\n7.000\n3.141", 3, 4},
      {"12\n15", "12\n15", 0, 2},
      {"-.5\n1\n2", "-0.5\n1.0\n2.0", 1, 3},
      {"812.5\r\n815\r\n\r\n809.25", "812.50\n815.00\n809.25", 2, 3},
      {"", "", 0, 0},
      {"abc\n\n", "", 0, 0},
      {"12,5\n3", "12.5\n3.0", 1, 2},
      // a sample of -9999 is a sample; it no longer ends the list
      {"-9999\n1\n2", "-9999\n1\n2", 0, 3},
  };
  for (const Case& c : cases) {
    ResetStatistics();
    EXPECT_EQ(NormaliseStatsText(c.typed), c.shown) << c.typed;
    EXPECT_EQ(Stats.StatsDecimals, c.decimals) << c.typed;
    EXPECT_EQ(Stats.StatsLength, c.samples) << c.typed;
    EXPECT_EQ(Stats.StatsCount, c.samples) << c.typed;
  }
}

// What each typed line gives: a reading, nothing (a line of blanks), or its number and
// text among the lines named as no numbers.
TEST_F(StatisticsTest, TypedLinesAreReadOrNamed) {
  struct Case {
    const char* typed;
    std::vector<float> read;
    std::vector<std::pair<int64_t, const char*>> named;
  };
  const Case cases[] = {
      {"561,4", {561.4f}, {}},
      {"561.4", {561.4f}, {}},
      {"  561,4  ", {561.4f}, {}},
      {"7,", {7.0f}, {}},
      {",5", {0.5f}, {}},
      {"-0,5", {-0.5f}, {}},
      {"", {}, {}},
      {"   ", {}, {}},
      {"\n\n", {}, {}},
      {"abc", {}, {{1, "abc"}}},
      {"  abc  ", {}, {{1, "  abc  "}}},
      {"1,2,3", {}, {{1, "1,2,3"}}},
      {"1.234,5", {}, {{1, "1.234,5"}}},
      {"561 4", {}, {{1, "561 4"}}},
      {"5-", {}, {{1, "5-"}}},
      {"-", {}, {{1, "-"}}},
      {"560.1\n561,4\n\nabc\n562\r\nx1", {560.1f, 561.4f, 562.0f}, {{4, "abc"}, {6, "x1"}}},
  };
  for (const Case& c : cases) {
    ResetStatistics();
    std::vector<RefusedStatsLine> refused;
    NormaliseStatsText(c.typed, &refused);
    ASSERT_EQ(Stats.StatsLength, static_cast<int64_t>(c.read.size())) << c.typed;
    for (size_t i = 0; i < c.read.size(); ++i) EXPECT_FLOAT_EQ(Stats.StatsValues[i], c.read[i]) << c.typed;
    ASSERT_EQ(refused.size(), c.named.size()) << c.typed;
    for (size_t i = 0; i < c.named.size(); ++i) {
      EXPECT_EQ(refused[i].number, c.named[i].first) << c.typed;
      EXPECT_EQ(refused[i].text, c.named[i].second) << c.typed;
    }
  }
}

TEST(StatsNumberTest, TheMessageNamesTheLinesLeftOut) {
  EXPECT_EQ(RefusedStatsLinesText({{4, "abc"}}), "This line is no number and is left out of the analysis:\rline 4: \"abc\"");
  std::vector<RefusedStatsLine> many;
  for (int64_t i = 1; i <= 12; ++i) many.push_back({i, i == 1 ? " \t0123456789012345678901234567 " : "x"});
  EXPECT_EQ(RefusedStatsLinesText(many),
            "These lines are no numbers and are left out of the analysis:\rline 1: \"012345678901234567890123...\""
            "\rline 2: \"x\"\rline 3: \"x\"\rline 4: \"x\"\rline 5: \"x\"\rline 6: \"x\"\rline 7: \"x\"\rline 8: \"x\""
            "\rline 9: \"x\"\rline 10: \"x\"\rand 2 more");
}

TEST_F(StatisticsTest, EditorKeepsTheFirstTwoHundredLines) {
  std::string typed;
  for (int i = 1; i <= 201; ++i) typed += std::to_string(i) + "\n";
  const std::string shown = NormaliseStatsText(typed);
  EXPECT_EQ(Stats.StatsLength, 200);
  EXPECT_EQ(shown.substr(shown.size() - 4), "\n200");
  // a refused line among the first 200 leaves a gap for none: 199 samples
  NormaliseStatsText("x\n" + typed);
  EXPECT_EQ(Stats.StatsLength, 199);
}

// Readings typed with more digits than the editor shows: the first analysis computes
// the statistics of the readings as shown, so a second analysis of the shown list
// changes nothing, and a fresh analysis of the shown list gives the same. The last list
// rounds into a size that shows fewer decimals (99.4996 shows as 99.50).
TEST_F(StatisticsTest, AnalysingTwiceChangesNothing) {
  const struct {
    const char* typed;
    const char* shown;
  } cases[] = {
      {"561.234\n563.387\n561.236\n562.118\n561.905", "561.23\n563.39\n561.24\n562.12\n561.91"},
      {"3.14159\n2.71828\n1.41421", "3.1415\n2.7182\n1.4142"},
      {"99.4996\n98.1234\n97.5678", "99.50\n98.12\n97.57"},
  };
  const auto same = [](const StatsResultsRecord& a, const StatsResultsRecord& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    ResetStatistics();
    ASSERT_EQ(NormaliseStatsText(c.typed), c.shown);
    const StatsResultsRecord first = StatsResults;
    const int64_t decimals = Stats.StatsDecimals;
    EXPECT_EQ(NormaliseStatsText(c.shown), c.shown);
    EXPECT_TRUE(same(StatsResults, first));
    EXPECT_EQ(Stats.StatsDecimals, decimals);
    ResetStatistics();
    EXPECT_EQ(NormaliseStatsText(c.shown), c.shown);
    EXPECT_TRUE(same(StatsResults, first));
  }
}

TEST_F(StatisticsTest, AnalysingTheEditorComputesTheWholeList) {
  NormaliseStatsText("1\n2\n3\n4\n");
  EXPECT_EQ(Stats.StatsMarker, 4);
  EXPECT_FLOAT_EQ(StatsResults.StatsMean, 2.5f);
}

}  // namespace
