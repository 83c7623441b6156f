// The reticle library: folder listing, lookups, the table rebuild with custom
// reticles, waiting imports and ZIP archives (hostile ones included), and the
// selection of the current reticle.
#include <archive.h>
#include <archive_entry.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <set>

#include "data/reticle_config_file.h"
#include "data/reticle_files.h"
#include "platform/base/png.h"
#include "tests/bytes_written.h"
#include "reticle_test_support.h"
#include "reticle_work_folders.h"

namespace {

struct ZipItem {
  std::string name;
  std::string data;
  bool symlink = false;  // data is the link target
};

// Builds a ZIP archive with libarchive's writer.
bool MakeZip(const std::string& path, const std::vector<ZipItem>& items) {
  archive* a = archive_write_new();
  archive_write_set_format_zip(a);
  if (archive_write_open_filename(a, path.c_str()) != ARCHIVE_OK) {
    archive_write_free(a);
    return false;
  }
  for (const ZipItem& it : items) {
    archive_entry* e = archive_entry_new();
    archive_entry_set_pathname(e, it.name.c_str());
    if (it.symlink) {
      archive_entry_set_filetype(e, AE_IFLNK);
      archive_entry_set_symlink(e, it.data.c_str());
      archive_entry_set_size(e, 0);
    } else {
      archive_entry_set_filetype(e, AE_IFREG);
      archive_entry_set_size(e, static_cast<la_int64_t>(it.data.size()));
    }
    archive_entry_set_perm(e, 0644);
    archive_write_header(a, e);
    if (!it.symlink && !it.data.empty()) archive_write_data(a, it.data.data(), it.data.size());
    archive_entry_free(e);
  }
  archive_write_close(a);
  archive_write_free(a);
  return true;
}

// Every file under a folder with its bytes, to show that nothing changed.
std::vector<std::pair<std::string, std::string>> Snapshot(const std::string& root) {
  std::vector<std::pair<std::string, std::string>> files;
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (ec) break;
    if (it->is_symlink() || it->is_regular_file()) files.push_back({it->path().string(), ReadAll(it->path().string())});
  }
  std::sort(files.begin(), files.end());
  return files;
}

std::vector<std::string> MessageTitles() {
  std::vector<std::string> t;
  for (const RecordedMessage& m : RecordedMessages()) t.push_back(m.title);
  return t;
}

using ReticleLibraryTest = ReticleFolderTest;

TEST_F(ReticleLibraryTest, ListingSortsRegularFilesAndSkipsFolders) {
  Put("b.txt", "x");
  Put("B.txt", "xy");
  Put("a.txt", "");
  Put("c.png", "x");
  ASSERT_TRUE(MakeFolder(Config("folder.txt")));
  EXPECT_EQ(ListDirectoryFiles(AppPaths.ConfigFolder, "*.txt"), 2);
  EXPECT_EQ(ReticleLibrary.FileList[0][0], "B.txt") << "ordinal: capitals first";
  EXPECT_EQ(ReticleLibrary.FileList[0][1], "2");
  EXPECT_EQ(ReticleLibrary.FileList[1][0], "a.txt");
  EXPECT_EQ(ReticleLibrary.FileList[1][1], "0");
  EXPECT_EQ(ReticleLibrary.FileList[2][0], "b.txt");
  EXPECT_EQ(ReticleLibrary.FileList[3][0], "") << "rows after the listing are cleared";
  EXPECT_EQ(ListDirectoryFiles(AppPaths.ConfigFolder, "*.zip"), -1);
  EXPECT_EQ(ReticleLibrary.FileList[0][0], "");
  EXPECT_EQ(ListDirectoryFiles(home_ + "missing/", "*.txt"), -1);
}

TEST_F(ReticleLibraryTest, ListingNeverStoresPastItsRows) {
  for (int i = 0; i < 230; ++i) Put("f" + std::to_string(1000 + i) + ".txt", "");
  EXPECT_EQ(ListDirectoryFiles(AppPaths.ConfigFolder, "*.txt"), FileListRows - 1);
  EXPECT_EQ(ReticleLibrary.FileList[0][0], "f1000.txt");
  EXPECT_EQ(ReticleLibrary.FileList[FileListRows - 1][0], "f1201.txt");
}

TEST_F(ReticleLibraryTest, LookupsOfUnknownEntries) {
  EXPECT_EQ(ReticleIdByFile("No Such Reticle"), -1);
  EXPECT_EQ(ReticleFileById(99), "?");
  EXPECT_EQ(ReticleFileById(-1), "") << "a free entry has id -1 and no file";
  Reticle = DefaultReticleConfig;
  Reticle.OffsetArray[3] = -1;
  EXPECT_FALSE(HasBlueMarkers());
  Reticle.OffsetArray[41] = 2;
  EXPECT_TRUE(HasBlueMarkers());
}

TEST_F(ReticleLibraryTest, PlainNames) {
  for (const char* good : {"My Dot", "a.b", "Dot 2 (new)", "\xC3\xA9t\xC3\xA9"}) EXPECT_TRUE(IsPlainReticleName(good)) << good;
  for (const char* bad : {"", ".", "..", "...", "a/b", "/etc/x", "a\\b", " lead", "trail ", "tab\there", "\xFF"})
    EXPECT_FALSE(IsPlainReticleName(bad)) << bad;
  EXPECT_TRUE(IsBuiltInReticleName("Generic MOA"));
  EXPECT_FALSE(IsBuiltInReticleName("generic moa"));
}

