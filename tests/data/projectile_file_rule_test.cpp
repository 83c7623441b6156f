// The rule by which the projectile database treats what another program left at its
// path: one table of the file's states against the moments TOLV looks (Select
// Projectile's Close, a panel change, a typed value's save, the quit, the start), and a
// write stopped between its steps as a kill would stop it.
#include "data/projectile_file_rule.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "data/file_steps.h"
#include "data/projectile_db.h"
#include "data/projectile_file.h"
#include "data/projectile_merge.h"
#include "engine/drag.h"
#include "platform/base/text.h"
#include "resources/embedded.h"
#include "tests/data/projectile_test_home.h"
#include "tests/platform/hang_guard.h"
#include "tests/platform/unprivileged.h"

using d3test::Messages;
using d3test::ReadBytes;
using d3test::WriteBytes;

namespace {

namespace fs = std::filesystem;

// The lines of a text ended by LF, sorted: records compared whatever their order.
std::vector<std::string> SortedLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    start = end == std::string::npos ? text.size() : end + 1;
  }
  std::sort(lines.begin(), lines.end());
  return lines;
}

std::vector<std::string> Plus(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  std::sort(a.begin(), a.end());
  return a;
}

// The lines of a that b does not hold (as many times as a holds them more often).
std::vector<std::string> Minus(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  std::vector<std::string> out;
  std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out));
  return out;
}

std::vector<std::string> Replaced(std::vector<std::string> lines, const std::string& from, const std::string& to) {
  const auto at = std::find(lines.begin(), lines.end(), from);
  if (at != lines.end()) *at = to;
  std::sort(lines.begin(), lines.end());
  return lines;
}

// The records held, as the saver's lines, sorted.
std::vector<std::string> HeldLines() {
  std::string text;
  const ProjectileDbRecord& db = ProjectileDb;
  for (int64_t i = 0; i < db.DbCount; ++i) {
    text += FormatInteger(db.DbGroup[i]) + "\t" + db.DbName[i] + "\t" + FormatReal(db.DbCalibre[i], 3) + "\t" +
            FormatReal(db.DbWeight[i], 2) + "\t" + FormatReal(db.DbBC[i], 4) + "\t" + DragLawName(db.DbDragLaw[i]) +
            "\n";
  }
  return SortedLines(text);
}

const std::string Held = "1\tJSB Exact\t0.177\t8.44\t0.0195\tGA2";    // the setup's projectile
const std::string Edited = "1\tJSB Exact\t0.177\t8.55\t0.0195\tGA2";  // its weight typed here since

// The temporary files of writes left in the Projectiles folder (the database's, its
// backup's, and those of any other write there).
// The hidden files beside the database but the record of its second names and the file
// of a running copy (this one's, once it kept a second name).
int LeftTemporaries() {
  std::vector<FolderEntry> left = ListFolder(AppPaths.ProjectilesFolder, ".*");
  const std::string copy = ".projectiles.tsv.copy-";
  std::erase_if(left, [&](const FolderEntry& e) {
    return e.name == ".projectiles.tsv.second-names" ||
           (e.name.starts_with(copy) && projectile_file::CopyRunning(ProjectileDbPath(), e.name.substr(copy.size())));
  });
  return static_cast<int>(left.size());
}

// No two lines of a file's records with the same calibre and name.
bool NoRecordTwice(const std::vector<std::string>& lines) {
  std::vector<std::string> keys;
  for (const std::string& line : lines) keys.push_back(TextField(line, 3, "\t") + "\t" + TextField(line, 2, "\t"));
  std::sort(keys.begin(), keys.end());
  return std::adjacent_find(keys.begin(), keys.end()) == keys.end();
}

// A second copy of TOLV, as a child process: one that holds the database's lock until
// told to end, or one that starts, adds a record and saves.
struct ChildCopy {
  pid_t pid = -1;
  int go[2] = {-1, -1};

  bool HoldLock(const std::string& folder) {
    int ready[2];
    if (::pipe(ready) != 0 || ::pipe(go) != 0) return false;
    pid = ::fork();
    if (pid == 0) {
      char c = LockFolder(folder) >= 0 ? 'y' : 'n';
      (void)!::write(ready[1], &c, 1);
      (void)!::read(go[0], &c, 1);
      ::_exit(0);
    }
    char c = 'n';
    const bool held = ::read(ready[0], &c, 1) == 1 && c == 'y';
    ::close(ready[0]);
    ::close(ready[1]);
    return held;
  }
  void End() {
    if (pid <= 0) return;
    (void)!::write(go[1], "x", 1);
    ::waitpid(pid, nullptr, 0);
    ::close(go[0]);
    ::close(go[1]);
    pid = -1;
  }
  ~ChildCopy() { End(); }
};

// A second copy starts, adds the record line and saves: 1 when it wrote, 0 when it was
// refused, -1 when it did not end as it should.
int SaveInASecondCopy(const std::string& line) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    FileSteps = {};
    ForgetProjectileDbFile();
    LoadProjectileDb();
    AddProjectileRecord(ParseInteger(TextField(line, 1, "\t")), TextField(line, 2, "\t"),
                        static_cast<float>(ParseReal(TextField(line, 3, "\t"))),
                        static_cast<float>(ParseReal(TextField(line, 4, "\t"))),
                        static_cast<float>(ParseReal(TextField(line, 5, "\t"))), DragLawIndex(TextField(line, 6, "\t")));
    ::_exit(SaveProjectileDb() ? 1 : 0);
  }
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// What a load and a write do with a file's state (the rule's table, seen from outside).
enum Outcome {
  Take,       // the file is taken as it is; a write writes over it
  Aside,      // the file is kept aside whole, the records written in its place
  Mend,       // the file holds nothing to keep: the records are written in its place
  LinkAside,  // the link is kept aside as it is, the records written in its place
  Refuse,     // nothing is written; the records held are kept, owed
};

struct FileState {
  const char* what;
  std::string bytes;                   // what the other program left at the path (or "" and a kind)
  // Writing: the other program has opened the file for writing (emptying it) and written
  // bytes when TOLV looks, near the end of its pause; it writes the rest of whole after
  // the pause, through the file it opened
  enum Kind { Bytes, Link, Folder, Fifo, ReadOnly, FullDisk, Writing } kind;
  Outcome load, write;
  std::string whole;                   // the whole records the file then holds
  const char* reason;                  // a refused write's reason, "" when none
  int64_t pauseMs = 0;                 // Writing: between opening the file and writing the rest
  int64_t skewS = 0;                   // Writing: how far its file server's clock runs ahead (s)
};

enum Moment { WindowOpen, PanelChange, SaveTyped, Quit, Start, Backup, Restore, Reset, CloseUntyped };
const char* const MomentNames[] = {"Select Projectile open, then Close", "a panel change",
                                   "a typed weight saved", "the quit", "the next start",
                                   "Backup Current Database", "Restore Database from Backup",
                                   "Reset Projectile Database", "Select Projectile closed with nothing typed"};
constexpr int64_t SettleMs = 3000;  // the settle time of the database's files
// the backup a restore finds: the built-in records and one the user added before
const std::string BackedUp = "1\tBacked Up\t0.177\t9.10\t0.0210\tGA2";

class ProjectileFileRuleTest : public d3test::TempHomeTest {
 protected:
  std::string BuiltIn() const {
    const EmbeddedFile* f = FindEmbeddedFile("projectiles/projectiles.tsv");
    return std::string(reinterpret_cast<const char*>(f->data), f->size);
  }
  std::string Db() const { return ProjectileDbPath(); }
  // (the database a restore or a reset replaced bears the kept mark until the command's
  // message, which the shell shows, was answered)
  std::string Beside(const char* what) const {
    return AppPaths.ProjectilesFolder + "projectiles (" + what + " 1).tsv" +
           (std::string(what) == "replaced" ? KeptMark : "");
  }
  std::string OtherFile() const { return home_ + "/passwd copy"; }
  static constexpr const char* Passwd = "root:x:0:0:root:/root:/bin/bash\ndaemon:x:1:1::/usr/sbin:/usr/sbin/nologin\n";

