// Start of the recalculation tests: default records, the static tables, one of the
// setups the recalculation is timed with.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/derived_tables.h"
#include "tests/engine/engine_fixture.h"
#include "engine/literal/recalc_setups.h"
#include "engine/parallel.h"
#include "engine/reticle_config.h"
#include "engine/state.h"
#include "engine/static_tables.h"
#include "engine/trajectory.h"
#include "engine/units.h"

inline void ResetRecalcState() { ResetEngineState(); }

class RecalcTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetRecalcState();
    savedThreads_ = ParallelThreadLimit;
  }
  void TearDown() override { ParallelThreadLimit = savedThreads_; }
  // Applies a named setup of kRecalcSetups and solves it.
  void Solve(const char* name) {
    for (const auto& s : kRecalcSetups)
      if (std::string(s.name) == name) ApplyRecalcSetup(s);
    SolveTrajectory(0.0f);
  }

  // Computes a table on one core and then on eight and expects the same bits.
  template <typename Table, typename Compute>
  void ExpectOneCoreEqualsMany(Table& table, Compute compute) {
    ParallelThreadLimit = 1;
    compute();
    std::vector<unsigned char> one(sizeof(Table));
    std::memcpy(one.data(), &table, sizeof(Table));
    Derived = DefaultDerivedTables;
    ParallelThreadLimit = 8;
    compute();
    EXPECT_EQ(std::memcmp(one.data(), &table, sizeof(Table)), 0);
  }

 private:
  int64_t savedThreads_ = 1;
};
