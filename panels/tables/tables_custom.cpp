// The Custom table: up to ten chosen columns (CustomIndex slots) against range.
//
// Column codes: 0 blank, 1-5 PoI (length, MoA, mil, dots, clicks), 6-10 drift (the
// same), 11 velocity, 12 energy, 13 momentum, 14 drop from the bore line, 15-17
// elapsed, dwell and vacuum time, 18-19 velocity components, 20-21 acceleration
// components, 22-23 reference and projectile Cd, 24 drag force, 25 constant-Cd BC,
// 26 penetration, 27 line of departure, 28 power factor, 29 impact angle.
// A code outside 0..29 (only from a hand-edited preferences file) is skipped.
#include "data/options.h"
#include "engine/accessors.h"
#include "engine/derived.h"
#include "engine/scope.h"
#include "engine/state.h"
#include "engine/units.h"
#include "panels/tables/custom_columns.h"
#include "panels/tables/tables_internal.h"
#include "panels/tables/text_cells.h"

namespace {

// kWidth is the character width of every value cell; kSlots is the number of CustomIndex slots
// read.
constexpr int kWidth = 10;
constexpr int kSlots = 10;

// Code 0 passes this check, so a blank slot still takes a column: empty header texts and a cell of
// spaces.
bool KnownCode(int64_t code) { return code >= 0 && code <= 29; }

struct ColumnHeader {
  std::string title;
  std::string unit;
};

// Returns the two header texts of a column: the title line and the unit line. The length,
// velocity, energy and momentum units come from the setup labels, so they follow the table's unit
// selections. Code 0 and unknown codes give two empty texts.
ColumnHeader CustomHeader(int64_t code, const TableSetup& s) {
  const std::string dot = "(" + TableDotUnitName() + ")";
  const std::string law = DragLawShortName();
  switch (code) {
    case 1: return {"PoI", s.lengthLabel};
    case 2: return {"PoI", "(MoA)"};
    case 3: return {"PoI", "(Mil)"};
    case 4: return {"PoI", dot};
    case 5: return {"PoI", "(clk)"};
    case 6: return {"Drift", s.lengthLabel};
    case 7: return {"Drift", "(MoA)"};
    case 8: return {"Drift", "(Mil)"};
    case 9: return {"(Drift)", dot};
    case 10: return {"Drift", "(clk)"};
    case 11: return {"Velocity", s.velocityLabel};
    case 12: return {"Energy", s.energyLabel};
    case 13: return {"Momentum", s.momentumLabel};
    case 14: return {"Drop", s.lengthLabel};
    case 15: return {"Elapsed", "(sec)"};
    case 16: return {"Dwell", "(sec)"};
    case 17: return {"Vacuum", "(sec)"};
    case 18: return {"Vel.H", s.velocityLabel};
    case 19: return {"Vel.V", s.velocityLabel};
    case 20: return {"Acc.H", "(g)"};
    case 21: return {"Acc.V", "(g)"};
    case 22: return {"Cd.ref", law};
    case 23: return {"Cd.proj", law};
    case 24: return {"Drag", Units.StateWT == 1 ? "(Gram)" : "(Grain)"};
    case 25: return {"Cd=0.204", "(BC)"};
    case 26: return {"Pen.", s.lengthLabel};
    case 27: return {"LoD", s.lengthLabel};
    case 28: return {"Power", "Factor"};
    case 29: return {"Impact", "Angle°"};
    default: return {"", ""};
  }
}

// Both pad on the left to kWidth, so values and texts line up right-aligned under their headings.
std::string Value(double value, int decimals) { return NumberCell(value, decimals, kWidth); }
std::string Fixed(const char* text) { return TextCell(text, kWidth); }

// The impact angle in degrees, as the column's unit says, whichever unit the plots use.
double ImpactAngleDegrees(float r) {
  // When ShowImpactAsDeg1 is not 1, the plot value is taken as minutes and divided by 60; for
  // example, 90 becomes 1.5.
  const double angle = PlotValue(20, 0, r);
  return PlotOptions.ShowImpactAsDeg1 == 1 ? angle : angle / 60.0;
}

// Codes 1..10: the point of impact and the drift in their five forms. The drift and its
// angles take the sign of the Wind Drift table; each click column the sign of its angles.
double PoIOrDriftValue(int64_t code, const TableSetup& s, float x) {
  // The PoI click column (5) is negated and the drift click column (10) is not, while the drift
  // length and angle columns (6 to 9) are all negated.
  switch (code) {
    case 1: return static_cast<double>(PoIAt(x)) * s.lengthFactor;
    case 2: return PoIToMoA(x, PoIAt(x));
    case 3: return DropToMil(x, PoIAt(x));
    case 4: return DropToDotsAtMag(x, PoIAt(x));
    case 5: return -static_cast<double>(ClicksAt(1, x, PoIAt(x)));
    case 6: return -static_cast<double>(WindDriftAt(x)) * s.lengthFactor;
    case 7: return -static_cast<double>(PoIToMoA(x, WindDriftAt(x)));
    case 8: return -static_cast<double>(DropToMil(x, WindDriftAt(x)));
    case 9: return -static_cast<double>(DropToDotsAtMag(x, WindDriftAt(x)));
    case 10: return ClicksAt(1, x, WindDriftAt(x));
    default: return 0.0;
  }
}

}  // namespace

