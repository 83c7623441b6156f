// The protocol by which the projectile database's files are shared with other programs:
// - Base: TOLV remembers the version (lines) it last read whole or wrote; it tells their
//   changes from its own. An empty, damaged or unreadable look never becomes the base; a
//   whole file a link leads to does, once its records are taken (else a record deleted
//   here would come back from it); a write undone leaves the base and the records owed.
// - A file holds still once its stamp has stood for the settle time (StampSettleNs) by
//   TOLV's own steady clock. A stamp new to TOLV (at the run's first look, or changed
//   since the last) has stood since its file time by the folder's own clock, never since
//   before the settle time: one written longer ago than that is read at once, whenever
//   TOLV first sees it. The folder's clock is read once a run, from the first file TOLV
//   writes there (an empty one it removes, where a look comes before any write), and
//   kept as how far it runs ahead of this machine's (this machine's where it cannot
//   write, a read-only folder or a full disk); TOLV's own writes hold still. One that
//   does not is neither read nor
//   replaced: the records stay (owed, if changed), nothing is said, the next
//   load or command judges it. Only a start and the quit wait, twice at most (the settle
//   time and one more), then take it as it is. A save held meanwhile is written by TOLV's
//   own look from the event loop once the file holds still, or beside it once the settle
//   time and one more passed.
// - Second names: a version another program wrote while TOLV runs (the one a start reads
//   whole is TOLV's own), replaced here, keeps a second name (a hard link) where its
//   program's late write lands (not at the quit); so does a damaged file kept aside. Each
//   is named, before the name is given, in a record beside the database (".projectiles.
//   tsv.second-names") with the stamp and the records it had, under a name that no file
//   takes and no other copy's entry names; the giving never replaces a file (a name taken
//   meanwhile refuses the write as a change since the look: the records stay owed). Each
//   change of the record (a version named, the versions judged, a message marked said) is
//   read and written in one hold of the lock, so no copy's change is lost under another's;
//   the messages it makes are shown after that hold. Any start, after a quit or a
//   kill, removes one nobody wrote into since (a damaged one holding records stays) and
//   says one written into, with only the records that write brought that the database
//   lacks, and a damaged one whose message was not answered; a running copy's are left to
//   it. A copy keeps one whole version at a time (its earlier one unchanged goes, at the
//   quit too); bytes kept once are not kept again. The record is outside input: only the
//   names TOLV gives beside the database ("(kept N)", "(damaged N)") are acted on; an
//   entry naming anything else (the database, its backup, the record, a user's file) is
//   dropped and its file left as it is, and so is one whose name another file holds (not
//   the device and inode of the version it names); of entries naming one file the later
//   is taken, so a version is said once a start whatever the record holds. A copy
//   that keeps a second name holds a file of its own beside the database locked until it
//   ends (".projectiles.tsv.copy-" and six random characters, which the record gives for
//   the copy): it runs while that lock is held, whatever folder it was started from or
//   process namespace it runs in; a start removes the file of a copy that ended, the quit
//   its own. An earlier version's entry names its copy by its process number: that copy
//   runs while a process of that number runs this program.
// - A write cut short is undone whole: a temporary named for its file, synced, renamed
//   over the file. A start puts the database's own temporary in its place only where the
//   database is missing, empty or damaged; the record's goes; any other in its folder, of
//   any name (another file's once it held still, an earlier version's ".tolv-write-"), is
//   removed when a file holds all its records, else kept as "projectiles (unsaved 1).tsv"
//   and said.
// - What makes a start say a message stays on disk until the user has answered it (not
//   when an end asked by a signal closed it, MessageAnswered): a version's entry
//   in the record of second names (written into: until then named; damaged: until then
//   not marked said), a file kept beside the database ("projectiles (unsaved 1).tsv",
//   "(changed 1)", "(link 1)", "(replaced 1)") the kept mark (".kept", which the next
//   start names by its kind, "Changes Kept"). A kill at any step leaves it or its answer:
//   a message is never lost, at worst said twice.
// - One record per calibre and name, held and written: a file holding one twice is
//   damaged, its later line taken (a restore takes such a backup). The lock (copies of
//   TOLV take turns) is held for the look and the write only, never across a message box.
// - The quit (a SIGTERM's too) judges a file changed since the last look as a load does;
//   the records owed (changed here, saved or not) end in the database, a write undone by
//   another's tried again after a new look, or beside it, and said.
// - A command that changes nothing writes and says nothing; the setup's projectile added
//   to a database TOLV may not write is held, not owed, and said once a run.
// - One writer: every file of the database (the record of second names and the probe of
//   the folder's clock too) is written through PutFile (but a copy's own file, made empty
//   and locked at once), and removed or renamed through its other form, DropFile; no
//   judgement reads the wall clock but the age of a stamp new to TOLV, and that with the
//   folder's clock ahead of it as the run's first write there found it.
//
// What is at the path (JudgeProjectileFile looks once), by row: Missing (nothing, or a
// link that leads nowhere); Settling (above: not read); Whole (every line a record or
// blank; an empty file only when it is the base); ReadOnly (whole, no link, not
// writable); Damaged (empty, ending inside a line, holding a line that is no record or a
// record twice);
// Unreadable (a folder, a FIFO, no permission, past the byte or line limit); Link (to a
// whole file; for a restore, a reset or a backup every link).
//
// Why TOLV looks, by column: a load with no base (Nothing: the start), holding the base
// (OnDisk) or records owed (Owed); a save of records changed since the base (Saving) or
// of those the file holds (Unchanged); the quit owing records (Quitting); Restore reading
// the backup (Restoring); Restore or Reset putting a database in place (Replacing);
// Backup writing over the backup (BackingUp). The rule's table is Table below:
//
//   TakeFile      the records become the file's; nothing is owed
//   WriteBuiltIn  the built-in database is written in the file's place, then taken
//   Hold          nothing read, written or said; the records stay (owed when changed)
//   TakeChanges   the records take in what another program changed since the base (of a
//                 record changed on both sides, or here and deleted there, TOLV's version
//                 stays, the file kept whole beside it, "projectiles (changed 1).tsv"; one
//                 deleted here and changed there comes back as changed; each is said)
//   WriteHeld     the same, then the records are written (a version another program
//                 wrote while TOLV runs keeps a second name, "projectiles (kept 1).tsv")
//   KeepAside     the file is kept whole as "projectiles (damaged 1).tsv" (bytes kept
//                 before are not kept again); the records held and the whole records the
//                 file gained are written in its place; one message names both files
//   Refuse        nothing is written; the records held stay, owed; the reason is given
//   WriteBeside   the records owed go beside, "projectiles (unsaved 1).tsv", unless the
//                 file or an earlier such copy holds them
//   KeepReplaced  what is there is kept as "projectiles (replaced 1).tsv" and the chosen
//                 records written in its place (no write when it holds them already)
//   WriteChosen   the chosen records are written in the path's place
//
// No write goes through a link: one at the database's path is kept aside ("projectiles
// (link 1).tsv"). Records owed are saved before a restore or a reset, or it is refused.
#pragma once

