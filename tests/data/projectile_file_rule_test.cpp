// The rule by which the projectile database treats what another program left at its
// path: one table of the file's states against the moments TOLV looks (Select
// Projectile's Close, a panel change, a typed value's save, the quit, the start), and a
// write stopped between its steps as a kill would stop it.
#include "data/projectile_file_rule.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "data/projectile_db.h"
#include "engine/drag.h"
#include "platform/base/text.h"
#include "resources/embedded.h"
#include "tests/data/projectile_test_home.h"
#include "tests/platform/hang_guard.h"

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

// What a load and a write do with a file's state (the rule's table, seen from outside).
enum Outcome {
  Take,    // the file is taken as it is; a write writes over it
  Aside,   // the file is kept aside whole, the records written in its place
  Refuse,  // nothing is written; the records held are kept, owed
};

struct FileState {
  const char* what;
  std::string bytes;                   // what the other program left at the path (or "" and a kind)
  enum Kind { Bytes, Link, Folder, Fifo, ReadOnly, FullDisk } kind;
  Outcome load, write;
  std::string whole;                   // the whole records the file then holds
  const char* reason;                  // a refused write's reason, "" when none
};

enum Moment { WindowOpen, PanelChange, SaveTyped, Quit, Start };
const char* const MomentNames[] = {"Select Projectile open, then Close", "a panel change",
                                   "a typed weight saved", "the quit", "the next start"};

class ProjectileFileRuleTest : public d3test::TempHomeTest {
 protected:
  std::string BuiltIn() const {
    const EmbeddedFile* f = FindEmbeddedFile("projectiles/projectiles.tsv");
    return std::string(reinterpret_cast<const char*>(f->data), f->size);
  }
  std::string Db() const { return ProjectileDbPath(); }
  std::string Beside(const char* what) const {
    return AppPaths.ProjectilesFolder + "projectiles (" + what + " 1).tsv";
  }
  std::string OtherFile() const { return home_ + "/passwd copy"; }
  static constexpr const char* Passwd = "root:x:0:0:root:/root:/bin/bash\ndaemon:x:1:1::/usr/sbin:/usr/sbin/nologin\n";

  // Does what the other program does to the file.
  void Damage(const FileState& s) {
    fs::remove(Db());
    switch (s.kind) {
      case FileState::Link:
        WriteBytes(OtherFile(), Passwd);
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
      default: WriteBytes(Db(), s.bytes);
    }
  }

