/*
 * Derives axis ranges, tick steps, labels and colours for the framed plots: drag laws, range
 * envelope, point-blank range, cant ellipse and the stringing page. Each function reads the
 * engine's shared tables and settings (Derived, Drag, Cond, Units, UnitFactors, Setup, Traj) at
 * call time and returns plain values or small structs, so results follow whatever those globals
 * hold when called. Table values pass through Finite, IntOf or RoundOf, which turn NaN, infinities
 * and huge numbers into bounded integers before any axis arithmetic.
 */
#include "panels/plots/framed_plot_rules.h"

#include <algorithm>
#include <cmath>

#include "engine/accessors.h"
#include "engine/derived.h"
#include "engine/derived_tables.h"
#include "engine/drag.h"
#include "engine/state.h"
#include "engine/trajectory.h"
#include "engine/units.h"
#include "platform/base/text.h"

namespace {

// Converting NaN or an out-of-range double to an integer is undefined, hence the zeroing and
// clamping; IntOf truncates toward zero (-2.7 gives -2) and RoundOf rounds halves to even.
double Finite(double v) { return std::isfinite(v) ? v : 0.0; }
// Whole part of a table value, held far inside the 64-bit range.
int64_t IntOf(double v) { return static_cast<int64_t>(std::trunc(std::clamp(Finite(v), -1e12, 1e12))); }
int64_t RoundOf(double v) { return static_cast<int64_t>(std::nearbyint(std::clamp(Finite(v), -1e12, 1e12))); }

// The top carried up to the next multiple of its step.
int64_t UpToMultiple(int64_t top, int64_t step) {
  // Example: top 1230 with step 200 leaves rest 30 and gives 1400; a non-positive step returns top
  // unchanged.
  if (step <= 0) return top;
  const int64_t rest = top % step;
  return rest == 0 ? top : top + (step - rest);
}

}  // namespace

// ---- drag-law plots -------------------------------------------------------------------

DragVelocityAxis DragVelocityAxisFor(int64_t velocityState, bool mach4, bool allLaws, int w) {
  DragVelocityAxis a;
  switch (velocityState) {
    case 1:
      a.top = mach4 ? 1200 : 600;
      a.step = mach4 ? 200 : 100;
      break;
    case 2:
      a.mach = true;
      a.top = mach4 ? 4 : 2.001;  // 2.001 lets the label 2.0 be drawn
      a.step = allLaws && !mach4 ? 0.2 : 0.5;
      break;
    default:
      a.top = mach4 ? 4000 : 2000;
      a.step = mach4 ? 1000 : 500;
      break;
  }
  // Plots wider than 610 px get half the step, so a 2000 axis ticks every 250.
  if (w - 160 > 450) a.step /= 2;
  return a;
}

std::string DragAxisLabel(double v, bool mach) {
  // Only one trailing '0' is removed, so a text ending in 00 keeps one zero.
  if (!mach) return FormatReal(v, 0);
  std::string text = FormatReal(v, 2);
  if (!text.empty() && text.back() == '0') text.pop_back();
  return text;
}

double MachPerVelocityUnit(int64_t velocityState, double a) {
  if (velocityState == 2) return 1;
  // Written as !(a > 0) so that a NaN speed of sound also gives 0; 3.280839895013123 is the number
  // of feet in a metre, applied for state 1.
  if (!(a > 0)) return 0;
  return velocityState == 1 ? 3.280839895013123 / a : 1 / a;
}

double ReferenceCd(int64_t law, double mach) {
  const int64_t l = law >= 0 && law < kDragLaws ? law : 0;
  return Finite(static_cast<double>(DragCoefficient(l, static_cast<float>(mach))) * Drag.DragLawFactor[l]);
}

double CurrentLawCdTop(int64_t law, double ff) {
  const int64_t l = law >= 0 && law < kDragLaws ? law : 0;
  double peak = 0;
  for (int row = 0; row < kDragRows; ++row) {  // Mach 0 to 4.2: rows 0..168
    const double ref = ReferenceCd(l, Drag.DragTable[row][0]);
    // The form factor scales the peak only when above 1, so the axis is never lower than the
    // reference law needs.
    peak = std::max(peak, ff > 1 ? ref * ff : ref);
  }
  // Truncated tenths plus 0.2 of headroom: a peak of 0.437 gives (4 + 2) / 10 = 0.6.
  return static_cast<double>(IntOf(10 * Finite(peak)) + 2) / 10;
}

double CurrentLawCdStep(double top) {
  if (top >= 3) return 0.5;
  if (top >= 2) return 0.2;
  return 0.1;
}

std::string DragTemperatureText() {
  const double c = Cond.TMP;
  // Cond.TMP is taken as Celsius; 20 °C gives 68 °F and 527.67 °R.
  const double f = c * 1.8 + 32;
  switch (Units.StateTMP) {
    case 1: return FormatReal(f, 1) + " °F";
    case 2: return FormatReal(c + 273.15, 1) + " °K";
    case 3: return FormatReal(f + 459.67, 1) + " °R";
    default: return FormatReal(c, 1) + " °C";
  }
}

