// The quit of a copy of TOLV that holds records (beside other copies quitting at the same
// moment, after another program emptied the database, with records that equal the
// file's), and the start after a kill, an upgrade or another program's write (what
// writes cut short left beside the database, a file holding a record twice, a box an end
// closed). The settle clock runs with the system's from the real moment; a wait moves it on.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "data/file_steps.h"
#include "data/paths.h"
#include "data/projectile_db.h"
#include "platform/base/text.h"
#include "tests/data/projectile_test_home.h"

using d3test::Messages;
using d3test::ReadBytes;
using d3test::WriteBytes;

namespace {

namespace fs = std::filesystem;

// A record's line in the built-in database with another weight.
std::string WithWeight(const std::string& name, const char* weight) {
  const std::string& law = name == "AA Field Heavy" ? "0.0225\tGA2" : "0.0195\tGA2";
  return "1\t" + name + "\t0.177\t" + weight + "\t" + law;
}

// Whether some file of the Projectiles folder named like the database holds the line.
bool InSomeFile(const std::string& line) {
  for (const FolderEntry& e : ListFolder(AppPaths.ProjectilesFolder, "projectiles*")) {
    const std::string text = ReadBytes(AppPaths.ProjectilesFolder + e.name);
    if (("\n" + text).find("\n" + line + "\n") != std::string::npos) return true;
  }
  return false;
}

// The weight typed into one record, as Select Projectile's editor takes it.
void TypeWeight(const std::string& name, float weight) {
  const int64_t i = FindProjectile(name, 0.177);
  ASSERT_GE(i, 0) << name;
  ProjectileDb.DbWeight[i] = weight;
}

// Another running copy of TOLV, as a child process: it starts, types a weight into one
// record, closes Select Projectile and quits. 1 when nothing is owed at its end.
int EditInACopy(const std::string& name, float weight) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    FileSteps = {};
    ForgetProjectileDbFile();
    LoadProjectileDb();
    TypeWeight(name, weight);
    if (!SaveProjectileDb()) ReportUnsavedProjectileDb();
    CheckProjectileDbAtQuit();
    ::_exit(ProjectileDbOwed() ? 0 : 1);
  }
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

class RealClockHome : public d3test::TempHomeTest {
 protected:
  void SetUp() override {
    // the home's settle clock runs with the system's from the real moment; a wait moves it on
    d3test::TempHomeTest::SetUp();
    FileSteps = {};
  }
  void TearDown() override {
    FileSteps = {};
    d3test::TempHomeTest::TearDown();
  }
  std::string Db() const { return ProjectileDbPath(); }
  std::string Said() const {
    std::string said;
    for (const d3test::ShownMessage& m : Messages()) said += m.title + "|" + m.text + "\n";
    return said;
  }
};

class ProjectileQuitTest : public RealClockHome {};

