// The program asked to end by SIGTERM (a logout, a shutdown), SIGHUP (a closed terminal)
// or SIGINT (Ctrl+C), run as the user runs it on a home folder of its own: it ends as a quit
// that asks nothing, writing the projectile records it owes, or those another program's
// emptying of the file would lose, and leaving the preferences as the user last accepted
// them. Beside another program that keeps rewriting the database, the quit still ends by
// itself, the records owed in the database or in a file beside it that it names.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "app/startup.h"
#include "data/preferences.h"
#include "data/projectile_db.h"
#include "platform/base/files.h"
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
  // goes to a file, or to the pipe of that write end (the test holding the read end).
  // With ignored, that signal is ignored from its start, as nohup ignores SIGHUP.
  pid_t program = -1;
  std::string errors;
  void StartProgram(int ignored = 0, int pipeEnd = -1) {
    errors = home + "stderr.txt";
    program = ::fork();
    if (program == 0) {
      const int fd = pipeEnd >= 0 ? pipeEnd : ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ::dup2(fd, 2);
      ResetSignalsForProgram(ignored);
      ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
      char* argv[] = {const_cast<char*>(TOLV_PROGRAM), nullptr};
      ::execv(argv[0], argv);
      ::_exit(127);
    }
    ASSERT_GT(program, 0);
  }
  // The signal, then the program's end (at most limit seconds: a hang): true when it ended
  // by itself, status 0.
  bool Terminate(int signal = SIGTERM, int limit = 30) {
    ::kill(program, signal);
    int status = 0;
    for (int waited = 0; waited < limit * 100; ++waited) {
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
  // The setup's projectile, missing from the database an earlier run left (lacking the
  // line of the built-in one), is put back at the start while another copy holds the
  // folder's lock: the record is owed. Then the other copy ends.
  static constexpr const char* OwedLine = "1\tJSB Exact\t0.177\t8.44\t0.0195\tGA2\n";
  void StartOwingARecord(std::string& builtIn, std::string& lacking) {
    WriteQuietPreferences();
    const std::string line = OwedLine;
    builtIn = Bytes(Db());
    lacking = builtIn;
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
  }
};

// The setup's projectile, missing from the database, is put back at the start while
// another copy holds the folder's lock: the record is owed. The other copy ends, a
// SIGTERM comes: the program writes the record and ends by itself.
TEST_F(Termination, AProgramOwingRecordsWritesThem) {
  std::string builtIn, lacking;
  ASSERT_NO_FATAL_FAILURE(StartOwingARecord(builtIn, lacking));
  EXPECT_TRUE(Terminate()) << Bytes(errors);
  EXPECT_EQ(Bytes(Db()), builtIn);
  // the copy the quit put beside before its wait went once the database held the record
  for (const auto& entry : std::filesystem::directory_iterator(AppPaths.ProjectilesFolder))
    EXPECT_EQ(entry.path().filename().string().find("(unsaved"), std::string::npos) << entry.path();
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
  // kept with the mark the next start names until the box is answered, which comes next
  ASSERT_TRUE(WaitForName(IN_MOVED_TO, std::string("projectiles (unsaved 1).tsv") + KeptMark));
  EXPECT_TRUE(Terminate(GetParam())) << Bytes(errors);
  // the run counter aside, the file is as the user left it
  auto withoutRuns = [](std::string text) {
    const size_t at = text.find("NRUNS = ");
    if (at != std::string::npos) text.erase(at, text.find('\n', at) - at);
    return text;
  };
  EXPECT_EQ(withoutRuns(Bytes(prefs)), withoutRuns(accepted));
}

// The signals the process ignores ("SigIgn" of its status: one bit per signal, in hex).
uint64_t IgnoredSignals(pid_t process) {
  std::ifstream status("/proc/" + std::to_string(process) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("SigIgn:", 0) == 0) return std::stoull(line.substr(7), nullptr, 16);
  return 0;
}

// Started with the signal ignored (nohup, a script's background job): once the program
// runs, it still ignores it, and ends by another signal as by any.
TEST_P(TerminationBySignal, ASignalIgnoredAtTheStartStaysIgnored) {
  WriteQuietPreferences();
  Watch();
  StartProgram(GetParam());
  ASSERT_TRUE(WaitFor(IN_CLOSE_NOWRITE, false));  // the start read the database: the handlers are set
  const uint64_t bit = uint64_t{1} << (GetParam() - 1);
  EXPECT_NE(IgnoredSignals(program) & bit, 0u);
  ::kill(program, GetParam());
  EXPECT_TRUE(Terminate(GetParam() == SIGTERM ? SIGINT : SIGTERM)) << Bytes(errors);
}

// The terminal gone with the reader of the standard error output: what the end writes
// there (a database emptied by another program, written again) fails as a write, and the
// program still ends by itself.
TEST_P(TerminationBySignal, EndsWithTheReaderOfItsErrorsGone) {
  WriteQuietPreferences();
  const std::string builtIn = Bytes(Db());
  WriteDbLongAgo(builtIn);
  int ends[2];
  ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
  Watch();
  StartProgram(0, ends[1]);
  ::close(ends[1]);
  ASSERT_TRUE(WaitFor(IN_CLOSE_NOWRITE, false));
  ::close(ends[0]);
  std::ofstream(Db(), std::ios::binary | std::ios::trunc).close();
  EXPECT_TRUE(Terminate(GetParam()));
  EXPECT_EQ(Bytes(Db()), builtIn);
}

INSTANTIATE_TEST_SUITE_P(Signals, TerminationBySignal, testing::Values(SIGTERM, SIGHUP, SIGINT),
                         [](const testing::TestParamInfo<int>& info) {
                           return std::string(info.param == SIGTERM ? "SIGTERM" : info.param == SIGHUP ? "SIGHUP"
                                                                                                        : "SIGINT");
                         });

// Another program keeping the database fresh, the way a sync tool does: every period it
// rewrites the file in place (the same file, emptied, then written in pieces that end
// inside a line), each version the file as it found it plus a record of its own named for
// the version. It stops once the file at the path is no longer the one it writes into
// (TOLV put a new file in its place), as a tool that notices would, or when told to.
class BusyWriter {
 public:
  BusyWriter(std::string path, std::chrono::milliseconds period) : path_(std::move(path)), period_(period) {}
  ~BusyWriter() { Stop(); }

  // Takes what the file holds now for its versions and begins; false when it cannot read it.
  bool Begin() {
    const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat s {};
    if (fd < 0 || ::fstat(fd, &s) != 0) {
      if (fd >= 0) ::close(fd);
      return false;
    }
    inode_ = s.st_ino;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) base_.append(buffer, static_cast<size_t>(n));
    ::close(fd);
    thread_ = std::thread([this] { Run(); });
    return true;
  }
  // Until n versions stand at the path, or the writer stopped.
  void WaitForVersions(int n) {
    std::unique_lock<std::mutex> hold(mutex_);
    changed_.wait(hold, [&] { return landed_ >= n || done_; });
  }
  void Stop() {
    {
      std::lock_guard<std::mutex> hold(mutex_);
      stop_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
  }

  static std::string OwnLine(int version) {
    return "1\tWriter Pellet " + std::to_string(version) + "\t0.177\t8.44\t0.0195\tGA2\n";
  }
  // Version 0: the file as the writer found it.
  std::string Version(int version) const { return version == 0 ? base_ : base_ + OwnLine(version); }
  // The versions that may stand as the writer's last: the last one written whole while the
  // file at the path was its own; the one it was writing when TOLV replaced the file; and
  // the one before the last (a write can end between TOLV's last look and its rename, which
  // no program can tell apart from one that ended before the look).
  std::vector<int> LastVersions() const {
    std::vector<int> versions = {landed_};
    if (landed_ > 0) versions.push_back(landed_ - 1);
    if (unsure_ > 0) versions.push_back(unsure_);
    return versions;
  }

 private:
  void Run() {
    for (int version = 1;; ++version) {
      const int fd = ::open(path_.c_str(), O_WRONLY | O_CLOEXEC);
      struct stat s {};
      const bool own = fd >= 0 && ::fstat(fd, &s) == 0 && s.st_ino == inode_;
      if (own) Note([&] { unsure_ = version; });
      const bool wrote = own && WriteInPieces(fd, Version(version));
      if (fd >= 0) ::close(fd);
      const bool still = wrote && ::stat(path_.c_str(), &s) == 0 && s.st_ino == inode_;
      if (still) Note([&] { landed_ = version, unsure_ = 0; });
      std::unique_lock<std::mutex> hold(mutex_);
      if (!still || stop_ || changed_.wait_for(hold, period_, [&] { return stop_; })) break;
    }
    Note([&] { done_ = true; });
  }
  // Empties the open file and writes bytes into it in three pieces, each but the last
  // ending inside a line.
  static bool WriteInPieces(int fd, const std::string& bytes) {
    if (::ftruncate(fd, 0) != 0) return false;
    size_t at = 0;
    for (size_t piece = 1; piece <= 3; ++piece) {
      size_t end = piece == 3 ? bytes.size() : bytes.size() * piece / 3;
      while (end < bytes.size() && end > 0 && bytes[end - 1] == '\n') ++end;
      if (::pwrite(fd, bytes.data() + at, end - at, static_cast<off_t>(at)) != static_cast<ssize_t>(end - at))
        return false;
      at = end;
      if (piece < 3) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }
  template <typename Step>
  void Note(Step step) {
    {
      std::lock_guard<std::mutex> hold(mutex_);
      step();
    }
    changed_.notify_all();
  }

  std::string path_;
  std::chrono::milliseconds period_;
  std::string base_;
  ino_t inode_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool stop_ = false;
  bool done_ = false;
  int landed_ = 0;  // the last version written whole while the file at the path was its own
  int unsure_ = 0;  // the version being written, or written into a file TOLV has replaced since
};

// The lines of a file's bytes, blank ones left out.
std::set<std::string> LinesOf(const std::string& bytes) {
  std::set<std::string> lines;
  for (size_t at = 0, end; at < bytes.size(); at = end + 1) {
    end = std::min(bytes.find('\n', at), bytes.size());
    if (end > at) lines.insert(bytes.substr(at, end - at));
  }
  return lines;
}

// The writer's period in milliseconds; the signal.
using BusyRow = std::tuple<int, int>;
class QuitBesideABusyWriter : public Termination, public testing::WithParamInterface<BusyRow> {};

// The program owes the setup's projectile (the folder was locked when its start put it
// back); another program rewrites the database in place every period and keeps on; the
// signal comes. The program ends by itself, and the record owed is in the database (written
// once the file held still, or taken as it was after the waits) or in a file beside it that
// the standard error output names; so is the writer's last version, whole.
TEST_P(QuitBesideABusyWriter, EndsWithTheRecordsInTheDatabaseOrNamedBesideIt) {
  const auto [period, signal] = GetParam();
  std::string builtIn, lacking;
  ASSERT_NO_FATAL_FAILURE(StartOwingARecord(builtIn, lacking));
  BusyWriter writer(Db(), std::chrono::milliseconds(period));
  ASSERT_TRUE(writer.Begin());
  writer.WaitForVersions(2);
  const bool ended = Terminate(signal, 120);  // a hang guard only: the waits are bounded by the settle clock
  writer.Stop();
  const std::string said = Bytes(errors);
  ASSERT_TRUE(ended) << said;

  // the database, and each file beside it that the program names (kept marked until a
  // start has said it)
  std::vector<std::set<std::string>> files = {LinesOf(Bytes(Db()))};
  std::string owedBeside;  // the name of the file beside that holds the record owed
  for (const auto& entry : std::filesystem::directory_iterator(AppPaths.ProjectilesFolder)) {
    const std::string name = entry.path().string();
    const std::string mark = KeptMark;
    const bool marked = name.size() > mark.size() && name.substr(name.size() - mark.size()) == mark;
    const std::string plain = marked ? name.substr(0, name.size() - mark.size()) : name;
    if (name == Db() || said.find(plain) == std::string::npos) continue;
    files.push_back(LinesOf(Bytes(name)));
    if (files.back().count(std::string(OwedLine).substr(0, std::strlen(OwedLine) - 1)) > 0)
      owedBeside = FileNamePart(plain);
  }
  const auto kept = [&files](const std::string& bytes) {
    const std::set<std::string> lines = LinesOf(bytes);
    return std::any_of(files.begin(), files.end(), [&](const std::set<std::string>& file) {
      return std::includes(file.begin(), file.end(), lines.begin(), lines.end());
    });
  };
  EXPECT_TRUE(kept(OwedLine)) << said;
  const std::vector<int> last = writer.LastVersions();
  EXPECT_TRUE(std::any_of(last.begin(), last.end(), [&](int v) { return kept(writer.Version(v)); }))
      << "the writer's version " << last.front() << "\n" << said;
  if (owedBeside.empty()) return;
  // nobody read what the end said: the next start names the file that holds the record,
  // and how to get it back
  Messages.clear();
  ASSERT_TRUE(StartUp(0, nullptr));
  const auto report = std::find_if(Messages.begin(), Messages.end(),
                                   [](const RecordedMessage& m) { return m.title == "Changes Kept"; });
  ASSERT_NE(report, Messages.end()) << said;
  EXPECT_NE(report->text.find("\r" + owedBeside + "\r"), std::string::npos) << report->text;
  EXPECT_NE(report->text.find("Merge Database Update (Projectiles > Database Management ...)"), std::string::npos);
  EXPECT_TRUE(PathTaken(AppPaths.ProjectilesFolder + owedBeside));
}

INSTANTIATE_TEST_SUITE_P(Writers, QuitBesideABusyWriter,
                         testing::Combine(testing::Values(200, 1000), testing::Values(SIGTERM, SIGINT)),
                         [](const testing::TestParamInfo<BusyRow>& info) {
                           return "Every" + std::to_string(std::get<0>(info.param)) + "ms_" +
                                  (std::get<1>(info.param) == SIGTERM ? "SIGTERM" : "SIGINT");
                         });

// The system calls in which the main thread sleeps (the quit's wait for a file to hold
// still) and in which it waits for input in the event loop, its start done.
const std::vector<long> SleepCalls = {
#ifdef SYS_nanosleep
    SYS_nanosleep,
#endif
    SYS_clock_nanosleep};
const std::vector<long> PollCalls = {
#ifdef SYS_poll
    SYS_poll,
#endif
    SYS_ppoll};
// Polls every 5 ms until the main thread of the process is blocked in one of calls (/proc
// names the one a blocked thread is in); false after a minute (a hang guard).
bool WaitUntilBlockedIn(const std::vector<long>& calls, pid_t process) {
  for (int polls = 0; polls < 12000; ++polls) {
    std::ifstream in("/proc/" + std::to_string(process) + "/syscall");
    long call = -1;
    if (in >> call && std::find(calls.begin(), calls.end(), call) != calls.end()) return true;  // "running" reads as none
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

class KilledInTheQuitsWait : public Termination, public testing::WithParamInterface<int> {};

// The program owes the setup's projectile (as after an edit closed in Select Projectile);
// another program rewrites the database every 0.4 s, so that it never holds still; a
// logout's signal comes, then its SIGKILL while the quit waits for the file: the record
// owed is on disk all the same, beside the database, put there before the wait, and the
// next start names it.
TEST_P(KilledInTheQuitsWait, TheRecordsOwedAreBesideTheDatabaseAndSaid) {
  std::string builtIn, lacking;
  ASSERT_NO_FATAL_FAILURE(StartOwingARecord(builtIn, lacking));
  BusyWriter writer(Db(), std::chrono::milliseconds(400));
  ASSERT_TRUE(writer.Begin());
  writer.WaitForVersions(2);
  ASSERT_TRUE(WaitUntilBlockedIn(PollCalls, program));  // the start's own waits are over
  ::kill(program, GetParam());
  const bool waiting = WaitUntilBlockedIn(SleepCalls, program);
  ::kill(program, SIGKILL);
  ::waitpid(program, nullptr, 0);
  program = -1;
  writer.Stop();
  ASSERT_TRUE(waiting) << Bytes(errors);

  const std::string owed = std::string(OwedLine).substr(0, std::strlen(OwedLine) - 1);
  const std::string beside = "projectiles (unsaved 1).tsv";
  EXPECT_EQ(LinesOf(Bytes(AppPaths.ProjectilesFolder + beside + KeptMark)).count(owed), 1u) << Bytes(errors);
  Messages.clear();
  ASSERT_TRUE(StartUp(0, nullptr));
  const auto report = std::find_if(Messages.begin(), Messages.end(),
                                   [](const RecordedMessage& m) { return m.title == "Changes Kept"; });
  ASSERT_NE(report, Messages.end());
  EXPECT_NE(report->text.find("\r" + beside + "\r"), std::string::npos) << report->text;
  EXPECT_EQ(LinesOf(Bytes(AppPaths.ProjectilesFolder + beside)).count(owed), 1u);
}

INSTANTIATE_TEST_SUITE_P(Logouts, KilledInTheQuitsWait, testing::Values(SIGHUP, SIGTERM),
                         [](const testing::TestParamInfo<int>& info) {
                           return std::string(info.param == SIGHUP ? "SIGHUP" : "SIGTERM");
                         });

}  // namespace