TEST_F(ReticleLibraryTest, RebuildOfTheBuiltInReticles) {
  ProvisionBuiltIns();
  // An older form of a built-in text: LF line ends, no Hoffset key.
  Put("Generic 30-30.txt", "MenuLabel=Generic 30-30\nReticleType=2\nCMAG=4.00\npixelsPerMoa=8.3\nVoffset=198\n"
                           "DotArray(0)=14.32\nDotArray(1)=10.74\nDotArray(2)=7.21\nDotArray(3)=3.85\nDotArray(4)=0\n"
                           "DotArray(5)=-3.85\nDotArray(6)=-7.21\nDotArray(7)=-10.74\nDotArray(8)=-14.42\n");
  ::Setup.RetID = 13;
  RebuildReticleTable();
  EXPECT_EQ(ReticleLibrary.ReticleCount, 22);
  for (int j = 0; j < BuiltInReticleCount; ++j) {
    EXPECT_EQ(ReticleLibrary.ReticleTable[j].id, j);
    EXPECT_EQ(ReticleLibrary.ReticleTable[j].file, BuiltInReticleName(j));
    EXPECT_EQ(ReticleIdByFile(BuiltInReticleName(j)), j);
    EXPECT_EQ(ReticleFileById(j), BuiltInReticleName(j));
  }
  EXPECT_EQ(ReticleLibrary.ReticleTable[23].id, -1);
  EXPECT_EQ(ReticleLibrary.ReticleTable[18].label, "Viper EBR-2C HMD");
  EXPECT_EQ(ReticleLibrary.ReticleTable[20].label, "Diamondback EBR-2C MoA");
  EXPECT_EQ(ReticleLibrary.ReticleTable[6].type, 2);
  EXPECT_EQ(ReticleLibrary.ReticleTable[19].type, 1);
  EXPECT_EQ(ReticleLibrary.ReticleTable[21].type, 0);
  // The current reticle is selected again: Generic 30-30.
  EXPECT_EQ(::Setup.ReticleType, 2);
  EXPECT_EQ(::Setup.CMAG, 4.0f);
  EXPECT_EQ(Reticle.DotArray[8], -14.42f);
  EXPECT_EQ(Reticle.DotArray[9], kEmptyMark);
  EXPECT_EQ(ImgReticle.width, 400);
  EXPECT_EQ(ImgReticle.height, 400);
  // Every built-in text was rewritten in the current form.
  const std::string text = ReadAll(Config("Generic 30-30.txt"));
  EXPECT_EQ(text.find('\n'), std::string::npos);
  EXPECT_NE(text.find("\rHoffset=0\r"), std::string::npos);
  EXPECT_NE(text.find("\rLastBDCDot=8\r"), std::string::npos);
  EXPECT_TRUE(RecordedMessages().empty());
}

TEST_F(ReticleLibraryTest, ACurrentReticleThatIsGoneLeavesTheSetupAlone) {
  ProvisionBuiltIns();
  ::Setup.RetID = 30;  // a custom slot that no longer holds a reticle
  ::Setup.CMAG = 7.0f;
  ::Setup.ReticleType = 1;
  RebuildReticleTable();
  EXPECT_EQ(::Setup.CMAG, 7.0f);
  EXPECT_EQ(::Setup.ReticleType, 1);
  EXPECT_EQ(ReticleMarksInUse(), 0);
  EXPECT_TRUE(ImgReticle.pixels.empty());
}

TEST_F(ReticleLibraryTest, BrokenBuiltInConfigurationsAreRestored) {
  ProvisionBuiltIns();
  ASSERT_TRUE(RemoveFile(Config("Viper BDC.txt")));
  Put("Nikon BDC.txt", std::string("\x89PNG garbage\0\x01\x02", 16));
  Put("TOLV MAP6.txt", "");
  RebuildReticleTable();
  for (int i : {6, 16, 11}) {
    SelectReticle(i);
    EXPECT_GT(ReticleMarksInUse(), 0) << BuiltInReticleName(i);
    EXPECT_EQ(ReticleLibrary.ReticleTable[i].id, i);
  }
  SelectReticle(6);
  EXPECT_EQ(Reticle.pixelsPerMoa, 16.0f) << "Viper BDC's own values, not the reticle read before it";
  EXPECT_EQ(::Setup.CMAG, 12.0f);
}

TEST_F(ReticleLibraryTest, CustomReticlesAreRegisteredInNameOrder) {
  ProvisionBuiltIns();
  PutPair("Zeta", "Zeta Label");
  PutPair("Alpha", "");  // no MenuLabel key
  Put("README.txt", "read me");
  Put("Generic MOA.txt", ReadAll(Config("Generic MOA.txt")));  // a built-in name is never custom
  RebuildReticleTable();
  EXPECT_EQ(ReticleLibrary.ReticleCount, 24);
  EXPECT_EQ(ReticleLibrary.ReticleNames[23], "Alpha");
  EXPECT_EQ(ReticleLibrary.ReticleNames[24], "Zeta");
  EXPECT_EQ(ReticleLibrary.ReticleTable[23].label, "?") << "listed with '?' without a MenuLabel";
  EXPECT_EQ(ReticleLibrary.ReticleTable[24].label, "Zeta Label");
  EXPECT_EQ(ReticleLibrary.ReticleTable[24].type, 1);
  EXPECT_EQ(ReticleIdByFile("Zeta"), 24);
  ASSERT_EQ(RecordedMessages().size(), 1u);
  EXPECT_EQ(RecordedMessages()[0].title, "Missing Image?");
  EXPECT_EQ(RecordedMessages()[0].text, "README.png is missing...\r\nCan't use README.txt without it!");
  EXPECT_EQ(RecordedMessages()[0].flags, 0);

  SelectReticle(23);
  EXPECT_EQ(ReticleLibrary.ReticleMenuLabels[23], "Alpha") << "once selected, the file name";
  EXPECT_EQ(::Setup.CMAG, 12.0f);
  EXPECT_EQ(ImgReticle.width, 8);

  // The message comes again at every rebuild.
  RebuildReticleTable();
  EXPECT_EQ(RecordedMessages().size(), 2u);
}

