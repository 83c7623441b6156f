/*
 * Computes what the Vertical Drift panel draws, without touching any widget: the texts from the
 * setup and unit records, the evaluation range, the deflection picture's points and value texts,
 * the slope plot's axes and angles, and the popup menus as data. ComputeDeflectionPicture scales
 * every drifted point so that a crosswind from 90 degrees moves the shot at most cx / 2 pixels
 * from the still-air point at the centre. It then places the wind curve and the current wind's
 * point around that centre. The slope plot needs SlopeRangeAxis, then SlopeCurveSteps, then
 * SlopeAnglesAt and SlopeAngleExtent. SlopeAnglesAt rewrites the shared wind and trajectory
 * results, and its caller must put them back.
 */
#include "panels/graphics/vertical_drift/drift_view.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "data/options.h"
#include "engine/accessors.h"
#include "engine/drag.h"
#include "engine/state.h"
#include "engine/trajectory.h"
#include "engine/units.h"
#include "engine/vertical_drift.h"
#include "platform/base/text.h"

namespace {

// Pi / 180: dividing an atan result by it gives degrees.
constexpr double DegToRad = 0.017453292519943295;
constexpr const char* Degree = "°";
// A sideways drift below this counts as none: the sine of a wind from 180 degrees leaves
// a drift of some 1e-16 in, which must read like the wind from 0 degrees.
constexpr double NoSidewaysDrift = 1e-6;  // in

// The label of entry `entry` in a unit table of `count` entries. When UnitEntryAt returns null, as
// for a selector state outside the table, the result is an empty string.
std::string Label(const UnitEntry* table, int64_t count, int64_t entry) {
  const UnitEntry* e = UnitEntryAt(table, count, entry);
  return e != nullptr ? e->label : "";
}

// The point of a drifted shot on the canvas.
DriftPoint PointOf(const DeflectionPicture& p, const DriftedPoint& shot, double h0, double u) {
  // Sideways drift moves the point left, since x falls as drift grows. A height above the
  // still-air h0 moves it down the canvas. u turns inches into pixels.
  return {p.cx - static_cast<double>(shot.drift) * u, p.cy + (static_cast<double>(shot.height) - h0) * u};
}

// Half of cx over the larger of the sideways and vertical moves of a crosswind from 90
// degrees; 0 when neither moves the shot (no wind, or a range of 0).
double PixelsPerInch(double cx, double drift, double rise) {
  // Starts at infinity, so an axis with no move sets no limit. Example: cx 250, drift 10 in and
  // rise 2 in give 12.5 and 62.5 pixels per inch. The smaller, 12.5, puts the crosswind point 125
  // pixels to the side and 25 pixels below the centre.
  double u = std::numeric_limits<double>::infinity();
  if (drift != 0.0) u = std::min(u, std::fabs(0.5 * cx / drift));
  if (rise != 0.0) u = std::min(u, std::fabs(0.5 * cx / rise));
  return std::isfinite(u) ? u : 0.0;
}

}  // namespace

DriftViewTexts DriftViewTextsFromState() {
  DriftViewTexts t;
  t.mvUnit = Label(VelocityUnits, UnitCount(VelocityUnits), Units.StateMV);
  t.mv = FormatReal(Setup.MV, 1);
  // Only the first four characters of the drag law's description are kept, then trimmed of spaces.
  // A CURVE outside 0 to kDragLaws - 1 gives an empty text.
  t.dragLaw = Setup.CURVE >= 0 && Setup.CURVE < kDragLaws ? Drag.DragLawDescriptions[Setup.CURVE].substr(0, 4) : "";
  t.dragLaw = TrimSpaces(t.dragLaw);
  t.bc = FormatReal(Setup.BC, 4);
  t.windUnit = Label(WindUnits, UnitCount(WindUnits), Units.StateWS);
  t.windSpeed = FormatReal(Cond.WS, 1);
  t.cg = FormatReal(Setup.Cg, 4);
  t.rangeUnit = Label(RangeUnits, UnitCount(RangeUnits), Units.StateTR);
  t.pitchUnit = Label(PitchUnits, UnitCount(PitchUnits), Units.StatePITCH);
  t.pitch = FormatReal(Setup.PITCH, 1);
  t.lengthUnit = Label(SightHeightUnits, UnitCount(SightHeightUnits), Units.StateSH);
  t.lengthEntry = Units.StateSH;
  t.temperature = FormatReal(Cond.TMP, 1);
  t.temperatureUnit = "°C";
  t.pressureUnit = Label(PressureUnits, UnitCount(PressureUnits), Units.StatePRES);
  t.humidity = FormatReal(Cond.HUMID, 0) + "%";
  return t;
}

