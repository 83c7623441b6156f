// Custom reticle files under crashes: a replace, a delete and the start-up rename of a
// waiting import, stopped after every file step (as a kill would) or with one step
// failing, then a start; the library lists the old reticle or the new one, whole, and
// never reports "Missing Image?". And the working folders a start removes.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <zlib.h>

#include <chrono>
#include <map>
#include <set>
#include <vector>

#include "data/reticle_files.h"
#include "platform/base/png.h"
#include "reticle_test_support.h"
#include "reticle_work_folders.h"

namespace {

namespace fs = std::filesystem;

enum Mode { Stop, Fail };

class ReticleFilesTest : public ReticleFolderTest {
 protected:
  void SetUp() override {
    ReticleFolderTest::SetUp();
    FileSteps = FileStepsRecord();
    ProvisionBuiltIns();
  }
  void TearDown() override {
    FileSteps = FileStepsRecord();
    ReticleFolderTest::TearDown();
  }

  // Lets the next file steps run up to a stop after `k`, or with step `k` failing.
  static void Arm(Mode mode, int k) {
    FileSteps = FileStepsRecord();
    if (mode == Stop) FileSteps.stopAfter = k;
    if (mode == Fail) FileSteps.failAt = k;
  }

  // What a start does with the reticle files: finish or undo, then the rebuild.
  static void Start() {
    FileSteps = FileStepsRecord();
    RecordedMessages().clear();
    FinishInterruptedReticleWork();
    RebuildReticleTable();
  }

  // The same start a minute after a kill, when no running copy holds the working folders
  // it left: only then are they settled or removed.
  static void StartAMinuteLater() {
    AgeReticleWorkFolders();
    Start();
  }

  // The custom files in the Config folder, and the changes a start left unfinished.
  // (A change folder that never got its note changed nothing; it goes after a minute.)
  std::set<std::string> CustomEntries() const {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(AppPaths.ConfigFolder)) {
      const std::string name = e.path().filename().string();
      if (name.rfind(".tolv-change-", 0) == 0 && !fs::exists(e.path() / "change")) continue;
      if (!IsBuiltInReticleName(FileNamePart(name, NameWithoutExtension))) names.insert(name);
    }
    return names;
  }

  void RemoveCustomEntries() const {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(AppPaths.ConfigFolder)) {
      const std::string name = e.path().filename().string();
      if (!IsBuiltInReticleName(FileNamePart(name, NameWithoutExtension))) fs::remove_all(e.path(), ec);
    }
  }

  // The label the library lists `base` with and the width of its picture; "" when the
  // reticle is not listed.
  std::string Listed(const std::string& base, int& width) const {
    width = 0;
    const int64_t id = ReticleIdByFile(base);
    if (id < FirstCustomReticle) return std::string();
    if (LoadReticleImage(id)) width = ImgReticle.width;
    return ReticleLibrary.ReticleTable[id].label;
  }

  // The old pair "Mine" (label Old, 8 pixels wide) in place, the new one (New, 16)
  // staged in `staged`.
  std::string PrepareReplace() const {
    RemoveCustomEntries();
    Put("Mine.png", PictureBytes(8, 8));
    Put("Mine.txt", CustomText("Old"));
    const std::string staged = home_ + "staged/";
    EXPECT_TRUE(MakeFolder(staged));
    EXPECT_TRUE(WriteFileBytes(staged + "Mine.png", PictureBytes(16, 16)));
    EXPECT_TRUE(WriteFileBytes(staged + "Mine.txt", CustomText("New")));
    return staged;
  }

  bool SaidMissingImage() const {
    for (const RecordedMessage& m : RecordedMessages())
      if (m.title == "Missing Image?") return true;
    return false;
  }
};

// A PNG of w x h transparent black pixels but the last, of alpha `last`, its pixels
// stored uncompressed: pictures of one size are files of one size, and these differ
// only near their end.
std::string StoredPicture(int w, int h, uint8_t last) {
  std::string rows;
  for (int y = 0; y < h; ++y) rows += std::string(1, '\0') + std::string(static_cast<size_t>(w) * 4, '\0');
  rows.back() = static_cast<char>(last);
  auto be32 = [](uint32_t v) {
    return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                       static_cast<char>(v)};
  };
  auto bytes = [](const std::string& s) { return reinterpret_cast<const Bytef*>(s.data()); };
  auto chunk = [&](const std::string& kind, const std::string& body) {
    const std::string all = kind + body;
    return be32(static_cast<uint32_t>(body.size())) + all +
           be32(static_cast<uint32_t>(crc32(0, bytes(all), static_cast<uInt>(all.size()))));
  };
  const uint16_t n = static_cast<uint16_t>(rows.size());  // one stored block
  std::string z = "\x78\x01\x01";
  z += std::string{static_cast<char>(n & 0xFF), static_cast<char>(n >> 8), static_cast<char>(~n & 0xFF),
                   static_cast<char>((~n >> 8) & 0xFF)};
  z += rows + be32(static_cast<uint32_t>(adler32(1, bytes(rows), static_cast<uInt>(rows.size()))));
  const std::string header = be32(static_cast<uint32_t>(w)) + be32(static_cast<uint32_t>(h)) + "\x08\x06" +
                             std::string(3, '\0');
  return "\x89PNG\r\n\x1a\n" + chunk("IHDR", header) + chunk("IDAT", z) + chunk("IEND", "");
}

