// The point-of-impact, wind-drift and ballistics tables.
//
// Drift is shown with its sign reversed (and so are its angles); each click column
// carries the sign of the angle beside it: ClicksAt gives the correction, opposite to
// the angle, so the PoI clicks are negated and the drift clicks are not.
#include "data/options.h"
#include "engine/accessors.h"
#include "engine/derived.h"
#include "engine/scope.h"
#include "engine/state.h"
#include "engine/units.h"
#include "panels/tables/tables_internal.h"
#include "panels/tables/text_cells.h"

namespace {

// 0 mil-dot: with the reticle-dot column; 1 MoA, 2 BDC: without; anything else: no table.
bool KnownReticle() { return Setup.ReticleType >= 0 && Setup.ReticleType <= 2; }
bool DotReticle() { return Setup.ReticleType == 0; }

// A header line: the range column's text in 6 characters, then one cell per column;
// "(Metre)" runs on into the blanks of the next cell.
std::string HeaderLine(const std::string& rangeText, const std::vector<std::string>& cells, int width) {
  std::vector<HeadingCell> headings = {{rangeText, 6}};
  for (const std::string& cell : cells) headings.push_back({cell, width});
  return HeadingLine(headings);
}

std::string Titles(const std::vector<std::string>& titles, int width) { return HeaderLine("Range", titles, width); }

std::string UnitTitles(const std::string& rangeLabel, const std::vector<std::string>& units, int width) {
  return HeaderLine(rangeLabel, units, width);
}

// The unit line's cells of the PoI and Wind Drift tables: length, MoA, mil, reticle
// dots (mil-dot reticle only) and clicks.
std::vector<std::string> AngleUnits(const TableSetup& s, bool dots) {
  std::vector<std::string> units = {s.lengthLabel, "(MoA)", "(Mil)"};
  if (dots) units.push_back("(" + TableDotUnitName() + ")");
  units.push_back("(clk)");
  return units;
}

}  // namespace

void BuildPoITable(const TableSetup& s, TableLines& lines) {
  if (!KnownReticle()) return;
  const bool dots = DotReticle();
  const int w = 12;
  const int d = s.extra;
  const std::vector<std::string> units = AngleUnits(s, dots);
  lines.header.push_back(Titles(std::vector<std::string>(units.size(), "PoI"), w));
  lines.header.push_back(UnitTitles(s.rangeLabel, units, w));
  AddRangeRows(s, 5, [&](float r, float x) {
    const float poi = PoIAt(x);
    std::string row = NumberCell(static_cast<double>(poi) * s.lengthFactor, s.lengthDecimals + d, w);
    if (r == 0) {
      for (size_t i = 1; i < units.size(); ++i) row += TextCell("---", w);
      return row;
    }
    row += NumberCell(PoIToMoA(x, poi), 2 + d, w);
    row += NumberCell(DropToMil(x, poi), 2 + d, w);
    if (dots) row += NumberCell(DropToDotsAtMag(x, poi), 2 + d, w);
    row += NumberCell(-static_cast<double>(ClicksAt(1, x, poi)), d, w);
    return row;
  }, lines);
}

void BuildWindDriftTable(const TableSetup& s, const TablePanelTexts& texts, TableLines& lines) {
  if (!KnownReticle()) return;
  const bool dots = DotReticle();
  const int w = 9;
  const int d = s.extra;
  const std::vector<std::string> units = AngleUnits(s, dots);
  lines.header.push_back(Titles(std::vector<std::string>(units.size(), "Drift"), w));
  lines.header.push_back(UnitTitles(s.rangeLabel, units, w) + "    (" + texts.windSpeed + " " + texts.windUnit +
                         " @ " + texts.windAngle + ")");
  AddRangeRows(s, 5, [&](float, float x) {
    const float drift = WindDriftAt(x);
    std::string row = NumberCell(-static_cast<double>(drift) * s.lengthFactor, s.lengthDecimals + d, w);
    row += NumberCell(-static_cast<double>(PoIToMoA(x, drift)), 2 + d, w);
    row += NumberCell(-static_cast<double>(DropToMil(x, drift)), 2 + d, w);
    if (dots) row += NumberCell(-static_cast<double>(DropToDotsAtMag(x, drift)), 2 + d, w);
    row += NumberCell(ClicksAt(1, x, drift), d, w);
    return row;
  }, lines);
}

