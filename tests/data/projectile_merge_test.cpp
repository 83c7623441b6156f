// Merging a tab-separated file into the projectile database: the two layouts, which
// lines are taken, duplicates, the record limit and the messages.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/projectile_db.h"
#include "data/projectile_merge.h"
#include "engine/drag.h"
#include "platform/base/text.h"
#include "tests/data/projectile_lines.h"
#include "tests/data/projectile_test_home.h"

using d3test::Messages;
using d3test::ReadBytes;
using d3test::WriteBytes;

namespace {

const char* const MergeProblem =
    "Merge problem ...\r\n\r\nSome records to be merged already exist.\r\n\r\n Duplicate records are not permitted!";

class ProjectileMergeTest : public d3test::TempHomeTest {
 protected:
  std::string MergeFile(const std::string& bytes) {
    const std::string path = home_ + "/merge.tsv";
    WriteBytes(path, bytes);
    return path;
  }
  // The database file holding n plain records of group 1.
  void DbOf(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "1\tRec" + std::to_string(1000 + i) + "\t0.177\t8.44\t0.0195\tGA2\n";
    WriteBytes(ProjectileDbPath(), s);
    d3test::LetTheFileSettle();
    LoadProjectileDb();
  }
  static std::string Added(int n) {
    return "Database additions merged successfully.\r\n\r\n" + std::to_string(n) + " New record" +
           (n > 1 ? "s" : "") + " added.";
  }
  // The message of a merge that took nothing, with its cause.
  static std::string NothingFrom(const std::string& path, const std::string& cause) {
    return "Merge problem ...\r\n\r\nNothing was merged from\r\n" + path + "\r\n\r\n" + cause;
  }
  // Merges text as a file of its own: "1 New record added." when refusal is "", else
  // nothing merged for that reason on line 2, the database file left as disk.
  void MergeAlone(const std::string& text, const std::string& refusal, const std::string& disk) {
    Messages().clear();
    const std::string path = MergeFile(text);
    const bool taken = refusal.empty();
    EXPECT_EQ(MergeProjectileDatabase(path), taken ? 1 : 0);
    ASSERT_EQ(Messages().size(), 1u);
    if (taken) {
      EXPECT_EQ(Messages()[0].text, Added(1));
      return;
    }
    EXPECT_EQ(Messages()[0].text, NothingFrom(path, "0 lines taken, 1 refused:\r\n1 " + refusal + " (line 2)"));
    EXPECT_EQ(ReadBytes(ProjectileDbPath()), disk);
  }
  // The records a save of the database file holds.
  static int64_t LinesOnDisk() { return CountText(ReadBytes(ProjectileDbPath()), "\n"); }
};

// The bytes the process has read so far ("rchar" of /proc/self/io); -1 when unknown.
int64_t BytesReadByTheProcess() {
  const std::string io = ReadBytes("/proc/self/io");
  const size_t at = io.find("rchar:");
  return at == std::string::npos ? -1 : ParseInteger(io.substr(at + 6));
}

const std::string WeightOutside = "with a weight outside 4.00 to 1000.00 grain";
const std::string CalibreOutside = "with a calibre outside 0.100 to 1.000 inch";
const std::string BcOutside = "with a BC outside 0.0040 to 1.2000";
const std::string OtherGroup = "with a group other than the one its calibre gives";
const std::string Layouts =
    ": a merge file holds one projectile per line, its group, name, calibre, weight, BC and drag law separated by "
    "5 TABs, or the same without the group (4 TABs).";

// Three new records and two the database holds already: five taken, two removed,
// three reported, 246 on disk.
TEST_F(ProjectileMergeTest, NewRecordsAreAddedAndTwinsRemoved) {
  LoadProjectileDb();
  const std::string path = MergeFile(
      "1\tNew One\t0.177\t9.00\t0.0200\tGA2\n3\tNew Two\t0.220\t16.00\t0.0300\tga2\n"
      "1\tJSB Exact\t0.177\t8.44\t0.0195\tGA2\n4\tNew Three\t0.250\t26.00\t0.0400\tslg1\n"
      "5\tEun Jin 9mm\t0.354\t190.00\t0.1440\tGA2\n");
  EXPECT_EQ(MergeProjectileDatabase(path), 1);
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0].title, "Database management");
  EXPECT_EQ(Messages()[0].text, Added(3) + "\r\n\r\n5 lines taken (2 duplicates).");
  EXPECT_EQ(Messages()[0].flags, 0);
  EXPECT_EQ(ProjectileDb.DbCount, 246);
  EXPECT_EQ(ProjectileDb.DbDragLaw[FindProjectile("New Three", 0.25)], 7);  // SLG1
  EXPECT_EQ(ProjectileDb.DbDragLaw[FindProjectile("New Two", 0.22)], 5);
  LoadProjectileDb();
  EXPECT_EQ(ProjectileDb.DbCount, 246);
}

