// The program asked to end by a signal at a moment of the user's work: a SIGTERM (a
// logout), a SIGHUP (a closed terminal) and a SIGINT (Ctrl+C) alike. Each row runs the
// program in a process of its own (this test program started again, running the program's
// start, loop and end as tolv does), takes the user's steps when the program waits for
// them, and sends the signal to that process at the moment named: while a box is shown
// (the signal comes as the box opens) or while the program waits for the next step.
// Afterwards the files hold what the user last accepted and what the user typed, and
// nothing the user did not accept.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPrintDialog>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/commands.h"
#include "app/context_menus.h"
#include "app/event_loop.h"
#include "app/kept_changes.h"
#include "app/main_window.h"
#include "app/menus.h"
#include "app/preferences_window.h"
#include "app/startup.h"
#include "data/preferences.h"
#include "data/projectile_db.h"
#include "data/setup_file.h"
#include "panels/tables/table_output.h"
#include "platform/base/files.h"
#include "platform/base/text.h"
#include "platform/qt/gui.h"
#include "platform/qt/gui_testing.h"
#include "shell_test_home.h"
#include "tools/environment/gui/environment_window.h"
#include "tools/projectile_select/gui/select_projectile_window.h"

extern int (*RunEndingChild)();

// named: the tests of this folder are compiled together
namespace ending {

std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The keys of a key = value file and their values.
std::map<std::string, std::string> Keys(const std::string& path) {
  std::map<std::string, std::string> keys;
  for (const std::string& line : SplitLines(Bytes(path))) {
    const size_t eq = line.find(" = ");
    if (eq != std::string::npos) keys[line.substr(0, eq)] = line.substr(eq + 3);
  }
  return keys;
}

std::string PrefsPath() { return AppPaths.PrefsFolder + PreferencesFileName; }
std::string SetupPath() { return AppPaths.DataFolder + DefaultSetupFileName; }
std::string DbPath() { return AppPaths.ProjectilesFolder + ProjectileFileName; }

// ---- The user's steps, taken in the program's process --------------------------------

int SignalToSend = 0;
std::string SignalAtBoxTitle;

void SendSignal() {
  std::fprintf(stderr, "signal sent\n");
  ::kill(::getpid(), SignalToSend);
}

// The signal, and the program's loop taking it (at most 20 s).
void SendSignalAndTakeIt() {
  SendSignal();
  for (int waited = 0; waited < 2000 && !EndRequested(); ++waited) WaitForEvent(10);
}

// The box the signal comes in is a real one: it is shown, and the signal closes it.
int SignalAsBoxOpens(const std::string& title, const std::string& text, int flags) {
  if (title == SignalAtBoxTitle) {
    SignalAtBoxTitle.clear();
    std::fprintf(stderr, "signal as %s opens\n", title.c_str());
    SendSignal();
  }
  return MessageBoxDialog(title, text, flags);
}

void TypeInto(int field, const std::string& text) {
  SetGadgetText(field, "");
  SimulateClick(field, LeftClick);
  SimulateTyping(field, text);
}

void TypeMuzzleVelocity() {
  TypeInto(GadMV, "310");
  SimulateKey(MainWindow, KeyReturn);
}

// Another program sets JSB Exact's weight in the database file to 8.60.
void ChangeRecordElsewhere() {
  std::string file = Bytes(DbPath());
  const std::string record = "1\tJSB Exact\t0.177\t";
  const size_t weight = file.find(record) + record.size();
  file.replace(weight, file.find('\t', weight) - weight, "8.60");
  std::ofstream(DbPath(), std::ios::binary | std::ios::trunc) << file;
}

// JSB Exact's weight is 8.55 here (an edit the program holds and owes the file) and 8.60 in
// the file, so that the next look at the file finds the record changed on both sides.
void ChangeRecordHereAndElsewhere() {
  ProjectileDb.DbWeight[FindProjectile("JSB Exact", 0.177)] = 8.55f;
  ChangeRecordElsewhere();
}

// What is still up after the signal, said on the standard error output: "left after the
// signal: <what>".
void SayLeft(const char* what) { std::fprintf(stderr, "left after the signal: %s\n", what); }

bool ListWaits() {
  return WindowExists(SelectProjectileWindow) && !IsWindowHidden(SelectProjectileWindow) && ProjectileDbSaveHeld();
}

// Another program rewrites AA Field's weight in the database file, once now and then
// every 20 ms, keeping the rest of the file, until the program is asked to end; a rewrite
// due after the end was asked, Select Projectile's list still up, says the list was left
// waiting.
void KeepRewritingElsewhere() {
  auto* other = new QTimer(qApp);
  auto rewrite = [other, weight = 10, endSeen = false]() mutable {
    const bool listUp = WindowExists(SelectProjectileWindow) && !IsWindowHidden(SelectProjectileWindow);
    if (EndRequested()) {
      if (endSeen && listUp) SayLeft("the list waiting for a file another program keeps rewriting");
      endSeen = true;
      if (!listUp) other->stop();
      return;
    }
    std::string file = Bytes(DbPath());
    const std::string record = "1\tAA Field\t0.177\t";
    const size_t at = file.find(record) + record.size();
    file.replace(at, file.find('\t', at) - at, std::to_string(++weight % 90 + 10) + ".00");
    std::ofstream(DbPath(), std::ios::binary | std::ios::trunc) << file;
  };
  rewrite();
  QObject::connect(other, &QTimer::timeout, other, rewrite);
  other->start(20);
}

// Left among the user's steps past the quit: it runs only when the quit waits for events
// again, as a closing splash does, and then says whether that splash is up.
void SayWhetherSplashShown() {
  if (WindowExists(SplashWindow) && !IsWindowHidden(SplashWindow)) SayLeft("the closing splash");
}

// The popup menu the user opened, the signal taken: the menu is closed.
void SignalWithPopupOpen() {
  if (QApplication::activePopupWidget() != nullptr) std::fprintf(stderr, "popup open\n");
  SendSignalAndTakeIt();
  if (QApplication::activePopupWidget() != nullptr) SayLeft("the popup menu");
}

// The table's file an earlier export left, where Save Table as CSV proposes to write.
std::string EarlierExport() { return UserFilesFolder() + TableCsvDefaultName(PanelState.TableType); }

// Save Table as CSV chosen, its requester answered Save on the name it proposes, which an
// earlier export holds; the signal comes as the question whether to replace that file
// opens. The user then is gone: the requester is answered once.
void SignalAtReplaceQuestion() {
  auto* user = new QTimer(qApp);
  QObject::connect(user, &QTimer::timeout, user, [user, saved = false]() mutable {
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* requester = qobject_cast<QFileDialog*>(modal); requester && !saved) {
      saved = true;
      QMetaObject::invokeMethod(requester, "accept", Qt::QueuedConnection);  // as its Save button does
    } else if (auto* box = qobject_cast<QMessageBox*>(modal); box && box->text().contains("already exists")) {
      user->stop();
      std::fprintf(stderr, "signal as the replace question opens\n");
      SendSignal();
    }
  });
  user->start(10);
  PostMenuEvent(MainWindow, 712);
}