// Two and three copies each editing a record of their own, closing Select Projectile and
// quitting at once: this copy's writes are undone as another copy writes between its look
// and its write, at the Close and at the quit. No edit ends in no file: the quit tries
// again after a look that takes the other's in, and when every try is undone it keeps the
// records beside the database and says so.
TEST_F(ProjectileQuitTest, CopiesQuittingAtOnceLoseNoEdit) {
  const struct {
    const char* what;
    std::vector<std::string> others;  // the copy that saves before each write of this one
    bool beside;                      // every write of the quit undone
  } cases[] = {
      {"two copies", {"AA Field", "AA Field"}, false},
      {"three copies", {"AA Field", "JSB Exact"}, false},
      {"three copies, every write of the quit undone", {"AA Field", "JSB Exact", "AA Field", "JSB Exact"}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    LoadProjectileDb();  // the built-in database, written here
    TypeWeight("AA Field Heavy", 12.03f);
    size_t next = 0;
    const char* const weights[] = {"9.01", "8.55", "9.02", "8.56"};
    std::vector<std::string> theirs;
    FileSteps = {};
    FileSteps.beforeStep = [&](int step) {
      if (step % 2 != 1 || next >= c.others.size()) return;  // a write's first step, before its lock
      const std::string& name = c.others[next];
      const char* weight = weights[next];
      ++next;
      // a copy's later edit of a record stands for its earlier one
      std::erase_if(theirs, [&](const std::string& line) { return line.starts_with("1\t" + name + "\t"); });
      theirs.push_back(WithWeight(name, weight));
      EXPECT_EQ(EditInACopy(name, static_cast<float>(ParseReal(weight))), 1);
    };
    EXPECT_TRUE(SaveProjectileDb());  // the Close: undone, the records owed, nothing said
    EXPECT_TRUE(ProjectileDbOwed());
    EXPECT_TRUE(Messages().empty()) << Said();
    CheckProjectileDbAtQuit();
    FileSteps = {};
    EXPECT_EQ(next, c.others.size());
    const std::string mine = WithWeight("AA Field Heavy", "12.03");
    EXPECT_TRUE(InSomeFile(mine)) << Said();
    for (const std::string& line : theirs) EXPECT_TRUE(InSomeFile(line)) << line;
    const std::string db = ReadBytes(Db());
    EXPECT_NE(db.find(theirs.back() + "\n"), std::string::npos);
    const std::string beside = AppPaths.ProjectilesFolder + "projectiles (unsaved 1).tsv";
    EXPECT_EQ(fs::exists(beside), c.beside);
    EXPECT_EQ(db.find(mine + "\n") != std::string::npos, !c.beside);
    if (!c.beside) {
      EXPECT_TRUE(Messages().empty()) << Said();
      continue;
    }
    EXPECT_NE(ReadBytes(beside).find(mine + "\n"), std::string::npos);
    ASSERT_EQ(Messages().size(), 1u) << Said();
    EXPECT_EQ(Messages()[0].title, "projectiles.tsv Maintenence");
    EXPECT_EQ(Messages()[0].text, "\rThe projectile database could not be written to\r" + Db() +
                                      "\r(another program wrote it a moment ago)\r\rSo that they are "
                                      "not lost when TOLV ends, it has written the 243 records it holds, with the "
                                      "changes made since, to\r" + beside + "\r\r" + ProjectileMergeWayBack);
  }
}

// Three copies running side by side, each typing into a record of its own, closing
// Select Projectile and quitting at the same moment as the others, three rounds: every
// copy's edit ends in the database or beside it.
TEST_F(ProjectileQuitTest, CopiesRunningSideBySideLoseNoEdit) {
  LoadProjectileDb();
  const char* const names[] = {"AA Field Heavy", "AA Field", "JSB Exact"};
  const char* const weights[3][3] = {{"12.01", "12.02", "12.03"}, {"9.01", "9.02", "9.03"}, {"8.51", "8.52", "8.53"}};
  for (int round = 0; round < 3; ++round) {
    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    pid_t pids[3];
    for (int k = 0; k < 3; ++k) {
      pids[k] = ::fork();
      if (pids[k] == 0) {
        ::close(go[1]);
        FileSteps = {};
        ForgetProjectileDbFile();
        LoadProjectileDb();
        TypeWeight(names[k], static_cast<float>(ParseReal(weights[k][round])));
        char c;
        (void)!::read(go[0], &c, 1);  // all three at once
        SaveProjectileDb();
        CheckProjectileDbAtQuit();
        ::_exit(0);
      }
    }
    ::close(go[0]);
    ::close(go[1]);  // the three go
    for (pid_t pid : pids) {
      int status = 0;
      EXPECT_EQ(::waitpid(pid, &status, 0), pid);
    }
    for (int k = 0; k < 3; ++k) {
      EXPECT_TRUE(InSomeFile(WithWeight(names[k], weights[k][round]))) << names[k] << " round " << round;
    }
  }
}

// Another program empties the database while Select Projectile is open; the Close finds
// the file written a moment ago and holds; the quit comes within a second: it waits for
// the file to hold still, keeps it aside and writes the records held in its place, so
// the next start holds all 243.
TEST_F(ProjectileQuitTest, AnEmptiedDatabaseIsWrittenAtAQuickQuit) {
  LoadProjectileDb();
  WriteBytes(Db(), "");
  EXPECT_TRUE(SaveProjectileDb());  // the Close: nothing typed
  LoadProjectileDb();               // the main window's refresh after it
  EXPECT_EQ(ReadBytes(Db()), "");
  EXPECT_TRUE(Messages().empty()) << Said();
  CheckProjectileDbAtQuit();
  EXPECT_EQ(SplitLines(ReadBytes(Db())).size(), 243u);
  ASSERT_EQ(Messages().size(), 1u) << Said();
  EXPECT_EQ(Messages()[0].title, "Damaged Projectile Database...");
  Messages().clear();
  ForgetProjectileDbFile();
  LoadProjectileDb();  // the next start
  EXPECT_EQ(ProjectileDb.DbCount, 243);
  EXPECT_TRUE(Messages().empty()) << Said();
}

// A quit while Select Projectile is open with a weight typed and not yet saved (a SIGTERM
// ends the program as a quit that asks nothing): the edit is written.
TEST_F(ProjectileQuitTest, AnEditNotYetSavedIsWrittenAtTheQuit) {
  LoadProjectileDb();
  TypeWeight("AA Field Heavy", 12.03f);
  CheckProjectileDbAtQuit();
  EXPECT_NE(ReadBytes(Db()).find(WithWeight("AA Field Heavy", "12.03") + "\n"), std::string::npos);
  EXPECT_FALSE(ProjectileDbOwed());
  EXPECT_TRUE(Messages().empty()) << Said();
}

// Records owed (a write refused for want of room) that another program then wrote
// itself, exactly, leaving the file writable or read-only: the quit writes nothing, beside
// or in place, and says nothing; the next start finds nothing beside the database to name.
TEST_F(ProjectileQuitTest, OwedRecordsThatEqualTheFilesAreNoWrite) {
  for (const bool readOnly : {false, true}) {
    SCOPED_TRACE(readOnly ? "left read-only" : "left writable");
    TearDown();
    SetUp();
    LoadProjectileDb();
    TypeWeight("AA Field Heavy", 12.03f);
    SimulateDiskSpace(0);
    EXPECT_FALSE(SaveProjectileDb());
    SimulateDiskSpace(-1);
    ASSERT_TRUE(ProjectileDbOwed());
    std::string same = ReadBytes(Db());
    const std::string before = WithWeight("AA Field Heavy", "10.34") + "\n";
    same.replace(same.find(before), before.size(), WithWeight("AA Field Heavy", "12.03") + "\n");
    WriteBytes(Db(), same);
    if (readOnly) ASSERT_EQ(::chmod(Db().c_str(), 0444), 0);
    Messages().clear();
    FileStamp stamp, after;
    QueryFileStamp(Db(), stamp);
    CheckProjectileDbAtQuit();
    QueryFileStamp(Db(), after);
    EXPECT_TRUE(after == stamp);
    EXPECT_EQ(ReadBytes(Db()), same);
    if (!readOnly) EXPECT_FALSE(ProjectileDbOwed());  // (a read-only file holding them is taken by the next start)
    EXPECT_EQ(ListFolder(AppPaths.ProjectilesFolder, "projectiles (*").size(), 0u);
    EXPECT_TRUE(Messages().empty()) << Said();
    ForgetProjectileDbFile();
    LoadProjectileDb();  // the next start
    EXPECT_FALSE(ProjectileDbOwed());
    EXPECT_EQ(ListFolder(AppPaths.ProjectilesFolder, ProjectileDbKeptNames()).size(), 0u);
    EXPECT_TRUE(Messages().empty()) << Said();
  }
}

// Records owed at the quit that the database cannot take (a file made read-only, a folder
// in its place): they are kept beside it, once, as "projectiles (unsaved 1).tsv", and said.
TEST_F(ProjectileQuitTest, OwedRecordsTheDatabaseCannotTakeAreKeptBesideIt) {
  const struct {
    const char* what;
    void (*leave)(const std::string& db);
  } rows[] = {
      {"a read-only file", [](const std::string& db) { ASSERT_EQ(::chmod(db.c_str(), 0444), 0); }},
      {"a folder", [](const std::string& db) {
         fs::remove(db);
         fs::create_directory(db);
       }},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    TearDown();
    SetUp();
    LoadProjectileDb();
    TypeWeight("AA Field Heavy", 12.03f);
    ASSERT_NO_FATAL_FAILURE(row.leave(Db()));
    Messages().clear();
    CheckProjectileDbAtQuit();
    const std::string beside = AppPaths.ProjectilesFolder + "projectiles (unsaved 1).tsv";
    EXPECT_NE(ReadBytes(beside).find(WithWeight("AA Field Heavy", "12.03") + "\n"), std::string::npos) << Said();
    EXPECT_EQ(ListFolder(AppPaths.ProjectilesFolder, "projectiles (*").size(), 1u);
    ASSERT_EQ(Messages().size(), 1u) << Said();
    EXPECT_EQ(Messages()[0].title, "projectiles.tsv Maintenence");
    EXPECT_NE(Messages()[0].text.find("So that they are not lost when TOLV ends, it has written the 243 records it "
                                      "holds, with the changes made since, to\r" + beside + "\r"),
              std::string::npos)
        << Said();
  }
}

// At an end a signal asked, the records owed that neither the database nor a file beside
// it can take (every "(unsaved n)" name taken) are lost, and the box saying so reaches
// nobody: no file says it again, so the note of messages unsaid keeps it, and every next
// start says it until it was answered.
TEST_F(ProjectileQuitTest, RecordsLostAtAnEndAreSaidByTheNextStartUntilAnswered) {
  LoadProjectileDb();
  TypeWeight("AA Field Heavy", 12.03f);
  fs::remove(Db());
  fs::create_directory(Db());  // the database cannot be written
  for (int n = 1; n <= 9999; ++n) {
    WriteBytes(AppPaths.ProjectilesFolder + "projectiles (unsaved " + std::to_string(n) + ").tsv", "");
  }
  const std::string note = home_ + "/unsaid";
  SetUnsaidNotePath(note);
  static bool ended = true;
  SetMessageReachedNobodyHook([] { return ended; });
  ended = true;
  Messages().clear();
  CheckProjectileDbAtQuit();  // the end the signal asked
  ASSERT_EQ(Messages().size(), 1u) << Said();
  const std::string lost = Messages()[0].text;
  EXPECT_NE(lost.find("(no free name beside it),\rso they are lost when TOLV ends."), std::string::npos) << lost;
  for (const bool cut : {true, true, false}) {
    SCOPED_TRACE(cut ? "the start cut off by an end" : "the start answered");
    ended = cut;
    Messages().clear();
    SayUnsaidMessages();  // the next start
    ASSERT_EQ(Messages().size(), 1u) << Said();
    EXPECT_EQ(Messages()[0].title, "projectiles.tsv Maintenence");
    EXPECT_EQ(Messages()[0].text, "\rTOLV was ended before this message could be read:" + lost);
  }
  Messages().clear();
  SayUnsaidMessages();
  EXPECT_TRUE(Messages().empty()) << Said();
  EXPECT_FALSE(fs::exists(note));
  SetUnsaidNotePath("");
}

class ProjectileStartTest : public RealClockHome {
 protected:
  std::string Folder() const { return AppPaths.ProjectilesFolder; }
  std::string BuiltIn() const { return ReadBytes(Db() + ".bak"); }  // the first start's backup
  // A start: the program's files provided, the stale temporaries of its folders removed,
  // the database loaded. Returns what it said.
  std::string Start() {
    Messages().clear();
    ForgetProjectileDbFile();
    ProvisionBuiltInFilesAt(home_);
    RemoveStaleTemporaries();
    LoadProjectileDb();
    return Said();
  }
  // A file written a while ago (an earlier run's), or just now.
  void Leave(const std::string& path, const std::string& bytes, bool young = false) {
    WriteBytes(path, bytes);
    const timespec aged[2] = {{std::time(nullptr) - 120, 0}, {std::time(nullptr) - 120, 0}};
    if (!young) ::utimensat(AT_FDCWD, path.c_str(), aged, 0);
  }
};

// What writes cut short left in the Projectiles folder, beside a whole, a missing and a
// damaged database: the database's own write is put in its place where the database is
// missing or damaged; a temporary of any name (this version's, the previous version's
// ".tolv-write-" and six letters, another file's) holding records no file holds is kept
// as "projectiles (unsaved 1).tsv" and said once; one holding nothing new goes; one
// written just now is left to the copy that may be writing it.
TEST_F(ProjectileStartTest, WritesCutShortAreSettledWhateverTheirName) {
  enum DbState { Whole, Missing, Damaged };
  enum Becomes { InPlace, Unsaved, Removed, Left };
  const char* const dbNames[] = {"whole", "missing", "damaged"};
  const std::string edited = WithWeight("JSB Exact", "8.55");
  const struct {
    const char* temp;
    DbState db;
    bool records;  // it holds the database with an edit; else a text that is no database
    bool young;
    Becomes becomes;
    const char* said;  // how the message names the write
  } cases[] = {
      {".projectiles.tsv.tolv-write-abcdef", Whole, true, false, Unsaved, "The write of projectiles.tsv"},
      {".projectiles.tsv.tolv-write-abcdef", Missing, true, false, InPlace, nullptr},
      {".projectiles.tsv.tolv-write-abcdef", Damaged, true, false, InPlace, nullptr},
      {".tolv-write-abcdef", Whole, true, false, Unsaved, "A write cut short, .tolv-write-abcdef,"},
      {".tolv-write-abcdef", Missing, true, false, Unsaved, "A write cut short, .tolv-write-abcdef,"},
      {".tolv-write-abcdef", Damaged, true, false, Unsaved, "A write cut short, .tolv-write-abcdef,"},
      {".tolv-write-abcdef", Whole, true, true, Left, nullptr},
      {".tolv-write-abcdef", Whole, false, false, Removed, nullptr},
      {".notes.txt.tolv-write-abcdef", Whole, false, false, Removed, nullptr},
      {".notes.tsv.tolv-write-abcdef", Whole, true, false, Unsaved, "The write of notes.tsv"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.temp) + ", the database " + dbNames[c.db] + (c.young ? ", written just now" : ""));
    TearDown();
    SetUp();
    Start();  // the first start: the built-in database and its backup
    std::string held = BuiltIn();
    const std::string line = WithWeight("JSB Exact", "8.44") + "\n";
    held.replace(held.find(line), line.size(), edited + "\n");
    if (c.db == Missing) fs::remove(Db());
    if (c.db == Damaged) Leave(Db(), BuiltIn().substr(0, 4000));
    const std::string temp = Folder() + c.temp;
    Leave(temp, c.records ? held : "a note\n", c.young);
    const std::string said = Start();
    const std::string unsaved = Folder() + "projectiles (unsaved 1).tsv";
    EXPECT_EQ(fs::exists(temp), c.becomes == Left);
    EXPECT_EQ(fs::exists(unsaved), c.becomes == Unsaved);
    EXPECT_EQ(ReadBytes(Db()) == held, c.becomes == InPlace);
    if (c.becomes == Unsaved) {
      EXPECT_EQ(ReadBytes(unsaved), held);
    }
    if (c.becomes != InPlace) {
      // the database as the start finds it: the whole records of a damaged one, the
      // built-in records where there is none
      const std::string whole = c.db == Damaged ? BuiltIn().substr(0, BuiltIn().rfind('\n', 4000) + 1) : BuiltIn();
      EXPECT_EQ(ReadBytes(Db()), whole);
    }
    const std::string box = "Interrupted Projectile Save...|\rTOLV was ended while it wrote in\r" + Folder() +
                            "\rThe files there stand as they were before those writes.\r\r";
    EXPECT_EQ(said.find(box + (c.said ? c.said : "") + (c.said ? " held 243 records, kept as\r" + unsaved + ".\n" : "")) !=
                  std::string::npos,
              c.said != nullptr)
        << said;
    EXPECT_EQ(said.find("Interrupted") != std::string::npos, c.said != nullptr) << said;
    EXPECT_EQ(said.find("Damaged Projectile Database...") != std::string::npos, c.db == Damaged) << said;
    EXPECT_EQ(Start().find("Interrupted"), std::string::npos);  // said once
  }
}