float DriftEvaluationRange() {
  // Clamped in this order: the smaller of TR and ReticleRange, then MaxValidRange as a ceiling,
  // then 0 as a floor. A negative MaxValidRange therefore still gives 0.
  float r = std::min(Setup.TR, Traj.ReticleRange);
  if (r > static_cast<float>(Traj.MaxValidRange)) r = static_cast<float>(Traj.MaxValidRange);
  return r > 0.0f ? r : 0.0f;
}

PanelMenu VerticalDriftMenu(bool slopeView) {
  PanelMenu m;
  AddMenuTitleEntry(m, "Vertical Drift:");
  AddMenuSeparatorEntry(m);
  // Items 846 and 847 are checked only when their flag is exactly 1.
  AddMenuItemEntry(m, 846, "Ignore Velocity Loss at range", Setup.ignoredv == 1);
  AddMenuItemEntry(m, 847, "Ignore Head/tail wind vector", Setup.ignorehw == 1);
  AddMenuSeparatorEntry(m);
  // Item 848 names the other view, so its text switches with slopeView.
  AddMenuItemEntry(m, 848, slopeView ? "Display Delflection Plot" : "Display Slope Plot");
  AddMenuSeparatorEntry(m);
  // The deflection unit submenu appears only in the deflection view. In the slope view the
  // vertical unit is fixed, as popup 887 tells the user.
  if (!slopeView) AddMenuUnitSub(m, "Deflection Unit:", 888, {"Inch", "cm", "mm"});
  AddMenuUnitSub(m, "Range Unit:", 884, {"Foot", "Yard", "Metre"});
  AddMenuSeparatorEntry(m);
  AddMenuItemEntry(m, 849, "Print Image");
  AddMenuItemEntry(m, 850, "Save Image");
  return m;
}

PanelMenu DriftPlotUnitsMenu() {
  PanelMenu m;
  AddMenuTitleEntry(m, "Horizontal Unit:");
  AddMenuSeparatorEntry(m);
  AddMenuItemEntry(m, 884, "Foot");
  AddMenuItemEntry(m, 885, "Yard");
  AddMenuItemEntry(m, 886, "Metre");
  return m;
}

PanelMenu DriftUnitNoteMenu() {
  PanelMenu m;
  AddMenuItemEntry(m, 9998, "The Vertical unit is fixed");
  AddMenuItemEntry(m, 9999, "by the Plot Choice");
  AddMenuSeparatorEntry(m);
  AddMenuTitleEntry(m, "Close");
  return m;
}

std::string PitchToolTip(float pitchUnit, const std::string& unitText) {
  // The bounds are 10 and 72 times the pitch factor, printed without decimals. Example: a factor
  // of 2.54 gives "Rifling Pitch: 25 to 183 cm/rev" for unit text cm.
  return "Rifling Pitch: " + FormatReal(10.0 * pitchUnit, 0) + " to " + FormatReal(72.0 * pitchUnit, 0) + " " +
         unitText + "/rev";
}

std::string VerticalChangeText(double dv, double lengthUnit, int decimals) {
  // PointOf draws a positive dv (a height greater than h0) lower on the canvas, hence the down
  // arrow. The number printed is minus dv. Example: dv 0.5 in, lengthUnit 2.54 and 2 decimals give
  // ↓ -1.27.
  const char* arrow = dv == 0.0 ? "⬍" : (dv > 0.0 ? "↓" : "↑");
  return std::string(arrow) + " " + FormatReal(-dv * lengthUnit, decimals);
}

std::string SidewaysChangeText(double dh, double lengthUnit, int decimals) {
  // PointOf draws a positive dh to the left, hence the left arrow. A dh of exactly 0 gets the
  // two-headed arrow.
  const char* arrow = dh == 0.0 ? "↔\xEF\xB8\x8E" : (dh > 0.0 ? "←" : "→");
  return std::string(arrow) + " " + FormatReal(-dh * lengthUnit, decimals);
}