TEST_F(ReticleLibraryTest, AtMostTwentyFiveCustomReticles) {
  ProvisionBuiltIns();
  for (int i = 0; i < 26; ++i) PutPair("Custom " + std::to_string(10 + i), "");
  RebuildReticleTable();
  EXPECT_EQ(ReticleLibrary.ReticleCount, 47);
  EXPECT_EQ(ReticleLibrary.ReticleNames[47], "Custom 34");
  EXPECT_EQ(ReticleIdByFile("Custom 35"), -1);
  EXPECT_EQ(ReticleLibrary.ReticleTable[48].id, -1);
  EXPECT_TRUE(RecordedMessages().empty());
}

TEST_F(ReticleLibraryTest, WaitingImportsTakeTheirMenuLabel) {
  ProvisionBuiltIns();
  PutPair("CustomReticle_7", "My Dot");
  RebuildReticleTable();
  EXPECT_EQ(QueryFileSize(Config("CustomReticle_7.txt")), -1);
  EXPECT_GE(QueryFileSize(Config("My Dot.png")), 0);
  EXPECT_EQ(ReticleLibrary.ReticleNames[23], "My Dot");

  // A second import with the same label is a duplicate and goes.
  PutPair("CustomReticle_8", "My Dot");
  const std::string kept = ReadAll(Config("My Dot.txt"));
  RebuildReticleTable();
  EXPECT_EQ(QueryFileSize(Config("CustomReticle_8.txt")), -1);
  EXPECT_EQ(QueryFileSize(Config("CustomReticle_8.png")), -1);
  EXPECT_EQ(ReadAll(Config("My Dot.txt")), kept);
  EXPECT_EQ(ReticleLibrary.ReticleCount, 23);
}

// A picture of a waiting import's label without its text is no reticle, so the import
// is no duplicate: it is kept and listed under its label with its own picture. The
// import's own picture simply takes the place; another picture is kept under a free
// name, one whose picture and text are both free, and that is said once.
TEST_F(ReticleLibraryTest, ALonePictureOfAnImportsLabelKeepsTheImport) {
  ProvisionBuiltIns();
  const struct {
    const char* what;
    std::string lone;
    const char* textBeside;  // a text without its picture already there, "" none
    const char* keptAs;      // where the lone picture goes, "" nowhere
    std::set<std::string> files;
    std::string said;
  } cases[] = {
      {"another picture", PictureBytes(12, 12), "", "Renamed7 (2).png", {"Renamed7 (2).png", "Renamed7.png", "Renamed7.txt"},
       "Renamed7.png was in the reticle folder without its text, so it was no reticle.\r\n"
       "It is kept as Renamed7 (2).png, and the imported reticle takes the name Renamed7."},
      {"another picture, a text of the first free name", PictureBytes(12, 12), "Renamed7 (2).txt", "Renamed7 (3).png",
       {"Renamed7 (2).txt", "Renamed7 (3).png", "Renamed7.png", "Renamed7.txt"},
       "Renamed7.png was in the reticle folder without its text, so it was no reticle.\r\n"
       "It is kept as Renamed7 (3).png, and the imported reticle takes the name Renamed7."},
      {"its own picture", PictureBytes(), "", "", {"Renamed7.png", "Renamed7.txt"}, ""},
  };
  auto customFiles = [&] {
    std::set<std::string> names;
    for (const FolderEntry& e : ListFolder(AppPaths.ConfigFolder, "*"))
      if (!IsBuiltInReticleName(FileNamePart(e.name, NameWithoutExtension))) names.insert(e.name);
    return names;
  };
  for (const auto& c : cases) {
    for (const std::string& name : customFiles()) RemoveFile(Config(name));
    Put("Renamed7.png", c.lone);
    if (*c.textBeside != 0) Put(c.textBeside, CustomText("Waiting"));
    // the text waiting for its picture is said missing at every rebuild
    const std::vector<std::string> always =
        *c.textBeside != 0 ? std::vector<std::string>{"Missing Image?"} : std::vector<std::string>();
    PutPair("CustomReticle_7", "Renamed7");
    RecordedMessages().clear();
    RebuildReticleTable();
    const int64_t id = ReticleIdByFile("Renamed7");
    ASSERT_EQ(id, FirstCustomReticle) << c.what;
    EXPECT_EQ(ReticleLibrary.ReticleTable[id].label, "Renamed7") << c.what;
    ASSERT_TRUE(LoadReticleImage(id)) << c.what;
    EXPECT_EQ(ImgReticle.width, 8) << c.what << ": the import's own picture";
    EXPECT_EQ(customFiles(), c.files) << c.what;
    if (c.said.empty()) {
      EXPECT_TRUE(RecordedMessages().empty()) << c.what;
    } else {
      std::vector<std::string> titles = {"Reticle Picture Kept"};
      titles.insert(titles.end(), always.begin(), always.end());
      EXPECT_EQ(ReadAll(Config(c.keptAs)), c.lone) << c.what;
      ASSERT_EQ(MessageTitles(), titles) << c.what;
      EXPECT_EQ(RecordedMessages()[0].text, c.said);
      EXPECT_EQ(RecordedMessages()[0].flags, 0);
    }
    RecordedMessages().clear();
    RebuildReticleTable();
    EXPECT_EQ(MessageTitles(), always) << c.what;
    EXPECT_EQ(customFiles(), c.files) << c.what;
  }
}

