#include "data/projectile_db.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <map>
#include <numeric>
#include <utility>
#include <vector>

#include "data/paths.h"
#include "data/preferences.h"
#include "data/projectile_file_rule.h"
#include "engine/drag.h"
#include "engine/state.h"
#include "platform/base/files.h"
#include "platform/base/message.h"
#include "platform/base/text.h"
#include "resources/embedded.h"

ProjectileDbRecord ProjectileDb;
const ProjectileDbRecord DefaultProjectileDb;

const char* const ProjectileFileName = "projectiles.tsv";

// Lines of a file beyond the capacity: not records, but written back by the next
// save so that an over-long file loses nothing.
static std::vector<std::string> SurplusLines;
// Set when the file exists but could not be read: saving would replace the user's
// records with whatever little is in memory, so it is refused until a load succeeds.
static bool ReadFailed = false;

// Without a usable home folder there is no path: nothing is read or written, never
// a file relative to the current folder.
std::string ProjectileDbPath() {
  return AppPathsUsable() ? AppPaths.ProjectilesFolder + ProjectileFileName : std::string();
}
std::string ProjectileDbBackupPath() {
  const std::string path = ProjectileDbPath();
  return path.empty() ? path : path + ".bak";
}

bool ProjectileDbReadFailed() { return ReadFailed; }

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

// Fills record n of db from a line that is a record (IsProjectileRecordLine).
static void FillRecordFromLine(ProjectileDbRecord& db, int64_t n, const std::string& line) {
  db.DbGroup[n] = ParseInteger(TextField(line, 1, "\t"));
  db.DbName[n] = TrimSpaces(TextField(line, 2, "\t"));
  db.DbCalibre[n] = StoreSingle(ParseReal(TextField(line, 3, "\t")));
  db.DbWeight[n] = StoreSingle(ParseReal(TextField(line, 4, "\t")));
  db.DbBC[n] = StoreSingle(ParseReal(TextField(line, 5, "\t")));
  db.DbDragLaw[n] = DragLawIndex(TextField(line, 6, "\t"));
  db.DbRowToRecord[n] = -1;
}

// Moves every field but the row map of record `from` into slot `to` of `dst`.
static void CopyRecordFields(ProjectileDbRecord& dst, int64_t to, const ProjectileDbRecord& src, int64_t from) {
  dst.DbGroup[to] = src.DbGroup[from];
  dst.DbName[to] = src.DbName[from];
  dst.DbCalibre[to] = src.DbCalibre[from];
  dst.DbWeight[to] = src.DbWeight[from];
  dst.DbBC[to] = src.DbBC[from];
  dst.DbDragLaw[to] = src.DbDragLaw[from];
}

// A value as the saver writes it: a number the reader takes back, whatever the value
// (no number reads as 0, an infinity as the largest single value).
static std::string SavedNumber(float value, int decimals) {
  return FormatReal(std::isnan(value) ? 0.0 : StoreSingle(value), decimals);
}

// The line the saver writes for record i of db (a record of group 0 or less is not
// written): always a line that IsProjectileRecordLine takes, so that a file TOLV wrote
// never reads as damaged.
static std::string SavedLine(const ProjectileDbRecord& db, int64_t i) {
  return FormatInteger(db.DbGroup[i]) + "\t" + CleanProjectileName(db.DbName[i]) + "\t" +
         SavedNumber(db.DbCalibre[i], 3) + "\t" + SavedNumber(db.DbWeight[i], 2) + "\t" +
         SavedNumber(db.DbBC[i], 4) + "\t" + DragLawName(db.DbDragLaw[i]);
}

// Every line the saver writes for db and the surplus lines, in record order.
static std::vector<std::string> SavedLines(const ProjectileDbRecord& db, const std::vector<std::string>& surplus) {
  std::vector<std::string> lines;
  for (int64_t i = 0; i < db.DbCount && i < DbCapacity; ++i) {
    if (db.DbGroup[i] > 0) lines.push_back(SavedLine(db, i));
  }
  lines.insert(lines.end(), surplus.begin(), surplus.end());
  return lines;
}

