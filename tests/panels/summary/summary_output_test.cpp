// The report taken out of the program: the text file's bytes and the print layout on
// pages of several sizes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "panels/summary/summary_text.h"

namespace {

// Builds `count` rows: four header rows, filler rows numbered by their index, and a last row of a
// single space. Rows(170) gives rows 4 to 168 as filler and row 169 as " ".
std::vector<std::string> Rows(int count) {
  std::vector<std::string> rows = {"", " TOLV V2.4.1 Physical, Input And Calculated Data Summary", " (Summary Compiled x)", ""};
  while (static_cast<int>(rows.size()) < count - 1) rows.push_back("  Row " + std::to_string(rows.size()) + " = 1.0 °C");
  rows.push_back(" ");
  return rows;
}

}  // namespace

// Each row is followed by a lone CR with no LF, a blank row gives just the CR, and no rows give no
// bytes.
TEST(SummaryOutputTest, FileHoldsEveryRowEndedByCarriageReturnAlone) {
  const std::vector<std::string> rows = {"", " Title", "  Air Density = 1.2 Kg/m³", "  ―――", " "};
  EXPECT_EQ(SummaryFileBytes(rows), "\r Title\r  Air Density = 1.2 Kg/m\xC2\xB3\r  \xE2\x80\x95\xE2\x80\x95\xE2\x80\x95\r \r");
  EXPECT_EQ(SummaryFileBytes({}), "");
}

TEST(SummaryOutputTest, PrintPagesHoldWhatFitsAboveTheBottomMargin) {
  struct Case {
    const char* page;
    double width, height;
    int perPage;
  };
  const Case cases[] = {
      {"A4 portrait", 8.27, 11.69, 64},     {"Letter portrait", 8.5, 11.0, 60},
      {"Legal portrait", 8.5, 14.0, 66},    {"A4 landscape", 11.69, 8.27, 40},
      {"Letter landscape", 11.0, 8.5, 40},  {"A5 landscape", 8.27, 5.83, 25},
      {"a page smaller than its margins", 3.0, 1.5, 1},
  };
  // 170 rows are enough to run past one page on every size tested.
  const std::vector<std::string> rows = Rows(170);
  for (const Case& c : cases) {
    const TablePrintPlan plan = PlanSummaryPrint(rows, c.width, c.height);
    EXPECT_EQ(plan.linesPerPage, c.perPage) << c.page;
    // Ceiling division: 64 rows per page on A4 gives (170 + 63) / 64 = 3 pages.
    EXPECT_EQ(plan.pages, (170 + c.perPage - 1) / c.perPage) << c.page;
    EXPECT_DOUBLE_EQ(plan.textSize, 0.12);
    for (const PrintedTableLine& line : plan.lines) {
      EXPECT_DOUBLE_EQ(line.x, 1.0);
      EXPECT_GE(line.y, 1.0);
      // On the 3.0 × 1.5 page, the area above the bottom margin ends at 0.5, above the first
      // line's 1.0, so the bottom check is skipped there.
      if (c.perPage > 1) {
        EXPECT_LE(line.y + plan.textSize, c.height - 1.0 + 1e-9) << c.page << " " << line.text;
      }
    }
  }
}

TEST(SummaryOutputTest, PrintKeepsRowOrderAndBoldensTheTitleRows) {
  const std::vector<std::string> rows = Rows(140);
  const TablePrintPlan plan = PlanSummaryPrint(rows, 8.27, 11.69);
  // blank rows take their place but print nothing
  size_t printed = 0;
  // Rows 0 and 3 are blank, so 138 of the 140 rows print.
  for (const std::string& row : rows) printed += row.empty() ? 0 : 1;
  ASSERT_EQ(plan.lines.size(), printed);
  // Blank row 0 takes the first slot without printing, so row 1 is the first printed line.
  EXPECT_EQ(plan.lines[0].text, rows[1]);
  EXPECT_TRUE(plan.lines[0].bold);
  EXPECT_TRUE(plan.lines[1].bold);
  EXPECT_FALSE(plan.lines[2].bold);
  // Row 1 sits one slot below the top margin because row 0 took the first slot.
  EXPECT_NEAR(plan.lines[0].y, 1.15, 1e-9);
  EXPECT_EQ(plan.lines[0].page, 0);
  // row 64 is the first of page 2, at the top again
  for (const PrintedTableLine& line : plan.lines) {
    // Row 64's text is unique, so only one line is checked here.
    if (line.text != rows[64]) continue;
    EXPECT_EQ(line.page, 1);
    EXPECT_NEAR(line.y, 1.0, 1e-9);
  }
  EXPECT_EQ(plan.lines.back().text, " ");
  // 140 rows at 64 per page fill three pages, so the last row is on page index 2.
  EXPECT_EQ(plan.lines.back().page, 2);
}
