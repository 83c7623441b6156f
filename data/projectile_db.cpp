#include "data/projectile_db.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <map>
#include <numeric>
#include <utility>
#include <vector>

#include "data/paths.h"
#include "data/preferences.h"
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
    if (ch == '\t' || ch == '\r' || ch == '\n') ch = ' ';
  }
  s = TrimSpaces(s);
  if (static_cast<int64_t>(s.size()) <= ProjectileNameLimit) return s;
  size_t cut = static_cast<size_t>(ProjectileNameLimit);
  while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80) --cut;  // not inside a character
  return TrimSpaces(s.substr(0, cut));
}

// Writes the built-in database to path (through a temporary file).
static bool WriteBuiltInProjectileDb(const std::string& path) {
  const EmbeddedFile* f = FindEmbeddedFile(EmbeddedProjectileDbName);
  if (f == nullptr) return false;
  return WriteFileBytes(path, f->data, f->size);
}

// Fills record n of db from one line of the file: six TAB-separated fields, a missing
// field reading as empty (0, or G1 for the law).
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

// The line the saver writes for record i of db (a record of group 0 or less is not written).
static std::string SavedLine(const ProjectileDbRecord& db, int64_t i) {
  return FormatInteger(db.DbGroup[i]) + "\t" + CleanProjectileName(db.DbName[i]) + "\t" +
         FormatReal(db.DbCalibre[i], 3) + "\t" + FormatReal(db.DbWeight[i], 2) + "\t" + FormatReal(db.DbBC[i], 4) +
         "\t" + DragLawName(db.DbDragLaw[i]);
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

namespace {

// Why the last load did not take the file ("" when it did).
std::string Refusal;
// Why the last save did not write over the file that is there ("" when nothing kept it).
std::string SaveRefusal;
int64_t ReadCount = 0;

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

// The file as the last read here found it, or as the last save here wrote it, in the
// saver's lines: a save tells by it which changes were made here and which by another
// program since.
struct ReadVersion {
  std::string path;
  std::vector<std::string> lines;
};

ReadVersion& LastRead() {
  static ReadVersion version;
  return version;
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
  return SurplusLines == last.surplus && ReadFailed == last.readFailed && Refusal == last.refusal;
}

// Fills db's records from the file's text, each line on its own: UTF-8 as written, or
// Latin-1 from an older single-byte file; lines past the capacity go to surplus. A line
// past the limit refuses the whole file before any record is filled: refusal says why.
void FillRecordsFromText(const std::string& bytes, ProjectileDbRecord& db, std::vector<std::string>& surplus,
                         std::string& refusal) {
  const std::vector<std::string> lines = SplitLines(bytes);
  db.DbCount = 0;
  surplus.clear();
  refusal = LineLimitRefusal(lines);
  if (!refusal.empty()) return;
  for (const std::string& raw : lines) {
    const std::string line = TextFromFileBytes(raw);
    if (Utf8Length(line) <= 2) continue;
    if (db.DbCount >= DbCapacity) {
      surplus.push_back(line);
      continue;
    }
    FillRecordFromLine(db, db.DbCount, line);
    ++db.DbCount;
  }
}

// A file that lost lines it held when it was last read or written here, and is now
// empty or ends inside a line, was damaged (emptied by mistake, cut short by a copy or
// a full disk), not changed on purpose: what it lost is not taken as removed.
struct Damage {
  int64_t lost = 0;                 // lines of that version the file no longer holds
  int64_t had = 0;                  // lines of that version
  std::string how;                  // "it is empty", "it ends inside a line"
  std::vector<std::string> mended;  // that version, and the whole lines the file gained
};

// Lines of the saver's form as a file text.
std::string JoinedLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// The lines the saver would write for the records of a file's text.
std::vector<std::string> SavedLinesOf(const std::string& bytes) {
  static ProjectileDbRecord file;
  std::vector<std::string> surplus;
  std::string refusal;
  FillRecordsFromText(bytes, file, surplus, refusal);
  return SavedLines(file, surplus);
}

// True when the file's bytes, read at path, are a damaged version of the one last read
// or written here; d then tells how, and what to take instead.
bool FindDamage(const std::string& path, const std::string& bytes, Damage& d) {
  const ReadVersion& last = LastRead();
  if (last.path != path || last.lines.empty()) return false;
  const bool cut = !bytes.empty() && bytes.back() != '\n' && bytes.back() != '\r';
  const std::vector<std::string> lines = SavedLinesOf(bytes);
  if (!cut && !lines.empty()) return false;
  std::map<std::string, int64_t> missing;  // > 0: lines of that version the file lacks
  for (const std::string& line : last.lines) ++missing[line];
  for (const std::string& line : lines) --missing[line];
  d = {0, static_cast<int64_t>(last.lines.size()), cut ? "it ends inside a line" : "it is empty", last.lines};
  for (const auto& [line, n] : missing) d.lost += std::max<int64_t>(n, 0);
  if (d.lost == 0) return false;
  // the whole lines gained since; the unfinished last line is a piece of a record
  std::map<std::string, int64_t> held;
  for (const std::string& line : last.lines) ++held[line];
  const size_t lastEnd = bytes.find_last_of("\r\n");
  for (const std::string& line : SavedLinesOf(lastEnd == std::string::npos ? "" : bytes.substr(0, lastEnd + 1))) {
    if (held[line]-- <= 0) d.mended.push_back(line);
  }
  return true;
}

// Says that the file was found damaged and whether the records held here are back in it.
void ReportDamage(const std::string& path, const Damage& d, bool written) {
  ShowMessageBox("Damaged Projectile Database...",
                 "\rThe projectile database\r" + path + "\rhas lost " + FormatInteger(d.lost) + " of the " +
                     FormatInteger(d.had) + " records it held when TOLV last read it\r(" + d.how + ").\r\r" +
                     (written ? "TOLV has written the records it holds back to the file: nothing is lost."
                              : "TOLV keeps the records it holds and writes them back at the next save;\r"
                                "they could not be written to the file now."),
                 8);
}

// Writes the saver's lines to path (through a temporary file); on success they are
// the version last written here.
bool WriteSavedLines(const std::string& path, const std::vector<std::string>& lines) {
  const int h = FileCreate(path);
  if (h == 0) return false;
  for (const std::string& line : lines) FileWriteLine(h, line);
  if (!FileClose(h)) return false;
  LastRead() = {path, lines};
  return true;
}

// A damaged file (FindDamage) read by a load: the records become the version last
// read or written here with the lines the file gained, and are written back over it.
void MendDamagedFile(const std::string& path, const std::string& bytes) {
  Damage damage;
  if (!FindDamage(path, bytes, damage)) return;
  FillRecordsFromText(JoinedLines(damage.mended), ProjectileDb, SurplusLines, Refusal);
  CountProjectilesByGroup();
  SortProjectileDb();
  const bool written = WriteSavedLines(path, SavedLines(ProjectileDb, SurplusLines));
  ReportDamage(path, damage, written);
}

// Reads the file once and fills the records. Sets ReadFailed, with the reason in
// Refusal, when the file is there but was not taken; refused tells that it was
// refused for its size or a line, which only another version of the file can change.
void ReadRecords(const std::string& path, const FileStamp& stamp, bool stamped, bool& refused) {
  std::string bytes;
  ProjectileDb.DbCount = 0;
  refused = false;
  if (stamped && stamp.size > ProjectileDbByteLimit) {
    Refusal = UnreadFileReason(path, ProjectileDbByteLimit);
  } else if (!path.empty() && ReadFileBytes(path, bytes, ProjectileDbByteLimit)) {
    ++ReadCount;
    FillRecordsFromText(bytes, ProjectileDb, SurplusLines, Refusal);
    if (Refusal.empty()) {
      MendDamagedFile(path, bytes);
      return;
    }
  } else {
    ReadFailed = !path.empty() && PathTaken(path);  // a FIFO or a folder in its place too
    if (ReadFailed) Refusal = UnreadFileReason(path, ProjectileDbByteLimit);
    return;
  }
  refused = true;
  SurplusLines.clear();
  ReadFailed = true;
}

// Takes what another program changed in the file since it was read here into the
// records: its lines that are gone are taken out, its new lines put in (past the
// capacity as surplus lines). Every change made here stays: a record changed both here
// and there is kept in both versions.
void TakeChangesMadeElsewhere(const std::vector<std::string>& readLines, const ProjectileDbRecord& file,
                              const std::vector<std::string>& fileSurplus) {
  std::map<std::string, int64_t> gone;  // > 0: removed there; < 0: added there
  for (const std::string& line : readLines) ++gone[line];
  for (const std::string& line : SavedLines(file, fileSurplus)) --gone[line];
  // one line of the count taken off: true when there was one to take
  auto takeOne = [&](const std::string& line, int64_t sign) {
    int64_t& n = gone[line];
    if (n * sign <= 0) return false;
    n -= sign;
    return true;
  };
  ProjectileDbRecord& db = ProjectileDb;
  for (int64_t i = db.DbCount - 1; i >= 0; --i) {
    if (db.DbGroup[i] > 0 && takeOne(SavedLine(db, i), 1)) DeleteProjectileRecord(i);
  }
  std::erase_if(SurplusLines, [&](const std::string& line) { return takeOne(line, 1); });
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
  for (const std::string& line : fileSurplus) {
    if (takeOne(line, -1)) SurplusLines.push_back(line);
  }
  CountProjectilesByGroup();
}

// Before a save: reads the file as it is now and takes into the records whatever
// another program changed in it since the last read here, so that the save loses
// neither those changes nor the ones made here. A file that is gone holds nothing to
// keep; of a damaged one only the lines it gained are taken (damaged tells so). False
// when the file is there but cannot be read or is refused: nothing may be written
// over it then.
bool CatchUpWithTheFile(const std::string& path, Damage& damage, bool& damaged) {
  std::string bytes;
  if (!ReadFileBytes(path, bytes, ProjectileDbByteLimit)) {
    if (!PathTaken(path)) return true;
    SaveRefusal = UnreadFileReason(path, ProjectileDbByteLimit);
    return false;
  }
  static ProjectileDbRecord file;
  std::vector<std::string> surplus;
  FillRecordsFromText(bytes, file, surplus, SaveRefusal);
  if (!SaveRefusal.empty()) return false;
  damaged = FindDamage(path, bytes, damage);
  if (damaged) FillRecordsFromText(JoinedLines(damage.mended), file, surplus, SaveRefusal);
  ReadVersion& last = LastRead();
  // a file never read here has no changes made elsewhere to tell from those made here
  if (last.path == path) TakeChangesMadeElsewhere(last.lines, file, surplus);
  last = {path, SavedLines(file, surplus)};
  return true;
}

}  // namespace

std::string ProjectileDbRefusal() { return Refusal; }
std::string ProjectileDbSaveRefusal() { return SaveRefusal; }
int64_t ProjectileDbReadCount() { return ReadCount; }

void LoadProjectileDb() {
  const std::string path = ProjectileDbPath();
  if (!path.empty() && !FileExists(path)) WriteBuiltInProjectileDb(path);
  const int64_t readStart = WallClockNs();
  FileStamp stamp;
  const bool stamped = !path.empty() && QueryFileStamp(path, stamp);
  LoadedDb& last = LastLoad();
  if (stamped && last.valid && last.path == path && last.stamp == stamp && RecordsAsLoaded(last)) return;
  last.valid = false;

  SurplusLines.clear();
  Refusal.clear();
  ReadFailed = false;
  bool refused = false;
  ReadRecords(path, stamp, stamped, refused);
  LastRead() = {path, SavedLines(ProjectileDb, SurplusLines)};
  CountProjectilesByGroup();
  SortProjectileDb();
  // a file changed during the read, or changed so shortly before it that a change
  // after it could keep the same stamp, is read again next time
  FileStamp after;
  // a file that could not be read is tried again: mending its permissions may leave
  // its stamp as it was
  if (!stamped || !QueryFileStamp(path, after) || !(after == stamp) || ChangedNearTheClock(stamp, readStart) ||
      (ReadFailed && !refused)) {
    return;
  }
  last.path = path;
  last.stamp = stamp;
  last.records = ProjectileDb;
  last.surplus = SurplusLines;
  last.readFailed = ReadFailed;
  last.refusal = Refusal;
  last.valid = true;
}

bool SaveProjectileDb() {
  const std::string path = ProjectileDbPath();
  SaveRefusal = ReadFailed ? Refusal : std::string();
  Damage damage;
  bool damaged = false;
  const bool writable = !ReadFailed && !path.empty() && CatchUpWithTheFile(path, damage, damaged);
  SortProjectileDb();
  if (!writable) return false;
  const bool written = WriteSavedLines(path, SavedLines(ProjectileDb, SurplusLines));
  if (damaged) ReportDamage(path, damage, written);
  return written;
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
// the file could not be written (or not read, so saving is refused) nothing was put
// back, and nothing is claimed.
static void AddSetupProjectileToDb() {
  if (!AddProjectileRecord(CalibreGroup(Setup.CAL), Setup.projectileName, Setup.CAL, Setup.WT, Setup.BC,
                           Setup.CURVE)) {
    return;  // the arrays are full: nothing can be added
  }
  SortProjectileDb();
  if (!SaveProjectileDb()) return;
  ShowMessageBox("Replaced Deleted Record...",
                 "Replaced \"" + FormatReal(Setup.CAL, 3) + ", " + Setup.projectileName + "\"\r" +
                     "which had previously been deleted\r" + "(but is used by the current setup).",
                 8);
}

void EnsureCurrentProjectileInDb() {
  LoadProjectileDb();
  Setup.projectileName = CleanProjectileName(Setup.projectileName);
  if (FindProjectile(Setup.projectileName, Setup.CAL) >= 0) return;
  AddSetupProjectileToDb();
}

void UpdateProjectileDbFromSetup() {
  if (AppSettings.AutoUpdateDB == 0) return;
  LoadProjectileDb();
  Setup.projectileName = CleanProjectileName(Setup.projectileName);
  const int64_t i = FindProjectile(Setup.projectileName, Setup.CAL);
  if (i < 0) {
    AddSetupProjectileToDb();
    return;
  }
  ProjectileDb.DbCalibre[i] = Setup.CAL;
  ProjectileDb.DbWeight[i] = Setup.WT;
  ProjectileDb.DbBC[i] = Setup.BC;
  ProjectileDb.DbDragLaw[i] = Setup.CURVE;
  SaveProjectileDb();
  LoadProjectileDb();
}

bool BackupProjectileDb() {
  return !ProjectileDbPath().empty() && CopyFileTo(ProjectileDbPath(), ProjectileDbBackupPath());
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
  return why.empty() && WriteFileBytes(ProjectileDbPath(), bytes, &why);
}

bool RestoreProjectileDbFromBackup(std::string* why) {
  std::string reason;
  const bool ok = CopyBackupOverDb(reason);
  if (why != nullptr) *why = ok ? std::string() : reason;
  // the backup is the user's choice, whatever it lost against the file it replaced
  if (ok) LastRead() = {};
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
  const bool ok = !ProjectileDbPath().empty() && WriteBuiltInProjectileDb(ProjectileDbPath());
  LoadProjectileDb();
  return ok;
}
