// The versions of the projectile database kept by second names, and the waits: what a
// run leaves beside the database over any number of kills, what a start then says, a save
// held for a file another program is writing, and the quit beside such a writer; which
// copies of TOLV still run, and the steps a copy takes while another holds the folder's
// lock.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "data/file_steps.h"
#include "data/paths.h"
#include "data/projectile_db.h"
#include "data/projectile_file.h"
#include "platform/base/text.h"
#include "resources/embedded.h"
#include "tests/data/projectile_test_home.h"

using d3test::Messages;
using d3test::ReadBytes;
using d3test::WriteBytes;

namespace {

namespace fs = std::filesystem;

class ProjectileSecondNamesTest : public d3test::TempHomeTest {
 protected:
  std::string Db() const { return ProjectileDbPath(); }
  std::string Beside(const std::string& what) const {
    return AppPaths.ProjectilesFolder + "projectiles (" + what + " 1).tsv";
  }
  static std::string BuiltIn() {
    const EmbeddedFile* f = FindEmbeddedFile("projectiles/projectiles.tsv");
    return f ? std::string(reinterpret_cast<const char*>(f->data), f->size) : std::string();
  }
  // Every file beside the database, hidden or not, but its backup.
  static std::vector<std::string> BesideTheDatabase() {
    std::vector<std::string> names;
    for (const FolderEntry& e : ListFolder(AppPaths.ProjectilesFolder, "*"))
      if (e.name != "projectiles.tsv" && e.name != "projectiles.tsv.bak") names.push_back(e.name);
    return names;
  }
  static std::string Said() {
    std::string said;
    for (const d3test::ShownMessage& m : Messages()) said += m.title + "|" + m.text + "\n";
    return said;
  }
  // A start, after a quit or a kill: nothing looked at yet.
  static void Start() {
    ForgetProjectileDbFile();
    LoadProjectileDb();
  }
  static void Weigh(const char* name, float weight) {
    const int64_t i = FindProjectile(name, 0.177);
    ASSERT_GE(i, 0) << name;
    ProjectileDb.DbWeight[i] = weight;
  }
  static std::string WeightOf(const char* name) {
    const int64_t i = FindProjectile(name, 0.177);
    return i < 0 ? "" : FormatReal(ProjectileDb.DbWeight[i], 2);
  }
};

// Twenty rounds of a start, an edit in Select Projectile, its Close and a kill at once
// (or a delete, a restore or a reset in its place): each start says nothing, nothing of
// the runs is left beside the database, and the database holds the last edit. A
// restore and a reset keep what they replaced, as they say at once.
TEST_F(ProjectileSecondNamesTest, RoundsOfAnEditAndAKillLeaveNothingBesideAndSayNothing) {
  enum Command { Edit, Delete, Restore, Reset };
  for (const Command command : {Edit, Delete, Restore, Reset}) {
    SCOPED_TRACE(command == Edit ? "edit" : command == Delete ? "delete" : command == Restore ? "restore" : "reset");
    TearDown();
    SetUp();
    ProvisionProjectileFiles();
    for (int round = 1; round <= 20; ++round) {
      Messages().clear();
      Start();
      EXPECT_EQ(Said(), "") << "round " << round;
      const float weight = 8.0f + static_cast<float>(round) / 100.0f;
      Weigh("JSB Exact", weight);
      if (command == Delete) DeleteProjectileRecord(FindProjectile("AA Field", 0.177));
      ASSERT_TRUE(SaveProjectileDb()) << ProjectileDbSaveRefusal();  // the Close
      if (command == Restore) {
        d3test::LetTheFileSettle(ProjectileDbBackupPath());
        std::string why;
        ASSERT_TRUE(RestoreProjectileDbFromBackup(&why)) << why;
      }
      if (command == Reset) {
        ASSERT_TRUE(ResetProjectileDb());
      }
      // killed here: no quit
    }
    Messages().clear();
    Start();
    EXPECT_EQ(Said(), "");
    std::vector<std::string> beside = BesideTheDatabase();
    if (command == Restore || command == Reset) {
      std::erase_if(beside, [](const std::string& n) { return n.starts_with("projectiles (replaced "); });
      EXPECT_EQ(WeightOf("JSB Exact"), "8.44");
    } else {
      EXPECT_EQ(WeightOf("JSB Exact"), "8.20");
      EXPECT_EQ(FindProjectile("AA Field", 0.177) >= 0, command != Delete);
    }
    EXPECT_TRUE(beside.empty()) << beside[0];
  }
}

// With the descriptors a process may hold at 256, 300 saves, each over a version another
// program wrote since the last: every save writes, and one version is kept at a time, so
// nothing piles up while TOLV runs; the quit leaves nothing beside the database.
TEST_F(ProjectileSecondNamesTest, SavesOverVersionsAnotherProgramWroteHoldNothingOpenAndKeepOneVersion) {
  LoadProjectileDb();
  const pid_t child = ::fork();
  if (child == 0) {
    const rlimit limit{256, 256};
    if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) ::_exit(100);
    int failed = 0;
    for (int i = 0; i < 300; ++i) {
      // another program adds a record to what is there
      const std::string name = "Theirs " + FormatInteger(i);
      WriteBytes(Db(), ReadBytes(Db()) + "1\t" + name + "\t0.177\t9.00\t0.0200\tGA2\n");
      d3test::LetTheFileSettle();
      if (i >= DbAddLimit - 243) DeleteProjectileRecord(FindProjectile(name, 0.177));  // the database stays below its limit
      Weigh("JSB Exact", 8.0f + static_cast<float>(i % 50) / 100.0f + 0.5f);
      if (!SaveProjectileDb() || ProjectileDbOwed()) ++failed;
      if (ListFolder(AppPaths.ProjectilesFolder, "projectiles (kept *).tsv").size() > 1) ++failed;
    }
    CheckProjectileDbAtQuit();
    ::_exit(failed > 99 ? 99 : failed);
  }
  int status = -1;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "saves that failed or kept a version too many";
  EXPECT_TRUE(BesideTheDatabase().empty()) << BesideTheDatabase()[0];
  EXPECT_NE(ReadBytes(Db()).find("1\tTheirs 0\t0.177\t9.00\t"), std::string::npos);
}

