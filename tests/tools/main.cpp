// The tool windows' and the Simple Statistics panel's tests. Qt starts headless before any test runs (the build lists the tests by
// running this program without a display).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

#include "data/projectile_db.h"
#include "platform/qt/gui.h"

// A projectile database file a test wrote has held still: the settle clock runs a minute
// ahead, and no start or quit waits for a file to settle.
static void SettleFilesAtOnce() {
  ProjectileSettleClock.now = [] {
    using namespace std::chrono;
    return duration_cast<nanoseconds>(system_clock::now().time_since_epoch() + minutes(1)).count();
  };
  ProjectileSettleClock.wait = [](int64_t) {};
}

// Under LeakSanitizer: the font configuration library keeps a few bytes for the life
// of the process; that is the system's, not this program's.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  testing::InitGoogleTest(&argc, argv);
  InitPlatform(argc, argv);
  SettleFilesAtOnce();
  const int result = RUN_ALL_TESTS();
  EndPlatform();
  return result;
}
