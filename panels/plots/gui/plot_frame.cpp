/*
 * Draws the frame shared by every plot onto the current raster output. Each step reads only the
 * PlotScale it is given: the canvas size, plus the axis limits and steps for the tick labels and
 * the grid. DrawPlotPage has to come first, because it selects the plot font that later text is
 * measured with and it paints over everything. The title, caption and tick-label steps then write
 * into the margins. ClipPlotArea then confines all later drawing to the plot area before the grid
 * and curves go in. Colours, tint, mini icon and marker size come from DisplayOptions, and the
 * banner depends on Setup.CURVE.
 */
#include "panels/plots/gui/plot_frame.h"

#include <cmath>

#include "app/main_window.h"
#include "data/options.h"
#include "engine/state.h"
#include "panels/plots/drawing/drawing.h"
#include "platform/base/text.h"
#include "platform/qt/gui.h"

namespace {

// Image number of the corner icon; the page blends it in only when that image is loaded.
constexpr int MiniIcon = 62;
// Tick loops stop after this many ticks whatever the scale (a sound scale has dozens).
constexpr int MaxTicks = 20000;

// One side of the plot area: the canvas size minus a border at each end; with PlotBorder 80, a
// 700-pixel canvas gives 540.
int Inner(int size) { return size - 2 * PlotBorder; }

// Centres the text on x = centre by moving it left by half its measured width in the current font,
// with white as the back colour.
void CentredText(double centre, double y, const std::string& text, int64_t colour) {
  PxText(centre - TextWidth(text) / 2.0, y, text, colour, PlotWhite);
}

}  // namespace

// The font is opened on first use only, then selected, so TextWidth measures the same font that
// gets drawn.
void UsePlotFont() {
  if (!FontExists(PlotFont)) OpenFont(PlotFont, "Helvetica", 12);
  SetDrawingFont(FontHandle(PlotFont));
}

void DrawPlotPage(const PlotScale& s) {
  // Font selection comes first so every later step in the frame measures and draws with the plot
  // font.
  UsePlotFont();
  SetBackColour(PlotWhite);
  SetDrawingMode(DrawingModeDefault);
  PxBox(0, 0, s.w, s.h, PlotWhite);
  // With Gradient on, the plot area is a linear gradient running top to bottom, starting from the
  // tint set as the front colour; otherwise it is one flat box in the tint.
  if (DisplayOptions.Gradient != 0) {
    SetDrawingMode(DrawingModeGradient);
    SetFrontColour(DisplayOptions.TintColour);
    ResetGradientColours();
    LinearGradient(s.w / 2, PlotBorder, s.w / 2, s.h - PlotBorder);
    PxBox(PlotBorder, PlotBorder, Inner(s.w), Inner(s.h));
  } else {
    PxBox(PlotBorder, PlotBorder, Inner(s.w), Inner(s.h), DisplayOptions.TintColour);
  }
  // Drawing mode and back colour go back to their defaults, so the icon and outlines start from a
  // known state.
  SetDrawingMode(DrawingModeDefault);
  SetBackColour(PlotWhite);
  if (DisplayOptions.ShowMiniIcon != 0 && ImageExists(MiniIcon))
    PxBlendImage(ImageHandle(MiniIcon), s.w - 45, s.h - 45, 255);
  // Outlined mode draws only edges: the page border and the plot-area border, drawn last so they
  // sit over the tint and the icon.
  SetDrawingMode(DrawingModeOutlined);
  PxBox(0, 0, s.w, s.h, PlotBlack);
  PxBox(PlotBorder, PlotBorder, Inner(s.w), Inner(s.h), PlotBlack);
  SetDrawingMode(DrawingModeDefault);
}

void DrawPlotTitles(const PlotScale& s, const std::string& title, const std::string& extentLine) {
  SetDrawingMode(DrawingModeDefault);
  // Both lines are centred at fixed heights from the top; the banner follows at its own fixed
  // height.
  CentredText(s.w / 2.0, 15, title, PlotBlack);
  CentredText(s.w / 2.0, 35, extentLine, PlotBlack);
  DrawKCdBanner(s.w);
}

void DrawXCaption(const PlotScale& s, const std::string& rangeUnit) {
  CentredText(s.w / 2.0, s.h - 20, "Range (" + rangeUnit + ")", PlotBlack);
}

void DrawYCaptions(const PlotScale& s, const std::string& left, const std::string& right) {
  // Text rotated 90 degrees runs upwards, so starting at (h + width) / 2 centres it; with h 600
  // and width 100 the text runs from y 350 up to 250.
  const double y = (s.h + TextWidth(left)) / 2.0;
  PxRotatedText(2, y, left, 90, PlotBlack);
  // The right caption sits its text height plus 5 pixels in from the right edge.
  PxRotatedText(s.w - TextHeight(right) - 5, y, right, 90, PlotBlack);
}

void DrawXTickLabels(const PlotScale& s) {
  const double step = static_cast<double>(s.XStep);
  int ticks = 0;
  // The slack of a tenth of a step lets the tick at XMax through despite drift from repeated
  // addition. XMin 0, XMax 1000 and step 100 give 11 labels. A zero step never advances x, so
  // MaxTicks ends the loop.
  for (double x = s.XMin; x < s.XMax + step / 10 && ticks < MaxTicks; x += step, ++ticks) {
    // Ticks are rounded to the nearest whole number, so fractional positions show as integers.
    const std::string text = FormatInteger(static_cast<int64_t>(std::nearbyint(x)));
    PxText(PxOf(s, x) - TextWidth(text) / 2.0, s.h - 72, text, PlotBlack, PlotWhite);
  }
}

