// The maximum range envelope (a row per launch angle), the point-blank ranges (a row
// per impact-zone size) and the cant shifts (a row per range, with one more row where
// the line of sight crosses the line of departure).
#include <algorithm>
#include <iterator>
#include <memory>

#include "data/options.h"
#include "engine/derived.h"
#include "engine/derived_tables.h"
#include "engine/pbr.h"
#include "engine/state.h"
#include "engine/timing.h"
#include "engine/trajectory.h"
#include "engine/units.h"
#include "panels/tables/tables_internal.h"
#include "panels/tables/text_cells.h"
#include "platform/base/text.h"

namespace {

// Range and height factors of the envelope by range unit: heights stand in feet
// beside ranges in yards.
struct EnvelopeUnits {
  float rangeFactor;
  const char* rangeLabel;
  float heightFactor;
  const char* heightLabel;
};
constexpr EnvelopeUnits kEnvelopeUnits[] = {
    {3.0f, "(Foot)", 3.0f, "(Foot)"}, {1.0f, "(Yard)", 3.0f, "(Foot)"}, {0.9144f, "(Metre)", 0.9144f, "(Metre)"}};

constexpr const char* kZoneLabels[] = {"(Inch)", "(cm)", "(mm)"};
constexpr int kZoneDecimals[] = {2, 1, 0};
constexpr int kCantDecimals[] = {3, 2, 1};  // one more than the common length decimals

// Everything a point-blank run may touch besides its own table, kept aside while it
// runs: the drawer leaves the solution, the setup and the other tables as it found
// them, bit for bit.
struct EngineSnapshot {
  TrajectoryResults traj;
  SetupState setup;
  Conditions cond;
  DerivedTables derived;
  UnitFactorsState factors;
  int64_t timing[kTimingEntries];
};

// ComputePbrTable again, for the zone unit now selected; only the table and its time
// (TimingRecord[8]) change.
void RecomputePbrTableOnly() {
  const auto saved = std::make_unique<EngineSnapshot>();
  saved->traj = Traj;
  saved->setup = Setup;
  saved->cond = Cond;
  saved->derived = Derived;
  saved->factors = UnitFactors;
  for (int i = 0; i < kTimingEntries; ++i) saved->timing[i] = TimingRecord[i];
  ComputePbrTable();
  const int64_t pbrTime = TimingRecord[8];
  for (size_t row = 0; row < std::size(Derived.PbrTable); ++row)
    for (size_t col = 0; col < std::size(Derived.PbrTable[row]); ++col)
      saved->derived.PbrTable[row][col] = Derived.PbrTable[row][col];
  Traj = saved->traj;
  Setup = saved->setup;
  Cond = saved->cond;
  Derived = saved->derived;
  UnitFactors = saved->factors;
  for (int i = 0; i < kTimingEntries; ++i) TimingRecord[i] = saved->timing[i];
  TimingRecord[8] = pbrTime;
}

}  // namespace

void BuildRangeEnvelopeTable(TableLines& lines) {
  const EnvelopeUnits& u = kEnvelopeUnits[PickEntry(Units.StateTR, 3)];
  const int d = PanelState.ExtraDecimals != 0 ? 1 : 0;
  lines.header.push_back(TextCell("Angle", 6) + TextCell("MaxRange", 12) + TextCell("MaxHeight", 12) +
                         TextCell("@ Range", 9) + TextCell("Time", 12));
  lines.header.push_back(TextCell("(°)", 6) + TextCell(u.rangeLabel, 12) + TextCell(u.heightLabel, 12) +
                         TextCell(u.rangeLabel, 9) + TextCell("(sec)", 12));
  const int64_t step = PanelState.MRStep;
  if (step <= 0) return;  // a damaged step would never let the rows end
  int64_t count = 0;
  for (int64_t angle = 0; angle <= 90; angle += step) {
    const float* row = Derived.RangeEnvelope[angle];
    std::string line = NumberCell(static_cast<double>(angle), 0, 6);
    line += NumberCell(static_cast<double>(row[0]) * u.rangeFactor, d, 12);
    line += NumberCell(static_cast<double>(row[1]) * u.heightFactor, d, 12);
    line += NumberCell(static_cast<double>(row[2]) * u.rangeFactor, d, 9);
    line += NumberCell(row[3], 3 + d, 12);
    lines.body.push_back(TrimTrailingSpaces(line));
    AddGapAfterRow(++count, lines);
  }
}

