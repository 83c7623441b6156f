// Starts Qt without a display before any test runs (the build lists the tests
// by running this program, so it must never need a screen).
#include <gtest/gtest.h>

#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

#include "platform/qt/gui.h"
#include "tests/data/settle_at_once.h"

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

// The program's part of a row of tests/app/end_by_signal_test.cpp, in a process of its own
// (set by that file where it is linked in).
int (*RunEndingChild)() = nullptr;

int main(int argc, char** argv) {
  qInstallMessageHandler(QuietMessages);
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // a row's program too: its waits for a database file written a moment before it started
  // pass on TOLV's own clock, not in real time
  SettleFilesAtOnce();
  if (RunEndingChild && std::getenv("TOLV_ENDING_MOMENT")) return RunEndingChild();
  testing::InitGoogleTest(&argc, argv);
  InitPlatform(argc, argv);
  int result = RUN_ALL_TESTS();
  EndPlatform();
  return result;
}
