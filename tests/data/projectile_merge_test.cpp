// Merging a tab-separated file into the projectile database: the two layouts, which
// lines are taken, duplicates, the record limit and the messages.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "data/projectile_db.h"
#include "data/projectile_merge.h"
#include "platform/base/text.h"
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
    LoadProjectileDb();
  }
  static std::string Added(int n) {
    return "Database additions merged successfully.\r\n\r\n" + std::to_string(n) + " New record" +
           (n > 1 ? "s" : "") + " added.";
  }
};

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
  EXPECT_EQ(Messages()[0].text, Added(3));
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

// A first line that is empty, a comment or has no TAB merges nothing and says nothing;
// a first line with another TAB count reads nothing but still runs the duplicate
// check, which then finds nothing new.
TEST_F(ProjectileMergeTest, FirstLineDecidesTheLayout) {
  LoadProjectileDb();
  const std::string disk = ReadBytes(ProjectileDbPath());
  for (const char* text : {"; comment\n1\tA\t0.177\t8\t0.02\tGA2\n", "\n1\tA\t0.177\t8\t0.02\tGA2\n", ""}) {
    EXPECT_EQ(MergeProjectileDatabase(MergeFile(text)), 0);
  }
  EXPECT_EQ(MergeProjectileDatabase(home_ + "/no such file.tsv"), 0);
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(MergeProjectileDatabase(MergeFile("a\tb\tc\td\n1\tA\t0.177\t8\t0.02\tGA2\n")), 0);
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0].text, MergeProblem);
  EXPECT_EQ(ReadBytes(ProjectileDbPath()), disk);
}

// The database layout wants a weight of at least 4 grains and keeps the group as
// written; the layout without group takes any weight and groups by calibre, and a
// calibre in no group (the gap between groups 1 and 2) counts as added but is not saved.
TEST_F(ProjectileMergeTest, WhichLinesAreTakenInEachLayout) {
  LoadProjectileDb();
  EXPECT_EQ(MergeProjectileDatabase(MergeFile("1\tLight\t0.177\t3.9\t0.0100\tGA2\n"
                                              "  # note\t\t\t\t\t\n"
                                              "1\tZero Cal\t0\t8\t0.01\tGA2\n"
                                              "4\tOdd Group\t0.177\t8.00\t0.0200\tGA2\n")),
            1);
  EXPECT_EQ(FindProjectile("Light", 0.177), -1);
  EXPECT_EQ(Messages().back().text, Added(1));
  LoadProjectileDb();
  int64_t odd = -1;
  for (int64_t i = 0; i < ProjectileDb.DbCount; ++i)
    if (ProjectileDb.DbName[i] == "Odd Group") odd = i;
  ASSERT_GE(odd, 0);
  EXPECT_EQ(ProjectileDb.DbGroup[odd], 4);

  EXPECT_EQ(MergeProjectileDatabase(MergeFile("  Light\t0.177\t3.9\t0.0100\tGA2  \n"
                                              "Twenty Two\t0.22\t15\t0.03\tGA2\n"
                                              "In A Gap\t0.1905\t1\t0.01\tG1\n")),
            1);
  EXPECT_EQ(Messages().back().text, Added(3));
  EXPECT_GE(FindProjectile("Light", 0.177), 0);
  EXPECT_EQ(ProjectileDb.DbGroup[FindProjectile("Twenty Two", 0.22)], 3);
  EXPECT_EQ(FindProjectile("In A Gap", 0.1905), -1);  // group 0: gone after the reload
}

