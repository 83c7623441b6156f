/*
 * Turns the atmosphere held in Cond into the texts the Environment window shows, and reads typed
 * texts back into Cond. The display functions convert from the internal units (deg C, inHg, ft, %)
 * by selector entry. The readers parse with TypedAsShown, convert back with the *FromUnit
 * functions and store through StoreWithin. EnvPrev keeps the values last shown, so
 * ReconcileEnvironment can hand the earlier pressures and altitude to ReconcileAir. Menu items
 * load a standard atmosphere, or copy between the current and default conditions.
 */
#include "tools/environment/environment_texts.h"

#include <algorithm>
#include <cmath>

#include "data/preferences.h"
#include "engine/atmosphere.h"
#include "engine/number_fields.h"
#include "engine/state.h"
#include "engine/units.h"
#include "platform/base/text.h"

const char* const TemperatureUnitTexts[TemperatureUnitCount] = {"°C", "°F", "°K", "°R"};
const char* const PressureUnitTexts[PressureUnitCount] = {"InHg", "mmHg", "mBar"};
const char* const AltitudeUnitTexts[AltitudeUnitCount] = {"Foot", "Metre"};

// The three numbers of each entry are TMP, MSLP and HUMID in struct order, so 29.91 is a sea-level
// pressure; ApplyEnvironmentMenuItem sets altitude 0 alongside them.
const StandardAtmosphere StandardAtmospheres[StandardAtmosphereCount] = {
    {ItemEnvIso5011, "ISO5011", 20.0f, 29.91f, 50.0f},
    {ItemEnvIcao, "ICAO", 15.0f, 29.92f, 0.0f},
    {ItemEnvStp, "STP", 15.0f, 29.92f, 50.0f},
    {ItemEnvUsMetro, "US Metro", 15.0f, 29.53f, 78.0f},
};

// Shared state: ReconcileEnvironment reads it as the values before a change and then overwrites it
// with Cond.
EnvironmentShownRecord EnvPrev;

namespace {

constexpr double kMetrePerFoot = 0.3048;
constexpr double kLbPerCubicFootToKgPerCubicMetre = 16.0184633326161;

double Fahrenheit(double celsius) { return celsius * 1.8 + 32.0; }
double CelsiusOfFahrenheit(double fahrenheit) { return (fahrenheit - 32.0) / 1.8; }

// Guards every array lookup by selector entry; a negative entry or one at or past count is
// refused.
bool ValidUnit(int64_t unit, int count) { return unit >= 0 && unit < count; }

// A value within its limits is taken as the preferences keep it: the window then shows,
// and its density line uses, the air the program flies with and reads back at a start.
// A limit typed as the field shows it in the unit typed is taken (19 inHg shows as
// 643.4 mBar, which is 18.999 inHg).
bool StoreWithin(double value, const NumberField& field, int64_t unit, float& target) {
  value = LimitAsShown(field, unit, value);
  // Written negated so that NaN, for which every comparison is false, is also refused; the target
  // is left untouched on refusal.
  if (!(value >= field.low && value <= field.high)) return false;
  target = AsStored(&target, static_cast<float>(value));
  return true;
}

}  // namespace

// Example for 20 degC: unit 1 gives 68.0, and unit 3 adds 459.67 to that, giving 527.67 before
// formatting to one decimal.
std::string TemperatureFieldText(double celsius, int64_t unit) {
  switch (unit) {
    case 0: return FormatReal(celsius, 1);
    case 1: return FormatReal(Fahrenheit(celsius), 1);
    case 2: return FormatReal(celsius + 273.15, 1);
    case 3: return FormatReal(Fahrenheit(celsius) + 459.67, 1);
    default: return std::string();
  }
}

// Example: 1000 ft in unit 1 is 304.8 m before formatting to whole units; unit 0 shows feet
// unchanged.
std::string AltitudeFieldText(double feet, int64_t unit) {
  if (!ValidUnit(unit, AltitudeUnitCount)) return std::string();
  return FormatReal(unit == 1 ? feet * kMetrePerFoot : feet, 0);
}

std::string HumidityFieldText(double percent) { return FormatReal(percent, 0) + "%"; }

EnvironmentTexts EnvironmentFieldTexts(int64_t temperatureUnit, int64_t pressureUnit) {
  EnvironmentTexts t;
  t.temperature = TemperatureFieldText(Cond.TMP, temperatureUnit);
  t.pressure = PressureFieldText(Cond.PRES, pressureUnit);
  t.humidity = HumidityFieldText(Cond.HUMID);
  // An out-of-range selection leaves the unit text empty instead of indexing past the table.
  if (ValidUnit(temperatureUnit, TemperatureUnitCount)) t.temperatureUnit = TemperatureUnitTexts[temperatureUnit];
  if (ValidUnit(pressureUnit, PressureUnitCount)) t.pressureUnit = PressureUnitTexts[pressureUnit];
  return t;
}

