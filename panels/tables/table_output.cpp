/*
 * Turns the lists' finished lines into CSV text and into a print plan. CsvLine normalises one
 * line, and TableCsvText applies it to every header line and to the body lines that are not blank.
 * PlanTablePrint picks one text size with FittingTextSize, then feeds the header and body through
 * a PrintCursor that places each line and starts a new page once the page's line count is reached.
 * The caller supplies the text measure and does the actual writing or drawing.
 */
#include "panels/tables/table_output.h"

#include <algorithm>
#include <cmath>

#include "platform/base/files.h"
#include "platform/base/text.h"

std::string CsvLine(const std::string& line) {
  std::string text = TrimSpaces(line);
  size_t length;
  // One pass may leave runs longer than two spaces only partly collapsed, so the pass repeats
  // until the length stops changing; for example, four spaces may come back as two, and the next
  // pass makes them one.
  do {
    length = text.size();
    text = ReplaceText(text, "  ", " ");
  } while (text.size() != length);
  return ReplaceText(text, " ", ",");
}

std::string TableCsvText(const std::vector<std::string>& header, const std::vector<std::string>& body,
                         bool stringingRule) {
  std::string out;
  for (const std::string& line : header) out += CsvLine(line) + "\r";
  for (const std::string& line : body) {
    // Utf8Length counts characters, not bytes. Trimmed lines of 0 to 2 characters are treated as
    // blank, and under the stringing rule they keep their place as " " followed by CR.
    if (Utf8Length(TrimSpaces(line)) > 2)
      out += CsvLine(line) + "\r";
    else if (stringingRule)
      out += " \r";
  }
  return out;
}

std::string TableCsvDefaultName(int64_t tableType) {
  switch (tableType) {
    case 0: return "POI Table.csv";
    case 1: return "Windage Table.csv";
    case 2: return "Ballistics Table.csv";
    case 3: return "Ballistics Esoteric Table.csv";
    case 4: return "Range Envelope Table.csv";
    case 5: return "Inclined Shooting Table.csv";
    case 6: return "PBR Table.csv";
    case 7: return "Cant Table.csv";
    case 8: return "Reference Cd Table.csv";
    case 9: return "Stringing Table.csv";
    case 10: return "Custom Table.csv";
    default: return "Table.csv";
  }
}

namespace {

constexpr double kMargin = 1.0;       // inches, left and top; the same kept right and bottom
constexpr double kStartSize = 0.1;    // inches
// Each shrink of the text size, in inches.
constexpr double kSizeStep = 0.005;
constexpr double kSmallestSize = 0.02;

// The size only shrinks, and it is carried from one line to the next, so the result fits the
// widest body line. On paper 8.5 inches wide, a line may measure at most 6.5 inches. The floor
// check stops the search near 0.02 even if nothing fits.
double FittingTextSize(const std::vector<std::string>& body, double pageWidth, const MeasurePrintText& measure) {
  double size = kStartSize;
  for (const std::string& line : body)
    while (measure(line, size) + 2 * kMargin > pageWidth && size - kSizeStep >= kSmallestSize) size -= kSizeStep;
  return size;
}

// Holds a reference to the plan being built. Put advances y by one line height even for an empty
// text, so a blank line leaves a gap but adds no PrintedTableLine. Lines land on page pages - 1,
// so NewPage raises pages before any later Put.
struct PrintCursor {
  TablePrintPlan& plan;
  double y = kMargin;
  int count = 0;
  void Put(const std::string& text, bool bold) {
    if (!text.empty()) plan.lines.push_back({plan.pages - 1, kMargin, y, text, bold});
    y += plan.lineHeight;
    ++count;
  }
  void NewPage() {
    ++plan.pages;
    y = kMargin;
    count = 0;
  }
};

}  // namespace

TablePrintPlan PlanTablePrint(const std::vector<std::string>& header, const std::vector<std::string>& body,
                              bool stringingRule, double pageWidth, double pageHeight,
                              const MeasurePrintText& measure) {
  TablePrintPlan plan;
  plan.textSize = FittingTextSize(body, pageWidth, measure);
  // Line height is 1.25 times the text size; for example, 0.1 gives 0.125.
  plan.lineHeight = plan.textSize * 5 / 4;
  // An 11-inch page at 0.125 inch per line gives (11 - 2) / 0.125 = 72 lines, header included.
  plan.linesPerPage = static_cast<int>(std::nearbyint((pageHeight - 2 * kMargin) / plan.lineHeight));
  // A page too short for the header and one line would break after every line.
  const int fewest = static_cast<int>(header.size()) + 1;
  const int perPage = std::max(plan.linesPerPage, fewest);
  PrintCursor cursor{plan};
  for (const std::string& line : header) cursor.Put(line, true);
  bool bold = false;
  for (size_t i = 0; i < body.size(); ++i) {
    cursor.Put(body[i], bold);
    // bold is set after the Put, so it applies to the following line. Under the stringing rule,
    // body indices 6 and 7 print bold.
    bold = stringingRule && (i == 5 || i == 6);
    // The check follows the Put, so a page holds perPage lines before it breaks. The new page
    // repeats the header only without the stringing rule. Bold is cleared there, so a break right
    // after index 5 or 6 drops the bold from the next line.
    if (cursor.count >= perPage) {
      cursor.NewPage();
      if (!stringingRule)
        for (const std::string& line : header) cursor.Put(line, true);
      bold = false;
    }
  }
  return plan;
}