// A folder of the user's earlier exports beside them, and a file in it.
std::string OldExports() { return UserFilesFolder() + "old exports/"; }
std::string OldExport() { return OldExports() + "old.csv"; }

// The row named name in the list of a requester shown at folder, once the folder is read;
// an invalid index until then.
QModelIndex RowInRequester(QFileDialog& requester, const std::string& folder, const std::string& name) {
  const QString there = QString::fromStdString(folder).chopped(1);
  if (requester.directory().absolutePath() != there) requester.setDirectory(there);
  auto* list = requester.findChild<QListView*>("listView");
  const QModelIndex root = list->rootIndex();
  for (int row = 0; row < list->model()->rowCount(root); ++row) {
    const QModelIndex item = list->model()->index(row, 0, root);
    if (item.data().toString() == QString::fromStdString(name)) return item;
  }
  return {};
}

// Save Table as CSV chosen; in its requester the user goes to folder, selects name in the
// list and presses its Delete key; the signal comes as the requester's question beginning
// with question opens. The user then is gone. With signalFirst the signal is taken first,
// and Delete then chosen from the list's context menu, as a choice made just before the
// signal that is taken after it: the question opens once the end was asked.
void DeleteInRequester(const std::string& folder, const std::string& name, const std::string& question,
                       bool signalFirst = false) {
  auto* user = new QTimer(qApp);
  QObject::connect(user, &QTimer::timeout, user, [=, pressed = false]() mutable {
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* box = qobject_cast<QMessageBox*>(modal);
        box && !signalFirst && box->text().startsWith(QString::fromStdString(question))) {
      user->stop();
      std::fprintf(stderr, "signal as the delete question opens\n");
      SendSignal();
    }
    auto* requester = qobject_cast<QFileDialog*>(modal);
    if (requester == nullptr || pressed) return;
    const QModelIndex item = RowInRequester(*requester, folder, name);
    if (!item.isValid()) return;
    pressed = true;
    auto* list = requester->findChild<QListView*>("listView");
    list->setCurrentIndex(item);
    // queued: the question it opens waits in a loop of its own, where this timer ticks again
    QMetaObject::invokeMethod(
        list,
        [list, requester, signalFirst] {
          if (!signalFirst) return QTest::keyClick(list, Qt::Key_Delete);
          SendSignalAndTakeIt();
          // the context menu's Delete, enabled as the menu opening over a file the user may
          // delete enables it
          auto* menuDelete = requester->findChild<QAction*>("qt_delete_action");
          menuDelete->setEnabled(true);
          menuDelete->trigger();
        },
        Qt::QueuedConnection);
  });
  user->start(10);
  PostMenuEvent(MainWindow, 712);
}

// Save Table as CSV chosen (with print, Print Table, and in its print dialog the "..." that
// opens the dialog's own requester for the file printed to); in the requester the user goes
// to folder, selects name in the list, chooses choice from the list's context menu (Rename,
// New Folder) and types "half" into the name editor it opens, pressing no Return: the
// signal comes then.
void NameHalfTypedInRequester(const std::string& folder, const std::string& name, const char* choice,
                              bool print = false) {
  auto* user = new QTimer(qApp);
  QObject::connect(user, &QTimer::timeout, user, [=, browsed = false]() mutable {
    if (auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget()); dialog && !browsed) {
      browsed = true;
      // queued: the requester waits in a loop of its own, where this timer ticks again
      QMetaObject::invokeMethod(dialog->findChild<QToolButton*>("fileBrowser"), "click", Qt::QueuedConnection);
    }
    auto* requester = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    const QModelIndex item = requester ? RowInRequester(*requester, folder, name) : QModelIndex();
    if (!item.isValid()) return;
    user->stop();
    requester->findChild<QListView*>("listView")->setCurrentIndex(item);
    // enabled as the menu opening over an item the user may rename enables it
    auto* action = requester->findChild<QAction*>(choice);
    action->setEnabled(true);
    action->trigger();
    if (auto* editor = qobject_cast<QLineEdit*>(requester->focusWidget())) {
      QTest::keyClicks(editor, "half");
      std::fprintf(stderr, "typed in the name editor: %s\n", editor->text().toUtf8().constData());
    }
    SendSignal();
  });
  user->start(10);
  PostMenuEvent(MainWindow, print ? 711 : 712);
}

