#include "platform/base/files.h"

#include "platform/base/keyvalue.h"
#include "platform/base/text.h"

#include "tests/platform/file_size_limit.h"
#include "tests/platform/hang_guard.h"
#include "tests/platform/scratch.h"
#include "tests/platform/unprivileged.h"

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

TEST(Files, SizeQueryTellsFilesFromFolders) {
  ScratchFolder s;
  WriteAll(s.path + "empty", "");
  WriteAll(s.path + "five", "12345");
  EXPECT_EQ(QueryFileSize(s.path + "empty"), 0);
  EXPECT_EQ(QueryFileSize(s.path + "five"), 5);
  EXPECT_EQ(QueryFileSize(s.path + "missing"), -1);
  EXPECT_EQ(QueryFileSize(s.path), -2);
  EXPECT_EQ(QueryFileSize(s.path.substr(0, s.path.size() - 1)), -2);
  EXPECT_EQ(QueryFileSize(""), -1);
}

TEST(Files, WriteGoesThroughTemporaryFile) {
  ScratchFolder s;
  const std::string path = s.path + "out.txt";
  WriteAll(path, "old content");
  const int h = FileCreate(path);
  ASSERT_NE(h, 0);
  EXPECT_TRUE(FileWriteText(h, "caf\xC3\xA9"));
  EXPECT_TRUE(FileWriteLine(h, "\xC3\xA9\xE2\x82\xAC", TextSingleByte));
  EXPECT_TRUE(FileWriteLine(h, "utf8 \xC3\xA9"));
  EXPECT_EQ(ReadAll(path), "old content");  // untouched until the close
  EXPECT_TRUE(FileClose(h));
  EXPECT_EQ(ReadAll(path), "caf\xC3\xA9\xE9?\nutf8 \xC3\xA9\n");
  EXPECT_EQ(ListFolder(s.path).size(), 1u);  // no temporary file left behind
  EXPECT_FALSE(FileClose(h));                // the handle is gone
  EXPECT_FALSE(FileWriteText(h, "x"));
}

TEST(Files, KeepsModeOfReplacedFile) {
  ScratchFolder s;
  const std::string path = s.path + "script";
  WriteAll(path, "a");
  ::chmod(path.c_str(), 0640);
  ASSERT_TRUE(WriteFileBytes(path, std::string("b")));
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST(Files, FailedWriteLeavesOldFileIntact) {
  ScratchFolder s;
  const std::string path = s.path + "prefs";
  WriteAll(path, "precious");
  // A file-size limit makes the writes fail part-way, as a full disk would.
  bool second = true;
  bool closed = true;
  {
    FileSizeLimit limit(4096);
    const int h = FileCreate(path);
    ASSERT_NE(h, 0);
    const std::string block(3000, 'x');
    FileWriteText(h, block);
    second = FileWriteText(h, block);
    closed = FileClose(h);
  }
  EXPECT_FALSE(second);
  EXPECT_FALSE(closed);
  EXPECT_EQ(ReadAll(path), "precious");
  EXPECT_EQ(ListFolder(s.path).size(), 1u);

  // Abandoning a write keeps the old file too.
  const int a = FileCreate(path);
  ASSERT_NE(a, 0);
  FileWriteText(a, "half");
  FileAbandon(a);
  EXPECT_EQ(ReadAll(path), "precious");
  EXPECT_EQ(ListFolder(s.path).size(), 1u);
}

TEST(Files, CannotCreateInMissingFolderOrOverFolder) {
  ScratchFolder s;
  EXPECT_EQ(FileCreate(s.path + "no/such/file"), 0);
  ASSERT_TRUE(MakeFolder(s.path + "dir"));
  EXPECT_EQ(FileCreate(s.path + "dir"), 0);
  EXPECT_EQ(FileCreate(s.path), 0);
  EXPECT_FALSE(WriteFileBytes(s.path + "no/file", std::string("x")));
}

TEST(Files, ReadsLinesEndedByCrLfOrCrLf) {
  ScratchFolder s;
  const std::string path = s.path + "lines";
  WriteAll(path, "\xEF\xBB\xBF" "one\r\ntwo\rthree\n\nfive");
  const int h = FileOpenRead(path);
  ASSERT_NE(h, 0);
  std::vector<std::string> lines;
  while (!FileAtEnd(h)) lines.push_back(FileReadLine(h));
  EXPECT_TRUE(FileClose(h));
  EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "three", "", "five"}));
  EXPECT_EQ(SplitLines("a\r\n\r\nb\r\n"), (std::vector<std::string>{"a", "", "b"}));
  EXPECT_EQ(SplitLines("a\r\rb"), (std::vector<std::string>{"a", "", "b"}));
  EXPECT_TRUE(SplitLines("").empty());
  EXPECT_EQ(FileOpenRead(s.path + "missing"), 0);
  EXPECT_EQ(FileOpenRead(s.path), 0);
  EXPECT_TRUE(FileAtEnd(12345));
  EXPECT_EQ(FileReadLine(12345), "");
  std::string bytes;
  EXPECT_TRUE(ReadFileBytes(path, bytes));
  EXPECT_EQ(bytes.substr(0, 3), "\xEF\xBB\xBF");
  EXPECT_FALSE(ReadFileBytes(path, bytes, 4));  // larger than allowed
}

