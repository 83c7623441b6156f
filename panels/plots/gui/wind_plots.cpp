// The wind plots: the drift seen from above (continuous wind, kind 7, and the custom
// wind zone, kind 8) and the absolute drift at the target range against the muzzle
// velocity (kind 9).
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "data/options.h"
#include "engine/accessors.h"
#include "engine/drift.h"
#include "engine/drift_mv.h"
#include "engine/reticle_config.h"
#include "engine/state.h"
#include "engine/timing.h"
#include "engine/trajectory.h"
#include "engine/units.h"
#include "panels/plots/drawing/drawing.h"
#include "panels/plots/gui/plot_frame.h"
#include "panels/plots/gui/plots_panel.h"
#include "panels/plots/gui/framed_plot_axes.h"
#include "panels/plots/wind_plot_rules.h"
#include "platform/base/text.h"
#include "platform/qt/gui.h"

namespace {

// Draws two kinds of wind plot. DrawWindDriftPlotOn fills a WindFrame with axes from
// WindDriftAxesFor and the scales that map drift (across, centred) and range (upward) to pixels.
// It draws titles, tick labels and legends, then clips to the plot area for the grid, zero line,
// curves, reticle marks and target. DrawDriftVsMvPlotOn runs RunDriftSweep, which returns the
// first usable DriftWork row and the peak drift. It builds axes from that peak, or a fixed ±1
// length unit when there is no crosswind, then draws labels, legends, the DriftWork curve and
// marks. The sweep-to-end time goes into TimingRecord[4].
constexpr int64_t Red = 0x0000FF;
constexpr int64_t Blue = 0xFF0000;
// Cond.WA is in degrees, so it is converted before std::sin and std::cos.
constexpr double DegToRad = 0.017453292519943295;
// The drift curve takes 20 samples per display range unit; never more than this many.
constexpr int MaxSamples = 400000;

// A non-positive range factor falls back to 1, so range conversions never collapse every point
// onto the muzzle.
double RangeUnit() { return UnitFactors.RangeUnit > 0 ? UnitFactors.RangeUnit : 1.0; }

// ---- drift seen from above -----------------------------------------------------------

struct WindFrame {
  // kind is 7 or 8 and selects which drift WindDriftShown and WindReticleMarks use.
  int64_t kind = 7;
  WindDriftAxes a;
  int w = 0, h = 0;
  double sx = 0, sy = 0;
  // Drift spans -a.X to +a.X across the plot, so zero drift lands mid-width. For example w=800,
  // PlotBorder 80 and X=10 give sx=32 and Px(0)=400.
  double Px(double d) const { return (d + a.X) * sx + PlotBorder; }
  // Range grows upward: r=0 sits on the bottom border and r=a.R on the top border, since sy is
  // (h-2*PlotBorder)/R.
  double Py(double r) const { return h - PlotBorder - r * sy; }
};

void WindTitles(const WindFrame& f, const PlotUnitTexts& u) {
  // The crosswind and headwind parts are the shown speed times the sine and cosine of the wind
  // angle. For example 10 at 90° gives C/W 10.0 and H/W 0.0.
  const double shown = WindSpeedShown(), angle = Cond.WA * DegToRad;
  std::string second = u.wsField + " " + u.wind + " @ " + FormatInteger(Cond.WA) + "° (C/W = " +
                       FormatReal(shown * std::sin(angle), 1) + " " + u.wind + ", H/W = " +
                       FormatReal(shown * std::cos(angle), 1) + " " + u.wind;
  if (DisplayOptions.ShowSpinDrift != 0) {
    // Twist 1 reads RH, 2 reads Smoothbore, and any other value LH. Pellet 1 reads Pellet, 2 reads
    // Ball, and any other value Slug.
    const std::string twist = Setup.Twist == 1 ? "RH Twist" : Setup.Twist == 2 ? "Smoothbore" : "LH Twist";
    const std::string form = Setup.Pellet == 1 ? "Pellet" : Setup.Pellet == 2 ? "Ball" : "Slug";
    second += ", " + twist + ", " + form;
  }
  second += ")";
  const std::string first = "Range (" + u.range + ") vs. Drift (" + u.length + ")";
  SetDrawingMode(DrawingModeDefault);
  // The magnification line is added only when ScopeMode is not 1 and dots are shown. Otherwise the
  // two title lines move down 10 px to fill the space.
  if (Setup.ScopeMode != 1 && DisplayOptions.ShowDots != 0) {
    CentredText(f.w / 2.0, 5, first, PlotBlack);
    CentredText(f.w / 2.0, 25, second, PlotBlack);
    CentredText(f.w / 2.0, 45, "(Cal.Mag = " + u.cmagField + ", Set.Mag = " + u.magField + ")", PlotBlack);
  } else {
    CentredText(f.w / 2.0, 15, first, PlotBlack);
    CentredText(f.w / 2.0, 35, second, PlotBlack);
  }
  DrawKCdBanner(f.w);
  CentredText(f.w / 2.0, f.h - 20, "Drift (" + u.length + ")", PlotBlack);
  DrawYCaptions(PageScale(f.w, f.h), "Range (" + u.range + ")", "Range (" + u.range + ")");
}

void WindTickLabels(const WindFrame& f) {
  // Labels run from +X leftward in ds steps while x > -X - ds/2. The half-step slack keeps -X
  // despite rounding: X=10 and ds=5 give 10, 5, 0, -5, -10. FormatInteger receives the value
  // truncated toward zero.
  const double ds = static_cast<double>(f.a.ds), X = static_cast<double>(f.a.X);
  std::vector<double> centres;
  std::vector<std::string> texts;
  for (int i = 0; i < 20000; ++i) {
    const double x = X - i * ds;
    if (!(x > -X - ds / 2)) break;
    centres.push_back(f.Px(x));
    texts.push_back(FormatInteger(static_cast<int64_t>(x)));
  }
  // on a narrow canvas the drift labels would run together: every second one drops
  const bool staggered = XLabelsWouldTouch(centres, texts);
  for (size_t k = 0; k < centres.size(); ++k)
    CentredText(centres[k], XLabelTop(f.h, static_cast<int>(k) + 1, staggered), texts[k], PlotBlack);
  const double rs = static_cast<double>(f.a.rs), R = static_cast<double>(f.a.R);
  const int d = DecimalsNeeded(rs);
  // Range labels go on both sides, from 0 to R inclusive thanks to the half-step slack. Their y
  // counts down from the top (R - r) and is shifted by PlotMarginPx.
  LoopTicks(0, R + rs / 2, rs, false, [&](double r) {
    const std::string text = FormatReal(r, d);
    const double y = f.sy * (R - r) - PlotMarginPx() + PlotBorder;
    PxText(75 - TextWidth(text), y, text, PlotBlack, PlotWhite);
    PxText(f.w - 75, y, text, PlotBlack, PlotWhite);
  });
}

void WindLegends(const WindFrame& f) {
  SetDrawingMode(DrawingModeTransparent);
  // When half dots are shown, the whole-dot line moves up 13 px to make room for the half-dot line
  // under it.
  const bool half = DisplayOptions.ShowNDots != 0;
  if (DisplayOptions.ShowDots != 0 && (Setup.ReticleType == 0 || Setup.ReticleType == 1)) {
    std::string whole, second;
    if (Setup.ReticleType == 0) {
      whole = "● Whole Dots";
      second = "● Half Dots";
    } else {
      // For reticle type 1 the legends give Mdots and half of it in MoA. "only" is appended when
      // half dots are hidden.
      whole = "● " + FormatInteger(Reticle.Mdots) + (half ? " MoA" : " MoA only");
      second = "● " + FormatInteger(Reticle.Mdots / 2) + " MoA";
    }
    PxText(40, half ? f.h - 48 : f.h - 35, whole, Red);
    if (half) PxText(40, f.h - 28, second, Blue);
  }
  if (DisplayOptions.ShowSpinDrift != 0) {
    const double lh = std::nearbyint(TextHeight("__ Wind only"));
    // The right edge moves 10 px further in when the mini icon is shown. The three spin-drift
    // legend lines are stacked up from the bottom, one line height apart.
    const double right = DisplayOptions.ShowMiniIcon != 0 ? f.w - 50 : f.w - 40;
    auto line = [&](double y, const std::string& text, int64_t colour) {
      PxText(right - TextWidth(text), y, text, colour);
    };
    line(f.h - 3 * lh - 8, "_ Spindrift only", AuxCurveColourA());
    line(f.h - 2 * lh - 8, "_ Wind only", AuxCurveColourB());
    line(f.h - lh - 8, "_ Wind + Spindrift", CurveColour());
  }
  SetDrawingMode(DrawingModeDefault);
}

void WindGrid(const WindFrame& f) {
  const double rs = static_cast<double>(f.a.rs), R = static_cast<double>(f.a.R);
  const double ds = static_cast<double>(f.a.ds), X = static_cast<double>(f.a.X);
  // Grid lines stop 81 px from the right and bottom edges. Whole steps get solid grey lines and
  // half steps get dotted black lines, for both range and drift.
  const int right = f.w - 81, bottom = f.h - 81;
  LoopTicks(0, R, rs, false, [&](double r) { PxLine(PlotBorder, f.Py(r), right, f.Py(r), PlotGrey); });
  LoopTicks(rs / 2, R, rs, false, [&](double r) {
    DrawDottedLine(PlotBorder, RoundPixel(f.Py(r)), right, RoundPixel(f.Py(r)), PlotBlack);
  });
  // drift lines from the right edge to the left one
  for (int i = 0; i < 20000; ++i) {
    const double x = X - i * ds;
    if (!(x > -X)) break;
    PxLine(f.Px(x), PlotBorder, f.Px(x), bottom, PlotGrey);
  }
  for (int i = 0; i < 20000; ++i) {
    const double x = X - ds / 2 - i * ds;
    if (!(x > -X)) break;
    DrawDottedLine(RoundPixel(f.Px(x)), PlotBorder, RoundPixel(f.Px(x)), bottom, PlotBlack);
  }
}

// A curve of drift(r) up the plot from the muzzle, every step units; stops before a
// point past the last valid yard, past R or within 20 px of the canvas's sides.
// dashed: each segment whose whole range ends in 0 to 4 again in the main colour.
template <typename Drift>
void WindCurve(const WindFrame& f, double step, int64_t colour, Drift drift, bool dashed) {
  // MaxValidRange is converted to display units so it can be compared with the sampled r. The
  // curve starts at the bottom centre: the muzzle, at zero drift.
  const double lastValid = static_cast<double>(Traj.MaxValidRange) * RangeUnit();
  double px = RoundPixel(f.w / 2.0), py = f.h - PlotBorder;
  for (int i = 0; i < MaxSamples; ++i) {
    const double r = i * step;
    if (r >= lastValid || r > static_cast<double>(f.a.R)) break;
    const double x = f.Px(drift(r)), y = f.Py(r);
    // The first sample beyond the trajectory, beyond R, or within 20 px of either side ends the
    // curve. Nothing past that point is drawn even if it would come back inside.
    if (x < 20 || x > f.w - 20) break;
    DrawThickLine(colour, px, py, x, y, PlotLineThickness());
    // When dashed, segments whose truncated range ends in 0 to 4 are redrawn in CurveColour. For
    // example r=0 to 4 are overdrawn and 5 to 9 keep the given colour.
    if (dashed && static_cast<int64_t>(r) % 10 < 5) DrawThickLine(CurveColour(), px, py, x, y, PlotLineThickness());
    // Each segment starts at the previous end rounded to whole pixels, while the new end stays
    // unrounded.
    px = RoundPixel(x);
    py = RoundPixel(y);
  }
}

void WindMarks(const WindFrame& f) {
  const double r = static_cast<double>(DisplayOptions.DotRadius);
  SetDrawingMode(DrawingModeDefault);
  // Marks with a negative colour are skipped. Each mark is placed at its drift minus the spin
  // offset. A grey sight line runs from the bottom centre to the mark, with ticks on the bottom
  // axis and on the left side (WA ≤ 180) or the right side.
  for (const WindMark& m : WindReticleMarks(f.kind, f.a.R)) {
    if (m.colour < 0) continue;
    const double x = f.Px(WindDriftShown(f.kind, m.r) - WindSpinOffset(m.r)), y = f.Py(m.r);
    PxLine(f.w / 2, f.h - 80, x, y, PlotGrey);
    PxLine(x, f.h - 80, x, f.h - 90, m.colour);
    if (Cond.WA <= 180) PxLine(80, y, 90, y, m.colour);
    else PxLine(f.w - 80, y, f.w - 90, y, m.colour);
    PxCircle(x, y, r + 1, PlotWhite);
    PxCircle(x, y, r, m.colour);
  }
}

void WindTarget(const WindFrame& f) {
  SetDrawingMode(DrawingModeTransparent);
  const double r = Setup.TR * RangeUnit();
  // The target's range is converted from Setup.TR, but the spin offset uses the yards variant with
  // TR directly. The side tick is doubled to 2 px, on the right when WA is at least 180.
  const double x = f.Px(WindDriftShown(f.kind, r) - WindSpinOffsetAtYards(Setup.TR)), y = f.Py(r);
  const int64_t c = DrawTargetMarker(RoundPixel(x), RoundPixel(y));
  const double from = Cond.WA >= 180 ? f.w - 95 : 80, to = Cond.WA >= 180 ? f.w - 80 : 95;
  PxLine(from, y, to, y, c);
  PxLine(from, y - 1, to, y - 1, c);
  PxLine(x, f.h - 81, x, f.h - 95, c);
}

// ---- drift against muzzle velocity ----------------------------------------------------

struct DriftFrame {
  // first is the DriftWork row where the curve starts, as returned by RunDriftSweep. -1 means no
  // row, and DriftCurve then draws nothing.
  DriftSweep sweep;
  Axes axes;
  double crosswind = 0;
  int first = -1;
  double Px(double v) const { return axes.Px(v); }
};

void DriftVelocityLabels(const DriftFrame& f) {
  const DriftSweep& s = f.sweep;
  const int d = DecimalsNeeded(s.labelStep);
  // Velocity labels are staggered when the axes are narrower than 600 px (with ShowMax) or 400 px.
  const int narrow = DisplayOptions.ShowMax != 0 ? 600 : 400;
  int i = 0;
  LoopTicks(s.start, s.end + s.labelStep / 2.0, s.labelStep, false, [&](double v) {
    ++i;
    CentredText(f.Px(v), XLabelTop(f.axes.h, i, f.axes.w < narrow), FormatReal(v, d), PlotBlack);
  });
}

void DriftValueLabels(const DriftFrame& f) {
  const Axes& a = f.axes;
  const double lu = UnitFactors.LengthUnit;
  // Only the sign of the crosswind component matters, since the factor is positive. A "-" is
  // prefixed to every value label when the wind pushes to the negative side.
  const std::string prefix = Cond.WS * 1.466666666666667 * std::sin(Cond.WA * DegToRad) < 0 ? "-" : "";
  // still matches the no-wind axes (max lu, step lu/2), whose labels are fixed at 1 decimal.
  const bool still = a.yStep == lu / 2 && a.yMax == lu;
  const int d = still ? 1 : DecimalsNeeded(a.yStep);
  // The extra quarter step keeps the yMax label when repeated additions fall just short of it.
  LoopTicks(a.yMin, a.yMax + a.yStep / 4, a.yStep, false, [&](double y) {
    const std::string text = prefix + FormatReal(y, d);
    SideLabels(a, a.sy * (a.yMax - y) - PlotMarginPx() + PlotBorder, text, text, 75);
  });
}

void DriftLegends(const DriftFrame& f, const PlotUnitTexts& u, double vm, double m) {
  // Velocity is shown with 3 decimals when StateMV is 2, otherwise with 0.
  const int dv = Units.StateMV == 2 ? 3 : 0;
  const int w = f.axes.w, h = f.axes.h;
  SetDrawingMode(DrawingModeTransparent);
  // The minimum's legend appears only when vm is positive and lies more than half a label step
  // before the sweep's end.
  if (vm > 0 && vm < f.sweep.end - f.sweep.labelStep / 2.0) {
    const std::string legend =
        "● " + FormatReal(vm, dv + ExtraDecimal()) + " " + u.velocity + ", " + FormatReal(m, 2 + ExtraDecimal()) + " " + u.length;
    PxText(40, h - 40, legend, AuxCurveColourB());
  }
  if (DisplayOptions.ShowTarget == 1) {
    const std::string t = FormatReal(Setup.MV * UnitFactors.VelocityUnit, dv + ExtraDecimal()) + " " + u.velocity + ", " +
                          FormatReal(WindDriftAt(Setup.TR) * UnitFactors.LengthUnit, 2 + ExtraDecimal()) + " " + u.length;
    // The legend marker is drawn with radius 4 and the user's radius is restored right after, so
    // the target marker on the plot keeps it.
    const int64_t radius = DisplayOptions.MarkerRadius;
    DisplayOptions.MarkerRadius = 4;
    const int tw = TextWidth(t);
    const int64_t c = DrawTargetMarker(RoundPixel(w - tw - 65.33333333333334), h - 33);
    DisplayOptions.MarkerRadius = radius;
    SetDrawingMode(DrawingModeTransparent);
    PxText(w - tw - 53.333333333333336, h - 40, t, c);
  }
  SetDrawingMode(DrawingModeDefault);
}

void DriftCurve(const DriftFrame& f) {
  const Axes& a = f.axes;
  // With no crosswind (0.001 or less) a flat line is drawn at mid-height in place of the sweep
  // curve.
  if (!(f.crosswind > 0.001)) {
    const double y = std::nearbyint(a.h / 2.0 - PlotLineThickness() / 2);
    DrawThickLine(CurveColour(), PlotBorder, y, a.w - PlotBorder, y, PlotLineThickness());
    return;
  }
  if (f.first < 0) return;  // no velocity reaches the target
  // DriftWork rows hold [velocity, drift]. The curve stops at the first drift of -1 or less, or
  // one row before DriftWorkRows, and x is shifted 1 px left.
  double px = f.Px(DriftWork[f.first][0]) - 1, py = a.Py(DriftWork[f.first][1]);
  for (int k = f.first; k < DriftWorkRows - 1 && DriftWork[k][1] > -1; ++k) {
    const double x = f.Px(DriftWork[k][0]) - 1, y = a.Py(DriftWork[k][1]);
    DrawThickLine(CurveColour(), px, py, x, y, PlotLineThickness());
    px = RoundPixel(x);
    py = RoundPixel(y);
  }
}

void DriftMarks(const DriftFrame& f, double vm, double m) {
  const Axes& a = f.axes;
  SetDrawingMode(DrawingModeDefault);
  if (DisplayOptions.ShowMinima != 0 && vm > 0 && m > 0) {
    // vm and m come from DriftFirstMinimum. The defaults -1 and 12345679 fail the vm > 0 test, so
    // no minimum mark is drawn.
    const double x = f.Px(vm), y = a.sy * (a.yMax - m) + PlotBorder;
    const double r = static_cast<double>(DisplayOptions.DotRadius);
    PxCircle(x, y, r + 1, PlotWhite);
    PxCircle(x, y, r, AuxCurveColourB());
    PxLine(x, a.h - 80, x, a.h - 90, AuxCurveColourB());
    PxLine(a.w - 80, y, a.w - 90, y, AuxCurveColourB());
    PxLine(80, y, 90, y, AuxCurveColourB());
  }
  if (DisplayOptions.ShowTarget == 1) {
    // The target's drift is computed again for Setup.MV with the plot's crosswind, so the marker
    // sits on this plot's own values.
    const double drift = DriftAtRangeFor(Setup.MV, static_cast<float>(f.crosswind), Setup.TR, 12345679.0f);
    const double x = f.Px(Setup.MV * UnitFactors.VelocityUnit);
    const double y = a.sy * (a.yMax - drift * UnitFactors.LengthUnit) + PlotBorder;
    const int64_t c = DrawTargetMarker(RoundPixel(x), RoundPixel(y));
    PxLine(x, a.h - 81, x, a.h - 95, c);
    PxLine(80, y, 95, y, c);
    PxLine(a.w - 95, y, a.w - 80, y, c);
  }
  SetDrawingMode(DrawingModeDefault);
}

}  // namespace