  // Does what the other program does to the file.
  void Damage(const FileState& s) {
    fs::remove(Db());
    switch (s.kind) {
      case FileState::Link:
        WriteBytes(OtherFile(), s.bytes);
        fs::create_symlink(OtherFile(), Db());
        break;
      case FileState::Folder:
        fs::create_directory(Db());
        WriteBytes(Db() + "/inside.txt", "kept");
        break;
      case FileState::Fifo: ASSERT_TRUE(MakeFifo(Db())); break;
      case FileState::ReadOnly:
        WriteBytes(Db(), s.bytes);
        ::chmod(Db().c_str(), 0444);
        break;
      case FileState::Writing: {
        writer_ = ::open(Db().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_EQ(::write(writer_, s.bytes.data(), s.bytes.size()), static_cast<ssize_t>(s.bytes.size()));
        struct stat st {};
        ASSERT_EQ(::fstat(writer_, &st), 0);
        openedAt_ = st.st_mtim.tv_sec * 1'000'000'000LL + st.st_mtim.tv_nsec + s.skewS * 1'000'000'000LL;
        StampWriter(openedAt_);
        // TOLV looks as the first piece lands (a redraw) and comes again near the end of
        // the pause; a start's wait lasts the settle time from its own look, and the writer
        // ends within it or after it
        FileStamp stamp;
        QueryFileStamp(Db(), stamp);
        projectile_file::HeldStill(Db(), stamp);
        d3test::SettleClockAhead() += s.pauseMs * 900'000;
        d3test::DuringSettleWait() = [this, &s] {
          if (s.pauseMs < SettleMs) EndWriting(s);
        };
        break;
      }
      default: WriteBytes(Db(), s.bytes);
    }
  }

  // The other program writes the rest after its pause, into the file it opened; then
  // the settle time passes.
  void EndWriting(const FileState& s) {
    if (writer_ < 0) return;
    const std::string rest = s.whole.substr(s.bytes.size());
    EXPECT_EQ(::pwrite(writer_, rest.data(), rest.size(), static_cast<off_t>(s.bytes.size())),
              static_cast<ssize_t>(rest.size()));
    StampWriter(openedAt_ + s.pauseMs * 1'000'000);
    ::close(writer_);
    writer_ = -1;
    d3test::DuringSettleWait() = nullptr;
  }
  // The writer's file time (nanoseconds since the epoch), by its file server's clock.
  void StampWriter(int64_t at) {
    const timespec times[2] = {{at / 1'000'000'000, at % 1'000'000'000}, {at / 1'000'000'000, at % 1'000'000'000}};
    ::futimens(writer_, times);
  }
  int writer_ = -1;
  int64_t openedAt_ = 0;  // by the writer's file server's clock

  // What the other program left is still there, byte for byte.
  void ExpectOtherSideKept(const FileState& s, const std::string& at) {
    switch (s.kind) {
      case FileState::Link:
        ASSERT_TRUE(fs::is_symlink(at)) << at;
        EXPECT_EQ(fs::read_symlink(at).string(), OtherFile());
        EXPECT_EQ(ReadBytes(OtherFile()), s.bytes);
        break;
      case FileState::Folder:
        EXPECT_TRUE(fs::is_directory(at));
        EXPECT_EQ(ReadBytes(at + "/inside.txt"), "kept");
        break;
      case FileState::Fifo: EXPECT_TRUE(fs::is_fifo(at)); break;
      default:
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(at))) << at;
        EXPECT_EQ(ReadBytes(at), s.bytes) << at;
    }
  }

  // Runs the moment; true when records were edited here before it. A command's result
  // goes to done, its reason to why.
  bool RunMoment(Moment m, bool fullDisk) {
    const bool edited = m == WindowOpen || m == SaveTyped;
    if (fullDisk) SimulateDiskSpace(0);
    switch (m) {
      case WindowOpen:
        if (!SaveProjectileDb()) ReportUnsavedProjectileDb();  // as Close does
        break;
      case PanelChange: EnsureCurrentProjectileInDb(); break;
      case SaveTyped:
        ::Setup.WT = 8.55f;
        UpdateProjectileDbFromSetup();
        break;
      case Quit: CheckProjectileDbAtQuit(); break;
      case Start:
        ForgetProjectileDbFile();
        EnsureCurrentProjectileInDb();
        break;
      case Backup: done = BackupProjectileDb(&why); break;
      case Restore: done = RestoreProjectileDbFromBackup(&why); break;
      case Reset: done = ResetProjectileDb(&why); break;
      case CloseUntyped:
        if (!SaveProjectileDb()) ReportUnsavedProjectileDb();
        break;
    }
    SimulateDiskSpace(-1);
    return edited;
  }
  bool done = false;
  std::string why;

  // What another program or a second copy does between a kill and the next start.
  enum Change { NoChange, ChangedElsewhere, SecondCopySaved };
  // Another program's version: AA Field Heavy 10.34 -> 11.11 and ten records deleted.
  std::string Elsewhere() const {
    std::vector<std::string> lines = SortedLines(BuiltIn());
    std::string text;
    int deleted = 0;
    for (const std::string& line : SplitLines(BuiltIn())) {
      if (line.rfind("1\tAA Field Heavy\t0.177\t10.34", 0) == 0) {
        text += "1\tAA Field Heavy\t0.177\t11.11\t0.0225\tGA2\n";
      } else if (line.rfind("2\t", 0) == 0 && deleted < 10) {
        ++deleted;
      } else {
        text += line + "\n";
      }
    }
    return text;
  }
  static constexpr const char* SecondCopy = "1\tSecond Copy\t0.177\t9.20\t0.0220\tGA2";

  // The next start after a kill, a minute later (every file is that old), and after
  // the change made meanwhile. Returns what the start said.
  std::string StartAfterKill(Change change) {
    const time_t then = ::time(nullptr) - 120;
    const timespec aged[2] = {{then, 0}, {then, 0}};
    for (const FolderEntry& e : ListFolder(AppPaths.ProjectilesFolder, "*")) {
      ::utimensat(AT_FDCWD, (AppPaths.ProjectilesFolder + e.name).c_str(), aged, 0);
    }
    RemoveStaleTemporaries();
    if (change == ChangedElsewhere) WriteBytes(Db(), Elsewhere());
    if (change == SecondCopySaved) {
      EXPECT_EQ(SaveInASecondCopy(SecondCopy), 1);
    }
    Messages().clear();
    ForgetProjectileDbFile();
    LoadProjectileDb();
    std::string said;
    for (const d3test::ShownMessage& msg : Messages()) said += msg.title + "|" + msg.text + "\n";
    return said;
  }

  // After that start: the database holds no record twice; it holds the other side's
  // change whole (nothing it deleted comes back), and else what it held before the cut
  // write (left) or that write's records (cut short where the database had to be put
  // back in place, or done); the records the write held (meant) are all in some file; no
  // temporary is left, a temporary kept aside is said once with its count, at most one
  // box is shown, and a second start says nothing.
  void ExpectStartSettled(Change change, const std::vector<std::string>& left, const std::vector<std::string>& meant,
                          const std::string& said) {
    const std::vector<std::string> started = SortedLines(ReadBytes(Db()));
    EXPECT_EQ(HeldLines(), started);
    EXPECT_TRUE(NoRecordTwice(started)) << said;
    if (change == ChangedElsewhere) {
      EXPECT_EQ(started, SortedLines(Elsewhere()));
    } else {
      EXPECT_EQ(change == SecondCopySaved ? Minus(started, {SecondCopy}) : started, left);
    }
    std::vector<std::vector<std::string>> files = {SortedLines(BuiltIn())};
    for (const FolderEntry& e : ListFolder(AppPaths.ProjectilesFolder, "projectiles*")) {
      files.push_back(SortedLines(ReadBytes(AppPaths.ProjectilesFolder + e.name)));
    }
    EXPECT_TRUE(std::any_of(files.begin(), files.end(),
                            [&](const std::vector<std::string>& f) { return Minus(meant, f).empty(); }))
        << said;
    EXPECT_EQ(LeftTemporaries(), 0);
    EXPECT_EQ(said.find("when TOLV last read or wrote it"), std::string::npos) << "nothing read or written yet";
    struct stat database {};
    ::stat(Db().c_str(), &database);
    // also one bearing the kept mark ("Changes Kept" would name the database as the one replaced)
    for (const FolderEntry& e : ListFolder(AppPaths.ProjectilesFolder, "projectiles (*).tsv*")) {
      struct stat kept {};
      ::stat((AppPaths.ProjectilesFolder + e.name).c_str(), &kept);
      EXPECT_NE(kept.st_ino, database.st_ino) << e.name << " is a second name of the database";
    }
    EXPECT_LE(Messages().size(), 1u) << said;
    if (fs::exists(Beside("unsaved")) && change != SecondCopySaved) {
      const std::vector<std::string> kept = SortedLines(ReadBytes(Beside("unsaved")));
      EXPECT_EQ(kept, meant);
      EXPECT_NE(said.find("Interrupted Projectile Save...|\rTOLV was ended while it wrote in\r" +
                          AppPaths.ProjectilesFolder + "\rThe files there stand as they were before those writes."),
                std::string::npos)
          << said;
      EXPECT_NE(said.find(" held " + std::to_string(kept.size()) + " records, kept as\r" + Beside("unsaved") + "."),
                std::string::npos)
          << said;
    }
    if (left.empty()) return;  // an empty database with nothing to write is said at every start
    EXPECT_EQ(said.find("has started an empty database"), std::string::npos) << said;
    Messages().clear();
    ForgetProjectileDbFile();
    LoadProjectileDb();
    EXPECT_EQ(HeldLines(), started);
    EXPECT_TRUE(Messages().empty());
  }

  // Another program still writing the file when TOLV looks: within the settle time TOLV
  // neither reads nor replaces it and says nothing; once it held still, the next load
  // takes it whole, with every change typed here. A pause past the settle time may find
  // the first piece settled and take it as the other program's version: then what the
  // program writes after it is never lost, but kept beside (and said) when TOLV had
  // replaced that version.
  void ExpectTheWriterKept(const FileState& s, Moment m, bool edited) {
    const std::vector<std::string> file = SortedLines(s.whole);
    const bool late = s.pauseMs >= SettleMs;
    if (m == Backup || m == Restore || m == Reset) {
      EXPECT_FALSE(done);
      EXPECT_NE(why.find("another program wrote it a moment ago"), std::string::npos) << why;
      EXPECT_FALSE(fs::exists(Beside("replaced")));
    }
    if (!late && writer_ >= 0) {
      EXPECT_EQ(ReadBytes(Db()), s.bytes) << "not replaced while it may still be written";
    }
    if (!late) {
      EXPECT_TRUE(Messages().empty()) << Messages()[0].text;
    }
    EndWriting(s);
    d3test::LetTheFileSettle();
    LoadProjectileDb();  // the next load, once the file held still
    const bool saved = SaveProjectileDb();
    EXPECT_TRUE(saved) << ProjectileDbSaveRefusal();
    EXPECT_FALSE(ProjectileDbOwed());
    d3test::PassSettleTime();
    LoadProjectileDb();  // a version replaced is kept while its program might still write it
    CheckProjectileDbAtQuit();  // and goes at the quit, unless written
    std::string said;
    for (const d3test::ShownMessage& msg : Messages()) said += msg.title + "|" + msg.text + "\n";
    // what the other program wrote is never lost: in the records held, or kept whole beside
    std::vector<std::string> kept;
    for (const auto& entry : fs::directory_iterator(AppPaths.ProjectilesFolder)) {
      const std::string name = entry.path().filename().string();
      if (name.rfind("projectiles (", 0) == 0) kept.push_back(entry.path().string());
    }
    if (kept.empty()) {
      if (!late) {
        EXPECT_EQ(said, "");
      }
      const std::vector<std::string> held = Replaced(file, Held, edited ? Edited : Held);
      EXPECT_EQ(HeldLines(), held);
      EXPECT_EQ(SortedLines(ReadBytes(Db())), held);
      return;
    }
    EXPECT_TRUE(late) << kept[0];
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(ReadBytes(kept[0]), s.whole);
    EXPECT_NE(said.find("Another program wrote to a version of the projectile database\r" + Db() +
                        "\rafter TOLV had put the records it holds in its place.\rThat version is kept as it is, "
                        "as\r" + kept[0]),
              std::string::npos)
        << said;
    if (edited) {
      const std::vector<std::string> held = HeldLines();
      EXPECT_NE(std::find(held.begin(), held.end(), Edited), held.end());
    }
  }

  // A backup, a restore or a reset in the file's state: it writes the records a load
  // holds as the backup, or puts the backup's (the built-in) records in the database's
  // place keeping what was there whole beside it; or it is refused with its reason and
  // leaves everything as it was.
  void ExpectWholeFileCommand(const FileState& s, Moment m, const std::vector<std::string>& base,
                              const std::vector<std::string>& file, const std::string& said) {
    const bool diskFull = s.kind == FileState::FullDisk;
    if (m == Backup) {
      // the load comes first: a damaged file is kept aside before the backup is written
      const std::vector<std::string> held = s.load == Take ? file : Plus(base, Minus(file, base));
      EXPECT_EQ(HeldLines(), held);
      EXPECT_EQ(done, !diskFull) << why;
      if (diskFull) {
        EXPECT_EQ(why, "No space left on device");
        EXPECT_FALSE(fs::exists(ProjectileDbBackupPath()));
      } else {
        EXPECT_EQ(SortedLines(ReadBytes(ProjectileDbBackupPath())), held);
      }
      if (s.load == Mend) {
        // nothing in the file to keep: the records the load holds took its place
        EXPECT_EQ(SortedLines(ReadBytes(Db())), held);
      } else {
        ExpectOtherSideKept(s, s.load == Aside ? Beside("damaged") : Db());
      }
      const bool damageSaid = s.load == Aside || s.load == Mend;
      EXPECT_EQ(Messages().size(), damageSaid || (diskFull && s.bytes != BuiltIn()) ? 1u : 0u) << said;
      return;
    }
    const std::vector<std::string> chosen = m == Restore ? Plus(base, {BackedUp}) : base;
    EXPECT_FALSE(fs::exists(Beside("damaged")));
    // the reload after a refusal says a damage it cannot mend, as any load does
    EXPECT_EQ(said.empty(), !(diskFull && s.bytes != BuiltIn())) << said;
    if (m == Reset && s.bytes == BuiltIn() && (s.kind == FileState::ReadOnly || s.kind == FileState::FullDisk)) {
      // the file holds the built-in records already: no write, and nothing refused
      EXPECT_TRUE(done) << why;
      ExpectOtherSideKept(s, Db());
      EXPECT_FALSE(fs::exists(Beside("replaced")));
      EXPECT_EQ(HeldLines(), base);
      return;
    }
    if (s.write == Refuse) {
      EXPECT_FALSE(done);
      EXPECT_NE(why.find(s.reason), std::string::npos) << why;
      ExpectOtherSideKept(s, Db());
      EXPECT_FALSE(fs::exists(Beside("replaced")));
      EXPECT_EQ(HeldLines(), base);
      return;
    }
    EXPECT_TRUE(done) << why;
    EXPECT_EQ(SortedLines(ReadBytes(Db())), chosen);
    EXPECT_EQ(HeldLines(), chosen);
    EXPECT_FALSE(ProjectileDbOwed());
    ExpectOtherSideKept(s, Beside("replaced"));
  }
};

