// The projectile database: the user's pellets, slugs, bullets and bolts with the
// calibre (inch), weight (grain), ballistic coefficient and drag law of each.
//
// On disk it is one tab-separated text file, "projectiles.tsv" in the Projectiles
// folder, one record per line: group, name, calibre (3 decimals), weight (2), BC (4),
// drag-law name. In memory it is the global record ProjectileDb: parallel arrays of
// DbCapacity entries, ordered by calibre group and, within a group, by name (UTF-16
// code units, case-sensitive, stable).
//
// The file is the master copy: every redraw of the main window reloads it, and the
// setup's projectile is put back into it when it is missing. How a load and a save treat
// a file another program changed or damaged: data/projectile_file_rule.h.
#pragma once

#include <algorithm>
#include <cfloat>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

constexpr int DbCapacity = 402;  // entries of every array; nothing is ever stored past it
constexpr int DbAddLimit = 400;  // adding (clone, merge) is refused once more are held

// What the reader takes of the database file. A full database of 400 records with
// long names is some 40 KB; a larger file or a longer line is no database, and reading
// it would hold up the start for seconds: such a file is refused whole and left as it is.
constexpr int64_t ProjectileDbByteLimit = int64_t{2} << 20;  // 2 MiB
constexpr int64_t ProjectileDbLineLimit = 4096;              // bytes, without the line end
// The longest name a record takes (bytes): with the longest numbers and group the
// saver writes, its line stays within ProjectileDbLineLimit, so that whatever is
// saved (a merge, a setup's projectile) is read back.
constexpr int64_t ProjectileNameLimit = 3840;

// The values a record may take from the user, inclusive: those the main window's
// calibre, weight and BC fields and the Select Projectile editor take. A merge refuses
// a line outside them (the reader of the database file checks nothing).
constexpr float MinCalibre = 0.1f, MaxCalibre = 1.0f;   // inch
constexpr float MinWeight = 4.0f, MaxWeight = 1000.0f;  // grain
constexpr float MinBC = 0.004f, MaxBC = 1.2f;

struct ProjectileDbRecord {
  int64_t DbGroup[DbCapacity] = {};     // calibre group 1..5; 0 = none (kept in memory, never saved)
  std::string DbName[DbCapacity];       // projectile name, no TAB or line break
  float DbCalibre[DbCapacity] = {};     // inch
  float DbWeight[DbCapacity] = {};      // grain
  float DbBC[DbCapacity] = {};          // for the record's drag law
  int64_t DbDragLaw[DbCapacity] = {};   // 0..10 like CURVE; a file only gives 0..8
  int64_t DbRowToRecord[DbCapacity] = {};  // list row -> record, -1 none (the Select Projectile window fills it)
  int64_t DbCount = 0;                  // records held, 0..DbCapacity
  int64_t DbGroupCount[11] = {};        // [0] all records, [1]..[5] per group
  float DbGroupLow = 0.1f;              // calibre bounds of the group the Select Projectile window shows
  float DbGroupHigh = 1.0f;
};

extern ProjectileDbRecord ProjectileDb;
extern const ProjectileDbRecord DefaultProjectileDb;

extern const char* const ProjectileFileName;  // "projectiles.tsv"

// A number read from a file as a single-precision field: a value beyond the single
// range is held at the largest single value instead of becoming infinite.
inline float StoreSingle(double v) {
  return static_cast<float>(std::clamp(v, static_cast<double>(-FLT_MAX), static_cast<double>(FLT_MAX)));
}

// ProjectilesFolder + "projectiles.tsv", and the same with ".bak" appended; "" while
// AppPaths has no usable home folder (everything then reads nothing and writes nothing).
std::string ProjectileDbPath();
std::string ProjectileDbBackupPath();

// The calibre group of a calibre in inches, taken as the file keeps it (3 decimals) and
// compared in single precision, bounds inclusive: 1 for 0.100..0.19, 2 for 0.191..0.21,
// 3 for 0.211..0.24, 4 for 0.241..0.26, 5 from 0.261; 0 below 0.100 and for NaN.
int64_t CalibreGroup(double calibre);

// A name as the database keeps it: a text that is not UTF-8 is taken as Latin-1, TAB,
// CR, LF and the other control bytes become spaces, leading and trailing blanks go,
// and a name longer than ProjectileNameLimit is cut there (between characters). A
// name that has passed through here survives a save and reload unchanged.
std::string CleanProjectileName(const std::string& name);

