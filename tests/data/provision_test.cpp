// Built-in files: the embedded copies and writing them out into the home tree.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <set>

#include "data/paths.h"
#include "data/projectile_db.h"
#include "data/projectile_file.h"
#include "platform/base/files.h"
#include "platform/base/keyvalue.h"
#include "platform/base/message.h"
#include "resources/embedded.h"
#include "tests/installed_tool.h"

namespace fs = std::filesystem;

namespace {

fs::path ResourceRoot() { return (fs::path(TOLV_TEST_DATA_DIR) / ".." / ".." / ".." / "resources").lexically_normal(); }

std::vector<unsigned char> ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

// Every shipped file under resources/ is embedded under its relative name, byte for byte,
// and nothing else is (tooling under gen/ and the help sources under src/ stay out).
TEST(EmbeddedFiles, MatchTheResourceFolderByteForByte) {
  const fs::path root = ResourceRoot();
  std::vector<std::string> onDisk;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    if (!e.is_regular_file()) continue;
    std::string rel = fs::relative(e.path(), root).generic_string();
    if (rel.find('/') == std::string::npos) continue;  // CMakeLists.txt, embedded.h
    if (rel.rfind("gen/", 0) == 0 || rel.find("src/") != std::string::npos) continue;
    if (e.path().filename().string().front() == '.') continue;
    onDisk.push_back(rel);
  }
  std::sort(onDisk.begin(), onDisk.end());
  std::vector<std::string> embedded;
  for (const EmbeddedFile& f : EmbeddedFiles()) embedded.push_back(f.name);
  EXPECT_EQ(embedded, onDisk);
  for (const EmbeddedFile& f : EmbeddedFiles()) {
    std::vector<unsigned char> want = ReadAll(root / f.name);
    ASSERT_EQ(f.size, want.size()) << f.name;
    EXPECT_TRUE(std::equal(want.begin(), want.end(), f.data)) << f.name;
    EXPECT_EQ(FindEmbeddedFile(f.name), &f);
  }
}

TEST(EmbeddedFiles, LookupAndFolderListing) {
  EXPECT_EQ(FindEmbeddedFile(""), nullptr);
  EXPECT_EQ(FindEmbeddedFile("no/such/file.txt"), nullptr);
  EXPECT_EQ(FindEmbeddedFile("help"), nullptr);  // a folder is not a file
  for (const EmbeddedFile& f : EmbeddedFiles()) {
    std::string name = f.name;
    std::string folder = name.substr(0, name.rfind('/'));
    std::vector<const EmbeddedFile*> a = ListEmbeddedFolder(folder);
    std::vector<const EmbeddedFile*> b = ListEmbeddedFolder(folder + "/");
    EXPECT_EQ(a, b);
    EXPECT_NE(std::find(a.begin(), a.end(), &f), a.end()) << name;
    for (std::size_t i = 1; i < a.size(); ++i) EXPECT_LT(std::string(a[i - 1]->name), std::string(a[i]->name));
    EXPECT_EQ(std::string(EmbeddedBaseName(f)), name.substr(name.rfind('/') + 1));
  }
  EXPECT_TRUE(ListEmbeddedFolder("no-such-folder").empty());
}

// ---- writing the built-in files into a home folder ------------------------------

