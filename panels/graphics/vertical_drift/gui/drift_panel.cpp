/*
 * Draws the Vertical Drift panel on the desktop. The deflection view goes onto the hidden canvas
 * CanDrift and is copied, scaled, onto CanDriftFront; the slope plot goes straight onto
 * CanDriftSlope, as DisplayOptions.SlopePlotFlag selects. DrawVerticalDriftPanel saves the shared
 * trajectory results, derived tables, wind speed and wind angle, and lets DrawDriftView build the
 * popups, fit the front canvas and draw one view. It then puts them all back, because both views
 * integrate variants into those shared results. The numbers and texts come from drift_view.h;
 * these functions only place them, and ReadDriftViewTexts prefers what the window's fields show
 * over the records.
 */
#include "panels/graphics/vertical_drift/gui/drift_panel.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/input_fields.h"
#include "app/main_window.h"
#include "app/menus.h"
#include "app/services.h"
#include "app/tooltips.h"
#include "data/options.h"
#include "engine/derived_tables.h"
#include "engine/state.h"
#include "engine/timing.h"
#include "engine/trajectory.h"
#include "engine/units.h"
#include "panels/graphics/common/gui/panel_canvas.h"
#include "panels/graphics/common/gui/panel_menu_gui.h"
#include "panels/graphics/common/panel_scale.h"
#include "panels/plots/drawing/drawing.h"
#include "platform/base/clock.h"
#include "platform/base/text.h"
#include "platform/qt/gui.h"
#include "tools/environment/environment_texts.h"