TEST_F(ReticleLibraryTest, WaitingImportsWithoutAUsableLabelStayAsTheyAre) {
  ProvisionBuiltIns();
  PutPair("CustomReticle_1", "../../escape");
  PutPair("CustomReticle_2", "");
  PutPair("CustomReticle_3", "CustomReticle_3");
  PutPair("CustomReticle_4", "Orphan");
  Put("Orphan.txt", "an orphan text without picture");
  RebuildReticleTable();
  for (const char* base : {"CustomReticle_1", "CustomReticle_2", "CustomReticle_3", "CustomReticle_4"}) {
    EXPECT_GE(QueryFileSize(Config(std::string(base) + ".txt")), 0) << base;
    EXPECT_GE(QueryFileSize(Config(std::string(base) + ".png")), 0) << base;
  }
  EXPECT_EQ(ReadAll(Config("Orphan.txt")), "an orphan text without picture");
  EXPECT_EQ(QueryFileSize(home_ + "ProgramData/escape.png"), -1);
  EXPECT_EQ(QueryFileSize(home_ + "escape.png"), -1);
  EXPECT_EQ(ReticleLibrary.ReticleCount, 26);
  EXPECT_EQ(MessageTitles(), std::vector<std::string>{"Missing Image?"}) << "Orphan.txt";
}

// A text whose picture is missing is said so at every rebuild; where something that is
// no file it can read has the picture's name, the message says why, in the words the
// setup and database messages use.
TEST_F(ReticleLibraryTest, ATextWithoutAUsablePictureSaysWhy) {
  ProvisionBuiltIns();
  enum { Nothing, Fifo, Folder };
  const struct {
    const char* base;
    int place;  // what has the picture's name
    const char* said;
  } cases[] = {
      {"Absent", Nothing, "Absent.png is missing...\r\nCan't use Absent.txt without it!"},
      {"Fifo", Fifo, "Fifo.png could not be read (it is no regular file)...\r\nCan't use Fifo.txt without it!"},
      {"Folder", Folder, "Folder.png could not be read (a folder has that name)...\r\nCan't use Folder.txt without it!"},
  };
  std::vector<std::string> expected;
  for (const auto& c : cases) {
    const std::string base = c.base;
    Put(base + ".txt", CustomText(base));
    if (c.place == Fifo) {
      ASSERT_EQ(::mkfifo(Config(base + ".png").c_str(), 0644), 0);
    } else if (c.place == Folder) {
      ASSERT_TRUE(MakeFolder(Config(base + ".png")));
    }
    expected.push_back(c.said);
  }
  RebuildReticleTable();
  std::vector<std::string> said;
  for (const RecordedMessage& m : RecordedMessages())
    if (m.title == "Missing Image?") said.push_back(m.text);
  EXPECT_EQ(said, expected);
  EXPECT_EQ(ReticleLibrary.ReticleCount, 22);
}

TEST_F(ReticleLibraryTest, OnlyTheFileNameMarksAWaitingImport) {
  // A home folder whose path holds the marker text: ordinary pairs keep their names.
  BuildAppPaths(home_ + "CustomReticle_home");
  ASSERT_TRUE(MakeFolderPath(AppPaths.ConfigFolder));
  ProvisionBuiltIns();
  PutPair("Plain", "Another Name");
  RebuildReticleTable();
  EXPECT_GE(QueryFileSize(Config("Plain.txt")), 0);
  EXPECT_EQ(QueryFileSize(Config("Another Name.txt")), -1);
  EXPECT_EQ(ReticleIdByFile("Plain"), 23);
}

TEST_F(ReticleLibraryTest, ArchiveWithAPairIsUnpackedAndDeleted) {
  ProvisionBuiltIns();
  ASSERT_TRUE(MakeZip(Config("pack.zip"), {{"Packed.png", PictureBytes()},
                                           {"Packed.txt", CustomText("Packed Label")},
                                           {"__MACOSX/._Packed.png", "junk"},
                                           {".DS_Store", "junk"},
                                           {"docs/", ""}}));
  RebuildReticleTable();
  EXPECT_EQ(QueryFileSize(Config("pack.zip")), -1);
  EXPECT_EQ(QueryFileSize(Config(".DS_Store")), -1);
  EXPECT_EQ(ReticleIdByFile("Packed"), 23);
  EXPECT_EQ(ReticleLibrary.ReticleTable[23].label, "Packed Label");
}

TEST_F(ReticleLibraryTest, ArchiveInsideAnArchiveIsUnpackedByALaterPass) {
  ProvisionBuiltIns();
  const std::string inner = home_ + "inner.zip";
  ASSERT_TRUE(MakeZip(inner, {{"CustomReticle_1.png", PictureBytes()}, {"CustomReticle_1.txt", CustomText("Nested")}}));
  ASSERT_TRUE(MakeZip(Config("outer.zip"), {{"inner.zip", ReadAll(inner)}}));
  RebuildReticleTable();
  EXPECT_EQ(QueryFileSize(Config("outer.zip")), -1);
  EXPECT_EQ(QueryFileSize(Config("inner.zip")), -1);
  EXPECT_EQ(ReticleIdByFile("Nested"), 23);
}

