// A finished text table (header lines and body lines, as the lists show them) put
// into a CSV file or laid out for printing. Neither looks at computed values: what
// the lists hold, with its units and decimals, is what goes out.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// One list line as one CSV line: spaces trimmed at both ends, each run of spaces
// made one comma (a space inside a cell's text too: "Min. (a)" gives "Min.,(a)").
// Without the line end.
std::string CsvLine(const std::string& line);

// The file's bytes: UTF-8 without a byte-order mark, every line ended by CR alone.
// Header lines all go out, empty ones as a lone CR. Body lines of at most 2
// characters after trimming (the blank lines) are skipped; under the stringing rule
// they go out as " " + CR instead.
std::string TableCsvText(const std::vector<std::string>& header, const std::vector<std::string>& body,
                         bool stringingRule);

// The file name the Save Table as CSV dialog offers for a table kind.
std::string TableCsvDefaultName(int64_t tableType);

// ---- Printing ---------------------------------------------------------------

struct PrintedTableLine {
  int page = 0;      // 0 the first page
  double x = 1.0;    // inches from the page's left edge
  double y = 1.0;    // inches from its top
  std::string text;  // never empty: an empty line prints nothing but takes its place
  bool bold = false;
};

struct TablePrintPlan {
  double textSize = 0.1;   // inches, the same for the whole print
  double lineHeight = 0.125;
  int linesPerPage = 0;    // header lines included
  int pages = 1;
  std::vector<PrintedTableLine> lines;
};

// Width in inches of a text in the print font (regular) at a size in inches.
using MeasurePrintText = std::function<double(const std::string& text, double size)>;

// Lays a table out on pages of the given size (inches): a 1-inch margin left and
// top, the same reserve right and bottom; the text size starts at 0.1 inch and
// shrinks by 0.005 until every body line fits (never below 0.02 inch, so a page
// narrower than its margins still ends the search). The header lines go out bold at
// the top of every page (only on the first under the stringing rule, where body
// lines 6 and 7 print bold instead).
TablePrintPlan PlanTablePrint(const std::vector<std::string>& header, const std::vector<std::string>& body,
                              bool stringingRule, double pageWidth, double pageHeight,
                              const MeasurePrintText& measure);
