// Looking at what is at the projectile database's path: one place judges the file, and
// the rule (data/projectile_file_rule.h) decides what is done with it.
#include <algorithm>
#include <chrono>
#include <thread>

#include "data/projectile_file.h"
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
  return how.empty() ? "is empty" : how;
}

// The state of a file that could be read, by its text; its whole records go to
// FileRecords.
static void JudgeText(const std::string& path, const std::string& bytes, FileLook& look) {
  const FileText text = ReadFileText(bytes, BaseLines(path));
  FillRecords(text.records, FileRecords(), FileSurplus);
  look.fileLines = SavedLines(FileRecords(), FileSurplus);
  // an empty file is whole only when it is what TOLV itself last read or wrote there
  const bool emptyHere = DbFile.Base.path == path && DbFile.Base.lines.empty();
  if (!text.refusal.empty()) {
    look.state = ProjectileFileState::Unreadable;
    look.how = text.refusal;
  } else if (text.noRecord > 0 || text.cut || (text.records.empty() && !emptyHere)) {
    look.state = ProjectileFileState::Damaged;
    look.how = DamageOf(text);
    look.nothing = text.records.empty() && text.noRecord == 0 && !text.cut && look.target.empty();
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
  FileRecords().DbCount = 0;
  FileSurplus.clear();
  const bool nowhere = !look.target.empty() && QueryFileSize(path) == -1 && NotAFileText(path).empty();
  if (!PathTaken(path) || nowhere) return;
  look.state = ProjectileFileState::Unreadable;
  look.how = UnreadFileReason(path, ProjectileDbByteLimit);
  look.retry = QueryFileSize(path) <= ProjectileDbByteLimit;
}

static ProjectileHolding HoldingAt(const std::string& path) {
  if (DbFile.OwedPath == path) return ProjectileHolding::Owed;
  return DbFile.Base.path == path ? ProjectileHolding::OnDisk : ProjectileHolding::Nothing;
}

// One look at path: its stamp, then, unless it is settling, its bytes and state.
static void LookOnce(const std::string& path, FileLook& look) {
  look.target = LinkTarget(path);
  if (QueryFileStamp(path, look.stamp) && Settling(path, look.stamp)) {
    look.state = ProjectileFileState::Settling;
    look.how = ProjectileFileSettling;
    return;
  }
  if (ReadFileBytes(path, look.bytes, ProjectileDbByteLimit)) {
    ++DbFile.ReadCount;
    JudgeText(path, look.bytes, look);
  } else {
    look.bytes.clear();
    JudgeUnread(path, look);
  }
}

constexpr int64_t NsPerSecond = 1000 * 1000 * 1000;

namespace projectile_file {

int64_t WallClockNs() {
  using namespace std::chrono;
  if (ProjectileSettleClock.now) return ProjectileSettleClock.now();
  return duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count();
}

// Before the clock or after it. A time further ahead (a machine whose clock runs ahead)
// settles like an old one: a later change still moves the status-change time.
bool ChangedNearTheClock(const FileStamp& stamp, int64_t clockNs, int64_t ns) {
  const int64_t clockSeconds = clockNs / NsPerSecond;
  const int64_t guard = ns / NsPerSecond + 10;
  if (stamp.modifiedSeconds > clockSeconds + guard || stamp.modifiedSeconds < clockSeconds - guard) return false;
  const int64_t apart = (stamp.modifiedSeconds - clockSeconds) * NsPerSecond +
                        (stamp.modifiedNanoseconds - clockNs % NsPerSecond);
  return apart >= -ns && apart <= ns;
}

bool SameVersion(FileStamp a, const FileStamp& b) {
  a.changedSeconds = b.changedSeconds;
  a.changedNanoseconds = b.changedNanoseconds;
  return a == b;
}

bool OwnVersion(const std::string& path, const FileStamp& stamp) {
  return DbFile.Base.path == path && SameVersion(stamp, DbFile.Base.written);
}

bool Settling(const std::string& path, const FileStamp& stamp) {
  return DbFile.Waited != path && !OwnVersion(path, stamp) && ChangedNearTheClock(stamp, WallClockNs());
}

void WaitForTheFileToSettle(const std::string& path) {
  FileStamp stamp;
  if (!QueryFileStamp(path, stamp) || !Settling(path, stamp)) return;
  const int64_t changed = stamp.modifiedSeconds * NsPerSecond + stamp.modifiedNanoseconds;
  const int64_t rest = std::clamp<int64_t>(changed + StampSettleNs - WallClockNs() + 1, 0, StampSettleNs);
  if (ProjectileSettleClock.wait) {
    ProjectileSettleClock.wait(rest);
  } else {
    std::this_thread::sleep_for(std::chrono::nanoseconds(rest));
  }
  DbFile.Waited = path;
}

void WrittenBase(const std::string& path, const std::vector<std::string>& lines) {
  FileStamp stamp;
  QueryFileStamp(path, stamp);
  DbFile.Base = {path, lines, stamp};
}

std::vector<std::string> BaseLines(const std::string& path) {
  return DbFile.Base.path == path ? DbFile.Base.lines : std::vector<std::string>();
}

std::string Counted(int64_t n, const char* one, const char* many) {
  return FormatInteger(n) + " " + (n == 1 ? one : many);
}

ProjectileDbRecord& FileRecords() {
  static ProjectileDbRecord records;
  return records;
}
std::vector<std::string> FileSurplus;

FileLook JudgeProjectileFile(const std::string& path) {
  FileLook look;
  LookOnce(path, look);
  look.holding = HoldingAt(path);
  look.action = DecideProjectileFile(look.state, look.holding);
  return look;
}

}  // namespace projectile_file