TEST_F(ReticleLibraryTest, HostileArchivesChangeNothingOutsideConfigNorAnyBuiltInFile) {
  ProvisionBuiltIns();
  std::string big(int64_t{17} << 20, 'x');
  const struct {
    const char* zip;
    std::vector<ZipItem> items;
  } cases[] = {
      {"dotdot.zip", {{"../x.txt", "evil"}, {"../../x.png", "evil"}}},
      {"absolute.zip", {{"/tmp/tolv-evil-absolute.txt", "evil"}}},
      {"link.zip", {{"Generic MOA.png", "/etc/passwd", true}, {"Generic MOA.txt", "../../../.bashrc", true}}},
      {"builtin.zip", {{"Standard Half Mil-dot.txt", "MenuLabel=Hijack\r"}}},
      {"big.zip", {{"Big.png", big}, {"Big.txt", CustomText("Big")}}},
      {"subfolder.zip", {{"sub/Deep.txt", "deep"}}},
  };
  for (const auto& c : cases) ASSERT_TRUE(MakeZip(Config(c.zip), c.items)) << c.zip;
  std::vector<ZipItem> many;
  for (int i = 0; i < 10000; ++i) many.push_back({"m" + std::to_string(i) + ".txt", ""});
  ASSERT_TRUE(MakeZip(Config("many.zip"), many));

  const auto builtIns = Snapshot(AppPaths.ConfigFolder);
  Put("outside-marker", "");
  const auto homeBefore = Snapshot(home_);
  RebuildReticleTable();

  // Built-in pictures are byte for byte as before; their texts only rewritten.
  for (int i = 0; i < BuiltInReticleCount; ++i) {
    const std::string png = Config(BuiltInReticleName(i) + ".png");
    EXPECT_FALSE(std::filesystem::is_symlink(png)) << png;
    const EmbeddedFile* f = FindEmbeddedFile("reticles/" + BuiltInReticleName(i) + ".png");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(ReadAll(png), std::string(reinterpret_cast<const char*>(f->data), f->size)) << png;
  }
  EXPECT_EQ(ReticleLibrary.ReticleTable[0].label, "Standard Half Mil-dot");
  EXPECT_EQ(QueryFileSize(home_ + "ProgramData/TOLV/x.txt"), -1);
  EXPECT_EQ(QueryFileSize(home_ + "ProgramData/x.png"), -1);
  EXPECT_EQ(QueryFileSize("/tmp/tolv-evil-absolute.txt"), -1);
  EXPECT_EQ(QueryFileSize(Config("Big.png")), -1);
  EXPECT_EQ(QueryFileSize(Config("m0.txt")), -1) << "an archive of too many entries is left alone";
  EXPECT_EQ(QueryFileSize(Config("Deep.txt")), -1);
  // Each archive with a refused entry is said once and kept aside under another name.
  std::vector<std::string> zips = {"many.zip"};
  for (const auto& c : cases) zips.push_back(c.zip);
  for (const std::string& zip : zips) {
    EXPECT_EQ(QueryFileSize(Config(zip)), -1) << zip;
    EXPECT_GE(QueryFileSize(Config(zip + ".refused")), 0) << zip;
  }
  EXPECT_TRUE(ListFolder(AppPaths.ConfigFolder, ".tolv-*").empty()) << "the unpack folders are removed";

  // Nothing outside the Config folder changed.
  const auto homeAfter = Snapshot(home_);
  std::vector<std::string> outsideBefore, outsideAfter;
  for (const auto& f : homeBefore)
    if (f.first.rfind(AppPaths.ConfigFolder, 0) != 0) outsideBefore.push_back(f.first + f.second);
  for (const auto& f : homeAfter)
    if (f.first.rfind(AppPaths.ConfigFolder, 0) != 0) outsideAfter.push_back(f.first + f.second);
  EXPECT_EQ(outsideBefore, outsideAfter);
  EXPECT_EQ(QueryFileSize(Config("Big.txt")), -1) << "nothing at all from an archive with a refused entry";
  EXPECT_EQ(ReticleLibrary.ReticleCount, 22);
  EXPECT_EQ(MessageTitles(), std::vector<std::string>(zips.size(), "Reticle Archive Refused"));
}

