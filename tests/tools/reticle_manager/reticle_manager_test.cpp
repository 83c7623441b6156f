// Custom Reticle Management driven as the user would, against a real Config folder:
// what reaches the folder from archives and pairs, what cloning and deleting do, and
// that the built-in reticles' files never change.
#include "tools/reticle_manager/gui/reticle_manager_window.h"

#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "data/paths.h"
#include "data/reticle_files.h"
#include "data/reticle_library.h"
#include "data/setup_file.h"
#include "data/options.h"
#include "engine/state.h"
#include "platform/base/files.h"
#include "platform/base/png.h"
#include "tests/bytes_written.h"
#include "tests/data/reticle_work_folders.h"
#include "platform/qt/gui.h"
#include "platform/qt/gui_testing.h"
#include "tests/app/shell_test_home.h"
#include "tools/reticle_manager/reticle_import.h"

namespace {

namespace fs = std::filesystem;

struct ZipItem {
  std::string name;
  std::string data = {};
  int type = AE_IFREG;
  std::string linkTarget = {};
  int64_t zeros = 0;  // bytes of zeros instead of data
};

bool MakeZip(const std::string& path, const std::vector<ZipItem>& items) {
  archive* a = archive_write_new();
  archive_write_set_format_zip(a);
  if (archive_write_open_filename(a, path.c_str()) != ARCHIVE_OK) {
    archive_write_free(a);
    return false;
  }
  const std::string chunk(1 << 20, '\0');
  for (const ZipItem& t : items) {
    archive_entry* e = archive_entry_new();
    archive_entry_set_pathname(e, t.name.c_str());
    archive_entry_set_filetype(e, static_cast<unsigned>(t.type));
    archive_entry_set_perm(e, 0644);
    if (t.type == AE_IFLNK) archive_entry_set_symlink(e, t.linkTarget.c_str());
    const int64_t size = t.zeros > 0 ? t.zeros : static_cast<int64_t>(t.data.size());
    archive_entry_set_size(e, t.type == AE_IFREG ? size : 0);
    archive_write_header(a, e);
    if (t.zeros > 0) {
      for (int64_t done = 0; done < t.zeros; done += static_cast<int64_t>(chunk.size()))
        archive_write_data(a, chunk.data(), chunk.size());
    } else if (t.type == AE_IFREG && !t.data.empty()) {
      archive_write_data(a, t.data.data(), t.data.size());
    }
    archive_entry_free(e);
  }
  archive_write_close(a);
  archive_write_free(a);
  return true;
}

std::string Png() {
  std::vector<uint8_t> bytes;
  EncodePngMemory(MakeRgbaImage(40, 40, 0, 0, 0), bytes);
  return std::string(bytes.begin(), bytes.end());
}

std::string PngOf(int width, int height) {
  std::vector<uint8_t> bytes;
  EncodePngMemory(MakeRgbaImage(width, height, 0, 0, 0), bytes);
  return std::string(bytes.begin(), bytes.end());
}

std::string Config(const std::string& label) {
  return "MenuLabel=" + label + "\rReticleType=1\rpixelsPerMoa=8\rDotArray(0)=0\rDotArray(1)=2\r";
}

std::vector<ZipItem> Pair(const std::string& base) { return {{base + ".png", Png()}, {base + ".txt", Config(base)}}; }

// Runs at each message before it is answered from MessageAnswers: what happens while
// the user reads a question.
std::function<void(const std::string& title)> WhileAsked;

int AnswerAfterWhileAsked(const std::string& title, const std::string& text, int flags) {
  if (WhileAsked) WhileAsked(title);
  return RecordAnsweredMessage(title, text, flags);
}

class ReticleManagerTest : public ProgramTest {
 protected:
  bool quit = false;

  void Pass() {
    while (!quit && QueuedEventCount() > 0) quit = HandleReticleManagerEvent(WaitForEvent(0));
  }
  void Open() {
    quit = false;
    OpenReticleManagerWindow();
  }
  void Click(int gadget) {
    SimulateClick(gadget, LeftClick);
    Pass();
  }
  void Close() {
    PostCloseWindowEvent(ReticleManagerWindow);
    Pass();
    ASSERT_TRUE(quit);
    CloseReticleManagerWindow();
  }
  void Add(const std::string& path) {
    QueueFileDialogAnswer(path);
    Click(RmAdd);
  }
  void CloneAs(const std::string& name) {
    QueueTextInputAnswer(name);
    Click(RmClone);
  }
  std::string Folder() { return AppPaths.ConfigFolder; }
  // The folder Add takes files from.
  std::string Drop() {
    const std::string drop = home + "drop/";
    fs::create_directories(drop);
    return drop;
  }
  // Puts a picture and the text of `label` into the drop folder as the pair `base`;
  // returns the picture's path.
  std::string DropPair(const std::string& base, const std::string& picture, const std::string& label) {
    EXPECT_TRUE(WriteFileBytes(Drop() + base + ".png", picture)) << base;
    EXPECT_TRUE(WriteFileBytes(Drop() + base + ".txt", Config(label))) << base;
    return Drop() + base + ".png";
  }
  // The Config folder's files with their bytes.
  std::map<std::string, std::string> Files() {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::directory_iterator(Folder())) {
      std::string bytes;
      ReadFileBytes(e.path().string(), bytes);
      files[e.path().filename().string()] = e.is_regular_file() ? bytes : "<not a file>";
    }
    return files;
  }
  // The custom reticle files: every file that is not a built-in's.
  std::set<std::string> CustomFiles() {
    std::set<std::string> names;
    for (const auto& [name, bytes] : Files()) {
      const std::string base = FileNamePart(name, NameWithoutExtension);
      if (!IsBuiltInReticleName(base)) names.insert(name);
    }
    return names;
  }
  std::map<std::string, std::string> BuiltInFiles() {
    std::map<std::string, std::string> files;
    for (const auto& [name, bytes] : Files())
      if (IsBuiltInReticleName(FileNamePart(name, NameWithoutExtension))) files[name] = bytes;
    return files;
  }
  // True when an import, unpack or change folder is in the Config folder.
  bool HasWorkingFolder() {
    for (const auto& [name, bytes] : Files())
      if (name.rfind(".tolv-", 0) == 0) return true;
    return false;
  }
  // The files in the working folders, with their bytes.
  std::map<std::string, std::string> WorkingFiles() {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(Folder())) {
      const std::string name = fs::relative(e.path(), Folder()).string();
      if (name.rfind(".tolv-", 0) != 0) continue;
      std::string bytes;
      ReadFileBytes(e.path().string(), bytes);
      files[name] = e.is_regular_file() ? bytes : "<folder>";
    }
    return files;
  }
  // The Config folder as the program left it, kept outside the home folder, which a new
  // start makes anew (StartOnKeptConfig).
  const std::string keptConfig = testing::TempDir() + "tolv_kept_config_" + std::to_string(::getpid()) + "/";
  ~ReticleManagerTest() override { fs::remove_all(keptConfig); }
  void KeepConfig() {
    fs::remove_all(keptConfig);
    fs::copy(Folder(), keptConfig, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
  }
  // The program started anew on the kept Config folder: at once, or a minute later, when
  // a start settles or removes the working folders no running copy holds.
  void StartOnKeptConfig(bool aMinuteLater) {
    TearDown();
    SetUp();
    WriteQuietPreferences();
    fs::copy(keptConfig, Folder(),
             fs::copy_options::recursive | fs::copy_options::copy_symlinks | fs::copy_options::overwrite_existing);
    if (aMinuteLater) AgeReticleWorkFolders();
    ASSERT_TRUE(StartUp(0, nullptr));
  }
  bool Said(const std::string& part) {
    for (const RecordedMessage& m : Messages)
      if ((m.title + "|" + m.text).find(part) != std::string::npos) return true;
    return false;
  }
};

