// The projectile database: the built-in copy, the file format, sorting, the record
// operations, the ties to the setup and the capacity edges.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cfloat>
#include <cmath>
#include <filesystem>
#include <ctime>
#include <functional>
#include <limits>
#include <map>
#include <set>
#include <string>

#include "data/projectile_db.h"
#include "data/projectile_merge.h"
#include "engine/drag.h"
#include "platform/base/text.h"
#include "resources/embedded.h"
#include "tests/data/projectile_lines.h"
#include "tests/data/projectile_test_home.h"
#include "tests/platform/hang_guard.h"
#include "tests/platform/unprivileged.h"

using d3test::Messages;
using d3test::ReadBytes;
using d3test::WriteBytes;

namespace {

class ProjectileDbTest : public d3test::TempHomeTest {
 protected:
  std::string BuiltIn() const {
    const EmbeddedFile* f = FindEmbeddedFile("projectiles/projectiles.tsv");
    return f ? std::string(reinterpret_cast<const char*>(f->data), f->size) : std::string();
  }
  // Another program writes the database, and its file holds still (TOLV looked at it).
  void WriteDb(const std::string& bytes) {
    WriteBytes(ProjectileDbPath(), bytes);
    d3test::LetTheFileSettle();
  }
  // Records held as they are typed, twins included (a file taken never gives any): the
  // lines of text, each a record of the file's layout.
  void HoldRecords(const std::string& text) {
    ProjectileDb.DbCount = 0;
    for (const std::string& line : SplitLines(text)) {
      ProjectileLineValues v;
      ASSERT_EQ(ReadProjectileLine(line, true, v), 0u) << line;
      ASSERT_TRUE(AddProjectileRecord(v.group, v.name, static_cast<float>(v.calibre), static_cast<float>(v.weight),
                                      static_cast<float>(v.bc), v.law));
    }
  }
  std::string Line(int64_t i) const {
    const ProjectileDbRecord& db = ProjectileDb;
    return FormatInteger(db.DbGroup[i]) + "|" + db.DbName[i] + "|" + FormatReal(db.DbCalibre[i], 3) + "|" +
           FormatReal(db.DbWeight[i], 2) + "|" + FormatReal(db.DbBC[i], 4) + "|" + DragLawName(db.DbDragLaw[i]);
  }
  // n plain records "1 P000 ..." of group 1, distinct names, as file text.
  static std::string Records(int n, const std::string& prefix = "P") {
    std::string s;
    for (int i = 0; i < n; ++i) {
      std::string num = std::to_string(i);
      s += "1\t" + prefix + std::string(4 - num.size(), '0') + num + "\t0.177\t8.44\t0.0195\tGA2\n";
    }
    return s;
  }
};

TEST_F(ProjectileDbTest, MissingFileIsWrittenFromTheBuiltInCopyAndLoaded) {
  ASSERT_FALSE(FileExists(ProjectileDbPath()));
  LoadProjectileDb();
  EXPECT_EQ(ReadBytes(ProjectileDbPath()), BuiltIn());
  ASSERT_EQ(ProjectileDb.DbCount, 243);
  EXPECT_EQ(Line(0), "1|AA Field|0.177|8.40|0.0195|GA2");
  EXPECT_EQ(ProjectileDb.DbGroupCount[0], 243);
  const int64_t perGroup[] = {109, 10, 85, 29, 10};
  for (int g = 1; g <= 5; ++g) EXPECT_EQ(ProjectileDb.DbGroupCount[g], perGroup[g - 1]) << "group " << g;
}

// The carried database: its size, its counts per drag law, its order, no twin records,
// values an input field would accept, and the telling rows.
TEST_F(ProjectileDbTest, BuiltInDatabaseHasTheExpectedShape) {
  const std::string text = BuiltIn();
  EXPECT_EQ(text.size(), 9585u);
  for (const char ch : text) ASSERT_TRUE(static_cast<unsigned char>(ch) < 0x80) << "ASCII only";
  ASSERT_EQ(text.back(), '\n');
  LoadProjectileDb();
  std::map<std::string, int> perLaw;
  std::set<std::string> keys;
  size_t longest = 0;
  for (int64_t i = 0; i < ProjectileDb.DbCount; ++i) {
    ++perLaw[DragLawName(ProjectileDb.DbDragLaw[i])];
    EXPECT_TRUE(keys.insert(FormatReal(ProjectileDb.DbCalibre[i], 3) + " " + ProjectileDb.DbName[i]).second)
        << Line(i);
    longest = std::max(longest, ProjectileDb.DbName[i].size());
    EXPECT_EQ(ProjectileDb.DbGroup[i], CalibreGroup(ProjectileDb.DbCalibre[i])) << Line(i);
    EXPECT_GE(ProjectileDb.DbWeight[i], 4.0f) << Line(i);
    EXPECT_LE(ProjectileDb.DbWeight[i], 1000.0f) << Line(i);
    EXPECT_GE(ProjectileDb.DbBC[i], 0.004f) << Line(i);
    EXPECT_LE(ProjectileDb.DbBC[i], 1.2f) << Line(i);
  }
  EXPECT_EQ(longest, 27u);
  EXPECT_EQ(perLaw, (std::map<std::string, int>{{"GA2", 167}, {"G1", 31}, {"SLG0", 19}, {"WC0", 13}, {"GS", 12},
                                                {"G7", 1}}));
  // already in the sorted order: a save writes the same bytes back
  ASSERT_TRUE(SaveProjectileDb());
  EXPECT_EQ(ReadBytes(ProjectileDbPath()), text);

  const char* telling[] = {
      "1|AA Field|0.177|8.40|0.0195|GA2",       "1|Ball|0.177|6.25|0.0285|GS",
      "1|JSB Exact|0.177|8.44|0.0195|GA2",      "1|RWS R10 Heavy|0.177|8.24|0.0105|WC0",
      "1|NOE BBT FN|0.183|39.00|0.1730|G7",     "2|5mm RRM|0.200|38.00|0.1030|G1",
      "3|100g Arrow|0.220|100.00|0.0400|G1",    "3|JSB Exact.|0.220|15.89|0.0280|GA2",
      "4|Ball|0.250|23.00|0.1049|GS",           "5|FX Hybrid Slug 44.50|0.300|44.50|0.0634|SLG0",
      "5|JSB Exact|0.300|47.00|0.0420|GA2",     "5|JSB Exact|0.350|81.00|0.0535|GA2",
      "5|Eun Jin 9mm|0.354|190.00|0.1440|GA2",
  };
  std::set<std::string> lines;
  for (int64_t i = 0; i < ProjectileDb.DbCount; ++i) lines.insert(Line(i));
  for (const char* row : telling) EXPECT_TRUE(lines.count(row)) << row;
  // "JSB Exact" lives in groups 1, 2, 3 and twice in 5, the 0.300 one first
  EXPECT_EQ(Line(FindProjectile("JSB Exact", 0.35)), "5|JSB Exact|0.300|47.00|0.0420|GA2");
  for (double cal : {0.177, 0.2, 0.22}) EXPECT_GE(FindProjectile("JSB Exact", cal), 0) << cal;
  EXPECT_EQ(FindProjectile("JSB Exact", 0.25), -1) << "no JSB Exact among the .25 pellets";
}

TEST_F(ProjectileDbTest, EveryBuiltInSetupProjectileIsInTheDatabaseWithItsValues) {
  LoadProjectileDb();
  struct Want { const char* name; double cal; const char* line; };
  const Want wants[] = {
      {"HMR V-Max", 0.170, "1|HMR V-Max|0.170|17.00|0.1260|G1"},
      {"JSB Exact", 0.177, "1|JSB Exact|0.177|8.44|0.0195|GA2"},
      {"JSB Exact", 0.200, "2|JSB Exact|0.200|13.50|0.0300|GA2"},
      {"JSB Exact", 0.220, "3|JSB Exact|0.220|15.90|0.0280|GA2"},
      {"JSB King", 0.250, "4|JSB King|0.250|25.40|0.0360|GA2"},
      {"LR SUB 40g", 0.220, "3|LR SUB 40g|0.220|40.00|0.1380|GA2"},
      {"WMR HP 50g", 0.220, "3|WMR HP 50g|0.220|50.00|0.1580|G1"},
      {"Arrow 300g", 0.400, "5|Arrow 300g|0.400|300.00|0.0552|G1"},
  };
  for (const Want& w : wants) {
    const int64_t i = FindProjectile(w.name, w.cal);
    ASSERT_GE(i, 0) << w.name;
    EXPECT_EQ(Line(i), w.line);
  }
}

// A calibre with more decimals than the file keeps takes the group of its value there:
// none falls between two groups.
TEST_F(ProjectileDbTest, CalibreGroupBoundsAreInclusiveInSinglePrecision) {
  const struct { double cal; int64_t group; } cases[] = {
      {0.0994, 0}, {0.0999, 1}, {0.100, 1}, {0.177, 1}, {0.19, 1},   {0.1904, 1}, {0.1905, 2}, {0.191, 2},
      {0.21, 2},   {0.2104, 2}, {0.2105, 3}, {0.211, 3}, {0.24, 3},   {0.2405, 4}, {0.241, 4},  {0.26, 4},
      {0.2604, 4}, {0.2605, 5}, {0.261, 5},  {5.0, 5},   {-0.2, 0},   {std::nan(""), 0},
      {std::numeric_limits<double>::infinity(), 5},
  };
  for (const auto& c : cases) EXPECT_EQ(CalibreGroup(c.cal), c.group) << c.cal;
}

// A record is six TAB-separated fields (blank ones after the last aside) with a group of
// 1 or more, whole numbers where numbers belong and a drag law; its values are not
// checked, so a record of an older file whose values lie outside today's limits stays as
// it is. Anything else never becomes a record. (More lines: tests/data/projectile_lines.h.)
TEST_F(ProjectileDbTest, OnlyLinesThatAreRecordsBecomeRecords) {
  const struct {
    const char* line;
    bool record;
  } lines[] = {
      {"1\tLower\t0.177\t8\t0.02\tga2", true},
      {"1\t  Padded  \t0.177\t8.5\t-1\tWC0", true},
      {"7\tOld Group\t0.05\t5000\t0\tG7", true},
      {"1\t\t0.177\t8\t0.02\tG1", true},
      {"1\tExp\t1.77e-1\t+8\t.02\tSLG1", true},
      {"ab", false},
      {"5\tX", false},
      {"1\tRifle Field Series", false},
      {"1\tPadded\t0.177\tabc\t-1\tWC0", false},
      {"1\tSpace\t0.177\t8\t0.02\tG7 ", true},
      {"3\tGL law\t0.22\t15\t0.03\tGL", true},
      {"1\tJSB Exact\t0.177\t8.44\t0.0195\tG", false},
      {"1\tJSB Exact\t0.177\t8.44\t0.0195\t", false},
      {"1\tNot a number\t0.177\tnan\t0.02\tG1", false},
      {"1\tHuge\t1e999\t8\t0.02\tG1", false},
      {"1\tTail\t0.177\t8.44x\t0.02\tG1", false},
      {"1.5\tFraction\t0.177\t8\t0.02\tG1", false},
      {"1\tSeven\t0.177\t8\t0.02\tG1\textra", false},
      {"1\tBin\x01\t0.177\t8\t0.02\tG1", true},
      {"5\t\x7f\x02\t0.000\t0.00\t0.0000\tG1", true},
      {"5\t\x7f\x02\t0.000\t0.00\x02\t0.0000\tG1", false},
      {"0\tNo Group\t0.177\t8\t0.02\tG1", false},
  };
  for (const auto& c : lines) EXPECT_EQ(IsProjectileRecordLine(c.line), c.record) << c.line;
  WriteDb(std::string(lines[0].line) + "\n" + lines[1].line + "\r\n" + lines[2].line + "\r" + lines[3].line + "\n" +
          lines[4].line);
  LoadProjectileDb();
  EXPECT_TRUE(Messages().empty());
  ASSERT_EQ(ProjectileDb.DbCount, 5);
  // sorted: group 1 by name, then 7
  EXPECT_EQ(Line(0), "1||0.177|8.00|0.0200|G1");
  EXPECT_EQ(Line(1), "1|Exp|0.177|8.00|0.0200|SLG1");
  EXPECT_EQ(Line(2), "1|Lower|0.177|8.00|0.0200|GA2");
  EXPECT_EQ(Line(3), "1|Padded|0.177|8.50|-1.0000|WC0");
  EXPECT_EQ(Line(4), "7|Old Group|0.050|5000.00|0.0000|G7");
}

// Every line of the table of lines, after a first record: a record is read with the
// values the table gives, without a word, and the saver writes it as a line that reads
// back, from a start, to the same record, and then to the same bytes; a line that is no
// record makes the file damaged: it is kept aside whole and the message names the line.
TEST_F(ProjectileDbTest, EveryLineOfTheTableIsReadAndWrittenBackAsItsRecord) {
  const std::string first = "1\tAA First\t0.177\t8.00\t0.0200\tGA2\n";
  const std::string aside = AppPaths.ProjectilesFolder + "projectiles (damaged 1).tsv";
  for (const d3test::ProjectileLineCase& c : d3test::ProjectileLineCases()) {
    SCOPED_TRACE(c.what);
    ForgetProjectileDbFile();
    std::filesystem::remove(aside);
    Messages().clear();
    WriteDb(first + c.line + "\n");
    LoadProjectileDb();
    if (c.record == nullptr) {
      EXPECT_EQ(ProjectileDb.DbCount, 1);
      EXPECT_EQ(Messages().size(), 1u);
      if (Messages().empty()) continue;
      EXPECT_EQ(Messages()[0].title, "Damaged Projectile Database...");
      EXPECT_NE(Messages()[0].text.find("holds a line that is no record (line 2)"), std::string::npos);
      EXPECT_EQ(ReadBytes(aside), first + c.line + "\n");
      continue;
    }
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(ProjectileDb.DbCount, 2);
    if (ProjectileDb.DbCount != 2) continue;
    const int64_t i = ProjectileDb.DbName[0] == "AA First" ? 1 : 0;
    EXPECT_EQ(Line(i), c.record);
    ProjectileDb.DbWeight[1 - i] = 9.0f;  // a change: a save of none writes nothing
    EXPECT_TRUE(SaveProjectileDb());
    EXPECT_TRUE(ListFolder(AppPaths.ProjectilesFolder, "projectiles (*").empty()) << "the file the start took is kept";
    const std::string saved = ReadBytes(ProjectileDbPath());
    EXPECT_NE(saved.find(ReplaceText(c.record, "|", "\t") + "\n"), std::string::npos) << saved;
    ForgetProjectileDbFile();
    LoadProjectileDb();
    EXPECT_EQ(ProjectileDb.DbCount, 2);
    EXPECT_EQ(Line(i), c.record);
    EXPECT_TRUE(SaveProjectileDb());
    EXPECT_EQ(ReadBytes(ProjectileDbPath()), saved);
    EXPECT_TRUE(Messages().empty());
    EXPECT_FALSE(std::filesystem::exists(aside));
  }
}

// A file that ends, without its line end, inside a line TOLV last wrote or read there is
// cut, also where what is left reads as a record ("GA2" cut to "GA"): the load keeps it
// aside and the record keeps its law. A last line without its line end that is a whole
// line of that version, or that no version read or written here began, stands as it is.
TEST_F(ProjectileDbTest, ALastLineCutToTheStartOfALineWrittenHereIsACut) {
  const std::string a = "1\tA\t0.177\t8.00\t0.0200\tG1\n";
  const std::string ga2 = "1\tLast\t0.177\t8.44\t0.0195\tGA2\n";
  const std::string ga = "1\tLast\t0.177\t8.44\t0.0195\tGA\n";
  enum Here { Read, Written, Nothing };
  const struct {
    const char* what;
    Here here;          // how TOLV came to know the file before it was cut
    std::string file;   // as TOLV knew it
    size_t cut;         // bytes cut off its end
    bool damaged;
    const char* law;    // of "Last" afterwards
  } cases[] = {
      {"GA2 cut to GA, read here", Read, a + ga2, 2, true, "GA2"},
      {"GA2 cut to GA, written here", Written, a + ga2, 2, true, "GA2"},
      {"GA2 cut to GA in a file written in another form", Read, a + " 1\tLast\t0.177\t8.44\t0.0195\tGA2\r\n", 3,
       true, "GA2"},
      {"only the line end cut", Read, a + ga2, 1, false, "GA2"},
      {"a law of GA, its line end cut", Written, a + ga, 1, false, "GA"},
      {"GA2 cut to GA with nothing read here", Nothing, a + ga2, 2, false, "GA"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    WriteDb(c.file);
    if (c.here != Nothing) LoadProjectileDb();
    if (c.here == Written) {
      ProjectileDb.DbWeight[FindProjectile("A", 0.177)] = 9.0f;
      ASSERT_TRUE(SaveProjectileDb());
    }
    const std::string cut = ReadBytes(ProjectileDbPath()).substr(0, ReadBytes(ProjectileDbPath()).size() - c.cut);
    WriteDb(cut);
    Messages().clear();
    LoadProjectileDb();
    const int64_t last = FindProjectile("Last", 0.177);
    EXPECT_GE(last, 0);
    if (last >= 0) {
      EXPECT_EQ(DragLawName(ProjectileDb.DbDragLaw[last]), c.law);
    }
    if (!c.damaged) {
      EXPECT_TRUE(Messages().empty());
      continue;
    }
    EXPECT_EQ(Messages().size(), 1u);
    if (Messages().empty()) continue;
    EXPECT_NE(Messages()[0].text.find("ends inside a line that is no whole record"), std::string::npos);
    EXPECT_EQ(ReadBytes(AppPaths.ProjectilesFolder + "projectiles (damaged 1).tsv"), cut);
  }
}

// Whatever a record holds (a name with control bytes from a merge, a value that is no
// number or an infinity from a setup), the saver writes a line the reader takes: a file
// TOLV wrote never reads as damaged and is never kept aside.
TEST_F(ProjectileDbTest, WhatTheSaverWritesReadsBackAsRecords) {
  WriteDb("2\tOther\t0.200\t13.50\t0.0300\tGA2\n");
  LoadProjectileDb();
  ASSERT_TRUE(AddProjectileRecord(1, "Bell\x07 Pellet", 0.177f, NAN, 0.02f, 5));
  ASSERT_TRUE(AddProjectileRecord(1, "Far", 0.177f, INFINITY, -INFINITY, 5));
  ProjectileDb.DbName[1] += "\x7f\x1b";
  ASSERT_TRUE(SaveProjectileDb());
  ForgetProjectileDbFile();
  LoadProjectileDb();
  EXPECT_TRUE(Messages().empty());
  EXPECT_FALSE(std::filesystem::exists(AppPaths.ProjectilesFolder + "projectiles (damaged 1).tsv"));
  ASSERT_EQ(ProjectileDb.DbCount, 3);
  EXPECT_EQ(Line(0), "1|Bell  Pellet|0.177|0.00|0.0200|GA2");
  EXPECT_EQ(ProjectileDb.DbName[1], "Far");
  EXPECT_EQ(ProjectileDb.DbWeight[1], FLT_MAX);
  EXPECT_EQ(ProjectileDb.DbBC[1], -FLT_MAX);
}

TEST_F(ProjectileDbTest, SaveWritesLawNamesAndDropsRecordsWithoutGroup) {
  WriteDb("");
  LoadProjectileDb();
  ASSERT_TRUE(AddProjectileRecord(1, "Glide", 0.177f, 8.0f, 0.02f, 9));     // GL
  ASSERT_TRUE(AddProjectileRecord(1, "Constant", 0.177f, 8.0f, 0.02f, 10)); // KCd
  ASSERT_TRUE(AddProjectileRecord(0, "Gap", 0.1905f, 8.0f, 0.02f, 5));
  ASSERT_TRUE(AddProjectileRecord(-3, "Negative", 0.177f, 8.0f, 0.02f, 5));
  ASSERT_TRUE(SaveProjectileDb());
  EXPECT_EQ(ReadBytes(ProjectileDbPath()),
            "1\tConstant\t0.177\t8.00\t0.0200\tG1\n1\tGlide\t0.177\t8.00\t0.0200\tG1\n");
  LoadProjectileDb();
  EXPECT_EQ(ProjectileDb.DbCount, 2);
  EXPECT_EQ(ProjectileDb.DbDragLaw[0], 0);
}

// Group first, then UTF-16 code units: capitals before small letters, Latin-1 letters
// after ASCII, a character beyond the basic plane (surrogates D800..DFFF) before U+FFFD;
// records of equal group and name keep their order.
TEST_F(ProjectileDbTest, SortOrdersByGroupThenUtf16NameAndIsStable) {
  HoldRecords("2\tb\t0.2\t1\t0\tG1\n1\talpha\t0.177\t1\t0\tG1\n1\tZulu\t0.177\t1\t0\tG1\n"
          "1\t\xC3\x89mile\t0.177\t1\t0\tG1\n1\t\xEF\xBF\xBD\t0.177\t1\t0\tG1\n1\t\xF0\x9F\x98\x80\t0.177\t1\t0\tG1\n"
          "1\tH&N\t0.177\t1\t0\tG1\n1\tJSB\t0.177\t1\t0\tG1\n1\tTwin\t0.177\t2\t0\tG1\n1\tTwin\t0.177\t1\t0\tG1\n"
          "1\tTwin\t0.177\t3\t0\tG1\n");
  SortProjectileDb();
  std::string order;
  for (int64_t i = 0; i < ProjectileDb.DbCount; ++i) order += ProjectileDb.DbName[i] + "/";
  EXPECT_EQ(order, "H&N/JSB/Twin/Twin/Twin/Zulu/alpha/\xC3\x89mile/\xF0\x9F\x98\x80/\xEF\xBF\xBD/b/");
  EXPECT_EQ(ProjectileDb.DbWeight[2], 2.0f);
  EXPECT_EQ(ProjectileDb.DbWeight[3], 1.0f);
  EXPECT_EQ(ProjectileDb.DbWeight[4], 3.0f);
}

TEST_F(ProjectileDbTest, FindMatchesGroupAndExactNameOnly) {
  LoadProjectileDb();
  EXPECT_GE(FindProjectile("JSB Exact", 0.177), 0);
  EXPECT_EQ(FindProjectile("jsb exact", 0.177), -1);
  EXPECT_EQ(FindProjectile("JSB Exact ", 0.177), -1);
  EXPECT_EQ(FindProjectile("JSB Exact", 0.1905), FindProjectile("JSB Exact", 0.200));  // 0.191 in the file
  EXPECT_EQ(ProjectileDb.DbCalibre[FindProjectile("JSB Exact", 0.18)], 0.177f);
}

TEST_F(ProjectileDbTest, CloneAppendsAFullStopAndDeleteShiftsDown) {
  LoadProjectileDb();
  const int64_t i = FindProjectile("JSB Exact", 0.177);
  for (int64_t k = 0; k < ProjectileDb.DbCount; ++k) ProjectileDb.DbRowToRecord[k] = 1000 + k;
  ASSERT_TRUE(CloneProjectileRecord(i));
  EXPECT_EQ(ProjectileDb.DbCount, 244);
  EXPECT_EQ(Line(i + 1), "1|JSB Exact.|0.177|8.44|0.0195|GA2");
  EXPECT_EQ(ProjectileDb.DbRowToRecord[i + 1], 1000 + i);
  EXPECT_EQ(ProjectileDb.DbRowToRecord[i + 2], 1000 + i + 1);
  ASSERT_TRUE(CloneProjectileRecord(i + 1));
  EXPECT_EQ(ProjectileDb.DbName[i + 2], "JSB Exact..");
  DeleteProjectileRecord(i + 1);
  DeleteProjectileRecord(i + 1);
  EXPECT_EQ(ProjectileDb.DbCount, 243);
  EXPECT_EQ(ProjectileDb.DbName[i + 1], "JSB Exact Beast");
  EXPECT_EQ(ProjectileDb.DbRowToRecord[i + 1], 1000 + i + 1);
  // indices outside the records change nothing
  EXPECT_FALSE(CloneProjectileRecord(-1));
  EXPECT_FALSE(CloneProjectileRecord(243));
  DeleteProjectileRecord(-1);
  DeleteProjectileRecord(243);
  EXPECT_EQ(ProjectileDb.DbCount, 243);
}

// Every pair equal in calibre and name goes, not only neighbours: a record of the same
// name and another calibre between them keeps no twin alive. The last of a run survives.
TEST_F(ProjectileDbTest, DuplicateRemovalFindsEveryPair) {
  HoldRecords("1\tA\t0.177\t1\t0\tG1\n1\tA\t0.177\t2\t0\tG1\n1\tA\t0.178\t3\t0\tG1\n1\tA\t0.177\t4\t0\tG1\n"
              "5\tJSB Exact\t0.300\t1\t0\tGA2\n5\tJSB Exact\t0.350\t2\t0\tGA2\n5\tJSB Exact\t0.300\t3\t0\tGA2\n");
  EXPECT_EQ(RemoveDuplicateProjectiles(), 3);
  ASSERT_EQ(ProjectileDb.DbCount, 4);
  EXPECT_EQ(Line(0), "1|A|0.178|3.00|0.0000|G1");
  EXPECT_EQ(Line(1), "1|A|0.177|4.00|0.0000|G1");
  EXPECT_EQ(Line(2), "5|JSB Exact|0.350|2.00|0.0000|GA2");
  EXPECT_EQ(Line(3), "5|JSB Exact|0.300|3.00|0.0000|GA2");
  EXPECT_EQ(RemoveDuplicateProjectiles(), 0);
}

// (An empty file is no deletion: see ProjectileFileRuleTest.)
TEST_F(ProjectileDbTest, EnsureAddsTheMissingSetupProjectileOnce) {
  WriteDb("2\tOther\t0.200\t13.50\t0.0300\tGA2\n");
  ::Setup.projectileName = "JSB Exact";
  EnsureCurrentProjectileInDb();
  ASSERT_EQ(ProjectileDb.DbCount, 2);
  EXPECT_EQ(Line(0), "1|JSB Exact|0.177|8.44|0.0195|GA2");
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0].title, "Replaced Deleted Record...");
  EXPECT_EQ(Messages()[0].text,
            "Replaced \"0.177, JSB Exact\"\rwhich had previously been deleted\r(but is used by the current setup).");
  EXPECT_EQ(Messages()[0].flags, 8);
  EnsureCurrentProjectileInDb();
  EXPECT_EQ(ProjectileDb.DbCount, 2);
  EXPECT_EQ(Messages().size(), 1u);
}

