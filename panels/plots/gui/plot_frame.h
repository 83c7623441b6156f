// The frame every plot of the Plots and Graphs panel draws in, on the current raster
// output: white page, tinted plot area, outlines, the two title lines, the axis
// captions, the tick labels on both sides, the grid with its dotted half ticks, the
// zero line, the KCd banner and the target marker. Every plot kind draws its frame
// with these steps, in this order:
//
//   DrawPlotPage(s)                       page, tint, mini icon, outlines
//   (x step and rounding, the y scale, SettleScale: panels/plots/plot_scale.h)
//   DrawPlotTitles(s, title, extentLine)  and the KCd banner
//   DrawXCaption(s, rangeUnit); DrawYCaptions(s, left, right)
//   DrawXTickLabels(s); DrawYTickLabels(s, left, right)
//   (legends in the margin)
//   ClipPlotArea(s); (bands under the grid) DrawPlotGrid(s)
//   (zero line, curves, markers)
//
// All positions pass the pixel guard of panels/plots/drawing/drawing.h.
#pragma once

#include <cstdint>
#include <string>

#include "panels/plots/plot_scale.h"

constexpr int PlotCanvas = 85;
constexpr int PlotFont = 16;  // Helvetica 12, every plot text
constexpr int64_t PlotBlack = 0x000000;
constexpr int64_t PlotWhite = 0xFFFFFF;
constexpr int64_t PlotGrey = 0x808080;
constexpr int64_t PlotZeroColour = 0x005FAF;  // brown-orange: zero lines, line of departure

// Font 16 for the texts (opened here when the program has not opened it).
void UsePlotFont();

// The drawing options every plot reads: the curve thickness and colours, the frame
// margin, the extra decimal, and a page (canvas size only) for the frame's steps.
double PlotLineThickness();
int64_t CurveColour();
int64_t AuxCurveColourA();
int64_t AuxCurveColourB();
double PlotMarginPx();
int ExtraDecimal();
PlotScale PageScale(int w, int h);
// Steps F1 to F4: the white page, the plot area in the tint (a gradient to white while
// Gradient is on), the mini icon in the corner, the black outlines.
void DrawPlotPage(const PlotScale& s);
// Step F6: the title at y 15 and the extent line at y 35, centred, then the KCd banner.
void DrawPlotTitles(const PlotScale& s, const std::string& title, const std::string& extentLine);
// Step F7: "Range (" + unit + ")" centred at the bottom.
void DrawXCaption(const PlotScale& s, const std::string& rangeUnit);
// Step F8: the y caption upwards at both sides, at the height that centres the left one
// (the right one may differ).
void DrawYCaptions(const PlotScale& s, const std::string& left, const std::string& right);
// Step F9: the whole-number range at every x tick.
void DrawXTickLabels(const PlotScale& s);
// Step F10: the value at every y tick, on the left and (when right) on the right.
void DrawYTickLabels(const PlotScale& s, bool left, bool right);
// Step F11: clip to the plot area, one pixel in from its outline, for the rest of the
// drawing; drawing mode 0.
void ClipPlotArea(const PlotScale& s);
// Step F11: solid grey grid at every tick, dotted black half-way between.
void DrawPlotGrid(const PlotScale& s);
// The brown-orange line at value y (the zero line at 0), 2 pixels thick.
void DrawValueLine(const PlotScale& s, double y);
// " KCd - Constant Cd model. For reference only! " in white on red above the plot area
// while the drag law is the constant-Cd reference; nothing otherwise.
void DrawKCdBanner(int w);
// Three rings and a cross of 2 x MarkerRadius at (x, y) in the target colour (black,
// red on a black curve); leaves the drawing mode outlined. Returns the colour.
int64_t DrawTargetMarker(int x, int y);
// The frame of a plot kind this version does not draw yet, saying so.
void DrawPlotNotAvailable(int w, int h, const std::string& title);