namespace {

struct Recorded {
  std::vector<std::string> texts;
};
Recorded recorded;
int Recorder(const std::string&, const std::string& text, int) {
  recorded.texts.push_back(text);
  return AnswerOk;
}

// Where each embedded built-in file belongs in the tree, for the files carried.
std::map<std::string, const EmbeddedFile*> ExpectedFiles(bool withSetups) {
  std::map<std::string, const EmbeddedFile*> out;
  if (const EmbeddedFile* f = FindEmbeddedFile(EmbeddedHelpName)) out[AppPaths.HelpPdfPath] = f;
  if (const EmbeddedFile* f = FindEmbeddedFile(EmbeddedHowToName)) out[AppPaths.HowToPdfPath] = f;
  if (const EmbeddedFile* f = FindEmbeddedFile(EmbeddedProjectileDbName)) {
    out[AppPaths.ProjectilesFolder + "projectiles.tsv"] = f;
    out[AppPaths.ProjectilesFolder + "projectiles.tsv.bak"] = f;
  }
  for (const EmbeddedFile* f : ListEmbeddedFolder(EmbeddedReticleFolder))
    out[AppPaths.ConfigFolder + std::string(EmbeddedBaseName(*f))] = f;
  if (withSetups)
    for (const EmbeddedFile* f : ListEmbeddedFolder(EmbeddedSetupFolder))
      out[AppPaths.DataFolder + std::string(EmbeddedBaseName(*f))] = f;
  return out;
}

std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteText(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
}

bool SameBytes(const fs::path& p, const EmbeddedFile* f) {
  const std::string got = ReadText(p);
  return got.size() == f->size && std::equal(got.begin(), got.end(), reinterpret_cast<const char*>(f->data));
}

// Every regular file under a folder with its bytes.
std::map<std::string, std::string> Snapshot(const fs::path& root) {
  std::map<std::string, std::string> out;
  if (!fs::exists(root)) return out;
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (e.is_regular_file()) out[e.path().string()] = ReadText(e.path());
  return out;
}

class Provision : public ::testing::Test {
 protected:
  void SetUp() override {
    home_ = fs::temp_directory_path() / ("tolv-provision-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(home_);
    fs::create_directories(home_);
    ForgetProjectileDbFile();  // as a program that starts: nothing looked at yet
    recorded = {};
    SetMessageBoxHook(Recorder);
  }
  void TearDown() override {
    SetMessageBoxHook(nullptr);
    fs::remove_all(home_);
  }
  fs::path Tolv() const { return home_ / "ProgramData" / "TOLV"; }
  fs::path home_;
};

TEST_F(Provision, FreshHomeGetsTheTreeAndEveryBuiltInFileThenNothingMore) {
  const int written = ProvisionBuiltInFilesAt(home_.string());
  for (const char* folder : {"Prefs", "Data", "Config", "Help", "Projectiles"})
    EXPECT_TRUE(fs::is_directory(Tolv() / folder)) << folder;
  const auto expected = ExpectedFiles(true);
  EXPECT_EQ(written, static_cast<int>(expected.size()));
  for (const auto& [path, file] : expected) EXPECT_TRUE(SameBytes(path, file)) << path;
  // nothing else is written: the tree holds exactly the built-in files
  EXPECT_EQ(Snapshot(Tolv()).size(), expected.size());
  EXPECT_TRUE(recorded.texts.empty());

  const auto before = Snapshot(Tolv());
  EXPECT_EQ(ProvisionBuiltInFilesAt(home_.string()), 0);
  EXPECT_EQ(Snapshot(Tolv()), before);
}

// Files the user has are never overwritten: not an edited reticle, not an empty
// projectile database, not a setup while the Data folder is there.
TEST_F(Provision, ExistingFilesStayAsTheyAre) {
  ProvisionBuiltInFilesAt(home_.string());
  std::map<fs::path, std::string> mine = {
      {Tolv() / "Projectiles" / "projectiles.tsv", ""},
      {Tolv() / "Projectiles" / "projectiles.tsv.bak", "my backup\n"},
      {Tolv() / "Config" / "Generic MOA.txt", "edited\r"},
      {Tolv() / "Config" / "Standard Half Mil-dot.png", "not a picture"},
      {Tolv() / "Data" / "My Rifle.dat", "mine\n"},
  };
  for (const auto& [p, text] : mine) WriteText(p, text);
  for (const EmbeddedFile* f : ListEmbeddedFolder(EmbeddedSetupFolder))
    fs::remove(Tolv() / "Data" / std::string(EmbeddedBaseName(*f)));
  ProvisionBuiltInFilesAt(home_.string());
  for (const auto& [p, text] : mine) EXPECT_EQ(ReadText(p), text) << p;
  // the Data folder exists, so missing default setups are not brought back here
  for (const EmbeddedFile* f : ListEmbeddedFolder(EmbeddedSetupFolder))
    EXPECT_FALSE(fs::exists(Tolv() / "Data" / std::string(EmbeddedBaseName(*f))));
}

TEST_F(Provision, HelpDocumentIsReplacedOnlyWhenItsSizeDiffers) {
  const EmbeddedFile* help = FindEmbeddedFile(EmbeddedHelpName);
  const EmbeddedFile* howto = FindEmbeddedFile(EmbeddedHowToName);
  ASSERT_TRUE(help != nullptr && howto != nullptr) << "the help documents are not carried";
  ProvisionBuiltInFilesAt(home_.string());
  const fs::path helpPath = AppPaths.HelpPdfPath;
  const fs::path howtoPath = AppPaths.HowToPdfPath;
  // an older, shorter version and a truncated one are replaced
  for (const std::string& other : {std::string("%PDF-1.4 old"), std::string(help->size - 1, 'x'),
                                   std::string(help->size + 1, 'x')}) {
    WriteText(helpPath, other);
    EXPECT_EQ(ProvisionBuiltInFilesAt(home_.string()), 1);
    EXPECT_TRUE(SameBytes(helpPath, help));
  }
  // one of exactly the carried size stays, whatever it holds
  const std::string sameSize(howto->size, 'y');
  WriteText(howtoPath, sameSize);
  EXPECT_EQ(ProvisionBuiltInFilesAt(home_.string()), 0);
  EXPECT_EQ(ReadText(howtoPath), sameSize);
  // a missing one comes back
  fs::remove(howtoPath);
  EXPECT_EQ(ProvisionBuiltInFilesAt(home_.string()), 1);
  EXPECT_TRUE(SameBytes(howtoPath, howto));
}

// A help document replaced by a link to another program's file of another size is not
// written through: that file and the link stay as they were.
TEST_F(Provision, HelpDocumentLinkedToAnotherProgramsFileIsLeftAsItIs) {
  ProvisionBuiltInFilesAt(home_.string());
  const fs::path foreign = home_ / "passwd";
  WriteText(foreign, "root:x:0:0:root:/root:/bin/bash\n");
  fs::remove(AppPaths.HelpPdfPath);
  fs::create_symlink(foreign, AppPaths.HelpPdfPath);
  EXPECT_EQ(ProvisionBuiltInFilesAt(home_.string()), 0);
  EXPECT_EQ(ReadText(foreign), "root:x:0:0:root:/root:/bin/bash\n");
  EXPECT_EQ(fs::read_symlink(AppPaths.HelpPdfPath), foreign);
}

// The key = value texts the program carries read as its own, so that a link in their
// place to a copy of one is followed as ever.
TEST(EmbeddedFiles, SetupsAndReticleTextsReadAsTheProgramsOwn) {
  int texts = 0;
  for (const char* folder : {EmbeddedSetupFolder, EmbeddedReticleFolder}) {
    for (const EmbeddedFile* f : ListEmbeddedFolder(folder)) {
      const std::string name = f->name;
      if (name.size() < 4 || name.compare(name.size() - 4, 4, ".png") == 0) continue;
      EXPECT_TRUE(IsKeyValueText(std::string(reinterpret_cast<const char*>(f->data), f->size))) << name;
      ++texts;
    }
  }
  EXPECT_EQ(texts, 8 + 23);
}

// A regular file named Data is not the Data folder: the step tries to make the
// folder and restore the setups, and the user's file is left as it was.
TEST_F(Provision, RegularFileNamedData) {
  fs::create_directories(Tolv());
  WriteText(Tolv() / "Data", "a file, not a folder");
  const int written = ProvisionBuiltInFilesAt(home_.string());
  EXPECT_EQ(ReadText(Tolv() / "Data"), "a file, not a folder");
  EXPECT_EQ(written, static_cast<int>(ExpectedFiles(false).size()));
  for (const auto& [path, file] : ExpectedFiles(false)) EXPECT_TRUE(SameBytes(path, file)) << path;
  EXPECT_TRUE(recorded.texts.empty());
}

// A link that leads nowhere in the place of the database or its backup is kept aside as
// it is, never written through, and the built-in database written in its place.
TEST_F(Provision, ALinkThatLeadsNowhereIsKeptAside) {
  const fs::path folder = Tolv() / "Projectiles";
  fs::create_directories(folder);
  const fs::path nowhere = home_ / "nowhere.tsv";
  fs::create_symlink(nowhere, folder / "projectiles.tsv");
  fs::create_symlink(nowhere, folder / "projectiles.tsv.bak");
  ProvisionBuiltInFilesAt(home_.string());
  const EmbeddedFile* db = FindEmbeddedFile(EmbeddedProjectileDbName);
  for (const char* name : {"projectiles.tsv", "projectiles.tsv.bak"}) {
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(folder / name))) << name;
    EXPECT_TRUE(SameBytes(folder / name, db)) << name;
  }
  for (const char* kept : {"projectiles (link 1).tsv", "projectiles.tsv (link 1).bak"}) {
    ASSERT_TRUE(fs::is_symlink(folder / kept)) << kept;
    EXPECT_EQ(fs::read_symlink(folder / kept), nowhere);
  }
  EXPECT_FALSE(fs::exists(nowhere));
}

