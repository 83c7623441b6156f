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

TEST_F(AtmosphereTest, StationPressureKnownValues) {
  struct Case { float p, alt, want, tol; };
  const Case cases[] = {
      {29.92f, 1000.0f, 28.6452f, 1e-4f},
      {29.92f, 10000.0f, 19.3579f, 1e-4f},
      {29.92f, 0.0f, 29.92f, 0.0f},
      {30.5f, 0.0f, 30.5f, 0.0f},
  };
  for (const Case& c : cases) EXPECT_NEAR(StationPressure(c.p, c.alt), c.want, c.tol) << c.alt;
  EXPECT_GT(StationPressure(29.92f, -500.0f), 29.92f);  // below sea level the pressure rises
  // Falls steadily with altitude, foot by foot.
  float previous = StationPressure(29.92f, 0.0f);
  for (int ft = 1; ft <= 3000; ++ft) {
    const float p = StationPressure(29.92f, static_cast<float>(ft));
    EXPECT_LE(p, previous) << ft;
    previous = p;
  }
}

}  // namespace