// Every state another program can leave the file in, at every moment TOLV looks: no
// record lost on either side that the other side did not delete, the other side's file
// (or link, folder, FIFO) untouched, and the message true.
TEST_F(ProjectileFileRuleTest, NoMomentLosesEitherSide) {
  const std::string builtIn = BuiltIn();
  const std::string cut = builtIn.substr(0, 4000);
  const std::string atLineEnd = builtIn.substr(0, builtIn.rfind('\n', 4000) + 1);
  const std::string grown = "1\tGrown Here\t0.177\t9.00\t0.0200\tGA2\n";
  std::string deleted = builtIn;
  for (const char* gone : {"1\tAA Field\t", "3\tWMR Maxi-Mag\t"}) {
    const size_t at = deleted.find(gone);
    deleted.erase(at, deleted.find('\n', at) + 1 - at);
  }
  std::string changed = builtIn;
  changed.replace(changed.rfind("50.15"), 5, "51.00");
  std::string random;
  uint32_t x = 12345;
  for (int i = 0; i < 3000; ++i) random += static_cast<char>((x = x * 1103515245 + 12345) >> 16);
  const std::string none;
  std::vector<FileState> states = {
      {"emptied", "", FileState::Bytes, Mend, Mend, none, ""},
      {"cut inside a line", cut, FileState::Bytes, Aside, Aside, atLineEnd, ""},
      {"cut at a line end", atLineEnd, FileState::Bytes, Take, Take, atLineEnd, ""},
      {"two records deleted, no last line end", deleted.substr(0, deleted.size() - 1), FileState::Bytes, Take, Take,
       deleted, ""},
      {"the last record changed, no last line end", changed.substr(0, changed.size() - 1), FileState::Bytes, Take,
       Take, changed, ""},
      {"cut inside a line, then grown", cut + "\n" + grown, FileState::Bytes, Aside, Aside, atLineEnd + grown, ""},
      {"random bytes", random, FileState::Bytes, Aside, Aside, none, ""},
      {"a link to another file", Passwd, FileState::Link, Aside, Aside, none, ""},
      {"a link to a whole database", builtIn, FileState::Link, Take, LinkAside, builtIn, ""},
      {"a folder", "", FileState::Folder, Refuse, Refuse, none, "a folder has that name"},
      {"a FIFO", "", FileState::Fifo, Refuse, Refuse, none, "it is no regular file"},
      {"read-only", builtIn, FileState::ReadOnly, Take, Refuse, builtIn, "Permission denied"},
      {"a full disk", builtIn, FileState::FullDisk, Take, Refuse, builtIn, "No space left on device"},
      {"cut inside a line on a full disk", cut, FileState::FullDisk, Refuse, Refuse, atLineEnd,
       "No space left on device"},
  };
  // another program still writing: it emptied the file and writes it a moment later, or
  // writes it in two pieces, the first ending at a line end
  for (const int64_t pause : {50, 300, 1000, 5000}) {
    states.push_back({"emptied, written after a pause", "", FileState::Writing, Take, Take, builtIn + grown, "", pause});
    states.push_back({"written in two pieces split at a line end", atLineEnd, FileState::Writing, Take, Take,
                      builtIn + grown, "", pause});
  }
  const std::vector<std::string> base = SortedLines(builtIn);
  for (const FileState& s : states) {
    for (Moment m : {WindowOpen, PanelChange, SaveTyped, Quit, Start, Backup, Restore, Reset, CloseUntyped}) {
      SCOPED_TRACE(std::string(s.what) + (s.pauseMs > 0 ? " " + std::to_string(s.pauseMs) + " ms" : "") + ", " +
                   MomentNames[m]);
      const bool writing = s.kind == FileState::Writing;
      if (writing && s.pauseMs >= SettleMs && (m == Backup || m == Restore || m == Reset)) continue;
      TearDown();
      SetUp();
      FileSteps = {};
      ::Setup.projectileName = "JSB Exact";
      ::Setup.CAL = 0.177f;
      ::Setup.WT = 8.44f;
      ::Setup.BC = 0.0195f;
      ::Setup.CURVE = 5;  // GA2
      AppSettings.AutoUpdateDB = 1;
      LoadProjectileDb();  // TOLV holds the built-in records
      if (m == WindowOpen) ProjectileDb.DbWeight[FindProjectile("JSB Exact", 0.177)] = 8.55f;
      if (m == Restore) {
        WriteBytes(ProjectileDbBackupPath(), builtIn + BackedUp + "\n");
        d3test::LetTheFileSettle(ProjectileDbBackupPath());
      }
      Damage(s);
      if (!writing) d3test::LetTheFileSettle();
      const bool fullDisk = s.kind == FileState::FullDisk;
      FileStamp before;
      QueryFileStamp(Db(), before);
      const bool edited = RunMoment(m, fullDisk);
      if (writing) {
        ExpectTheWriterKept(s, m, edited);
        continue;
      }
      if (m == CloseUntyped) {
        // nothing typed: nothing written, nothing said, in every state
        FileStamp after;
        QueryFileStamp(Db(), after);
        EXPECT_TRUE(after == before);
        EXPECT_TRUE(Messages().empty());
        EXPECT_EQ(HeldLines(), base);
        ExpectOtherSideKept(s, Db());
        EXPECT_FALSE(fs::exists(Beside("damaged")));
        continue;
      }

      const std::vector<std::string> file = SortedLines(s.whole);
      const std::vector<std::string> gained = Minus(file, base);
      const std::vector<std::string> held = edited ? Replaced(base, Held, Edited) : base;
      // at a start nothing is held: the whole records the file holds, and the setup's
      // projectile put back when they lack it
      const std::vector<std::string> started =
          std::find(file.begin(), file.end(), Held) == file.end() ? Plus(file, {Held}) : file;
      const bool writes = edited || (m == Quit && s.load == Refuse) || (m == Start && s.load != Take);
      const Outcome outcome = m == WindowOpen                ? s.write
                              : m == SaveTyped && s.load == Take ? s.write
                                                                 : s.load;
      std::string said;
      for (const d3test::ShownMessage& msg : Messages()) said += msg.title + "|" + msg.text + "\n";
      EXPECT_EQ(said.find("Replaced Deleted Record"), std::string::npos) << said;
      if (m == Backup || m == Restore || m == Reset) {
        ExpectWholeFileCommand(s, m, base, file, said);
        continue;
      }
      if (outcome == Take) {
        const std::vector<std::string> taken = edited ? Replaced(file, Held, Edited) : file;
        EXPECT_EQ(HeldLines(), taken);
        if (writes) {
          EXPECT_EQ(SortedLines(ReadBytes(Db())), taken);
        }
        if (!writes) ExpectOtherSideKept(s, Db());
        EXPECT_EQ(said, "");
        EXPECT_FALSE(fs::exists(Beside("damaged")));
        continue;
      }
      if (outcome == LinkAside) {
        // a write never goes through the link: the link is kept as it is, its file untouched
        const std::vector<std::string> taken = Replaced(file, Held, Edited);
        ExpectOtherSideKept(s, Beside("link"));
        ASSERT_TRUE(fs::is_regular_file(fs::symlink_status(Db())));
        EXPECT_EQ(SortedLines(ReadBytes(Db())), taken);
        EXPECT_EQ(HeldLines(), taken);
        EXPECT_FALSE(fs::exists(Beside("damaged")));
        ASSERT_EQ(Messages().size(), 1u) << said;
        EXPECT_EQ(Messages()[0].title, "Projectile Database Link...");
        EXPECT_EQ(Messages()[0].text, "\rThe projectile database\r" + Db() + "\rwas a link to\r" + OtherFile() +
                                          "\rTOLV never writes through a link: it has kept the link as it is, as\r" +
                                          Beside("link") + "\r(the file it leads to is left untouched) and has written " +
                                          std::to_string(taken.size()) + " records to\r" + Db() + ".");
        continue;
      }
      if (outcome == Aside || outcome == Mend) {
        if (outcome == Aside) ExpectOtherSideKept(s, Beside("damaged"));
        EXPECT_EQ(ReadBytes(Beside("damaged")), s.bytes);
        EXPECT_FALSE(fs::exists(AppPaths.ProjectilesFolder + "projectiles (damaged 2).tsv"));
        ASSERT_TRUE(fs::is_regular_file(fs::symlink_status(Db())));
        const std::vector<std::string> written = m == Start ? started : Plus(held, gained);
        EXPECT_EQ(SortedLines(ReadBytes(Db())), written);
        EXPECT_EQ(HeldLines(), written);
        // at a start, the setup's projectile put back into what was written is said after
        // it, with the count the file then holds
        const bool putBack = m == Start && std::find(file.begin(), file.end(), Held) == file.end();
        ASSERT_EQ(Messages().size(), putBack ? 2u : 1u) << said;
        if (putBack) {
          EXPECT_NE(Messages()[1].text.find("\rnow holds " + std::to_string(written.size()) +
                                            (written.size() == 1 ? " record." : " records.")),
                    std::string::npos)
              << said;
        }
        EXPECT_EQ(Messages()[0].title, "Damaged Projectile Database...");
        const std::string& text = Messages()[0].text;
        EXPECT_NE(text.find("\r" + Db() + "\r"), std::string::npos) << text;
        const std::string keptOrNot =
            outcome == Aside ? "\r\rTOLV has kept " + std::string(s.kind == FileState::Link ? "the link" : "that file") +
                                   " as it is, as\r" + Beside("damaged") + "\rand has "
                             : "\r\rTOLV keeps that empty file as\r" + Beside("damaged") +
                                   "\runtil the program that emptied it has ended its write there, and has ";
        EXPECT_NE(text.find(keptOrNot), std::string::npos) << text;
        EXPECT_EQ(text.find("is empty.") != std::string::npos, s.bytes.empty()) << text;
        EXPECT_EQ(text.find("Restore Database from Backup") != std::string::npos, m == Start) << text;
        EXPECT_EQ(text.find("is a link to\r" + OtherFile()) != std::string::npos, s.kind == FileState::Link) << text;
        // an empty file kept by its second name stays past the quit, for its program's
        // late write, and goes at the next start, still empty
        d3test::PassSettleTime();
        LoadProjectileDb();
        CheckProjectileDbAtQuit();
        EXPECT_TRUE(fs::exists(Beside("damaged")));
        ForgetProjectileDbFile();
        LoadProjectileDb();
        EXPECT_EQ(fs::exists(Beside("damaged")), outcome == Aside);
        continue;
      }
      // refused: what is there stays; the records held are kept, owed, for the next save
      ExpectOtherSideKept(s, Db());
      EXPECT_FALSE(fs::exists(Beside("damaged")));
      const bool damaged = s.kind == FileState::FullDisk && s.bytes == cut;
      if (m == Start) {
        // nothing held: the whole records the file holds wait for the next save; a file
        // that cannot be read gets nothing put back, so no quit owes it anything
        EXPECT_EQ(HeldLines(), damaged ? file : std::vector<std::string>{});
        EXPECT_EQ(ProjectileDbOwed(), damaged);
        if (!damaged) {
          CheckProjectileDbAtQuit();
          EXPECT_FALSE(fs::exists(Beside("unsaved")));
        }
        EXPECT_EQ(said.empty(), !damaged) << said;
        if (damaged) {
          EXPECT_NE(said.find("could not keep it aside and write a new database in its place\r(" +
                              std::string(s.reason) + ").\rIt leaves the file as it is and keeps the " +
                              std::to_string(file.size()) +
                              " whole records it holds for the next save.\r\rTo go back to your last backup of the "
                              "database:\rProjectiles > Database Management ... > Restore Database from Backup."),
                    std::string::npos)
              << said;
        }
        continue;
      }
      if (m == Quit) {
        // the records held would end with the program: they go beside, when they can
        const bool lost = fullDisk;
        EXPECT_EQ(fs::exists(Beside("unsaved")), !lost);
        if (!lost) {
          EXPECT_EQ(SortedLines(ReadBytes(Beside("unsaved"))), held);
        }
        ASSERT_EQ(Messages().size(), 1u) << said;
        EXPECT_NE(said.find(s.reason), std::string::npos) << said;
        EXPECT_NE(said.find(lost ? "could not be written beside it either\r(No space left on device),\rso they are "
                                   "lost when TOLV ends."
                                 : "it has written the 243 records it holds to\r" + Beside("unsaved")),
                  std::string::npos)
            << said;
        continue;
      }
      EXPECT_EQ(HeldLines(), held);
      EXPECT_TRUE(ProjectileDbOwed());
      // a save the user asked for says why; a panel change or a typed value says nothing
      // more than a damaged file it could not keep aside
      if (m == WindowOpen || damaged) {
        ASSERT_EQ(Messages().size(), 1u) << said;
        EXPECT_EQ(Messages()[0].title, damaged ? "Damaged Projectile Database..." : "projectiles.tsv Maintenence");
        EXPECT_NE(said.find("(" + std::string(s.reason) + ")"), std::string::npos) << said;
        // "the changes made since" only when some were made (a typed value's load says
        // the damage before the value is taken)
        EXPECT_NE(said.find(m == WindowOpen ? "keeps the 243 records it holds, with the changes made since, for the next save."
                                   : "keeps the 243 records it holds for the next save."),
                  std::string::npos)
            << said;
        EXPECT_EQ(said.find("has written"), std::string::npos) << said;
        EXPECT_EQ(said.find("previous content"), std::string::npos) << said;
      } else {
        EXPECT_EQ(said, "");
      }
      // once the disk has room, or the file may be written again, the next save writes them, edits included
      if (s.kind == FileState::ReadOnly) ::chmod(Db().c_str(), 0644);
      if (s.kind == FileState::Folder) fs::remove_all(Db());
      if (s.kind == FileState::Fifo) fs::remove(Db());
      d3test::LetTheFileSettle();
      EXPECT_TRUE(SaveProjectileDb());
      EXPECT_FALSE(ProjectileDbOwed());
      EXPECT_EQ(SortedLines(ReadBytes(Db())), s.kind == FileState::Folder || s.kind == FileState::Fifo || damaged
                                                  ? held
                                                  : Replaced(file, Held, edited ? Edited : Held));
    }
  }
}