// Entry 0 and any unknown entry pass the value through as Celsius; for example, 68 degF gives 20
// and 293.15 K gives 20.
double CelsiusFromUnit(double value, int64_t unit) {
  switch (unit) {
    case 1: return CelsiusOfFahrenheit(value);
    case 2: return value - 273.15;
    case 3: return CelsiusOfFahrenheit(value - 459.67);
    default: return value;
  }
}

double InHgFromUnit(double value, int64_t unit) {
  // An entry outside the table leaves the value as inHg.
  return ValidUnit(unit, PressureUnitCount) ? value / PressureUnits[unit].factor : value;
}

double FeetFromUnit(double value, int64_t unit) { return unit == 1 ? value / kMetrePerFoot : value; }

bool ReadEnvTemperature(const std::string& text, int64_t unit) {
  double v = 0.0;
  return TypedAsShown(TemperatureField, unit, text, v) &&
         StoreWithin(CelsiusFromUnit(v, unit), TemperatureField, unit, Cond.TMP);
}

bool ReadEnvPressure(const std::string& text, int64_t unit) {
  double v = 0.0;
  // Only station pressure drops the sign; a negative sea-level pressure keeps it and then fails
  // the limit check.
  return TypedAsShown(PressureField, unit, text, v) &&
         StoreWithin(InHgFromUnit(std::fabs(v), unit), PressureField, unit, Cond.PRES);
}

bool ReadEnvMslp(const std::string& text, int64_t unit) {
  double v = 0.0;
  return TypedAsShown(SeaLevelPressureField, unit, text, v) &&
         StoreWithin(InHgFromUnit(v, unit), SeaLevelPressureField, unit, Cond.MSLP);
}

bool ReadEnvAltitude(const std::string& text, int64_t unit) {
  double v = 0.0;
  return TypedAsShown(AltitudeField, unit, text, v) &&
         StoreWithin(FeetFromUnit(v, unit), AltitudeField, unit, Cond.ALT);
}

bool ReadEnvHumidity(const std::string& text) {
  double v = 0.0;
  if (!TypedAsShown(HumidityField, 0, text, v)) return false;
  // Humidity skips StoreWithin: fabs makes it non-negative, and anything above the field's high
  // limit is clipped to it rather than refused.
  Cond.HUMID = AsStored(&Cond.HUMID, static_cast<float>(std::min(std::fabs(v), HumidityField.high)));
  return true;
}

void ReconcileEnvironment(int64_t pressureUnit) {
  // ReconcileAir must see the earlier values before EnvPrev is replaced with the current ones.
  ReconcileAir({EnvPrev.PRES, EnvPrev.MSLP, EnvPrev.ALT}, pressureUnit);
  EnvPrev = {Cond.TMP, Cond.PRES, Cond.MSLP, Cond.ALT, Cond.HUMID};
}

std::string EnvironmentDensityText(int64_t showMetric) {
  const double density = AirDensity(Cond.TMP, Cond.PRES, Cond.HUMID);
  const double sound = SpeedOfSound(Cond.TMP);
  // Only 1 selects metric; any other value gives the imperial line.
  if (showMetric == 1) {
    return "Density: " + FormatReal(density * kLbPerCubicFootToKgPerCubicMetre, 6) + " Kg/m³\r\nMach 1: " +
           FormatReal(sound * kMetrePerFoot, 1) + " m/s";
  }
  return "Density: " + FormatReal(density, 6) + " Lbm/ft³\r\nMach 1: " + FormatReal(sound, 1) + " Ft/s";
}

bool ApplyEnvironmentMenuItem(int item) {
  for (const StandardAtmosphere& a : StandardAtmospheres) {
    if (a.item != item) continue;
    Cond.TMP = a.TMP;
    Cond.MSLP = a.MSLP;
    Cond.HUMID = a.HUMID;
    Cond.ALT = 0.0f;
    return true;
  }
  if (item == ItemEnvCurrentIsDefault) {
    Cond.TMP = Cond.dTMP;
    Cond.MSLP = Cond.dMSLP;
    Cond.HUMID = Cond.dHUMID;
    Cond.ALT = static_cast<float>(Cond.dALT);
    return true;
  }
  if (item == ItemEnvDefaultIsCurrent) {
    Cond.dTMP = Cond.TMP;
    Cond.dMSLP = Cond.MSLP;
    Cond.dHUMID = Cond.HUMID;
    // Altitude is rounded to the nearest whole foot, so 1234.6 becomes 1235; a non-finite altitude
    // is stored as 0.
    Cond.dALT = std::isfinite(Cond.ALT) ? std::llround(Cond.ALT) : 0;
    return true;
  }
  return false;
}