// A start while another running copy holds the folder's lock leaves every temporary as it
// is (they may be that copy's); the start after that copy ended settles them.
TEST_F(ProjectileStartTest, AStartWhileAnotherCopyWritesLeavesItsTemporaries) {
  Start();
  const std::string temps[] = {Folder() + ".projectiles.tsv.tolv-write-abcdef", Folder() + ".tolv-write-abcdef"};
  for (const std::string& temp : temps) Leave(temp, BuiltIn() + WithWeight("Only Here", "9.40") + "\n");
  int ready[2], go[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(go), 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    char c = LockFolder(Folder()) >= 0 ? 'y' : 'n';
    (void)!::write(ready[1], &c, 1);
    (void)!::read(go[0], &c, 1);
    ::_exit(0);
  }
  char c = 'n';
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  ASSERT_EQ(c, 'y');
  const std::string said = Start();
  EXPECT_EQ(said, "");
  EXPECT_EQ(ReadBytes(Db()), BuiltIn());
  EXPECT_EQ(ProjectileDb.DbCount, 243);
  for (const std::string& temp : temps) EXPECT_TRUE(fs::exists(temp)) << temp;
  (void)!::write(go[1], "x", 1);
  ::waitpid(pid, nullptr, 0);
  for (int fd : {ready[0], ready[1], go[0], go[1]}) ::close(fd);
  const std::string next = Start();
  for (const std::string& temp : temps) EXPECT_FALSE(fs::exists(temp)) << temp;
  EXPECT_NE(next.find("The write of projectiles.tsv held 244 records"), std::string::npos) << next;
  EXPECT_NE(next.find("A write cut short, .tolv-write-abcdef, held 244 records"), std::string::npos) << next;
}

