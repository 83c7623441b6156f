// The range table that closes the report: range, point of impact, velocity, energy,
// momentum and power factor at each landmark of the trajectory, and the target.
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/accessors.h"
#include "engine/state.h"
#include "engine/trajectory.h"
#include "engine/units.h"
#include "panels/summary/summary_internal.h"
#include "panels/tables/text_cells.h"

namespace {

constexpr int kPowerFactorKind = 23;

struct MomentumUnit {
  float factor;
  int decimals;
  const char* heading;
};
constexpr MomentumUnit kMomentumUnits[] = {{1.0f, 4, "(Lbf.s)"}, {7000.0f, 1, "(Grainf.s)"}, {4.4482217f, 4, "(N.s)"}};

// How a row departs from the plain values at its range.
enum RowKind { PlainRow, MuzzleRow, ApogeeRow, FarZeroRow, MaxValidRow };

struct RangeRow {
  const char* label;
  double range;  // yards
  RowKind kind;
};

const MomentumUnit& Momentum() {
  const int64_t m = PlotOptions.UseMomentumUnit;
  return kMomentumUnits[m >= 0 && m < 3 ? m : 0];
}

std::string Cell(const std::string& text, int width = 10) { return PadLeft(text, width, " "); }

std::string Rule() { return PadRight(" ", 24, " ") + PadRight("", 56, "―"); }

std::string RowLine(const SummaryReport& r, const RangeRow& row) {
  const bool last = row.kind == MaxValidRow;
  const std::string label = PadRight(row.label, last ? 22 : 20, " ");
  const int rangeWidth = last ? 8 : 10;
  if (IsMarker(row.range)) {
    std::string line = label + Cell("N/A", rangeWidth);
    for (int i = 0; i < 5; ++i) line += Cell("N/A");
    return line;
  }
  const float x = static_cast<float>(row.range);
  const UnitFactorsState& f = UnitFactors;
  const int v = Units.StateMV == 2 ? 3 : 1;
  const float velocity = row.kind == MuzzleRow ? Setup.MV : VelocityAt(x);
  double poi = PoIAt(x) * static_cast<double>(f.LengthUnit);
  if (row.kind == FarZeroRow) poi = std::fabs(poi);
  std::string poiText = Fixed(poi, r.lengthDecimals - 1);
  if (row.kind == ApogeeRow) poiText = FixedOrNA(Setup.IZ / 2.0, f.LengthUnit, r.lengthDecimals - 1);
  const MomentumUnit& m = Momentum();
  return label + Cell(Fixed(row.range * f.RangeUnit, 1), rangeWidth) + Cell(poiText) +
         Cell(Fixed(velocity * static_cast<double>(f.VelocityUnit), v)) +
         Cell(Fixed(EnergyFtLbf(velocity, Setup.WT) * static_cast<double>(f.EnergyUnit), 2)) +
         Cell(Fixed(MomentumLbfS(velocity, Setup.WT) * static_cast<double>(m.factor), m.decimals)) +
         Cell(Fixed(PlotValue(kPowerFactorKind, 0, x * f.RangeUnit), 1));
}

// Where the target row goes among the landmark rows: after the row of this index
// (muzzle 0 ... far zero 5, then the reticle and far PBR rows at 6 and 7).
size_t TargetRowPlace() {
  const TrajectoryResults& t = Traj;
  const double tr = Setup.TR;
  const double lo = std::min(t.FarPbr, t.ReticleRange);
  const double hi = std::max(t.FarPbr, t.ReticleRange);
  if (tr >= hi) return 7;
  if (tr > lo) return 6;
  // the landmarks below the target; the place is held to the six fixed rows, so a
  // target at or before the muzzle, or past the end of the trajectory, still finds one
  const double landmarks[] = {0.0, t.NearPbr, t.NearZeroRange, t.MoaPeakRange, t.ApogeeRange,
                              t.FarZeroRange, t.FarPbr, static_cast<double>(t.MaxValidRange)};
  int64_t n = std::count_if(std::begin(landmarks), std::end(landmarks), [tr](double l) { return l < tr; });
  return static_cast<size_t>(std::clamp<int64_t>(n, 1, 6) - 1);
}

std::vector<RangeRow> LandmarkRows() {
  const TrajectoryResults& t = Traj;
  std::vector<RangeRow> rows = {{"  Muzzle", 0.0, MuzzleRow},
                                {"  Near PBR", t.NearPbr, PlainRow},
                                {"  Near Zero Range", t.NearZeroRange, PlainRow},
                                {"  MoAPeak", t.MoaPeakRange, PlainRow},
                                {"  Apogee", t.ApogeeRange, ApogeeRow},
                                {"  Far Zero Range", t.FarZeroRange, FarZeroRow}};
  const RangeRow reticle{"  Reticle Range", t.ReticleRange, PlainRow};
  const RangeRow farPbr{"  Far PBR", t.FarPbr, PlainRow};
  if (t.FarPbr >= t.ReticleRange) {
    rows.push_back(reticle);
    rows.push_back(farPbr);
  } else {
    rows.push_back(farPbr);
    rows.push_back(reticle);
  }
  const size_t after = TargetRowPlace();
  rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(after + 1), {"  Target Range", Setup.TR, PlainRow});
  rows.push_back({"  Maximum Valid Range", static_cast<double>(t.MaxValidRange), MaxValidRow});
  return rows;
}

}  // namespace

void AddRangeTable(SummaryReport& r) {
  const SummaryPanelTexts& t = r.texts;
  AddLine(r, " Range, PoI, Velocity, Energy, Momentum, Power Factor @:");
  AddLine(r, PadRight("  ", 20, " ") + Cell("Range") + Cell("PoI") + Cell("Velocity") + Cell("Energy") +
                 Cell("Momentum") + Cell("Power"));
  AddLine(r, PadRight("  ", 20, " ") + Cell("(" + t.rangeUnit + ")") + Cell("(" + t.lengthUnit + ")") +
                 Cell("(" + t.velocityUnit + ")") + Cell("(" + t.energyUnit + ")") + Cell(Momentum().heading) +
                 Cell("Factor"));
  AddLine(r, Rule());
  for (const RangeRow& row : LandmarkRows()) AddLine(r, RowLine(r, row));
  AddLine(r, Rule());
  AddLineAsBuilt(r, " ");
}
