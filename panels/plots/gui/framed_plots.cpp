// The plots with a frame of their own that read only tables: the current and all drag
// laws, the range envelope, the point-blank ranges against zone size and the cant
// ellipse with its dial.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "app/main_window.h"
#include "data/options.h"
#include "data/preferences.h"
#include "engine/accessors.h"
#include "engine/atmosphere.h"
#include "engine/derived.h"
#include "engine/derived_tables.h"
#include "engine/drag.h"
#include "engine/state.h"
#include "engine/trajectory.h"
#include "engine/units.h"
#include "panels/plots/drawing/drawing.h"
#include "panels/plots/gui/plot_frame.h"
#include "panels/plots/gui/plots_panel.h"
#include "panels/plots/gui/framed_plot_axes.h"
#include "panels/plots/framed_plot_rules.h"
#include "platform/base/text.h"
#include "platform/qt/gui.h"

namespace {

constexpr int64_t DarkGreen = 0x007000;
constexpr int64_t PaleGreen = 0xEDF7EA;
constexpr int64_t ShadowGrey = 0xE0E0E0;
constexpr int64_t Red = 0x0000FF;

// Turns NaN and infinities into 0, so a broken table value or shift prints 0 or draws at the axis
// start instead of spreading through the pixel arithmetic.
double Finite(double v) { return std::isfinite(v) ? v : 0.0; }

// ---- drag laws --------------------------------------------------------------------

struct DragFrame {
  DragVelocityAxis axis;
  // A display velocity times k is the Mach number that ReferenceCd looks up.
  double k = 0;       // Mach per display velocity unit
  double a = 0;       // speed of sound, ft/s
  // The coefficient axis until SetCdAxis replaces it; the all-laws plot keeps 1.5 with step 0.1.
  double cdTop = 1.5, cdStep = 0.1;
  Axes axes;
};

// Reads the velocity selector, Drag_Mach4 and the air temperature from globals. The Axes use the
// default Cd axis, so a caller that needs another top must go through SetCdAxis.
DragFrame DragFrameFor(int w, int h, bool allLaws) {
  DragFrame f;
  f.axis = DragVelocityAxisFor(Units.StateMV, DisplayOptions.Drag_Mach4 == 1, allLaws, w);
  f.a = SpeedOfSound(Cond.TMP);
  f.k = MachPerVelocityUnit(Units.StateMV, f.a);
  f.axes = MakeAxes(w, h, 0, f.axis.top, f.axis.step, 0, f.cdTop, f.cdStep);
  return f;
}

// Rebuilds the Axes as well as storing top and step, because Py scales by the Cd span fixed inside
// MakeAxes.
void SetCdAxis(DragFrame& f, int w, int h, double top, double step) {
  f.cdTop = top;
  f.cdStep = step;
  f.axes = MakeAxes(w, h, 0, f.axis.top, f.axis.step, 0, top, step);
}

// cdLimit is given a little above the top: 15 * 0.1 is 1.5000000000000002 in doubles, so an
// inclusive walk to exactly 1.5 would drop the top label.
void DragTickLabels(const DragFrame& f, double cdLimit) {
  const Axes& x = f.axes;
  LoopTicks(0, f.axis.top, f.axis.step, true, [&](double v) {
    CentredText(x.Px(v), x.h - 72, DragAxisLabel(v, f.axis.mach), PlotBlack);
  });
  LoopTicks(0, cdLimit, f.cdStep, true, [&](double c) {
    SideLabels(x, x.Py(c) - PlotMarginPx(), FormatReal(c, 1), FormatReal(c, 1), 75);
  });
}

// A reference curve (times factor) from Mach 0, each point joined to the last.
void DragCurve(const DragFrame& f, int64_t law, double factor, int64_t colour, double divisions, bool cut) {
  const Axes& x = f.axes;
  // The curve starts at the left border with the Mach 0 value; each segment then runs from the
  // previous rounded pixel to the next sample.
  double px = PlotBorder, py = x.Py(ReferenceCd(law, 0) * factor);
  // divisions samples per velocity step: a step of 500 with 31 divisions samples about every 16.1
  // units.
  const double step = f.axis.step / divisions;
  // At most 100000 samples, whatever the step.
  for (int i = 0; i < 100000; ++i) {
    const double v = i * step;
    // With cut the top velocity itself is not sampled; without it the last sample lands on the
    // top.
    if (cut ? !(v < f.axis.top) : v > f.axis.top) break;
    // Mach is clamped at 4.2, so every velocity beyond it repeats the value at 4.2.
    const double nx = x.Px(v), ny = x.Py(ReferenceCd(law, std::min(f.k * v, 4.2)) * factor);
    // With cut the curve ends at the first segment whose new point leaves the plot area or whose
    // previous point already lay outside it, so curves that leave the frame stop at its edge.
    if (cut && !(ny >= PlotBorder && ny <= x.h - PlotBorder && py > PlotBorder - 1 && py <= x.h - PlotBorder)) break;
    DrawThickLine(colour, px, py, nx, ny, PlotLineThickness());
    px = RoundPixel(nx);
    py = RoundPixel(ny);
  }
}

// Turns ft/s into a pixel column: Mach is v * k and also ft/s / a, so v is ft/s / (k * a). Without
// a positive product the column is the left border.
double VelocityPx(const DragFrame& f, double feetPerSecond) {
  const double ka = f.k * f.a;
  return ka > 0 ? f.axes.Px(feetPerSecond / ka) : PlotBorder;
}

// Shades from the muzzle velocity down to the velocity at the last valid range (Drag_Calc) and at
// the reticle range (Drag_Ret), then marks the ends of each span with short ticks at the top and
// bottom borders.
void DragLawBands(const DragFrame& f) {
  const Axes& x = f.axes;
  const bool calc = DisplayOptions.Drag_Calc == 1, ret = DisplayOptions.Drag_Ret == 1;
  const double mv = VelocityPx(f, Setup.MV);
  const double last = VelocityPx(f, VelocityAt(static_cast<float>(Traj.MaxValidRange)));
  const double reticle = VelocityPx(f, VelocityAt(Traj.ReticleRange));
  SetDrawingMode(DrawingModeDefault);
  if (calc) PxBox(last, PlotBorder, mv - last, x.h - 160, 0xFFFFE0);
  if (ret) {
    // With both bands shown, the reticle band is inset 15 pixels top and bottom, so the calculated
    // band stays visible around it.
    const double inset = calc ? 15 : 0;
    PxBox(reticle, PlotBorder + inset, mv - reticle, x.h - 160 - 2 * inset, 0x9CDAFF);
  }
  // The grid comes after the boxes so the shading does not cover its lines.
  DrawAxesGrid(x);
  auto ticks = [&](double px, int64_t colour) {
    PxLine(px, x.h - 80, px, x.h - 90, colour);
    PxLine(px, 80, px, 90, colour);
  };
  if (calc) {
    ticks(last, 0x666600);
    ticks(mv, 0x666600);
  }
  if (ret) {
    ticks(reticle, 0x0080FF);
    ticks(mv, 0x0080FF);
  }
}

// A single entry sits at h - 35; two entries stack at h - 45 and h - 25.
void DragLawLegends(int w, int h) {
  SetDrawingMode(DrawingModeTransparent);
  const bool calc = DisplayOptions.Drag_Calc == 1, ret = DisplayOptions.Drag_Ret == 1;
  if (calc) PxText(60, ret ? h - 25 : h - 35, "Calc. Range", 0x666600);
  if (ret) PxText(60, calc ? h - 45 : h - 35, "Reticle Range", PlotZeroColour);
  PxText(w - 60 - TextWidth("Cd.proj"), h - 45, "Cd.proj", CurveColour());
  PxText(w - 60 - TextWidth("Cd.ref"), h - 25, "Cd.ref", AuxCurveColourA());
  SetDrawingMode(DrawingModeDefault);
}

void DragCaptions(const PlotScale& s, const PlotUnitTexts& u) {
  CentredText(s.w / 2.0, s.h - 20, "Velocity (" + u.velocity + ")", PlotBlack);
  DrawYCaptions(s, "Drag Coefficient (Cd)", "Drag Coefficient (Cd)");
}

// ---- range envelope ---------------------------------------------------------------

struct EnvelopePoint {
  double x, y;
};

// x is the range times sx from the left border. y counts down from the axis top e.Y: a height of
// e.Y lands on row 79, and 0 lands 79 plus the plot height down.
EnvelopePoint EnvelopeAt(const EnvelopeAxes& e, const Axes& x, int angle) {
  return {PlotBorder + Derived.RangeEnvelope[angle][0] * e.rangeFactor * x.sx,
          x.sy * (e.Y - Derived.RangeEnvelope[angle][1] * e.heightFactor) + 79};
}

// Labels every tenth angle; angles between 0 and the first even peak angle are written below their
// point, the rest above.
void EnvelopeAngleLabels(const EnvelopeAxes& e, const Axes& x) {
  const int th = TextHeight("0");
  for (int angle = 0; angle <= 90; angle += 10) {
    const EnvelopePoint p = EnvelopeAt(e, x, angle);
    // Points that lie off the left or top edge get no label.
    if (!(p.x + 5 > 0 && p.y > 0)) continue;
    const std::string text = " " + FormatInteger(angle) + "°";
    const bool below = angle > 0 && angle < e.evenPeakAngle;
    const double boxY = below ? p.y + 5 : p.y - 22;
    // The label box takes the colour already drawn near it, so it covers the grid without blotting
    // a shaded area; the two greys read back are treated as white.
    int64_t under = FindDrawnColourNear(RoundPixel(p.x + 15), RoundPixel(below ? p.y + th / 2.0 : p.y - th / 2.0));
    if (under == 0xD0D0D0 || under == PlotGrey) under = PlotWhite;
    SetDrawingMode(DrawingModeDefault);
    PxBox(p.x + 11, boxY, TextWidth(text), TextHeight(text), under);
    SetDrawingMode(DrawingModeTransparent);
    PxText(below ? p.x + 10 : p.x + 13, below ? p.y + 5 : p.y - 20, text, CurveColour());
  }
  SetDrawingMode(DrawingModeDefault);
}

// Dots every 5 degrees, each over a white disc one pixel larger; multiples of 10 use the curve
// colour and the others the auxiliary one. The dot at 0 is lifted one row to sit in its disc.
void EnvelopeDots(const EnvelopeAxes& e, const Axes& x) {
  const double r = static_cast<double>(DisplayOptions.DotRadius);
  SetDrawingMode(DrawingModeDefault);
  for (int angle = 0; angle <= 90; angle += 5) {
    const EnvelopePoint p = EnvelopeAt(e, x, angle);
    PxCircle(p.x, p.y - 1, r + 1, PlotWhite);
    if (angle % 10 != 0) PxCircle(p.x, p.y, r, AuxCurveColourA());
    else PxCircle(p.x, angle == 0 ? p.y - 1 : p.y, r, CurveColour());
  }
}

// Marks the point of the peak angle and boxes three lines to its left: a grey shadow 3 pixels off,
// the pale fill, then an outline in the colour DrawTargetMarker returns.
void EnvelopeNote(const EnvelopeAxes& e, const Axes& x) {
  const EnvelopePoint p = EnvelopeAt(e, x, static_cast<int>(e.peakAngle));
  const int px = RoundPixel(p.x), py = RoundPixel(p.y);
  const int64_t c = DrawTargetMarker(px, py);
  const double longest = Derived.RangeEnvelope[e.peakAngle][0] * e.rangeFactor;
  // The longest range is rounded to a whole number in display units; a value that is not finite
  // prints 0.
  const int64_t shown = static_cast<int64_t>(std::nearbyint(Finite(longest)));
  const std::string lines[3] = {"Max. Range", FormatInteger(shown) + " " + e.rangeName,
                                "@ " + FormatInteger(e.peakAngle) + "°"};
  int n = 0;
  for (const std::string& line : lines) n = std::max(n, TextWidth(line));
  const int t = TextHeight(lines[0]);
  SetDrawingMode(DrawingModeDefault);
  PxLine(px, py, px - n, py, c);
  PxRoundBox(px - 40 - n + 3, py - 2 * t + 7, n + 10, 3 * t + 10, 8, 8, ShadowGrey);
  PxRoundBox(px - 40 - n, py - 2 * t + 4, n + 10, 3 * t + 10, 8, 8, PaleGreen);
  SetDrawingMode(DrawingModeOutlined);
  PxRoundBox(px - 40 - n, py - 2 * t + 4, n + 10, 3 * t + 10, 8, 8, c);
  SetDrawingMode(DrawingModeTransparent);
  for (int i = 0; i < 3; ++i)
    PxText(px - 40 - n + (n - TextWidth(lines[i]) + 5) / 2 + 3, py + (i - 1) * t - 6, lines[i], DarkGreen);
  SetDrawingMode(DrawingModeDefault);
}

// ---- point-blank range -------------------------------------------------------------

void PbrMarks(const PbrAxes& a, const Axes& x, const PlotUnitTexts& u) {
  const double izu = UnitFactors.ImpactZoneUnit;
  // izField holds the typed zone size in display units; dividing by ImpactZoneUnit turns it back
  // into the table's unit, and a zero factor gives 0.
  const double typed = izu != 0 ? Finite(std::strtod(u.izField.c_str(), nullptr)) / izu : 0;
  struct Mark {
    const char* text;
    int64_t colour;
    double zone;
    int y;
  };
  // The three zones differ by one calibre: Exclusive adds it, Inclusive takes it away, C-to-C is
  // the typed size.
  const Mark marks[3] = {{"Exclusive", DarkGreen, typed + Setup.CAL, x.h - 52},
                         {"C-to-C", 0x0080FF, typed, x.h - 37},
                         {"Inclusive", 0xFF00FF, typed - Setup.CAL, x.h - 22}};
  // Pixels per zone unit over the plot height h - 160.
  const double sz = (x.h - 160) / a.zoneTop;
  for (const Mark& m : marks) {
    const double shown = m.zone * izu;
    // A zone outside 0 to zoneTop in display units gets neither its label nor its marks.
    if (!(shown >= 0 && shown <= a.zoneTop)) continue;
    SetDrawingMode(DrawingModeTransparent);
    PxText(x.w - 58.33 - TextWidth(m.text), m.y, m.text, m.colour);
    const double y = x.h - shown * sz - 81;
    DrawThickLine(m.colour, 82, y, 90, y, 2);
    DrawThickLine(m.colour, x.w - 82, y, x.w - 90, y, 2);
  }
  SetDrawingMode(DrawingModeDefault);
}

// One curve of the table: column col from row first to the last row; evenOnly draws
// only the segments that end on an even row; positive only where the value is above 0.
void PbrCurve(const PbrAxes& a, const Axes& x, int col, int first, int64_t colour, bool evenOnly, bool positive) {
  const double sz = (x.h - 160) / a.zoneTop;
  const double izu = UnitFactors.ImpactZoneUnit, ru = UnitFactors.RangeUnit;
  // x is the row's column col in display range units; y maps column 0, the zone size, up from the
  // bottom and lifts it by half a line thickness.
  auto point = [&](int row, double& px, double& py) {
    px = PlotBorder + Derived.PbrTable[row][col] * ru * x.sx;
    py = x.h - Derived.PbrTable[row][0] * izu * sz - PlotLineThickness() / 2 - PlotBorder;
  };
  double lx = 0, ly = 0;
  // The last point starts at row first, so the loop's first segment has zero length.
  point(first, lx, ly);
  for (int row = first; row <= a.lastRow; ++row) {
    double px = 0, py = 0;
    point(row, px, py);
    // A skipped segment still moves the last point, so the curve leaves a gap instead of bridging
    // it; this is how evenOnly gives a dashed curve.
    const bool drawn = (!evenOnly || row % 2 == 0) && (!positive || Derived.PbrTable[row][col] > 0);
    if (drawn) DrawThickLine(colour, lx, ly, px, py, PlotLineThickness());
    lx = px;
    ly = py;
  }
}

// ---- cant -------------------------------------------------------------------------

constexpr double CantInset = 50;  // the ellipse's margin inside the plot area

// A vertical target line or a zero scale puts every x at the centre column; otherwise xMin starts
// CantInset inside the border.
double CantPx(const CantScale& c, double x, int w) {
  return c.vertical || c.sx == 0 ? w / 2.0 : (x - c.xMin) * c.sx + CantInset + PlotBorder;
}
// When up, shifts rise from zeroY; otherwise a shift of 0 sits CantInset inside the top border and
// negative shifts go down the page.
double CantPy(const CantScale& c, double inches) {
  return c.up ? c.zeroY - inches * c.sy : (0 - inches) * c.sy + CantInset + PlotBorder;
}

// A row measured down from the top of the plot area, turned over when the shifts rise.
double CantRow(const CantScale& c, double y, int h) { return c.up ? h - y : y; }

// Ticks step by ys display units, turned into inches through LengthUnit (1 when it is zero), and
// rows are mirrored by CantRow when up. Labels read -k * ys down the page, or k * ys when the
// scale runs upwards.
void CantVerticalTicks(const CantScale& c, int w, int h) {
  const int th = TextHeight("0");
  const double lu = UnitFactors.LengthUnit != 0 ? UnitFactors.LengthUnit : 1;
  auto yOf = [&](double k) { return CantInset + PlotBorder + c.sy * k * c.ys / lu; };
  for (int k = 0; k < 10000; ++k) {
    // tick 0 stands at the zero line however small the span: a target near the crossing
    // has a span of a hair, whose half step already lies below the plot
    const bool halfFits = !(yOf(k + 0.5) - th / 2.0 > h - th - PlotBorder);
    if (k > 0 && !halfFits) break;
    if (k > 0 && !(c.sy > 0)) break;  // an empty span has one tick
    const double y = CantRow(c, yOf(k), h);
    const std::string text = FormatReal(c.up ? k * c.ys : -k * c.ys, 0);
    PxText(75 - TextWidth(text), y - th / 2.0, text, PlotBlack);
    PxText(w - 75, y - th / 2.0, text, PlotBlack);
    // Each step has a tick at its label and one half a step further, the second only while it fits
    // on the plot.
    for (double t : {y, CantRow(c, yOf(k + 0.5), h)}) {
      if (t != y && !halfFits) break;
      PxLine(80, t, 83, t, PlotGrey);
      PxLine(w - 80, t, w - 83, t, PlotGrey);
    }
  }
}

// Below a width of 500 odd labels drop 13 rows, so neighbours stagger. On wider canvases a left
// label whose left edge is not past column 80 keeps its text but loses its tick.
void CantHorizontalLabel(double x, int k, int w, int h, double value, bool left) {
  const std::string text = FormatReal(value, 0);
  const bool narrow = w < 500, low = narrow && k % 2 != 0;
  const double left_edge = x - TextWidth(text) / 2.0;
  PxText(left_edge, low ? h - 62 : h - 75, text, PlotBlack);
  if (!narrow && left && !(left_edge > 80)) return;
  PxLine(x, low ? h - 63 : h - 76, x, h - 83, PlotGrey);
}

void CantHorizontalTicks(const CantScale& c, int w, int h) {
  if (c.vertical) return;  // the shift's value 0 stands there alone
  CentredText(w / 2.0, h - 75, "0", PlotBlack, false);
  if (c.sx == 0) return;  // no horizontal shift to scale
  // reached counts the left labels up to the rounded extent xn, and the right side takes the same
  // count from 0, so both sides end alike: xs 2 and xn 7 give -2, -4, -6 and 0, 2, 4, 6.
  int reached = 1;
  for (; reached < 10000 && reached * c.xs < c.xn; ++reached)
    CantHorizontalLabel(w / 2.0 - c.sx * reached * c.xs, reached, w, h, -reached * c.xs, true);
  for (int k = 0; k < reached; ++k) CantHorizontalLabel(w / 2.0 + c.sx * k * c.xs, k, w, h, k * c.xs, false);
}

// The vertical shift stays in inches for CantPy and is converted by LengthUnit only for its text,
// printed on both sides at its row; dl is the caller's decimal count.
void CantValues(const CantScale& c, int w, int h, int dl) {
  const double lu = UnitFactors.LengthUnit;
  const float cant = static_cast<float>(Cond.CANT);
  const double v = Finite(CantVerticalShift(Setup.TR, cant));
  const double py = CantPy(c, v);
  const int th = TextHeight("0");
  const std::string vertical = FormatReal(v * lu, dl);
  PxText(85, py - th / 2.0, vertical, PlotBlack);
  PxText(w - 85 - TextWidth(vertical), py - th / 2.0, vertical, PlotBlack);
  if (c.vertical) {
    CentredText(w / 2.0, h - 75, FormatReal(0, dl), PlotBlack, false);
    return;
  }
  const double hs = Finite(CantHorizontalShift(Setup.TR, cant) * lu);
  // under the ellipse, or above it when the uncanted point takes the bottom
  CentredText(CantPx(c, hs, w), c.up ? 100 - th : h - 100, FormatReal(hs, dl), PlotBlack, false);
}

}  // namespace

