/*
 * Turns the trajectory records into the range plots' texts and y axes. Each kind's value comes
 * from RangePlotValue, which reads the engine's PlotValue at a clamped display range and makes the
 * result finite. The scale helpers sample that value at range 0 and at s.XMax, and sometimes at a
 * trajectory peak. They pick the bounds and hand them to the shared LadderScale, LadderTopScale,
 * AngularScale or SpanScale helpers, often followed by FineSteps. Everything reads the global
 * Setup, Cond, Traj, Units and UnitFactors records as they stand when called.
 */
#include "panels/plots/range_plot_rules.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "data/options.h"
#include "engine/derived.h"
#include "engine/drag.h"
#include "engine/state.h"
#include "engine/trajectory.h"
#include "engine/units.h"
#include "platform/base/text.h"

namespace {

// NaN and infinities read as 0, so one broken record value draws as 0 instead of spreading through
// the axis arithmetic.
double Finite(double v) { return std::isfinite(v) ? v : 0.0; }
double Trunc(double v) { return std::trunc(std::clamp(Finite(v), -1e9, 1e9)); }
double Round(double v) { return std::nearbyint(std::clamp(Finite(v), -1e9, 1e9)); }

// Falls back to the table's first label when the selection is out of range, so the table must not
// be empty.
const char* Entry(const UnitEntry* table, int64_t count, int64_t selection) {
  const UnitEntry* e = UnitEntryAt(table, count, selection);
  return e != nullptr ? e->label : table[0].label;
}

// An out-of-range selection gives 1.0 and leaves the value unscaled.
double UnitEntryFactorOf(const UnitEntry* table, int64_t count, int64_t selection) {
  const UnitEntry* e = UnitEntryAt(table, count, selection);
  return e != nullptr ? UnitEntryFactor(*e) : 1.0;
}

std::string Mag(float m) { return FormatReal(m, 2); }

// Any UseMomentumUnit outside 0..2 reads as the first unit.
std::string MomentumUnit() {
  static const char* const Units[] = {"Lbf.s", "Grainf.s", "N.s"};
  const int64_t u = PlotOptions.UseMomentumUnit;
  return Units[u >= 0 && u <= 2 ? u : 0];
}

// Differing calibration and set magnifications give a plain dot axis; equal ones give mil-dot, and
// ScopeMode 1 then shows the magnification as N/A instead of the two magnifications.
std::string DotTitle(const std::string& r) {
  const std::string cal = " - Cal:" + Mag(Setup.CMAG) + "x/Mag:" + Mag(Setup.MAG) + "x";
  if (Setup.CMAG != Setup.MAG) return "Dot (dot) vs. Range (" + r + ")" + cal;
  if (Setup.ScopeMode == 1) return "Mil-dot (m.dot) vs. Range (" + r + ") - Mag: N/A";
  return "Mil-dot (m.dot) vs. Range (" + r + ")" + cal;
}

std::string BcPart() { return " - BC=" + FormatReal(Setup.BC, 3) + " (" + PlotDragLawShortName() + ")"; }

// Angular bound tables: above a, the bound (and the start step).
constexpr double Below = -1e300;
constexpr AngularBound MoaBounds[] = {{1000, 2000, 0.1}, {500, 1000, 0.1}, {200, 500, 0.1}, {100, 200, 0.1},
                                      {50, 100, 0.1},    {20, 50, 0.1},    {10, 20, 0.1},   {5, 10, 0.1},
                                      {2, 5, 0.1},       {1, 2, 0.1},      {Below, 1, 0.1}};
constexpr AngularBound MilBounds[] = {{500, 1000, 0.1}, {200, 400, 0.1}, {100, 200, 0.1}, {50, 100, 0.1},
                                      {20, 50, 0.1},    {10, 20, 0.1},   {5, 10, 0.1},    {2, 5, 0.1},
                                      {1, 2, 0.1},      {Below, 1, 0.1}};
constexpr AngularBound DotBounds[] = {{200, 500, 0.1}, {100, 200, 0.1}, {50, 100, 0.1}, {20, 50, 0.1}, {10, 20, 0.1},
                                      {5, 10, 0.1},    {2, 5, 0.1},     {1, 2, 0.1},    {Below, 1, 0.1}};
constexpr AngularBound ClickBounds[] = {{2000, 5000, 500}, {1000, 2000, 200}, {500, 1000, 100}, {200, 500, 50},
                                        {100, 200, 20},    {50, 100, 10},     {20, 50, 5},      {10, 20, 2},
                                        {5, 10, 1},        {2, 5, 0.5},       {1, 2, 0.2},      {Below, 1, 0.5}};

// Samples the kind at the plot's far edge and at MoaPeakRange converted from yards to display
// range; AngularScale picks the row of the table.
void Angular(PlotScale& s, int64_t kind, const AngularBound* table, int rows, double limit, double margin) {
  const double far = RangePlotValue(kind, s.XMax);
  const double peak = RangePlotValue(kind, Traj.MoaPeakRange * UnitFactors.RangeUnit);
  AngularScale(s, far, peak, table, rows, limit, margin);
}

// The top is one above the whole apogee height in display length (3.4 → 4). It is raised to the
// line-of-departure height at the far zero only when LoD is shown, that height is greater, and the
// plot reaches past the far zero.
void PoIScale(PlotScale& s) {
  const double lu = UnitFactors.LengthUnit;
  double top = Trunc(Traj.ApogeeHeight * lu) + 1;
  const double lod = Trunc(LineOfDepartureHeight(Traj.FarZeroRange) * lu) + 1;
  if (lod > top && DisplayOptions.ShowLoD == 1 && s.XMax > Traj.FarZeroRange * UnitFactors.RangeUnit) top = lod;
  // Takes the lower of the point of impact at the muzzle and at the far edge, one below its whole
  // part, so both ends of the curve stay inside.
  const double bottom = std::min(Trunc(RangePlotValue(0, s.XMax)) - 1, Trunc(RangePlotValue(0, 0)) - 1);
  LadderScale(s, top, bottom, 15, 0);
  FineSteps(s);
}

void InclinedScale(PlotScale& s) {
  const double lu = UnitFactors.LengthUnit;
  const double incline = Round(Cond.INCLINE);
  // The range halfway between the inclined near and far zeros, in display range units, where the
  // top is sampled.
  const double middle =
      (InclineNearZero(Cond.INCLINE) + static_cast<double>(InclineFarZero(Cond.INCLINE))) / 2 * UnitFactors.RangeUnit;
  // The top comes from 1.1 times the kind-13 value of the rounded incline at that midway range.
  const double top = Round(Trunc(1.1 * PlotValue(13, static_cast<int64_t>(incline), static_cast<float>(middle))) + lu);
  const double far = Trunc(RangePlotValue(13, s.XMax));
  // The bottom starts one below the sight height, which sits below the line of sight as a negative
  // value.
  double bottom = Trunc(-Setup.SH * lu) - 1;
  // a far value whose whole part equals the bottom lies below it (-2.8 truncates to -2):
  // the bottom then moves one below that whole part too, so the level curve stays inside
  if (bottom >= far) bottom = far - 1;
  LadderScale(s, top, bottom, 10, top);
  FineSteps(s);
}

void StringingScale(PlotScale& s) {
  // The top is the whole apogee height plus 1.5, rounded, so it clears the highest point of the
  // curve.
  const double top = Round(Trunc(Traj.ApogeeHeight * UnitFactors.LengthUnit) + 1.5);
  // The bottom is one below the lower of the variant-2 stringing values at the muzzle and at the
  // far edge.
  const double bottom = std::min(Trunc(PlotValue(10, 2, static_cast<float>(s.XMax))) - 1,
                                 Trunc(PlotValue(10, 2, 0.0f)) - 1);
  LadderTopScale(s, top, [&](double) { return bottom; }, 5, 1);
  // The step is refined by span, and the tests run in this order so a narrower span overrides a
  // wider one: a span of 8 passes the ≤20 test (step 1) and then the ≤10 test (step 0.5).
  if (s.YMax - s.YMin >= 1000) s.YStep /= 5;
  if (s.YMax - s.YMin <= 20) s.YStep = 1;
  if (s.YMax - s.YMin <= 10) s.YStep = 0.5;
}

void AngleOrVerticalVelocityScale(PlotScale& s, int64_t kind) {
  // The top is one above the value at the muzzle; the bottom lambda gives the rounded far value
  // less k. Only kind 20 gets the finer steps.
  const double top = Trunc(RangePlotValue(kind, 0)) + 1;
  const double far = Trunc(RangePlotValue(kind, s.XMax));
  LadderTopScale(s, top, [&](double k) { return Round(far - k); }, 10, 0);
  if (kind == 20) FineSteps(s);
}

void TimeScale(PlotScale& s, int64_t kind) {
  // Kind 15 grows upward from 0 and kind 16 grows downward from one step above 0. For kind 15 with
  // step 0.5 and far value 1.3, YMax goes to 1.0, the loop stops, and one more step makes it 1.5.
  const double v0 = RangePlotValue(kind, 0), vx = RangePlotValue(kind, s.XMax);
  s.YStep = TickStepForSpan(v0, vx);
  if (kind == 15) {
    s.YMin = 0;
    s.YMax = 0;
    // The iteration cap, ceil(|vx|/step)+2 and at most 1e6, bounds the loop when the step is tiny
    // against the far value.
    const double limit = std::min(std::ceil(std::abs(vx) / s.YStep) + 2, 1e6);
    for (double i = 0; i < limit && vx > s.YMax + s.YStep; ++i) s.YMax += s.YStep;
    s.YMax += s.YStep;
    return;
  }
  // For kind 16 with step 10 and far value -25, YMin goes 10 → 0 → -10 → -20, stops because -30 is
  // not above -25, and one more step makes it -30; YMax stays one step above 0.
  s.YMax = s.YStep;
  s.YMin = s.YStep;
  const double limit = std::min(std::ceil(std::abs(vx) / s.YStep) + 2, 1e6);
  for (double i = 0; i < limit && s.YMin - s.YStep > vx; ++i) s.YMin -= s.YStep;
  s.YMin -= s.YStep;
  FineSteps(s);
}

// A percentage axis up to 100 in steps of 5. The far value sets YMin; any magnitude over 100
// resets it to 0, and a non-negative YMin steps down by ones to a multiple of 5 (63 → 60). A
// negative YMin stays as it is.
void RetainedScale(PlotScale& s, int64_t kind) {
  s.YMin = Trunc(RangePlotValue(kind, s.XMax));
  if (std::abs(s.YMin) > 100) s.YMin = 0;
  s.YMax = 100;
  s.YStep = 5;
  for (int i = 0; i < 5 && static_cast<int64_t>(Trunc(s.YMin)) % 5 != 0 && s.YMin >= 0; ++i) s.YMin -= 1;
}

void HorizontalAccelScale(PlotScale& s) {
  static constexpr struct {
    double below, min, step;
  } Rows[] = {{-10000, -20000, 2000}, {-7000, -10000, 1000}, {-4000, -5000, 500}, {-2000, -3000, 500},
              {-1000, -2000, 250},    {-500, -1000, 200},    {-200, -500, 50},    {-100, -200, 25},
              {-50, -100, 10},        {-20, -50, 10}};
  // The muzzle value is tested against the rows in order, and the first row whose threshold it
  // lies below sets YMin and the step. For example, -600 lies below -500 and gives YMin -1000 with
  // step 200. A value at or above -20 keeps -20 and step 2, and YMax is always one step above
  // zero.
  const double u = RangePlotValue(25, 0);
  s.YMin = -20;
  s.YStep = 2;
  for (const auto& row : Rows) {
    if (u < row.below) {
      s.YMin = row.min;
      s.YStep = row.step;
      break;
    }
  }
  s.YMax = s.YStep;
}

void VerticalAccelScale(PlotScale& s) {
  s.YStep = 0.1;
  // YMin is the largest tenth from 0.9 down that the minimum over the range exceeds, else 0 (0.53
  // → 0.5). YMax is one tenth above the largest tenth from 1.9 down to 1.0 that the muzzle value
  // exceeds, else 1.0 (1.24 → 1.3).
  const double m = MinVerticalAccel(static_cast<int64_t>(Round(s.XMax)));
  s.YMin = 0;
  for (int tenth = 9; tenth >= 1; --tenth) {
    if (m > tenth / 10.0) {
      s.YMin = tenth / 10.0;
      break;
    }
  }
  const double v0 = RangePlotValue(27, 0);
  s.YMax = 1.0;
  for (int tenth = 19; tenth >= 10; --tenth) {
    if (v0 > tenth / 10.0) {
      s.YMax = (tenth + 1) / 10.0;
      break;
    }
  }
}

}  // namespace

