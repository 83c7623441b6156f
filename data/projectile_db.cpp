// The projectile database's file: the load, the save and the quit act on what is at its
// path by the rule of data/projectile_file_rule.h; backup, restore and reset.
#include <algorithm>
#include <cstring>
#include <map>

#include "data/paths.h"
#include "data/projectile_file.h"
#include "platform/base/files.h"
#include "platform/base/message.h"
#include "platform/base/text.h"
#include "resources/embedded.h"

using namespace projectile_file;

ProjectileDbFileRecord projectile_file::DbFile;

const char* const ProjectileFileName = "projectiles.tsv";

// Without a usable home folder there is no path: nothing is read or written, never
// a file relative to the current folder.
std::string ProjectileDbPath() {
  return AppPathsUsable() ? AppPaths.ProjectilesFolder + ProjectileFileName : std::string();
}
std::string ProjectileDbBackupPath() {
  const std::string path = ProjectileDbPath();
  return path.empty() ? path : path + ".bak";
}

bool ProjectileDbReadFailed() { return DbFile.ReadFailed; }

namespace {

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
  return DbFile.SurplusLines == last.surplus && DbFile.ReadFailed == last.readFailed && DbFile.Refusal == last.refusal &&
         (DbFile.OwedPath == last.path) == last.owed;
}


// TakeFile: the records become the file's.
void TakeFile(const std::string& path, const FileLook& look) {
  ProjectileDb.DbCount = 0;
  for (int64_t i = 0; i < FileRecords().DbCount; ++i) {
    CopyRecordFields(ProjectileDb, i, FileRecords(), i);
    ProjectileDb.DbRowToRecord[i] = -1;
  }
  ProjectileDb.DbCount = FileRecords().DbCount;
  DbFile.SurplusLines = FileSurplus;
  LastRead() = {path, look.fileLines};
}

// TakeChanges: the records held take in the file's changes; it becomes the version
// the next save compares with.
void TakeChanges(const std::string& path, const FileLook& look) {
  TakeChangesMadeElsewhere(BaseLines(path), look.fileLines, true);
  LastRead() = {path, look.fileLines};
}

// WriteBuiltIn: the built-in database in the file's place, then its records. When it
// cannot be written the database is empty.
void WriteBuiltIn(const std::string& path, const FileLook& look) {
  ProjectileDb.DbCount = 0;
  DbFile.SurplusLines.clear();
  const EmbeddedFile* f = FindEmbeddedFile(EmbeddedProjectileDbName);
  if (f == nullptr) return;
  const std::string bytes(reinterpret_cast<const char*>(f->data), f->size);
  FillRecords(ReadFileText(bytes).records, ProjectileDb, DbFile.SurplusLines);
  std::string why;
  if (!WriteLines(path, HeldLines(), look.target, why, &look.stamp)) {
    ProjectileDb.DbCount = 0;
    DbFile.SurplusLines.clear();
    DbFile.OwedPath.clear();  // nothing of the user's is held
  }
}

