// Pieces of a computation in two kinds on several threads.
#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "engine/parallel.h"

namespace {

// Every piece runs once, and no late piece before the calling thread's own work is done,
// for any thread count, with or without early pieces.
TEST(RunParallelInTwoKinds, EveryPieceOnceAndLatePiecesAfterTheirGate) {
  const int64_t saved = ParallelThreadLimit;
  for (int64_t threads : {1, 2, 8, 32}) {
    for (int64_t earlyCount : {0, 1, 50}) {
      SCOPED_TRACE(testing::Message() << threads << " threads, " << earlyCount << " early pieces");
      ParallelThreadLimit = threads;
      std::vector<std::atomic<int>> early(static_cast<size_t>(earlyCount));
      std::vector<std::atomic<int>> late(40);
      std::atomic<bool> firstDone{false};
      std::atomic<int> lateTooSoon{0};
      RunParallelInTwoKinds(
          earlyCount, [&](int64_t i) { early[static_cast<size_t>(i)]++; },
          [&] {
            // Long enough for the helpers to run out of early pieces and wait.
            volatile double spin = 0;
            for (int k = 0; k < 200000; ++k) spin = spin + k;
            firstDone = true;
          },
          40,
          [&](int64_t j) {
            if (!firstDone) lateTooSoon++;
            late[static_cast<size_t>(j)]++;
          });
      for (const auto& count : early) EXPECT_EQ(count.load(), 1);
      for (const auto& count : late) EXPECT_EQ(count.load(), 1);
      EXPECT_EQ(lateTooSoon.load(), 0);
    }
  }
  ParallelThreadLimit = saved;
}

}  // namespace