// A name that would not survive the file (TAB, line break, blanks at the ends, bytes
// that are not UTF-8) is cleaned in the setup first, so refresh after refresh finds it.
TEST_F(ProjectileDbTest, AwkwardSetupNamesDoNotMakeTheDatabaseGrow) {
  // the last in two pieces: "\x9Cber" would be one escape
  const char* names[] = {"Tab\tName", "Line\r\nBreak", "  Padded  ", "M\xFCller", ("\xC3\x9C" "ber \xE2\x82\xAC")};
  for (const char* name : names) {
    LoadProjectileDb();
    const int64_t before = ProjectileDb.DbCount;
    ::Setup.projectileName = name;
    for (int refresh = 0; refresh < 3; ++refresh) EnsureCurrentProjectileInDb();
    EXPECT_EQ(ProjectileDb.DbCount, before + 1) << name;
    EXPECT_TRUE(IsValidUtf8(::Setup.projectileName));
    EXPECT_EQ(::Setup.projectileName.find_first_of("\t\r\n"), std::string::npos);
  }
  EXPECT_EQ(Messages().size(), 5u);
  LoadProjectileDb();
  EXPECT_GE(FindProjectile("M\xC3\xBCller", 0.177), 0);
  EXPECT_GE(FindProjectile("Line  Break", 0.177), 0);
}