int64_t DragLawColour(int64_t law) {
  static const int64_t Colours[kDragLaws] = {0x00FF00, 0x00C000, 0x007000, 0xFF0000, 0x666600, 0xFF00FF,
                                             0x500050, 0x0080FF, 0x005FAF, 0x000066, 0x0000FF};
  // An index outside 0..kDragLaws-1 takes law 0's colour.
  return law >= 0 && law < kDragLaws ? Colours[law] : Colours[0];
}

// ---- range envelope -------------------------------------------------------------------

int64_t EnvelopeStep(int64_t top, bool height) {
  if (top <= 100) return 10;
  if (top <= 200) return 20;
  if (top <= 500) return 50;
  if (top < 1000) return 100;
  if (top < 2000) return 200;
  if (top < 5000) return 500;
  if (top < 10000) return 1000;
  if (top < 20000) return 2000;
  // The height flag matters only from 20000 up: range steps stop at 5000, while heights go to
  // 10000 from 50000.
  if (!height) return 5000;
  if (top < 50000) return 5000;
  return 10000;
}

EnvelopeAxes EnvelopeAxesFor(int64_t rangeState, int w) {
  EnvelopeAxes a;
  switch (rangeState) {
    // The factors convert the table's yards at 3 feet or 0.9144 metres per yard; any other state
    // keeps yards and leaves both names empty.
    case 0: a.rangeFactor = 3; a.heightFactor = 3; a.rangeName = "Foot"; a.heightName = "Foot"; break;
    case 1: a.rangeFactor = 1; a.heightFactor = 3; a.rangeName = "Yard"; a.heightName = "Foot"; break;
    case 2: a.rangeFactor = 0.9144; a.heightFactor = 0.9144; a.rangeName = "Metre"; a.heightName = "Metre"; break;
    default: a.rangeFactor = 1; a.heightFactor = 1; a.rangeName.clear(); a.heightName.clear(); break;
  }
  int64_t u = -1;
  for (int angle = 0; angle <= 90; angle += 2) {
    const int64_t r = IntOf(Derived.RangeEnvelope[angle][0] * a.rangeFactor);
    // Strict > keeps the smallest angle of a tie; this loop samples only even angles, while the
    // next one checks every degree on the raw float values.
    if (r > u) {
      u = r;
      a.evenPeakAngle = angle;
    }
  }
  float longest = Derived.RangeEnvelope[0][0];
  for (int angle = 1; angle <= 90; ++angle) {
    if (Derived.RangeEnvelope[angle][0] > longest) {
      longest = Derived.RangeEnvelope[angle][0];
      a.peakAngle = angle;
    }
  }
  // The longest range gets 20 % headroom before rounding up to its step: u 1200 gives 1440, step
  // 200, axis 1600.
  a.X = std::max<int64_t>(u, 0) * 6 / 5;
  a.S = EnvelopeStep(a.X, false);
  a.X = UpToMultiple(a.X, a.S);
  // Column 1 at angle 90 gets 10 % headroom: 523 gives 575, step 100, axis 600.
  a.Y = std::max<int64_t>(IntOf(Derived.RangeEnvelope[90][1] * a.heightFactor), 0) * 11 / 10;
  a.T = EnvelopeStep(a.Y, true);
  a.Y = UpToMultiple(a.Y, a.T);
  // An empty table still leaves one step per axis, so neither X nor Y is zero.
  a.empty = a.X <= 0 || a.Y <= 0;
  if (a.X <= 0) a.X = a.S;
  if (a.Y <= 0) a.Y = a.T;
  // Plots under 400 px wide double the range step, halving the labels.
  if (w < 400) a.S *= 2;
  return a;
}

// ---- point-blank range ----------------------------------------------------------------

int64_t PbrRangeStep(int64_t top) { return EnvelopeStep(top, false); }

PbrAxes PbrAxesFor(int64_t zoneState, int w) {
  PbrAxes a;
  // A zoneState other than 1 or 2 keeps PbrAxes' own defaults.
  if (zoneState == 1) {
    a.zoneTop = 10;
    a.lastRow = 100;
    a.zoneStep = 0.5;
    a.zoneDecimals = 1;
  } else if (zoneState == 2) {
    a.zoneTop = 100;
    a.lastRow = 100;
    a.zoneStep = 5;
    a.zoneDecimals = 0;
  }
  // State 1 gives 100 / 10 * 0.5 = 5 rows per tick and state 2 gives 100 / 100 * 5 = 5.
  a.rowsPerTick = static_cast<int>(std::nearbyint(a.lastRow / a.zoneTop * a.zoneStep));
  // Column 5 of the last zone row, in display range units, sets the range axis.
  const int64_t far = std::max<int64_t>(RoundOf(Derived.PbrTable[a.lastRow][5] * UnitFactors.RangeUnit), 0);
  a.S = PbrRangeStep(far);
  a.T = UpToMultiple(far, a.S);
  a.empty = a.T <= 0;
  if (a.empty) a.T = a.S;
  if (w >= 500) a.S = std::max<int64_t>(a.S / 2, 1);
  return a;
}

