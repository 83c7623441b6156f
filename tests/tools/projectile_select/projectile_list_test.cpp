// The projectile list's rows, caption, editor rules and outputs without the window.
#include "tools/projectile_select/projectile_list.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <string>

#include "data/projectile_db.h"
#include "engine/drag.h"
#include "platform/base/text.h"
#include "tests/data/projectile_lines.h"

namespace {

// Each test starts from the default projectile database and drag data, with the drag table filled
// again, so the records one test adds never reach another.
class ProjectileListRules : public testing::Test {
 protected:
  void SetUp() override {
    ProjectileDb = DefaultProjectileDb;
    Drag = DefaultDragData;
    FillDragTable();
  }
  // Files the record under the group CalibreGroup gives for its calibre. Returns DbCount - 1,
  // which is the new record's index only while AddProjectileRecord appends it at the end.
  static int64_t Add(const std::string& name, float calibre, float weight, float bc, int64_t law) {
    AddProjectileRecord(CalibreGroup(calibre), name, calibre, weight, bc, law);
    return ProjectileDb.DbCount - 1;
  }
};

// The cells add up to 65: calibre "0.177  " (7), the name padded to 33 (9 letters plus 24 blanks),
// weight in 6 from column 40, BC in 11, then the law right-aligned in 8 from column 57.
TEST_F(ProjectileListRules, RowsAreFixedCells) {
  const int64_t jsb = Add("JSB Exact", 0.177f, 8.44f, 0.021f, LawG1);
  const std::string row = ProjectileRowText(jsb);
  EXPECT_EQ(Utf8Length(row), 65);
  EXPECT_EQ(row, "0.177  JSB Exact" + std::string(24, ' ') + "  8.44     0.0210      G1");
  struct Case {
    float weight;
    int64_t law;
    const char* weightCell;
    const char* lawCell;
  };
  const Case cases[] = {{1000.0f, LawGA2, "1000.0", "     GA2"},  // the second decimal is cut off
                        {4.0f, LawSLG1, "  4.00", "    SLG1"},
                        {12.5f, LawKCd, " 12.50", "     KCd"}};
  for (const Case& c : cases) {
    const int64_t rec = Add("Slug", 0.22f, c.weight, 0.03f, c.law);
    const std::string r = ProjectileRowText(rec);
    EXPECT_EQ(Utf8Mid(r, 40, 6), c.weightCell);
    EXPECT_EQ(Utf8Mid(r, 57, 8), c.lawCell);
  }
  // a long name keeps its first 33 characters; no row for a record that is not there
  const int64_t longName = Add(std::string(40, 'N'), 0.25f, 20.0f, 0.04f, LawG1);
  EXPECT_EQ(Utf8Mid(ProjectileRowText(longName), 7, 33), std::string(33, 'N'));
  // Both -1 and DbCount, one past the last record, fall outside the database and give no row.
  EXPECT_EQ(ProjectileRowText(-1), "");
  EXPECT_EQ(ProjectileRowText(ProjectileDb.DbCount), "");
}

// The note is empty when the setup matches the record or when every value that differs is one the
// setup does not keep. It says "it" for one value and "them" for several; the last case names
// calibre, weight and law but not the BC that notBc leaves out.
TEST_F(ProjectileListRules, TheSetupsNoteNamesWhatItKeepsOfItsOwn) {
  const ProjectileValues record{0.177f, 8.44f, 0.0195f, LawGA2};
  const bool all[ProjectileValueCount] = {true, true, true, true};
  const bool notBc[ProjectileValueCount] = {true, true, false, true};
  const struct {
    ProjectileValues setup;
    const bool (&kept)[ProjectileValueCount];
    const char* note;
  } cases[] = {
      {record, all, ""},
      {{0.177f, 8.44f, 0.0173f, LawGA2}, all, "The setup uses BC 0.0173: Accept keeps it unless you edit it here."},
      {{0.177f, 8.44f, 0.0173f, LawGA2}, notBc, ""},
      {{0.178f, 8.5f, 0.0173f, LawG1}, notBc,
       "The setup uses calibre 0.178\", 8.50 gr, drag law G1: Accept keeps them unless you edit them here."},
  };
  for (const auto& c : cases) EXPECT_EQ(SetupValuesNote(c.setup, record, c.kept), c.note);
  // a record is found again by its group, name and values wherever it moved
  Add("AA Field", 0.177f, 8.44f, 0.0195f, LawGA2);
  const int64_t jsb = Add("JSB Exact", 0.177f, 8.44f, 0.0195f, LawGA2);
  EXPECT_EQ(FindRecordLike(1, "JSB Exact", RecordValues(jsb)), jsb);
  SortProjectileDb();
  EXPECT_EQ(ProjectileDb.DbName[FindRecordLike(1, "JSB Exact", record)], "JSB Exact");
  EXPECT_EQ(FindRecordLike(1, "JSB Exact", {0.177f, 8.44f, 0.0173f, LawGA2}), -1);
}

// Group 0's count is the total the other captions quote. Group 2's bounds, 0.191 to 0.210, also
// name the default CSV file.
TEST_F(ProjectileListRules, CaptionNamesTheGroupAndTheCounts) {
  ProjectileDb.DbGroupCount[0] = 243;
  ProjectileDb.DbGroupCount[2] = 17;
  SetGroupBounds(0);
  EXPECT_EQ(SelectProjectileCaption(0), "Select Projectile (0.100\" to 1.000\", 243 Projectiles total)");
  SetGroupBounds(2);
  EXPECT_EQ(SelectProjectileCaption(2), "Select Projectile (0.191\" to 0.210\", 17 of 243 Projectiles total)");
  EXPECT_EQ(DefaultCsvFileName(), "Projectiles_0.191 To 0.210.csv");
  SetGroupBounds(9);  // not a group: the bounds stay
  EXPECT_FLOAT_EQ(ProjectileDb.DbGroupLow, 0.191f);
}

// FieldValue rounds to the given decimals, so "3.999" becomes 4.00. Text it cannot read, or
// trailing letters such as "8.44x", gives 0. A decimal comma and surrounding blanks are taken, and
// a value past float range becomes FLT_MAX.
TEST_F(ProjectileListRules, EditorValuesAreRoundedThenChecked) {
  struct Case {
    const char* typed;
    int decimals;
    float value;
  };
  const Case cases[] = {{"0.17749", 3, 0.177f}, {"8.444", 2, 8.44f},   {"3.999", 2, 4.0f},
                        {"3.994", 2, 3.99f},    {"0.00449", 4, 0.0045f}, {"abc", 2, 0.0f},
                        {" 8,14 ", 2, 8.14f},   {"8.44x", 2, 0.0f},      {"1e308", 2, FLT_MAX}};
  for (const Case& c : cases) EXPECT_FLOAT_EQ(FieldValue(c.typed, c.decimals), c.value) << c.typed;

  struct CalibreCase {
    const char* typed;
    int64_t group;
    CalibreVerdict verdict;
  };
  // "0.1904" rounds to 0.190, which fits groups 0 and 1 but lies under group 2's 0.191. Unreadable
  // text becomes 0 and is out of range like 1.5; group 0 spans 0.100 to 1.000.
  const CalibreCase calibres[] = {
      {"0.1904", 1, CalibreTaken},      {"0.1904", 0, CalibreTaken},     {"0.1904", 2, CalibreWrongGroup},
      {"1.5", 0, CalibreOutOfRange},    {"none", 0, CalibreOutOfRange},  {"0.2", 0, CalibreTaken},
      {"0.261", 5, CalibreTaken},       {"1.0", 5, CalibreTaken},        {"0.099", 1, CalibreOutOfRange},
  };
  for (const CalibreCase& c : calibres) {
    EXPECT_EQ(CheckCalibre(FieldValue(c.typed, 3), c.group), c.verdict) << c.typed << " in group " << c.group;
  }
  SetGroupBounds(2);
  EXPECT_EQ(WrongGroupText(), "Wrong Group!\rCalibre for this group must be\rBetween 0.191\" and 0.210\"");
}

// The lines of the table of lines typed into the editor field by field: a name is
// taken as the database's reader takes it, and a number field with the value the
// record shows (a decimal comma, blanks around it), or refused where the table says so.
TEST_F(ProjectileListRules, TheEditorTakesALinesFieldsAsTheReaderDoes) {
  const char* fieldNames[] = {"calibre", "weight", "BC"};
  const int decimals[] = {3, 2, 4};
  for (const d3test::ProjectileLineCase& c : d3test::ProjectileLineCases()) {
    SCOPED_TRACE(c.what);
    const std::string line = TextFromFileBytes(c.line);
    // Lines with fewer than six tab-separated fields carry no number fields to type.
    if (CountTextFields(line, "\t") < 6) continue;
    if (c.record != nullptr) {
      EXPECT_EQ(CleanProjectileName(TextField(line, 2, "\t")), TextField(c.record, 2, "|"));
    }
    // Blanks pad the refused-field list so that each name is matched only as a whole word.
    const std::string refused = std::string(" ") + c.editor + " ";
    for (int f = 0; f < 3; ++f) {
      SCOPED_TRACE(fieldNames[f]);
      const std::string typed = TextField(line, 3 + f, "\t");
      float value = -1.0f;
      // The cast relies on EditorNumber following the fieldNames order: calibre, weight, BC.
      const bool taken = EditorNumberTaken(typed, static_cast<EditorNumber>(f), value);
      EXPECT_EQ(taken, refused.find(std::string(" ") + fieldNames[f] + " ") == std::string::npos) << typed;
      if (!taken) continue;
      // A number the editor takes must equal FieldValue's result, and it prints back as the
      // record's own text.
      EXPECT_EQ(FieldValue(typed, decimals[f]), value);
      if (c.record != nullptr) {
        EXPECT_EQ(FormatReal(value, decimals[f]), TextField(c.record, 3 + f, "|"));
      }
    }
  }
}

// Sectional density sits in 12 columns from 60 and form factor in 10 from 72, 82 in all. The print
// row gives the name 27 characters and a blank.
TEST_F(ProjectileListRules, PrintedRowsCarrySectionalDensityAndFormFactor) {
  const int64_t jsb = Add("JSB Exact", 0.177f, 8.44f, 0.021f, LawG1);
  const std::string row = ProjectilePrintRow(jsb);
  EXPECT_EQ(Utf8Length(row), 82);
  EXPECT_EQ(Utf8Mid(row, 60, 12), "       0.038");
  EXPECT_EQ(Utf8Mid(row, 72, 10), "     1.833");
  const int64_t longName = Add(std::string(30, 'L'), 0.22f, 15.9f, 0.028f, LawGA2);
  EXPECT_EQ(Utf8Mid(ProjectilePrintRow(longName), 9, 28), std::string(27, 'L') + " ");
}

// The cases show that the row count is capped at 46, is worked out from the height below the top
// margin, and never falls under one row.
TEST_F(ProjectileListRules, RowsPerPageFollowThePrintableHeight) {
  struct Case {
    int height, top;
    double pitch;
    int64_t rows;
  };
  const Case cases[] = {
      {7000, 600, 111.0, 46},  // a tall page: never more than 46
      {4800, 600, 111.0, 29},  // a landscape page: what fits above the foot
      {100, 600, 111.0, 1},    // nothing fits: one row all the same
  };
  for (const Case& c : cases) EXPECT_EQ(PrintRowsPerPage(c.height, c.top, c.pitch), c.rows) << c.height;
}

// A comma or quote makes the field quoted, with each quote doubled. A leading =, -, +, @ or tab
// gets an apostrophe in front. A carriage return gets both the apostrophe and the quotes.
TEST_F(ProjectileListRules, CsvFieldsFollowTheCommonRules) {
  struct Case {
    const char* text;
    const char* field;
  };
  const Case cases[] = {
      {"JSB Exact", "JSB Exact"},   {"a,b", "\"a,b\""},       {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"=1+1", "'=1+1"},            {"-5 slug", "'-5 slug"},  {"+x", "'+x"},
      {"@home", "'@home"},          {"\tx", "'\tx"},          {"\rx", "\"'\rx\""},
      {"Ünï", "Ünï"},               {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(CsvField(c.text), c.field) << c.text;
}

// No record added here is in group 3, so its text is only the two CRLF header lines. Cutting that
// length off group 1's text leaves just the added record's row.
TEST_F(ProjectileListRules, CsvOfAnEmptyGroupHoldsItsTwoHeaderLines) {
  Add("JSB Exact", 0.177f, 8.44f, 0.021f, LawG1);
  EXPECT_EQ(ProjectileCsvText(3), "Calibre,Name,Weight,BC,DragLaw,SD,FF\r\n(Inch),,(Grain),(Lbf/in²),,(Lbf/in²),\r\n");
  EXPECT_EQ(ProjectileCsvText(1).substr(ProjectileCsvText(3).size()), "0.177,JSB Exact,8.44,0.0210,G1,0.038,1.833\r\n");
}

}  // namespace