// Lines of the saver's form as a file text.
static std::string JoinedLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// Why lines are no database ("line 7 is longer than 4096 bytes"); "" when they are.
static std::string LineLimitRefusal(const std::vector<std::string>& lines) {
  for (size_t i = 0; i < lines.size(); ++i) {
    if (static_cast<int64_t>(lines[i].size()) > ProjectileDbLineLimit) {
      return "line " + FormatInteger(static_cast<int64_t>(i) + 1) + " is longer than " +
             FormatInteger(ProjectileDbLineLimit) + " bytes";
    }
  }
  return "";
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

namespace {

// Why the last load did not take the file ("" when it did).
std::string Refusal;
// Why the last save did not write ("" when it wrote), and how it found the file when
// that was damaged ("" when it was not).
std::string SaveRefusal;
std::string SaveDamage;
int64_t ReadCount = 0;
// Messages that said a damaged file was found, so far: a record missing right after
// one is no deletion of the user's.
int64_t DamageSaid = 0;
// The path whose file the records held are owed to: a write there was refused, or the
// file could not be read while records were held; "" when none is owed.
std::string OwedPath;
// Set while the program ends: a load then says nothing of a damaged file it could not
// keep aside, as the quit says what became of the records.
bool Quitting = false;

// A file changed this shortly before it was read may change again without its stamp
// changing: some file systems keep times to two seconds.
constexpr int64_t StampSettleNs = int64_t{3} * 1000 * 1000 * 1000;
constexpr int64_t NsPerSecond = 1000 * 1000 * 1000;

int64_t WallClockNs() {
  using namespace std::chrono;
  return duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count();
}

// True when the file's modification time lies within the settle time of the clock,
// before it or after it. A time further ahead (a file from a machine whose clock runs
// ahead, or one given a date to come) settles like an old one: any later change of the
// file still moves its status-change time, which is part of the stamp.
bool ChangedNearTheClock(const FileStamp& stamp, int64_t clockNs) {
  const int64_t clockSeconds = clockNs / NsPerSecond;
  if (stamp.modifiedSeconds > clockSeconds + 10 || stamp.modifiedSeconds < clockSeconds - 10) return false;
  const int64_t apart = (stamp.modifiedSeconds - clockSeconds) * NsPerSecond +
                        (stamp.modifiedNanoseconds - clockNs % NsPerSecond);
  return apart >= -StampSettleNs && apart <= StampSettleNs;
}

// The file as the last read here found it, or as the last write here left it, in the
// saver's lines: a save tells by it which changes were made here and which by another
// program since, and a damaged file which whole records it gained.
struct ReadVersion {
  std::string path;
  std::vector<std::string> lines;
};

ReadVersion& LastRead() {
  static ReadVersion version;
  return version;
}

// The version last read or written at path; none for another path.
std::vector<std::string> BaseLines(const std::string& path) {
  return LastRead().path == path ? LastRead().lines : std::vector<std::string>();
}

// What the last load read and made of it. A load that finds the same version of the
// file and the records as that load left them would only make the same records again:
// the refresh asks for one every time the window is brought up to date.
struct LoadedDb {
  bool valid = false;
  std::string path;
  FileStamp stamp;
  ProjectileDbRecord records;
  std::vector<std::string> surplus;
  bool readFailed = false;
  bool owed = false;
  std::string refusal;
};

LoadedDb& LastLoad() {
  static LoadedDb last;
  return last;
}

template <typename T>
bool SameBits(const T* a, const T* b, int64_t n) {
  return std::memcmp(a, b, static_cast<size_t>(n) * sizeof(T)) == 0;
}

// Everything a load writes, compared with what the last load wrote.
bool RecordsAsLoaded(const LoadedDb& last) {
  const ProjectileDbRecord& a = ProjectileDb;
  const ProjectileDbRecord& b = last.records;
  const int64_t n = a.DbCount;
  if (n != b.DbCount || n < 0 || n > DbCapacity) return false;
  if (!SameBits(a.DbGroupCount, b.DbGroupCount, 11)) return false;
  if (!SameBits(a.DbGroup, b.DbGroup, n) || !SameBits(a.DbCalibre, b.DbCalibre, n) ||
      !SameBits(a.DbWeight, b.DbWeight, n) || !SameBits(a.DbBC, b.DbBC, n) || !SameBits(a.DbDragLaw, b.DbDragLaw, n) ||
      !SameBits(a.DbRowToRecord, b.DbRowToRecord, n)) {
    return false;
  }
  for (int64_t i = 0; i < n; ++i) {
    if (a.DbName[i] != b.DbName[i]) return false;
  }
  return SurplusLines == last.surplus && ReadFailed == last.readFailed && Refusal == last.refusal &&
         (OwedPath == last.path) == last.owed;
}

// ---- Reading a file's text --------------------------------------------------------

// A file's text as the reader takes it: its record lines, and what else it holds.
struct FileText {
  std::vector<std::string> records;  // the lines that are records, in order (UTF-8, or Latin-1 made UTF-8)
  int64_t noRecord = 0;              // lines that are neither a record nor blank
  int64_t firstNoRecord = 0;         // the first of them, counted from 1
  bool cut = false;                  // the text ends inside a line that is no whole record
  std::string refusal;               // a line past the line limit: no database at all
};

bool BlankLine(const std::string& line) { return line.find_first_not_of(" \t") == std::string::npos; }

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

// Fills db from record lines; those past the capacity go to surplus.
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

// "1 record", "243 records"; "line", "lines" alike.
std::string Counted(int64_t n, const char* one, const char* many) {
  return FormatInteger(n) + " " + (n == 1 ? one : many);
}

// What is wrong with a damaged file's text: "is empty", "ends inside a line that is no
// whole record", "holds 3 lines that are no record (the first is line 2)".
std::string DamageOf(const FileText& text) {
  std::string how;
  if (text.noRecord > 0) {
    how = "holds " + (text.noRecord == 1 ? std::string("a line") : Counted(text.noRecord, "line", "lines")) +
          (text.noRecord == 1 ? " that is no record (line " : " that are no record (the first is line ") +
          FormatInteger(text.firstNoRecord) + ")";
  }
  if (text.cut) how += std::string(how.empty() ? "" : " and ") + "ends inside a line that is no whole record";
  return how.empty() ? "is empty" : how;
}

// ---- Looking at the file: one place decides ---------------------------------------

// What JudgeProjectileFile found at the database's path, and what is to be done.
struct FileLook {
  ProjectileFileState state = ProjectileFileState::Missing;
  ProjectileHolding holding = ProjectileHolding::Nothing;
  ProjectileFileAction action = ProjectileFileAction::WriteBuiltIn;
  std::string target;  // where a link at the path leads; "" when no link is there
  std::string how;     // Damaged: what is wrong; Unreadable, ReadOnly: why
  bool retry = false;  // Unreadable for a cause its stamp does not show (no permission)
  std::vector<std::string> fileLines;  // the whole records it holds, in the saver's lines
};

// The whole records of the file last looked at, and the surplus past the capacity.
ProjectileDbRecord& FileRecords() {
  static ProjectileDbRecord records;
  return records;
}
std::vector<std::string> FileSurplus;

// The state of a file that could be read, by its text; its whole records go to
// FileRecords.
void JudgeText(const std::string& path, const std::string& bytes, FileLook& look) {
  const FileText text = ReadFileText(bytes);
  FillRecords(text.records, FileRecords(), FileSurplus);
  look.fileLines = SavedLines(FileRecords(), FileSurplus);
  // an empty file is whole only when it is what TOLV itself last read or wrote there
  const bool emptyHere = LastRead().path == path && LastRead().lines.empty();
  if (!text.refusal.empty()) {
    look.state = ProjectileFileState::Unreadable;
    look.how = text.refusal;
  } else if (text.noRecord > 0 || text.cut || (text.records.empty() && !emptyHere)) {
    look.state = ProjectileFileState::Damaged;
    look.how = DamageOf(text);
  } else if (look.target.empty() && FileIsReadOnly(path)) {
    look.state = ProjectileFileState::ReadOnly;
    look.how = WriteBlockedReason(path);
  } else {
    look.state = ProjectileFileState::Whole;
  }
}

// The state of what is at path when it could not be read: Missing when nothing is
// there, or a link that leads nowhere; else Unreadable, with the reason.
void JudgeUnread(const std::string& path, FileLook& look) {
  FileRecords().DbCount = 0;
  FileSurplus.clear();
  const bool nowhere = !look.target.empty() && QueryFileSize(path) == -1 && NotAFileText(path).empty();
  if (!PathTaken(path) || nowhere) return;
  look.state = ProjectileFileState::Unreadable;
  look.how = UnreadFileReason(path, ProjectileDbByteLimit);
  look.retry = QueryFileSize(path) <= ProjectileDbByteLimit;
}

ProjectileHolding HoldingAt(const std::string& path, bool saving) {
  if (saving) return ProjectileHolding::Saving;
  if (OwedPath == path) return ProjectileHolding::Owed;
  return LastRead().path == path ? ProjectileHolding::OnDisk : ProjectileHolding::Nothing;
}

// Looks at what is at path and decides, by the rule (data/projectile_file_rule.h), what
// a load (saving false) or a save does with it. The load, the save, the quit and the
// start all come here.
FileLook JudgeProjectileFile(const std::string& path, bool saving) {
  FileLook look;
  look.target = LinkTarget(path);
  std::string bytes;
  if (ReadFileBytes(path, bytes, ProjectileDbByteLimit)) {
    ++ReadCount;
    JudgeText(path, bytes, look);
  } else {
    JudgeUnread(path, look);
  }
  look.holding = HoldingAt(path, saving);
  look.action = DecideProjectileFile(look.state, look.holding);
  return look;
}

// ---- Writing: a new file in the database's place, never through a link -------------

// The first name "<folder><stem> (<what> n).tsv" from n = 1 that nothing takes; "" when
// thousands are taken.
std::string FreeNameBeside(const std::string& path, const char* what) {
  const std::string stem = FolderPart(path) + FileNamePart(path, NameWithoutExtension) + " (" + what + " ";
  const std::string ext = ExtensionPart(path).empty() ? "" : "." + ExtensionPart(path);
  for (int64_t n = 1; n <= 9999; ++n) {
    const std::string name = stem + FormatInteger(n) + ")" + ext;
    if (!PathTaken(name)) return name;
  }
  return "";
}

// Counts one file step; false when it must not run (stopped, as a kill, or failing).
bool FileStep() {
  ProjectileFileStepsRecord& s = ProjectileFileSteps;
  if (!s.stopped) {
    ++s.done;
    s.stopped = s.stopAfter >= 0 && s.done > s.stopAfter;
    if (!s.stopped && s.done != s.failAt) return true;
  }
  errno = EIO;  // a step made to fail fails as a broken disk would
  return false;
}

// A step of PutFile did not run: unless the work stopped (a kill leaves everything as
// it is), what the earlier steps did is undone. Always false.
bool UndoPut(const std::string& temp, const std::string& path, const std::string& aside, bool moved,
             std::string& why) {
  if (why.empty()) why = std::strerror(errno);
  if (ProjectileFileSteps.stopped) return false;
  if (!temp.empty()) RemoveFile(temp);
  if (moved) {
    RenameFile(aside, path);
  } else if (!aside.empty()) {
    RemoveFile(aside);  // the old version's second name; path still has it
  }
  return false;
}

// Puts bytes in path's place as a new file. When aside is not "", what is at path is
// first given that name as well (a link stays a link), so that it is kept whole: a kill
// between any two steps leaves path holding the old version or the new one. Where the
// file system keeps no second names the old version is moved to aside instead, and a
// kill right then leaves it there alone. False, with the reason, when it is not done.
bool PutFile(const std::string& path, const std::string& bytes, const std::string& aside, std::string& why) {
  why.clear();
  if (!FileStep()) return UndoPut("", path, "", false, why);
  const std::string temp = WriteTemporaryFor(path, bytes, &why);
  if (temp.empty()) return false;
  bool moved = false;
  if (!aside.empty()) {
    if (!FileStep()) return UndoPut(temp, path, "", false, why);
    if (!LinkFileAs(path, aside, &why)) {
      moved = RenameFile(path, aside);
      if (!moved) return UndoPut(temp, path, "", false, why);
      why.clear();
    }
  }
  if (!FileStep()) return UndoPut(temp, path, aside, moved, why);
  if (!PlaceTemporary(temp, path, &why)) return UndoPut("", path, aside, moved, why);
  return true;
}

// The records held, as the saver's lines.
std::vector<std::string> HeldLines() { return SavedLines(ProjectileDb, SurplusLines); }

// ---- The actions of the rule -------------------------------------------------------

// Takes what another program changed in the file since the version last read or written
// here (none: everything in the file counts as added) into the records held: its lines
// that are gone are taken out (unless removals is false), its new lines put in (past the
// capacity as surplus lines). Every change made here stays: a record changed both here
// and there is kept in both versions.
void TakeChangesMadeElsewhere(const std::vector<std::string>& baseLines, const std::vector<std::string>& fileLines,
                              bool removals) {
  std::map<std::string, int64_t> gone;  // > 0: removed there; < 0: added there
  for (const std::string& line : baseLines) ++gone[line];
  for (const std::string& line : fileLines) --gone[line];
  // one line of the count taken off: true when there was one to take
  auto takeOne = [&](const std::string& line, int64_t sign) {
    int64_t& n = gone[line];
    if (n * sign <= 0) return false;
    n -= sign;
    return true;
  };
  ProjectileDbRecord& db = ProjectileDb;
  if (removals) {
    for (int64_t i = db.DbCount - 1; i >= 0; --i) {
      if (db.DbGroup[i] > 0 && takeOne(SavedLine(db, i), 1)) DeleteProjectileRecord(i);
    }
    std::erase_if(SurplusLines, [&](const std::string& line) { return takeOne(line, 1); });
  }
  const ProjectileDbRecord& file = FileRecords();
  for (int64_t j = 0; j < file.DbCount; ++j) {
    if (file.DbGroup[j] <= 0 || !takeOne(SavedLine(file, j), -1)) continue;
    if (db.DbCount >= DbCapacity) {
      SurplusLines.push_back(SavedLine(file, j));
      continue;
    }
    CopyRecordFields(db, db.DbCount, file, j);
    db.DbRowToRecord[db.DbCount] = -1;
    ++db.DbCount;
  }
  for (const std::string& line : FileSurplus) {
    if (takeOne(line, -1)) SurplusLines.push_back(line);
  }
  CountProjectilesByGroup();
}

// TakeFile: the records become the file's.
void TakeFile(const std::string& path, const FileLook& look) {
  ProjectileDb.DbCount = 0;
  for (int64_t i = 0; i < FileRecords().DbCount; ++i) {
    CopyRecordFields(ProjectileDb, i, FileRecords(), i);
    ProjectileDb.DbRowToRecord[i] = -1;
  }
  ProjectileDb.DbCount = FileRecords().DbCount;
  SurplusLines = FileSurplus;
  LastRead() = {path, look.fileLines};
}

// TakeChanges: the records held take in the file's changes; it becomes the version
// the next save compares with.
void TakeChanges(const std::string& path, const FileLook& look) {
  TakeChangesMadeElsewhere(BaseLines(path), look.fileLines, true);
  LastRead() = {path, look.fileLines};
}

// Says that a link in the database's place was kept aside and the database written
// in its place.
void SayLinkKept(const std::string& path, const std::string& target, const std::string& aside, int64_t written) {
  ShowMessageBox("Projectile Database Link...",
                 "\rThe projectile database\r" + path + "\rwas a link to\r" + target +
                     "\rTOLV never writes through a link: it has kept the link as it is, as\r" + aside +
                     "\r(the file it leads to is left untouched) and has written " +
                     Counted(written, "record", "records") + " to\r" + path + ".",
                 8);
}

// Writes lines as the database at path, keeping a link there aside. On success they
// are the version last written here and nothing is owed; else they are owed and why
// says why.
bool WriteLines(const std::string& path, const std::vector<std::string>& lines, const std::string& target,
                std::string& why) {
  const std::string aside = target.empty() ? std::string() : FreeNameBeside(path, "link");
  if (!target.empty() && aside.empty()) {
    why = "no free name beside it to keep the link under";
  } else if (PutFile(path, JoinedLines(lines), aside, why)) {
    LastRead() = {path, lines};
    OwedPath.clear();
    if (!aside.empty()) SayLinkKept(path, target, aside, static_cast<int64_t>(lines.size()));
    return true;
  }
  OwedPath = path;
  return false;
}

// WriteBuiltIn: the built-in database in the file's place, then its records. When it
// cannot be written the database is empty.
void WriteBuiltIn(const std::string& path, const FileLook& look) {
  ProjectileDb.DbCount = 0;
  SurplusLines.clear();
  const EmbeddedFile* f = FindEmbeddedFile(EmbeddedProjectileDbName);
  if (f == nullptr) return;
  const std::string bytes(reinterpret_cast<const char*>(f->data), f->size);
  FillRecords(ReadFileText(bytes).records, ProjectileDb, SurplusLines);
  std::string why;
  if (!WriteLines(path, HeldLines(), look.target, why)) {
    ProjectileDb.DbCount = 0;
    SurplusLines.clear();
    OwedPath.clear();  // nothing of the user's is held
  }
}

// WriteHeld: the records held take in the file's changes and are written.
bool WriteHeld(const std::string& path, const FileLook& look) {
  if (look.state != ProjectileFileState::Missing) TakeChanges(path, look);
  SortProjectileDb();
  return WriteLines(path, HeldLines(), look.target, SaveRefusal);
}

// What a damaged file lacks of the version last read or written here.
struct Loss {
  int64_t lost = 0;  // lines of that version the file lacks
  int64_t had = 0;   // lines of that version
};

// Takes the whole records a damaged file gained since the version last read or written
// here into the records held (what it lacks is not taken as removed), and counts their
// loss. What was gained counts as held from then on: a second look takes it no more.
Loss TakeWholeLinesGained(const std::string& path, const FileLook& look) {
  std::vector<std::string> base = BaseLines(path);
  std::map<std::string, int64_t> missing;  // > 0: lines of that version the file lacks
  for (const std::string& line : base) ++missing[line];
  for (const std::string& line : look.fileLines) --missing[line];
  Loss loss{0, static_cast<int64_t>(base.size())};
  for (const auto& [line, n] : missing) loss.lost += std::max<int64_t>(n, 0);
  TakeChangesMadeElsewhere(base, look.fileLines, false);
  for (const auto& [line, n] : missing) base.insert(base.end(), static_cast<size_t>(std::max<int64_t>(-n, 0)), line);
  LastRead() = {path, base};
  return loss;
}

// What is at the path, as the damage message says it: "is empty", or "is a link to
// <target> which holds a line that is no record (line 1)".
std::string WhatIsThere(const FileLook& look) {
  return (look.target.empty() ? std::string() : "is a link to\r" + look.target + "\rwhich ") + look.how;
}

// The damage message: what is wrong with the file, and that it was kept aside and the
// records written, or, when that failed (failure: the reason), that the records are
// kept for the next save. With nothing held it gives the way back to a backup.
void SayDamage(const std::string& path, const FileLook& look, const std::string& aside, bool held, const Loss& loss,
               const std::string& failure) {
  ++DamageSaid;
  const int64_t count = static_cast<int64_t>(HeldLines().size());
  const bool link = !look.target.empty();
  std::string text = "\rThe projectile database\r" + path + "\r" + WhatIsThere(look) + ".";
  if (held && loss.lost > 0) {
    text += "\rIt lacks " + FormatInteger(loss.lost) + " of the " + Counted(loss.had, "record", "records") +
            " it held when TOLV last read or wrote it.";
  }
  const std::string records = held ? Counted(count, "record", "records") + " it holds, with the changes made since,"
                                   : Counted(count, "whole record", "whole records") + " it holds";
  if (failure.empty()) {
    const std::string written = held || count > 0 ? "\rand has written the " + records + " to\r"
                                                   : std::string("\rand has started an empty database at\r");
    text += std::string("\r\rTOLV has kept ") + (link ? "the link" : "that file") + " as it is, as\r" + aside +
            written + path + ".";
  } else {
    text += std::string("\r\rTOLV could not keep it aside and write a new database in its place\r(") + failure +
            ").\rIt leaves the file as it is and keeps the " + records + " for the next save.";
  }
  if (!held) {
    text += "\r\rTo go back to your last backup of the database:\r"
            "Projectiles > Database Management ... > Restore Database from Backup.";
  }
  ShowMessageBox("Damaged Projectile Database...", text, 8);
}

// The stamp of the damaged file a load last said it could not keep aside: a load of the
// same version says it once.
FileStamp& UnmendedStamp() {
  static FileStamp stamp;
  return stamp;
}

// KeepAside: the damaged file is kept whole under a free name, and the records held
// (none when nothing is held), with the whole records the file gained since the version
// last read or written here, are written in its place. Says so; a load that cannot do it
// says that too, a save leaves that to its caller (ReportUnsavedProjectileDb).
bool KeepAside(const std::string& path, const FileLook& look) {
  const bool held = look.holding != ProjectileHolding::Nothing;
  if (!held) {
    ProjectileDb.DbCount = 0;
    SurplusLines.clear();
  }
  const Loss loss = TakeWholeLinesGained(path, look);
  SortProjectileDb();
  std::string why;
  const std::string aside = FreeNameBeside(path, "damaged");
  if (aside.empty()) {
    why = "no free name beside it to keep it under";
  } else if (PutFile(path, JoinedLines(HeldLines()), aside, why)) {
    LastRead() = {path, HeldLines()};
    OwedPath.clear();
    SayDamage(path, look, aside, held, loss, "");
    return true;
  }
  OwedPath = path;
  if (look.holding == ProjectileHolding::Saving) {
    SaveRefusal = why;
    SaveDamage = WhatIsThere(look);
    return false;
  }
  FileStamp stamp;
  QueryFileStamp(path, stamp);
  if (!Quitting && !(stamp == UnmendedStamp())) SayDamage(path, look, aside, held, loss, why);
  UnmendedStamp() = stamp;
  return false;
}

// Refuse at a load: the records held stay, owed; with nothing held there are none, and
// the file counts as not read.
void RefuseLoad(const std::string& path, const FileLook& look) {
  ReadFailed = true;
  Refusal = look.how;
  if (look.holding == ProjectileHolding::Nothing) {
    ProjectileDb.DbCount = 0;
    SurplusLines.clear();
  } else {
    OwedPath = path;
  }
}

// Does what the rule says a load does with what JudgeProjectileFile found.
void ActOnLoad(const std::string& path, const FileLook& look) {
  switch (look.action) {
    case ProjectileFileAction::TakeFile: TakeFile(path, look); break;
    case ProjectileFileAction::WriteBuiltIn: WriteBuiltIn(path, look); break;
    case ProjectileFileAction::TakeChanges: TakeChanges(path, look); break;
    case ProjectileFileAction::WriteHeld: WriteHeld(path, look); break;
    case ProjectileFileAction::KeepAside: KeepAside(path, look); break;
    case ProjectileFileAction::Refuse: RefuseLoad(path, look); break;
  }
}

}  // namespace

ProjectileFileStepsRecord ProjectileFileSteps;

std::string ProjectileDbRefusal() { return Refusal; }
std::string ProjectileDbSaveRefusal() { return SaveRefusal; }
int64_t ProjectileDbReadCount() { return ReadCount; }
bool ProjectileDbOwed() { return !OwedPath.empty() && OwedPath == ProjectileDbPath(); }

void ForgetProjectileDbFile() {
  LastRead() = {};
  LastLoad() = {};
  OwedPath.clear();
  UnmendedStamp() = {};
  Refusal.clear();
  SaveRefusal.clear();
  SaveDamage.clear();
  ReadFailed = false;
  Quitting = false;
  SurplusLines.clear();
  ProjectileDb.DbCount = 0;
}

void LoadProjectileDb() {
  const std::string path = ProjectileDbPath();
  const int64_t readStart = WallClockNs();
  FileStamp stamp;
  const bool stamped = !path.empty() && QueryFileStamp(path, stamp);
  LoadedDb& last = LastLoad();
  if (stamped && last.valid && last.path == path && last.stamp == stamp && RecordsAsLoaded(last)) return;
  last.valid = false;

  Refusal.clear();
  ReadFailed = false;
  FileLook look;
  if (path.empty()) {
    ProjectileDb.DbCount = 0;
    SurplusLines.clear();
  } else {
    look = JudgeProjectileFile(path, false);
    ActOnLoad(path, look);
  }
  CountProjectilesByGroup();
  SortProjectileDb();
  // a file changed during the look, or changed so shortly before it that a change after
  // it could keep the same stamp, is looked at again next time; so is one that could not
  // be read for want of permission, which a mend may give back without a new stamp
  FileStamp after;
  if (!stamped || !QueryFileStamp(path, after) || !(after == stamp) || ChangedNearTheClock(stamp, readStart) ||
      look.retry) {
    return;
  }
  last.path = path;
  last.stamp = stamp;
  last.records = ProjectileDb;
  last.surplus = SurplusLines;
  last.readFailed = ReadFailed;
  last.owed = OwedPath == path;
  last.refusal = Refusal;
  last.valid = true;
}

bool SaveProjectileDb() {
  const std::string path = ProjectileDbPath();
  SaveRefusal.clear();
  SaveDamage.clear();
  SortProjectileDb();
  if (path.empty()) return false;
  const FileLook look = JudgeProjectileFile(path, true);
  bool written = false;
  if (look.action == ProjectileFileAction::WriteHeld) {
    written = WriteHeld(path, look);
  } else if (look.action == ProjectileFileAction::KeepAside) {
    written = KeepAside(path, look);
  } else {
    SaveRefusal = look.how;
    OwedPath = path;
  }
  SortProjectileDb();
  return written;
}

void ReportUnsavedProjectileDb(const std::string& besidePath, const std::string& besideWhy) {
  const std::string path = ProjectileDbPath();
  const int64_t count = static_cast<int64_t>(HeldLines().size());
  const std::string records = Counted(count, "record", "records") + " it holds, with the changes made since,";
  std::string text =
      SaveDamage.empty()
          ? "\rThe projectile database could not be written to\r" + path + "\r(" + SaveRefusal + ")"
          : "\rThe projectile database\r" + path + "\r" + SaveDamage +
                ".\r\rTOLV could not keep it aside and write a new database in its place\r(" + SaveRefusal + ").";
  if (!Quitting) {
    text += "\r\rTOLV leaves what is there as it is and keeps the " + records + " for the next save.";
  } else if (besideWhy.empty()) {
    text += "\r\rSo that they are not lost when TOLV ends, it has written the " + records + " to\r" + besidePath;
  } else {
    text += "\r\rThe " + records + " could not be written beside it either\r(" + besideWhy +
            "),\rso they are lost when TOLV ends.";
  }
  const std::string title =
      SaveDamage.empty() ? std::string(ProjectileFileName) + " Maintenence" : "Damaged Projectile Database...";
  ShowMessageBox(title, text, 8);
}

void CheckProjectileDbAtQuit() {
  const std::string path = ProjectileDbPath();
  if (path.empty()) return;
  Quitting = true;
  LoadProjectileDb();  // as any load: damage done since the last one is kept aside and said
  if (OwedPath == path && !SaveProjectileDb()) {
    // the records would end with the program: they go beside the database
    std::string why;
    const std::string beside = FreeNameBeside(path, "unsaved");
    if (beside.empty()) why = "no free name beside it";
    if (!beside.empty()) PutFile(beside, JoinedLines(HeldLines()), "", why);
    ReportUnsavedProjectileDb(beside, why);
  }
  Quitting = false;
}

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
    if (db.DbCalibre[i] == db.DbCalibre[i + 1] && db.DbName[i] == db.DbName[i + 1]) {
      if (removing != nullptr) removing(i);
      DeleteProjectileRecord(i);
      ++removed;
    } else {
      ++i;
    }
  }
  return removed;
}

