// The projectile database module's own state and the procedures its files share, by the
// file that holds them (each says its role at its top); the rest of the program uses
// data/projectile_db.h.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "data/projectile_db.h"
#include "data/projectile_file_rule.h"
#include "platform/base/files.h"

// The base in the saver's lines, and the stamp of that version (empty when not known):
// whether TOLV read it whole or wrote it (written).
struct ReadVersion {
  std::string path;
  std::vector<std::string> lines;
  FileStamp stamp;
  bool written = false;
};

// What the last load read and made of it (path "": nothing): a load of the same version
// and records would make the same records again (a refresh asks for one at every redraw).
struct LoadedVersion {
  std::string path;
  FileStamp stamp;
  ProjectileDbRecord records;
  std::vector<std::string> surplus;
  bool readFailed = false;
  bool owed = false;
  std::string refusal;
};

// What the module knows of the file at the database's path, beside the records held.
struct ProjectileDbFileRecord {
  ReadVersion Base;                       // the version last read whole or written here
  LoadedVersion Loaded;
  FileStamp Unmended;                     // the damaged file a load said it could not keep aside
  ProjectileDbRecord FileRecords;         // the whole records of the file last looked at,
  std::vector<std::string> FileSurplus;   // and those past the capacity
  std::vector<std::string> SurplusLines;  // lines past the capacity, written back by the next save
  bool ReadFailed = false;                // the file is there but could not be read: no save over it
  std::string Refusal;                    // why the last load did not take the file ("" when it did)
  std::string SaveRefusal;                // why the last save did not write ("" when it wrote)
  std::string SaveDamage;                 // how it found the file when that was damaged
  int64_t DamageSaid = 0;                 // damage messages so far: a record missing then is no deletion
  std::string OwedPath;                   // where the records held are owed; "" when nowhere
  std::string OwedBeside;                 // they, kept beside it before a wait: one copy, the quit's to drop
  bool Quitting = false;                  // the quit says what became of the records, not the load
  bool Started = false;                   // the first load (the start's) has been
  std::string Waited;                     // the path a start or the quit has waited on: taken as it is
  int WaitsLeft = 0;                      // of a start's or the quit's: the rest of the settle time, twice at most
  int64_t HeldSince = 0;                  // a save held for a file settling, since (SteadyClockNs; 0 none)
  bool OwnAdditionSaid = false;           // the setup's projectile held, not written, was said
  // The stamp TOLV's last look found at each file, and since when (SteadyClockNs) it has seen it.
  struct SeenStamp { FileStamp stamp; int64_t since = 0; };
  std::map<std::string, SeenStamp> Seen;
  std::map<std::string, int64_t> FolderClockAhead;  // of each folder, in ns: read once a run
};

