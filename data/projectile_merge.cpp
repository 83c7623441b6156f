#include "data/projectile_merge.h"

#include "data/projectile_db.h"
#include "engine/drag.h"
#include "platform/base/files.h"
#include "platform/base/message.h"
#include "platform/base/text.h"

static const char* const MergeTitle = "Database management";

int64_t CountFirstLineTabs(const std::string& path) {
  const int h = FileOpenRead(path);
  if (h == 0) return 0;
  const std::string first = FileReadLine(h);
  FileClose(h);
  return CountText(first, "\t");
}

// Leading and trailing spaces of the whole line (TABs stay: they separate fields).
static std::string TrimLineSpaces(const std::string& line) {
  const size_t first = line.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  const size_t last = line.find_last_not_of(' ');
  return line.substr(first, last - first + 1);
}

// Fills the record after the last one from a line of either layout. False when the
// line is not taken (calibre not above 0; in the database layout also a weight below 4).
static bool TakeMergeLine(const std::string& line, bool withGroup) {
  const int off = withGroup ? 1 : 0;
  const std::string name = TrimSpaces(TextField(line, 1 + off, "\t"));
  const double calibre = ParseReal(TextField(line, 2 + off, "\t"));
  const double weight = ParseReal(TextField(line, 3 + off, "\t"));
  const double bc = ParseReal(TextField(line, 4 + off, "\t"));
  const int64_t law = DragLawIndex(AsciiUpper(TextField(line, 5 + off, "\t")));
  if (!(calibre > 0)) return false;
  if (withGroup && !(weight >= 4)) return false;
  const int64_t group = withGroup ? ParseInteger(TextField(line, 1, "\t")) : CalibreGroup(calibre);
  return AddProjectileRecord(group, name, StoreSingle(calibre), StoreSingle(weight), StoreSingle(bc), law);
}

// Reads the file's lines into new records at the end; returns how many were taken.
static int64_t ReadMergeLines(int handle, bool withGroup) {
  const int64_t start = ProjectileDb.DbCount;
  while (!FileAtEnd(handle)) {
    if (ProjectileDb.DbCount >= DbCapacity) break;  // no room at all: nothing more is stored
    const std::string line = TrimLineSpaces(TextFromFileBytes(FileReadLine(handle)));
    if (!line.empty() && line[0] != ';' && line[0] != '#') TakeMergeLine(line, withGroup);
    if (ProjectileDb.DbCount > DbAddLimit) break;
  }
  return ProjectileDb.DbCount - start;
}

int MergeProjectileDatabase(const std::string& path) {
  const int64_t tabs = CountFirstLineTabs(path);
  if (tabs == 0) return 0;
  const int h = FileOpenRead(path);
  if (h == 0) return 0;
  int64_t added = 0;
  if (tabs == 5 || tabs == 4) added = ReadMergeLines(h, tabs == 5);
  FileClose(h);

  const int64_t removed = RemoveDuplicateProjectiles();
  const int64_t fresh = added - removed;
  if (fresh <= 0) {
    ShowMessageBox(MergeTitle,
                   "Merge problem ...\r\n\r\nSome records to be merged already exist.\r\n\r\n"
                   " Duplicate records are not permitted!",
                   0);
    return 0;
  }
  // Saved before the success is reported: a database that could not be written is
  // not claimed as merged.
  if (!SaveProjectileDb()) {
    ShowMessageBox(MergeTitle, "The merged database could not be saved to:\r\n" + ProjectileDbPath(), 8);
    LoadProjectileDb();
    return 0;
  }
  ShowMessageBox(MergeTitle,
                 "Database additions merged successfully.\r\n\r\n" + FormatRealShort(static_cast<double>(fresh)) +
                     " New record" + (fresh > 1 ? "s" : "") + " added.",
                 0);
  LoadProjectileDb();
  return 1;
}