TEST_F(ReticleManagerTest, WithoutCustomReticlesTheListExplains) {
  StartQuietly();
  Open();
  EXPECT_EQ(GetWindowTitle(ReticleManagerWindow), "Custom Reticle Management (0/25)");
  ASSERT_EQ(CountGadgetItems(GadCustomReticleList), 5);
  EXPECT_EQ(GetGadgetItemText(GadCustomReticleList, 1), "        No Custom Reticles found!");
  EXPECT_EQ(CustomReticleSelection, 0);
  // a click on a help row selects nothing; Accept and Delete are off
  SetGadgetState(GadCustomReticleList, 2);
  PostGadgetEvent(ReticleManagerWindow, GadCustomReticleList, LeftClick);
  Pass();
  EXPECT_EQ(GetGadgetState(GadCustomReticleList), -1);
  Close();
}

TEST_F(ReticleManagerTest, ArchivesBringOnlySafeCheckedPairs) {
  StartQuietly();
  const std::string drop = Drop();
  struct Case {
    const char* name;
    std::vector<ZipItem> items;
    std::set<std::string> expected;  // custom files afterwards
    const char* said;                // part of the report, "" none
  };
  std::vector<ZipItem> thirty;
  for (int i = 0; i < 30; ++i) {
    const std::vector<ZipItem> p = Pair("Many " + std::string(i < 10 ? "0" : "") + std::to_string(i));
    thirty.insert(thirty.end(), p.begin(), p.end());
  }
  std::set<std::string> first25;
  for (int i = 0; i < 25; ++i) {
    const std::string base = "Many " + std::string(i < 10 ? "0" : "") + std::to_string(i);
    first25.insert(base + ".png");
    first25.insert(base + ".txt");
  }
  std::vector<Case> cases = {
      {"dotdot", {{"../x.txt", Config("x")}, {"../x.png", Png()}}, {}, "../x.txt"},
      {"absolute", {{drop + "abs.txt", Config("abs")}, {drop + "abs.png", Png()}}, {}, "abs.txt"},
      {"symlink", {{"Link.txt", "", AE_IFLNK, "/etc/passwd"}, {"Link.png", Png()}}, {}, "Link.txt"},
      {"huge", {{"Huge.png", "", AE_IFREG, "", int64_t{1} << 30}, {"Huge.txt", Config("Huge")}}, {},
       "Huge.png: too large; 16 MiB is the largest file taken"},
      {"wordy", {{"Wordy.png", Png()}, {"Wordy.txt", "", AE_IFREG, "", int64_t{2} << 20}}, {},
       "Wordy: the text is 2097152 bytes; 1 MiB is the largest reticle text taken"},
      {"builtin", {{"generic moa.png", Png()}, {"generic moa.txt", Config("x")}}, {}, "built-in"},
      {"badpng", {{"Bad.png", "not a picture"}, {"Bad.txt", Config("Bad")}}, {}, "does not decode"},
      {"widepng", {{"Wide.png", PngOf(ReticlePictureMaxSide + 1, 8)}, {"Wide.txt", Config("Wide")}}, {},
       "Wide: the picture is 2049 x 8 pixels; 2048 x 2048 is the largest taken"},
      {"notconfig", {{"Odd.png", Png()}, {"Odd.txt", "hello\r"}}, {}, "no reticle configuration"},
      {"blank", {{" Lead.png", Png()}, {" Lead.txt", Config("Lead")}}, {},
       " Lead: the reticle name begins or ends with a blank"},
      {"thirty", thirty, first25, "Many 29"},
  };
  const auto builtIns = BuiltInFiles();
  ASSERT_EQ(builtIns.size(), 46u);
  for (const Case& c : cases) {
    Messages.clear();
    const std::string zip = drop + c.name + ".zip";
    ASSERT_TRUE(MakeZip(zip, c.items));
    Open();
    Add(zip);
    Close();
    EXPECT_EQ(CustomFiles(), c.expected) << c.name;
    EXPECT_TRUE(Said(c.said)) << c.name;
    EXPECT_EQ(BuiltInFiles(), builtIns) << c.name;
    EXPECT_FALSE(fs::exists(home + "ProgramData/TOLV/x.txt")) << c.name;
    EXPECT_FALSE(fs::exists(drop + "abs.txt")) << c.name;
    EXPECT_FALSE(HasWorkingFolder()) << c.name;
    EXPECT_TRUE(fs::exists(zip)) << c.name;  // the user's own archive stays where it was
  }
  EXPECT_EQ(ReticleLibrary.ReticleCount, 47);
  EXPECT_TRUE(Said("Left out, 25 custom reticles at most:"));
}