namespace {

constexpr int64_t White = 0xFFFFFF;
constexpr int64_t Black = 0x000000;
constexpr int64_t Grey = 0x808080;
constexpr int ImgDriftCopy = 100;
constexpr int DeflectionFont = 13;  // Helvetica 13
constexpr int SlopeFont = 16;       // Helvetica 12
constexpr int PlotMargin = 80;

void UseFont(int font) { SetDrawingFont(FontHandle(font)); }

// The gadget's text, or the fallback (the record's text) when the gadget does not exist.
std::string TextOf(int gadget, const std::string& fallback) {
  return GadgetExists(gadget) ? GetGadgetText(gadget) : fallback;
}

// The selected entry of one of the Environment window's unit selectors (290
// temperature, 292 station pressure); the record's while the window is not built.
int64_t EnvironmentUnit(int selector, int64_t recordValue) {
  return GadgetExists(selector) ? GetGadgetState(selector) : recordValue;
}

// The left x that centres text on cx in the current drawing font.
double Centred(double cx, const std::string& text) { return cx - TextWidth(text) / 2.0; }

// The angle field shows the deflection angle the view measured; disabled while it
// cannot be measured. CGANGLE keeps the angle the user entered (the setup file and the
// preferences store it): the field holds the measurement until a refresh shows CGANGLE.
void ShowAngleField(float angle, bool defined) {
  if (!GadgetExists(GadCgAngle)) return;
  SetGadgetText(GadCgAngle, FormatReal(angle, 1) + "°");
  DisableGadget(GadCgAngle, !defined);
}

// The view's current wind: its values beside its point, and the point.
void DrawCurrentPoint(const DeflectionPicture& p) {
  SetDrawingMode(DrawingModeTransparent);
  const double r = static_cast<double>(DisplayOptions.DotRadius);
  for (size_t i = 0; i < p.values.size(); ++i) {
    const double k = static_cast<double>(i);
    // The values stack 14 pixels apart: below the point when it lies below the centre, above it
    // otherwise. Example: DotRadius 5 and a point at y 100 above the centre put the four lines at
    // y 25, 39, 53 and 67.
    const double y = p.point.y > p.cy ? p.point.y + r + 15.0 + 14.0 * k : p.point.y - (r + 70.0) + 14.0 * k;
    PxText(Centred(p.point.x, p.values[i]), y, p.values[i], DriftedColour);
  }
  SetDrawingMode(DrawingModeDefault);
  // The dot is drawn in default mode, one pixel smaller than DotRadius. The mode is left
  // transparent on return.
  PxCircle(p.point.x, p.point.y, r - 1.0, DriftedColour);
  SetDrawingMode(DrawingModeTransparent);
}

// The black lines, the red notes, the legend and the wind clock.
void DrawDeflectionTexts(const DeflectionPicture& p, const DriftViewTexts& texts, float ws, int64_t wa) {
  SetDrawingMode(DrawingModeTransparent);
  // The angle is the measured one when the view computed it, otherwise the user's CGANGLE.
  const std::vector<std::string> lines = DeflectionTextLines(texts, p.angleShown ? p.cgAngle : Setup.CGANGLE);
  // bottom is the canvas height, because cy is half of it.
  const double bottom = 2.0 * p.cy;
  PxText(Centred(p.cx, lines[0]), 5.0, lines[0], Black);
  PxText(Centred(p.cx, lines[1]), 5.0 + TextHeight(lines[1]), lines[1], Black);
  // The setup line sits 5 pixels above the bottom, and the Cg line sits one text height above the
  // setup line.
  PxText(Centred(p.cx, lines[2]), bottom - TextHeight(lines[2]) - 5.0, lines[2], Black);
  const double left = Centred(p.cx, lines[3]), right = left + TextWidth(lines[3]);
  PxText(left, bottom - 2.0 * TextHeight(lines[3]) - 5.0, lines[3], Black);
  // Notes and legend align with the Cg line's right end for Cg of 0 or more, and with its left end
  // otherwise. The wind clock below tests Cg > 0, so at Cg 0 the clock also sits to the right.
  const bool onRight = Setup.Cg >= 0.0f;
  const std::vector<std::string> notes = DriftNotes();
  for (size_t i = 0; i < notes.size(); ++i) {
    // With two notes, the first goes 8 text heights above the bottom and the second 7. A single
    // note goes at 7, above the legend rows at 5 and 4.
    const double rows = static_cast<double>(notes.size() == 2 ? 8 - i : 7);
    const double x = onRight ? right - TextWidth(notes[i]) : left;
    PxText(x, bottom - rows * TextHeight(notes[i]), notes[i], DriftNoteColour);
  }
  const std::string noWind = "● No wind PoI", drifted = "● Drifted PoI";
  const double legendX = onRight ? right - TextWidth(noWind) : left;
  PxText(legendX, bottom - 5.0 * TextHeight(noWind), noWind, DriftNoWindColour);
  PxText(legendX, bottom - 4.0 * TextHeight(drifted), drifted, DriftedColour);
  // The clock is drawn only with wind. Its centre is 100 pixels left of the canvas centre for Cg >
  // 0 and 100 right otherwise, at y 130.
  if (ws > 0.0f) DrawWindClock(Setup.Cg > 0.0f ? p.cx - 100.0 : p.cx + 100.0, 130.0, 30.0, static_cast<double>(wa));
}

void DrawPlotArea(int width, int height) {
  // The plot box is inset PlotMargin (80 pixels) on every side.
  const int w = width - 2 * PlotMargin, h = height - 2 * PlotMargin;
  if (DisplayOptions.Gradient != 0) {
    SetDrawingMode(DrawingModeGradient);
    SetFrontColour(DisplayOptions.TintColour);
    SetBackColour(White);
    ResetGradientColours();
    // The gradient runs vertically down the box, between the tint as front colour and white as
    // back colour.
    LinearGradient(width / 2, PlotMargin, width / 2, height - PlotMargin);
    PxBox(PlotMargin, PlotMargin, w, h);
  } else {
    PxBox(PlotMargin, PlotMargin, w, h, DisplayOptions.TintColour);
  }
  SetBackColour(White);
  SetDrawingMode(DrawingModeOutlined);
  // A black outline goes over the fill, then default mode is restored for the callers.
  PxBox(PlotMargin, PlotMargin, w, h, Black);
  SetDrawingMode(DrawingModeDefault);
}

// The slope plot's titles, axis names and note.
void DrawSlopeTitles(int width, int height, const SlopeAxes& axes, double xscale, const DriftViewTexts& texts) {
  const std::string xlabel = "Range (" + texts.rangeUnit + ")";
  const std::string ylabel = "𝛂 Slope Angle (°)";
  const std::string title = ylabel + " vs. " + xlabel;
  const std::string subtitle = SlopeSubtitle(texts);
  SetDrawingMode(DrawingModeTransparent);
  PxText(Centred(width / 2.0, title), 15.0, title, Black);
  PxText(Centred(width / 2.0, subtitle), 35.0, subtitle, Black);
  PxText(Centred(width / 2.0, xlabel), height - 20.0, xlabel, Black);
  // The anchor sits half the label's length below the middle, so the label, running upward from
  // it, is centred vertically. It is printed at both the left and the right edge.
  const double yAt = (height + TextWidth(ylabel)) / 2.0;
  PxRotatedText(2.0, yAt, ylabel, 90.0, Black);
  PxRotatedText(width - TextHeight(ylabel) - 5.0, yAt, ylabel, 90.0, Black);
  const std::string note = SlopeNote();
  if (!note.empty()) {
    // The note ends at the x of Xmax on the axis, 30 pixels above the canvas bottom.
    PxText(static_cast<double>(axes.xmax) * xscale + PlotMargin - TextWidth(note), height - 30.0, note,
           DriftNoteColour);
  }
  SetBackColour(White);
}

// The slope plot's labels and grid; the angle axis runs from 0 up to Ymax, or from 0 down to
// -Ymax for Cg <= 0 (top 0).
void DrawSlopeAxes(int width, int height, const SlopeAxes& axes, double xscale, double yscale, double top) {
  // sign flips the angle axis. For Cg > 0, top = Ymax puts 0 at the box bottom and angles rise.
  // For Cg of 0 or below, top = 0 puts 0 at the box top and the labels -5, -10, .. run down.
  const double sign = Setup.Cg > 0.0f ? 1.0 : -1.0;
  const double ymax = static_cast<double>(axes.ymax), xmax = static_cast<double>(axes.xmax);
  const double xstep = static_cast<double>(axes.xstep);
  for (double x = 0.0; x <= xmax; x += xstep) {
    const std::string t = FormatReal(x, 0);
    PxText(Centred(x * xscale + PlotMargin, t), height - 72.0, t, Black);
  }
  for (double m = 0.0; m <= ymax; m += 5.0) {
    const std::string t = FormatReal(sign * m, 0);
    // Labels sit 10 pixels above their grid line (70 instead of PlotMargin 80). Example: Ymax 20
    // on a box 390 high gives yscale 19.5; for Cg > 0 the label 5 sits at y 19.5 x 15 + 70 =
    // 362.5.
    const double y = yscale * (top - sign * m) + 70.0;
    PxText(75.0 - TextWidth(t), y, t, Black);
    PxText(width - 75.0, y, t, Black);
  }
  // The grid and the curve are clipped to inside the outline. DrawSlopePlotPicture ends the clip
  // with UnclipOutput.
  ClipOutput(PlotMargin + 1, PlotMargin + 1, width - 2 * PlotMargin - 2, height - 2 * PlotMargin - 2);
  SetDrawingMode(DrawingModeDefault);
  const bool dotted = Setup.Cg > 0.0f;
  // Half-step lines are dotted black for Cg > 0 and solid light grey otherwise.
  const auto halfLine = [&](double x1, double y1, double x2, double y2) {
    if (dotted) {
      DrawDottedLine(RoundPixel(x1), RoundPixel(y1), RoundPixel(x2), RoundPixel(y2), Black);
    } else {
      PxLine(x1, y1, x2, y2, DriftCrossColour);
    }
  };
  // The strict comparisons skip the lines at Ymax and Xmax, which the box outline already draws. A
  // half line is drawn only where it falls short of the axis end.
  for (double m = 0.0; m < ymax; m += 5.0) {
    const double y = std::nearbyint(yscale * (top - sign * m) + PlotMargin);
    PxLine(PlotMargin, y, width - 81.0, y, Grey);
    const double yh = std::nearbyint(yscale * (top - sign * (m + 2.5)) + PlotMargin);
    if (m + 2.5 < ymax) halfLine(PlotMargin, yh, width - 81.0, yh);
  }
  for (double x = 0.0; x < xmax; x += xstep) {
    const double px = std::nearbyint(x * xscale + PlotMargin);
    PxLine(px, PlotMargin, px, height - 81.0, Grey);
    const double hx = x + xstep / 2.0;
    if (hx < xmax) halfLine(std::nearbyint(hx * xscale + PlotMargin), PlotMargin,
                            std::nearbyint(hx * xscale + PlotMargin), height - 81.0);
  }
}

// The x values of the curve (display units): from Xmax / 40 by A up to Xmax / 5, then
// by B, up to 1.1 Xmax.
std::vector<double> CurveRanges(const SlopeAxes& axes) {
  std::vector<double> xs;
  const double xmax = static_cast<double>(axes.xmax);
  // Example: Xmax 500 with A 2 and B 10 starts at 12.5 and steps by 2 up to 100.5. It then steps
  // by 10 up to 540.5, past Xmax, and the clip cuts the curve at the box.
  for (double x = xmax / 40.0; x <= 1.1 * xmax; x += x > xmax / 5.0 ? axes.coarseStep : axes.fineStep) {
    xs.push_back(x);
  }
  return xs;
}

void DrawSlopeCurve(const std::vector<double>& xs, const std::vector<double>& angles, double xscale, double yscale,
                    double top) {
  bool havePrevious = false;
  double px = 0.0, py = 0.0;
  // angles carries two extra entries past those of xs; this loop reads only the first xs.size().
  for (size_t i = 0; i < xs.size(); ++i) {
    if (!std::isfinite(angles[i])) {  // no crosswind at this range: a gap in the curve
      havePrevious = false;
      continue;
    }
    const double x = xs[i] * xscale + PlotMargin, y = yscale * (top - angles[i]) + PlotMargin;
    // The first point of a run draws a line of no length to itself. Each later point joins the
    // rounded previous point.
    if (!havePrevious) px = std::nearbyint(x), py = std::nearbyint(y);
    DrawThickLine(DisplayOptions.PlotLineColour, x, y, px, py, DisplayOptions.LineThickness);
    px = std::nearbyint(x), py = std::nearbyint(y);
    havePrevious = true;
  }
}

void DrawDriftView(int areaWidth) {
  // The default canvas size is used when the canvas does not exist.
  const int W = GadgetExists(CanDrift) ? GadgetWidth(CanDrift) : DriftCanvasWidth;
  const int H = GadgetExists(CanDrift) ? GadgetHeight(CanDrift) : DriftCanvasHeight;
  HideGadget(CanDrift, true);
  HideGadget(CanDriftFront, true);
  // Unit factors are refreshed before the tooltip and the texts read them.
  UpdateUnitFactors();
  const DriftViewTexts texts = ReadDriftViewTexts();
  const int innerWidth = GadgetWidth(ConDriftCanvases), innerHeight = GadgetHeight(ConDriftCanvases);
  // start is the ratio of the container's height, less the text box and 10 pixels, to the picture
  // height. FitScaledCopy takes it with the cap DriftMaxScale and the area width.
  const double start = static_cast<double>(innerHeight - GadgetHeight(BoxDrift) - 10) / H;
  SetToolTip(GadPitch, PitchToolTip(UnitFactors.PitchUnit, texts.pitchUnit));
  // Both fields are enabled first. A deflection draw may disable the angle field again through
  // ShowAngleField.
  DisableGadget(GadCgAngle, false);
  DisableGadget(GadPitch, false);
  const bool slope = DisplayOptions.SlopePlotFlag != 0;
  BuildPanelPopup(VerticalDriftMenuNumber, VerticalDriftMenu(slope));
  if (slope) {
    BuildPanelPopup(DriftPlotUnitsMenuNumber, DriftPlotUnitsMenu());
    // The two note lines are disabled only when BuildPanelPopup returns true.
    if (BuildPanelPopup(DriftUnitNoteMenuNumber, DriftUnitNoteMenu())) {
      DisableMenuItem(DriftUnitNoteMenuNumber, 9998, true);
      DisableMenuItem(DriftUnitNoteMenuNumber, 9999, true);
    }
  }
  const ScaledCopy fit = FitScaledCopy(W, H, start, DriftMaxScale, areaWidth, NoCopyLimit);
  // The front canvas is centred in the container, with 10 pixels held out of the vertical
  // centring.
  ResizeGadget(CanDriftFront, (innerWidth - fit.width) / 2, (innerHeight - fit.height - 10) / 2, fit.width, fit.height);
  UpdateMenuChecks();
  if (slope) {
    const int w = GadgetWidth(CanDriftSlope), h = GadgetHeight(CanDriftSlope);
    HideGadget(CanDriftSlope, false);
    double angle = NAN;
    if (BeginCanvasDrawing(CanDriftSlope)) {
      angle = DrawSlopePlotPicture(w, h, texts);
      EndDrawing();
    }
    // A NaN angle at r, where there is no sideways drift, leaves the angle field as it was.
    if (std::isfinite(angle)) ShowAngleField(static_cast<float>(angle), true);
    // The slope path makes no scaled copy and does not touch DriftPanelDirty.
    return;
  }
  SetGadgetColor(CanDrift, GadgetBackColour, White);
  // DriftPanelDirty is cleared before the hidden canvas is drawn.
  DriftPanelDirty = 0;
  if (!BeginCanvasDrawing(CanDrift)) return;
  DrawDeflectionPicture(W, H, texts);
  EndDrawing();
  // Image 100 carries the full-size picture onto the front canvas at the fitted size.
  ShowScaledCopy(CanDrift, ImgDriftCopy, CanDriftFront, fit.width, fit.height);
}

}  // namespace

