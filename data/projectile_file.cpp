// The projectile database's files: one place judges what is at the database's path (the
// rule, data/projectile_file_rule.h, decides what is done with it), and one writer puts a
// complete new file in a file's place through a rename, never through a link, the old
// version kept whole while it matters.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <map>
#include <random>
#include <thread>

#include "data/file_steps.h"
#include "data/projectile_file.h"
#include "platform/base/message.h"
#include "platform/base/text.h"

using namespace projectile_file;

// What is wrong with a damaged file's text: "is empty", "ends inside a line that is no
// whole record", "holds 3 lines that are no record (the first is line 2)".
static std::string DamageOf(const FileText& text) {
  std::string how;
  if (text.noRecord > 0) {
    how = "holds " + (text.noRecord == 1 ? std::string("a line") : Counted(text.noRecord, "line", "lines")) +
          (text.noRecord == 1 ? " that is no record (line " : " that are no record (the first is line ") +
          FormatInteger(text.firstNoRecord) + ")";
  }
  if (text.cut) how += std::string(how.empty() ? "" : " and ") + "ends inside a line that is no whole record";
  if (text.twins > 0) how += std::string(how.empty() ? "" : " and ") + "holds " + text.twin +
                             (text.twins > 1 ? " and " + Counted(text.twins - 1, "other", "others") : "") + " twice";
  return how.empty() ? "is empty" : how;
}

// The state of a file that could be read, by its text; its whole records go to
// DbFile.FileRecords.
static void JudgeText(const std::string& path, const std::string& bytes, FileLook& look) {
  const FileText text = ReadFileText(bytes, BaseLines(path));
  FillRecords(text.records, DbFile.FileRecords, DbFile.FileSurplus);
  look.fileLines = SavedLines(DbFile.FileRecords, DbFile.FileSurplus);
  // an empty file is whole only when it is what TOLV itself last read or wrote there
  const bool emptyHere = DbFile.Base.path == path && DbFile.Base.lines.empty();
  if (!text.refusal.empty()) {
    look.state = ProjectileFileState::Unreadable;
    look.how = text.refusal;
  } else if (text.noRecord > 0 || text.cut || text.twins > 0 || (text.records.empty() && !emptyHere)) {
    look.state = ProjectileFileState::Damaged;
    look.how = DamageOf(text);
    look.nothing = text.records.empty() && text.noRecord == 0 && !text.cut && look.target.empty();
    look.twice = text.noRecord == 0 && !text.cut && !text.records.empty();
  } else if (!look.target.empty()) {
    look.state = ProjectileFileState::Link;
  } else if (FileIsReadOnly(path)) {
    look.state = ProjectileFileState::ReadOnly;
    look.how = WriteBlockedReason(path);
  } else {
    look.state = ProjectileFileState::Whole;
  }
}

// The state of what is at path when it could not be read: Missing when nothing is
// there, or a link that leads nowhere; else Unreadable, with the reason.
static void JudgeUnread(const std::string& path, FileLook& look) {
  FillRecords({}, DbFile.FileRecords, DbFile.FileSurplus);
  const bool nowhere = !look.target.empty() && QueryFileSize(path) == -1 && NotAFileText(path).empty();
  if (!PathTaken(path) || nowhere) return;
  look.state = ProjectileFileState::Unreadable;
  look.how = UnreadFileReason(path, ProjectileDbByteLimit);
  look.retry = QueryFileSize(path) <= ProjectileDbByteLimit;
}

constexpr int64_t NsPerSecond = 1000 * 1000 * 1000;

// A file's time in nanoseconds since 1970. A file system may stamp a file as far as the
// year 2446, beyond what nanoseconds hold: its seconds are held within 146 years of 1970,
// so that two such times, or one and the clock, differ by less than what an int64_t holds.
// Only an age up to a few seconds counts, so a time held changes nothing.
static int64_t StampNs(int64_t seconds, int64_t nanoseconds) {
  constexpr int64_t limit = INT64_MAX / NsPerSecond / 2;
  return std::clamp(seconds, -limit, limit) * NsPerSecond + std::clamp<int64_t>(nanoseconds, 0, NsPerSecond);
}