// The steps a whole run of `work` takes.
template <typename Work>
int CountSteps(Work work) {
  FileSteps = FileStepsRecord();
  work();
  return FileSteps.done;
}

TEST_F(ReticleFilesTest, AReplaceCutAtAnyStepLeavesTheOldReticleOrTheNew) {
  std::string staged = PrepareReplace();
  const int descriptors = OpenDescriptorCount();
  const int steps = CountSteps([&] { EXPECT_TRUE(PutReticlePair(staged, "Mine")); });
  ASSERT_GE(steps, 8);
  EXPECT_EQ(OpenDescriptorCount(), descriptors) << "the change folder's lock goes with the folder";
  for (Mode mode : {Stop, Fail}) {
    for (int k = mode == Stop ? 0 : 1; k <= steps; ++k) {
      // a stop may also cut the start's own work; a later start ends it
      for (int startStop : {-1, 0, 1, 2}) {
        if (mode == Fail && startStop >= 0) continue;
        const std::string at = (mode == Stop ? "stop after " : "fail at ") + std::to_string(k) + " / start stop " +
                               std::to_string(startStop);
        staged = PrepareReplace();
        Arm(mode, k);
        const bool put = PutReticlePair(staged, "Mine");
        if (startStop >= 0) {
          Arm(Stop, startStop);
          AgeReticleWorkFolders();
          FinishInterruptedReticleWork();
        }
        StartAMinuteLater();
        int width = 0;
        const std::string label = Listed("Mine", width);
        // the new text's move decides: a stop after it, or a run whose step failed
        // after it, has the new reticle
        const bool isNew = mode == Stop ? k >= steps - 1 : put;
        EXPECT_EQ(label, isNew ? "New" : "Old") << at;
        EXPECT_EQ(width, isNew ? 16 : 8) << at;
        EXPECT_EQ(put, mode == Stop ? k >= steps - 1 : k >= steps) << at;
        EXPECT_FALSE(SaidMissingImage()) << at;
        EXPECT_EQ(ReticleLibrary.ReticleCount, 23) << at;
        EXPECT_EQ(CustomEntries(), (std::set<std::string>{"Mine.png", "Mine.txt"})) << at;
      }
    }
  }
}

// A plain add goes the same way: a stop before the new text's move leaves nothing of it.
TEST_F(ReticleFilesTest, AnAddCutBeforeItsTextLeavesNothing) {
  const std::string staged = home_ + "staged/";
  ASSERT_TRUE(MakeFolder(staged));
  for (int k = 0; k <= 7; ++k) {
    RemoveCustomEntries();
    ASSERT_TRUE(WriteFileBytes(staged + "Fresh.png", PictureBytes(16, 16)));
    ASSERT_TRUE(WriteFileBytes(staged + "Fresh.txt", CustomText("Fresh")));
    Arm(Stop, k);
    EXPECT_EQ(PutReticlePair(staged, "Fresh"), k >= 6) << k;
    StartAMinuteLater();
    EXPECT_EQ(ReticleIdByFile("Fresh"), k >= 6 ? FirstCustomReticle : -1) << k;
    EXPECT_TRUE(CustomEntries() == std::set<std::string>{} ||
                CustomEntries() == (std::set<std::string>{"Fresh.png", "Fresh.txt"}))
        << k;
    EXPECT_TRUE(RecordedMessages().empty()) << k;
  }
}