DeflectionPicture ComputeDeflectionPicture(int width, int height, const DriftViewTexts& texts) {
  DeflectionPicture p;
  p.cx = width / 2.0, p.cy = height / 2.0;
  p.point = {p.cx, p.cy};
  const float r = DriftEvaluationRange();
  const float ws = Cond.WS;
  const int64_t wa = Cond.WA;
  // h0 is the still-air height at r (wind speed 0). Every point's vertical move is measured from
  // it.
  const double h0 = VerticalDriftPointAt(r, 0.0f, 0).height;
  // The crosswind from 90 degrees at the current speed sets the single scale used for every wind
  // direction of this draw.
  const DriftedPoint cross = VerticalDriftPointAt(r, ws, 90);
  const double u = PixelsPerInch(p.cx, cross.drift, static_cast<double>(cross.height) - h0);
  p.scaled = u > 0.0;
  // The loop gives 25 points, for 0, 15, .. 360 degrees. With the copied first point the curve
  // holds 26.
  if (p.scaled) {
    // the first segment (wind from 0 degrees twice) has no length
    for (int64_t a = 0; a <= 360; a += 15) p.curve.push_back(PointOf(p, VerticalDriftPointAt(r, ws, a), h0, u));
    p.curve.insert(p.curve.begin(), p.curve.front());
  }
  // Without wind there is no current point and no angle. The picture keeps only the centre and the
  // curve, if it was scaled.
  if (!(ws > 0.0f)) return p;
  const DriftedPoint now = VerticalDriftPointAt(r, ws, wa);
  const double dv = static_cast<double>(now.height) - h0;
  const double dh = std::fabs(static_cast<double>(now.drift)) < NoSidewaysDrift ? 0.0 : now.drift;
  p.angleShown = true;
  // A dh of 0 leaves the angle undefined: cgAngle is then 90 and ShowAngleField disables the
  // field.
  p.angleDefined = dh != 0.0;
  // Example: dv 1 in and dh -2 in give atan(-0.5), which is -26.6 degrees.
  p.cgAngle = p.angleDefined ? static_cast<float>(std::atan(dv / dh) / DegToRad) : 90.0f;
  if (!p.scaled) return p;  // no move to scale: the still-air point and the texts only
  p.current = true;
  p.point = PointOf(p, now, h0, u);
  // Decimals are 2 for inches, 1 for cm and 0 for mm (lengthEntry 0, 1, 2), plus the panel's extra
  // decimals. The result is never below 0.
  const int n = static_cast<int>(2 - texts.lengthEntry + PanelState.ExtraDecimals);
  const double lu = UnitFactors.LengthUnit;
  p.values = {FormatReal(static_cast<double>(wa), 0) + Degree, VerticalChangeText(dv, lu, n < 0 ? 0 : n),
              SidewaysChangeText(dh, lu, n < 0 ? 0 : n), texts.lengthUnit};
  return p;
}

std::vector<std::string> DeflectionTextLines(const DriftViewTexts& t, float angle) {
  return {"Horizontal and Vertical PoI @ various Cg/range/windage parameters",
          "(" + t.temperature + " " + t.temperatureUnit + ", " + FormatReal(Cond.PRES * UnitFactors.PressureUnit, 2) +
              " " + t.pressureUnit + ", " + t.humidity + " RH)",
          "MV: " + t.mv + " " + t.mvUnit + ", BC[" + t.dragLaw + "]: " + t.bc + ", Wind Speed: " + t.windSpeed + " " +
              t.windUnit,
          "Cg: " + t.cg + ", 𝛂: " + FormatReal(angle, 1) + "° @ Range: " +
              FormatReal(Setup.TR * UnitFactors.RangeUnit, 1) + " " + t.rangeUnit + ", Pitch: " + t.pitch + " " +
              t.pitchUnit};
}

std::vector<std::string> DriftNotes() {
  std::vector<std::string> notes;
  if (Setup.ignoredv != 0) notes.push_back("∆v ignored");
  if (Setup.ignorehw != 0) notes.push_back("HW ignored");
  return notes;
}

