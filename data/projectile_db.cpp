// The projectile database's file: the load, the save and the quit act on what is at its
// path by the rule of data/projectile_file_rule.h; backup, restore and reset.
#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <utility>

#include "data/paths.h"
#include "data/projectile_file.h"
#include "platform/base/files.h"
#include "platform/base/message.h"
#include "platform/base/text.h"
#include "resources/embedded.h"

using namespace projectile_file;

ProjectileDbFileRecord projectile_file::DbFile;
ProjectileSettleClockRecord ProjectileSettleClock;

const char* const ProjectileFileName = "projectiles.tsv";

// Without a usable home folder there is no path: nothing is read or written, never
// a file relative to the current folder.
std::string ProjectileDbPath() {
  return AppPathsUsable() ? AppPaths.ProjectilesFolder + ProjectileFileName : std::string();
}
std::string ProjectileDbBackupPath() { return AppPathsUsable() ? ProjectileDbPath() + ".bak" : std::string(); }

bool ProjectileDbReadFailed() { return DbFile.ReadFailed; }

namespace {

// Everything a load writes, compared bit for bit with what the last load wrote.
bool RecordsAsLoaded(const LoadedVersion& last) {
  const ProjectileDbRecord& a = ProjectileDb;
  const ProjectileDbRecord& b = last.records;
  const int64_t n = a.DbCount;
  if (n != b.DbCount || n < 0 || n > DbCapacity) return false;
  const auto same = [n](const auto* x, const auto* y) {
    return std::memcmp(x, y, static_cast<size_t>(n) * sizeof *x) == 0;
  };
  return same(a.DbGroup, b.DbGroup) && same(a.DbCalibre, b.DbCalibre) && same(a.DbWeight, b.DbWeight) &&
         same(a.DbBC, b.DbBC) && same(a.DbDragLaw, b.DbDragLaw) && same(a.DbRowToRecord, b.DbRowToRecord) &&
         std::memcmp(a.DbGroupCount, b.DbGroupCount, sizeof a.DbGroupCount) == 0 &&
         std::equal(a.DbName, a.DbName + n, b.DbName) && DbFile.SurplusLines == last.surplus &&
         DbFile.ReadFailed == last.readFailed && DbFile.Refusal == last.refusal &&
         (DbFile.OwedPath == last.path) == last.owed;
}

// The same records, whatever their order.
bool SameRecords(std::vector<std::string> a, std::vector<std::string> b) {
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  return a == b;
}

// True when the records held differ from the base at path ("the changes made since").
bool ChangedSinceRead(const std::string& path) { return !SameRecords(HeldLines(), BaseLines(path)); }

// "243 records it holds" ("whole records" of a damaged file, nothing held before), with
// ", with the changes made since," when there are some.
std::string RecordsItHolds(bool whole, bool changed) {
  const int64_t n = static_cast<int64_t>(HeldLines().size());
  return (whole ? Counted(n, "whole record", "whole records") : Counted(n, "record", "records")) + " it holds" +
         (changed ? ", with the changes made since," : "");
}

// Looks at path for a command's own column of the rule (a save, the quit, a restore, a
// reset, a backup).
FileLook LookFor(const std::string& path, ProjectileHolding holding) {
  FileLook look = JudgeProjectileFile(path);
  look.holding = holding;
  if (holding == ProjectileHolding::Saving && look.state != ProjectileFileState::Missing &&
      SameRecords(HeldLines(), look.fileLines)) {
    look.holding = ProjectileHolding::Unchanged;
  }
  // a restore takes a backup's records once each; a restore, a reset and a backup take no link
  if (holding == ProjectileHolding::Restoring && look.twice) look.state = ProjectileFileState::Whole;
  if (holding >= ProjectileHolding::Restoring && !look.target.empty()) look.state = ProjectileFileState::Link;
  look.action = DecideProjectileFile(look.state, look.holding);
  return look;
}

// TakeFile: the records become the file's.
void TakeFile(const std::string& path, const FileLook& look) {
  for (int64_t i = 0; i < DbFile.FileRecords.DbCount; ++i) {
    CopyRecordFields(ProjectileDb, i, DbFile.FileRecords, i);
    ProjectileDb.DbRowToRecord[i] = -1;
  }
  ProjectileDb.DbCount = DbFile.FileRecords.DbCount;
  DbFile.SurplusLines = DbFile.FileSurplus;
  ReadBase(path, look.fileLines, look.stamp);
}

// The box of TakeChanges: the records changed on both sides, by what each side did, and
// the file as the other side left it, kept as kept when TOLV's version of some stays.
std::string ClashesSaid(const std::string& path, const ChangeClashes& clashes, const std::string& kept) {
  std::string text;
  const auto tell = [&](const std::vector<std::string>& names, const char* did, const char* where, const char* here) {
    if (names.empty()) return;
    std::string listed;
    for (const std::string& name : names) listed += "\r" + name;
    text += (text.empty() ? "\rAnother program or another copy of TOLV has " + std::string(did) + listed + "\r" + where +
                                "\r" + path
                          : "\rThe other side has " + std::string(did) + listed) +
            "\rwhich TOLV had " + here + ".";
  };
  const auto those = [](size_t n) { return n == 1 ? "that record" : "those records"; };
  tell(clashes.changedBoth, "changed", "in", "changed too");
  tell(clashes.deletedThere, "deleted", "from", "changed");
  if (clashes.OwnVersionKept()) {
    text += " TOLV keeps its own version of " +
            std::string(those(clashes.changedBoth.size() + clashes.deletedThere.size())) +
            " and has kept the file as the other side left it, as\r" + kept + ".";
  }
  tell(clashes.deletedHere, "changed", "in", "deleted");
  if (!clashes.deletedHere.empty()) {
    text += " TOLV keeps the other side's version of " + std::string(those(clashes.deletedHere.size())) + ".";
  }
  return text;
}

// What TakeChanges found to say, and the file it kept beside the database (bearing the
// kept mark until that message was answered).
struct ClashesFound {
  std::string text, kept, undone;  // undone: the records taken back, kept until the box was answered
};

// The records owed, put beside the database before a wait (the quit's, a box's), as
// "projectiles (unsaved 1).tsv" with the kept mark: a kill during the wait leaves them
// there, for the next start to name. One copy at a time (DbFile.OwedBeside): one kept
// already holds them and is the one named. "" when it could not be written.
std::string KeepOwedBeside(const std::string& path) {
  std::string why;
  if (DbFile.OwedBeside.empty())
    DbFile.OwedBeside = PutFileBeside(path, "unsaved", KeptMark, JoinedLines(HeldLines()), why);
  return DbFile.OwedBeside;
}

// Says what TakeChanges found, once its caller has done what the message says was done (a
// save has written TOLV's version): a kill while the box is open loses nothing it names.
void SayClashes(const ClashesFound& found) {
  if (found.text.empty()) return;
  ShowMessageBox("Projectile Changed Elsewhere...", found.text, 8);
  if (!found.kept.empty()) UnmarkOnceAnswered({found.kept});
  if (!found.undone.empty() && MessageAnswered()) DropFile(found.undone);
}

// TakeChanges: the records held take in the file's changes; it becomes the version the
// next save compares with. Of a record changed both here and by the other side, or
// changed here and deleted there, TOLV's version is held, and the file as the other side
// left it is kept whole beside the database; of one deleted here and changed there the
// other side's version is taken; found says each, for the caller to show (SayClashes).
// The file kept bears the kept mark until the user has answered that message (one an end
// closed is named by the next start, "Changes Kept"); so are the records taken back, kept
// beside it with the mark until then and gone once it was answered. When keeping the file
// fails the file stays the version compared with no more than before (false: the next
// look finds those clashes again) and a save is refused; a record taken back is said all
// the same.
bool TakeChanges(const std::string& path, const FileLook& look, ClashesFound& found) {
  ChangeClashes clashes = TakeChangesMadeElsewhere(BaseLines(path), look.fileLines);
  bool whole = true;
  if (clashes.OwnVersionKept()) {
    std::string why;
    found.kept = PutFileBeside(path, "changed", KeptMark, look.bytes, why);
    if (found.kept.empty()) {
      DbFile.SaveRefusal = "the file as another program left it could not be kept beside it: " + why;
      clashes.changedBoth.clear();
      clashes.deletedThere.clear();
      whole = false;
    }
  }
  std::string why;
  if (!clashes.takenBack.empty())
    found.undone = PutFileBeside(path, "undeleted", KeptMark, JoinedLines(clashes.takenBack), why);
  if (clashes.Any()) found.text = ClashesSaid(path, clashes, Unmarked(found.kept));
  if (!whole) return false;
  ReadBase(path, look.fileLines, look.stamp);
  return true;
}

// Hold: the file is left alone. A load holds the base again; records changed are owed.
void Hold(const std::string& path, const FileLook& look) {
  if (look.holding == ProjectileHolding::Nothing || look.holding == ProjectileHolding::OnDisk) {
    FillRecords(BaseLines(path), ProjectileDb, DbFile.SurplusLines);
  } else if (ChangedSinceRead(path)) {
    DbFile.OwedPath = path;
    if (DbFile.HeldSince == 0) DbFile.HeldSince = SteadyClockNs();  // LookAgainAtProjectileDb writes them
  }
  DbFile.SaveRefusal = look.how;
}

// The saver's lines of every record in a file's text.
std::vector<std::string> RecordLinesOf(const std::string& bytes) {
  static ProjectileDbRecord scratch;
  std::vector<std::string> surplus;
  FillRecords(ReadFileText(bytes).records, scratch, surplus);
  return SavedLines(scratch, surplus);
}

std::vector<std::string> BuiltInLines() {
  const EmbeddedFile* f = FindEmbeddedFile(EmbeddedProjectileDbName);
  return f == nullptr ? std::vector<std::string>()
                      : RecordLinesOf(std::string(reinterpret_cast<const char*>(f->data), f->size));
}

// WriteBuiltIn: the built-in database in the file's place, then its records (none when
// it cannot be written).
void WriteBuiltIn(const std::string& path, const FileLook& look) {
  const std::vector<std::string> builtIn = BuiltInLines();
  FillRecords(builtIn, ProjectileDb, DbFile.SurplusLines);
  std::string why;
  if (!builtIn.empty() && !WriteLines(path, builtIn, look.target, why, &look.stamp)) {
    FillRecords({}, ProjectileDb, DbFile.SurplusLines);
    DbFile.OwedPath.clear();  // nothing of the user's is held
  }
}

// Names the version at path (look) in the record of second names under a free name,
// before the write gives it that name; what: "kept" or "damaged". The name is chosen and
// named in one change of the record (ChangeSecondNames): free on disk and named by no
// entry of another copy, whose version may be given that name after that copy's change
// (the giving never replaces a file: a name taken meanwhile refuses the write). Its lines
// are what it held and the version TOLV read or wrote before: a later write into it
// brings what it adds to both, never the user's edits. This copy's earlier whole versions
// kept and left unchanged go: their program has written a newer one since. False, with
// why, when no name is free or the record cannot be written: then nothing is to be
// written over it.
bool KeepBySecondName(const std::string& path, const char* what, const FileLook& look, std::string& name,
                      std::string& why) {
  const std::string folder = FolderPart(path), kept = NameBeside(path, "kept", "*");
  const std::string copy = ThisCopy(path, why);
  if (copy.empty()) return false;
  const bool whole = std::string(what) == "kept";  // nothing to say of it unless written into
  std::set<std::string> lines(look.fileLines.begin(), look.fileLines.end());
  for (const std::string& line : BaseLines(path)) lines.insert(line);
  // a damaged one's message tells the records written in its place, and at a start the way back
  const int64_t written = whole ? -1 : static_cast<int64_t>(HeldLines().size());
  const bool wayBack = !whole && look.holding == ProjectileHolding::Nothing && !look.twice;
  name.clear();
  const bool named = ChangeSecondNames(path, [&](std::vector<SecondName>& names) {
    name = FreeNameBeside(path, what, "", [&](const std::string& free) {
      return std::any_of(names.begin(), names.end(),
                         [&](const SecondName& n) { return n.copy != copy && n.name == FileNamePart(free); });
    });
    if (name.empty()) return false;
    std::erase_if(names, [&](const SecondName& n) {
      FileStamp now;
      const bool left = n.copy == copy && MatchNamePattern(n.name, kept) && LinkTarget(folder + n.name).empty() &&
                        QueryFileStamp(folder + n.name, now) && SameVersion(now, n.stamp);
      return n.name == FileNamePart(name) || (left && DropFile(folder + n.name));
    });
    names.push_back({FileNamePart(name), copy, look.stamp, whole, {lines.begin(), lines.end()}, written, wayBack});
    return true;
  }, &why);
  if (named && name.empty()) why = "no free name beside it to keep it under";
  return named && !name.empty();
}

// Versions kept by their second names whose message the user has answered (said, with
// their folder): marked said in the record, or with drop gone from it. The record is read
// again: an entry added while the message was open (a save the event loop ran) stays.
void MarkSaid(const std::string& path, const std::vector<std::string>& said, bool drop = false) {
  if (said.empty()) return;
  const auto answered = [&](const SecondName& n) {
    return std::find(said.begin(), said.end(), FolderPart(path) + n.name) != said.end();
  };
  ChangeSecondNames(path, [&](std::vector<SecondName>& names) {
    if (drop) std::erase_if(names, answered);
    for (SecondName& n : names) n.said = n.said || answered(n);
    return true;
  });
}

// WriteHeld: the records held take in the file's changes and are written; a version
// another program wrote while TOLV runs keeps a second name for that program's late
// writes (not at the quit, which writes once the file held still).
bool WriteHeld(const std::string& path, const FileLook& look) {
  const bool theirs = look.state == ProjectileFileState::Whole && !OwnVersion(path, look.stamp) && !DbFile.Quitting;
  ClashesFound found;
  const bool taken = look.state == ProjectileFileState::Missing || TakeChanges(path, look, found);
  SortProjectileDb();
  std::string keep;
  bool written = false;
  if (!taken || (theirs && !KeepBySecondName(path, "kept", look, keep, DbFile.SaveRefusal))) {
    DbFile.OwedPath = path;
  } else {
    written = WriteLines(path, HeldLines(), look.target, DbFile.SaveRefusal, &look.stamp, keep);
  }
  SayClashes(found);  // TOLV's version written first
  return written;
}

// A file beside path kept aside as damaged earlier ("projectiles (damaged 2).tsv") that
// holds exactly these bytes; "" when none does.
std::string KeptBefore(const std::string& path, const std::string& bytes) {
  const std::string folder = FolderPart(path);
  for (const FolderEntry& e : ListFolder(folder, NameBeside(path, "damaged", "*"))) {
    const std::string kept = folder + e.name;
    std::string held;
    if (e.type == EntryFile && e.size == static_cast<int64_t>(bytes.size()) && LinkTarget(kept).empty() &&
        ReadFileBytes(kept, held, e.size) && held == bytes) {
      return kept;
    }
  }
  return "";
}

// What a damaged file lacks of the version last read or written here: lost of its had lines.
struct Loss { int64_t lost = 0, had = 0; };

// Takes what a damaged file changed since the base into the records held and the base,
// and counts the base's lines it lacks: lost, not deleted, unless it is whole but for its
// twins or, while TOLV runs (a start's base is a killed write's), holds another version.
Loss TakeWholeLinesGained(const std::string& path, const FileLook& look) {
  const std::vector<std::string> base = BaseLines(path);
  const auto recordOf = [](const std::string& l) { return l.substr(0, l.find('\t', l.find('\t', l.find('\t') + 1) + 1)); };
  std::map<std::string, int64_t> missing;  // > 0: lines of that version the file lacks
  std::set<std::string> records;           // the group, name and calibre of each line it holds
  for (const std::string& line : base) ++missing[line];
  for (const std::string& line : look.fileLines) --missing[line];
  for (const std::string& line : look.fileLines) records.insert(recordOf(line));
  Loss loss{0, static_cast<int64_t>(base.size())};
  std::vector<std::string> taken = look.fileLines;  // with the lines it lost
  for (const auto& [line, n] : missing) {
    if (n <= 0 || look.twice || (DbFile.Started && records.contains(recordOf(line)))) continue;
    taken.insert(taken.end(), static_cast<size_t>(n), line);
    loss.lost += n;
  }
  TakeChangesMadeElsewhere(base, taken);
  DbFile.Base = {path, taken, {}};
  return loss;
}

// What is at the path, as the damage message says it: "is empty", or "is a link to
// <target> which holds a line that is no record (line 1)".
std::string WhatIsThere(const FileLook& look) {
  return (look.target.empty() ? std::string() : "is a link to\r" + look.target + "\rwhich ") + look.how;
}

const char* const WayBackToTheBackup =
    "\r\rTo go back to your last backup of the database:\r"
    "Projectiles > Database Management ... > Restore Database from Backup.";

// The damage message: what is wrong, where it was kept (aside; keptBefore: its bytes were
// kept there earlier; an empty file while TOLV runs) and the records written, or why that
// failed (failure) and that they are kept; with nothing held, the way back to a backup.
// True when the user answered it.
bool SayDamage(const std::string& path, const FileLook& look, const std::string& aside, bool held, bool changed,
               const Loss& loss, const std::string& failure, bool keptBefore = false) {
  ++DbFile.DamageSaid;
  std::string text = "\rThe projectile database\r" + path + "\r" + WhatIsThere(look) + ".";
  if (held && loss.lost > 0 && DbFile.Started) {  // (a start's killed write was never read or written here)
    text += "\rIt lacks " + FormatInteger(loss.lost) + " of the " + Counted(loss.had, "record", "records") +
            " it held when TOLV last read or wrote it.";
  }
  const std::string records = RecordsItHolds(!held, held && changed);
  if (failure.empty()) {
    text += look.nothing ? "\r\rTOLV keeps that empty file as\r" + aside +
                               "\runtil the program that emptied it has ended its write there, and"
            : keptBefore ? "\r\rTOLV kept a file with the same bytes before, as\r" + aside + "\rand"
                         : "\r\rTOLV has kept " + std::string(look.target.empty() ? "that file" : "the link") +
                               " as it is, as\r" + aside + "\rand";
    text += (held || !HeldLines().empty() ? " has written the " + records + " to\r"
                                          : std::string(" has started an empty database at\r")) +
            path + ".";
  } else {
    text += std::string("\r\rTOLV could not keep it aside and write a new database in its place\r(") + failure +
            ").\rIt leaves the file as it is and keeps the " + records + " for the next save.";
  }
  if (!held && !look.twice) text += WayBackToTheBackup;
  ShowMessageBox("Damaged Projectile Database...", text, 8);
  return MessageAnswered();
}

// KeepAside: the damaged file is kept whole under a free name, and the records held with
// the whole records it gained written in its place, and said; a save that cannot leaves
// the saying to its caller (ReportUnsavedProjectileDb).
bool KeepAside(const std::string& path, const FileLook& look) {
  const bool held = look.holding != ProjectileHolding::Nothing;
  const bool atSave = look.holding == ProjectileHolding::Saving || look.holding == ProjectileHolding::Unchanged;
  const ReadVersion base = DbFile.Base;
  if (!held) FillRecords({}, ProjectileDb, DbFile.SurplusLines);
  const Loss loss = TakeWholeLinesGained(path, look);
  const bool changed = ChangedSinceRead(path);
  SortProjectileDb();
  std::string why;
  // bytes kept aside before are kept once; an empty file is kept by its second name too,
  // so that a late write of its program lands there, and goes once settled and still empty
  const std::string before = look.nothing || !look.target.empty() ? std::string() : KeptBefore(path, look.bytes);
  std::string aside;
  if ((!before.empty() || KeepBySecondName(path, "damaged", look, aside, why)) &&
      WriteLines(path, HeldLines(), "", why, &look.stamp, aside)) {
    // marked said once answered: else a start says it again (SayUnsaidDamage)
    const bool answered = SayDamage(path, look, before.empty() ? aside : before, held, changed, loss, "", !before.empty());
    if (before.empty() && answered) MarkSaid(path, {aside});
    return true;
  }
  DbFile.OwedPath = path;
  if (why == ProjectileFileChanged) {
    // another program wrote it meanwhile: its version is judged once it holds still
    if (!held) {
      FillRecords({}, ProjectileDb, DbFile.SurplusLines);
      DbFile.OwedPath.clear();
      DbFile.Base = base;
    }
    DbFile.SaveRefusal = why;
    return atSave;
  }
  if (atSave) {
    DbFile.SaveRefusal = why;
    DbFile.SaveDamage = WhatIsThere(look);
    return false;
  }
  FileStamp stamp;
  QueryFileStamp(path, stamp);
  if (!DbFile.Quitting && !(stamp == DbFile.Unmended)) SayDamage(path, look, "", held, changed, loss, why);
  DbFile.Unmended = stamp;
  return false;
}

// A load's box says TOLV keeps its version of records it has not written yet: they are
// on disk beside the database before the box waits, so that a kill while it is open loses
// nothing it names. Once the box was answered they are owed as before and the copy it
// made goes; one kept before it (the quit's own) stays, and so does one whose box an end
// closed: the quit drops it once the database holds them.
void SayClashesOwed(const std::string& path, const ClashesFound& found) {
  const bool kept = !DbFile.OwedBeside.empty();
  const std::string owed = found.text.empty() || !ChangedSinceRead(path) ? std::string() : KeepOwedBeside(path);
  SayClashes(found);
  if (!owed.empty() && !kept && MessageAnswered()) DropFile(std::exchange(DbFile.OwedBeside, std::string()));
}

// Refuse at a load: the records held stay, owed; the file counts as not read.
void RefuseLoad(const std::string& path, const FileLook& look) {
  DbFile.ReadFailed = true;
  DbFile.Refusal = look.how;
  if (look.holding == ProjectileHolding::Nothing) {
    FillRecords({}, ProjectileDb, DbFile.SurplusLines);
  } else {
    DbFile.OwedPath = path;
  }
}

// Does what the rule says a load does with what JudgeProjectileFile found.
void ActOnLoad(const std::string& path, const FileLook& look) {
  switch (look.action) {
    case ProjectileFileAction::TakeFile: TakeFile(path, look); break;
    case ProjectileFileAction::Hold: Hold(path, look); break;
    case ProjectileFileAction::WriteBuiltIn: WriteBuiltIn(path, look); break;
    case ProjectileFileAction::TakeChanges: {
      ClashesFound found;
      TakeChanges(path, look, found);
      SayClashesOwed(path, found);
      break;
    }
    case ProjectileFileAction::WriteHeld: WriteHeld(path, look); break;
    case ProjectileFileAction::KeepAside: KeepAside(path, look); break;
    case ProjectileFileAction::Refuse: RefuseLoad(path, look); break;
    default: break;  // the columns of the quit, the restore, the reset and the backup
  }
}

// ---- Writes cut short by a kill ------------------------------------------------------

// The records of each file beside the database whose name matches pattern, but the file
// except names.
std::vector<std::set<std::string>> RecordsBeside(const std::string& path, const std::string& pattern,
                                                 const std::string& except = "") {
  std::vector<std::set<std::string>> files;
  for (const FolderEntry& e : ListFolder(FolderPart(path), pattern)) {
    std::string bytes;
    if (e.type != EntryFile || FolderPart(path) + e.name == except ||
        !ReadFileBytes(FolderPart(path) + e.name, bytes, ProjectileDbByteLimit)) {
      continue;
    }
    const std::vector<std::string> lines = RecordLinesOf(bytes);
    files.emplace_back(lines.begin(), lines.end());
  }
  return files;
}

bool HoldsAll(const std::set<std::string>& file, const std::vector<std::string>& lines) {
  return std::all_of(lines.begin(), lines.end(), [&](const std::string& line) { return file.count(line) > 0; });
}

// The database's own write, cut short where the database is missing, empty or damaged
// (a kill during the damaged file's write-back): its records are put in the database's
// place whole, by the rule, as records owed. When that is refused the start goes on as
// it would have.
void PutInPlace(const std::string& path, const std::vector<std::string>& lines) {
  FillRecords(lines, ProjectileDb, DbFile.SurplusLines);
  DbFile.Base = {path, lines, {}};
  DbFile.OwedPath = path;
  const FileLook look = JudgeProjectileFile(path);
  if (look.state == ProjectileFileState::Missing || look.state == ProjectileFileState::Damaged) ActOnLoad(path, look);
  if (DbFile.OwedPath.empty()) return;
  FillRecords({}, ProjectileDb, DbFile.SurplusLines);
  DbFile.OwedPath.clear();
  DbFile.Base = {};
}

// "\"0.177, JSB Exact\"" of a record line.
std::string RecordNamed(const std::string& line) {
  return "\"" + TextField(line, 3, "\t") + ", " + TextField(line, 2, "\t") + "\"";
}

// Says a version kept by its second name that another program wrote into since: the
// records that write brought and the database lacks. True when the user answered it.
bool SayWrittenInto(const std::string& path, const std::string& name, const std::vector<std::string>& brought) {
  std::string named;
  for (size_t i = 0; i < brought.size() && i < 8; ++i) named += "\r" + RecordNamed(brought[i]);
  if (brought.size() > 8) named += "\rand " + Counted(static_cast<int64_t>(brought.size()) - 8, "other", "others");
  ShowMessageBox("Projectile Changed Elsewhere...",
                 "\rAnother program wrote to a version of the projectile database\r" + path +
                     "\rafter TOLV had put the records it holds in its place.\rThat version is kept as it is, as\r" +
                     name + "\rThe database lacks " + Counted(static_cast<int64_t>(brought.size()), "record", "records") +
                     " that program wrote there:" + named + "\r\r" + ProjectileMergeWayBack,
                 8);
  return MessageAnswered();
}

// Says a damaged version kept by its second name (a file, or the link that was in the
// database's place) whose message a kill cut off or nobody answered, with what that
// message said of the records written in its place and the way back. True when the user
// answered it.
bool SayUnsaidDamage(const std::string& path, const SecondName& n) {
  const std::string name = FolderPart(path) + n.name;
  const std::string written = n.written < 0    ? "written the records it held"
                              : n.written == 0 ? "started an empty database"
                                               : "written the " + Counted(n.written, "record", "records") + " it held";
  ShowMessageBox("Damaged Projectile Database...",
                 "\rTOLV was ended before it could say that the projectile database\r" + path + "\rwas damaged. It had kept " +
                     (LinkTarget(name).empty() ? "that file" : "the link") + " as it was, as\r" + name + "\rand " +
                     written + " in its place." + (n.wayBack ? WayBackToTheBackup : ""),
                 8);
  return MessageAnswered();
}

// The versions kept by their second names (the record, SecondNamesPath), but those of
// another running copy: one nobody wrote into since it was kept goes once its run has
// ended (a start, after a quit or a kill; a whole one at the quit already), silently (a
// damaged one that holds records, or a link kept aside from the database's place, stays,
// its message said now when a kill cut it off or nobody answered it); one written into is
// said once it has held still, with only the records that write brought that neither the
// version kept nor the database holds. Each said stays named in the record until the user
// has answered its message.
void LookAtSecondNames(const std::string& path) {
  if (QueryFileSize(SecondNamesPath(path)) < 0) return;  // no record: nothing to look at
  const std::string folder = FolderPart(path);
  std::vector<std::set<std::string>> database;  // the file's records and those held, read when needed
  const auto lacks = [&](const std::string& line) {
    if (database.empty()) {
      database = RecordsBeside(path, FileNamePart(path));
      database.resize(1);
      for (const std::string& held : DbFile.Started ? HeldLines() : std::vector<std::string>()) database[0].insert(held);
    }
    return !database[0].contains(line);
  };
  std::vector<std::pair<SecondName, std::vector<std::string>>> toSay;  // brought: none for damage unsaid
  // judged and written back in one change of the record: an entry another copy adds
  // meanwhile waits for it, never lost under this one
  bool changed = false;
  const auto judge = [&](std::vector<SecondName>& names) {
    const size_t before = names.size();
    std::erase_if(names, [&](const SecondName& n) {
      const std::string name = folder + n.name;
      const bool ours = IsThisCopy(n.copy) && DbFile.Started;  // this run's
      if (!IsThisCopy(n.copy) && CopyRunning(path, n.copy)) return false;
      FileStamp now;
      // a whole version's records are the database's since it was kept; an empty one holds none
      const bool whole = MatchNamePattern(n.name, NameBeside(path, "kept", "*")), goes = whole || n.stamp.size == 0;
      // a link kept aside from the database's place is never written into: it stays named
      // only until its damage message was said
      const bool link = !LinkTarget(name).empty();
      if (link && !whole && !n.said) {
        if (ours) return false;
        toSay.emplace_back(n, std::vector<std::string>());
      }
      if (link || !QueryFileStamp(name, now)) return true;  // gone, or no more ours to judge
      // another file at its name (one that took it before the write gave it): never acted on
      if (now.device != n.stamp.device || now.inode != n.stamp.inode) return true;
      if (SameVersion(now, n.stamp)) {
        if (ours && !(whole && DbFile.Quitting)) return false;
        if (!n.said && now.size > 0) toSay.emplace_back(n, std::vector<std::string>());
        if (goes) DropFile(name);
        return true;
      }
      if (!HeldStill(name, now)) return false;
      std::string bytes;
      ReadFileBytes(name, bytes, ProjectileDbByteLimit);
      const std::set<std::string> had(n.lines.begin(), n.lines.end());
      std::vector<std::string> brought;
      for (const std::string& line : RecordLinesOf(bytes))
        if (!had.contains(line) && lacks(line)) brought.push_back(line);
      if (!brought.empty()) toSay.emplace_back(n, brought);
      else if (goes) DropFile(name);
      else if (!n.said) toSay.emplace_back(n, brought);
      return true;
    });
    // said only where the record can be written (not at every start of a read-only folder),
    // while it still names them: each goes once the user has answered its message, and one
    // that a kill or an end cut off is said again by the next start
    if (names.size() == before) return false;
    for (const auto& [n, brought] : toSay) names.push_back(n);
    changed = true;
    return true;
  };
  if (!ChangeSecondNames(path, judge) || !changed) return;
  DropEndedCopies(path);
  static bool saying = false;  // a message shown lets the event loop load again: that look says nothing
  if (saying) return;
  saying = true;
  std::vector<std::string> answered;
  for (const bool brings : {true, false}) {
    for (const auto& [n, brought] : toSay) {
      // once nobody is there to answer (an end was asked), the rest is left to the next start
      if (brought.empty() == brings || !MessageAnswered()) continue;
      const std::string name = folder + n.name;
      if (brings ? SayWrittenInto(path, name, brought) : SayUnsaidDamage(path, n)) answered.push_back(name);
    }
  }
  saying = false;
  MarkSaid(path, answered, true);
}

// At a start: a second name the database's own file has (a write, a restore or a reset
// killed before its rename; with the kept mark too) goes.
void DropSecondNamesOfTheDatabase(const std::string& path) {
  const std::string folder = FolderPart(path);
  FileStamp own, stamp;
  if (!QueryFileStamp(path, own)) return;
  for (const char* what : {"kept", "damaged", "replaced"}) {
    for (const FolderEntry& e : ListFolder(folder, NameBeside(path, what, "*") + "*")) {
      const std::string name = folder + e.name;
      if (e.type == EntryFile && LinkTarget(name).empty() && QueryFileStamp(name, stamp) &&
          stamp.device == own.device && stamp.inode == own.inode) {
        DropFile(name);
      }
    }
  }
}

// At a start, before the database is read: first the second names the runs before left;
// then every file stands as it was before a write that a kill cut short, but for the
// database's own write where the database is missing, empty or damaged, which is put in
// its place. A temporary of any name (another file's once it held still) whose records
// one file holds (the database, its backup, a file kept beside them, the built-in) goes,
// and so does one of the record of second names; any other is kept as "projectiles
// (unsaved 1).tsv" and said, bearing the kept mark until the user has answered that
// message (one a kill or an end cut off is named by the next start, "Changes Kept").
// Nothing is done while another running copy writes (the temporaries are its own), and
// nothing is said while the folder's lock is held.
void SettleInterruptedWrites(const std::string& path) {
  const std::string stem = FileNamePart(path, NameWithoutExtension);
  DropSecondNamesOfTheDatabase(path);
  LookAtSecondNames(path);  // those the runs before left, before this start keeps any
  DropEndedCopies(path);     // of copies that ended, those the record names no more too
  std::vector<FolderEntry> left = ListFolder(FolderPart(path), ".*tolv-*??????");
  const std::string record = TemporaryName(SecondNamesPath(path), false) + "??????";
  std::erase_if(left, [&, stamp = FileStamp()](const FolderEntry& e) mutable {
    // a write of the record cut short: the record stands as it was
    if (MatchNamePattern(e.name, record)) return DropFile(FolderPart(path) + e.name) || true;
    return !MatchNamePattern(e.name, ".*" + stem + "*.tolv-*") &&
           (!QueryFileStamp(FolderPart(path) + e.name, stamp) || !HeldStill(FolderPart(path) + e.name, stamp));
  });
  if (left.empty() || !HoldDatabaseLock(path, false)) return;
  ReleaseDatabaseLock();
  std::vector<std::vector<std::string>> lines;
  for (const FolderEntry& e : left) {
    std::string bytes;
    if (e.type == EntryFile && LinkTarget(FolderPart(path) + e.name).empty()) {
      ReadFileBytes(FolderPart(path) + e.name, bytes, ProjectileDbByteLimit);
    }
    lines.push_back(RecordLinesOf(bytes));
    const bool saves = MatchNamePattern(e.name, TemporaryName(path, false) + "??????");
    if (saves && !lines.back().empty()) PutInPlace(path, lines.back());
  }
  if (!HoldDatabaseLock(path, false)) return;
  std::vector<std::set<std::string>> files = RecordsBeside(path, stem + "*");
  const std::vector<std::string> builtIn = BuiltInLines();
  files.emplace_back(builtIn.begin(), builtIn.end());
  std::string kept;
  std::vector<std::string> marked;
  for (size_t i = 0; i < left.size(); ++i) {
    const bool held = std::any_of(files.begin(), files.end(), [&](const auto& f) { return HoldsAll(f, lines[i]); });
    const std::string beside = held ? std::string() : FreeNameBeside(path, "unsaved", KeptMark);
    if ((held || !beside.empty()) && DropFile(FolderPart(path) + left[i].name, beside) && !held) {
      marked.push_back(beside);
      const std::string& name = left[i].name;
      const size_t of = name.rfind(".tolv-");
      kept += (of > 0 ? "\r\rThe write of " + name.substr(1, of - 1) : "\r\rA write cut short, " + name + ",") + " held " +
              Counted(static_cast<int64_t>(lines[i].size()), "record", "records") + ", kept as\r" + Unmarked(beside);
    }
  }
  ReleaseDatabaseLock();
  if (kept.empty()) return;
  ShowMessageBox("Interrupted Projectile Save...",
                 "\rTOLV was ended while it wrote in\r" + FolderPart(path) +
                     "\rThe files there stand as they were before those writes." + kept + ".",
                 8);
  UnmarkOnceAnswered(marked);
}

}  // namespace