// WriteHeld: the records held take in the file's changes and are written.
bool WriteHeld(const std::string& path, const FileLook& look) {
  if (look.state != ProjectileFileState::Missing) TakeChanges(path, look);
  SortProjectileDb();
  return WriteLines(path, HeldLines(), look.target, DbFile.SaveRefusal, &look.stamp);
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

// The damage message: what is wrong with the file, and that it was kept aside (aside:
// where; keptBefore: a file of its bytes was kept there earlier; "": it held nothing to
// keep) and the records written, or, when that failed (failure: the reason), that the
// records are kept for the next save. With nothing held it gives the way back to a backup.
void SayDamage(const std::string& path, const FileLook& look, const std::string& aside, bool held, const Loss& loss,
               const std::string& failure, bool keptBefore = false) {
  ++DbFile.DamageSaid;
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
    if (aside.empty()) {
      text += "\r\rThere was nothing in it to keep: TOLV " + written.substr(5) + path + ".";
    } else if (keptBefore) {
      text += "\r\rTOLV kept a file with the same bytes before, as\r" + aside + written + path + ".";
    } else {
      text += std::string("\r\rTOLV has kept ") + (link ? "the link" : "that file") + " as it is, as\r" + aside +
              written + path + ".";
    }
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
    DbFile.SurplusLines.clear();
  }
  const Loss loss = TakeWholeLinesGained(path, look);
  SortProjectileDb();
  std::string why;
  // an empty file holds nothing to keep, and one of the bytes kept aside before is kept once
  const std::string before = look.nothing || !look.target.empty() ? std::string() : KeptBefore(path, look.bytes);
  const std::string aside = look.nothing || !before.empty() ? std::string() : FreeNameBeside(path, "damaged");
  if (!look.nothing && before.empty() && aside.empty()) {
    why = "no free name beside it to keep it under";
  } else if (PutFile(path, JoinedLines(HeldLines()), aside, why, &look.stamp)) {
    LastRead() = {path, HeldLines()};
    DbFile.OwedPath.clear();
    SayDamage(path, look, before.empty() ? aside : before, held, loss, "", !before.empty());
    return true;
  }
  DbFile.OwedPath = held ? path : std::string();
  if (DbFile.LookOutdated) {
    // another program wrote it meanwhile: the next look tells its changes from what this
    // look found, and says nothing of this one
    LastRead() = held ? ReadVersion{path, look.fileLines} : ReadVersion{};
    DbFile.SaveRefusal = why;
    return false;
  }
  DbFile.OwedPath = path;
  if (look.holding == ProjectileHolding::Saving) {
    DbFile.SaveRefusal = why;
    DbFile.SaveDamage = WhatIsThere(look);
    return false;
  }
  FileStamp stamp;
  QueryFileStamp(path, stamp);
  if (!DbFile.Quitting && !(stamp == UnmendedStamp())) SayDamage(path, look, aside, held, loss, why);
  UnmendedStamp() = stamp;
  return false;
}

