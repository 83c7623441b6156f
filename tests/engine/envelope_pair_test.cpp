// Two envelope rows flown side by side give the rows flown one at a time, whichever of
// the two lands first, and a row that cannot fly beside one that can.
#include <cstring>

#include "engine/envelope.h"
#include "recalc_fixture.h"

namespace {

class EnvelopePairTest : public RecalcTest {};

TEST_F(EnvelopePairTest, PairEqualsTwoSingleRows) {
  const struct {
    int64_t e1, e2;
    float v, bc;
  } cases[] = {
      {90, 89, 800.0f, 0.021f}, {2, 60, 1070.0f, 0.125f}, {60, 2, 1070.0f, 0.125f},
      {45, 0, 380.0f, 0.01f},   {0, 45, 4000.0f, 1.2f},   {30, 31, 0.0f, 0.02f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.e1 << " and " << c.e2 << " at " << c.v);
    ApplyRecalcSetup(kRecalcSetups[1]);
    Derived = DefaultDerivedTables;
    ComputeEnvelopeRow(c.e1, c.v, c.bc);
    ComputeEnvelopeRow(c.e2, c.v, c.bc);
    const DerivedTables single = Derived;
    Derived = DefaultDerivedTables;
    ComputeEnvelopeRowPair(c.e1, c.e2, c.v, c.bc);
    EXPECT_EQ(std::memcmp(single.RangeEnvelope, Derived.RangeEnvelope, sizeof(single.RangeEnvelope)), 0);
  }
}

}  // namespace