TEST_F(ReticleManagerTest, APairIsTakenByTheFileChosen) {
  StartQuietly();
  const std::string drop = Drop();
  DropPair("Mine", Png(), "Mine");
  ASSERT_TRUE(MakeZip(drop + "Mine.zip", Pair("Other")));  // a same-named archive beside it
  Open();
  Add(drop + "Mine.txt");
  EXPECT_EQ(CustomFiles(), (std::set<std::string>{"Mine.png", "Mine.txt"}));
  EXPECT_EQ(GetWindowTitle(ReticleManagerWindow), "Custom Reticle Management (1/25)");
  // the same pair again: asked first, and No keeps the reticle there
  ASSERT_TRUE(WriteFileBytes(drop + "Mine.txt", Config("Mine changed")));
  MessageAnswers.push_back(AnswerNo);
  Add(drop + "Mine.png");
  EXPECT_TRUE(Said("Replace Reticle?"));
  std::string kept;
  ReadFileBytes(Folder() + "Mine.txt", kept);
  EXPECT_EQ(kept.find("Mine changed"), std::string::npos);
  MessageAnswers.push_back(AnswerYes);
  Add(drop + "Mine.png");
  ReadFileBytes(Folder() + "Mine.txt", kept);
  EXPECT_NE(kept.find("Mine changed"), std::string::npos);
  // a picture without its text is no choice at all
  ASSERT_TRUE(WriteFileBytes(drop + "Half.png", Png()));
  Messages.clear();
  Add(drop + "Half.png");
  EXPECT_TRUE(Said("Not a good choice ...|Datafile must have a .zip extension"));
  Close();
  EXPECT_EQ(CustomFiles(), (std::set<std::string>{"Mine.png", "Mine.txt"}));
}

// A loose pair is checked before anything of it is copied: a file past an archive
// entry's size limit (a 3 GiB sparse picture) or a picture whose header gives more
// pixels than a reticle is taken with is refused, saying why, and nothing is written
// into the Config folder or its staging folder.
TEST_F(ReticleManagerTest, ALoosePairIsCheckedBeforeAnythingIsCopied) {
  StartQuietly();
  const std::string drop = Drop();
  const int most = ReticlePictureMaxSide;
  const std::string largest = "; " + std::to_string(most) + " x " + std::to_string(most) + " is the largest taken";
  const struct {
    const char* base;
    std::string png;
    std::uintmax_t pngSize;  // grown (sparse) to this size, 0 as it is
    std::uintmax_t txtSize;
    std::string said;        // part of the report, "" when taken
  } cases[] = {
      {"Huge", Png(), std::uintmax_t{3} << 30, 0,
       "Huge: the picture is 3221225472 bytes; 16 MiB is the largest file taken"},
      {"Wordy", Png(), 0, std::uintmax_t{20} << 20,
       "Wordy: the text is 20971520 bytes; 1 MiB is the largest reticle text taken"},
      {"Between", Png(), 0, std::uintmax_t{2} << 20,
       "Between: the text is 2097152 bytes; 1 MiB is the largest reticle text taken"},
      {"Wide", PngOf(most + 1, 8), 0, 0, "Wide: the picture is 2049 x 8 pixels" + largest},
      {"Tall", PngOf(8, most + 1), 0, 0, "Tall: the picture is 8 x 2049 pixels" + largest},
      {"Edge", PngOf(most, 8), 0, 0, ""},
  };
  for (const auto& c : cases) {
    const std::string png = DropPair(c.base, c.png, c.base);
    const std::string txt = drop + c.base + ".txt";
    if (c.pngSize > 0) fs::resize_file(png, c.pngSize);
    if (c.txtSize > 0) fs::resize_file(txt, c.txtSize);
    const auto before = Files();
    const int64_t written = BytesWritten();
    Messages.clear();
    Open();
    Add(png);
    EXPECT_LT(BytesWritten() - written, int64_t{1} << 20) << c.base;
    Close();
    if (c.said.empty()) {
      EXPECT_TRUE(Messages.empty()) << c.base;
      EXPECT_TRUE(CustomFiles().count(std::string(c.base) + ".png")) << c.base;
    } else {
      EXPECT_TRUE(Said(c.said)) << c.base;
      EXPECT_EQ(Files(), before) << c.base;
    }
    EXPECT_FALSE(HasWorkingFolder()) << c.base;
    EXPECT_EQ(fs::file_size(png), c.pngSize > 0 ? c.pngSize : c.png.size()) << c.base;  // the user's file stays
  }
}