void DrawWindDriftPlotOn(int w, int h, const PlotUnitTexts& u) {
  const PlotScale s = PageScale(w, h);
  ComputeZoneWindDrift();  // the zone follows the current wind-zone inputs
  DrawPlotPage(s);
  WindFrame f;
  // Any plot type other than 8 is drawn as kind 7.
  f.kind = PanelState.PlotType == 8 ? 8 : 7;
  f.w = w;
  f.h = h;
  f.a = WindDriftAxesFor(f.kind);
  f.sx = (w - 2.0 * PlotBorder) / (2.0 * static_cast<double>(f.a.X));
  f.sy = (h - 2.0 * PlotBorder) / static_cast<double>(f.a.R);
  WindTitles(f, u);
  // The affected-range band is a box from the zone's far end (STARTW + LENW) down LENW tall,
  // clipped to the plot area.
  if (f.kind == 8 && DisplayOptions.ShowAffectedRange != 0) {
    ClipPlotArea(s);
    const double top = f.Py((Cond.STARTW + Cond.LENW) * RangeUnit());
    PxBox(81, top, w - 161, Cond.LENW * RangeUnit() * f.sy, 0xEDF7EA);
    UnclipOutput();
  }
  WindTickLabels(f);
  WindLegends(f);
  ClipPlotArea(s);
  WindGrid(f);
  // The zero-drift line is centred on the half-width, offset by the line thickness so it lines up
  // with the curves.
  const double zero = w / 2.0 - PlotLineThickness() / 2 + 1;
  DrawThickLine(PlotZeroColour, zero, h - 80, zero, 80, 2);
  const bool spin = DisplayOptions.ShowSpinDrift != 0;
  const int64_t kind = f.kind;
  // The wind curve uses 0.05-unit steps. It is drawn in CurveColour unless spin drift is shown, in
  // which case that colour is kept for the combined curve.
  WindCurve(f, 0.05, spin ? AuxCurveColourB() : CurveColour(), [kind](double r) { return WindDriftShown(kind, r); }, false);
  if (spin) {
    WindCurve(f, 1, CurveColour(), [kind](double r) { return WindDriftShown(kind, r) - WindSpinOffset(r); }, false);
    // With no wind speed, or WA a multiple of 180, the spin-only curve is drawn dashed, so half of
    // each ten units shows in CurveColour.
    const bool still = Cond.WS == 0 || Cond.WA % 180 == 0;
    WindCurve(f, 1, AuxCurveColourA(), [](double r) { return -WindSpinOffset(r); }, still);
  }
  if (DisplayOptions.ShowDots != 0) WindMarks(f);
  if (DisplayOptions.ShowTarget == 1) WindTarget(f);
  SetDrawingMode(DrawingModeDefault);
  // The wind clock is drawn only for a positive wind speed.
  if (Cond.WS > 0) DrawWindClock(135, h - 135, 30, static_cast<double>(Cond.WA));
}