// ---- Writing ----------------------------------------------------------------------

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

struct DatabaseLockRecord { int lock = -1; int depth = 0; };  // LockFolder's (-1: none); nested holds
static DatabaseLockRecord DatabaseLock;

// True, with why, when the file at path is no longer the one a look found (looked; none:
// no look to compare with): another program wrote it, replaced it, deleted it or put one
// there since (giving the file its second name aside changes only its status-change time).
static bool ChangedSinceTheLook(const std::string& path, const FileStamp* looked, std::string& why) {
  if (looked == nullptr) return false;
  FileStamp now;
  QueryFileStamp(path, now);  // empty when nothing is there, as when the look found nothing
  if (SameVersion(now, *looked)) return false;
  why = ProjectileFileChanged;
  return true;
}

// A file to be put beside the database under a numbered name of its own (PutFileBeside):
// which, with what mark, and the name it took.
struct BesideName {
  const std::string& path;
  const char* what;
  const std::string& mark;
  std::string placed;
};

// The steps of PutFile, with this copy holding the database's lock. With beside, the new
// file takes the first free name beside its path (PlaceTemporaryBeside) instead of
// path's place, and beside gets it.
static bool PutLocked(const std::string& path, const std::string& bytes, const std::string& aside, std::string& why,
                      const FileStamp* looked, bool replacing, BesideName* beside = nullptr) {
  const std::string temp = WriteTemporaryFor(path, bytes, &why, TemporaryName(path, replacing));
  if (temp.empty()) return false;
  bool moved = false;
  if (!aside.empty()) {
    if (!FileStep() || ChangedSinceTheLook(path, looked, why)) return UndoPut(temp, path, "", false, why);
    if (!LinkFileAs(path, aside, &why)) {
      // a name taken meanwhile is never given over what took it: the write waits for a new
      // look, which chooses another (a file system without hard links renames, never over a file)
      if (PathTaken(aside)) {
        why = ProjectileFileChanged;
        return UndoPut(temp, path, "", false, why);
      }
      moved = RenameFile(path, aside);
      if (!moved) return UndoPut(temp, path, "", false, why);
      why.clear();
    }
  }
  if (!FileStep()) return UndoPut(temp, path, aside, moved, why);
  // the look again, once the new version is synced: what another program wrote since the
  // look is taken in by a new look, never lost under the rename
  if (!moved && ChangedSinceTheLook(path, looked, why)) return UndoPut(temp, path, aside, moved, why);
  if (beside != nullptr) {
    beside->placed = PlaceTemporaryBeside(temp, beside->path, beside->what, beside->mark, &why);
    return !beside->placed.empty() || UndoPut("", path, aside, moved, why);
  }
  if (!PlaceTemporary(temp, path, &why)) return UndoPut("", path, aside, moved, why);
  return true;
}

static int64_t FileReads = 0;  // counted since the program began, whatever is forgotten
int64_t ProjectileDbReadCount() { return FileReads; }

