/*
 * Maps plot values to pixels and draws the axis pieces shared by the framed plots. MakeAxes fixes
 * a linear scale for each axis over the area inside PlotBorder, and Px and Py then turn values
 * into pixel columns and rows, with y rising upwards. LoopTicks walks the tick values for the
 * label, grid and caller loops, and the label helpers place text through TextWidth and PxText.
 * AxisTickLabels and DrawAxesGrid read only the Axes they are given, so callers build it with
 * MakeAxes first.
 */
#include "panels/plots/gui/framed_plot_axes.h"

#include <cmath>

#include "app/main_window.h"
#include "engine/drag.h"
#include "panels/plots/drawing/drawing.h"
#include "panels/plots/gui/plot_frame.h"
#include "platform/base/text.h"
#include "platform/qt/gui.h"

namespace {

// Caps every LoopTicks walk, so a tiny step against a huge span cannot loop without end; ticks
// past the cap are dropped.
constexpr int MaxTicks = 20000;

// Pixels per unit, or 0 when the span is zero, not finite, or makes the quotient overflow; with 0,
// Px and Py put every value at the axis start.
double ScaleOf(double pixels, double span) {
  return std::isfinite(span) && span != 0 && std::isfinite(pixels / span) ? pixels / span : 0;
}

}  // namespace

double Axes::Px(double x) const { return (x - xMin) * sx + PlotBorder; }
// Rows grow downwards, so y is subtracted from the bottom edge h - PlotBorder: yMin lands on that
// edge and yMax at PlotBorder.
double Axes::Py(double y) const { return h - PlotBorder - (y - yMin) * sy; }

Axes MakeAxes(int w, int h, double xMin, double xMax, double xStep, double yMin, double yMax, double yStep) {
  Axes a;
  a.w = w;
  a.h = h;
  a.xMin = xMin;
  a.xMax = xMax;
  a.xStep = xStep;
  a.yMin = yMin;
  a.yMax = yMax;
  a.yStep = yStep;
  a.sx = ScaleOf(w - 2.0 * PlotBorder, xMax - xMin);
  a.sy = ScaleOf(h - 2.0 * PlotBorder, yMax - yMin);
  return a;
}

void LoopTicks(double from, double to, double step, bool inclusive, const std::function<void(double)>& tick) {
  // The negated test also rejects a NaN step. Each value is from + i * step rather than a running
  // sum, so rounding does not build up over many ticks.
  if (!(step > 0) || !std::isfinite(from) || !std::isfinite(to)) return;
  for (int i = 0; i < MaxTicks; ++i) {
    const double v = from + i * step;
    // Inclusive walks stop only past to; exclusive walks stop at to itself.
    if (inclusive ? v > to : !(v < to)) break;
    tick(v);
  }
}

void CentredText(double x, double y, const std::string& text, int64_t colour, bool background) {
  PxText(x - TextWidth(text) / 2.0, y, text, colour, background ? PlotWhite : -1);
}

void SideLabels(const Axes& a, double y, const std::string& left, const std::string& right, double inset) {
  PxText(inset - TextWidth(left), y, left, PlotBlack, PlotWhite);
  PxText(a.w - inset, y, right, PlotBlack, PlotWhite);
}

double XLabelTop(int h, int i, bool staggered) { return staggered && i % 2 == 0 ? h - 58 : h - 72; }

// The gap is the centre distance less half of each width: centres 100 and 130 with widths 40 and
// 30 give 30 - 35 = -5, so they touch.
bool XLabelsWouldTouch(const std::vector<double>& centres, const std::vector<std::string>& texts) {
  const double space = TextWidth(" ");
  for (size_t k = 1; k < centres.size() && k < texts.size(); ++k) {
    const double gap = std::fabs(centres[k] - centres[k - 1]) - (TextWidth(texts[k]) + TextWidth(texts[k - 1])) / 2.0;
    if (gap < space) return true;
  }
  return false;
}

void AxisTickLabels(const Axes& a, int yDecimals, double inset) {
  LoopTicks(a.xMin, a.xMax, a.xStep, true,
            [&](double x) { CentredText(a.Px(x), a.h - 72, FormatReal(x, 0), PlotBlack); });
  const double margin = static_cast<double>(LayoutMetrics.PlotMargin);
  LoopTicks(a.yMin, a.yMax, a.yStep, true, [&](double y) {
    const std::string text = FormatReal(y, yDecimals);
    SideLabels(a, a.Py(y) - margin, text, text, inset);
  });
}

void DrawAxesGrid(const Axes& a) {
  // Grid lines end at w - 81 and h - 81, one pixel inside the right and bottom borders.
  const int right = a.w - 81, bottom = a.h - 81;
  LoopTicks(a.yMin, a.yMax, a.yStep, false, [&](double y) { PxLine(PlotBorder, a.Py(y), right, a.Py(y), PlotGrey); });
  // Dotted lines start half a step in and stop before the axis end: top 10 and step 5 give solid
  // lines at 0 and 5 and dotted ones at 2.5 and 7.5.
  LoopTicks(a.yMin + a.yStep / 2, a.yMax, a.yStep, false, [&](double y) {
    DrawDottedLine(PlotBorder, RoundPixel(a.Py(y)), right, RoundPixel(a.Py(y)), PlotBlack);
  });
  LoopTicks(a.xMin, a.xMax, a.xStep, false, [&](double x) { PxLine(a.Px(x), PlotBorder, a.Px(x), bottom, PlotGrey); });
  LoopTicks(a.xMin + a.xStep / 2, a.xMax, a.xStep, false, [&](double x) {
    DrawDottedLine(RoundPixel(a.Px(x)), PlotBorder, RoundPixel(a.Px(x)), bottom, PlotBlack);
  });
}

std::string DragLawShortNameOf(int64_t law) {
  // A law number outside the table gives an empty name instead of indexing past the descriptions.
  if (law < 0 || law >= kDragLaws) return "";
  return TrimSpaces(Utf8Left(Drag.DragLawDescriptions[law], 4));
}
