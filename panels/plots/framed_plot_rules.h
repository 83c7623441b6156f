// The numbers of the plots that have a frame of their own: the drag-law plots, the
// range envelope, the point-blank ranges against zone size, the cant ellipse and the
// stringing detail page. Their drawers (panels/plots/gui) add the pixels.
//
// Every axis here has a positive span: an axis that would be empty (no valid trajectory,
// an empty table) gets one step and is marked empty, so the drawer shows only the frame
// and the titles.
#pragma once

#include <cstdint>
#include <string>

// ---- drag-law plots (current law and all laws) ------------------------------------

struct DragVelocityAxis {
  double top = 2000;   // display velocity units
  double step = 500;
  bool mach = false;   // labels with 2 decimals, one trailing "0" dropped
};
// The velocity axis by the velocity selector's state, Drag_Mach4, the plot (all laws or
// the current one) and the canvas width (the step halves when w - 160 > 450).
DragVelocityAxis DragVelocityAxisFor(int64_t velocityState, bool mach4, bool allLaws, int w);
// A velocity tick label: whole numbers, or Mach with 2 decimals less one trailing "0".
std::string DragAxisLabel(double v, bool mach);
// Mach number per display velocity unit at the speed of sound a (ft/s).
double MachPerVelocityUnit(int64_t velocityState, double a);
// The reference Cd of a law at a Mach number: the tabulated Cd times the law's factor.
double ReferenceCd(int64_t law, double mach);
// The coefficient axis top of the current-law plot: (Int(10 Cmax) + 2) / 10 over the 169
// rows of the drag table, Cmax of reference x ff when ff > 1, else of the reference.
double CurrentLawCdTop(int64_t law, double ff);
// Its step: 0.5 from 3, 0.2 from 2, else 0.1.
double CurrentLawCdStep(double top);
// " @ 20.0 °C" without the " @ ": the air temperature in the temperature selector's unit.
std::string DragTemperatureText();
// The colour of a law in the all-laws plot (CURVE numbering).
int64_t DragLawColour(int64_t law);

// ---- range envelope ------------------------------------------------------------------

struct EnvelopeAxes {
  double rangeFactor = 1, heightFactor = 3;
  std::string rangeName = "Yard", heightName = "Foot";
  int64_t X = 10, S = 10;  // range axis top and step
  int64_t Y = 10, T = 10;  // height axis top and step
  int64_t evenPeakAngle = 0;  // the first even angle of the longest whole range
  int64_t peakAngle = 0;      // the first angle of the longest range
  bool empty = true;          // no range or no height: frame and titles only
};
// From RangeEnvelope, the range selector's state and the canvas width.
EnvelopeAxes EnvelopeAxesFor(int64_t rangeState, int w);
// The range-axis step of a top (the height axis adds larger rows).
int64_t EnvelopeStep(int64_t top, bool height);

// ---- point-blank range ---------------------------------------------------------------

struct PbrAxes {
  double zoneTop = 4;
  int lastRow = 80;
  double zoneStep = 0.2;
  int zoneDecimals = 1;
  int rowsPerTick = 4;
  int64_t T = 10, S = 10;  // range axis top and step
  bool empty = true;       // no far point-blank range: frame and titles only
};
PbrAxes PbrAxesFor(int64_t zoneState, int w);
// The range-axis step of a top: 10 up to 100 ... 5000.
int64_t PbrRangeStep(int64_t top);

// ---- cant ellipse --------------------------------------------------------------------

struct CantScale {
  double xMax = 0, xMin = 0;  // display length units
  bool vertical = false;      // target range at the crossing: a vertical line
  double yBot = 0;            // inches, the shift at 180 degrees
  // The bore line below the line of sight at the target: the shifts rise, so the
  // uncanted point stands at the bottom of the ellipse and the scale runs upwards.
  bool up = false;
  double zeroY = 0;           // pixel row of the uncanted point: m + 80, or h - m - 80 when up
  double sx = 0, sy = 0;      // pixels per unit, never negative; 0 for an empty span
  double xs = 1, ys = 1;      // tick steps
  double xn = 0;              // |horizontal shift at 90 degrees| rounded, display units
  bool drawable = false;      // false: page and outlines only
};
// m = 50: the ellipse fills (130, 130)..(w - 130, h - 130).
CantScale CantScaleFor(int w, int h);
int64_t CantVerticalStep(double n);
int64_t CantHorizontalStep(double n);

// ---- stringing detail ----------------------------------------------------------------

// The scale of the shown page: h x s fits the container's height (at most 1.25) and
// w x s its width less 10, shrinking by 1 % steps down to a smallest scale.
double StringingPageScale(int w, int h, int containerWidth, int containerHeight);
// The nominal point's offset below the top line, and the circle's radius: the
// proportional place in the upper half, else (and without spread, or when the spreads
// cancel) the middle, 90. twoLines: twice the height of "I".
void StringingNominalPlace(double dMin, double dMax, double lowPoi, bool noSpread, double twoLines,
                           double& offset, double& radius);