DriftViewTexts ReadDriftViewTexts() {
  DriftViewTexts t = DriftViewTextsFromState();
  // Without the main window, the records' texts are returned unchanged.
  if (!WindowExists(MainWindow)) return t;
  const struct {
    int gadget;
    std::string* text;
  } fields[] = {{GadMV, &t.mv},         {SelMV, &t.mvUnit},     {SelDragLaw, &t.dragLaw}, {GadBC, &t.bc},
                {GadWS, &t.windSpeed},  {SelWS, &t.windUnit},   {GadCg, &t.cg},           {SelTR, &t.rangeUnit},
                {GadPitch, &t.pitch},   {SelPitch, &t.pitchUnit}, {SelSH, &t.lengthUnit}};
  // Each field replaces the record's text only when its gadget exists.
  for (const auto& f : fields) *f.text = TextOf(f.gadget, *f.text);
  if (GadgetExists(SelSH)) t.lengthEntry = GetGadgetState(SelSH);
  // The temperature, pressure and humidity texts follow the Environment window's unit selectors,
  // or the record units while that window is not built.
  const EnvironmentTexts env =
      EnvironmentFieldTexts(EnvironmentUnit(290, Units.StateTMP), EnvironmentUnit(292, Units.StatePRES));
  t.temperature = env.temperature, t.temperatureUnit = env.temperatureUnit;
  t.pressureUnit = env.pressureUnit, t.humidity = env.humidity;
  return t;
}