// Another program writing the file, a second copy of TOLV, and a kill, at each step of a
// write, for a file damaged, whole or emptied: the database's path holds the old file or
// the new one, never nothing; whatever is kept aside is what was there; no record of
// either side is lost, and a start after a kill takes the records the write had put in
// its temporary file.
TEST_F(ProjectileFileRuleTest, AWriteStoppedAfterAnyStepLeavesTheOldFileOrTheNew) {
  const std::string builtIn = BuiltIn();
  const std::string other = "1\tOther Program\t0.177\t9.10\t0.0210\tGA2\n";
  const std::string second = "1\tSecond Copy\t0.177\t9.20\t0.0220\tGA2";
  enum Mode { Stop, Fail, OtherWrites, SecondSaves, SecondHoldsTheLock };
  const char* const modeNames[] = {"killed after step ", "failing at step ", "another program writes before step ",
                                   "a second copy saves before step ", "a second copy holds the lock, step "};
  const struct {
    const char* what;
    std::string before;  // what the file holds when the save looks
    bool damaged;
    // the record of the second names (temporary, rename), then the write (temporary, the
    // second name, rename), then for a damaged file the record once it was said
    int steps;
  } states[] = {
      {"cut inside a line", builtIn.substr(0, 4000), true, 7},
      {"whole", builtIn, false, 5},
      {"emptied", "", true, 7},
  };
  constexpr int written = 5;  // the step after which the new version is in place
  const std::vector<std::string> base = SortedLines(builtIn);
  const std::vector<std::string> held = Replaced(base, Held, Edited);
  for (const auto& s : states) {
    const std::vector<std::string> whole = SortedLines(s.before.substr(0, s.before.rfind('\n') + 1));
    for (Mode mode : {Stop, Fail, OtherWrites, SecondSaves, SecondHoldsTheLock}) {
      for (int k = mode == Stop ? 0 : 1; k <= (mode == SecondHoldsTheLock ? 1 : mode == Stop ? s.steps : written);
           ++k) {
        SCOPED_TRACE(std::string(s.what) + ", " + modeNames[mode] + std::to_string(k));
        TearDown();
        SetUp();
        LoadProjectileDb();
        ProjectileDb.DbWeight[FindProjectile("JSB Exact", 0.177)] = 8.55f;
        WriteBytes(Db(), s.before);
        d3test::LetTheFileSettle();
        FileSteps = {};
        std::string left = s.before;  // what the other side leaves in the file
        std::vector<std::string> added;
        ChildCopy holder;
        if (mode == Stop) FileSteps.stopAfter = k;
        if (mode == Fail) FileSteps.failAt = k;
        if (mode == OtherWrites) {
          left = s.before + (s.before.empty() || s.before.back() == '\n' ? "" : "\n") + other;
          added = {other.substr(0, other.size() - 1)};
          FileSteps.beforeStep = [&](int step) {
            if (step == k) WriteBytes(Db(), left);  // in place, as `cat > file` writes
          };
        }
        int secondSaved = -1;
        if (mode == SecondSaves) {
          FileSteps.beforeStep = [&](int step) {
            if (step == k) secondSaved = SaveInASecondCopy(second);
          };
        }
        if (mode == SecondHoldsTheLock) {
          ASSERT_TRUE(holder.HoldLock(AppPaths.ProjectilesFolder));
        }
        const bool saved = SaveProjectileDb();
        FileSteps = {};
        const std::string now = ReadBytes(Db());
        std::vector<std::string> kept;  // what the damaged files aside hold
        for (const auto& entry : fs::directory_iterator(AppPaths.ProjectilesFolder)) {
          const std::string name = entry.path().filename().string();
          if (name.rfind("projectiles (damaged", 0) == 0) kept.push_back(ReadBytes(entry.path().string()));
        }
        if (mode == SecondHoldsTheLock) {
          // refused at once, the records owed; once the other copy is done, the save writes
          EXPECT_FALSE(saved);
          EXPECT_EQ(ProjectileDbSaveRefusal(), "another copy of TOLV is writing it");
          EXPECT_EQ(now, s.before);
          EXPECT_TRUE(kept.empty());
          EXPECT_TRUE(ProjectileDbOwed());
          holder.End();
          EXPECT_TRUE(SaveProjectileDb());
          EXPECT_EQ(SortedLines(ReadBytes(Db())), held);
          // a copy that ends its write while this one waits for the lock: waited for, not refused
          ASSERT_TRUE(holder.HoldLock(AppPaths.ProjectilesFolder));
          ProjectileDb.DbWeight[FindProjectile("JSB Exact", 0.177)] = 8.44f;
          FileSteps.whileWaiting = [&](int) { holder.End(); };
          EXPECT_TRUE(SaveProjectileDb()) << ProjectileDbSaveRefusal();
          FileSteps = {};
          EXPECT_EQ(SortedLines(ReadBytes(Db())), base);
          continue;
        }
        if (mode == SecondSaves) {
          // a second copy that comes before the first holds the lock writes; one that
          // comes while the first writes is refused and keeps its records for its next save.
          // The first holds the lock from its read of the record of second names to its
          // write, and again for the database's write: only between them is it free
          const bool first = k == 3;
          EXPECT_EQ(secondSaved, first ? 1 : 0);
          if (first) added = {second};
        }
        if (mode == OtherWrites || mode == SecondSaves) {
          // the records held, and what the other side added to what it found. A write that
          // found the file changed under it is undone, nothing said, the records owed: the
          // other side's version is then what it changed, and two loads take it once
          EXPECT_TRUE(saved);
          EXPECT_TRUE(Messages().empty() || !ProjectileDbOwed()) << Messages()[0].text;
          std::vector<std::string> expected = Plus(held, added);
          if (ProjectileDbOwed()) {
            const std::vector<std::string> theirs = SortedLines(now);
            if (!(s.damaged && !s.before.empty() && mode == OtherWrites)) {
              expected = Plus(Minus(held, Minus(base, theirs)), Minus(theirs, base));
            }
            LoadProjectileDb();
            d3test::PassSettleTime();
            LoadProjectileDb();
            EXPECT_EQ(HeldLines(), expected);
            EXPECT_TRUE(SaveProjectileDb());
          }
          const std::vector<std::string> written = SortedLines(ReadBytes(Db()));
          EXPECT_EQ(written, expected) << now.size();
          for (const std::string& k2 : kept) EXPECT_TRUE(k2 == s.before || k2 == left);
          // the second copy ended without its quit, as if killed: its own file goes at the next start
          ForgetProjectileDbFile();
          LoadProjectileDb();
          EXPECT_EQ(LeftTemporaries(), 0);
          continue;
        }
        const bool done = mode == Stop && k >= written;
        EXPECT_EQ(saved, done);
        EXPECT_TRUE(now == s.before || SortedLines(now) == held) << now.size();
        for (const std::string& k2 : kept) EXPECT_EQ(k2, s.before);
        if (now != s.before && !s.before.empty()) {
          EXPECT_EQ(kept.size(), s.damaged ? 1u : 0u);
        }
        if (mode == Fail) {
          // a failed step undoes the others: the file as it was, the records owed, no name taken
          EXPECT_EQ(now, s.before);
          EXPECT_TRUE(kept.empty());
          EXPECT_EQ(LeftTemporaries(), 0);
          EXPECT_TRUE(ProjectileDbOwed());
          EXPECT_TRUE(SaveProjectileDb());
          EXPECT_EQ(SortedLines(ReadBytes(Db())), held);
          continue;
        }
        // the program was killed: a start a minute later finds what the steps left; the
        // write's records are put in the database's place only where it was damaged
        const std::string said = StartAfterKill(NoChange);
        const std::vector<std::string> cutWrite = k >= 3 ? held : whole;  // the write's temporary is there
        ExpectStartSettled(NoChange, done || s.damaged ? cutWrite : whole, cutWrite, said);
      }
    }
  }

  // A kill at each step of every command that writes, then another program's change or a
  // second copy's save, then the start: none of them doubles, brings back or loses a record.
  enum Command { Save, DamageWriteBack, Backup, Restore, Reset, Merge };
  const char* const commandNames[] = {"a save of an edit", "a start's write-back of a damaged file", "a backup",
                                      "a restore", "a reset", "a merge"};
  const int commandSteps[] = {2, 3, 2, 3, 3, 2};
  const char* const changeNames[] = {"nothing", "another program's change", "a second copy's save"};
  const std::string merged = "1\tMerged In\t0.177\t9.30\t0.0230\tGA2";
  for (Command c : {Save, DamageWriteBack, Backup, Restore, Reset, Merge}) {
    for (Change change : {NoChange, ChangedElsewhere, SecondCopySaved}) {
      for (int k = 0; k <= commandSteps[c]; ++k) {
        SCOPED_TRACE(std::string(commandNames[c]) + " killed after step " + std::to_string(k) + ", then " +
                     changeNames[change]);
        TearDown();
        SetUp();
        FileSteps = {};
        LoadProjectileDb();
        if (c != Save && c != DamageWriteBack) {
          // the edit is in the database before the command
          ProjectileDb.DbWeight[FindProjectile("JSB Exact", 0.177)] = 8.55f;
          ASSERT_TRUE(SaveProjectileDb());
        }
        if (c == Restore) {
          WriteBytes(ProjectileDbBackupPath(), builtIn + BackedUp + "\n");
          d3test::LetTheFileSettle(ProjectileDbBackupPath());
        }
        if (c == DamageWriteBack) {
          WriteBytes(Db(), builtIn.substr(0, 4000));
          ForgetProjectileDbFile();
        }
        if (c == Merge) WriteBytes(home_ + "/merge.tsv", merged + "\n");
        const std::vector<std::string> before = SortedLines(ReadBytes(Db()));
        std::vector<std::string> meant;
        FileSteps = {};
        FileSteps.stopAfter = k;
        switch (c) {
          case Save:
            ProjectileDb.DbWeight[FindProjectile("JSB Exact", 0.177)] = 8.55f;
            meant = held;
            SaveProjectileDb();
            break;
          case DamageWriteBack:
            meant = SortedLines(builtIn.substr(0, builtIn.rfind('\n', 4000) + 1));
            LoadProjectileDb();
            break;
          case Backup:
            meant = held;
            BackupProjectileDb();
            break;
          case Restore:
            meant = Plus(base, {BackedUp});
            RestoreProjectileDbFromBackup();
            break;
          case Reset:
            meant = base;
            ResetProjectileDb();
            break;
          case Merge:
            meant = Plus(held, {merged});
            MergeProjectileDatabase(home_ + "/merge.tsv");
            break;
        }
        FileSteps = {};
        const bool done = k >= commandSteps[c];
        const bool intoPlace = done && c != Backup;
        const std::string said = StartAfterKill(change);
        if (c == DamageWriteBack && change == NoChange && k < commandSteps[c]) {
          // the damaged file kept aside and the records written: one box says it all
          EXPECT_EQ(said.rfind("Damaged Projectile Database...|", 0), 0u) << said;
        }
        // killed before its first step, a write held nothing yet; a database written whole
        // and then replaced by another program holds what that program wrote
        const bool replacedSince = done && c != Backup && change == ChangedElsewhere;
        ExpectStartSettled(change, intoPlace || c == DamageWriteBack ? meant : before,
                           k == 0 || replacedSince ? std::vector<std::string>() : meant, said);
      }
    }
  }
}