TEST_F(ReticleFilesTest, ADeleteCutAtAnyStepLeavesTheReticleWholeOrGone) {
  const int steps = CountSteps([&] {
    PutPair("Gone", "Gone");
    EXPECT_TRUE(DeleteReticlePair("Gone"));
  });
  ASSERT_GE(steps, 4);
  for (Mode mode : {Stop, Fail}) {
    for (int k = mode == Stop ? 0 : 1; k <= steps; ++k) {
      const std::string at = (mode == Stop ? "stop after " : "fail at ") + std::to_string(k);
      RemoveCustomEntries();
      PutPair("Gone", "Gone");
      Arm(mode, k);
      const bool deleted = DeleteReticlePair("Gone");
      StartAMinuteLater();
      const bool listed = ReticleIdByFile("Gone") == FirstCustomReticle;
      EXPECT_FALSE(SaidMissingImage()) << at;
      const std::set<std::string> whole = {"Gone.png", "Gone.txt"};
      EXPECT_EQ(CustomEntries(), listed ? whole : std::set<std::string>()) << at;
      // once the text is aside the delete goes on; two steps follow that move
      const bool gone = mode == Fail ? deleted : k >= steps - 2;
      EXPECT_EQ(listed, !gone) << at;
    }
  }
}

// A waiting import's rename, cut between its picture and its text, is finished by the
// next start; so is the removal of a duplicate import.
TEST_F(ReticleFilesTest, AWaitingImportsRenameCutAtAnyStepIsFinished) {
  for (Mode mode : {Stop, Fail}) {
    for (int k = mode == Stop ? 0 : 1; k <= 2; ++k) {
      const std::string at = (mode == Stop ? "stop after " : "fail at ") + std::to_string(k);
      RemoveCustomEntries();
      PutPair("CustomReticle_7", "My Dot");
      Arm(mode, k);
      RebuildReticleTable();
      Start();
      EXPECT_TRUE(RecordedMessages().empty()) << at;
      EXPECT_EQ(CustomEntries(), (std::set<std::string>{"My Dot.png", "My Dot.txt"})) << at;
      EXPECT_EQ(ReticleIdByFile("My Dot"), FirstCustomReticle) << at;

      // a duplicate of it goes, even when cut between its two files
      const std::string kept = ReadAll(Config("My Dot.txt"));
      PutPair("CustomReticle_8", "My Dot");
      Arm(mode, k);
      RebuildReticleTable();
      Start();
      EXPECT_TRUE(RecordedMessages().empty()) << at;
      EXPECT_EQ(CustomEntries(), (std::set<std::string>{"My Dot.png", "My Dot.txt"})) << at;
      EXPECT_EQ(ReadAll(Config("My Dot.txt")), kept) << at;
    }
  }
}

// A waiting import beside a picture of its label's name without a text: its rename, cut
// after any step or with any step failing, is finished by the next start, which lists
// the import under its label with its own picture, keeps the other picture under a
// free name and has said so once in all; a box an end closed is said by every start
// until it was answered.
TEST_F(ReticleFilesTest, AnImportBesideALonePictureCutAtAnyStepStaysWhole) {
  for (const bool same : {false, true}) {
    const std::string lone = same ? PictureBytes(8, 8) : PictureBytes(12, 12);
    std::set<std::string> expected = {"Renamed7.png", "Renamed7.txt"};
    if (!same) expected.insert("Renamed7 (2).png");
    auto prepare = [&] {
      RemoveCustomEntries();
      Put("Renamed7.png", lone);
      PutPair("CustomReticle_7", "Renamed7");
    };
    auto saidKept = [] {
      int n = 0;
      for (const RecordedMessage& m : RecordedMessages()) n += m.title == "Reticle Picture Kept";
      return n;
    };
    prepare();
    const int steps = CountSteps([] { RebuildReticleTable(); });
    // (the picture aside: its folder made, the move noted and done, the folder removed),
    // picture in, text in
    ASSERT_EQ(steps, same ? 2 : 6);
    for (Mode mode : {Stop, Fail}) {
      for (int k = mode == Stop ? 0 : 1; k <= steps; ++k) {
        const std::string at = std::string(same ? "same picture, " : "another picture, ") +
                               (mode == Stop ? "stop after " : "fail at ") + std::to_string(k);
        prepare();
        RecordedMessages().clear();
        Arm(mode, k);
        RebuildReticleTable();
        int said = saidKept();
        StartAMinuteLater();  // (a working folder the rename left goes once a minute old)
        said += saidKept();
        EXPECT_FALSE(SaidMissingImage()) << at;
        EXPECT_EQ(said, same ? 0 : 1) << at;
        EXPECT_EQ(CustomEntries(), expected) << at;
        int width = 0;
        EXPECT_EQ(Listed("Renamed7", width), "Renamed7") << at;
        EXPECT_EQ(width, 8) << at;
        if (!same) {
          EXPECT_EQ(ReadAll(Config("Renamed7 (2).png")), lone) << at;
        }
      }
    }
    // the box closed by an end (logout): every next start says it until it was answered,
    // also one within the minute, and one a minute later after two starts in a row it closed
    prepare();
    EndAt("Reticle Picture Kept");
    RebuildReticleTable();
    EXPECT_EQ(saidKept(), same ? 0 : 1);
    const struct {
      bool late;   // a minute later, else at once
      bool ended;  // its box closed by an end, else answered
      int said;
    } starts[] = {{false, true, 1}, {true, true, 1}, {true, true, 1}, {true, false, 1}, {false, true, 0}, {true, false, 0}};
    for (const auto& s : starts) {
      EndAt(s.ended ? "Reticle Picture Kept" : "");
      s.late ? StartAMinuteLater() : Start();
      EXPECT_EQ(saidKept(), same ? 0 : s.said) << (s.late ? "a minute later, " : "at once, ") << &s - starts;
    }
    EXPECT_EQ(CustomEntries(), expected);
  }
}