int ProvisionProjectileFiles() {
  const std::string path = ProjectileDbPath();
  if (path.empty()) return 0;
  SettleInterruptedWrites(path);
  int written = 0;
  // nothing there, or a link that leads nowhere (kept aside as it is, never written through)
  if (QueryFileSize(path) == -1) {
    const FileLook look = JudgeProjectileFile(path);
    if (look.state == ProjectileFileState::Missing) ActOnLoad(path, look);
    written += QueryFileSize(path) >= 0 ? 1 : 0;
  }
  // the backup of a first start is the built-in database, not a copy of the user's
  const std::string backup = ProjectileDbBackupPath();
  const std::vector<std::string> builtIn = BuiltInLines();
  if (!builtIn.empty() && QueryFileSize(backup) == -1) {
    const std::string target = LinkTarget(backup);
    const std::string aside = target.empty() ? std::string() : FreeNameBeside(backup, "link");
    std::string why;
    if ((target.empty() || !aside.empty()) && PutFile(backup, JoinedLines(builtIn), aside, why)) ++written;
  }
  return written;
}

std::string ProjectileDbRefusal() { return DbFile.Refusal; }
std::string ProjectileDbSaveRefusal() { return DbFile.SaveRefusal; }
bool ProjectileDbOwed() { return !DbFile.OwedPath.empty() && DbFile.OwedPath == ProjectileDbPath(); }

