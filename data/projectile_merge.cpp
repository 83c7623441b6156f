#include "data/projectile_merge.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>

#include "data/projectile_file.h"
#include "engine/drag.h"
#include "platform/base/files.h"
#include "platform/base/message.h"
#include "platform/base/text.h"

using namespace projectile_file;

static const char* const MergeTitle = "Database management";
static const char* const MergeProblem = "Merge problem ...\r\n\r\n";

// ---- Reading a merge file: once, from its start, a piece at a time ------------------

// A merge file being read. Lines end at CR, LF or CR LF; a CR LF split between two
// pieces is one line end, as the CR's line remembers that an LF may follow.
struct MergeReader {
  int handle = 0;            // 0 once the file is read to its end (or could not be)
  std::unique_ptr<char[]> piece;  // MergeReadBytes, not cleared: only what a read put there is read
  size_t pos = 0, end = 0;   // the unread bytes of piece
  size_t lf = 0;             // the next LF from pos in piece (end for none), while lf >= pos
  bool lfKnown = false;      // lf was looked for in this piece
  bool afterCr = false;      // the last line ended at a CR: an LF right after it is its end too
  int64_t line = 0;          // the number of the last line read (1 for the first)
};

static int64_t BytesRead = 0;

int64_t MergeBytesRead() { return BytesRead; }

static bool OpenMergeFile(MergeReader& r, const std::string& path) {
  BytesRead = 0;
  r.handle = FileOpenPieces(path);
  r.piece = std::make_unique_for_overwrite<char[]>(MergeReadBytes);
  return r.handle != 0;
}

static void CloseMergeFile(MergeReader& r) {
  if (r.handle != 0) FileClose(r.handle);
  r.handle = 0;
}

static bool ReadPiece(MergeReader& r) {
  if (r.handle == 0) return false;
  const int64_t n = FileReadPiece(r.handle, r.piece.get(), MergeReadBytes);
  if (n <= 0) {  // the end, or a read that failed: what was read is all there is
    CloseMergeFile(r);
    return false;
  }
  BytesRead += n;
  r.pos = 0;
  r.end = static_cast<size_t>(n);
  r.lfKnown = false;
  return true;
}

// True when no byte of another line is left.
static bool MergeFileDone(MergeReader& r) {
  for (;;) {
    if (r.pos == r.end && !ReadPiece(r)) return true;
    if (!r.afterCr) return false;
    r.afterCr = false;
    if (r.piece[r.pos] != '\n') return false;
    ++r.pos;
  }
}

