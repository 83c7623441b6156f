/*
 * Builds the text lines of the auxiliary table for the current PanelState.PlotType. A range-keyed
 * kind becomes one AuxColumn whose value takes the display range and the same range in yards;
 * AddRows evaluates it at each TableStep up to AuxTableBound. Kinds 9, 12, 14, 28 and 30 have
 * their own builders, which read DriftWork, PbrTable or RangeEnvelope, or compute cant shifts and
 * drag coefficients. Every row passes through AddRow, which right-aligns the key and value cells
 * and adds gap rows. BuildAuxTableLines clears both lists and brackets the body with blank lines.
 */
#include "panels/plots/aux_table.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "data/options.h"
#include "engine/accessors.h"
#include "engine/atmosphere.h"
#include "engine/derived_tables.h"
#include "engine/drag.h"
#include "engine/derived.h"
#include "engine/scope.h"
#include "engine/state.h"
#include "engine/trajectory.h"
#include "engine/units.h"
#include "panels/plots/framed_plot_rules.h"
#include "panels/plots/wind_plot_rules.h"
#include "panels/tables/text_cells.h"
#include "platform/base/text.h"

namespace {

// Character widths of the range key cell and the value cell.
constexpr int KeyWidth = 7;
constexpr int ValueWidth = 10;

// One listed quantity: its title, unit, decimals and value at a display range x (y the
// same range in yards); dashes: "---" at range 0.
struct AuxColumn {
  std::string title;
  std::string unit;
  int decimals = 2;
  // x is in the display range unit, y in yards.
  std::function<double(double x, double y)> value;
  bool dashes = false;
  // stringing: the header cells are one wider; na(y) true writes "N/A"
  int headerWidth = ValueWidth;
  std::function<bool(double y)> notAvailable;
};

// Right-aligns by padding on the left to the given width.
std::string Cell(const std::string& text, int width) { return PadLeft(text, width, " "); }

// Any non-zero ExtraDecimals adds exactly one decimal.
int Extra() { return PanelState.ExtraDecimals != 0 ? 1 : 0; }

// Dots count as mil-dots only at the calibration magnification.
bool DotsAreMilDots() { return Setup.CMAG == Setup.MAG; }
std::string DotTitle() { return DotsAreMilDots() ? "Mil-dot" : "Dot"; }
std::string DotUnit() { return DotsAreMilDots() ? "(m.dot)" : "(dot)"; }

std::string Caption(const std::string& text) { return "(" + text + ")"; }

// Unit state 2, named Mach in DragLawRows, gets 3 decimals.
int VelocityDecimals() { return Units.StateMV == 2 ? 3 : 1; }

double PlotAt(int64_t kind, int64_t variant, double x) {
  return PlotValue(kind, variant, static_cast<float>(x));
}

// The value reads PlotValue at the display range x and ignores y; some callers replace it with a
// function of y.
AuxColumn Plotted(const std::string& title, const std::string& unit, int decimals, int64_t kind, int64_t variant,
                  bool dashes) {
  AuxColumn c;
  c.title = title;
  c.unit = unit;
  c.decimals = decimals;
  c.value = [kind, variant](double x, double) { return PlotAt(kind, variant, x); };
  c.dashes = dashes;
  return c;
}

AuxColumn Momentum() {
  static const char* const Units[] = {"(Lbf.s)", "(Grainf.s)", "(N.s)"};
  // The unit state is clamped to 0..2; grain-force seconds get 1 decimal, the others 4.
  const int64_t u = std::clamp<int64_t>(PlotOptions.UseMomentumUnit, 0, 2);
  return Plotted("Momentum", Units[u], u == 1 ? 1 : 4, 17, 0, false);
}

AuxColumn Angular(int64_t option) {
  // Options 1..3 give MoA, Mil and dots; anything else gives clicks with 0 decimals. Each of them
  // prints "---" at range 0.
  switch (option) {
    case 1: return Plotted("MoA", "(MoA)", 2, 1, 0, true);
    case 2: return Plotted("Mil", "(Mil)", 2, 2, 0, true);
    case 3: return Plotted(DotTitle(), DotUnit(), 2, 3, 0, true);
    default: return Plotted("Clicks", "(clk)", 0, 4, 1, true);
  }
}

AuxColumn PoIColumn(const PlotUnitTexts& u) {
  const std::string l = Caption(u.length);
  const int64_t option = DisplayOptions.ShowPOIVal;
  AuxColumn c;
  switch (option) {
    // Options 1..4 share the angular columns. Options 5 and 6 keep the plotted title but compute
    // their value from the range in yards.
    case 1: case 2: case 3: case 4: return Angular(option);
    case 5:
      c = Plotted("LoD", l, 2, 0, 0, false);
      c.value = [](double, double y) {
        return static_cast<double>(LineOfDepartureHeight(static_cast<float>(y))) * UnitFactors.LengthUnit;
      };
      return c;
    case 6:
      c = Plotted("Energy", Caption(u.energy), 2, 0, 0, false);
      c.value = [](double, double y) {
        // Energy from the velocity at that yard range and the bullet weight, scaled to the energy
        // unit.
        return static_cast<double>(EnergyFtLbf(VelocityAt(static_cast<float>(y)), Setup.WT)) * UnitFactors.EnergyUnit;
      };
      return c;
    case 7: return Momentum();
    default: return Plotted("PoI", l, 2, 0, 0, false);
  }
}

AuxColumn TimeColumn() {
  AuxColumn c;
  c.unit = "(sec)";
  c.decimals = 4;
  switch (PanelState.TimeOption) {
    case 1:
      c.title = "Dwell";
      c.value = [](double, double y) { return static_cast<double>(DwellTimeAt(static_cast<float>(y))); };
      break;
    case 2:
      c.title = "Vacuum";
      // the range in feet over the muzzle velocity: the time without drag
      c.value = [](double, double y) { return Setup.MV > 0 ? 3.0 * y / Setup.MV : 0.0; };
      break;
    default:
      c.title = "Elapsed";
      c.value = [](double, double y) { return static_cast<double>(TimeAt(static_cast<float>(y))); };
      break;
  }
  return c;
}

// The inclined table lists the inclined PoI less the level one; it first turns an
// option it cannot list into one it can, and keeps that.
AuxColumn InclinedColumn(const PlotUnitTexts& u) {
  int64_t& option = DisplayOptions.ShowPOIVal;
  // Dots (3) fall back to Mil (2) on any reticle type but 0. Options 4..7 fall back to 0 (length);
  // DisplayOptions keeps the new value.
  if (Setup.ReticleType != 0 && option == 3) option = 2;
  if (option >= 4 && option <= 7) option = 0;
  AuxColumn c;
  c.title = "△ PoI";
  c.decimals = 2;
  // The PoI at Cond.INCLINE less the PoI level, at the same range.
  auto rise = [](double y) {
    const float r = static_cast<float>(y);
    return InclinedPoIAt(r, Cond.INCLINE) - InclinedPoIAt(r, 0.0f);
  };
  switch (option) {
    case 1:
      c.unit = "(MoA)";
      c.value = [rise](double, double y) { return static_cast<double>(PoIToMoA(static_cast<float>(y), rise(y))); };
      break;
    case 2:
      c.unit = "(Mil)";
      c.value = [rise](double, double y) { return static_cast<double>(DropToMil(static_cast<float>(y), rise(y))); };
      break;
    case 3:
      c.unit = DotUnit();
      c.value = [rise](double, double y) {
        return static_cast<double>(DropToDotsAtMag(static_cast<float>(y), rise(y)));
      };
      break;
    default:
      c.unit = Caption(u.length);
      c.value = [rise](double, double y) { return static_cast<double>(rise(y)) * UnitFactors.LengthUnit; };
      break;
  }
  return c;
}

AuxColumn StringingColumn(const PlotUnitTexts& u) {
  AuxColumn c;
  c.unit = Caption(u.length);
  c.decimals = 2;
  c.headerWidth = 11;
  const double lu = UnitFactors.LengthUnit;
  // Adapts the one-argument accessors to a range given in yards as a double.
  auto at = [](float (*f)(float), double y) { return static_cast<double>(f(static_cast<float>(y))); };
  // A low-velocity PoI of exactly 0 counts as missing, so options 2 and 3 print N/A there.
  auto lowMissing = [](double y) { return StringLowPoIAt(static_cast<float>(y)) == 0.0f; };
  switch (DisplayOptions.ShowMaxMinPOI) {
    case 1:
      c.title = "PoI(MV)";
      c.value = [=](double, double y) { return at(PoIAt, y) * lu; };
      break;
    case 2:
      c.title = "PoI(MV-)";
      c.value = [=](double, double y) { return at(StringLowPoIAt, y) * lu; };
      c.notAvailable = lowMissing;
      break;
    case 3:
      c.title = "Span";
      c.value = [=](double, double y) { return (at(StringHighPoIAt, y) - at(StringLowPoIAt, y)) * lu; };
      c.notAvailable = lowMissing;
      break;
    default:
      c.title = "PoI(MV+)";
      c.value = [=](double, double y) { return at(StringHighPoIAt, y) * lu; };
      break;
  }
  return c;
}

// The spin drift at the whole yard of a range, read only inside the recorded yards.
double SpinDriftAt(double y) {
  // Only option 1 adds spin drift; every other value adds 0.
  if (DisplayOptions.ShowSpinDrift != 1) return 0;
  const int64_t last = std::clamp<int64_t>(Traj.MaxValidRange, 0, kTrajSize - 1);
  // The range is floored to a whole yard, negatives to 0, and capped at the last valid yard: y
  // 152.7 with MaxValidRange 100 reads yard 100.
  const int64_t yard = std::clamp<int64_t>(static_cast<int64_t>(std::max(0.0, std::floor(y))), 0, last);
  return Traj.TrajSpinDrift[yard];
}

// Every option shows the drift with the Wind Drift table's sign, negative to the left:
// the length and the angles of the drift reversed, the clicks (a correction, against
// the angle) as they come. The spin drift shown adds to the wind drift in each of them.
AuxColumn WindDriftColumn(int64_t plotType, const PlotUnitTexts& u) {
  auto drift = [plotType](double y) {
    const float r = static_cast<float>(y);
    // Kind 7 uses the full wind drift and kind 8 the partial drift.
    return static_cast<double>(plotType == 7 ? WindDriftAt(r) : PartialWindDriftAt(r)) + SpinDriftAt(y);
  };
  // Wraps a converter so that its result is negated, giving the table's left-negative sign.
  auto angular = [drift](float (*f)(float, float)) {
    return [drift, f](double, double y) {
      return -static_cast<double>(f(static_cast<float>(y), static_cast<float>(drift(y))));
    };
  };
  AuxColumn c;
  c.decimals = 2;
  switch (PanelState.DriftOption) {
    case 1: c.title = "MoA"; c.unit = "(MoA)"; c.value = angular(PoIToMoA); break;
    case 2: c.title = DotTitle(); c.unit = DotUnit(); c.value = angular(DropToDotsAtMag); break;
    case 3: c.title = "Mil"; c.unit = "(Mil)"; c.value = angular(DropToMil); break;
    case 4:
      c.title = "Clicks";
      c.unit = "(clk)";
      c.decimals = 0;
      c.value = [drift](double, double y) {
        return static_cast<double>(ClicksAt(1, static_cast<float>(y), static_cast<float>(drift(y))));
      };
      break;
    default:
      c.title = "PoI";
      c.unit = Caption(u.length);
      c.value = [drift](double, double y) { return -drift(y) * UnitFactors.LengthUnit; };
      break;
  }
  return c;
}

bool RangeKeyed(int64_t plotType) {
  // Kinds 0..27 except 9, 12 and 14; 28 and 30 have their own builders.
  return plotType >= 0 && plotType <= 27 && plotType != 9 && plotType != 12 && plotType != 14;
}

// The column of a range-keyed kind.
AuxColumn ColumnOf(int64_t plotType, const PlotUnitTexts& u) {
  const std::string v = Caption(u.velocity), l = Caption(u.length);
  switch (plotType) {
    case 0: return PoIColumn(u);
    case 1: return Angular(1);
    case 2: return Angular(2);
    case 3: return Angular(3);
    case 4: return Angular(4);
    case 5: return Plotted("Velocity", v, VelocityDecimals(), 5, 0, false);
    case 6: return Plotted("Energy", Caption(u.energy), 2, 6, 0, false);
    case 7: case 8: return WindDriftColumn(plotType, u);
    case 10: case 11: return StringingColumn(u);
    case 13: return InclinedColumn(u);
    case 15: return TimeColumn();
    case 16: return Plotted("Drop", l, 2, 16, 0, false);
    case 17: return Momentum();
    // Unit state 1 lists grams with 2 decimals, any other state grains with 1.
    case 18: return Units.StateWT == 1 ? Plotted("Drag", "(Gram)", 2, 18, 0, false)
                                       : Plotted("Drag", "(Grain)", 1, 18, 0, false);
    case 19: {
      static constexpr int Decimals[] = {2, 1, 0};
      // Decimals follow the sight-height unit state, clamped to 0..2, and the value is recomputed
      // from the velocity at the yard range.
      AuxColumn c = Plotted("Pen.", l, Decimals[std::clamp<int64_t>(Units.StateSH, 0, 2)], 19, 0, false);
      c.value = [](double, double y) {
        return static_cast<double>(PenetrationInches(VelocityAt(static_cast<float>(y)), 0)) * UnitFactors.LengthUnit;
      };
      return c;
    }
    case 20: {
      const bool degrees = DisplayOptions.ShowImpactAsDeg != 0;
      AuxColumn c = Plotted("Impact", degrees ? "(Degree)" : "(MoA)", 2, 20, 0, false);
      c.value = [degrees](double, double y) {
        // The impact angle is in degrees here; x 60 lists it in MoA.
        return static_cast<double>(ImpactAngleAt(static_cast<float>(y))) * (degrees ? 1.0 : 60.0);
      };
      return c;
    }
    case 21: return Plotted("Ret.V/M", "(%)", 1, 21, 0, false);
    case 22: return Plotted("Ret.KE", "(%)", 1, 22, 0, false);
    case 23: return Plotted("Power", "Factor", 1, 23, 0, false);
    case 24: return Plotted("Vel.H", v, VelocityDecimals(), 24, 0, false);
    case 25: return Plotted("Acc.H", "(g)", 3, 25, 0, false);
    case 26: return Plotted("Vel.V", v, VelocityDecimals(), 26, 0, false);
    default: return Plotted("Acc.V", "(g)", 3, 27, 0, false);
  }
}

// One data row; while Gaps is on, a blank row after every GapEvery data rows (n counts
// the data rows of this fill).
void AddRow(AuxTableLines& lines, int64_t& n, const std::string& key, int keyWidth, const std::string& value,
            int valueWidth) {
  // Trailing spaces are trimmed, so an empty value leaves only the padded key.
  lines.body.push_back(TrimTrailingSpaces(Cell(key, keyWidth) + Cell(value, valueWidth)));
  ++n;
  const int64_t gapEvery = PanelState.GapEvery;
  // With GapEvery 5, a blank line follows data rows 5, 10, 15, and so on; a GapEvery of 0 or less
  // adds none.
  if (DisplayOptions.Gaps != 0 && gapEvery > 0 && n % gapEvery == 0) lines.body.push_back("");
}

void AddHeader(AuxTableLines& lines, const std::string& a, int aWidth, const std::string& b, int bWidth,
               const std::string& c, int cWidth, const std::string& d, int dWidth) {
  // The first header line holds the titles and the second the units.
  lines.header.push_back(Cell(a, aWidth) + Cell(b, bWidth));
  lines.header.push_back(Cell(c, cWidth) + Cell(d, dWidth));
}

void AddRows(const AuxColumn& c, int64_t bound, AuxTableLines& lines) {
  const int64_t step = PanelState.TableStep;
  if (step <= 0) return;  // a damaged step would never let the rows end
  // With RangeUnit 0.9144, key 100 gives y ≈ 109.36 yards; a RangeUnit of 0 or less takes 1.
  const double yardsPerUnit = UnitFactors.RangeUnit > 0 ? 1.0 / UnitFactors.RangeUnit : 1.0;
  const int keyDecimals = step < 1 ? 1 : 0;
  const int decimals = c.decimals + Extra();
  int64_t n = 0;
  // The bound is inclusive: a bound of 0 gives one row and -1 gives none.
  for (int64_t x = 0; x <= bound; x += step) {
    const double y = static_cast<double>(x) * yardsPerUnit;
    std::string value;
    // The dash at range 0 is tested before N/A, so a column with both flags shows "---" there.
    if (c.dashes && x == 0) {
      value = "---";
    } else if (c.notAvailable && c.notAvailable(y)) {
      value = "N/A";
    } else {
      value = FormatReal(c.value(static_cast<double>(x), y), decimals);
    }
    AddRow(lines, n, FormatReal(static_cast<double>(x), keyDecimals), KeyWidth, value, ValueWidth);
  }
}

// Drift against muzzle velocity: the pairs the plot left, as stored.
void DriftVsMvRows(const PlotUnitTexts& u, AuxTableLines& lines) {
  AddHeader(lines, "Velocity", 9, "Drift", 8, Caption(u.velocity), KeyWidth, Caption(u.length), ValueWidth);
  const int keyDecimals = Units.StateMV == 2 ? 3 : 0;
  int64_t n = 0;
  // Reads until DriftWorkRows rows or the first velocity that is not positive. A stored drift of
  // -1 prints N/A.
  for (int i = 0; i < DriftWorkRows && DriftWork[i][0] > 0; ++i) {
    const float drift = DriftWork[i][1];
    AddRow(lines, n, FormatReal(DriftWork[i][0], keyDecimals), KeyWidth,
           drift == -1.0f ? std::string("N/A") : FormatReal(drift, 2 + Extra()), ValueWidth);
  }
}

void PbrRows(const PlotUnitTexts& u, AuxTableLines& lines) {
  static const char* const Names[] = {"NearPBR", "NearZR", "Apogee", "FarZR", "FarPBR", "Span"};
  // PBROption is clamped to 0..5 and picks column 1 + option of each PbrTable row.
  const int64_t option = std::clamp<int64_t>(PanelState.PBROption, 0, 5);
  AddHeader(lines, "I.Zone", KeyWidth, Names[option], ValueWidth, Caption(u.impactZone), KeyWidth,
            Caption(u.range), ValueWidth);
  const bool inch = Units.StateIZ == 0;
  const int zoneDecimals = Units.StateIZ == 2 ? 0 : 1;
  int64_t n = 0;
  // For an impact zone in inches the rows are 0, 2, ..., 80 (41 rows); for other units they are
  // 0..100 (101 rows).
  for (int row = 0; row <= (inch ? 80 : 100); row += inch ? 2 : 1) {
    const float(&r)[8] = Derived.PbrTable[row];
    AddRow(lines, n, FormatReal(r[0] * UnitFactors.ImpactZoneUnit, zoneDecimals), KeyWidth,
           FormatReal(r[1 + option] * UnitFactors.RangeUnit, 1 + Extra()), ValueWidth);
  }
}

void CantRows(const PlotUnitTexts& u, AuxTableLines& lines) {
  const bool horizontal = PanelState.CantOption == 1;
  AddHeader(lines, "Angle", KeyWidth, horizontal ? "∆ Horiz" : "∆ Vert", ValueWidth, "(°)", KeyWidth,
            Caption(u.length), ValueWidth);
  const int step = PanelState.CantStep;
  if (step <= 0) return;  // a damaged step would never let the rows end
  // A negative cant mirrors the keys and the horizontal shift; the vertical shift keeps its sign.
  const double sign = Cond.CANT >= 0 ? 1 : -1;
  const int decimals = (Units.StateSH == 2 ? 1 : 2) + Extra();
  int64_t n = 0;
  // With step 15 the rows run 0..345, giving 24 rows.
  for (int c = 0; c <= 359; c += step) {
    const float cant = static_cast<float>(c);
    const double v = horizontal ? CantHorizontalShift(Setup.TR, cant) * UnitFactors.LengthUnit * sign
                                : CantVerticalShift(Setup.TR, cant) * UnitFactors.LengthUnit;
    AddRow(lines, n, FormatInteger(static_cast<int64_t>(std::nearbyint(c * sign))), KeyWidth,
           FormatReal(v, decimals), ValueWidth);
  }
}

void MaxRangeRows(AuxTableLines& lines) {
  const int64_t option = std::clamp<int64_t>(DisplayOptions.ShowMRVal, 0, 2);
  static const char* const Titles[] = {"Max.Range", "Max.Height", "Time"};
  static const char* const Names[] = {"(Foot)", "(Yard)", "(Metre)"};
  const int64_t state = std::clamp<int64_t>(Units.StateTR, 0, 2);
  // Factors matching the unit names: 3 for feet, 1 for yards and 0.9144 for metres. Heights use
  // feet in both the foot and yard states.
  const double rangeFactor = state == 0 ? 3 : state == 1 ? 1 : 0.9144;
  const double heightFactor = state == 2 ? 0.9144 : 3;
  std::string unit = Names[state];
  if (option == 1 && state == 1) unit = "(Foot)";
  if (option == 2) unit = "(sec)";
  AddHeader(lines, "Angle", 5, Titles[option], 12, "(°)", 5, unit, 12);
  const int64_t step = PanelState.MRStep;
  if (step <= 0) return;  // a damaged step would never let the rows end
  // Time is read from column 3 and range or height from columns 0 and 1; column 2 is not listed.
  const int column = option == 2 ? 3 : static_cast<int>(option);
  const double factor = option == 0 ? rangeFactor : option == 1 ? heightFactor : 1;
  const int decimals = (option == 2 ? 2 : 0) + Extra();
  int64_t n = 0;
  // Angles 0..90 inclusive, so MRStep 5 gives 19 rows.
  for (int64_t a = 0; a <= 90; a += step)
    AddRow(lines, n, FormatInteger(a), 5, FormatReal(Derived.RangeEnvelope[a][column] * factor, decimals), 12);
}

void DragLawRows(AuxTableLines& lines) {
  const double a = SpeedOfSound(Cond.TMP);
  const bool mach4 = DisplayOptions.Drag_Mach4 == 1;
  const int64_t state = std::clamp<int64_t>(Units.StateMV, 0, 2);
  static const char* const Names[] = {"(Ft/s)", "(m/s)", "(Mach)"};
  // Ft/s runs to 2000 in steps of 50 (41 rows), or to 4000 with Mach4; m/s and Mach use their own
  // limits and steps.
  const double limit = state == 0 ? (mach4 ? 4000 : 2000) : state == 1 ? (mach4 ? 1200 : 600) : (mach4 ? 4 : 2);
  const double step = state == 0 ? 50 : state == 1 ? 20 : 0.05;
  const int keyDecimals = state == 2 ? 2 : 0;
  const bool projectile = DisplayOptions.ShowCDVal != 0;
  AddHeader(lines, "Velocity", 8, "Cd", 8, Names[state], KeyWidth, projectile ? "(proj)" : "(ref)", ValueWidth);
  const double ff = projectile ? FormFactor(Setup.WT, Setup.CAL, Setup.BC) : 1.0;
  // Converts the listed velocity unit to Mach at the speed of sound for Cond.TMP.
  const double k = MachPerVelocityUnit(state, a);
  int64_t n = 0;
  // The step / 1000 margin lets a fractional step reach the limit: 40 x 0.05 may not reach 2
  // exactly.
  for (int i = 0; i * step <= limit + step / 1000; ++i) {
    const double v = i * step;
    // With ShowCDVal set, the reference Cd is scaled by the bullet's form factor.
    const double cd = ReferenceCd(Setup.CURVE, k * v) * ff;
    AddRow(lines, n, FormatReal(v, keyDecimals), KeyWidth, FormatReal(cd, 4 + Extra()), ValueWidth);
  }
}

}  // namespace

