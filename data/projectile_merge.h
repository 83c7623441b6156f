// Merging another tab-separated projectile file into the projectile database.
//
// Two layouts are accepted, decided by the number of TABs in the file's first line:
// 5, the database's own (group, name, calibre, weight, BC, law), or 4, the same
// without the group (which then follows from the calibre). Lines are trimmed; empty
// lines and lines starting with ";" or "#" are skipped, and so are lines whose calibre
// or BC lies outside what the input fields take (MinCalibre..MaxCalibre, MinBC..MaxBC)
// and, in the database's layout, lines whose weight is below MinWeight. Text is UTF-8,
// or Latin-1 for a line that is not valid UTF-8; a leading byte-order mark is ignored.
#pragma once

#include <cstdint>
#include <string>

// Number of TAB characters in the first line of the file; 0 when the file cannot
// be opened or is empty.
int64_t CountFirstLineTabs(const std::string& path);

// Adds the file's projectiles, removes duplicates and, when at least one new record
// remains, saves and reloads the database and reports how many were added: returns 1.
// Otherwise (nothing new, unreadable file, a layout that is not merged, or a save that
// failed) returns 0, with the message the case calls for. The file is read once, from
// its start, and only as far as needed: reading stops once more than 400 records are
// held, and never stores past the database's capacity.
int MergeProjectileDatabase(const std::string& path);
