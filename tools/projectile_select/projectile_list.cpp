/*
 * Turns the records of ProjectileDb into list rows, the window caption, printed rows and CSV text,
 * checks typed editor values against record limits and group calibre bands, and compares a record
 * with the setup's own projectile values. Group views share state through DbGroupLow and
 * DbGroupHigh. SetGroupBounds writes them, and so does CheckCalibre through it. The caption, the
 * wrong-group text and the default CSV name read them, so they describe whichever group was set
 * last. Each record access is checked by IsRecord or by a loop bounded by both DbCount and
 * DbCapacity.
 */
#include "tools/projectile_select/projectile_list.h"

#include <algorithm>
#include <cmath>

#include "data/projectile_db.h"
#include "engine/drag.h"
#include "panels/tables/text_cells.h"
#include "platform/base/files.h"
#include "platform/base/text.h"

const char* const PrintHeaderLine1 =
    "Calibre  Projectile Name             Weight      BC      Drag       SD       Form";
const char* const PrintHeaderLine2 =
    "(Inch)                              (Grain)  (Lbf/in²)   Law     (Lbf/in²)   Factor";

namespace {

struct GroupBounds {
  float low, high;
};
// The calibre bands of the views, inch: 0 all records, 1..5 one group each.
constexpr GroupBounds kGroupBounds[6] = {{0.1f, 1.0f},   {0.1f, 0.19f},  {0.191f, 0.21f},
                                         {0.211f, 0.24f}, {0.241f, 0.26f}, {0.261f, 1.0f}};

// Upper bound on rows per printed page; also returned when the line pitch cannot size a page.
constexpr int64_t kMaxRowsPerPage = 46;

// The index must lie below both DbCount and DbCapacity, so a count larger than the arrays never
// reads past them.
bool IsRecord(int64_t rec) { return rec >= 0 && rec < ProjectileDb.DbCount && rec < DbCapacity; }

// Three decimals and an inch sign; used by the caption, the wrong-group text and the setup note.
std::string Inch(float value) { return FormatReal(value, 3) + "\""; }

}  // namespace

void SetGroupBounds(int64_t group) {
  // A group outside 0..5 returns before writing, so the band set last stays in force.
  if (group < 0 || group > 5) return;
  ProjectileDb.DbGroupLow = kGroupBounds[group].low;
  ProjectileDb.DbGroupHigh = kGroupBounds[group].high;
}

bool RecordInView(int64_t j, int64_t group) {
  if (!IsRecord(j)) return false;
  const int64_t g = ProjectileDb.DbGroup[j];
  // A record whose group is 0 or negative is never listed, not even in the all-groups view; a
  // record of group 3 shows in views 0 and 3 only.
  return g > 0 && (group == 0 || g == group);
}

std::string DragLawShortName(int64_t law) {
  if (law < 0 || law >= kDragLaws) return std::string();
  // Up to four UTF-8 characters of the description, then trimmed, so a short name padded with
  // spaces comes out without them.
  return TrimSpaces(Utf8Left(Drag.DragLawDescriptions[law], 4));
}

std::string ProjectileRowText(int64_t rec) {
  if (!IsRecord(rec)) return std::string();
  const ProjectileDbRecord& db = ProjectileDb;
  // Cells 5, 2, 33, 6, 11 and 8 wide add up to the 65-character row.
  return PadLeft(FormatReal(db.DbCalibre[rec], 3), 5, " ") + "  " + PadRight(db.DbName[rec], 33, " ") +
         PadLeft(FormatReal(db.DbWeight[rec], 2), 6, " ") + PadLeft(FormatReal(db.DbBC[rec], 4), 11, " ") +
         PadLeft(DragLawShortName(db.DbDragLaw[rec]), 8, " ");
}

std::string SelectProjectileCaption(int64_t group) {
  const ProjectileDbRecord& db = ProjectileDb;
  std::string text = "Select Projectile (" + Inch(db.DbGroupLow) + " to " + Inch(db.DbGroupHigh) + ", ";
  // Only views 1..5 add their own count; DbGroupCount[0] is the total named in every caption.
  if (group > 0 && group <= 5) text += FormatInteger(db.DbGroupCount[group]) + " of ";
  return text + FormatInteger(db.DbGroupCount[0]) + " Projectiles total)";
}