TEST(Files, CopyRenameRemove) {
  ScratchFolder s;
  const std::string a = s.path + "a.tsv", b = s.path + "a.tsv.bak", c = s.path + "c";
  WriteAll(a, "data");
  WriteAll(b, "old backup");
  EXPECT_TRUE(CopyFileTo(a, b));
  EXPECT_EQ(ReadAll(b), "data");
  EXPECT_FALSE(CopyFileTo(s.path + "missing", c));
  EXPECT_FALSE(CopyFileTo(s.path, c));
  EXPECT_EQ(QueryFileSize(c), -1);

  // A rename never replaces an existing file unless asked to.
  EXPECT_FALSE(RenameFile(a, b));
  EXPECT_EQ(ReadAll(b), "data");
  WriteAll(a, "new");
  EXPECT_TRUE(RenameFile(a, b, true));
  EXPECT_EQ(ReadAll(b), "new");
  EXPECT_TRUE(MoveFile(b, c));
  EXPECT_EQ(QueryFileSize(b), -1);
  EXPECT_EQ(ReadAll(c), "new");

  EXPECT_TRUE(RemoveFile(c));
  EXPECT_FALSE(RemoveFile(c));
  ASSERT_TRUE(MakeFolder(s.path + "keep"));
  EXPECT_FALSE(RemoveFile(s.path + "keep"));
  EXPECT_EQ(QueryFileSize(s.path + "keep"), -2);
}

TEST(Files, FoldersAndListing) {
  ScratchFolder s;
  EXPECT_TRUE(MakeFolder(s.path + "Data/"));
  EXPECT_TRUE(MakeFolder(s.path + "Data"));  // there already
  WriteAll(s.path + "file", "x");
  EXPECT_FALSE(MakeFolder(s.path + "file"));
  EXPECT_FALSE(MakeFolder(s.path + "x/y"));
  EXPECT_TRUE(MakeFolderPath(s.path + "x/y/z/"));
  EXPECT_EQ(QueryFileSize(s.path + "x/y/z"), -2);

  const std::string dir = s.path + "Config/";
  ASSERT_TRUE(MakeFolder(dir));
  for (const char* n : {"b.txt", "B.txt", "a.txt", "a.png", "\xC3\xA9.txt", "z.TXT"}) WriteAll(dir + n, "1234");
  ASSERT_TRUE(MakeFolder(dir + "sub.txt"));
  const auto txt = ListFolder(dir, "*.txt");
  std::vector<std::string> names;
  for (const auto& e : txt) names.push_back(e.name);
  EXPECT_EQ(names, (std::vector<std::string>{"B.txt", "a.txt", "b.txt", "sub.txt", "\xC3\xA9.txt"}));
  EXPECT_EQ(txt[0].type, EntryFile);
  EXPECT_EQ(txt[0].size, 4);
  EXPECT_EQ(txt[3].type, EntryFolder);
  EXPECT_EQ(ListFolder(dir).size(), 7u);
  EXPECT_TRUE(ListFolder(s.path + "missing/").empty());

  const int l = BeginFolderListing(dir, "?.png");
  ASSERT_NE(l, 0);
  EXPECT_EQ(FolderEntryName(l), "");  // before the first entry
  ASSERT_TRUE(NextFolderEntry(l));
  EXPECT_EQ(FolderEntryName(l), "a.png");
  EXPECT_EQ(FolderEntryType(l), EntryFile);
  EXPECT_EQ(FolderEntrySize(l), 4);
  EXPECT_FALSE(NextFolderEntry(l));
  EXPECT_FALSE(NextFolderEntry(l));
  EndFolderListing(l);
  EXPECT_EQ(BeginFolderListing(s.path + "missing/"), 0);
}

TEST(Files, NamePatterns) {
  struct Case {
    const char* name;
    const char* pattern;
    bool match;
  };
  const Case cases[] = {{"a.txt", "*.txt", true},  {"a.txt.bak", "*.txt", false}, {"a.TXT", "*.txt", false},
                        {".txt", "*.txt", true},   {"abc", "a?c", true},          {"ac", "a?c", false},
                        {"x", "*", true},          {"x", "", true},               {"a.b.zip", "*.zip", true},
                        {"aXbXc", "a*b*c", true},  {"abcd", "a*d*", true},        {"abc", "a*x", false}};
  for (const Case& c : cases) EXPECT_EQ(MatchNamePattern(c.name, c.pattern), c.match) << c.name << " " << c.pattern;
}

