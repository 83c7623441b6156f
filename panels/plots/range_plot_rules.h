// The value-against-range plots as numbers and texts: which kinds they are, their
// titles and y captions, and the rule that chooses each kind's y axis. The drawer
// (panels/plots/gui) adds the frame, the curves and the markers.
#pragma once

#include <cstdint>
#include <string>

#include "panels/plots/plot_scale.h"

// The unit texts the plots repeat, as the input panel's selectors and fields show them.
struct PlotUnitTexts {
  std::string range = "Yard";     // range selector: "Foot", "Yard", "Metre"
  std::string length = "Inch";    // length selector: "Inch", "cm", "mm"
  std::string velocity = "Ft/s";  // velocity selector: "Ft/s", "m/s", "Mach"
  std::string energy = "Ft.Lbf";  // energy selector: "Ft.Lbf", "Joule"
  std::string impactZone = "Inch";  // impact-zone selector
  std::string clickField;         // the click-size field as last written
  std::string clickUnit;          // the click-size selector's entry
  std::string dragLaw;            // the drag-law selector's entry
  std::string velocitySpread = "Ft/s";  // velocity-spread selector
  std::string zeroRange = "Yard";  // zero-range selector
  std::string wind = "MPH";        // wind selector: "MPH", "Ft/s", "Km/h", "m/s", "Knot"
  // The input fields as the refresh last wrote them: muzzle velocity, BC, zero range,
  // sight height, target range, calibration and set magnification, impact zone, wind
  // speed and wind angle.
  std::string mvField, bcField, zrField, shField, trField, cmagField, magField, izField, wsField, waField;
};

// The texts the records give when the input panel is not there.
PlotUnitTexts PlotUnitTextsFromState();

// True for the 22 kinds drawn as one quantity against range (0 to 6, 10, 13, 15 to 27).
bool IsRangePlotKind(int64_t plotType);
// True for the kinds of a signed quantity, which get the zero line.
bool RangePlotHasZeroLine(int64_t plotType);
// The plotted value of the current kind at a display range (variant 0), finite.
double RangePlotValue(int64_t plotType, double x);

std::string RangePlotTitle(int64_t plotType, const PlotUnitTexts& units);
std::string RangePlotCaption(int64_t plotType, const PlotUnitTexts& units);

// YMin, YMax and YStep of a kind; s.XMax and s.w are set. Does not settle the scale.
void SetRangePlotYScale(int64_t plotType, PlotScale& s);

// The short name of the current drag law ("G1", "GA2", ...).
std::string PlotDragLawShortName();