// Reset Database chosen, its question answered Yes as the user's click does.
void ResetAnsweredYes() {
  auto* user = new QTimer(qApp);
  QObject::connect(user, &QTimer::timeout, user, [user] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->text().contains("destroy all")) return;
    user->stop();
    QMetaObject::invokeMethod(box->button(QMessageBox::Yes), "click", Qt::QueuedConnection);
  });
  user->start(10);
  PostMenuEvent(MainWindow, ItemResetDatabase);
}

// Says each dialog shown once the program was asked to end, "shown after the signal:
// <title>": a prompt or requester shown then waits for a user who is gone.
class ShownAfterTheSignal : public QObject {
 protected:
  bool eventFilter(QObject* receiver, QEvent* event) override {
    auto* dialog = qobject_cast<QDialog*>(receiver);
    if (event->type() == QEvent::Show && dialog != nullptr && EndRequested())
      std::fprintf(stderr, "shown after the signal: %s\n", dialog->windowTitle().toUtf8().constData());
    return false;
  }
};

// ---- The moments ----------------------------------------------------------------------

struct Moment {
  const char* name;
  // the signal comes as this box opens; "" for when the program waits after the last step
  const char* box;
  std::vector<std::function<void()>> steps;
};

const std::vector<Moment>& Moments() {
  static const std::vector<Moment> moments = {
      // a start shows a box before it has read the preferences
      {"StartBox", "Interrupted Projectile Save...", {}},
      // a start says what an earlier end kept
      {"ChangesKeptBox", "Changes Kept", {}},
      // the quit asks about the setup changed
      {"QuitQuestion", "Data Changed", {TypeMuzzleVelocity, [] { SimulateKey(MainWindow, KeyControl + 'Q'); }}},
      // the quit's look at the projectile database finds a record changed on both sides; the
      // user has the splash shown at the start and the end, and the quit shows none after
      // the signal
      {"QuitProjectileClash",
       "Projectile Changed Elsewhere...",
       {ChangeRecordHereAndElsewhere, [] { SimulateKey(MainWindow, KeyControl + 'Q'); }, SayWhetherSplashShown}},
      // a save's does: a weight typed in Select Projectile, changed by another program, Close
      {"SaveProjectileClash",
       "Projectile Changed Elsewhere...",
       {[] { PostMenuEvent(MainWindow, ItemCurrentProjectile); },
        [] {
          TypeInto(SpWeight, "8.55");
          SimulateKey(SelectProjectileWindow, KeyTab);
        },
        [] {
          ChangeRecordElsewhere();
          SimulateClick(SpClose, LeftClick);
        }}},
      // a weight typed in Select Projectile, Close chosen while another program keeps
      // rewriting the database: the signal comes while the list waits for the file, in real
      // time, to hold still
      {"SignalWhileTheListWaits",
       "",
       {[] { PostMenuEvent(MainWindow, ItemCurrentProjectile); },
        [] {
          TypeInto(SpWeight, "8.55");
          SimulateKey(SelectProjectileWindow, KeyTab);
        },
        [] {
          ProjectileSettleClock.wait = nullptr;
          KeepRewritingElsewhere();
          SimulateClick(SpClose, LeftClick);
        },
        [] {
          if (ListWaits()) std::fprintf(stderr, "signal while the list waits\n");
        }}},
      // a reset of the projectile database answered Yes: the box names where the database it
      // replaced is kept
      {"ResetKeptBox", "Database management", {ResetAnsweredYes}},
      // a clone in Select Projectile, its name being typed
      {"CloneNameTyped",
       "",
       {[] { PostMenuEvent(MainWindow, ItemCurrentProjectile); }, [] { SimulateClick(SpClone, LeftClick); },
        [] { TypeInto(SpName, "JSB Mine"); }}},
      // readings in the statistics editor that no file holds
      {"UnsavedReadings", "", {[] { SetGadgetText(EdStats, "561.2\n562.3\n563.1\n"); }}},
      // two readings typed in Simple Statistics, fewer than an analysis takes: "800", Return,
      // "801"; an earlier end's readings, said at a start, hold the first kept name
      {"TwoReadingsTyped",
       "",
       {[] { PostMenuEvent(MainWindow, ItemFirstPanel + 8); }, [] { SimulateClick(EdStats, LeftClick); },
        [] {
          SimulateTyping(EdStats, "800");
          SimulateKey(MainWindow, KeyReturn);
          SimulateTyping(EdStats, "801");
        }}},
      // a changed setup, the program waiting
      {"UnsavedSetup", "", {TypeMuzzleVelocity}},
      // a changed setup, the quit chosen by the user still queued when the loop takes the
      // signal: its question, come after the signal, answers as its Escape (Cancel)
      {"QuitQueued",
       "",
       {TypeMuzzleVelocity,
        [] {
          SendSignalAndTakeIt();
          PostMenuEvent(MainWindow, ItemQuit);
        }}},
      // a changed setup, Open chosen by the user still queued when the loop takes the signal:
      // its question answers as its Escape (No), and its file requester, asked for after the
      // signal, as cancelled without being shown (shown, nobody would close it)
      {"OpenQueued",
       "",
       {TypeMuzzleVelocity,
        [] {
          SendSignalAndTakeIt();
          PostMenuEvent(MainWindow, ItemOpenSetup);
        }}},
      // a changed setup, the question of a save requester whether to replace a file open
      {"ReplaceQuestion", "", {TypeMuzzleVelocity, SignalAtReplaceQuestion}},
      // a changed setup, the requester's question whether to delete a file of its list open
      {"DeleteQuestion",
       "",
       {TypeMuzzleVelocity,
        [] { DeleteInRequester(OldExports(), "old.csv", "Are you sure you want to delete 'old.csv'?"); }}},
      // the same question opened by a choice taken after the signal
      {"DeleteAfterTheSignal",
       "",
       {TypeMuzzleVelocity,
        [] { DeleteInRequester(OldExports(), "old.csv", "Are you sure you want to delete 'old.csv'?", true); }}},
      // the same for a folder of files
      {"DeleteFolderQuestion",
       "",
       {TypeMuzzleVelocity,
        [] {
          DeleteInRequester(UserFilesFolder(), "old exports", "Are you sure you want to delete 'old exports'?");
        }}},
      // the same for a file in a folder the user may not write: the requester's question
      // whether to delete it anyway open
      {"WriteProtectedQuestion",
       "",
       {TypeMuzzleVelocity, [] { DeleteInRequester(OldExports(), "old.csv", "'old.csv' is write protected."); }}},
      // a changed setup, a new name half typed in the requester's Rename of a file, of a
      // folder holding a file, and in its New Folder
      {"RenameFileTyped",
       "",
       {TypeMuzzleVelocity, [] { NameHalfTypedInRequester(OldExports(), "old.csv", "qt_rename_action"); }}},
      {"RenameFolderTyped",
       "",
       {TypeMuzzleVelocity, [] { NameHalfTypedInRequester(UserFilesFolder(), "old exports", "qt_rename_action"); }}},
      {"NewFolderTyped",
       "",
       {TypeMuzzleVelocity, [] { NameHalfTypedInRequester(OldExports(), "old.csv", "qt_new_folder_action"); }}},
      // the same Rename in the requester of the print dialog, for the file printed to
      {"PrintRenameFileTyped",
       "",
       {TypeMuzzleVelocity, [] { NameHalfTypedInRequester(OldExports(), "old.csv", "qt_rename_action", true); }}},
      // a changed setup, Save Current Setup as and Print Table chosen by the user, still
      // queued when the loop takes the signal: their text prompt and print dialog, asked for
      // after the signal, are cancelled without being shown
      {"SaveAsAndPrintQueued",
       "",
       {TypeMuzzleVelocity,
        [] {
          SendSignalAndTakeIt();
          PostMenuEvent(MainWindow, ItemSaveSetupAs);
          PostMenuEvent(MainWindow, 711);
        }}},
      // the Tools popup menu open
      {"PopupOpen", "", {[] { SimulateClick(ImgTools, LeftClick); }, SignalWithPopupOpen}},
      // a changed setup, then About and Save chosen by the user, still queued when the loop
      // takes the signal: the loop comes back to its top with the save queued
      {"SaveQueued",
       "",
       {TypeMuzzleVelocity,
        [] {
          SendSignalAndTakeIt();
          PostMenuEvent(MainWindow, ItemAbout);
          PostMenuEvent(MainWindow, ItemSaveSetup);
        }}},
      // a muzzle velocity being typed in the main window
      {"MuzzleVelocityTyped", "", {[] { TypeInto(GadMV, "310"); }}},
      // Preferences open after "Default", nothing accepted
      {"PreferencesDefault",
       "",
       {[] { PostMenuEvent(MainWindow, ItemPreferences); }, [] { SimulateClick(PrefDefault, LeftClick); }}},
      // in Environment a temperature typed and taken by Tab, an elevation being typed; nothing
      // accepted
      {"EnvironmentTyped",
       "",
       {[] { PostMenuEvent(MainWindow, ItemEnvironment); },
        [] {
          TypeInto(GadTemperature, "31");
          SimulateKey(EnvironmentWindow, KeyTab);
        },
        [] { TypeInto(GadAltitude, "500"); }}},
      // a weight typed in Select Projectile, the field not yet left
      {"ProjectileWeightTyped",
       "",
       {[] { PostMenuEvent(MainWindow, ItemCurrentProjectile); }, [] { TypeInto(SpWeight, "9,34"); }}},
  };
  return moments;
}