// An import that replaces a custom reticle, stopped as a kill would stop it around the
// moves that decide (every step is taken in the data tests): the next start lists the
// old reticle or the new one, each with its own picture, and never reports "Missing
// Image?".
TEST_F(ReticleManagerTest, AnImportKilledAtAnyStepLeavesTheOldReticleOrTheNew) {
  int steps = -1;  // counted by the first run, which is not stopped
  // the old pair aside; the new picture in beside no text; the new text in
  for (int k : {-1, -4, -3, -2}) {
    if (k < -1) k += steps;
    if (k >= 0) {
      TearDown();
      SetUp();
    }
    WriteQuietPreferences();
    ASSERT_TRUE(WriteFileBytes(Folder() + "Killed.png", PngOf(10, 10)));
    ASSERT_TRUE(WriteFileBytes(Folder() + "Killed.txt", Config("Old")));
    ASSERT_TRUE(StartUp(0, nullptr)) << k;
    const std::string picked = DropPair("Killed", PngOf(20, 20), "New");
    Open();
    MessageAnswers.push_back(AnswerYes);
    FileSteps = FileStepsRecord();
    FileSteps.stopAfter = k;
    Add(picked);
    if (k < 0) steps = FileSteps.done;
    FileSteps = FileStepsRecord();
    KeepConfig();  // the folder as the kill left it
    Close();
    if (k < 0) continue;

    StartOnKeptConfig(true);
    EXPECT_FALSE(Said("Missing Image?")) << k;
    const int64_t id = ReticleIdByFile("Killed");
    ASSERT_GE(id, FirstCustomReticle) << k;
    const bool isNew = k >= steps - 2;  // the new text's move decides; two removals follow
    EXPECT_EQ(ReticleLibrary.ReticleTable[id].label, isNew ? "New" : "Old") << k;
    ASSERT_TRUE(LoadReticleImage(id)) << k;
    EXPECT_EQ(ImgReticle.width, isNew ? 20 : 10) << k;
    EXPECT_EQ(CustomFiles().count("Killed.txt") + CustomFiles().count("Killed.png"), 2u) << k;
  }
}

// Replace or Delete of "K2" killed half-way, a start within the minute (which settles
// nothing, and lists no K2), K2 added again, then a start a minute later: the pair added
// stays whole and is listed with its own picture, no start says "Missing Image?", and
// the reticle the replace would have brought back is kept under a free name and said.
TEST_F(ReticleManagerTest, AnAddAfterAKilledChangeStaysWhole) {
  const struct {
    const char* what;
    bool isDelete;
    std::set<std::string> files;    // afterwards
    std::vector<std::string> said;  // by the Add and the start a minute later
  } cases[] = {
      {"replace", false, {"K2 (2).png", "K2 (2).txt", "K2.png", "K2.txt"},
       {"Reticle Files Kept|A change of the reticle K2 was cut short, and other files named K2 have come into the "
        "reticle folder since.\r\nK2 as it was before the change is kept as K2 (2).png and K2 (2).txt."}},
      {"delete", true, {"K2 (2).png", "K2.png", "K2.txt"},
       {"Reticle Picture Kept|K2.png was in the reticle folder without its text, so it was no reticle.\r\n"
        "It is kept as K2 (2).png, and the imported reticle takes the name K2."}},
  };
  for (const auto& c : cases) {
    TearDown();
    SetUp();
    WriteQuietPreferences();
    ASSERT_TRUE(WriteFileBytes(Folder() + "K2.png", PngOf(10, 10)));
    ASSERT_TRUE(WriteFileBytes(Folder() + "K2.txt", Config("K2")));
    ASSERT_TRUE(StartUp(0, nullptr)) << c.what;
    Open();
    MessageAnswers.push_back(AnswerYes);  // replace it, delete it
    FileSteps = FileStepsRecord();
    if (c.isDelete) {
      FileSteps.stopAfter = 3;  // its folder, its note, the text aside
      SetGadgetState(GadCustomReticleList, 0);
      Click(RmDelete);
    } else {
      FileSteps.stopAfter = 8;  // folders, the new pair into one, its note, the old pair aside, the new picture in
      Add(DropPair("K2", PngOf(20, 20), "K2 version 2"));
    }
    FileSteps = FileStepsRecord();
    KeepConfig();
    Close();
    StartOnKeptConfig(false);
    EXPECT_EQ(ReticleIdByFile("K2"), -1) << c.what;
    EXPECT_TRUE(HasWorkingFolder()) << c.what;
    Messages.clear();
    Open();
    Add(DropPair("K2", PngOf(20, 20), "K2 version 2"));
    Close();
    std::vector<std::string> said;
    for (const RecordedMessage& m : Messages) said.push_back(m.title + "|" + m.text);
    KeepConfig();
    StartOnKeptConfig(true);
    for (const RecordedMessage& m : Messages) said.push_back(m.title + "|" + m.text);
    EXPECT_EQ(said, c.said) << c.what;
    auto listed = [](const std::string& base) {
      const int64_t id = ReticleIdByFile(base);
      if (id < FirstCustomReticle || !LoadReticleImage(id)) return std::string("not listed");
      return ReticleLibrary.ReticleTable[id].label + ", " + std::to_string(ImgReticle.width) + " pixels";
    };
    EXPECT_EQ(listed("K2"), "K2 version 2, 20 pixels") << c.what;
    EXPECT_EQ(listed("K2 (2)"), c.isDelete ? "not listed" : "K2, 10 pixels") << c.what;
    EXPECT_EQ(CustomFiles(), c.files) << c.what;
    EXPECT_FALSE(HasWorkingFolder()) << c.what;
  }
}