TEST_F(ProjectileMergeTest, OneNewRecordIsReportedWithoutPlural) {
  LoadProjectileDb();
  EXPECT_EQ(MergeProjectileDatabase(MergeFile("Lone\t0.177\t8.00\t0.0200\tGL\n")), 1);
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0].text, Added(1));
  EXPECT_EQ(ProjectileDb.DbDragLaw[FindProjectile("Lone", 0.177)], 0);  // GL reads as G1
}

// The first line decides the layout: a file whose first line is no record of 5 or 4
// TABs, or that cannot be read at all, merges nothing and names the cause.
TEST_F(ProjectileMergeTest, AFileThatIsNoMergeFileSaysWhy) {
  LoadProjectileDb();
  const std::string disk = ReadBytes(ProjectileDbPath());
  const std::string good = "1\tA\t0.177\t8\t0.02\tGA2\n";
  const std::string utf16 = "It is no UTF-8 or single-byte text (UTF-16 text, or no text at all): save it as UTF-8 "
                            "and merge it again.";
  const std::string wide = std::string("1\0\t\0A\0\t\0" "0\0.\0" "2\0\t\0" "8\0\t\0" "0\0\t\0G\0" "1\0\n\0", 30);
  struct Case {
    std::string text;
    std::string cause;
  };
  const Case cases[] = {
      {"; comment\n" + good, "Its first line holds no TAB" + Layouts},
      {"\n" + good, "Its first line holds no TAB" + Layouts},
      {"a\tb\tc\td\n" + good, "Its first line holds 3 TABs" + Layouts},
      {"a\tb\n" + good, "Its first line holds 1 TAB" + Layouts},
      {std::string(5000, 'x') + "\t\t\t\t\n" + good, "Its first line is longer than 4096 bytes" + Layouts},
      {std::string(5000, 'x'), "Its first line is longer than 4096 bytes" + Layouts},  // its only line
      {std::string(5000, 'x') + "\n", "Its first line is longer than 4096 bytes" + Layouts},
      {"a\tb\tc\td\t \t\n" + good, "Its first line holds 3 TABs up to its last field" + Layouts},
      {"", "It is empty."},
      {"\xEF\xBB\xBF", "It is empty."},
      {"\xFF\xFE" + wide, utf16},  // UTF-16 with its byte-order mark
      {wide, utf16},               // and without
      {"#\t\t\t\t\t\n; nothing but comments\n\n   \n", "It holds only comments and empty lines."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 40));
    Messages().clear();
    const std::string path = MergeFile(c.text);
    EXPECT_EQ(MergeProjectileDatabase(path), 0);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].title, "Database management");
    EXPECT_EQ(Messages()[0].text, NothingFrom(path, c.cause));
  }
  Messages().clear();
  EXPECT_EQ(MergeProjectileDatabase(home_ + "/no such file.tsv"), 0);
  std::filesystem::create_directory(home_ + "/folder.tsv");
  EXPECT_EQ(MergeProjectileDatabase(home_ + "/folder.tsv"), 0);
  ASSERT_EQ(Messages().size(), 2u);
  EXPECT_EQ(Messages()[0].text, NothingFrom(home_ + "/no such file.tsv", "There is no file of that name."));
  EXPECT_EQ(Messages()[1].text, NothingFrom(home_ + "/folder.tsv", "It cannot be read (a folder has that name)."));
  EXPECT_EQ(ReadBytes(ProjectileDbPath()), disk);
}

