// The one writer of the projectile database module: a complete new file put in a
// file's place through a rename, never through a link, the old version kept whole
// while it matters.
#include <cerrno>
#include <chrono>
#include <cstring>
#include <map>
#include <thread>

#include "data/file_steps.h"
#include "data/projectile_file.h"
#include "platform/base/message.h"
#include "platform/base/text.h"

using namespace projectile_file;

// A step of PutFile did not run: unless the work stopped (a kill leaves everything as
// it is), what the earlier steps did is undone. Always false.
static bool UndoPut(const std::string& temp, const std::string& path, const std::string& aside, bool moved,
             std::string& why) {
  if (why.empty()) why = std::strerror(errno);
  if (FileSteps.stopped) return false;
  if (!temp.empty()) RemoveFile(temp);
  if (moved) {
    RenameFile(aside, path);
  } else if (!aside.empty()) {
    RemoveFile(aside);  // the old version's second name; path still has it
  }
  return false;
}

// ---- One running copy writes at a time ---------------------------------------------

// The running copies of TOLV write the database one at a time: each holds an advisory
// lock on the database's folder (LockFolder) from the look again before a write to its
// rename. Another copy's write takes a moment; a copy that cannot have the lock within
// this time refuses its write and keeps the records owed.
constexpr int LockWaitMs = 200;
constexpr int LockRetryMs = 10;

struct DatabaseLockRecord {
  int lock = -1;   // LockFolder's, -1 while none is held or the folder keeps no locks
  int depth = 0;   // nested holds of this copy
};
static DatabaseLockRecord DatabaseLock;

// True when the file at path is no longer the one a look found (stamp): another program
// wrote it, replaced it, deleted it or put one there since. The status-change time is
// left out: giving the file its second name aside changes it, and nothing else does
// without changing the content's time too.
static bool ChangedSinceTheLook(const std::string& path, const FileStamp& looked) {
  FileStamp now;
  QueryFileStamp(path, now);
  now.changedSeconds = looked.changedSeconds;
  now.changedNanoseconds = looked.changedNanoseconds;
  return !(now == looked);
}

// The steps of PutFile, with this copy holding the database's lock.
static bool PutLocked(const std::string& path, const std::string& bytes, const std::string& aside, std::string& why,
               const FileStamp* looked) {
  const std::string temp = WriteTemporaryFor(path, bytes, &why);
  if (temp.empty()) return false;
  bool moved = false;
  if (!aside.empty()) {
    if (!FileStep()) return UndoPut(temp, path, "", false, why);
    if (looked != nullptr && ChangedSinceTheLook(path, *looked)) {
      why = ProjectileFileChanged;
      return UndoPut(temp, path, "", false, why);
    }
    if (!LinkFileAs(path, aside, &why)) {
      moved = RenameFile(path, aside);
      if (!moved) return UndoPut(temp, path, "", false, why);
      why.clear();
    }
  }
  if (!FileStep()) return UndoPut(temp, path, aside, moved, why);
  // the look again, once the new version is synced: what another program wrote since the
  // look is taken in by a new look, never lost under the rename
  if (looked != nullptr && !moved && ChangedSinceTheLook(path, *looked)) {
    why = ProjectileFileChanged;
    return UndoPut(temp, path, aside, moved, why);
  }
  if (!PlaceTemporary(temp, path, &why)) return UndoPut("", path, aside, moved, why);
  return true;
}

// ---- Writes cut short: their temporaries at the next start ---------------------------

// The whole records a file's bytes hold, in the saver's lines.
static std::vector<std::string> WholeLinesOf(const std::string& bytes) {
  static ProjectileDbRecord records;
  std::vector<std::string> surplus;
  FillRecords(ReadFileText(bytes).records, records, surplus);
  return SavedLines(records, surplus);
}

// The lines of a that b does not hold (as many times as a holds them more often).
static std::vector<std::string> LinesLacking(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  std::map<std::string, int64_t> count;
  for (const std::string& line : b) ++count[line];
  std::vector<std::string> lacking;
  for (const std::string& line : a) {
    if (count[line]-- <= 0) lacking.push_back(line);
  }
  return lacking;
}

