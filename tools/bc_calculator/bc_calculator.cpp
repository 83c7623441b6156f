/*
 * Holds the BC Calculator's working values and the arithmetic behind its window, with no gadgets
 * involved. A typed measurement goes through BcTypedToInternal, which takes it at the decimals its
 * field shows and converts it to internal units. SolveBcOfMethod solves that one stored quantity
 * for a BC at Setup.TR. After the window writes that BC into Setup.BC, RecomputeOtherBcQuantities
 * refills the other three quantities from a short trajectory. ComputeBcConfidenceValues repeats
 * the solve at a lowered and a raised muzzle velocity, briefly changing the shared Setup.MV and
 * restoring it. BcQuantityText and the label and note builders turn the stored values back into
 * the texts the window shows.
 */
#include "tools/bc_calculator/bc_calculator.h"

#include <cmath>

#include "engine/bc_solve.h"
#include "engine/drag.h"
#include "engine/number_fields.h"
#include "engine/state.h"
#include "platform/base/text.h"
#include "tools/projectile_select/projectile_list.h"

// The working record the window reads and writes; DefaultBcCalc is a default-constructed copy that
// BcCalc can be reset from.
BcCalcState BcCalc;
const BcCalcState DefaultBcCalc;

namespace {

// Inch, cm, mm: factor from inches and the decimals a field shows.
constexpr double LengthFactors[] = {1.0, 2.54, 25.4};
// Both tables are indexed by unit entry (0 Inch, 1 cm, 2 mm) and must stay in step.
constexpr int LengthDecimals[] = {2, 1, 0};

// A selector entry outside 0..count-1, such as -1 or 5, falls back to 0, the first unit.
int64_t EntryOf(int64_t entry, int64_t count) { return entry >= 0 && entry < count ? entry : 0; }

// Seconds: 3, 4 or 5 decimals by size; milliseconds three fewer.
int TimeDecimals(float seconds) {
  // Examples: 12 s shows 3 decimals, 2.5 s shows 4, and 0.2345 s shows 5. In mSec the same values
  // show 0, 1 and 2 decimals, so 0.2345 s reads "234.50".
  if (seconds >= 10.0f) return 3;
  if (seconds >= 1.0f) return 4;
  return 5;
}

// Only narrows to float; rounding to the shown decimals happens earlier, in TypedAsShown or
// AtDecimals.
float Rounded(double v) { return static_cast<float>(v); }

}  // namespace

int64_t BcMethodKind(int64_t method) {
  switch (method) {
    case BcMethodPoI: return QuantityPoI;
    case BcMethodVelocity: return QuantityVelocity;
    case BcMethodDrop: return QuantityDrop;
    case BcMethodTime: return QuantityTime;
    default: return -1;
  }
}

float* BcMethodQuantity(int64_t method) {
  switch (method) {
    case BcMethodPoI: return &BcCalc.BcPoI;
    case BcMethodVelocity: return &BcCalc.BcVelocity;
    case BcMethodDrop: return &BcCalc.BcDrop;
    case BcMethodTime: return &BcCalc.BcTime;
    default: return nullptr;
  }
}

// The sign of the typed value is dropped, so "-3" and "3" store the same value.
float BcTypedToInternal(int64_t method, double typed, int64_t unitEntry, float mv, float speedOfSound) {
  const double magnitude = std::fabs(typed);
  switch (method) {
    case BcMethodPoI:
    case BcMethodDrop: {
      // a measured PoI or drop always lies below the line
      const int64_t e = EntryOf(unitEntry, 3);
      // Example: 5.1 typed in cm and taken at 5.1 stores -(5.1 / 2.54), about -2.008 in.
      return Rounded(-(TypedAsShown(MeasuredDropField, e, magnitude) / LengthFactors[e]));
    }
    case BcMethodVelocity: {
      const int64_t e = EntryOf(unitEntry, 3);
      const double x = TypedAsShown(MeasuredVelocityField, e, magnitude);
      double v = x;
      // m/s is converted at 0.3048 m per foot; Mach is multiplied by the speed of sound to give
      // ft/s.
      if (e == 1) v = x / 0.3048;
      if (e == 2) v = x * speedOfSound;
      // A velocity at or above the muzzle velocity is stored as mv itself.
      return v >= mv ? mv : Rounded(v);
    }
    case BcMethodTime: {
      // the field shows its decimals by the size of the time, three fewer in mSec
      const bool milliseconds = EntryOf(unitEntry, 2) == 1;
      const double scale = milliseconds ? 1000.0 : 1.0;
      // The decimals come from the typed size in seconds. Example: 234.567 mSec is 0.234567 s,
      // which gets 5 decimals, so 2 in mSec. AtDecimals gives 234.57, stored as 0.23457 s.
      const int shown = TimeDecimals(static_cast<float>(magnitude / scale)) - (milliseconds ? 3 : 0);
      const double t = AtDecimals(magnitude, shown) / scale;
      // The 0.001 s floor keeps a zero or tiny time out of the solver.
      return t < 0.001 ? 0.001f : Rounded(t);
    }
    default: return 0.0f;
  }
}

