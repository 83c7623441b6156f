// Starts Qt without a display before any test runs (the build lists the tests
// by running this program, so it must never need a screen).
#include <gtest/gtest.h>

#include <QString>
#include <QtGlobal>

#include <cstdio>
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

namespace {
// The headless platform says so for every raise() and size hint; that says
// nothing about the shell.
void QuietMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (message.startsWith("This plugin does not support")) return;
  std::fprintf(stderr, "%s%s\n", type == QtWarningMsg ? "Qt warning: " : "Qt: ", message.toLocal8Bit().constData());
}
}  // namespace

int main(int argc, char** argv) {
  qInstallMessageHandler(QuietMessages);
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  testing::InitGoogleTest(&argc, argv);
  InitPlatform(argc, argv);
  SettleFilesAtOnce();
  int result = RUN_ALL_TESTS();
  EndPlatform();
  return result;
}
