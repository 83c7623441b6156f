#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "panels/tables/text_cells.h"
#include "platform/base/text.h"

TEST(TextCells, PadLeftAndPadRight) {
  struct Case {
    std::string text;
    int64_t width;
    std::string fill;
    std::string left;
    std::string right;
  };
  const Case cases[] = {
      {"PoI", 12, " ", "         PoI", "PoI         "},
      {"123456789", 5, " ", "12345", "12345"},  // cut at the end in both
      {"exact", 5, " ", "exact", "exact"},
      {"", 4, " ", "    ", "    "},
      {"abc", 0, " ", "", ""},
      {"abc", -3, " ", "", ""},
      {"abc", 5, "", "", ""},                    // empty fill gives nothing
      {"7", 3, "ab", "aa7", "7aa"},              // first fill character only
      // symbols count as one character each
      {"Angle°", 10, " ", "    Angle°", "Angle°    "},
      {"∆△°²³±―●", 8, " ", "∆△°²³±―●", "∆△°²³±―●"},
      {"∆△°²³±―●", 3, " ", "∆△°", "∆△°"},
      {"±1", 4, " ", "  ±1", "±1  "},
      {"", 5, "―", "―――――", "―――――"},           // the report's rule
      {"x", 3, "●", "●●x", "x●●"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + " / " + std::to_string(c.width) + " / " + c.fill);
    EXPECT_EQ(PadLeft(c.text, c.width, c.fill), c.left);
    EXPECT_EQ(PadRight(c.text, c.width, c.fill), c.right);
    if (!c.fill.empty()) {
      EXPECT_EQ(Utf8Length(PadLeft(c.text, c.width, c.fill)), c.width > 0 ? c.width : 0);
    }
  }
}

TEST(TextCells, CellsKeepInnerSpacesAndLinesLoseTrailingOnes) {
  EXPECT_EQ(PadLeft(" a ", 5, " "), "   a ");
  EXPECT_EQ(TrimTrailingSpaces("  12  3   "), "  12  3");
  EXPECT_EQ(TrimTrailingSpaces("     "), "");
  EXPECT_EQ(TrimTrailingSpaces("Angle°  "), "Angle°");
}

// Headings are never cut: one wider than its column takes the blanks of the headings
// after it, which keep their places while blanks are left.
TEST(TextCells, HeadingsRunOnIntoTheBlanksOfTheNextColumns) {
  const struct {
    std::vector<HeadingCell> cells;
    std::string line;
  } cases[] = {
      {{{"(Yard)", 6}, {"(mm)", 12}}, "(Yard)        (mm)"},
      {{{"(Metre)", 6}, {"(mm)", 12}}, "(Metre)       (mm)"},
      {{{"(Metre)", 6}, {"(m.dot)", 8}, {"(clk)", 6}}, "(Metre)(m.dot) (clk)"},  // the next gives up its blank
      {{{"(Metre)", 6}, {"(Grainf.s)", 10}, {"(GA2)", 10}}, "(Metre)(Grainf.s)    (GA2)"},
      {{{"(Metre)", 6}}, "(Metre)"},
      {{{"∆ Vert", 4}, {"°", 3}}, "∆ Vert°"},  // characters, not bytes
  };
  for (const auto& c : cases) {
    EXPECT_EQ(HeadingLine(c.cells), c.line);
    int64_t columns = 0;
    for (const HeadingCell& cell : c.cells) columns += cell.width;
    EXPECT_GE(Utf8Length(c.line), columns) << c.line;
  }
}