// Each line alone after a first line that sets the layout: taken only with the values
// the editor takes, as the file keeps them (a weight of 3.995 is kept as 4.00), and in
// the database's layout only with the group its calibre gives; refused with its reason
// otherwise, the database file untouched. A taken record is on disk in that group.
TEST_F(ProjectileMergeTest, EachLineIsTakenOrRefusedWithItsReason) {
  LoadProjectileDb();
  const std::string disk = ReadBytes(ProjectileDbPath());
  struct Case {
    int fields;           // of the layout: 6 with the group, 5 without
    std::string line;
    std::string refusal;  // "" for a line taken
    int64_t group;        // of the record taken
  };
  std::vector<Case> cases = {
      {6, "1\tC zero\t0\t8\t0.02\tGA2", CalibreOutside, 0},
      {6, "1\tC tiny\t1e-30\t8\t0.02\tGA2", CalibreOutside, 0},
      {6, "1\tC small\t0.05\t8\t0.02\tGA2", CalibreOutside, 0},
      {6, "5\tC huge\t1e30\t8\t0.02\tGA2", CalibreOutside, 0},
      {6, "5\tC over\t1.001\t8\t0.02\tGA2", CalibreOutside, 0},
      {6, "1\tB neg\t0.177\t8\t-0.02\tGA2", BcOutside, 0},
      {6, "1\tB zero\t0.177\t8\t0\tGA2", BcOutside, 0},
      {6, "1\tB huge\t0.177\t8\t5\tGA2", BcOutside, 0},
      {6, "1\t \t0.177\t8\t0.02\tGA2", "with no name", 0},
      {6, "1\tShort\t0.177\t8\t0.02", "with fewer than 6 fields", 0},
      {6, "1\tW edge\t0.177\t3.995\t0.02\tGA2", "", 1},
      {6, "1\tW top\t0.177\t1000\t0.02\tGA2", "", 1},
      {6, "1\tB low\t0.1\t8\t0.004\tGA2", "", 1},
      {6, "5\tB high\t1.0\t8\t1.2\tGA2", "", 5},
      {6, " 3 \tTwenty Two\t0.22\t15\t0.03\tga2", "", 3},
      {5, "C huge\t1e30\t8\t0.02\tGA2", CalibreOutside, 0},
      {5, "B neg\t0.177\t8\t-0.02\tGA2", BcOutside, 0},
      {5, "\t0.177\t8\t0.02\tGA2", "with no name", 0},
      {5, "Short\t0.177\t8", "with fewer than 5 fields", 0},
      {5, "Twenty Two\t0.22\t15\t0.03\tGA2", "", 3},
      {5, "In A Gap\t0.1905\t8\t0.02\tG1", "", 2},  // kept as 0.191, the first calibre of group 2
  };
  // weights the editor refuses, in both layouts (3.994 is kept as 3.99)
  for (const char* w : {"nan", "inf", "-5", "0", "1e308", "3.994", "1000.01", "abc"}) {
    cases.push_back({6, "1\tW " + std::string(w) + "\t0.177\t" + w + "\t0.02\tGA2", WeightOutside, 0});
    cases.push_back({5, "W " + std::string(w) + "\t0.177\t" + w + "\t0.02\tGA2", WeightOutside, 0});
  }
  // groups other than the one a calibre of 0.177 gives, and none
  for (const char* g : {"0", "-3", "abc", "9", "99999999999", "2", ""})
    cases.push_back({6, std::string(g) + "\tG " + g + "\t0.177\t8\t0.02\tGA2", OtherGroup, 0});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    MergeAlone((c.fields == 6 ? "#\t\t\t\t\t\n" : "#\t\t\t\t\n") + c.line + "\n", c.refusal, disk);
    if (!c.refusal.empty()) continue;
    EXPECT_EQ(LinesOnDisk(), 244);
    const std::string name = TextField(c.line, c.fields - 4, "\t");
    int64_t group = -1;
    for (int64_t i = 0; i < ProjectileDb.DbCount; ++i)
      if (ProjectileDb.DbName[i] == name) group = ProjectileDb.DbGroup[i];
    EXPECT_EQ(group, c.group);
    WriteBytes(ProjectileDbPath(), disk);
    d3test::LetTheFileSettle();
  }
}

