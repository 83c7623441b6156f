// A record of the projectile database and its line in the file: what a line is, what
// values it gives, and the line the saver writes for a record.
#include <algorithm>
#include <cmath>
#include <string_view>
#include <utility>

#include "data/projectile_file.h"
#include "engine/drag.h"
#include "engine/number_fields.h"
#include "platform/base/text.h"

using namespace projectile_file;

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

namespace {

// A field without the blanks around it (TABs separate the fields).
std::string_view Unblanked(std::string_view field) {
  const size_t first = field.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return field.substr(first, field.find_last_not_of(' ') - first + 1);
}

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

static bool BlankLine(const std::string& line) { return line.find_first_not_of(" \t") == std::string::npos; }

namespace projectile_file {

void FillRecordFromLine(ProjectileDbRecord& db, int64_t n, const std::string& line) {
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

std::string SavedLine(const ProjectileDbRecord& db, int64_t i) {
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
  for (size_t i = 0; i < lines.size(); ++i) {
    if (static_cast<int64_t>(lines[i].size()) > ProjectileDbLineLimit) {
      text.refusal = "line " + FormatInteger(static_cast<int64_t>(i) + 1) + " is longer than " +
                     FormatInteger(ProjectileDbLineLimit) + " bytes";
      return text;  // no database at all
    }
  }
  const bool ended = bytes.empty() || bytes.back() == '\n' || bytes.back() == '\r';
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string line = TextFromFileBytes(lines[i]);
    if (BlankLine(line)) continue;
    const bool last = !ended && i + 1 == lines.size();  // without its line end
    if (IsProjectileRecordLine(line) && !(last && StartOfABaseLine(line, baseLines))) {
      text.records.push_back(std::move(line));
    } else if (last) {
      text.cut = true;
    } else if (text.noRecord++ == 0) {
      text.firstNoRecord = static_cast<int64_t>(i) + 1;
    }
  }
  return text;
}

// Lines past the capacity are kept in the saver's form, as every line it writes.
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

}  // namespace projectile_file
