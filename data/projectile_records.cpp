// The projectile database's records: a record and its line in the file (what a line is,
// what values it gives, the line the saver writes for a record), and the records held in
// memory and their operations: sort, find, count, add, clone, delete, duplicate removal,
// and the setup's projectile kept in it.
#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

#include "data/preferences.h"
#include "data/projectile_file.h"
#include "engine/drag.h"
#include "engine/number_fields.h"
#include "engine/state.h"
#include "platform/base/message.h"
#include "platform/base/text.h"

using namespace projectile_file;

ProjectileDbRecord ProjectileDb;
const ProjectileDbRecord DefaultProjectileDb;

int64_t CalibreGroup(double calibre) {
  // the calibre as the file keeps it, so that a setup's calibre with a digit more (4.84 mm
  // is 0.1906 in) falls in the group its record is filed under, never between two groups
  const float c = std::isfinite(calibre) ? StoreSingle(ParseReal(FormatReal(calibre, 3))) : StoreSingle(calibre);
  // bounds as single-precision constants, both ends inclusive; NaN fails every test
  if (c >= 0.100f && c <= 0.19f) return 1;
  if (c >= 0.191f && c <= 0.21f) return 2;
  if (c >= 0.211f && c <= 0.24f) return 3;
  if (c >= 0.241f && c <= 0.26f) return 4;
  if (c >= 0.261f) return 5;
  return 0;
}

std::string CleanProjectileName(const std::string& name) {
  std::string s = TextFromFileBytes(name);
  for (char& ch : s) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == 0x7F) ch = ' ';  // TAB, line ends and other control bytes
  }
  s = TrimSpaces(s);
  if (static_cast<int64_t>(s.size()) <= ProjectileNameLimit) return s;
  size_t cut = static_cast<size_t>(ProjectileNameLimit);
  while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80) --cut;  // not inside a character
  return TrimSpaces(s.substr(0, cut));
}

// A value as the saver writes it: a number the reader takes back, whatever the value
// (no number reads as 0, an infinity as the largest single value).
static std::string SavedNumber(float value, int decimals) {
  return FormatReal(std::isnan(value) ? 0.0 : StoreSingle(value), decimals);
}

// ---- One definition of a record's line ----------------------------------------------

std::string_view projectile_file::Unblanked(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

namespace {

// The digits from i on: how many.
size_t SkipDigitsAt(const std::string& text, size_t& i) {
  const size_t from = i;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
  return i - from;
}

// The group field: a whole number of 1 or more, within 64 bits.
bool ReadGroupField(std::string_view field, int64_t& group) {
  const std::string text(Unblanked(field));
  size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  if (SkipDigitsAt(text, i) == 0 || i != text.size()) return false;
  return ParseIntegerInRange(text, group) && group >= 1;
}

// The drag-law field: one of the nine names the saver writes, in any case, or GL, which
// the saver writes as G1.
bool ReadLawField(std::string_view field, int64_t& law) {
  const std::string name = AsciiUpper(std::string(Unblanked(field)));
  law = DragLawIndex(name);
  return name == "GL" || DragLawName(law) == name;
}

}  // namespace

bool ReadProjectileNumber(const std::string& field, double& value) {
  value = 0;
  std::string text(Unblanked(field));
  size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  size_t mantissa = SkipDigitsAt(text, i);
  if (i < text.size() && (text[i] == '.' || text[i] == ',')) {
    text[i++] = '.';
    mantissa += SkipDigitsAt(text, i);
  }
  if (mantissa == 0) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    if (SkipDigitsAt(text, i) == 0) return false;
  }
  return i == text.size() && ParseRealChecked(text, value);
}

float KeptProjectileNumber(double value, int decimals) {
  return StoreSingle(AtDecimals(value, decimals));
}

bool ProjectileValueWithin(double value, int decimals, float low, float high, float& kept) {
  if (!(value >= low - 1.0 && value <= high + 1.0)) return false;
  const float k = KeptProjectileNumber(value, decimals);
  if (!(k >= low && k <= high)) return false;
  kept = k;
  return true;
}

