// How the projectile database treats whatever it finds at its path when it loads or
// saves. Another program (an editor, a script, a second copy of TOLV, a full disk) may
// have changed that file since TOLV last read or wrote it, or put something else in its
// place. TOLV never guesses what that program meant: neither what the file holds nor
// the records TOLV holds is ever thrown away, and a load never writes over a file whose
// content TOLV did not write itself.
//
// What is at the path (JudgeProjectileFile looks, in data/projectile_db.cpp):
//
//   Missing     nothing, or a link that leads nowhere
//   Whole       every line a record or blank, and the last line ends with a line end or
//               reads as a whole record: a program that deleted or changed records and
//               left the last line without its line end meant what it did, and so did one
//               that cut the file at a line end. An empty file is whole only when TOLV
//               itself last read or wrote it empty.
//   ReadOnly    a whole file, not a link, that the user may not write
//   Damaged     empty; or it ends inside a line that is no whole record (also a last line
//               that reads as a record but is the start of the line TOLV last read or
//               wrote there: "GA2" cut to "GA"); or it holds lines that are no record
//               (IsProjectileRecordLine: a field missing or one too many, a group below 1,
//               no number where a number belongs, a drag law that is none). A line that
//               is no record never becomes one.
//   Unreadable  a folder, a FIFO or a device; no permission to read; larger than 2 MiB or
//               a line longer than 4096 bytes
//
// What TOLV holds when it looks:
//
//   Nothing     no version of this file read or written here: the start
//   OnDisk      the records as the file held them when TOLV last read or wrote it
//   Owed        records the file does not hold: a write was refused, or the file could not
//               be read while TOLV held records (a save is due)
//   Saving      a save: the records held, with every change made since, are to be written
//
// The rule, decided by DecideProjectileFile:
//
//   | at the path | Nothing      | OnDisk       | Owed        | Saving    |
//   |-------------|--------------|--------------|-------------|-----------|
//   | Missing     | WriteBuiltIn | WriteBuiltIn | WriteHeld   | WriteHeld |
//   | Whole       | TakeFile     | TakeFile     | TakeChanges | WriteHeld |
//   | ReadOnly    | TakeFile     | TakeFile     | TakeChanges | Refuse    |
//   | Damaged     | KeepAside    | KeepAside    | KeepAside   | KeepAside |
//   | Unreadable  | Refuse       | Refuse       | Refuse      | Refuse    |
//
//   TakeFile      the records become the file's
//   WriteBuiltIn  the built-in database is written in the file's place, then taken
//   TakeChanges   the records held take in what another program changed in the file since
//                 TOLV last read or wrote it (lines it removed go, lines it added come, a
//                 record changed on both sides is kept in both versions); nothing is written
//   WriteHeld     the same, then the records are written as the database
//   KeepAside     the file is kept whole under the first free name beside it, "projectiles
//                 (damaged 1).tsv", ... (its name moved; a link is moved as a link); the
//                 records held, with every change made since and with the whole records the
//                 file gained, are written as the database; one message names both files.
//                 With nothing held, the records are the whole records the file holds, and
//                 the message gives the way back (Restore Database from Backup).
//   Refuse        nothing is written; the records held stay, owed, for the next save (none
//                 when nothing is held); the reason is given
//
// Every write puts a complete new file in the database's place through a rename, and
// never writes through a link: a link at the path is first kept aside ("projectiles
// (link 1).tsv"), its file left as it is. A refused or failed write keeps the records,
// changes included, owed for the next save. A quit looks as a load does; records still
// owed are saved then, and when that is refused they are written beside the database
// ("projectiles (unsaved 1).tsv") rather than lost with the program.
#pragma once

enum class ProjectileFileState { Missing, Whole, ReadOnly, Damaged, Unreadable };
enum class ProjectileHolding { Nothing, OnDisk, Owed, Saving };
enum class ProjectileFileAction { TakeFile, WriteBuiltIn, TakeChanges, WriteHeld, KeepAside, Refuse };

namespace projectile_file_rule {
using A = ProjectileFileAction;
// rows: ProjectileFileState; columns: ProjectileHolding
inline constexpr ProjectileFileAction Table[5][4] = {
    {A::WriteBuiltIn, A::WriteBuiltIn, A::WriteHeld, A::WriteHeld},  // Missing
    {A::TakeFile, A::TakeFile, A::TakeChanges, A::WriteHeld},        // Whole
    {A::TakeFile, A::TakeFile, A::TakeChanges, A::Refuse},           // ReadOnly
    {A::KeepAside, A::KeepAside, A::KeepAside, A::KeepAside},        // Damaged
    {A::Refuse, A::Refuse, A::Refuse, A::Refuse},                    // Unreadable
};
}  // namespace projectile_file_rule

constexpr ProjectileFileAction DecideProjectileFile(ProjectileFileState state, ProjectileHolding holding) {
  return projectile_file_rule::Table[static_cast<int>(state)][static_cast<int>(holding)];
}