void DrawDeflectionPicture(int width, int height, const DriftViewTexts& texts) {
  // The wind is read before ComputeDeflectionPicture, for the texts and the wind clock.
  const float ws = Cond.WS;
  const int64_t wa = Cond.WA;
  DrawPanelBackground(width, height, DisplayOptions.TintColour, DisplayOptions.Gradient != 0);
  const DeflectionPicture p = ComputeDeflectionPicture(width, height, texts);
  UseFont(DeflectionFont);
  SetBackColour(White);
  // The still-air dot at the centre is one pixel larger than DotRadius.
  PxCircle(std::nearbyint(p.cx), std::nearbyint(p.cy), static_cast<double>(DisplayOptions.DotRadius) + 1.0,
           DriftNoWindColour);
  // A light grey cross runs through the centre, ending 40 pixels short of each edge.
  PxLine(std::nearbyint(p.cx), 40.0, std::nearbyint(p.cx), std::nearbyint(2.0 * p.cy - 40.0), DriftCrossColour);
  PxLine(40.0, std::nearbyint(p.cy), std::nearbyint(2.0 * p.cx - 40.0), std::nearbyint(p.cy), DriftCrossColour);
  if (DisplayOptions.ShowMiniIcon != 0) DrawMiniIcon(std::nearbyint(2.0 * p.cx - 45.0), std::nearbyint(2.0 * p.cy - 45.0));
  // Segments join consecutive curve points; the duplicated first point makes the first segment
  // empty.
  for (size_t i = 1; i < p.curve.size(); ++i) {
    PxLine(std::nearbyint(p.curve[i].x), std::nearbyint(p.curve[i].y), std::nearbyint(p.curve[i - 1].x),
           std::nearbyint(p.curve[i - 1].y), DisplayOptions.PlotLineColour);
  }
  if (p.angleShown) ShowAngleField(p.cgAngle, p.angleDefined);
  if (p.current) DrawCurrentPoint(p);
  DrawDeflectionTexts(p, texts, ws, wa);
}