float FieldValue(const std::string& text, int decimals) {
  double v = 0;
  // Unreadable text gives 0 rather than an error, so a caller cannot tell empty text from a typed
  // zero.
  return ReadProjectileNumber(text, v) ? KeptProjectileNumber(v, decimals) : 0.0f;
}

bool EditorNumberTaken(const std::string& text, EditorNumber which, float& value) {
  struct Field {
    int decimals;
    float low, high;
  };
  // Rows follow the order of EditorNumber, which indexes this table directly; reordering either
  // breaks the mapping.
  const Field fields[] = {{CalibreDecimals, MinCalibre, MaxCalibre},
                          {WeightDecimals, MinWeight, MaxWeight},
                          {BCDecimals, MinBC, MaxBC}};
  const Field& f = fields[which];
  double v = 0;
  // When the text does not read as a number, ProjectileValueWithin is not called and value keeps
  // what the caller passed in.
  return ReadProjectileNumber(text, v) && ProjectileValueWithin(v, f.decimals, f.low, f.high, value);
}

CalibreVerdict CheckCalibre(float d, int64_t group) {
  // Written as a negated range test so that a NaN calibre also counts as out of range.
  if (!(d >= MinCalibre && d <= MaxCalibre)) return CalibreOutOfRange;
  // The bounds are reset from group on every call, so WrongGroupText afterwards names this group's
  // band: 0.25 in group 2 gives CalibreWrongGroup, and the text says between 0.191" and 0.210".
  SetGroupBounds(group);
  if (d >= ProjectileDb.DbGroupLow && d <= ProjectileDb.DbGroupHigh) return CalibreTaken;
  return CalibreWrongGroup;
}

std::string WrongGroupText() {
  return "Wrong Group!\rCalibre for this group must be\rBetween " + Inch(ProjectileDb.DbGroupLow) + " and " +
         Inch(ProjectileDb.DbGroupHigh);
}

std::string ProjectilePrintRow(int64_t rec) {
  if (!IsRecord(rec)) return std::string();
  const ProjectileDbRecord& db = ProjectileDb;
  // Sectional density and form factor are computed from weight, calibre and BC at print time.
  const float sd = SectionalDensity(db.DbWeight[rec], db.DbCalibre[rec]);
  const float ff = FormFactor(db.DbWeight[rec], db.DbCalibre[rec], db.DbBC[rec]);
  // Cells 6, 3, 27, 7, 9, 8, 12 and 10 wide make the 82-character row; the name gets 27 characters
  // here, against 33 in the list row.
  return PadLeft(FormatReal(db.DbCalibre[rec], 3), 6, " ") + "   " + PadRight(db.DbName[rec], 27, " ") +
         PadLeft(FormatReal(db.DbWeight[rec], 2), 7, " ") + PadLeft(FormatReal(db.DbBC[rec], 4), 9, " ") +
         PadLeft(DragLawShortName(db.DbDragLaw[rec]), 8, " ") + PadLeft(FormatReal(sd, 3), 12, " ") +
         PadLeft(FormatReal(ff, 3), 10, " ");
}

int InchesToPrinterUnits(float inches, int pageWidth) {
  // Example: 1 inch on a page 4680 units wide gives 4680 / 11.7 = 400 units.
  return static_cast<int>(std::lround(static_cast<double>(inches) * pageWidth / 11.7));
}

int64_t PrintRowsPerPage(int pageHeight, int top, double pitch) {
  if (!(pitch > 0.0)) return kMaxRowsPerPage;
  // header, header, empty line, then the rows; the foot keeps the top margin free
  const double room = static_cast<double>(pageHeight) - 2.0 * top - 3.0 * pitch;
  // Example: height 6000, top 300, pitch 120 leave 6000 - 600 - 360 = 5040 units, room for 42
  // rows, under the cap of 46.
  const double fit = std::floor(room / pitch);
  // Too little room, or a NaN result, still gives one row, so the caller always gets a positive
  // count.
  if (!(fit >= 1.0)) return 1;
  return std::min<int64_t>(kMaxRowsPerPage, static_cast<int64_t>(fit));
}

std::string CsvField(const std::string& text) {
  std::string field = text;
  // The apostrophe goes on before the quoting test, so =A1,B is written as "'=A1,B".
  if (!field.empty() && std::string("=+-@\t\r").find(field[0]) != std::string::npos) field = "'" + field;
  if (field.find_first_of(",\"\r\n") == std::string::npos) return field;
  // Inner quotes are doubled: ab"c becomes "ab""c".
  return "\"" + ReplaceText(field, "\"", "\"\"") + "\"";
}