const Moment* FindMoment(const std::string& name) {
  for (const Moment& m : Moments())
    if (name == m.name) return &m;
  return nullptr;
}

struct Row {
  const char* moment;
  int signal;
  bool killLater = false;  // a SIGKILL a second after the signal, as a session's end sends it
};

std::string RowName(const testing::TestParamInfo<Row>& info) {
  const char* signal = info.param.signal == SIGTERM ? "SIGTERM" : info.param.signal == SIGHUP ? "SIGHUP" : "SIGINT";
  return std::string(info.param.moment) + "_" + signal + (info.param.killLater ? "_SIGKILL" : "");
}

class EndBySignal : public ProgramTest, public testing::WithParamInterface<Row> {
 protected:
  std::string errors;
  bool killedLater = false;  // the row's SIGKILL ended the program

  // Preferences the user set, each unlike the defaults, as a quit of the program left them;
  // with splash, the splash at the start and the end as by default.
  void WriteUsersPreferences(bool splash) {
    StartQuietly();
    AppSettings.AutoLogoCheck = splash ? 1 : 0;
    DisplayOptions.LineThickness = 4;
    DisplayOptions.PlotLineColour = 0;
    PanelState.TableStep = 25;
    ShutDown();
    EndPlatform();
  }

  // The program in a process of its own, on this home folder, to its end; its standard
  // error output goes to a file. True when it ended by itself with status 0. With
  // plainUser, as a user without the administrator's rights over every file: the
  // administrator running the tests may write a folder whatever it permits, so the program
  // then runs as nobody, on this home made nobody's.
  bool RunProgram(bool plainUser = false) {
    errors = home + "stderr.txt";
    const std::string runtime = home + "runtime";
    const passwd* nobody = plainUser && ::getuid() == 0 ? ::getpwnam("nobody") : nullptr;
    if (nobody != nullptr) {
      std::filesystem::create_directories(runtime);
      ::chmod(runtime.c_str(), 0700);
      (void)!::lchown(home.c_str(), nobody->pw_uid, nobody->pw_gid);
      for (const auto& entry : std::filesystem::recursive_directory_iterator(home))
        (void)!::lchown(entry.path().c_str(), nobody->pw_uid, nobody->pw_gid);
    }
    const pid_t program = ::fork();
    if (program == 0) {
      const int fd = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ::dup2(fd, 2);
      ResetSignalsForProgram();
      if (nobody != nullptr &&
          (::setgroups(0, nullptr) != 0 || ::setgid(nobody->pw_gid) != 0 || ::setuid(nobody->pw_uid) != 0))
        ::_exit(126);
      if (nobody != nullptr) ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
      ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
      ::setenv("TOLV_ENDING_MOMENT", GetParam().moment, 1);
      ::setenv("TOLV_ENDING_SIGNAL", std::to_string(GetParam().signal).c_str(), 1);
      char self[] = "/proc/self/exe";
      char* argv[] = {self, nullptr};
      ::execv(self, argv);
      ::_exit(127);
    }
    if (program < 0) return false;
    // a program that never ends is killed after the limit, a hang guard only
    int status = 0;
    std::optional<std::chrono::steady_clock::time_point> killAt;
    for (int waited = 0; waited < 60 * 100; ++waited) {
      if (::waitpid(program, &status, WNOHANG) == program) {
        killedLater = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
      }
      if (GetParam().killLater && !killAt && Bytes(errors).find("signal sent\n") != std::string::npos)
        killAt = std::chrono::steady_clock::now() + std::chrono::seconds(1);
      if (killAt && std::chrono::steady_clock::now() >= *killAt) ::kill(program, SIGKILL);
      ::usleep(10 * 1000);
    }
    ::kill(program, SIGKILL);
    ::waitpid(program, &status, 0);
    ADD_FAILURE() << "the program did not end";
    return false;
  }