// A name that would make a line past the reader's limit (a setup's projectile, a merge)
// is cut between characters, so that the saved database reads back, with the name as cut.
TEST_F(ProjectileDbTest, OverlongNamesAreCutSoTheSavedFileReadsBack) {
  const std::string euros = std::string(ProjectileNameLimit - 1, 'a') + "\xE2\x82\xAC\xE2\x82\xAC";
  const struct {
    const char* what;
    std::string name;
    std::string kept;
  } cases[] = {
      {"at the limit", std::string(ProjectileNameLimit, 'n'), std::string(ProjectileNameLimit, 'n')},
      {"far beyond", std::string(200000, 'x'), std::string(ProjectileNameLimit, 'x')},
      {"a character across the limit", euros, std::string(ProjectileNameLimit - 1, 'a')},
      {"a space at the cut", std::string(ProjectileNameLimit - 1, 's') + "  tail", std::string(ProjectileNameLimit - 1, 's')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(CleanProjectileName(c.name), c.kept);
    ResetProjectileDb();
    ::Setup.projectileName = c.name;
    ::Setup.CAL = 1.0e30f;  // the longest numbers the saver writes
    ::Setup.WT = -3.0e38f;
    ::Setup.BC = 3.0e38f;
    EnsureCurrentProjectileInDb();
    LoadProjectileDb();
    EXPECT_FALSE(ProjectileDbReadFailed()) << ProjectileDbRefusal();
    EXPECT_GE(FindProjectile(c.kept, ::Setup.CAL), 0);
  }
}

// A single-byte file from an older version reads as Latin-1; the save writes UTF-8,
// which reads back to the same names. A plain ASCII file stays byte for byte.
TEST_F(ProjectileDbTest, Latin1FileIsReadAndNamesRoundTripAsUtf8) {
  WriteDb("1\tM\xFCller Sp\xE9" "cial\t0.177\t8.00\t0.0200\tGA2\n");
  LoadProjectileDb();
  ASSERT_EQ(ProjectileDb.DbCount, 1);
  EXPECT_EQ(ProjectileDb.DbName[0], "M\xC3\xBCller Sp\xC3\xA9" "cial");
  AddProjectileRecord(1, "Z Added", 0.177f, 9.0f, 0.02f, 5);  // a change: a save of none writes nothing
  ASSERT_TRUE(SaveProjectileDb());
  const std::string saved = ReadBytes(ProjectileDbPath());
  EXPECT_EQ(saved, "1\tM\xC3\xBCller Sp\xC3\xA9" "cial\t0.177\t8.00\t0.0200\tGA2\n1\tZ Added\t0.177\t9.00\t0.0200\tGA2\n");
  LoadProjectileDb();
  ASSERT_TRUE(SaveProjectileDb());
  EXPECT_EQ(ReadBytes(ProjectileDbPath()), saved);
}

TEST_F(ProjectileDbTest, ByteOrderMarkAndCrLfAreRead) {
  WriteDb("\xEF\xBB\xBF" "1\tFirst\t0.177\t8.00\t0.0200\tGA2\r\n1\tSecond\t0.177\t8.00\t0.0200\tGA2\r\n");
  LoadProjectileDb();
  ASSERT_EQ(ProjectileDb.DbCount, 2);
  EXPECT_EQ(Line(0), "1|First|0.177|8.00|0.0200|GA2");
}

// The arrays hold 402 records. A longer file loads its first 402; the rest is kept
// aside and written back, so a save loses nothing. Adding beyond 402 is refused.
TEST_F(ProjectileDbTest, CapacityEdges) {
  for (int n : {400, 401, 402}) {
    WriteDb(Records(n));
    LoadProjectileDb();
    EXPECT_EQ(ProjectileDb.DbCount, n);
    const bool room = n < DbCapacity;
    EXPECT_EQ(CloneProjectileRecord(0), room) << n;
    EXPECT_EQ(ProjectileDb.DbCount, room ? n + 1 : n);
  }
  const std::string big = Records(410);
  WriteDb(big);
  LoadProjectileDb();
  EXPECT_EQ(ProjectileDb.DbCount, DbCapacity);
  EXPECT_FALSE(AddProjectileRecord(1, "More", 0.177f, 8, 0.02f, 5));
  ::Setup.projectileName = "Not There";
  EnsureCurrentProjectileInDb();  // no room: nothing added, nothing stored past the end
  EXPECT_EQ(ProjectileDb.DbCount, DbCapacity);
  ASSERT_TRUE(SaveProjectileDb());
  EXPECT_EQ(ReadBytes(ProjectileDbPath()), big);

  // lines past the capacity that another program added since the read stay at a save
  WriteDb(Records(402));
  LoadProjectileDb();
  ProjectileDb.DbWeight[0] = 9.0f;
  WriteDb(big);
  ASSERT_TRUE(SaveProjectileDb());
  std::string expected = big;
  expected.replace(expected.find("8.44"), 4, "9.00");
  EXPECT_EQ(ReadBytes(ProjectileDbPath()), expected);
}

TEST_F(ProjectileDbTest, UpdateFromSetupFollowsTheSwitch) {
  LoadProjectileDb();
  ::Setup.projectileName = "JSB Exact";
  ::Setup.CAL = 0.177f;
  ::Setup.BC = 0.0250f;
  ::Setup.WT = 9.0f;
  ::Setup.CURVE = 9;  // GL: stored as G1
  AppSettings.AutoUpdateDB = 0;
  UpdateProjectileDbFromSetup();
  EXPECT_EQ(Line(FindProjectile("JSB Exact", 0.177)), "1|JSB Exact|0.177|8.44|0.0195|GA2");
  AppSettings.AutoUpdateDB = 1;
  UpdateProjectileDbFromSetup();
  EXPECT_EQ(Line(FindProjectile("JSB Exact", 0.177)), "1|JSB Exact|0.177|9.00|0.0250|G1");
  EXPECT_TRUE(Messages().empty());
  ::Setup.projectileName = "Brand New";
  UpdateProjectileDbFromSetup();
  EXPECT_GE(FindProjectile("Brand New", 0.177), 0);
  EXPECT_EQ(Messages().size(), 1u);
}

// Hostile lines: binary bytes, huge and odd numbers, absurd groups, a very long name.
TEST_F(ProjectileDbTest, HostileFileLoadsWithoutHarm) {
  std::string bytes = "\x00\x01\x02\xFF\xFE\n99999999999999999999999\tBig\t1e999\tnan\tinf\tSLG0\n-7\tNeg\t-1\t-1\t-1\t\n";
  bytes += "1\t" + std::string(ProjectileDbLineLimit - 30, 'N') + "\t0.177\t8\t0.02\tGA2\n\t\t\t\t\t\t\t\t\n\r\r\r\n";
  for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
  WriteDb(bytes);
  LoadProjectileDb();
  EXPECT_LE(ProjectileDb.DbCount, DbCapacity);
  for (int64_t i = 0; i < ProjectileDb.DbCount; ++i) EXPECT_TRUE(IsValidUtf8(ProjectileDb.DbName[i]));
  ASSERT_TRUE(SaveProjectileDb());
  LoadProjectileDb();
  RemoveDuplicateProjectiles();
  CountProjectilesByGroup();
}

// A write that fails part-way leaves the old file as it was and says so.
TEST_F(ProjectileDbTest, InterruptedSaveLeavesTheOldFileIntact) {
  LoadProjectileDb();
  const std::string before = ReadBytes(ProjectileDbPath());
  ASSERT_TRUE(CloneProjectileRecord(0));
  bool saved = true;
  {
    d3test::FileSizeLimit limit(4096);
    saved = SaveProjectileDb();
  }
  EXPECT_FALSE(saved);
  EXPECT_EQ(ReadBytes(ProjectileDbPath()), before);
}

// A database file that is there but cannot be read (here: too large to be one) leaves
// the records empty, and no save may then replace the user's file with that. Nothing
// was put back into the file, so no "Replaced Deleted Record..." claims it was.
TEST_F(ProjectileDbTest, UnreadableFileIsNeverOverwritten) {
  WriteDb("1\tKeep Me\t0.177\t8.00\t0.0200\tGA2\n");
  std::filesystem::resize_file(ProjectileDbPath(), std::uintmax_t{300} << 20);  // sparse
  EnsureCurrentProjectileInDb();
  EXPECT_TRUE(ProjectileDbReadFailed());
  EXPECT_TRUE(Messages().empty());
  EXPECT_FALSE(SaveProjectileDb());
  EXPECT_EQ(std::filesystem::file_size(ProjectileDbPath()), std::uintmax_t{300} << 20);
  WriteDb("1\tKeep Me\t0.177\t8.00\t0.0200\tGA2\n");
  LoadProjectileDb();
  EXPECT_FALSE(ProjectileDbReadFailed());
  EXPECT_TRUE(SaveProjectileDb());
}

// A file past the size limit, or with a line past the line limit, is no database: it is
// refused whole, naming the limit, before any record is filled; nothing is saved over
// it and nothing claims a record was put back. A file right at both limits is read.
TEST_F(ProjectileDbTest, FileOrLinePastTheLimitIsRefusedAndKept) {
  const std::string good = "1\tKeep Me\t0.177\t8.00\t0.0200\tGA2\n";
  // a record line of exactly `bytes` bytes without its LF
  auto lineOf = [](int64_t bytes) {
    const std::string tail = "\t0.177\t8.00\t0.0200\tGA2";
    return "1\t" + std::string(static_cast<size_t>(bytes) - 2 - tail.size(), 'L') + tail + "\n";
  };
  // good lines, then blank lines up to exactly `bytes` bytes
  auto fileOf = [&](int64_t bytes) {
    std::string s = good + Records(500);
    s += std::string(static_cast<size_t>(bytes) - s.size(), '\n');
    return s;
  };
  const struct {
    const char* what;
    std::string bytes;
    const char* refusal;  // "" when read
    int64_t count;
  } cases[] = {
      {"a line at the limit", good + lineOf(ProjectileDbLineLimit), "", 2},
      {"a line one byte longer", good + lineOf(ProjectileDbLineLimit + 1) + good, "line 2 is longer than 4096 bytes", 0},
      {"a CR LF line at the limit", good + lineOf(ProjectileDbLineLimit).insert(ProjectileDbLineLimit, "\r"), "", 2},
      {"a file at the limit", fileOf(ProjectileDbByteLimit), "", DbCapacity},
      {"a file one byte larger", fileOf(ProjectileDbByteLimit + 1), "it is larger than 2 MiB", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ForgetProjectileDbFile();  // as at a start: nothing held
    WriteDb(c.bytes);
    LoadProjectileDb();
    EXPECT_EQ(ProjectileDbRefusal(), c.refusal);
    EXPECT_EQ(ProjectileDbReadFailed(), *c.refusal != '\0');
    EXPECT_EQ(ProjectileDb.DbCount, c.count);
    if (*c.refusal == '\0') continue;
    EnsureCurrentProjectileInDb();  // the setup's projectile is missing and would be put back
    EXPECT_FALSE(SaveProjectileDb());
    EXPECT_EQ(ReadBytes(ProjectileDbPath()), c.bytes);
    EXPECT_TRUE(Messages().empty());
  }
  WriteDb(good);
  LoadProjectileDb();
  EXPECT_EQ(ProjectileDbRefusal(), "");
  EXPECT_FALSE(ProjectileDbReadFailed());
}

// A load of the version of the file the last load read, with the records as it left
// them, reads nothing; a file written since, or records changed in memory, are read again.
TEST_F(ProjectileDbTest, UnchangedFileIsNotReadAgain) {
  const timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
  auto settle = [&] {
    ASSERT_EQ(::utimensat(AT_FDCWD, ProjectileDbPath().c_str(), old, 0), 0);
    d3test::LetTheFileSettle();
  };
  LoadProjectileDb();  // writes the built-in database
  settle();
  int64_t reads = ProjectileDbReadCount();
  auto readsSince = [&] {
    const int64_t n = ProjectileDbReadCount() - reads;
    reads = ProjectileDbReadCount();
    return n;
  };
  LoadProjectileDb();
  EXPECT_EQ(readsSince(), 1);  // the stamp changed
  LoadProjectileDb();
  EnsureCurrentProjectileInDb();
  LoadProjectileDb();
  EXPECT_EQ(readsSince(), 0);
  EXPECT_EQ(ProjectileDb.DbCount, 243);
  ProjectileDb.DbWeight[3] = 99.0f;
  LoadProjectileDb();
  EXPECT_EQ(readsSince(), 1);
  EXPECT_NE(ProjectileDb.DbWeight[3], 99.0f);
  // another program's file, fresh: not read until it has held still for the settle time
  WriteBytes(ProjectileDbPath(), "1\tOnly\t0.177\t8.00\t0.0200\tGA2\n");
  LoadProjectileDb();
  LoadProjectileDb();
  EXPECT_EQ(readsSince(), 0);
  EXPECT_EQ(ProjectileDb.DbCount, 243);
  d3test::PassSettleTime();
  LoadProjectileDb();
  LoadProjectileDb();
  EXPECT_EQ(readsSince(), 1);
  EXPECT_EQ(ProjectileDb.DbCount, 1);
}

// A file dated ahead of the clock (by a machine whose clock runs ahead, or given a date
// to come) is read once like any other, not at every load for as long as the date lies ahead.
TEST_F(ProjectileDbTest, FileDatedAheadIsNotReadAtEveryLoad) {
  const int64_t now = static_cast<int64_t>(::time(nullptr));
  const struct {
    const char* what;
    int64_t seconds;
  } cases[] = {{"a year ahead", now + 365 * 86400}, {"in the year 5138", int64_t{100000000000}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes(ProjectileDbPath(), "1\tAhead\t0.177\t8.00\t0.0200\tGA2\n");
    const timespec ahead[2] = {{static_cast<time_t>(c.seconds), 0}, {static_cast<time_t>(c.seconds), 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, ProjectileDbPath().c_str(), ahead, 0), 0);
    d3test::LetTheFileSettle();
    const int64_t reads = ProjectileDbReadCount();
    for (int i = 0; i < 3; ++i) LoadProjectileDb();
    EXPECT_EQ(ProjectileDbReadCount() - reads, 1);
    ASSERT_EQ(ProjectileDb.DbCount, 1);
    EXPECT_EQ(ProjectileDb.DbName[0], "Ahead");
  }
}

// A rewrite in place of the same size that puts the old modification time back (as a
// copy that keeps times does) is another version of the file: the next load reads it.
TEST_F(ProjectileDbTest, SameSizeRewriteKeepingTheTimeIsRead) {
  const timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
  WriteDb("1\tFirst\t0.177\t8.00\t0.0200\tGA2\n");
  ASSERT_EQ(::utimensat(AT_FDCWD, ProjectileDbPath().c_str(), old, 0), 0);
  LoadProjectileDb();
  const int64_t reads = ProjectileDbReadCount();
  LoadProjectileDb();
  ASSERT_EQ(ProjectileDbReadCount(), reads);  // settled: the stamp alone tells
  struct stat before {};
  ASSERT_EQ(::stat(ProjectileDbPath().c_str(), &before), 0);
  WriteDb("1\tOther\t0.177\t8.00\t0.0200\tGA2\n");  // same size, same file
  ASSERT_EQ(::utimensat(AT_FDCWD, ProjectileDbPath().c_str(), old, 0), 0);
  d3test::LetTheFileSettle();
  struct stat after {};
  ASSERT_EQ(::stat(ProjectileDbPath().c_str(), &after), 0);
  ASSERT_EQ(after.st_ino, before.st_ino);
  ASSERT_EQ(after.st_size, before.st_size);
  LoadProjectileDb();
  ASSERT_EQ(ProjectileDb.DbCount, 1);
  EXPECT_EQ(ProjectileDb.DbName[0], "Other");
}

// A save after another program changed the file since it was read here keeps what
// that program did (a line added, a line removed, a record changed) along with what
// was done here (a record changed, deleted, added). Of a record changed on both sides
// the version typed here is written, never both: the file as the other program left it
// is kept whole beside the database, and said. A file that has become unreadable by then
// is not written over.
TEST_F(ProjectileDbTest, SaveKeepsChangesMadeElsewhereSinceTheRead) {
  auto line = [](const std::string& name, const std::string& weight) {
    return "1\t" + name + "\t0.177\t" + weight + "\t0.0200\tGA2\n";
  };
  WriteDb(line("A", "8.00") + line("B", "8.00") + line("C", "8.00") + line("D", "8.00") + line("G", "8.00"));
  LoadProjectileDb();
  // here: B and G weigh 9, C is deleted, E is added
  ProjectileDb.DbWeight[FindProjectile("B", 0.177)] = 9.0f;
  ProjectileDb.DbWeight[FindProjectile("G", 0.177)] = 9.0f;
  DeleteProjectileRecord(FindProjectile("C", 0.177));
  ASSERT_TRUE(AddProjectileRecord(1, "E", 0.177f, 8.0f, 0.02f, 5));
  // elsewhere: A and G weigh 7, D is deleted, F is added
  const std::string elsewhere =
      line("A", "7.00") + line("B", "8.00") + line("C", "8.00") + line("G", "7.00") + line("F", "8.00");
  WriteDb(elsewhere);
  ASSERT_TRUE(SaveProjectileDb());
  const std::string merged = line("A", "7.00") + line("B", "9.00") + line("E", "8.00") + line("F", "8.00") + line("G", "9.00");
  EXPECT_EQ(ReadBytes(ProjectileDbPath()), merged);
  EXPECT_EQ(ProjectileDb.DbCount, 5);
  const std::string kept = AppPaths.ProjectilesFolder + "projectiles (changed 1).tsv";
  EXPECT_EQ(ReadBytes(kept), elsewhere);
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0].title, "Projectile Changed Elsewhere...");
  EXPECT_EQ(Messages()[0].text, "\rAnother program or another copy of TOLV has changed\r\"0.177, G\"\rin\r" +
                                    ProjectileDbPath() +
                                    "\rwhich TOLV had changed too. TOLV keeps its own version of that record and "
                                    "has kept the file as the other side left it, as\r" + kept + ".");
  // the records in memory are the file's: a second save changes nothing
  ASSERT_TRUE(SaveProjectileDb());
  EXPECT_EQ(ReadBytes(ProjectileDbPath()), merged);

  // a file grown past the limit, or given a line past the line limit, since the read is
  // not written over
  const std::string longLine = merged + "1\t" + std::string(5000, 'L') + "\t0.177\t8.00\t0.0200\tGA2\n";
  const struct {
    const char* what;
    std::string bytes;
    const char* refusal;
  } spoilt[] = {
      {"past the size limit", merged + std::string(static_cast<size_t>(ProjectileDbByteLimit), '\n'),
       "it is larger than 2 MiB"},
      {"a line past the line limit", longLine, "line 6 is longer than 4096 bytes"},
  };
  for (const auto& c : spoilt) {
    SCOPED_TRACE(c.what);
    WriteDb(merged);
    LoadProjectileDb();
    WriteDb(c.bytes);
    ProjectileDb.DbWeight[0] = 10.0f;
    EXPECT_FALSE(SaveProjectileDb());
    EXPECT_EQ(ProjectileDbSaveRefusal(), c.refusal);
    EXPECT_EQ(ReadBytes(ProjectileDbPath()), c.bytes);
  }
}

// Another copy of TOLV, as a child process: it starts, deletes or changes records in
// Select Projectile and closes it. True when its Close wrote.
static bool CloseInAnotherCopy(const std::function<void()>& act) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    ForgetProjectileDbFile();
    LoadProjectileDb();
    act();
    ::_exit(SaveProjectileDb() ? 0 : 1);
  }
  int status = 0;
  return pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The database file as it was when the last message box was shown.
