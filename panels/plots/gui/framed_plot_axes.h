// The axes of the plots that keep axes of their own (drag laws, envelope,
// point-blank range, wind drift, drift against muzzle velocity): a linear x and y
// mapping over the plot area, bounded tick loops, labels on both sides and the grid.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// x from xMin at 80 to xMax at w - 80; y from yMin at h - 80 to yMax at 80. A span that
// is empty or not finite maps everything to the axis start (scale 0).
struct Axes {
  int w = 0, h = 0;
  double xMin = 0, xMax = 1, xStep = 1, sx = 0;
  double yMin = 0, yMax = 1, yStep = 1, sy = 0;
  double Px(double x) const;
  double Py(double y) const;
};
Axes MakeAxes(int w, int h, double xMin, double xMax, double xStep, double yMin, double yMax, double yStep);

// Calls tick(v) for v = from, from + step, ... while v < to (v <= to when inclusive);
// at most 20000 ticks, none for a step that is not positive.
void LoopTicks(double from, double to, double step, bool inclusive, const std::function<void(double)>& tick);
// A text centred on x with its top at y; on the white background unless transparent.
void CentredText(double x, double y, const std::string& text, int64_t colour, bool background = true);
// Text right-aligned against inset on the left and starting at w - inset on the right.
void SideLabels(const Axes& a, double y, const std::string& left, const std::string& right, double inset);
// The top of the i-th label under the x axis (i from 1): h - 72, or h - 58 for every
// second label when the row is staggered, so that neighbours too close to stand side
// by side stand one a line lower than the other.
double XLabelTop(int h, int i, bool staggered);
// True when two neighbouring labels of a row, each centred on its x, would touch:
// less than a space of the current font between them.
bool XLabelsWouldTouch(const std::vector<double>& centres, const std::vector<std::string>& texts);
// Whole-number tick labels: x at h - 72, y at both sides (decimals each), both
// inclusive of the axis end.
void AxisTickLabels(const Axes& a, int yDecimals, double inset);
// Solid grey lines at every tick below the end, dotted black half-way between.
void DrawAxesGrid(const Axes& a);
// The short name of a drag law: the first four characters of its description, trimmed.
std::string DragLawShortNameOf(int64_t law);