// A Close while another program's write settles writes nothing and says nothing; TOLV's
// own look from the event loop writes it once the file has held still, with no action of
// the user's, so a kill after that loses nothing. A file that keeps changing past the
// settle time and one more gets the records beside it, said once, and the database gets
// them once it holds still.
TEST_F(ProjectileSecondNamesTest, AHeldCloseIsWrittenByTOLVsOwnLook) {
  for (const bool keepsChanging : {false, true}) {
    SCOPED_TRACE(keepsChanging ? "keeps changing" : "held still");
    TearDown();
    SetUp();
    // TOLV's clock from the real moment, moved on only by the test: however long a step
    // takes, the file settles when the test says
    const int64_t start = projectile_file::SteadyClockNs();
    ProjectileSettleClock.now = [start] { return start + d3test::SettleClockAhead(); };
    LoadProjectileDb();
    const std::string theirs = BuiltIn() + "1\tTheirs\t0.177\t9.00\t0.0200\tGA2\n";
    WriteBytes(Db(), theirs);  // another program's write, a moment ago
    Weigh("JSB Exact", 8.55f);
    EXPECT_TRUE(SaveProjectileDb());  // the Close: held
    EXPECT_TRUE(ProjectileDbOwed());
    EXPECT_EQ(ReadBytes(Db()), theirs);
    LookAgainAtProjectileDb();  // a tick at once: still settling
    EXPECT_EQ(ReadBytes(Db()), theirs);
    for (int tick = 0; keepsChanging && tick < 3; ++tick) {
      WriteBytes(Db(), theirs + std::string(static_cast<size_t>(tick + 1), '\n'));
      d3test::SettleClockAhead() += projectile_file::StampSettleNs - 1;
      LookAgainAtProjectileDb();
    }
    if (keepsChanging) {
      EXPECT_NE(ReadBytes(Beside("unsaved")).find("1\tJSB Exact\t0.177\t8.55\t"), std::string::npos);

      ASSERT_EQ(Messages().size(), 1u);
      EXPECT_EQ(Messages()[0].text, "\rThe projectile database could not be written to\r" + Db() +
                                        "\r(another program wrote it a moment ago)\r\rSo that they are not lost, it "
                                        "has written the 243 records it holds, with the changes made since, to\r" +
                                        Beside("unsaved") + "\rTOLV keeps them for the next save.");
    }
    d3test::PassSettleTime();
    LookAgainAtProjectileDb();  // held still: written
    EXPECT_FALSE(ProjectileDbOwed());
    EXPECT_NE(ReadBytes(Db()).find("1\tJSB Exact\t0.177\t8.55\t"), std::string::npos);
    EXPECT_NE(ReadBytes(Db()).find("1\tTheirs\t0.177\t9.00\t"), std::string::npos);
    EXPECT_EQ(Messages().size(), keepsChanging ? 1u : 0u) << Said();
    Start();  // after a kill
    EXPECT_EQ(WeightOf("JSB Exact"), "8.55");
  }
}

