// The atmosphere as the Environment window shows and reads it: the unit texts of its
// four selectors, the texts of its five fields, the field readers with their limits,
// the link between station pressure, sea-level pressure and altitude, the density
// line and the standard atmospheres.
//
// Internal units (Cond): TMP deg C, PRES and MSLP inHg, ALT ft, HUMID %. A unit
// selection is the entry of its selector: temperature 0 degC, 1 degF, 2 degK, 3 degR;
// pressures 0 inHg, 1 mmHg, 2 mBar; altitude 0 foot, 1 metre.
#pragma once

#include <cstdint>
#include <string>

#include "data/air.h"  // PressureFieldText, AltitudeFromPressure and the rule that links the pressures

// The entries of the window's selectors, in selector order.
constexpr int TemperatureUnitCount = 4;
constexpr int PressureUnitCount = 3;
constexpr int AltitudeUnitCount = 2;
extern const char* const TemperatureUnitTexts[TemperatureUnitCount];  // "°C", "°F", "°K", "°R"
extern const char* const PressureUnitTexts[PressureUnitCount];        // "InHg", "mmHg", "mBar"
extern const char* const AltitudeUnitTexts[AltitudeUnitCount];        // "Foot", "Metre"

// What the rest of the program quotes of the Environment window: the temperature,
// station-pressure and humidity field texts and the temperature and pressure unit
// texts, for the current Cond in the given selections. A selection outside its
// selector gives "" for the value and the unit.
struct EnvironmentTexts {
  std::string temperature;      // "20.0"
  std::string pressure;         // "29.95"
  std::string humidity;         // "50%"
  std::string temperatureUnit;  // "°C"
  std::string pressureUnit;     // "InHg"
};
EnvironmentTexts EnvironmentFieldTexts(int64_t temperatureUnit, int64_t pressureUnit);

// One value as its field shows it: temperature 1 decimal; pressure 2 decimals in inHg,
// 1 in mmHg and mBar (PressureFieldText, data/air.h); altitude whole units; humidity
// whole percent with "%". "" for a selection outside its selector.
std::string TemperatureFieldText(double celsius, int64_t unit);
std::string AltitudeFieldText(double feet, int64_t unit);
std::string HumidityFieldText(double percent);

// A typed number in a unit back to the internal unit.
double CelsiusFromUnit(double value, int64_t unit);
double InHgFromUnit(double value, int64_t unit);
double FeetFromUnit(double value, int64_t unit);

// Field readers: a text without a number, or a value outside the field's limits,
// changes nothing and returns false; otherwise the number is taken at the decimals its
// field shows in the unit it was typed in (29.954 inHg is 29.95, 0.4 ft is 0), converted
// and stored in Cond as the preferences keep it (AsStored), so that what the window shows
// is what a start reads.
//   temperature -20..60 degC, signed; station pressure 19..35 inHg, sign dropped;
//   sea-level pressure 20..35 inHg, signed; altitude -200..10000 ft, signed;
//   humidity: sign dropped, above 100 taken as 100.
bool ReadEnvTemperature(const std::string& text, int64_t unit);
bool ReadEnvPressure(const std::string& text, int64_t unit);
bool ReadEnvMslp(const std::string& text, int64_t unit);
bool ReadEnvAltitude(const std::string& text, int64_t unit);
bool ReadEnvHumidity(const std::string& text);

// The values the window showed last; its refresh compares with them to see what the
// user changed.
struct EnvironmentShownRecord {
  float TMP = 0.0f;
  float PRES = 0.0f;
  float MSLP = 0.0f;
  float ALT = 0.0f;
  float HUMID = 0.0f;
};
extern EnvironmentShownRecord EnvPrev;

// Brings the three linked values together after a change (ReconcileAir, data/air.h),
// the values EnvPrev holds as those before it. Then EnvPrev := Cond.
void ReconcileEnvironment(int64_t pressureUnit = 0);

// The density and speed-of-sound line, two lines joined by CR LF; metric with
// showMetric 1.
std::string EnvironmentDensityText(int64_t showMetric);

// The standard atmospheres and the default swap of the window's menu.
enum EnvironmentMenuItem {
  ItemEnvIso5011 = 864, ItemEnvIcao = 865, ItemEnvStp = 866, ItemEnvUsMetro = 867,
  ItemEnvCurrentIsDefault = 868, ItemEnvDefaultIsCurrent = 869,
};
struct StandardAtmosphere {
  int item;
  const char* name;
  float TMP, MSLP, HUMID;  // at altitude 0
};
constexpr int StandardAtmosphereCount = 4;
extern const StandardAtmosphere StandardAtmospheres[StandardAtmosphereCount];

// Applies item 864..869 to Cond; false for any other item.
bool ApplyEnvironmentMenuItem(int item);