TEST(Files, PathParts) {
  EXPECT_EQ(FileNamePart("/home/u/Data/177 Airgun.dat"), "177 Airgun.dat");
  EXPECT_EQ(FileNamePart("/home/u/Data/177 Airgun.dat", NameWithoutExtension), "177 Airgun");
  EXPECT_EQ(FileNamePart("a.b.c", NameWithoutExtension), "a.b");
  EXPECT_EQ(FileNamePart("/x/.hidden", NameWithoutExtension), ".hidden");
  EXPECT_EQ(FileNamePart("/x/noext", NameWithoutExtension), "noext");
  EXPECT_EQ(FileNamePart("/x/"), "");
  EXPECT_EQ(FolderPart("/home/u/Data/177 Airgun.dat"), "/home/u/Data/");
  EXPECT_EQ(FolderPart("plain"), "");
  EXPECT_EQ(ExtensionPart("/a.b/c.PNG"), "PNG");
  EXPECT_EQ(ExtensionPart("/a.b/c"), "");
  // the name a save requester's choice is written under
  const struct {
    const char* path;
    const char* extension;
    const char* written;
  } cases[] = {
      {"/home/u/out/table.txt", ".csv", "/home/u/out/table.csv"},
      {"/home/u/out/table", ".csv", "/home/u/out/table.csv"},
      {"/home/u/out/my.table.CSV", ".csv", "/home/u/out/my.table.csv"},
      {"/tmp/a.txt", ".csv", "/tmp/a.csv"},
      {"/tmp/my.list.csv", ".csv", "/tmp/my.list.csv"},
      {"/a.b/Shot.jpg", ".png", "/a.b/Shot.png"},
      {"/a.b/Shot", ".png", "/a.b/Shot.png"},
  };
  for (const auto& c : cases) EXPECT_EQ(WithExtension(c.path, c.extension), c.written) << c.path;
}

TEST(Files, HomeUserAndTemporaryFolders) {
  ScratchFolder s;
  const char* oldHome = std::getenv("HOME");
  const std::string savedHome = oldHome ? oldHome : "";
  const char* oldConfig = std::getenv("XDG_CONFIG_HOME");
  const std::string savedConfig = oldConfig ? oldConfig : "";
  setenv("HOME", s.path.substr(0, s.path.size() - 1).c_str(), 1);
  unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(HomeFolder(), s.path);
  EXPECT_EQ(UserFolder(UserDesktop), s.path);  // no Desktop folder: the home folder
  MakeFolder(s.path + "Desktop");
  EXPECT_EQ(UserFolder(UserDesktop), s.path + "Desktop/");
  MakeFolderPath(s.path + ".config");
  MakeFolder(s.path + "Herunterladen");
  WriteAll(s.path + ".config/user-dirs.dirs", "# comment\nXDG_DOWNLOAD_DIR=\"$HOME/Herunterladen\"\n");
  EXPECT_EQ(UserFolder(UserDownloads), s.path + "Herunterladen/");
  EXPECT_EQ(UserFolder(UserDocuments), s.path);
  if (oldHome) setenv("HOME", savedHome.c_str(), 1);
  else unsetenv("HOME");
  if (oldConfig) setenv("XDG_CONFIG_HOME", savedConfig.c_str(), 1);
  const std::string tmp = TempFolder();
  EXPECT_EQ(tmp.back(), '/');
  EXPECT_EQ(QueryFileSize(tmp), -2);
}

// Anything but a regular file in a file's place is refused at once by every reader:
// a FIFO would otherwise keep the open waiting for a writer for ever.
TEST(Files, ReadersRefuseWhatIsNoRegularFile) {
  ScratchFolder s;
  const std::string fifo = s.path + "fifo";
  ASSERT_TRUE(MakeFifo(fifo));
  ::mkdir((s.path + "folder").c_str(), 0777);
  ASSERT_EQ(::symlink(fifo.c_str(), (s.path + "link-to-fifo").c_str()), 0);
  const std::string places[] = {fifo, s.path + "folder", s.path + "link-to-fifo", "/dev/null"};
  const char* words[] = {"Is a FIFO (named pipe), not a file", "Is a directory", "Is a FIFO (named pipe), not a file",
                         "Is a device, not a file"};
  for (size_t i = 0; i < std::size(places); ++i) EXPECT_EQ(NotAFileText(places[i]), words[i]) << places[i];
  WriteAll(s.path + "file", "x");
  EXPECT_EQ(NotAFileText(s.path + "file"), "");
  EXPECT_EQ(NotAFileText(s.path + "missing"), "");
  for (const std::string& place : places) {
    HangGuard guard({fifo});
    std::string bytes = "stale";
    EXPECT_FALSE(ReadFileBytes(place, bytes)) << place;
    EXPECT_EQ(bytes, "") << place;
    EXPECT_EQ(FileOpenRead(place), 0) << place;
    EXPECT_FALSE(CopyFileTo(place, s.path + "copy")) << place;
    EXPECT_FALSE(guard.Finish()) << place << ": the read waited on the FIFO";
  }
  EXPECT_EQ(QueryFileSize(s.path + "copy"), -1);
}