// The quit while another program's save into the database pauses inside a line or
// after emptying it: the file is kept aside and said, and the program then ends its save
// into it. The next run says once, when that file holds still, what that save brought that
// the database lacks (its new record, and its changed one unless the quit took it from
// the cut file; never the edit made here), and a second start says nothing.
TEST_F(ProjectileSecondNamesTest, AWriteEndedIntoAFileKeptAtTheQuitIsSaidAtTheNextStart) {
  for (const size_t pausedAt : {size_t{0}, size_t{4000}}) {
    SCOPED_TRACE(pausedAt == 0 ? "emptied" : "inside a line");
    TearDown();
    SetUp();
    LoadProjectileDb();
    Weigh("JSB Exact", 8.55f);  // an edit here, not yet saved
    std::string theirs = BuiltIn() + "1\tTheirs\t0.177\t9.00\t0.0200\tGA2\n";
    theirs = ReplaceText(theirs, "1\tAA Field\t0.177\t8.40\t", "1\tAA Field\t0.177\t8.41\t");
    const int writer = ::open(Db().c_str(), O_WRONLY | O_TRUNC);
    ASSERT_GE(writer, 0);
    ASSERT_EQ(::write(writer, theirs.data(), pausedAt), static_cast<ssize_t>(pausedAt));
    d3test::LetTheFileSettle();  // its pause
    CheckProjectileDbAtQuit();
    ASSERT_EQ(Messages().size(), 1u) << Said();
    EXPECT_EQ(Messages()[0].title, "Damaged Projectile Database...");
    EXPECT_EQ(ReadBytes(Beside("damaged")), theirs.substr(0, pausedAt));
    const std::string rest = theirs.substr(pausedAt);
    ASSERT_EQ(::write(writer, rest.data(), rest.size()), static_cast<ssize_t>(rest.size()));
    ::close(writer);
    // the whole records of the cut file (its changed one among them) were taken at the quit
    const std::string lacks = pausedAt == 0 ? "2 records" : "1 record";
    const std::string named = pausedAt == 0 ? "\"0.177, AA Field\"\r" : "";
    Messages().clear();
    Start();
    EXPECT_EQ(WeightOf("AA Field"), pausedAt == 0 ? "8.40" : "8.41");
    d3test::LetTheFileSettle(Beside("damaged"));  // the save it ended there holds still
    LoadProjectileDb();
    ASSERT_EQ(Messages().size(), 1u) << Said();
    EXPECT_EQ(Messages()[0].text, "\rAnother program wrote to a version of the projectile database\r" + Db() +
                                      "\rafter TOLV had put the records it holds in its place.\rThat version is kept "
                                      "as it is, as\r" + Beside("damaged") + "\rThe database lacks " + lacks +
                                      " that program wrote there:\r" + named + "\"0.177, Theirs\"\r\rMerge Database "
                                      "Update (Projectiles > Database Management ...) adds those whose calibre and "
                                      "name the database does not hold; the values of the others are changed in "
                                      "Select Projectile.");
    EXPECT_EQ(ReadBytes(Beside("damaged")), theirs);
    EXPECT_EQ(WeightOf("JSB Exact"), "8.55");
    Messages().clear();
    Start();
    EXPECT_EQ(Said(), "");
  }
}

// A version written into is said once its record no longer names it: a start that cannot
// write the record (a read-only folder, a full disk) says nothing, and the first start
// that can says it once.
TEST_F(ProjectileSecondNamesTest, AStartThatCannotWriteTheRecordSaysNothing) {
  LoadProjectileDb();
  const std::string theirs = BuiltIn() + "1\tTheirs\t0.177\t9.00\t0.0200\tGA2\n";
  WriteBytes(Db(), theirs);  // another program's save
  d3test::LetTheFileSettle();
  Weigh("JSB Exact", 8.55f);
  ASSERT_TRUE(SaveProjectileDb());
  WriteBytes(Beside("kept"), theirs + "1\tLate\t0.177\t9.30\t0.0230\tGA2\n");  // its late write
  for (int start = 1; start <= 3; ++start) {
    SCOPED_TRACE("start " + std::to_string(start));
    Messages().clear();
    ForgetProjectileDbFile();
    d3test::LetTheFileSettle(Beside("kept"));
    FileSteps = {};
    if (start < 3) FileSteps.failAt = 1;  // the record's write, the start's first file step
    LoadProjectileDb();
    FileSteps = {};
    EXPECT_EQ(Messages().size(), start < 3 ? 0u : 1u) << Said();
  }
  Messages().clear();
  Start();
  EXPECT_EQ(Said(), "");
}

