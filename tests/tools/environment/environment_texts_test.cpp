// The Environment window's rules without the window: field texts in every unit, the
// field readers' limits, the altitude search and the quoted texts.
#include "tools/environment/environment_texts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "data/preferences.h"
#include "engine/atmosphere.h"
#include "engine/number_fields.h"
#include "engine/state.h"
#include "platform/base/text.h"

namespace {

class EnvironmentRules : public testing::Test {
 protected:
  void SetUp() override { Cond = DefaultConditions; }
};

TEST_F(EnvironmentRules, FieldTextsInEveryUnit) {
  struct Case {
    int64_t tmpUnit, presUnit;
    const char* temperature;
    const char* tmpUnitText;
    const char* pressure;
    const char* presUnitText;
  };
  Cond.TMP = 20.0f;
  Cond.PRES = 29.92f;
  Cond.HUMID = 49.6f;
  const Case cases[] = {
      {0, 0, "20.0", "°C", "29.92", "InHg"}, {1, 1, "68.0", "°F", "760.0", "mmHg"},
      {2, 2, "293.2", "°K", "1013.3", "mBar"}, {3, 0, "527.7", "°R", "29.92", "InHg"},
      {4, 3, "", "", "", ""},  // a selection outside the selector
  };
  for (const Case& c : cases) {
    const EnvironmentTexts t = EnvironmentFieldTexts(c.tmpUnit, c.presUnit);
    EXPECT_EQ(t.temperature, c.temperature) << c.tmpUnit;
    EXPECT_EQ(t.temperatureUnit, c.tmpUnitText) << c.tmpUnit;
    EXPECT_EQ(t.pressure, c.pressure) << c.presUnit;
    EXPECT_EQ(t.pressureUnit, c.presUnitText) << c.presUnit;
    EXPECT_EQ(t.humidity, "50%");
  }
  EXPECT_EQ(AltitudeFieldText(1000.0, 1), "305");
  EXPECT_EQ(AltitudeFieldText(1000.0, 0), "1000");
}

TEST_F(EnvironmentRules, ReadersKeepTheirLimitsAndRefuseTextWithoutANumber) {
  struct Case {
    bool (*read)(const std::string&, int64_t);
    float Conditions::*value;
    int64_t unit;
    const char* typed;
    bool taken;
    float expected;
  };
  auto humidity = [](const std::string& t, int64_t) { return ReadEnvHumidity(t); };
  const Case cases[] = {
      {ReadEnvTemperature, &Conditions::TMP, 0, "65", false, 20.0f},
      {ReadEnvTemperature, &Conditions::TMP, 1, "5", true, -15.0f},
      {ReadEnvTemperature, &Conditions::TMP, 0, "-20", true, -20.0f},
      {ReadEnvTemperature, &Conditions::TMP, 0, "abc", false, 20.0f},
      {ReadEnvTemperature, &Conditions::TMP, 2, "abc", false, 20.0f},
      {ReadEnvPressure, &Conditions::PRES, 0, "40", false, 29.95f},
      {ReadEnvPressure, &Conditions::PRES, 0, "-29.9", true, 29.9f},
      // taken as the preferences keep them: inHg to 3 decimals, feet to 1
      {ReadEnvPressure, &Conditions::PRES, 2, "1000", true, 29.529f},
      {ReadEnvPressure, &Conditions::PRES, 0, "", false, 29.95f},
      {ReadEnvMslp, &Conditions::MSLP, 0, "-29.9", false, 29.95f},
      {ReadEnvMslp, &Conditions::MSLP, 1, "760", true, 29.921f},
      {ReadEnvAltitude, &Conditions::ALT, 1, "100", true, 328.1f},
      {ReadEnvAltitude, &Conditions::ALT, 0, "10001", false, 0.0f},
      {ReadEnvAltitude, &Conditions::ALT, 0, "-200", true, -200.0f},
      {ReadEnvAltitude, &Conditions::ALT, 0, "x", false, 0.0f},
      {humidity, &Conditions::HUMID, 0, "150", true, 100.0f},
      {humidity, &Conditions::HUMID, 0, "-40", true, 40.0f},
      {humidity, &Conditions::HUMID, 0, "none", false, 50.0f},
  };
  for (const Case& c : cases) {
    Cond = DefaultConditions;
    EXPECT_EQ(c.read(c.typed, c.unit), c.taken) << c.typed;
    EXPECT_FLOAT_EQ(Cond.*c.value, c.expected) << c.typed;
  }
}

// Each limit of each field as the field shows it in each unit, typed back: taken, and
// kept within the limits (19 inHg shows as 643.4 mBar, which is 18.999 inHg; -20 °C as
// 253.1 °K; -200 ft as -61 m).
TEST_F(EnvironmentRules, EachLimitTypedAsShownIsTaken) {
  const struct {
    const char* what;
    bool (*read)(const std::string&, int64_t);
    float Conditions::*value;
    const NumberField& field;
    std::string (*text)(double, int64_t);
  } fields[] = {
      {"temperature", ReadEnvTemperature, &Conditions::TMP, TemperatureField, TemperatureFieldText},
      {"pressure", ReadEnvPressure, &Conditions::PRES, PressureField, PressureFieldText},
      {"sea-level pressure", ReadEnvMslp, &Conditions::MSLP, SeaLevelPressureField, PressureFieldText},
      {"altitude", ReadEnvAltitude, &Conditions::ALT, AltitudeField, AltitudeFieldText},
  };
  for (const auto& f : fields) {
    for (int64_t unit = 0; unit < f.field.unitCount; ++unit) {
      for (double limit : {f.field.low, f.field.high}) {
        Cond = DefaultConditions;
        const std::string typed = f.text(limit, unit);
        SCOPED_TRACE(std::string(f.what) + " " + typed + " " + f.field.units[unit].label);
        EXPECT_TRUE(f.read(typed, unit));
        EXPECT_GE(Cond.*f.value, static_cast<float>(f.field.low));
        EXPECT_LE(Cond.*f.value, static_cast<float>(f.field.high));
        EXPECT_EQ(f.text(Cond.*f.value, unit), typed);
      }
    }
  }
}

// The standard atmosphere's altitude in feet of a pressure under a sea-level pressure,
// worked out here in double.
double StandardAltitude(double seaLevel, double pressure) {
  return (1.0 - std::pow(pressure / seaLevel, 1.0 / 5.25588)) * 288.15 / 0.0065 / 0.3048;
}

TEST_F(EnvironmentRules, TheAltitudeOfAPressureFollowsTheStandardAtmosphere) {
  struct Case { float mslp, pres; };
  const Case cases[] = {{29.92f, 29.92f}, {29.92f, 24.89f}, {29.92f, 20.58f}, {30.5f, 26.0f}, {35.0f, 19.0f}};
  for (const Case& c : cases) {
    Cond.MSLP = c.mslp;
    Cond.PRES = c.pres;
    // the first whole foot at which the pressure is reached
    EXPECT_NEAR(AltitudeFromPressure(), std::ceil(StandardAltitude(c.mslp, c.pres)), 1.0) << c.mslp << " " << c.pres;
  }
  // the published standard-atmosphere pressures of 5000 and 10,000 ft under 29.92 inHg
  const struct { float pres; double feet; } published[] = {{24.89f, 5000.0}, {20.58f, 10000.0}};
  for (const auto& p : published) {
    Cond.MSLP = 29.92f;
    Cond.PRES = p.pres;
    EXPECT_NEAR(AltitudeFromPressure(), p.feet, 25.0) << p.pres;
  }
}

TEST_F(EnvironmentRules, AnAltitudeComesBackFromItsPressure) {
  for (float mslp : {29.92f, 20.0f, 35.0f}) {
    for (float feet : {-200.0f, 0.0f, 1.0f, 1234.0f, 5000.0f, 10000.0f}) {
      Cond.MSLP = mslp;
      Cond.PRES = StationPressure(mslp, feet);
      EXPECT_EQ(AltitudeFromPressure(), feet) << mslp << " inHg, " << feet << " ft";
    }
  }
}

TEST_F(EnvironmentRules, AltitudeSearchEndsInsideItsBounds) {
  struct Case {
    float mslp, pres;
    double altitude;
  };
  const Case cases[] = {
      {35.0f, 19.0f, 15960.0},   // the highest altitude two accepted pressures give
      {20.0f, 35.0f, -2000.0},   // at or above the pressure at -2000 ft
      {29.92f, 29.92f, 0.0},
      {29.92f, 0.0f, 16000.0},   // what a default altitude of 10^15 ft leaves
      {29.92f, -5.0f, 16000.0},
  };
  for (const Case& c : cases) {
    Cond.MSLP = c.mslp;
    Cond.PRES = c.pres;
    EXPECT_EQ(AltitudeFromPressure(), c.altitude) << c.mslp << " " << c.pres;
  }
}

TEST_F(EnvironmentRules, ALinkedValueMovesTheOthers) {
  Cond.MSLP = 29.92f;
  Cond.ALT = 0.0f;
  Cond.PRES = 29.92f;
  EnvPrev = {Cond.TMP, Cond.PRES, Cond.MSLP, Cond.ALT, Cond.HUMID};
  Cond.ALT = 1000.0f;
  ReconcileEnvironment();
  EXPECT_EQ(PressureFieldText(Cond.PRES, 0), "28.85");  // the standard atmosphere at 1000 ft
  // as the preferences keep it
  EXPECT_EQ(Cond.PRES, AsStored(&Cond.PRES, static_cast<float>(29.92f * std::pow(1.0 - 0.0065 * 304.8 / 288.15, 5.25588))));
  EXPECT_EQ(Cond.ALT, 1000.0f);
  Cond.PRES = 28.85f;
  ReconcileEnvironment();
  EXPECT_EQ(Cond.ALT, 1005.0f);
  // a default altitude far beyond the field is held at its top, the pressure follows
  Cond.dALT = 1000000000000000;
  ASSERT_TRUE(ApplyEnvironmentMenuItem(ItemEnvCurrentIsDefault));
  ReconcileEnvironment();
  EXPECT_EQ(Cond.ALT, 10000.0f);
  EXPECT_EQ(Cond.PRES, AsStored(&Cond.PRES, StationPressure(Cond.MSLP, 10000.0f)));
}

// "Current = Default" with the defaults "<sea-level pressure> <elevation>" (inHg, ft): an
// elevation the preferences keep beyond the field (they hold -2000..16000 ft) comes in as
// it is.
bool DefaultsTaken(const std::string& text, int64_t) {
  const size_t space = text.find(' ');
  Cond.dMSLP = static_cast<float>(ParseReal(text.substr(0, space)));
  Cond.dALT = static_cast<int64_t>(ParseReal(text.substr(space + 1)));
  return ApplyEnvironmentMenuItem(ItemEnvCurrentIsDefault);
}

// A value worked out from the others stays within its field, as a typed one does: a
// value typed within its own field that would take another beyond its limits is taken
// only as far as the other allows.
TEST_F(EnvironmentRules, AWorkedOutValueStaysWithinItsField) {
  struct Step {
    bool (*read)(const std::string&, int64_t);
    const char* text;
  };
  struct Case {
    const char* what;
    Step first, second;
    const char* mslp;  // as the fields show them, inHg and feet
    const char* pres;
    const char* alt;
  };
  const Case cases[] = {
      {"elevation, then a low sea-level pressure", {ReadEnvAltitude, "10000"}, {ReadEnvMslp, "20.00"}, "27.63",
       "19.00", "10000"},
      {"sea-level pressure, then a high elevation", {ReadEnvMslp, "20.00"}, {ReadEnvAltitude, "10000"}, "20.00",
       "19.00", "1413"},
      {"elevation, then a high sea-level pressure", {ReadEnvAltitude, "-200"}, {ReadEnvMslp, "35.00"}, "34.75",
       "35.00", "-200"},
      {"sea-level pressure, then a low elevation", {ReadEnvMslp, "35.00"}, {ReadEnvAltitude, "-200"}, "35.00",
       "35.00", "0"},
      {"a high station pressure", {ReadEnvMslp, "20.00"}, {ReadEnvPressure, "35.00"}, "20.00", "20.14", "-200"},
      {"a low station pressure", {ReadEnvMslp, "35.00"}, {ReadEnvPressure, "19.00"}, "35.00", "24.07", "10000"},
      // 32.64 inHg at 11585 ft gives 21.10 inHg, the station pressure already shown
      {"the defaults' elevation beyond its field", {ReadEnvPressure, "21.10"}, {DefaultsTaken, "32.64 11585"},
       "32.64", "22.45", "10000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Cond = DefaultConditions;
    EnvPrev = {Cond.TMP, Cond.PRES, Cond.MSLP, Cond.ALT, Cond.HUMID};
    for (const Step& step : {c.first, c.second}) {
      ASSERT_TRUE(step.read(step.text, 0));
      ReconcileEnvironment();
    }
    EXPECT_EQ(PressureFieldText(Cond.MSLP, 0), c.mslp);
    EXPECT_EQ(PressureFieldText(Cond.PRES, 0), c.pres);
    EXPECT_EQ(AltitudeFieldText(Cond.ALT, 0), c.alt);
    EXPECT_GE(Cond.PRES, PressureField.low);
    EXPECT_LE(Cond.PRES, PressureField.high);
    EXPECT_GE(Cond.MSLP, SeaLevelPressureField.low);
    EXPECT_LE(Cond.MSLP, SeaLevelPressureField.high);
    EXPECT_GE(Cond.ALT, AltitudeField.low);
    EXPECT_LE(Cond.ALT, AltitudeField.high);
    // what a start reads back
    EXPECT_EQ(Cond.PRES, AsStored(&Cond.PRES, Cond.PRES));
    EXPECT_EQ(Cond.MSLP, AsStored(&Cond.MSLP, Cond.MSLP));
  }
}

// A sea-level pressure typed at 5000 ft: the station pressure shows as the standard
// atmosphere gives it in the unit it is shown in, and is kept within a thousandth of it.
TEST_F(EnvironmentRules, AStationPressureShowsAsTheSeaLevelPressureGivesIt) {
  struct Case {
    const char* mslp;
    const char* shown[PressureUnitCount];  // inHg, mmHg, mBar
  };
  const Case cases[] = {
      {"29.91", {"24.89", "632.1", "842.8"}}, {"29.92", {"24.89", "632.3", "843.1"}},
      {"29.93", {"24.90", "632.5", "843.4"}}, {"29.90", {"24.88", "631.9", "842.5"}},
      {"30.00", {"24.96", "634.0", "845.3"}}, {"29.00", {"24.13", "612.9", "817.1"}},
  };
  for (const Case& c : cases) {
    for (int64_t unit = 0; unit < PressureUnitCount; ++unit) {
      Cond = DefaultConditions;
      EnvPrev = {Cond.TMP, Cond.PRES, Cond.MSLP, Cond.ALT, Cond.HUMID};
      ASSERT_TRUE(ReadEnvAltitude("5000", 0));
      ASSERT_TRUE(ReadEnvMslp(c.mslp, 0));
      ReconcileEnvironment(unit);
      const double exact = ParseReal(c.mslp) * std::pow(1.0 - 0.0065 * 5000 * 0.3048 / 288.15, 5.25588);
      EXPECT_EQ(PressureFieldText(Cond.PRES, unit), c.shown[unit]) << c.mslp << " in unit " << unit;
      EXPECT_NEAR(Cond.PRES, exact, 0.001) << c.mslp;
      EXPECT_EQ(Cond.PRES, AsStored(&Cond.PRES, Cond.PRES)) << c.mslp;  // what a start reads back
      EXPECT_EQ(Cond.ALT, 5000.0f) << c.mslp;
    }
  }
}

TEST_F(EnvironmentRules, DensityLineInBothSystems) {
  Cond.TMP = 15.0f;
  Cond.PRES = 29.92f;
  Cond.HUMID = 0.0f;
  const std::string imperial = EnvironmentDensityText(0);
  EXPECT_EQ(imperial.substr(0, 9), "Density: ");
  EXPECT_NE(imperial.find(" Lbm/ft³\r\nMach 1: "), std::string::npos);
  EXPECT_EQ(imperial.substr(imperial.size() - 5), " Ft/s");
  const std::string metric = EnvironmentDensityText(1);
  EXPECT_NE(metric.find("1.22"), std::string::npos) << metric;  // kg/m³ at sea level
  EXPECT_NE(metric.find(" Kg/m³\r\nMach 1: 340."), std::string::npos) << metric;
}

}  // namespace