// A line whose calibre or BC lies outside what the input fields take is refused in
// either layout, as a line without a number is: a calibre of 1e-30 (shown 0.000) or a
// negative BC, once chosen, would be put back with "Replaced Deleted Record..." at every
// refresh. The limits themselves are taken.
TEST_F(ProjectileMergeTest, ACalibreOrBcTheFieldsWouldNotTakeIsRefused) {
  LoadProjectileDb();
  const std::string disk = ReadBytes(ProjectileDbPath());
  const char* const refused[] = {
      "1\tTiny Calibre\t1e-30\t8.00\t0.0200\tGA2\n", "1\tBelow The Field\t0.05\t8.00\t0.0200\tGA2\n",
      "1\tNegative BC\t0.177\t8.00\t-0.0200\tGA2\n",  "Tiny Calibre\t1e-30\t8.00\t0.0200\tGA2\n",
      "Negative BC\t0.177\t8.00\t-0.02\tGA2\n",          "Huge Calibre\t1e30\t8.00\t0.0200\tGA2\n",
      "Huge BC\t0.177\t8.00\t5\tGA2\n",                    "Zero BC\t0.177\t8.00\t0\tGA2\n",
  };
  for (const char* line : refused) {
    SCOPED_TRACE(line);
    Messages().clear();
    EXPECT_EQ(MergeProjectileDatabase(MergeFile(line)), 0);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].text, MergeProblem);
    EXPECT_EQ(ReadBytes(ProjectileDbPath()), disk);
    EXPECT_EQ(ProjectileDb.DbCount, 243);
  }
  EXPECT_EQ(MergeProjectileDatabase(MergeFile("Low\t0.1\t8\t0.004\tGA2\nHigh\t1.0\t8\t1.2\tGA2\n")), 1);
  EXPECT_EQ(Messages().back().text, Added(2));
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
  EXPECT_EQ(Messages()[0].text, MergeProblem);
  EXPECT_EQ(ReadBytes(ProjectileDbPath()), disk);
  EXPECT_EQ(ProjectileDb.DbCount, 243);
}

// A name held with two calibres in one group keeps its twins apart after the sort,
// so they are not recognised and count as added.
TEST_F(ProjectileMergeTest, TwinsSeparatedBySortOrderAreKept) {
  LoadProjectileDb();
  EXPECT_EQ(MergeProjectileDatabase(MergeFile("5\tJSB Exact\t0.300\t47.00\t0.0420\tGA2\n")), 1);
  EXPECT_EQ(ProjectileDb.DbCount, 244);
}

TEST_F(ProjectileMergeTest, ReadingStopsAbove400Records) {
  std::string ten;
  for (int i = 0; i < 10; ++i) ten += "Add" + std::to_string(i) + "\t0.22\t15\t0.03\tGA2\n";
  DbOf(398);
  EXPECT_EQ(MergeProjectileDatabase(MergeFile(ten)), 1);
  EXPECT_EQ(Messages().back().text, Added(3));
  EXPECT_EQ(ProjectileDb.DbCount, 401);

  // already above the limit: one line is read and the merge stops; at capacity nothing is stored
  DbOf(401);
  EXPECT_EQ(MergeProjectileDatabase(MergeFile(ten)), 1);
  EXPECT_EQ(ProjectileDb.DbCount, 402);
  DbOf(402);
  EXPECT_EQ(MergeProjectileDatabase(MergeFile(ten)), 0);
  EXPECT_EQ(ProjectileDb.DbCount, 402);
  EXPECT_EQ(Messages().back().text, MergeProblem);
}

// A file far larger than any database whose first lines fill the database is read
// only that far: here a sparse file of 300 MiB, past what a whole read would take.
TEST_F(ProjectileMergeTest, ALargeFileIsReadOnlyUntilTheDatabaseIsFull) {
  std::string ten;
  for (int i = 0; i < 10; ++i) ten += "Add" + std::to_string(i) + "\t0.22\t15\t0.03\tGA2\n";
  DbOf(398);
  const std::string path = MergeFile(ten);
  std::filesystem::resize_file(path, std::uintmax_t{300} << 20);
  EXPECT_EQ(CountFirstLineTabs(path), 4);
  EXPECT_EQ(MergeProjectileDatabase(path), 1);
  EXPECT_EQ(Messages().back().text, Added(3));
  EXPECT_EQ(ProjectileDb.DbCount, 401);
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

// A merge whose save fails is not reported as merged, and the old file stays; the
// merged records are kept for the next save.
TEST_F(ProjectileMergeTest, FailedSaveIsNotReportedAsSuccess) {
  LoadProjectileDb();
  const std::string disk = ReadBytes(ProjectileDbPath());
  const std::string path = MergeFile("Fresh\t0.177\t8.00\t0.0200\tGA2\n");
  int result = -1;
  {
    d3test::FileSizeLimit limit(4096);
    result = MergeProjectileDatabase(path);
  }
  EXPECT_EQ(result, 0);
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_NE(Messages()[0].text.find(ProjectileDbPath()), std::string::npos);
  EXPECT_EQ(ReadBytes(ProjectileDbPath()), disk);
  EXPECT_EQ(ProjectileDb.DbCount, 244);
  EXPECT_TRUE(ProjectileDbOwed());
}

}  // namespace
