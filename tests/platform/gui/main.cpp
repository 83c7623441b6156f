// Starts Qt without a display before any test runs (the build lists the tests
// by running this program, so it must never need a screen).
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/qt/gui.h"

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  testing::InitGoogleTest(&argc, argv);
  InitPlatform(argc, argv);
  int result = RUN_ALL_TESTS();
  EndPlatform();
  return result;
}
