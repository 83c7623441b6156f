// Merging another tab-separated projectile file into the projectile database.
//
// Two layouts are accepted, decided by the number of TABs in the file's first line:
// 5, the database's own (group, name, calibre, weight, BC, law), or 4, the same
// without the group (which then follows from the calibre); TABs after a first record's
// last field that holds more than blanks do not count. Lines are trimmed; empty lines
// and lines starting with ";" or "#" are skipped. Every other line is read as the
// database's reader reads a record (ReadProjectileLine: blanks around a field and empty
// fields after the last are taken, a decimal comma is a decimal point, a drag law is one
// of the nine the editor offers, in any case, or GL for G1) and taken only with the
// values the Select Projectile editor takes, as the database file keeps them (calibre 3
// decimals, weight 2, BC 4): a name, a calibre in MinCalibre..MaxCalibre, a weight in
// MinWeight..MaxWeight, a BC in MinBC..MaxBC and, in the database's layout, the group
// its calibre gives. Every other line is refused and counted with its reason. A line
// whose record the database holds already (same group, name and calibre as the record
// it sorts next to) is a duplicate: it is counted and the database's record stays as
// it is. Text is UTF-8, or Latin-1 for a name that is not valid UTF-8; a leading
// byte-order mark is ignored.
//
// The file is read once, from its start, through a buffer of MergeReadBytes: a line
// longer than the database's ProjectileDbLineLimit is refused as soon as it passes
// it and skipped to its end without being held, so any file is merged in the time it
// takes to read it and in the memory of a few lines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The piece a merge file is read in.
constexpr size_t MergeReadBytes = size_t{64} << 10;

// Number of TAB characters in the first line of the file; 0 when the file cannot
// be opened or is empty, or its first line is longer than ProjectileDbLineLimit.
int64_t CountFirstLineTabs(const std::string& path);

// Adds the file's projectiles, removes duplicates and, when at least one new record
// remains, saves and reloads the database and reports how many records the file
// gained: returns 1. Otherwise (nothing new, unreadable file, a layout that is not
// merged, or a save that failed) returns 0 with a message naming the cause. Every
// message also says, when any line was refused or held a record the database has,
// how many lines were taken, how many of them were duplicates, how many refused and
// why. No line is taken while more than DbAddLimit records are held (reading stops
// there and says so), so a merge adds the 401st record at most.
int MergeProjectileDatabase(const std::string& path);

// How many bytes the last merge (or CountFirstLineTabs) read from its file.
int64_t MergeBytesRead();