std::string BcQuantityText(int64_t method, float value, int64_t unitEntry, float speedOfSound) {
  switch (method) {
    case BcMethodPoI:
    case BcMethodDrop: {
      const int64_t e = EntryOf(unitEntry, 3);
      return FormatReal(value * LengthFactors[e], LengthDecimals[e]);
    }
    case BcMethodVelocity: {
      const int64_t e = EntryOf(unitEntry, 3);
      // A zero speed of sound shows "0.000" instead of dividing by zero.
      if (e == 2) return FormatReal(speedOfSound > 0.0f ? value / speedOfSound : 0.0, 3);
      return FormatReal(e == 1 ? value * 0.3048 : value, 1);
    }
    case BcMethodTime: {
      const int d = TimeDecimals(value);
      if (EntryOf(unitEntry, 2) == 1) return FormatReal(value * 1000.0, d - 3);
      return FormatReal(value, d);
    }
    default: return "";
  }
}

std::string BcVelocityTip(int64_t unitEntry, float speedOfSound) {
  const std::string head = "Velocity @ Target (";
  switch (EntryOf(unitEntry, 3)) {
    case 1: return head + FormatReal(250.0 * 0.3048, 1) + " - " + FormatReal(4000.0 * 0.3048, 1) + " m/s)";
    case 2: {
      // Falls back to 1.0 so the division never uses zero.
      const double a = speedOfSound > 0.0f ? speedOfSound : 1.0;
      return head + FormatReal(250.0 / a, 3) + " - " + FormatReal(4000.0 / a, 3) + " Mach)";
    }
    default: return head + FormatReal(250.0, 1) + " - " + FormatReal(4000.0, 1) + " Ft/s)";
  }
}

std::string BcImpossibleText(float result) {
  // Only the exact kBcNeedsLower sentinel gives the "<" text; any other result gives the ">" text.
  const std::string bound = result == kBcNeedsLower ? "Requires BC < " + FormatReal(kBcLowest, 4)
                                                    : "Requires BC > " + FormatReal(kBcHighest, 4);
  return bound + "\r\nPlease check your inputs.";
}

float SolveBcOfMethod(int64_t method) {
  const float* value = BcMethodQuantity(method);
  // An unknown method reports kBcNeedsLower, so the caller shows the "Requires BC <" message.
  if (value == nullptr) return kBcNeedsLower;
  return SolveBcByBisection(BcMethodKind(method), *value, Setup.TR);
}

void RecomputeOtherBcQuantities(int64_t method) {
  // each method fills the other three in its own order (methods 1 to 4)
  static constexpr int64_t Order[4][3] = {
      {BcMethodDrop, BcMethodTime, BcMethodVelocity},
      {BcMethodDrop, BcMethodTime, BcMethodPoI},
      {BcMethodTime, BcMethodVelocity, BcMethodPoI},
      {BcMethodDrop, BcMethodPoI, BcMethodVelocity},
  };
  // Guards the Order lookup, which is indexed by method - 1; each row names the three methods
  // other than the measured one.
  if (method < BcMethodPoI || method > BcMethodTime) return;
  for (int64_t other : Order[method - 1]) {
    *BcMethodQuantity(other) =
        MiniTrajectory(Setup.CURVE, BcMethodKind(other), Setup.MV, Setup.BC, Setup.ZR, Setup.SH, Setup.TR);
  }
}

float SolveBcAtMuzzleVelocity(int64_t method, float mv) {
  const float kept = Setup.MV;
  // The solve reads Setup.MV, so MV is swapped in and restored before returning.
  Setup.MV = mv;
  const float bc = SolveBcOfMethod(method);
  Setup.MV = kept;
  return bc;
}

