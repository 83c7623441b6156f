// The link between the station pressure, the sea-level pressure and the elevation of
// the air (Cond.PRES, MSLP, ALT): the one rule the Environment window brings them
// together by after a change, and a start after reading the preferences.
//
// Internal units: PRES and MSLP inHg, ALT ft. A pressure unit is the entry of the
// window's pressure selectors: 0 inHg, 1 mmHg, 2 mBar.
#pragma once

#include <cstdint>
#include <string>

// A pressure as its field shows it: 2 decimals in inHg, 1 in mmHg and mBar; "" for a
// selection outside the selector.
std::string PressureFieldText(double inHg, int64_t unit);

// The altitude search covers -2000..16000 ft: every station pressure the field accepts
// lies below every accepted sea-level pressure before its end (35 and 19 inHg meet at
// 15960 ft). What the window keeps lies within the elevation field (ReconcileAir);
// an altitude the preferences hold beyond the search is held at its end.
constexpr double MinSearchAltitude = -2000.0;
constexpr double MaxSearchAltitude = 16000.0;

// The first whole foot from -2000 upwards at which StationPressure(MSLP, altitude) is
// no longer above PRES; 16000 when none up to there.
double AltitudeFromPressure();

// The three linked values as they were before a change.
struct AirValues {
  float PRES = 0.0f;
  float MSLP = 0.0f;
  float ALT = 0.0f;
};

// Brings the three linked values together after a change: a value that differs from
// `before` (NaN there: any value) is new. A new sea-level pressure or altitude sets the
// station pressure, then a new station pressure sets the altitude and is taken as the
// preferences keep it, to the thousandth that shows as the pressure worked out does in
// the station pressure's unit `pressureUnit` (29.92 inHg at 5000 ft shows 24.89, not the
// 24.90 of its nearest thousandth 24.895). Each value stays within its field, as a typed
// one does: a new altitude is held within -200..10000 ft, and one that would take the
// station pressure beyond 19..35 inHg is taken only as far as the pressure's limit, the
// altitude then found from that pressure; a new sea-level pressure alone the same way
// (the thousandth nearest the one that gives the limit); a station pressure whose
// altitude would lie beyond the altitude's field goes to the pressure at the altitude's
// limit.
void ReconcileAir(const AirValues& before, int64_t pressureUnit);

// Which of the three linked values a file holds; the others stand in for values it lacks.
struct AirHeld {
  bool PRES = false;
  bool MSLP = false;
  bool ALT = false;
};

// Brings together air read from a file that does not agree with itself. Each value is
// held to its own field first (an elevation an earlier version left beyond -200..10000
// ft is taken at the field's end), then the values held stand and the one the file
// lacks is worked out from the other two within its own field (an elevation two
// pressures put beyond it is held at the field's end, the station pressure standing and
// the sea-level pressure following). Where they cannot
// all stand, the Environment window's rule (ReconcileAir) brings them together, the
// values held taken as typed there: the sea-level pressure and the elevation set the
// station pressure, a station pressure alone the elevation, and beside a sea-level
// pressure held the elevation is taken as set before it, so that the sea-level pressure,
// not the elevation, gives way where the station pressure would leave its field. Air
// that agrees stays as read.
void ReconcileAirHeld(const AirHeld& held, int64_t pressureUnit);

// True while the station pressure agrees with the sea-level pressure and the elevation:
// it lies between the station pressures 5 ft above and 5 ft below the elevation. What
// ReconcileAir leaves agrees: the pressure kept to the thousandth and the elevation
// found to the foot lie a few feet apart at most.
bool AirAgrees();