void DrawDriftVsMvPlotOn(int w, int h, const PlotUnitTexts& u) {
  if (Traj.MaxValidRange <= 0) return;  // no trajectory: nothing drawn, the pairs kept
  const PlotScale s = PageScale(w, h);
  DrawPlotPage(s);
  // The time counted from here on, through the sweep and drawing, is what TimingRecord[4] holds.
  const int64_t started = EngineMilliseconds();
  DriftFrame f;
  f.sweep = DriftSweepFor(Units.StateMV, DisplayOptions.ShowMax != 0);
  f.crosswind = DriftCrosswind();
  double peak = 0, top = 0, step = 0;
  f.first = RunDriftSweep(f.sweep, f.crosswind, peak);
  const double lu = UnitFactors.LengthUnit;
  const bool wind = f.crosswind > 0.001;
  if (wind) DriftAxisFor(peak, top, step);
  // Without crosswind the axes are fixed at -lu to lu in steps of lu/2, since there is no peak to
  // fit.
  f.axes = wind ? MakeAxes(w, h, f.sweep.start, f.sweep.end, f.sweep.labelStep, 0, top, step)
                : MakeAxes(w, h, f.sweep.start, f.sweep.end, f.sweep.labelStep, -lu, lu, lu / 2);
  DrawPlotTitles(s,
                 "Absolute Drift (" + u.length + ") vs. Muzzle Velocity (" + u.velocity + ") @ " +
                     FormatReal(Setup.TR * UnitFactors.RangeUnit, 1) + " " + u.range,
                 "(BC[" + PlotDragLawShortName() + "]  = " + FormatReal(Setup.BC, 4) + ", Wind: " + u.wsField + " " +
                     u.wind + " @ " + u.waField + ")");
  CentredText(w / 2.0, h - 20, "Muzzle Velocity (" + u.velocity + ")", PlotBlack);
  const std::string caption = "Absolute Drift (" + u.length + ")";
  DrawYCaptions(s, caption, caption);
  DriftVelocityLabels(f);
  DriftValueLabels(f);
  // These defaults make the legend and mark skip the minimum unless DriftFirstMinimum fills them.
  // It runs only when minima are shown and there is crosswind.
  double vm = -1, m = 12345679;
  if (DisplayOptions.ShowMinima != 0 && wind) DriftFirstMinimum(f.sweep, f.first, f.crosswind, vm, m);
  DriftLegends(f, u, vm, m);
  ClipPlotArea(s);
  DrawAxesGrid(f.axes);
  DriftCurve(f);
  SetDrawingMode(DrawingModeDefault);
  DrawWindClock(w - 135, 135, 30, static_cast<double>(Cond.WA));
  DriftMarks(f, vm, m);
  TimingRecord[4] = EngineMilliseconds() - started;
}