  // The keys whose values differ between two preferences files: "key: a | b". Aside are
  // the run counter, the places of the tool windows (kept whenever one closes, its Cancel
  // too) and, after the setup was changed, the setup's values, which the preferences file
  // holds beside the setup file as the setup stands at any quit (answered No too), and
  // which a start takes from the setup file.
  static std::vector<std::string> Differences(std::map<std::string, std::string> a,
                                              std::map<std::string, std::string> b, bool setupChanged) {
    std::vector<std::string> aside = {"NRUNS"};
    for (int slot = 1; slot < 10; ++slot) {
      aside.push_back("winX(" + std::to_string(slot) + ")");
      aside.push_back("winY(" + std::to_string(slot) + ")");
    }
    if (setupChanged)
      for (const SetupKeyInfo& k : SetupKeyTable()) aside.push_back(k.key);
    for (const std::string& key : aside) {
      a.erase(key);
      b.erase(key);
    }
    std::vector<std::string> differ;
    for (const auto& [key, value] : a)
      if (b[key] != value) differ.push_back(key + ": " + value + " | " + b[key]);
    for (const auto& [key, value] : b)
      if (a.count(key) == 0) differ.push_back(key + ": | " + value);
    return differ;
  }
};

TEST_P(EndBySignal, KeepsWhatTheUserAcceptedAndTyped) {
  const std::string moment = GetParam().moment;
  WriteUsersPreferences(moment == "QuitProjectileClash");
  const std::string db = Bytes(DbPath());
  if (moment == "StartBox") {
    // a save the previous run was killed in left its temporary with a record no file holds
    std::ofstream(AppPaths.ProjectilesFolder + "." + ProjectileFileName + ".tolv-write-abcdef", std::ios::binary)
        << db << "1\tOwn Pellet\t0.177\t8.50\t0.0200\tGA2\n";
  }
  // what an earlier end kept: a setup, records beside the database, the database as
  // another program left it beside it, a link kept aside from the database's place, and
  // readings whose plain name the user has taken since
  const std::string keptSetup = AppPaths.DataFolder + "177 Airgun (unsaved 1).dat";
  const std::string keptRecords = AppPaths.ProjectilesFolder + "projectiles (unsaved 1).tsv";
  const std::string keptChanged = AppPaths.ProjectilesFolder + "projectiles (changed 1).tsv";
  const std::string keptLink = AppPaths.ProjectilesFolder + "projectiles (link 1).tsv";
  const std::string linkedTo = AppPaths.ProjectilesFolder + "elsewhere.tsv";
  const std::string keptReadings = AppPaths.DataFolder + "Readings (unsaved 1).txt";
  const std::string ownPellet = "1\tOwn Pellet\t0.177\t8.50\t0.0200\tGA2\n";
  if (moment == "ChangesKeptBox") {
    std::ofstream(keptSetup + KeptMark, std::ios::binary) << Bytes(SetupPath());
    std::ofstream(keptRecords + KeptMark, std::ios::binary) << db << ownPellet;
    std::ofstream(keptChanged + KeptMark, std::ios::binary) << db << ownPellet;
    std::filesystem::create_symlink(linkedTo, keptLink + KeptMark);
    std::ofstream(keptReadings + KeptMark, std::ios::binary) << "561.2\n";
    std::ofstream(keptReadings, std::ios::binary) << "the user's own\n";
  }
  if (moment == "ReplaceQuestion") std::ofstream(EarlierExport(), std::ios::binary) << "an earlier export\n";
  const bool deleteQuestion = moment == "DeleteQuestion" || moment == "DeleteFolderQuestion" ||
                              moment == "WriteProtectedQuestion" || moment == "DeleteAfterTheSignal";
  const bool nameTyped = moment == "RenameFileTyped" || moment == "RenameFolderTyped" ||
                         moment == "NewFolderTyped" || moment == "PrintRenameFileTyped";
  if (deleteQuestion || nameTyped) {
    std::filesystem::create_directories(OldExports());
    std::ofstream(OldExport(), std::ios::binary) << "an earlier export\n";
  }
  if (moment == "WriteProtectedQuestion") ::chmod(OldExports().c_str(), 0555);
  if (moment == "ResetKeptBox") std::ofstream(DbPath(), std::ios::binary | std::ios::app) << ownPellet;
  const std::string earlierReadings = AppPaths.DataFolder + "Readings (unsaved 1).txt";
  if (moment == "TwoReadingsTyped") std::ofstream(earlierReadings, std::ios::binary) << "561.2\n562.3\n563.1\n";
  const auto prefs = Keys(PrefsPath());
  const std::string setup = Bytes(SetupPath());

  const bool ran = RunProgram(moment == "WriteProtectedQuestion");
  ::chmod(OldExports().c_str(), 0755);
  ASSERT_TRUE(ran || killedLater) << Bytes(errors);
  if (nameTyped) {
    // the name half typed when the signal came is no file's or folder's: the file and the
    // folder holding it are as they were (a folder made by New Folder keeps Qt's name)
    EXPECT_NE(Bytes(errors).find("typed in the name editor: half\n"), std::string::npos) << Bytes(errors);
    EXPECT_EQ(Bytes(OldExport()), "an earlier export\n");
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(OldExports()))
      names.insert(entry.path().filename().string());
    const std::set<std::string> left =
        moment == "NewFolderTyped" ? std::set<std::string>{"New Folder", "old.csv"} : std::set<std::string>{"old.csv"};
    EXPECT_EQ(names, left);
    EXPECT_FALSE(PathTaken(UserFilesFolder() + "half"));
  }
  if (!ran) return;  // killed at its end: what was there is all there is to look at
  // the next start says "Changes Kept", naming each of names; the start after it, once
  // that was answered, says nothing
  const auto nextStartSays = [](std::initializer_list<const char*> names) {
    Messages.clear();
    ASSERT_TRUE(StartUp(0, nullptr));
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_EQ(Messages[0].title, "Changes Kept");
    for (const char* name : names)
      EXPECT_NE(Messages[0].text.find(name), std::string::npos) << name << "\n" << Messages[0].text;
  };
  const auto thenNothing = [] {
    ShutDown();
    EndPlatform();
    Messages.clear();
    ASSERT_TRUE(StartUp(0, nullptr));
    EXPECT_TRUE(Messages.empty()) << Messages[0].text;
  };

  EXPECT_EQ(Bytes(errors).find("left after the signal"), std::string::npos) << Bytes(errors);
  if (moment == "DeleteAfterTheSignal") {
    // the question Qt asked after the signal was answered at once
    EXPECT_NE(Bytes(errors).find("shown after the signal: Delete\n"), std::string::npos) << Bytes(errors);
  } else {
    EXPECT_EQ(Bytes(errors).find("shown after the signal"), std::string::npos) << Bytes(errors);
  }
  if (deleteQuestion && moment != "DeleteAfterTheSignal") {
    EXPECT_NE(Bytes(errors).find("signal as the delete question opens"), std::string::npos) << Bytes(errors);
  }
  if (deleteQuestion) {
    // the requester deleted nothing: the file and the folder with it are as they were
    EXPECT_EQ(Bytes(OldExport()), "an earlier export\n");
  }
  if (moment == "PopupOpen") {
    EXPECT_NE(Bytes(errors).find("popup open"), std::string::npos);
  }
  if (moment == "ReplaceQuestion") {
    EXPECT_NE(Bytes(errors).find("signal as the replace question opens"), std::string::npos) << Bytes(errors);
    EXPECT_EQ(Bytes(EarlierExport()), "an earlier export\n");  // the file asked about is as it was
  }
  if (*FindMoment(moment)->box != '\0') {
    EXPECT_NE(Bytes(errors).find(std::string("signal as ") + FindMoment(moment)->box + " opens"), std::string::npos);
  }
  const bool setupChanged = moment == "QuitQuestion" || moment == "UnsavedSetup" ||
                            moment == "MuzzleVelocityTyped" || moment == "QuitQueued" || moment == "OpenQueued" ||
                            moment == "ReplaceQuestion" || deleteQuestion || nameTyped ||
                            moment == "SaveAsAndPrintQueued";
  const bool saved = moment == "SaveQueued";
  auto prefsBefore = prefs, prefsAfter = Keys(PrefsPath());
  if (moment == "TwoReadingsTyped") {
    // the panel the user chose, shown: its stretch is held to the readings analysed (none)
    EXPECT_EQ(prefsAfter["PanelTab"], "8");
    for (const char* key : {"PanelTab", "STATS_FIRST", "STATS_LAST"}) {
      prefsBefore.erase(key);
      prefsAfter.erase(key);
    }
  }
  EXPECT_EQ(Differences(prefsBefore, prefsAfter, setupChanged || saved), std::vector<std::string>{})
      << Bytes(errors);
  if (saved) {
    // the save asked for before the signal is taken before the quit
    EXPECT_EQ(Keys(SetupPath())["MV"], "310.0") << Bytes(errors);
  } else {
    EXPECT_EQ(Bytes(SetupPath()), setup);  // the user's setup file is never written unasked
  }
  const std::string kept = AppPaths.DataFolder + "177 Airgun (unsaved 1).dat";
  if (setupChanged) {
    // the setup changed is kept beside it, for the next start to say
    EXPECT_EQ(Keys(kept + KeptMark)["MV"], "310.0") << Bytes(errors);
  } else if (moment != "ChangesKeptBox") {
    EXPECT_FALSE(PathTaken(kept + KeptMark));
  }
  if (moment == "ChangesKeptBox") {
    // the box the signal closed reached nobody: the marks stay, and the next start says it
    // again; once answered, each file loses its mark, the one whose plain name is taken
    // taking the next free name of its kind, as the box names it
    for (const std::string& marked : {keptSetup, keptRecords, keptChanged, keptReadings})
      EXPECT_TRUE(PathTaken(marked + KeptMark)) << marked << "\n" << Bytes(errors);
    EXPECT_EQ(LinkTarget(keptLink + KeptMark), linkedTo);
    Messages.clear();
    ASSERT_TRUE(StartUp(0, nullptr));
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_EQ(Messages[0].title, "Changes Kept");
    // each kind with the command that opens it, and what may be done with the files after
    for (const char* name : {"\r177 Airgun (unsaved 1).dat\r", "\rReadings (unsaved 2).txt\r",
                             "\rprojectiles (unsaved 1).tsv\r", "Merge Database Update",
                             "Setup > Open Existing Setup ...", "Setup > Save Current Setup as ...",
                             "Stats Menu > Open Data File", "may be deleted",
                             "the other side's version of the database is kept beside it, as it left it, in",
                             "\rprojectiles (changed 1).tsv\rTo take back the other side's records from it: Merge",
                             "it has kept the link as it is in", "\rprojectiles (link 1).tsv\r",
                             "The file the link leads to is left untouched."})
      EXPECT_NE(Messages[0].text.find(name), std::string::npos) << name << "\n" << Messages[0].text;
    // readings typed in the editor may never have had a file
    EXPECT_EQ(Messages[0].text.find("The files they were made to are as they were last saved"), std::string::npos)
        << Messages[0].text;
    EXPECT_EQ(Bytes(keptRecords), db + ownPellet);
    EXPECT_EQ(Bytes(keptChanged), db + ownPellet);
    EXPECT_EQ(LinkTarget(keptLink), linkedTo);  // the link as it is
    EXPECT_FALSE(PathTaken(linkedTo));
    EXPECT_TRUE(PathTaken(keptSetup));
    EXPECT_FALSE(PathTaken(keptSetup + KeptMark));
    EXPECT_EQ(Bytes(keptReadings), "the user's own\n");
    EXPECT_FALSE(PathTaken(keptReadings + KeptMark));
    EXPECT_EQ(Bytes(AppPaths.DataFolder + "Readings (unsaved 2).txt"), "561.2\n");
  }
  if (moment == "StartBox") {
    // the box the signal closed reached nobody: the records of the save cut short stay
    // marked, and the next start names them with the way back; once answered, never again
    EXPECT_EQ(Bytes(keptRecords + KeptMark), db + ownPellet) << Bytes(errors);
    nextStartSays({"\rprojectiles (unsaved 1).tsv\r", "Merge Database Update"});
    EXPECT_EQ(Bytes(keptRecords), db + ownPellet);
    thenNothing();
  }
  if (moment == "QuitProjectileClash" || moment == "SaveProjectileClash") {
    // the weight held here is written, and the file as the other program left it is kept
    // beside once; the box the signal closed reached nobody: the file keeps the mark, and
    // the next start names it with the way back; once answered, never again
    EXPECT_NE(Bytes(DbPath()).find("1\tJSB Exact\t0.177\t8.55\t"), std::string::npos) << Bytes(errors);
    const std::string beside = AppPaths.ProjectilesFolder + "projectiles (changed ";
    EXPECT_NE(Bytes(beside + "1).tsv" + KeptMark).find("1\tJSB Exact\t0.177\t8.60\t"), std::string::npos);
    for (const char* other : {"1).tsv", "2).tsv", "2).tsv.kept"}) EXPECT_FALSE(PathTaken(beside + other)) << other;
    nextStartSays({"\rprojectiles (changed 1).tsv\r", "the other side's version", "Merge Database Update"});
    EXPECT_NE(Bytes(beside + "1).tsv").find("1\tJSB Exact\t0.177\t8.60\t"), std::string::npos);
    thenNothing();
  }
  if (moment == "ResetKeptBox") {
    // the box the signal closed reached nobody: the database the reset replaced keeps the
    // mark, and the next start names it with the way back; once answered, never again
    const std::string replaced = AppPaths.ProjectilesFolder + "projectiles (replaced 1).tsv";
    EXPECT_EQ(Bytes(replaced + KeptMark), db + ownPellet) << Bytes(errors);
    EXPECT_EQ(Bytes(DbPath()), db);
    nextStartSays({"A restore or a reset", "\rprojectiles (replaced 1).tsv\r", "Merge Database Update"});
    EXPECT_EQ(Bytes(replaced), db + ownPellet);
    thenNothing();
  }
  if (moment == "UnsavedReadings") {
    const std::string readings = AppPaths.DataFolder + "Readings (unsaved 1).txt";
    EXPECT_EQ(Bytes(readings + KeptMark), "561.2\n562.3\n563.1\n") << Bytes(errors);
    Messages.clear();
    ASSERT_TRUE(StartUp(0, nullptr));
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_NE(Messages[0].text.find("\rReadings (unsaved 1).txt\r"), std::string::npos) << Messages[0].text;
    EXPECT_EQ(Bytes(readings), "561.2\n562.3\n563.1\n");
  }
  if (moment == "TwoReadingsTyped") {
    // kept as typed, beside the earlier end's file, and said at the next start; once
    // answered, never again
    const std::string readings = AppPaths.DataFolder + "Readings (unsaved 2).txt";
    EXPECT_EQ(Bytes(readings + KeptMark), "800\n801\n") << Bytes(errors);
    EXPECT_EQ(Bytes(earlierReadings), "561.2\n562.3\n563.1\n");
    Messages.clear();
    ASSERT_TRUE(StartUp(0, nullptr));
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_EQ(Messages[0].title, "Changes Kept");
    EXPECT_NE(Messages[0].text.find("\rReadings (unsaved 2).txt\r"), std::string::npos) << Messages[0].text;
    EXPECT_NE(Messages[0].text.find("Stats Menu > Open Data File"), std::string::npos) << Messages[0].text;
    EXPECT_EQ(Bytes(readings), "800\n801\n");
    // the way the box names brings them back into the editor, the note saying they are too
    // few for statistics
    Messages.clear();
    QueueFileDialogAnswer(readings);
    EXPECT_TRUE(HandleContextMenuItem(134));  // Stats Menu > Open Data File
    EXPECT_EQ(GetGadgetText(EdStats), "800\n801");
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_EQ(Messages[0].title, "Too Few Readings") << Messages[0].text;
    ShutDown();
    EndPlatform();
    Messages.clear();
    ASSERT_TRUE(StartUp(0, nullptr));
    EXPECT_TRUE(Messages.empty()) << Messages[0].text;
  }
  if (moment == "CloneNameTyped") {
    EXPECT_NE(Bytes(DbPath()).find("1\tJSB Mine\t0.177\t"), std::string::npos) << Bytes(errors);
  }
  if (setupChanged) {
    // the next start says where the changes are, once, and they stand there as a setup
    Messages.clear();
    ASSERT_TRUE(StartUp(0, nullptr));
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_EQ(Messages[0].title, "Changes Kept");
    EXPECT_NE(Messages[0].text.find("\r177 Airgun (unsaved 1).dat\r"), std::string::npos) << Messages[0].text;
    EXPECT_EQ(Keys(kept)["MV"], "310.0");
    EXPECT_FALSE(PathTaken(kept + KeptMark));
    ShutDown();
    EndPlatform();
    Messages.clear();
    ASSERT_TRUE(StartUp(0, nullptr));
    EXPECT_TRUE(Messages.empty());
  }
  if (moment == "SignalWhileTheListWaits") {
    // the list waited for the other program's file until the signal ended it; the weight
    // typed is written once the file held still, at the quit
    EXPECT_NE(Bytes(errors).find("signal while the list waits"), std::string::npos) << Bytes(errors);
    EXPECT_NE(Bytes(DbPath()).find("1\tJSB Exact\t0.177\t8.55\t"), std::string::npos) << Bytes(errors);
  }
  if (moment == "ProjectileWeightTyped") {
    // typed counts as typed: the record holds it, as after Tab
    EXPECT_NE(Bytes(DbPath()).find("1\tJSB Exact\t0.177\t9.34\t"), std::string::npos) << Bytes(errors);
  }
}