// For example, centimetres (lengthDecimals 1) with ExtraDecimals on give 2 decimals for codes 1,
// 6, 26 and 27. Code 14 (drop), the angle columns and the acceleration columns fall to the default
// of 2 plus the extra.
int CustomDecimals(int64_t code, const TableSetup& s) {
  const int d = s.extra;
  switch (code) {
    case 1: case 6: case 26: case 27: return s.lengthDecimals + d;
    case 5: case 10: return d;
    case 11: case 18: case 19: return s.velocityDecimals + d;
    case 13: return s.momentumDecimals + d;
    case 15: case 16: case 17: case 25: return 4 + d;
    // the two drag coefficients keep 4 decimals whatever ExtraDecimals says
    case 22: case 23: return 4;
    case 24: return 1 + d;
    case 29: return 3 + d;
    default: return 2 + d;
  }
}

namespace {

// A text from CustomColumnText, such as "---" or "N/A", takes the place of the number, padded to
// the same width.
std::string CustomCell(int64_t code, const TableSetup& s, float r, float x) {
  if (code == 0) return Fixed("");
  const std::string text = CustomColumnText(code, r);
  if (!text.empty()) return Fixed(text.c_str());
  return Value(CustomColumnValue(code, s, r, x), CustomDecimals(code, s));
}

}  // namespace

std::string CustomColumnText(int64_t code, float r) {
  // The first row from AddRangeRows starts at exactly 0, so the exact comparison marks only that
  // row.
  const bool atMuzzle = r == 0;
  const bool dots = Setup.ReticleType == 0;
  switch (code) {
    case 2: case 3: case 5: return atMuzzle ? "---" : "";
    // When the reticle type is not 0, dot columns 4 and 9 read "N/A" on every row. Column 9 has no
    // muzzle "---" case, unlike column 4.
    case 4: return !dots ? "N/A" : (atMuzzle ? "---" : "");
    case 9: return dots ? "" : "N/A";
    case 25: return atMuzzle ? "------" : "";
    default: return "";
  }
}

// Codes 13, 24, 28 and 29 read the plot values at the table range r. The others use x in yards.
double CustomColumnValue(int64_t code, const TableSetup& s, float r, float x) {
  if (code >= 1 && code <= 10) return PoIOrDriftValue(code, s, x);
  switch (code) {
    case 11: return static_cast<double>(VelocityAt(x)) * s.velocityFactor;
    case 12: return static_cast<double>(EnergyFtLbf(VelocityAt(x), Setup.WT)) * UnitFactors.EnergyUnit;
    case 13: return PlotValue(17, 0, r);
    case 14: return static_cast<double>(HeightAt(x)) * s.lengthFactor;
    case 15: return TimeAt(x);
    case 16: return DwellTimeAt(x);
    // x is in yards, so 3 * x is feet; over the muzzle velocity it gives the time without drag.
    // For example, 300 yd at 3000 gives 0.3 s. A zero MV gives 0 instead of a division by zero.
    case 17: return Setup.MV != 0 ? 3.0 * x / Setup.MV : 0.0;
    case 18: return static_cast<double>(HorizVelocityAt(x)) * s.velocityFactor;
    case 19: return static_cast<double>(VertVelocityAt(x)) * s.velocityFactor;
    case 20: return HorizAccelAt(x);
    case 21: return VertAccelAt(x);
    case 22: return ReferenceCdAt(VelocityAt(x), s.speedOfSound);
    case 23: return ReferenceCdAt(VelocityAt(x), s.speedOfSound) * s.formFactor;
    case 24: return PlotValue(18, 0, r);
    case 25: return ConstCdEquivalentBC(Setup.MV, VelocityAt(x), x);
    case 26: return static_cast<double>(PenetrationInches(VelocityAt(x))) * s.lengthFactor;
    case 27: return static_cast<double>(LineOfDepartureHeight(x)) * s.lengthFactor;
    case 28: return PlotValue(23, 0, r);
    case 29: return ImpactAngleDegrees(r);
    default: return 0.0;
  }
}

// True when any slot holds any listed code; an empty list gives false.
bool CustomSlotsUse(std::initializer_list<int64_t> codes) {
  for (int slot = 0; slot < kSlots; ++slot)
    for (int64_t code : codes)
      if (CustomColumns.CustomIndex[slot] == code) return true;
  return false;
}

// The header loop and the row loop walk the same slots with the same KnownCode filter, so each
// heading stays above its cells. Skipping a code in one loop but not the other would shift every
// later column.
void BuildCustomTable(const TableSetup& s, TableLines& lines) {
  std::vector<HeadingCell> titles = {{"Range", 6}};
  std::vector<HeadingCell> units = {{s.rangeLabel, 6}};
  for (int slot = 0; slot < kSlots; ++slot) {
    const int64_t code = CustomColumns.CustomIndex[slot];
    if (!KnownCode(code)) continue;
    const ColumnHeader header = CustomHeader(code, s);
    titles.push_back({header.title, kWidth});
    units.push_back({header.unit, kWidth});
  }
  lines.header.push_back(TrimTrailingSpaces(HeadingLine(titles)));
  lines.header.push_back(TrimTrailingSpaces(HeadingLine(units)));
  AddRangeRows(s, 6, [&](float r, float x) {
    std::string row;
    for (int slot = 0; slot < kSlots; ++slot) {
      const int64_t code = CustomColumns.CustomIndex[slot];
      if (KnownCode(code)) row += CustomCell(code, s, r, x);
    }
    return row;
  }, lines);
}