// Writing over a file the user made read-only fails, although the folder would let
// the rename replace it; the old bytes stay. No write bit at all stops the
// administrator too, so this holds when the tests run as root.
// Each unique folder is new, even with the same prefix; a folder's age counts from its
// last change.
TEST(Files, UniqueFoldersAndTheirAge) {
  ScratchFolder s;
  const std::string a = MakeUniqueFolder(s.path + ".work-");
  const std::string b = MakeUniqueFolder(s.path + ".work-");
  ASSERT_FALSE(a.empty());
  EXPECT_NE(a, b);
  EXPECT_EQ(a.back(), '/');
  EXPECT_EQ(QueryFileSize(a), -2);
  EXPECT_EQ(MakeUniqueFolder(s.path + "missing/.work-"), "");
  const timespec old[2] = {{::time(nullptr) - 100, 0}, {::time(nullptr) - 100, 0}};
  ::utimensat(AT_FDCWD, a.c_str(), old, 0);
  EXPECT_GE(SecondsSinceChange(a), 99);
  WriteAll(a + "inside", "x");
  EXPECT_LT(SecondsSinceChange(a), 50) << "a new entry changes the folder";
  EXPECT_EQ(SecondsSinceChange(s.path + "missing"), -1);
}

TEST(Files, ReadOnlyFileIsNotReplaced) {
  ScratchFolder s;
  const std::string path = s.path + "kept.dat";
  WriteAll(path, "the user's values");
  for (const mode_t mode : {0444, 0400, 0000}) {
    ::chmod(path.c_str(), mode);
    EXPECT_TRUE(FileIsReadOnly(path)) << std::oct << mode;
    EXPECT_EQ(FileCreate(path), 0) << std::oct << mode;
    EXPECT_FALSE(WriteFileBytes(path, std::string("defaults"))) << std::oct << mode;
    EXPECT_FALSE(CopyFileTo(path, path)) << std::oct << mode;
    EXPECT_EQ(ReadAll(path), "the user's values") << std::oct << mode;
  }
  ::chmod(path.c_str(), 0644);
  EXPECT_FALSE(FileIsReadOnly(path));
  EXPECT_FALSE(FileIsReadOnly(s.path + "missing"));
  EXPECT_TRUE(WriteFileBytes(path, std::string("saved")));
  EXPECT_EQ(ReadAll(path), "saved");
  EXPECT_EQ(ListFolder(s.path).size(), 1u);  // no temporary left by the refusals
}

// Temporaries of killed saves go once they are old enough to belong to no running save;
// everything else in the folder stays. The start-up sweeps its own folders; any write
// sweeps the folder it writes into (an export folder the start-up never visits).
TEST(Files, StaleWriteTemporariesAreRemovedAndNothingElse) {
  const timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
  const struct {
    const char* name;
    bool old;
    bool removed;
  } cases[] = {
      {".tolv-write-aB3xYz", true, true},   {".tolv-write-000000", true, true},
      {".tolv-write-young1", false, false}, {".tolv-write-short", true, false},
      {".tolv-write-toolong", true, false}, {"tolv-write-abcdef", true, false},
      {"Mine.dat", true, false},            {".tolv-write-abcdef.dat", true, false},
  };
  for (const bool byWrite : {false, true}) {
    ScratchFolder s;
    ScratchFolder elsewhere;  // a folder nothing is written to keeps its temporaries
    for (const std::string& folder : {s.path, elsewhere.path})
      for (const auto& c : cases) {
        WriteAll(folder + c.name, "x");
        if (c.old) ::utimensat(AT_FDCWD, (folder + c.name).c_str(), old, 0);
      }
    ::mkdir((s.path + ".tolv-write-folder").c_str(), 0777);  // a folder of that shape stays
    ::utimensat(AT_FDCWD, (s.path + ".tolv-write-folder").c_str(), old, 0);
    if (byWrite) {
      ASSERT_TRUE(WriteFileBytes(s.path + "Export.csv", std::string("1,2\n")));
      EXPECT_EQ(ReadAll(s.path + "Export.csv"), "1,2\n");
    } else {
      EXPECT_EQ(RemoveStaleWriteTemporaries(s.path), 2);
    }
    for (const auto& c : cases) {
      EXPECT_EQ(PathTaken(s.path + c.name), !c.removed) << c.name << (byWrite ? " (by a write)" : "");
      EXPECT_TRUE(PathTaken(elsewhere.path + c.name)) << c.name;
    }
    EXPECT_EQ(QueryFileSize(s.path + ".tolv-write-folder"), -2);
  }
  ScratchFolder s;
  EXPECT_EQ(RemoveStaleWriteTemporaries(s.path + "missing/"), 0);
  EXPECT_EQ(RemoveStaleWriteTemporaries(""), 0);
}