// Adds the setup's projectile, sorts, saves and tells the user it was put back. When
// the file could not be written nothing was put back, and nothing is claimed: the
// record stays owed for the next save. Right after a damaged file was found, the
// record is missing for that, not because the user deleted it: nothing blames a deletion.
static void AddSetupProjectileToDb(int64_t damageSaidBefore) {
  // a database that could not be read is left as it is: nothing is put back into it, so
  // nothing is owed to it at the quit that the setup file does not hold already
  if (ReadFailed) return;
  if (!AddProjectileRecord(CalibreGroup(Setup.CAL), Setup.projectileName, Setup.CAL, Setup.WT, Setup.BC,
                           Setup.CURVE)) {
    return;  // the arrays are full: nothing can be added
  }
  SortProjectileDb();
  if (!SaveProjectileDb() || DamageSaid != damageSaidBefore) return;
  ShowMessageBox("Replaced Deleted Record...",
                 "Replaced \"" + FormatReal(Setup.CAL, 3) + ", " + Setup.projectileName + "\"\r" +
                     "which had previously been deleted\r" + "(but is used by the current setup).",
                 8);
}

void EnsureCurrentProjectileInDb() {
  const int64_t said = DamageSaid;
  LoadProjectileDb();
  Setup.projectileName = CleanProjectileName(Setup.projectileName);
  if (FindProjectile(Setup.projectileName, Setup.CAL) >= 0) return;
  AddSetupProjectileToDb(said);
}

