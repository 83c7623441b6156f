// Reading ZIP archives through libarchive, and extracting them safely into one
// folder: only regular files whose entry name is a plain file name (no folder
// part, not absolute, not "." or "..", no "\\" or control characters) are
// written, each within a size limit, through a temporary file and a rename,
// never over an existing file unless the caller allows it. Links, folders and
// devices are never created. Each entry gets its own outcome.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum {
  ZipEntryFile = 1,     // a regular file
  ZipEntryFolder = 2,
  ZipEntryLink = 3,     // a symbolic or hard link
  ZipEntryOther = 4,
};

struct ZipEntryInfo {
  std::string name;   // the entry's path inside the archive, as stored (UTF-8 when known)
  int type = ZipEntryOther;
  int64_t size = -1;  // declared size in bytes, -1 when unknown
};

// Outcome of one entry of ExtractZipSafely.
enum {
  ZipExtracted = 0,
  ZipSkippedNotFile = 1,     // folder, link, device...
  ZipSkippedUnsafeName = 2,  // absolute, "..", a folder part, control characters, empty
  ZipSkippedTooLarge = 3,    // larger than maxEntryBytes (declared or actually)
  ZipSkippedExists = 4,      // target exists and overwrite is off (or the target is a folder)
  ZipSkippedTooMany = 5,     // beyond maxEntries, or the total limit reached
  ZipFailedRead = 6,         // the entry's data is corrupt or the archive ended early
  ZipFailedWrite = 7,        // the file could not be written (the old one, if any, is intact)
};

struct ZipExtractOptions {
  bool overwrite = false;
  int64_t maxEntryBytes = int64_t{64} << 20;
  int64_t maxTotalBytes = int64_t{512} << 20;
  int maxEntries = 10000;
};

struct ZipEntryResult {
  std::string name;        // entry name as stored
  std::string targetPath;  // where it went (or would have gone); "" for unsafe names
  int outcome = ZipExtracted;
  std::string why;         // for ZipFailedWrite: the reason, as FileCreate gives it ("...: No space left on device")
};

// Lists the entries of a ZIP archive (at most maxEntries). False when the file is
// not a readable ZIP archive; entries read before an error are kept.
bool ListZipEntries(const std::string& zipPath, std::vector<ZipEntryInfo>& entries, int maxEntries = 10000);

// True when name is a plain file name that is safe to create inside a folder.
bool IsSafeEntryName(const std::string& name);

// Extracts the archive's regular files into targetFolder (ending with "/").
// False when the archive does not open as ZIP (nothing is written then); true
// otherwise, with one result per entry met, in archive order.
bool ExtractZipSafely(const std::string& zipPath, const std::string& targetFolder,
                      const ZipExtractOptions& options, std::vector<ZipEntryResult>& results);
