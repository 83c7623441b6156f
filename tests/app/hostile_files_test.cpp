// Hostile and unreadable files in place of each data file the program reads at start:
// a FIFO, a file past the reader's size limit, a read-only file. Each start gives a
// window at once, says so where the user's data is at stake, and a quit with auto-save
// on leaves every such file exactly as it was.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>

#include "app/version_check.h"
#include "data/paths.h"
#include "data/preferences.h"
#include "data/projectile_db.h"
#include "engine/static_tables.h"
#include "platform/base/files.h"
#include "shell_test_home.h"
#include "tests/platform/hang_guard.h"
#include "tests/platform/scratch.h"

namespace {

namespace fs = std::filesystem;

void MakeReadOnly(const std::string& path) { ::chmod(path.c_str(), 0444); }

// A copy of the file's beginning, then made sparse past the reader's limit.
void GrowPast(const std::string& path, std::uintmax_t limit) { fs::resize_file(path, limit + 1); }

enum Kind { Fifo, TooLarge, ReadOnly };

struct HostileCase {
  const char* what;
  std::function<std::string()> path;  // the data file, once the home folder is set up
  Kind kind;
  std::uintmax_t limit;       // the reader's size limit (TooLarge)
  const char* toldTitle;      // the message that names the file, "" when none is due
};

std::string PrefsPath() { return AppPaths.PrefsFolder + PreferencesFileName; }
std::string SetupPath() { return AppPaths.DataFolder + "177 Airgun.dat"; }
std::string ReticlePath() { return AppPaths.ConfigFolder + BuiltInReticleNames[0] + std::string(".txt"); }

const HostileCase Cases[] = {
    {"preferences FIFO", PrefsPath, Fifo, 0, "Files not read"},
    {"preferences too large", PrefsPath, TooLarge, std::uintmax_t{16} << 20, "Files not read"},
    {"preferences read-only", PrefsPath, ReadOnly, 0, ""},
    {"setup FIFO", SetupPath, Fifo, 0, "Setup not read"},
    {"setup too large", SetupPath, TooLarge, std::uintmax_t{16} << 20, "Setup not read"},
    {"setup read-only", SetupPath, ReadOnly, 0, "Setup not saved"},
    {"projectile database FIFO", ProjectileDbPath, Fifo, 0, "Files not read"},
    {"projectile database too large", ProjectileDbPath, TooLarge, ProjectileDbByteLimit, "Files not read"},
    {"projectile database read-only", ProjectileDbPath, ReadOnly, 0, ""},
    {"current reticle FIFO", ReticlePath, Fifo, 0, "Files not read"},
};

class HostileFilesTest : public ProgramTest {
 protected:
  // Each row of a table but the first on a fresh home; auto-save at quit, and the version
  // check, on when the preferences are not read, never reaching the network.
  void BeginRow(bool& first) {
    if (!first) {
      TearDown();
      SetUp();
    }
    first = false;
    WriteQuietPreferences(true);
    WebAddresses = DefaultWebAddresses;
    WebAddresses.VersionFile = "https://127.0.0.1:9/TOLV_Version.txt";
    WebAddresses.ProbeTarget = "https://127.0.0.1:9/";
  }

