// Which copies of TOLV still run, told from the files beside the projectile database and
// from the processes of this machine, and the steps a copy takes there while another
// holds the folder's lock: what a start keeps for a running copy, the one file a copy
// makes for itself, and the names a kept file is said by and takes.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "data/file_steps.h"
#include "data/paths.h"
#include "data/projectile_db.h"
#include "data/projectile_file.h"
#include "platform/base/files.h"
#include "resources/embedded.h"
#include "tests/data/projectile_test_home.h"

using d3test::Messages;
using d3test::ReadBytes;
using d3test::WriteBytes;

namespace {

namespace fs = std::filesystem;

class RunningCopiesTest : public d3test::TempHomeTest {
 protected:
  std::string Db() const { return ProjectileDbPath(); }
  std::string Folder() const { return AppPaths.ProjectilesFolder; }
  std::string CopyFile(const std::string& copy) const { return Folder() + ".projectiles.tsv.copy-" + copy; }
  static std::string BuiltIn() {
    const EmbeddedFile* f = FindEmbeddedFile("projectiles/projectiles.tsv");
    return f ? std::string(reinterpret_cast<const char*>(f->data), f->size) : std::string();
  }
  // The files beside the database that name a running copy.
  std::vector<std::string> CopyFiles() const {
    std::vector<std::string> names;
    for (const FolderEntry& e : ListFolder(Folder(), ".projectiles.tsv.copy-*")) names.push_back(e.name);
    return names;
  }
  // A start, after a quit or a kill: nothing looked at yet.
  static void Start() {
    ForgetProjectileDbFile();
    LoadProjectileDb();
  }
};

// Another running program, as a child process: one that holds the lock of a copy's file
// beside the database, as a copy of an earlier version that named itself by a token does,
// or a copy of this test program's file at another path (the program file it runs,
// replaced since when asked), which runs until it is ended.
class OtherProgram {
 public:
  // Holds the lock of file until ended.
  static OtherProgram HoldingLock(const std::string& file) {
    OtherProgram p;
    WriteBytes(file, "");
    int ready[2];
    if (::pipe(ready) != 0) return p;
    p.pid_ = ::fork();
    if (p.pid_ == 0) {
      const char c = LockFile(file) >= 0 ? 'y' : 'n';
      (void)!::write(ready[1], &c, 1);
      ::pause();
      ::_exit(0);
    }
    char c = 'n';
    p.running_ = ::read(ready[0], &c, 1) == 1 && c == 'y';
    ::close(ready[0]);
    ::close(ready[1]);
    return p;
  }
  // Runs a copy of this program's file at program, which waits at its end for a reader
  // of its report (a FIFO nobody opens); with replaced, that file is replaced once it runs.
  static OtherProgram CopyOfThisProgram(const std::string& program, bool replaced) {
    OtherProgram p;
    const std::string report = program + ".fifo";
    std::error_code error;
    fs::create_directories(fs::path(program).parent_path(), error);
    if (!fs::copy_file("/proc/self/exe", program, error) || ::mkfifo(report.c_str(), 0600) != 0) return p;
    int exec[2];
    if (::pipe2(exec, O_CLOEXEC) != 0) return p;
    p.pid_ = ::fork();
    if (p.pid_ == 0) {
      const std::string output = "--gtest_output=xml:" + report;
      ::execl(program.c_str(), program.c_str(), "--gtest_filter=-*", output.c_str(), static_cast<char*>(nullptr));
      (void)!::write(exec[1], "n", 1);
      ::_exit(127);
    }
    ::close(exec[1]);
    char failed;
    p.running_ = p.pid_ > 0 && ::read(exec[0], &failed, 1) == 0;  // its program file runs
    ::close(exec[0]);
    if (replaced) {  // a new version put in its place, as an upgrade does
      WriteBytes(program + ".new", "a newer version\n");
      p.running_ = p.running_ && ::rename((program + ".new").c_str(), program.c_str()) == 0;
    }
    return p;
  }
  OtherProgram(OtherProgram&& other) noexcept : pid_(other.pid_), running_(other.running_) { other.pid_ = -1; }
  ~OtherProgram() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  pid_t Pid() const { return pid_; }
  bool Running() const { return running_; }