void BuildBallisticsPractical(const TableSetup& s, TableLines& lines) {
  const int w = 10;
  const int d = s.extra;
  lines.header.push_back(
      Titles({"Velocity", "Energy", "PoI", "PoI", "PoI", "Drift", "Drift", "Drift", "Pen."}, w));
  lines.header.push_back(UnitTitles(s.rangeLabel,
                                    {s.velocityLabel, s.energyLabel, s.lengthLabel, "(MoA)", "(clk)",
                                     s.lengthLabel, "(MoA)", "(clk)", s.lengthLabel},
                                    w));
  AddRangeRows(s, 5, [&](float r, float x) {
    const float velocity = VelocityAt(x);
    const double shownVelocity = r == 0 ? Setup.MV : velocity;
    std::string row = NumberCell(shownVelocity * s.velocityFactor, s.velocityDecimals + d, w);
    row += NumberCell(static_cast<double>(EnergyFtLbf(velocity, Setup.WT)) * UnitFactors.EnergyUnit, 2 + d, w);
    const float poi = PoIAt(x);
    row += NumberCell(static_cast<double>(poi) * s.lengthFactor, s.lengthDecimals + d, w);
    if (r == 0) {
      row += TextCell("---", w) + TextCell("---", w);
    } else {
      row += NumberCell(PoIToMoA(x, poi), 2 + d, w);
      row += NumberCell(-static_cast<double>(ClicksAt(1, x, poi)), d, w);
    }
    const float drift = WindDriftAt(x);
    row += NumberCell(-static_cast<double>(drift) * s.lengthFactor, s.lengthDecimals + d, w);
    row += NumberCell(-static_cast<double>(PoIToMoA(x, drift)), 2 + d, w);
    row += NumberCell(ClicksAt(1, x, drift), d, w);
    row += NumberCell(static_cast<double>(PenetrationInches(velocity)) * s.lengthFactor, s.lengthDecimals + d, w);
    return row;
  }, lines);
}

void BuildBallisticsEsoteric(const TableSetup& s, TableLines& lines) {
  const int w = 10;
  const int d = s.extra;
  const std::string law = "(" + DragLawShortName() + ")";
  lines.header.push_back(Titles({"Drop", "Momentum", "Cd.ref", "Cd.proj", "Elapsed", "Dwell", "Vacuum"}, w));
  lines.header.push_back(
      UnitTitles(s.rangeLabel, {s.lengthLabel, s.momentumLabel, law, law, "(Sec)", "(Sec)", "(Sec)"}, w));
  AddRangeRows(s, 5, [&](float r, float x) {
    std::string row = NumberCell(static_cast<double>(HeightAt(x)) * s.lengthFactor, 2 + d, w);
    row += NumberCell(PlotValue(17, 0, r), s.momentumDecimals + d, w);
    const double cdRef = ReferenceCdAt(VelocityAt(x), s.speedOfSound);
    row += NumberCell(cdRef, 4 + d, w);
    row += NumberCell(cdRef * s.formFactor, 4 + d, w);
    row += NumberCell(r == 0 ? 0.0 : TimeAt(x), 4 + d, w);
    row += NumberCell(r == 0 ? 0.0 : DwellTimeAt(x), 4 + d, w);
    // a muzzle velocity of 0 (no setup yet) has no vacuum time: 0
    const double vacuum = Setup.MV != 0 ? 3.0 * x / Setup.MV : 0.0;
    row += NumberCell(vacuum, 4 + d, w);
    return row;
  }, lines);
}
