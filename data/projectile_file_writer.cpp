// The one writer of the projectile database module: a complete new file put in a
// file's place through a rename, never through a link, the old version kept whole
// while it matters.
#include <cerrno>
#include <cstring>

#include "data/projectile_file.h"
#include "platform/base/message.h"
#include "platform/base/text.h"

using namespace projectile_file;

ProjectileFileStepsRecord ProjectileFileSteps;

// Counts one file step; false when it must not run (stopped, as a kill, or failing).
static bool FileStep() {
  ProjectileFileStepsRecord& s = ProjectileFileSteps;
  if (!s.stopped) {
    ++s.done;
    s.stopped = s.stopAfter >= 0 && s.done > s.stopAfter;
    if (!s.stopped && s.done != s.failAt) return true;
  }
  errno = EIO;  // a step made to fail fails as a broken disk would
  return false;
}

// A step of PutFile did not run: unless the work stopped (a kill leaves everything as
// it is), what the earlier steps did is undone. Always false.
static bool UndoPut(const std::string& temp, const std::string& path, const std::string& aside, bool moved,
             std::string& why) {
  if (why.empty()) why = std::strerror(errno);
  if (ProjectileFileSteps.stopped) return false;
  if (!temp.empty()) RemoveFile(temp);
  if (moved) {
    RenameFile(aside, path);
  } else if (!aside.empty()) {
    RemoveFile(aside);  // the old version's second name; path still has it
  }
  return false;
}

namespace projectile_file {

std::string FreeNameBeside(const std::string& path, const char* what) {
  const std::string stem = FolderPart(path) + FileNamePart(path, NameWithoutExtension) + " (" + what + " ";
  const std::string ext = ExtensionPart(path).empty() ? "" : "." + ExtensionPart(path);
  for (int64_t n = 1; n <= 9999; ++n) {
    const std::string name = stem + FormatInteger(n) + ")" + ext;
    if (!PathTaken(name)) return name;
  }
  return "";
}

bool PutFile(const std::string& path, const std::string& bytes, const std::string& aside, std::string& why) {
  why.clear();
  if (!FileStep()) return UndoPut("", path, "", false, why);
  const std::string temp = WriteTemporaryFor(path, bytes, &why);
  if (temp.empty()) return false;
  bool moved = false;
  if (!aside.empty()) {
    if (!FileStep()) return UndoPut(temp, path, "", false, why);
    if (!LinkFileAs(path, aside, &why)) {
      moved = RenameFile(path, aside);
      if (!moved) return UndoPut(temp, path, "", false, why);
      why.clear();
    }
  }
  if (!FileStep()) return UndoPut(temp, path, aside, moved, why);
  if (!PlaceTemporary(temp, path, &why)) return UndoPut("", path, aside, moved, why);
  return true;
}

void SayLinkKept(const std::string& path, const std::string& target, const std::string& aside, int64_t written) {
  ShowMessageBox("Projectile Database Link...",
                 "\rThe projectile database\r" + path + "\rwas a link to\r" + target +
                     "\rTOLV never writes through a link: it has kept the link as it is, as\r" + aside +
                     "\r(the file it leads to is left untouched) and has written " +
                     Counted(written, "record", "records") + " to\r" + path + ".",
                 8);
}

bool WriteLines(const std::string& path, const std::vector<std::string>& lines, const std::string& target,
                std::string& why) {
  const std::string aside = target.empty() ? std::string() : FreeNameBeside(path, "link");
  if (!target.empty() && aside.empty()) {
    why = "no free name beside it to keep the link under";
  } else if (PutFile(path, JoinedLines(lines), aside, why)) {
    LastRead() = {path, lines};
    DbFile.OwedPath.clear();
    if (!aside.empty()) SayLinkKept(path, target, aside, static_cast<int64_t>(lines.size()));
    return true;
  }
  DbFile.OwedPath = path;
  return false;
}

}  // namespace projectile_file