// The record of second names is a file like any other (a damaged disk, a restore, a sync
// tool, another version may leave it wrong): a start acts on no file it names but those
// TOLV gives beside the database, whatever the stamps and the copy it gives them. The
// database, its backup, the record itself and the user's files stay as they were, and
// nothing is said.
TEST_F(ProjectileSecondNamesTest, ARecordNamingFilesTOLVNeverKeepsLeavesThemAsTheyWere) {
  const std::string folder = AppPaths.ProjectilesFolder;
  const std::string record = folder + ".projectiles.tsv.second-names";
  const std::string note = "1\tNote\t0.177\t9.00\t0.0200\tGA2\n";
  const std::vector<std::pair<std::string, std::string>> files = {
      {"projectiles.tsv", BuiltIn() + "1\tMine\t0.177\t8.10\t0.0210\tGA2\n"},
      {"projectiles.tsv.bak", BuiltIn()},
      {".projectiles.tsv.second-names", ""},
      {"notes.txt", note},
      {"projectiles (kept 01).tsv", note},
      {"projectiles (kept 1).tsv.bak", note},
      {"projectiles (unsaved 1).tsv", note},  // the user's records a quit kept
  };
  const timespec aged[2] = {{::time(nullptr) - 120, 0}, {::time(nullptr) - 120, 0}};
  for (const bool emptyStamp : {true, false}) {
    SCOPED_TRACE(emptyStamp ? "empty stamps" : "stamps of another version");
    for (const auto& [name, bytes] : files) WriteBytes(folder + name, bytes);
    // an empty stamp and a copy that runs nothing; or each file's stamp but for its size
    // (written into since), not said
    std::string text;
    for (const auto& [name, bytes] : files) {
      FileStamp stamp;
      QueryFileStamp(folder + name, stamp);
      text += "@\t" + name + "\t" + (emptyStamp ? "0\t\t\t\t\t\t0\n"
                                                 : "ended1\t" + FormatInteger(stamp.device) + "\t" +
                                                       FormatInteger(stamp.inode) + "\t" +
                                                       FormatInteger(stamp.size + 1) + "\t" +
                                                       FormatInteger(stamp.modifiedSeconds) + "\t0\t0\n");
    }
    WriteBytes(record, text);
    std::vector<std::string> before;
    for (const auto& [name, bytes] : files) {
      ::utimensat(AT_FDCWD, (folder + name).c_str(), aged, 0);
      before.push_back(ReadBytes(folder + name));
    }
    Messages().clear();
    Start();
    for (size_t i = 0; i < files.size(); ++i) EXPECT_TRUE(ReadBytes(folder + files[i].first) == before[i]) << files[i].first;
    EXPECT_EQ(Said(), "");
    EXPECT_EQ(WeightOf("Mine"), "8.10");
  }
}