// A change of "K2" cut short, then, before a start settled it (one within the minute
// settles nothing), an Add of K2 again: with the change's own new pair, the reticle the
// change deleted, or other files. The start a minute later moves nothing of the pair
// added: it stays listed with its own picture. What the change would have brought back
// is kept under a free name (beside the picture an Add kept aside, when that is its own)
// and said once, also when that start is cut after any of its steps. Another program
// writing its own pair over the names leaves the change only its text: that is kept
// where the list does not take it up, and said so, never "Missing Image?". A name whose
// lone text an earlier change kept is taken by none of them: that text stays as it was.
// A box an end closed (logout) is said again by the next start, until it was answered.
TEST_F(ReticleFilesTest, AChangeCutShortIsSettledOnlyAgainstItsOwnFiles) {
  const std::string kept = home_ + "kept/";
  const auto copy = fs::copy_options::recursive | fs::copy_options::copy_symlinks;
  const std::string oldPicture = PictureBytes(8, 8), newPicture = PictureBytes(16, 16), other = PictureBytes(24, 24);
  struct Case {
    const char* what;
    bool isDelete;
    int stopAfter;              // steps of the change that ran
    const std::string* added;   // the picture added again, with the text of its label
    const char* addedLabel;
    std::set<std::string> files;  // afterwards
    const char* oldAs;            // the name the old reticle is listed under afterwards, "" none
    const char* said;             // "Reticle Files Kept", "" not said
    bool writtenOver = false;     // another program wrote its pair over the names
    bool olderLoneText = false;   // "K2 (2).txt.kept" was kept by an earlier change
  };
  const Case cases[] = {
      {"replace cut after its new picture, its new pair added", false, 7, &newPicture, "K2 version 2",
       {"K2.png", "K2.txt", "K2 (2).png", "K2 (2).txt"}, "K2 (2)",
       "A change of the reticle K2 was cut short, and other files named K2 have come into the reticle folder "
       "since.\r\nK2 as it was before the change is kept as K2 (2).png and K2 (2).txt."},
      {"replace cut after its new picture, another pair added", false, 7, &other, "K2 again",
       {"K2.png", "K2.txt", "K2 (2).png", "K2 (3).png", "K2 (3).txt"}, "K2 (3)", "kept as K2 (3).png and K2 (3).txt."},
      {"replace cut after the old text, its new pair added", false, 5, &newPicture, "K2 version 2",
       {"K2.png", "K2.txt", "K2 (2).png", "K2 (2).txt"}, "K2 (2)", "kept as K2 (2).png and K2 (2).txt."},
      {"delete cut after the text, the same reticle added", true, 3, &oldPicture, "Old", {"K2.png", "K2.txt"}, "", ""},
      {"delete cut after the text, another pair added", true, 3, &other, "K2 again",
       {"K2.png", "K2.txt", "K2 (2).png"}, "", ""},
      {"replace cut after the old text, another program's pair written over it", false, 5, &other, "K2 again",
       {"K2.png", "K2.txt", "K2 (2).txt.kept"}, "",
       "A change of the reticle K2 was cut short, and other files named K2 have come into the reticle folder "
       "since.\r\nOnly the text of K2 as it was before the change could be kept, as K2 (2).txt.kept: its picture "
       "is gone, so it is no reticle and the reticle list leaves it out.",
       true},
      {"delete cut after the text, another program's pair written over it", true, 3, &other, "K2 again",
       {"K2.png", "K2.txt"}, "", "", true},
      {"replace cut after the old text, its new pair added, an older lone text beside", false, 5, &newPicture,
       "K2 version 2", {"K2.png", "K2.txt", "K2 (2).txt.kept", "K2 (3).png", "K2 (3).txt"}, "K2 (3)",
       "kept as K2 (3).png and K2 (3).txt.", false, true},
      {"replace cut after the old text, another program's pair written over it, an older lone text beside", false,
       5, &other, "K2 again", {"K2.png", "K2.txt", "K2 (2).txt.kept", "K2 (3).txt.kept"}, "",
       "could be kept, as K2 (3).txt.kept: its picture", true, true},
  };
  auto saidKept = [](const char* part) {
    int n = 0;
    for (const RecordedMessage& m : RecordedMessages())
      n += m.title == "Reticle Files Kept" && m.text.find(part) != std::string::npos;
    return n;
  };
  for (const Case& c : cases) {
    RemoveCustomEntries();
    Put("K2.png", oldPicture);
    Put("K2.txt", CustomText("Old"));
    if (c.olderLoneText) Put("K2 (2).txt.kept", CustomText("Older"));
    const std::string staged = home_ + "staged/";
    ASSERT_TRUE(MakeFolder(staged));
    ASSERT_TRUE(WriteFileBytes(staged + "K2.png", newPicture));
    ASSERT_TRUE(WriteFileBytes(staged + "K2.txt", CustomText("K2 version 2")));
    Arm(Stop, c.stopAfter);
    EXPECT_FALSE(c.isDelete ? DeleteReticlePair("K2") : PutReticlePair(staged, "K2")) << c.what;
    Start();  // within the minute: nothing is settled
    ASSERT_EQ(ReticleIdByFile("K2"), -1) << c.what;
    // the Add: a picture found alone gives way to its own bytes, another is kept aside
    ASSERT_TRUE(WriteFileBytes(staged + "K2.png", *c.added));
    ASSERT_TRUE(WriteFileBytes(staged + "K2.txt", CustomText(c.addedLabel)));
    if (c.writtenOver) {
      Put("K2.png", *c.added);
      Put("K2.txt", CustomText(c.addedLabel));
    } else {
      if (ReadAll(Config("K2.png")) != *c.added) {
        ASSERT_TRUE(RenameFile(Config("K2.png"), Config(LonePictureAsideName("K2") + ".png"))) << c.what;
      }
      ASSERT_TRUE(PutReticlePair(staged, "K2")) << c.what;
    }
    fs::remove_all(kept);
    fs::copy(AppPaths.ConfigFolder, kept, copy);
    const int steps = CountSteps([] {
      AgeReticleWorkFolders();
      FinishInterruptedReticleWork();
    });
    for (int k = 0; k <= steps; ++k) {
      const std::string at = std::string(c.what) + ", the start cut after " + std::to_string(k);
      fs::remove_all(AppPaths.ConfigFolder);
      fs::copy(kept, AppPaths.ConfigFolder, copy);
      RecordedMessages().clear();
      AgeReticleWorkFolders();
      Arm(Stop, k);
      FinishInterruptedReticleWork();
      int said = saidKept(c.said);
      StartAMinuteLater();
      said += saidKept(c.said);
      int width = 0;
      EXPECT_EQ(Listed("K2", width), c.addedLabel) << at;
      EXPECT_EQ(width, c.added == &oldPicture ? 8 : c.added == &newPicture ? 16 : 24) << at;
      if (*c.oldAs != 0) {
        EXPECT_EQ(Listed(c.oldAs, width), "Old") << at;
        EXPECT_EQ(width, 8) << at;
      }
      EXPECT_EQ(said, *c.said != 0 ? 1 : 0) << at;
      EXPECT_FALSE(SaidMissingImage()) << at;
      EXPECT_EQ(CustomEntries(), c.files) << at;
      for (const char* lone : {"K2 (2).txt.kept", "K2 (3).txt.kept"}) {
        const bool older = c.olderLoneText && std::string(lone) == "K2 (2).txt.kept";
        if (c.files.count(lone) != 0) {
          EXPECT_EQ(ReadAll(Config(lone)), CustomText(older ? "Older" : "Old")) << at;
        }
      }
    }
    // the start's box closed by an end (logout): the next start says it again, and
    // once answered no start does
    fs::remove_all(AppPaths.ConfigFolder);
    fs::copy(kept, AppPaths.ConfigFolder, copy);
    EndAt("Reticle Files Kept");
    StartAMinuteLater();
    const int closed = saidKept(c.said);
    EndAt("");
    StartAMinuteLater();
    const int answered = saidKept(c.said);
    StartAMinuteLater();
    const int after = saidKept(c.said);
    const std::string at = std::string(c.what) + ", the start's box closed by an end";
    EXPECT_EQ(closed, *c.said != 0 ? 1 : 0) << at;
    EXPECT_EQ(answered, *c.said != 0 ? 1 : 0) << at;
    EXPECT_EQ(after, 0) << at;
    EXPECT_EQ(CustomEntries(), c.files) << at;
  }
  fs::remove_all(kept);
}

