// The rows, caption, editor rules, printout and CSV file of the Select Projectile
// window: everything about the projectile list that needs no window.
//
// Calibres are inches, weights grains; records are those of ProjectileDb.
#pragma once

#include <cstdint>
#include <string>

#include "data/projectile_db.h"

// The calibre bounds of a group view (0 all, 1..5 one group) into DbGroupLow and
// DbGroupHigh; any other group leaves them.
void SetGroupBounds(int64_t group);

// True when record j is listed in the view of group: its group is 1..5 and, unless
// the view shows all groups, equal to group.
bool RecordInView(int64_t j, int64_t group);

// "G1", "GA", ... "KCd": the first four characters of the law's description, trimmed;
// "" for a law outside 0..10.
std::string DragLawShortName(int64_t law);

// The 65-character list row of record rec: calibre, name, weight, BC and drag law in
// fixed cells. "" for an index outside the records.
std::string ProjectileRowText(int64_t rec);

// "Select Projectile (0.100" to 1.000", 243 Projectiles total)"; a group view adds
// "<rows> of " before the total. Reads DbGroupLow, DbGroupHigh and DbGroupCount.
std::string SelectProjectileCaption(int64_t group);

// A number field's text read as the database's reader reads a record's field
// (ReadProjectileNumber: blanks around it, "," or "." as the decimal point, nothing after
// the number), written with the field's decimals and read again, in single precision
// (8.444 with 2 decimals is 8.44). A text that is no number ("", "abc", "8.44x") is 0.
float FieldValue(const std::string& text, int decimals);

// The editor's number fields, each a value of the record.
enum EditorNumber { EditorCalibre, EditorWeight, EditorBC };
// Whether a text typed into one of them gives a value the editor takes for a record: a
// number as FieldValue reads it, kept with the file's decimals, within the record limits
// (MinCalibre..MaxCalibre, MinWeight..MaxWeight, MinBC..MaxBC); value is then that value.
// The calibre's group view is CheckCalibre's.
bool EditorNumberTaken(const std::string& text, EditorNumber which, float& value);

// How a calibre typed into the editor fares in a group view.
enum CalibreVerdict { CalibreTaken, CalibreOutOfRange, CalibreWrongGroup };
// d inch, already rounded to 3 decimals; sets the group bounds from group first.
CalibreVerdict CheckCalibre(float d, int64_t group);
// "Wrong Group!\rCalibre for this group must be\rBetween 0.191" and 0.210"".
std::string WrongGroupText();

// The editor's limits are the database's record limits (data/projectile_db.h):
// MinCalibre..MaxCalibre, MinWeight..MaxWeight, MinBC..MaxBC, inclusive.

// ---- The setup's own projectile --------------------------------------------------

// The values a setup takes from a record besides its name.
enum ProjectileValue { ValueCalibre = 0, ValueWeight, ValueBC, ValueDragLaw, ProjectileValueCount };
struct ProjectileValues {
  float calibre = 0.0f;  // inch
  float weight = 0.0f;   // grain
  float bc = 0.0f;
  int64_t law = 0;       // drag-law number, as CURVE
};
// Record rec's values; all 0 for an index outside the records.
ProjectileValues RecordValues(int64_t rec);
bool SameValue(const ProjectileValues& a, const ProjectileValues& b, int value);
// The first record equal to rec's group, name and values, searched after records were
// sorted, inserted or deleted; -1 when none is left.
int64_t FindRecordLike(int64_t group, const std::string& name, const ProjectileValues& values);

// The line under the editor while it shows the record of the setup's own projectile
// and the setup keeps values of its own there (a BC from the BC Calculator, say):
// "The setup uses BC 0.1415, 8.50 gr: Accept keeps them unless you edit them here."
// Lists the values `kept` marks where setup and record differ; "" when none does.
std::string SetupValuesNote(const ProjectileValues& setup, const ProjectileValues& record,
                            const bool (&kept)[ProjectileValueCount]);

// ---- Printout -------------------------------------------------------------------

extern const char* const PrintHeaderLine1;
extern const char* const PrintHeaderLine2;
// The 82-character printed row of record rec, with sectional density and form factor.
std::string ProjectilePrintRow(int64_t rec);

// Layout inches (1/11.7 of the printable width) to printer units, rounded.
int InchesToPrinterUnits(float inches, int pageWidth);

// How many record rows a page holds below the two header lines and the empty line:
// at most 46, fewer when the printable height (printer units) cannot take them above
// a bottom margin as deep as the top one. At least 1.
int64_t PrintRowsPerPage(int pageHeight, int top, double pitch);

// ---- CSV --------------------------------------------------------------------------

// One CSV field by the common rules: quoted when it holds a comma, a double quote,
// CR or LF (inner quotes doubled); a text beginning with "=", "+", "-", "@", TAB or CR
// gets a "'" first, so that a spreadsheet never takes a name for a formula.
std::string CsvField(const std::string& text);
// The whole file for the records of the group view: header, units line and one line
// per record, every line ended by CR LF, seven fields on each.
std::string ProjectileCsvText(int64_t group);
// "Projectiles_0.100 To 1.000.csv" from DbGroupLow and DbGroupHigh.
std::string DefaultCsvFileName();