  // After a start: a change for the auto-save to write, then the quit (a refused save's
  // report answered, then: quit without saving).
  void ChangeAndQuit() {
    EXPECT_FALSE(IsWindowHidden(MainWindow));
    TypeAndCommit(GadMV, "901");
    MessageAnswers = {AnswerOk, AnswerYes};
    PostCloseWindowEvent(MainWindow);
    RunEventLoopPass(100);
    EXPECT_EQ(QuitRequested, 1);
    ShutDown();
  }
};

TEST_F(HostileFilesTest, EachStartGivesAWindowAndLeavesTheFileAsItWas) {
  bool first = true;
  for (const HostileCase& c : Cases) {
    BeginRow(first);
    const std::string path = c.path();
    if (c.kind == Fifo) {
      fs::remove(path);
      ASSERT_TRUE(MakeFifo(path)) << c.what;
    }
    if (c.kind == TooLarge) GrowPast(path, c.limit);
    if (c.kind == ReadOnly) MakeReadOnly(path);
    const std::string before = PathSnapshot(path);

    {
      HangGuard guard({path});
      ASSERT_TRUE(StartUp(0, nullptr)) << c.what;
      EXPECT_FALSE(guard.Finish()) << c.what << ": the start waited on the FIFO";
    }
    SCOPED_TRACE(c.what);
    ChangeAndQuit();

    EXPECT_EQ(PathSnapshot(path), before) << c.what;
    bool told = false;
    for (const RecordedMessage& m : Messages) told = told || (m.title == c.toldTitle && m.text.find(path) != std::string::npos);
    if (*c.toldTitle != '\0') {
      EXPECT_TRUE(told) << c.what << ": no \"" << c.toldTitle << "\" naming " << path;
    }
  }
}

// A projectile database past its size limit (a sparse file of 255 MB here) or with a
// line past the line limit is refused at start without being read through: the message
// names the file and the limit passed, the window comes up, and the file is kept as it
// was through a quit that saves. A FIFO or a folder in its place is named with the
// reason a setup file in such a place is given. The preferences the same: a FIFO, a
// folder or a file past the key-value store's limit is named with its reason.
TEST_F(HostileFilesTest, FileNotReadAtStartIsNamedWithTheReason) {
  enum Place { Bytes, FifoPlace, FolderPlace };
  const struct {
    const char* what;
    std::function<std::string()> path;
    Place place;
    std::uintmax_t sparseSize;  // 0: the bytes below as they are
    std::string bytes;
    const char* reason;
  } cases[] = {
      {"255 MB", ProjectileDbPath, Bytes, std::uintmax_t{255} << 20,
       "1\tJSB Exact\t0.177\t8.44\t0.0195\tGA2\n", "it is larger than 2 MiB"},
      {"one long line", ProjectileDbPath, Bytes, 0,
       "1\tJSB Exact\t0.177\t8.44\t0.0195\tGA2\n1\t" + std::string(100000, 'x') + "\n",
       "line 2 is longer than 4096 bytes"},
      {"a FIFO", ProjectileDbPath, FifoPlace, 0, "", "it is no regular file"},
      {"a folder", ProjectileDbPath, FolderPlace, 0, "", "a folder has that name"},
      {"preferences FIFO", PrefsPath, FifoPlace, 0, "", "it is no regular file"},
      {"preferences folder", PrefsPath, FolderPlace, 0, "", "a folder has that name"},
      {"preferences of 20 MB", PrefsPath, Bytes, std::uintmax_t{20} << 20, "NRUNS = 3\n",
       "it is larger than 16 MiB"},
  };
  bool first = true;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    BeginRow(first);
    const std::string path = c.path();
    fs::remove(path);
    const bool made = c.place == FifoPlace     ? MakeFifo(path)
                      : c.place == FolderPlace ? fs::create_directory(path)
                                               : WriteFileBytes(path, c.bytes);
    ASSERT_TRUE(made);
    if (c.sparseSize != 0) fs::resize_file(path, c.sparseSize);
    const std::string before = PathSnapshot(path);
    const std::uintmax_t size = c.place == Bytes ? fs::file_size(path) : 0;

    {
      HangGuard guard({path});
      ASSERT_TRUE(StartUp(0, nullptr));
      EXPECT_FALSE(guard.Finish());
    }
    ChangeAndQuit();

    EXPECT_EQ(PathSnapshot(path), before);
    if (c.place == Bytes) {
      EXPECT_EQ(fs::file_size(path), size);
    }
    bool told = false;
    for (const RecordedMessage& m : Messages) {
      told = told || (m.title == "Files not read" && m.text.find(path + " (" + c.reason + ")") != std::string::npos);
    }
    EXPECT_TRUE(told) << "no \"Files not read\" naming " << path << " (" << c.reason << ")";
  }
}

