// The reticle library: 23 built-in reticles and up to 25 custom ones, each a picture
// (name + ".png") and a configuration text (name + ".txt") in the Config folder.
// Entries 0 to 22 of every table are the built-in reticles, 23 to 47 the custom ones
// in the name order of their text files; 48 and 49 are never used.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/base/png.h"

constexpr int ReticleSlots = 50;
constexpr int BuiltInReticleCount = 23;
constexpr int FirstCustomReticle = 23;
constexpr int MaxCustomReticles = 25;
constexpr int FileListRows = 202;

// The largest reticle picture taken, in pixels either way. The built-in pictures are
// 400 x 400 and every panel shows the picture scaled down to a canvas of a few hundred
// pixels, so 2048 leaves five times the built-in detail. Such a picture decodes to
// 16 MiB in tens of milliseconds; one of 8192 x 8192 took 256 MiB and seconds, at
// every start that showed it.
constexpr int ReticlePictureMaxSide = 2048;

// What an archive may unpack to, and the largest file taken from it or from a loose
// pair. A reticle archive holds a few pictures and texts, far below these.
constexpr int ReticleArchiveMaxEntries = 256;
constexpr int64_t ReticleArchiveMaxEntryBytes = int64_t{16} << 20;
constexpr int64_t ReticleArchiveMaxBytes = int64_t{64} << 20;
// The largest reticle text taken: the check of a new reticle's text reads this much.
// A configuration is a few kilobytes.
constexpr int64_t ReticleTextMaxBytes = int64_t{1} << 20;

struct ReticleTableEntry {
  int64_t id = -1;       // the entry's index, -1 for a free entry
  std::string file;      // base name of the reticle's files
  std::string label;     // menu label
  int64_t type = -1;     // ReticleType, -1 free
};

struct ReticleLibraryRecord {
  ReticleTableEntry ReticleTable[ReticleSlots];
  std::string ReticleNames[ReticleSlots];       // file base names; custom slots "?" until registered
  std::string ReticleMenuLabels[ReticleSlots];  // "MenuLabel" of each configuration
  std::string ReticleSources[ReticleSlots];     // "SOURCE" of each configuration
  int64_t ReticleCount = 0;                     // highest index in use: 22 + custom reticles
  std::string FileList[FileListRows][3];        // last folder listing: [n][0] name, [n][1] size
};

extern ReticleLibraryRecord ReticleLibrary;

// The current reticle's picture (8-bit RGBA); empty when it could not be loaded.
// The GUI shows it; the data files only load it.
extern RgbaImage ImgReticle;

// Stores `count` (at most 23) built-in names into ReticleNames from entry 0 and "?"
// into the custom slots 23..47. Start-up hands the engine's name list over here.
void StoreReticleNames(const char* const* names, int count);

// The name of built-in reticle `index` (0..22), "" for any other index.
std::string BuiltInReticleName(int index);

// True when `name` is exactly the name of a built-in reticle.
bool IsBuiltInReticleName(const std::string& name);

// Rebuilds the table from the Config folder: rewrites the built-in configurations
// whose text is not already the current one (restoring one that cannot be read from
// the program's own copy), unpacks ZIP archives (one with an entry refused, or with a
// pair whose name the list cannot take, gives nothing: it is reported once, naming the
// archive and why, and renamed with ".refused" added so that it is not tried again;
// one that could not be written or moved in, as on a full disk, or a refused one that
// could not be renamed, stays as it is to be tried again, said once per run), renames
// "CustomReticle_" imports after their menu label (a picture of that name without its
// text is kept under a free name, said once), registers the custom pairs (a ".txt"
// without its ".png" is refused with "Missing Image?", which says why when what has the
// picture's name is no file it can read), reads every entry's label and type and
// reselects Setup.RetID.
void RebuildReticleTable();

// The built-in reticle texts the last rebuild found in place but could neither read
// nor restore from the program's own copy (a folder, a FIFO, a link to a file not the
// program's own), each as "<path> (<reason>)": they are left as they are.
std::vector<std::string> BuiltInReticleTextsNotRead();

// Fills FileList with the regular files of `folder` matching `pattern` ("*.txt"),
// sorted by name (a listing of exactly two keeps the folder's order), at most
// FileListRows of them; returns the number of rows - 1 (-1 when none).
int64_t ListDirectoryFiles(const std::string& folder, const std::string& pattern);

// The file of the first table entry whose id is `id`; "?" when none.
std::string ReticleFileById(int64_t id);

// The id of the first of entries 0..48 whose file equals `file` exactly; -1 when none.
int64_t ReticleIdByFile(const std::string& file);

// Makes reticle `index` current: loads its picture, clears the marks and reads its
// configuration. The caller sets Setup.RetID.
void SelectReticle(int64_t index);

// Loads the picture of reticle `index` into ReticleImage; a missing or corrupt picture,
// or one larger than ReticlePictureMaxSide (refused from its header, never decoded),
// leaves ReticleImage empty. Returns true when a picture was loaded.
bool LoadReticleImage(int64_t index);

// True when the file at path is a PNG whose header gives a size of at most
// ReticlePictureMaxSide pixels either way. Only the header is read; width and height
// are what it gives (0 when the file is no PNG).
bool ReticlePictureSizeTaken(const std::string& path, int& width, int& height);

// The refusal of a picture over the size taken, naming its size and the largest one.
std::string ReticlePictureTooLargeText(int width, int height);

// Why an archive entry was not unpacked (a ZipEntryResult outcome), naming the limit
// it passed: "too large; 16 MiB is the largest file taken".
std::string ArchiveEntryRefusalText(int outcome);

// The refusal of a picture or text file over the size taken, naming its size and the
// largest one: "the text is 2097152 bytes; 1 MiB is the largest reticle text taken".
std::string ReticleFileTooLargeText(bool picture, int64_t bytes);

// True when any of the 42 OffsetArray entries is above 0 (a blue or virtual marker).
bool HasBlueMarkers();

// The longest reticle name taken, in bytes: with ".png" or ".txt", or a number added to
// keep a picture beside it, it stays well within a file name's 255 bytes.
constexpr int ReticleNameMaxBytes = 200;

// True when `name` can name a custom reticle's files, the one rule of the list, the
// archives and the imports: not empty, at most ReticleNameMaxBytes, no blank at either
// end (the list trims the names it reads), UTF-8, not only dots, no folder separator,
// no control character.
bool IsPlainReticleName(const std::string& name);

// True when the regular files at a and b hold the same bytes.
bool SameFileBytes(const std::string& a, const std::string& b);

// The first of "label (2)" ... "label (99)" that `fits` takes; "" when it takes none.
std::string AsideReticleName(const std::string& label, const std::function<bool(const std::string& name)>& fits);

// The name a picture label.png found without its text (so no reticle) is kept under,
// to make way for a reticle of that name: the first aside name whose picture and text
// are both free, and whose text no change cut short kept alone ("K2 (2).txt.kept"), so
// that it never joins another text; "" when none is free.
std::string LonePictureAsideName(const std::string& label);

// Says once that label.png, found without its text, is kept as aside.png ("Reticle
// Picture Kept"); `imported` adds that the imported reticle takes the name label.
void SayLonePictureKept(const std::string& label, const std::string& aside, bool imported);

// Why `name` cannot name a custom reticle's files, in words a user can act on ("the
// reticle name begins or ends with a blank"); "" when IsPlainReticleName.
std::string ReticleNameProblem(const std::string& name);
