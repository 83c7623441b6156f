// The Vertical Stringing table: the low (a), nominal (b) and high (c) loads side by
// side: their velocity, BC, zeros and last valid range, then per range their points of
// impact, the deviations of (a) and (c) from (b) and the span from (a) to (c).
//
// Zero sentinels of the varied loads: -1 no search could start, 0 nothing found;
// both, and any zero below 0, read "N/A". Cells beyond a load's last valid range read
// "N/A" too.
#include <cmath>

#include "data/options.h"
#include "engine/accessors.h"
#include "engine/derived_tables.h"
#include "engine/state.h"
#include "engine/units.h"
#include "panels/tables/tables_internal.h"
#include "panels/tables/text_cells.h"
#include "platform/base/text.h"

namespace {

constexpr int kNominal = 0, kLow = 1, kHigh = 2;
constexpr int kCaseOrder[] = {kLow, kNominal, kHigh};  // columns (a), (b), (c)

float Stringing(int row, int column) { return Derived.StringingTable[row][column]; }

// One comparison row: label, the three cases' cells and the unit cell.
std::string CompareRow(const std::string& label, const std::string (&cells)[3], const std::string& unit, int unitWidth) {
  return TrimTrailingSpaces(TextCell(label, 12) + TextCell(cells[0], 12) + TextCell(cells[1], 12) +
                            TextCell(cells[2], 12) + TextCell(unit, unitWidth));
}

// The zero range of column of each case as a range, "N/A" where the search found none.
std::string ZeroCell(int row, int column, const TableSetup& s) {
  const float zero = Stringing(row, column);
  const bool none = row == kLow ? !(zero > 0.0f) : zero < 0.0f;
  return none ? std::string("N/A") : FormatReal(zero / s.yardsPerRangeUnit, 1 + s.extra);
}

void AddComparisonRows(const TableSetup& s, TableLines& lines) {
  const int d = s.extra;
  const int64_t velocityUnit = PickEntry(Units.StateMV, 3);
  const std::string velocityText = VelocityUnits[velocityUnit].label;
  const std::string rangeText = RangeUnits[PickEntry(Units.StateTR, 3)].label;
  const int velocityDecimals = (velocityUnit == 2 ? 3 : 1) + d;
  std::string velocity[3], bc[3], nearZero[3], farZero[3], last[3];
  for (int i = 0; i < 3; ++i) {
    const int row = kCaseOrder[i];
    velocity[i] = FormatReal(static_cast<double>(Stringing(row, 0)) * s.velocityFactor, velocityDecimals);
    bc[i] = FormatReal(Stringing(row, 6), 4);
    nearZero[i] = ZeroCell(row, 1, s);
    farZero[i] = ZeroCell(row, 2, s);
    last[i] = FormatReal(Stringing(row, 4) / s.yardsPerRangeUnit, 1 + d);
  }
  lines.body.push_back(CompareRow("Velocity", velocity, velocityText, 12));
  lines.body.push_back(CompareRow("BC[" + DragLawShortName() + "]", bc, "Lbf/In²", 14));
  lines.body.push_back(CompareRow("Near.ZR", nearZero, rangeText, 12));
  lines.body.push_back(CompareRow("Far.ZR", farZero, rangeText, 12));
  lines.body.push_back(CompareRow("Max.TR", last, rangeText, 12));
}

}  // namespace

void BuildStringingTable(const TableSetup& setup, TableLines& lines) {
  TableSetup s = setup;
  // the rows may run on to the high load's last valid yard
  if (PanelState.TableExtent == 4) s.tableEnd = CapTableEnd(std::nearbyint(Stringing(kHigh, 4)));
  lines.header.insert(lines.header.begin(), TextCell("Item", 12) + TextCell("Min. (a)", 13) + TextCell("Nom. (b)", 12) +
                                                TextCell("Max. (c)", 12) + TextCell("Unit", 11));
  AddComparisonRows(s, lines);
  lines.body.push_back("");
  lines.body.push_back(TrimTrailingSpaces(TextCell("Range", 12) + TextCell("PoI(a)", 13) + TextCell("PoI(b)", 12) +
                                          TextCell("PoI(c)", 12) + TextCell("PoI(a-b)", 12) + TextCell("PoI(c-b)", 12) +
                                          TextCell("Span(a-c)", 12)));
  const std::string length = "(" + std::string(SightHeightUnits[PickEntry(Units.StateSH, 3)].label) + ")";
  std::string unitLine = TextCell("(" + std::string(RangeUnits[PickEntry(Units.StateTR, 3)].label) + ")", 12);
  for (int i = 0; i < 6; ++i) unitLine += TextCell(length, 12);
  lines.body.push_back(TrimTrailingSpaces(unitLine));
  lines.body.push_back("");

  const float lastLow = Stringing(kLow, 4) / s.yardsPerRangeUnit;
  const float lastNominal = Stringing(kNominal, 4) / s.yardsPerRangeUnit;
  const float lastHigh = Stringing(kHigh, 4) / s.yardsPerRangeUnit;
  const int decimals = s.lengthDecimals + s.extra;
  auto cell = [&](bool beyond, double value) {
    return TextCell(beyond ? std::string("N/A") : FormatReal(value * s.lengthFactor, decimals), 12);
  };
  AddRangeRows(s, 11, [&](float r, float x) {
    const double low = StringLowPoIAt(x);
    const double nominal = PoIAt(x);
    const double high = StringHighPoIAt(x);
    const bool beyondLow = r > lastLow;
    const bool beyondNominal = r > lastNominal;
    return cell(beyondLow, low) + cell(beyondNominal, nominal) +
           cell(r > lastHigh || (beyondNominal && beyondLow), high) + cell(beyondLow, low - nominal) +
           cell(beyondNominal, high - nominal) + cell(beyondLow, high - low);
  }, lines);
}
