// The Scope Cap Label panel (panel 6) without the desktop: the label colours and their
// scheme, the reference rows, point-blank bars and text block, the range labels, the
// wind-drift curves, popup 805 as data and the page of labels. The drawer
// (gui/scope_cap_panel.h) puts them on the hidden canvas 91.
//
// Notation: the canvas is 420 x 420 with the disc (radius 200) centred at (210, 210);
// cx = 210. y0 = Voffset + 10 is the zero crosshair's row, a mark j lies at
// y0 - DotArray[j] x pixelsPerMoa and a trajectory angle theta (MoA) at
// y0 - theta x pixelsPerMoa x MAG / CMAG. near[j], far[j]: rows 0 and 1 of
// Derived.ReticleMarkRanges (yd).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "panels/graphics/common/panel_menu.h"
#include "panels/graphics/reticle_details/reticle_details.h"

constexpr int ScopeCapMenuNumber = 805;
constexpr int ScopeCapSize = 420;        // canvas 91
constexpr double ScopeCapCentre = 210.0;  // disc centre, both axes
constexpr double ScopeCapDiscRadius = 200.0;
constexpr double ScopeCapMaxScale = 1.5;

// ---- Colours ----

// The label colour selector's entries 0..8 ("None" .. "Magenta") and their colours.
constexpr int ScopeCapColourCount = 9;
extern const char* const ScopeCapColourNames[ScopeCapColourCount];
extern const int64_t ScopeCapColours[ScopeCapColourCount];
constexpr int64_t ScopeCapOddYellow = 0x01FFFF;  // a colour of old files, entry 9

// The selector entry of a disc colour: 0..8 from the table, 9 for 0x01FFFF, -1 for any
// other value.
int ScopeCapColourEntry(int64_t colour);

// The colours of one draw. Kept apart from the reticle's own SCBGC and SCBGC1: drawing
// in monochrome, or with a colour outside the table, never changes what the reticle
// file stores.
struct ScopeCapScheme {
  int entry = 0;              // what the colour selector shows
  int64_t disc = 0xFFFFFF;    // solid disc
  bool gradient = false;      // disc from `disc` at the top towards `discEnd`
  int64_t discEnd = 0xFFFFFF;
  int64_t bars = 0x00C000;    // point-blank bars
  int64_t pbrText = 0x007000; // "IZ" and "PBR" lines
  int64_t mainLabels = 0x0000FF;
  int64_t otherLabels = 0xFF0000;
  int64_t wind = 0x500050;    // far wind-drift curves and their numbers
};
ScopeCapScheme ScopeCapSchemeOf(bool monochrome, int64_t scbgc, int64_t scbgc1, int64_t gradient);

// ---- Geometry ----

double ScopeCapZeroRow();
double ScopeCapMarkRow(int j);
double ScopeCapAngleRow(double moa);
// The trajectory's angle at the peak range (MoA at CMAG).
double ScopeCapPeakAngle();

struct ScopeCapReference {
  double yTop = 0, yNear = 0, yFar = 0;  // rows of the peak and the point-blank ends
  int last = 0;                          // highest defined mark from 41 down to 1; 0 for none
  double r0 = 0;                         // near range of that mark + 0.25 yd; 0 for none
};
ScopeCapReference ScopeCapReferenceFromState();

// The point-blank bars beside the vertical crosshair (none without a point-blank range
// or while the detail is off); a bar without height is left out.
std::vector<ReticleBox> ScopeCapPbrBars(const ScopeCapReference& ref);

// The text block: "Apogee: ", the apogee line, "IZ: ..." and "PBR: ..."; the first two
// black, the others in the scheme's text colour.
// The near end of the point-blank range has no decimals in feet (range unit entry 0).
std::vector<std::string> ScopeCapTextBlock(int64_t rangeUnitEntry, const std::string& impactZoneUnitText);
// "10.0x" (1 + ExtraDecimals decimals); "" for a first-focal-plane scope.
std::string ScopeCapMagnificationLine();

// The left label of mark j: near ranges (one decimal more up to 9.9) while LHS = 0, far
// ranges while LHS = 1; none while LHS is 2 or 3 or without a near range. The right
// label: the far range. Virtual marks in parentheses; "" for none.
std::string ScopeCapLeftLabel(int j);
std::string ScopeCapRightLabel(int j);

// Popup 805 for the current reticle and options.
PanelMenu ScopeCapMenu();

// ---- Wind-drift curves ----

struct CurvePoint {
  double x = 0, y = 0;
};

// What the curves read of the engine; a test may put a stand-in engine here.
struct WindCurveEngine {
  void (*computeDrift)() = nullptr;      // refills the drift arrays from WS and WA
  float (*driftAt)(float range) = nullptr;
  float (*poiAt)(float range) = nullptr;
};
WindCurveEngine EngineWindCurves();

struct WindCurveNumber {
  int64_t speed = 0;
  double x = 0, y = 0;  // the exit point on the 170-pixel circle
};

struct WindCurves {
  std::vector<std::vector<CurvePoint>> nearCurves;  // light grey, inside 190 px
  std::vector<std::vector<CurvePoint>> farCurves;   // wind colour, inside 170 px
  std::vector<WindCurveNumber> numbers;
  std::string windLine;  // "MPH, 90°"
};

// Speed step K and largest speed J (in the wind unit) of wind selector entry `entry`.
void WindCurveSpeeds(int64_t entry, int64_t& step, int64_t& largest);

// The curves of full-value crosswinds for the label, starting at r0 (yd). Sets WA to 90
// and WS to each speed while it computes, and always ends with WS and WA as it found
// them and the drift arrays recomputed for them. A far curve that never leaves the
// 170-pixel circle gets no number.
WindCurves ComputeWindCurves(double r0, const WindCurveEngine& engine, int64_t windEntry,
                             const std::string& windUnitText);

// Whether the curves are drawn: LHS 2 and the top mark at or above the peak angle.
bool ScopeCapShowsWindCurves();

// ---- Page of labels ----

// Labels of cell x cell inches (cell = diameter x imageWidth / 400), nx x ny of them
// centred on the page with margins mx, my; nx or ny 0 when not one fits.
struct ScopeCapPage {
  double cell = 0;
  int nx = 0, ny = 0;
  double mx = 0, my = 0;
};
ScopeCapPage ScopeCapPageGrid(double scd, int imageWidth, double pageWidth, double pageHeight);