// Why a write failed comes with the failure, in the system's words; the path written is
// the caller's to name, so the reason names only another place it concerns (the folder,
// a link's target). WriteBlockedReason finds the same words without writing.
// Nothing in a file's place is opened or replaced, and no temporary stays behind.
TEST(Files, AFailedWriteSaysWhy) {
  ScratchFolder s;
  const std::string readOnly = s.path + "kept.csv";
  WriteAll(readOnly, "the user's table");
  ::chmod(readOnly.c_str(), 0444);
  const std::string fifo = s.path + "pipe.csv";
  ASSERT_TRUE(MakeFifo(fifo));
  ASSERT_EQ(::symlink("/dev/null", (s.path + "null.csv").c_str()), 0);
  ASSERT_EQ(::symlink(fifo.c_str(), (s.path + "to-pipe.csv").c_str()), 0);
  ::mkdir((s.path + "folder.csv").c_str(), 0777);
  const struct {
    std::string path;
    std::string reason;
  } cases[] = {
      {readOnly, "Permission denied"},
      {fifo, "Is a FIFO (named pipe), not a file"},
      {s.path + "null.csv", "A link to /dev/null: Is a device, not a file"},
      {s.path + "to-pipe.csv", "A link to " + fifo + ": Is a FIFO (named pipe), not a file"},
      {s.path + "missing/out.csv", "Its folder: No such file or directory"},
      {s.path + "folder.csv", "Is a directory"},
  };
  for (const auto& c : cases) {
    HangGuard guard({fifo}, FifoWait::Writing);
    std::string why = "an old reason";
    EXPECT_FALSE(WriteFileBytes(c.path, std::string("new"), &why)) << c.path;
    EXPECT_EQ(why, c.reason);
    why.clear();
    EXPECT_EQ(FileCreate(c.path, &why), 0) << c.path;
    EXPECT_EQ(why, c.reason);
    EXPECT_EQ(WriteBlockedReason(c.path), c.reason);
    EXPECT_FALSE(guard.Finish()) << c.path << ": the write waited on the FIFO";
  }
  EXPECT_EQ(ReadAll(readOnly), "the user's table");
  EXPECT_EQ(ListFolder(s.path).size(), 5u);  // no temporary left by the refusals

  EXPECT_EQ(WriteBlockedReason(""), "No such file or directory");
  EXPECT_EQ(WriteBlockedReason(s.path), "Is a directory");

  // a write that works has nothing to say
  std::string why;
  EXPECT_EQ(WriteBlockedReason(s.path + "new.csv"), "");
  EXPECT_TRUE(WriteFileBytes(s.path + "new.csv", std::string("1,2"), &why));
  EXPECT_EQ(why, "");
  EXPECT_EQ(WriteBlockedReason(s.path + "new.csv"), "");
}

// A full disk: the write fails part-way, the old file stays and the failure says so;
// a handle keeps the reason of its failed write until it is closed.
TEST(Files, AFullDiskKeepsTheOldFileAndSaysWhy) {
  ScratchFolder s;
  const std::string path = s.path + "table.csv";
  WriteAll(path, "old bytes");
  SimulateDiskSpace(10);
  std::string why;
  const bool written = WriteFileBytes(path, std::string(100, 'x'), &why);
  SimulateDiskSpace(0);
  const int h = FileCreate(path);
  const bool wrote = FileWriteText(h, "more");
  std::string closeWhy;
  const bool closed = FileClose(h, &closeWhy);
  SimulateDiskSpace(-1);
  EXPECT_FALSE(written);
  EXPECT_EQ(why, "No space left on device");
  EXPECT_FALSE(wrote);
  EXPECT_FALSE(closed);
  EXPECT_EQ(closeWhy, "No space left on device");
  EXPECT_EQ(ReadAll(path), "old bytes");
  EXPECT_EQ(ListFolder(s.path).size(), 1u);
  EXPECT_EQ(SystemReason(why), "No space left on device");

  // a copy over it fails the same way, and says so
  const std::string from = s.path + "new.csv";
  WriteAll(from, std::string(100, 'y'));
  SimulateDiskSpace(10);
  std::string copyWhy;
  const bool copied = CopyFileTo(from, path, &copyWhy);
  SimulateDiskSpace(-1);
  EXPECT_FALSE(copied);
  EXPECT_EQ(copyWhy, "No space left on device");
  EXPECT_EQ(ReadAll(path), "old bytes");
  EXPECT_EQ(ListFolder(s.path).size(), 2u);
  EXPECT_TRUE(WriteFileBytes(path, std::string("new bytes")));
  EXPECT_EQ(ReadAll(path), "new bytes");
}

// A file with write bits that the user may not write (another user's): refused with the
// system's reason, and the file stays as it was.
TEST(Files, AnotherUsersFileIsRefusedWithTheReason) {
  ScratchFolder s;
  const std::string folder = s.path + "shared/";
  ::mkdir(folder.c_str(), 0777);
  OpenFoldersFor(s.path, folder);
  const std::string path = folder + "theirs.csv";
  WriteAll(path, "their table");
  // as root the check runs as another user, who may not write this file; otherwise no
  // write bit keeps the owner out too
  ::chmod(path.c_str(), ::geteuid() == 0 ? 0644 : 0444);
  EXPECT_TRUE(CheckAsUnprivilegedUser([&] {
    std::string why;
    return !WriteFileBytes(path, std::string("mine"), &why) && why == "Permission denied" &&
           WriteBlockedReason(path) == why;
  }));
  EXPECT_EQ(ReadAll(path), "their table");
  EXPECT_EQ(ListFolder(folder).size(), 1u);
}

