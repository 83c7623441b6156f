// The key = value store of the setup, preferences and reticle files.
//
// Reader rules: keys match without regard to (ASCII) case; the first occurrence of
// a key wins; lines starting with ";" are comments; a group line ("[name]") ends
// the keys the reader sees; blanks around keys and values are trimmed; a UTF-8
// byte-order mark is optional; lines end with LF, CR LF or CR.
//
// Writer: byte-order mark, one empty line, then "key = value" per key in the order
// written, each ended by LF. A value is one line: CR and LF in a value are written
// as spaces. The file goes through a temporary file and a rename.
//
// One store is current at a time; opening or creating another drops the previous one
// (a created store that was never closed is discarded, the old file untouched).
#pragma once

#include <cstdint>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/base/files.h"

// Starts a new, empty store that CloseKeyValueFile writes to path. False when the
// file cannot be created (the current store is then empty and writes go nowhere).
// use names the file's own keys (OwnKeys): a link in the program's folder is written
// through only to a file of that kind (ForeignLinkTarget).
bool CreateKeyValueFile(const std::string& path, FileUse use = {});

// The largest file the store reads (16 MiB); a larger one counts as unreadable.
constexpr int64_t KeyValueFileLimit = int64_t{16} << 20;

// Reads the file at path into the current store. A missing or unreadable file
// (no regular file, larger than KeyValueFileLimit, or a link in the program's folder
// to a file not its own for use: ForeignLinkTarget) gives an empty store whose reads
// return their defaults; the result is false then.
bool OpenKeyValueFile(const std::string& path, FileUse use = {});

// The value of key with trailing blanks removed, or defaultValue when missing.
std::string ReadKeyString(const std::string& key, const std::string& defaultValue = "");

// The leading decimal integer of the value; defaultValue when the key is missing,
// 0 when the value is no number.
int64_t ReadKeyInteger(const std::string& key, int64_t defaultValue = 0);

// The number a key's value holds, read as ParseReal reads it (" 12.5abc" holds 12.5).
// False when the key is missing or its value holds no finite number: no digits, "nan",
// "inf", or digits beyond the range of a double. The readers of the setup and
// preferences files give such a key its default, as they do a missing one.
bool ReadKeyNumber(const std::string& key, double& value);

// The leading integer of a key's value, as ReadKeyInteger reads it ("12.7" holds 12).
// False as ReadKeyNumber is, also when the number lies beyond 64 bits ("1e30", twenty
// digits), and when the value is no integer text: a number with an exponent whose
// value is not its leading integer ("1e5"), or one in hexadecimal notation ("0x10").
bool ReadKeyWholeNumber(const std::string& key, int64_t& value);

// Append one key to a created store (ignored when no store was created).
void WriteKeyString(const std::string& key, const std::string& value);
void WriteKeyInteger(const std::string& key, int64_t value);

// Ends the current store. A created store is written out; the result says whether
// the whole file is in place (on failure the old file is untouched); after a
// failed CreateKeyValueFile it is false. Closing a store opened for reading
// returns true.
bool CloseKeyValueFile();

// Changes keys of an existing file in place, keeping every other line (comments,
// unknown keys, groups, line ends, byte-order mark) as it was. Each key's first
// visible line gets the new value; a key not present is added before the first
// group line (or at the end). Does not touch the current store. False when the
// file cannot be read or written back (the file is then unchanged).
bool UpdateKeyValueFile(const std::string& path,
                        const std::vector<std::pair<std::string, std::string>>& updates, FileUse use = {});

// True when text is key = value text as this store writes it and its reader takes it:
// at least one "key = value" line with a key of letters, digits and "$_().-", every
// other line blank or a ";" comment, no group line and no NUL byte (a byte-order mark
// may lead). The preferences, setups and reticle configurations are such texts; a
// password file, a picture or a document is not.
bool IsKeyValueText(const std::string& text);

// True when the reader takes at least one key from text that own counts as a key of
// its file, whatever other lines it passes over: a user's preferences with a stray line
// are the preferences; a copy of os-release, whose keys no file of the program has, is
// none of them.
bool TakesOwnKey(const std::string& text, OwnKeyTest own);

// A file kind's keys, lower-cased once, for its OwnKeyTest to look a key up in (in
// any case) with KeyAmong.
using KeySet = std::unordered_set<std::string>;
KeySet LowerKeys(const std::vector<std::string>& keys);
bool KeyAmong(const KeySet& keys, const std::string& key);

// The parsed pairs of a text under the reader rules, in file order, duplicates kept
// (useful for tools that walk a file). Keys as written, values trimmed.
std::vector<std::pair<std::string, std::string>> ParseKeyValueText(const std::string& text);
