// The program asked to end by SIGTERM (a logout, a shutdown), SIGHUP (a closed terminal)
// or SIGINT (Ctrl+C), run as the user runs it on a home folder of its own: it ends as a quit
// that asks nothing, writing the projectile records it owes, or those another program's
// emptying of the file would lose, and leaving the preferences as the user last accepted
// them.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "data/preferences.h"
#include "data/projectile_db.h"
#include "platform/base/text.h"
#include "shell_test_home.h"

namespace {

std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class Termination : public ProgramTest {
 protected:
  std::string Db() const { return AppPaths.ProjectilesFolder + ProjectileFileName; }

  // Watches the Projectiles folder: the database read through, the folder opened (a look
  // at its lock or its names).
  int watch = -1;
  void Watch() {
    watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, AppPaths.ProjectilesFolder.c_str(), IN_CLOSE_NOWRITE | IN_OPEN), 0);
  }
  // Waits (at most 20 s) for an event of mask on the database (folder: on the folder itself).
  bool WaitFor(uint32_t mask, bool folder) { return WaitForName(mask, folder ? "" : ProjectileFileName); }
  // Waits (at most 20 s) for an event of mask on the file of that name in the folder ("": the
  // folder itself).
  bool WaitForName(uint32_t mask, const std::string& file) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < end) {
      pollfd p{watch, POLLIN, 0};
      if (::poll(&p, 1, 100) <= 0) continue;
      alignas(inotify_event) char buffer[4096];
      const ssize_t n = ::read(watch, buffer, sizeof buffer);
      for (ssize_t at = 0; at < n;) {
        const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
        const std::string name = e->len > 0 ? e->name : "";
        if ((e->mask & mask) != 0 && name == file) return true;
        at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
      }
    }
    return false;
  }

  // The program, started on the home folder without a display; its standard error output
  // goes to a file.
  pid_t program = -1;
  std::string errors;
  void StartProgram() {
    errors = home + "stderr.txt";
    program = ::fork();
    if (program == 0) {
      const int fd = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ::dup2(fd, 2);
      ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
      char* argv[] = {const_cast<char*>(TOLV_PROGRAM), nullptr};
      ::execv(argv[0], argv);
      ::_exit(127);
    }
    ASSERT_GT(program, 0);
  }
  // The signal, then the program's end (at most 30 s): true when it ended by itself, status 0.
  bool Terminate(int signal = SIGTERM) {
    ::kill(program, signal);
    int status = 0;
    for (int waited = 0; waited < 3000; ++waited) {
      if (::waitpid(program, &status, WNOHANG) == program) {
        program = -1;
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
  void TearDown() override {
    if (program > 0) {
      ::kill(program, SIGKILL);
      ::waitpid(program, nullptr, 0);
    }
    if (watch >= 0) ::close(watch);
    ProgramTest::TearDown();
  }
  // The database written a while ago, as an earlier run left it.
  void WriteDbLongAgo(const std::string& bytes) {
    std::ofstream(Db(), std::ios::binary | std::ios::trunc) << bytes;
    const timespec aged[2] = {{std::time(nullptr) - 120, 0}, {std::time(nullptr) - 120, 0}};
    ::utimensat(AT_FDCWD, Db().c_str(), aged, 0);
  }
};

// The setup's projectile, missing from the database, is put back at the start while
// another copy holds the folder's lock: the record is owed. The other copy ends, a
// SIGTERM comes: the program writes the record and ends by itself.
TEST_F(Termination, AProgramOwingRecordsWritesThem) {
  WriteQuietPreferences();
  const std::string line = "1\tJSB Exact\t0.177\t8.44\t0.0195\tGA2\n";
  const std::string builtIn = Bytes(Db());
  std::string lacking = builtIn;
  lacking.erase(lacking.find(line), line.size());
  WriteDbLongAgo(lacking);
  Watch();
  const int lock = LockFolder(AppPaths.ProjectilesFolder);
  ASSERT_GE(lock, 0);
  StartProgram();
  ASSERT_TRUE(WaitFor(IN_CLOSE_NOWRITE, false));  // the start read the database
  ASSERT_TRUE(WaitFor(IN_OPEN, true));             // and tries for the lock to write it
  std::this_thread::sleep_for(std::chrono::seconds(1));  // the write refused: owed
  EXPECT_EQ(Bytes(Db()), lacking);
  UnlockFolder(lock);
  EXPECT_TRUE(Terminate()) << Bytes(errors);
  EXPECT_EQ(Bytes(Db()), builtIn);
}

class TerminationBySignal : public Termination, public testing::WithParamInterface<int> {};

// Another program empties the database while the program runs; a signal comes at once:
// the quit waits for the file to hold still, keeps it aside and writes the 243 records
// held in its place, and says so on the standard error output.
TEST_P(TerminationBySignal, AnEmptiedDatabaseIsWrittenAtTheEnd) {
  WriteQuietPreferences();
  const std::string builtIn = Bytes(Db());
  WriteDbLongAgo(builtIn);
  Watch();
  StartProgram();
  ASSERT_TRUE(WaitFor(IN_CLOSE_NOWRITE, false));
  std::ofstream(Db(), std::ios::binary | std::ios::trunc).close();
  EXPECT_TRUE(Terminate(GetParam())) << Bytes(errors);
  EXPECT_EQ(Bytes(Db()), builtIn);
  EXPECT_NE(Bytes(errors).find("Damaged Projectile Database...:\nThe projectile database\n" + Db() + "\nis empty."),
            std::string::npos)
      << Bytes(errors);
}

// A save the previous run was killed in left its temporary with a record no file holds: the
// start keeps it beside the database and says so in a box, before it reads the preferences.
// A signal comes while that box is up: the preferences keep the user's values (here each
// unlike its default), not the defaults the program holds before it reads them.
TEST_P(TerminationBySignal, AStartsBoxLeavesThePreferences) {
  WriteQuietPreferences();
  ASSERT_TRUE(StartUp(0, nullptr));
  DisplayOptions.LineThickness = 4;
  DisplayOptions.PlotLineColour = 0;
  PanelState.TableStep = 25;
  ShutDown();
  EndPlatform();
  const std::string prefs = AppPaths.PrefsFolder + PreferencesFileName;
  const std::string accepted = Bytes(prefs);
  std::ofstream(AppPaths.ProjectilesFolder + "." + ProjectileFileName + ".tolv-write-abcdef", std::ios::binary)
      << Bytes(Db()) << "1\tOwn Pellet\t0.177\t8.50\t0.0200\tGA2\n";
  Watch();
  ASSERT_GE(::inotify_add_watch(watch, AppPaths.ProjectilesFolder.c_str(), IN_MASK_ADD | IN_MOVED_TO), 0);
  StartProgram();
  ASSERT_TRUE(WaitForName(IN_MOVED_TO, "projectiles (unsaved 1).tsv"));  // the box comes next
  EXPECT_TRUE(Terminate(GetParam())) << Bytes(errors);
  // the run counter aside, the file is as the user left it
  auto withoutRuns = [](std::string text) {
    const size_t at = text.find("NRUNS = ");
    if (at != std::string::npos) text.erase(at, text.find('\n', at) - at);
    return text;
  };
  EXPECT_EQ(withoutRuns(Bytes(prefs)), withoutRuns(accepted));
}

INSTANTIATE_TEST_SUITE_P(Signals, TerminationBySignal, testing::Values(SIGTERM, SIGHUP, SIGINT),
                         [](const testing::TestParamInfo<int>& info) {
                           return std::string(info.param == SIGTERM ? "SIGTERM" : info.param == SIGHUP ? "SIGHUP"
                                                                                                        : "SIGINT");
                         });

}  // namespace