// ---- A record and its line ----------------------------------------------------------
// One definition of what a line of the database file (or of a merge file) is and what
// values it gives, shared by the reader, the saver (every line it writes reads back to
// the same line), the merge and the Select Projectile editor's fields.

// The decimals the file keeps of a record's calibre, weight and BC.
constexpr int CalibreDecimals = 3, WeightDecimals = 2, BCDecimals = 4;

// The drag laws a record takes by name, as the editor offers them.
constexpr const char* ProjectileLawNamesText = "G1, GA, GA2, GS, RA4, G7, SLG0, SLG1, WC0";

// A number field as every number field of the program takes it: blanks around it, an
// optional sign, digits with "." or "," as the decimal point ("8,14" is 8.14), an
// optional exponent, and nothing else; a finite double. "8.44x", "nan", "1e999", "" are
// no number (false, value 0).
bool ReadProjectileNumber(const std::string& field, double& value);

// A value as the file keeps it: written with its decimals and read back, in single
// precision (held at the largest single value beyond it).
float KeptProjectileNumber(double value, int decimals);

// Whether a value, as the file keeps it, lies in low..high (the editor's limits): kept
// is then that value. A value further than 1 from the limits is outside whatever the
// rounding, and is not rounded.
bool ProjectileValueWithin(double value, int decimals, float low, float high, float& kept);

// The values a line gives.
struct ProjectileLineValues {
  int64_t group = 0;          // 0 for the layout without the group
  std::string name;           // as CleanProjectileName leaves it (control bytes as spaces)
  double calibre = 0, weight = 0, bc = 0;  // as written (the reader keeps them in single precision)
  int64_t law = 0;            // 0..8; GL reads as G1
};

// What makes a line no record, as bits; 0 for a record.
enum ProjectileLineFault : unsigned {
  LineFewFields = 1u << 0,   // fewer fields than the layout's
  LineManyFields = 1u << 1,  // a field after the last that holds more than blanks
  LineNoGroup = 1u << 2,     // the group is no whole number of 1 or more
  LineNoCalibre = 1u << 3,   // no number (ReadProjectileNumber)
  LineNoWeight = 1u << 4,
  LineNoBC = 1u << 5,
  LineNoLaw = 1u << 6,       // none of the nine laws' names in any case, nor GL
};

// Reads a line (UTF-8, without its line end) of the database's layout (withGroup: group,
// name, calibre, weight, BC, drag law, TAB-separated) or of the same without the group.
// Blanks around a field are taken, and so are empty fields after the last (a trailing
// TAB); a name's control bytes read as spaces, as the saver writes them. Returns the
// faults (ProjectileLineFault); values holds what the fields that are sound give. The
// values themselves are not checked against the editor's limits.
unsigned ReadProjectileLine(const std::string& line, bool withGroup, ProjectileLineValues& values);

// Whether a line of the file is a record: ReadProjectileLine of the database's layout
// finds no fault. A group of 0 or less is none (the saver never writes one), and a last
// "GA2" cut to "GA" is told by the file's reader from the line last written there. The
// values themselves are not checked: a record of an older file whose values lie outside
// today's limits stays as it is. A line that is no record never becomes one.
bool IsProjectileRecordLine(const std::string& line);

// Loads, saves, the quit, backup, restore and reset follow one protocol and one rule,
// both stated in data/projectile_file_rule.h.
//
// LoadProjectileDb makes the records those of the file (writing the built-in database
// when nothing is there), at most DbCapacity of them: lines past it are kept and written
// back by the next save. A file that cannot be read or is refused (ProjectileDbByteLimit,
// ProjectileDbLineLimit) leaves nothing held, or the records held owed. While records are
// owed, a load keeps them and takes in what another program changed. The file is read
// only when its stamp (FileStamp) or the records differ from what the last load left.
void LoadProjectileDb();

// Sorts, then writes the records as the file by the rule's Saving column (what another
// program changed since is taken in first): one line per record of group 1..5, names as
// UTF-8 (plain ASCII stays byte for byte what it was), then the lines kept past the
// capacity. Records the file holds already are no write: nothing is owed, and the save is
// done, read-only file or not. False when nothing was written: the records, with every
// change, are then owed for the next save, and ProjectileDbSaveRefusal says why, for the
// caller to say with ReportUnsavedProjectileDb. True also when the file is left to settle
// (the records owed).
bool SaveProjectileDb();