// Builds every unit text from the stored selector states. An out-of-range state falls back to the
// first entry of its unit table; click states outside 0..3 read as the first click unit.
PlotUnitTexts PlotUnitTextsFromState() {
  PlotUnitTexts t;
  t.range = Entry(RangeUnits, UnitCount(RangeUnits), Units.StateTR);
  t.length = Entry(SightHeightUnits, UnitCount(SightHeightUnits), Units.StateSH);
  t.velocity = Entry(VelocityUnits, UnitCount(VelocityUnits), Units.StateMV);
  t.energy = Entry(EnergyUnits, UnitCount(EnergyUnits), Units.StateKE);
  t.impactZone = Entry(ImpactZoneUnits, UnitCount(ImpactZoneUnits), Units.StateIZ);
  static const char* const ClickUnits[] = {"c/MoA", "MoA/c", "c/Mil", "Mil/c"};
  const int64_t click = Setup.StateCPMOA >= 0 && Setup.StateCPMOA <= 3 ? Setup.StateCPMOA : 0;
  t.clickUnit = ClickUnits[click];
  t.clickField = FormatReal(Setup.CPMOA, 2);
  t.dragLaw = PlotDragLawShortName();
  t.velocitySpread = Entry(VelocityUnits, UnitCount(VelocityUnits), Units.StateMVV);
  t.zeroRange = Entry(RangeUnits, UnitCount(RangeUnits), Units.StateZR);
  t.wind = Entry(WindUnits, UnitCount(WindUnits), Units.StateWS);
  const UnitFactorsState& f = UnitFactors;
  // Velocity selector state 2 gets three decimals; every other state gets one.
  t.mvField = FormatReal(Setup.MV * f.VelocityUnit, Units.StateMV == 2 ? 3 : 1);
  t.bcField = FormatReal(Setup.BC, 4);
  // The zero range is scaled by its own selector's factor, not by UnitFactors.RangeUnit, because
  // it has its own unit state.
  t.zrField = FormatReal(Setup.ZR * UnitEntryFactorOf(RangeUnits, UnitCount(RangeUnits), Units.StateZR), 1);
  t.shField = FormatReal(Setup.SH * f.LengthUnit, 2);
  t.trField = FormatReal(Setup.TR * f.RangeUnit, 1);
  t.cmagField = FormatReal(Setup.CMAG, 2) + "x";
  t.magField = FormatReal(Setup.MAG, 2) + "x";
  t.izField = FormatReal(Setup.IZ * f.ImpactZoneUnit, 2);
  t.wsField = FormatReal(Cond.WS * f.WindUnit, 1);
  t.waField = FormatInteger(Cond.WA) + "°";
  return t;
}

