// The program started on a fresh home folder for the command tests: no splash, no
// version check, every dialog and message answered from the desktop layer's script
// and logged there. Items go through the event queue one pass at a time, and each
// pass is told apart by how it ended.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/app/shell_test_home.h"
#include "tests/data/settle_at_once.h"

#include "app/event_loop.h"
#include "app/main_window.h"
#include "app/refresh.h"
#include "app/startup.h"
#include "data/options.h"
#include "data/paths.h"
#include "data/preferences.h"
#include "engine/state.h"
#include "engine/units.h"
#include "platform/base/message.h"
#include "platform/qt/gui.h"
#include "platform/qt/gui_testing.h"

namespace command_tests {

// How one pass of the loop ended.
enum Outcome {
  NothingRedrawn,  // the window was not touched
  Redrawn,         // RefreshMainWindow(0)
  Recalculated,    // RefreshMainWindow(1) by the command itself
  MarkedChanged,   // RecalcPending: the loop recalculated at the end of the pass
};

inline const char* OutcomeName(Outcome o) {
  static const char* const names[] = {"nothing", "redraw", "recalculation", "changed"};
  return names[o];
}

// The shell's fixture, with the desktop layer's scripted message box in place of the
// recorder, so that dialogs and messages share one log.
class CommandTest : public ProgramTest {
 public:
  void SetUp() override {
    ProgramTest::SetUp();
    InstallMessageBoxDialog();
  }

  // Start-up on the fresh home folder, quietly.
  void Start() {
    StartQuietly();
    ClearScriptedDialogs();
  }

  // Posts the item as a menu event of the main window and runs one pass. A modal
  // window the item opens runs until the close box of closeWindow, posted after it.
  Outcome Run(int item, int closeWindow = -1) {
    Drain();
    SetWindowTitle(MainWindow, "stale");
    const int64_t recalculations = RecalculationCount;
    PostMenuEvent(MainWindow, item);
    if (closeWindow >= 0) PostCloseWindowEvent(closeWindow);
    for (int pass = 0; pass < 20 && RunEventLoopPass(100) != MenuEvent; ++pass) {
    }
    if (RecalcPending) return MarkedChanged;
    if (RecalculationCount > recalculations) return Recalculated;
    if (GetWindowTitle(MainWindow) != "stale") return Redrawn;
    return NothingRedrawn;
  }

  // Runs the passes of whatever the window system still had queued.
  static void Drain() {
    for (int pass = 0; pass < 50 && RunEventLoopPass(0) != NoEvent; ++pass) {
    }
  }

  // The dialogs and messages of the script's log since the last clear, one a line.
  static std::vector<std::string> Log() { return ScriptedDialogLog(); }

  static bool Logged(const std::string& start) {
    for (const std::string& line : ScriptedDialogLog()) {
      if (line.rfind(start, 0) == 0) return true;
    }
    return false;
  }

  static std::string LogText() {
    std::string all;
    for (const std::string& line : ScriptedDialogLog()) all += line + "\n";
    return all;
  }

  std::string DataFolder() const { return AppPaths.DataFolder; }

  static std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  // Another program writes the file, and it holds still (TOLV looked at it).
  static void WriteAll(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
    LetTheWrittenFileSettle(path);
  }

  static bool Exists(const std::string& path) { return std::filesystem::exists(path); }
};

}  // namespace command_tests