// Refused lines beside good ones are counted by reason with the line of the first one,
// and so are lines whose record the database holds; the count of new records is what
// the file gained.
TEST_F(ProjectileMergeTest, RefusedLinesBesideGoodOnesAreCountedByReason) {
  LoadProjectileDb();
  const std::string path = MergeFile(
      "1\tNew One\t0.177\t9.00\t0.0200\tGA2\n"
      "1\tHeavy\t0.177\t1e308\t0.0200\tGA2\n"
      "  # a comment\twith a TAB\n"
      "9\tNine\t0.177\t8.00\t0.0200\tGA2\n"
      "1\tJSB Exact\t0.177\t8.44\t0.0195\tGA2\n"
      "1\tLight\t0.177\t-5\t0.0200\tGA2\n"
      "4\tNew Two\t0.250\t26.00\t0.0400\tGA2");  // no line end after the last line
  EXPECT_EQ(MergeProjectileDatabase(path), 1);
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0].text, Added(2) +
                                    "\r\n\r\n3 lines taken (1 duplicate), 3 refused:\r\n"
                                    "2 " + WeightOutside + " (the first on line 2)\r\n"
                                    "1 " + OtherGroup + " (line 4)");
  EXPECT_EQ(LinesOnDisk(), 245);
}

// The number reported is what the file gained: duplicates the database held before
// and records of no group (never saved) do not make a new record look like a twin.
// (A line of group 0 is no record: the load keeps that file aside and says so first.)
TEST_F(ProjectileMergeTest, TheCountIsWhatTheFileGained) {
  WriteBytes(ProjectileDbPath(),
             "0\tNo Group\t0.177\t8.00\t0.0200\tGA2\n1\tTwin\t0.177\t8.00\t0.0200\tGA2\n"
             "1\tTwin\t0.177\t8.00\t0.0200\tGA2\n");
  EXPECT_EQ(MergeProjectileDatabase(MergeFile("Fresh\t0.177\t8.00\t0.0200\tGA2\n")), 1);
  ASSERT_EQ(Messages().size(), 2u);
  EXPECT_EQ(Messages()[0].title, "Damaged Projectile Database...");
  EXPECT_EQ(Messages()[1].text, Added(1));
  EXPECT_EQ(ReadBytes(ProjectileDbPath()), "1\tFresh\t0.177\t8.00\t0.0200\tGA2\n1\tTwin\t0.177\t8.00\t0.0200\tGA2\n");
}

// Merging records the database holds already: nothing new, the problem message, the
// file untouched; the records taken stay in memory until the next load.
TEST_F(ProjectileMergeTest, OnlyDuplicatesGiveTheMergeProblem) {
  LoadProjectileDb();
  const std::string disk = ReadBytes(ProjectileDbPath());
  EXPECT_EQ(MergeProjectileDatabase(MergeFile("\xEF\xBB\xBF" "1\tJSB Exact\t0.177\t8.44\t0.0195\tGA2\r\n"
                                              "2\tJSB Exact\t0.200\t13.50\t0.0300\tGA2\r\n")),
            0);
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0].title, "Database management");
  EXPECT_EQ(Messages()[0].text, std::string(MergeProblem) + "\r\n\r\nNothing was added: 2 lines taken, all duplicates.");
  EXPECT_EQ(ReadBytes(ProjectileDbPath()), disk);
  EXPECT_EQ(ProjectileDb.DbCount, 243);

  // beside refused lines, the count says that nothing was added, not only what was taken
  Messages().clear();
  EXPECT_EQ(MergeProjectileDatabase(MergeFile("1\tJSB Exact\t0.177\t8.44\t0.0195\tGA2\n"
                                              "1\tLight\t0.177\t-5\t0.0200\tGA2\n"
                                              "1\tJSB Exact\t0.177\t9.00\t0.0200\tG1\n")),
            0);
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0].text, std::string(MergeProblem) +
                                    "\r\n\r\nNothing was added: 2 lines taken, all duplicates, 1 refused:\r\n1 " +
                                    WeightOutside + " (line 2)");
  EXPECT_EQ(ReadBytes(ProjectileDbPath()), disk);
}

// A line whose record the database holds is a duplicate however its weight, BC or law
// differ: the database's record stays as it was, and so does one line of the file
// repeated.
TEST_F(ProjectileMergeTest, ADuplicateLeavesTheDatabasesRecordAsItIs) {
  LoadProjectileDb();
  const std::string path = MergeFile(
      "1\tJSB Exact\t0.177\t9.99\t0.0300\tG1\n1\tFresh\t0.177\t8.00\t0.0200\tGA2\n"
      "1\tFresh\t0.177\t8.50\t0.0200\tGA2\n");
  EXPECT_EQ(MergeProjectileDatabase(path), 1);
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0].text, Added(1) + "\r\n\r\n3 lines taken (2 duplicates).");
  const int64_t jsb = FindProjectile("JSB Exact", 0.177);
  EXPECT_EQ(ProjectileDb.DbWeight[jsb], 8.44f);
  EXPECT_EQ(DragLawName(ProjectileDb.DbDragLaw[jsb]), "GA2");
  EXPECT_EQ(ProjectileDb.DbWeight[FindProjectile("Fresh", 0.177)], 8.0f);
  EXPECT_EQ(LinesOnDisk(), 244);
}

