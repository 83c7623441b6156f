// Maximum range envelope.
#include <cmath>
#include <cstring>

#include "engine/envelope.h"
#include "recalc_fixture.h"

namespace {

using EnvelopeTest = RecalcTest;

TEST_F(EnvelopeTest, RowsOfTheRimfire) {
  Solve("rimfire");
  ComputeRangeEnvelope();
  const auto& env = Derived.RangeEnvelope;
  for (float v : env[0]) EXPECT_EQ(v, 0.0f);
  // Range grows from the flat rows toward the best elevation and falls again.
  EXPECT_GT(env[30][0], env[5][0]);
  EXPECT_GT(env[30][0], env[80][0]);
  // Greatest height grows with the elevation (up to the steep rows, where the model's
  // gravity split makes it wobble).
  for (int e = 2; e <= 88; ++e) EXPECT_GE(env[e][1], env[e - 1][1]) << e;
  // The vertical shot: no range, the height of row 89 and at least its time of flight.
  EXPECT_EQ(env[90][0], 0.0f);
  EXPECT_EQ(env[90][2], 0.0f);
  EXPECT_EQ(env[90][1], env[89][1]);
  EXPECT_GE(env[90][3], env[89][3]);
  for (int e = 1; e <= 90; ++e) EXPECT_GT(env[e][3], 0.0f) << e;
}

// Below 400 ft/s the step is 1 / v s, from 400 ft/s on 2 / v s: the time of flight is
// reached exactly by adding that step (in single precision, as the row does).
bool ReachedBySteps(float time, double dt) {
  float t = 0.0f;
  for (int i = 0; i < 10000000 && t < time; ++i) t = static_cast<float>(t + static_cast<double>(static_cast<float>(dt)));
  return t == time;
}

TEST_F(EnvelopeTest, StepDoublesAtFourHundred) {
  Solve("pellet");
  ComputeEnvelopeRow(30, 399.0f, 0.021f);
  EXPECT_TRUE(ReachedBySteps(Derived.RangeEnvelope[30][3], 1.0 / 399.0));
  EXPECT_FALSE(ReachedBySteps(Derived.RangeEnvelope[30][3], 2.0 / 399.0));
  ComputeEnvelopeRow(30, 400.0f, 0.021f);
  EXPECT_TRUE(ReachedBySteps(Derived.RangeEnvelope[30][3], 2.0 / 400.0));
  EXPECT_FALSE(ReachedBySteps(Derived.RangeEnvelope[30][3], 1.0 / 400.0));
}

TEST_F(EnvelopeTest, ManyCoresGiveTheOneCoreTable) {
  Solve("pellet");
  ExpectOneCoreEqualsMany(Derived.RangeEnvelope, [] { ComputeRangeEnvelope(); });
}

// A damaged BC or velocity gives empty rows instead of a division by zero.
TEST_F(EnvelopeTest, UnflyableLoadGivesZeros) {
  for (float bc : {0.0f, -0.2f}) {
    ComputeEnvelopeRow(45, 800.0f, bc);
    for (float v : Derived.RangeEnvelope[45]) EXPECT_EQ(v, 0.0f);
  }
  ComputeEnvelopeRow(45, 0.0f, 0.02f);
  for (float v : Derived.RangeEnvelope[45]) EXPECT_EQ(v, 0.0f);
}

}  // namespace