void BuildPbrTable(const TableSetup& s, TableLines& lines) {
  RecomputePbrTableOnly();
  const int64_t zoneUnit = PickEntry(Units.StateIZ, 3);
  const int d = s.extra;
  lines.header.push_back(TextCell("I.Zone", 8) + TextCell("NPBR", 9) + TextCell("NearZR", 9) + TextCell("Apogee", 9) +
                         TextCell("FarZR", 9) + TextCell("FPBR", 9) + TextCell("PBR_Span", 12));
  std::string units = TextCell(kZoneLabels[zoneUnit], 8);
  for (int i = 0; i < 5; ++i) units += TextCell(s.rangeLabel, 9);
  lines.header.push_back(units + TextCell(s.rangeLabel, 12));
  // the rows the engine filled for this unit: 80 of 0.05 in (listed every 0.1 in) or
  // 100 of 1 mm; none beyond them for a selection it does not know
  const int64_t last = std::min<int64_t>(Units.StateIZ == 0 ? 80 : 100, PbrRowCount(Units.StateIZ));
  const int64_t step = UnitFactors.ImpactZoneUnit == 1.0f ? 2 : 1;
  const double range = UnitFactors.RangeUnit;
  int64_t count = 0;
  for (int64_t i = 0; i <= last; i += step) {
    const float* row = Derived.PbrTable[i];
    std::string line = NumberCell(static_cast<double>(row[0]) * UnitFactors.ImpactZoneUnit, kZoneDecimals[zoneUnit], 8);
    for (int col = 1; col <= 5; ++col) line += NumberCell(row[col] * range, 1 + d, 9);
    line += NumberCell(row[6] * range, 1 + d, 12);
    lines.body.push_back(TrimTrailingSpaces(line));
    AddGapAfterRow(++count, lines);
  }
}

void BuildCantTable(const TableSetup& s, TableLines& lines) {
  const int d = s.extra;
  const int decimals = kCantDecimals[PickEntry(Units.StateSH, 3)] + d;
  const float cant = static_cast<float>(Cond.CANT);
  lines.header.push_back(TextCell("Range", 10) + TextCell("∆ Horiz", 10) + TextCell("∆ Vert", 10) + "  (@ " +
                         FormatReal(static_cast<double>(Cond.CANT), 0) + "° Cant)");
  lines.header.push_back(TextCell(s.rangeLabel, 10) + TextCell(s.lengthLabel, 10) + TextCell(s.lengthLabel, 10));
  const int64_t step = PanelState.TableStep;
  if (step <= 0) return;  // a damaged step would never let the rows end
  const double ypu = s.yardsPerRangeUnit;
  const double bound = static_cast<double>(s.tableEnd) / ypu;
  const float crossing = Traj.LosLodRange;
  auto shifts = [&](float x) {
    return NumberCell(static_cast<double>(CantHorizontalShift(x, cant)) * s.lengthFactor, decimals, 10) +
           NumberCell(static_cast<double>(CantVerticalShift(x, cant)) * s.lengthFactor, decimals, 10);
  };
  int64_t count = 0;
  for (int64_t i = 0; bound >= static_cast<double>(i); i += step) {
    const float x = static_cast<float>(static_cast<double>(i) * ypu);
    lines.body.push_back(TrimTrailingSpaces(NumberCell(static_cast<double>(i), d, 10) + shifts(x)));
    AddGapAfterRow(++count, lines);
    // the crossing gets a row of its own when it lies strictly between this row and
    // the next listed one (never after the last row)
    const int64_t next = i + step;
    if (crossing > x && static_cast<double>(next) * ypu > crossing && bound >= static_cast<double>(next)) {
      lines.body.push_back(TrimTrailingSpaces(NumberCell(crossing / ypu, 1 + d, 10) + shifts(crossing) +
                                              " (approx. LoS/LoD incidence)"));
      AddGapAfterRow(++count, lines);
    }
  }
}