// A replace cut after its new picture went into place, whose picture another program
// then rewrote in place (an image editor saving it at its size): a start a minute later
// takes it for no file of the change's, as its bytes differ from the new picture's though
// its size and its first bytes are the same. It stays as it is, and the old pair comes
// back beside it under a free name.
TEST_F(ReticleFilesTest, APictureRewrittenAtItsSizeIsNotTakenForTheChangesOwn) {
  RemoveCustomEntries();
  Put("K2.png", PictureBytes(8, 8));
  Put("K2.txt", CustomText("Old"));
  const std::string staged = home_ + "staged/";
  ASSERT_TRUE(MakeFolder(staged));
  const std::string newPicture = StoredPicture(64, 64, 0), edited = StoredPicture(64, 64, 255);
  ASSERT_GT(edited.size(), size_t{4096});
  ASSERT_EQ(edited.size(), newPicture.size());
  ASSERT_TRUE(WriteFileBytes(staged + "K2.png", newPicture));
  ASSERT_TRUE(WriteFileBytes(staged + "K2.txt", CustomText("K2 version 2")));
  Arm(Stop, 7);
  EXPECT_FALSE(PutReticlePair(staged, "K2"));
  Start();  // within the minute: nothing is settled
  ASSERT_EQ(ReadAll(Config("K2.png")), newPicture);
  ASSERT_TRUE(WriteFileBytes(Config("K2.png"), edited));
  StartAMinuteLater();
  EXPECT_EQ(ReadAll(Config("K2.png")), edited);
  EXPECT_EQ(CustomEntries(), (std::set<std::string>{"K2.png", "K2 (2).png", "K2 (2).txt"}));
  int width = 0;
  EXPECT_EQ(Listed("K2 (2)", width), "Old");
  EXPECT_EQ(width, 8);
}

