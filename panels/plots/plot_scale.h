// The plot frame's numbers: the x extent and step, the y scale rules, the mapping from
// values to pixels and the small shared rules (the 1-2-5 ladder, the tick step for a
// span, the decimals a step needs, the auxiliary curve colours, the extent line).
//
// Every plot of the Plots and Graphs panel draws in the same frame: a plot area at
// (80, 80) of (w - 160) x (h - 160) pixels on a w x h canvas. Ranges are in display
// range units (yards x RangeUnit), values in the display unit of the plotted quantity.
//
// Every rule here ends: the loops that advance a step or move an end are bounded, a
// value that is not finite is taken as 0, and a scale is only formed from a finite,
// positive span (an empty axis gets a span of one step). Steps never fall below 1
// where they are used as a divisor or a modulus.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

constexpr int PlotBorder = 80;  // the margin on every side of the plot area, pixels

// The scale of one redraw; nothing of it outlives the drawing.
struct PlotScale {
  double XMin = 0;    // display range units
  double XMax = 0;
  int64_t XStep = 1;  // whole display range units, >= 1
  double YMin = 0;    // display units of the quantity
  double YMax = 0;
  double YStep = 1;   // > 0
  float SX = 0;       // pixels per range unit: (w - 160) / (XMax - XMin)
  float SY = 0;       // pixels per value unit: (h - 160) / (YMax - YMin)
  int w = 0;          // canvas size, pixels
  int h = 0;
};

// 0 -> 1 -> 2 -> 5 -> 10 -> ... -> 100000; every other value -> 200000.
int64_t NextLadderStep(int64_t n);
// The tick step for the span |a - b| (5000 above 20000 ... 0.002 at or below 0.05).
double TickStepForSpan(double a, double b);
// Decimals v needs when written with 4 decimals and its trailing zeros dropped
// (0.25 -> 2, 0.5 -> 1, 5 -> 0, 0.002 -> 3).
int DecimalsNeeded(double v);

// The right end of the x axis before rounding, from PlotExtent (the stringing plot,
// kind 10, from the target range instead). Display range units.
double PlotXExtent(int64_t plotType);
// The x step and the rounding of XMax (XMin 0): the step from the span, the axis
// carried to the next tick, pulled back before the last valid yard, the step halved
// on wide and doubled on narrow canvases; an empty axis gets one step.
void SetXStepAndRound(PlotScale& s, int64_t plotExtent);

// ---- y scales (YMin, YMax, YStep) -----------------------------------------------

// Ladder scale: top T, bottom candidate B, interval limit N, first-pass top T0.
void LadderScale(PlotScale& s, double top, double bottom, double limit, double firstTop);
// The fine steps: 1 -> 0.5 on a span of 10 or less, then 0.5 -> 0.25 on 5 or less.
void FineSteps(PlotScale& s);
// Span scale for a quantity that falls with range: muzzle value v0, far value vx.
void SpanScale(PlotScale& s, double v0, double vx);
// One row of an angular bound table: above `above` the bound is `bound` (and the
// start step `step`, 0.1 when the table gives none).
struct AngularBound {
  double above;
  double bound;
  double step;
};
// Angular scale: farValue = v(XMax), peakValue = v(MoaPeakRange); the table ends with
// a row whose `above` is -infinity. margin is added to |peak| for the top.
void AngularScale(PlotScale& s, double farValue, double peakValue, const AngularBound* table, int rows,
                  double limit, double margin);
// Ladder-top scale: top T, interval limit N, start 0 or 1; bottom(k) gives the bottom
// candidate from k, the first ladder step at or above the top.
void LadderTopScale(PlotScale& s, double top, const std::function<double(double)>& bottom, double limit,
                    int64_t start);
// Sets SX and SY from the scale; an empty or unusable y span first gets one step.
void SettleScale(PlotScale& s);

// Pixel position of a range and of a value (reals; the drawing guard rounds them).
double PxOf(const PlotScale& s, double x);
double PyOf(const PlotScale& s, double y);

// ---- shared small rules -----------------------------------------------------------

// Sets DisplayOptions.PlotAuxColourA/B so that no companion curve takes the main colour.
void SetPlotAuxColours();
// The target marker's colour: black, or red when the main curve is black.
int64_t TargetMarkerColour();
// The smallest vertical acceleration (g) plotted over the whole ranges 0..n, from 999.
double MinVerticalAccel(int64_t n);
// The second title line: "(Apogee = 12.3 Yard)" and its kin, with the departure suffix
// for the stringing plot and for the PoI plot while the line of departure shows.
std::string PlotExtentLine(int64_t plotType, const std::string& rangeUnitText);
// The range of the extent in yards (0 apogee ... 4 maximum valid range; else 0).
double ExtentRangeYards(int64_t extent);