// ---- cant ellipse ---------------------------------------------------------------------

int64_t CantVerticalStep(double n) {
  static const double Above[] = {100000, 50000, 20000, 10000, 5000, 2000, 1000, 500, 200, 100, 50, 20, 10};
  static const int64_t Steps[] = {20000, 10000, 5000, 2000, 1000, 500, 200, 100, 50, 20, 10, 5, 2};
  // The first threshold the magnitude exceeds picks the step: 730 exceeds 500 and gets 100 here,
  // while CantHorizontalStep gives 730 a step of 200.
  for (int i = 0; i < 13; ++i)
    if (n > Above[i]) return Steps[i];
  return 1;
}

int64_t CantHorizontalStep(double n) {
  static const double Above[] = {20000, 10000, 2000, 1000, 500, 200, 100, 50, 20, 10, 5};
  static const int64_t Steps[] = {5000, 2000, 1000, 400, 200, 100, 50, 20, 10, 5, 2};
  for (int i = 0; i < 11; ++i)
    if (n > Above[i]) return Steps[i];
  return 1;
}

CantScale CantScaleFor(int w, int h) {
  CantScale c;
  const double lu = UnitFactors.LengthUnit;
  const float tr = Setup.TR, crossing = Traj.LosLodRange;
  c.xMax = Finite(CantHorizontalShift(tr, 90) * lu);
  // Before the crossing range the extent is taken at 270 instead and made positive.
  if (tr < crossing) c.xMax = std::abs(Finite(CantHorizontalShift(tr, 270) * lu));
  c.drawable = tr > 0 && c.xMax <= 10000000;
  c.xMin = -c.xMax;
  // Within 0.05 of the crossing the ellipse has no width, so the x span collapses to zero.
  c.vertical = std::abs(static_cast<double>(tr) - crossing) < 0.05;
  if (c.vertical) c.xMax = c.xMin = 0;
  // yBot is not multiplied by the length factor here, so sy uses it unscaled, while ys below
  // scales it.
  c.yBot = Finite(CantVerticalShift(tr, 180));
  constexpr double m = 50;
  c.up = c.yBot > 0;
  c.zeroY = c.up ? h - m - 80 : m + 80;
  // an empty span (no crossing offset, no trajectory) places everything on its zero line
  const double xSpan = c.xMax - c.xMin, ySpan = c.up ? c.yBot : 0 - c.yBot;
  // The usable extent is the size minus two 50 px margins and 160 px for labels.
  c.sx = xSpan != 0 ? (w - 2 * m - 160) / xSpan : 0;
  c.sy = ySpan != 0 ? (h - 2 * m - 160) / ySpan : 0;
  c.ys = static_cast<double>(CantVerticalStep(static_cast<double>(RoundOf(std::abs(c.yBot * lu)))));
  // xn always uses the shift at 90, even when xMax came from 270.
  c.xn = static_cast<double>(RoundOf(std::abs(Finite(CantHorizontalShift(tr, 90) * lu))));
  c.xs = static_cast<double>(CantHorizontalStep(c.xn));
  return c;
}

// ---- stringing detail -----------------------------------------------------------------

double StringingPageScale(int w, int h, int containerWidth, int containerHeight) {
  constexpr double Smallest = 0.05;  // a minimised window: the page stops shrinking here
  if (w <= 0 || h <= 0) return 1;
  // Fits the height first, capped at 1.25; a zero or negative container height drops to the floor.
  double s = std::min(static_cast<double>(containerHeight) / h, 1.25);
  if (!(s > Smallest)) s = Smallest;
  while (std::nearbyint(w * s) > containerWidth - 10 && s * 0.99 >= Smallest) s *= 0.99;
  return s;
}

void StringingNominalPlace(double dMin, double dMax, double lowPoi, bool noSpread, double twoLines,
                           double& offset, double& radius) {
  offset = 0;
  if (lowPoi != 0) {
    const double denominator = dMax - dMin;
    // Example: dMin -2 and dMax 1 give 180 * 1/3 = 60.
    offset = denominator != 0 ? 180 * std::abs(dMax / denominator) : 90;  // spreads that cancel: the middle
    if (offset < twoLines) offset += twoLines;
  }
  if (noSpread) offset = 90;
  radius = std::nearbyint(Finite(offset));
  // An offset rounding to 91 or more, such as 135 from dMin -1 and dMax 3, falls back to 90, as do
  // noSpread and non-finite offsets.
  if (radius >= 91 || noSpread || !std::isfinite(offset)) {
    offset = 90;
    radius = 90;
  }
}