// What the record beside the database names, left by a run that ended (a quit or a kill):
// at the next start each version nobody wrote into since it was kept goes silently (a
// damaged one that holds records stays), one written into is said once with only the
// records that write brought that the database lacks, a damaged one whose message a kill
// cut off is said; a running copy's are left to it, and a file the record does not name is
// never touched. A copy runs while it holds its own file locked, whatever its process
// number (in a process namespace of its own it may be this one's); the file of one that
// ended goes. An earlier version's record names a copy by its process number: that copy
// runs while a process of that number lives, whatever program it runs (a user upgrading
// with a copy still open; a wrong "running" only keeps a version until a later start),
// and what another program writes into its version is said once it ended. A
// late write still going on is judged once it holds still. A second start says nothing.
TEST_F(Provision, AStartSettlesTheSecondNamesTheRecordNamesOnce) {
  ProvisionBuiltInFilesAt(home_.string());
  const std::string folder = (Tolv() / "Projectiles").string() + "/";
  const std::string database = ReadText(folder + "projectiles.tsv");
  const std::string first = database.substr(0, database.find('\n') + 1);
  const std::string theirs = "1\tTheirs\t0.177\t9.00\t0.0200\tGA2\n";
  const std::string late = "1\tLate\t0.177\t9.30\t0.0230\tGA2\n";
  const auto copyFile = [&](const char* copy) { return folder + ".projectiles.tsv.copy-" + copy; };
  WriteText(copyFile("ended1"), "");  // the run that kept them, ended since (killed: its file is left)
  int hold[2], ready[2];
  ASSERT_EQ(::pipe(hold), 0);
  ASSERT_EQ(::pipe(ready), 0);
  WriteText(copyFile("other1"), "");
  const pid_t running = ::fork();  // a copy still running, in another process
  if (running == 0) {
    char byte = LockFile(copyFile("other1")) >= 0 ? 'y' : 'n';
    ::close(hold[1]);
    (void)!::write(ready[1], &byte, 1);
    (void)!::read(hold[0], &byte, 1);
    ::_exit(0);
  }
  ::close(hold[0]);
  char locked = 'n';
  ASSERT_EQ(::read(ready[0], &locked, 1), 1);
  ASSERT_EQ(locked, 'y');
  WriteText(copyFile("inner1"), "");
  const int inner = LockFile(copyFile("inner1"));  // a copy still running with this process number
  ASSERT_GE(inner, 0);
  // an earlier version's copies, by their process numbers: one still running (this
  // program, in another process), one that ended, one whose number another program's
  // process has now (counted running: it may be that copy started from another program
  // file), and one whose number this process has now (in a process namespace of its own
  // every start may have the same)
  int stay[2], exec[2];
  ASSERT_EQ(::pipe(stay), 0);
  const pid_t earlier = ::fork();
  if (earlier == 0) {
    char byte;
    ::close(stay[1]);
    (void)!::read(stay[0], &byte, 1);
    ::_exit(0);
  }
  const pid_t ended = ::fork();
  if (ended == 0) ::_exit(0);
  ASSERT_EQ(::waitpid(ended, nullptr, 0), ended);
  ASSERT_EQ(::pipe2(exec, O_CLOEXEC), 0);
  const pid_t other = ::fork();
  if (other == 0) {
    ::close(stay[1]);
    ::dup2(stay[0], 0);
    ::execl("/bin/cat", "cat", static_cast<char*>(nullptr));  // waits for the end of its input
    (void)!::write(exec[1], "n", 1);
    ::_exit(127);
  }
  ::close(stay[0]);
  ::close(exec[1]);
  char failed;
  ASSERT_EQ(::read(exec[0], &failed, 1), 0) << "/bin/cat did not start";
  ::close(exec[0]);
  struct Case {
    const char* name;
    std::string kept, later;  // the bytes when kept, and after (the same: nobody wrote into it)
    std::string copy;
    bool said, stays;
    bool writing = false;  // the late write still going on (dated ahead by the folder's clock)
  };
  const Case cases[] = {
      {"projectiles (kept 1).tsv", database, database, "ended1", true, false},
      {"projectiles (kept 2).tsv", first + theirs, first + theirs + late, "ended1", true, true},
      {"projectiles (kept 3).tsv", first, first + theirs, "other1", true, true},  // a running copy's
      {"projectiles (kept 4).tsv", database, database, "inner1", true, true},
      {"projectiles (kept 5).tsv", database, database, "gone01", true, false},  // no file: ended
      {"projectiles (kept 6).tsv", database, database, std::to_string(ended), true, false},
      {"projectiles (kept 7).tsv", first + theirs, first + theirs + late, "ended1", true, true, true},
      {"projectiles (kept 8).tsv", database, database, std::to_string(earlier), true, true},
      {"projectiles (kept 10).tsv", database, database, std::to_string(other), true, true},
      {"projectiles (kept 11).tsv", database, database, std::to_string(::getpid()), true, false},
      {"projectiles (damaged 1).tsv", "", "", "ended1", true, false},
      {"projectiles (damaged 2).tsv", first + "1\tCut\t0.1", first + "1\tCut\t0.1", "ended1", true, true},
      {"projectiles (damaged 3).tsv", theirs + "1\tCut", theirs + "1\tCut", "ended1", false, true},
      {"projectiles (damaged 4).tsv", "", first, "ended1", false, false},  // holds nothing new
  };
  const timespec aged[2] = {{::time(nullptr) - 120, 0}, {::time(nullptr) - 120, 0}};
  std::vector<projectile_file::SecondName> names;
  for (const Case& c : cases) {
    WriteText(folder + c.name, c.kept);
    ::utimensat(AT_FDCWD, (folder + c.name).c_str(), aged, 0);
    FileStamp stamp;
    ASSERT_TRUE(QueryFileStamp(folder + c.name, stamp));
    std::vector<std::string> lines;
    for (size_t at = 0, end; (end = c.kept.find('\n', at)) != std::string::npos; at = end + 1)
      lines.push_back(c.kept.substr(at, end - at));
    names.push_back({c.name, c.copy, stamp, c.said, lines});
    if (c.later != c.kept) {
      std::ofstream(folder + c.name, std::ios::binary | std::ios::app) << c.later.substr(c.kept.size());
      const timespec ahead[2] = {{::time(nullptr) + 60, 0}, {::time(nullptr) + 60, 0}};
      ::utimensat(AT_FDCWD, (folder + c.name).c_str(), c.writing ? ahead : aged, 0);
    }
  }
  WriteText(folder + "projectiles (kept 9).tsv", "");  // no record names it
  ASSERT_TRUE(projectile_file::ChangeSecondNames(folder + "projectiles.tsv", [&](auto& record) {
    record = names;
    return true;
  }));
  recorded = {};
  ForgetProjectileDbFile();
  ProvisionBuiltInFilesAt(home_.string());  // the start
  for (const Case& c : cases) EXPECT_EQ(fs::exists(folder + c.name), c.stays) << c.name;
  EXPECT_TRUE(fs::exists(folder + "projectiles (kept 9).tsv"));
  EXPECT_FALSE(fs::exists(copyFile("ended1")));
  EXPECT_TRUE(fs::exists(copyFile("other1")));
  EXPECT_TRUE(fs::exists(copyFile("inner1")));
  const auto writtenInto = [&](const char* name) {
    return "\rAnother program wrote to a version of the projectile database\r" + folder +
           "projectiles.tsv\rafter TOLV had put the records it holds in its place.\rThat version is kept as it "
           "is, as\r" + folder + name + "\rThe database lacks 1 record that program wrote there:\r\"0.177, "
           "Late\"\r\rMerge Database Update (Projectiles > Database Management ...) adds those whose calibre and "
           "name the database does not hold; the values of the others are changed in Select Projectile.";
  };
  ASSERT_EQ(recorded.texts.size(), 2u);
  EXPECT_EQ(recorded.texts[0], writtenInto("projectiles (kept 2).tsv"));
  EXPECT_EQ(recorded.texts[1], "\rTOLV was ended before it could say that the projectile database\r" + folder +
                                   "projectiles.tsv\rwas damaged. It had kept that file as it was, as\r" + folder +
                                   "projectiles (damaged 3).tsv\rand written the records it held in its place.");
  const std::vector<projectile_file::SecondName> left = projectile_file::ReadSecondNames(folder + "projectiles.tsv");
  ASSERT_EQ(left.size(), 5u);
  EXPECT_EQ(left[0].name, "projectiles (kept 3).tsv");
  EXPECT_EQ(left[1].name, "projectiles (kept 4).tsv");
  EXPECT_EQ(left[2].name, "projectiles (kept 7).tsv");  // judged once it holds still
  EXPECT_EQ(left[3].name, "projectiles (kept 8).tsv");
  EXPECT_EQ(left[4].name, "projectiles (kept 10).tsv");
  recorded = {};
  ForgetProjectileDbFile();
  ProvisionBuiltInFilesAt(home_.string());  // a second start
  EXPECT_TRUE(recorded.texts.empty());
  EXPECT_TRUE(fs::exists(folder + "projectiles (kept 2).tsv"));
  // the program the earlier version's copy kept its version for writes into it, and that
  // copy ends: the next start says what that write brought
  std::ofstream(folder + "projectiles (kept 8).tsv", std::ios::binary | std::ios::app) << late;
  ::utimensat(AT_FDCWD, (folder + "projectiles (kept 8).tsv").c_str(), aged, 0);
  ::close(stay[1]);
  ASSERT_EQ(::waitpid(earlier, nullptr, 0), earlier);
  ASSERT_EQ(::waitpid(other, nullptr, 0), other);
  ForgetProjectileDbFile();
  ProvisionBuiltInFilesAt(home_.string());  // a third start
  ASSERT_EQ(recorded.texts.size(), 1u);
  EXPECT_EQ(recorded.texts[0], writtenInto("projectiles (kept 8).tsv"));
  EXPECT_FALSE(fs::exists(folder + "projectiles (kept 10).tsv"));  // nobody wrote into it
  ::close(hold[1]);  // the running copies end
  ASSERT_EQ(::waitpid(running, nullptr, 0), running);
  UnlockFolder(inner);
  ::close(ready[0]);
  ::close(ready[1]);
}