void ForgetProjectileDbFile() {
  DbFile = {};
  ProjectileDb.DbCount = 0;
  ForgetDatabaseLock();
  ForgetThisCopy();
}

void LoadProjectileDb() {
  const std::string path = ProjectileDbPath();
  const bool start = !path.empty() && DbFile.OwedPath != path && DbFile.Base.path != path;
  if (!path.empty() && !start) LookAtSecondNames(path);
  FileStamp stamp;
  const bool stamped = !path.empty() && QueryFileStamp(path, stamp);
  LoadedVersion& last = DbFile.Loaded;
  if (stamped && last.path == path && last.stamp == stamp && RecordsAsLoaded(last)) return;
  last.path.clear();  // looked at again, whatever the outcome

  DbFile.Refusal.clear();
  DbFile.ReadFailed = false;
  FileLook look;
  if (path.empty()) {
    FillRecords({}, ProjectileDb, DbFile.SurplusLines);
  } else {
    // a start settles what writes cut short by a kill left beside the file
    if (start) SettleInterruptedWrites(path);
    // a start (before its window shows) and the quit wait for a fresh file, then judge it;
    // the version a start reads whole is the one the last run left: TOLV's own
    const bool first = !DbFile.Started;
    if (first || DbFile.Quitting) WaitForTheFileToSettle(path);
    DbFile.Started = true;
    look = JudgeProjectileFile(path);
    ActOnLoad(path, look);
    if (first && BaseVersion(path, look.stamp)) DbFile.Base.written = true;
    DbFile.Waited.clear();
  }
  CountProjectilesByGroup();
  SortProjectileDb();
  // a file changed during the look, or changed so shortly before it that a change after
  // it could keep the same stamp, is looked at again next time; so is one that could not
  // be read for want of permission, which a mend may give back without a new stamp
  FileStamp after;
  if (!stamped || !QueryFileStamp(path, after) || !(after == stamp) || !HeldStill(path, stamp) ||
      look.retry) {
    return;
  }
  last = {path, stamp, ProjectileDb, DbFile.SurplusLines, DbFile.ReadFailed, DbFile.OwedPath == path,
          DbFile.Refusal};
}

