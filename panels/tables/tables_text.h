// The Tables panel as text: the header lines (list 84) and body lines (list 82) of
// the table kind PanelState.TableType names, built from the trajectory through the
// value-at-range accessors, in the units the main window's selectors choose.
//
// Everything here is free of the GUI: the drawer (panels/tables/gui) reads the few
// input-panel texts the tables repeat, calls BuildTableLines and puts the lines into
// the list gadgets. Lines are UTF-8; cells are fixed-width for a fixed-pitch font.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The window texts the table titles repeat, as the windows last wrote them.
struct TablePanelTexts {
  std::string windSpeed;  // wind-speed field, in the selected wind unit
  std::string windUnit;   // selected entry of the wind-unit selector ("MPH", "Ft/s", ...)
  std::string windAngle;  // wind-angle field, whole degrees
  std::string setMag;     // magnification field ("10.00x")
  std::string calMag;     // calibration magnification field
  std::string temperature;      // Environment window's temperature field, in its unit
  std::string temperatureUnit;  // its unit selector's entry ("°C", "°F", "°K", "°R")
};

// The two lists of the panel. Header lines keep their trailing spaces (the Custom
// table trims them); body lines never have any.
struct TableLines {
  std::vector<std::string> header;
  std::vector<std::string> body;
};

// Values every kind reads, computed at the start of each drawing from the unit
// selections (Units), the panel state and the setup. Factors: display per internal unit.
struct TableSetup {
  std::string rangeLabel;        // "(Foot)", "(Yard)", "(Metre)"
  float yardsPerRangeUnit = 1;   // 0.33333334, 1, 1.0936133
  int rangeDecimals = 0;         // 1 while TableStep is below 1
  std::string lengthLabel;       // "(Inch)", "(cm)", "(mm)"
  float lengthFactor = 1;        // 1, 2.54, 25.4 per inch
  int lengthDecimals = 2;        // 2, 1, 0
  std::string velocityLabel;     // "(Ft/s)", "(m/s)", "(Mach)"
  float velocityFactor = 1;      // 1, 0.3048, 1 / speed of sound per ft/s
  int velocityDecimals = 1;      // 1, 1, 3
  std::string energyLabel;       // "(Ft.Lbf)", "(Joule)"
  std::string momentumLabel;     // "(Lbf.s)", "(Grainf.s)", "(N.s)"
  int momentumDecimals = 4;      // 4, 1, 4
  float speedOfSound = 0;        // ft/s at TMP
  float formFactor = 0;          // sectional density / BC
  int32_t tableEnd = 0;          // last range the rows may reach, whole yards
  int extra = 0;                 // ExtraDecimals, 0 or 1
};

// The set-up values of the current selections and state (the table end included).
TableSetup ComputeTableSetup();

// Where the rows end, whole yards: the extent range that TableExtent names plus
// TableStep, rounded half to even (MaxValidRange for extent 4; 0 for an unknown
// extent). Capped a step past the last recordable yard, so a "never reached"
// sentinel held in an extent range cannot ask for millions of rows.
int32_t ComputeTableEnd();
// A table end in yards (rounded already) held to the same cap; below 0 gives no rows.
int32_t CapTableEnd(double end);

// The texts the panel shows when the gadgets do not exist: the wind speed in the
// selected wind unit with one decimal, the unit's name and the angle in degrees; the
// magnifications with two decimals and an "x"; the temperature with one decimal in
// the selected temperature unit.
TablePanelTexts TablePanelTextsFromState();

// "m.dot" while the set magnification equals the calibration magnification, else "dot".
std::string TableDotUnitName();

// The whole table: header lines, then a blank body line, the kind's rows and a blank
// last body line. The caller has run UpdateUnitFactors.
void BuildTableLines(const TablePanelTexts& texts, TableLines& lines);