// Degrees become radians by pi / 180. At cant 0 the black line a2 lies level across the dial and
// the red pointer a1 runs straight down from the centre.
void DrawCantDial(double cx, double cy, double r, double cant) {
  const double x = cx + 1;
  const double a1 = (cant + 270) * 0.017453292519943295, a2 = (cant + 180) * 0.017453292519943295;
  const int64_t tint = DisplayOptions.TintColour;
  SetDrawingMode(DrawingModeDefault);
  PxCircle(x, cy, r, tint);
  PxCircle(x, cy, r - 1, 0xFFD189);
  // The level line is drawn in the tint to bound the flood fill of the lower half, then redrawn in
  // the disc colour to hide it.
  PxLine(x - r, cy, x + r, cy, tint);
  PxFloodFill(x + 5, cy + 5, tint, 0x00C000);
  PxLine(x - r, cy, x + r, cy, 0xFFD189);
  PxLine(x + r * std::cos(a2), cy + r * std::sin(a2), x - r * std::cos(a2), cy - r * std::sin(a2), PlotBlack);
  PxCircle(x, cy, 2, tint);
  PxLine(x, cy, x - r * std::cos(a1), cy - r * std::sin(a1), Red);
  SetDrawingMode(DrawingModeOutlined);
  PxCircle(x, cy, r, PlotBlack);
  SetDrawingMode(DrawingModeDefault);
}

