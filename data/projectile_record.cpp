// A record of the projectile database and its line in the file: what a line is, what
// values it gives, and the line the saver writes for a record.
#include <cmath>
#include <utility>

#include "data/projectile_file.h"
#include "engine/drag.h"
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

// True when a field, spaces around it aside, is one whole number: an optional sign and
// digits, and unless integer an optional "." with digits and an exponent, within the
// range of a double (what ParseReal reads whole). "8.44abc", "nan", "1e999" are none.
static bool IsNumberField(const std::string& text, bool integer) {
  const size_t n = text.size();
  size_t i = 0;
  auto digits = [&] {
    const size_t from = i;
    while (i < n && text[i] >= '0' && text[i] <= '9') ++i;
    return i - from;
  };
  while (i < n && text[i] == ' ') ++i;
  if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
  size_t mantissa = digits();
  if (!integer && i < n && text[i] == '.') {
    ++i;
    mantissa += digits();
  }
  if (mantissa == 0) return false;
  if (!integer && i < n && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    if (digits() == 0) return false;
  }
  while (i < n && text[i] == ' ') ++i;
  double value = 0;
  return i == n && (integer || ParseRealChecked(text, value));
}

bool IsProjectileRecordLine(const std::string& line) {
  for (const char ch : line) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if ((c < 0x20 && c != '\t') || c == 0x7F) return false;
  }
  if (CountTextFields(line, "\t") != 6) return false;
  if (!IsNumberField(TextField(line, 1, "\t"), true)) return false;
  for (int field = 3; field <= 5; ++field) {
    if (!IsNumberField(TextField(line, field, "\t"), false)) return false;
  }
  const std::string law = TextField(line, 6, "\t");
  return AsciiUpper(law) == DragLawName(DragLawIndex(law));
}

static bool BlankLine(const std::string& line) { return line.find_first_not_of(" \t") == std::string::npos; }

namespace projectile_file {

void FillRecordFromLine(ProjectileDbRecord& db, int64_t n, const std::string& line) {
  db.DbGroup[n] = ParseInteger(TextField(line, 1, "\t"));
  db.DbName[n] = TrimSpaces(TextField(line, 2, "\t"));
  db.DbCalibre[n] = StoreSingle(ParseReal(TextField(line, 3, "\t")));
  db.DbWeight[n] = StoreSingle(ParseReal(TextField(line, 4, "\t")));
  db.DbBC[n] = StoreSingle(ParseReal(TextField(line, 5, "\t")));
  db.DbDragLaw[n] = DragLawIndex(TextField(line, 6, "\t"));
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
         SavedNumber(db.DbCalibre[i], 3) + "\t" + SavedNumber(db.DbWeight[i], 2) + "\t" +
         SavedNumber(db.DbBC[i], 4) + "\t" + DragLawName(db.DbDragLaw[i]);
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

std::string LineLimitRefusal(const std::vector<std::string>& lines) {
  for (size_t i = 0; i < lines.size(); ++i) {
    if (static_cast<int64_t>(lines[i].size()) > ProjectileDbLineLimit) {
      return "line " + FormatInteger(static_cast<int64_t>(i) + 1) + " is longer than " +
             FormatInteger(ProjectileDbLineLimit) + " bytes";
    }
  }
  return "";
}

FileText ReadFileText(const std::string& bytes) {
  FileText text;
  const std::vector<std::string> lines = SplitLines(bytes);
  text.refusal = LineLimitRefusal(lines);
  if (!text.refusal.empty()) return text;
  const bool ended = bytes.empty() || bytes.back() == '\n' || bytes.back() == '\r';
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string line = TextFromFileBytes(lines[i]);
    if (BlankLine(line)) continue;
    if (IsProjectileRecordLine(line)) {
      text.records.push_back(std::move(line));
    } else if (!ended && i + 1 == lines.size()) {
      text.cut = true;
    } else if (text.noRecord++ == 0) {
      text.firstNoRecord = static_cast<int64_t>(i) + 1;
    }
  }
  return text;
}

void FillRecords(const std::vector<std::string>& lines, ProjectileDbRecord& db, std::vector<std::string>& surplus) {
  db.DbCount = 0;
  surplus.clear();
  for (const std::string& line : lines) {
    if (db.DbCount >= DbCapacity) {
      surplus.push_back(line);
      continue;
    }
    FillRecordFromLine(db, db.DbCount, line);
    ++db.DbCount;
  }
}

}  // namespace projectile_file