namespace projectile_file {

bool SameVersion(FileStamp a, const FileStamp& b) {
  a.changedSeconds = b.changedSeconds;
  a.changedNanoseconds = b.changedNanoseconds;
  return a == b;
}

int64_t SteadyClockNs() {
  using namespace std::chrono;
  if (ProjectileSettleClock.now) return ProjectileSettleClock.now();
  return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}

// This machine's clock, in nanoseconds since 1970: it may be set back or forward, so only
// the age of a new stamp is taken from it, never how long TOLV has seen one.
static int64_t WallClockNs() {
  using namespace std::chrono;
  return duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count();
}

// A file TOLV has just written at path (stamp) tells how far the clock of its folder (a
// file server's may run ahead or behind this machine's) runs ahead of this machine's:
// taken once a run, from the first write there. This machine's clock is read after the
// write, so the folder's is never taken as further ahead than it is, whatever the write took.
static void ReadTheFoldersClock(const std::string& path, const FileStamp& stamp) {
  const int64_t written = StampNs(stamp.modifiedSeconds, stamp.modifiedNanoseconds);
  DbFile.FolderClockAhead.try_emplace(FolderPart(path), written - WallClockNs());
}

// How far the clock of the folder holding path runs ahead of this machine's: where TOLV
// has written nothing there yet, an empty file it writes there and removes tells; 0 where
// none can be written (a read-only or full folder), so that a file untouched for long is
// not waited on.
static int64_t FolderClockAhead(const std::string& path) {
  const std::string folder = FolderPart(path);
  if (!DbFile.FolderClockAhead.contains(folder)) {
    const std::string probe = folder + "." + FileNamePart(path) + ".clock";
    std::string why;
    if (PutFile(probe, "", "", why)) DropFile(probe);
  }
  return DbFile.FolderClockAhead.try_emplace(folder, 0).first->second;
}

// How long ago the file (stamp) was last written, by the folder's own clock.
static int64_t AgeByTheFoldersClock(const std::string& path, const FileStamp& stamp) {
  const int64_t ahead = FolderClockAhead(path);
  return WallClockNs() + ahead - StampNs(stamp.modifiedSeconds, stamp.modifiedNanoseconds);
}

bool HeldStill(const std::string& path, const FileStamp& stamp) {
  const int64_t now = SteadyClockNs();
  const auto [seen, first] = DbFile.Seen.try_emplace(path);
  if (first || !SameVersion(seen->second.stamp, stamp))
    seen->second = {stamp, now - std::clamp<int64_t>(AgeByTheFoldersClock(path, stamp), 0, StampSettleNs)};
  return now - seen->second.since >= StampSettleNs;
}

bool OwnVersion(const std::string& path, const FileStamp& stamp) {
  return DbFile.Base.written && BaseVersion(path, stamp);
}

bool BaseVersion(const std::string& path, const FileStamp& stamp) {
  return DbFile.Base.path == path && DbFile.Base.stamp.size >= 0 && SameVersion(stamp, DbFile.Base.stamp);
}

bool Settling(const std::string& path, const FileStamp& stamp) {
  return DbFile.Waited != path && !OwnVersion(path, stamp) && !HeldStill(path, stamp);
}

void WaitForTheFileToSettle(const std::string& path) {
  FileStamp stamp;
  if (!DbFile.Quitting) DbFile.WaitsLeft = 2;  // a start's own; the quit's waits share theirs
  for (; DbFile.WaitsLeft > 0 && QueryFileStamp(path, stamp) && Settling(path, stamp); --DbFile.WaitsLeft) {
    const int64_t rest = std::clamp<int64_t>(DbFile.Seen[path].since + StampSettleNs - SteadyClockNs(), 0, StampSettleNs);
    ProjectileSettleClock.wait ? ProjectileSettleClock.wait(rest)
                               : std::this_thread::sleep_for(std::chrono::nanoseconds(rest));
  }
  DbFile.Waited = path;
}

void WrittenBase(const std::string& path, const std::vector<std::string>& lines) {
  FileStamp stamp;
  QueryFileStamp(path, stamp);
  DbFile.Base = {path, lines, stamp, true};
}

void ReadBase(const std::string& path, const std::vector<std::string>& lines, const FileStamp& stamp) {
  DbFile.Base = {path, lines, stamp, OwnVersion(path, stamp)};
}

std::vector<std::string> BaseLines(const std::string& path) {
  return DbFile.Base.path == path ? DbFile.Base.lines : std::vector<std::string>();
}

std::string Counted(int64_t n, const char* one, const char* many) {
  return FormatInteger(n) + " " + (n == 1 ? one : many);
}

// One look at path: its stamp, then, unless it is settling, its bytes and state.
FileLook JudgeProjectileFile(const std::string& path) {
  FileLook look;
  look.target = LinkTarget(path);
  if (QueryFileStamp(path, look.stamp) && Settling(path, look.stamp)) {
    look.state = ProjectileFileState::Settling;
    look.how = ProjectileFileSettling;
  } else if (ReadFileBytes(path, look.bytes, ProjectileDbByteLimit)) {
    ++FileReads;
    JudgeText(path, look.bytes, look);
  } else {
    look.bytes.clear();
    JudgeUnread(path, look);
  }
  look.holding = DbFile.OwedPath == path         ? ProjectileHolding::Owed
                 : DbFile.Base.path == path ? ProjectileHolding::OnDisk
                                            : ProjectileHolding::Nothing;
  look.action = DecideProjectileFile(look.state, look.holding);
  return look;
}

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
  if (DatabaseLock.depth > 0 && --DatabaseLock.depth == 0) ForgetDatabaseLock();
}