// Add of a pair over a picture of its name without a text (so no reticle, not listed):
// nothing asks to replace a reticle. The pair goes in, and the picture that was there
// is kept under its free name and said once; one with the new picture's bytes simply
// gives way. A pair that cannot follow the picture kept aside (a full disk) leaves the
// picture said without it; a picture whose move cannot be noted stays, and the refusal
// gives the note's own reason.
TEST_F(ReticleManagerTest, AddOverALonePictureKeepsItAside) {
  StartQuietly();
  const std::string picked = DropPair("K5", PngOf(20, 20), "K5");
  const std::string kept =
      "Reticle Picture Kept|K5.png was in the reticle folder without its text, so it was no reticle.\r\n"
      "It is kept as K5 (2).png";
  // what goes wrong during the import, run before each of its file steps
  const std::function<void(int)> diskFullOnceKept = [&](int) {
    if (fs::exists(Folder() + "K5 (2).png")) SimulateDiskSpace(0);
  };
  const std::function<void(int)> folderInTheNotesPlace = [&](int) {
    for (const FolderEntry& e : ListFolder(Folder(), ".tolv-import-*")) fs::create_directory(Folder() + e.name + "/kept");
  };
  const struct {
    const char* what;
    std::string lone;
    std::function<void(int)> hinder;
    std::set<std::string> files;
    std::vector<std::string> said;
  } cases[] = {
      {"another picture", PngOf(12, 12), nullptr, {"K5 (2).png", "K5.png", "K5.txt"},
       {kept + ", and the imported reticle takes the name K5."}},
      {"the new picture's bytes", PngOf(20, 20), nullptr, {"K5.png", "K5.txt"}, {}},
      {"another picture, then a full disk", PngOf(12, 12), diskFullOnceKept, {"K5 (2).png"},
       {kept + ".", "Custom Reticles|Not added:\r  K5: could not be moved into the reticle folder (No space left on device)\r"}},
      {"another picture whose move cannot be noted", PngOf(12, 12), folderInTheNotesPlace, {"K5.png"},
       {"Custom Reticles|Not added:\r  K5: K5.png, found without its text, could not be kept aside (Is a directory)\r"}},
  };
  Open();
  for (const auto& c : cases) {
    for (const std::string& name : CustomFiles()) fs::remove(Folder() + name);
    ASSERT_TRUE(WriteFileBytes(Folder() + "K5.png", c.lone));
    Messages.clear();
    FileSteps = FileStepsRecord();
    FileSteps.beforeStep = c.hinder;
    Add(picked);
    FileSteps = FileStepsRecord();
    SimulateDiskSpace(-1);
    EXPECT_EQ(CustomFiles(), c.files) << c.what;
    std::vector<std::string> said;
    for (const RecordedMessage& m : Messages) said.push_back(m.title + "|" + m.text);
    EXPECT_EQ(said, c.said) << c.what << ": nothing asked";
    const bool added = c.files.count("K5.txt") == 1;
    const std::string lone = c.files.count("K5 (2).png") == 1 ? "K5 (2).png" : added ? "" : "K5.png";
    if (!lone.empty()) {
      EXPECT_EQ(FileBytes(Folder() + lone), c.lone) << c.what;
    }
    const int64_t id = ReticleIdByFile("K5");
    EXPECT_EQ(GetWindowTitle(ReticleManagerWindow), added ? "Custom Reticle Management (1/25)"
                                                          : "Custom Reticle Management (0/25)")
        << c.what;
    if (!added) continue;
    ASSERT_GE(id, FirstCustomReticle) << c.what;
    ASSERT_TRUE(LoadReticleImage(id)) << c.what;
    EXPECT_EQ(ImgReticle.width, 20) << c.what;
  }
  Close();
}

// That Add with an end asked while "Reticle Picture Kept" is open: the box reached
// nobody, so its note stays in the import's working folder and the next start says it
// again; once answered, no start says it any more.
TEST_F(ReticleManagerTest, AKeptPictureWhoseBoxAnEndClosedIsSaidAgainByTheNextStart) {
  StartQuietly();
  const std::string picked = DropPair("K5", PngOf(20, 20), "K5");
  ASSERT_TRUE(WriteFileBytes(Folder() + "K5.png", PngOf(12, 12)));
  Open();
  Messages.clear();
  // the end comes as the box opens: that box, and every one after it, reaches nobody
  SetMessageReachedNobodyHook([] {
    return std::any_of(Messages.begin(), Messages.end(),
                       [](const RecordedMessage& m) { return m.title == "Reticle Picture Kept"; });
  });
  Add(picked);
  Close();
  SetMessageReachedNobodyHook(nullptr);
  EXPECT_TRUE(Said("It is kept as K5 (2).png"));
  EXPECT_TRUE(HasWorkingFolder());
  // said again by the first start after the end, answered there; never by the next, a
  // minute later, which finds the working folder unused and removes it
  for (const int start : {1, 2}) {
    KeepConfig();
    Messages.clear();
    StartOnKeptConfig(start == 2);
    EXPECT_EQ(Said("It is kept as K5 (2).png"), start == 1) << "start " << start;
    EXPECT_EQ(HasWorkingFolder(), start == 1) << "start " << start;
    EXPECT_EQ(FileBytes(Folder() + "K5 (2).png"), PngOf(12, 12)) << "start " << start;
  }
}

