// The item fields, the focus of the editor and the Clear item with a real editor.
#include "app/context_menus.h"
#include "app/services.h"
#include "tests/app/shell_fixture.h"
#include "tools/statistics/statistics.h"

namespace {

class StatsFieldsTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    BuildMainWindow();
  }

  void Analyse(const std::string& text) {
    SetGadgetText(EdStats, text);
    NormaliseStatsEditor();
  }
};

TEST_F(StatsFieldsTest, ItemFieldsAreReadWithoutSignAndClamped) {
  std::string text;
  for (int i = 1; i <= 25; ++i) text += std::to_string(800 + i % 4) + "\n";
  Analyse(text);
  ASSERT_EQ(Stats.StatsCount, 25);
  struct Case {
    int field;
    const char* typed;
    int64_t first, last;  // before: 1 and 25
    const char* shownFirst;
    const char* shownLast;
  };
  const Case cases[] = {
      {GadStatsFirst, "-4", 4, 25, "-4", "25"},     // read without its sign, nothing clamped
      {GadStatsFirst, "abc", 1, 25, "1", "25"},     // no number reads 0, clamped to 1
      {GadStatsFirst, "  7x", 7, 25, "  7x", "25"},
      {GadStatsFirst, "24", 23, 25, "23", "25"},    // three items at least
      {GadStatsLast, "999", 1, 25, "1", "25"},
      {GadStatsLast, "2", 1, 25, "1", "25"},   // too short a stretch: the whole list
      {GadStatsFirst, "9223372036854775807", 23, 25, "23", "25"},
      {GadStatsLast, "-9223372036854775808", 1, 25, "1", "25"},
  };
  for (const Case& c : cases) {
    StatsOptions.STATS_FIRST = 1;
    StatsOptions.STATS_LAST = 25;
    SetGadgetText(GadStatsFirst, "1");
    SetGadgetText(GadStatsLast, "25");
    SetGadgetText(c.field, c.typed);
    if (c.field == GadStatsFirst) ReadStatsFirstItem(c.typed);
    else ReadStatsLastItem(c.typed);
    EXPECT_EQ(StatsOptions.STATS_FIRST, c.first) << c.typed;
    EXPECT_EQ(StatsOptions.STATS_LAST, c.last) << c.typed;
    EXPECT_EQ(GetGadgetText(GadStatsFirst), c.shownFirst) << c.typed;
    EXPECT_EQ(GetGadgetText(GadStatsLast), c.shownLast) << c.typed;
  }
}

TEST_F(StatsFieldsTest, ClearAsksOnlyAboveThreeValuesAndAlwaysReadsTheEditor) {
  Analyse("1\n2\n3");
  Stats.StatsFileName = "three.txt";
  HandleContextMenuItem(133);
  EXPECT_TRUE(RecordedMessages().empty());
  EXPECT_EQ(GetGadgetText(EdStats), "");
  EXPECT_EQ(Stats.StatsLength, 0);
  EXPECT_EQ(Stats.StatsCount, 0);
  EXPECT_EQ(Stats.StatsMarker, StatsNoData);
  EXPECT_EQ(Stats.StatsFileName, "");

  // four values: asked first; No keeps them, the editor is analysed all the same
  Analyse("1\n2\n3\n4");
  Stats.StatsFileName = "four.txt";
  SetGadgetText(EdStats, "1\n2\n3\n4\n5.5");
  SetMessageBoxHook([](const std::string&, const std::string&, int) { return static_cast<int>(AnswerNo); });
  HandleContextMenuItem(133);
  EXPECT_EQ(Stats.StatsFileName, "four.txt");
  EXPECT_EQ(Stats.StatsLength, 5);
  EXPECT_EQ(GetGadgetText(EdStats), "1.0\n2.0\n3.0\n4.0\n5.5");
  EXPECT_EQ(Stats.StatsMarker, StatsNoData);  // until the next draw recomputes it
}

// Ten readings typed with a decimal comma in one and a word among them: the comma reads as
// a point, and the word leaves the editor with its line named, not in silence.
TEST_F(StatsFieldsTest, AnalysingNamesTheLinesThatAreNoNumbers) {
  Analyse("560.1\n561,4\n559.8\nabc\n560.9\n561.2\n560.0\n559.5\n560.7\n561.0\n560.3");
  EXPECT_EQ(Stats.StatsCount, 10);
  EXPECT_FLOAT_EQ(Stats.StatsValues[1], 561.4f);
  EXPECT_EQ(GetGadgetText(EdStats).substr(0, 18), "560.1\n561.4\n559.8\n");
  ASSERT_EQ(RecordedMessages().size(), 1u);
  EXPECT_EQ(RecordedMessages().front(),
            "Lines Left Out|This line is no number and is left out of the analysis:\rline 4: \"abc\"");

  RecordedMessages().clear();
  Analyse("560.1\n\n561,4\n  \n559.8");  // empty lines hold nothing to name
  EXPECT_EQ(Stats.StatsCount, 3);
  EXPECT_TRUE(RecordedMessages().empty());
}

}  // namespace