double DrawSlopePlotPicture(int width, int height, const DriftViewTexts& texts) {
  UseFont(SlopeFont);
  SetBackColour(White);
  SetDrawingMode(DrawingModeDefault);
  PxBox(0, 0, width, height, White);
  DrawPlotArea(width, height);
  if (DisplayOptions.ShowMiniIcon != 0) DrawMiniIcon(width - 45.0, height - 45.0);
  const float r = DriftEvaluationRange();
  // A range factor of 0 or below falls back to 1, so the yard conversions below never divide by
  // zero.
  const double unit = UnitFactors.RangeUnit > 0.0f ? UnitFactors.RangeUnit : 1.0;
  SlopeAxes axes;
  SlopeRangeAxis(r, unit, Traj.MaxValidRange, width, axes);
  SlopeCurveSteps(axes);
  // every angle the plot needs, from one still-air and one drifted flight
  std::vector<double> xs = CurveRanges(axes);
  // The ranges in yards are the curve's xs, then Xmax / 15 for the angle axis extent, then r for
  // the returned angle. One SlopeAnglesAt call covers all of them.
  std::vector<double> yards;
  for (double x : xs) yards.push_back(x / unit);
  yards.push_back(static_cast<double>(axes.xmax) / 15.0 / unit);
  yards.push_back(r);
  const std::vector<double> angles = SlopeAnglesAt(yards);
  // The second-to-last angle is the one at Xmax / 15.
  axes.ymax = SlopeAngleExtent(angles[angles.size() - 2]);
  const double xscale = static_cast<double>(width - 2 * PlotMargin) / static_cast<double>(axes.xmax);
  const double yscale = static_cast<double>(height - 2 * PlotMargin) / static_cast<double>(axes.ymax);
  // top is the angle at the box top: Ymax for Cg > 0, and 0 otherwise.
  const double top = Setup.Cg > 0.0f ? static_cast<double>(axes.ymax) : 0.0;
  DrawSlopeTitles(width, height, axes, xscale, texts);
  if (xscale > 0.0 && yscale > 0.0) {  // a plot area left on the canvas
    DrawSlopeAxes(width, height, axes, xscale, yscale, top);
    DrawSlopeCurve(xs, angles, xscale, yscale, top);
    // This ends the clip that DrawSlopeAxes set.
    UnclipOutput();
  }
  // Returns the angle at r, which is NaN when there is no sideways drift there. DrawDriftView
  // shows it in the angle field.
  return angles.back();
}

void DrawVerticalDriftPanel() {
  const int64_t started = MillisecondsElapsed();
  // the one guard of every path: the views integrate variants into the shared results
  const auto traj = std::make_unique<TrajectoryResults>(Traj);
  const auto derived = std::make_unique<DerivedTables>(Derived);
  const float ws = Cond.WS;
  const int64_t wa = Cond.WA;
  DrawDriftView(GadgetWidth(ConPanelArea));
  Traj = *traj;
  Derived = *derived;
  Cond.WS = ws;
  Cond.WA = wa;
  // The draw time in milliseconds is stored in slot 5 of TimingRecord.
  TimingRecord[5] = MillisecondsElapsed() - started;
}
