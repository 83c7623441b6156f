#include "engine/atmosphere.h"

#include <algorithm>
#include <cmath>

#include "engine/state.h"

float SpeedOfSound(float temperature) {
  return static_cast<float>(49.0223 * std::sqrt((static_cast<double>(temperature) + 273.15) * 1.8));
}

float AirDensity(float temperature, float pressure, float humidity) {
  const double T = temperature;
  const float rh = static_cast<float>(humidity / 100.0);
  const float p = static_cast<float>(pressure / 0.00029529983071);              // Pa
  const float es = static_cast<float>(6.1078 * std::pow(10.0, 7.5 * T / (T + 237.3)) * 100.0);  // Pa
  const float pv = static_cast<float>(static_cast<double>(rh) * es);
  const float pd = static_cast<float>(static_cast<double>(p) - pv);
  const float rDry = 287.058f;     // J/(kg K)
  const float rVapour = 461.495f;  // J/(kg K)
  const double K = T + 273.15;
  const double kgPerM3 = pd / (static_cast<double>(rDry) * K) + pv / (static_cast<double>(rVapour) * K);
  return static_cast<float>(kgPerM3 * 0.06242796073727268);
}

float TemperatureAtHeight(float height) {
  return static_cast<float>(static_cast<double>(Cond.TMP) - 0.002121 * height);
}

float StationPressure(float seaLevelPressure, float altitude) {
  const double metres = static_cast<double>(altitude) * 0.3048;
  // the temperature lapse of the standard atmosphere, 6.5 K per km from 288.15 K; some
  // 145,000 ft up it would reach absolute zero, and no air is left from there
  const double ratio = std::max(1.0 - 0.0065 * metres / 288.15, 0.0);
  return static_cast<float>(seaLevelPressure * std::pow(ratio, 5.25588));
}