void SlopeRangeAxis(double r, double rangeUnit, int64_t maxValidRange, int canvasWidth, SlopeAxes& axes) {
  // Example: r 300 yd with a unit factor of 1 gives xmax 450.
  int64_t xmax = std::llround(std::nearbyint(r * rangeUnit * 1.5));
  // Xmax is held to 20 yards short of MaxValidRange, converted back through the unit. A rangeUnit
  // of 0 or below skips this hold.
  if (rangeUnit > 0.0 && static_cast<double>(xmax) / rangeUnit > static_cast<double>(maxValidRange - 20))
    xmax = static_cast<int64_t>(std::nearbyint(static_cast<double>(maxValidRange - 20) * rangeUnit));
  static constexpr struct {
    int64_t upTo, step;
  } Steps[] = {{10, 2},    {20, 5},     {50, 10},     {100, 20},     {200, 50},    {500, 100},
               {1000, 250}, {2000, 500}, {5000, 1000}, {10000, 2000}};
  // The step comes from the first row whose upTo reaches xmax; beyond 10000 the step is 5000.
  // Example: xmax 450 picks step 100 and is raised to 500. On a canvas 500 or more wide the step
  // then becomes 50.
  int64_t step = 5000;
  for (const auto& s : Steps) {
    if (xmax <= s.upTo) {
      step = s.step;
      break;
    }
  }
  // at least one step: an evaluation range of 0 or a short trajectory still has an axis
  if (xmax < step) xmax = step;
  while (xmax % step != 0) ++xmax;
  // A step of 5 is never halved, and a step of 2 halves to 1.
  if (canvasWidth >= 500 && step != 5 && step != 1) step /= 2;
  axes.xmax = xmax;
  axes.xstep = step;
}

int64_t SlopeAngleExtent(double alpha) {
  if (!std::isfinite(alpha)) return 5;
  // Example: alpha -23.6 rounds to 24 and is lowered to 20. Alpha 3 goes to 0 and then returns 5.
  int64_t y = static_cast<int64_t>(std::nearbyint(std::fabs(alpha)));
  while (y % 5 != 0) --y;
  // at least one step of 5 degrees, so that the axis has a scale
  return y < 5 ? 5 : y;
}

void SlopeCurveSteps(SlopeAxes& axes) {
  // Example: xmax 500 gives u 5, so A is 2, and v 25, so B is 10. Once u exceeds 10, A is xmax /
  // 100 itself, while B stays at 10.
  const double u = static_cast<double>(axes.xmax) / 100.0;
  axes.fineStep = u <= 2.0 ? 1.0 : (u <= 5.0 ? 2.0 : (u <= 10.0 ? 5.0 : u));
  const double v = static_cast<double>(axes.xmax) / 20.0;
  axes.coarseStep = v <= 1.0 ? 1.0 : (v <= 5.0 ? 2.0 : (v <= 10.0 ? 5.0 : 10.0));
}

std::vector<double> SlopeAnglesAt(const std::vector<double>& rangesYards) {
  // NaN marks a range that gets no angle. A range with no sideways drift keeps it.
  std::vector<double> angles(rangesYards.size(), std::numeric_limits<double>::quiet_NaN());
  if (rangesYards.empty()) return angles;
  const float ws = Cond.WS;
  float far = 0.0f;
  // Both flights run to the farthest requested range.
  for (double b : rangesYards) far = std::max(far, static_cast<float>(b));
  // a yard's result does not depend on where the integration stops: one still-air and
  // one drifted flight to the farthest range serve every point
  Cond.WS = 0.0f;
  // WA is set to 90 and left there. Only WS is put back after the still-air flight, so the second
  // flight is a crosswind from 90 degrees.
  Cond.WA = 90;
  SolveVerticalDriftTrajectory(far);
  // The still-air heights are copied before the second solve overwrites Traj.TrajHeight.
  const std::vector<float> stillAir(std::begin(Traj.TrajHeight), std::end(Traj.TrajHeight));
  Cond.WS = ws;
  SolveVerticalDriftTrajectory(far);
  for (size_t i = 0; i < rangesYards.size(); ++i) {
    const float b = static_cast<float>(rangesYards[i]);
    // rise is the drifted height at b minus the still-air height that ValueAtRange reads from the
    // copy.
    const double rise = static_cast<double>(HeightAt(b)) - ValueAtRange(stillAir.data(), b);
    const double drift = WindDriftAt(b);
    if (drift != 0.0) angles[i] = std::atan(rise / drift) / DegToRad;
  }
  return angles;
}

std::string SlopeSubtitle(const DriftViewTexts& t) {
  return "(MV = " + t.mv + " " + t.mvUnit + ", BC[" + t.dragLaw + "] = " + t.bc + ", Pitch = " + t.pitch + " " +
         t.pitchUnit + ", Cg = " + t.cg + ")";
}

std::string SlopeNote() {
  if (Setup.ignorehw != 0 && Setup.ignoredv != 0) return "HW ignored, ∆v ignored";
  if (Setup.ignorehw != 0) return "HW ignored";
  if (Setup.ignoredv != 0) return "∆v ignored";
  return "";
}
