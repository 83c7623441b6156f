// Unit selections: the entry chosen in each unit or option selector of the windows.
// While the program runs the selectors hold the truth; the shell copies them here
// before the engine converts anything, and the preferences file stores them.
#pragma once

#include <cstdint>

struct UnitSelections {
  int64_t StateMV = 0;        // "Ft/s", "m/s", "Mach"
  int64_t StateMVV = 0;       // "Ft/s", "m/s", "Mach"
  int64_t StateMVV2 = 0;      // "Ft/s", "m/s", "Mach"
  int64_t StateZR = 1;        // "Foot", "Yard", "Metre"
  int64_t StateSH = 0;        // "Inch", "cm", "mm"
  int64_t StateTR = 1;        // "Foot", "Yard", "Metre"
  int64_t StatePOI = 0;       // point-of-impact unit
  int64_t StateWS = 0;        // "MPH", "Ft/s", "Km/h", "m/s", "Knot"
  int64_t StateSB = 0;        // "Inch", "cm", "mm"
  int64_t StateKE = 0;        // "Ft.Lbf", "Joule"
  int64_t StateWT = 0;        // "Grain", "Gram"
  int64_t StateCAL = 0;       // "Inch", "mm"
  int64_t StateIZ = 0;        // "Inch", "cm", "mm"
  int64_t StateTS = 3;        // "Metre", "Yard", "Foot", "Inch", "cm", "mm"
  int64_t StateSCD = 0;       // "Inch", "cm", "mm"
  int64_t StateSCDC = 0;      // label colour 0..8
  int64_t StatePITCH = 0;     // "Inch", "cm", "mm"
  int64_t StateRCWidth = 0;   // "Inch", "cm", "mm"
  int64_t StateTMP = 0;       // temperature unit
  int64_t StatePRES = 0;      // pressure unit
  int64_t StateMSLP = 0;      // mean-sea-level pressure unit
  int64_t StateALT = 0;       // altitude unit
  int64_t StateTV = 0;        // BC calculator: target velocity unit
  int64_t StateDROP = 0;      // BC calculator: drop unit
  int64_t StateET = 0;        // BC calculator: elapsed-time unit
  int64_t StatePRINTSIZE = 0; // "Inch", "cm", "mm"
  int64_t StateTINT = 2;      // plot tint 0..8
  int64_t StateHLC = 0;       // highlight colour 0..4
  int64_t StateMARKER = 2;    // "Small", "Medium", "Large", "Huge"
};

extern UnitSelections Units;
extern const UnitSelections DefaultUnits;