void UpdateProjectileDbFromSetup() {
  if (AppSettings.AutoUpdateDB == 0) return;
  const int64_t said = DamageSaid;
  LoadProjectileDb();
  Setup.projectileName = CleanProjectileName(Setup.projectileName);
  const int64_t i = FindProjectile(Setup.projectileName, Setup.CAL);
  if (i < 0) {
    AddSetupProjectileToDb(said);
    return;
  }
  ProjectileDb.DbCalibre[i] = Setup.CAL;
  ProjectileDb.DbWeight[i] = Setup.WT;
  ProjectileDb.DbBC[i] = Setup.BC;
  ProjectileDb.DbDragLaw[i] = Setup.CURVE;
  SaveProjectileDb();
  LoadProjectileDb();
}

// A link in the backup's place is not written through: no backup is made then.
bool BackupProjectileDb() {
  const std::string path = ProjectileDbPath();
  return !path.empty() && LinkTarget(ProjectileDbBackupPath()).empty() &&
         CopyFileTo(path, ProjectileDbBackupPath());
}

// Puts the bytes the user chose (a backup, the built-in database) in the database's
// place, whatever it lost against the file there, keeping a link there aside; then
// nothing is held or owed, and the next load takes the file as at a start.
static bool PutChosenDatabase(const std::string& bytes, std::string& why) {
  const std::string path = ProjectileDbPath();
  if (path.empty()) return false;
  const std::string target = LinkTarget(path);
  const std::string aside = target.empty() ? std::string() : FreeNameBeside(path, "link");
  if (!target.empty() && aside.empty()) {
    why = "no free name beside it to keep the link under";
    return false;
  }
  if (!PutFile(path, bytes, aside, why)) return false;
  LastRead() = {};
  OwedPath.clear();
  if (!aside.empty()) SayLinkKept(path, target, aside, static_cast<int64_t>(ReadFileText(bytes).records.size()));
  return true;
}