// A folder in the place of a reticle's file is never moved aside (it would go with
// everything in it): the change is refused and nothing moves.
TEST_F(ReticleFilesTest, AFolderInAFilesPlaceStopsTheChange) {
  ASSERT_TRUE(MakeFolder(Config("Odd.png")));
  Put("Odd.png/inside.txt", "mine");
  Put("Odd.txt", CustomText("Odd"));
  const std::string staged = home_ + "staged/";
  ASSERT_TRUE(MakeFolder(staged));
  ASSERT_TRUE(WriteFileBytes(staged + "Odd.png", PictureBytes()));
  ASSERT_TRUE(WriteFileBytes(staged + "Odd.txt", CustomText("New")));
  EXPECT_FALSE(PutReticlePair(staged, "Odd"));
  EXPECT_FALSE(DeleteReticlePair("Odd"));
  EXPECT_EQ(ReadAll(Config("Odd.png/inside.txt")), "mine");
  EXPECT_EQ(ReadAll(Config("Odd.txt")), CustomText("Odd"));
  EXPECT_EQ(ReadAll(staged + "Odd.txt"), CustomText("New"));
  EXPECT_EQ(FileSteps.done, 0);
}

// Import and unpack folders go only once they are a minute old: a younger one may be
// another running copy's import. A link in their place is never followed.
TEST_F(ReticleFilesTest, AStartRemovesOnlyOldWorkingFolders) {
  const auto old = fs::file_time_type::clock::now() - std::chrono::seconds(2 * ReticleWorkFolderMinAgeSeconds);
  const std::string outside = home_ + "outside/";
  ASSERT_TRUE(MakeFolder(outside));
  ASSERT_TRUE(WriteFileBytes(outside + "keep.txt", "mine"));
  struct Case {
    const char* name;
    bool aged;
    bool removed;
  };
  const Case cases[] = {
      {".tolv-import-abc123", true, true},  {".tolv-import-young1", false, false},
      {".tolv-unpack-abc123", true, true},  {".tolv-unpack-young1", false, false},
      {".tolv-import", true, true},         {".tolv-change-nonote", true, true},
      {".tolv-change-young1", false, false}, {".tolv-other", true, false},
      {".tolv-import-mine", true, false},    {".tolv-importer", true, false},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(MakeFolder(Config(c.name)));
    Put(std::string(c.name) + "/Half.png", PictureBytes());
    if (c.aged) fs::last_write_time(Config(c.name), old);
  }
  fs::create_directory_symlink(outside, Config(".tolv-import-link01"));
  const timespec aged[2] = {{::time(nullptr) - 600, 0}, {::time(nullptr) - 600, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, Config(".tolv-import-link01").c_str(), aged, AT_SYMLINK_NOFOLLOW), 0);
  Start();
  for (const Case& c : cases) EXPECT_EQ(fs::exists(Config(c.name)), !c.removed) << c.name;
  EXPECT_EQ(ReadAll(outside + "keep.txt"), "mine");
  EXPECT_TRUE(fs::is_symlink(Config(".tolv-import-link01")));
  EXPECT_EQ(ReticleLibrary.ReticleCount, 22);
}

