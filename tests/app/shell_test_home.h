// A whole program in one test: a fresh home folder, start-up without the splash window
// and the version check, messages answered from a queue and recorded.
#pragma once

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/event_loop.h"
#include "app/main_window.h"
#include "app/refresh.h"
#include "app/startup.h"
#include "data/paths.h"
#include "data/projectile_db.h"
#include "data/options.h"
#include "data/preferences.h"
#include "data/setup_file.h"
#include "engine/state.h"
#include "engine/units.h"
#include "platform/base/files.h"
#include "platform/base/message.h"
#include "platform/qt/gui.h"
#include "platform/qt/gui_testing.h"

struct RecordedMessage {
  std::string title;
  std::string text;
  int flags;
};

inline std::vector<RecordedMessage> Messages;
inline std::deque<int> MessageAnswers;

// Answers from MessageAnswers; an empty queue answers Cancel for questions, OK otherwise.
inline int RecordAnsweredMessage(const std::string& title, const std::string& text, int flags) {
  Messages.push_back({title, text, flags});
  if (!MessageAnswers.empty()) {
    const int answer = MessageAnswers.front();
    MessageAnswers.pop_front();
    return answer;
  }
  return (flags & 7) == 0 ? AnswerOk : AnswerCancel;
}

// In the child forked to run the program, before its exec: the signals as a desktop hands
// them to a program it starts, whatever this test program was started under (nohup
// ignores SIGHUP, a shell's background job SIGINT, and the program rightly keeps an
// ignored one ignored): SIGTERM, SIGHUP, SIGINT and SIGPIPE at their defaults and none
// blocked, but `ignored`, which the program is to find ignored. Only calls that are safe
// after a fork.
inline void ResetSignalsForProgram(int ignored = 0) {
  for (int signal : {SIGTERM, SIGHUP, SIGINT, SIGPIPE}) ::signal(signal, signal == ignored ? SIG_IGN : SIG_DFL);
  sigset_t none;
  ::sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
}

class ProgramTest : public testing::Test {
 public:
  std::string home;

  void SetUp() override {
    namespace fs = std::filesystem;
    std::string test = testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(test.begin(), test.end(), '/', '_');  // a row of a table: "Name/row"
    home = testing::TempDir() + "tolv_shell_" + std::to_string(::getpid()) + "_" + test + "/";
    fs::remove_all(home);
    fs::create_directories(home);
    setenv("HOME", home.c_str(), 1);
    ForgetProjectileDbFile();  // a fresh home, a fresh run: the database's files not yet looked at
    InitPlatform();
    UseScriptedDialogs(true);
    ClearScriptedDialogs();
    Messages.clear();
    MessageAnswers.clear();
    SetMessageBoxHook(RecordAnsweredMessage);
  }

  void TearDown() override {
    SetMessageBoxHook(nullptr);
    SimulateDiskSpace(-1);
    UseScriptedDialogs(false);
    FlushEvents();
    EndPlatform();
    std::filesystem::remove_all(home);
  }

  // Preferences for a quiet start: no splash window, no version check.
  void WriteQuietPreferences(bool autoSave = false) {
    ProvisionBuiltInFilesAt(home);
    ::Setup = DefaultSetup;
    Cond = DefaultConditions;
    Units = DefaultUnits;
    PanelState = DefaultPanelState;
    DisplayOptions = DefaultDisplayOptions;
    WindowPlaces = DefaultWindowPlaces;
    AppSettings = DefaultAppSettings;
    AppSettings.AutoLogoCheck = 0;
    AppSettings.AutoUpdateCheck = 0;
    AppSettings.AutoSaveCheck = autoSave ? 1 : 0;
    SavePreferences();
  }

  void StartQuietly(bool autoSave = false) {
    WriteQuietPreferences(autoSave);
    ASSERT_TRUE(StartUp(0, nullptr));
  }

  // Quits by the close box (the setup and the preferences written), ends the platform and
  // starts again on the same home.
  void Restart() {
    PostCloseWindowEvent(MainWindow);
    RunEventLoopPass(100);
    ASSERT_EQ(QuitRequested, 1);
    ShutDown();
    EndPlatform();
    ASSERT_TRUE(StartUp(0, nullptr));
  }

  // Runs passes until the queue is empty; returns how many ran.
  int RunQueuedPasses() {
    int passes = 0;
    while (QueuedEventCount() > 0 && passes < 50) {
      RunEventLoopPass(100);
      ++passes;
    }
    return passes;
  }

  // Ctrl+Q with the questions it raises answered in turn; the messages are those of this quit.
  void QuitAnswering(const std::vector<int>& answers) {
    Messages.clear();
    MessageAnswers.assign(answers.begin(), answers.end());
    SimulateKey(MainWindow, KeyControl + 'Q');
    RunQueuedPasses();
  }

  // Types a text into a field and commits it with a key, as the user would.
  // The field is emptied first, so that any text counts as typed.
  void TypeAndCommit(int field, const std::string& text, int key = KeyReturn) {
    ActivateGadget(field);
    SetGadgetText(field, "");
    SimulateTyping(field, text);
    SimulateKey(MainWindow, key);
    RunQueuedPasses();
  }

  std::string Title() { return GetWindowTitle(MainWindow); }
};

// Types into a field key by key, as the user does, so that the program sees typed text
// and not text it wrote itself: the field is emptied, clicked into (which activates its
// window, as on a desktop) and then takes the keys.
inline void TypeIntoField(int field, const std::string& text) {
  SetGadgetText(field, "");
  SimulateClick(field, LeftClick);
  SimulateTyping(field, text);
}

// Whether a field would hand a commit any text: only while it holds text the user typed.
inline bool HoldsTypedText(int field) {
  std::string typed;
  return TypedGadgetText(field, typed);
}

// The ways a user leaves a field holding typed text before Accept: Tab, the mouse (a
// press on another control, which takes the focus) and none at all (Accept at once).
struct FieldLeaving {
  const char* way;
  std::function<void()> leave;  // empty: Accept follows the typing
};
inline std::vector<FieldLeaving> WaysOfLeavingAField(int window, int elsewhere) {
  return {{"Tab", [window] { SimulateKey(window, KeyTab); }},
          {"the mouse", [elsewhere] { ActivateGadget(elsewhere); }},
          {"Accept", nullptr}};
}

// A file's bytes; "" when it cannot be read.
inline std::string FileBytes(const std::string& path) {
  std::string bytes;
  return ReadFileBytes(path, bytes) ? bytes : std::string();
}

// The muzzle velocity the current setup's file holds; the setup in use stays as it is.
inline float SavedVelocity() {
  const SetupState current = ::Setup;
  LoadSetupFromPath(SetupFilePath());
  const float mv = ::Setup.MV;
  ::Setup = current;
  return mv;
}