// Titles, legends and tick labels are drawn before ClipPlotArea; bands, grid and curves come after
// it, so they stay inside the frame.
void DrawDragLawPlotOn(int w, int h, const PlotUnitTexts& u) {
  const PlotScale s = PageScale(w, h);
  DrawPlotPage(s);
  DragFrame f = DragFrameFor(w, h, false);
  // The projectile curve is the reference curve times ff, and the Cd axis top is derived from ff.
  const double ff = FormFactor(Setup.WT, Setup.CAL, Setup.BC);
  const double top = CurrentLawCdTop(Setup.CURVE, ff);
  SetCdAxis(f, w, h, top, CurrentLawCdStep(top));
  CentredText(w / 2.0, 15, "Drag Coefficient vs. Velocity (" + u.velocity + ") - " + u.dragLaw + " @ " +
                               DragTemperatureText(), PlotBlack);
  DrawKCdBanner(w);
  DragCaptions(s, u);
  CentredText(w / 2.0, 30, "Form Factor = Cd.proj/Cd.ref = " + FormatReal(ff, 4), PlotBlack);
  DragLawLegends(w, h);
  DragTickLabels(f, f.cdTop + f.cdStep / 7);
  ClipPlotArea(s);
  DragLawBands(f);
  SetDrawingMode(DrawingModeTransparent);
  DragCurve(f, Setup.CURVE, 1, AuxCurveColourA(), 31, false);
  DragCurve(f, Setup.CURVE, ff, CurveColour(), 31, false);
  // The Mach 1 marks need k > 0, as their column is 1 / k.
  if (DisplayOptions.Drag_Mach1 == 1 && f.k > 0) {
    const double x = f.axes.Px(1 / f.k);
    const double r = static_cast<double>(DisplayOptions.DotRadius);
    SetDrawingMode(DrawingModeDefault);
    PxCircle(x, f.axes.Py(ReferenceCd(Setup.CURVE, 1)), r, AuxCurveColourA());
    PxCircle(x, f.axes.Py(ReferenceCd(Setup.CURVE, 1) * ff), r, CurveColour());
    PxLine(x, h - 80, x, h - 95, AuxCurveColourA());
    PxLine(x, 80, x, 95, CurveColour());
  }
  SetDrawingMode(DrawingModeDefault);
}