// The files of every working folder and the custom files in the Config folder, with
// their bytes: what a start must leave as it is while another copy works.
std::map<std::string, std::string> Snapshot() {
  std::map<std::string, std::string> files;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(AppPaths.ConfigFolder, ec); it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    const std::string name = fs::relative(it->path(), AppPaths.ConfigFolder).string();
    if (IsBuiltInReticleName(FileNamePart(name, NameWithoutExtension))) continue;
    files[name] = it->is_regular_file() ? ReadAll(it->path().string()) : "<folder>";
  }
  return files;
}

// A kill inside the removal of a change folder leaves whatever part of it the removal
// had not reached yet; the next start must never read that rest as a change to settle.
// The note goes first, so that the rest holds none (a rest with the note but without
// its new picture would be settled by taking the restored old picture for the new one).
TEST_F(ReticleFilesTest, AKillInsideAChangeFoldersRemovalKeepsItsOutcome) {
  struct Run {
    const char* name;
    int failAt;          // the step made to fail, 0 none; counted in a first run
    const char* listed;  // the label of "Mine" afterwards, "" when gone
  };
  const Run runs[] = {{"replace", 0, "New"}, {"replace failing at its new text", -1, "Old"}, {"delete", 0, ""}};
  for (const Run& run : runs) {
    // the steps of the run: the removal of the change folder is its last
    std::string staged = PrepareReplace();
    int newTextStep = 0;
    const int plain = CountSteps([&] { PutReticlePair(staged, "Mine"); });
    newTextStep = plain - 1;
    const bool isDelete = std::string(run.name) == "delete";
    const int failAt = run.failAt < 0 ? newTextStep : run.failAt;
    staged = PrepareReplace();
    FileSteps = FileStepsRecord();
    FileSteps.failAt = failAt;
    if (isDelete) DeleteReticlePair("Mine");
    else PutReticlePair(staged, "Mine");
    const int last = FileSteps.done;
    for (int taken = 0; taken < 4; ++taken) {
      const std::string at = std::string(run.name) + ", removal cut after taking entry " + std::to_string(taken);
      staged = PrepareReplace();
      FileSteps = FileStepsRecord();
      FileSteps.failAt = failAt;
      FileSteps.beforeStep = [&](int step) {
        if (step != last) return;
        for (const FolderEntry& e : ListFolder(AppPaths.ConfigFolder, ".tolv-change-*")) {
          const std::vector<FolderEntry> inside = ListFolder(Config(e.name) + "/");
          if (taken < static_cast<int>(inside.size())) fs::remove(Config(e.name + "/" + inside[taken].name));
        }
        FileSteps.stopped = true;  // killed inside the removal
      };
      if (isDelete) DeleteReticlePair("Mine");
      else PutReticlePair(staged, "Mine");
      StartAMinuteLater();
      int width = 0;
      EXPECT_EQ(Listed("Mine", width), run.listed) << at;
      EXPECT_EQ(width, *run.listed == 0 ? 0 : std::string(run.listed) == "New" ? 16 : 8) << at;
      EXPECT_FALSE(SaidMissingImage()) << at;
      const std::set<std::string> whole = {"Mine.png", "Mine.txt"};
      EXPECT_EQ(CustomEntries(), *run.listed == 0 ? std::set<std::string>() : whole) << at;
    }
  }
}