bool SaveProjectileDb() {
  const std::string path = ProjectileDbPath();
  DbFile.SaveRefusal.clear();
  DbFile.SaveDamage.clear();
  SortProjectileDb();
  if (path.empty()) return false;
  // nothing changed since the last read or write here: nothing to write, whatever is there
  if (DbFile.OwedPath != path && DbFile.Base.path == path && !ChangedSinceRead(path)) return true;
  const FileLook look = LookFor(path, ProjectileHolding::Saving);
  bool written = true;
  switch (look.action) {
    case ProjectileFileAction::WriteHeld:
      written = WriteHeld(path, look) || DbFile.SaveRefusal == ProjectileFileChanged;
      break;
    case ProjectileFileAction::KeepAside: written = KeepAside(path, look); break;
    case ProjectileFileAction::TakeFile:  // the file holds the records held already
      ReadBase(path, look.fileLines, look.stamp);
      DbFile.OwedPath.clear();
      break;
    case ProjectileFileAction::Hold: Hold(path, look); break;  // owed, and written once the file holds still
    default:
      DbFile.SaveRefusal = look.how;
      DbFile.OwedPath = path;
      written = false;
  }
  SortProjectileDb();
  return written;
}

std::string ProjectileDbKeptNames(const char* kind) {
  const std::string path = ProjectileDbPath();
  return path.empty() ? std::string() : NameBeside(path, kind, "*") + KeptMark;
}

