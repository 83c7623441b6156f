// The editor's rules: which lines are numbers, and how the editor is rewritten.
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
      {"7,", "7,"},
      {"-5", "-5"},
      {"-.5", "-.5"},
      {"3.14159", "3.1415"},
      {"12345", "12345"},
      {"123456789", "123456789"},
      {"0.123456789", "0.1234"},  // cut to nine characters, then to four decimals
      {"12345678.9", "12345678."},
      {"900.", "900."},
      {"", ""},
      {"abc", ""},
      {"5-", ""},
      {"1.2.3", ""},
      {".", ""},
      {"-", ""},
      {",", ""},
      {"1,234", ""},
      {"1 2", ""},
      {"1\t2", ""},
      {"+5", ""},
      {"1e5", ""},
      // lines that used to be read as another number
      {"12,5", ""},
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
      {"12,5\n3", "3", 0, 1},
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

TEST_F(StatisticsTest, AnalysingTheEditorComputesTheWholeList) {
  NormaliseStatsText("1\n2\n3\n4\n");
  EXPECT_EQ(Stats.StatsMarker, 4);
  EXPECT_FLOAT_EQ(StatsResults.StatsMean, 2.5f);
}

}  // namespace
