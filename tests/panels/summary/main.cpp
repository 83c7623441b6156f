// The Summary panel tests. With the desktop layer built, Qt starts headless before any
// test runs (the build lists the tests by running this program without a display).
#include <gtest/gtest.h>

#include <cstdlib>

#ifdef TOLV_SUMMARY_GUI_TESTS
#include "platform/qt/gui.h"
#include "tests/data/settle_at_once.h"
#endif

// Under LeakSanitizer: the font configuration library keeps a few bytes for the life
// of the process; that is the system's, not this program's.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  testing::InitGoogleTest(&argc, argv);
#ifdef TOLV_SUMMARY_GUI_TESTS
  InitPlatform(argc, argv);
  SettleFilesAtOnce();
#endif
  const int result = RUN_ALL_TESTS();
#ifdef TOLV_SUMMARY_GUI_TESTS
  EndPlatform();
#endif
  return result;
}
