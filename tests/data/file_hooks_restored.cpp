// Every test finds the file steps and the projectile database's settle clock as its test
// program had them before the first test ran (the system's clock, or the one the program's
// main set), whatever the test before it set and did not put back: a listener of each test
// program that links the data layer puts them back after every test. So a test passes in
// any order, and a fixture that sets them only sets them.
#include <gtest/gtest.h>

#include "data/file_steps.h"
#include "data/projectile_db.h"

namespace {

class FileHooksAsAtStart : public testing::EmptyTestEventListener {
  void OnTestProgramStart(const testing::UnitTest&) override {
    steps_ = FileSteps;
    clock_ = ProjectileSettleClock;
  }
  void OnTestEnd(const testing::TestInfo&) override {
    FileSteps = steps_;
    ProjectileSettleClock = clock_;
  }
  FileStepsRecord steps_;
  ProjectileSettleClockRecord clock_;
};

// GoogleTest owns the listener from here on.
const bool FileHooksListening = [] {
  testing::UnitTest::GetInstance()->listeners().Append(new FileHooksAsAtStart);
  return true;
}();

}  // namespace