// A file the program keeps in its folder replaced by a symbolic link to another
// program's file (a copy of a password file, or of os-release, whose key = value lines
// hold none of the program's keys): a start and a quit that saves leave that file byte
// for byte as it was, keep the link, and name it with the reason, as a FIFO in that
// place is named.
TEST_F(HostileFilesTest, ALinkToAnotherProgramsFileIsLeftAsItIsAndNamed) {
  const std::string passwd =
      "root:x:0:0:root:/root:/bin/bash\n"
      "daemon:x:1:1:daemon:/usr/sbin:/usr/sbin/nologin\n"
      "user:x:1000:1000:A User,,,:/home/user:/bin/bash\n";
  const std::string osRelease =
      "PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nNAME=\"Debian GNU/Linux\"\nVERSION_ID=\"12\"\n"
      "VERSION=\"12 (bookworm)\"\nVERSION_CODENAME=bookworm\nID=debian\nHOME_URL=\"https://www.debian.org/\"\n"
      "SUPPORT_URL=\"https://www.debian.org/support\"\nBUG_REPORT_URL=\"https://bugs.debian.org/\"\n";
  const struct {
    const char* what;
    std::function<std::string()> path;
    const char* toldTitle;
    const std::string& text;
  } cases[] = {
      {"preferences", PrefsPath, "Files not read", passwd},
      {"a provisioned reticle text", ReticlePath, "Files not read", passwd},
      {"the current setup", SetupPath, "Setup not read", passwd},
      {"preferences to os-release", PrefsPath, "Files not read", osRelease},
      {"a provisioned reticle text to os-release", ReticlePath, "Files not read", osRelease},
      {"the current setup to os-release", SetupPath, "Setup not read", osRelease},
  };
  bool first = true;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    BeginRow(first);
    const std::string foreign = home + "foreign";
    ASSERT_TRUE(WriteFileBytes(foreign, c.text));
    const std::string path = c.path();
    fs::remove(path);
    fs::create_symlink(foreign, path);

    ASSERT_TRUE(StartUp(0, nullptr));
    ChangeAndQuit();

    std::string after;
    EXPECT_TRUE(ReadFileBytes(foreign, after));
    EXPECT_EQ(after, c.text);
    EXPECT_TRUE(fs::is_symlink(path));
    EXPECT_EQ(fs::read_symlink(path).string(), foreign);
    const std::string reason = "(it is a link to " + fs::canonical(foreign).string() + ", not a file of TOLV)";
    bool told = false;
    for (const RecordedMessage& m : Messages) {
      told = told || (m.title == c.toldTitle && m.text.find(path) != std::string::npos &&
                      m.text.find(reason) != std::string::npos);
    }
    EXPECT_TRUE(told) << "no \"" << c.toldTitle << "\" naming " << path << " " << reason;
  }
}

// The same files replaced by a link to the user's own file elsewhere (a dotfile
// manager's) that holds a stray line beside its keys, or nothing at all: a start reads
// it without a word, and a quit that saves writes the file the link leads to, the link
// kept.
TEST_F(HostileFilesTest, ALinkToTheUsersOwnFileIsReadAndWritten) {
  const struct {
    const char* what;
    std::function<std::string()> path;
    bool empty;
  } cases[] = {
      {"preferences with a stray line", PrefsPath, false},
      {"empty preferences", PrefsPath, true},
      {"a provisioned reticle text with a stray line", ReticlePath, false},
      {"the current setup with a stray line", SetupPath, false},
  };
  bool first = true;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    BeginRow(first);
    const std::string path = c.path();
    std::string text;
    ASSERT_TRUE(ReadFileBytes(path, text));
    text = c.empty ? std::string() : text + "a stray line an editor left\n";
    const std::string mine = home + "dotfiles/" + FileNamePart(path);
    ASSERT_TRUE(MakeFolderPath(home + "dotfiles/"));
    ASSERT_TRUE(WriteFileBytes(mine, text));
    fs::remove(path);
    fs::create_symlink(mine, path);

    ASSERT_TRUE(StartUp(0, nullptr));
    ChangeAndQuit();

    std::string after;
    EXPECT_TRUE(ReadFileBytes(mine, after));
    EXPECT_NE(after, text);
    EXPECT_TRUE(fs::is_symlink(path));
    for (const RecordedMessage& m : Messages) {
      EXPECT_TRUE(m.title != "Files not read" && m.title != "Setup not read" && m.title != "Setup not saved")
          << m.title << ": " << m.text;
    }
  }
}

// Temporaries that killed saves left behind are removed at start-up from the folders
// the program writes; a young one (a save running right now) and every other file stay.
TEST_F(HostileFilesTest, StartRemovesStaleTemporariesOnly) {
  WriteQuietPreferences();
  const std::string folders[] = {AppPaths.PrefsFolder, AppPaths.DataFolder, AppPaths.ConfigFolder,
                                 AppPaths.ProjectilesFolder};
  const timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
  for (const std::string& f : folders) {
    ASSERT_TRUE(WriteFileBytes(f + ".tolv-write-aB3xYz", std::string("half a save")));
    ::utimensat(AT_FDCWD, (f + ".tolv-write-aB3xYz").c_str(), old, 0);
    ASSERT_TRUE(WriteFileBytes(f + ".tolv-write-young1", std::string("a save right now")));
    ASSERT_TRUE(WriteFileBytes(f + "my.tolv-write-abcdef", std::string("the user's")));
    ::utimensat(AT_FDCWD, (f + "my.tolv-write-abcdef").c_str(), old, 0);
  }
  ASSERT_TRUE(StartUp(0, nullptr));
  for (const std::string& f : folders) {
    EXPECT_FALSE(PathTaken(f + ".tolv-write-aB3xYz")) << f;
    EXPECT_TRUE(PathTaken(f + ".tolv-write-young1")) << f;
    EXPECT_TRUE(PathTaken(f + "my.tolv-write-abcdef")) << f;
  }
}

}  // namespace