TEST_F(Provision, DeletingTheDataFolderBringsBackTheDefaultSetups) {
  const auto setups = ListEmbeddedFolder(EmbeddedSetupFolder);
  ASSERT_FALSE(setups.empty()) << "no default setups carried";
  ProvisionBuiltInFilesAt(home_.string());
  fs::remove_all(Tolv() / "Data");
  EXPECT_EQ(ProvisionBuiltInFilesAt(home_.string()), static_cast<int>(setups.size()));
  for (const EmbeddedFile* f : setups) EXPECT_TRUE(SameBytes(Tolv() / "Data" / std::string(EmbeddedBaseName(*f)), f));
}

TEST_F(Provision, DeletingOneReticlePictureBringsBackThatOne) {
  const EmbeddedFile* picture = FindEmbeddedFile(std::string(EmbeddedReticleFolder) + "/Generic MOA.png");
  ASSERT_NE(picture, nullptr) << "reticle pictures not carried";
  ProvisionBuiltInFilesAt(home_.string());
  const fs::path path = Tolv() / "Config" / "Generic MOA.png";
  fs::remove(path);
  const auto before = Snapshot(Tolv());
  EXPECT_EQ(ProvisionBuiltInFilesAt(home_.string()), 1);
  EXPECT_TRUE(SameBytes(path, picture));
  auto after = Snapshot(Tolv());
  after.erase(path.string());
  EXPECT_EQ(after, before);
}