void UnmarkProjectileDbKept(const std::vector<std::string>& paths) {
  const std::string path = ProjectileDbPath();
  const auto kept = [&](const std::string& name) {
    return std::any_of(std::begin(ProjectileDbKeptKinds), std::end(ProjectileDbKeptKinds),
                       [&](const char* kind) { return MatchNamePattern(FileNamePart(name), ProjectileDbKeptNames(kind)); });
  };
  std::vector<std::string> marked;
  for (const std::string& name : paths)
    if (!path.empty() && FolderPart(name) == FolderPart(path) && kept(name)) marked.push_back(name);
  UnmarkOnceAnswered(marked);
}

void ReportUnsavedProjectileDb(const std::string& besidePath, const std::string& besideWhy) {
  const std::string path = ProjectileDbPath();
  const std::string records = RecordsItHolds(false, ChangedSinceRead(path));
  std::string text =
      DbFile.SaveDamage.empty()
          ? "\rThe projectile database could not be written to\r" + path + "\r(" + DbFile.SaveRefusal + ")"
          : "\rThe projectile database\r" + path + "\r" + DbFile.SaveDamage +
                ".\r\rTOLV could not keep it aside and write a new database in its place\r(" + DbFile.SaveRefusal + ").";
  const std::string kept = DbFile.Quitting ? "" : "\rTOLV keeps them for the next save.";
  if (besidePath.empty() && besideWhy.empty()) {
    text += "\r\rTOLV leaves what is there as it is and keeps the " + records + " for the next save.";
  } else if (besideWhy.empty()) {
    text += "\r\rSo that they are not lost" + std::string(DbFile.Quitting ? " when TOLV ends" : "") +
            ", it has written the " + records + " to\r" + besidePath + kept +
            (DbFile.Quitting ? std::string("\r\r") + ProjectileMergeWayBack : "");
  } else {
    text += "\r\rThe " + records + " could not be written beside it either\r(" + besideWhy + ")" +
            (DbFile.Quitting ? ",\rso they are lost when TOLV ends." : "." + kept);
  }
  const std::string title =
      DbFile.SaveDamage.empty() ? std::string(ProjectileFileName) + " Maintenence" : "Damaged Projectile Database...";
  // records lost at the end: no file says it again, the note of messages unsaid does
  if (DbFile.Quitting && !besideWhy.empty()) {
    ShowMessageBoxUntilAnswered(title, text, 8);
  } else {
    ShowMessageBox(title, text, 8);
  }
}

