// Statistics data files: what is read, what is refused, and saving and reading back.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/context_menus.h"
#include "app/services.h"
#include "data/paths.h"
#include "tests/app/shell_fixture.h"
#include "tools/statistics/data_file.h"
#include "tools/statistics/editor.h"
#include "tools/statistics/gui/statistics_panel.h"

namespace {

// Each test gets a folder of its own under the test temp directory, named with the process id and
// the test name so parallel runs share no files; it is emptied before and removed after the test,
// and BuildMainWindow provides the EdStats gadget the tests read.
class StatsFileTest : public ShellTest {
 protected:
  std::string folder;

  void SetUp() override {
    ShellTest::SetUp();
    folder = testing::TempDir() + "tolv_stats_" + std::to_string(::getpid()) + "_" +
             testing::UnitTest::GetInstance()->current_test_info()->name() + "/";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    BuildMainWindow();
  }
  void TearDown() override {
    std::filesystem::remove_all(folder);
    ShellTest::TearDown();
  }

  // Binary mode keeps every byte, so \r\n and \r line ends and a NUL reach the loader as written;
  // the full path is returned.
  std::string Write(const std::string& name, const std::string& bytes) {
    std::ofstream(folder + name, std::ios::binary) << bytes;
    return folder + name;
  }

  // The editor and samples of a list the user had before opening a file.
  void HaveEditorList() {
    SetGadgetText(EdStats, "1\n2\n3\n4");
    NormaliseStatsEditor();
  }
};

// Each row gives the bytes of a file, how many readings it loads, the decimals counted, and the
// first and last reading. Values beyond ±99999 are held at the limit, decimals stop at 4
// (3.14159), and of 250 lines only the first 200 load.
TEST_F(StatsFileTest, WhatAFileGives) {
  struct Case {
    const char* name;
    std::string bytes;
    int loaded;
    int64_t decimals;
    float first, last;
  };
  std::string many;
  for (int i = 1; i <= 250; ++i) many += std::to_string(i) + "\n";
  const Case cases[] = {
      {"crlf", "812.5\r\n815\r\n809\r\n811\r\n810\r\n", 5, 1, 812.5f, 810},
      {"cr only", "1\r2\r3", 3, 0, 1, 3},
      {"decimals 2", "1.5\n2.25\n3\n", 3, 2, 1.5f, 3},
      {"decimals at most 4", "1.5\n3.14159\n3\n", 3, 4, 1.5f, 3},
      {"held at the limit", "123456\n1\n-200000\n", 3, 0, 99999, -99999},
      {"first 200 values", many, 200, 0, 1, 200},
      {"empty lines skipped", "\n\n5\n\n6\n7\n\n", 3, 0, 5, 7},
      {"two values", "1\n2\n", 2, 0, 1, 2},
      {"one value", "800\n", 1, 0, 800, 800},
      {"empty", "", 0, 0, 0, 0},
      {"only line breaks", "\r\n\n\r", 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    ResetShellState();
    const std::string path = Write("data.txt", c.bytes);
    EXPECT_EQ(LoadStatsFile(path), c.loaded) << c.name;
    // A file with no readings gives 0, so there are no samples to compare.
    if (c.loaded == 0) continue;
    EXPECT_EQ(Stats.StatsLength, c.loaded) << c.name;
    EXPECT_EQ(Stats.StatsDecimals, c.decimals) << c.name;
    EXPECT_FLOAT_EQ(Stats.StatsValues[0], c.first) << c.name;
    EXPECT_FLOAT_EQ(Stats.StatsValues[c.loaded - 1], c.last) << c.name;
    EXPECT_EQ(Stats.StatsCount, c.loaded) << c.name;
  }
  // the editor shows the lines as read
  LoadStatsFile(Write("big.txt", "123456\n1.50\n2\n"));
  // 123456 shows as 99999, 1.50 keeps its typed zero, and the trailing line break is dropped.
  EXPECT_EQ(GetGadgetText(EdStats), "99999\n1.50\n2");
}

TEST_F(StatsFileTest, RefusedFilesLeaveTheEditorAndSamplesAlone) {
  std::string nul = "1\n2\n3\n";
  // Index 2 is the digit 2, so the second line becomes a single NUL.
  nul[2] = '\0';
  const struct {
    const char* name;
    std::string bytes;
  } files[] = {
      {"a space", "1\n2 \n3\n"}, {"a comma", "1\n2,\n3\n"}, {"a tab", "1\n\t2\n3\n"},
      {"a byte-order mark", "\xEF\xBB\xBF" "1\n2\n3\n"}, {"a NUL byte", nul}, {"a lone minus", "1\n-\n2\n3\n"},
      {"a lone point", "1\n.\n2\n3\n"}, {"1-2", "1-2\n2\n3\n"}, {"ten digits", "1234567890\n2\n3\n"},
      {"no values", "\n\n"},
  };
  for (const auto& f : files) {
    // The editor list is rebuilt for every file so each refusal is checked against the same four
    // samples.
    HaveEditorList();
    EXPECT_EQ(LoadStatsFile(Write("bad.txt", f.bytes)), 0) << f.name;
    EXPECT_EQ(GetGadgetText(EdStats), "1\n2\n3\n4") << f.name;
    EXPECT_EQ(Stats.StatsLength, 4) << f.name;
    EXPECT_EQ(Stats.StatsCount, 4) << f.name;
  }
  HaveEditorList();
  EXPECT_EQ(LoadStatsFile(folder + "missing.txt"), 0);
  EXPECT_EQ(LoadStatsFile(folder), 0);  // a folder
  const std::string fifo = folder + "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(LoadStatsFile(fifo), 0);  // refused at once, never opened
  {
    // Ten writes of 1 << 20 = 1048576 sevens make a 10 MiB file with no line break, far over the
    // 64 KiB limit named in ARefusalNamesItsCause.
    std::ofstream big(folder + "big.txt", std::ios::binary);
    const std::string line(1 << 20, '7');
    for (int i = 0; i < 10; ++i) big << line;
  }
  EXPECT_EQ(LoadStatsFile(folder + "big.txt"), 0);
  EXPECT_EQ(GetGadgetText(EdStats), "1\n2\n3\n4");
  EXPECT_EQ(Stats.StatsLength, 4);
}

TEST_F(StatsFileTest, OpeningARefusedFileSaysSoAndKeepsTheList) {
  // A refused file gives one message and keeps the file name, the samples and the stretch 2..4,
  // while AppPaths.UserPath is the test folder the refused file sits in.
  HaveEditorList();
  Stats.StatsFileName = "mine.txt";
  StatsOptions.STATS_FIRST = 2;
  StatsOptions.STATS_LAST = 4;
  QueueFileDialogAnswer(Write("spaced.txt", "1\n2 \n3\n"));
  EXPECT_EQ(OpenStatsFile(), 0);
  ASSERT_EQ(RecordedMessages().size(), 1u);
  EXPECT_EQ(RecordedMessages()[0],
            "Not a good choice ...|File has incompatible content!\rOnly '0' to '9', '-' and '.' are acceptable.");
  EXPECT_EQ(Stats.StatsFileName, "mine.txt");
  EXPECT_EQ(Stats.StatsLength, 4);
  EXPECT_EQ(StatsOptions.STATS_FIRST, 2);
  EXPECT_EQ(AppPaths.UserPath, folder);

  // cancelled: the stretch stays
  EXPECT_EQ(OpenStatsFile(), 0);
  EXPECT_EQ(StatsOptions.STATS_FIRST, 2);
  EXPECT_EQ(StatsOptions.STATS_LAST, 4);

  // accepted: name, folder and the whole list as stretch
  std::filesystem::create_directories(folder + "shots");
  QueueFileDialogAnswer(Write("shots/good.txt", "10\n11\n12\n13\n14\n"));
  EXPECT_EQ(OpenStatsFile(), 1);
  EXPECT_EQ(Stats.StatsFileName, "good.txt");
  EXPECT_EQ(AppPaths.UserPath, folder + "shots/");
  // 0..999 is the stretch that ClampStatsStretch turns into the whole list, 1..count.
  EXPECT_EQ(StatsOptions.STATS_FIRST, 0);
  EXPECT_EQ(StatsOptions.STATS_LAST, 999);
  EXPECT_EQ(Stats.StatsCount, 5);
}

// A refused file is named with what refused it; the list the user had stays.
TEST_F(StatsFileTest, ARefusalNamesItsCause) {
  std::filesystem::create_directories(folder + "a folder");
  const struct {
    const char* name;
    const char* bytes;  // nullptr: the name is not written
    std::string said;
  } files[] = {
      {"spaced.txt", "800\n801 \n802\n",
       "File has incompatible content!\rOnly '0' to '9', '-' and '.' are acceptable."},
      {"minus.txt", "800\n\n8-01\n802\n", "File has incompatible content!\rThis line is no number:\rline 3: \"8-01\""},
      {"crlf.txt", "800\r\n801\r\n\r\n8-02\r\n", "File has incompatible content!\rThis line is no number:\rline 4: \"8-02\""},
      {"point.txt", ".\n800\n801\n", "File has incompatible content!\rThis line is no number:\rline 1: \".\""},
      {"empty.txt", "", "\"empty.txt\" holds no readings."},
      {"breaks.txt", "\r\n\r\n", "\"breaks.txt\" holds no readings."},
      {"missing.txt", nullptr, "\"missing.txt\" could not be read: it is not there."},
      {"a folder", nullptr, "\"a folder\" could not be read: a folder has that name."},
      {"large.txt", nullptr, "\"large.txt\" could not be read: it is larger than 64 KiB, no list of readings."},
  };
  {
    // 20000 lines of "800\n" are 80000 bytes, above the 65536 of 64 KiB, though every line is a
    // number.
    std::ofstream large(folder + "large.txt", std::ios::binary);
    for (int i = 0; i < 20000; ++i) large << "800\n";
  }
  for (const auto& f : files) {
    SCOPED_TRACE(f.name);
    HaveEditorList();
    RecordedMessages().clear();
    // Rows without bytes pass the path unwritten, so missing.txt stays absent, the folder stays a
    // folder and large.txt keeps the file written above.
    QueueFileDialogAnswer(f.bytes != nullptr ? Write(f.name, f.bytes) : folder + f.name);
    EXPECT_EQ(OpenStatsFile(), 0);
    ASSERT_EQ(RecordedMessages().size(), 1u);
    EXPECT_EQ(RecordedMessages()[0], "Not a good choice ...|" + f.said);
    EXPECT_EQ(GetGadgetText(EdStats), "1\n2\n3\n4");
    EXPECT_EQ(Stats.StatsLength, 4);
  }
}

// One or two readings, as an end keeps them when they were typed, come back into the
// editor as typed ones, with a note that statistics take three; they are then the file's,
// so a quit does not ask about them, and an analysis keeps them.
TEST_F(StatsFileTest, OneOrTwoReadingsComeBackIntoTheEditor) {
  const struct {
    const char* typed;  // into the editor before an end kept it
    const char* shown;  // in the editor once opened
    const char* note;
  } cases[] = {
      {"800\n801", "800\n801", "holds 2 readings; statistics take at least three."},
      {"800", "800", "holds one reading; statistics take at least three."},
      {"561.25\nabc\n562,5", "561.25\n562.50", "holds 2 readings; statistics take at least three."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    // The record and the editor are cleared so the readings can come only from the opened file.
    Stats = DefaultStatisticsData;
    SetGadgetText(EdStats, "");
    RecordedMessages().clear();
    // StatsFileTextOf writes the typed text as a kept file: abc is dropped and 562,5 becomes
    // 562.50, matching the two decimals of 561.25.
    const std::string kept = Write("Readings (unsaved 1).txt", StatsFileTextOf(c.typed));
    QueueFileDialogAnswer(kept);
    // Opening gives 1 even with fewer than three readings; they go to the editor and the note
    // explains the count.
    EXPECT_EQ(OpenStatsFile(), 1);
    EXPECT_EQ(GetGadgetText(EdStats), c.shown);
    EXPECT_EQ(StatsReadingsOf(GetGadgetText(EdStats)), StatsReadingsOf(c.typed));
    EXPECT_EQ(Stats.StatsFileName, "Readings (unsaved 1).txt");
    // The editor text matches what the file holds, so it counts as saved.
    EXPECT_FALSE(StatsReadingsUnsaved(GetGadgetText(EdStats)));
    ASSERT_EQ(RecordedMessages().size(), 1u);
    EXPECT_EQ(RecordedMessages()[0], std::string("Too Few Readings|\"Readings (unsaved 1).txt\" ") + c.note +
                                         "\rThey are in the editor: type more there, then Analyse.");
    // Analysing the editor then counts exactly the readings typed, one or two.
    NormaliseStatsEditor();
    EXPECT_EQ(Stats.StatsCount, static_cast<int64_t>(StatsReadingsOf(c.typed).size()));
  }
}

TEST_F(StatsFileTest, SavedSamplesReadBackTheSame) {
  SetGadgetText(EdStats, "812.5\n815.25\n-3\n-9999\n0.5");
  NormaliseStatsEditor();
  // Two decimals come from 815.25, so the save writes every value with two decimals: -3 becomes
  // -3.00.
  ASSERT_EQ(Stats.StatsDecimals, 2);
  const StatisticsData before = Stats;
  // Text typed after the analysis must not reach the file: the save writes the samples, not the
  // editor.
  SetGadgetText(EdStats, "typed after the analysis is not saved");
  ASSERT_TRUE(SaveStatisticsData(folder + "shots.txt"));
  std::string bytes;
  std::ifstream in(folder + "shots.txt", std::ios::binary);
  bytes.assign(std::istreambuf_iterator<char>(in), {});
  EXPECT_EQ(bytes, "812.50\n815.25\n-3.00\n-9999.00\n0.50\n");
  EXPECT_EQ(RecordedMessages().back(), "Saved file|Saved : \r\"shots.txt\" to\r" + folder);

  // Reloading into a default record must give the same decimals and bit-equal samples.
  Stats = DefaultStatisticsData;
  ASSERT_EQ(LoadStatsFile(folder + "shots.txt"), 5);
  EXPECT_EQ(Stats.StatsDecimals, before.StatsDecimals);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Stats.StatsValues[i], before.StatsValues[i]) << i;
}

TEST_F(StatsFileTest, AFailedSaveKeepsTheNames) {
  SetGadgetText(EdStats, "1\n2\n3");
  NormaliseStatsEditor();
  AppPaths.UserPath = folder;
  Stats.StatsFileName = "current.txt";
  const std::string unwritable = folder + "missing/new.txt";  // a folder that is not there
  QueueFileDialogAnswer(unwritable);
  // Context-menu item 136 takes its file name from the queued dialog answer and saves there;
  // writing into the absent missing folder fails and the message names the folder's error.
  EXPECT_TRUE(HandleContextMenuItem(136));
  ASSERT_FALSE(RecordedMessages().empty());
  EXPECT_EQ(RecordedMessages().back(), "Oops ...|Problem saving : \r\"new.txt\" to\r" + folder +
                                           "missing/\rIts folder: No such file or directory");
  // A failed save keeps the old file name and user folder and creates no file.
  EXPECT_EQ(Stats.StatsFileName, "current.txt");
  EXPECT_EQ(AppPaths.UserPath, folder);
  EXPECT_FALSE(std::filesystem::exists(unwritable));

  // The same item aimed at the existing folder saves and takes the new name.
  QueueFileDialogAnswer(folder + "new.txt");
  HandleContextMenuItem(136);
  EXPECT_EQ(RecordedMessages().back(), "Saved file|Saved : \r\"new.txt\" to\r" + folder);
  EXPECT_EQ(Stats.StatsFileName, "new.txt");
}

}  // namespace