// A database another program wrote holding "Twin Pellet" 0.177 twice, found at a start, at
// a load while running (that program also deleted a record) and as the backup a restore
// reads: the records held keep one, the later line; the database TOLV writes holds it once;
// the file as that program left it is kept aside whole and said once; a restore takes the
// backup with the record once.
TEST_F(ProjectileStartTest, AFileHoldingARecordTwiceIsTakenOnce) {
  const std::string first = "1\tTwin Pellet\t0.177\t8.00\t0.0200\tGA2\n";
  const std::string later = "1\tTwin Pellet\t0.177\t9.00\t0.0210\tGA2\n";
  const std::string deleted = WithWeight("AA Field", "8.40") + "\n";
  enum When { AtAStart, AtALoad, AtARestore };
  for (When when : {AtAStart, AtALoad, AtARestore}) {
    SCOPED_TRACE(when == AtAStart ? "at a start" : when == AtALoad ? "at a load" : "at a restore");
    TearDown();
    SetUp();
    Start();
    const std::string builtIn = BuiltIn();
    std::string twins = first + builtIn + later;
    if (when == AtALoad) twins.erase(twins.find(deleted), deleted.size());
    std::string expected = builtIn + later;
    if (when == AtALoad) expected.erase(expected.find(deleted), deleted.size());
    std::string said;
    std::string why;
    if (when == AtARestore) {
      Leave(Db() + ".bak", twins);
      d3test::LetTheFileSettle(Db() + ".bak");  // another program wrote it a while ago
      EXPECT_TRUE(RestoreProjectileDbFromBackup(&why)) << why;
      EXPECT_EQ(ReadBytes(Db() + ".bak"), twins);  // a restore never changes its backup
    } else {
      Leave(Db(), twins);
      if (when == AtALoad) d3test::LetTheFileSettle();  // a redraw looked at it a while ago
      said = when == AtAStart ? Start() : (LoadProjectileDb(), Said());
    }
    EXPECT_EQ(SplitLines(ReadBytes(Db())).size(), SplitLines(expected).size());
    EXPECT_EQ(ProjectileDb.DbCount, static_cast<int64_t>(SplitLines(expected).size()));
    const int64_t i = FindProjectile("Twin Pellet", 0.177);
    ASSERT_GE(i, 0);
    EXPECT_EQ(ProjectileDb.DbWeight[i], 9.0f);
    EXPECT_EQ(std::count(ProjectileDb.DbName, ProjectileDb.DbName + ProjectileDb.DbCount, "Twin Pellet"), 1);
    const std::string db = ReadBytes(Db());
    EXPECT_EQ(db.find(first), std::string::npos);
    EXPECT_NE(db.find(later), std::string::npos);
    EXPECT_EQ(db.find(deleted) == std::string::npos, when == AtALoad);
    if (when == AtARestore) continue;
    const std::string aside = Folder() + "projectiles (damaged 1).tsv";
    EXPECT_EQ(ReadBytes(aside), twins);
    ASSERT_EQ(Messages().size(), 1u) << said;
    EXPECT_EQ(Messages()[0].title, "Damaged Projectile Database...");
    EXPECT_EQ(Messages()[0].text, "\rThe projectile database\r" + Db() +
                                      "\rholds \"0.177, Twin Pellet\" twice.\r\rTOLV has kept that file as it is, as\r" +
                                      aside + "\rand has written the " + std::to_string(ProjectileDb.DbCount) +
                                      (when == AtAStart ? " whole records" : " records") + " it holds to\r" + Db() + ".");
    // said once; a save of an edit writes the record once
    EXPECT_EQ(Start(), "");
    TypeWeight("JSB Exact", 8.55f);
    EXPECT_TRUE(SaveProjectileDb());
    EXPECT_EQ(ReadBytes(Db()).find(first), std::string::npos);
    EXPECT_EQ(Start(), "");
  }
}

