/*
 * Lays out the calibration target page in inches from the shared Setup, Reticle and UnitFactors
 * state. CalibrationRows turns the scope mode into range rows through CalibrationRange. Columns
 * stacks those rows under repeated headings. CalibrationLayout adds the title and closing note and
 * places the picture. Extent then measures how much page everything takes.
 */
#include "panels/graphics/calibration/calibration.h"

#include <algorithm>
#include <cmath>

#include "engine/reticle_config.h"
#include "engine/state.h"
#include "engine/units.h"
#include "panels/tables/text_cells.h"
#include "platform/base/text.h"

namespace {

constexpr double MoaInchesPerYard = 95.49296596425384;
// Estimated advance per character is 0.6 x 0.15 = 0.09 in; Extent counts the text's bytes, so a
// 20-character line is taken as 1.8 in wide.
constexpr double CharWidth = 0.6 * CalibrationFontSize;  // Courier New advances 0.6 em

std::string Row(const std::string& mag, double magnification, bool metre) {
  // Yards from CalibrationRange scaled to the display unit; e.g. pixelsPerMoa 4, CMAG 10,
  // magnification 10 gives 4 x 0.0175 x 95.49 x 10 / 10 ≈ 6.68 yd before the factor.
  const double range = CalibrationRange(magnification) * UnitFactors.RangeUnit;
  return PadRight(mag, 6, " ") + FormatReal(range, metre ? 2 : 1);
}

void Headings(std::vector<CalibrationLine>& lines, double x, double y, const std::string& unit) {
  lines.push_back({x, y, PadRight("MAG", 6, " ") + "Range", true});
  lines.push_back({x, y + CalibrationLineStep, PadRight("(x)", 5, " ") + "(" + unit + ")", true});
}

// Rows in columns of `perColumn` from (x0, top), each column `columnStep` to the right
// with its own headings at headingY; returns the y of the lowest row.
double Columns(std::vector<CalibrationLine>& lines, const std::vector<std::string>& rows, double x0, double columnStep,
               int perColumn, double headingY, double top, const std::string& unit) {
  double lowest = top;
  for (size_t i = 0; i < rows.size(); ++i) {
    // With 15 per column, row 17 lands in column 1 at its third place: x = x0 + columnStep, y =
    // top + 2 line steps; each new column opens with its own headings.
    const size_t column = i / static_cast<size_t>(perColumn), inColumn = i % static_cast<size_t>(perColumn);
    const double x = x0 + static_cast<double>(column) * columnStep;
    if (inColumn == 0) Headings(lines, x, headingY, unit);
    const double y = top + static_cast<double>(inColumn) * CalibrationLineStep;
    lines.push_back({x, y, rows[i], false});
    lowest = std::max(lowest, y);
  }
  return lowest;
}

void TitleLines(std::vector<CalibrationLine>& lines, const CalibrationTexts& texts) {
  lines.push_back({0.5, 0.5, "TOLV Calibration Target", false});
  lines.push_back({0.5, 0.6875, "\"" + texts.menuLabel + "\"", false});
  lines.push_back({0.5, 0.875, Setup.ScopeMode == 1 ? " Cal Mag: N/A" : " Cal Mag:" + texts.calMag, false});
}

void Extent(CalibrationPage& page) {
  // The picture sits at pictureX in portrait and at pictureY in landscape, the other offset being
  // 0, so the need starts at that offset plus 7.35 in and grows with any text reaching further.
  page.neededWidth = (page.landscape ? 0.0 : page.pictureX) + CalibrationPrintedSize;
  page.neededHeight = (page.landscape ? page.pictureY : 0.0) + CalibrationPrintedSize;
  for (const CalibrationLine& line : page.lines) {
    page.neededWidth = std::max(page.neededWidth, line.x + CharWidth * static_cast<double>(line.text.size()));
    page.neededHeight = std::max(page.neededHeight, line.y + CalibrationLineStep);
  }
}

}  // namespace

double CalibrationRange(double magnification) {
  // Guards the division below: a CMAG of 0 gives range 0 for every row.
  if (Setup.CMAG == 0.0f) return 0.0;
  return static_cast<double>(Reticle.pixelsPerMoa) * CalibrationInchPerPixel * MoaInchesPerYard * magnification /
         static_cast<double>(Setup.CMAG);
}

std::vector<std::string> CalibrationRows(bool landscape, bool metre) {
  std::vector<std::string> rows;
  // Mode 0 gives 60 rows for magnifications 1 to 60, modes 1 and 2 one row each, and any other
  // mode none, leaving no headings.
  switch (Setup.ScopeMode) {
    case 0:
      for (int m = 1; m <= 60; ++m) rows.push_back(Row(FormatReal(m, 1), m, metre));
      break;
    case 1: rows.push_back(Row(landscape ? "N/S" : "N/A", Setup.CMAG, metre)); break;
    case 2: rows.push_back(Row(FormatReal(Setup.MAG, 1), Setup.MAG, metre)); break;
    default: break;
  }
  return rows;
}

CalibrationPage CalibrationLayout(double pageWidth, double pageHeight, const CalibrationTexts& texts) {
  CalibrationPage page;
  // A square page, or one whose height does not compare greater (NaN), is laid out landscape.
  page.landscape = !(pageHeight > pageWidth);
  TitleLines(page.lines, texts);
  const std::vector<std::string> rows = CalibrationRows(page.landscape, texts.metre);
  const bool many = Setup.ScopeMode == 0;
  const std::string ranges = std::string("Range") + (many ? "s are" : " is");
  if (!page.landscape) {
    page.pictureX = (pageWidth - CalibrationPrintedSize) / 2.0;
    // a fixed scope's single row stands a line lower than the others
    const double top = Setup.ScopeMode == 2 ? 7.28125 : 7.09375;
    const double lowest = Columns(page.lines, rows, 1.5, 1.5, 15, 6.625, top, texts.rangeUnit);
    page.lines.push_back(
        {1.75, lowest + 2.0 * CalibrationLineStep, ranges + " measured from target To scope's focal plane.", true});
  } else {
    page.pictureY = (pageHeight - CalibrationPrintedSize) / 2.0;
    // The text starts at 7.5 in, right of the 7.35-in picture at x 0, in columns of 30, so 60 rows
    // take two columns.
    const double lowest = Columns(page.lines, rows, 7.5, 1.5, 30, 1.0, 1.46875, texts.rangeUnit);
    page.lines.push_back({7.4, lowest + 2.0 * CalibrationLineStep, ranges + " measured from", true});
    page.lines.push_back({7.4, lowest + 3.0 * CalibrationLineStep, "target to scope's focal plane.", true});
  }
  Extent(page);
  return page;
}
