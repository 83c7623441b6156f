// The BC Calculator's conversions and texts without the window: the readers' table of
// typed values, the fields' decimals per unit, the confidence labels, the PoI method's
// availability and the method description.
#include <gtest/gtest.h>

#include <string>

#include "engine/drag.h"
#include "engine/state.h"
#include "tools/bc_calculator/bc_calculator.h"

namespace {

// Muzzle velocity passed to every conversion below; a typed target velocity at or above it is
// stored as this value.
constexpr float Mv = 783.4f;
// Speed of sound in ft/s for the Mach unit: 0.5 Mach is 0.5 × 1128 = 564 ft/s.
constexpr float Sound = 1128.0f;

// Drop and PoI are stored negative whatever sign is typed. Velocity and time are stored as
// magnitudes, and time is floored at 0.001 s. Unit 1 of drop is centimetres (5 cm is 1.9685 in)
// and unit 2 is millimetres.
TEST(BcCalculatorText, ReadersStoreTheTypedValueInInternalUnits) {
  const struct {
    int64_t method;
    double typed;
    int64_t unit;
    float stored;
  } cases[] = {
      {BcMethodDrop, 5.0, 0, -5.0f},        {BcMethodDrop, -5.0, 0, -5.0f},
      {BcMethodDrop, 5.0, 1, -1.9685039f},  {BcMethodDrop, 254.0, 2, -10.0f},
      // a digit beyond what the field shows in the unit is not taken: 25.4 mm is 25 mm
      {BcMethodDrop, 25.4, 2, -0.98425197f},
      {BcMethodPoI, 2.0, 0, -2.0f},         {BcMethodPoI, -25.4, 1, -10.0f},
      {BcMethodPoI, -2.54, 1, -0.98425197f},  // 2.5 cm
      {BcMethodPoI, 0.0, 0, 0.0f},          {BcMethodPoI, 1.0, 7, -1.0f},  // unknown entry: inches
      {BcMethodVelocity, 600.0, 0, 600.0f}, {BcMethodVelocity, -600.0, 0, 600.0f},
      {BcMethodVelocity, 800.0, 0, Mv},     {BcMethodVelocity, Mv, 0, Mv},  // at or above MV: MV
      {BcMethodVelocity, 182.88, 1, 600.06562f}, {BcMethodVelocity, 0.5, 2, 564.0f},  // 182.9 m/s
      {BcMethodVelocity, 0.5004, 2, 564.0f},  // Mach at 3 decimals
      {BcMethodTime, 0.123456, 0, 0.12346f},  {BcMethodTime, 123.456, 1, 0.12346f},  // 5 and 2 decimals
      {BcMethodTime, 1.234567, 0, 1.2346f},
      {BcMethodVelocity, 0.0, 0, 0.0f},
      {BcMethodTime, 0.25, 0, 0.25f},       {BcMethodTime, 250.0, 1, 0.25f},
      {BcMethodTime, 0.0, 0, 0.001f},       {BcMethodTime, 0.0004, 0, 0.001f},
      {BcMethodTime, -0.5, 0, 0.5f},
  };
  // The tolerance of 1e-4 absorbs float rounding in the unit factors, such as 182.88 m/s becoming
  // 600.06562 ft/s.
  for (const auto& c : cases) {
    EXPECT_NEAR(BcTypedToInternal(c.method, c.typed, c.unit, Mv, Sound), c.stored, 1e-4)
        << c.method << " " << c.typed << " " << c.unit;
  }
}

TEST(BcCalculatorText, FieldsShowTheirDecimalsPerUnit) {
  const struct {
    int64_t method;
    float value;
    int64_t unit;
    const char* text;
  } cases[] = {
      {BcMethodDrop, -5.0f, 0, "-5.00"},    {BcMethodDrop, -5.0f, 1, "-12.7"},  {BcMethodDrop, -5.0f, 2, "-127"},
      {BcMethodPoI, -1.234f, 0, "-1.23"},   {BcMethodVelocity, 651.84f, 0, "651.8"},
      {BcMethodVelocity, 651.84f, 1, "198.7"}, {BcMethodVelocity, 564.0f, 2, "0.500"},
      {BcMethodTime, 0.13456f, 0, "0.13456"}, {BcMethodTime, 1.5f, 0, "1.5000"}, {BcMethodTime, 12.5f, 0, "12.500"},
      {BcMethodTime, 0.13456f, 1, "134.56"},  {BcMethodTime, 1.5f, 1, "1500.0"}, {BcMethodTime, 12.5f, 1, "12500"},
  };
  for (const auto& c : cases) EXPECT_EQ(BcQuantityText(c.method, c.value, c.unit, Sound), c.text) << c.text;
  // The tip's range is 250–4000 ft/s converted to the chosen unit; with a sound speed of 1000 it
  // reads 0.250–4.000 Mach.
  EXPECT_EQ(BcVelocityTip(0, Sound), "Velocity @ Target (250.0 - 4000.0 Ft/s)");
  EXPECT_EQ(BcVelocityTip(1, Sound), "Velocity @ Target (76.2 - 1219.2 m/s)");
  EXPECT_EQ(BcVelocityTip(2, 1000.0f), "Velocity @ Target (0.250 - 4.000 Mach)");
}

TEST(BcCalculatorText, RefusedSolvesNameTheBound) {
  // A zero argument names the low BC bound and a negative one the high bound.
  EXPECT_EQ(BcImpossibleText(0.0f), "Requires BC < 0.0040\r\nPlease check your inputs.");
  EXPECT_EQ(BcImpossibleText(-1.0f), "Requires BC > 1.2000\r\nPlease check your inputs.");
}

TEST(BcCalculatorText, ConfidenceLabelsMarkFailedSolves) {
  EXPECT_EQ(BcMaxLabel(0.02051f), "  Max. BC: 0.0205");
  EXPECT_EQ(BcMaxLabel(0.0f), " Max. BC: ?.????");
  EXPECT_EQ(BcMaxLabel(-1.0f), " Max. BC: ?.????");
  EXPECT_EQ(BcMinLabel(0.0194f), "  Min. BC: 0.0194");
  EXPECT_EQ(BcMinLabel(-1.0f), "  Min. BC: ?.????");
  EXPECT_EQ(BcMeanLabel(0.0f), " Mean BC: ?.????");
  EXPECT_EQ(BcMeanLabel(0.02f), " Mean BC: 0.0200");
  EXPECT_EQ(BcNaiveLabel(0.0195f), "Naïve BC: 0.0195");
}

TEST(BcCalculatorText, PoIMethodOnlyBeyondOneAndAQuarterFarZero) {
  // 50 / 40 is exactly 1.25, and the method needs strictly more.
  EXPECT_FALSE(BcPoIMethodAvailable(50.0f, 40.0f));  // exactly 1.25 x
  EXPECT_TRUE(BcPoIMethodAvailable(50.01f, 40.0f));
  EXPECT_FALSE(BcPoIMethodAvailable(30.0f, 40.0f));
  // The bound 40 × 1.25 = 50 is multiplied by 0.9144 to give 45.72, shown as "45.7 Metre".
  EXPECT_EQ(BcPoINote(false, 40.0f, 0.9144f, "Metre"), "Target Range must be greater\r\nthan FarZR x 1.25 (45.7 Metre)");
  EXPECT_EQ(BcPoINote(true, 40.0f, 1.0f, "Yard"), "∆POI method is available but\r\nmay not give optimum results");
  EXPECT_EQ(BcPoINoteTip(false), "∆POI method is not available");
}

// The tolerance is a magnitude capped at 5. Text without a number gives 0, and a trailing % is
// ignored.
TEST(BcCalculatorText, ChronographErrorIsAMagnitudeUpToFivePercent) {
  const struct {
    const char* typed;
    float tol;
  } cases[] = {{"7", 5.0f}, {"-2.5", 2.5f}, {"abc", 0.0f}, {"1.6%", 1.6f}, {"5", 5.0f}, {"0", 0.0f}};
  for (const auto& c : cases) EXPECT_FLOAT_EQ(ChronographErrorOf(c.typed), c.tol) << c.typed;
}

// The globals and drag law 5 are saved here and restored at the end, so later tests see them
// unchanged.
TEST(BcCalculatorText, MethodDescriptionHasFourLinesForThePoIMethod) {
  const SetupState setup = ::Setup;
  const Conditions cond = Cond;
  const std::string law = Drag.DragLawDescriptions[5];
  // Only the first word of the law's description, "GA2", reaches the text.
  Drag.DragLawDescriptions[5] = "GA2 Airgun pellets";
  ::Setup.CURVE = 5;
  ::Setup.MV = 800.0f;
  // A 1.5 % tolerance of 800 ft/s gives the "± 12.0".
  Cond.TOL = 1.5f;
  BcDescriptionTexts t;
  t.mv = "800.0", t.mvUnit = "Ft/s", t.tr = "60.0", t.trUnit = "Yard", t.zr = "30.0", t.zrUnit = "Yard";
  t.sh = "1.75", t.shUnit = "Inch", t.temperature = "20.0", t.temperatureUnit = "°C", t.pressure = "29.95";
  t.pressureUnit = "InHg", t.humidity = "50%";
  EXPECT_EQ(BcMethodDescription(BcMethodVelocity, t),
            "Method: ∆V, Drag Law: GA2\r\n(MV: 800.0 ± 12.0 Ft/s, TR: 60.0 Yard\r\nT: 20.0 °C, P:29.95 InHg, RH: 50%)");
  // The PoI method adds a ZR/SH line; the double space before each unit is part of the expected
  // text.
  EXPECT_EQ(BcMethodDescription(BcMethodPoI, t),
            "Method: ∆POI, Drag Law: GA2\r\n(MV: 800.0 ± 12.0 Ft/s, TR: 60.0 Yard\r\nZR: 30.0  Yard, SH: 1.75  Inch"
            "\r\nT: 20.0 °C, P:29.95 InHg, RH: 50%)");
  // With a factor of 1/1128, 800 ft/s is 0.709 Mach and ±12 ft/s is ±0.0106, shown as 0.011.
  t.mvUnitEntry = 2, t.mvUnit = "Mach", t.mv = "0.709", t.velocityFactor = 1.0 / 1128.0;
  const std::string head = "Method: ∆T, Drag Law: GA2\r\n(MV: 0.709 ± 0.011 Mach, TR: ";
  EXPECT_EQ(BcMethodDescription(BcMethodTime, t).substr(0, head.size()), head);
  Drag.DragLawDescriptions[5] = law;
  ::Setup = setup;
  Cond = cond;
}

}  // namespace