// The records of a temporary that a write of the database left when it was cut short,
// in the saver's lines: none when it is no temporary of the database (a line that is
// no record), else its whole records.
static std::vector<std::string> TemporaryLines(const std::string& temp) {
  std::string bytes;
  if (!LinkTarget(temp).empty() || !ReadFileBytes(temp, bytes, ProjectileDbByteLimit)) return {};
  const FileText text = ReadFileText(bytes);
  if (!text.refusal.empty() || text.noRecord > 0) return {};
  return WholeLinesOf(bytes);
}

// The whole records the database file at path holds, in the saver's lines.
static std::vector<std::string> DatabaseLines(const std::string& path) {
  std::string bytes;
  return ReadFileBytes(path, bytes, ProjectileDbByteLimit) ? WholeLinesOf(bytes) : std::vector<std::string>();
}

// A temporary beside the database that holds records it lacks stays, for the next start
// to take, however old it is.
static bool KeepsProjectileTemporary(const std::string& temp) {
  const std::string path = ProjectileDbPath();
  if (path.empty() || FolderPart(temp) != FolderPart(path)) return false;
  const std::vector<std::string> lines = TemporaryLines(temp);
  return !lines.empty() && !LinesLacking(lines, DatabaseLines(path)).empty();
}

static const bool KeeperSet = (SetWriteTemporaryKeeper(KeepsProjectileTemporary), true);

// Says what became of the records of writes cut short: written with the file's, or kept
// beside it (kept: the names) when the write was refused.
static void SayInterruptedWrite(const std::string& path, int64_t gained, const std::string& kept) {
  std::string text = "\rTOLV was ended while it saved the projectile database\r" + path + "\r\r";
  if (kept.empty()) {
    text += "It has taken the " + Counted(gained, "record", "records") +
            " that save held and the file lacked, and has written the " +
            Counted(static_cast<int64_t>(HeldLines().size()), "record", "records") + " to\r" + path + ".";
  } else {
    text += "It could not write the " + Counted(gained, "record", "records") +
            " that save held and the file lacks (" + DbFile.SaveRefusal + "),\rso it has kept them as" + kept;
  }
  ShowMessageBox("Interrupted Projectile Save...", text, 8);
}

// The records of the temporaries taken (lines: the file's whole records, then theirs)
// are written as a save writes them; when that is refused, each temporary is kept
// under a free name and the records held are dropped again, for the load to start as
// it would have.
static void TakeTemporaries(const std::string& path, const std::vector<std::string>& fileLines,
                            const std::vector<std::string>& lines, const std::vector<std::string>& taken) {
  const int64_t gained = static_cast<int64_t>(lines.size() - fileLines.size());
  FillRecords(lines, ProjectileDb, DbFile.SurplusLines);
  LastRead() = {path, fileLines, {}};
  DbFile.OwedPath = path;
  if (SaveProjectileDb()) {
    for (const std::string& temp : taken) RemoveFile(temp);
    SayInterruptedWrite(path, gained, "");
    return;
  }
  std::string kept;
  for (const std::string& temp : taken) {
    const std::string beside = FreeNameBeside(path, "unsaved");
    if (!beside.empty() && RenameFile(temp, beside)) kept += "\r" + beside;
  }
  ProjectileDb.DbCount = 0;
  DbFile.SurplusLines.clear();
  DbFile.OwedPath.clear();
  LastRead() = {};
  if (!kept.empty()) SayInterruptedWrite(path, gained, kept);
}

