/*
 * Wraps libarchive's ZIP reader for listing entries and for a guarded extraction into one folder.
 * OpenZip checks QueryFileSize before libarchive opens the path, and NextHeader folds libarchive's
 * codes into 1, 0 or -1, so both loops stop the same way. ExtractZipSafely settles each entry from
 * its type, name, declared size, the running byte total and what already sits at the target. Only
 * then does it call ExtractEntry, which streams the data through FileCreate and counts the real
 * bytes against the same limits. The running total is shared across entries and ends extraction
 * once it passes maxTotalBytes.
 */
#include "platform/base/zip.h"

#include "platform/base/files.h"
#include "platform/base/text.h"

#include <archive.h>
#include <archive_entry.h>
#include <sys/stat.h>

namespace {

archive* OpenZip(const std::string& path) {
  // only a regular file: opening a FIFO would wait for a writer
  if (QueryFileSize(path) < 0) return nullptr;
  archive* a = archive_read_new();
  if (!a) return nullptr;
  archive_read_support_format_zip(a);
  // 65536 is the block size libarchive reads the file in.
  if (archive_read_open_filename(a, path.c_str(), 65536) != ARCHIVE_OK) {
    archive_read_free(a);
    return nullptr;
  }
  return a;
}

// ARCHIVE_OK or a warning count as a header read; EOF ends; anything else is an error.
int NextHeader(archive* a, archive_entry** entry) {
  const int r = archive_read_next_header(a, entry);
  if (r == ARCHIVE_OK || r == ARCHIVE_WARN) return 1;
  if (r == ARCHIVE_EOF) return 0;
  return -1;
}

std::string EntryName(archive_entry* e) {
  if (const char* u = archive_entry_pathname_utf8(e)) return u;
  if (const char* p = archive_entry_pathname(e)) return p;
  return "";
}

int EntryType(archive_entry* e) {
  // Link status is checked before the file type, so an entry that names a link target counts as a
  // link whatever its type, and is never extracted.
  if (archive_entry_hardlink(e) || archive_entry_symlink(e)) return ZipEntryLink;
  switch (archive_entry_filetype(e)) {
    case AE_IFREG: return ZipEntryFile;
    case AE_IFDIR: return ZipEntryFolder;
    case AE_IFLNK: return ZipEntryLink;
    default: return ZipEntryOther;
  }
}

int64_t EntrySize(archive_entry* e) {
  // An entry without a declared size passes both declared-size checks in ExtractZipSafely and is
  // limited only while its data is read.
  return archive_entry_size_is_set(e) ? static_cast<int64_t>(archive_entry_size(e)) : -1;
}

// Copies the current entry's data into a new file at target; returns an outcome, and
// for ZipFailedWrite the reason in why (as FileCreate gives it).
int ExtractEntry(archive* a, const std::string& target, int64_t maxBytes, int64_t& total, int64_t maxTotal,
                 std::string* why) {
  const int out = FileCreate(target, why);
  if (!out) return ZipFailedWrite;
  char buf[65536];
  int64_t written = 0;
  for (;;) {
    const la_ssize_t n = archive_read_data(a, buf, sizeof buf);
    if (n == 0) break;
    if (n < 0) {
      FileAbandon(out);
      return ZipFailedRead;
    }
    written += n;
    // total is the caller's running sum. It keeps the bytes of an entry that is later abandoned,
    // so that data still counts toward maxTotal.
    total += n;
    // Limits are checked after counting a chunk and before writing it, so the chunk that crosses a
    // limit never reaches the file.
    if (written > maxBytes) {
      FileAbandon(out);
      return ZipSkippedTooLarge;
    }
    if (total > maxTotal) {
      FileAbandon(out);
      return ZipSkippedTooMany;
    }
    if (!FileWriteBytes(out, buf, static_cast<size_t>(n))) break;  // FileClose discards it, saying why
  }
  return FileClose(out, why) ? ZipExtracted : ZipFailedWrite;
}

// Whether a target may be written: nothing there, or (with overwrite) a regular
// file that is not a link, so a write can never be redirected elsewhere.
bool TargetFree(const std::string& target, bool overwrite) {
  struct stat st {};
  // lstat does not follow links, so a symlink at the target is not a regular file and is refused
  // even with overwrite. Any lstat failure, not only a missing path, counts as free.
  if (::lstat(target.c_str(), &st) != 0) return true;
  return overwrite && S_ISREG(st.st_mode);
}

}  // namespace

bool IsSafeEntryName(const std::string& name) {
  // Any slash or backslash rules out folder parts and absolute paths, since the name must be one
  // path component.
  if (name.empty() || name.size() > 255 || name == "." || name == "..") return false;
  for (unsigned char c : name)
    if (c < 0x20 || c == 0x7F || c == '/' || c == '\\') return false;
  return IsValidUtf8(name);
}

bool ListZipEntries(const std::string& zipPath, std::vector<ZipEntryInfo>& entries, int maxEntries) {
  entries.clear();
  archive* a = OpenZip(zipPath);
  if (!a) return false;
  archive_entry* e = nullptr;
  int r = NextHeader(a, &e);
  // Only the first header decides the result. A later error, like reaching maxEntries, just ends
  // the loop and keeps what was read.
  const bool opened = r >= 0;
  for (; r > 0 && static_cast<int>(entries.size()) < maxEntries; r = NextHeader(a, &e))
    entries.push_back({EntryName(e), EntryType(e), EntrySize(e)});
  archive_read_free(a);
  return opened;
}

bool ExtractZipSafely(const std::string& zipPath, const std::string& targetFolder, const ZipExtractOptions& options,
                      std::vector<ZipEntryResult>& results) {
  results.clear();
  archive* a = OpenZip(zipPath);
  if (!a) return false;
  std::string folder = targetFolder;
  // The slash makes each name a child of the folder; an empty folder leaves names relative to the
  // current directory.
  if (!folder.empty() && folder.back() != '/') folder += '/';
  archive_entry* e = nullptr;
  int r = NextHeader(a, &e);
  if (r < 0) {
    archive_read_free(a);
    return false;
  }
  int64_t total = 0;
  for (; r > 0; r = NextHeader(a, &e)) {
    ZipEntryResult res;
    res.name = EntryName(e);
    // The first entry past maxEntries is reported as ZipSkippedTooMany and extraction stops, so
    // results hold at most maxEntries + 1 items.
    if (static_cast<int>(results.size()) >= options.maxEntries) {
      res.outcome = ZipSkippedTooMany;
      results.push_back(res);
      break;
    }
    const int type = EntryType(e);
    const int64_t size = EntrySize(e);
    if (type != ZipEntryFile) res.outcome = ZipSkippedNotFile;
    else if (!IsSafeEntryName(res.name)) res.outcome = ZipSkippedUnsafeName;
    else {
      res.targetPath = folder + res.name;
      // Declared sizes are checked before any data is read. For example, with the 512 MiB default
      // total and 500 MiB already written, a 20 MiB entry is skipped unread.
      if (size > options.maxEntryBytes) res.outcome = ZipSkippedTooLarge;
      else if (size > 0 && total + size > options.maxTotalBytes) res.outcome = ZipSkippedTooMany;
      else if (!TargetFree(res.targetPath, options.overwrite)) res.outcome = ZipSkippedExists;
      else
        res.outcome = ExtractEntry(a, res.targetPath, options.maxEntryBytes, total, options.maxTotalBytes, &res.why);
    }
    results.push_back(res);
    // Only ExtractEntry raises total, and once it passes the limit no later entry is tried.
    if (total > options.maxTotalBytes) break;
  }
  archive_read_free(a);
  return true;
}