// Whether the folder's lock was free when the last message box was shown: a box waits on
// the user, and another running copy must not wait on it.
bool LockFreeAtTheBox = false;
int RecordWithTheLock(const std::string& title, const std::string& text, int flags) {
  const int lock = LockFolder(AppPaths.ProjectilesFolder);
  LockFreeAtTheBox = lock >= 0;
  UnlockFolder(lock);
  return d3test::RecordMessage(title, text, flags);
}

// A start that cannot put a killed save's records in the place of a missing database (a
// full disk) keeps them as an unsaved copy beside it, and says so once, with their count,
// the folder's lock given up before it says so.
TEST_F(ProjectileFileRuleTest, AStartThatCannotWriteAKilledSaveKeepsItBeside) {
  LoadProjectileDb();
  ProjectileDb.DbWeight[FindProjectile("JSB Exact", 0.177)] = 8.55f;
  FileSteps = {};
  FileSteps.stopAfter = 1;  // killed once the temporary is synced
  EXPECT_FALSE(SaveProjectileDb());
  FileSteps = {};
  fs::remove(Db());
  Messages().clear();
  ForgetProjectileDbFile();
  SimulateDiskSpace(0);
  SetMessageBoxHook(RecordWithTheLock);
  LoadProjectileDb();
  SetMessageBoxHook(d3test::RecordMessage);
  SimulateDiskSpace(-1);
  EXPECT_TRUE(LockFreeAtTheBox);
  const std::vector<std::string> held = Replaced(SortedLines(BuiltIn()), Held, Edited);
  EXPECT_EQ(SortedLines(ReadBytes(Beside("unsaved"))), held);
  EXPECT_EQ(LeftTemporaries(), 0);
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0].title, "Interrupted Projectile Save...");
  EXPECT_EQ(Messages()[0].text, "\rTOLV was ended while it wrote in\r" + AppPaths.ProjectilesFolder +
                                    "\rThe files there stand as they were before those writes.\r\rThe write of "
                                    "projectiles.tsv held 243 records, kept as\r" +
                                    Beside("unsaved") + ".");
  // said once: the next start finds nothing more of it
  Messages().clear();
  ForgetProjectileDbFile();
  LoadProjectileDb();
  EXPECT_EQ(SortedLines(ReadBytes(Db())), SortedLines(BuiltIn()));
  EXPECT_TRUE(Messages().empty());
}

// Another program writes one record into the version TOLV replaced (it kept it by a
// second name) after TOLV wrote the records in its place, where the user had changed two:
// that one record is said, once, whether this run quits or is killed before it could look
// again; the version stays where it is, and the next starts say nothing more of it.
TEST_F(ProjectileFileRuleTest, ALateWriteIntoAKeptVersionIsSaidOnceWithTheRecordItBrought) {
  const std::string theirs = BuiltIn() + "1\tTheirs\t0.177\t9.00\t0.0200\tGA2\n";
  const std::string late = "1\tLate\t0.177\t9.30\t0.0230\tGA2\n";
  for (const bool killed : {false, true}) {
    SCOPED_TRACE(killed ? "killed" : "quit");
    LoadProjectileDb();
    WriteBytes(Db(), theirs);  // another program's save
    d3test::LetTheFileSettle();
    AddProjectileRecord(1, "Mine", 0.177f, 8.10f, 0.0210f, DragLawIndex("GA2"));  // the user's two changes
    ProjectileDb.DbWeight[FindProjectile("JSB Exact", 0.177)] = 8.55f;
    ASSERT_TRUE(SaveProjectileDb()) << ProjectileDbSaveRefusal();
    ASSERT_EQ(ReadBytes(Beside("kept")), theirs);
    {
      std::ofstream(Beside("kept"), std::ios::binary | std::ios::app) << late;  // its late write, through its opening
    }
    Messages().clear();
    std::string said;
    if (!killed) {
      d3test::PassSettleTime();
      LoadProjectileDb();
      CheckProjectileDbAtQuit();
      for (const d3test::ShownMessage& msg : Messages()) said += msg.title + "|" + msg.text + "\n";
    }
    said += StartAfterKill(NoChange);
    EXPECT_EQ(said, "Projectile Changed Elsewhere...|\rAnother program wrote to a version of the projectile "
                    "database\r" + Db() + "\rafter TOLV had put the records it holds in its place.\rThat version "
                    "is kept as it is, as\r" + Beside("kept") + "\rThe database lacks 1 record that program wrote "
                    "there:\r\"0.177, Late\"\r\rMerge Database Update (Projectiles > Database Management ...) "
                    "adds those whose calibre and name the database does not hold; the values of the others are "
                    "changed in Select Projectile.\n");
    EXPECT_EQ(ReadBytes(Beside("kept")), theirs + late);
    Messages().clear();
    ForgetProjectileDbFile();
    LoadProjectileDb();  // a second start
    EXPECT_TRUE(Messages().empty()) << Messages()[0].text;
    EXPECT_TRUE(fs::exists(Beside("kept")));
    fs::remove(Beside("kept"));
    ForgetProjectileDbFile();
  }
}

// A second copy that starts while this one keeps the version it replaced leaves that
// version to this copy, though the database holds its records: the other program's late
// write into it, coming after that start, is said here.
TEST_F(ProjectileFileRuleTest, ASecondCopysStartLeavesTheVersionsThisCopyKeeps) {
  const std::string theirs = BuiltIn() + "1\tTheirs\t0.177\t9.00\t0.0200\tGA2\n";
  const std::string late = "1\tLate\t0.177\t9.30\t0.0230\tGA2\n";
  LoadProjectileDb();
  WriteBytes(Db(), theirs);  // another program's save, two minutes ago
  const timespec then[2] = {{::time(nullptr) - 120, 0}, {::time(nullptr) - 120, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, Db().c_str(), then, 0), 0);
  d3test::LetTheFileSettle();
  AddProjectileRecord(1, "Mine", 0.177f, 8.10f, 0.0210f, DragLawIndex("GA2"));
  ASSERT_TRUE(SaveProjectileDb()) << ProjectileDbSaveRefusal();
  ASSERT_EQ(ReadBytes(Beside("kept")), theirs);
  const pid_t pid = ::fork();
  if (pid == 0) {  // the second copy's start
    FileSteps = {};
    Messages().clear();
    ForgetProjectileDbFile();
    LoadProjectileDb();
    ::_exit(fs::exists(Beside("kept")) && Messages().empty() ? 0 : 1);
  }
  int status = -1;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the second copy settled this copy's kept version";
  {
    std::ofstream(Beside("kept"), std::ios::binary | std::ios::app) << late;  // its late write
  }
  LoadProjectileDb();  // a redraw: the version is written again, and is looked at until it holds still
  d3test::PassSettleTime();
  LoadProjectileDb();
  EXPECT_EQ(ReadBytes(Beside("kept")), theirs + late);
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_NE(Messages()[0].text.find("kept as it is, as\r" + Beside("kept") + "\rThe database lacks 1 record"),
            std::string::npos)
      << Messages()[0].text;
}