unsigned ReadProjectileLine(const std::string& line, bool withGroup, ProjectileLineValues& values) {
  values = ProjectileLineValues();
  const size_t wanted = withGroup ? 6 : 5;
  std::string_view field[6];
  size_t count = 0;
  size_t at = 0;
  for (;;) {
    const size_t tab = std::min(line.find('\t', at), line.size());
    const std::string_view f(line.data() + at, tab - at);
    if (count < wanted) {
      field[count++] = f;
    } else if (!Unblanked(f).empty()) {
      return LineManyFields;
    }
    if (tab == line.size()) break;
    at = tab + 1;
  }
  if (count < wanted) return LineFewFields;
  unsigned faults = 0;
  size_t k = 0;
  if (withGroup && !ReadGroupField(field[k++], values.group)) faults |= LineNoGroup;
  values.name = CleanProjectileName(std::string(field[k++]));
  if (!ReadProjectileNumber(std::string(field[k++]), values.calibre)) faults |= LineNoCalibre;
  if (!ReadProjectileNumber(std::string(field[k++]), values.weight)) faults |= LineNoWeight;
  if (!ReadProjectileNumber(std::string(field[k++]), values.bc)) faults |= LineNoBC;
  if (!ReadLawField(field[k], values.law)) faults |= LineNoLaw;
  return faults;
}

bool IsProjectileRecordLine(const std::string& line) {
  ProjectileLineValues values;
  return ReadProjectileLine(line, true, values) == 0;
}