INSTANTIATE_TEST_SUITE_P(Moments, EndBySignal,
                         testing::ValuesIn([] {
                           std::vector<Row> rows;
                           for (const Moment& m : Moments())
                             for (int signal : {SIGTERM, SIGHUP, SIGINT}) rows.push_back({m.name, signal});
                           for (const char* moment : {"RenameFileTyped", "RenameFolderTyped", "NewFolderTyped"})
                             rows.push_back({moment, SIGTERM, true});
                           return rows;
                         }()),
                         RowName);

}  // namespace ending

// The program's part of a row (tests/app/main.cpp starts it when the row's moment is in
// the environment): the start, the user's steps each when the program waits for one, the
// signal, the loop and the end, as tolv's Main runs them.
int RunEndingRow() {
  using namespace ending;
  const Moment* moment = FindMoment(std::getenv("TOLV_ENDING_MOMENT"));
  const char* signal = std::getenv("TOLV_ENDING_SIGNAL");
  if (moment == nullptr || signal == nullptr) return 2;
  SignalToSend = std::atoi(signal);
  InitPlatform();
  InstallMessageBoxDialog();
  AskToEndOnSignals();
  qApp->installEventFilter(new ShownAfterTheSignal);
  if (*moment->box != '\0') {
    SignalAtBoxTitle = moment->box;
    SetMessageBoxHook(SignalAsBoxOpens);
  }
  if (!StartUp(0, nullptr)) return 1;
  for (const std::function<void()>& step : moment->steps) WhenIdle(step);
  WhenIdle(SendSignal);  // with a box: only when it never came, for the row to fail and not wait
  RunToTheEnd();
}

static const bool EndingRowRegistered = (RunEndingChild = RunEndingRow, true);