// A name held with two calibres in one group keeps its twins apart after the sort;
// they are found all the same, and nothing is added twice.
TEST_F(ProjectileMergeTest, TwinsSeparatedBySortOrderAreFound) {
  LoadProjectileDb();
  EXPECT_EQ(MergeProjectileDatabase(MergeFile("5\tJSB Exact\t0.300\t47.00\t0.0420\tGA2\n")), 0);
  EXPECT_NE(Messages().back().text.find("Some records to be merged already exist."), std::string::npos);
  EXPECT_EQ(ProjectileDb.DbCount, 243);
  EXPECT_EQ(LinesOnDisk(), 243);
}

TEST_F(ProjectileMergeTest, ReadingStopsAbove400Records) {
  std::string ten;
  for (int i = 0; i < 10; ++i) ten += "Add" + std::to_string(i) + "\t0.22\t15\t0.03\tGA2\n";
  DbOf(398);
  EXPECT_EQ(MergeProjectileDatabase(MergeFile(ten)), 1);
  EXPECT_EQ(Messages().back().text,
            Added(3) + "\r\n\r\nReading stopped after line 3: the database is full (401 records).");
  EXPECT_EQ(ProjectileDb.DbCount, 401);

  // a database the merge called full stays full: the next merge takes nothing, as at
  // the capacity
  for (int held : {401, 402}) {
    SCOPED_TRACE(held);
    if (held == 402) DbOf(402);
    const std::string path = MergeFile(ten);
    EXPECT_EQ(MergeProjectileDatabase(path), 0);
    EXPECT_EQ(ProjectileDb.DbCount, held);
    EXPECT_EQ(LinesOnDisk(), held);
    EXPECT_EQ(Messages().back().text, NothingFrom(path, "Nothing was read: the database is full (" +
                                                            std::to_string(held) + " records)."));
  }

  // duplicates are not counted against the room: the database fills with new records
  DbOf(398);
  std::string twins;
  for (int i = 0; i < 5; ++i) twins += "Rec1000\t0.177\t8.44\t0.0195\tGA2\n";
  EXPECT_EQ(MergeProjectileDatabase(MergeFile(twins + ten)), 1);
  EXPECT_EQ(Messages().back().text, Added(3) + "\r\n\r\n8 lines taken (5 duplicates).\r\n\r\n"
                                               "Reading stopped after line 8: the database is full (401 records).");
  EXPECT_EQ(LinesOnDisk(), 401);

  // the line that fills the database is the last: nothing was left unread
  DbOf(398);
  EXPECT_EQ(MergeProjectileDatabase(MergeFile(ten.substr(0, ten.find("Add3")))), 1);
  EXPECT_EQ(Messages().back().text, Added(3));
}

// A file far larger than any database whose first lines fill the database is read
// only that far, one piece: here a sparse file of 300 MiB, past what a whole read would
// take.
// The bound is the bytes the whole process reads meanwhile, as the system counts them,
// against a megabyte: not what the merge says it read, nor its own piece size.
TEST_F(ProjectileMergeTest, ALargeFileIsReadOnlyUntilTheDatabaseIsFull) {
  std::string ten;
  for (int i = 0; i < 10; ++i) ten += "Add" + std::to_string(i) + "\t0.22\t15\t0.03\tGA2\n";
  DbOf(398);
  const std::string path = MergeFile(ten);
  std::filesystem::resize_file(path, std::uintmax_t{300} << 20);
  const int64_t megabyte = int64_t{1} << 20;
  int64_t before = BytesReadByTheProcess();
  ASSERT_GE(before, 0);
  EXPECT_EQ(CountFirstLineTabs(path), 4);
  EXPECT_LT(BytesReadByTheProcess() - before, megabyte);
  before = BytesReadByTheProcess();
  EXPECT_EQ(MergeProjectileDatabase(path), 1);
  EXPECT_LT(BytesReadByTheProcess() - before, megabyte);
  EXPECT_EQ(Messages().back().text,
            Added(3) + "\r\n\r\nReading stopped after line 3: the database is full (401 records).");
  EXPECT_EQ(ProjectileDb.DbCount, 401);
}