namespace {

// True when the file at name holds exactly the records lines.
bool HoldsJust(const std::string& name, const std::vector<std::string>& lines) {
  std::string bytes;
  return ReadFileBytes(name, bytes, ProjectileDbByteLimit) && SameRecords(RecordLinesOf(bytes), lines);
}

// WriteBeside: at the quit, the records owed go beside the database, when they hold a
// record that neither the file there nor an earlier copy holds; then it is said. owed is
// the copy the quit put beside before its wait (KeepOwedBeside): it goes when they are held
// elsewhere, and else takes the records held now (a look since may have taken in others'
// changes) and is the one named.
// The file bears the kept mark until the message saying it was answered by the user: one
// that reached nobody (an end asked by a signal) is said again at the next start.
void WriteBeside(const std::string& path, const FileLook& look, const std::string& owed = "") {
  std::set<std::string> known(look.fileLines.begin(), look.fileLines.end());
  for (const std::string& pattern : {NameBeside(path, "unsaved", "*"), ProjectileDbKeptNames()})
    for (const std::set<std::string>& copy : RecordsBeside(path, pattern, owed)) known.insert(copy.begin(), copy.end());
  const std::vector<std::string> held = HeldLines();
  if (HoldsAll(known, held)) {
    if (!owed.empty()) DropFile(owed);
    return;
  }
  std::string why, marked = owed;
  if (owed.empty()) {
    marked = PutFileBeside(path, "unsaved", KeptMark, JoinedLines(held), why);
  } else if (!HoldsJust(owed, held) && !PutFile(owed, JoinedLines(held), "", why)) {
    marked.clear();  // it keeps what was owed when the end was asked: the next start names it
  }
  ReportUnsavedProjectileDb(Unmarked(marked), why);
  if (!marked.empty()) UnmarkOnceAnswered({marked});
}

// Why a command refuses what it found at a path, in the words of a load's refusal.
std::string RefusedBecause(const FileLook& look) {
  switch (look.state) {
    case ProjectileFileState::Missing: return "there is no such file";
    case ProjectileFileState::Damaged: return "it " + look.how;
    case ProjectileFileState::Link: return "it is a link to " + look.target;
    default: return look.how;
  }
}

// Puts the records chosen (a backup's, the built-in ones) in the database's place by the
// rule's Replacing column (kept: what was there, kept beside). Records owed are saved
// first, or the replacement is refused. Reloads in any case.
bool ReplaceDatabase(const std::vector<std::string>& lines, std::string& why, std::string& kept) {
  const std::string path = ProjectileDbPath();
  if (ProjectileDbOwed() && (!SaveProjectileDb() || ProjectileDbOwed())) {
    why = "the changes not yet written to the database could not be written first: " + DbFile.SaveRefusal;
    LoadProjectileDb();
    return false;
  }
  const FileLook look = LookFor(path, ProjectileHolding::Replacing);
  const bool same = look.state == ProjectileFileState::Whole || look.state == ProjectileFileState::ReadOnly;
  if (same && SameRecords(look.fileLines, lines)) {
    LoadProjectileDb();  // the file holds the chosen records already: no write
    return true;
  }
  const bool keep = look.action == ProjectileFileAction::KeepReplaced;
  const std::string aside = keep ? FreeNameBeside(path, "replaced", KeptMark) : std::string();
  bool done = false;
  if (look.action == ProjectileFileAction::Refuse) {
    why = "the database: " + RefusedBecause(look);
  } else if (keep && aside.empty()) {
    why = "no free name beside the database to keep it under";
  } else if (PutFile(path, JoinedLines(lines), aside, why, nullptr, true)) {
    WrittenBase(path, lines);
    DbFile.OwedPath.clear();
    kept = aside;
    done = true;
  }
  LoadProjectileDb();
  return done;
}

}  // namespace

