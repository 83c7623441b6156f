// Speed of sound, moist-air density, temperature at a height, station pressure.
#include <cmath>

#include "engine/atmosphere.h"
#include "engine_fixture.h"

namespace {

class AtmosphereTest : public EngineTest {};

TEST_F(AtmosphereTest, SpeedOfSoundIsRoundedOnce) {
  for (float t : {20.0f, -20.0f, 0.0f, 35.5f})
    EXPECT_EQ(SpeedOfSound(t), static_cast<float>(49.0223 * std::sqrt((t + 273.15) * 1.8))) << t;
}

TEST_F(AtmosphereTest, AirDensityKnownValues) {
  struct Case { float t, p, rh; float want; };
  const Case cases[] = {
      {15.0f, 29.92f, 0.0f, 0.0764697f},
      {15.0f, 29.92f, 100.0f, 0.0759832f},  // moist air is lighter
      {20.0f, 29.95f, 50.0f, 0.0749130f},
  };
  for (const Case& c : cases) EXPECT_NEAR(AirDensity(c.t, c.p, c.rh), c.want, 5e-8) << c.t << " " << c.rh;
  // With no humidity only the dry-air term is left.
  const double dry = 29.92 / 0.00029529983071 / (287.058 * 288.15) * 0.06242796073727268;
  EXPECT_NEAR(AirDensity(15.0f, 29.92f, 0.0f), dry, 1e-7);
}

TEST_F(AtmosphereTest, TemperatureAtHeightFollowsTheLapse) {
  Cond.TMP = 20.0f;
  EXPECT_NEAR(TemperatureAtHeight(1000.0f), 17.879f, 1e-5);
  EXPECT_EQ(TemperatureAtHeight(0.0f), 20.0f);
}

// The standard atmosphere's pressure at an altitude in feet, worked out here in double.
double StandardPressure(double seaLevel, double feet) {
  return seaLevel * std::pow(1.0 - 0.0065 * (feet * 0.3048) / 288.15, 5.25588);
}

TEST_F(AtmosphereTest, StationPressureFollowsTheStandardAtmosphere) {
  struct Case { float p, alt; double published; };
  // the published standard-atmosphere pressures under 29.92 inHg at sea level
  const Case cases[] = {
      {29.92f, 0.0f, 29.92},
      {29.92f, 5000.0f, 24.89},
      {29.92f, 10000.0f, 20.58},
      {30.5f, 0.0f, 30.5},
  };
  for (const Case& c : cases) {
    const float p = StationPressure(c.p, c.alt);
    EXPECT_EQ(p, static_cast<float>(StandardPressure(c.p, c.alt))) << c.alt;
    EXPECT_NEAR(p, c.published, 0.006) << c.alt;
  }
  EXPECT_EQ(StationPressure(29.92f, 0.0f), 29.92f);
  EXPECT_GT(StationPressure(29.92f, -500.0f), 29.92f);  // below sea level the pressure rises
  // Falls steadily with altitude, foot by foot.
  float previous = StationPressure(29.92f, 0.0f);
  for (int ft = 1; ft <= 3000; ++ft) {
    const float p = StationPressure(29.92f, static_cast<float>(ft));
    EXPECT_LE(p, previous) << ft;
    previous = p;
  }
  // Far above any flight the relation runs out of air: no pressure, never a NaN.
  EXPECT_EQ(StationPressure(29.92f, 200000.0f), 0.0f);
}

}  // namespace
