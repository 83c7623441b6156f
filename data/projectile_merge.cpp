#include "data/projectile_merge.h"

#include <algorithm>
#include <string>

#include "data/projectile_db.h"
#include "engine/drag.h"
#include "platform/base/files.h"
#include "platform/base/message.h"
#include "platform/base/text.h"

static const char* const MergeTitle = "Database management";

// A merge file's lines from its start, read a growing head at a time: a merge that
// stops early (the database full) reads no more of a large file than it needs, and
// nothing is read twice over. Like FileOpenRead: a leading byte-order mark is skipped,
// lines end at CR, LF or CR LF, nothing past 256 MiB is read, and a FIFO or a device
// is refused at once.
struct MergeLines {
  std::string path;
  std::string head;    // the file's first bytes
  size_t pos = 0;      // where the next line starts in head
  bool whole = false;  // head holds all of the file that is read
};

constexpr size_t FirstHeadBytes = size_t{64} << 10;
constexpr size_t MergeByteLimit = size_t{256} << 20;

// Reads a head twice as long as the last; false when nothing more can be read.
static bool ReadLongerHead(MergeLines& r) {
  if (r.whole) return false;
  const size_t want = r.head.empty() ? FirstHeadBytes : std::min(2 * r.head.size(), MergeByteLimit);
  std::string head;
  if (!ReadFileHead(r.path, head, want)) {
    r.whole = true;
    return false;
  }
  const bool first = r.head.empty();
  r.whole = head.size() < want || want == MergeByteLimit;
  r.head = std::move(head);
  if (first && r.head.rfind("\xEF\xBB\xBF", 0) == 0) r.pos = 3;
  return true;
}

// The next line without its end; false when no line is left.
static bool NextMergeLine(MergeLines& r, std::string& line) {
  for (;;) {
    const size_t end = r.head.find_first_of("\r\n", r.pos);
    // a CR at the end of a head may be the first half of a CR LF
    if (end != std::string::npos && (end + 1 < r.head.size() || r.head[end] == '\n' || r.whole)) {
      line = r.head.substr(r.pos, end - r.pos);
      r.pos = end + 1;
      if (r.head[end] == '\r' && r.pos < r.head.size() && r.head[r.pos] == '\n') ++r.pos;
      return true;
    }
    if (!ReadLongerHead(r)) break;
  }
  if (r.pos >= r.head.size()) return false;
  line = r.head.substr(r.pos);
  r.pos = r.head.size();
  return true;
}

int64_t CountFirstLineTabs(const std::string& path) {
  MergeLines r;
  r.path = path;
  std::string first;
  return NextMergeLine(r, first) ? CountText(first, "\t") : 0;
}

// Leading and trailing spaces of the whole line (TABs stay: they separate fields).
static std::string TrimLineSpaces(const std::string& line) {
  const size_t first = line.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  const size_t last = line.find_last_not_of(' ');
  return line.substr(first, last - first + 1);
}

// Fills the record after the last one from a line of either layout. False when the
// line is not taken: a calibre or BC outside what the input fields take (a calibre of
// 1e-30 would be shown as 0.000 and never found again by its group; a BC below 0), and
// in the database layout also a weight below 4.
static bool TakeMergeLine(const std::string& line, bool withGroup) {
  const int off = withGroup ? 1 : 0;
  const std::string name = TrimSpaces(TextField(line, 1 + off, "\t"));
  const double calibre = ParseReal(TextField(line, 2 + off, "\t"));
  const double weight = ParseReal(TextField(line, 3 + off, "\t"));
  const double bc = ParseReal(TextField(line, 4 + off, "\t"));
  const int64_t law = DragLawIndex(AsciiUpper(TextField(line, 5 + off, "\t")));
  // compared as the record keeps them, in single precision
  if (!(StoreSingle(calibre) >= MinCalibre && StoreSingle(calibre) <= MaxCalibre)) return false;
  if (!(StoreSingle(bc) >= MinBC && StoreSingle(bc) <= MaxBC)) return false;
  if (withGroup && !(weight >= MinWeight)) return false;
  const int64_t group = withGroup ? ParseInteger(TextField(line, 1, "\t")) : CalibreGroup(calibre);
  return AddProjectileRecord(group, name, StoreSingle(calibre), StoreSingle(weight), StoreSingle(bc), law);
}

// Reads the file's lines, the first one too, into new records at the end until the
// database is full; returns how many were taken.
static int64_t ReadMergeLines(MergeLines& r, const std::string& first, bool withGroup) {
  const int64_t start = ProjectileDb.DbCount;
  std::string raw = first;
  do {
    if (ProjectileDb.DbCount >= DbCapacity) break;  // no room at all: nothing more is stored
    const std::string line = TrimLineSpaces(TextFromFileBytes(raw));
    if (!line.empty() && line[0] != ';' && line[0] != '#') TakeMergeLine(line, withGroup);
    if (ProjectileDb.DbCount > DbAddLimit) break;
  } while (NextMergeLine(r, raw));
  return ProjectileDb.DbCount - start;
}

int MergeProjectileDatabase(const std::string& path) {
  MergeLines r;
  r.path = path;
  std::string first;
  const int64_t tabs = NextMergeLine(r, first) ? CountText(first, "\t") : 0;
  if (tabs == 0) return 0;
  int64_t added = 0;
  if (tabs == 5 || tabs == 4) added = ReadMergeLines(r, first, tabs == 5);

  const int64_t removed = RemoveDuplicateProjectiles();
  const int64_t fresh = added - removed;
  if (fresh <= 0) {
    ShowMessageBox(MergeTitle,
                   "Merge problem ...\r\n\r\nSome records to be merged already exist.\r\n\r\n"
                   " Duplicate records are not permitted!",
                   0);
    return 0;
  }
  // Saved before the success is reported: a database that could not be written is
  // not claimed as merged; the merged records stay, owed, for the next save.
  if (!SaveProjectileDb()) {
    ReportUnsavedProjectileDb();
    return 0;
  }
  ShowMessageBox(MergeTitle,
                 "Database additions merged successfully.\r\n\r\n" + FormatRealShort(static_cast<double>(fresh)) +
                     " New record" + (fresh > 1 ? "s" : "") + " added.",
                 0);
  LoadProjectileDb();
  return 1;
}
