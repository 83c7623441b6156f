// The number fields that edit a kept value: the entries of each field's unit selector,
// with the decimals the field shows in each, and the field's limits in the internal
// unit.
//
// One rule joins a field and the key that keeps its value: the field takes a typed
// value at the decimals it shows in the unit it was typed in (a digit beyond them is not
// taken), and the key keeps enough decimals in the internal unit that the value shows
// back as typed in that unit (KeptDecimals). The setup and preferences files read every
// key within its field's limits.
#pragma once

#include <cstdint>
#include <string>

#include "engine/units.h"

struct NumberField {
  const UnitEntry* units;  // the selector's entries; a field without one: one entry of factor 1
  int64_t unitCount;
  double low;   // the field's limits, internal unit
  double high;
};

template <int64_t N>
constexpr NumberField Field(const UnitEntry (&units)[N], double low, double high) {
  return {units, N, low, high};
}

// Fields without a unit selector, by the decimals they show.
inline constexpr UnitEntry NoUnit0[] = {{"", 1.0, 0}};
inline constexpr UnitEntry NoUnit1[] = {{"", 1.0, 1}};
inline constexpr UnitEntry NoUnit2[] = {{"", 1.0, 2}};
inline constexpr UnitEntry NoUnit4[] = {{"", 1.0, 4}};

// The main window's fields and those of the display panels (limits that follow the
// trajectory or another value at their widest: the zero range and the target range
// reach 3520 yd, the wind zone half of that, the velocity spread 5 % of 4000 ft/s and
// the BC spread 0.24: a quarter of the BC, with BC + spread at most 1.2).
inline constexpr NumberField MuzzleVelocityField = Field(VelocityUnits, 250, 4000);
inline constexpr NumberField BcField = Field(NoUnit4, 0.004, 1.2);
inline constexpr NumberField ZeroRangeField = Field(RangeUnits, 1, 3520);
inline constexpr NumberField SightHeightField = Field(SightHeightUnits, 0.5, 6);
inline constexpr NumberField TargetRangeField = Field(RangeUnits, 5, 3520);
inline constexpr NumberField EnergyField = Field(EnergyUnits, 0.36, 35521);
inline constexpr NumberField DotsField = Field(NoUnit1, 0.1, 50);
inline constexpr NumberField MoaField = Field(NoUnit0, 1, 100);
inline constexpr NumberField MagnificationField = Field(NoUnit2, 0.1, 100);
inline constexpr NumberField WeightField = Field(WeightUnits, 4, 1000);
inline constexpr NumberField CalibreField = Field(CalibreUnits, 0.1, 1);
inline constexpr NumberField ClickSizeField = Field(ClickSizeUnits, 0.5, 50);
inline constexpr NumberField ImpactZoneField = Field(ImpactZoneUnits, 0, 36);
inline constexpr NumberField WindSpeedField = Field(WindUnits, 0, 60);
inline constexpr NumberField SightBaseField = Field(SightBaseUnits, 0, 36);
inline constexpr NumberField BarrelLengthField = Field(SightBaseUnits, 2, 36);
inline constexpr NumberField MvSpreadField = Field(VelocityUnits, 0, 200);
inline constexpr NumberField BcSpreadField = Field(NoUnit4, 0, 0.24);
inline constexpr NumberField PrintDiameterField = Field(TapeLengthUnits, 0.5, 3);
inline constexpr NumberField TargetSizeField = Field(TargetSizeUnits, 0.5, 500);
inline constexpr NumberField CgField = Field(NoUnit4, -1.5, 1.5);
inline constexpr NumberField CgAngleField = Field(NoUnit1, -85, 85);
inline constexpr NumberField PitchField = Field(PitchUnits, 5, 100);
inline constexpr NumberField InclineField = Field(NoUnit1, -75, 75);
inline constexpr NumberField WindZoneField = Field(RangeUnits, 0, 1760);
inline constexpr NumberField PanelWidthField = Field(TapeLengthUnits, 1.5, 4);
inline constexpr NumberField TurretDiameterField = Field(TapeLengthUnits, 0.75, 2);
inline constexpr NumberField TurretHeightField = Field(TapeLengthUnits, 0.25, 1);

// The wind angle and the cant take whole degrees and keep the typed angle's remainder
// of a turn, in either sign.
inline constexpr NumberField WindAngleField = Field(NoUnit0, -359, 359);
inline constexpr NumberField CantField = Field(NoUnit0, -359, 359);

// Steps chosen from a menu, kept as a number: the tables' range step (1 to 100 display
// range units), the cant table's step (1 to 30 degrees) and the BC buttons' step.
inline constexpr NumberField TableStepField = Field(NoUnit0, 1, 100);
inline constexpr NumberField CantStepField = Field(NoUnit0, 1, 30);
inline constexpr NumberField BcIncrementField = Field(NoUnit4, 0.0001, 0.1);