// True while the records held are owed to the file (a write was refused).
bool ProjectileDbOwed();

// Says that the last save did not write, why (the system's words, or why the file there
// could not be read) and that the records held, changes included, are kept for the next
// save: "projectiles.tsv Maintenence", or "Damaged Projectile Database..." when the file
// was damaged and could not be kept aside.
void ReportUnsavedProjectileDb(const std::string& besidePath = "", const std::string& besideWhy = "");

// How the records of a file kept beside the database come back into it, as the messages
// that name such a file say.
inline constexpr const char* ProjectileMergeWayBack =
    "Merge Database Update (Projectiles > Database Management ...) adds those whose calibre and name the database "
    "does not hold; the values of the others are changed in Select Projectile.";
// What makes a start say a message stays until the user has answered it: the files kept
// beside the database bear the kept mark (KeptMark) — the records owed and the writes cut
// short ("projectiles (unsaved 1).tsv"), the file as another program left it when TOLV
// kept its own version of a record ("projectiles (changed 1).tsv"), a link kept aside
// ("projectiles (link 1).tsv"), the database a restore or a reset replaced ("projectiles
// (replaced 1).tsv"), the records TOLV had deleted that the other side's change took back
// ("projectiles (undeleted 1).tsv", gone once that message was answered) — and a version kept by its second name that is damaged or written
// into stays unsaid in the record of second names.
// The kinds of those marked files, as their names say them.
inline constexpr const char* ProjectileDbKeptKinds[] = {"unsaved", "changed", "link", "replaced", "undeleted"};
// Those marked files of one kind, as a ListFolder pattern for the database's folder: the
// next start names them (app/kept_changes.h).
std::string ProjectileDbKeptNames(const char* kind = "unsaved");
// Takes the kept mark off those files once the message just shown naming them was
// answered (MessageAnswered): each of paths that is such a file of the database's folder
// takes the name that message gave it (Unmarked), a step under the database's lock like
// every change of that folder.
void UnmarkProjectileDbKept(const std::vector<std::string>& paths);

// At the end of the program (a SIGTERM's too): the records owed (changed since the file
// was read, saved or not) are put beside the database first ("projectiles (unsaved
// 1).tsv", with the kept mark, so that a kill during the wait leaves them for the next
// start to name); then a load that waits for a file written a moment ago (all the quit's
// waits together at most the settle time and one more), then they are saved, a write
// undone by another program's or copy's tried again after a new look. Once the database
// holds them the copy beside goes; else it is the one said.
void CheckProjectileDbAtQuit();

// True while a save is held for a file another program wrote a moment ago: until
// LookAgainAtProjectileDb has written the records or found nothing left to hold.
bool ProjectileDbSaveHeld();

// Called by the event loop about once a second while a save is held: records a save held for
// a file another program wrote a moment ago are written once that file has held still;
// while it keeps changing past the settle time and one more, they are written beside the
// database ("projectiles (unsaved 1).tsv") and said, and written in it once it holds still.
void LookAgainAtProjectileDb();

// While the database file is settling (another program wrote it a moment ago): waits by
// wait (the caller's, which keeps its window alive; false stops, an end was asked; a
// test's ProjectileSettleClock.wait stands in for it) until the file holds still, at most
// the settle time and one more, then looks again as LookAgainAtProjectileDb: a save held
// for it is written, or put beside the database, and said, before the caller goes on.
void WaitForProjectileDbToSettle(const std::function<bool(int64_t ns)>& wait);

// At a start, before anything reads the database: settles what writes cut short by a
// kill left beside it (by the protocol of data/projectile_file_rule.h), then writes the
// built-in database and its backup where nothing is there (a link that leads nowhere is
// kept aside as it is). Returns how many of the two it wrote.
int ProvisionProjectileFiles();
// TOLV's own clock by which files hold still, and the wait of a start or the quit (tests set them).
struct ProjectileSettleClockRecord {
  std::function<int64_t()> now;          // nanoseconds, steady; unset: the system's steady clock
  std::function<void(int64_t ns)> wait;  // unset: sleeps
};
extern ProjectileSettleClockRecord ProjectileSettleClock;