namespace projectile_file {

// Fills record n of db from a line that is a record (IsProjectileRecordLine).
static void FillRecordFromLine(ProjectileDbRecord& db, int64_t n, const std::string& line) {
  ProjectileLineValues v;
  ReadProjectileLine(line, true, v);
  db.DbGroup[n] = v.group;
  db.DbName[n] = std::move(v.name);
  db.DbCalibre[n] = StoreSingle(v.calibre);
  db.DbWeight[n] = StoreSingle(v.weight);
  db.DbBC[n] = StoreSingle(v.bc);
  db.DbDragLaw[n] = v.law;
  db.DbRowToRecord[n] = -1;
}

void CopyRecordFields(ProjectileDbRecord& dst, int64_t to, const ProjectileDbRecord& src, int64_t from) {
  dst.DbGroup[to] = src.DbGroup[from];
  dst.DbName[to] = src.DbName[from];
  dst.DbCalibre[to] = src.DbCalibre[from];
  dst.DbWeight[to] = src.DbWeight[from];
  dst.DbBC[to] = src.DbBC[from];
  dst.DbDragLaw[to] = src.DbDragLaw[from];
}

// The line the saver writes for record i of db (a record of group 0 or less is not
// written): always a line that IsProjectileRecordLine takes.
static std::string SavedLine(const ProjectileDbRecord& db, int64_t i) {
  return FormatInteger(db.DbGroup[i]) + "\t" + CleanProjectileName(db.DbName[i]) + "\t" +
         SavedNumber(db.DbCalibre[i], CalibreDecimals) + "\t" + SavedNumber(db.DbWeight[i], WeightDecimals) + "\t" +
         SavedNumber(db.DbBC[i], BCDecimals) + "\t" + DragLawName(db.DbDragLaw[i]);
}

std::vector<std::string> SavedLines(const ProjectileDbRecord& db, const std::vector<std::string>& surplus) {
  std::vector<std::string> lines;
  for (int64_t i = 0; i < db.DbCount && i < DbCapacity; ++i) {
    if (db.DbGroup[i] > 0) lines.push_back(SavedLine(db, i));
  }
  lines.insert(lines.end(), surplus.begin(), surplus.end());
  return lines;
}

std::string JoinedLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// True when a record line is the start of a line of base and not one of them: the
// file was cut inside that line and what is left still reads as a record ("GA2" cut to
// "GA"). Told by the line as the saver writes it, which is how base keeps its lines.
static bool StartOfABaseLine(const std::string& line, const std::vector<std::string>& base) {
  if (base.empty()) return false;
  static ProjectileDbRecord one;
  FillRecordFromLine(one, 0, line);
  const std::string saved = SavedLine(one, 0);
  bool start = false;
  for (const std::string& b : base) {
    if (b == saved || b == line) return false;
    for (const std::string* s : {&saved, &line}) start = start || (b.size() > s->size() && b.compare(0, s->size(), *s) == 0);
  }
  return start;
}

FileText ReadFileText(const std::string& bytes, const std::vector<std::string>& baseLines) {
  FileText text;
  const std::vector<std::string> lines = SplitLines(bytes);
  const bool ended = bytes.empty() || bytes.back() == '\n' || bytes.back() == '\r';
  for (size_t i = 0; i < lines.size(); ++i) {
    if (static_cast<int64_t>(lines[i].size()) > ProjectileDbLineLimit) {
      text = FileText();  // no database at all
      text.refusal = "line " + FormatInteger(static_cast<int64_t>(i) + 1) + " is longer than " +
                     FormatInteger(ProjectileDbLineLimit) + " bytes";
      return text;
    }
    std::string line = TextFromFileBytes(lines[i]);
    if (line.find_first_not_of(" \t") == std::string::npos) continue;  // a blank line
    const bool last = !ended && i + 1 == lines.size();  // without its line end
    if (IsProjectileRecordLine(line) && !(last && StartOfABaseLine(line, baseLines))) {
      text.records.push_back(std::move(line));
    } else if (last) {
      text.cut = true;
    } else if (text.noRecord++ == 0) {
      text.firstNoRecord = static_cast<int64_t>(i) + 1;
    }
  }
  std::set<std::string> later;  // one record per calibre (as the saver writes it) and name
  for (size_t i = text.records.size(); i-- > 0;) {
    ProjectileLineValues v;
    ReadProjectileLine(text.records[i], true, v);
    const std::string key = "\"" + SavedNumber(StoreSingle(v.calibre), CalibreDecimals) + ", " + v.name + "\"";
    if (later.insert(key).second) continue;
    text.twin = key;
    ++text.twins;
    text.records.erase(text.records.begin() + static_cast<std::ptrdiff_t>(i));
  }
  return text;
}

void FillRecords(const std::vector<std::string>& lines, ProjectileDbRecord& db, std::vector<std::string>& surplus) {
  static ProjectileDbRecord one;
  db.DbCount = 0;
  surplus.clear();
  for (const std::string& line : lines) {
    if (db.DbCount >= DbCapacity) {
      FillRecordFromLine(one, 0, line);
      surplus.push_back(SavedLine(one, 0));
      continue;
    }
    FillRecordFromLine(db, db.DbCount, line);
    ++db.DbCount;
  }
}

std::vector<std::string> HeldLines() { return SavedLines(ProjectileDb, DbFile.SurplusLines); }

// The calibre as the saver writes it and the name of a saver's line: one record per key.
static std::string RecordKey(const std::string& line) {
  return TextField(line, 3, "\t") + "\t" + TextField(line, 2, "\t");
}

ChangeClashes TakeChangesMadeElsewhere(const std::vector<std::string>& baseLines,
                                       const std::vector<std::string>& fileLines) {
  std::map<std::string, int64_t> gone;  // > 0: removed there; < 0: added there
  std::set<std::string> baseKeys, fileKeys;
  for (const std::string& line : baseLines) {
    ++gone[line];
    baseKeys.insert(RecordKey(line));
  }
  for (const std::string& line : fileLines) {
    --gone[line];
    fileKeys.insert(RecordKey(line));
  }
  // one line of the count taken off: true when there was one to take
  auto takeOne = [&](const std::string& line, int64_t sign) {
    int64_t& n = gone[line];
    if (n * sign <= 0) return false;
    n -= sign;
    return true;
  };
  const auto named = [](const ProjectileDbRecord& r, int64_t i) {
    return "\"" + FormatReal(r.DbCalibre[i], CalibreDecimals) + ", " + r.DbName[i] + "\"";
  };
  ProjectileDbRecord& db = ProjectileDb;
  std::set<std::string> takenOut;  // the records held as the base had them that the file lacks
  const auto takeOut = [&](const std::string& line) {
    if (!takeOne(line, 1)) return false;
    takenOut.insert(RecordKey(line));
    return true;
  };
  for (int64_t i = db.DbCount - 1; i >= 0; --i) {
    if (db.DbGroup[i] > 0 && takeOut(SavedLine(db, i))) DeleteProjectileRecord(i);
  }
  std::erase_if(DbFile.SurplusLines, takeOut);
  ChangeClashes clashes;
  // a record the other side deleted stays when it was changed here (the version of the
  // base would have gone above)
  for (int64_t i = 0; i < db.DbCount; ++i) {
    if (db.DbGroup[i] <= 0) continue;
    const std::string key = RecordKey(SavedLine(db, i));
    if (baseKeys.contains(key) && !fileKeys.contains(key)) clashes.deletedThere.push_back(named(db, i));
  }
  const ProjectileDbRecord& file = DbFile.FileRecords;
  for (int64_t j = 0; j < file.DbCount; ++j) {
    if (file.DbGroup[j] <= 0 || !takeOne(SavedLine(file, j), -1)) continue;
    // one record per calibre and name: the version held stays
    int64_t twin = 0;
    while (twin < db.DbCount && !(db.DbCalibre[twin] == file.DbCalibre[j] && db.DbName[twin] == file.DbName[j])) ++twin;
    if (twin < db.DbCount) {
      if (SavedLine(db, twin) != SavedLine(file, j)) clashes.changedBoth.push_back(named(file, j));
      continue;
    }
    // another version of a record of the base that was deleted here: it comes back as the
    // other side changed it
    const std::string key = RecordKey(SavedLine(file, j));
    if (baseKeys.contains(key) && !takenOut.contains(key)) {
      clashes.deletedHere.push_back(named(file, j));
      clashes.takenBack.push_back(SavedLine(file, j));
    }
    if (db.DbCount >= DbCapacity) {
      DbFile.SurplusLines.push_back(SavedLine(file, j));
      continue;
    }
    CopyRecordFields(db, db.DbCount, file, j);
    db.DbRowToRecord[db.DbCount] = -1;
    ++db.DbCount;
  }
  for (const std::string& line : DbFile.FileSurplus) {
    const bool held = std::find(DbFile.SurplusLines.begin(), DbFile.SurplusLines.end(), line) != DbFile.SurplusLines.end();
    if (takeOne(line, -1) && !held) DbFile.SurplusLines.push_back(line);
  }
  CountProjectilesByGroup();
  return clashes;
}

}  // namespace projectile_file