// Another copy, still running, keeps the version another program saved for that program's
// late writes, and this copy saves twice over other programs' versions meanwhile: each
// save keeps the version it replaces and lets its own earlier one go, never the other
// copy's. Once the other copy has ended (killed), this copy's next look says what a late
// write brought into its version, or lets the version go when nothing was written; its
// quit leaves nothing else beside the database.
TEST_F(ProjectileSecondNamesTest, AnotherRunningCopysVersionIsLeftToItUntilItEnds) {
  for (const bool lateWrite : {true, false}) {
    SCOPED_TRACE(lateWrite ? "a late write into it" : "nothing written into it");
    TearDown();
    SetUp();
    LoadProjectileDb();  // this copy's start
    int ready[2], go[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(go), 0);
    const pid_t other = ::fork();
    if (other == 0) {
      FileSteps = {};
      ForgetProjectileDbFile();
      LoadProjectileDb();  // the other copy's start
      WriteBytes(Db(), BuiltIn() + "1\tTheirs\t0.177\t9.00\t0.0200\tGA2\n");  // another program's save
      d3test::LetTheFileSettle();
      Weigh("AA Field", 8.61f);
      char c = SaveProjectileDb() && fs::exists(Beside("kept")) ? 'y' : 'n';
      (void)!::write(ready[1], &c, 1);
      (void)!::read(go[0], &c, 1);
      ::_exit(0);  // killed: no quit
    }
    char kept = 'n';
    ASSERT_EQ(::read(ready[0], &kept, 1), 1);
    ASSERT_EQ(kept, 'y');
    const std::string folder = AppPaths.ProjectilesFolder;
    for (const float weight : {8.62f, 8.63f}) {
      d3test::LetTheFileSettle();  // the other copy's save, then another program's
      Weigh("JSB Exact", weight);
      ASSERT_TRUE(SaveProjectileDb()) << ProjectileDbSaveRefusal();
      WriteBytes(Db(), ReadBytes(Db()) + "1\tMore " + FormatReal(weight, 2) + "\t0.177\t9.00\t0.0200\tGA2\n");
    }
    EXPECT_TRUE(fs::exists(Beside("kept")));  // the other copy's
    EXPECT_FALSE(fs::exists(folder + "projectiles (kept 2).tsv"));
    EXPECT_TRUE(fs::exists(folder + "projectiles (kept 3).tsv"));
    if (lateWrite) {
      WriteBytes(Beside("kept"), ReadBytes(Beside("kept")) + "1\tLate\t0.177\t9.30\t0.0230\tGA2\n");
      d3test::LetTheFileSettle(Beside("kept"));
    }
    (void)!::write(go[1], "x", 1);
    ASSERT_EQ(::waitpid(other, nullptr, 0), other);
    for (int fd : {ready[0], ready[1], go[0], go[1]}) ::close(fd);
    EXPECT_EQ(Said(), "");
    LoadProjectileDb();  // a redraw's look
    EXPECT_EQ(fs::exists(Beside("kept")), lateWrite);
    if (lateWrite) {
      ASSERT_EQ(Messages().size(), 1u) << Said();
      EXPECT_NE(Messages()[0].text.find("\r" + Beside("kept") + "\rThe database lacks 1 record that program wrote "
                                        "there:\r\"0.177, Late\"\r"),
                std::string::npos)
          << Messages()[0].text;
    } else {
      EXPECT_EQ(Said(), "");
    }
    Messages().clear();
    CheckProjectileDbAtQuit();
    EXPECT_EQ(Said(), "");
    std::vector<std::string> beside = BesideTheDatabase();
    std::erase(beside, "projectiles (kept 1).tsv");
    EXPECT_TRUE(beside.empty()) << beside[0];
  }
}

// A copy holds the database's lock while it makes its own file and locks it: a start
// meanwhile never takes that file, not yet locked, for an ended copy's.
TEST_F(ProjectileSecondNamesTest, ACopyMakingItsOwnFileIsNotTakenForOneThatEnded) {
  Start();
  const std::string file = AppPaths.ProjectilesFolder + ".projectiles.tsv.copy-makes1";
  int ready[2], go[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(go), 0);
  const pid_t other = ::fork();
  if (other == 0) {
    const int lock = LockFolder(AppPaths.ProjectilesFolder);  // the database's lock
    char c = lock >= 0 && ::open(file.c_str(), O_RDONLY | O_CREAT | O_EXCL, 0644) >= 0 ? 'y' : 'n';  // its file made
    (void)!::write(ready[1], &c, 1);
    (void)!::read(go[0], &c, 1);
    c = LockFile(file) >= 0 ? 'y' : 'n';  // then locked, and the database's lock given back
    UnlockFolder(lock);
    (void)!::write(ready[1], &c, 1);
    (void)!::read(go[0], &c, 1);
    ::_exit(0);
  }
  char made = 'n', locked = 'n';
  ASSERT_EQ(::read(ready[0], &made, 1), 1);
  ASSERT_EQ(made, 'y');
  // the other copy goes on while this start waits on the database's lock
  const auto goOn = [&] {
    if (locked == 'n' && ::write(go[1], "x", 1) == 1) (void)!::read(ready[0], &locked, 1);
  };
  FileSteps = {};
  FileSteps.whileWaiting = [&](int) { goOn(); };
  Start();
  FileSteps = {};
  goOn();
  EXPECT_EQ(locked, 'y');
  EXPECT_TRUE(fs::exists(file));
  EXPECT_TRUE(projectile_file::CopyRunning(Db(), "makes1"));
  (void)!::write(go[1], "x", 1);
  ASSERT_EQ(::waitpid(other, nullptr, 0), other);
  for (int fd : {ready[0], ready[1], go[0], go[1]}) ::close(fd);
}