// A file the user may write in a folder he may not write: the new version's temporary
// cannot be made there, and the check says so before anything is written, naming the
// folder (the one of a link's target when the file is reached through a link).
TEST(Files, AWritableFileInAReadOnlyFolderIsRefusedBeforeWriting) {
  ScratchFolder s;
  const std::string folder = s.path + "locked/";
  const std::string other = s.path + "other/";
  ::mkdir(folder.c_str(), 0777);
  ::mkdir(other.c_str(), 0777);
  OpenFoldersFor(s.path, folder);
  OpenFoldersFor(s.path, other);
  const std::string path = folder + "mine.pdf";
  WriteAll(path, "old pdf");
  ::chmod(path.c_str(), 0666);
  ASSERT_EQ(::symlink(path.c_str(), (other + "link.pdf").c_str()), 0);
  ::chmod(folder.c_str(), 0555);
  const struct {
    std::string path;
    std::string reason;
  } cases[] = {
      {path, "Its folder: Permission denied"},
      {other + "link.pdf", "The folder " + folder + " of the link's target: Permission denied"},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(CheckAsUnprivilegedUser([&] {
      std::string why;
      return !WriteFileBytes(c.path, std::string("new"), &why) && why == c.reason &&
             WriteBlockedReason(c.path) == c.reason;
    })) << c.path;
  }
  ::chmod(folder.c_str(), 0755);
  EXPECT_EQ(ReadAll(path), "old pdf");
}

// The one key of the preferences these tests write, for a link judged by its keys.
static bool RunCountKey(const std::string& key) { return AsciiLower(key) == "nruns"; }

// Another program's key = value file, none of whose keys is the program's.
static const std::string OsRelease =
    "PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nNAME=\"Debian GNU/Linux\"\nVERSION_ID=\"12\"\n"
    "VERSION=\"12 (bookworm)\"\nID=debian\nHOME_URL=\"https://www.debian.org/\"\n";

// Every writer of a file, a link in its place: in the program's folder a link is
// written through only to a file the program takes as the one it means (an empty one,
// or, for a key = value file, one its reader takes one of the file's own keys from,
// whatever else it holds); a link to another program's file (a copy of a password file
// or of os-release) is left as it is, the file and the link as they were, and the
// reason names the link. A file the user chose is written where the link leads, as is
// any link in a place outside the program's folder. A link leading nowhere is replaced
// by the file, except for a file the user chose: that is made where the link leads.
TEST(Files, ALinkInTheProgramsFolderIsWrittenThroughOnlyToAFileOfItsOwn) {
  ScratchFolder s;
  const std::string own = s.path + "ProgramData/TOLV/";
  const std::string outside = s.path + "Documents/";
  ASSERT_TRUE(MakeFolderPath(own) && MakeFolderPath(outside));
  SetProgramFolder(own);
  const std::string passwd = "root:x:0:0:root:/root:/bin/bash\nuser:x:1000:1000::/home/user:/bin/bash\n";
  const std::string prefs = "\xEF\xBB\xBF\nNRUNS = 3\n";
  const FileUse prefsUse = OwnKeys(RunCountKey);
  const std::string foreign = s.path + "target";
  const std::string resolved = std::filesystem::canonical(s.path).string() + "/target";  // as the reason names it
  const std::string bytes = "NRUNS = 4\n";
  const struct {
    const char* writer;
    std::function<bool(const std::string& path, FileUse use, std::string& why)> write;
  } writers[] = {
      {"WriteFileBytes", [&](const std::string& p, FileUse use, std::string& why) {
         return WriteFileBytes(p, bytes, &why, use);
       }},
      {"FileCreate", [&](const std::string& p, FileUse use, std::string& why) {
         const int h = FileCreate(p, &why, use);
         return h != 0 && FileWriteText(h, bytes) && FileClose(h, &why);
       }},
      {"CopyFileTo", [&](const std::string& p, FileUse use, std::string& why) {
         WriteAll(s.path + "source", bytes);
         return CopyFileTo(s.path + "source", p, &why, use);
       }},
      {"key = value store", [&](const std::string& p, FileUse use, std::string&) {
         if (!CreateKeyValueFile(p, use)) {
           CloseKeyValueFile();
           return false;
         }
         WriteKeyString("NRUNS", "4");
         return CloseKeyValueFile();
       }},
      {"key = value update", [&](const std::string& p, FileUse use, std::string&) {
         return UpdateKeyValueFile(p, {{"NRUNS", "4"}}, use);
       }},
  };
  const struct {
    const char* what;
    std::string text;
    FileUse use;
    bool followed;
  } targets[] = {
      {"a password file", passwd, prefsUse, false},
      {"a copy of os-release", OsRelease, prefsUse, false},
      {"the preferences", prefs, prefsUse, true},
      {"the preferences with a stray line", prefs + "a stray line\n", prefsUse, true},
      {"an empty file", "", prefsUse, true},
      {"the preferences, for a file of no keys", prefs, FileUse{}, false},
      {"an empty file, for a file of no keys", "", FileUse{}, true},
      {"a copy of os-release, chosen by the user", OsRelease, UsersChoice, true},
      {"a password file, chosen by the user", passwd, UsersChoice, true},
  };
  const std::string link = own + "TOLV.prefs";
  for (const auto& w : writers) {
    SCOPED_TRACE(w.writer);
    for (const auto& t : targets) {
      SCOPED_TRACE(t.what);
      WriteAll(foreign, t.text);
      std::filesystem::remove(link);
      std::filesystem::create_symlink(foreign, link);
      const std::string refusal = "A link to " + resolved + ": Not a file of TOLV";
      EXPECT_EQ(ForeignLinkTarget(link, t.use), t.followed ? "" : resolved);
      EXPECT_EQ(WriteBlockedReason(link, t.use), t.followed ? "" : refusal);
      std::string why;
      EXPECT_EQ(w.write(link, t.use, why), t.followed) << why;
      if (!t.followed && !why.empty()) {
        EXPECT_EQ(why, refusal);
      }
      EXPECT_EQ(ReadAll(foreign) == t.text, !t.followed);
      EXPECT_EQ(std::filesystem::read_symlink(link).string(), foreign);
      EXPECT_EQ(ListFolder(own, WriteTemporaryNames).size(), 0u);
    }
    // outside the program's folder: followed as ever
    WriteAll(foreign, passwd);
    const std::string chosen = outside + "export.txt";
    std::filesystem::remove(chosen);
    std::filesystem::create_symlink(foreign, chosen);
    std::string why;
    EXPECT_EQ(ForeignLinkTarget(chosen, prefsUse), "");
    EXPECT_TRUE(w.write(chosen, prefsUse, why)) << why;
    EXPECT_NE(ReadAll(foreign), passwd);
    // leading nowhere: a file of the program's own replaces the link itself
    std::filesystem::remove(link);
    std::filesystem::create_symlink(s.path + "nowhere", link);
    EXPECT_EQ(ForeignLinkTarget(link, prefsUse), "");
    if (std::string(w.writer) != "key = value update") {
      EXPECT_TRUE(w.write(link, prefsUse, why)) << why;
      EXPECT_FALSE(std::filesystem::is_symlink(link));
    }
    EXPECT_FALSE(PathTaken(s.path + "nowhere"));
    // a file the user chose is made where the link leads, the link kept
    std::filesystem::remove(link);
    std::filesystem::create_symlink(s.path + "nowhere", link);
    EXPECT_EQ(ChosenFileTarget(link), resolved.substr(0, resolved.size() - 6) + "nowhere");
    if (std::string(w.writer) != "key = value update") {
      EXPECT_TRUE(w.write(link, UsersChoice, why)) << why;
      EXPECT_TRUE(std::filesystem::is_symlink(link));
      EXPECT_EQ(ReadAll(s.path + "nowhere"), ReadAll(link));
    }
    std::filesystem::remove(s.path + "nowhere");
  }
  SetProgramFolder("");
}