// That Add killed after any step (its folder kept as the kill left it), then a start a
// minute later: the picture kept aside is said once in all, by the Add or, when the
// kill came between its move and the message, by the start. The picture is never lost,
// and K5 is the new reticle whole or no reticle.
TEST_F(ReticleManagerTest, AnAddOverALonePictureKilledAtAnyStepSaysItOnce) {
  StartQuietly();
  const std::string picked = DropPair("K5", PngOf(20, 20), "New");
  const std::string lone = PngOf(12, 12);
  const std::string kept = home + "kept/";
  const auto copy = fs::copy_options::recursive | fs::copy_options::copy_symlinks;
  auto saidKept = [&] {
    int n = 0;
    for (const RecordedMessage& m : Messages) n += m.title == "Reticle Picture Kept";
    return n;
  };
  auto prepare = [&] {
    for (const std::string& name : CustomFiles()) fs::remove_all(Folder() + name);
    for (const FolderEntry& e : ListFolder(Folder(), ".tolv-*")) fs::remove_all(Folder() + e.name);
    ASSERT_TRUE(WriteFileBytes(Folder() + "K5.png", lone));
    fs::remove_all(kept);
    Messages.clear();
    FileSteps = FileStepsRecord();
  };
  prepare();
  ImportReticleFiles(picked, 0);
  const int steps = FileSteps.done;
  ASSERT_EQ(steps, 11);  // working folder, note, picture aside, the pair's seven, working folder gone
  int saidByStart = 0;
  for (int k = 0; k <= steps; ++k) {
    const std::string at = "killed after step " + std::to_string(k);
    prepare();
    FileSteps.beforeStep = [&](int step) {
      if (step != k + 1) return;
      fs::copy(Folder(), kept, copy);
      FileSteps.stopped = true;
    };
    ImportReticleFiles(picked, 0);
    FileSteps = FileStepsRecord();
    if (!fs::exists(kept)) fs::copy(Folder(), kept, copy);  // the Add ran to its end
    const int saidByAdd = saidKept();

    fs::remove_all(Folder());
    fs::copy(kept, Folder(), copy);
    Messages.clear();
    AgeReticleWorkFolders();
    FinishInterruptedReticleWork();
    RebuildReticleTable();
    saidByStart += saidKept();
    const bool aside = fs::exists(Folder() + "K5 (2).png");
    EXPECT_EQ(saidByAdd + saidKept(), aside ? 1 : 0) << at;
    std::string picture;
    EXPECT_TRUE(ReadFileBytes(Folder() + (aside ? "K5 (2).png" : "K5.png"), picture) && picture == lone) << at;
    const int64_t id = ReticleIdByFile("K5");
    if (id >= 0) {
      EXPECT_EQ(ReticleLibrary.ReticleTable[id].label, "New") << at;
      EXPECT_TRUE(LoadReticleImage(id) && ImgReticle.width == 20) << at;
    } else {
      EXPECT_FALSE(fs::exists(Folder() + "K5.txt")) << at;
    }
    EXPECT_FALSE(Said("Missing Image?")) << at;
    EXPECT_FALSE(HasWorkingFolder()) << at;
  }
  EXPECT_GE(saidByStart, 1) << "a kill between the move and the message";
  fs::remove_all(kept);
}

// What is no regular file is said to be none, in the words a failed save uses, before
// anything is copied; a link counts as what it leads to.
TEST_F(ReticleManagerTest, ChoicesThatAreNoFilesAreSaidSo) {
  StartQuietly();
  const std::string drop = Drop();
  ASSERT_EQ(::mkfifo((drop + "Pipe.zip").c_str(), 0600), 0);
  fs::create_directory(drop + "Dir.png");
  ASSERT_TRUE(WriteFileBytes(drop + "Dir.txt", Config("Dir")));
  ASSERT_TRUE(WriteFileBytes(drop + "Dev.png", Png()));
  fs::create_symlink("/dev/null", drop + "Dev.txt");
  fs::create_symlink(drop + "Pipe.zip", drop + "Link.zip");
  ASSERT_EQ(::mkfifo((drop + "Fifo.png").c_str(), 0600), 0);
  ASSERT_TRUE(WriteFileBytes(drop + "Fifo.txt", Config("Fifo")));
  const struct {
    const char* chosen;
    const char* said;
  } cases[] = {
      {"Pipe.zip", "Pipe.zip: Is a FIFO (named pipe), not a file"},
      {"Link.zip", "Link.zip: Is a FIFO (named pipe), not a file"},
      {"Dir.txt", "Dir.png: Is a directory"},
      {"Dev.png", "Dev.txt: Is a device, not a file"},
      {"Fifo.txt", "Fifo.png: Is a FIFO (named pipe), not a file"},
      {"Missing.txt", "Datafile must have a .zip extension\r\nor a .png or .txt extension with both present!"},
  };
  const auto before = Files();
  Open();
  for (const auto& c : cases) {
    Messages.clear();
    Add(drop + c.chosen);
    ASSERT_EQ(Messages.size(), 1u) << c.chosen;
    EXPECT_EQ(Messages[0].title, "Not a good choice ...") << c.chosen;
    EXPECT_EQ(Messages[0].text, c.said) << c.chosen;
  }
  Close();
  EXPECT_EQ(Files(), before);
}

TEST_F(ReticleManagerTest, ClonesNeedANewPlainName) {
  StartQuietly();
  const auto builtIns = BuiltInFiles();
  struct Case {
    const char* typed;
    const char* created;  // base name made, "" none
    const char* said;
  };
  const Case cases[] = {
      {"", "", ""},
      {".x", "", "Not a good choice ..."},
      {"a/b", "b", "New Reticle added..."},  // reduced to its base name
      {"Generic MOA", "", "Generic MOA.png Exists!|Reticle names must be unique"},
      {"generic moa.txt", "", "Not a good choice ..."},
      {"My Ret.txt", "My Ret", "New Reticle added..."},
      {"My Ret", "", "My Ret.png Exists!|Reticle names must be unique"},
  };
  Open();
  std::set<std::string> expected;
  for (const Case& c : cases) {
    Messages.clear();
    CloneAs(c.typed);
    if (*c.created != 0) {
      expected.insert(std::string(c.created) + ".png");
      expected.insert(std::string(c.created) + ".txt");
    }
    EXPECT_EQ(CustomFiles(), expected) << c.typed;
    if (*c.said != 0) {
      EXPECT_TRUE(Said(c.said)) << c.typed;
    } else {
      EXPECT_TRUE(Messages.empty()) << c.typed;
    }
  }
  EXPECT_EQ(BuiltInFiles(), builtIns);
  Close();
  // a clone keeps the source its reticle gives
  ASSERT_TRUE(WriteFileBytes(Folder() + "Maker.png", Png()));
  ASSERT_TRUE(WriteFileBytes(Folder() + "Maker.txt", "SOURCE=Maker X\r" + Config("Maker")));
  RebuildReticleTable();
  ::Setup.RetID = ReticleIdByFile("Maker");
  ASSERT_GE(::Setup.RetID, FirstCustomReticle);
  SelectReticle(::Setup.RetID);
  Open();
  CloneAs("Maker copy");
  std::string text;
  ASSERT_TRUE(ReadFileBytes(Folder() + "Maker copy.txt", text));
  EXPECT_NE(text.find("\rSOURCE=Maker X\r"), std::string::npos) << text;
  Close();
}