// Whether no running copy (this one either) holds the database's lock at this moment.
bool LockFree() {
  const int lock = LockFolder(AppPaths.ProjectilesFolder);
  UnlockFolder(lock);
  return lock >= 0;
}

// Whether the record of second names names a version this copy keeps.
bool RecordNamesOurs() {
  const std::vector<projectile_file::SecondName> names = projectile_file::ReadSecondNames(ProjectileDbPath());
  return std::any_of(names.begin(), names.end(),
                     [](const projectile_file::SecondName& n) { return projectile_file::IsThisCopy(n.copy); });
}

// Another running copy of TOLV, as a child process. It starts; told to, it saves an edit
// over the version another program wrote, which it keeps by a second name. Where that save
// waits on this copy's lock it says so ('w') and goes on only once told; with paused, it
// stops where it has named its version in the record and not yet given it the name ('p'),
// and goes on once told. It then runs (its own file locked) until ended, without its quit.
class RunningCopy {
 public:
  explicit RunningCopy(bool paused) {
    if (::pipe(said_) != 0 || ::pipe(told_) != 0) return;
    pid_ = ::fork();
    if (pid_ != 0) return;
    FileSteps = {};
    ForgetProjectileDbFile();
    LoadProjectileDb();  // its start
    Say('r');
    Heard();  // save
    d3test::LetTheFileSettle();
    ProjectileDb.DbWeight[FindProjectile("AA Field", 0.177)] = 8.61f;
    bool waited = false, stopped = !paused;
    FileSteps.whileWaiting = [&](int) {
      if (!std::exchange(waited, true)) Say('w'), Heard();
    };
    FileSteps.beforeStep = [&](int) {
      if (!stopped && RecordNamesOurs() && LockFree()) stopped = true, Say('p'), Heard();
    };
    const bool saved = SaveProjectileDb();
    FileSteps = {};
    Say(saved ? 'd' : 'n');
    Heard();  // the end
    ::_exit(0);
  }
  ~RunningCopy() { End(); }
  bool Started() { return pid_ > 0 && Heard() == 'r'; }
  // Tells it to save: 'd' once saved, or 'w' or 'p' where it waits.
  char Save() {
    Say('s');
    return state_ = Heard();
  }
  // Lets a save that waits go on, and waits for its end.
  void GoOn() {
    if (state_ != 'w' && state_ != 'p') return;
    Say('g');
    state_ = Heard();
  }
  bool Waits() const { return state_ == 'w' || state_ == 'p'; }
  void End() {
    if (pid_ <= 0) return;
    Say('e');
    ::waitpid(pid_, nullptr, 0);
    for (int fd : {said_[0], said_[1], told_[0], told_[1]}) ::close(fd);
    pid_ = -1;
  }

 private:
  // the child says on said_ and hears on told_; the parent the other way round
  void Say(char c) { (void)!::write(pid_ == 0 ? said_[1] : told_[1], &c, 1); }
  char Heard() {
    char c = 0;
    return ::read(pid_ == 0 ? told_[0] : said_[0], &c, 1) == 1 ? c : 0;
  }
  pid_t pid_ = -1;
  int said_[2] = {-1, -1}, told_[2] = {-1, -1};
  char state_ = 0;
};