std::string& DatabaseAtTheBox() {
  static std::string bytes;
  return bytes;
}
int RecordMessageAndTheDatabase(const std::string& title, const std::string& text, int flags) {
  DatabaseAtTheBox() = ReadBytes(ProjectileDbPath());
  return d3test::RecordMessage(title, text, flags);
}

// Two copies of TOLV show the same records; each deletes or changes some of them in
// Select Projectile, the other copy closes first and this copy last. Nothing typed is
// lost: a record changed on either side ends in the database changed, the version typed
// here where both changed it, even where the other side deleted it; and what each side
// did to a record changed on both is said in the copy whose Close finds it, in one box
// that names the records, what the other side did and, when TOLV's version stood over
// the other side's, the file as the other side left it, kept beside the database. The box
// comes once the database holds what it says: a kill while it is open loses nothing.
TEST_F(ProjectileDbTest, ARecordDeletedInOneCopyAndChangedInAnotherStaysChangedAndIsSaid) {
  enum Act { Keep, Change, Delete };
  struct Record {
    const char* name;
    Act here, there;
    const char* ends;  // its weight in the database after this copy's Close; nullptr: none
  };
  const struct {
    const char* what;
    std::vector<Record> records;
    std::string said;  // "<db>" the database, "<kept>" the file kept beside it; "" nothing
  } rows[] = {
      {"changed in both", {{"AA Field", Change, Change, "9.99"}},
       "\rAnother program or another copy of TOLV has changed\r\"0.177, AA Field\"\rin\r<db>\rwhich TOLV had changed "
       "too. TOLV keeps its own version of that record and has kept the file as the other side left it, as\r<kept>."},
      {"deleted by the copy that closed first, changed here", {{"AA Field", Change, Delete, "9.99"}},
       "\rAnother program or another copy of TOLV has deleted\r\"0.177, AA Field\"\rfrom\r<db>\rwhich TOLV had "
       "changed. TOLV keeps its own version of that record and has kept the file as the other side left it, as\r"
       "<kept>."},
      {"changed by the copy that closed first, deleted here", {{"AA Field", Delete, Change, "7.77"}},
       "\rAnother program or another copy of TOLV has changed\r\"0.177, AA Field\"\rin\r<db>\rwhich TOLV had "
       "deleted. TOLV keeps the other side's version of that record."},
      {"each at once",
       {{"AA Field", Change, Change, "9.99"},
        {"AA Field Heavy", Change, Delete, "9.99"},
        {"AA Field Plus", Delete, Change, "7.77"},
        {"H&N Baracuda", Delete, Change, "7.77"}},
       "\rAnother program or another copy of TOLV has changed\r\"0.177, AA Field\"\rin\r<db>\rwhich TOLV had changed "
       "too.\rThe other side has deleted\r\"0.177, AA Field Heavy\"\rwhich TOLV had changed. TOLV keeps its own "
       "version of those records and has kept the file as the other side left it, as\r<kept>.\rThe other side has "
       "changed\r\"0.177, AA Field Plus\"\r\"0.177, H&N Baracuda\"\rwhich TOLV had deleted. TOLV keeps the other "
       "side's version of those records."},
      {"deleted in both", {{"AA Field", Delete, Delete, nullptr}}, ""},
      {"deleted by the other copy only", {{"AA Field", Keep, Delete, nullptr}}, ""},
      {"changed by the other copy only", {{"AA Field", Keep, Change, "7.77"}}, ""},
      {"deleted here only", {{"AA Field", Delete, Keep, nullptr}}, ""},
      {"changed here, deleted by the other copy, whose change of another record is taken",
       {{"AA Field", Change, Delete, "9.99"}, {"AA Field Heavy", Keep, Change, "7.77"}},
       "\rAnother program or another copy of TOLV has deleted\r\"0.177, AA Field\"\rfrom\r<db>\rwhich TOLV had "
       "changed. TOLV keeps its own version of that record and has kept the file as the other side left it, as\r"
       "<kept>."},
  };
  // what a copy does to the records in its list
  const auto act = [](const std::vector<Record>& records, bool here) {
    for (const Record& r : records) {
      const int64_t i = FindProjectile(r.name, 0.177);
      ASSERT_GE(i, 0) << r.name;
      const Act a = here ? r.here : r.there;
      if (a == Change) ProjectileDb.DbWeight[i] = here ? 9.99f : 7.77f;
      if (a == Delete) DeleteProjectileRecord(i);
    }
  };
  // the weight a file's line gives the record; "" when it holds none
  const auto weightIn = [](const std::string& file, const std::string& name) {
    const size_t at = ("\n" + file).find("\n1\t" + name + "\t0.177\t");
    return at == std::string::npos ? std::string() : TextField(file.substr(at, file.find('\n', at) - at), 4, "\t");
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    TearDown();
    SetUp();
    LoadProjectileDb();  // this copy starts and opens Select Projectile
    ASSERT_TRUE(CloseInAnotherCopy([&] { act(row.records, false); }));
    const std::string left = ReadBytes(ProjectileDbPath());  // as the other copy left it
    act(row.records, true);  // its list still shows what the other copy changed
    d3test::LetTheFileSettle();
    Messages().clear();
    DatabaseAtTheBox().clear();
    SetMessageBoxHook(RecordMessageAndTheDatabase);
    ASSERT_TRUE(SaveProjectileDb());  // this copy's Close
    SetMessageBoxHook(d3test::RecordMessage);
    const std::string written = ReadBytes(ProjectileDbPath());
    for (const Record& r : row.records) {
      EXPECT_EQ(weightIn(written, r.name), r.ends ? r.ends : "") << r.name;
    }
    const std::string kept = AppPaths.ProjectilesFolder + "projectiles (changed 1).tsv";
    const bool keeps = row.said.find("<kept>") != std::string::npos;
    EXPECT_EQ(std::filesystem::exists(kept), keeps);
    if (keeps) {
      EXPECT_TRUE(ReadBytes(kept) == left) << "not the file as the other copy left it";
    }
    std::string said = row.said;
    for (const auto& [mark, is] : {std::pair<std::string, std::string>{"<db>", ProjectileDbPath()}, {"<kept>", kept}}) {
      if (const size_t at = said.find(mark); at != std::string::npos) said.replace(at, mark.size(), is);
    }
    EXPECT_EQ(Messages().size(), said.empty() ? 0u : 1u);
    if (!said.empty() && Messages().size() == 1) {
      EXPECT_EQ(Messages()[0].title, "Projectile Changed Elsewhere...");
      EXPECT_EQ(Messages()[0].text, said);
      EXPECT_TRUE(DatabaseAtTheBox() == written) << "the box came before the database held what it says";
    }
    // the records held are the file's: the next Close writes and says nothing
    Messages().clear();
    EXPECT_TRUE(SaveProjectileDb());
    EXPECT_EQ(ReadBytes(ProjectileDbPath()), written);
    EXPECT_TRUE(Messages().empty()) << Messages()[0].text;
  }
}