// No home folder: the user is told, and nothing is written, least of all into the
// current folder.
TEST_F(Provision, WithoutAHomeFolderNothingIsWritten) {
  const fs::path cwd = fs::current_path();
  fs::current_path(home_);
  for (const char* home : {"", "relative"}) {
    recorded = {};
    EXPECT_EQ(ProvisionBuiltInFilesAt(home), -1);
    ASSERT_EQ(recorded.texts.size(), 1u);
    EXPECT_NE(recorded.texts[0].find("home folder"), std::string::npos);
    EXPECT_TRUE(fs::is_empty(home_));
  }
  fs::current_path(cwd);
  EXPECT_FALSE(AppPathsUsable());
}

}  // namespace

// The carried help documents are exactly what their sources build into, so a
// change to a source without rebuilding the PDFs (resources/gen/make_help.sh) shows.
TEST(HelpDocuments, CarriedPdfsAreBuiltFromTheirSources) {
  // groff-base alone lacks the PDF device; the full groff package brings it
  ASSERT_TRUE(ToolInstalled("groff", "groff"));
  ASSERT_TRUE(ToolInstalled("gropdf", "groff"));
  const fs::path out = fs::temp_directory_path() / ("tolv-help-" + std::to_string(::getpid()));
  fs::remove_all(out);
  fs::create_directories(out);
  const std::string command = "sh '" + (ResourceRoot() / "gen" / "make_help.sh").string() + "' '" + out.string() +
                              "' >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  for (const char* name : {"TOLVHelp.pdf", "TOLVHowTo.pdf"}) {
    const EmbeddedFile* carried = FindEmbeddedFile(std::string("help/") + name);
    ASSERT_NE(carried, nullptr) << name;
    const std::vector<unsigned char> built = ReadAll(out / name);
    EXPECT_EQ(built.size(), carried->size) << name;
    EXPECT_TRUE(built.size() == carried->size && std::equal(built.begin(), built.end(), carried->data)) << name;
    EXPECT_GT(built.size(), 10000u) << name;  // a real document, not a stub
  }
  fs::remove_all(out);
}
