// The Reticle Details panel (panel 2) without the desktop: the geometry of the reticle
// drawing, the texts of its range labels, intercept columns, point-blank detail and
// scope line, and its popup menu 791 as data. The drawer (gui/reticle_details_panel.h)
// puts them on the hidden canvas 87.
//
// Notation: y0 = Voffset + 60 is the canvas row of the zero crosshair; a mark's row is
// y0 - DotArray[j] x pixelsPerMoa; a trajectory angle theta (MoA) is seen at
// y0 - theta x pixelsPerMoa x MAG / CMAG. Ranges are yards, shown x RangeUnit; near[j]
// and far[j] are rows 0 and 1 of Derived.ReticleMarkRanges, 0 where the trajectory
// never meets mark j on that side. ED is PanelState.ExtraDecimals.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "panels/graphics/common/panel_menu.h"

constexpr int ReticleDetailsMenuNumber = 791;
constexpr int ReticleDetailsWidth = 500;   // canvas 87
constexpr int ReticleDetailsHeight = 550;
constexpr double ReticleDetailsMaxScale = 1.25;

// Fonts opened at start-up.
constexpr int ReticleHeadingFont = 17;  // Helvetica 13: point-blank texts, scope line, headings
constexpr int ReticleDetailFont = 18;   // Helvetica 13: intercept texts, tight blue labels
constexpr int ReticleLabelFont = 19;    // Helvetica 17: range labels
constexpr int ReticleTitleFont = 20;    // Helvetica 20: the range unit title

constexpr int64_t MainMarkColour = 0x0000FF;       // red
constexpr int64_t SecondaryMarkColour = 0xFF0000;  // blue
constexpr int64_t PbrBarColour = 0x00C000;         // green
constexpr int64_t PbrTextColour = 0x007000;        // dark green

// The texts of the unit selectors and magnification fields the panel prints, and the
// selected entries that choose decimals.
struct ReticlePanelTexts {
  std::string rangeUnit;       // "Foot", "Yard", "Metre"
  std::string lengthUnit;      // "Inch", "cm", "mm"
  std::string impactZoneUnit;  // "Inch", "cm", "mm"
  std::string energyUnit;      // "Ft.Lbf", "Joule"
  std::string velocityUnit;    // "Ft/s", "m/s", "Mach"
  std::string setMag;          // the set magnification field, e.g. "10.00x"
  std::string calMag;          // the calibration magnification field
  int64_t lengthEntry = 0;
  int64_t impactZoneEntry = 0;
  int64_t velocityEntry = 0;
};

// The same texts made from the unit selections and the setup, as the window shows them.
ReticlePanelTexts ReticlePanelTextsFromState();

// Popup 791 for the current reticle and options, check marks set.
PanelMenu ReticleDetailsMenu();

// ---- Geometry (canvas pixels, reals) ----

double ReticleZeroRow();
double ReticleMarkRow(int j);
double ReticleAngleRow(double moa);
// MAG / CMAG; 0 for a calibration magnification of 0, which only a damaged file gives.
double ReticleMagRatio();
// True when some mark lies above -999.
bool ReticleHasMarks();

struct ReticleBox {
  double x = 0, y = 0, width = 0, height = 0;
};

// The green point-blank bars beside the vertical crosshair at cx: none while the detail
// is off, without a point-blank range, or for a reticle without marks; a bar that would
// have no height is left out.
std::vector<ReticleBox> ReticlePbrBars(double cx);

// ---- Texts ----

// Whether mark j gets range labels: main marks always, blue and virtual marks while
// ShowNDots > 0, invisible marks never.
bool ReticleMarkLabelled(int j);
// The label's colour and font number by the mark's kind.
int64_t ReticleLabelColour(int j);
int ReticleLabelFontOf(int j);
// The left and right range labels of mark j; "" where there is none. A left label of
// near ranges below 9.9 gets one decimal more; virtual marks read like "(45)".
std::string ReticleLeftLabel(int j);
std::string ReticleRightLabel(int j);

// The sign rule of the intercept columns: a value whose tested quantity is at or above
// the threshold is written as " " and its absolute value, a lower one keeps its minus
// sign. Clicks keep their sign only at -1 or below.
std::string SignedDetailText(double value, double tested, double threshold, int64_t decimals);
std::string ClickDetailText(double clicks, int64_t decimals);

// The intercept value of POIMode `mode` at range r, written with its decimals and sign
// rule; rf is the mark's far range, which the angle modes 2 to 4 use.
std::string ReticleInterceptValue(int64_t mode, float r, float rf, const ReticlePanelTexts& texts);
// The left and right intercept texts of mark j for the current POIMode; "" for none.
std::string ReticleInterceptLeft(int j, const ReticlePanelTexts& texts);
std::string ReticleInterceptRight(int j, const ReticlePanelTexts& texts);

struct ReticleHeading {
  std::string heading;  // "PoI", "Energy", ...; "" for mode 0
  std::string unit;     // "MoA", the unit selector's text, ...
};
ReticleHeading ReticleInterceptHeading(int64_t mode, const ReticlePanelTexts& texts);

// The four point-blank lines: "MoAPeak: ...", "Apogee: ...", "C-C Impact Zone: ...",
// "PBR: ..." ("PBR: None" without a point-blank range).
std::vector<std::string> ReticlePbrLines(const ReticlePanelTexts& texts);
// "Scope Type: SFP, Set Mag.: 10.00x, Cal Mag.: 10.00x" and its FFP and fixed forms.
std::string ReticleScopeLine(const ReticlePanelTexts& texts);