void CheckProjectileDbAtQuit() {
  const std::string path = ProjectileDbPath();
  if (path.empty()) return;
  DbFile.Quitting = true;
  DbFile.WaitsLeft = 2;  // the settle time and one more, for a file that keeps changing
  // what was changed and not yet saved (a window still open at a SIGTERM) is owed too
  if (DbFile.Base.path == path && ChangedSinceRead(path)) DbFile.OwedPath = path;
  // the records end in the database or beside it: a write undone because another program
  // or copy wrote meanwhile is tried again after a look that takes in what it wrote
  FileLook look;
  // what is owed is on disk before any wait: beside it, until the database holds it
  for (int round = 0; round < 3; ++round) {
    if (DbFile.OwedPath == path) KeepOwedBeside(path);
    LoadProjectileDb();  // as any load: damage done since the last one is kept aside and said
    if (DbFile.OwedPath != path) break;
    look = LookFor(path, ProjectileHolding::Quitting);
    if (look.action == ProjectileFileAction::WriteBeside) {
      DbFile.SaveRefusal = look.how;
      DbFile.SaveDamage.clear();
      if (look.state == ProjectileFileState::Settling && DbFile.WaitsLeft > 0) continue;
      break;
    }
    if (!SaveProjectileDb()) break;
  }
  const std::string owed = std::exchange(DbFile.OwedBeside, std::string());
  if (DbFile.OwedPath == path) {
    WriteBeside(path, look, owed);
  } else if (!owed.empty()) {
    DropFile(owed);  // the database holds them
  }
  EndThisCopy();
  DbFile.Quitting = false;
}