// An archive with a refused entry is said once, naming it and why, and renamed so that
// the next rebuild neither unpacks it nor says it again; while its box reaches nobody (an
// end asked by a signal closed it) it keeps its name and every start says it again.
TEST_F(ReticleLibraryTest, ARefusedArchiveIsSaidOnceAndNotTriedAgain) {
  ProvisionBuiltIns();
  const std::string full(ReticleArchiveMaxEntryBytes, '\0');
  std::vector<ZipItem> eight;
  for (int i = 0; i < 8; ++i) eight.push_back({"Block" + std::to_string(i) + ".png", full});
  ASSERT_TRUE(MakeZip(Config("eight.zip"), eight));
  ASSERT_TRUE(MakeZip(Config("escape.zip"),
                      {{"Good.png", PictureBytes()}, {"Good.txt", CustomText("Good")}, {"../Bad.txt", "evil"}}));
  RebuildReticleTable();
  ASSERT_EQ(MessageTitles(), (std::vector<std::string>{"Reticle Archive Refused", "Reticle Archive Refused"}));
  EXPECT_EQ(RecordedMessages()[0].text,
            "eight.zip was not unpacked:\r\nBlock4.png: too many entries or too large in all; 256 entries and 64 MiB "
            "in all are the most taken\r\nIt is kept as eight.zip.refused and not tried again.");
  EXPECT_EQ(RecordedMessages()[1].text,
            "escape.zip was not unpacked:\r\n../Bad.txt: a name with a folder or an unsafe name\r\n"
            "It is kept as escape.zip.refused and not tried again.");
  EXPECT_EQ(RecordedMessages()[0].flags, 8);
  EXPECT_EQ(ReticleIdByFile("Good"), -1) << "nothing at all from a refused archive";
  EXPECT_TRUE(ListFolder(AppPaths.ConfigFolder, "Block*").empty());
  EXPECT_TRUE(ListFolder(AppPaths.ConfigFolder, "*.zip").empty());

  // A second start writes nothing and says nothing; a third refused archive of the
  // same name is kept beside the first.
  RecordedMessages().clear();
  const auto files = Snapshot(AppPaths.ConfigFolder);
  const int64_t before = BytesWritten();
  RebuildReticleTable();
  EXPECT_LT(BytesWritten() - before, 4096) << "the first rebuild wrote 64 MiB";
  EXPECT_EQ(Snapshot(AppPaths.ConfigFolder), files);
  EXPECT_TRUE(RecordedMessages().empty());
  ASSERT_TRUE(MakeZip(Config("escape.zip"), {{"../Bad.txt", "evil"}}));
  RebuildReticleTable();
  EXPECT_GE(QueryFileSize(Config("escape.zip.refused-2")), 0);
  ASSERT_EQ(RecordedMessages().size(), 1u);
  EXPECT_NE(RecordedMessages()[0].text.find("kept as escape.zip.refused-2"), std::string::npos);

  // Its box closed by an end (logout): the archive keeps its name, and the next start
  // says it again; once answered, no start does.
  ASSERT_TRUE(MakeZip(Config("escape.zip"), {{"../Bad.txt", "evil"}}));
  const struct {
    bool ended;  // its box closed by an end, else answered
    bool said;
  } starts[] = {{true, true}, {true, true}, {false, true}, {false, false}};
  for (const auto& s : starts) {
    RecordedMessages().clear();
    EndAt(s.ended ? "Reticle Archive Refused" : "");
    RebuildReticleTable();
    const std::string at = "start " + std::to_string(&s - starts);
    EXPECT_EQ(MessageTitles(), std::vector<std::string>(s.said ? 1 : 0, "Reticle Archive Refused")) << at;
    if (s.said) {
      EXPECT_NE(RecordedMessages()[0].text.find("kept as escape.zip.refused-3"), std::string::npos) << at;
    }
    const bool renamed = !s.ended;
    EXPECT_EQ(FileExists(Config("escape.zip")), !renamed) << at;
    EXPECT_EQ(FileExists(Config("escape.zip.refused-3")), renamed) << at;
  }
}

// An archive is refused from its listing, before anything of it is written: no working
// folder is made, no file is moved and the Config folder is as it was, but for the
// archive's new name. A pair whose name the list cannot take (a blank at either end,
// more than 200 bytes) is refused so, naming the files and why; the next start neither
// writes nor says anything.
TEST_F(ReticleLibraryTest, AnArchiveIsRefusedBeforeAnythingIsWritten) {
  ProvisionBuiltIns();
  RebuildReticleTable();  // the built-in texts in their current form
  const std::string longBase(201, 'L');
  const std::string blank = "the reticle name begins or ends with a blank";
  const struct {
    std::string zip;
    std::vector<ZipItem> items;
    std::string why;
  } cases[] = {
      {"odd.zip", {{" Lead.png", PictureBytes()}, {" Lead.txt", CustomText("Lead")}},
       "\" Lead.png\" and \" Lead.txt\": " + blank},
      {"trail.zip", {{"Lead .png", PictureBytes()}, {"Lead .txt", CustomText("Lead")}},
       "\"Lead .png\" and \"Lead .txt\": " + blank},
      {"long.zip", {{longBase + ".txt", CustomText("Long")}, {longBase + ".png", PictureBytes()}},
       "\"" + longBase + ".png\" and \"" + longBase +
           ".txt\": the reticle name is 201 bytes long; 200 bytes is the longest taken"},
      {"unsafe.zip", {{"Good.png", PictureBytes()}, {"Good.txt", CustomText("Good")}, {"../Bad.txt", "evil"}},
       "../Bad.txt: a name with a folder or an unsafe name"},
  };
  for (const auto& c : cases) ASSERT_TRUE(MakeZip(Config(c.zip), c.items)) << c.zip;
  auto expected = Snapshot(AppPaths.ConfigFolder);
  for (auto& [path, bytes] : expected)
    if (path.size() > 4 && path.compare(path.size() - 4, 4, ".zip") == 0) path += ".refused";
  std::sort(expected.begin(), expected.end());

  FileSteps = FileStepsRecord();
  RebuildReticleTable();
  EXPECT_EQ(FileSteps.done, 0) << "no working folder made, no file moved";
  EXPECT_EQ(Snapshot(AppPaths.ConfigFolder), expected);
  EXPECT_EQ(MessageTitles(), std::vector<std::string>(std::size(cases), "Reticle Archive Refused"));
  std::set<std::string> said, meant;
  for (const RecordedMessage& m : RecordedMessages()) said.insert(m.text);
  for (const auto& c : cases)
    meant.insert(c.zip + " was not unpacked:\r\n" + c.why + "\r\nIt is kept as " + c.zip + ".refused and not tried again.");
  EXPECT_EQ(said, meant);
  EXPECT_EQ(ReticleLibrary.ReticleCount, 22);

  RecordedMessages().clear();
  const int64_t written = BytesWritten();
  RebuildReticleTable();
  EXPECT_LT(BytesWritten() - written, 4096);
  EXPECT_EQ(FileSteps.done, 0);
  EXPECT_EQ(Snapshot(AppPaths.ConfigFolder), expected);
  EXPECT_TRUE(RecordedMessages().empty());
}

