// Looking at what is at the projectile database's path: one place judges the file, and
// the rule (data/projectile_file_rule.h) decides what is done with it.
#include <chrono>
#include <map>
#include <thread>

#include "data/file_steps.h"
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
  const bool emptyHere = LastRead().path == path && LastRead().lines.empty();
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

static ProjectileHolding HoldingAt(const std::string& path, bool saving) {
  if (saving) return ProjectileHolding::Saving;
  if (DbFile.OwedPath == path) return ProjectileHolding::Owed;
  return LastRead().path == path ? ProjectileHolding::OnDisk : ProjectileHolding::Nothing;
}

// A file another program is still writing in place (emptied, then written a moment
// later, as `cat > file` and many scripts write) is looked at again, this often at
// most and this long apart, until two looks agree: only damage that holds still is
// damage. A file that has not changed for the settle time holds still at once.
constexpr int HoldStillLooks = 16;
constexpr int HoldStillStepMs = 25;

// One look at path: its stamp, bytes and state; still when nothing changed during the
// read and the file has not changed for the settle time.
static void LookOnce(const std::string& path, FileLook& look) {
  look.target = LinkTarget(path);
  const bool stamped = QueryFileStamp(path, look.stamp);
  if (ReadFileBytes(path, look.bytes, ProjectileDbByteLimit)) {
    ++DbFile.ReadCount;
    JudgeText(path, look.bytes, look);
  } else {
    look.bytes.clear();
    JudgeUnread(path, look);
  }
  FileStamp after;
  look.still = stamped && QueryFileStamp(path, after) && after == look.stamp &&
               !ChangedNearTheClock(look.stamp, WallClockNs());
}

namespace projectile_file {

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

ReadVersion& LastRead() {
  static ReadVersion version;
  return version;
}

std::vector<std::string> BaseLines(const std::string& path) {
  return LastRead().path == path ? LastRead().lines : std::vector<std::string>();
}

std::string Counted(int64_t n, const char* one, const char* many) {
  return FormatInteger(n) + " " + (n == 1 ? one : many);
}

ProjectileDbRecord& FileRecords() {
  static ProjectileDbRecord records;
  return records;
}
std::vector<std::string> FileSurplus;

FileLook JudgeProjectileFile(const std::string& path, bool saving) {
  FileLook look;
  LookOnce(path, look);
  for (int n = 2; n <= HoldStillLooks && look.state == ProjectileFileState::Damaged && !look.still; ++n) {
    std::this_thread::sleep_for(std::chrono::milliseconds(HoldStillStepMs));
    BeforeLookAgain(n);
    FileLook again;
    LookOnce(path, again);
    again.still = again.still || (again.stamp == look.stamp && again.bytes == look.bytes);
    look = std::move(again);
  }
  look.holding = HoldingAt(path, saving);
  look.action = DecideProjectileFile(look.state, look.holding);
  return look;
}

}  // namespace projectile_file