void SortProjectileDb() {
  ProjectileDbRecord& db = ProjectileDb;
  const int64_t n = std::clamp<int64_t>(db.DbCount, 0, DbCapacity);
  if (n < 2) return;
  std::vector<int64_t> order(static_cast<size_t>(n));
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [](int64_t a, int64_t b) {
    const ProjectileDbRecord& r = ProjectileDb;
    if (r.DbGroup[a] != r.DbGroup[b]) return r.DbGroup[a] < r.DbGroup[b];
    return CompareUtf16(r.DbName[a], r.DbName[b]) < 0;
  });
  // gather into a scratch copy of the moved fields, then put them back in order
  static ProjectileDbRecord scratch;
  for (int64_t i = 0; i < n; ++i) CopyRecordFields(scratch, i, db, order[static_cast<size_t>(i)]);
  for (int64_t i = 0; i < n; ++i) CopyRecordFields(db, i, scratch, i);
}

int64_t FindProjectile(const std::string& name, double calibre) {
  const int64_t group = CalibreGroup(calibre);
  for (int64_t i = 0; i < ProjectileDb.DbCount && i < DbCapacity; ++i) {
    if (ProjectileDb.DbGroup[i] == group && ProjectileDb.DbName[i] == name) return i;
  }
  return -1;
}

void CountProjectilesByGroup() {
  ProjectileDbRecord& db = ProjectileDb;
  for (int k = 0; k <= 6; ++k) db.DbGroupCount[k] = 0;
  for (int64_t i = 0; i < db.DbCount && i < DbCapacity; ++i) {
    ++db.DbGroupCount[0];
    if (db.DbGroup[i] >= 1 && db.DbGroup[i] <= 5) ++db.DbGroupCount[db.DbGroup[i]];
  }
}

static void MoveRecord(int64_t to, int64_t from) {
  CopyRecordFields(ProjectileDb, to, ProjectileDb, from);
  ProjectileDb.DbRowToRecord[to] = ProjectileDb.DbRowToRecord[from];
}

void DeleteProjectileRecord(int64_t i) {
  ProjectileDbRecord& db = ProjectileDb;
  if (i < 0 || i >= db.DbCount || i >= DbCapacity) return;
  for (int64_t k = i; k + 1 < db.DbCount; ++k) MoveRecord(k, k + 1);
  --db.DbCount;
}

bool CloneProjectileRecord(int64_t i) {
  ProjectileDbRecord& db = ProjectileDb;
  if (i < 0 || i >= db.DbCount || db.DbCount >= DbCapacity) return false;
  for (int64_t k = db.DbCount; k > i + 1; --k) MoveRecord(k, k - 1);
  MoveRecord(i + 1, i);
  db.DbName[i + 1] = TrimSpaces(db.DbName[i]) + ".";
  ++db.DbCount;
  return true;
}

bool AddProjectileRecord(int64_t group, const std::string& name, float calibre, float weight, float bc,
                         int64_t law) {
  ProjectileDbRecord& db = ProjectileDb;
  if (db.DbCount < 0 || db.DbCount >= DbCapacity) return false;
  const int64_t n = db.DbCount;
  db.DbGroup[n] = group;
  db.DbName[n] = CleanProjectileName(name);
  db.DbCalibre[n] = calibre;
  db.DbWeight[n] = weight;
  db.DbBC[n] = bc;
  db.DbDragLaw[n] = law;
  db.DbRowToRecord[n] = -1;
  db.DbCount = n + 1;
  return true;
}

