// The air: speed of sound, moist-air density, temperature at a height, station pressure.
//
// Units: temperature deg C, pressure inHg, relative humidity %, heights and altitudes
// ft, speeds ft/s, density lb/ft^3. Arguments and results are single precision; each
// expression is evaluated in double and rounded once when returned.
#pragma once

// 49.0223 * sqrt((T + 273.15) * 1.8), ft/s.
float SpeedOfSound(float temperature);
// Density of moist air (Tetens vapour pressure), lb/ft^3, at station pressure P.
float AirDensity(float temperature, float pressure, float humidity);
// TMP - 0.002121 * h: the temperature h feet above the firing point (reads Cond.TMP).
float TemperatureAtHeight(float height);
// The pressure at an altitude (ft) from the pressure at 0 ft, by the standard
// atmosphere: P * (1 - 0.0065 * h / 288.15)^5.25588 with h in metres; falls steadily
// with the altitude (0 above some 145,000 ft) and rises below 0 ft.
float StationPressure(float seaLevelPressure, float altitude);
