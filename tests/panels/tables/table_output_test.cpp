// CSV bytes and the print layout of a finished table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "panels/tables/table_output.h"
#include "panels/tables/text_cells.h"
#include "platform/base/text.h"
#include "tests/panels/tables/tables_fixture.h"

// CsvLine splits on every run of spaces, drops leading and trailing ones and joins the pieces with
// commas. An all-blank line becomes empty, and multi-byte characters such as the degree sign stay
// whole.
TEST(TableCsv, LineConversion) {
  const std::pair<std::string, std::string> cases[] = {
      {"  Range   PoI    PoI", "Range,PoI,PoI"},
      {"Min. (a)", "Min.,(a)"},           // a space inside a cell splits it too
      {"Velocity    783.4", "Velocity,783.4"},
      {"    0        -1.75         ---", "0,-1.75,---"},
      {"", ""},
      {"     ", ""},
      {"(Yard)   (Inch)    (5.0 MPH @ 90)", "(Yard),(Inch),(5.0,MPH,@,90)"},
      {"  Angle°   ±1  ", "Angle°,±1"},
  };
  for (const auto& [line, csv] : cases) EXPECT_EQ(CsvLine(line), csv) << line;
}

// Every line, header or body, is trimmed and ends with a carriage return, and an empty header line
// stays as an empty record. Body lines of two characters or fewer once trimmed, here "0" and "50",
// are dropped. With the stringing flag set, each such short body line is written as a single space
// instead.
TEST(TableCsv, ShortBodyLinesAreSkippedExceptUnderTheStringingRule) {
  const std::vector<std::string> header = {" Range", "", "(Yard)"};
  const std::vector<std::string> body = {"", "     0", "    50", "   100", "  ", "  1000", ""};
  EXPECT_EQ(TableCsvText(header, body, false), "Range\r\r(Yard)\r100\r1000\r");
  EXPECT_EQ(TableCsvText(header, body, true), "Range\r\r(Yard)\r \r \r \r100\r \r1000\r \r");
}

class TableCsvFileTest : public TablesTest {};

TEST_F(TableCsvFileTest, ACustomTableWithoutColumnsKeepsOnlyItsLongRanges) {
  // Zeroing all ten custom slots leaves the range as the only column.
  for (int i = 0; i < 10; ++i) CustomColumns.CustomIndex[i] = 0;
  PanelState.TableType = 10;
  PanelState.TableExtent = 4;
  PanelState.TableStep = 50;
  // A valid range of 260 with a step of 50 makes 250 the last row.
  Traj.MaxValidRange = 260;
  const TableLines lines = Build();
  // rows 0, 50 and the blank lines are at most two characters once trimmed
  EXPECT_EQ(TableCsvText(lines.header, lines.body, false), "Range\r(Yard)\r100\r150\r200\r250\r");
}

TEST(TableCsvFile, NamesAndPaths) {
  EXPECT_EQ(TableCsvDefaultName(0), "POI Table.csv");
  EXPECT_EQ(TableCsvDefaultName(1), "Windage Table.csv");
  EXPECT_EQ(TableCsvDefaultName(10), "Custom Table.csv");
}

namespace {

// A fixed-pitch font: 0.6 em per character.
double Measure(const std::string& text, double size) { return 0.6 * size * static_cast<double>(Utf8Length(text)); }

// Body lines read as their own index, right-aligned with spaces, so they never start with the
// header letter 'H'.
std::vector<std::string> Numbered(int count, int width = 20) {
  std::vector<std::string> lines;
  for (int i = 0; i < count; ++i) lines.push_back(PadLeft(FormatInteger(i), width, " "));
  return lines;
}

}  // namespace

// On letter paper the text size stays 0.1 with a line height of 1.25 times that. The one-inch
// margins leave 9 inches, which is 72 lines of 0.125.
TEST(TablePrint, ALetterPageHolds72LinesHeaderIncluded) {
  const std::vector<std::string> header = {"H1", "H2"};
  const TablePrintPlan plan = PlanTablePrint(header, Numbered(70), false, 8.5, 11.0, Measure);
  EXPECT_DOUBLE_EQ(plan.textSize, 0.1);
  EXPECT_DOUBLE_EQ(plan.lineHeight, 0.125);
  EXPECT_EQ(plan.linesPerPage, 72);
  // 2 + 70 lines reach 72 after the last line: a page holding only the header follows
  EXPECT_EQ(plan.pages, 2);
  ASSERT_EQ(plan.lines.size(), 74u);
  // Entry 72 is the header printed again, on page 1 counting from 0, at the top margin.
  EXPECT_EQ(plan.lines[72].text, "H1");
  EXPECT_EQ(plan.lines[72].page, 1);
  EXPECT_DOUBLE_EQ(plan.lines[72].y, 1.0);
  for (const PrintedTableLine& line : plan.lines) {
    EXPECT_DOUBLE_EQ(line.x, 1.0);
    EXPECT_LE(line.y + plan.lineHeight, 11.0 - 1.0 + 1e-9);
    EXPECT_EQ(line.bold, line.text[0] == 'H');
  }
}

TEST(TablePrint, AWideLineShrinksTheWholePrint) {
  // 120 characters at 0.6 em need 6.5 / 72 inch or less: 0.090 after two steps
  const std::vector<std::string> body = {"short", std::string(100, 'x'), std::string(120, 'y')};
  const TablePrintPlan plan = PlanTablePrint({std::string(200, 'h')}, body, false, 8.5, 11.0, Measure);
  // The 200-character header does not set the size. At 0.09, 120 characters take 6.48 inches,
  // within the 6.5 the margins leave, and 80 lines of 0.1125 fill the 9 inches.
  EXPECT_NEAR(plan.textSize, 0.09, 1e-9);
  EXPECT_NEAR(plan.lineHeight, 0.1125, 1e-9);
  EXPECT_EQ(plan.linesPerPage, 80);
  // a page narrower than its margins still ends the search
  const TablePrintPlan narrow = PlanTablePrint({}, body, false, 1.5, 11.0, Measure);
  // A 1.5-inch page leaves no width for any size, yet the size still settles between 0.02 and
  // 0.025.
  EXPECT_GE(narrow.textSize, 0.02 - 1e-9);
  EXPECT_LT(narrow.textSize, 0.025);
}

TEST(TablePrint, EmptyLinesTakeTheirPlaceAndStringingPrintsItsOwnBoldLines) {
  std::vector<std::string> body = Numbered(80);
  body[0] = "";
  const TablePrintPlan plan = PlanTablePrint({"Head"}, body, true, 8.5, 11.0, Measure);
  ASSERT_GE(plan.lines.size(), 3u);
  EXPECT_EQ(plan.lines[0].text, "Head");
  EXPECT_DOUBLE_EQ(plan.lines[1].y, 1.25);  // body line 0 left its place empty
  int headers = 0;
  for (const PrintedTableLine& line : plan.lines) {
    if (line.text == "Head") ++headers;
    const int index = static_cast<int>(ParseInteger(line.text));
    if (line.text != "Head") {
      EXPECT_EQ(line.bold, index == 6 || index == 7) << line.text;
    }
  }
  // The 81 lines run past the 72 of a page, yet the header is not printed again.
  EXPECT_EQ(headers, 1);  // only on the first page
  EXPECT_EQ(plan.pages, 2);
}
