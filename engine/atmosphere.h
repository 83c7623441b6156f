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
// P * exp(-z / 7) with z = altitude in km rounded to single first.
float StationPressure(float seaLevelPressure, float altitude);
