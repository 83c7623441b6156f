// The Plots and Graphs panel on screen: DrawPlotsPanel and FillAuxiliaryTable (declared
// for the shell in app/services.h), and the drawing of the current plot kind onto any
// raster output, which the canvas, the tests and the benchmarks share.
#pragma once

#include <string>

#include "panels/plots/range_plot_rules.h"

constexpr int GadgetPlotSpare = 86;

// The unit texts as the input panel's selectors and fields show them (the records'
// texts for any gadget that does not exist).
PlotUnitTexts ReadPlotUnitTexts();

// Draws PlotType onto the current raster output of w x h pixels: sets the auxiliary
// colours, then the kind's plot (the frame saying "not available yet" for the kinds
// this version does not draw).
void DrawPlotKindOn(int w, int h);
// One value-against-range plot (PlotType 0 to 6, 10, 13, 15 to 27) onto the current
// output.
void DrawRangePlotOn(int w, int h, const PlotUnitTexts& units);
// The plots with frames of their own, onto the current output of w x h pixels.
void DrawDragLawPlotOn(int w, int h, const PlotUnitTexts& units);      // kind 30
void DrawAllDragLawsPlotOn(int w, int h, const PlotUnitTexts& units);  // kind 29
void DrawMaxRangePlotOn(int w, int h, const PlotUnitTexts& units);     // kind 28
void DrawPbrPlotOn(int w, int h, const PlotUnitTexts& units);          // kind 12
void DrawCantPlotOn(int w, int h, const PlotUnitTexts& units);         // kind 14
// The wind drift seen from above (kinds 7 and 8; refills the zone and spin drift from
// the current inputs; DrawPlotsPanel sets the wind-zone unit caption) and the drift against
// muzzle velocity (kind 9; fills DriftWork, nothing at all without a trajectory).
void DrawWindDriftPlotOn(int w, int h, const PlotUnitTexts& units);
void DrawDriftVsMvPlotOn(int w, int h, const PlotUnitTexts& units);
// The stringing detail page (kind 11) onto the current output, and the panel's way of
// showing it: drawn on canvas 85, copied into image 86, shown scaled on canvas 86.
void DrawStringingDetailOn(int w, int h, const PlotUnitTexts& units);
void DrawStringingDetailPanel();
// The cant dial: an artificial horizon at (cx, cy) of radius r with the crosshair
// turned by cant degrees.
void DrawCantDial(double cx, double cy, double r, double cant);
// The caption of a plot kind as its menu item names it.
std::string PlotKindName(int64_t plotType);