namespace projectile_file {

bool HoldDatabaseLock(const std::string& path, bool wait) {
  if (DatabaseLock.depth > 0) {
    ++DatabaseLock.depth;
    return true;
  }
  for (int waited = 0;; waited += LockRetryMs) {
    bool held = false;
    const int lock = LockFolder(FolderPart(path), &held);
    if (lock >= 0 || !held) {  // no lock where the system keeps none: the write goes on unlocked
      DatabaseLock = {lock, 1};
      return true;
    }
    if (!wait || waited >= LockWaitMs) return false;
    WhileWaiting(waited / LockRetryMs + 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(LockRetryMs));
  }
}

void ReleaseDatabaseLock() {
  if (DatabaseLock.depth == 0 || --DatabaseLock.depth > 0) return;
  UnlockFolder(DatabaseLock.lock);
  DatabaseLock = {};
}

void ForgetDatabaseLock() {
  UnlockFolder(DatabaseLock.lock);
  DatabaseLock = {};
}


std::string FreeNameBeside(const std::string& path, const char* what) {
  const std::string stem = FolderPart(path) + FileNamePart(path, NameWithoutExtension) + " (" + what + " ";
  const std::string ext = ExtensionPart(path).empty() ? "" : "." + ExtensionPart(path);
  for (int64_t n = 1; n <= 9999; ++n) {
    const std::string name = stem + FormatInteger(n) + ")" + ext;
    if (!PathTaken(name)) return name;
  }
  return "";
}

bool PutFile(const std::string& path, const std::string& bytes, const std::string& aside, std::string& why,
             const FileStamp* looked) {
  why.clear();
  if (!FileStep()) return UndoPut("", path, "", false, why);
  // the database's own writes take turns; a copy beside it has a name of its own
  const bool locking = path == ProjectileDbPath();
  if (locking && !HoldDatabaseLock(path, true)) {
    why = ProjectileFileLocked;
    return false;
  }
  const bool put = PutLocked(path, bytes, aside, why, looked);
  if (locking) ReleaseDatabaseLock();
  return put;
}

void SayLinkKept(const std::string& path, const std::string& target, const std::string& aside, int64_t written) {
  ShowMessageBox("Projectile Database Link...",
                 "\rThe projectile database\r" + path + "\rwas a link to\r" + target +
                     "\rTOLV never writes through a link: it has kept the link as it is, as\r" + aside +
                     "\r(the file it leads to is left untouched) and has written " +
                     Counted(written, "record", "records") + " to\r" + path + ".",
                 8);
}

bool WriteLines(const std::string& path, const std::vector<std::string>& lines, const std::string& target,
                std::string& why, const FileStamp* looked, const std::string& keep) {
  const std::string aside = target.empty() ? keep : FreeNameBeside(path, "link");
  if (!target.empty() && aside.empty()) {
    why = "no free name beside it to keep the link under";
  } else if (PutFile(path, JoinedLines(lines), aside, why, looked)) {
    WrittenBase(path, lines);
    DbFile.OwedPath.clear();
    if (!target.empty()) SayLinkKept(path, target, aside, static_cast<int64_t>(lines.size()));
    return true;
  }
  DbFile.OwedPath = path;
  return false;
}

std::string KeptBefore(const std::string& path, const std::string& bytes) {
  const std::string folder = FolderPart(path);
  const std::string ext = ExtensionPart(path).empty() ? "" : "." + ExtensionPart(path);
  for (const FolderEntry& e : ListFolder(folder, FileNamePart(path, NameWithoutExtension) + " (damaged *)" + ext)) {
    const std::string kept = folder + e.name;
    std::string held;
    if (e.type == EntryFile && e.size == static_cast<int64_t>(bytes.size()) && LinkTarget(kept).empty() &&
        ReadFileBytes(kept, held, e.size) && held == bytes) {
      return kept;
    }
  }
  return "";
}

void TakeInterruptedWrites(const std::string& path) {
  const std::string folder = FolderPart(path);
  if (ListFolder(folder, WriteTemporaryNames).empty() || !HoldDatabaseLock(path, false)) return;
  const std::vector<std::string> fileLines = DatabaseLines(path);
  std::vector<std::string> lines = fileLines;
  std::vector<std::string> taken;
  for (const FolderEntry& e : ListFolder(folder, WriteTemporaryNames)) {
    const std::vector<std::string> lacking = LinesLacking(TemporaryLines(folder + e.name), lines);
    if (lacking.empty()) continue;
    lines.insert(lines.end(), lacking.begin(), lacking.end());
    taken.push_back(folder + e.name);
  }
  if (!taken.empty()) TakeTemporaries(path, fileLines, lines, taken);
  ReleaseDatabaseLock();
}

}  // namespace projectile_file