void ForgetDatabaseLock() {
  UnlockFolder(DatabaseLock.lock);
  DatabaseLock = {};
}

// ---- This running copy ----------------------------------------------------------

// This copy's token, and its file and that file's lock while it has them (the quit drops
// them; the token stays this copy's for the rest of the run).
struct CopyLockRecord { std::string token, file; int lock = -1; };
static CopyLockRecord CopyLock;

static std::string CopyFile(const std::string& path, const std::string& copy) {
  return FolderPart(path) + "." + FileNamePart(path) + ".copy-" + copy;
}

static bool AllDigits(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A copy's name in the record: letters and digits, a token (this version's, six, the first
// a letter; an earlier version's, six of any of them) or an earlier version's process number.
static bool IsCopyName(const std::string& copy) {
  const auto alnum = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; };
  return !copy.empty() && copy.size() <= 10 && std::all_of(copy.begin(), copy.end(), alnum);
}

static bool IsProcessNumber(const std::string& copy) {
  return !copy.empty() && copy.size() <= 10 && copy[0] != '0' && AllDigits(copy);
}

std::string ThisCopy(const std::string& path, std::string& why) {
  if (!CopyLock.file.empty()) return CopyLock.token;
  // under the database's lock: a start drops only files that no copy is making
  if (!HoldDatabaseLock(path, true)) {
    why = ProjectileFileLocked;
    return "";
  }
  static const char Letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::random_device random;
  std::string failed;
  for (int tries = 0; tries < 16; ++tries) {
    std::string token = tries == 0 ? CopyLock.token : "";  // after the quit, the token it had
    while (token.size() < 6) token += Letters[random() % (token.empty() ? 52 : sizeof Letters - 1)];  // a letter first
    // an empty file, made and locked at once: a kill leaves nothing or a file nobody holds
    // (where the system keeps no locks, one nobody seems to hold: the copy counts as ended)
    const int lock = MakeLockedFile(CopyFile(path, token));
    if (lock >= 0) {
      CopyLock = {token, CopyFile(path, token), lock};
      break;
    }
    if (errno != EEXIST) {
      failed = std::string("Its folder: ") + std::strerror(errno);  // as a write's
      break;
    }
  }
  ReleaseDatabaseLock();
  if (!CopyLock.file.empty()) return CopyLock.token;
  why = failed.empty() ? "no free name beside it for this copy's own file" : failed;
  return "";
}

bool IsThisCopy(const std::string& copy) { return !CopyLock.token.empty() && copy == CopyLock.token; }

bool CopyRunning(const std::string& path, const std::string& copy) {
  if (!IsCopyName(copy)) return false;
  const std::string file = CopyFile(path, copy);
  if (PathTaken(file)) {
    bool held = false;
    UnlockFolder(LockFile(file, &held));
    return held;
  }
  // an earlier version's copy, named by its process number: it runs while that process
  // lives (a user upgrading with it still open, from whatever program file); this
  // process, which names itself by its token, has the number of one that ended
  return IsProcessNumber(copy) && OtherProcessRuns(std::strtoll(copy.c_str(), nullptr, 10));
}

void DropEndedCopies(const std::string& path) {
  if (!HoldDatabaseLock(path, false)) return;
  const std::string prefix = "." + FileNamePart(path) + ".copy-";
  for (const FolderEntry& e : ListFolder(FolderPart(path), prefix + "*")) {
    const std::string copy = e.name.substr(prefix.size());
    if (e.type == EntryFile && IsCopyName(copy) && !IsThisCopy(copy) && !CopyRunning(path, copy))
      DropFile(FolderPart(path) + e.name);
  }
  ReleaseDatabaseLock();
}

void EndThisCopy() {
  if (!CopyLock.file.empty()) DropFile(CopyLock.file);
  UnlockFolder(CopyLock.lock);
  CopyLock = {CopyLock.token, "", -1};
}

void ForgetThisCopy() {
  UnlockFolder(CopyLock.lock);
  CopyLock = {};
}