// The holdover keys hold the holdover the refresh derives, in either sign; the field
// shows and takes its size.
inline constexpr NumberField HoldoverDotsField = Field(NoUnit1, -50, 50);
inline constexpr NumberField HoldoverMoaField = Field(NoUnit0, -100, 100);

// The tool windows' fields. The temperature entries convert with an offset as well
// (CelsiusFromUnit): their factor is the size of one degree.
inline constexpr UnitEntry TemperatureUnits[] = {{"°C", 1.0, 1}, {"°F", 1.8, 1}, {"°K", 1.0, 1}, {"°R", 1.8, 1}};
inline constexpr UnitEntry AltitudeUnits[] = {{"Foot", 1.0, 0}, {"Metre", 0.3048, 0}};
inline constexpr NumberField TemperatureField = Field(TemperatureUnits, -20, 60);
inline constexpr NumberField PressureField = Field(PressureUnits, 19, 35);
inline constexpr NumberField SeaLevelPressureField = Field(PressureUnits, 20, 35);
inline constexpr NumberField AltitudeField = Field(AltitudeUnits, -200, 10000);
inline constexpr NumberField HumidityField = Field(NoUnit0, 0, 100);
inline constexpr NumberField PrintSizeField = Field(TapeLengthUnits, 2, 6);
inline constexpr NumberField RangeCardStartField = Field(NoUnit0, 0, 100);
inline constexpr NumberField ChronographErrorField = Field(NoUnit1, 0, 5);
// The altitude is also worked out from the two pressures: its key reads what that search
// reaches (-2000 to 16000 ft), as earlier versions kept it; the Environment window now
// keeps a worked-out altitude within the altitude field.
inline constexpr NumberField WorkedOutAltitudeField = Field(AltitudeUnits, -2000, 16000);
// The BC calculator's point of impact and drop (inches below the line) and its velocity
// at the target; the solve, not the field, refuses what no BC gives. Its time field
// shows its decimals by the size of the time (3, 4 or 5 of a second; 3 fewer in mSec).
inline constexpr NumberField MeasuredDropField = Field(SightHeightUnits, 0, 1e30);
inline constexpr NumberField MeasuredVelocityField = Field(VelocityUnits, 0, 4000);

// v at `decimals` decimals, as a field showing that many shows it and reads it back.
double AtDecimals(double v, int64_t decimals);
// A typed number at the decimals its field shows in the entry it was typed in (a digit
// beyond them is not taken); before any conversion. An entry outside the field's units
// leaves it as typed.
double TypedAsShown(const NumberField& field, int64_t entry, double typed);
// The text typed into a field as the field takes it: its number, a decimal comma read
// as a point (ParseTypedReal), at the decimals the field shows in the entry it was typed
// in. False, value untouched, for a text that holds no number. Every window's number
// fields read their typed text through this.
bool TypedAsShown(const NumberField& field, int64_t entry, const std::string& typed, double& value);

// A value beyond a limit of its field by no more than half the last digit the field
// shows in entry `entry` shows as that limit (1000 grain shows as 64.799 g, and 64.799 g
// is 1000.001 grain): typed so, it is the limit. Any other value, and an entry outside
// the field's units, leave the value as it is.
double LimitAsShown(const NumberField& field, int64_t entry, double value);

// The largest Mach factor: the speed of sound stays above 900 ft/s in the coldest air
// the program takes (-50 °C gives 982 ft/s).
inline constexpr double MachFactorAtMost = 1.0 / 900.0;

// How far a change of the internal value moves the value shown in entry e: its factor;
// Mach at its largest; a reciprocal entry (|factor| / value) most at the field's lower
// limit.
constexpr double ShownPerInternal(const NumberField& field, const UnitEntry& e) {
  if (e.factor == 0.0) return MachFactorAtMost;
  if (e.factor < 0.0) return -e.factor / (field.low * field.low);
  return e.factor;
}

// The decimals a key keeps of the field's value so that a value typed to the decimals
// the field shows, in any of its units, shows back as typed. An entry of factor 1 needs
// its own decimals (the typed value is kept exactly). Any other needs the d at which the
// kept value's rounding (half of 10^-d), seen in that unit, stays below 0.45 of the last
// digit shown, which leaves room for single precision.
constexpr int64_t KeptDecimals(const NumberField& field) {
  int64_t kept = 0;
  for (int64_t i = 0; i < field.unitCount; ++i) {
    const UnitEntry& e = field.units[i];
    int64_t d = e.decimals;
    if (e.factor != 1.0) {
      double seen = ShownPerInternal(field, e);  // 10^(decimals - d) x that, from d = decimals
      for (d = e.decimals; seen > 0.9 && d < 12; ++d) seen /= 10.0;
      for (; d > 0 && seen * 10.0 <= 0.9; --d) seen *= 10.0;
    }
    if (d > kept) kept = d;
  }
  return kept;
}