enum class ProjectileFileState { Missing, Settling, Whole, ReadOnly, Damaged, Unreadable, Link };
enum class ProjectileHolding { Nothing, OnDisk, Owed, Saving, Unchanged, Quitting, Restoring, Replacing, BackingUp };
enum class ProjectileFileAction {
  TakeFile, Hold, WriteBuiltIn, TakeChanges, WriteHeld, KeepAside, Refuse, WriteBeside, KeepReplaced, WriteChosen
};

namespace projectile_file_rule {
using enum ProjectileFileAction;
inline constexpr ProjectileFileAction Table[7][9] = {
  // Nothing     OnDisk        Owed         Saving     Unchanged  Quitting     Restoring Replacing     BackingUp
    {WriteBuiltIn, WriteBuiltIn, WriteHeld,   WriteHeld, WriteHeld, WriteHeld,   Refuse,   WriteChosen,  WriteChosen},
    {Hold,         Hold,         Hold,        Hold,      Hold,      WriteBeside, Refuse,   Refuse,       Refuse},
    {TakeFile,     TakeFile,     TakeChanges, WriteHeld, TakeFile,  WriteHeld,   TakeFile, KeepReplaced, WriteChosen},
    {TakeFile,     TakeFile,     TakeChanges, Refuse,    TakeFile,  WriteBeside, TakeFile, Refuse,       Refuse},
    {KeepAside,    KeepAside,    KeepAside,   KeepAside, KeepAside, KeepAside,   Refuse,   KeepReplaced, WriteChosen},
    {Refuse,       Refuse,       Refuse,      Refuse,    Refuse,    WriteBeside, Refuse,   Refuse,       Refuse},
    {TakeFile,     TakeFile,     TakeChanges, WriteHeld, TakeFile,  WriteHeld,   Refuse,   KeepReplaced, Refuse},
};  // rows: Missing, Settling, Whole, ReadOnly, Damaged, Unreadable, Link
}  // namespace projectile_file_rule

constexpr ProjectileFileAction DecideProjectileFile(ProjectileFileState state, ProjectileHolding holding) {
  return projectile_file_rule::Table[static_cast<int>(state)][static_cast<int>(holding)];
}