 private:
  OtherProgram() = default;
  pid_t pid_ = -1;
  bool running_ = false;
};

// A copy of an earlier version still running beside this one keeps its version of the
// database ("projectiles (kept 1).tsv") and its entry in the record of second names
// through this copy's start, however it names itself: by a token whose first character is
// a digit (or all of them), holding its file's lock, or by its process number, whatever
// program file that process runs (another path, a file replaced since it started). A
// token's file nobody holds is an ended copy's: its version and its file go.
TEST_F(RunningCopiesTest, AnEarlierVersionsRunningCopyKeepsItsVersionWhateverItsNameOrProgramFile) {
  enum Shape { TokenLocked, TokenEnded, ProgramElsewhere, ProgramReplaced };
  struct Row {
    const char* what;
    Shape shape;
    const char* token;
  };
  const Row rows[] = {
      {"a token with a digit first, its file locked", TokenLocked, "7q2b9x"},
      {"a token of digits alone, its file locked", TokenLocked, "402815"},
      {"a token with a digit first, its file held by nobody", TokenEnded, "3kd8wa"},
      {"a process number, its program file at another path", ProgramElsewhere, ""},
      {"a process number, its program file replaced since it started", ProgramReplaced, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    TearDown();
    SetUp();
    Start();
    const std::string kept = Folder() + "projectiles (kept 1).tsv";
    std::vector<OtherProgram> others;
    std::string copy = row.token;
    if (row.shape == TokenLocked) {
      others.push_back(OtherProgram::HoldingLock(CopyFile(copy)));
    } else if (row.shape == TokenEnded) {
      WriteBytes(CopyFile(copy), "");  // killed: its file is left
    } else {
      others.push_back(OtherProgram::CopyOfThisProgram(home_ + "/other build/tolv", row.shape == ProgramReplaced));
      copy = std::to_string(others.back().Pid());
    }
    ASSERT_TRUE(others.empty() || others.back().Running());
    WriteBytes(kept, BuiltIn());
    const timespec aged[2] = {{::time(nullptr) - 120, 0}, {::time(nullptr) - 120, 0}};
    ::utimensat(AT_FDCWD, kept.c_str(), aged, 0);
    FileStamp stamp;
    ASSERT_TRUE(QueryFileStamp(kept, stamp));
    ASSERT_TRUE(projectile_file::ChangeSecondNames(Db(), [&](std::vector<projectile_file::SecondName>& names) {
      names.push_back({"projectiles (kept 1).tsv", copy, stamp, true, {}});
      return true;
    }));
    Start();
    const bool runs = row.shape != TokenEnded;
    EXPECT_EQ(fs::exists(kept), runs);
    const std::vector<projectile_file::SecondName> names = projectile_file::ReadSecondNames(Db());
    EXPECT_EQ(names.size(), runs ? 1u : 0u);
    if (!names.empty()) EXPECT_EQ(names[0].copy, copy);
    if (row.token[0] != '\0') EXPECT_EQ(fs::exists(CopyFile(copy)), runs);
    EXPECT_TRUE(Messages().empty()) << Messages()[0].text;
  }
}

// This copy's own process number, whatever a record names by it, is an ended copy's: it
// names itself by its token.
TEST_F(RunningCopiesTest, ThisProcesssNumberNamesNoRunningCopy) {
  EXPECT_FALSE(projectile_file::CopyRunning(Db(), std::to_string(::getpid())));
  const pid_t parent = ::getpid();
  const pid_t child = ::fork();
  if (child == 0) ::_exit(projectile_file::CopyRunning(ProjectileDbPath(), std::to_string(parent)) ? 0 : 1);
  int status = -1;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);  // to another process, it runs
}

// A save that keeps another program's version by a second name makes this copy's own file
// once, and holds one lock on it: one file beside the database, however many saves and
// whatever error an earlier step left to be seen.
TEST_F(RunningCopiesTest, ACopyMakesOneFileOfItsOwn) {
  Start();
  MakeFolder(Folder());  // an earlier step's error left to be seen: the folder was there
  ASSERT_EQ(errno, EEXIST);
  std::string why;
  const std::string token = projectile_file::ThisCopy(Db(), why);
  ASSERT_FALSE(token.empty()) << why;
  EXPECT_EQ(CopyFiles(), std::vector<std::string>{".projectiles.tsv.copy-" + token});
  for (const char* theirs : {"Theirs", "Theirs Again"}) {
    WriteBytes(Db(), BuiltIn() + "1\t" + theirs + "\t0.177\t9.00\t0.0200\tGA2\n");  // another program's save
    d3test::LetTheFileSettle();
    ProjectileDb.DbWeight[FindProjectile("JSB Exact", 0.177)] += 0.01f;
    ASSERT_TRUE(SaveProjectileDb()) << ProjectileDbSaveRefusal();
  }
  ASSERT_TRUE(fs::exists(Folder() + "projectiles (kept 2).tsv"));
  const std::vector<std::string> files = CopyFiles();
  ASSERT_EQ(files.size(), 1u) << files[0] << " and " << files[1];
  EXPECT_TRUE(projectile_file::IsThisCopy(files[0].substr(files[0].rfind('-') + 1)));
  CheckProjectileDbAtQuit();
  EXPECT_TRUE(CopyFiles().empty());
}

// Another running copy writes its entry into the record of second names while this copy
// waits for the database's lock to change it: this copy reads the record once it holds
// the lock, so both entries are there.
TEST_F(RunningCopiesTest, AnEntryAnotherCopyWritesWhileThisOneWaitsForTheLockStays) {
  Start();
  int told[2], said[2];
  ASSERT_EQ(::pipe(told), 0);
  ASSERT_EQ(::pipe(said), 0);
  const pid_t other = ::fork();
  if (other == 0) {
    FileSteps = {};
    ForgetProjectileDbFile();
    const int lock = LockFolder(AppPaths.ProjectilesFolder);  // the database's lock, held
    char c = lock >= 0 ? 'l' : 'n';
    (void)!::write(said[1], &c, 1);
    (void)!::read(told[0], &c, 1);
    UnlockFolder(lock);
    const bool written =
        projectile_file::ChangeSecondNames(ProjectileDbPath(), [](std::vector<projectile_file::SecondName>& names) {
          names.push_back({"projectiles (kept 2).tsv", "other1", {}, true, {}});
          return true;
        });
    c = written ? 'd' : 'n';
    (void)!::write(said[1], &c, 1);
    ::_exit(0);
  }
  char c = 'n';
  ASSERT_EQ(::read(said[0], &c, 1), 1);
  ASSERT_EQ(c, 'l');
  char written = 'n';
  FileSteps.whileWaiting = [&](int round) {
    if (round == 1 && ::write(told[1], "g", 1) == 1) (void)!::read(said[0], &written, 1);
  };
  EXPECT_TRUE(projectile_file::ChangeSecondNames(Db(), [](std::vector<projectile_file::SecondName>& names) {
    names.push_back({"projectiles (kept 1).tsv", "mine01", {}, true, {}});
    return true;
  }));
  FileSteps = {};
  ASSERT_EQ(::waitpid(other, nullptr, 0), other);
  for (int fd : {told[0], told[1], said[0], said[1]}) ::close(fd);
  EXPECT_EQ(written, 'd');
  std::vector<std::string> entries;
  for (const projectile_file::SecondName& n : projectile_file::ReadSecondNames(Db()))
    entries.push_back(n.name + " " + n.copy);
  EXPECT_EQ(entries,
            (std::vector<std::string>{"projectiles (kept 2).tsv other1", "projectiles (kept 1).tsv mine01"}));
}

// The lock another running copy holds on the database's folder while it writes there,
// taken as the link's message opens; -1 none. And whether that message reaches nobody.
int OtherCopysLock = -1;
bool TakeTheLock = false, ReachesNobody = false;
int TakeLockAsItOpens(const std::string& title, const std::string& text, int flags) {
  if (TakeTheLock && OtherCopysLock < 0) OtherCopysLock = LockFolder(AppPaths.ProjectilesFolder);
  return d3test::RecordMessage(title, text, flags);
}
bool MessageReachesNobody() { return ReachesNobody; }

// A start that finds a link that leads nowhere in the database's place keeps the link aside as a file bearing
// the kept mark and says so, by the name the link bears once that message was answered
// (where an earlier version's file took "projectiles (link 1).tsv", the next free one). The
// mark goes once answered, by a step under the folder's lock: while another copy holds
// that lock, and when the message reached nobody (an end closed it), it stays, for the
// next start to say.
TEST_F(RunningCopiesTest, TheLinkKeptAsideIsSaidByTheNameItEndsWith) {
  struct Row {
    const char* what;
    bool lockHeld, reachesNobody, earlierTaken;
  };
  const Row rows[] = {
      {"answered", false, false, false},
      {"answered, the first name an earlier version's", false, false, true},
      {"answered while another copy holds the folder's lock", true, false, false},
      {"reached nobody", false, true, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    TearDown();
    SetUp();
    const std::string elsewhere = home_ + "/elsewhere.tsv";  // a file of no records, once
    fs::create_symlink(elsewhere, Db());
    if (row.earlierTaken) WriteBytes(Folder() + "projectiles (link 1).tsv", "an earlier version's\n");
    const std::string named = Folder() + (row.earlierTaken ? "projectiles (link 2).tsv" : "projectiles (link 1).tsv");
    OtherCopysLock = -1;
    TakeTheLock = row.lockHeld;
    ReachesNobody = row.reachesNobody;
    SetMessageBoxHook(TakeLockAsItOpens);
    SetMessageReachedNobodyHook(MessageReachesNobody);
    Start();
    SetMessageReachedNobodyHook(nullptr);
    UnlockFolder(OtherCopysLock);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].title, "Projectile Database Link...");
    EXPECT_NE(Messages()[0].text.find("\r" + named + "\r(the file it leads to"), std::string::npos)
        << Messages()[0].text;
    const bool unmarked = !row.lockHeld && !row.reachesNobody;
    EXPECT_EQ(LinkTarget(unmarked ? named : named + KeptMark), elsewhere);
    EXPECT_FALSE(PathTaken(unmarked ? named + KeptMark : named));
    EXPECT_FALSE(fs::exists(elsewhere));  // never written through
    if (row.earlierTaken) EXPECT_EQ(ReadBytes(Folder() + "projectiles (link 1).tsv"), "an earlier version's\n");
  }
}

}  // namespace