// A line longer than the database's line limit is refused and read past, never held,
// and the file is read once: a good line, then 64 MiB without a line end (a sparse
// file), and a good line after a long one with no final line end.
TEST_F(ProjectileMergeTest, AnOverlongLineIsReadPastOnce) {
  LoadProjectileDb();
  const std::string good = "Good\t0.177\t8\t0.02\tGA2\n";
  const std::string path = MergeFile(good);
  const std::uintmax_t size = std::uintmax_t{64} << 20;
  std::filesystem::resize_file(path, size);
  EXPECT_EQ(MergeProjectileDatabase(path), 1);
  EXPECT_EQ(MergeBytesRead(), static_cast<int64_t>(size));
  EXPECT_EQ(Messages().back().text,
            Added(1) + "\r\n\r\n1 line taken, 1 refused:\r\n1 longer than 4096 bytes (line 2)");

  // 4096 bytes is the longest line taken
  std::string name(4096 - std::string("\t0.177\t8\t0.02\tGA2").size(), 'n');
  const std::string longest = name + "\t0.177\t8\t0.02\tGA2";
  const std::string longer = "m" + longest;
  EXPECT_EQ(MergeProjectileDatabase(
                MergeFile(good + longer + "\r\n" + longer + "\r" + longest + "\nLast\t0.22\t15\t0.03\tGA2")),
            1);
  EXPECT_EQ(Messages().back().text,
            Added(2) + "\r\n\r\n3 lines taken (1 duplicate), 2 refused:\r\n"
                       "2 longer than 4096 bytes (the first on line 2)");
  EXPECT_GE(FindProjectile("Last", 0.22), 0);
}

// A CR LF whose CR ends one piece of the file and whose LF begins the next is one line
// end, as a CR alone there is: the line numbers in the message count it once.
TEST_F(ProjectileMergeTest, ALineEndSplitBetweenTwoReadsIsOne) {
  LoadProjectileDb();
  for (const std::string end : {"\r\n", "\r"}) {
    SCOPED_TRACE(end.size());
    std::string text = "#\t\t\t\t" + end;
    int lines = 1;
    while (text.size() + 200 < MergeReadBytes) {
      text += "# " + std::string(100, '.') + end;
      ++lines;
    }
    text += "#" + std::string(MergeReadBytes - 2 - text.size(), '.');  // its CR is the first piece's last byte
    text += end + "Light\t0.177\t3.9\t0.02\tGA2" + end + "Fresh\t0.177\t8\t0.02\tGA2" + end;
    ASSERT_EQ(text[MergeReadBytes - 1], '\r');
    const std::string path = MergeFile(text);
    EXPECT_EQ(MergeProjectileDatabase(path), 1);
    EXPECT_EQ(MergeBytesRead(), static_cast<int64_t>(text.size()));
    EXPECT_EQ(Messages().back().text, Added(1) + "\r\n\r\n1 line taken, 1 refused:\r\n1 " + WeightOutside +
                                          " (line " + std::to_string(lines + 2) + ")");
    LoadProjectileDb();
    DeleteProjectileRecord(FindProjectile("Fresh", 0.177));
    ASSERT_TRUE(SaveProjectileDb());
  }
}

// Lines in a single-byte encoding and lines with stray bytes merge as text, never
// as garbage that would not read back the same.
TEST_F(ProjectileMergeTest, Latin1AndHostileLines) {
  LoadProjectileDb();
  std::string text = "M\xFCller\t0.177\t8.00\t0.0200\tGA2\n";
  text += std::string("\x00\x01\t\xFF\t\t\t\n", 8) + "\t\t\t\t\n" + "Huge\t1e999\t1e999\t1e999\tZZZ\n";
  text += std::string(200000, 'x') + "\t0.177\t8\t0.02\tGA2\n";
  EXPECT_EQ(MergeProjectileDatabase(MergeFile(text)), 1);
  EXPECT_GE(FindProjectile("M\xC3\xBCller", 0.177), 0);
  for (int64_t i = 0; i < ProjectileDb.DbCount; ++i) EXPECT_TRUE(IsValidUtf8(ProjectileDb.DbName[i]));
}