// A refused archive that cannot be renamed aside stays, to be tried again; it is said
// once in a run.
TEST_F(ReticleLibraryTest, ARefusedArchiveThatCannotBeSetAsideIsSaidOncePerRun) {
  ProvisionBuiltIns();
  ASSERT_TRUE(MakeZip(Config("escape.zip"), {{"../Bad.txt", "evil"}}));
  Put("escape.zip.refused", "an earlier one");
  for (int n = 2; n <= 9; ++n) Put("escape.zip.refused-" + std::to_string(n), "an earlier one");
  RebuildReticleTable();
  RebuildReticleTable();
  ASSERT_EQ(MessageTitles(), std::vector<std::string>{"Reticle Archive Refused"});
  EXPECT_EQ(RecordedMessages()[0].text,
            "escape.zip was not unpacked:\r\n../Bad.txt: a name with a folder or an unsafe name\r\n"
            "It could not be renamed and will be tried again.");
  EXPECT_GE(QueryFileSize(Config("escape.zip")), 0);
  EXPECT_EQ(ReadAll(Config("escape.zip.refused")), "an earlier one");
}

// An archive that cannot be unpacked on a full disk is no refused archive: it stays as
// it is, the system's reason is said once, and a rebuild with room takes its pair.
TEST_F(ReticleLibraryTest, AFullDiskKeepsTheArchiveToBeTriedAgain) {
  ProvisionBuiltIns();
  ASSERT_TRUE(MakeZip(Config("pack.zip"), {{"Packed.png", PictureBytes()}, {"Packed.txt", CustomText("Packed")}}));
  const std::string zip = ReadAll(Config("pack.zip"));
  SimulateDiskSpace(0);
  RebuildReticleTable();
  ASSERT_EQ(MessageTitles(), std::vector<std::string>{"Reticle Archive Not Unpacked"});
  EXPECT_EQ(RecordedMessages()[0].text,
            "pack.zip could not be unpacked now:\r\nPacked.png: could not be written (No space left on device)\r\n"
            "It stays in the reticle folder and will be tried again.");
  EXPECT_EQ(ReadAll(Config("pack.zip")), zip);
  EXPECT_TRUE(ListFolder(AppPaths.ConfigFolder, "*.refused*").empty());
  EXPECT_TRUE(ListFolder(AppPaths.ConfigFolder, ".tolv-*").empty());
  EXPECT_EQ(ReticleIdByFile("Packed"), -1);

  // tried again while the disk is still full, without saying it again
  RecordedMessages().clear();
  RebuildReticleTable();
  EXPECT_TRUE(RecordedMessages().empty());
  EXPECT_EQ(ReadAll(Config("pack.zip")), zip);

  SimulateDiskSpace(-1);
  RebuildReticleTable();
  EXPECT_TRUE(RecordedMessages().empty());
  EXPECT_EQ(QueryFileSize(Config("pack.zip")), -1);
  EXPECT_EQ(ReticleIdByFile("Packed"), FirstCustomReticle);
}

// A pair that cannot be moved in after another was taken keeps the archive too: the
// next rebuild takes the rest without asking about what is already there.
TEST_F(ReticleLibraryTest, AFailedMoveKeepsTheArchiveToBeTriedAgain) {
  ProvisionBuiltIns();
  ASSERT_TRUE(MakeZip(Config("two.zip"), {{"First.png", PictureBytes()},
                                          {"First.txt", CustomText("First")},
                                          {"Second.png", PictureBytes(16, 16)},
                                          {"Second.txt", CustomText("Second")}}));
  // unpack folder, then five steps and a removal for the first pair; the second pair's
  // first move fails
  FileSteps = FileStepsRecord();
  FileSteps.failAt = 10;
  RebuildReticleTable();
  FileSteps = FileStepsRecord();
  ASSERT_EQ(MessageTitles(), std::vector<std::string>{"Reticle Archive Not Unpacked"});
  EXPECT_EQ(RecordedMessages()[0].text,
            "two.zip could not be unpacked now:\r\nSecond.png: could not be moved into the reticle folder "
            "(Input/output error)\r\nIt stays in the reticle folder and will be tried again.");
  EXPECT_GE(QueryFileSize(Config("two.zip")), 0);
  EXPECT_EQ(ReticleIdByFile("First"), FirstCustomReticle);
  EXPECT_EQ(ReticleIdByFile("Second"), -1);

  RecordedMessages().clear();
  RebuildReticleTable();
  EXPECT_TRUE(RecordedMessages().empty()) << "the pair already taken is asked about no more";
  EXPECT_EQ(QueryFileSize(Config("two.zip")), -1);
  EXPECT_EQ(ReticleIdByFile("Second"), FirstCustomReticle + 1);
  EXPECT_TRUE(ListFolder(AppPaths.ConfigFolder, ".tolv-*").empty());
}

TEST_F(ReticleLibraryTest, ArchiveNeverReplacesACustomReticleWithoutConsent) {
  ProvisionBuiltIns();
  PutPair("Mine", "Mine");
  const std::string original = ReadAll(Config("Mine.txt"));
  const std::string replacement = CustomText("Replaced");
  ASSERT_TRUE(MakeZip(Config("update.zip"), {{"Mine.png", PictureBytes()}, {"Mine.txt", replacement}}));

  RecorderAnswer() = AnswerNo;
  RebuildReticleTable();
  EXPECT_EQ(ReadAll(Config("Mine.txt")), original);
  EXPECT_GE(QueryFileSize(Config("update.zip")), 0) << "not every entry was taken";
  ASSERT_EQ(MessageTitles(), std::vector<std::string>{"Replace Reticle File?"}) << "identical picture needs no question";
  EXPECT_EQ(RecordedMessages()[0].flags, 1);

  RecorderAnswer() = AnswerYes;
  RebuildReticleTable();
  EXPECT_EQ(ReadAll(Config("Mine.txt")), replacement);
  EXPECT_EQ(QueryFileSize(Config("update.zip")), -1);
  EXPECT_EQ(ReticleLibrary.ReticleTable[23].label, "Replaced");
}

