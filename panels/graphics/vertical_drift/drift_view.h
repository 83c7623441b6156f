// The Vertical Drift panel (panel 4) without the desktop: the evaluation range, the
// points and texts of the deflection view, the axes and the slope angles of the slope
// plot, and the panel's popup menus as data. The drawer (gui/drift_panel.h) puts them
// on the hidden canvas 98 or the slope canvas 99.
//
// Notation: r is the evaluation range, yd (the smaller of TR and ReticleRange, at most
// MaxValidRange); h0 the still-air height at r, in; a drifted point of impact lies at
// x = cx - drift x u, y = cy + (height - h0) x u on the canvas, u pixels per inch. The
// slope angle alpha at a range is atan((drifted height - still-air height) / drift), in
// degrees, for a crosswind from 90 degrees at the current wind speed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "panels/graphics/common/panel_menu.h"

constexpr int DriftCanvasWidth = 500;  // canvas 98
constexpr int DriftCanvasHeight = 550;
constexpr double DriftMaxScale = 1.25;
constexpr int VerticalDriftMenuNumber = 845;
constexpr int DriftPlotUnitsMenuNumber = 883;
constexpr int DriftUnitNoteMenuNumber = 887;

constexpr int64_t DriftNoWindColour = 0xFF0000;   // blue
constexpr int64_t DriftedColour = 0x007000;       // dark green
constexpr int64_t DriftNoteColour = 0x0000FF;     // red
constexpr int64_t DriftCrossColour = 0xD0D0D0;    // light grey

// The texts of the input fields and selectors the panel prints, as the window shows
// them (ReadDriftViewTexts in the drawer; DriftViewTextsFromState from the records).
struct DriftViewTexts {
  std::string mv, mvUnit, dragLaw, bc, windSpeed, windUnit, cg, rangeUnit, pitch, pitchUnit, lengthUnit;
  std::string temperature, temperatureUnit, pressureUnit, humidity;
  int64_t lengthEntry = 0;  // 0 Inch, 1 cm, 2 mm
};
DriftViewTexts DriftViewTextsFromState();

// min(TR, ReticleRange), at most MaxValidRange, never below 0.
float DriftEvaluationRange();

// Popup 845 for the deflection or the slope view, check marks set; 883 and 887 of the
// slope view.
PanelMenu VerticalDriftMenu(bool slopeView);
PanelMenu DriftPlotUnitsMenu();
PanelMenu DriftUnitNoteMenu();

// "Rifling Pitch: 10 to 72 Inch/rev" in the pitch unit.
std::string PitchToolTip(float pitchUnit, const std::string& unitText);

// ---- Deflection view ----

struct DriftPoint {
  double x = 0.0, y = 0.0;
};

struct DeflectionPicture {
  double cx = 0.0, cy = 0.0;
  bool scaled = false;             // a wind moves the shot at r: the curve has a scale
  std::vector<DriftPoint> curve;   // wind from 0, 15, .. 360 degrees; empty without a scale
  bool current = false;            // the current wind's point and its texts are drawn
  DriftPoint point;                // the current wind's point (cx, cy without wind)
  std::vector<std::string> values; // T1 .. T4: direction, vertical, sideways, unit
  bool angleShown = false;         // the deflection angle is measured and shown
  bool angleDefined = false;       // sideways drift to measure against (else 90 and disabled)
  float cgAngle = 0.0f;            // degrees
};

// The integrations of the deflection view on a canvas of width x height, each through
// the engine's VerticalDriftPointAt (WS, WA and the trajectory result as they were).
DeflectionPicture ComputeDeflectionPicture(int width, int height, const DriftViewTexts& texts);

// T2 and T3: an arrow by the sign of the change (none: a two-headed arrow) and minus the
// change in the length unit with n decimals.
std::string VerticalChangeText(double dv, double lengthUnit, int decimals);
std::string SidewaysChangeText(double dh, double lengthUnit, int decimals);

// The four black lines: title, conditions, setup and the Cg line (top to bottom as
// drawn: the title at the top, the conditions under it, the setup at the bottom, the Cg
// line above it). The Cg line gives the deflection angle shown, degrees.
std::vector<std::string> DeflectionTextLines(const DriftViewTexts& texts, float angle);
// The red notes, top to bottom: "∆v ignored" above "HW ignored" when both are set.
std::vector<std::string> DriftNotes();

// ---- Slope plot ----

struct SlopeAxes {
  int64_t xmax = 0;   // range axis end, display units
  int64_t xstep = 0;  // major step
  int64_t ymax = 5;   // angle axis extent, degrees, a multiple of 5, at least 5
  double fineStep = 1.0, coarseStep = 1.0;  // curve steps A and B
};

// Xmax and Xstep for an evaluation range (yd) in a range unit, the last valid yard and
// the canvas width: Xmax = round(1.5 r x unit), held to (MaxValidRange - 20) yd, then
// raised to a multiple of the step; the step halved on wide canvases. Xmax is at least
// one step.
void SlopeRangeAxis(double r, double rangeUnit, int64_t maxValidRange, int canvasWidth, SlopeAxes& axes);
// Ymax from the angle at Xmax / 15: round(|alpha|) lowered to a multiple of 5, at least
// 5; a non-finite angle gives 5.
int64_t SlopeAngleExtent(double alpha);
// The curve steps A (from Xmax / 100) and B (from Xmax / 20).
void SlopeCurveSteps(SlopeAxes& axes);

// Slope angles at ranges in yards, read off one still-air and one drifted integration
// (a crosswind from 90 degrees at the current WS) to the largest of them; NaN where no
// sideways drift gives an angle. Overwrites the trajectory result and the wind: the
// caller puts them back.
std::vector<double> SlopeAnglesAt(const std::vector<double>& rangesYards);

// "(MV = 783.4 Ft/s, BC[GA2] = 0.0195, Pitch = 16.0 Inch, Cg = 0.2345)".
std::string SlopeSubtitle(const DriftViewTexts& texts);
// "HW ignored, ∆v ignored", "HW ignored", "∆v ignored" or "".
std::string SlopeNote();