void DrawAllDragLawsPlotOn(int w, int h, const PlotUnitTexts& u) {
  const PlotScale s = PageScale(w, h);
  DragFrame f = DragFrameFor(w, h, true);
  DrawPlotPage(s);
  std::string title = "Drag Coefficient vs. Velocity (" + u.velocity + ") for Selected Drag Laws";
  if (Units.StateMV != 2) title += " @ " + DragTemperatureText();
  CentredText(w / 2.0, 15, title, PlotBlack);
  // The law checkboxes are read back into displayDragLaw first, so the name row and the curves
  // follow the gadgets when they exist and the stored choice otherwise.
  for (int i = 0; i < DragLawListCount; ++i)
    if (GadgetExists(ChkDragLawFirst + i)) Drag.displayDragLaw[i] = GetGadgetState(ChkDragLawFirst + i) == 1 ? 1 : 0;
  // the constant-Cd law is listed and drawn only while it is offered
  auto shown = [](int i) { return Drag.displayDragLaw[i] == 1 && (i != 10 || AppSettings.EnableKCd == 1); };
  if (shown(10)) DrawKCdBanner(w);
  // The names are first joined to measure the row, which is then centred and drawn name by name in
  // each law's colour.
  std::string all = " ";
  for (int i = 0; i < DragLawListCount; ++i)
    if (shown(i)) all += " " + DragLawShortNameOf(ListPosToDragLaw(i)) + " ";
  double x = (w - TextWidth(all)) / 2.0;
  for (int i = 0; i < DragLawListCount; ++i) {
    if (!shown(i)) continue;
    const int64_t law = ListPosToDragLaw(i);
    const std::string label = " " + DragLawShortNameOf(law) + " ";
    PxText(x, 40, label, DragLawColour(law), PlotWhite);
    x += TextWidth(label);
  }
  DragCaptions(s, u);
  // The limit sits a seventh of a step above the fixed top 1.5, so the 1.5 label survives 15 * 0.1
  // rounding past it.
  DragTickLabels(f, 1.5 + 0.1 / 7);
  ClipPlotArea(s);
  DrawAxesGrid(f.axes);
  SetDrawingMode(DrawingModeTransparent);
  for (int i = 0; i < DragLawListCount; ++i)
    if (shown(i)) DragCurve(f, ListPosToDragLaw(i), 1, DragLawColour(ListPosToDragLaw(i)), 25, true);
  SetDrawingMode(DrawingModeDefault);
}

