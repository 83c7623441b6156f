// The reverse side's range table: one row per range step from RC_START, four chosen
// columns of 10 characters, the point-blank range marked beside the rows it covers.
#include <algorithm>
#include <cmath>

#include "data/options.h"
#include "engine/accessors.h"
#include "engine/atmosphere.h"
#include "engine/derived.h"
#include "engine/drag.h"
#include "engine/reticle_config.h"
#include "engine/scope.h"
#include "engine/state.h"
#include "engine/trajectory.h"
#include "engine/units.h"
#include "panels/graphics/range_card/range_card.h"
#include "panels/tables/tables_internal.h"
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

int64_t LengthDecimals(const RangeCardTexts& t) { return 2 - t.shEntry; }
int64_t VelocityDecimals(const RangeCardTexts& t) { return t.mvEntry == 2 ? 3 : 1; }

// A row at a zero range shows 0 in the point-of-impact columns.
bool AtZeroRange(float r) { return r == Traj.NearZeroRange || r == Traj.FarZeroRange; }

bool KnownCode(int64_t code) { return code >= 0 && code <= 29; }

// Codes 1..5: the point of impact in its five forms; the angle forms have no value at
// the muzzle.
std::string PoICell(int64_t code, float r, const RangeCardTexts& t) {
  const int64_t ed = Ed();
  const bool muzzle = r == 0.0f;
  const bool zero = AtZeroRange(r);
  const float poi = PoIAt(r);
  switch (code) {
    case 1: return Fixed(zero ? 0.0 : static_cast<double>(poi) * UnitFactors.LengthUnit, LengthDecimals(t) + ed);
    case 2: return muzzle ? "---" : Fixed(zero ? 0.0 : PoIToMoA(r, poi), 2 + ed);
    case 3: return muzzle ? "---" : Fixed(zero ? 0.0 : DropToMil(r, poi), 2 + ed);
    case 4:
      if (Setup.ReticleType != 0) return "N/A";
      return muzzle ? "---" : Fixed(DropToDotsAtMag(r, poi), 2 + ed);
    case 5: return muzzle ? "---" : Fixed(zero ? 0.0 : -static_cast<double>(ClicksAt(1, r, poi)), ed);
    default: return "";
  }
}

std::string DriftCell(int64_t code, float r, const RangeCardTexts& t) {
  const int64_t ed = Ed();
  const float drift = WindDriftAt(r);
  switch (code) {
    case 6: return Fixed(static_cast<double>(drift) * UnitFactors.LengthUnit, LengthDecimals(t) + ed);
    case 7: return Fixed(PoIToMoA(r, drift), 2 + ed);
    case 8: return Fixed(DropToMil(r, drift), 2 + ed);
    case 9: return Setup.ReticleType == 0 ? Fixed(DropToDotsAtMag(r, drift), 2 + ed) : "N/A";
    case 10: return Fixed(ClicksAt(1, r, drift), ed);
    default: return "";
  }
}

double DragCoefficientAt(float r) {
  const float sound = SpeedOfSound(Cond.TMP);
  const float mach = sound > 0.0f ? VelocityAt(r) / sound : 0.0f;
  const int64_t law = Setup.CURVE >= 0 && Setup.CURVE <= 10 ? Setup.CURVE : 0;
  return DragCoefficient(law, mach);
}

std::string OtherCell(int64_t code, float r, const RangeCardTexts& t) {
  const int64_t ed = Ed();
  const UnitFactorsState& f = UnitFactors;
  const float shown = r * f.RangeUnit;  // PlotValue reads display ranges
  switch (code) {
    case 0: return "";
    case 11: return Fixed(static_cast<double>(VelocityAt(r)) * f.VelocityUnit, VelocityDecimals(t) + ed);
    case 12: return Fixed(static_cast<double>(EnergyFtLbf(VelocityAt(r), Setup.WT)) * f.EnergyUnit, 2 + ed);
    case 13: return Fixed(PlotValue(17, 0, shown), CardMomentumDecimals() + ed);
    case 14: return Fixed(static_cast<double>(HeightAt(r)) * f.LengthUnit, 2 + ed);
    case 15: return Fixed(TimeAt(r), 4 + ed);
    case 16: return Fixed(DwellTimeAt(r), 4 + ed);
    case 17: return Fixed(Setup.MV != 0.0f ? 3.0 * r / Setup.MV : 0.0, 4 + ed);
    case 18: return Fixed(static_cast<double>(HorizVelocityAt(r)) * f.VelocityUnit, VelocityDecimals(t) + ed);
    case 19: return Fixed(static_cast<double>(VertVelocityAt(r)) * f.VelocityUnit, VelocityDecimals(t) + ed);
    case 20: return Fixed(HorizAccelAt(r), 2 + ed);
    case 21: return Fixed(VertAccelAt(r), 2 + ed);
    case 22: return Fixed(DragCoefficientAt(r), 4);
    case 23: return Fixed(DragCoefficientAt(r) * FormFactor(Setup.WT, Setup.CAL, Setup.BC), 4);
    case 24: return Fixed(PlotValue(18, 0, shown), 2 + ed);
    case 25: return r == 0.0f ? "------" : Fixed(ConstCdEquivalentBC(Setup.MV, VelocityAt(r), r), 4 + ed);
    case 26:
      return Fixed(static_cast<double>(PenetrationInches(VelocityAt(r))) * f.LengthUnit, LengthDecimals(t) + ed);
    case 27: return Fixed(static_cast<double>(LineOfDepartureHeight(r)) * f.LengthUnit, LengthDecimals(t) + ed);
    case 28: return Fixed(PlotValue(23, 0, shown), 2 + ed);
    case 29: return Fixed(PlotValue(20, 0, shown), 3 + ed);
    default: return "";
  }
}

}  // namespace

std::string ReverseCell(int64_t code, float r, const RangeCardTexts& texts) {
  if (code >= 1 && code <= 5) return PoICell(code, r, texts);
  if (code >= 6 && code <= 10) return DriftCell(code, r, texts);
  return OtherCell(code, r, texts);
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
  // a step of 0 (a hand-edited preferences file) would divide by zero and never end
  const int64_t step = std::max<int64_t>(1, p.RangeCardStep);
  if (p.RC_START > 0) p.RC_START -= p.RC_START % step;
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
  const double yardsPerUnit = YardsPerRangeUnit();
  const bool markPbr = DisplayOptions.ShowLabelPBR2 != 0;
  int y = FirstRowY;
  for (int64_t range = std::max<int64_t>(0, p.RC_START); static_cast<double>(Traj.MaxValidRange) * unit > range;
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
      row.text += PadLeft(ReverseCell(columns[c], r, texts), CellWidth, " ");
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
