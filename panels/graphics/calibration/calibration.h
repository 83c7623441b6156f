// The calibration target without the printer: the distances at which the printed reticle
// looks exactly as large as the scope's own, and the page's layout in inches. The print
// itself is PrintCalibrationTarget (app/services.h, gui/calibration_print.cpp).
//
// The reticle picture is printed 7.35 in square from a 420 x 420 composition, so one
// picture pixel is 7.35 / 420 = 0.0175 in on paper. A mark u MoA from the crosshair (at
// CMAG) lies u x pixelsPerMoa pixels away, u x pixelsPerMoa x 0.0175 in on paper; at
// magnification m a second-focal-plane mark spans u x CMAG / m MoA, which that printed
// distance spans at pixelsPerMoa x 0.0175 x 95.49296596425384 x m / CMAG yards. u
// cancels: no mark of the reticle is read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr int CalibrationPictureSize = 420;    // pixels, the reticle drawn at (10, 10)
constexpr double CalibrationPrintedSize = 7.35;  // inches
constexpr double CalibrationFontSize = 0.15;    // inches, bold Courier New
constexpr double CalibrationLineStep = 0.1875;  // inches

// Paper inches per picture pixel.
constexpr double CalibrationInchPerPixel = CalibrationPrintedSize / CalibrationPictureSize;

// The distance (yd) for magnification m; 0 for a CMAG of 0.
double CalibrationRange(double magnification);

// One table row: the magnification text left-aligned in 6 characters, then the range
// (1 decimal, 2 in metres) in display units.
std::vector<std::string> CalibrationRows(bool landscape, bool metre);

// The texts of the page that come from the window.
struct CalibrationTexts {
  std::string menuLabel;         // the reticle's menu label
  std::string calMag;            // the calibration magnification field
  std::string rangeUnit = "Yard";
  bool metre = false;            // the range unit selector shows "Metre"
};

struct CalibrationLine {
  double x = 0, y = 0;  // top left of the text, inches
  std::string text;
  bool blue = false;    // headings and closing lines; black otherwise
};

struct CalibrationPage {
  bool landscape = false;
  double pictureX = 0, pictureY = 0;  // the 7.35-in picture
  std::vector<CalibrationLine> lines;
  double neededWidth = 0, neededHeight = 0;  // what the picture and the texts take
};

// The page for a printable area of pageWidth x pageHeight inches: portrait when it is
// higher than wide.
CalibrationPage CalibrationLayout(double pageWidth, double pageHeight, const CalibrationTexts& texts);