void DrawMaxRangePlotOn(int w, int h, const PlotUnitTexts& u) {
  const PlotScale s = PageScale(w, h);
  DrawPlotPage(s);
  const EnvelopeAxes e = EnvelopeAxesFor(Units.StateTR, w);
  const std::string xCaption = "Range (" + e.rangeName + ")", yCaption = "Maximum Height (" + e.heightName + ")";
  DrawPlotTitles(s, yCaption + " vs. " + xCaption + " vs. Inclination (°)",
                 "(MV = " + u.mvField + " " + u.velocity + ", BC[" + u.dragLaw + "] = " + u.bcField + ")");
  CentredText(w / 2.0, h - 20, xCaption, PlotBlack);
  DrawYCaptions(s, yCaption, yCaption);
  if (e.empty) return;  // no envelope: frame and titles only
  // The whole-number tops and steps from EnvelopeAxesFor become the axis; the empty case has
  // already returned.
  const Axes x = MakeAxes(w, h, 0, static_cast<double>(e.X), static_cast<double>(e.S), 0, static_cast<double>(e.Y),
                          static_cast<double>(e.T));
  AxisTickLabels(x, 0, 75);
  ClipPlotArea(s);
  DrawAxesGrid(x);
  // Starts at the bottom-left corner, so the first segment joins the origin to the point of angle
  // 0.
  EnvelopePoint last{PlotBorder, static_cast<double>(h - PlotBorder)};
  for (int angle = 0; angle <= 90; ++angle) {
    const EnvelopePoint p = EnvelopeAt(e, x, angle);
    DrawThickLine(CurveColour(), last.x, last.y, p.x, p.y, PlotLineThickness());
    last = p;
  }
  EnvelopeAngleLabels(e, x);
  EnvelopeDots(e, x);
  EnvelopeNote(e, x);
}

