// The value-against-range plots: frame, scale, legends, impact-zone band, grid, zero
// line, the main curve and its companions, the line of departure, the reticle marks,
// the target marker and the impact-zone detail box.
#include <algorithm>
#include <cmath>
#include <functional>

#include "app/main_window.h"
#include "data/options.h"
#include "data/reticle_library.h"
#include "engine/accessors.h"
#include "engine/derived.h"
#include "engine/derived_tables.h"
#include "engine/reticle_config.h"
#include "engine/scope.h"
#include "engine/state.h"
#include "engine/trajectory.h"
#include "engine/units.h"
#include "panels/plots/drawing/drawing.h"
#include "panels/plots/gui/plot_frame.h"
#include "panels/plots/gui/plots_panel.h"
#include "panels/plots/range_plot_rules.h"
#include "panels/tables/tables_text.h"
#include "platform/base/text.h"
#include "platform/qt/gui.h"

namespace {

// Fill, strip and text colours of the impact-zone band and box, plus the box shadow.
constexpr int64_t PaleGreen = 0xEDF7EA;
constexpr int64_t Green = 0x00C000;
constexpr int64_t DarkGreen = 0x007000;
constexpr int64_t ShadowGrey = 0xE0E0E0;
// Curves are sampled at most this many times, whatever the axis (a sound axis needs a
// few thousand samples).
constexpr int MaxSamples = 200000;

// RangeUnit turns engine ranges in yards into axis units; YardsToPx applies it before PxOf.
double RangeUnit() { return UnitFactors.RangeUnit; }
double LengthUnit() { return UnitFactors.LengthUnit; }
// NaN or infinite values become 0, so a bad sample lands on the zero value instead of producing
// unusable pixel coordinates.
double Finite(double v) { return std::isfinite(v) ? v : 0.0; }
double YardsToPx(const PlotScale& s, double yards) { return PxOf(s, yards * RangeUnit()); }

struct Point {
  double x, y;
};

// Snaps both coordinates to whole pixels.
Point Rounded(Point p) { return {static_cast<double>(RoundPixel(p.x)), static_cast<double>(RoundPixel(p.y))}; }

// Every curve segment uses the user's line thickness.
void Segment(int64_t colour, Point a, Point b) { DrawThickLine(colour, a.x, a.y, b.x, b.y, PlotLineThickness()); }

// A curve of value(x) from the muzzle, step by step, until x passes `end` or the last
// valid range; the first segment joins the muzzle point to the first sample.
void Curve(const PlotScale& s, int64_t colour, double startX, double step, double end,
           const std::function<double(double)>& value) {
  Point previous{PlotBorder, PyOf(s, Finite(value(0)))};
  // The last valid range is converted to axis units so it can be compared with x.
  const double lastValid = static_cast<double>(Traj.MaxValidRange) * RangeUnit();
  double x = startX;
  // Each pass draws before testing the end, so the curve runs one sample past the limit. With step
  // 1 and end 1002, the last segment ends at 1003, and the clip cuts off the overshoot.
  for (int i = 0; i < MaxSamples; ++i) {
    const Point p{PxOf(s, x), PyOf(s, Finite(value(x)))};
    Segment(colour, p, previous);
    if (x > end || x > lastValid) break;
    x += step;
    // Only the stored endpoint is rounded, so each segment runs from the exact new sample back to
    // a whole-pixel point.
    previous = Rounded(p);
  }
}

double PlotAt(int64_t kind, int64_t variant, double x) {
  // The engine takes a float range; its result is made finite before drawing.
  return Finite(PlotValue(kind, variant, static_cast<float>(x)));
}

// The incline is rounded to whole degrees, used both as the companion's variant and in its legend.
int64_t InclineDegrees() { return static_cast<int64_t>(std::nearbyint(Finite(Cond.INCLINE))); }

void MainCurve(const PlotScale& s, int64_t kind) {
  // Kind 20 samples every 5 axis units, every other kind every 1.
  const double step = kind == 20 ? 5 : 1;
  double x = 0;
  // The start creeps forward by 0.01 while the value's pixel lies below the bottom border; if the
  // value stays off the plot until 12.34, the curve starts there.
  if (kind >= 1 && kind <= 4) {
    // start where the angle first enters the plot; never past the axis
    while (x < s.XMax && PyOf(s, PlotAt(kind, 0, x)) > s.h - PlotBorder) x += 0.01;
  }
  // The end is two steps past XMax so the curve reaches the right edge.
  Curve(s, CurveColour(), x, step, s.XMax + 2 * step, [kind](double r) { return PlotAt(kind, 0, r); });
}

void TickUp(const PlotScale& s, double yards, int64_t colour) {
  // A short tick rising from h - 81 to h - 95 at the bottom of the plot area.
  const double x = YardsToPx(s, yards);
  DrawThickLine(colour, x, s.h - 81, x, s.h - 95, PlotLineThickness());
}

void InclinedCompanion(const PlotScale& s) {
  const int64_t angle = InclineDegrees();
  // The inclined curve is drawn in colour A. Ticks mark the level zero ranges in the main colour
  // and the inclined zero ranges in colour A.
  Curve(s, AuxCurveColourA(), 0, 1, s.XMax + 2, [angle](double r) { return PlotAt(13, angle, r); });
  TickUp(s, Traj.NearZeroRange, CurveColour());
  TickUp(s, Traj.FarZeroRange, CurveColour());
  TickUp(s, InclineNearZero(Cond.INCLINE), AuxCurveColourA());
  TickUp(s, InclineFarZero(Cond.INCLINE), AuxCurveColourA());
}

// The stringing target dot at the target range on a curve, with ticks at both sides.
void StringTarget(const PlotScale& s, float poi, int64_t colour) {
  // The dot radius is the line thickness plus one, rounded; short ticks mark the value on both
  // side axes.
  const double y = PyOf(s, poi * LengthUnit());
  SetDrawingMode(DrawingModeDefault);
  PxCircle(YardsToPx(s, Setup.TR), y, std::nearbyint(PlotLineThickness() + 1), colour);
  PxLine(s.w - 80, y, s.w - 95, y, colour);
  PxLine(80, y, 95, y, colour);
}

void OneString(const PlotScale& s, float (*poiAt)(float), int row, double step, int64_t colour) {
  // Each string ends at the range in column 4 of its stringing-table row, in axis units.
  const double last = Derived.StringingTable[row][4] * RangeUnit();
  // A non-positive factor is replaced by 1, so the division back to yards never divides by zero.
  const double unit = RangeUnit() > 0 ? RangeUnit() : 1;
  Point previous{PlotBorder, PyOf(s, poiAt(0) * LengthUnit())};
  for (int i = 0; i < MaxSamples; ++i) {
    const double x = i * step;
    const Point p{PxOf(s, x), PyOf(s, Finite(poiAt(static_cast<float>(x / unit))) * LengthUnit())};
    // Unlike Curve, this tests before drawing: nothing past XMax, past the row's last range or
    // below the bottom border gets drawn.
    if (x > s.XMax || x > last || p.y > s.h - PlotBorder) break;
    Segment(colour, p, previous);
    previous = p;
  }
  // Each string gets its own target dot, at Setup.TR on that string.
  if (DisplayOptions.ShowTarget == 1) StringTarget(s, poiAt(Setup.TR), colour);
}

void Stringing(const PlotScale& s) {
  if (DisplayOptions.ShowTarget == 1) StringTarget(s, PoIAt(Setup.TR), CurveColour());
  if (Cond.MVV == 0 && Cond.BCVAR == 0) return;
  // The high string comes from row 2 in colour B at step 1; the low string comes from row 1 in
  // colour A at half steps.
  OneString(s, StringHighPoIAt, 2, 1, AuxCurveColourB());
  OneString(s, StringLowPoIAt, 1, 0.5, AuxCurveColourA());
}

void TimeCompanions(const PlotScale& s) {
  const double unit = RangeUnit() > 0 ? RangeUnit() : 1;
  auto companion = [&](int64_t colour, const std::function<double(double)>& seconds) {
    Point previous{PlotBorder, PyOf(s, PlotAt(15, 0, 0))};
    // Samples are taken at whole axis units from 0 to XMax, each turned back into yards for the
    // time function.
    for (int i = 0; i < MaxSamples && i <= s.XMax; ++i) {
      const Point p{PxOf(s, i), PyOf(s, Finite(seconds(i / unit)))};
      Segment(colour, p, previous);
      previous = p;
    }
  };
  // Colour A is the dwell time and colour B the vacuum time, matching the legend of kind 15.
  companion(AuxCurveColourA(), [](double yards) { return DwellTimeAt(static_cast<float>(yards)); });
  companion(AuxCurveColourB(), [](double yards) { return Setup.MV > 0 ? yards * 3 / Setup.MV : 0.0; });
}

// A white dot with a brown-orange centre.
void DepartureDot(double x, double y) {
  // The white circle is one pixel wider than the coloured one, leaving a white ring around it.
  const double r = static_cast<double>(DisplayOptions.DotRadius);
  SetDrawingMode(DrawingModeDefault);
  PxCircle(x, y, r, PlotWhite);
  PxCircle(x, y, r - 1, PlotZeroColour);
}

void LineOfDeparture(const PlotScale& s) {
  const double unit = RangeUnit() > 0 ? RangeUnit() : 1;
  // l gives the height of the line of departure at axis position x, in length units.
  auto l = [&](double x) { return Finite(LineOfDepartureHeight(static_cast<float>(x / unit))) * LengthUnit(); };
  auto inside = [&](const Point& p) { return p.y >= PlotBorder && p.y <= s.h - PlotBorder; };
  Point previous{PlotBorder, PyOf(s, l(0))};
  for (int i = 0; i < MaxSamples; ++i) {
    const double x = i * 0.25;
    const Point p{PxOf(s, x), PyOf(s, l(x))};
    // Stops at XMax or at the first point, current or previous, outside the vertical range of the
    // plot area.
    if (!(x < s.XMax) || !inside(p) || !inside(previous)) break;
    DrawThickLine(PlotZeroColour, p.x, p.y, previous.x, previous.y, PlotLineThickness());
    previous = p;
  }
  if (DisplayOptions.ShowDots != 1) return;
  // Dots at the near and far zero ranges, each with a short tick at the right axis.
  for (double r : {static_cast<double>(Traj.NearZeroRange), static_cast<double>(Traj.FarZeroRange)}) {
    const double x = YardsToPx(s, r), y = PyOf(s, l(r * RangeUnit()));
    DepartureDot(x, y);
    PxLine(s.w - 90, y, s.w - 80, y, PlotZeroColour);
  }
  // The LoS/LoD crossing is dotted at value 0 and ticked at the bottom axis.
  const double x = YardsToPx(s, Traj.LosLodRange), y = PyOf(s, 0);
  DepartureDot(x, y);
  PxLine(x, s.h - 80, x, s.h - 90, PlotZeroColour);
}

// The colour of a reticle mark, or -1 when it is not shown.
int64_t MarkColour(int i) {
  // A DotArray entry at or below -99 hides the mark. Offsets 1 and 2 show only while ShowNDots is
  // at least 1, and other offsets never show.
  if (Reticle.DotArray[i] <= -99.0f) return -1;
  switch (Reticle.OffsetArray[i]) {
    case 0: return CurveColour();
    case 1: case 2: return DisplayOptions.ShowNDots >= 1 ? AuxCurveColourA() : -1;
    default: return -1;
  }
}

void MarkDot(const Point& p, double radius, int64_t colour) {
  SetDrawingMode(DrawingModeDefault);
  // A white circle one pixel larger goes under the coloured dot.
  PxCircle(p.x, p.y, radius + 1, PlotWhite);
  PxCircle(p.x, p.y, radius, colour);
}

void ReticleMarks(const PlotScale& s, int64_t kind) {
  auto pointOf = [&](double yards) {
    return Point{YardsToPx(s, yards), PyOf(s, PlotAt(kind, 0, yards * RangeUnit()))};
  };
  auto bottomTick = [&](const Point& p, int64_t c) { PxLine(p.x, s.h - 81, p.x, s.h - 90, c); };
  // The sight lines start Setup.SB × SX / 36 pixels left of the plot border, at value 0.
  const Point eye{PlotBorder - Setup.SB * s.SX / 36.0, PyOf(s, 0)};
  // This first pass draws sight lines and ticks; a second pass draws the dots so they sit on top.
  for (int i = 0; i < kReticleMarks; ++i) {
    const int64_t c = MarkColour(i);
    if (c < 0) continue;
    const double far = Derived.ReticleMarkRanges[1][i], near = Derived.ReticleMarkRanges[0][i];
    if (far > 0) {
      const Point p = pointOf(far);
      // Only far marks with a nonzero DotArray entry get a sight line; their right tick is skipped
      // at or beyond w - 80.
      if (Reticle.DotArray[i] != 0) {
        PxLine(eye.x, eye.y, p.x, p.y, PlotGrey);
        bottomTick(p, c);
        if (p.x < s.w - 80) PxLine(s.w - 90, p.y, s.w - 80, p.y, c);
      }
    }
    if (near > 0) bottomTick(pointOf(near), c);
  }
  const double r = static_cast<double>(DisplayOptions.DotRadius);
  // Near marks closer than the near zero range use two-thirds of the radius by integer division:
  // radius 5 gives 3.
  const double small = static_cast<double>((2 * DisplayOptions.DotRadius) / 3);
  for (int i = 0; i < kReticleMarks; ++i) {
    const int64_t c = MarkColour(i);
    if (c < 0) continue;
    const double far = Derived.ReticleMarkRanges[1][i], near = Derived.ReticleMarkRanges[0][i];
    if (far > 0) MarkDot(pointOf(far), r, c);
    if (near > 0) {
      const Point p = pointOf(near);
      MarkDot(p, near >= Traj.NearZeroRange ? r : small, c);
      bottomTick(p, c);
    }
  }
}

void TargetMarkers(const PlotScale& s, int64_t kind) {
  // The target range is in axis units; each marker gets ticks on the bottom, left and right axes.
  const double tr = Setup.TR * RangeUnit();
  const double x = PxOf(s, tr);
  auto mark = [&](double value) {
    const double y = PyOf(s, value);
    const int64_t c = DrawTargetMarker(RoundPixel(x), RoundPixel(y));
    PxLine(x, s.h - 81, x, s.h - 95, c);
    PxLine(s.w - 95, y, s.w - 80, y, c);
    PxLine(80, y, 95, y, c);
  };
  // Kind 13 marks the inclined curve as well as the level one.
  if (kind == 13) mark(PlotAt(13, InclineDegrees(), tr));
  mark(PlotAt(kind, 0, tr));
  SetDrawingMode(DrawingModeDefault);
}

void ImpactZoneBand(const PlotScale& s) {
  const double x0 = YardsToPx(s, Traj.NearPbr);
  // The band spans the near to far PBR, and its width is turned into pixels through SX.
  const double width = (Traj.FarPbr - Traj.NearPbr) * RangeUnit() * s.SX;
  const double top = PyOf(s, Setup.IZ / 2.0 * LengthUnit());
  const double bottom = PyOf(s, -Setup.IZ / 2.0 * LengthUnit());
  SetDrawingMode(DrawingModeDefault);
  // The pale box is drawn first, then a green strip between plus and minus half the impact zone,
  // then the pale box's outline.
  PxBox(x0, top, width, s.h - 160, PaleGreen);
  PxBox(x0, top, width, bottom - top + 2, Green);
  SetDrawingMode(DrawingModeOutlined);
  PxBox(x0, top, width, s.h - 160, Green);
  SetDrawingMode(DrawingModeDefault);
}

void ImpactZoneBox(const PlotScale& s, const PlotUnitTexts& u) {
  const int e = PanelState.ExtraDecimals != 0 ? 1 : 0;
  const double rangeUnit = RangeUnit();
  const float peak = Traj.MoaPeakRange, apogee = Traj.ApogeeRange;
  // pk is the size of the PoI at the MoA peak, whichever side of the line it lies on.
  const float pk = std::abs(PoIAt(peak));
  const float halfZone = Setup.IZ * 0.5f;
  std::string first, second;
  // Type 0 shows dots and type 1 shows MoA scaled by MAG / CMAG (0 when CMAG is 0). Other types
  // use length units with 2 minus StateIZ (clamped 0 to 2) decimals plus e; StateIZ 1 with e 0
  // gives 1 decimal.
  switch (Setup.ReticleType) {
    case 0: {
      const std::string unit = " " + TableDotUnitName() + " @ ";
      first = FormatReal(DropToDotsAtMag(peak, pk), e + 2) + unit;
      second = FormatReal(DropToDotsAtMag(apogee, halfZone), e + 2) + unit;
      break;
    }
    case 1: {
      const double mag = Setup.CMAG != 0 ? Setup.MAG / static_cast<double>(Setup.CMAG) : 0.0;
      first = FormatReal(PoIToMoA(peak, pk) * mag, e + 1) + " MoA @ ";
      second = FormatReal(PoIToMoA(apogee, halfZone) * mag, e + 1) + " MoA @ ";
      break;
    }
    default: {
      const int d = static_cast<int>(2 - std::clamp<int64_t>(Units.StateIZ, 0, 2)) + e;
      first = FormatReal(pk * LengthUnit(), d) + " " + u.length + " @ ";
      second = FormatReal(halfZone * UnitFactors.ImpactZoneUnit, d) + " " + u.impactZone + " @ ";
      break;
    }
  }
  const std::string r = " " + u.range;
  const std::string lines[4] = {
      "MoAPeak: " + first + FormatReal(std::abs(peak * rangeUnit), e + 1) + r,
      "Apogee: " + second + FormatReal(apogee * rangeUnit, e + 1) + r,
      "C-C Impact Zone: " + FormatReal(Setup.IZ * UnitFactors.ImpactZoneUnit, e + 1) + " " + u.impactZone,
      Traj.NearPbr == Traj.FarPbr ? std::string("P.B.R: None")
                                  : "PBR: " + FormatReal(Traj.NearPbr * rangeUnit, e + 1) + " - " +
                                        FormatReal(Traj.FarPbr * rangeUnit, e) + r};
  double c = 0;
  // c is the widest of the four lines; the box is c + 20 wide.
  for (const std::string& line : lines) c = std::max(c, static_cast<double>(TextWidth(line)));
  const double span = Traj.FarPbr - Traj.NearPbr;
  const double pbrMiddle = (Traj.NearPbr + Traj.FarPbr) / 2.0;
  // The box centre d follows the zero ranges when the PBR span is under 1 yard, else the PBR
  // middle. It is then pulled into the margins: with w 800 and c 200, d is at most 608 and at
  // least 190.
  const double middle = span < 1 ? (Traj.NearZeroRange + Traj.FarZeroRange) / 2.0 : pbrMiddle;
  double d = middle * rangeUnit * s.SX + 81;
  if (span * s.SX >= c + 20) d = pbrMiddle * rangeUnit * s.SX + 80;
  if (d >= s.w - c + 22) d = s.w - c + 22;
  if (PanelState.PlotExtent == 0) d = s.w - c / 2 - 90;
  if (d + c / 2 + 10 > s.w - 80) d = s.w - c / 2 - 92;
  if (d < c / 2 + 90) d = c / 2 + 90;
  SetDrawingMode(DrawingModeDefault);
  // The shadow sits 3 pixels right of and below the box.
  PxRoundBox(std::nearbyint(d - c / 2 - 7), s.h - 167, c + 20, 68, 10, 10, ShadowGrey);
  PxRoundBox(std::nearbyint(d - c / 2 - 10), s.h - 170, c + 20, 68, 10, 10, PaleGreen);
  SetDrawingMode(DrawingModeOutlined);
  PxRoundBox(std::nearbyint(d - c / 2 - 10), s.h - 170, c + 20, 68, 10, 10, PlotBlack);
  SetDrawingMode(DrawingModeTransparent);
  // Each line is centred on d, 15 pixels apart, without a back colour.
  for (int i = 0; i < 4; ++i) PxText(d - TextWidth(lines[i]) / 2.0, s.h - 165 + 15 * i, lines[i], DarkGreen);
  SetDrawingMode(DrawingModeDefault);
}

void MarkLegend(const PlotScale& s) {
  const int64_t type = Setup.ReticleType;
  // Half the mark value uses integer division: 5 gives 2.
  const std::string mdots = std::to_string(Reticle.Mdots), half = std::to_string(Reticle.Mdots / 2);
  std::string whole, halfText;
  if (type == 0) {
    whole = "● Whole Dots";
    halfText = "● Half Dots";
  } else if (type == 1) {
    whole = "● " + mdots + " MoA";
    halfText = "● " + half + " MoA";
  } else {
    whole = "● Defined";
    halfText = "● Virtual";
  }
  // With ShowNDots both lines are shown, otherwise only the first; type 2 without blue markers
  // shows nothing.
  if (DisplayOptions.ShowNDots != 0) {
    if (type == 2 && !HasBlueMarkers()) return;
    PxText(40, s.h - 48, whole, CurveColour());
    PxText(40, s.h - 28, halfText, AuxCurveColourA());
  } else {
    PxText(40, s.h - 32, whole, CurveColour());
  }
}

void StringingLegend(const PlotScale& s, const PlotUnitTexts& u) {
  // Both legend columns move 5 pixels inwards while the mini icon is shown.
  const double o = DisplayOptions.ShowMiniIcon != 0 ? 5 : 0;
  // Velocity shows 3 decimals when StateMV is 2, otherwise 1.
  const int d = Units.StateMV == 2 ? 3 : 1;
  const double vu = UnitFactors.VelocityUnit;
  const double left = o + 160.0 / 3.0;
  auto velocity = [&](double mv) { return FormatReal(mv * vu, d) + " " + u.velocity; };
  const std::string label = "MV: ";
  // The label ends at left and the values start there. MV is in the middle, MV - MVV below in
  // colour A, MV + MVV above in colour B, matching the strings.
  PxText(left - TextWidth(label), s.h - 32, label, CurveColour());
  PxText(left, s.h - 32, velocity(Setup.MV), CurveColour());
  PxText(left, s.h - 19, velocity(Setup.MV - Cond.MVV), AuxCurveColourA());
  PxText(left, s.h - 45, velocity(Setup.MV + Cond.MVV), AuxCurveColourB());
  const double right = s.w - o - 160.0 / 3.0;
  auto rightText = [&](double y, const std::string& text, int64_t colour) {
    PxText(right - TextWidth(text), y, text, colour);
  };
  // The BCs from column 6 of rows 0, 1 and 2 are right-aligned, in the same row order and colours.
  rightText(s.h - 32, "BC[" + u.dragLaw + "]: " + FormatReal(Derived.StringingTable[0][6], 4), CurveColour());
  rightText(s.h - 19, FormatReal(Derived.StringingTable[1][6], 4), AuxCurveColourA());
  rightText(s.h - 45, FormatReal(Derived.StringingTable[2][6], 4), AuxCurveColourB());
}

void Legends(const PlotScale& s, int64_t kind, const PlotUnitTexts& u) {
  SetDrawingMode(DrawingModeTransparent);
  if (kind == 0 && DisplayOptions.ShowDots == 1) MarkLegend(s);
  if (kind == 10) StringingLegend(s, u);
  if (kind == 15) {
    PxText(40, s.h - 52, "Elapsed Time", CurveColour());
    PxText(40, s.h - 37, "Vacuum Time", AuxCurveColourB());
    PxText(40, s.h - 22, "Dwell Time", AuxCurveColourA());
  }
  if (kind == 13) {
    PxText(80, s.h - 43, "0° PoI", CurveColour());
    PxText(80, s.h - 25, FormatInteger(InclineDegrees()) + "° PoI", AuxCurveColourA());
  }
  SetDrawingMode(DrawingModeDefault);
}

// The click plot's right axis counts corrective clicks from the click value at the MoA
// peak, downwards.
void ClickRightLabels(const PlotScale& s) {
  // Labels count down from c0, the rounded click value at the MoA peak, in YStep steps and show
  // the distance from it. With c0 12 and step 2 they read 0, 2, 4 at 12, 10, 8.
  const double c0 = std::nearbyint(PlotAt(4, 0, Traj.MoaPeakRange * RangeUnit()));
  const int decimals = DecimalsNeeded(s.YStep);
  const double margin = static_cast<double>(LayoutMetrics.PlotMargin);
  int ticks = 0;
  for (double y = c0; y >= s.YMin && ticks < 20000; y -= s.YStep, ++ticks) {
    const double py = PyOf(s, y);
    PxText(s.w - 78, py - margin, FormatReal(std::abs(y - c0), decimals), PlotBlack, PlotWhite);
    // The right-hand tick is skipped at YMin itself.
    if (y > s.YMin) PxLine(s.w - 80, py, s.w - 90, py, PlotBlack);
  }
}

}  // namespace