// Refuse at a load: the records held stay, owed; with nothing held there are none, and
// the file counts as not read.
void RefuseLoad(const std::string& path, const FileLook& look) {
  DbFile.ReadFailed = true;
  DbFile.Refusal = look.how;
  if (look.holding == ProjectileHolding::Nothing) {
    ProjectileDb.DbCount = 0;
    DbFile.SurplusLines.clear();
  } else {
    DbFile.OwedPath = path;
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

std::string ProjectileDbRefusal() { return DbFile.Refusal; }
std::string ProjectileDbSaveRefusal() { return DbFile.SaveRefusal; }
int64_t ProjectileDbReadCount() { return DbFile.ReadCount; }
bool ProjectileDbOwed() { return !DbFile.OwedPath.empty() && DbFile.OwedPath == ProjectileDbPath(); }

void ForgetProjectileDbFile() {
  LastRead() = {};
  LastLoad() = {};
  DbFile.OwedPath.clear();
  UnmendedStamp() = {};
  DbFile.Refusal.clear();
  DbFile.SaveRefusal.clear();
  DbFile.SaveDamage.clear();
  DbFile.ReadFailed = false;
  DbFile.Quitting = false;
  DbFile.SurplusLines.clear();
  ProjectileDb.DbCount = 0;
  ForgetDatabaseLock();
}

void LoadProjectileDb() {
  const std::string path = ProjectileDbPath();
  const int64_t readStart = WallClockNs();
  FileStamp stamp;
  const bool stamped = !path.empty() && QueryFileStamp(path, stamp);
  LoadedDb& last = LastLoad();
  if (stamped && last.valid && last.path == path && last.stamp == stamp && RecordsAsLoaded(last)) return;
  last.valid = false;

  DbFile.Refusal.clear();
  DbFile.ReadFailed = false;
  FileLook look;
  if (path.empty()) {
    ProjectileDb.DbCount = 0;
    DbFile.SurplusLines.clear();
  } else {
    // a start takes what a save cut short by a kill had written beside the file
    if (DbFile.OwedPath != path && LastRead().path != path) TakeInterruptedWrites(path);
    for (int round = 1; round <= ProjectileLookRounds; ++round) {
      DbFile.LookOutdated = false;
      look = JudgeProjectileFile(path, false);
      ActOnLoad(path, look);
      if (!DbFile.LookOutdated) break;
    }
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
  last.surplus = DbFile.SurplusLines;
  last.readFailed = DbFile.ReadFailed;
  last.owed = DbFile.OwedPath == path;
  last.refusal = DbFile.Refusal;
  last.valid = true;
}

bool SaveProjectileDb() {
  const std::string path = ProjectileDbPath();
  DbFile.SaveRefusal.clear();
  DbFile.SaveDamage.clear();
  SortProjectileDb();
  if (path.empty()) return false;
  bool written = false;
  // a file another program changed under the write is looked at again
  for (int round = 1; round <= ProjectileLookRounds && !written; ++round) {
    DbFile.LookOutdated = false;
    const FileLook look = JudgeProjectileFile(path, true);
    if (look.action == ProjectileFileAction::WriteHeld) {
      written = WriteHeld(path, look);
    } else if (look.action == ProjectileFileAction::KeepAside) {
      written = KeepAside(path, look);
    } else {
      DbFile.SaveRefusal = look.how;
      DbFile.OwedPath = path;
    }
    if (!DbFile.LookOutdated) break;
  }
  SortProjectileDb();
  return written;
}

void ReportUnsavedProjectileDb(const std::string& besidePath, const std::string& besideWhy) {
  const std::string path = ProjectileDbPath();
  const int64_t count = static_cast<int64_t>(HeldLines().size());
  const std::string records = Counted(count, "record", "records") + " it holds, with the changes made since,";
  std::string text =
      DbFile.SaveDamage.empty()
          ? "\rThe projectile database could not be written to\r" + path + "\r(" + DbFile.SaveRefusal + ")"
          : "\rThe projectile database\r" + path + "\r" + DbFile.SaveDamage +
                ".\r\rTOLV could not keep it aside and write a new database in its place\r(" + DbFile.SaveRefusal + ").";
  if (!DbFile.Quitting) {
    text += "\r\rTOLV leaves what is there as it is and keeps the " + records + " for the next save.";
  } else if (besideWhy.empty()) {
    text += "\r\rSo that they are not lost when TOLV ends, it has written the " + records + " to\r" + besidePath;
  } else {
    text += "\r\rThe " + records + " could not be written beside it either\r(" + besideWhy +
            "),\rso they are lost when TOLV ends.";
  }
  const std::string title =
      DbFile.SaveDamage.empty() ? std::string(ProjectileFileName) + " Maintenence" : "Damaged Projectile Database...";
  ShowMessageBox(title, text, 8);
}

void CheckProjectileDbAtQuit() {
  const std::string path = ProjectileDbPath();
  if (path.empty()) return;
  DbFile.Quitting = true;
  LoadProjectileDb();  // as any load: damage done since the last one is kept aside and said
  if (DbFile.OwedPath == path && !SaveProjectileDb()) {
    // the records would end with the program: they go beside the database
    std::string why;
    const std::string beside = FreeNameBeside(path, "unsaved");
    if (beside.empty()) why = "no free name beside it";
    if (!beside.empty()) PutFile(beside, JoinedLines(HeldLines()), "", why);
    ReportUnsavedProjectileDb(beside, why);
  }
  DbFile.Quitting = false;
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
  DbFile.OwedPath.clear();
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
  if (!DbFile.ReadFailed) return false;
  ShowMessageBox("Projectile Database Not Read...",
                 "\rThe projectile database could not be read from\r" + ProjectileDbPath() +
                     (DbFile.Refusal.empty() ? "" : "\r(" + DbFile.Refusal + ")") +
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