void DrawYTickLabels(const PlotScale& s, bool left, bool right) {
  // The number of decimals follows the step size, so neighbouring labels stay distinct.
  const int decimals = DecimalsNeeded(s.YStep);
  const double margin = static_cast<double>(LayoutMetrics.PlotMargin);
  int ticks = 0;
  // The quarter-step slack admits the tick at YMax despite floating-point drift.
  for (double y = s.YMin; y < s.YMax + s.YStep / 4 && ticks < MaxTicks; y += s.YStep, ++ticks) {
    const std::string text = FormatReal(y, decimals);
    const double top = PyOf(s, y) - margin;
    // Left labels are right-aligned to end at x 78; right labels start at w - 78.
    if (left) PxText(78 - TextWidth(text), top, text, PlotBlack, PlotWhite);
    if (right) PxText(s.w - 78, top, text, PlotBlack, PlotWhite);
  }
}

void ClipPlotArea(const PlotScale& s) {
  // Everything drawn after this stays inside this rectangle until DrawPlotKindOn calls
  // UnclipOutput.
  ClipOutput(PlotBorder + 1, PlotBorder + 1, s.w - 162, s.h - 162);
  SetDrawingMode(DrawingModeDefault);
}

void DrawPlotGrid(const PlotScale& s) {
  const int right = s.w - 81, bottom = s.h - 81;
  int ticks = 0;
  // Solid lines are drawn only at ticks strictly below the limit, with no slack, unlike the
  // labels.
  for (double y = s.YMin; y < s.YMax && ticks < MaxTicks; y += s.YStep, ++ticks)
    PxLine(PlotBorder, PyOf(s, y), right, PyOf(s, y), PlotGrey);
  ticks = 0;
  // Dotted lines sit half a step above each tick and are snapped to whole pixels.
  for (double y = s.YMin + s.YStep / 2; y < s.YMax && ticks < MaxTicks; y += s.YStep, ++ticks)
    DrawDottedLine(PlotBorder, RoundPixel(PyOf(s, y)), right, RoundPixel(PyOf(s, y)), PlotBlack);
  const double step = static_cast<double>(s.XStep);
  ticks = 0;
  for (double x = s.XMin; x < s.XMax && ticks < MaxTicks; x += step, ++ticks)
    PxLine(PxOf(s, x), PlotBorder, PxOf(s, x), bottom, PlotGrey);
  ticks = 0;
  for (double x = s.XMin + step / 2; x < s.XMax && ticks < MaxTicks; x += step, ++ticks)
    DrawDottedLine(RoundPixel(PxOf(s, x)), PlotBorder, RoundPixel(PxOf(s, x)), bottom, PlotBlack);
}

void DrawValueLine(const PlotScale& s, double y) {
  // The line spans the plot area from border to border and relies on the clip for its ends.
  DrawThickLine(PlotZeroColour, PlotBorder, PyOf(s, y), s.w - PlotBorder, PyOf(s, y), 2);
}

void DrawKCdBanner(int w) {
  // Only Setup.CURVE 10 shows the banner; any other value draws nothing.
  if (Setup.CURVE != 10) return;
  const std::string text = " KCd - Constant Cd model. For reference only! ";
  SetDrawingMode(DrawingModeDefault);
  PxText((w - TextWidth(text)) / 2.0, 78 - TextHeight(text), text, PlotWhite, 0x0000FF);
}

int64_t DrawTargetMarker(int x, int y) {
  // The colour is returned so callers can draw their axis ticks to match the marker.
  const int64_t c = TargetMarkerColour();
  const double r = static_cast<double>(DisplayOptions.MarkerRadius);
  SetDrawingMode(DrawingModeOutlined);
  // Three circles of radius r, r + 1 and r + 2 make a ring three pixels thick; with r 4 the cross
  // reaches 8 pixels each way.
  for (int ring = 0; ring < 3; ++ring) PxCircle(x, y, r + ring, c);
  PxLine(x - 2 * r, y, x + 2 * r, y, c);
  PxLine(x, y - 2 * r, x, y + 2 * r, c);
  return c;
}

void DrawPlotNotAvailable(int w, int h, const std::string& title) {
  // A scale holding only the size is enough, because the page and titles read only w and h.
  PlotScale s;
  s.w = w;
  s.h = h;
  DrawPlotPage(s);
  DrawPlotTitles(s, title, "");
  const std::string text = "This plot is not available yet.";
  // Transparent mode keeps the message from painting a box behind it.
  SetDrawingMode(DrawingModeTransparent);
  PxText((w - TextWidth(text)) / 2.0, (h - TextHeight(text)) / 2.0, text, PlotBlack);
  SetDrawingMode(DrawingModeDefault);
}

double PlotLineThickness() { return DisplayOptions.LineThickness; }
int64_t CurveColour() { return DisplayOptions.PlotLineColour; }
int64_t AuxCurveColourA() { return DisplayOptions.PlotAuxColourA; }
int64_t AuxCurveColourB() { return DisplayOptions.PlotAuxColourB; }
double PlotMarginPx() { return static_cast<double>(LayoutMetrics.PlotMargin); }
// Gives 1 when extra decimals are on, else 0; callers add it to their decimal counts.
int ExtraDecimal() { return PanelState.ExtraDecimals != 0 ? 1 : 0; }

// Only the size is set; the axis fields keep the defaults of PlotScale.
PlotScale PageScale(int w, int h) {
  PlotScale s;
  s.w = w;
  s.h = h;
  return s;
}