std::string NameBeside(const std::string& path, const char* what, const std::string& n) {
  return NumberedNameBeside(path, what, n);
}

std::string TemporaryName(const std::string& path, bool replacing) {
  return "." + FileNamePart(path) + (replacing ? ".tolv-replace-" : ".tolv-write-");
}

bool PutFile(const std::string& path, const std::string& bytes, const std::string& aside, std::string& why,
             const FileStamp* looked, bool replacing) {
  why.clear();
  if (!FileStep()) return UndoPut("", path, "", false, why);
  // the running copies take turns at every file of the folder: a start settles only
  // temporaries that no running copy is writing
  if (!HoldDatabaseLock(path, true)) {
    why = ProjectileFileLocked;
    return false;
  }
  const bool put = PutLocked(path, bytes, aside, why, looked, replacing);
  ReleaseDatabaseLock();
  // TOLV knows its own write: it has held still for as long as TOLV has known it
  FileStamp stamp;
  if (put && QueryFileStamp(path, stamp)) {
    DbFile.Seen[path] = {stamp, SteadyClockNs() - StampSettleNs};
    ReadTheFoldersClock(path, stamp);
  }
  return put;
}

std::string PutFileBeside(const std::string& path, const char* what, const std::string& mark, const std::string& bytes,
                          std::string& why) {
  why.clear();
  const std::string first = FreeNameBeside(path, what);
  if (first.empty()) {
    why = "no free name beside it";
    return "";
  }
  if (!FileStep()) {
    UndoPut("", first, "", false, why);
    return "";
  }
  if (!HoldDatabaseLock(path, true)) {
    why = ProjectileFileLocked;
    return "";
  }
  BesideName beside{path, what, mark, ""};
  PutLocked(first, bytes, "", why, nullptr, false, &beside);
  ReleaseDatabaseLock();
  return beside.placed;
}

bool WriteLines(const std::string& path, const std::vector<std::string>& lines, const std::string& target,
                std::string& why, const FileStamp* looked, const std::string& keep) {
  const std::string aside = target.empty() ? keep : FreeNameBeside(path, "link", KeptMark);
  if (!target.empty() && aside.empty()) {
    why = "no free name beside it to keep the link under";
  } else if (PutFile(path, JoinedLines(lines), aside, why, looked)) {
    WrittenBase(path, lines);
    DbFile.OwedPath.clear();
    if (target.empty()) return true;
    ShowMessageBox("Projectile Database Link...",
                   "\rThe projectile database\r" + path + "\rwas a link to\r" + target +
                       "\rTOLV never writes through a link: it has kept the link as it is, as\r" + Unmarked(aside) +
                       "\r(the file it leads to is left untouched) and has written " +
                       Counted(static_cast<int64_t>(lines.size()), "record", "records") + " to\r" + path + ".",
                   8);
    UnmarkOnceAnswered({aside});
    return true;
  }
  DbFile.OwedPath = path;
  return false;
}

void UnmarkOnceAnswered(const std::vector<std::string>& marked) {
  if (!MessageAnswered()) return;
  for (const std::string& name : marked) {
    const std::string plain = Unmarked(name);
    if (!plain.empty() && plain != name) DropFile(name, plain);
  }
}

bool DropFile(const std::string& name, const std::string& keepAs) {
  if (!FileStep() || !HoldDatabaseLock(name, true)) return false;
  const bool done = keepAs.empty() ? RemoveFile(name) : RenameFile(name, keepAs);
  ReleaseDatabaseLock();
  DbFile.Seen.erase(name);
  return done;
}

// ---- The record of the second names -----------------------------------------------
// One line per second name, "@", its name, the copy, the stamp's device, inode, size,
// seconds and nanoseconds, whether it was said, the records written in its place and
// whether the way back was given, TAB-separated (an earlier version's record ends after
// said); then the lines of its records when kept.

std::string SecondNamesPath(const std::string& path) {
  return FolderPart(path) + "." + FileNamePart(path) + ".second-names";
}