// Every line of the table of lines, merged alone after a first line that sets the
// database's layout, is taken with the values the database's reader gives it, or refused
// with its reason (a line the reader takes may hold values the editor does not); taken,
// the same line without its group is taken alike.
TEST_F(ProjectileMergeTest, EveryLineOfTheTableIsMergedAsTheReaderReadsIt) {
  DbOf(2);
  const std::string disk = ReadBytes(ProjectileDbPath());
  // the record the database gained, "group|name|calibre|weight|BC|law"
  auto gained = [] {
    for (int64_t i = 0; i < ProjectileDb.DbCount; ++i) {
      const ProjectileDbRecord& db = ProjectileDb;
      if (db.DbName[i].rfind("Rec", 0) == 0) continue;
      return FormatInteger(db.DbGroup[i]) + "|" + db.DbName[i] + "|" + FormatReal(db.DbCalibre[i], 3) + "|" +
             FormatReal(db.DbWeight[i], 2) + "|" + FormatReal(db.DbBC[i], 4) + "|" + DragLawName(db.DbDragLaw[i]);
    }
    return std::string("none");
  };
  for (const d3test::ProjectileLineCase& c : d3test::ProjectileLineCases()) {
    SCOPED_TRACE(c.what);
    const bool taken = c.merged.empty();
    const std::string withoutGroup = c.line.substr(c.line.find('\t') + 1);
    for (const std::string& text : {"#\t\t\t\t\t\n" + c.line + "\n", withoutGroup + "\n"}) {
      if (!taken && text == withoutGroup + "\n") continue;
      WriteBytes(ProjectileDbPath(), disk);
      d3test::LetTheFileSettle();
      LoadProjectileDb();
      MergeAlone(text, c.merged, disk);
      if (!taken) continue;
      ASSERT_NE(c.record, nullptr);
      EXPECT_EQ(gained(), c.record);
    }
  }
}

// A merge whose save fails is not reported as merged, and the old file stays; the
// merged records are kept for the next save.
// A merge into a database that could not be written, could not be read or that another
// program wrote a moment ago is not reported as a success: the database file is left
// as it is, and the message says why.
TEST_F(ProjectileMergeTest, FailedSaveIsNotReportedAsSuccess) {
  enum Case { FullDisk, Unreadable, Settling };
  for (const Case c : {FullDisk, Unreadable, Settling}) {
    SCOPED_TRACE(c == FullDisk ? "a full disk" : c == Unreadable ? "a folder in the database's place" : "settling");
    TearDown();
    SetUp();
    LoadProjectileDb();
    if (c == Unreadable) {
      std::filesystem::remove(ProjectileDbPath());
      std::filesystem::create_directory(ProjectileDbPath());
    }
    if (c == Settling) {
      WriteBytes(ProjectileDbPath(), ReadBytes(ProjectileDbPath()));  // another program's, just now
    }
    const std::string disk = c == Unreadable ? std::string() : ReadBytes(ProjectileDbPath());
    const std::string path = MergeFile("Fresh\t0.177\t8.00\t0.0200\tGA2\n");
    int result = -1;
    if (c == FullDisk) {
      d3test::FileSizeLimit limit(4096);
      result = MergeProjectileDatabase(path);
    } else {
      result = MergeProjectileDatabase(path);
    }
    EXPECT_EQ(result, 0);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_NE(Messages()[0].text.find(ProjectileDbPath()), std::string::npos);
    if (c == Unreadable) {
      // nothing is merged into records the file could not give
      EXPECT_EQ(Messages()[0].title, "Projectile Database Not Read...");
      EXPECT_TRUE(std::filesystem::is_directory(ProjectileDbPath()));
      EXPECT_EQ(ProjectileDb.DbCount, 243);
      continue;
    }
    if (c == Settling) {
      EXPECT_NE(Messages()[0].text.find("(another program wrote it a moment ago)"), std::string::npos)
          << Messages()[0].text;
    }
    EXPECT_EQ(ReadBytes(ProjectileDbPath()), disk);
    EXPECT_EQ(ProjectileDb.DbCount, 244);
    EXPECT_TRUE(ProjectileDbOwed());
  }
}

}  // namespace
