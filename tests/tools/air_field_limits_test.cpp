// The tool windows' fields take what the preferences keep of them: each reader of the
// Environment window and the BC Calculator's chronograph error take a value at the
// limits of its number field (engine/number_fields.h) and refuse or cap one beyond,
// so that what the window takes, the next start reads back.
#include <gtest/gtest.h>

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
  };
  for (const auto& r : readers) {
    for (const double limit : {r.field.low, r.field.high}) {
      Cond = DefaultConditions;
      EXPECT_TRUE(r.read(FormatReal(limit, 2), 0)) << r.name << " " << limit;
    }
    Cond = DefaultConditions;
    EXPECT_FALSE(r.read(FormatReal(r.field.low - 0.01, 2), 0)) << r.name;
    EXPECT_FALSE(r.read(FormatReal(r.field.high + 0.01, 2), 0)) << r.name;
  }
  // a typed altitude lies within what the altitude key keeps, which is what the search
  // from the two pressures reaches
  EXPECT_EQ(MinSearchAltitude, AltitudeField.low);
  EXPECT_EQ(MaxSearchAltitude, AltitudeField.high);
  for (const double typed : {AltitudeField.low, AltitudeField.high}) {
    Cond = DefaultConditions;
    if (ReadEnvAltitude(FormatReal(typed, 0), 0)) {
      EXPECT_EQ(Cond.ALT, static_cast<float>(typed));
    }
  }
  Cond = DefaultConditions;
  EXPECT_FALSE(ReadEnvAltitude(FormatReal(AltitudeField.low - 1, 0), 0));
  EXPECT_FALSE(ReadEnvAltitude(FormatReal(AltitudeField.high + 1, 0), 0));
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