// A file the user chose through a link that leads into a folder that is not there, or
// through links that lead round in a circle, is not written, and the reason says why.
TEST(Files, AChosenFileThroughALinkToNowhereSaysWhy) {
  ScratchFolder s;
  std::filesystem::create_symlink(s.path + "missing/table.csv", s.path + "lost.csv");
  std::filesystem::create_symlink(s.path + "round.csv", s.path + "round.csv");
  const struct {
    std::string path;
    std::string reason;
  } cases[] = {
      {s.path + "lost.csv", "The folder " + s.path + "missing/ of the link's target: No such file or directory"},
      {s.path + "round.csv", "Too many levels of symbolic links"},
  };
  for (const auto& c : cases) {
    std::string why;
    EXPECT_FALSE(WriteFileBytes(c.path, std::string("1,2\n"), &why, UsersChoice)) << c.path;
    EXPECT_EQ(why, c.reason);
    EXPECT_EQ(WriteBlockedReason(c.path, UsersChoice), c.reason);
  }
  EXPECT_EQ(ListFolder(s.path).size(), 2u);
}

// The program's working folder for one test, the one it had restored at its end.
struct WorkingFolder {
  std::string was = std::filesystem::current_path().string();
  explicit WorkingFolder(const std::string& folder) { std::filesystem::current_path(folder); }
  ~WorkingFolder() {
    std::error_code ec;
    std::filesystem::current_path(was, ec);
  }
  WorkingFolder(const WorkingFolder&) = delete;
  WorkingFolder& operator=(const WorkingFolder&) = delete;
};