int64_t RemoveDuplicateProjectiles(void (*removing)(int64_t record)) {
  SortProjectileDb();
  ProjectileDbRecord& db = ProjectileDb;
  int64_t removed = 0;
  int64_t i = 0;
  while (i + 1 < db.DbCount && db.DbGroup[i + 1] >= 1) {
    // the sort puts every record of a group and name together: a later one of the same
    // calibre among them makes record i a duplicate
    bool twin = false;
    for (int64_t j = i + 1; j < db.DbCount && db.DbGroup[j] == db.DbGroup[i] && db.DbName[j] == db.DbName[i] && !twin;
         ++j) {
      twin = db.DbCalibre[j] == db.DbCalibre[i];
    }
    if (twin) {
      if (removing != nullptr) removing(i);
      DeleteProjectileRecord(i);
      ++removed;
    } else {
      ++i;
    }
  }
  return removed;
}

// Adds the setup's projectile, sorts, saves and tells the user it was put back. When the
// save is refused nothing is claimed: the record stays owed; in a database TOLV may not
// write it is held, not owed (the base counts it), and said once a run. Right after a
// damaged file was found, the record is missing for that, not because the user deleted
// it: nothing blames a deletion, and when the load said what it wrote, the addition is
// said with the count it makes, so that the count that message gave and the file agree.
static void AddSetupProjectileToDb(int64_t damageSaidBefore) {
  // a database that could not be read is left as it is: nothing is put back into it, so
  // nothing is owed to it at the quit that the setup file does not hold already
  if (DbFile.ReadFailed) return;
  if (!AddProjectileRecord(CalibreGroup(Setup.CAL), Setup.projectileName, Setup.CAL, Setup.WT, Setup.BC,
                           Setup.CURVE)) {
    return;  // the arrays are full: nothing can be added
  }
  SortProjectileDb();
  const bool damageAtLoad = DbFile.DamageSaid != damageSaidBefore;
  const bool owedBefore = ProjectileDbOwed();
  const std::string setup = "\rThe projectile of the current setup\r\"" + FormatReal(Setup.CAL, CalibreDecimals) +
                            ", " + Setup.projectileName + "\"\r";
  if (!SaveProjectileDb()) {
    if (owedBefore || !FileIsReadOnly(ProjectileDbPath())) return;
    DbFile.OwedPath.clear();
    DbFile.Base.lines = HeldLines();
    if (DbFile.OwnAdditionSaid) return;
    DbFile.OwnAdditionSaid = true;
    ShowMessageBox(std::string(ProjectileFileName) + " Maintenence",
                   setup + "is not in the projectile database\r" + ProjectileDbPath() + "\rwhich TOLV may not write (" +
                       DbFile.SaveRefusal + ").\r\rTOLV holds it while it runs and writes nothing there.",
                   8);
    return;
  }
  if (damageAtLoad) {
    ShowMessageBox("Damaged Projectile Database...",
                   setup + "was not among the records written in place of the damaged file.\rTOLV has added it:\r" +
                       ProjectileDbPath() + "\rnow holds " +
                       Counted(static_cast<int64_t>(HeldLines().size()), "record", "records") + ".",
                   8);
  }
  if (DbFile.DamageSaid != damageSaidBefore) return;
  ShowMessageBox("Replaced Deleted Record...",
                 "Replaced \"" + FormatReal(Setup.CAL, 3) + ", " + Setup.projectileName + "\"\r" +
                     "which had previously been deleted\r" + "(but is used by the current setup).",
                 8);
}

// Reloads and finds the setup's projectile; a missing one is added (-1).
static int64_t LoadWithSetupProjectile() {
  const int64_t said = DbFile.DamageSaid;
  LoadProjectileDb();
  Setup.projectileName = CleanProjectileName(Setup.projectileName);
  const int64_t i = FindProjectile(Setup.projectileName, Setup.CAL);
  if (i < 0) AddSetupProjectileToDb(said);
  return i;
}

void EnsureCurrentProjectileInDb() { LoadWithSetupProjectile(); }

void UpdateProjectileDbFromSetup() {
  if (AppSettings.AutoUpdateDB == 0) return;
  const int64_t i = LoadWithSetupProjectile();
  if (i < 0) return;
  ProjectileDb.DbCalibre[i] = Setup.CAL;
  ProjectileDb.DbWeight[i] = Setup.WT;
  ProjectileDb.DbBC[i] = Setup.BC;
  ProjectileDb.DbDragLaw[i] = Setup.CURVE;
  SaveProjectileDb();
  LoadProjectileDb();
}