// A backup the reader would refuse (past the size or line limit) is not copied over the
// database: the restore fails and the database stays as it was.
static bool CopyBackupOverDb(std::string& why) {
  const std::string backup = ProjectileDbBackupPath();
  std::string bytes;
  if (backup.empty()) return false;
  if (!ReadFileBytes(backup, bytes, ProjectileDbByteLimit)) {
    why = UnreadFileReason(backup, ProjectileDbByteLimit);
    return false;
  }
  why = LineLimitRefusal(SplitLines(bytes));
  return why.empty() && PutChosenDatabase(bytes, why);
}

bool RestoreProjectileDbFromBackup(std::string* why) {
  std::string reason;
  const bool ok = CopyBackupOverDb(reason);
  if (why != nullptr) *why = ok ? std::string() : reason;
  LoadProjectileDb();
  return ok;
}

bool ReportUnreadProjectileDb() {
  if (!ReadFailed) return false;
  ShowMessageBox("Projectile Database Not Read...",
                 "\rThe projectile database could not be read from\r" + ProjectileDbPath() +
                     (Refusal.empty() ? "" : "\r(" + Refusal + ")") +
                     "\r\rTOLV leaves the file as it is and writes nothing over it.",
                 8);
  return true;
}

bool ResetProjectileDb() {
  const EmbeddedFile* f = FindEmbeddedFile(EmbeddedProjectileDbName);
  std::string why;
  const bool ok =
      f != nullptr && PutChosenDatabase(std::string(reinterpret_cast<const char*>(f->data), f->size), why);
  LoadProjectileDb();
  return ok;
}