  // What the other program left is still there, byte for byte.
  void ExpectOtherSideKept(const FileState& s, const std::string& at) {
    switch (s.kind) {
      case FileState::Link:
        ASSERT_TRUE(fs::is_symlink(at)) << at;
        EXPECT_EQ(fs::read_symlink(at).string(), OtherFile());
        EXPECT_EQ(ReadBytes(OtherFile()), Passwd);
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

  // Runs the moment; true when records were edited here before it.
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
    }
    SimulateDiskSpace(-1);
    return edited;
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
  const FileState states[] = {
      {"emptied", "", FileState::Bytes, Aside, Aside, none, ""},
      {"cut inside a line", cut, FileState::Bytes, Aside, Aside, atLineEnd, ""},
      {"cut at a line end", atLineEnd, FileState::Bytes, Take, Take, atLineEnd, ""},
      {"two records deleted, no last line end", deleted.substr(0, deleted.size() - 1), FileState::Bytes, Take, Take,
       deleted, ""},
      {"the last record changed, no last line end", changed.substr(0, changed.size() - 1), FileState::Bytes, Take,
       Take, changed, ""},
      {"cut inside a line, then grown", cut + "\n" + grown, FileState::Bytes, Aside, Aside, atLineEnd + grown, ""},
      {"random bytes", random, FileState::Bytes, Aside, Aside, none, ""},
      {"a link to another file", Passwd, FileState::Link, Aside, Aside, none, ""},
      {"a folder", "", FileState::Folder, Refuse, Refuse, none, "a folder has that name"},
      {"a FIFO", "", FileState::Fifo, Refuse, Refuse, none, "it is no regular file"},
      {"read-only", builtIn, FileState::ReadOnly, Take, Refuse, builtIn, "Permission denied"},
      {"a full disk", builtIn, FileState::FullDisk, Take, Refuse, builtIn, "No space left on device"},
      {"cut inside a line on a full disk", cut, FileState::FullDisk, Refuse, Refuse, atLineEnd,
       "No space left on device"},
  };
  const std::vector<std::string> base = SortedLines(builtIn);
  for (const FileState& s : states) {
    for (Moment m : {WindowOpen, PanelChange, SaveTyped, Quit, Start}) {
      SCOPED_TRACE(std::string(s.what) + ", " + MomentNames[m]);
      TearDown();
      SetUp();
      ::Setup.projectileName = "JSB Exact";
      ::Setup.CAL = 0.177f;
      ::Setup.WT = 8.44f;
      ::Setup.BC = 0.0195f;
      ::Setup.CURVE = 5;  // GA2
      AppSettings.AutoUpdateDB = 1;
      LoadProjectileDb();  // TOLV holds the built-in records
      if (m == WindowOpen) ProjectileDb.DbWeight[FindProjectile("JSB Exact", 0.177)] = 8.55f;
      Damage(s);
      const bool fullDisk = s.kind == FileState::FullDisk;
      const bool edited = RunMoment(m, fullDisk);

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
      if (outcome == Aside) {
        ExpectOtherSideKept(s, Beside("damaged"));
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
        EXPECT_NE(text.find("as it is, as\r" + Beside("damaged") + "\rand has "), std::string::npos) << text;
        EXPECT_EQ(text.find("Restore Database from Backup") != std::string::npos, m == Start) << text;
        EXPECT_EQ(text.find("is a link to\r" + OtherFile()) != std::string::npos, s.kind == FileState::Link) << text;
        EXPECT_EQ(text.find("TOLV has kept " + std::string(s.kind == FileState::Link ? "the link" : "that file")),
                  text.find("TOLV has kept ")) << text;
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
                                 : "it has written the 243 records it holds, with the changes made since, to\r" +
                                       Beside("unsaved")),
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
        EXPECT_NE(said.find("keeps the 243 records it holds, with the changes made since, for the next save."),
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
      EXPECT_TRUE(SaveProjectileDb());
      EXPECT_FALSE(ProjectileDbOwed());
      EXPECT_EQ(SortedLines(ReadBytes(Db())), s.kind == FileState::Folder || s.kind == FileState::Fifo || damaged
                                                  ? held
                                                  : Replaced(file, Held, edited ? Edited : Held));
    }
  }
}

// A write that keeps a damaged file aside, stopped after each of its steps as a kill
// would stop it, or failing at each: the database's path holds the damaged file or the
// new database, never nothing; the damaged file is whole wherever it is; and a start
// afterwards loses no record of either side.
TEST_F(ProjectileFileRuleTest, AWriteStoppedAfterAnyStepLeavesTheOldFileOrTheNew) {
  const std::string builtIn = BuiltIn();
  const std::string cut = builtIn.substr(0, 4000);
  LoadProjectileDb();
  WriteBytes(Db(), cut);
  ProjectileFileSteps = {};
  ASSERT_TRUE(SaveProjectileDb());
  const int steps = ProjectileFileSteps.done;
  ASSERT_EQ(steps, 3);
  for (bool stop : {true, false}) {
    for (int k = stop ? 0 : 1; k <= steps; ++k) {
      SCOPED_TRACE((stop ? "stopped after step " : "failing at step ") + std::to_string(k));
      TearDown();
      SetUp();
      const std::string aside = Beside("damaged");
      LoadProjectileDb();
      ProjectileDb.DbWeight[FindProjectile("JSB Exact", 0.177)] = 8.55f;
      WriteBytes(Db(), cut);
      ProjectileFileSteps = {};
      (stop ? ProjectileFileSteps.stopAfter : ProjectileFileSteps.failAt) = k;
      const bool saved = SaveProjectileDb();
      const bool done = stop ? k >= steps : false;
      EXPECT_EQ(saved, done);
      ProjectileFileSteps = {};
      const std::string now = ReadBytes(Db());
      EXPECT_TRUE(now == cut || now.find("8.55") != std::string::npos) << now.size();
      if (now != cut) {
        EXPECT_EQ(ReadBytes(aside), cut);
      }
      if (fs::exists(aside)) {
        EXPECT_EQ(ReadBytes(aside), cut);
      }
      if (!stop) {
        // a failed step undoes the others: the file as it was, the records owed, no name taken
        EXPECT_EQ(now, cut);
        EXPECT_FALSE(fs::exists(aside));
        EXPECT_TRUE(ProjectileDbOwed());
        EXPECT_TRUE(SaveProjectileDb());
        EXPECT_EQ(ReadBytes(aside), cut);
        EXPECT_NE(ReadBytes(Db()).find("8.55"), std::string::npos);
        continue;
      }
      // the program was killed: a start finds what the steps left
      ForgetProjectileDbFile();
      LoadProjectileDb();
      const std::string whole = builtIn.substr(0, builtIn.rfind('\n', 4000) + 1);
      std::string everything;
      for (const d3test::ShownMessage& msg : Messages()) everything += msg.text;
      if (now == cut) {
        // the damaged file is still the database: the start keeps it aside again
        EXPECT_EQ(SortedLines(ReadBytes(Db())), SortedLines(whole));
      } else {
        EXPECT_EQ(ReadBytes(Db()), now);
      }
      for (const auto& entry : fs::directory_iterator(AppPaths.ProjectilesFolder)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("projectiles (damaged", 0) == 0) {
          EXPECT_EQ(ReadBytes(entry.path().string()), cut) << name;
        }
      }
    }
  }
}

// The table itself: a load never writes over a file TOLV did not write, a damaged file
// is always kept aside, and what cannot be read is never written over.
TEST(ProjectileFileRule, TheTableKeepsBothSides) {
  using S = ProjectileFileState;
  using H = ProjectileHolding;
  using A = ProjectileFileAction;
  for (H h : {H::Nothing, H::OnDisk, H::Owed, H::Saving}) {
    EXPECT_EQ(DecideProjectileFile(S::Damaged, h), A::KeepAside);
    EXPECT_EQ(DecideProjectileFile(S::Unreadable, h), A::Refuse);
    for (S s : {S::Whole, S::ReadOnly}) {
      const A a = DecideProjectileFile(s, h);
      if (h != H::Saving) {
        EXPECT_TRUE(a == A::TakeFile || a == A::TakeChanges);
      }
    }
  }
  EXPECT_EQ(DecideProjectileFile(S::ReadOnly, H::Saving), A::Refuse);
}

}  // namespace