bool ProjectileDbSaveHeld() { return DbFile.HeldSince != 0; }

void LookAgainAtProjectileDb() {
  static bool looking = false;  // a message box it shows lets the event loop call it again
  if (DbFile.HeldSince == 0 || looking || DbFile.Quitting) return;
  looking = true;
  const std::string path = ProjectileDbPath();
  if (ProjectileDbOwed()) SaveProjectileDb();
  const bool held = DbFile.SaveRefusal == ProjectileFileSettling || DbFile.SaveRefusal == ProjectileFileChanged;
  if (!ProjectileDbOwed() || !held) {
    DbFile.HeldSince = 0;
  } else if (SteadyClockNs() - DbFile.HeldSince >= WaitBoundNs) {
    WriteBeside(path, LookFor(path, ProjectileHolding::Quitting));  // once: a copy beside holding them is enough
  }
  looking = false;
}

void WaitForProjectileDbToSettle(const std::function<bool(int64_t ns)>& wait) {
  const std::string path = ProjectileDbPath();
  if (path.empty() || DbFile.Quitting) return;
  const int64_t until = SteadyClockNs() + WaitBoundNs;
  for (FileStamp stamp; QueryFileStamp(path, stamp) && Settling(path, stamp);) {
    const int64_t now = SteadyClockNs();
    if (now >= until) break;
    const int64_t next = std::min(DbFile.Seen[path].since + StampSettleNs, until);
    const int64_t rest = std::clamp<int64_t>(next - now, 1'000'000, StampSettleNs);
    if (ProjectileSettleClock.wait) {
      ProjectileSettleClock.wait(rest);
    } else if (!wait(rest)) {
      return;
    }
    if (SteadyClockNs() == now) break;  // a clock that stands still: no wait ends
  }
  LookAgainAtProjectileDb();  // a save held: written now, or beside the database and said
}

bool BackupProjectileDb(std::string* why, int64_t* records) {
  const std::string path = ProjectileDbPath();
  const std::string backup = ProjectileDbBackupPath();
  if (path.empty()) return false;
  LoadProjectileDb();  // as any load: a damaged database is kept aside and said before the backup is written
  const std::vector<std::string> lines = HeldLines();
  std::string reason;
  bool done = false;
  FileStamp stamp;
  if (QueryFileStamp(path, stamp) && Settling(path, stamp)) {
    reason = std::string("the database: ") + ProjectileFileSettling;
  } else if (lines.empty()) {
    reason = DbFile.ReadFailed ? "the database: " + DbFile.Refusal : "the database holds no record";
  } else {
    const FileLook look = LookFor(backup, ProjectileHolding::BackingUp);
    if (look.action == ProjectileFileAction::WriteChosen) {
      done = PutFile(backup, JoinedLines(lines), "", reason);
    } else {
      reason = RefusedBecause(look);
    }
  }
  if (why != nullptr) *why = done ? std::string() : reason;
  if (records != nullptr) *records = done ? static_cast<int64_t>(lines.size()) : 0;
  return done;
}

bool RestoreProjectileDbFromBackup(std::string* why, std::string* kept) {
  std::string reason, aside;
  bool done = false;
  const std::string backup = ProjectileDbBackupPath();
  if (!backup.empty()) {
    const FileLook look = LookFor(backup, ProjectileHolding::Restoring);
    if (look.action == ProjectileFileAction::TakeFile) {
      done = ReplaceDatabase(look.fileLines, reason, aside);
    } else {
      reason = RefusedBecause(look);
      LoadProjectileDb();
    }
  }
  if (why != nullptr) *why = reason;
  if (kept != nullptr) *kept = aside;
  return done;
}

bool ResetProjectileDb(std::string* why, std::string* kept) {
  std::string reason, aside;
  const std::vector<std::string> lines = BuiltInLines();
  const bool done = !lines.empty() && !ProjectileDbPath().empty() && ReplaceDatabase(lines, reason, aside);
  if (why != nullptr) *why = reason;
  if (kept != nullptr) *kept = aside;
  return done;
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