void ComputeBcConfidenceValues() {
  BcCalc.BcNaive = BcCalc.BcCalculated;
  const double mv = Setup.MV, tol = Cond.TOL;
  // Example: MV 800 and TOL 2 solve BcMax at 784 and BcMin at 816, with the arithmetic done in
  // double.
  BcCalc.BcMax = SolveBcAtMuzzleVelocity(BcCalc.BcMethod, static_cast<float>(mv * (100.0 - tol) / 100.0));
  BcCalc.BcMin = SolveBcAtMuzzleVelocity(BcCalc.BcMethod, static_cast<float>(mv * (100.0 + tol) / 100.0));
  const bool both = BcCalc.BcMax > 0.0f && BcCalc.BcMin > 0.0f;
  // A failed solve leaves 0 or -1, and then the mean is 0.
  BcCalc.BcMean = both ? static_cast<float>((static_cast<double>(BcCalc.BcMax) + BcCalc.BcMin) / 2.0) : 0.0f;
}

std::string BcMaxLabel(float bc) { return bc > 0.0f ? "  Max. BC: " + FormatReal(bc, 4) : " Max. BC: ?.????"; }
std::string BcMinLabel(float bc) { return "  Min. BC: " + (bc > 0.0f ? FormatReal(bc, 4) : std::string("?.????")); }
std::string BcMeanLabel(float bc) { return " Mean BC: " + (bc > 0.0f ? FormatReal(bc, 4) : std::string("?.????")); }
std::string BcNaiveLabel(float bc) { return "Naïve BC: " + FormatReal(bc, 4); }

std::string BcMethodDescription(int64_t method, const BcDescriptionTexts& t) {
  static const char* const Names[] = {"", "∆POI,", "∆V,", "∆D,", "∆T,"};
  // Index 0 and any out-of-range method give an empty name.
  const std::string name = method >= 1 && method <= 4 ? Names[method] : "";
  // The spread is in ft/s; for example, MV 800 with TOL 1.5 gives 12.0, which velocityFactor then
  // scales to the MV unit.
  const double spread = static_cast<double>(Setup.MV) * Cond.TOL / 100.0;
  std::string text = "Method: " + name + " Drag Law: " + DragLawShortName(Setup.CURVE);
  text += "\r\n(MV: " + t.mv + " ± " + FormatReal(spread * t.velocityFactor, t.mvUnitEntry == 2 ? 3 : 1) + " " +
          t.mvUnit;
  text += ", TR: " + t.tr + " " + t.trUnit;
  if (method == BcMethodPoI) {
    text += "\r\nZR: " + t.zr + "  " + t.zrUnit + ", SH: " + t.sh + "  " + t.shUnit;
  }
  text += "\r\nT: " + t.temperature + " " + t.temperatureUnit + ", P:" + t.pressure + " " + t.pressureUnit +
          ", RH: " + t.humidity;
  return text + ")";
}

bool BcPoIMethodAvailable(float targetRange, float farZeroRange) {
  // Example: a far zero of 40 needs a TR above 50, so a TR of exactly 50 is refused.
  return static_cast<double>(targetRange) > static_cast<double>(farZeroRange) * 1.25;
}

float BcTypedToInternal(int64_t method, const std::string& typed, int64_t unitEntry, float mv, float speedOfSound) {
  double v = 0.0;
  // A text with no number leaves v at 0, so a time method then stores 0.001 s.
  ParseTypedReal(typed, v);
  return BcTypedToInternal(method, v, unitEntry, mv, speedOfSound);
}

std::string BcPoINote(bool available, float farZeroRange, float rangeUnit, const std::string& rangeUnitText) {
  if (available) return "∆POI method is available but\r\nmay not give optimum results";
  return "Target Range must be greater\r\nthan FarZR x 1.25 (" +
         FormatReal(static_cast<double>(farZeroRange) * rangeUnit * 1.25, 1) + " " + rangeUnitText + ")";
}

std::string BcPoINoteTip(bool available) {
  return available ? "∆POI method is available but ∆V, ∆D and ∆T methods usually give superior results"
                   : "∆POI method is not available";
}

float ChronographErrorOf(const std::string& text) {
  double tol = 0.0;
  TypedAsShown(ChronographErrorField, 0, text, tol);  // text that is no number: 0
  tol = std::fabs(tol);
  // Example: "-7.2" becomes 7.2 and is capped to 5.
  return tol > MaxChronographError ? MaxChronographError : static_cast<float>(tol);
}