// An archive that replaces a custom pair puts the pair in as one: stopped after any
// file step, as a kill would stop it, the next start (where the user keeps what is
// there) lists the old reticle or the new one, each with its own picture.
TEST_F(ReticleLibraryTest, AnArchiveReplacingAPairCutAtAnyStepLeavesTheOldOrTheNew) {
  ProvisionBuiltIns();
  int steps = -1;  // counted by the first run, which is not stopped
  for (int k = -1; k <= steps; ++k) {
    const std::string at = "stop after " + std::to_string(k);
    for (const FolderEntry& e : ListFolder(AppPaths.ConfigFolder, ".tolv-*"))
      std::filesystem::remove_all(Config(e.name));
    Put("Mine.png", PictureBytes(8, 8));
    Put("Mine.txt", CustomText("Old"));
    ASSERT_TRUE(MakeZip(Config("update.zip"), {{"Mine.png", PictureBytes(16, 16)}, {"Mine.txt", CustomText("New")}}));
    RecorderAnswer() = AnswerYes;
    FileSteps = FileStepsRecord();
    FileSteps.stopAfter = k;
    RebuildReticleTable();
    if (k < 0) steps = FileSteps.done;
    FileSteps = FileStepsRecord();

    RecorderAnswer() = AnswerNo;
    RecordedMessages().clear();
    AgeReticleWorkFolders();  // a start a minute later
    FinishInterruptedReticleWork();
    RebuildReticleTable();
    const int64_t id = ReticleIdByFile("Mine");
    ASSERT_EQ(id, FirstCustomReticle) << at;
    const std::string label = ReticleLibrary.ReticleTable[id].label;
    ASSERT_TRUE(LoadReticleImage(id)) << at;
    EXPECT_EQ(ImgReticle.width, label == "New" ? 16 : 8) << at;
    EXPECT_EQ(label, k < 0 || k >= steps - 2 ? "New" : "Old") << at;
    for (const RecordedMessage& m : RecordedMessages()) EXPECT_NE(m.title, "Missing Image?") << at;
  }
  ASSERT_GE(steps, 9);
}

TEST_F(ReticleLibraryTest, SelectionLoadsPictureAndMarks) {
  ProvisionBuiltIns();
  RebuildReticleTable();
  SelectReticle(9);
  EXPECT_EQ(ImgReticle.width, 401);
  EXPECT_EQ(ImgReticle.height, 400);
  SelectReticle(10);
  EXPECT_EQ(ImgReticle.width, 399);
  EXPECT_EQ(ReticleMarksInUse(), 10);

  // A corrupt picture gives a reticle without a picture, marks still read.
  Put("TOLV SR12.png", "not a png at all");
  SelectReticle(10);
  EXPECT_EQ(ImgReticle.width, 0);
  EXPECT_TRUE(ImgReticle.pixels.empty());
  EXPECT_EQ(ReticleMarksInUse(), 10);

  // A slot without a reticle: no picture, no marks, no crash.
  SelectReticle(40);
  EXPECT_EQ(ImgReticle.width, 0);
  EXPECT_EQ(ReticleMarksInUse(), 0);
  SelectReticle(-3);
  SelectReticle(1000);
  EXPECT_EQ(ReticleMarksInUse(), 0);
}

// A custom picture larger than the size taken is refused from its header, as an
// undecodable one is: the reticle stays listed with its marks, without a picture.
TEST_F(ReticleLibraryTest, PicturesOverTheSizeTakenAreNotLoaded) {
  ProvisionBuiltIns();
  const int most = ReticlePictureMaxSide;
  const struct {
    const char* base;
    int width, height;
    bool loaded;
  } cases[] = {
      {"At Width", most, 16, true},
      {"At Height", 16, most, true},
      {"Past Width", most + 1, 16, false},
      {"Past Height", 16, most + 1, false},
  };
  for (const auto& c : cases) {
    Put(std::string(c.base) + ".png", PictureBytes(c.width, c.height));
    Put(std::string(c.base) + ".txt", CustomText(c.base));
  }
  RebuildReticleTable();
  for (const auto& c : cases) {
    const int64_t id = ReticleIdByFile(c.base);
    ASSERT_GE(id, FirstCustomReticle) << c.base;
    SelectReticle(id);
    EXPECT_EQ(ImgReticle.width, c.loaded ? c.width : 0) << c.base;
    EXPECT_EQ(ImgReticle.pixels.empty(), !c.loaded) << c.base;
    EXPECT_EQ(ReticleMarksInUse(), 3) << c.base;
  }
  EXPECT_TRUE(RecordedMessages().empty());
}

// A reselection takes the picture decoded before only while its file is unchanged:
// a picture replaced, or rewritten in place, is read anew.
TEST_F(ReticleLibraryTest, AChangedPictureIsReadAnew) {
  ProvisionBuiltIns();
  PutPair("Mine", "Mine");
  RebuildReticleTable();
  const int64_t id = ReticleIdByFile("Mine");
  ASSERT_GE(id, FirstCustomReticle);
  SelectReticle(id);
  EXPECT_EQ(ImgReticle.width, 8);
  Put("Mine.png", PictureBytes(12, 8));  // through a new file and a rename
  SelectReticle(id);
  EXPECT_EQ(ImgReticle.width, 12);
  {
    std::ofstream inPlace(Config("Mine.png"), std::ios::binary | std::ios::trunc);
    inPlace << PictureBytes(20, 8);
  }
  SelectReticle(id);
  EXPECT_EQ(ImgReticle.width, 20);
  SelectReticle(id);
  EXPECT_EQ(ImgReticle.width, 20);
  RemoveFile(Config("Mine.png"));
  SelectReticle(id);
  EXPECT_TRUE(ImgReticle.pixels.empty());
}

}  // namespace