// The records owed beside the database, as a box found them ("" when none).
std::string& OwedAtTheBox() {
  static std::string owed;
  return owed;
}
int RecordMessageAndTheOwed(const std::string& title, const std::string& text, int flags) {
  OwedAtTheBox() = ReadBytes(AppPaths.ProjectilesFolder + "projectiles (unsaved 1).tsv" + KeptMark);
  return d3test::RecordMessage(title, text, flags);
}
bool LooksBoxEndAsked = false;

// A look (a redraw's load) finds another copy's change of a record this copy changed too
// and has not written yet: TOLV's version, which the box says it keeps, is on disk beside
// the database before the box waits, so that a kill while it is open loses nothing it
// names. Answered, that copy goes and the records stay owed; closed by an end, it is the
// quit's, which drops it once the database holds them.
TEST_F(ProjectileDbTest, TheRecordsALooksBoxSaysTOLVKeepsAreOnDiskBeforeItWaits) {
  for (const bool ended : {false, true}) {
    SCOPED_TRACE(ended ? "the box closed by an end" : "the box answered");
    TearDown();
    SetUp();
    const std::string owed = AppPaths.ProjectilesFolder + "projectiles (unsaved 1).tsv" + KeptMark;
    LoadProjectileDb();
    ASSERT_TRUE(CloseInAnotherCopy([] { ProjectileDb.DbWeight[FindProjectile("AA Field", 0.177)] = 7.77f; }));
    ProjectileDb.DbWeight[FindProjectile("AA Field", 0.177)] = 9.99f;  // typed here
    SaveProjectileDb();  // held: the other copy's file has not held still yet
    ASSERT_TRUE(ProjectileDbOwed());
    d3test::LetTheFileSettle();
    Messages().clear();
    OwedAtTheBox().clear();
    LooksBoxEndAsked = ended;
    SetMessageReachedNobodyHook([] { return LooksBoxEndAsked; });
    SetMessageBoxHook(RecordMessageAndTheOwed);
    LoadProjectileDb();
    SetMessageBoxHook(d3test::RecordMessage);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].title, "Projectile Changed Elsewhere...");
    EXPECT_NE(OwedAtTheBox().find("\tAA Field\t0.177\t9.99"), std::string::npos) << "not on disk: " << OwedAtTheBox();
    EXPECT_EQ(std::filesystem::exists(owed), ended);
    EXPECT_TRUE(ProjectileDbOwed());
    Messages().clear();
    CheckProjectileDbAtQuit();
    SetMessageReachedNobodyHook(nullptr);
    EXPECT_NE(ReadBytes(ProjectileDbPath()).find("\tAA Field\t0.177\t9.99"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(owed)) << "left beside a database that holds them";
    EXPECT_FALSE(std::filesystem::exists(AppPaths.ProjectilesFolder + "projectiles (unsaved 2).tsv" + KeptMark));
  }
}