void DrawPbrPlotOn(int w, int h, const PlotUnitTexts& u) {
  const PlotScale s = PageScale(w, h);
  DrawPlotPage(s);
  const PbrAxes a = PbrAxesFor(Units.StateIZ, w);
  DrawPlotTitles(s, "Impact Zone (" + u.impactZone + ") vs. Range (" + u.range + ")",
                 "(MV: " + u.mvField + " " + u.velocity + ", SH:" + u.shField + " " + u.length + ", BC[" + u.dragLaw +
                     "]:" + u.bcField + ")");
  DrawXCaption(s, u.range);
  const std::string left = "Impact Zone (" + u.impactZone + ")", right = "Barrel Angle (MoA)";
  PxRotatedText(2, (h + TextWidth(left)) / 2.0, left, 90, PlotBlack);
  PxRotatedText(w - TextHeight(right) - 5, (h + TextWidth(right)) / 2.0, right, 90, PlotBlack);
  if (a.empty) return;  // no point-blank range: frame and titles only
  const Axes x = MakeAxes(w, h, 0, static_cast<double>(a.T), static_cast<double>(a.S), 0, a.zoneTop, a.zoneStep);
  const double rs = static_cast<double>(a.S);
  // Range labels run to half a step past the top, exclusive, so the top itself is labelled;
  // decimals follow the step.
  LoopTicks(0, a.T + rs / 2, rs, false, [&](double r) {
    CentredText(x.Px(r), h - 72, FormatReal(r, DecimalsNeeded(rs)), PlotBlack);
  });
  int row = 0;
  // Zone ticks run to a quarter step past the top. Each right label reads column 7 of the table
  // row reached by rowsPerTick rows per tick, clamped at lastRow.
  LoopTicks(0, a.zoneTop + a.zoneStep / 4, a.zoneStep, false, [&](double z) {
    const int k = std::min(row, a.lastRow);
    SideLabels(x, x.Py(z) - PlotMarginPx(), FormatReal(z, a.zoneDecimals),
               FormatReal(Derived.PbrTable[k][7], 1 + ExtraDecimal()), 75);
    row += a.rowsPerTick;
  });
  SetDrawingMode(DrawingModeTransparent);
  PxText(58.33, h - 52, "__  PBR", CurveColour());
  PxText(58.33, h - 37, "__  Zero", AuxCurveColourA());
  PxText(58.33, h - 22, "_ _ Apogee", AuxCurveColourB());
  SetDrawingMode(DrawingModeDefault);
  if (DisplayOptions.ShowIZMode != 0) PbrMarks(a, x, u);
  ClipPlotArea(s);
  DrawAxesGrid(x);
  // With IZ above 12 four curves skip the first three table rows; the curve drawn with evenOnly
  // always starts at row 0.
  const int first = Setup.IZ > 12 ? 3 : 0;
  PbrCurve(a, x, 1, first, CurveColour(), false, true);
  PbrCurve(a, x, 5, first, CurveColour(), false, false);
  PbrCurve(a, x, 2, first, AuxCurveColourA(), false, false);
  PbrCurve(a, x, 4, first, AuxCurveColourA(), false, false);
  PbrCurve(a, x, 3, 0, AuxCurveColourB(), true, false);
}