void DrawRangePlotOn(int w, int h, const PlotUnitTexts& u) {
  const int64_t kind = PanelState.PlotType;
  PlotScale s;
  s.w = w;
  s.h = h;
  // XMax is set first. The x step, the y scale and SettleScale then all run before any label or
  // grid reads the scale.
  s.XMax = PlotXExtent(kind);
  DrawPlotPage(s);
  SetXStepAndRound(s, PanelState.PlotExtent);
  SetRangePlotYScale(kind, s);
  SettleScale(s);
  DrawPlotTitles(s, RangePlotTitle(kind, u), PlotExtentLine(kind, u.range));
  DrawXCaption(s, u.range);
  const std::string caption = RangePlotCaption(kind, u);
  // The click plot's right caption reads "Corrective" plus the caption, and ClickRightLabels
  // replaces its right tick labels.
  DrawYCaptions(s, caption, kind == 4 ? "Corrective " + caption : caption);
  DrawXTickLabels(s);
  DrawYTickLabels(s, true, kind != 4);
  if (kind == 4) ClickRightLabels(s);
  Legends(s, kind, u);
  ClipPlotArea(s);
  // The band goes under the grid and curves; the detail box is drawn last, over them.
  const bool zone = kind == 0 && DisplayOptions.ShowIZ == 1;
  if (zone) ImpactZoneBand(s);
  DrawPlotGrid(s);
  if (RangePlotHasZeroLine(kind)) DrawValueLine(s, 0);
  // Kind 27 gets its reference line at value 1.
  if (kind == 27) DrawValueLine(s, 1);
  MainCurve(s, kind);
  if (kind == 13) InclinedCompanion(s);
  if (kind == 10) Stringing(s);
  if (kind == 15) TimeCompanions(s);
  if (kind == 0 && DisplayOptions.ShowLoD == 1) LineOfDeparture(s);
  if (kind == 0 && DisplayOptions.ShowDots == 1) ReticleMarks(s, kind);
  // Kind 10 is excluded because Stringing draws its own target dots.
  if (DisplayOptions.ShowTarget == 1 && kind != 10) TargetMarkers(s, kind);
  if (zone) ImpactZoneBox(s, u);
}