// Another copy of the program started while a change runs finds its folder held: it
// settles nothing of it, at whatever step it comes and however old the folder looks.
// Once the first copy is killed there, its hold is gone and a start brings the change
// to its end or back.
TEST_F(ReticleFilesTest, ASecondCopyStartedDuringAChangeLeavesItToTheFirst) {
  std::string staged = PrepareReplace();
  const int steps = CountSteps([&] { EXPECT_TRUE(PutReticlePair(staged, "Mine")); });
  for (int k = 1; k <= steps; ++k) {
    const std::string at = "a second copy before step " + std::to_string(k);
    staged = PrepareReplace();
    FileSteps = FileStepsRecord();
    FileSteps.beforeStep = [&](int step) {
      if (step != k) return;
      const timespec aged[2] = {{::time(nullptr) - 600, 0}, {::time(nullptr) - 600, 0}};
      for (const FolderEntry& e : ListFolder(AppPaths.ConfigFolder, ".tolv-change-*"))
        ASSERT_EQ(::utimensat(AT_FDCWD, Config(e.name).c_str(), aged, 0), 0);
      const auto before = Snapshot();
      const int done = FileSteps.done;
      EXPECT_EQ(FinishInterruptedReticleWork(), 0) << at;
      EXPECT_EQ(Snapshot(), before) << at;
      EXPECT_EQ(FileSteps.done, done) << at;
      FileSteps.stopped = true;  // then the first copy is killed there
    };
    PutReticlePair(staged, "Mine");
    StartAMinuteLater();
    int width = 0;
    const std::string label = Listed("Mine", width);
    EXPECT_TRUE((label == "Old" && width == 8) || (label == "New" && width == 16)) << at << ": " << label;
    EXPECT_EQ(CustomEntries(), (std::set<std::string>{"Mine.png", "Mine.txt"})) << at;
    EXPECT_FALSE(SaidMissingImage()) << at;
  }
}

// A change folder no running copy holds may still be the work of a copy that takes no
// lock (an older version running beside, or one with no descriptor left): a start
// leaves it as it is until it has not changed for a minute, then brings the change
// back or to its end.
TEST_F(ReticleFilesTest, AnUnheldChangeFolderWaitsUntilItHasAged) {
  std::string staged = PrepareReplace();
  const int steps = CountSteps([&] { PutReticlePair(staged, "Mine"); });
  staged = PrepareReplace();
  Arm(Stop, steps - 2);  // the old pair aside, the new picture in, its text still waiting
  EXPECT_FALSE(PutReticlePair(staged, "Mine"));
  const auto before = Snapshot();
  Start();
  EXPECT_EQ(Snapshot(), before);
  int width = 0;
  EXPECT_EQ(Listed("Mine", width), "");
  StartAMinuteLater();
  EXPECT_EQ(Listed("Mine", width), "Old");
  EXPECT_EQ(width, 8);
  EXPECT_EQ(CustomEntries(), (std::set<std::string>{"Mine.png", "Mine.txt"}));
  EXPECT_FALSE(SaidMissingImage());
}

// A link named like a working folder is never taken for one, nor followed, however old
// it or the folder it leads to: nothing there is removed or settled, and the link stays.
TEST_F(ReticleFilesTest, ALinkInAWorkingFoldersPlaceIsNeverFollowed) {
  PutPair("Mine", "Mine");
  const timespec aged[2] = {{::time(nullptr) - 600, 0}, {::time(nullptr) - 600, 0}};
  const struct {
    const char* link;
    bool agedLink;
  } cases[] = {{".tolv-import-link01", false}, {".tolv-import-link02", true}, {".tolv-unpack-link03", false},
               {".tolv-change-link04", false}, {".tolv-change-link05", true}};
  for (const auto& c : cases) {
    // the folder it leads to looks like a working folder left long ago: a replace of
    // "Mine" cut before its new pair came in, its old pair aside
    const std::string target = home_ + "target-" + c.link + "/";
    ASSERT_TRUE(MakeFolder(target));
    ASSERT_TRUE(WriteFileBytes(target + "keep.txt", "mine"));
    ASSERT_TRUE(WriteFileBytes(target + "change", "replace\nMine\n"));
    ASSERT_TRUE(WriteFileBytes(target + "new.png", PictureBytes(16, 16)));
    ASSERT_TRUE(WriteFileBytes(target + "new.txt", CustomText("New")));
    ASSERT_EQ(::utimensat(AT_FDCWD, target.c_str(), aged, 0), 0);
    fs::create_directory_symlink(target, Config(c.link));
    if (c.agedLink) {
      ASSERT_EQ(::utimensat(AT_FDCWD, Config(c.link).c_str(), aged, AT_SYMLINK_NOFOLLOW), 0);
    }
  }
  Start();
  for (const auto& c : cases) {
    const std::string target = home_ + "target-" + c.link + "/";
    EXPECT_TRUE(fs::is_symlink(Config(c.link))) << c.link;
    EXPECT_EQ(ReadAll(target + "keep.txt"), "mine") << c.link;
    EXPECT_EQ(ReadAll(target + "new.txt"), CustomText("New")) << c.link;
    EXPECT_FALSE(fs::exists(target + "old.png")) << c.link;
  }
  int width = 0;
  EXPECT_EQ(Listed("Mine", width), "Mine");
  EXPECT_EQ(width, 8);
  EXPECT_FALSE(SaidMissingImage());
}

}  // namespace