// The next line without its end; false when no line is left. A line longer than
// ProjectileDbLineLimit is not held: tooLong is set, line left empty, and the rest of
// it only read past. A byte-order mark opening the first line is dropped.
static bool NextMergeLine(MergeReader& r, std::string& line, bool& tooLong) {
  line.clear();
  tooLong = false;
  if (MergeFileDone(r)) return false;
  ++r.line;
  for (;;) {
    const char* p = r.piece.get();
    // the line's end: the first CR before the next LF, else that LF; the LF found is
    // kept, so that lines ended by CR alone do not each search the piece for one
    if (!r.lfKnown || r.lf < r.pos) {
      const void* q = std::memchr(p + r.pos, '\n', r.end - r.pos);
      r.lf = q ? static_cast<size_t>(static_cast<const char*>(q) - p) : r.end;
      r.lfKnown = true;
    }
    const void* cr = std::memchr(p + r.pos, '\r', r.lf - r.pos);
    const size_t e = cr ? static_cast<size_t>(static_cast<const char*>(cr) - p) : r.lf;
    if (!tooLong && line.size() + (e - r.pos) > static_cast<size_t>(ProjectileDbLineLimit)) {
      tooLong = true;
      line.clear();
    }
    if (!tooLong) line.append(p + r.pos, e - r.pos);
    if (e < r.end) {
      r.afterCr = p[e] == '\r';
      r.pos = e + 1;
      break;
    }
    r.pos = r.end;
    if (!ReadPiece(r)) break;  // the last line, without an end
  }
  if (r.line == 1 && line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
  return true;
}

int64_t CountFirstLineTabs(const std::string& path) {
  MergeReader r;
  std::string first;
  bool tooLong = false;
  const bool any = OpenMergeFile(r, path) && NextMergeLine(r, first, tooLong);
  CloseMergeFile(r);
  return any ? CountText(first, "\t") : 0;
}

// ---- Which lines are taken ------------------------------------------------------------

// Why a line is refused, in the order it is tested; MergeTaken for a line taken.
enum MergeVerdict { RefusedTooLong, RefusedFewFields, RefusedManyFields, RefusedNoName, RefusedCalibre,
                    RefusedGroup, RefusedWeight, RefusedBC, RefusedLaw, MergeTaken };

static std::string LimitsText(float low, float high, int decimals) {
  return FormatReal(low, decimals) + " to " + FormatReal(high, decimals);
}

// Said after the number of lines refused for the reason: "2 with no name".
static std::string RefusalText(int verdict, int fields) {
  switch (verdict) {
    case RefusedTooLong: return "longer than " + FormatInteger(ProjectileDbLineLimit) + " bytes";
    case RefusedFewFields: return "with fewer than " + FormatInteger(fields) + " fields";
    case RefusedManyFields: return "with more than " + FormatInteger(fields) + " fields";
    case RefusedNoName: return "with no name";
    case RefusedCalibre:
      return "with a calibre outside " + LimitsText(MinCalibre, MaxCalibre, CalibreDecimals) + " inch";
    case RefusedGroup: return "with a group other than the one its calibre gives";
    case RefusedWeight:
      return "with a weight outside " + LimitsText(MinWeight, MaxWeight, WeightDecimals) + " grain";
    case RefusedBC: return "with a BC outside " + LimitsText(MinBC, MaxBC, BCDecimals);
    default: return std::string("with a drag law that is none of ") + ProjectileLawNamesText;
  }
}

// The records held, by group and name, each to the last of them in the records' order:
// the one a record of that group and name added after them sorts next to.
using MergeLastOf = std::unordered_map<std::string, int64_t>;

static std::string GroupAndName(int64_t group, const std::string& name) { return FormatInteger(group) + "\t" + name; }

// A trimmed line of either layout taken as data/projectile_merge.h says, or why not: the
// database layout's group must be the one its calibre gives, so a record is never filed
// where no group lists it; a record the database holds already is taken but not added.
static MergeVerdict TakeMergeLine(const std::string& line, bool withGroup, MergeLastOf& lastOf) {
  ProjectileLineValues v;
  const unsigned faults = ReadProjectileLine(line, withGroup, v);
  if ((faults & LineFewFields) != 0) return RefusedFewFields;
  if ((faults & LineManyFields) != 0) return RefusedManyFields;
  if (v.name.empty()) return RefusedNoName;
  float calibre = 0, weight = 0, bc = 0;
  if ((faults & LineNoCalibre) != 0 || !ProjectileValueWithin(v.calibre, CalibreDecimals, MinCalibre, MaxCalibre, calibre))
    return RefusedCalibre;
  const int64_t group = CalibreGroup(calibre);
  if (withGroup && ((faults & LineNoGroup) != 0 || v.group != group)) return RefusedGroup;
  if ((faults & LineNoWeight) != 0 || !ProjectileValueWithin(v.weight, WeightDecimals, MinWeight, MaxWeight, weight))
    return RefusedWeight;
  if ((faults & LineNoBC) != 0 || !ProjectileValueWithin(v.bc, BCDecimals, MinBC, MaxBC, bc)) return RefusedBC;
  if ((faults & LineNoLaw) != 0) return RefusedLaw;
  const std::string key = GroupAndName(group, v.name);
  const auto last = lastOf.find(key);
  const bool twin = last != lastOf.end() && ProjectileDb.DbCalibre[last->second] == calibre;
  if (!twin && AddProjectileRecord(group, v.name, calibre, weight, bc, v.law)) lastOf[key] = ProjectileDb.DbCount - 1;
  return MergeTaken;
}

// What the merge made of the file's lines.
struct MergeTally {
  int fields = 6;                          // of the file's layout
  int64_t taken = 0;
  int64_t refused[MergeTaken] = {};        // per reason
  int64_t firstRefused[MergeTaken] = {};   // the line of the first one
  int64_t held = 0;                        // taken lines whose record the database held already
  int64_t stoppedAfter = -1;               // the last line read when the database filled up first
  int64_t full = 0;                        // the records it then held
};

// Reads the lines from the one just read into new records at the end, until the file
// ends or the database is full: no line is taken while more than DbAddLimit records
// are held, so a merge adds the 401st record at most, and a database it calls full
// stays full for the next merge.
static void ReadMergeLines(MergeReader& r, std::string raw, bool tooLong, MergeTally& t) {
  MergeLastOf lastOf;
  for (int64_t i = 0; i < ProjectileDb.DbCount && i < DbCapacity; ++i)
    lastOf[GroupAndName(ProjectileDb.DbGroup[i], ProjectileDb.DbName[i])] = i;
  do {
    const std::string line = tooLong ? std::string() : std::string(Unblanked(raw));
    if (!tooLong && (line.empty() || line[0] == ';' || line[0] == '#')) continue;
    if (ProjectileDb.DbCount > DbAddLimit) {
      t.stoppedAfter = r.line - 1;
      t.full = ProjectileDb.DbCount;
      return;
    }
    const MergeVerdict v = tooLong ? RefusedTooLong : TakeMergeLine(line, t.fields == 6, lastOf);
    if (v == MergeTaken) {
      ++t.taken;
    } else if (t.refused[v]++ == 0) {
      t.firstRefused[v] = r.line;
    }
  } while (NextMergeLine(r, raw, tooLong));
}

// ---- Messages ---------------------------------------------------------------------------

// "5 lines taken (1 duplicate), 3 refused:" with a line per reason, or, when every line
// taken was a duplicate, "Nothing was added: 4 lines taken, all duplicates."; and where
// reading stopped. "" when no line was refused or a duplicate and reading was not stopped.
static std::string TallyText(const MergeTally& t) {
  int64_t refused = 0;
  for (int64_t n : t.refused) refused += n;
  // a merge of nothing but new records says so in its own words
  const bool counts = refused > 0 || t.held > 0;
  if (!counts && t.stoppedAfter < 0) return "";
  std::string text;
  if (counts) {
    if (t.held > 0 && t.held == t.taken) {
      text = "Nothing was added: " + Counted(t.taken, "line", "lines") + " taken, " +
             (t.taken == 1 ? "a duplicate" : "all duplicates");
    } else {
      text = Counted(t.taken, "line", "lines") + " taken";
      if (t.held > 0) text += " (" + Counted(t.held, "duplicate", "duplicates") + ")";
    }
    text += refused > 0 ? ", " + FormatInteger(refused) + " refused:" : ".";
    // the reasons in the order the file first gives them
    int order[MergeTaken];
    for (int v = 0; v < MergeTaken; ++v) order[v] = v;
    std::sort(order, order + MergeTaken, [&t](int a, int b) { return t.firstRefused[a] < t.firstRefused[b]; });
    for (int v : order) {
      if (t.refused[v] == 0) continue;
      text += "\r\n" + FormatInteger(t.refused[v]) + " " + RefusalText(v, t.fields) + " (" +
              (t.refused[v] == 1 ? "line " : "the first on line ") + FormatInteger(t.firstRefused[v]) + ")";
    }
  }
  if (t.stoppedAfter < 0) return text;
  if (!text.empty()) text += "\r\n\r\n";
  return text +
         (t.stoppedAfter == 0 ? std::string("Nothing was read")
                              : "Reading stopped after line " + FormatInteger(t.stoppedAfter)) +
         ": the database is full (" + FormatInteger(t.full) + " records).";
}

static std::string WithTally(const std::string& text, const MergeTally& t) {
  const std::string tally = TallyText(t);
  return tally.empty() ? text : text + "\r\n\r\n" + tally;
}

// The merge that took nothing from the file, with the cause.
static int NothingMerged(const std::string& path, const std::string& cause) {
  ShowMessageBox(MergeTitle, std::string(MergeProblem) + "Nothing was merged from\r\n" + path + "\r\n\r\n" + cause, 0);
  return 0;
}

// The TABs of a first line that set the layout: a comment's all (a line such as "#" and
// five TABs sets it without a record), a record's up to its last field that holds more
// than blanks (a spreadsheet leaves an empty field after the last, as the records' reader
// takes it).
static int64_t LayoutTabs(const std::string& first) {
  const std::string line(Unblanked(first));
  if (line.empty() || line[0] == ';' || line[0] == '#') return CountText(first, "\t");
  const size_t last = line.find_last_not_of(" \t");
  return CountText(line.substr(0, last + 1), "\t");
}

// Why a file whose first line is this is no merge file; "" when it is one.
static std::string FirstLineCause(const std::string& first, bool tooLong) {
  const std::string layouts =
      ": a merge file holds one projectile per line, its group, name, calibre, weight, BC and drag law "
      "separated by 5 TABs, or the same without the group (4 TABs).";
  if (tooLong) return "Its first line is longer than " + FormatInteger(ProjectileDbLineLimit) + " bytes" + layouts;
  // ASCII in UTF-16 holds a NUL in every other byte; a byte-order mark says so too
  if (first.find('\0') != std::string::npos || first.rfind("\xFF\xFE", 0) == 0 || first.rfind("\xFE\xFF", 0) == 0)
    return "It is no UTF-8 or single-byte text (UTF-16 text, or no text at all): save it as UTF-8 and merge it again.";
  const int64_t tabs = LayoutTabs(first);
  if (tabs == 4 || tabs == 5) return "";
  const std::string before = CountText(first, "\t") == tabs ? "" : " up to its last field";
  return "Its first line holds " + (tabs == 0 ? std::string("no TAB") : Counted(tabs, "TAB", "TABs")) + before +
         layouts;
}

// Records that a save writes (group 1..5 and above; 0 and below are never written).
static int64_t KeptRecordCount() { return static_cast<int64_t>(SavedLines(ProjectileDb, {}).size()); }

int MergeProjectileDatabase(const std::string& path) {
  // the file is the master: merged into what it holds, duplicates it had already gone,
  // so that what it gains is what the merge added
  LoadProjectileDb();
  if (ReportUnreadProjectileDb()) return 0;
  RemoveDuplicateProjectiles();
  const int64_t before = KeptRecordCount();

  MergeReader r;
  std::string first;
  bool tooLong = false;
  if (!OpenMergeFile(r, path)) {
    return NothingMerged(path, PathTaken(path) ? "It cannot be read (" + UnreadFileReason(path, INT64_MAX) + ")."
                                               : std::string("There is no file of that name."));
  }
  const bool empty = !NextMergeLine(r, first, tooLong) || (!tooLong && first.empty() && MergeFileDone(r));
  const std::string cause = empty ? std::string("It is empty.") : FirstLineCause(first, tooLong);
  if (!cause.empty()) {
    CloseMergeFile(r);
    return NothingMerged(path, cause);
  }
  MergeTally t;
  t.fields = LayoutTabs(first) == 5 ? 6 : 5;
  ReadMergeLines(r, first, false, t);
  CloseMergeFile(r);

  RemoveDuplicateProjectiles();
  const int64_t gained = KeptRecordCount() - before;
  t.held = std::max<int64_t>(0, t.taken - gained);
  if (t.taken == 0 || gained <= 0) {
    LoadProjectileDb();  // what was taken in memory goes with the file's version
    if (t.taken == 0) {
      const std::string tally = TallyText(t);
      return NothingMerged(path, tally.empty() ? "It holds only comments and empty lines." : tally);
    }
    ShowMessageBox(MergeTitle,
                   WithTally(std::string(MergeProblem) + "Some records to be merged already exist.\r\n\r\n"
                                                         " Duplicate records are not permitted!",
                             t),
                   0);
    return 0;
  }
  // Saved before the success is reported: a database that could not be written is
  // not claimed as merged; the merged records stay, owed, for the next save.
  if (!SaveProjectileDb() || ProjectileDbOwed()) {  // refused, or left to settle
    ReportUnsavedProjectileDb();
    return 0;
  }
  LoadProjectileDb();
  // what the file holds now, not what was added in memory
  const int64_t fresh = KeptRecordCount() - before;
  ShowMessageBox(MergeTitle,
                 WithTally("Database additions merged successfully.\r\n\r\n" +
                               FormatRealShort(static_cast<double>(fresh)) + " New record" + (fresh > 1 ? "s" : "") +
                               " added.",
                           t),
                 0);
  return 1;
}