// A file the user chose through links is written where they lead, and the message names
// that file and the link chosen: a relative link leads from its own folder (wherever the
// program runs), and every link of a chain is followed. A file reached through a linked
// folder, or by a path with "." in it, is no link: it is named as chosen.
TEST(Files, AChosenFileIsWrittenWhereItsLinksLeadAndNamedSo) {
  ScratchFolder s;
  const std::string real = std::filesystem::canonical(s.path).string() + "/";
  for (const char* folder : {"A", "B", "C/B", "C/D"}) ASSERT_TRUE(MakeFolderPath(s.path + folder + "/"));
  std::filesystem::create_symlink("../B/y.csv", s.path + "A/x.csv");  // relative, in A
  std::filesystem::create_symlink(s.path + "B/z.csv", s.path + "A/one.csv");
  std::filesystem::create_symlink("one.csv", s.path + "A/two.csv");
  std::filesystem::create_symlink("../A/two.csv", s.path + "A/three.csv");
  std::filesystem::create_symlink(s.path + "A", s.path + "L");
  const WorkingFolder elsewhere(s.path + "C/D/");  // where "../B/y.csv" would be C/B/y.csv
  const struct {
    const char* what;
    std::string chosen;
    std::string written;  // the file that gets the bytes
    std::string saved;    // the message after the save
  } cases[] = {
      {"a relative link", s.path + "A/x.csv", s.path + "B/y.csv",
       "Saved as:\r" + real + "B/y.csv\r(through the link " + s.path + "A/x.csv)"},
      {"two links to a file not there yet", s.path + "A/two.csv", s.path + "B/z.csv",
       "Saved as:\r" + real + "B/z.csv\r(through the link " + s.path + "A/two.csv)"},
      {"three links to the file made", s.path + "A/three.csv", s.path + "B/z.csv",
       "Saved as:\r" + real + "B/z.csv\r(through the link " + s.path + "A/three.csv)"},
      {"a file in a linked folder", s.path + "L/plain.csv", s.path + "A/plain.csv",
       "Saved as:\r" + s.path + "L/plain.csv"},
      {"a path through \".\"", s.path + "A/./dot.csv", s.path + "A/dot.csv", "Saved as:\r" + s.path + "A/./dot.csv"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string why;
    EXPECT_TRUE(WriteFileBytes(c.chosen, std::string(c.what), &why, UsersChoice)) << why;
    EXPECT_EQ(ReadAll(c.written), c.what);
    EXPECT_EQ(SavedAsText(c.chosen), c.saved);
  }
  EXPECT_TRUE(ListFolder(s.path + "C/B/").empty());
  EXPECT_TRUE(std::filesystem::is_symlink(s.path + "A/x.csv"));
  EXPECT_TRUE(std::filesystem::is_symlink(s.path + "A/one.csv"));
}

// The readers see the same: a link in the program's folder to another program's file
// reads as nothing, with the reason, as a FIFO there does; one to a text of the kind
// read, also with a stray line, reads.
TEST(Files, ALinkInTheProgramsFolderToAnotherProgramsFileIsNotRead) {
  ScratchFolder s;
  const std::string own = s.path + "ProgramData/TOLV/";
  ASSERT_TRUE(MakeFolderPath(own));
  SetProgramFolder(own);
  const FileUse prefsUse = OwnKeys(RunCountKey);
  WriteAll(s.path + "env", "MV=1\nNAME\n");
  WriteAll(s.path + "os-release", OsRelease);
  WriteAll(s.path + "prefs", "NRUNS = 7\na stray line\n");
  std::filesystem::create_symlink(s.path + "env", own + "foreign.dat");
  std::filesystem::create_symlink(s.path + "os-release", own + "os-release.dat");
  std::filesystem::create_symlink(s.path + "prefs", own + "own.dat");
  for (const char* name : {"foreign", "os-release"}) {
    const std::string link = own + name + ".dat";
    EXPECT_FALSE(OpenKeyValueFile(link, prefsUse)) << name;
    EXPECT_EQ(ReadKeyString("NAME", "none"), "none");
    CloseKeyValueFile();
    EXPECT_EQ(UnreadFileReason(link, KeyValueFileLimit, prefsUse),
              "it is a link to " + std::filesystem::canonical(link).string() + ", not a file of TOLV");
  }
  EXPECT_TRUE(OpenKeyValueFile(own + "own.dat", prefsUse));
  EXPECT_EQ(ReadKeyString("NRUNS", "none"), "7");
  CloseKeyValueFile();
  SetProgramFolder("");
}

// Two copies keeping a file under the first free name of a series at once: the name the
// other copy takes between this one's choice and its rename is left to it, and this one's
// file goes to the next name.
TEST(Files, AFreeNameTakenMeanwhileGoesToTheNext) {
  ScratchFolder s;
  const std::string temp = WriteTemporaryFor(s.path + "Setup.dat", "ours");
  ASSERT_FALSE(temp.empty());
  const auto nameFor = [&](int64_t n) {
    const std::string name = s.path + "Setup (unsaved " + std::to_string(n) + ").dat" + KeptMark;
    if (n == 1) WriteAll(name, "theirs");  // chosen free, taken before the rename
    return name;
  };
  EXPECT_EQ(PlaceTemporaryAtFreeName(temp, nameFor), s.path + "Setup (unsaved 2).dat" + KeptMark);
  EXPECT_EQ(ReadAll(s.path + "Setup (unsaved 1).dat" + KeptMark), "theirs");
  EXPECT_EQ(ReadAll(s.path + "Setup (unsaved 2).dat" + KeptMark), "ours");
  EXPECT_EQ(QueryFileSize(temp), -1);
}
