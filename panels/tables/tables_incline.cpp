// The Inclined Shooting table: per range the point of impact of a shot fired uphill
// or downhill at the set inclination, level, their difference and at 10° to 50°, in
// one of four units (InclineMD: 0 length, 1 MoA, 2 mil, 3 reticle dots); below the
// rows the near and far ranges where each inclined path crosses the line of sight.
// The sign of an angle does not matter to the path, only to its title.
#include "data/options.h"
#include "engine/accessors.h"
#include "engine/derived.h"
#include "engine/scope.h"
#include "engine/state.h"
#include "engine/units.h"
#include "panels/tables/tables_internal.h"
#include "panels/tables/text_cells.h"
#include "platform/base/text.h"

namespace {

constexpr int kAngles = 11;  // the set inclination, then the fixed angles
constexpr float kFixedAngles[kAngles - 1] = {0, 10, 15, 20, 25, 30, 35, 40, 45, 50};
// Cell widths of the value columns: the set angle, 0°, the difference, 10° (which
// also covers the difference's missing zero range below), 15° to 50°.
constexpr int kValueWidths[] = {11, 11, 11, 15, 11, 11, 11, 11, 11, 11, 11, 11};
// Widths of the zero-range cells, one per angle: 10° spans the difference column.
constexpr int kZeroWidths[kAngles] = {11, 11, 26, 11, 11, 11, 11, 11, 11, 11, 11};

// A MoA or BDC reticle has no dots mode; an unknown mode reads as length. The
// corrected mode is kept.
int64_t NormaliseInclineMode() {
  if (Setup.ReticleType != 0 && PanelState.InclineMD == 3) PanelState.InclineMD = 1;
  if (PanelState.InclineMD < 0 || PanelState.InclineMD > 3) PanelState.InclineMD = 0;
  return PanelState.InclineMD;
}

float AngleAt(int index) { return index == 0 ? Cond.INCLINE : kFixedAngles[index - 1]; }

// The value of an inclined point of impact p (in) at range x (yd) in the mode's unit.
double ModeValue(int64_t mode, const TableSetup& s, float x, float p) {
  switch (mode) {
    case 1: return PoIToMoA(x, p);
    case 2: return DropToMil(x, p);
    case 3: return DropToDotsAtMag(x, p);
    default: return static_cast<double>(p) * s.lengthFactor;
  }
}

std::string TitleLine(int64_t mode) {
  std::string line = TextCell("Range", 6) + " " + TextCell("PoI:" + FormatReal(Cond.INCLINE, 1) + "°", 11) +
                     TextCell("PoI:0°", 11) + TextCell("△ PoI", 10) + TextCell("PoI:10°", 16);
  for (int i = 2; i < kAngles - 1; ++i) line += TextCell("PoI:" + FormatReal(kFixedAngles[i], 0) + "°", 11);
  if (mode == 1 && Setup.ScopeMode != 1) line += " MAG/CMAG ";
  return line;
}

std::string UnitLine(int64_t mode, const TableSetup& s, const TablePanelTexts& texts) {
  const std::string labels[] = {s.lengthLabel, "(MoA)", "(Mil)", "(" + TableDotUnitName() + ")"};
  std::vector<HeadingCell> headings = {{s.rangeLabel, 6}};
  for (int i = 0; i < kAngles + 1; ++i) headings.push_back({labels[mode], kValueWidths[i]});
  std::string line = HeadingLine(headings);
  if (mode == 1 && Setup.ScopeMode != 1) line += "  " + texts.setMag + "/" + texts.calMag;
  return line;
}

std::string ZeroLine(const char* name, const float (&ranges)[kAngles], const TableSetup& s) {
  std::string line = TextCell(name, 5) + " ";
  for (int i = 0; i < kAngles; ++i) line += NumberCell(ranges[i] / s.yardsPerRangeUnit, 1 + s.extra, kZeroWidths[i]);
  return TrimTrailingSpaces(line);
}

}  // namespace

void BuildInclinedTable(const TableSetup& s, const TablePanelTexts& texts, TableLines& lines) {
  const int64_t mode = NormaliseInclineMode();
  lines.header.push_back(TitleLine(mode));
  float nearZero[kAngles] = {};
  float farZero[kAngles] = {};
  for (int i = 0; i < kAngles; ++i) {
    nearZero[i] = InclineNearZero(AngleAt(i));
    farZero[i] = InclineFarZero(AngleAt(i));
  }
  lines.header.push_back(UnitLine(mode, s, texts));
  const int decimals = (mode == 0 ? s.lengthDecimals : 2) + s.extra;
  AddRangeRows(s, 5, [&](float, float x) {
    std::string row;
    if (mode != 0 && x == 0.0f) {  // no angle at the muzzle
      for (int i = 0; i < kAngles + 1; ++i) row += i == 2 ? NumberCell(0.0, decimals, 11) : TextCell("---", kValueWidths[i]);
      return row;
    }
    double values[kAngles];
    for (int i = 0; i < kAngles; ++i) values[i] = ModeValue(mode, s, x, InclinedPoIAt(x, AngleAt(i)));
    row += NumberCell(values[0], decimals, 11) + NumberCell(values[1], decimals, 11);
    row += NumberCell(values[0] - values[1], decimals, 11);
    for (int i = 2; i < kAngles; ++i) row += NumberCell(values[i], decimals, kValueWidths[i + 1]);
    return row;
  }, lines);
  lines.body.push_back("");
  lines.body.push_back("Zero Ranges (" + std::string(RangeUnits[PickEntry(Units.StateTR, 3)].label) + ")");
  lines.body.push_back("");
  lines.body.push_back(ZeroLine("Near", nearZero, s));
  lines.body.push_back(ZeroLine("Far", farZero, s));
}