// The temporaries of other writes are removed once stale in every folder but the
// Projectiles folder, whose temporaries the start settles: one of any name that holds
// records no file holds (the previous version's killed save, ".tolv-write-" and six
// letters, among them) is kept beside the database and said; the start never takes
// another's for the database.
TEST_F(ProjectileFileRuleTest, StaleTemporariesOfOtherWritesGoUnlessTheyHoldUnsavedRecords) {
  LoadProjectileDb();
  const std::string records = BuiltIn() + "1\tOnly Here\t0.177\t9.40\t0.0240\tGA2\n";
  const std::string others[] = {AppPaths.ProjectilesFolder + ".tolv-write-abcdef",
                                AppPaths.DataFolder + ".tolv-write-abcdef",
                                AppPaths.ProjectilesFolder + ".projectiles.tsv.bak.tolv-write-abcdef"};
  const std::string own = AppPaths.ProjectilesFolder + ".projectiles.tsv.tolv-write-abcdef";
  const time_t then = ::time(nullptr) - 120;
  const timespec aged[2] = {{then, 0}, {then, 0}};
  for (const std::string& temp : {others[0], others[1], others[2], own}) {
    WriteBytes(temp, records);
    ::utimensat(AT_FDCWD, temp.c_str(), aged, 0);
  }
  RemoveStaleTemporaries();
  EXPECT_TRUE(fs::exists(others[0]));
  EXPECT_FALSE(fs::exists(others[1]));
  EXPECT_TRUE(fs::exists(others[2]));
  EXPECT_TRUE(fs::exists(own));
  // the start: the database stands as it was, and the three writes of the database's
  // folder that no file holds are kept beside it
  Messages().clear();
  ForgetProjectileDbFile();
  LoadProjectileDb();
  EXPECT_EQ(SortedLines(ReadBytes(Db())), SortedLines(BuiltIn()));
  EXPECT_EQ(LeftTemporaries(), 0);
  for (const char* n : {"1", "2", "3"}) {
    EXPECT_EQ(ReadBytes(AppPaths.ProjectilesFolder + "projectiles (unsaved " + n + ").tsv"), records) << n;
  }
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_NE(Messages()[0].text.find("The write of projectiles.tsv.bak held 244 records, kept as\r"), std::string::npos);
  EXPECT_NE(Messages()[0].text.find("The write of projectiles.tsv held 244 records, kept as\r"), std::string::npos);
  EXPECT_NE(Messages()[0].text.find("A write cut short, .tolv-write-abcdef, held 244 records, kept as\r"),
            std::string::npos);
}

// A database that is a link to a whole file, taken at a start: the version the link
// leads to is what the next save tells the changes made here by, so a record deleted
// here stays deleted and a record changed here clashes with nothing; the link is kept
// aside as it is and its file left as it was.
TEST_F(ProjectileFileRuleTest, ALinkTakenAtAStartTellsTheChangesMadeHere) {
  const std::string builtIn = BuiltIn();
  const std::string deleted = "1\tAA Field\t0.177\t8.40\t0.0195\tGA2";
  WriteBytes(OtherFile(), builtIn);
  fs::remove(Db());
  fs::create_symlink(OtherFile(), Db());
  ForgetProjectileDbFile();
  LoadProjectileDb();
  ASSERT_EQ(HeldLines(), SortedLines(builtIn));
  DeleteProjectileRecord(FindProjectile("AA Field", 0.177));
  ProjectileDb.DbWeight[FindProjectile("JSB Exact", 0.177)] = 8.55f;
  Messages().clear();
  EXPECT_TRUE(SaveProjectileDb());
  const std::vector<std::string> saved = Replaced(Minus(SortedLines(builtIn), {deleted}), Held, Edited);
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(Db())));
  EXPECT_EQ(SortedLines(ReadBytes(Db())), saved);
  EXPECT_EQ(HeldLines(), saved);
  ASSERT_TRUE(fs::is_symlink(Beside("link")));
  EXPECT_EQ(ReadBytes(OtherFile()), builtIn);
  EXPECT_FALSE(fs::exists(Beside("changed")));
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0].title, "Projectile Database Link...");
}

// What every cell of the rule makes happen, seen from outside: the file at the path the
// command reads or writes (the database, or the backup), the records held, whether they
// are owed, and the file kept beside it. The other program wrote the built-in records
// and one of its own ("Grown Here"); TOLV holds the built-in records, with a weight typed
// here since in the columns that hold changes.
TEST_F(ProjectileFileRuleTest, EveryCellDoesWhatItSays) {
  using S = ProjectileFileState;
  using H = ProjectileHolding;
  const std::string builtIn = BuiltIn();
  const std::string grown = "1\tGrown Here\t0.177\t9.00\t0.0200\tGA2";
  const std::string other = builtIn + grown + "\n";
  const std::string cut = builtIn.substr(0, 4000);
  const std::vector<std::string> base = SortedLines(builtIn);
  const std::vector<std::string> edited = Replaced(base, Held, Edited);
  // what a file or the records hold afterwards
  enum Holds { Left, None, BuiltInRecords, OtherRecords, CutRecords, EditedRecords, EditedAndGrown, BackupRecords };
  const std::vector<std::string> lines[] = {{},
                                            {},
                                            base,
                                            SortedLines(other),
                                            SortedLines(builtIn.substr(0, builtIn.rfind('\n', 4000) + 1)),
                                            edited,
                                            Plus(edited, {grown}),
                                            Plus(base, {BackedUp})};
  struct Cell {
    S state;
    H column;
    Holds atPath;   // the database (the backup for BackingUp); Left: as the other program left it
    Holds held;
    bool owed;
    const char* kept;  // "damaged", "replaced", "unsaved", "link" beside it, holding what was there
  };
  const Cell cells[] = {
      {S::Missing, H::Nothing, BuiltInRecords, BuiltInRecords, false, nullptr},
      {S::Whole, H::Nothing, Left, OtherRecords, false, nullptr},
      {S::ReadOnly, H::Nothing, Left, OtherRecords, false, nullptr},
      {S::Damaged, H::Nothing, CutRecords, CutRecords, false, "damaged"},
      {S::Unreadable, H::Nothing, Left, None, false, nullptr},
      {S::Link, H::Nothing, Left, OtherRecords, false, nullptr},

      {S::Missing, H::OnDisk, BuiltInRecords, BuiltInRecords, false, nullptr},
      {S::Whole, H::OnDisk, Left, OtherRecords, false, nullptr},
      {S::ReadOnly, H::OnDisk, Left, OtherRecords, false, nullptr},
      {S::Damaged, H::OnDisk, BuiltInRecords, BuiltInRecords, false, "damaged"},
      {S::Unreadable, H::OnDisk, Left, BuiltInRecords, true, nullptr},
      {S::Link, H::OnDisk, Left, OtherRecords, false, nullptr},

      // written a moment ago by another program: left alone, the records held kept (owed
      // when changed); a start and the quit wait for the rest of the settle time
      {S::Settling, H::Nothing, Left, OtherRecords, false, nullptr},
      {S::Settling, H::OnDisk, Left, BuiltInRecords, false, nullptr},
      {S::Settling, H::Owed, Left, EditedRecords, true, nullptr},
      {S::Settling, H::Saving, Left, EditedRecords, true, nullptr},
      {S::Settling, H::Unchanged, Left, OtherRecords, false, nullptr},
      {S::Settling, H::Quitting, EditedAndGrown, EditedAndGrown, false, nullptr},
      {S::Settling, H::Restoring, BuiltInRecords, BuiltInRecords, false, nullptr},
      {S::Settling, H::Replacing, Left, BuiltInRecords, false, nullptr},
      {S::Settling, H::BackingUp, Left, BuiltInRecords, false, nullptr},

      // records owed are written when the file goes, never the built-in ones
      {S::Missing, H::Owed, EditedRecords, EditedRecords, false, nullptr},
      {S::Whole, H::Owed, Left, EditedAndGrown, true, nullptr},
      {S::ReadOnly, H::Owed, Left, EditedAndGrown, true, nullptr},
      {S::Damaged, H::Owed, EditedRecords, EditedRecords, false, "damaged"},
      {S::Unreadable, H::Owed, Left, EditedRecords, true, nullptr},
      {S::Link, H::Owed, Left, EditedAndGrown, true, nullptr},

      {S::Missing, H::Saving, EditedRecords, EditedRecords, false, nullptr},
      {S::Whole, H::Saving, EditedAndGrown, EditedAndGrown, false, nullptr},
      {S::ReadOnly, H::Saving, Left, EditedRecords, true, nullptr},
      {S::Damaged, H::Saving, EditedRecords, EditedRecords, false, "damaged"},
      {S::Unreadable, H::Saving, Left, EditedRecords, true, nullptr},
      {S::Link, H::Saving, EditedAndGrown, EditedAndGrown, false, "link"},

      // nothing changed since the file was read: nothing is written, whatever is there
      {S::Whole, H::Unchanged, Left, OtherRecords, false, nullptr},
      {S::ReadOnly, H::Unchanged, Left, OtherRecords, false, nullptr},
      {S::Damaged, H::Unchanged, Left, OtherRecords, false, nullptr},
      {S::Link, H::Unchanged, Left, OtherRecords, false, nullptr},

      {S::Missing, H::Quitting, EditedRecords, EditedRecords, false, nullptr},
      {S::Whole, H::Quitting, EditedAndGrown, EditedAndGrown, false, nullptr},
      {S::ReadOnly, H::Quitting, Left, EditedAndGrown, true, "unsaved"},
      {S::Damaged, H::Quitting, EditedRecords, EditedRecords, false, "damaged"},
      {S::Unreadable, H::Quitting, Left, EditedRecords, true, "unsaved"},
      {S::Link, H::Quitting, EditedAndGrown, EditedAndGrown, false, "link"},

      // the backup is in the state; the database holds the built-in records
      {S::Missing, H::Restoring, BuiltInRecords, BuiltInRecords, false, nullptr},
      {S::Whole, H::Restoring, OtherRecords, OtherRecords, false, "replaced"},
      {S::ReadOnly, H::Restoring, OtherRecords, OtherRecords, false, "replaced"},
      {S::Damaged, H::Restoring, BuiltInRecords, BuiltInRecords, false, nullptr},
      {S::Unreadable, H::Restoring, BuiltInRecords, BuiltInRecords, false, nullptr},
      {S::Link, H::Restoring, BuiltInRecords, BuiltInRecords, false, nullptr},

      // the database is in the state; the backup holds the built-in records and one more
      {S::Missing, H::Replacing, BackupRecords, BackupRecords, false, nullptr},
      {S::Whole, H::Replacing, BackupRecords, BackupRecords, false, "replaced"},
      {S::ReadOnly, H::Replacing, Left, OtherRecords, false, nullptr},
      {S::Damaged, H::Replacing, BackupRecords, BackupRecords, false, "replaced"},
      {S::Unreadable, H::Replacing, Left, BuiltInRecords, true, nullptr},
      {S::Link, H::Replacing, BackupRecords, BackupRecords, false, "replaced"},

      // the backup is in the state; the database holds the built-in records
      {S::Missing, H::BackingUp, BuiltInRecords, BuiltInRecords, false, nullptr},
      {S::Whole, H::BackingUp, BuiltInRecords, BuiltInRecords, false, nullptr},
      {S::ReadOnly, H::BackingUp, Left, BuiltInRecords, false, nullptr},
      {S::Damaged, H::BackingUp, BuiltInRecords, BuiltInRecords, false, nullptr},
      {S::Unreadable, H::BackingUp, Left, BuiltInRecords, false, nullptr},
      {S::Link, H::BackingUp, Left, BuiltInRecords, false, nullptr},
  };
  const char* const stateNames[] = {"missing", "settling", "whole", "read-only", "damaged", "unreadable", "a link"};
  const char* const columnNames[] = {"load at the start", "load", "load owing records", "save", "save of the file's records",
                                     "quit owing records", "restore from it", "restore over it", "backup over it"};
  for (const Cell& c : cells) {
    SCOPED_TRACE(std::string(stateNames[static_cast<int>(c.state)]) + ", " + columnNames[static_cast<int>(c.column)]);
    TearDown();
    SetUp();
    ::Setup.projectileName = "JSB Exact";
    ::Setup.CAL = 0.177f;
    const bool onBackup = c.column == H::Restoring || c.column == H::BackingUp;
    const std::string at = onBackup ? ProjectileDbBackupPath() : Db();
    LoadProjectileDb();
    if (c.column == H::Unchanged) {
      // TOLV holds what the file will hold, and has changed nothing since it read it
      WriteBytes(Db(), other);
      d3test::LetTheFileSettle();
      LoadProjectileDb();
    }
    const bool edits = c.column == H::Owed || c.column == H::Saving || c.column == H::Quitting;
    if (edits) ProjectileDb.DbWeight[FindProjectile("JSB Exact", 0.177)] = 8.55f;
    if (c.column == H::Owed || c.column == H::Quitting) {
      SimulateDiskSpace(0);
      EXPECT_FALSE(SaveProjectileDb());
      SimulateDiskSpace(-1);
      ASSERT_TRUE(ProjectileDbOwed());
    }
    if (c.column == H::Replacing) {
      WriteBytes(ProjectileDbBackupPath(), builtIn + BackedUp + "\n");
      d3test::LetTheFileSettle(ProjectileDbBackupPath());
    }
    // the other program leaves the path in the state
    FileState left{"", other, FileState::Bytes, Take, Take, "", ""};
    fs::remove(at);
    switch (c.state) {
      case S::Missing: break;
      case S::Settling:
        // the other program wrote it just now; the clock read after the write, so that the
        // file's time is not later than the clock's (a quit's wait then ends the settle time)
        WriteBytes(at, other);
        break;
      case S::Whole: WriteBytes(at, other); break;
      case S::ReadOnly:
        WriteBytes(at, other);
        ::chmod(at.c_str(), 0444);
        break;
      case S::Damaged:
        left.bytes = c.column == H::Unchanged ? other + "no record\n" : cut;
        WriteBytes(at, left.bytes);
        break;
      case S::Unreadable:
        left.kind = FileState::Folder;
        fs::create_directory(at);
        WriteBytes(at + "/inside.txt", "kept");
        break;
      case S::Link:
        left.kind = FileState::Link;
        WriteBytes(OtherFile(), other);
        fs::create_symlink(OtherFile(), at);
        break;
    }
    if (c.state != S::Settling) d3test::LetTheFileSettle(at);
    std::string why;
    switch (c.column) {
      case H::Nothing:
        ForgetProjectileDbFile();
        LoadProjectileDb();
        break;
      case H::OnDisk:
      case H::Owed: LoadProjectileDb(); break;
      case H::Saving:
      case H::Unchanged: SaveProjectileDb(); break;
      case H::Quitting: CheckProjectileDbAtQuit(); break;
      case H::Restoring:
      case H::Replacing: RestoreProjectileDbFromBackup(&why); break;
      case H::BackingUp: BackupProjectileDb(&why); break;
    }
    const std::string checked = c.column == H::Restoring ? Db() : at;
    if (c.column == H::Restoring && c.state != S::Missing) {
      if (c.state == S::Link) {
        EXPECT_TRUE(fs::is_symlink(at));
      } else {
        ExpectOtherSideKept(left, at);  // a restore never changes its backup
      }
    }
    if (c.atPath == Left) {
      if (c.state != S::Missing) {
        if (c.state == S::Link) {
          ASSERT_TRUE(fs::is_symlink(at));
          EXPECT_EQ(ReadBytes(OtherFile()), other);
        } else {
          ExpectOtherSideKept(left, at);
        }
      }
    } else {
      EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(checked))) << checked;
      EXPECT_EQ(SortedLines(ReadBytes(checked)), lines[c.atPath]);
    }
    EXPECT_EQ(HeldLines(), lines[c.held]);
    EXPECT_EQ(ProjectileDbOwed(), c.owed);
    if (c.state == S::Link) {
      EXPECT_EQ(ReadBytes(OtherFile()), other) << "what the link leads to is left as it is";
    }
    for (const char* what : {"damaged", "replaced", "unsaved", "link"}) {
      const bool keptHere = c.kept != nullptr && std::string(c.kept) == what;
      EXPECT_EQ(fs::exists(fs::symlink_status(Beside(what))), keptHere) << what;
    }
    if (c.kept == nullptr) continue;
    const std::string kept = Beside(c.kept);
    if (std::string(c.kept) == "unsaved") {
      EXPECT_EQ(SortedLines(ReadBytes(kept)), lines[c.held]);
    } else if (c.column == H::Restoring) {
      EXPECT_EQ(ReadBytes(kept), builtIn);  // the database the restore replaced
    } else if (c.state == S::Link) {
      ASSERT_TRUE(fs::is_symlink(kept));
      EXPECT_EQ(fs::read_symlink(kept).string(), OtherFile());
    } else {
      ExpectOtherSideKept(left, kept);
    }
  }
}

}  // namespace