// Another copy changed or deleted records this copy changed too, and its file cannot be
// kept beside the database (every name taken): this copy's Close writes nothing over that
// file, names no kept file and keeps its own version owed; what it took back (a record
// it deleted that the other side changed) is said all the same. Once a name is free, the
// next save keeps the other side's file and writes this copy's version.
TEST_F(ProjectileDbTest, AClashWhoseOtherSideCannotBeKeptWritesNothingOverIt) {
  enum Act { Keep, Change, Delete };
  struct Record {
    const char* name;
    Act here, there;
  };
  const struct {
    const char* what;
    std::vector<Record> records;
    const char* said;  // the box while nothing can be kept; "" none
  } rows[] = {
      {"changed in both", {{"AA Field", Change, Change}}, ""},
      {"changed here, deleted there", {{"AA Field", Change, Delete}}, ""},
      {"each at once",
       {{"AA Field", Change, Change}, {"AA Field Heavy", Change, Delete}, {"AA Field Plus", Delete, Change}},
       "\rAnother program or another copy of TOLV has changed\r\"0.177, AA Field Plus\"\rin\r<db>\rwhich TOLV had "
       "deleted. TOLV keeps the other side's version of that record."},
  };
  const std::string folder = AppPaths.ProjectilesFolder;
  for (int n = 1; n <= 9999; ++n) WriteBytes(folder + "projectiles (changed " + std::to_string(n) + ").tsv", "");
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    ForgetProjectileDbFile();
    WriteDb(BuiltIn());
    LoadProjectileDb();  // this copy opens Select Projectile
    ASSERT_TRUE(CloseInAnotherCopy([&] {
      for (const Record& r : row.records) {
        const int64_t i = FindProjectile(r.name, 0.177);
        if (r.there == Change) ProjectileDb.DbWeight[i] = 7.77f;
        if (r.there == Delete) DeleteProjectileRecord(i);
      }
    }));
    const std::string left = ReadBytes(ProjectileDbPath());
    for (const Record& r : row.records) {
      const int64_t i = FindProjectile(r.name, 0.177);
      ASSERT_GE(i, 0) << r.name;
      if (r.here == Change) ProjectileDb.DbWeight[i] = 9.99f;
      if (r.here == Delete) DeleteProjectileRecord(i);
    }
    d3test::LetTheFileSettle();
    Messages().clear();
    EXPECT_FALSE(SaveProjectileDb());
    EXPECT_TRUE(ReadBytes(ProjectileDbPath()) == left) << "the other side's edit written over";
    EXPECT_TRUE(ProjectileDbOwed());
    EXPECT_NE(ProjectileDbSaveRefusal().find("could not be kept beside it"), std::string::npos);
    std::string said = row.said;
    if (const size_t at = said.find("<db>"); at != std::string::npos) said.replace(at, 4, ProjectileDbPath());
    std::string shown;
    for (const auto& m : Messages()) shown += m.text + "\n";
    ASSERT_EQ(Messages().size(), said.empty() ? 0u : 1u) << shown;
    if (!said.empty()) {
      EXPECT_EQ(Messages()[0].text, said);
    }

    // a name free again: the next save keeps the file and writes this copy's version
    const std::string kept = folder + "projectiles (changed 1).tsv";
    std::filesystem::remove(kept);
    d3test::PassSettleTime();
    Messages().clear();
    EXPECT_TRUE(SaveProjectileDb());
    EXPECT_TRUE(ReadBytes(kept) == left);
    EXPECT_NE(ReadBytes(ProjectileDbPath()).find("1\tAA Field\t0.177\t9.99\t"), std::string::npos);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_NE(Messages()[0].text.find("has kept the file as the other side left it, as\r" + kept + "."),
              std::string::npos)
        << Messages()[0].text;
    WriteBytes(kept, "");
  }
}

// A file that lost records it held when it was read here and is now empty or ends
// inside a line was damaged: the next load (a refresh) or save (the window's Close) keeps
// it aside whole, writes the records held, with any whole line the file gained and the
// change made here, in its place, and says so. A file that lost records but ends with
// its line end, or whose last line is a whole record, is taken as it is, without a word.
TEST_F(ProjectileDbTest, EmptiedOrCutFileIsKeptAsideAndTheRecordsHeldWritten) {
  const std::string builtIn = BuiltIn();
  const std::string gained = "1\tGained\t0.177\t8.00\t0.0200\tGA2\n";
  const std::string cut = builtIn.substr(0, 4000);
  const std::string wholeLines = builtIn.substr(0, builtIn.rfind('\n', 4000) + 1);
  const struct {
    const char* what;
    std::string bytes;
    bool atSave;
    int64_t count;
    const char* said;  // nullptr: no message
  } cases[] = {
      {"emptied, then a refresh", "", false, 243,
       "\ris empty.\rIt lacks 243 of the 243 records it held when TOLV last read or wrote it."},
      {"emptied, then a save", "", true, 243, "\ris empty."},
      {"cut at 4000 bytes, then a refresh", cut, false, 243, "It lacks 142 of the 243 records"},
      {"cut at 4000 bytes, then a save", cut, true, 243, "\rends inside a line that is no whole record."},
      {"a line gained, then cut", gained + cut, true, 244, "\rends inside a line that is no whole record."},
      {"whole lines left", wholeLines, false, 101, nullptr},
      {"no last line end", builtIn.substr(0, builtIn.size() - 1), false, 243, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    WriteDb(builtIn);
    LoadProjectileDb();
    const int64_t edited = FindProjectile("JSB Exact", 0.177);
    if (c.atSave) ProjectileDb.DbWeight[edited] = 9.0f;  // a change made here
    WriteDb(c.bytes);
    Messages().clear();
    if (c.atSave) {
      EXPECT_TRUE(SaveProjectileDb());
    } else {
      EnsureCurrentProjectileInDb();
    }
    d3test::PassSettleTime();
    LoadProjectileDb();
    EXPECT_EQ(ProjectileDb.DbCount, c.count);
    const std::string aside = AppPaths.ProjectilesFolder + "projectiles (damaged 1).tsv";
    if (c.said == nullptr) {
      EXPECT_TRUE(Messages().empty());
      EXPECT_FALSE(std::filesystem::exists(aside));
      continue;
    }
    // an empty file is kept by a second name while TOLV runs, for its program's late write
    const bool empty = c.bytes.empty();
    EXPECT_EQ(ReadBytes(aside), c.bytes);
    EXPECT_EQ(ProjectileDb.DbWeight[FindProjectile("JSB Exact", 0.177)], c.atSave ? 9.0f : 8.44f);
    EXPECT_EQ(FindProjectile("Gained", 0.177) >= 0, c.count == 244);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].title, "Damaged Projectile Database...");
    EXPECT_NE(Messages()[0].text.find(c.said), std::string::npos) << Messages()[0].text;
    const std::string written = "has written the " + std::to_string(c.count) +
                                " records it holds" +
                                (c.atSave ? ", with the changes made since," : "") + " to\r" + ProjectileDbPath() + ".";
    const std::string keptEmpty = "\runtil the program that emptied it has ended its write there, and ";
    EXPECT_NE(Messages()[0].text.find(empty ? "\r\rTOLV keeps that empty file as\r" + aside + keptEmpty + written
                                            : "TOLV has kept that file as it is, as\r" + aside + "\rand " + written),
              std::string::npos)
        << Messages()[0].text;
    // the same damage once more: a file of the same bytes is kept once, an empty one by a
    // second name of its own
    WriteDb(c.bytes);
    Messages().clear();
    EnsureCurrentProjectileInDb();
    const std::string second = AppPaths.ProjectilesFolder + "projectiles (damaged 2).tsv";
    EXPECT_EQ(std::filesystem::exists(second), empty);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_NE(Messages()[0].text.find(empty ? "\r\rTOLV keeps that empty file as\r" + second + keptEmpty
                                            : "\r\rTOLV kept a file with the same bytes before, as\r" + aside +
                                                  "\rand has written"),
              std::string::npos)
        << Messages()[0].text;
    // a second name stays past the quit, for its program's late write; an empty one that
    // nobody wrote into goes at the next start, silently
    d3test::PassSettleTime();
    LoadProjectileDb();
    CheckProjectileDbAtQuit();
    EXPECT_TRUE(std::filesystem::exists(aside));
    ForgetProjectileDbFile();
    LoadProjectileDb();
    EXPECT_EQ(std::filesystem::exists(aside), !empty);
    EXPECT_FALSE(std::filesystem::exists(second));
    EXPECT_EQ(Messages().size(), 1u);
  }
}