void DrawCantPlotOn(int w, int h, const PlotUnitTexts& u) {
  const PlotScale s = PageScale(w, h);
  DrawPlotPage(s);
  const CantScale c = CantScaleFor(w, h);
  const std::string l = u.length;
  const std::string lines[3] = {
      "∆ Vertical (" + l + ") vs. ∆ Horizontal (" + l + ") vs. Cant angle (°)",
      "MV: " + u.mvField + " " + u.velocity + ", ZR: " + u.zrField + " " + u.zeroRange + ", SH: " + u.shField + " " +
          l + ",",
      "Target Range: " + u.trField + " " + u.range + ", LoD/LoS: " +
          FormatReal(Traj.LosLodRange * UnitFactors.RangeUnit, 2) + " " + u.range + ", Cant: " +
          FormatInteger(Cond.CANT) + "°"};
  // Without a drawable scale only what DrawPlotPage drew remains.
  if (!c.drawable) return;
  for (int i = 0; i < 3; ++i) CentredText(w / 2.0, 10 + 17 * i, lines[i], PlotBlack);
  DrawKCdBanner(w);
  const std::string xCaption = "∆ Horizontal (" + l + ")";
  PxText((w - TextWidth(xCaption)) / 2.0 - 3, h - 20, xCaption, PlotBlack, PlotWhite);
  const std::string yCaption = "∆ Vertical (" + l + ")";
  DrawYCaptions(s, yCaption, yCaption);
  SetDrawingMode(DrawingModeTransparent);
  CantVerticalTicks(c, w, h);
  CantHorizontalTicks(c, w, h);
  CantValues(c, w, h, Units.StateSH == 2 ? 0 : 1);
  // The zero axes cross at the uncanted point: a level line across at zeroY, and a vertical from
  // it to row h - 110, or 110 when the scale runs upwards.
  const double top = CantInset + PlotBorder, zero = c.zeroY;
  DrawThickLine(PlotZeroColour, 110, zero, w - 110, zero, 2);
  DrawThickLine(PlotZeroColour, w / 2, zero, w / 2, CantRow(c, h - 110, h), 2);
  SetDrawingMode(DrawingModeDefault);
  PxCircle(w / 2, zero, 5, DarkGreen);
  SetDrawingMode(DrawingModeTransparent);
  CentredText(w / 2.0, c.up ? h - 100 - TextHeight("0") : 100, "PoI @ 0°", DarkGreen, false);
  SetDrawingMode(DrawingModeOutlined);
  if (c.vertical) {
    DrawThickLine(CurveColour(), w / 2, top, w / 2, h - top, PlotLineThickness());
  } else {
    // The semi-axes leave 130 pixels on each side; the ellipse is redrawn one pixel larger for
    // each unit of line thickness.
    const int rx = (w - 260) / 2, ry = (h - 260) / 2;
    for (int i = 1; i <= static_cast<int>(PlotLineThickness()); ++i) PxEllipse(w / 2, h / 2, rx + i, ry + i - 1, CurveColour());
  }
  SetDrawingMode(DrawingModeDefault);
  const float cant = static_cast<float>(Cond.CANT);
  // The current cant's point: the horizontal shift in display units for CantPx, the vertical one
  // in inches for CantPy.
  const double px = CantPx(c, Finite(CantHorizontalShift(Setup.TR, cant) * UnitFactors.LengthUnit), w);
  const double py = CantPy(c, Finite(CantVerticalShift(Setup.TR, cant)));
  PxCircle(w / 2, zero, 4, PlotWhite);
  PxCircle(w / 2, zero, 2, DarkGreen);
  DrawTargetMarker(RoundPixel(px), RoundPixel(py));
  SetDrawingMode(DrawingModeDefault);
  // Small dots project the point onto the bottom, left and right borders, and dotted lines join it
  // across and up to the zero line's end.
  PxCircle(px, h - 81, 2, CurveColour());
  PxCircle(80, py, 2, CurveColour());
  PxCircle(w - 81, py, 2, CurveColour());
  DrawDottedLine(static_cast<int>(top), RoundPixel(py), static_cast<int>(w - top), RoundPixel(py), PlotBlack);
  DrawDottedLine(RoundPixel(px), static_cast<int>(CantRow(c, h - 110, h)), RoundPixel(px), RoundPixel(py), PlotBlack);
  // The vertical-line case gets no dial.
  if (!c.vertical) DrawCantDial(w / 2.0, h / 2.0, 30, Cond.CANT);
}
