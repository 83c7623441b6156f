// What a quit would ask about is not lost when the program is asked to end by a signal
// (a logout, a closed terminal, Ctrl+C), since that quit asks nothing: a setup that
// differs from its file, and readings of the statistics editor that no data file holds,
// are kept in the Data folder under names of their own, never over the user's files, and
// the next start says where.
#pragma once

#include <string>

#include "platform/base/files.h"

// The quit that asks nothing: with automatic saving on the setup is saved as any quit
// saves it; otherwise a changed setup is written to "<Data folder><setup name> (unsaved
// n).dat" (with KeptMark after it until a start has said it), n the first number that
// takes no name, taken by a rename that never replaces a file (a name another copy takes
// meanwhile goes on to the next n).
// Readings no file holds (StatsReadingsUnsaved: any reading typed, one too), as "Analyse"
// would store them but without analysing, go to "<Data folder><stats file name or
// "Readings"> (unsaved n)<its extension or ".txt">" (marked alike). The numbered name is
// PlaceTemporaryBeside's, the rule of every file kept beside another. What cannot be kept
// (every numbered name taken) is said ("Changes Not Kept"), until answered: one the end
// closed is said by the next start (ShowMessageBoxUntilAnswered).
void KeepUnsavedChanges();

// The start: every marked file of the Data folder, and every marked file beside the
// projectile database (the records owed, the file as another program left it, a link kept
// aside, the database a restore or a reset replaced, the records a deletion undone took back:
// ProjectileDbKeptKinds), is named in one message ("Changes Kept"), with the
// command that opens each kind (a setup, readings, records) and what is true of the files
// they were made to, and that the kept files may be deleted once looked at; once the
// user has answered it, each loses its mark, taking the name the message gave it (Unmarked:
// its plain name, or the next free one of its kind where that is taken; the database's
// through its own steps, UnmarkProjectileDbKept). A message
// that an end asked by a signal closed leaves the marks, for the next start to say.
void ReportKeptChanges();