// Two lines whose calibres differ past the three decimals the file keeps are one record
// twice: the saver would write them alike, so the later is taken, and what TOLV then
// writes reads back whole, with nothing kept aside again.
TEST_F(ProjectileStartTest, CalibresAlikeAsTheFileKeepsThemAreTwins) {
  Start();
  Leave(Db(), "1\tNear Twin\t0.1771\t8.00\t0.0200\tGA2\n1\tNear Twin\t0.1772\t9.00\t0.0210\tGA2\n");
  const std::string said = Start();
  EXPECT_NE(said.find("holds \"0.177, Near Twin\" twice."), std::string::npos) << said;
  EXPECT_EQ(ReadBytes(Db()), "1\tNear Twin\t0.177\t9.00\t0.0210\tGA2\n");
  EXPECT_EQ(Start(), "");
  EXPECT_FALSE(fs::exists(Folder() + "projectiles (damaged 2).tsv"));
}

// The signal that asks the program to end (a logout) comes while the box of this title is
// open and closes it: from then on a message reaches nobody, as EndRequested tells the
// database in the program (SetMessageReachedNobodyHook).
// While the box of the title NestedLookAt is open, the event loop looks at the database
// once (a redraw), before the end comes.
std::string EndAtBox;
bool EndAsked = false;
std::string NestedLookAt;
int EndWhileShown(const std::string& title, const std::string& text, int flags) {
  static bool looking = false;
  const int answer = d3test::RecordMessage(title, text, flags);
  if (!NestedLookAt.empty() && title == NestedLookAt && !looking) {
    looking = true;
    LoadProjectileDb();
    looking = false;
  }
  if (!EndAtBox.empty() && title == EndAtBox) EndAsked = true;
  return answer;
}