int64_t AuxTableBound(int64_t plotType) {
  const double unit = UnitFactors.RangeUnit;
  const double step = static_cast<double>(std::max<int64_t>(PanelState.TableStep, 0));
  double bound = 0;
  if (plotType == 10 || plotType == 11) {
    // Kinds 10 and 11 run to TR: TR 100 with RangeUnit 3 gives a bound of 300.
    bound = std::nearbyint(Setup.TR * unit);
  } else if (plotType == 7 || plotType == 8) {
    // Wind drift runs one step past the reticle range.
    bound = std::nearbyint(Traj.ReticleRange * unit + step);
  } else {
    bound = std::nearbyint(ExtentRangeYards(PanelState.PlotExtent) * unit);
  }
  // past the last recorded yard every accessor repeats that yard: nothing is lost
  const double cap = std::nearbyint(static_cast<double>(kMaxRecordedYard) * unit) + step;
  if (!(bound <= cap)) bound = cap;  // NaN too
  if (bound < -1) bound = -1;        // any negative bound gives no rows
  return static_cast<int64_t>(bound);
}

void BuildAuxTableLines(const PlotUnitTexts& units, AuxTableLines& lines) {
  lines.header.clear();
  lines.body.clear();
  lines.body.push_back("");
  const int64_t kind = PanelState.PlotType;
  if (RangeKeyed(kind)) {
    const AuxColumn c = ColumnOf(kind, units);
    // The value cells use c.headerWidth, 11 for stringing, so its headers are one character wider
    // than its rows.
    lines.header.push_back(Cell("Range", KeyWidth) + Cell(c.title, c.headerWidth));
    lines.header.push_back(Cell(Caption(units.range), KeyWidth) + Cell(c.unit, c.headerWidth));
    AddRows(c, AuxTableBound(kind), lines);
  } else if (kind == 9) {
    DriftVsMvRows(units, lines);
  } else if (kind == 12) {
    PbrRows(units, lines);
  } else if (kind == 14) {
    CantRows(units, lines);
  } else if (kind == 28) {
    MaxRangeRows(lines);
  } else if (kind == 30) {
    DragLawRows(lines);
  }
  lines.body.push_back("");
}