namespace projectile_file {

extern ProjectileDbFileRecord DbFile;

// ---- A record and its line (data/projectile_records.cpp) ----------------------------

// Moves every field but the row map of record `from` into slot `to` of `dst`.
void CopyRecordFields(ProjectileDbRecord& dst, int64_t to, const ProjectileDbRecord& src, int64_t from);
// Every line the saver writes for db and the surplus lines, in record order.
std::vector<std::string> SavedLines(const ProjectileDbRecord& db, const std::vector<std::string>& surplus);
// A field or a line without the spaces around it (TABs stay: they separate the fields).
std::string_view Unblanked(std::string_view text);
// Lines of the saver's form as a file text.
std::string JoinedLines(const std::vector<std::string>& lines);

// A file's text as the reader takes it: its record lines, and what else it holds.
struct FileText {
  std::vector<std::string> records;  // the lines that are records, in order (UTF-8, or Latin-1 made UTF-8)
  int64_t noRecord = 0;              // lines that are neither a record nor blank
  int64_t firstNoRecord = 0;         // the first of them, counted from 1
  bool cut = false;                  // the text ends inside a line that is no whole record
  int64_t twins = 0;                 // records a later line holds again (its calibre and name): not taken
  std::string twin;                  // the last of them, "\"0.177, Twin Pellet\""
  std::string refusal;               // "line 7 is longer than 4096 bytes": no database at all
};
// A last line without its line end that reads as a record but is the start of a line of
// baseLines (the version last read or written there) is a cut, not a record. Of two
// records with one calibre and name the later line is taken.
FileText ReadFileText(const std::string& bytes, const std::vector<std::string>& baseLines = {});
// Fills db from record lines; those past the capacity go to surplus, in the saver's form.
void FillRecords(const std::vector<std::string>& lines, ProjectileDbRecord& db, std::vector<std::string>& surplus);

// ---- The records held (data/projectile_records.cpp) ---------------------------------

// The records held, as the saver's lines.
std::vector<std::string> HeldLines();
// The records both sides changed since the version last read or written here, each
// named "\"0.177, JSB Exact\"", by what each side did: TOLV's version stays of those
// changed on both sides (changedBoth) and of those changed here that the other side
// deleted (deletedThere); the other side's version is taken of those it changed that
// were deleted here (deletedHere; takenBack, their lines as taken). A deletion never takes
// a changed record with it.
struct ChangeClashes {
  std::vector<std::string> changedBoth, deletedThere, deletedHere, takenBack;
  bool OwnVersionKept() const { return !changedBoth.empty() || !deletedThere.empty(); }
  bool Any() const { return OwnVersionKept() || !deletedHere.empty(); }
};
// Takes what another program changed in the file since the version last read or written
// here (none: everything in the file counts as added) into the records held: lines gone
// there are taken out, new ones put in (past the capacity as surplus lines), but one per
// calibre and name: a new line whose calibre and name a record held has is not taken.
// Returns the records changed on both sides, for the caller to say them and keep the
// other side's file when TOLV's version of some stays.
ChangeClashes TakeChangesMadeElsewhere(const std::vector<std::string>& baseLines,
                                       const std::vector<std::string>& fileLines);

// ---- Looking at the file (data/projectile_file.cpp) ---------------------------------

// A file may still be written by its program, or change again without a new stamp (some
// file systems keep times to two seconds), until TOLV has seen its stamp hold this long.
constexpr int64_t StampSettleNs = int64_t{3} * 1000 * 1000 * 1000;
// TOLV's own clock (ProjectileSettleClock's, else the system's steady clock): never set
// back or forward, whatever the file times.
int64_t SteadyClockNs();
// True when TOLV has seen the file at path keep this stamp for the settle time by its own
// clock. A stamp new to TOLV (the first look of a run, or one that differs from the last
// look's) is seen from the file's time by the folder's own clock (as the run's first
// write there found it), never from before the settle time.
bool HeldStill(const std::string& path, const FileStamp& stamp);

// The version last read or written at path; none for another path.
std::vector<std::string> BaseLines(const std::string& path);
// Makes lines the base at path, with the stamp of the file there now (one TOLV wrote).
void WrittenBase(const std::string& path, const std::vector<std::string>& lines);
// Makes lines, read from the file at path (stamp), the base; TOLV's own write stays its own.
void ReadBase(const std::string& path, const std::vector<std::string>& lines, const FileStamp& stamp);
// True when the file at path (stamp) is the version TOLV wrote last.
bool OwnVersion(const std::string& path, const FileStamp& stamp);
// True when the file at path (stamp) is the version TOLV last read whole or wrote: nobody
// wrote it since.
bool BaseVersion(const std::string& path, const FileStamp& stamp);
// The same version: a second name changes only the status-change time.
bool SameVersion(FileStamp a, const FileStamp& b);
// True when the file at path (stamp) is not the version TOLV wrote and has not held still
// (HeldStill): it is left alone.
bool Settling(const std::string& path, const FileStamp& stamp);
// How long a save held for a settling file waits at most for a file that keeps changing
// before its records are written beside: the settle time and one more.
constexpr int64_t WaitBoundNs = 2 * StampSettleNs;
// A start's or the quit's wait for the rest of the settle time, once more while the file
// is written meanwhile (all the quit's waits together twice at most: the settle time and
// one more); then it is taken as it is (DbFile.Waited).
void WaitForTheFileToSettle(const std::string& path);

// "1 record", "243 records"; "line", "lines" alike.
std::string Counted(int64_t n, const char* one, const char* many);

// What JudgeProjectileFile found at the database's path, and what is to be done.
struct FileLook {
  ProjectileFileState state = ProjectileFileState::Missing;
  ProjectileHolding holding = ProjectileHolding::Nothing;
  ProjectileFileAction action = ProjectileFileAction::WriteBuiltIn;
  std::string target;  // where a link at the path leads; "" when no link is there
  std::string how;     // Damaged: what is wrong; Unreadable, ReadOnly: why
  bool retry = false;  // Unreadable for a cause its stamp does not show (no permission)
  std::vector<std::string> fileLines;  // the whole records it holds, in the saver's lines
  FileStamp stamp;     // of the file looked at (empty when none): a write replaces only this version
  std::string bytes;   // what it held
  bool nothing = false;  // Damaged: empty or blank, and no link
  bool twice = false;    // Damaged only for records a later line holds again: whole but for them
};

// Looks once at path and decides by the rule what a load does.
FileLook JudgeProjectileFile(const std::string& path);

// ---- Writing (data/projectile_file.cpp) ---------------------------------------------

// The name "<stem> (<what> <n>).tsv" beside path, without its folder
// (NumberedNameBeside); n "*" makes the pattern of them all.
std::string NameBeside(const std::string& path, const char* what, const std::string& n);
// Why a write was not done: the file changed since the look, or is settling (the records
// stay owed, nothing is said), or another running copy held the lock too long.
inline constexpr const char* ProjectileFileChanged = "another program changed it while TOLV was writing it";
inline constexpr const char* ProjectileFileSettling = "another program wrote it a moment ago";
inline constexpr const char* ProjectileFileLocked = "another copy of TOLV is writing it";

// A temporary's name says which file it is for and whether it replaces that file with
// chosen records (a restore, a reset): ".projectiles.tsv.tolv-write-" or
// ".projectiles.tsv.tolv-replace-", then six random characters. A start tells by it what
// a write that a kill cut short was for.
std::string TemporaryName(const std::string& path, bool replacing);

// Puts bytes in path's place as a new file, the one way the module writes a file: a
// temporary beside it (TemporaryName), synced, then renamed over it; a link there is
// replaced, never written through. When aside is not "", what is at path is first given
// that name as well (a link stays a link; never over a file that took that name: then
// nothing is written, ProjectileFileChanged), so that it is kept whole: a kill between any
// two steps leaves path holding the old version or the new one. The running copies of
// TOLV take turns at the folder's files (its lock). With looked (the stamp a look found),
// a file changed since the look is not replaced (ProjectileFileChanged). False, with the
// reason, when it is not done.
bool PutFile(const std::string& path, const std::string& bytes, const std::string& aside, std::string& why,
             const FileStamp* looked = nullptr, bool replacing = false);
// PutFile's form for a file beside path under a name of its own: the first "<stem>
// (<what> n).tsv" that takes no file, with mark after it (a file kept until a start has said
// it; "" none), taken by a rename that never replaces a file, so that a name another copy
// takes meanwhile goes on to the next n. The name taken, with its folder and mark; "" with
// why when it is not written.
std::string PutFileBeside(const std::string& path, const char* what, const std::string& mark, const std::string& bytes,
                          std::string& why);
// Files kept beside the database with the kept mark (ProjectileDbKeptKinds) until the
// message just shown saying them was answered: then each takes the name the message gave
// it (Unmarked: its plain name, or the next free one of its kind where that is taken),
// through DropFile (never over a file that took it meanwhile: it keeps the mark, and a
// start names it so); after one that reached nobody they keep it, and the next start
// names them ("Changes Kept").
void UnmarkOnceAnswered(const std::vector<std::string>& marked);
// PutFile's other form: a file of the database's folder removed (keepAs "") or given the
// free name keepAs, a file step under the lock like those of PutFile. False when not done.
bool DropFile(const std::string& name, const std::string& keepAs = "");
// The database's lock (an advisory lock on its folder), held by this copy while it looks
// and writes; nested holds count. With wait, another copy's hold is waited on a short
// while. False when another copy holds it; true also where the system keeps no locks.
bool HoldDatabaseLock(const std::string& path, bool wait);
void ReleaseDatabaseLock();
// As at a start: this copy holds no lock (a test's forked second copy drops its parent's).
void ForgetDatabaseLock();

// A running copy that keeps a second name is known by a file of its own beside the
// database (".projectiles.tsv.copy-" and six letters and digits, its token, a letter
// first; an earlier version's token may begin with a digit) that it holds
// locked (LockFile) until it ends, killed or not: whatever folder it was started from and
// in whatever process namespace, and after its program file was replaced.
// This copy's token, its file made and locked at the first call; "" (with why) when it
// cannot be made.
std::string ThisCopy(const std::string& path, std::string& why);
// True when copy is this copy's token.
bool IsThisCopy(const std::string& copy);
// True when the copy of that name (this copy's too) runs: while its file is there, when it
// is locked, whatever the name's shape. An earlier version's record names a copy by its
// process number and keeps no file for it: that copy runs while another process of that
// number lives (OtherProcessRuns). A name of any other form (not letters and digits) is an
// ended copy's. A wrong "running" keeps a version until a later start; a wrong "ended"
// would lose one.
bool CopyRunning(const std::string& path, const std::string& copy);
// At a start: the files of copies that ended go (of any name CopyRunning judges).
void DropEndedCopies(const std::string& path);
// The quit: this copy's file goes, and with it its lock (should the run go on, the token
// stays its own, and a second name kept then makes the file again).
void EndThisCopy();
// As at a start after a kill: this copy holds no file (its lock given up, the file left).
void ForgetThisCopy();

// A version of the database kept by a second name while its program may still write into
// it: a whole version replaced ("projectiles (kept 1).tsv") or a damaged one kept aside.
// Each is named in a record beside the database (SecondNamesPath), written before the
// name is given, so that any start, after a quit or a kill, can tell whether anybody wrote
// into it since.
struct SecondName {
  std::string name;                // in the database's folder
  std::string copy;                // the running copy that kept it (ThisCopy)
  FileStamp stamp;                 // the version's when kept
  bool said = false;               // a damaged version's message was answered by the user
  std::vector<std::string> lines;  // its whole records when kept and the base's then, in the saver's lines
  // what that message said of the database written in its place: the records written
  // (-1 unknown, a record of an earlier version) and whether it gave the way back to the backup
  int64_t written = -1;
  bool wayBack = false;
};
std::string SecondNamesPath(const std::string& path);
// True when name is one TOLV gives a version beside the database at path: "projectiles
// (kept 3).tsv" or "projectiles (damaged 3).tsv", with a plain number from 1.
bool NamedBeside(const std::string& path, const std::string& name);
// The record is a file like any other, outside input: an entry whose name is not
// NamedBeside is dropped with its lines, and its file is never acted on; of entries
// naming one file, the later is taken.
std::vector<SecondName> ReadSecondNames(const std::string& path);
// The one way the record is changed: under one hold of the database's lock it is read,
// edit changes its entries (false: nothing to write) and it is written back through
// PutFile (removed when no entry is left), so that what another copy writes into it
// meanwhile is never lost under this change. Nothing edit does may wait on the user.
// False, with why, when the lock is not had or the record cannot be written.
bool ChangeSecondNames(const std::string& path, const std::function<bool(std::vector<SecondName>&)>& edit,
                       std::string* why = nullptr);
// Writes lines as the database at path, keeping a link there aside (bearing the kept mark
// until the user has answered the message saying it), or else the file there by the
// second name keep (when not ""). On success they are the base and nothing is owed; else
// they are owed and why says why.
bool WriteLines(const std::string& path, const std::vector<std::string>& lines, const std::string& target,
                std::string& why, const FileStamp* looked = nullptr, const std::string& keep = "");

}  // namespace projectile_file