// Forgets every version of the file read or written here and the records owed, as at a
// start: the next load holds nothing.
void ForgetProjectileDbFile();

// True while the last load found the file but could not read it (or refused it).
bool ProjectileDbReadFailed();

// Why the last load did not take a file that is there, for the user, in the words the
// setup files use ("it is larger than 2 MiB", "a folder has that name", "it is no
// regular file", "no permission to read it") or "line 7 is longer than 4096 bytes";
// "" when it was taken.
std::string ProjectileDbRefusal();

// Why the last save did not write: the system's words of a failed write ("No space left
// on device", "Permission denied" for a read-only file, "Its folder: Permission denied"),
// or why the file there could not be read, in the words of ProjectileDbRefusal ("it is
// larger than 2 MiB", "a folder has that name"); "" when the save wrote.
std::string ProjectileDbSaveRefusal();

// How many times a load has read the database file's content since the program began.
int64_t ProjectileDbReadCount();

// Orders the records by group, then by name (UTF-16 code units), keeping records
// of equal group and name in their order. DbRowToRecord does not move.
void SortProjectileDb();

// The lowest record whose group is CalibreGroup(calibre) and whose name equals name
// exactly; -1 when none. The calibre itself is not compared.
int64_t FindProjectile(const std::string& name, double calibre);

// DbGroupCount[0..6] := 0, then every record counts in [0] and, for groups 1..5, in its group.
void CountProjectilesByGroup();

// Removes record i (all seven arrays move down). An index outside the records does nothing.
void DeleteProjectileRecord(int64_t i);

// Inserts a copy of record i right after it, its name trimmed and followed by ".".
// False (nothing changes) for an index outside the records or when the arrays are
// full; the 400-record rule is the caller's.
bool CloneProjectileRecord(int64_t i);

// Adds a record at the end (name cleaned). False when the arrays are full.
bool AddProjectileRecord(int64_t group, const std::string& name, float calibre, float weight,
                         float bc, int64_t law);

// Sorts, then removes the first of every pair equal in calibre (the stored
// single-precision value) and name, neighbours or not, walking while the next record's
// group is at least 1. Returns how many were removed. removing, when given, is called with each
// record's index just before it goes (to say which version went, with its values).
int64_t RemoveDuplicateProjectiles(void (*removing)(int64_t record) = nullptr);

// Reloads the file and, when the setup's projectile (name, CAL) is not in it, adds it
// from the setup, saves and, once it is on disk, shows "Replaced Deleted Record...",
// unless the load or the save found the file damaged (then no deletion is blamed).
// The setup's name is cleaned first (CleanProjectileName), so a refresh never adds the
// same projectile twice.
void EnsureCurrentProjectileInDb();

// With AppSettings.AutoUpdateDB on: reloads, copies CAL, WT, BC and CURVE into the
// record of the setup's projectile, saves and reloads; a missing projectile is added
// as EnsureCurrentProjectileInDb adds it.
void UpdateProjectileDbFromSetup();

// The backup, restore and reset commands of the Database Management menu, by the rule's
// columns of their own (data/projectile_file_rule.h). Each returns true when the new
// file is in place, and otherwise says why in the words of a load's refusal ("it is
// empty", "a folder has that name") or of a failed write ("No space left on device").
//
// BackupProjectileDb loads the database (a damaged one is kept aside and said first) and
// writes the records held over the backup; records: how many. A database that holds no
// record, or another program wrote a moment ago, is refused.
bool BackupProjectileDb(std::string* why = nullptr, int64_t* records = nullptr);
// RestoreProjectileDbFromBackup takes a backup that a load would take whole, no link;
// ResetProjectileDb the built-in database. Each puts its records in the database's place
// and keeps what was there as "projectiles (replaced 1).tsv" (kept names it, with the kept
// mark: its caller says it and takes the mark off once the user has answered,
// UnmarkProjectileDbKept; one an end closed is named by the next start, "Changes Kept").
bool RestoreProjectileDbFromBackup(std::string* why = nullptr, std::string* kept = nullptr);
bool ResetProjectileDb(std::string* why = nullptr, std::string* kept = nullptr);

// When the last load found the file but could not read it: shows "Projectile Database
// Not Read..." naming the file and the reason, and returns true; false (nothing shown)
// otherwise. Shown where an empty database would otherwise advise a reset, which would
// write the built-in set over the user's file.
bool ReportUnreadProjectileDb();