// The first four UTF-8 characters of the law's description with spaces trimmed; a CURVE outside
// the drag-law table gives an empty name.
std::string PlotDragLawShortName() {
  if (Setup.CURVE < 0 || Setup.CURVE >= kDragLaws) return "";
  return TrimSpaces(Utf8Left(Drag.DragLawDescriptions[Setup.CURVE], 4));
}

// Kinds 7 to 9, 11, 12 and 14 are excluded.
bool IsRangePlotKind(int64_t plotType) {
  return (plotType >= 0 && plotType <= 6) || plotType == 10 || plotType == 13 || (plotType >= 15 && plotType <= 27);
}

bool RangePlotHasZeroLine(int64_t plotType) {
  switch (plotType) {
    case 0: case 1: case 2: case 3: case 4: case 10: case 13: case 16: case 20: case 25: case 26: case 27:
      return true;
    default: return false;
  }
}

// The ±1e7 clamp keeps huge or non-finite ranges inside float range before the narrowing cast.
double RangePlotValue(int64_t plotType, double x) {
  return Finite(PlotValue(plotType, 0, static_cast<float>(std::clamp(Finite(x), -1e7, 1e7))));
}

// Kind 3 names its unit as DotTitle does, kind 20 follows ShowImpactAsDeg1, and an unknown kind
// gives an empty caption.
std::string RangePlotCaption(int64_t plotType, const PlotUnitTexts& u) {
  switch (plotType) {
    case 0: return "Point of Impact (" + u.length + ")";
    case 1: return "MoA (MoA)";
    case 2: return "Mil (mil)";
    case 3: return Setup.CMAG != Setup.MAG ? "Dot (dot)" : "Mil-dot (m.dot)";
    case 4: return "Clicks (click)";
    case 5: return "Velocity (" + u.velocity + ")";
    case 6: return "Kinetic Energy (" + u.energy + ")";
    case 10: return "Vertical Stringing (" + u.length + ")";
    case 13: return "Inclined PoI (" + u.length + ")";
    case 15: return "Time (sec)";
    case 16: return "Drop from LoD (" + u.length + ")";
    case 17: return "Momentum (" + MomentumUnit() + ")";
    case 18: return Units.StateWT == 1 ? "Drag Force (Gram)" : "Drag Force (Grain)";
    case 19: return "Penetration (" + u.length + ")";
    case 20: return std::string("Impact Angle (") + (PlotOptions.ShowImpactAsDeg1 != 0 ? "°" : "MoA") + ")";
    case 21: return "Retained Velocity/Momentum/Power Factor (%)";
    case 22: return "Retained Energy (%)";
    case 23: return "Power Factor";
    case 24: return "Horizontal Velocity (" + u.velocity + ")";
    case 25: return "Horizontal Acceleration (g)";
    case 26: return "Vertical Velocity (" + u.velocity + ")";
    case 27: return "Vertical Acceleration (g)";
    default: return "";
  }
}

