// The tool windows' fields take what the preferences keep of them: each reader of the
// Environment window and the BC Calculator's chronograph error take a value at the
// limits of its number field (engine/number_fields.h) and refuse or cap one beyond,
// so that what the window takes, the next start reads back.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "data/preferences.h"
#include "engine/number_fields.h"
#include "engine/state.h"
#include "platform/base/text.h"
#include "tools/bc_calculator/bc_calculator.h"
#include "tools/environment/environment_texts.h"

namespace {

TEST(AirFieldLimits, EachEnvironmentReaderTakesItsFieldsLimits) {
  const struct {
    const char* name;
    bool (*read)(const std::string&, int64_t);
    const NumberField& field;
  } readers[] = {
      {"temperature", ReadEnvTemperature, TemperatureField},
      {"pressure", ReadEnvPressure, PressureField},
      {"sea-level pressure", ReadEnvMslp, SeaLevelPressureField},
      {"altitude", ReadEnvAltitude, AltitudeField},
  };
  for (const auto& r : readers) {
    for (const double limit : {r.field.low, r.field.high}) {
      Cond = DefaultConditions;
      EXPECT_TRUE(r.read(FormatReal(limit, 2), 0)) << r.name << " " << limit;
    }
    // one digit of the first unit beyond
    const auto decimals = static_cast<int>(r.field.units[0].decimals);
    const double digit = std::pow(10.0, -decimals);
    Cond = DefaultConditions;
    EXPECT_FALSE(r.read(FormatReal(r.field.low - digit, decimals), 0)) << r.name;
    EXPECT_FALSE(r.read(FormatReal(r.field.high + digit, decimals), 0)) << r.name;
  }
  // the altitude key keeps what the search from the two pressures reaches, a typed
  // altitude among it
  EXPECT_EQ(MinSearchAltitude, WorkedOutAltitudeField.low);
  EXPECT_EQ(MaxSearchAltitude, WorkedOutAltitudeField.high);
  EXPECT_LE(WorkedOutAltitudeField.low, AltitudeField.low);
  EXPECT_GE(WorkedOutAltitudeField.high, AltitudeField.high);
  // the humidity is capped at the field's top
  ASSERT_TRUE(ReadEnvHumidity(FormatReal(HumidityField.high + 50, 0)));
  EXPECT_EQ(Cond.HUMID, static_cast<float>(HumidityField.high));
  Cond = DefaultConditions;
}

TEST(AirFieldLimits, TheChronographErrorIsCappedAtItsFieldsTop) {
  EXPECT_EQ(MaxChronographError, static_cast<float>(ChronographErrorField.high));
  EXPECT_EQ(ChronographErrorOf("-2.5"), 2.5f);
  EXPECT_EQ(ChronographErrorOf("99"), static_cast<float>(ChronographErrorField.high));
}

}  // namespace
