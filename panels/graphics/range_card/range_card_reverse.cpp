// The reverse side's range table: one row per range step from RC_START, four chosen
// columns of 10 characters, the point-blank range marked beside the rows it covers.
#include <algorithm>

#include "data/options.h"
#include "engine/trajectory.h"
#include "engine/units.h"
#include "panels/graphics/range_card/range_card.h"
#include "panels/tables/custom_columns.h"
#include "panels/tables/tables_text.h"
#include "panels/tables/text_cells.h"
#include "platform/base/text.h"

namespace {

constexpr int CellWidth = 10;
constexpr int FirstRowY = 56;
constexpr int RowStep = 16;
constexpr int LastRowY = 600;

int64_t Ed() { return PanelState.ExtraDecimals; }

std::string Fixed(double value, int64_t decimals) {
  return FormatReal(value, static_cast<int>(std::clamp<int64_t>(decimals, 0, 30)));
}

// A row at a zero range shows 0 in the point-of-impact columns.
bool AtZeroRange(float r) { return r == Traj.NearZeroRange || r == Traj.FarZeroRange; }
bool TakesZeroRule(int64_t code) { return code == 1 || code == 2 || code == 3 || code == 5; }

bool KnownCode(int64_t code) { return code >= 0 && code <= 29; }

// The decimals of the Tables panel's Custom table, with the card's own extra decimals
// and momentum unit (the one its heading names); the drag force shows one decimal more
// than in the table. Extra decimals are held to a range no sum can leave the 0..30 a
// cell shows, so a damaged value cannot wrap.
int64_t CardDecimals(int64_t code, const TableSetup& table) {
  if (code == 24) return 2 + Ed();
  TableSetup s = table;
  s.extra = static_cast<int>(std::clamp<int64_t>(Ed(), -64, 64));
  s.momentumDecimals = static_cast<int>(CardMomentumDecimals());
  return CustomDecimals(code, s);
}

// One cell at display range `range` of the unit s was computed for.
std::string CardCell(int64_t code, const TableSetup& s, float range) {
  if (!KnownCode(code) || code == 0) return "";
  const std::string text = CustomColumnText(code, range);
  if (!text.empty()) return text;
  const float r = static_cast<float>(static_cast<double>(range) * s.yardsPerRangeUnit);
  if (TakesZeroRule(code) && AtZeroRange(r)) return Fixed(0.0, CardDecimals(code, s));
  return Fixed(CustomColumnValue(code, s, range, r), CardDecimals(code, s));
}

}  // namespace

// The texts name the units the cell's heading shows; the number reads the same unit
// selections through the table's set-up.
std::string ReverseCell(int64_t code, float range, const RangeCardTexts& /*texts*/) {
  return CardCell(code, ComputeTableSetup(), range);
}

std::string ReverseHeading1(int64_t code) {
  static const char* const Headings[] = {"",        "PoI",     "PoI",    "PoI",   "PoI",   "PoI",      "Drift",
                                         "Drift",   "Drift",   "Drift",  "Drift", "Velocity", "Energy", "Mom.",
                                         "Drop",    "Elapsed", "Dwell",  "Vacuum", "Vel.H", "Vel.V",   "Acc.H",
                                         "Acc.V",   "Cd.ref",  "Cd.proj", "Drag", "Cd=0.204", "Pen.",  "LoD",
                                         "Power",   "Impact"};
  return KnownCode(code) ? Headings[code] : "";
}

std::string ReverseHeading2(int64_t code, const RangeCardTexts& t) {
  switch (code) {
    case 1: case 6: case 14: case 26: case 27: return t.shUnit;
    case 2: case 7: return "MoA";
    case 3: case 8: return "mil";
    case 4: case 9: return TableDotUnitName();
    case 5: case 10: return "click";
    case 11: case 18: case 19: return t.mvUnit;
    case 12: return t.energyUnit;
    case 13: return CardMomentumUnit();
    case 15: case 16: case 17: return "Sec.";
    case 20: case 21: return "(g)";
    case 22: case 23: return DragLawShortName();
    case 24: return t.weightEntry == 0 ? "Grain" : "Gram";
    case 25: return "BC";
    case 28: return "Factor";
    case 29: return "Angle°";
    default: return "";
  }
}

ReverseTable BuildReverseTable(const RangeCardTexts& texts) {
  PanelStateRecord& p = PanelState;
  // a step of 0 would divide by zero and never end; the card stores nothing
  const int64_t step = std::max<int64_t>(1, p.RangeCardStep);
  const int64_t start = RangeCardStartOnStep(p.RC_START, step);
  ReverseTable table;
  table.heading1 = PadLeft("Range", CellWidth, " ");
  table.heading2 = PadLeft(texts.rangeUnit, CellWidth, " ");
  const int64_t* columns = CustomColumns.CustomRCIndex;
  for (int c = 0; c < 4; ++c) {
    if (!KnownCode(columns[c])) continue;
    table.heading1 += PadLeft(ReverseHeading1(columns[c]), CellWidth, " ");
    table.heading2 += PadLeft(ReverseHeading2(columns[c], texts), CellWidth, " ");
  }
  const double unit = UnitFactors.RangeUnit;
  if (!(unit > 0.0)) return table;
  const TableSetup setup = ComputeTableSetup();
  const double yardsPerUnit = setup.yardsPerRangeUnit;
  const bool markPbr = DisplayOptions.ShowLabelPBR2 != 0;
  int y = FirstRowY;
  for (int64_t range = start; static_cast<double>(Traj.MaxValidRange) * unit > range;
       range += step) {
    // the row's own range in yards, where the Tables panel reads the same display range
    const float r = static_cast<float>(static_cast<double>(range) * yardsPerUnit);
    ReverseRow row;
    row.y = y;
    if (markPbr && r >= Traj.NearPbr && r <= Traj.FarPbr) {
      if (table.nearRow == 0) table.nearRow = y;
      if (DisplayOptions.ShowLabelPBR1 == 1) row.colour = CardDarkGreen;
    }
    if (markPbr && r >= Traj.FarPbr && table.farRow == 0) table.farRow = y;
    row.text = PadLeft(FormatInteger(range), 8, " ") + "  ";
    for (int c = 0; c < 4; ++c) {
      if (!KnownCode(columns[c])) continue;
      row.text += PadLeft(CardCell(columns[c], setup, static_cast<float>(range)), CellWidth, " ");
    }
    table.rows.push_back(row);
    y += RowStep;
    if (y > LastRowY) break;
  }
  // the lines end below the last row drawn when the table ends inside the range
  if (table.farRow == 0 && table.nearRow != 0) table.farRow = y;
  return table;
}

std::string ReversePbrText(const RangeCardTexts& texts) { return "PBR @ " + texts.iz + " " + texts.izUnit; }

double ReversePbrTextY(int nearRow, int farRow, double w, int height) {
  double ty = farRow != 0 ? (farRow + nearRow + w) / 2.0 : (height + w - 64.0) / 2.0;
  if (48.0 + w > ty) ty = 32.0 + w;
  return ty;
}
