// Every statistics test starts from the start-up state: no samples, default options,
// an untouched results record.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "data/options.h"
#include "tools/statistics/statistics.h"

inline void ResetStatistics() {
  Stats = DefaultStatisticsData;
  StatsResults = DefaultStatsResults;
  StatsOptions = DefaultStatsOptions;
}

inline void SetSamples(const std::vector<float>& values) {
  SetStatsSamples(values.data(), static_cast<int64_t>(values.size()));
}

class StatisticsTest : public testing::Test {
 protected:
  void SetUp() override { ResetStatistics(); }
};