// How many times the file at path is opened from now on (its closes are watched too, so
// that opens in a row are not taken for one).
class OpenCounter {
 public:
  explicit OpenCounter(const std::string& path) : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    ::inotify_add_watch(fd_, path.c_str(), IN_OPEN | IN_CLOSE);
  }
  ~OpenCounter() { ::close(fd_); }
  int Opens() {
    alignas(inotify_event) char events[65536];
    ssize_t n = 0;
    while ((n = ::read(fd_, events, sizeof events)) > 0) {
      for (ssize_t at = 0; at < n;) {
        const auto* e = reinterpret_cast<const inotify_event*>(events + at);
        opens_ += (e->mask & IN_OPEN) != 0 ? 1 : 0;
        at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
      }
    }
    return opens_;
  }

 private:
  int fd_;
  int opens_ = 0;
};

// The boxes a start shows of what an earlier run left, each closed by the end a signal asked
// while it was open, at one start or at two in a row, or answered: a damaged database kept
// aside; a link to a file of no records in the database's place, kept aside as damaged; a
// version another program wrote into after TOLV put its records in its place (also when
// the record of second names names it a hundred times); a save a kill cut short, kept
// beside; a link that leads nowhere in the database's place, kept aside. So are the boxes
// of a file kept beside the database while TOLV runs: at the quit, a record changed here
// and by another program, the file as that program left it kept beside; a record deleted
// here and changed by another program, taken back, itself kept beside. One that reached
// nobody is said again by the next start (a file kept beside keeps the mark by which the
// next start names it, "Changes Kept"), with what the first said of the records written
// and the way back, and once answered never again. A start says a version once, reading
// it once a look, however many times the record names it, also when the event loop looks
// at the database while its box is open; a damaged link too, once a run, whatever looks
// come while its box is open and after.
TEST_F(ProjectileStartTest, AStartBoxAnEndClosedIsSaidAgainUntilAnswered) {
  enum Left { Damaged, DamagedLink, WrittenInto, Interrupted, Link, ChangedAtTheQuit, DeletedAtTheQuit };
  const struct {
    Left left;
    int named;  // times the record of second names names the version kept
    const char* title;
    const char* kept;  // the kind of the file kept beside with the kept mark (ProjectileDbKeptKinds)
    bool nested = false;  // the event loop looks at the database while the box is open
  } rows[] = {
      {Damaged, 1, "Damaged Projectile Database...", nullptr},
      {Damaged, 1, "Damaged Projectile Database...", nullptr, true},
      {DamagedLink, 1, "Damaged Projectile Database...", nullptr},
      {DamagedLink, 1, "Damaged Projectile Database...", nullptr, true},
      {WrittenInto, 1, "Projectile Changed Elsewhere...", nullptr},
      {WrittenInto, 100, "Projectile Changed Elsewhere...", nullptr},
      {WrittenInto, 1, "Projectile Changed Elsewhere...", nullptr, true},
      {Interrupted, 1, "Interrupted Projectile Save...", "unsaved"},
      {Link, 1, "Projectile Database Link...", "link"},
      {ChangedAtTheQuit, 1, "Projectile Changed Elsewhere...", "changed"},
      {DeletedAtTheQuit, 1, "Projectile Changed Elsewhere...", "undeleted"},
  };
  const std::string late = "1\tLate\t0.177\t9.30\t0.0230\tGA2\n";
  const auto count = [](const std::string& said, const std::string& title) {
    int n = 0;
    for (size_t at = said.find(title + "|"); at != std::string::npos; at = said.find(title + "|", at + 1)) ++n;
    return n;
  };
  for (const auto& row : rows) {
    // a start; where the database was left empty, the program's first redraw then writes the
    // setup's projectile into it, so that later starts find a whole database
    const auto start = [&] {
      const std::string said = Start();
      if (row.left == DamagedLink) EnsureCurrentProjectileInDb();
      return said;
    };
    for (const int ends : {1, 2, 0}) {
      const bool ended = ends > 0;
      if (ends == 2 && row.kept != nullptr) continue;  // the data's start says nothing of a marked file
      SCOPED_TRACE(std::string(row.title) + " named " + std::to_string(row.named) +
                   (ended ? " times, closed by the end at " + std::to_string(ends) + " start(s)" : " times, answered") +
                   (row.kept != nullptr ? std::string(", keeping ") + row.kept : std::string()) +
                   (row.nested ? ", a look while it is open" : ""));
      TearDown();
      SetUp();
      SetMessageBoxHook(EndWhileShown);
      SetMessageReachedNobodyHook([] { return EndAsked; });
      EndAtBox.clear();
      EndAsked = false;
      NestedLookAt.clear();
      Start();  // the first start: the built-in database
      NestedLookAt = row.nested ? row.title : "";
      const std::string kept = Folder() + "projectiles (kept 1).tsv";
      const std::string unsaved = Folder() + "projectiles (unsaved 1).tsv";
      if (row.left == Damaged) Leave(Db(), BuiltIn().substr(0, 4000));  // cut inside a line
      const std::string notes = home_ + "/notes.txt";
      if (row.left == DamagedLink) {
        Leave(notes, "a note\n");
        fs::remove(Db());
        fs::create_symlink(notes, Db());
      }
      if (row.left == WrittenInto) {
        // another program's save, this run's Close over it, that program's late write into
        // the version kept; then this run is killed
        const std::string theirs = BuiltIn() + "1\tTheirs\t0.177\t9.00\t0.0200\tGA2\n";
        WriteBytes(Db(), theirs);
        d3test::LetTheFileSettle();
        TypeWeight("JSB Exact", 8.55f);
        ASSERT_TRUE(SaveProjectileDb());
        Leave(kept, theirs + late);
        const std::string record = Folder() + ".projectiles.tsv.second-names";
        std::string entries;
        for (int i = 0; i < row.named; ++i) entries += ReadBytes(record);
        WriteBytes(record, entries);
      }
      if (row.left == Interrupted) Leave(Folder() + ".projectiles.tsv.tolv-write-abcdef", BuiltIn() + late);
      const std::string nowhere = Folder() + "nowhere.tsv";
      if (row.left == Link) {
        fs::remove(Db());
        fs::create_symlink(nowhere, Db());
      }
      EndAtBox = ended ? row.title : "";
      OpenCounter reads(kept);
      std::string said = start();
      std::string theirs;
      const bool atTheQuit = row.left == ChangedAtTheQuit || row.left == DeletedAtTheQuit;
      if (atTheQuit) {
        // a weight typed here or the record deleted, the same record's changed by another
        // program, then the quit
        EXPECT_EQ(said, "");
        if (row.left == ChangedAtTheQuit) TypeWeight("JSB Exact", 8.55f);
        if (row.left == DeletedAtTheQuit) DeleteProjectileRecord(FindProjectile("JSB Exact", 0.177));
        theirs = ReadBytes(Db());
        const std::string ours = WithWeight("JSB Exact", "8.44");
        ASSERT_NE(theirs.find(ours), std::string::npos);
        theirs.replace(theirs.find(ours), ours.size(), WithWeight("JSB Exact", "8.60"));
        WriteBytes(Db(), theirs);
        d3test::LetTheFileSettle();
        Messages().clear();
        CheckProjectileDbAtQuit();  // the end the signal asked, or the user's quit
        said = Said();
      }
      EXPECT_EQ(count(said, row.title), 1) << said;
      if (row.left == WrittenInto && !row.nested) {
        EXPECT_LE(reads.Opens(), ended ? 2 : 1);  // once a look: a start looks twice while it is named
      }
      if (!atTheQuit) CheckProjectileDbAtQuit();  // the end the signal asked, or the user's quit
      for (int again = 1; again < ends; ++again) {
        // the start after it, cut off by an end as well
        EndAsked = false;
        said = start();
        EXPECT_EQ(count(said, row.title), 1) << said;
        CheckProjectileDbAtQuit();
      }
      // what the first box said of the database written in its place, and the way back
      std::string first;
      if (row.left == Damaged) {
        const std::string cut = BuiltIn().substr(0, 4000);
        first = "that file as it was, as\r" + Folder() + "projectiles (damaged 1).tsv\rand written the " +
                std::to_string(std::count(cut.begin(), cut.end(), '\n')) + " records it held in its place.";
      }
      if (row.left == DamagedLink) {
        first = "the link as it was, as\r" + Folder() + "projectiles (damaged 1).tsv\rand started an empty database in "
                "its place.";
      }
      EndAtBox.clear();
      EndAsked = false;
      said = start();  // the next run
      if (row.kept != nullptr) {
        // named by the next start's "Changes Kept" while it bears the mark
        EXPECT_EQ(said, "");
        EXPECT_EQ(ListFolder(Folder(), ProjectileDbKeptNames(row.kept)).size(), ended ? 1u : 0u);
        const std::string file = Folder() + "projectiles (" + row.kept + " 1).tsv" + (ended ? KeptMark : "");
        if (row.left == Interrupted) {
          EXPECT_EQ(ReadBytes(file), BuiltIn() + late);
        }
        if (row.left == ChangedAtTheQuit) {
          EXPECT_EQ(ReadBytes(file), theirs);
        }
        if (row.left == DeletedAtTheQuit) {
          // the record taken back, as the other side changed it; once answered, nothing is left
          EXPECT_EQ(ReadBytes(file), ended ? WithWeight("JSB Exact", "8.60") + "\n" : "");
          EXPECT_EQ(ListFolder(Folder(), "projectiles (undeleted *").size(), ended ? 1u : 0u);
          EXPECT_NE(ReadBytes(Db()).find(WithWeight("JSB Exact", "8.60")), std::string::npos);
        }
        if (row.left == Link) {
          EXPECT_EQ(LinkTarget(file), nowhere);
        }
      } else {
        EXPECT_EQ(count(said, row.title), ended ? 1 : 0) << said;
        if (ended && !first.empty()) {
          EXPECT_NE(said.find("\rTOLV was ended before it could say that the projectile database\r" + Db() +
                              "\rwas damaged. It had kept " + first +
                              "\r\rTo go back to your last backup of the database:\rProjectiles > Database "
                              "Management ... > Restore Database from Backup.\n"),
                    std::string::npos)
              << said;
        }
      }
      if (row.left == DamagedLink) {
        EXPECT_EQ(LinkTarget(Folder() + "projectiles (damaged 1).tsv"), notes);  // the link kept, where it leads
        EXPECT_EQ(ReadBytes(notes), "a note\n");
      }
      EXPECT_EQ(start(), "");  // answered: never again
    }
  }
}

}  // namespace