bool NamedBeside(const std::string& path, const std::string& name) {
  for (const char* what : {"kept", "damaged"}) {
    const std::string shape = NameBeside(path, what, "#");
    const size_t at = shape.rfind('#');
    if (name.size() < shape.size() || name.size() > shape.size() + 3) continue;  // 1 to 9999
    const std::string n = name.substr(at, name.size() - shape.size() + 1);
    if (n[0] != '0' && AllDigits(n) &&
        name == NameBeside(path, what, n)) {
      return true;
    }
  }
  return false;
}

std::vector<SecondName> ReadSecondNames(const std::string& path) {
  std::vector<SecondName> names;
  std::string bytes;
  if (QueryFileSize(SecondNamesPath(path)) < 0 || !ReadFileBytes(SecondNamesPath(path), bytes, ProjectileDbByteLimit * 4))
    return names;
  bool dropped = true;  // the entry the lines that follow belong to
  for (size_t at = 0, end; at < bytes.size(); at = end + 1) {
    end = std::min(bytes.find('\n', at), bytes.size());
    const std::string line = bytes.substr(at, end - at);
    if (line.empty()) continue;
    if (line[0] != '@') {
      if (!dropped) names.back().lines.push_back(line);
      continue;
    }
    const auto field = [&line](int i) { return TextField(line, i, "\t"); };  // counted from 1
    SecondName n;
    n.name = field(2);
    dropped = CountTextFields(line, "\t") < 9 || !NamedBeside(path, n.name);
    if (dropped) continue;
    n.copy = field(3);
    int64_t* numbers[] = {&n.stamp.device, &n.stamp.inode, &n.stamp.size, &n.stamp.modifiedSeconds,
                          &n.stamp.modifiedNanoseconds};
    for (int i = 0; i < 5; ++i) *numbers[i] = std::strtoll(field(i + 4).c_str(), nullptr, 10);
    n.said = field(9) == "1";
    const std::string written = field(10);
    if (!written.empty() && written.size() <= 9 && AllDigits(written)) {
      n.written = std::strtoll(written.c_str(), nullptr, 10);
    }
    n.wayBack = field(11) == "1";
    names.push_back(std::move(n));
  }
  // one entry per name, the later: TOLV writes a version's entry last and drops the one
  // the name had before (KeepBySecondName), so of two the later is of the version at that
  // name now, as the database's reader takes the later of two lines of one record; a
  // record put together elsewhere that names one version many times says it once
  std::map<std::string, size_t> last;
  for (size_t i = 0; i < names.size(); ++i) last[names[i].name] = i;
  std::vector<SecondName> distinct;
  for (size_t i = 0; i < names.size(); ++i)
    if (last[names[i].name] == i) distinct.push_back(std::move(names[i]));
  return distinct;
}

// Through PutFile (the record removed when none is left); only ChangeSecondNames writes it.
static bool WriteSecondNames(const std::string& path, const std::vector<SecondName>& names, std::string* why) {
  const std::string record = SecondNamesPath(path);
  if (names.empty()) return QueryFileSize(record) < 0 || DropFile(record);
  std::string text;
  for (const SecondName& n : names) {
    text += "@\t" + n.name + "\t" + n.copy + "\t" + FormatInteger(n.stamp.device) + "\t" +
            FormatInteger(n.stamp.inode) + "\t" + FormatInteger(n.stamp.size) + "\t" +
            FormatInteger(n.stamp.modifiedSeconds) + "\t" + FormatInteger(n.stamp.modifiedNanoseconds) + "\t" +
            (n.said ? "1" : "0") + "\t" + FormatInteger(n.written) + "\t" + (n.wayBack ? "1" : "0") + "\n";
    for (const std::string& line : n.lines) text += line + "\n";
  }
  std::string unsaid;
  return PutFile(record, text, "", why != nullptr ? *why : unsaid);
}

bool ChangeSecondNames(const std::string& path, const std::function<bool(std::vector<SecondName>&)>& edit,
                       std::string* why) {
  if (!HoldDatabaseLock(path, true)) {
    if (why != nullptr) *why = ProjectileFileLocked;
    return false;
  }
  std::vector<SecondName> names = ReadSecondNames(path);
  const bool done = !edit(names) || WriteSecondNames(path, names, why);
  ReleaseDatabaseLock();
  return done;
}

}  // namespace projectile_file