// Two running copies change the record of second names at one moment, this one stepping
// in at a step of its own where another copy keeps a version by its second name: while
// this copy's save has read the record to name its own version, while it has named it and
// not yet given it that name, while a start's look drops a version an ended copy kept,
// and while a damaged version is marked said. Each change is read and written in one hold
// of the database's lock, the other copy waiting, and a name one copy named is not named
// again: once both are done, the other copy's version is there and named in the record as
// its own (so left to it while it runs), and every version kept beside the database is
// named.
TEST_F(ProjectileSecondNamesTest, TwoCopiesKeepingVersionsAtOneMomentKeepEachOthersInTheRecord) {
  enum Moment { NamingOwn, BeforeGivingOwn, StartDropsEnded, MarkingSaid };
  for (const Moment moment : {NamingOwn, BeforeGivingOwn, StartDropsEnded, MarkingSaid}) {
    SCOPED_TRACE(moment == NamingOwn         ? "naming its own"
                 : moment == BeforeGivingOwn ? "before giving its own"
                 : moment == StartDropsEnded ? "a start dropping an ended copy's"
                                             : "marking a damaged one said");
    TearDown();
    SetUp();
    const std::string folder = AppPaths.ProjectilesFolder;
    LoadProjectileDb();  // this copy's start
    RunningCopy other(moment == BeforeGivingOwn);
    ASSERT_TRUE(other.Started());
    if (moment == StartDropsEnded) {  // a version a copy that ended kept, nobody wrote into since
      WriteBytes(Beside("kept"), BuiltIn());
      FileStamp stamp;
      ASSERT_TRUE(QueryFileStamp(Beside("kept"), stamp));
      ASSERT_TRUE(projectile_file::ChangeSecondNames(Db(), [&](std::vector<projectile_file::SecondName>& names) {
        names.push_back({"projectiles (kept 1).tsv", "ended1", stamp, true, {}});
        return true;
      }));
    }
    const std::string theirs = BuiltIn() + "1\tTheirs\t0.177\t9.00\t0.0200\tGA2\n";
    WriteBytes(Db(), moment == MarkingSaid ? BuiltIn().substr(0, 4000) : theirs);  // another program's save
    d3test::LetTheFileSettle();
    Weigh("JSB Exact", 8.55f);
    // the other copy's save: at this copy's first step, or (marking said) its first once
    // the damage was said, or before this copy's save; let go on at this copy's first step
    // that holds no lock (where its own version is named, when the other one paused there)
    bool asked = moment == BeforeGivingOwn;
    if (asked) {
      ASSERT_EQ(other.Save(), 'p');
    }
    FileSteps = {};
    FileSteps.beforeStep = [&](int) {
      if (!asked && (moment != MarkingSaid || !Messages().empty())) {
        asked = true;
        other.Save();
      } else if (asked && other.Waits() && LockFree() && (moment != BeforeGivingOwn || RecordNamesOurs())) {
        other.GoOn();
      }
    };
    if (moment == StartDropsEnded) {
      Start();
    } else {
      SaveProjectileDb();
    }
    FileSteps = {};
    other.GoOn();
    // this copy's next save, of records a save refused because the other copy wrote first
    d3test::LetTheFileSettle();
    EXPECT_TRUE(SaveProjectileDb()) << ProjectileDbSaveRefusal();
    const std::vector<projectile_file::SecondName> names = projectile_file::ReadSecondNames(Db());
    std::string record;
    for (const projectile_file::SecondName& n : names) record += n.name + " " + n.copy + "\n";
    EXPECT_TRUE(std::any_of(names.begin(), names.end(), [&](const projectile_file::SecondName& n) {
      return !projectile_file::IsThisCopy(n.copy) && n.copy != "ended1" && fs::exists(folder + n.name);
    })) << record;
    for (const std::string& file : BesideTheDatabase()) {
      if (!file.starts_with("projectiles (")) continue;
      EXPECT_TRUE(std::any_of(names.begin(), names.end(), [&](const auto& n) { return n.name == file; }))
          << file << " is named by no entry of\n" << record;
    }
    other.End();
  }
}

// A name this copy named for the version it replaces, taken by another program's file
// before the name is given: that file is never replaced; the write waits, nothing said,
// the records owed, and the next save keeps the version under another name.
TEST_F(ProjectileSecondNamesTest, ANameTakenBeforeItIsGivenIsNeverGivenOverAFile) {
  LoadProjectileDb();
  const std::string theirs = BuiltIn() + "1\tTheirs\t0.177\t9.00\t0.0200\tGA2\n";
  WriteBytes(Db(), theirs);  // another program's save
  d3test::LetTheFileSettle();
  Weigh("JSB Exact", 8.55f);
  const std::string note = "a note of the user's\n";
  FileSteps.beforeStep = [&](int) {
    if (RecordNamesOurs() && LockFree() && !fs::exists(Beside("kept"))) WriteBytes(Beside("kept"), note);
  };
  EXPECT_TRUE(SaveProjectileDb());
  FileSteps = {};
  EXPECT_EQ(ProjectileDbSaveRefusal(), projectile_file::ProjectileFileChanged);
  EXPECT_TRUE(ProjectileDbOwed());
  EXPECT_EQ(ReadBytes(Db()), theirs);
  EXPECT_EQ(ReadBytes(Beside("kept")), note);
  EXPECT_TRUE(SaveProjectileDb()) << ProjectileDbSaveRefusal();
  EXPECT_FALSE(ProjectileDbOwed());
  EXPECT_EQ(ReadBytes(Beside("kept")), note);
  EXPECT_EQ(ReadBytes(AppPaths.ProjectilesFolder + "projectiles (kept 2).tsv"), theirs);
  EXPECT_EQ(Said(), "");
  CheckProjectileDbAtQuit();  // the user's file stays as it is, at the quit and any start
  const timespec aged[2] = {{::time(nullptr) - 120, 0}, {::time(nullptr) - 120, 0}};
  ::utimensat(AT_FDCWD, Beside("kept").c_str(), aged, 0);  // held still long since
  Start();
  EXPECT_EQ(ReadBytes(Beside("kept")), note);
  EXPECT_EQ(Said(), "");
}