// On a full disk an import and a clone say the system's reason and leave the reticles
// as they were: a loose pair, an archive, a replacement whose pair was copied but whose
// change cannot be noted, and a clone.
TEST_F(ReticleManagerTest, AFullDiskIsSaidAndChangesNoReticle) {
  StartQuietly();
  const std::string drop = Drop();
  DropPair("New", Png(), "New");
  ASSERT_TRUE(MakeZip(drop + "pack.zip", Pair("Packed")));
  DropPair("Mine", PngOf(20, 20), "Mine changed");
  Open();
  CloneAs("Mine");
  const auto before = Files();
  const int64_t pair = static_cast<int64_t>(PngOf(20, 20).size() + Config("Mine changed").size());
  const struct {
    std::string chosen;  // "" clones
    int64_t space;
    std::string said;
  } cases[] = {
      {"New.png", 0, "Custom Reticles|New.png could not be copied into the reticle folder (No space left on device)."},
      {"pack.zip", 0, "Custom Reticles|Not added:\r  Packed.png: could not be unpacked (No space left on device)\r"},
      {"Mine.txt", pair,
       "Custom Reticles|Not added:\r  Mine: could not be moved into the reticle folder (No space left on device)\r"},
      {"", 0, "Not a good choice ...|The files of \"Copy\" could not be written (No space left on device)"},
  };
  for (const auto& c : cases) {
    Messages.clear();
    MessageAnswers.push_back(AnswerYes);  // replace Mine
    SimulateDiskSpace(c.space);
    if (c.chosen.empty()) CloneAs("Copy");
    else Add(drop + c.chosen);
    SimulateDiskSpace(-1);
    MessageAnswers.clear();
    EXPECT_TRUE(Said(c.said)) << c.chosen << (Messages.empty() ? "" : ": " + Messages.back().text);
    EXPECT_FALSE(Said("could not be read")) << c.chosen;
    EXPECT_EQ(Files(), before) << c.chosen;
    EXPECT_FALSE(HasWorkingFolder()) << c.chosen;
  }
  EXPECT_EQ(GetWindowTitle(ReticleManagerWindow), "Custom Reticle Management (1/25)");
  Close();
}

// A clone killed at any step (its folder kept as the kill left it), then a start: the
// clone is there whole under its own name and label, or nothing of it is; the reticle
// it was cloned from is untouched and no two reticles share a label.
TEST_F(ReticleManagerTest, ACloneKilledAtAnyStepIsWholeUnderItsOwnNameOrAbsent) {
  StartQuietly();
  const auto builtIns = BuiltInFiles();
  const std::string kept = home + "kept/";
  const auto copy = fs::copy_options::recursive | fs::copy_options::copy_symlinks;
  Open();
  FileSteps = FileStepsRecord();
  CloneAs("Copy");
  const int steps = FileSteps.done;
  ASSERT_GE(steps, 7);
  for (int k = 0; k <= steps; ++k) {
    const std::string at = "killed after step " + std::to_string(k);
    for (const char* name : {"Copy.png", "Copy.txt"}) fs::remove(Folder() + name);
    for (const FolderEntry& e : ListFolder(Folder(), ".tolv-*")) fs::remove_all(Folder() + e.name);
    fs::remove_all(kept);
    FileSteps = FileStepsRecord();
    FileSteps.beforeStep = [&](int step) {
      if (step != k + 1) return;
      fs::copy(Folder(), kept, copy);
      FileSteps.stopped = true;
    };
    CloneAs("Copy");
    FileSteps = FileStepsRecord();
    if (!fs::exists(kept)) fs::copy(Folder(), kept, copy);  // the clone ran to its end

    fs::remove_all(Folder());
    fs::copy(kept, Folder(), copy);
    Messages.clear();
    AgeReticleWorkFolders();  // a start a minute later
    FinishInterruptedReticleWork();
    RebuildReticleTable();
    const int64_t id = ReticleIdByFile("Copy");
    if (id < 0) {
      EXPECT_FALSE(fs::exists(Folder() + "Copy.png") || fs::exists(Folder() + "Copy.txt")) << at;
    } else {
      EXPECT_EQ(ReticleLibrary.ReticleTable[id].label, "Copy") << at;
      EXPECT_TRUE(LoadReticleImage(id)) << at;
    }
    std::set<std::string> labels;
    for (int64_t j = 0; j <= ReticleLibrary.ReticleCount; ++j) labels.insert(ReticleLibrary.ReticleTable[j].label);
    EXPECT_EQ(static_cast<int64_t>(labels.size()), ReticleLibrary.ReticleCount + 1) << at;
    EXPECT_EQ(BuiltInFiles(), builtIns) << at;
    EXPECT_FALSE(Said("Missing Image?")) << at;
  }
  fs::remove_all(kept);
  Close();
}

