#include "data/air.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

#include "data/preferences.h"
#include "engine/atmosphere.h"
#include "engine/number_fields.h"
#include "engine/state.h"
#include "engine/units.h"
#include "platform/base/text.h"

std::string PressureFieldText(double inHg, int64_t unit) {
  if (unit < 0 || unit >= static_cast<int64_t>(std::size(PressureUnits))) return std::string();
  const UnitEntry& e = PressureUnits[unit];
  return FormatReal(inHg * e.factor, static_cast<int>(e.decimals));
}

namespace {

// A station pressure worked out, as the preferences keep it (to the thousandth) and so
// that its field shows it as worked out in the unit it is shown in: 24.8949 inHg (29.92
// at 5000 ft) kept as 24.895 would show 24.90, not 24.89, so the thousandth on its other
// side, 24.894, is kept.
float StationPressureAsKept(float pressure, int64_t shownUnit) {
  const std::string shown = PressureFieldText(pressure, shownUnit);
  const float kept = AsStored(&Cond.PRES, pressure);
  if (PressureFieldText(kept, shownUnit) == shown) return kept;
  for (double step : {-0.001, 0.001}) {
    const float neighbour = AsStored(&Cond.PRES, static_cast<float>(pressure + step));
    if (PressureFieldText(neighbour, shownUnit) == shown) return neighbour;
  }
  return kept;
}

}  // namespace

double AltitudeFromPressure() {
  // the station pressure falls steadily with the altitude, so the first foot that
  // reaches PRES is the answer
  for (double altitude = MinSearchAltitude; altitude < MaxSearchAltitude; altitude += 1.0) {
    if (!(StationPressure(Cond.MSLP, static_cast<float>(altitude)) > Cond.PRES)) return altitude;
  }
  return MaxSearchAltitude;
}

namespace {

bool WithinField(double value, const NumberField& field) { return value >= field.low && value <= field.high; }

double ClampToField(double value, const NumberField& field) {
  return std::min(std::max(value, field.low), field.high);
}

// The sea-level pressure, as the preferences keep it, nearest `mslp` at which the station
// pressure at the altitude now lies within its field: at most a few thousandths away.
float SeaLevelPressureWithin(double mslp) {
  float kept = AsStored(&Cond.MSLP, static_cast<float>(ClampToField(mslp, SeaLevelPressureField)));
  for (int i = 0; i < 8; ++i) {
    const double station = StationPressure(kept, Cond.ALT);
    if (WithinField(station, PressureField)) break;
    const double step = station < PressureField.low ? 0.001 : -0.001;
    kept = AsStored(&Cond.MSLP, static_cast<float>(ClampToField(kept + step, SeaLevelPressureField)));
  }
  return kept;
}

// A new sea-level pressure or altitude sets the station pressure. One beyond its field
// is taken only as far as the station pressure stays within its own: a new altitude (or
// both) goes to where the pressure meets its limit, the altitude then found from it; a
// new sea-level pressure alone to the one that gives the limit at the altitude. True when
// the altitude is to be found from the pressure even if the pressure shows no change.
bool StationPressureFromSeaLevel(const AirValues& before) {
  const bool altitudeMoved = Cond.ALT != before.ALT;
  if (altitudeMoved) Cond.ALT = static_cast<float>(ClampToField(Cond.ALT, AltitudeField));
  if (!(Cond.ALT >= MinSearchAltitude)) Cond.ALT = static_cast<float>(MinSearchAltitude);
  if (!(Cond.ALT <= MaxSearchAltitude)) Cond.ALT = static_cast<float>(MaxSearchAltitude);
  const double station = StationPressure(Cond.MSLP, Cond.ALT);
  if (WithinField(station, PressureField) || !std::isfinite(station)) {
    Cond.PRES = static_cast<float>(station);
    return false;
  }
  const double limit = ClampToField(station, PressureField);
  if (altitudeMoved) {
    Cond.PRES = static_cast<float>(limit);
    return true;
  }
  const double perInHg = StationPressure(1.0f, Cond.ALT);
  if (perInHg > 0.0) Cond.MSLP = SeaLevelPressureWithin(limit / perInHg);
  Cond.PRES = StationPressure(Cond.MSLP, Cond.ALT);
  return false;
}

}  // namespace

void ReconcileAir(const AirValues& before, int64_t pressureUnit) {
  bool altitudeFollows = false;
  if (Cond.MSLP != before.MSLP || Cond.ALT != before.ALT) altitudeFollows = StationPressureFromSeaLevel(before);
  if (altitudeFollows || Cond.PRES != before.PRES) {
    // the altitude from the pressure as worked out (1000 ft stays 1000 ft), the pressure
    // then as the preferences keep it: the density line uses what the program will use.
    // A pressure that would put the altitude beyond its field is taken only as far as
    // the altitude allows.
    const double altitude = AltitudeFromPressure();
    Cond.ALT = static_cast<float>(ClampToField(altitude, AltitudeField));
    if (static_cast<double>(Cond.ALT) != altitude) Cond.PRES = StationPressure(Cond.MSLP, Cond.ALT);
    Cond.PRES = StationPressureAsKept(Cond.PRES, pressureUnit);
    Cond.PRES = static_cast<float>(ClampToField(Cond.PRES, PressureField));
  }
}

namespace {

// The value a file lacks, worked out from the two it holds, within its own field; true
// when the three then agree, the values held as read. Where the elevation two pressures
// give lies beyond its field, it is held at the field's end and the station pressure,
// the air the program uses, stands: the sea-level pressure follows from it.
bool WorkOutMissingAir(const AirHeld& held) {
  if (held.PRES && held.MSLP && !held.ALT) {
    const double altitude = AltitudeFromPressure();
    Cond.ALT = static_cast<float>(ClampToField(altitude, AltitudeField));
    if (static_cast<double>(Cond.ALT) == altitude) return AirAgrees();
  } else if (!(held.PRES && held.ALT && !held.MSLP)) {
    return false;
  }
  const double perInHg = StationPressure(1.0f, Cond.ALT);
  if (!(perInHg > 0.0)) return false;
  Cond.MSLP = AsStored(&Cond.MSLP, static_cast<float>(Cond.PRES / perInHg));
  if (!WithinField(Cond.MSLP, SeaLevelPressureField)) return false;
  return AirAgrees();
}

}  // namespace

void ReconcileAirHeld(const AirHeld& held, int64_t pressureUnit) {
  if (AirAgrees()) return;
  if (held.ALT) Cond.ALT = static_cast<float>(ClampToField(Cond.ALT, AltitudeField));
  const AirValues read{Cond.PRES, Cond.MSLP, Cond.ALT};
  if (WorkOutMissingAir(held)) return;
  Cond.MSLP = read.MSLP;
  Cond.ALT = read.ALT;
  AirValues before = read;
  constexpr float typed = std::numeric_limits<float>::quiet_NaN();
  if (held.PRES) before.PRES = typed;
  if (held.MSLP) before.MSLP = typed;
  else if (held.ALT) before.ALT = typed;
  ReconcileAir(before, pressureUnit);
}

bool AirAgrees() {
  constexpr float kFeet = 5.0f;
  return StationPressure(Cond.MSLP, Cond.ALT + kFeet) <= Cond.PRES &&
         Cond.PRES <= StationPressure(Cond.MSLP, Cond.ALT - kFeet);
}
