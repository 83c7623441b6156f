// A test that leaves the settle clock or the file steps set (as a projectile test that moved
// the clock an hour on, or one that stopped the steps) leaves nothing to the next test.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "data/file_steps.h"
#include "data/projectile_db.h"

namespace {

// This program as a file, to run it again.
std::string ThisProgram() {
  char path[4096];
  const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
  return n > 0 ? std::string(path, static_cast<size_t>(n)) : std::string();
}

// Run a second time in the same process (a program of its own, run twice), this test finds
// what its first run left set gone: the system's settle clock and no step counted or planned.
TEST(FileHooksRestored, ATestFindsNothingTheTestBeforeItLeftSet) {
  EXPECT_FALSE(ProjectileSettleClock.now);
  EXPECT_FALSE(ProjectileSettleClock.wait);
  EXPECT_EQ(FileSteps.stopAfter, -1);
  EXPECT_EQ(FileSteps.failAt, 0);
  EXPECT_EQ(FileSteps.done, 0);
  EXPECT_FALSE(FileSteps.stopped);
  EXPECT_FALSE(FileSteps.beforeStep);
  EXPECT_FALSE(FileSteps.whileWaiting);
  // left set, as by a test without a tear-down
  ProjectileSettleClock.now = [] { return int64_t{3'600'000'000'000}; };
  ProjectileSettleClock.wait = [](int64_t) {};
  FileSteps.stopAfter = 2;
  FileSteps.failAt = 1;
  FileSteps.done = 5;
  FileSteps.stopped = true;
  FileSteps.beforeStep = [](int) {};
  FileSteps.whileWaiting = [](int) {};
  if (std::getenv("TOLV_RUN_TWICE") != nullptr) return;
  const std::string program = ThisProgram();
  ASSERT_FALSE(program.empty());
  const std::string again = "TOLV_RUN_TWICE=1 '" + program +
                            "' --gtest_filter=FileHooksRestored.* --gtest_repeat=2 --gtest_shuffle=0"
                            " >/dev/null 2>&1";
  EXPECT_EQ(std::system(again.c_str()), 0) << "the second run found what the first left set";
}

}  // namespace
