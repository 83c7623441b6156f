// The BC Calculator without the desktop: its working values, the readers' conversions
// of the four measurement fields, the solve of one measurement and the texts of the
// window and its confidence panel. The window (gui/bc_calculator_window.h) reads and
// writes the gadgets around them.
//
// Notation (internal units): PoI and drop in inches (negative: below the line),
// velocity ft/s, time s, BC lb/in^2, TR yd, TOL percent. The methods are numbered as
// the user meets them: 1 the PoI, 2 the velocity, 3 the drop, 4 the time at TR.
#pragma once

#include <cstdint>
#include <string>

enum BcMethodNumber : int64_t {
  BcMethodPoI = 1,
  BcMethodVelocity = 2,
  BcMethodDrop = 3,
  BcMethodTime = 4,
};

struct BcCalcState {
  int64_t BcMethod = BcMethodVelocity;  // method of the last measurement read; kept between openings
  float BcPoI = 0.0f;         // in, at TR against the line of sight
  float BcVelocity = 0.0f;    // ft/s at TR
  float BcDrop = 0.0f;        // in, at TR against the bore line
  float BcTime = 0.0f;        // s, time of flight to TR
  float BcCalculated = 0.0f;  // the BC shown in the window
  float BcAtEntry = 0.0f;     // BC when the window opened
  // the confidence panel
  float BcNaive = 0.0f;
  float BcMax = 0.0f;   // solved at MV x (100 - TOL) / 100; 0 or -1 when that fails
  float BcMin = 0.0f;   // solved at MV x (100 + TOL) / 100
  float BcMean = 0.0f;  // (BcMax + BcMin) / 2 when both solved, else 0
};

extern BcCalcState BcCalc;
extern const BcCalcState DefaultBcCalc;

// The highest chronograph error the panel takes, percent.
constexpr float MaxChronographError = 5.0f;

// The engine's quantity kind of a method (PoI 0, velocity 1, drop 3, time 2); -1 for
// no method.
int64_t BcMethodKind(int64_t method);
// The working value a method measures; nullptr for no method.
float* BcMethodQuantity(int64_t method);

// What a reader stores for a typed number (its absolute value is taken) in the unit
// entry of the field's selector, taken at the decimals the field shows in that unit
// (BcQuantityText) and then converted: PoI and drop -x in inches (Inch, cm, mm); velocity
// in ft/s (Ft/s, m/s, Mach x speedOfSound), held at mv; time in s (Second, mSec), at
// least 0.001 s. An unknown entry reads as the first.
float BcTypedToInternal(int64_t method, double typed, int64_t unitEntry, float mv, float speedOfSound);
// The same for the text typed into the field, read as every field reads it (a decimal
// comma as a point, ParseTypedReal); a text that holds no number reads as 0.
float BcTypedToInternal(int64_t method, const std::string& typed, int64_t unitEntry, float mv, float speedOfSound);

// A working value as its field shows it in the unit entry: PoI and drop 2, 1, 0
// decimals in Inch, cm, mm; velocity 1 decimal in Ft/s and m/s, 3 in Mach; time 3, 4
// or 5 decimals in seconds (from 10 s, from 1 s, below) and 0, 1, 2 in mSec.
std::string BcQuantityText(int64_t method, float value, int64_t unitEntry, float speedOfSound);
// The velocity field's tip: "Velocity @ Target (250.0 - 4000.0 Ft/s)" in its unit.
std::string BcVelocityTip(int64_t unitEntry, float speedOfSound);

// The message a refused solve shows: "Requires BC < 0.0040" for result 0, "Requires
// BC > 1.2000" for -1, then "\r\nPlease check your inputs.".
std::string BcImpossibleText(float result);
constexpr const char* BcImpossibleTitle = "Impossible BC value";

// The solve of a method's stored value at TR with the setup's law, MV, ZR and SH: the
// BC, or 0 / -1 when the measurement needs a BC below 0.004 / above 1.2.
float SolveBcOfMethod(int64_t method);
// After a successful solve (Setup.BC holding the new BC): the three other working
// values as a trajectory with that BC gives them at TR; the measured one is kept.
void RecomputeOtherBcQuantities(int64_t method);

// The BC solved for a method's value with the muzzle velocity mv in place of MV;
// Setup.MV is as on entry when it returns.
float SolveBcAtMuzzleVelocity(int64_t method, float mv);
// The panel's values: naive = BcCalculated, max at MV lowered by TOL percent, min at MV
// raised by it, the mean of both when both solved. MV is left as it was.
void ComputeBcConfidenceValues();

// The panel's labels: "  Max. BC: 0.0205" or " Max. BC: ?.????", "  Min. BC: ...",
// " Mean BC: ...", "Naïve BC: ...".
std::string BcMaxLabel(float bc);
std::string BcMinLabel(float bc);
std::string BcMeanLabel(float bc);
std::string BcNaiveLabel(float bc);

// The texts of other windows' gadgets that the method description quotes, as they are
// shown at the moment.
struct BcDescriptionTexts {
  std::string mv, mvUnit, tr, trUnit, zr, zrUnit, sh, shUnit;
  std::string temperature, temperatureUnit, pressure, pressureUnit, humidity;
  int64_t mvUnitEntry = 0;      // 2: Mach
  double velocityFactor = 1.0;  // ft/s to the muzzle velocity's unit
};

// The method description under the panel: three lines ("Method: ∆V, Drag Law: GA2",
// "(MV: 783.4 ± 12.5 Ft/s, TR: 60.0 Yard", "T: 20.0 °C, P:29.95 InHg, RH: 50%)"), four
// for the PoI method with the zero range and sight height between; lines end in "\r\n".
std::string BcMethodDescription(int64_t method, const BcDescriptionTexts& texts);

// The PoI method needs a target range beyond 1.25 x the far zero (in double precision;
// equality does not count).
bool BcPoIMethodAvailable(float targetRange, float farZeroRange);
// The note under the BC: "∆POI method is available but\r\nmay not give optimum results"
// or "Target Range must be greater\r\nthan FarZR x 1.25 (75.0 Yard)"; and its tip.
std::string BcPoINote(bool available, float farZeroRange, float rangeUnit, const std::string& rangeUnitText);
std::string BcPoINoteTip(bool available);

// The chronograph error typed in the panel: its absolute value at the one decimal the
// field shows, at most 5; text without a number gives 0.
float ChronographErrorOf(const std::string& text);
