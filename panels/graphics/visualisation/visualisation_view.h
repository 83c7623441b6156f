// The Visualisation panel (panel 9) without the desktop: the sight picture's geometry
// (the reticle, the trace of the point of impact, the target picture's size), the
// texts of the mark ranges and the setup lines, and popup 153 as data. The drawer
// (gui/visualisation_panel.h) puts them on the hidden canvas 149 while the trajectory
// is solved at the inclination INCLINE.
//
// Notation: the reticle picture (400 x 400) stands at (imgX + Hoffset, 35), imgX =
// (W - 400) / 2 truncated; its zero crosshair at (cx, cy) = (W / 2, Voffset + 35). The
// point of impact at b yards is seen at (cx - PoIToMoA(b, drift) x ppm x MAG / CMAG,
// cy - PoIToMoA(b, PoI) x ppm x MAG / CMAG), ppm the picture's pixels per MoA.
#pragma once

#include <cstdint>
#include <string>

#include "panels/graphics/common/panel_menu.h"

constexpr int VisualCanvasWidth = 500;  // canvas 149
constexpr int VisualCanvasHeight = 550;
constexpr double VisualMaxScale = 1.25;
constexpr int VisualiseMenuNumber = 153;
constexpr int64_t VisualTextColour = 0x007000;   // dark green
constexpr int64_t VisualTraceColour = 0x0000FF;  // red

// Popup 153: the first two items name what they would do.
PanelMenu VisualiseMenu();

struct ImageSize {
  int width = 0, height = 0;
};
// The size an image of iw x ih takes in a box of w x h, keeping its proportions: a box
// of the other orientation is turned first; a box of the image's proportions (their
// width-to-height ratios agree to a tenth) is taken as it is; otherwise the side that
// fits decides. Nothing (0 x 0) for an empty image or box.
ImageSize KeepAspectSize(int iw, int ih, int w, int h);

// The built-in picture of a target entry 1..8 (71 Brown Rat, 73 Squirrel, 72 Rabbit, 74
// FT Rat, 76 FT Squirrel, 75 FT Rabbit, 77 FT Rook, 78 FT Magpie); 0 for none.
int TargetPictureImage(int64_t entry);

struct VisualPoint {
  double x = 0.0, y = 0.0;
  bool finite = false;
};

double VisualImageLeft(int width);  // imgX
double VisualCentreX(int width);    // cx
double VisualCentreY();             // cy
// The point of impact at b yards as seen through the reticle at the current
// magnification.
VisualPoint VisualPointAt(int width, float b);
// The near range of the highest-numbered mark that has one, else 3 yd.
float VisualTraceStart();
// The target picture's scale at the target range: 0.75 x MAG / TR; 0 for a target range
// of 0 or less (no picture).
double TargetPictureScale();

// The texts of the input fields and selectors the panel prints.
struct VisualTexts {
  std::string mv, mvUnit, sh, shUnit, zr, zrUnit, tr, trUnit, dragLaw, bc, mag, cmag;
  std::string windSpeed, windUnit, windDirection, incline, lengthUnit;
  int64_t lengthEntry = 0;
};
VisualTexts VisualTextsFromState();

// A mark's near range label (one decimal more while it reads 9.9 or less) and far range
// label in the range unit; "" where there is none.
std::string VisualNearLabel(int mark);
std::string VisualFarLabel(int mark);
// Whether a mark gets range labels: a main mark above -99.
bool VisualMarkLabelled(int mark);

// The four lines at the bottom: PoI and drift at TR by reticle type, the ballistic
// setup, the drag law with the magnifications, and the wind with the inclination.
std::string VisualPoILine(const VisualTexts& texts);
std::string VisualSetupLine(const VisualTexts& texts);
std::string VisualScopeLine(const VisualTexts& texts);
std::string VisualWindLine(const VisualTexts& texts);
