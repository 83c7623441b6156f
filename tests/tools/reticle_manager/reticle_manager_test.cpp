// Custom Reticle Management driven as the user would, against a real Config folder:
// what reaches the folder from archives and pairs, what cloning and deleting do, and
// that the built-in reticles' files never change.
#include "tools/reticle_manager/gui/reticle_manager_window.h"

#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "data/paths.h"
#include "data/reticle_library.h"
#include "data/setup_checksum.h"
#include "data/options.h"
#include "engine/state.h"
#include "platform/base/files.h"
#include "platform/base/png.h"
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

std::string Config(const std::string& label) {
  return "MenuLabel=" + label + "\rReticleType=1\rpixelsPerMoa=8\rDotArray(0)=0\rDotArray(1)=2\r";
}

std::vector<ZipItem> Pair(const std::string& base) { return {{base + ".png", Png()}, {base + ".txt", Config(base)}}; }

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
  const std::string drop = home + "drop/";
  fs::create_directories(drop);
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
      {"huge", {{"Huge.png", "", AE_IFREG, "", int64_t{1} << 30}, {"Huge.txt", Config("Huge")}}, {}, "too large"},
      {"builtin", {{"generic moa.png", Png()}, {"generic moa.txt", Config("x")}}, {}, "built-in"},
      {"badpng", {{"Bad.png", "not a picture"}, {"Bad.txt", Config("Bad")}}, {}, "does not decode"},
      {"notconfig", {{"Odd.png", Png()}, {"Odd.txt", "hello\r"}}, {}, "no reticle configuration"},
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
    EXPECT_FALSE(fs::exists(Folder() + ".tolv-import")) << c.name;
    EXPECT_TRUE(fs::exists(zip)) << c.name;  // the user's own archive stays where it was
  }
  EXPECT_EQ(ReticleLibrary.ReticleCount, 47);
  EXPECT_TRUE(Said("Left out, 25 custom reticles at most:"));
}

TEST_F(ReticleManagerTest, APairIsTakenByTheFileChosen) {
  StartQuietly();
  const std::string drop = home + "drop/";
  fs::create_directories(drop);
  ASSERT_TRUE(WriteFileBytes(drop + "Mine.png", Png()));
  ASSERT_TRUE(WriteFileBytes(drop + "Mine.txt", Config("Mine")));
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