// At a start, a file cut before the setup's projectile is kept aside and its whole
// records written, as said; the setup's projectile, which it lacked, is then added, and
// that is said too, with the count the file then holds: no count goes unsaid.
TEST_F(ProjectileDbTest, TheSetupsProjectileAddedAfterADamagedFileIsSaidWithTheCount) {
  const std::string builtIn = BuiltIn();
  const size_t jsb = builtIn.find("1\tJSB Exact\t0.177\t");
  ASSERT_NE(jsb, std::string::npos);
  const std::string cut = builtIn.substr(0, jsb + 5);
  const int64_t whole = static_cast<int64_t>(CountText(cut, "\n"));
  WriteDb(cut);
  ::Setup.projectileName = "JSB Exact";
  ::Setup.CAL = 0.177f;
  EnsureCurrentProjectileInDb();
  EXPECT_EQ(static_cast<int64_t>(CountText(ReadBytes(ProjectileDbPath()), "\n")), whole + 1);
  ASSERT_EQ(Messages().size(), 2u);
  EXPECT_NE(Messages()[0].text.find("has written the " + std::to_string(whole) + " whole records it holds to\r"),
            std::string::npos)
      << Messages()[0].text;
  EXPECT_EQ(Messages()[1].title, "Damaged Projectile Database...");
  EXPECT_EQ(Messages()[1].text, "\rThe projectile of the current setup\r\"0.177, JSB Exact\"\rwas not among the records "
                                "written in place of the damaged file.\rTOLV has added it:\r" +
                                    ProjectileDbPath() + "\rnow holds " + std::to_string(whole + 1) + " records.");
  EnsureCurrentProjectileInDb();
  EXPECT_EQ(Messages().size(), 2u);
}

// TOLV knows its own writes, on the real clock: a load right after a save (a refresh,
// Backup's own look, Select Projectile opening) takes the file TOLV just wrote as its own,
// so a Backup, a Restore, a Reset, a Merge or a second save that comes at once is done
// (none is refused as "another program wrote it a moment ago"), and a Reset with no
// backup is followed by the backup of what it wrote.
TEST_F(ProjectileDbTest, ASaveFollowedAtOnceByAnyCommandIsDoneOnTheRealClock) {
  enum Next { Load, Backup, Restore, Reset, ResetThenBackup, Merge, SecondSave };
  const char* const names[] = {"a load", "Backup", "Restore", "Reset", "Reset, then Backup (no backup to restore)",
                               "Merge", "a second save"};
  const std::string builtIn = BuiltIn();
  for (Next next : {Load, Backup, Restore, Reset, ResetThenBackup, Merge, SecondSave}) {
    SCOPED_TRACE(names[next]);
    TearDown();
    SetUp();
    LoadProjectileDb();  // the start writes the built-in database
    if (next == Restore) {
      ASSERT_TRUE(BackupProjectileDb());
    }
    ProjectileDb.DbWeight[FindProjectile("JSB Exact", 0.177)] = 8.55f;
    ASSERT_TRUE(SaveProjectileDb());
    LoadProjectileDb();  // a refresh, at once
    std::string why;
    switch (next) {
      case Load:
        ProjectileDb.DbWeight[FindProjectile("JSB Exact", 0.177)] = 8.66f;
        EXPECT_TRUE(SaveProjectileDb());
        EXPECT_NE(ReadBytes(ProjectileDbPath()).find("JSB Exact\t0.177\t8.66\t"), std::string::npos);
        break;
      case Backup:
        EXPECT_TRUE(BackupProjectileDb(&why)) << why;
        EXPECT_NE(ReadBytes(ProjectileDbBackupPath()).find("JSB Exact\t0.177\t8.55\t"), std::string::npos);
        break;
      case Restore:
        EXPECT_TRUE(RestoreProjectileDbFromBackup(&why)) << why;
        EXPECT_EQ(ReadBytes(ProjectileDbPath()), builtIn);
        break;
      case Reset:
      case ResetThenBackup:
        EXPECT_TRUE(ResetProjectileDb(&why)) << why;
        EXPECT_EQ(ReadBytes(ProjectileDbPath()), builtIn);
        if (next == Reset) break;
        std::filesystem::remove(ProjectileDbBackupPath());
        EXPECT_TRUE(BackupProjectileDb(&why)) << why;
        EXPECT_EQ(ReadBytes(ProjectileDbBackupPath()), builtIn);
        break;
      case Merge:
        WriteBytes(home_ + "/merge.tsv", "Merged In\t0.177\t9.30\t0.0230\tGA2\n");
        EXPECT_EQ(MergeProjectileDatabase(home_ + "/merge.tsv"), 1) << (Messages().empty() ? "" : Messages()[0].text);
        EXPECT_NE(ReadBytes(ProjectileDbPath()).find("Merged In"), std::string::npos);
        break;
      case SecondSave:
        ProjectileDb.DbWeight[FindProjectile("JSB Exact", 0.177)] = 8.66f;
        EXPECT_TRUE(SaveProjectileDb());
        LoadProjectileDb();
        ProjectileDb.DbWeight[FindProjectile("JSB Exact", 0.177)] = 8.77f;
        EXPECT_TRUE(SaveProjectileDb());
        EXPECT_NE(ReadBytes(ProjectileDbPath()).find("JSB Exact\t0.177\t8.77\t"), std::string::npos);
        break;
    }
    EXPECT_FALSE(ProjectileDbOwed()) << ProjectileDbSaveRefusal();
    EXPECT_EQ(why, "");
  }
}

// At a start after another program emptied the database, the setup's projectile is
// written in the empty file's place at once (the file is not left empty).
TEST_F(ProjectileDbTest, AStartAfterAnEmptiedFileWritesTheSetupsProjectile) {
  LoadProjectileDb();
  WriteBytes(ProjectileDbPath(), "");
  ForgetProjectileDbFile();
  ::Setup.projectileName = "JSB Exact";
  ::Setup.CAL = 0.177f;
  EnsureCurrentProjectileInDb();  // the start
  EXPECT_NE(ReadBytes(ProjectileDbPath()).find("JSB Exact\t0.177\t"), std::string::npos);
  EXPECT_FALSE(ProjectileDbOwed()) << ProjectileDbSaveRefusal();
}

TEST_F(ProjectileDbTest, BackupRestoreAndReset) {
  LoadProjectileDb();
  ASSERT_TRUE(BackupProjectileDb());
  EXPECT_EQ(ReadBytes(ProjectileDbBackupPath()), BuiltIn());
  WriteDb("1\tOnly\t0.177\t8.00\t0.0200\tGA2\n");
  ASSERT_TRUE(RestoreProjectileDbFromBackup());
  EXPECT_EQ(ProjectileDb.DbCount, 243);
  // a backup the reader would refuse is not copied over the database
  const std::string only = "1\tOnly\t0.177\t8.00\t0.0200\tGA2\n";
  for (const std::string& bad : {only + "1\t" + std::string(5000, 'x') + "\n", only + std::string(3 << 20, '\n')}) {
    WriteDb(only);
    WriteBytes(ProjectileDbBackupPath(), bad);
    d3test::LetTheFileSettle(ProjectileDbBackupPath());
    EXPECT_FALSE(RestoreProjectileDbFromBackup());
    EXPECT_EQ(ReadBytes(ProjectileDbPath()), only);
    EXPECT_EQ(ProjectileDb.DbCount, 1);
  }
  WriteDb("1\tOnly\t0.177\t8.00\t0.0200\tGA2\n");
  ASSERT_TRUE(ResetProjectileDb());
  EXPECT_EQ(ReadBytes(ProjectileDbPath()), BuiltIn());
  EXPECT_EQ(ProjectileDb.DbCount, 243);
  // a database whose every record the user deleted is no backup: the one there stays
  WriteBytes(ProjectileDbBackupPath(), BuiltIn());
  ProjectileDb.DbCount = 0;
  ASSERT_TRUE(SaveProjectileDb());
  ASSERT_EQ(ReadBytes(ProjectileDbPath()), "");
  std::string why;
  EXPECT_FALSE(BackupProjectileDb(&why));
  EXPECT_EQ(why, "the database holds no record");
  EXPECT_TRUE(ReadBytes(ProjectileDbBackupPath()) == BuiltIn());
}

}  // namespace

// A FIFO in the database's place is refused at once: no wait, no records, no save,
// no built-in copy written over it.
TEST_F(ProjectileDbTest, FifoInPlaceOfTheFileIsRefusedWithoutWaiting) {
  ASSERT_TRUE(MakeFifo(ProjectileDbPath()));
  {
    HangGuard guard({ProjectileDbPath()});
    LoadProjectileDb();
    EXPECT_EQ(ProjectileDb.DbCount, 0);
    EnsureCurrentProjectileInDb();
    EXPECT_FALSE(guard.Finish()) << "the database reader waited on the FIFO";
  }
  EXPECT_TRUE(ProjectileDbReadFailed());
  EXPECT_FALSE(SaveProjectileDb());
  EXPECT_TRUE(std::filesystem::is_fifo(ProjectileDbPath()));
  EXPECT_TRUE(Messages().empty());
}

// A database that could not be read is read again at the next load, though its stamp
// is the same: mending its permissions changes no size or time.
TEST_F(ProjectileDbTest, AFileMadeReadableAgainIsReadAtTheNextLoad) {
  OpenFoldersFor(home_ + "/", AppPaths.ProjectilesFolder);
  EXPECT_TRUE(CheckAsUnprivilegedUser([] {
    const std::string path = ProjectileDbPath();
    if (!WriteFileBytes(path, std::string("1\tOnly\t0.177\t8.00\t0.0200\tGA2\n"))) return false;
    const timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
    if (::utimensat(AT_FDCWD, path.c_str(), old, 0) != 0 || ::chmod(path.c_str(), 0) != 0) return false;
    LoadProjectileDb();
    const bool refused = ProjectileDbReadFailed() && ProjectileDb.DbCount == 0;
    if (::chmod(path.c_str(), 0644) != 0) return false;
    d3test::LetTheFileSettle();
    LoadProjectileDb();
    return refused && !ProjectileDbReadFailed() && ProjectileDb.DbCount == 1;
  }));
}