// A save after a start keeps nothing beside the database: the file a start finds held
// still is TOLV's own, whoever wrote it before.
TEST_F(ProjectileSecondNamesTest, TheFileAStartFindsIsKeptByNoSecondName) {
  WriteBytes(Db(), BuiltIn());
  d3test::LetTheFileSettle();
  Start();
  Weigh("JSB Exact", 8.55f);
  ASSERT_TRUE(SaveProjectileDb());
  EXPECT_TRUE(BesideTheDatabase().empty()) << BesideTheDatabase()[0];
}

// The folder of the database, a copy's file there, and the files there that name a
// running copy.
std::string DbFolder() { return AppPaths.ProjectilesFolder; }
std::string CopyFileOf(const std::string& copy) { return DbFolder() + ".projectiles.tsv.copy-" + copy; }
std::vector<std::string> CopyFiles() {
  std::vector<std::string> names;
  for (const FolderEntry& e : ListFolder(DbFolder(), ".projectiles.tsv.copy-*")) names.push_back(e.name);
  return names;
}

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
TEST_F(ProjectileSecondNamesTest, AnEarlierVersionsRunningCopyKeepsItsVersionWhateverItsNameOrProgramFile) {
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
    const std::string kept = DbFolder() + "projectiles (kept 1).tsv";
    std::vector<OtherProgram> others;
    std::string copy = row.token;
    if (row.shape == TokenLocked) {
      others.push_back(OtherProgram::HoldingLock(CopyFileOf(copy)));
    } else if (row.shape == TokenEnded) {
      WriteBytes(CopyFileOf(copy), "");  // killed: its file is left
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
    if (!names.empty()) {
      EXPECT_EQ(names[0].copy, copy);
    }
    if (row.token[0] != '\0') {
      EXPECT_EQ(fs::exists(CopyFileOf(copy)), runs);
    }
    EXPECT_TRUE(Messages().empty()) << Messages()[0].text;
  }
}

// This copy's own process number, whatever a record names by it, is an ended copy's: it
// names itself by its token.
TEST_F(ProjectileSecondNamesTest, ThisProcesssNumberNamesNoRunningCopy) {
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
TEST_F(ProjectileSecondNamesTest, ACopyMakesOneFileOfItsOwn) {
  Start();
  MakeFolder(DbFolder());  // an earlier step's error left to be seen: the folder was there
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
  ASSERT_TRUE(fs::exists(DbFolder() + "projectiles (kept 2).tsv"));
  const std::vector<std::string> files = CopyFiles();
  ASSERT_EQ(files.size(), 1u) << files[0] << " and " << files[1];
  EXPECT_TRUE(projectile_file::IsThisCopy(files[0].substr(files[0].rfind('-') + 1)));
  CheckProjectileDbAtQuit();
  EXPECT_TRUE(CopyFiles().empty());
}

// Another running copy writes its entry into the record of second names while this copy
// waits for the database's lock to change it: this copy reads the record once it holds
// the lock, so both entries are there.
TEST_F(ProjectileSecondNamesTest, AnEntryAnotherCopyWritesWhileThisOneWaitsForTheLockStays) {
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
TEST_F(ProjectileSecondNamesTest, TheLinkKeptAsideIsSaidByTheNameItEndsWith) {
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
    if (row.earlierTaken) WriteBytes(DbFolder() + "projectiles (link 1).tsv", "an earlier version's\n");
    const std::string named = DbFolder() + (row.earlierTaken ? "projectiles (link 2).tsv" : "projectiles (link 1).tsv");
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
    if (row.earlierTaken) {
      EXPECT_EQ(ReadBytes(DbFolder() + "projectiles (link 1).tsv"), "an earlier version's\n");
    }
  }
}

}  // namespace