namespace {

// Writers on a file server whose clock runs off this machine's, at every moment TOLV
// looks: their file times say nothing TOLV goes by.
class ProjectileFileTimesOffTest : public ProjectileFileRuleTest {
 protected:
  // After the moment: TOLV redraws while the writer pauses on, the writer ends, the
  // program quits within a second and starts again. Every record the writer wrote is
  // then in the database or in a file beside it, every file beside it was said, and one
  // holding records the database lacks was said as another program's write (or as the
  // records owed kept beside); the edit typed here is in the database or kept beside.
  void ExpectNothingLost(const FileState& s, bool edited) {
    if (s.pauseMs >= SettleMs) {
      LoadProjectileDb();
      d3test::PassSettleTime();
      LoadProjectileDb();
    }
    EndWriting(s);
    CheckProjectileDbAtQuit();
    ForgetProjectileDbFile();
    LoadProjectileDb();  // the next start
    d3test::PassSettleTime();
    LoadProjectileDb();
    std::string said;
    for (const d3test::ShownMessage& msg : Messages()) said += msg.title + "|" + msg.text + "\n";
    std::vector<std::string> lost = Minus(SortedLines(s.whole), SortedLines(ReadBytes(Db())));
    if (edited) lost = Plus(Minus(lost, {Held}), Minus({Edited}, SortedLines(ReadBytes(Db()))));
    // also one bearing the kept mark ("Changes Kept" would name the database as the one replaced)
    for (const FolderEntry& e : ListFolder(AppPaths.ProjectilesFolder, "projectiles (*).tsv*")) {
      const std::string kept = AppPaths.ProjectilesFolder + e.name;
      const size_t named = said.rfind(kept);
      EXPECT_NE(named, std::string::npos) << kept << " named by no message\n" << said;
      const std::vector<std::string> there = Minus(lost, SortedLines(ReadBytes(kept)));
      if (there.size() == lost.size() || named == std::string::npos) continue;
      const size_t box = said.rfind('\n', named) + 1;
      const std::string message = said.substr(box, said.find('\n', named) - box);
      EXPECT_TRUE(e.name.find("(unsaved") != std::string::npos ||
                  message.find("Another program wrote to a version of the projectile database") != std::string::npos)
          << message;
      if (message.find("after TOLV had written the records it holds in its place") != std::string::npos) {
        EXPECT_NE(message.find(" of that file: TOLV had taken them as deleted."), std::string::npos) << message;
      }
      lost = there;
    }
    EXPECT_TRUE(lost.empty()) << lost.size() << " records in no file; first: " << lost[0] << "\n" << said;
  }
};

TEST_F(ProjectileFileTimesOffTest, AWriterWhoseFileTimesRunOffLosesNothing) {
  const std::string builtIn = BuiltIn();
  const std::string grown = "1\tGrown Here\t0.177\t9.00\t0.0200\tGA2\n";
  const std::string atLineEnd = builtIn.substr(0, builtIn.rfind('\n', 4000) + 1);
  const std::string insideALine = builtIn.substr(0, 4000);
  for (const int64_t skew : {20, 3600, -60}) {
    for (const std::string& first : {std::string(), atLineEnd, insideALine}) {
      for (const int64_t pause : {1000, 4000, 8000, 20000}) {
        for (Moment m : {Start, PanelChange, WindowOpen}) {
          const FileState s{"", first, FileState::Writing, Take, Take, builtIn + grown, "", pause, skew};
          SCOPED_TRACE("file times " + std::to_string(skew) + " s off, first piece " + std::to_string(first.size()) +
                       " bytes, pause " + std::to_string(pause) + " ms, " + MomentNames[m]);
          TearDown();
          SetUp();
          ::Setup.projectileName = "JSB Exact";
          ::Setup.CAL = 0.177f;
          LoadProjectileDb();
          if (m == WindowOpen) ProjectileDb.DbWeight[FindProjectile("JSB Exact", 0.177)] = 8.55f;
          Damage(s);
          const bool edited = RunMoment(m, false);
          ExpectNothingLost(s, edited);
        }
      }
    }
  }
}

// A file dated a moment ahead of the clock is waited on at a start like a fresh one,
// then taken, and read once; so is one written just now where the folder's clock runs an
// hour behind this machine's (its age is the folder's clock's). Where the folder's clock
// cannot be probed (a read-only folder: a shared install, a full disk) the file's age is
// this machine's clock's: a database untouched for ten minutes is not waited on. A file
// that keeps changing through a start's waits is waited on twice, then taken as it is.
TEST_F(ProjectileFileTimesOffTest, AFileDatedJustAheadOfTheClockIsWaitedOnThenReadOnce) {
  struct Row {
    const char* what;
    int64_t datedNs;      // the file's time, from this machine's clock
    bool readOnlyFolder;
    time_t folderBehindS; // how far the folder's clock runs behind this machine's
    bool keepsChanging;   // another program writes it again during every wait
    int waits;
    // the least the waits take together: a file just written by the folder's clock has
    // aged by as long as the steps before the start took, which on a busy machine can be
    // a second or more
    int64_t waitedNs;
  };
  for (const Row& row : {Row{"dated ahead", 2'000'000'000, false, 0, false, 1, 2'000'000'000},
                         Row{"ten minutes old in a read-only folder", -600'000'000'000, true, 0, false, 0, 0},
                         Row{"written just now by a folder's clock an hour behind", -3'600'000'000'000, false, 3600,
                             false, 1, 1},
                         Row{"rewritten during every wait", 0, false, 0, true, 2, 2'000'000'000}}) {
    SCOPED_TRACE(row.what);
    TearDown();
    SetUp();
    WriteBytes(Db(), "1\tAhead\t0.177\t8.00\t0.0200\tGA2\n");
    const int64_t dated = d3test::SystemClockNs() + row.datedNs;
    const timespec times[2] = {{dated / 1'000'000'000, dated % 1'000'000'000}, {dated / 1'000'000'000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, Db().c_str(), times, 0), 0);
    OpenFoldersFor(home_ + "/", AppPaths.ProjectilesFolder);
    ::chmod(Db().c_str(), 0666);  // the other program's, whoever runs TOLV
    if (row.readOnlyFolder) ::chmod(AppPaths.ProjectilesFolder.c_str(), 0555);
    // as a user whom the folder's mode binds; what fails is said by the child's exit
    const bool held = CheckAsUnprivilegedUser([&row, this] {
      // the probe TOLV writes to read the folder's clock is dated by that clock
      FileSteps.beforeStep = [&row](int) {
        const timespec then[2] = {{::time(nullptr) - row.folderBehindS, 0}, {::time(nullptr) - row.folderBehindS, 0}};
        for (const FolderEntry& e : ListFolder(AppPaths.ProjectilesFolder, "..projectiles.tsv.clock.tolv-write-*"))
          if (row.folderBehindS > 0) ::utimensat(AT_FDCWD, (AppPaths.ProjectilesFolder + e.name).c_str(), then, 0);
      };
      int waits = 0;
      d3test::DuringSettleWait() = [&waits, &row, this] {
        const std::string again = "1\tAhead\t0.177\t8.00\t0.0200\tGA2\n" + std::string(static_cast<size_t>(waits + 1), '\n');
        if (++waits < 10 && row.keepsChanging) WriteBytes(Db(), again);
      };
      ForgetProjectileDbFile();
      LoadProjectileDb();  // the start
      if (waits != row.waits || ProjectileDb.DbCount != 1 || ProjectileDb.DbName[0] != "Ahead") return false;
      if (d3test::SettleClockAhead() < row.waitedNs) return false;
      if (row.keepsChanging) return true;  // taken as it is: its last stamp is new to TOLV's clock
      const int64_t reads = ProjectileDbReadCount();
      d3test::PassSettleTime();
      for (int i = 0; i < 3; ++i) LoadProjectileDb();
      return ProjectileDbReadCount() - reads <= 1 && ProjectileDb.DbCount == 1;
    });
    EXPECT_TRUE(held) << "not waited on " << row.waits << " times, or not read once";
    ::chmod(AppPaths.ProjectilesFolder.c_str(), 0755);
  }
}

// A version another program wrote after TOLV's last look at the file, found by a later
// look (a list opened, a redraw): one that program finished longer ago than the settle
// time, by the folder's own clock, is read at once; one finished a moment ago is read once
// it has held still. The folder's clock is the one TOLV's first write there found, an
// hour behind this machine's in some rows.
TEST_F(ProjectileFileTimesOffTest, ALaterLookReadsAtOnceAVersionWrittenLongerAgoThanTheSettleTime) {
  const struct {
    const char* what;
    int64_t folderBehindS;
    int64_t writtenS;  // before now, by the folder's clock
    bool atOnce;
  } rows[] = {
      {"ten seconds before", 0, 10, true},
      {"a moment ago", 0, 0, false},
      {"ten seconds before by a folder's clock an hour behind", 3600, 10, true},
      {"a moment ago by a folder's clock an hour behind", 3600, 0, false},
  };
  // the folder's clock now, less seconds
  const auto folderTime = [](int64_t behindS) {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    now.tv_sec -= static_cast<time_t>(behindS);
    return now;
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    TearDown();
    SetUp();
    // every file TOLV writes there is dated by the folder's clock
    FileSteps.beforeStep = [&](int) {
      const timespec then[2] = {folderTime(row.folderBehindS), folderTime(row.folderBehindS)};
      for (const FolderEntry& e : ListFolder(AppPaths.ProjectilesFolder, "*.tolv-write-*"))
        ::utimensat(AT_FDCWD, (AppPaths.ProjectilesFolder + e.name).c_str(), then, 0);
    };
    LoadProjectileDb();  // the built-in database written
    FileSteps = {};
    ASSERT_EQ(ProjectileDb.DbCount, 243);
    WriteBytes(Db(), "1\tThere\t0.177\t8.00\t0.0200\tGA2\n");
    const timespec written = folderTime(row.folderBehindS + row.writtenS);
    const timespec times[2] = {written, written};
    ASSERT_EQ(::utimensat(AT_FDCWD, Db().c_str(), times, 0), 0);
    LoadProjectileDb();
    EXPECT_EQ(ProjectileDb.DbCount == 1, row.atOnce);
    d3test::PassSettleTime();
    LoadProjectileDb();
    ASSERT_EQ(ProjectileDb.DbCount, 1);
    EXPECT_EQ(ProjectileDb.DbName[0], "There");
  }
}

// The quit owes records while the file settles; another program rewrites the file in
// place during the quit's wait, in two pieces: the quit waits once more, then writes the
// records with that program's version taken in, and keeps nothing aside. A file that
// keeps changing through every wait is waited on no longer than that: the records go
// beside it, and that is said. Another copy ending at the same moment takes the name
// beside between the choice and the rename, or an earlier run's file, said at its start,
// has it: the records go to the next name, and the other file stays as it was.
TEST_F(ProjectileFileTimesOffTest, AFileRewrittenDuringTheQuitsWaitIsWaitedOnOnceMore) {
  const std::string builtIn = BuiltIn();
  const std::string theirs = builtIn + "1\tTheirs\t0.177\t9.00\t0.0200\tGA2\n";
  const struct {
    bool keepsChanging;
    bool nameTaken;  // by another copy, once the temporary beside is written
    bool saidBefore;  // by an earlier run's file, said at its start
  } rows[] = {{false, false, false}, {true, false, false}, {true, true, false}, {true, false, true}};
  for (const auto& row : rows) {
    // named, not bound: a lambda below takes them
    const bool keepsChanging = row.keepsChanging, nameTaken = row.nameTaken, saidBefore = row.saidBefore;
    SCOPED_TRACE(keepsChanging ? (nameTaken    ? "keeps changing, the name taken meanwhile"
                                  : saidBefore ? "keeps changing, the name an earlier run's"
                                               : "keeps changing")
                               : "rewritten once");
    TearDown();
    SetUp();
    const std::string earlier = AppPaths.ProjectilesFolder + "projectiles (unsaved 1).tsv";
    if (saidBefore) WriteBytes(earlier, "1\tAn Earlier Run's\t0.177\t9.00\t0.0200\tGA2\n");
    LoadProjectileDb();
    ProjectileDb.DbWeight[FindProjectile("JSB Exact", 0.177)] = 8.55f;
    WriteBytes(Db(), builtIn);  // another program's write, just now
    EXPECT_TRUE(SaveProjectileDb());
    ASSERT_TRUE(ProjectileDbOwed());
    int waits = 0;
    const int64_t before = d3test::SettleClockAhead();
    d3test::DuringSettleWait() = [&] {
      ++waits;
      if (waits == 1 || keepsChanging) {
        WriteBytes(Db(), theirs.substr(0, 4000));  // emptied, a first piece inside a line
        WriteBytes(Db(), theirs + (keepsChanging ? std::string(static_cast<size_t>(waits), '\n') : ""));
      }
    };
    const std::string taken = AppPaths.ProjectilesFolder + "projectiles (unsaved 1).tsv" + KeptMark;
    FileSteps = {};
    if (nameTaken) {
      FileSteps.beforeStep = [&](int) {
        const bool written = !ListFolder(AppPaths.ProjectilesFolder, ".projectiles (unsaved 1).tsv.tolv-*").empty();
        if (written && !fs::exists(taken)) WriteBytes(taken, "1\tAnother Copy's\t0.177\t9.00\t0.0200\tGA2\n");
      };
    }
    CheckProjectileDbAtQuit();
    FileSteps = {};
    d3test::DuringSettleWait() = nullptr;
    EXPECT_EQ(waits, 2);
    EXPECT_LE(d3test::SettleClockAhead() - before, 2 * projectile_file::StampSettleNs);
    if (!keepsChanging) {
      EXPECT_EQ(SortedLines(ReadBytes(Db())), Replaced(SortedLines(theirs), Held, Edited));
      EXPECT_TRUE(ListFolder(AppPaths.ProjectilesFolder, "projectiles (*").empty());
      EXPECT_TRUE(Messages().empty()) << Messages()[0].text;
      continue;
    }
    const std::string beside = AppPaths.ProjectilesFolder + (nameTaken || saidBefore ? "projectiles (unsaved 2).tsv"
                                                                                     : "projectiles (unsaved 1).tsv");
    EXPECT_EQ(SortedLines(ReadBytes(beside)), Replaced(SortedLines(theirs), Held, Edited));
    if (nameTaken) {
      EXPECT_EQ(ReadBytes(taken), "1\tAnother Copy's\t0.177\t9.00\t0.0200\tGA2\n");
    }
    if (saidBefore) {
      EXPECT_EQ(ReadBytes(earlier), "1\tAn Earlier Run's\t0.177\t9.00\t0.0200\tGA2\n");
    }
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].text, "\rThe projectile database could not be written to\r" + Db() +
                                      "\r(another program wrote it a moment ago)\r\rSo that they are not lost when "
                                      "TOLV ends, it has written the 244 records it holds, with the changes made "
                                      "since, to\r" + beside + "\r\r" + ProjectileMergeWayBack);
  }
}

// The quit finds the file cut inside a line, and while it keeps the cut file aside the
// program that cut it ends its save: the write over it is undone, and the quit's next look
// finds the file settling. It takes a further round: it waits, takes that program's
// version and writes the records owed into it; nothing goes beside it, nothing is said.
TEST_F(ProjectileFileTimesOffTest, AFileWrittenWhileTheQuitKeepsItAsideIsWaitedOnInAFurtherRound) {
  const std::string builtIn = BuiltIn();
  const std::string theirs = builtIn + "1\tTheirs\t0.177\t9.00\t0.0200\tGA2\n";
  LoadProjectileDb();
  ProjectileDb.DbWeight[FindProjectile("JSB Exact", 0.177)] = 8.55f;
  WriteBytes(Db(), theirs.substr(0, 4000));  // another program's save, paused inside a line
  d3test::LetTheFileSettle();
  FileSteps = {};
  FileSteps.beforeStep = [&](int step) {
    if (step == 1) WriteBytes(Db(), theirs);  // its save ends, as the record of second names is written
  };
  CheckProjectileDbAtQuit();
  FileSteps = {};
  EXPECT_EQ(SortedLines(ReadBytes(Db())), Replaced(SortedLines(theirs), Held, Edited));
  EXPECT_TRUE(ListFolder(AppPaths.ProjectilesFolder, "projectiles (*").empty());
  EXPECT_TRUE(Messages().empty()) << Messages()[0].text;
}

}  // namespace