std::string ProjectileCsvText(int64_t group) {
  const ProjectileDbRecord& db = ProjectileDb;
  std::string text = "Calibre,Name,Weight,BC,DragLaw,SD,FF\r\n(Inch),,(Grain),(Lbf/in²),,(Lbf/in²),\r\n";
  for (int64_t j = 0; j < db.DbCount && j < DbCapacity; ++j) {
    if (!RecordInView(j, group)) continue;
    const float sd = SectionalDensity(db.DbWeight[j], db.DbCalibre[j]);
    const float ff = FormFactor(db.DbWeight[j], db.DbCalibre[j], db.DbBC[j]);
    // Only the name goes through CsvField; the numbers and the short drag-law name are written as
    // they are.
    text += FormatReal(db.DbCalibre[j], 3) + "," + CsvField(db.DbName[j]) + "," + FormatReal(db.DbWeight[j], 2) + "," +
            FormatReal(db.DbBC[j], 4) + "," + DragLawShortName(db.DbDragLaw[j]) + "," + FormatReal(sd, 3) + "," +
            FormatReal(ff, 3) + "\r\n";
  }
  return text;
}

std::string DefaultCsvFileName() {
  // Reads the bounds set last, so SetGroupBounds must run for the view first, or the name
  // describes an earlier group.
  return "Projectiles_" + FormatReal(ProjectileDb.DbGroupLow, 3) + " To " + FormatReal(ProjectileDb.DbGroupHigh, 3) +
         ".csv";
}

// ---- The setup's own projectile --------------------------------------------------

ProjectileValues RecordValues(int64_t rec) {
  // An index outside the records gives the struct's defaults: every value 0 and law 0.
  if (!IsRecord(rec)) return {};
  const ProjectileDbRecord& db = ProjectileDb;
  return {db.DbCalibre[rec], db.DbWeight[rec], db.DbBC[rec], db.DbDragLaw[rec]};
}

bool SameValue(const ProjectileValues& a, const ProjectileValues& b, int value) {
  switch (value) {
    case ValueCalibre: return a.calibre == b.calibre;
    case ValueWeight: return a.weight == b.weight;
    case ValueBC: return a.bc == b.bc;
    case ValueDragLaw: return a.law == b.law;
    // Any other index counts as equal, so a loop over 0..ProjectileValueCount-1 compares exactly
    // the four values.
    default: return true;
  }
}

int64_t FindRecordLike(int64_t group, const std::string& name, const ProjectileValues& values) {
  const ProjectileDbRecord& db = ProjectileDb;
  for (int64_t j = 0; j < db.DbCount && j < DbCapacity; ++j) {
    // Group and name must match exactly before values are compared; records are scanned in index
    // order, so among duplicates the lowest index is returned.
    if (db.DbGroup[j] != group || db.DbName[j] != name) continue;
    const ProjectileValues v = RecordValues(j);
    bool same = true;
    for (int k = 0; k < ProjectileValueCount; ++k) same = same && SameValue(v, values, k);
    if (same) return j;
  }
  return -1;
}

std::string SetupValuesNote(const ProjectileValues& setup, const ProjectileValues& record,
                            const bool (&kept)[ProjectileValueCount]) {
  std::string list;
  int count = 0;
  for (int k = 0; k < ProjectileValueCount; ++k) {
    // A value is listed only when kept marks it and the setup and the record differ in it.
    if (!kept[k] || SameValue(setup, record, k)) continue;
    std::string text;
    switch (k) {
      case ValueCalibre: text = "calibre " + Inch(setup.calibre); break;
      case ValueWeight: text = FormatReal(setup.weight, 2) + " gr"; break;
      case ValueBC: text = "BC " + FormatReal(setup.bc, 4); break;
      default: text = "drag law " + DragLawShortName(setup.law); break;
    }
    // Joined with ", " in value order: calibre, weight, BC, drag law.
    list += (list.empty() ? "" : ", ") + text;
    ++count;
  }
  if (count == 0) return "";
  // One listed value gives "it"; two or more give "them".
  const char* them = count == 1 ? "it" : "them";
  return "The setup uses " + list + ": Accept keeps " + them + " unless you edit " + them + " here.";
}