// A clone whose picture cannot be read says which file and the system's reason, and
// writes nothing.
TEST_F(ReticleManagerTest, ACloneWhosePictureCannotBeReadSaysWhichAndWhy) {
  StartQuietly();
  Open();
  CloneAs("Mine");
  Close();
  ::Setup.RetID = ReticleIdByFile("Mine");  // the current reticle
  ASSERT_GE(::Setup.RetID, FirstCustomReticle);
  SelectReticle(::Setup.RetID);
  const std::string picture = Folder() + "Mine.png";
  std::string bytes;
  ASSERT_TRUE(ReadFileBytes(picture, bytes));
  Open();
  const struct {
    bool folder;  // a folder in the picture's place, else no picture
    const char* said;
  } cases[] = {
      {false, "\"Copy\" could not be cloned: Mine.png could not be read (No such file or directory)"},
      {true, "\"Copy\" could not be cloned: Mine.png could not be read (Is a directory)"},
  };
  for (const auto& c : cases) {
    fs::remove(picture);
    if (c.folder) fs::create_directory(picture);
    const auto before = Files();
    Messages.clear();
    CloneAs("Copy");
    ASSERT_EQ(Messages.size(), 1u) << c.said;
    EXPECT_EQ(Messages[0].title, "Not a good choice ...");
    EXPECT_EQ(Messages[0].text, c.said);
    EXPECT_EQ(Files(), before) << c.said;
    fs::remove_all(picture);
  }
  ASSERT_TRUE(WriteFileBytes(picture, bytes));
  Close();
}

// Another copy started while an import waits for the answer to "Replace Reticle?",
// however long that takes, removes nothing of it, and the import goes on with the
// answer. An import killed at its question leaves its working folder, which a start
// removes once no running copy holds it.
TEST_F(ReticleManagerTest, ASecondCopyStartedDuringAnImportsQuestionLeavesItAlone) {
  StartQuietly();
  const std::string picked = DropPair("Mine", PngOf(20, 20), "Mine changed");
  Open();
  CloneAs("Mine");
  std::string old;
  ASSERT_TRUE(ReadFileBytes(Folder() + "Mine.txt", old));
  SetMessageBoxHook(AnswerAfterWhileAsked);
  for (bool killed : {true, false}) {
    const std::string at = killed ? "killed at the question" : "answered";
    bool asked = false;
    WhileAsked = [&](const std::string& title) {
      if (title != "Replace Reticle?") return;
      asked = true;
      const timespec aged[2] = {{::time(nullptr) - 600, 0}, {::time(nullptr) - 600, 0}};
      for (const FolderEntry& e : ListFolder(Folder(), ".tolv-*"))
        ASSERT_EQ(::utimensat(AT_FDCWD, (Folder() + e.name).c_str(), aged, 0), 0);
      const auto waiting = WorkingFiles();
      EXPECT_FALSE(waiting.empty()) << at;
      EXPECT_EQ(FinishInterruptedReticleWork(), 0) << at;
      EXPECT_EQ(WorkingFiles(), waiting) << at;
      if (killed) FileSteps.stopped = true;
    };
    Messages.clear();
    MessageAnswers.push_back(AnswerYes);
    Add(picked);
    WhileAsked = nullptr;
    FileSteps = FileStepsRecord();
    EXPECT_TRUE(asked) << at;
    std::string now;
    ASSERT_TRUE(ReadFileBytes(Folder() + "Mine.txt", now));
    if (killed) {
      EXPECT_EQ(now, old) << at;
      EXPECT_TRUE(HasWorkingFolder()) << at;
      FinishInterruptedReticleWork();
    } else {
      EXPECT_EQ(now, Config("Mine changed")) << at;
      EXPECT_FALSE(Said("could not be moved")) << at;
    }
    EXPECT_FALSE(HasWorkingFolder()) << at;
  }
  Close();
}

TEST_F(ReticleManagerTest, TheCurrentReticleStaysAroundAddAndDelete) {
  StartQuietly();
  Open();
  CloneAs("Mmm");
  CloneAs("Zzz");
  SetGadgetState(GadCustomReticleList, 1);
  Click(RmAccept);
  ASSERT_TRUE(quit);
  CloseReticleManagerWindow();
  ASSERT_EQ(ReticleLibrary.ReticleNames[::Setup.RetID], "Zzz");
  MarkSetupSaved();
  const int64_t before = ::Setup.RetID;
  Open();
  CloneAs("Aaa");  // sorts before the current one
  EXPECT_EQ(::Setup.RetID, before + 1);
  EXPECT_EQ(ReticleLibrary.ReticleNames[::Setup.RetID], "Zzz");
  EXPECT_FALSE(SetupChanged());
  // the current reticle cannot go; one before it can, and the current one stays
  SetGadgetState(GadCustomReticleList, 2);
  Click(RmDelete);
  EXPECT_TRUE(Said("Can't deleted current reticle!"));
  SetGadgetState(GadCustomReticleList, 0);
  MessageAnswers.push_back(AnswerYes);
  Click(RmDelete);
  EXPECT_EQ(ReticleLibrary.ReticleNames[::Setup.RetID], "Zzz");
  EXPECT_EQ(::Setup.RetID, before);
  EXPECT_FALSE(SetupChanged());
  EXPECT_FALSE(fs::exists(Folder() + "Aaa.png"));
  Close();
}

TEST_F(ReticleManagerTest, AcceptMakesTheSelectionCurrent) {
  StartQuietly();
  PanelState.PanelTab = 0;
  PanelState.InclineMD = 2;
  Open();
  CloneAs("Chosen");
  Click(RmAccept);  // the new clone is selected
  ASSERT_TRUE(quit);
  CloseReticleManagerWindow();
  EXPECT_EQ(ReticleLibrary.ReticleNames[::Setup.RetID], "Chosen");
  EXPECT_EQ(PanelState.InclineMD, 1);
  // nothing selected: said so, the window stays
  Open();
  SetGadgetState(GadCustomReticleList, -1);
  Click(RmAccept);
  EXPECT_TRUE(Said("Can't do that...|No Reticle selected"));
  EXPECT_FALSE(quit);
  Close();
}

}  // namespace