// A database the user made read-only is not replaced, and nothing claims a record
// was put back into it.
TEST_F(ProjectileDbTest, ReadOnlyFileIsNotReplaced) {
  WriteDb("1\tKeep Me\t0.177\t8.00\t0.0200\tGA2\n");
  std::filesystem::permissions(ProjectileDbPath(), std::filesystem::perms::owner_read |
                                                       std::filesystem::perms::group_read |
                                                       std::filesystem::perms::others_read);
  EnsureCurrentProjectileInDb();  // "JSB Exact" is missing and would be put back
  EnsureCurrentProjectileInDb();
  EXPECT_EQ(ReadBytes(ProjectileDbPath()), "1\tKeep Me\t0.177\t8.00\t0.0200\tGA2\n");
  EXPECT_FALSE(ProjectileDbOwed());
  // the addition is held, not owed, and said once
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0].title, "projectiles.tsv Maintenence");
  EXPECT_EQ(Messages()[0].text.find("\rThe projectile of the current setup\r\"0.177, JSB Exact\"\ris not in the "
                                    "projectile database\r" + ProjectileDbPath() + "\rwhich TOLV may not write ("),
            0u)
      << Messages()[0].text;
  EXPECT_NE(Messages()[0].text.find(").\r\rTOLV holds it while it runs and writes nothing there."), std::string::npos);
}

// Records owed after a refused write are not dropped by a restore or a reset: they are
// written first and kept with the database the command replaces; while they cannot be
// written, the command is refused and they stay owed.
TEST_F(ProjectileDbTest, RestoreAndResetKeepTheRecordsOwed) {
  const std::string builtIn = BuiltIn();
  for (const bool reset : {false, true}) {
    SCOPED_TRACE(reset ? "reset" : "restore");
    TearDown();
    SetUp();
    LoadProjectileDb();
    WriteBytes(ProjectileDbBackupPath(), builtIn + "1\tBacked Up\t0.177\t9.10\t0.0210\tGA2\n");
    d3test::LetTheFileSettle(ProjectileDbBackupPath());
    ProjectileDb.DbWeight[FindProjectile("JSB Exact", 0.177)] = 8.55f;
    std::string why;
    std::string kept;
    auto command = [&] { return reset ? ResetProjectileDb(&why, &kept) : RestoreProjectileDbFromBackup(&why, &kept); };
    SimulateDiskSpace(0);
    EXPECT_FALSE(SaveProjectileDb());
    EXPECT_FALSE(command());
    SimulateDiskSpace(-1);
    EXPECT_NE(why.find("No space left on device"), std::string::npos) << why;
    EXPECT_TRUE(ProjectileDbOwed());
    EXPECT_EQ(ReadBytes(ProjectileDbPath()), builtIn);
    EXPECT_TRUE(command()) << why;
    EXPECT_FALSE(ProjectileDbOwed());
    EXPECT_EQ(kept, AppPaths.ProjectilesFolder + "projectiles (replaced 1).tsv" + KeptMark);  // till said
    EXPECT_NE(ReadBytes(kept).find("JSB Exact\t0.177\t8.55\t"), std::string::npos);
    EXPECT_EQ(FindProjectile("Backed Up", 0.177) >= 0, !reset);
  }
}

// A database the user made read-only, as an ordinary user meets it: the Close of Select
// Projectile with nothing typed writes nothing and is refused nothing, and session after
// session nothing is owed, written beside it or said. A setup's projectile it lacks is
// held, not owed: the Close writes nothing and is refused nothing, no quit writes it
// beside, and it is said once a session.
TEST_F(ProjectileDbTest, AReadOnlyDatabaseOwesNothingItHolds) {
  OpenFoldersFor(home_ + "/", AppPaths.ProjectilesFolder);
  const std::string builtIn = BuiltIn();
  EXPECT_TRUE(CheckAsUnprivilegedUser([&] {
    const std::string path = ProjectileDbPath();
    if (!WriteFileBytes(path, builtIn) || ::chmod(path.c_str(), 0444) != 0) return false;
    auto copies = [] { return ListFolder(AppPaths.ProjectilesFolder, "projectiles (unsaved *).tsv").size(); };
    // a start, a refresh, Select Projectile's Close and the quit
    auto session = [] {
      ForgetProjectileDbFile();
      EnsureCurrentProjectileInDb();
      const bool closed = SaveProjectileDb();
      CheckProjectileDbAtQuit();
      return closed;
    };
    for (int i = 0; i < 3; ++i) {
      if (!session() || ProjectileDbOwed() || !ProjectileDbSaveRefusal().empty()) return false;
    }
    if (!Messages().empty() || copies() != 0 || ReadBytes(path) != builtIn) return false;
    ::Setup.projectileName = "Not In The File";
    for (int i = 0; i < 3; ++i) {
      if (!session() || ProjectileDbOwed()) return false;
    }
    if (Messages().size() != 3 || copies() != 0 || ReadBytes(path) != builtIn ||
        Messages()[2].text.find("\"0.177, Not In The File\"\ris not in the projectile database") ==
            std::string::npos) {
      return false;
    }
    // another program cuts the file: a refresh with nothing typed says no changes made
    Messages().clear();
    if (::chmod(path.c_str(), 0644) != 0 || !WriteFileBytes(path, builtIn.substr(0, 4000))) return false;
    d3test::LetTheFileSettle();
    LoadProjectileDb();
    return Messages().size() == 1 && Messages()[0].text.find("has written the ") != std::string::npos &&
           Messages()[0].text.find("with the changes made since") == std::string::npos;
  }));
}

// A load reads the file again whenever it changed, and puts back whatever was changed in
// memory since; only a load that would make the very same records takes them as they are.
TEST_F(ProjectileDbTest, LoadFollowsTheFileAndUndoesChangesInMemory) {
  const std::string two = "1\tB\t0.177\t8\t0.02\tGA2\n1\tA\t0.177\t9\t0.03\tGA2\n";
  struct Change {
    const char* what;
    void (*apply)();
    const char* file;  // written after the change; nullptr: the file stays
    int64_t count;
    const char* first;
  };
  const Change changes[] = {
      {"nothing", [] {}, nullptr, 2, "1|A|0.177|9.00|0.0300|GA2"},
      {"a weight in memory", [] { ProjectileDb.DbWeight[0] = 50.0f; }, nullptr, 2, "1|A|0.177|9.00|0.0300|GA2"},
      {"a name in memory", [] { ProjectileDb.DbName[1].assign(1, 'Z'); }, nullptr, 2, "1|A|0.177|9.00|0.0300|GA2"},
      {"a record added in memory", [] { AddProjectileRecord(1, "C", 0.177f, 8.0f, 0.02f, 5); }, nullptr, 2,
       "1|A|0.177|9.00|0.0300|GA2"},
      {"the file", [] {}, "1\tA\t0.177\t7\t0.03\tGA2\n", 1, "1|A|0.177|7.00|0.0300|GA2"},
      {"the file, same size", [] {}, "1\tB\t0.177\t8\t0.02\tGA2\n1\tA\t0.177\t8\t0.03\tGA2\n", 2,
       "1|A|0.177|8.00|0.0300|GA2"},
      {"the file removed", [] {}, "", -1, nullptr},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    WriteDb(two);
    LoadProjectileDb();
    LoadProjectileDb();
    c.apply();
    if (c.file != nullptr && *c.file != 0) WriteDb(c.file);
    if (c.file != nullptr && *c.file == 0) std::filesystem::remove(ProjectileDbPath());
    LoadProjectileDb();
    if (c.first == nullptr) {  // the built-in copy comes back
      EXPECT_EQ(ReadBytes(ProjectileDbPath()), BuiltIn());
      continue;
    }
    ASSERT_EQ(ProjectileDb.DbCount, c.count);
    EXPECT_EQ(Line(0), c.first);
  }
}

// The setup keeps a calibre with a digit more than the database (4.84 mm is 0.1906 in):
// the record is filed under the group of the calibre the file holds (0.191), and the
// setup's projectile is found there refresh after refresh instead of being added again.
TEST_F(ProjectileDbTest, ASetupCalibreWithADigitMoreIsFoundInTheGroupTheFileGivesIt) {
  int n = 0;
  for (const float calibre : {0.1906f, 0.1904f, 0.2105f, 0.2405f, 0.2605f, 0.1001f}) {
    SCOPED_TRACE(calibre);
    LoadProjectileDb();
    const int64_t before = ProjectileDb.DbCount;
    Messages().clear();
    ::Setup.projectileName = "Between Groups " + std::to_string(++n);
    ::Setup.CAL = calibre;
    for (int refresh = 0; refresh < 3; ++refresh) EnsureCurrentProjectileInDb();
    EXPECT_EQ(ProjectileDb.DbCount, before + 1);
    EXPECT_EQ(Messages().size(), 1u);
    const int64_t i = FindProjectile(::Setup.projectileName, calibre);
    ASSERT_GE(i, 0);
    EXPECT_EQ(ProjectileDb.DbGroup[i], CalibreGroup(ProjectileDb.DbCalibre[i]));
  }
}

// Another program rewrites the file, changing a record, and is cut after that record (a
// save that died). The records held take its version of that record unless it was typed
// here too; what the file lacks past the cut is lost, not deleted, and is counted without
// the changed record; "with the changes made since" is said only when something was typed.
TEST_F(ProjectileDbTest, ACutFileTakesTheRecordsItChangedAndCountsOnlyWhatItLost) {
  for (const bool typed : {false, true}) {
    SCOPED_TRACE(typed ? "typed here too" : "nothing typed");
    ForgetProjectileDbFile();
    std::filesystem::remove_all(AppPaths.ProjectilesFolder);
    ASSERT_TRUE(MakeFolderPath(AppPaths.ProjectilesFolder));
    LoadProjectileDb();
    const std::string before = ReadBytes(ProjectileDbPath());
    const int64_t jsb = FindProjectile("JSB Exact", 0.177);
    if (typed) ProjectileDb.DbWeight[jsb] = 8.60f;
    std::string theirs = before;
    theirs.replace(theirs.find("JSB Exact\t0.177\t8.44"), 20, "JSB Exact\t0.177\t8.55");
    Messages().clear();
    WriteBytes(ProjectileDbPath(), theirs.substr(0, 4000));  // cut inside a line past JSB Exact
    d3test::LetTheFileSettle();
    LoadProjectileDb();
    EXPECT_FLOAT_EQ(ProjectileDb.DbWeight[FindProjectile("JSB Exact", 0.177)], typed ? 8.60f : 8.55f);
    EXPECT_EQ(ProjectileDb.DbCount, 243);
    const std::string written = ReadBytes(ProjectileDbPath());
    EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 243);
    EXPECT_NE(written.find(typed ? "JSB Exact\t0.177\t8.60" : "JSB Exact\t0.177\t8.55"), std::string::npos);
    ASSERT_EQ(Messages().size(), 1u);
    const std::string& said = Messages()[0].text;
    EXPECT_NE(said.find("\rIt lacks 142 of the 243 records it held when TOLV last read or wrote it."), std::string::npos)
        << said;
    EXPECT_EQ(said.find("with the changes made since") != std::string::npos, typed) << said;
  }
}