// Most kinds give the caption plus the range part, for example "Point of Impact (Inch) vs. Range
// (Yard)". The listed kinds add the click size, BC and drag law, incline, or matrix note, and kind
// 21 shortens its caption.
std::string RangePlotTitle(int64_t plotType, const PlotUnitTexts& u) {
  const std::string vs = " vs. Range (" + u.range + ")";
  switch (plotType) {
    case 3: return DotTitle(u.range);
    case 4: return "Clicks (click)" + vs + " - " + u.clickField + " " + u.clickUnit;
    case 5: return "Velocity (" + u.velocity + ")" + vs + BcPart();
    case 13: return "Inclined PoI (" + u.length + ")" + vs + " @ 0.0° and " + FormatReal(Cond.INCLINE, 1) + "°";
    case 17: return "Momentum (" + MomentumUnit() + ")" + vs;
    case 19: return "Penetration (" + u.length + ")" + vs + " @ 600 Lbf/in² Matrix";
    case 21: return "Retained Velocity/Momentum/PF (%)" + vs;
    case 24: return "Horizontal Velocity (" + u.velocity + ")" + vs + BcPart();
    default: return RangePlotCaption(plotType, u) + vs;
  }
}

// Kinds 1 to 3 get finer steps after the angular bound and kind 4 does not. Any kind without a
// rule gets 0 to 1 in one step.
void SetRangePlotYScale(int64_t plotType, PlotScale& s) {
  switch (plotType) {
    case 0: PoIScale(s); break;
    case 13: InclinedScale(s); break;
    case 10: StringingScale(s); break;
    case 20: case 26: AngleOrVerticalVelocityScale(s, plotType); break;
    case 1: Angular(s, 1, MoaBounds, static_cast<int>(std::size(MoaBounds)), 5, 0); FineSteps(s); break;
    case 2: Angular(s, 2, MilBounds, static_cast<int>(std::size(MilBounds)), 5, 0); FineSteps(s); break;
    case 3: Angular(s, 3, DotBounds, static_cast<int>(std::size(DotBounds)), 15, 0); FineSteps(s); break;
    case 4: Angular(s, 4, ClickBounds, static_cast<int>(std::size(ClickBounds)), 5, 1); break;
    case 5: case 6: case 17: case 18: case 23: case 24: case 19:
      // These kinds scale from their values at the muzzle and at the far edge; only penetration
      // then refines its step.
      SpanScale(s, RangePlotValue(plotType, 0), RangePlotValue(plotType, s.XMax));
      if (plotType == 19) FineSteps(s);
      break;
    case 15: case 16: TimeScale(s, plotType); break;
    case 21: case 22: RetainedScale(s, plotType); break;
    case 25: HorizontalAccelScale(s); break;
    case 27: VerticalAccelScale(s); break;
    default: s.YMin = 0; s.YMax = 1; s.YStep = 1; break;
  }
}
