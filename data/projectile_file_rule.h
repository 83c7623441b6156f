// How the projectile database treats whatever it finds at a path it reads or writes.
// Another program (an editor, a script, a second copy of TOLV, a full disk) may have
// changed that file since TOLV last read or wrote it, or put something else in its
// place. TOLV never guesses what that program meant: neither what the file holds nor
// the records TOLV holds is ever thrown away, and a load never writes over a file whose
// content TOLV did not write itself. Every command that reads or writes the database,
// its backup or a copy beside it looks at the path first and does what one table says.
//
// What is at the path (JudgeProjectileFile looks):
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
//   Link        a link to a whole file (a link to anything else takes that thing's state);
//               for a restore, a reset or a backup every link is a Link, whatever it leads to
//
// Why TOLV looks (the column):
//
//   Nothing     a load, with no version of this file read or written here: the start
//   OnDisk      a load, holding the records as the file held them when TOLV last read or
//               wrote it
//   Owed        a load, holding records the file does not hold: a write was refused, or the
//               file could not be read while TOLV held records (a save is due)
//   Saving      a save: the records held, with every change made since, are to be written
//   Unchanged   a save whose records are those the file holds (the same records, in any
//               order or spelling): there is nothing to write
//   Quitting    the program ends while records are owed
//   Restoring   Restore Database from Backup reads the backup
//   Replacing   Restore Database from Backup or Reset Projectile Database puts a whole
//               database (the backup's records, the built-in ones) in the database's place
//   BackingUp   Backup Current Database writes the records a load of the database holds
//               over the backup (the user has said yes to overwriting one that is there)
//
// The rule, decided by DecideProjectileFile:
//
//   | at the path | Nothing      | OnDisk       | Owed        | Saving    | Unchanged | Quitting    | Restoring | Replacing    | BackingUp   |
//   |-------------|--------------|--------------|-------------|-----------|-----------|-------------|-----------|--------------|-------------|
//   | Missing     | WriteBuiltIn | WriteBuiltIn | WriteHeld   | WriteHeld | WriteHeld | WriteHeld   | Refuse    | WriteChosen  | WriteChosen |
//   | Whole       | TakeFile     | TakeFile     | TakeChanges | WriteHeld | WriteHeld | WriteHeld   | TakeFile  | KeepReplaced | WriteChosen |
//   | ReadOnly    | TakeFile     | TakeFile     | TakeChanges | Refuse    | TakeFile  | WriteBeside | TakeFile  | Refuse       | Refuse      |
//   | Damaged     | KeepAside    | KeepAside    | KeepAside   | KeepAside | KeepAside | KeepAside   | Refuse    | KeepReplaced | WriteChosen |
//   | Unreadable  | Refuse       | Refuse       | Refuse      | Refuse    | Refuse    | WriteBeside | Refuse    | Refuse       | Refuse      |
//   | Link        | TakeFile     | TakeFile     | TakeChanges | WriteHeld | WriteHeld | WriteHeld   | Refuse    | KeepReplaced | Refuse      |
//
//   TakeFile      the records become the file's, and nothing is owed (a restore takes the
//                 backup's records as those it puts in the database's place)
//   WriteBuiltIn  the built-in database is written in the file's place, then taken
//   TakeChanges   the records held take in what another program changed in the file since
//                 TOLV last read or wrote it (lines it removed go, lines it added come; of a
//                 record changed on both sides TOLV's version stays, and the file is kept
//                 whole beside it, "projectiles (changed 1).tsv"); nothing is written
//   WriteHeld     the same, then the records are written as the database
//   KeepAside     the file is kept whole under the first free name beside it, "projectiles
//                 (damaged 1).tsv", ... (its name moved; a link is moved as a link); the
//                 records held, with every change made since and with the whole records the
//                 file gained, are written as the database; one message names both files.
//                 With nothing held, the records are the whole records the file holds, and
//                 the message gives the way back (Restore Database from Backup).
//   Refuse        nothing is written; the records held stay, owed, for the next save (none
//                 when nothing is held); the reason is given. A restore, a reset or a
//                 backup refused leaves the database and the backup as they were.
//   WriteBeside   the records held are written beside the database, "projectiles (unsaved
//                 1).tsv", ..., when they hold a record that neither the file nor an
//                 earlier such copy holds; otherwise nothing is written and nothing said
//   KeepReplaced  what is at the path is kept whole under the first free name beside it,
//                 "projectiles (replaced 1).tsv", ... (a link moved as a link), and the
//                 chosen records written in its place; the message names the kept file.
//                 A file that holds the chosen records already (whole or read-only, in any
//                 order or spelling) is no write for a restore or a reset: it is left as
//                 it is, and nothing is refused.
//   WriteChosen   the chosen records are written in the path's place
//
// Every write puts a complete new file in the path's place through a rename, and never
// writes through a link: a link at the database's path is first kept aside ("projectiles
// (link 1).tsv"), its file left as it is. A refused or failed write keeps the records,
// changes included, owed for the next save; at the quit a write that fails falls to
// WriteBeside. A quit looks as a load does, then, while records are owed, by its own
// column. Records owed are never dropped by a restore or a reset: they are saved first,
// and when that is refused, so is the restore or the reset.
#pragma once

enum class ProjectileFileState { Missing, Whole, ReadOnly, Damaged, Unreadable, Link };
enum class ProjectileHolding { Nothing, OnDisk, Owed, Saving, Unchanged, Quitting, Restoring, Replacing, BackingUp };
enum class ProjectileFileAction {
  TakeFile,
  WriteBuiltIn,
  TakeChanges,
  WriteHeld,
  KeepAside,
  Refuse,
  WriteBeside,
  KeepReplaced,
  WriteChosen,
};

namespace projectile_file_rule {
using A = ProjectileFileAction;
// rows: ProjectileFileState; columns: ProjectileHolding
inline constexpr ProjectileFileAction Table[6][9] = {
    // Nothing      OnDisk           Owed            Saving        Unchanged     Quitting         Restoring
    //                                                                                             Replacing         BackingUp
    {A::WriteBuiltIn, A::WriteBuiltIn, A::WriteHeld, A::WriteHeld, A::WriteHeld, A::WriteHeld, A::Refuse,
     A::WriteChosen, A::WriteChosen},  // Missing
    {A::TakeFile, A::TakeFile, A::TakeChanges, A::WriteHeld, A::WriteHeld, A::WriteHeld, A::TakeFile,
     A::KeepReplaced, A::WriteChosen},  // Whole
    {A::TakeFile, A::TakeFile, A::TakeChanges, A::Refuse, A::TakeFile, A::WriteBeside, A::TakeFile, A::Refuse,
     A::Refuse},  // ReadOnly
    {A::KeepAside, A::KeepAside, A::KeepAside, A::KeepAside, A::KeepAside, A::KeepAside, A::Refuse,
     A::KeepReplaced, A::WriteChosen},  // Damaged
    {A::Refuse, A::Refuse, A::Refuse, A::Refuse, A::Refuse, A::WriteBeside, A::Refuse, A::Refuse,
     A::Refuse},  // Unreadable
    {A::TakeFile, A::TakeFile, A::TakeChanges, A::WriteHeld, A::WriteHeld, A::WriteHeld, A::Refuse,
     A::KeepReplaced, A::Refuse},  // Link
};
}  // namespace projectile_file_rule

constexpr ProjectileFileAction DecideProjectileFile(ProjectileFileState state, ProjectileHolding holding) {
  return projectile_file_rule::Table[static_cast<int>(state)][static_cast<int>(holding)];
}
