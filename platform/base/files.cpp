#include "platform/base/files.h"

#include "platform/base/keyvalue.h"
#include "platform/base/message.h"
#include "platform/base/text.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <ctime>
#include <unistd.h>

// ---- The table of open files ---------------------------------------------------

namespace {

struct OpenFile {
  bool used = false;
  bool writing = false;
  bool failed = false;    // a write went wrong: the new version is discarded at close
  std::string why;        // the reason of that first failure
  std::string named;      // how a reason names the file written (PlaceOfTarget)
  int fd = -1;            // the temporary file of a write handle
  std::string target;     // where the new version goes
  std::string temp;       // the temporary file beside it
  std::string data;       // the whole content of a read handle
  size_t pos = 0;         // read position in data
  bool pieces = false;    // a read handle of FileOpenPieces: fd is the open file
};

std::vector<OpenFile> OpenFiles;

OpenFile* FindFile(int handle) {
  if (handle < 1 || handle > static_cast<int>(OpenFiles.size())) return nullptr;
  OpenFile& f = OpenFiles[static_cast<size_t>(handle - 1)];
  return f.used ? &f : nullptr;
}

int NewFileHandle() {
  for (size_t i = 0; i < OpenFiles.size(); ++i)
    if (!OpenFiles[i].used) {
      OpenFiles[i] = OpenFile{};
      OpenFiles[i].used = true;
      return static_cast<int>(i + 1);
    }
  OpenFiles.push_back(OpenFile{});
  OpenFiles.back().used = true;
  return static_cast<int>(OpenFiles.size());
}

// The name of every temporary file a write goes through starts so, six random
// characters follow.
constexpr const char* WriteTemporaryPrefix = ".tolv-write-";

// The mode bits new files get: 0666 less the process's umask, read once.
mode_t NewFileMode() {
  static const mode_t mode = [] {
    const mode_t mask = umask(0);
    umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
  }();
  return mode;
}

// What is left of a simulated disk (SimulateDiskSpace); negative: no limit.
int64_t SimulatedSpace = -1;

bool WriteAll(int fd, const char* p, size_t n) {
  while (n > 0) {
    size_t chunk = n;
    if (SimulatedSpace >= 0) {
      if (SimulatedSpace == 0) {
        errno = ENOSPC;
        return false;
      }
      chunk = std::min(n, static_cast<size_t>(SimulatedSpace));
    }
    const ssize_t w = ::write(fd, p, chunk);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (SimulatedSpace >= 0) SimulatedSpace -= w;
    p += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

// A rename is only durable once the folder itself is on disk.
void SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// A file the user made read-only is not replaced, even where the folder would allow
// the rename. No write bit at all counts as read-only for the administrator too.
bool MayReplace(const std::string& path, const struct stat& st) {
  if ((st.st_mode & 0222) == 0) {
    errno = EACCES;
    return false;
  }
  return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

// Notes why a write failed, in the system's words, after the words naming what they
// concern when that is not the file written itself (the caller's message names that
// file already). Always false, so that a failing step can return through it.
bool FailWrite(std::string* why, const std::string& what, const std::string& reason) {
  if (why) *why = what.empty() ? reason : what + ": " + reason;
  return false;
}

bool FailWrite(std::string* why, const std::string& what, int error) {
  return FailWrite(why, what, std::strerror(error));
}

// What is in a file's place that is no file: the system has no error of its own for
// it, since such a thing is never opened or replaced.
const char* NotAFileReason(mode_t mode) {
  if (S_ISFIFO(mode)) return "Is a FIFO (named pipe), not a file";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "Is a device, not a file";
  if (S_ISSOCK(mode)) return "Is a socket, not a file";
  return "Is not a regular file";
}

// Where a write to path goes: the file a symbolic link leads to, else path itself.
std::string WriteTarget(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
  char resolved[PATH_MAX];
  return ::realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

// True when what is at target may not be replaced by a new file: a folder, anything
// but a regular file (never opened) or a read-only file; why then says so, after the
// words named (PlaceOfTarget). False when nothing is there or the file may be replaced.
bool ReplaceRefused(const std::string& target, const std::string& named, std::string* why) {
  struct stat st {};
  if (::stat(target.c_str(), &st) != 0) return false;
  if (S_ISDIR(st.st_mode)) {
    FailWrite(why, named, EISDIR);
  } else if (!S_ISREG(st.st_mode)) {
    FailWrite(why, named, NotAFileReason(st.st_mode));
  } else if (!MayReplace(target, st)) {
    // the rename would replace it anyway: refused as a plain open would be
    FailWrite(why, named, errno);
    errno = EACCES;
  } else {
    return false;
  }
  return true;
}

// How a reason names the file a write to path goes to: not at all when that is path
// itself, else "A link to <target>".
std::string PlaceOfTarget(const std::string& path, const std::string& target) {
  return target == path ? "" : "A link to " + target;
}

// The folder the temporary of a write to target is made in.
std::string WriteFolder(const std::string& target) {
  const std::string folder = FolderPart(target);
  return folder.empty() ? std::string("./") : folder;
}

// How a reason names that folder: "Its folder" when it is the folder of path itself,
// else (a link's target elsewhere) "The folder <folder> of the link's target".
std::string PlaceOfFolder(const std::string& path, const std::string& target) {
  const std::string folder = WriteFolder(target);
  return folder == WriteFolder(path) ? "Its folder" : "The folder " + folder + " of the link's target";
}

}  // namespace

// ---- Links in the program's own folder ------------------------------------------

namespace {

// The program's own folder tree (SetProgramFolder); "" for none.
std::string ProgramFolder;

}  // namespace

void SetProgramFolder(const std::string& folder) { ProgramFolder = folder; }

// True when text is a file the program can take as its own for use: an empty one
// (nothing but a byte-order mark and blank lines in a key = value file), or one from
// which the key = value reader takes one of the file's own keys.
static bool OwnText(const std::string& text, FileUse use) {
  if (text.empty()) return true;
  return use.ownKeys != nullptr && (TrimSpaces(ReplaceText(text, "\xEF\xBB\xBF", "")).empty() ||
                                    TakesOwnKey(text, use.ownKeys));
}

std::string ForeignLinkTarget(const std::string& path, FileUse use) {
  if (use.chosen || ProgramFolder.empty() || path.compare(0, ProgramFolder.size(), ProgramFolder) != 0) return "";
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return "";
  if (::stat(path.c_str(), &st) != 0) return "";  // leads nowhere: there is no file to keep
  std::string text;
  if (ReadFileBytes(path, text, KeyValueFileLimit) && OwnText(text, use)) return "";
  return WriteTarget(path);
}

std::string ChosenFileTarget(const std::string& path) {
  std::string at = path;
  // as the system follows links: at most 40 on the way
  for (int hops = 0; hops < 40; ++hops) {
    const std::string to = LinkTarget(at);
    if (to.empty()) break;
    at = to.front() == '/' ? to : FolderPart(at) + to;
  }
  if (at == path) return path;
  char resolved[PATH_MAX];
  if (::realpath(at.c_str(), resolved)) return resolved;
  // nothing there yet: the file is made in the folder the last link names
  const std::string folder = FolderPart(at);
  if (folder.empty() || !::realpath(folder.c_str(), resolved)) return at;
  const std::string real = resolved;
  return (real.back() == '/' ? real : real + "/") + FileNamePart(at);
}

// Where a write to path for use goes: for a file the user chose, the file links lead to
// (ChosenFileTarget); else the file an existing link leads to, or path itself.
static std::string TargetFor(const std::string& path, FileUse use) {
  return use.chosen ? ChosenFileTarget(path) : WriteTarget(path);
}

// A link in the program's folder to a file not its own is never written through: the
// write is refused, with why naming the link's target. A file the user chose whose
// links go round in a circle has no target to write.
static bool ForeignLinkRefused(const std::string& path, const std::string& target, FileUse use,
                               std::string* why) {
  struct stat st {};
  if (use.chosen && ::lstat(target.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
    return !FailWrite(why, "", ELOOP);
  const std::string foreign = ForeignLinkTarget(path, use);
  return !foreign.empty() && !FailWrite(why, "A link to " + foreign, "Not a file of TOLV");
}

// ---- Queries -------------------------------------------------------------

int64_t QueryFileSize(const std::string& path) {
  struct stat st {};
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return -1;
  if (S_ISDIR(st.st_mode)) return -2;
  if (!S_ISREG(st.st_mode)) return -1;
  return static_cast<int64_t>(st.st_size);
}

bool QueryFileStamp(const std::string& path, FileStamp& stamp) {
  stamp = FileStamp{};
  struct stat st {};
  if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  stamp.device = static_cast<int64_t>(st.st_dev);
  stamp.inode = static_cast<int64_t>(st.st_ino);
  stamp.size = static_cast<int64_t>(st.st_size);
  stamp.modifiedSeconds = static_cast<int64_t>(st.st_mtim.tv_sec);
  stamp.modifiedNanoseconds = static_cast<int64_t>(st.st_mtim.tv_nsec);
  stamp.changedSeconds = static_cast<int64_t>(st.st_ctim.tv_sec);
  stamp.changedNanoseconds = static_cast<int64_t>(st.st_ctim.tv_nsec);
  return true;
}

bool PathTaken(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::lstat(path.c_str(), &st) == 0;
}

std::string NotAFileText(const std::string& path) {
  struct stat st {};
  if (path.empty() || ::stat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return "";
  if (S_ISDIR(st.st_mode)) return std::strerror(EISDIR);
  return NotAFileReason(st.st_mode);
}

std::string UnreadFileReason(const std::string& path, int64_t byteLimit, FileUse use) {
  const int64_t size = QueryFileSize(path);
  if (size == -2) return "a folder has that name";
  if (size < 0) return "it is no regular file";
  const std::string foreign = ForeignLinkTarget(path, use);
  if (!foreign.empty()) return "it is a link to " + foreign + ", not a file of TOLV";
  if (size > byteLimit) return "it is larger than " + FormatInteger(byteLimit >> 20) + " MiB";
  return "no permission to read it";
}

// The path of what is at path itself: without a final "/", which would lead through a
// link to its target.
static std::string PathItself(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

static int64_t SecondsSince(const struct stat& st) {
  return std::max<int64_t>(0, static_cast<int64_t>(::time(nullptr) - st.st_mtime));
}

int64_t SecondsSinceChange(const std::string& path) {
  struct stat st {};
  if (path.empty() || ::lstat(PathItself(path).c_str(), &st) != 0) return -1;
  return SecondsSince(st);
}

int64_t FolderAgeSeconds(const std::string& path) {
  struct stat st {};
  if (path.empty() || ::lstat(PathItself(path).c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return -1;
  return SecondsSince(st);
}

bool FileIsReadOnly(const std::string& path) {
  struct stat st {};
  if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  return !MayReplace(path, st);
}

std::string WriteBlockedReason(const std::string& path, FileUse use) {
  std::string why;
  if (path.empty()) return std::strerror(ENOENT);
  if (path.back() == '/') return std::strerror(EISDIR);
  const std::string target = TargetFor(path, use);
  struct stat st {};
  if (ReplaceRefused(target, PlaceOfTarget(path, target), &why) || ForeignLinkRefused(path, target, use, &why))
    return why;
  if (::stat(target.c_str(), &st) != 0 && errno != ENOENT) {
    FailWrite(&why, PlaceOfTarget(path, target), errno);
    return why;
  }
  // new or replaced, the file is written through a temporary the folder must let be made
  const std::string folder = WriteFolder(target);
  if (::stat(folder.c_str(), &st) != 0 || ::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0)
    FailWrite(&why, PlaceOfFolder(path, target), errno);
  return why;
}

// ---- Writing ------------------------------------------------------------------

int FileCreate(const std::string& path, std::string* why, FileUse use) {
  if (path.empty() || path.back() == '/') {
    FailWrite(why, "", path.empty() ? ENOENT : EISDIR);
    return 0;
  }
  // writing through a symbolic link updates the file it points at (in the program's
  // folder only a file of its own, or one the user chose)
  const std::string target = TargetFor(path, use);
  const std::string named = PlaceOfTarget(path, target);
  if (ReplaceRefused(target, named, why) || ForeignLinkRefused(path, target, use, why)) return 0;
  struct stat st {};
  const mode_t mode = ::stat(target.c_str(), &st) == 0 ? (st.st_mode & 07777) : NewFileMode();
  const std::string folder = FolderPart(target);
  RemoveStaleWriteTemporaries(folder);
  std::string temp = WriteFolder(target) + WriteTemporaryPrefix + "XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) {
    FailWrite(why, PlaceOfFolder(path, target), errno);
    return 0;
  }
  ::fchmod(fd, mode);
  const int h = NewFileHandle();
  OpenFile& f = OpenFiles[static_cast<size_t>(h - 1)];
  f.writing = true;
  f.fd = fd;
  f.target = target;
  f.named = named;
  f.temp = temp;
  return h;
}

bool FileWriteBytes(int handle, const void* data, size_t size) {
  OpenFile* f = FindFile(handle);
  if (!f || !f->writing) return false;
  if (f->failed) return false;
  if (size > 0 && !WriteAll(f->fd, static_cast<const char*>(data), size)) {
    f->failed = true;
    FailWrite(&f->why, f->named, errno);
  }
  return !f->failed;
}

bool FileWriteText(int handle, const std::string& text) { return FileWriteBytes(handle, text.data(), text.size()); }

bool FileWriteLine(int handle, const std::string& text, int format) {
  std::string line = format == TextSingleByte ? Utf8ToLatin1(text) : text;
  line += '\n';
  return FileWriteBytes(handle, line.data(), line.size());
}

void FileAbandon(int handle) {
  OpenFile* f = FindFile(handle);
  if (!f) return;
  if (f->writing) {
    ::close(f->fd);
    ::unlink(f->temp.c_str());
  }
  if (f->pieces) ::close(f->fd);
  *f = OpenFile{};
}

bool FileClose(int handle, std::string* why) {
  OpenFile* f = FindFile(handle);
  if (!f) return false;
  if (!f->writing) {
    if (f->pieces) ::close(f->fd);
    *f = OpenFile{};
    return true;
  }
  bool ok = !f->failed;
  if (ok && ::fsync(f->fd) != 0) ok = FailWrite(&f->why, f->named, errno);
  if (::close(f->fd) != 0 && ok) ok = FailWrite(&f->why, f->named, errno);
  if (ok && ::rename(f->temp.c_str(), f->target.c_str()) != 0) ok = FailWrite(&f->why, f->named, errno);
  if (ok) SyncFolder(FolderPart(f->target));
  else ::unlink(f->temp.c_str());
  if (!ok && why) *why = f->why;
  *f = OpenFile{};
  return ok;
}

int RemoveStaleWriteTemporaries(const std::string& folder, int64_t minAgeSeconds) {
  if (folder.empty()) return 0;
  const std::string base = folder.back() == '/' ? folder : folder + "/";
  const time_t now = ::time(nullptr);
  int removed = 0;
  for (const FolderEntry& e : ListFolder(base, WriteTemporaryNames)) {
    struct stat st {};
    const std::string path = base + e.name;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    if (static_cast<int64_t>(now - st.st_mtime) < minAgeSeconds) continue;
    if (::unlink(path.c_str()) == 0) ++removed;
  }
  return removed;
}

bool WriteFileBytes(const std::string& path, const void* data, size_t size, std::string* why, FileUse use) {
  const int h = FileCreate(path, why, use);
  if (!h) return false;
  FileWriteBytes(h, data, size);
  return FileClose(h, why);
}

bool WriteFileBytes(const std::string& path, const std::string& bytes, std::string* why, FileUse use) {
  return WriteFileBytes(path, bytes.data(), bytes.size(), why, use);
}

std::string SystemReason(const std::string& why) {
  const size_t at = why.rfind(": ");
  return at == std::string::npos ? why : why.substr(at + 2);
}

bool SaveExportText(const std::string& path, const std::string& text, const std::string& title,
                    const std::string& notWritten, int flags) {
  std::string why;
  if (WriteFileBytes(path, text, &why, UsersChoice)) return true;
  ShowMessageBox(title, notWritten + "\r" + why, flags);
  return false;
}

std::string ThroughLinkNote(const std::string& path) {
  return ChosenFileTarget(path) == path ? "" : "\r(through the link " + path + ")";
}

std::string SavedAsText(const std::string& path) {
  return "Saved as:\r" + ChosenFileTarget(path) + ThroughLinkNote(path);
}

void SimulateDiskSpace(int64_t bytes) { SimulatedSpace = bytes < 0 ? -1 : bytes; }

// ---- Replacing a file itself, never through a link --------------------------

std::string WriteTemporaryFor(const std::string& path, const std::string& bytes, std::string* why,
                              const std::string& name) {
  if (path.empty() || path.back() == '/') {
    FailWrite(why, "", path.empty() ? ENOENT : EISDIR);
    return "";
  }
  struct stat st {};
  const mode_t mode =
      ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? ((st.st_mode & 07777) | S_IWUSR) : NewFileMode();
  std::string temp = WriteFolder(path) + name + "XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) {
    FailWrite(why, "Its folder", errno);
    return "";
  }
  ::fchmod(fd, mode);
  bool ok = WriteAll(fd, bytes.data(), bytes.size()) || FailWrite(why, "", errno);
  if (ok && ::fsync(fd) != 0) ok = FailWrite(why, "", errno);
  if (::close(fd) != 0 && ok) ok = FailWrite(why, "", errno);
  if (ok) return temp;
  ::unlink(temp.c_str());
  return "";
}

bool PlaceTemporary(const std::string& temp, const std::string& path, std::string* why) {
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    FailWrite(why, "", errno);
    ::unlink(temp.c_str());
    return false;
  }
  SyncFolder(WriteFolder(path));
  return true;
}

std::string PlaceTemporaryAtFreeName(const std::string& temp, const std::function<std::string(int64_t n)>& nameFor,
                                     std::string* why) {
  for (int64_t n = 1; n <= 9999; ++n) {
    const std::string name = nameFor(n);
    if (name.empty()) continue;
    if (RenameFile(temp, name)) {
      SyncFolder(WriteFolder(name));
      return name;
    }
    if (errno != EEXIST) {
      FailWrite(why, "", errno);
      ::unlink(temp.c_str());
      return "";
    }
  }
  if (why) *why = "no free name for it";
  ::unlink(temp.c_str());
  return "";
}

std::string NumberedNameBeside(const std::string& path, const std::string& what, const std::string& n) {
  const std::string ext = ExtensionPart(path);
  return FileNamePart(path, NameWithoutExtension) + " (" + what + " " + n + ")" + (ext.empty() ? "" : "." + ext);
}

// NumberedNameBeside(path, what, n) with its folder and mark after it when neither it nor
// it without the mark takes a file; else "".
static std::string FreeNumberedName(const std::string& path, const std::string& what, const std::string& mark,
                                    int64_t n) {
  const std::string name = FolderPart(path) + NumberedNameBeside(path, what, FormatInteger(n));
  return PathTaken(name) || (!mark.empty() && PathTaken(name + mark)) ? std::string() : name + mark;
}

std::string PlaceTemporaryBeside(const std::string& temp, const std::string& path, const std::string& what,
                                 const std::string& mark, std::string* why) {
  return PlaceTemporaryAtFreeName(temp, [&](int64_t n) { return FreeNumberedName(path, what, mark, n); }, why);
}

std::string FreeNameBeside(const std::string& path, const std::string& what, const std::string& mark,
                           const std::function<bool(const std::string&)>& taken) {
  for (int64_t n = 1; n <= 9999; ++n) {
    const std::string name = FreeNumberedName(path, what, mark, n);
    if (!name.empty() && !(taken && taken(name.substr(0, name.size() - mark.size())))) return name;
  }
  return "";
}

std::string Unmarked(const std::string& marked) {
  if (!marked.ends_with(KeptMark)) return marked;
  const std::string plain = marked.substr(0, marked.size() - std::strlen(KeptMark));
  if (!PathTaken(plain)) return plain;
  // "<name> (<what> <n>).<extension>": the next free name of its kind beside "<name>.<extension>"
  const std::string ext = ExtensionPart(plain);
  const std::string bare = ext.empty() ? plain : plain.substr(0, plain.size() - ext.size() - 1);
  const size_t open = bare.rfind(" ("), space = bare.rfind(' ');
  if (!bare.ends_with(")") || open == std::string::npos || open < FolderPart(bare).size() || space <= open + 2)
    return "";
  const std::string beside = bare.substr(0, open) + (ext.empty() ? "" : "." + ext);
  const std::string free = FreeNameBeside(beside, bare.substr(open + 2, space - open - 2), KeptMark);
  return free.substr(0, free.size() - (free.empty() ? 0 : std::strlen(KeptMark)));
}

bool LinkFileAs(const std::string& from, const std::string& to, std::string* why) {
  // flags 0: a symbolic link at from is linked itself, not followed
  if (::linkat(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), 0) != 0) return FailWrite(why, "", errno);
  SyncFolder(WriteFolder(to));
  return true;
}

std::string LinkTarget(const std::string& path) {
  char target[PATH_MAX];
  const ssize_t n = path.empty() ? -1 : ::readlink(path.c_str(), target, sizeof target);
  return n < 0 ? std::string() : std::string(target, static_cast<size_t>(n));
}

// ---- Reading --------------------------------------------------------------

// Opens a regular file for reading; -1 for anything else. The open never waits: a
// FIFO or a device in a file's place would otherwise block until a writer comes.
static int OpenRegularFile(const std::string& path, struct stat& st) {
  if (path.empty()) return -1;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return -1;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return -1;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

bool ReadFileBytes(const std::string& path, std::string& bytes, int64_t maxBytes) {
  bytes.clear();
  struct stat st {};
  const int fd = OpenRegularFile(path, st);
  if (fd < 0) return false;
  if (st.st_size > maxBytes) {
    ::close(fd);
    return false;
  }
  bytes.reserve(static_cast<size_t>(st.st_size));
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 || static_cast<int64_t>(bytes.size()) + n > maxBytes) {
      ::close(fd);
      bytes.clear();
      return false;
    }
    if (n == 0) break;
    bytes.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return true;
}

bool ReadFileHead(const std::string& path, std::string& bytes, size_t count) {
  bytes.clear();
  struct stat st {};
  const int fd = OpenRegularFile(path, st);
  if (fd < 0) return false;
  bytes.resize(count);
  size_t got = 0;
  while (got < count) {
    const ssize_t n = ::read(fd, bytes.data() + got, count - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      bytes.clear();
      return false;
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  ::close(fd);
  bytes.resize(got);
  return true;
}

static bool StartsWithBom(const std::string& s) { return s.compare(0, 3, "\xEF\xBB\xBF") == 0; }

int FileOpenRead(const std::string& path) {
  std::string bytes;
  if (!ReadFileBytes(path, bytes)) return 0;
  const int h = NewFileHandle();
  OpenFile& f = OpenFiles[static_cast<size_t>(h - 1)];
  f.data = std::move(bytes);
  f.pos = StartsWithBom(f.data) ? 3 : 0;
  return h;
}

int FileOpenPieces(const std::string& path) {
  struct stat st {};
  const int fd = OpenRegularFile(path, st);
  if (fd < 0) return 0;
  const int h = NewFileHandle();
  OpenFile& f = OpenFiles[static_cast<size_t>(h - 1)];
  f.pieces = true;
  f.fd = fd;
  return h;
}

int64_t FileReadPiece(int handle, void* data, size_t size) {
  OpenFile* f = FindFile(handle);
  if (!f || !f->pieces) return -1;
  for (;;) {
    const ssize_t n = ::read(f->fd, data, size);
    if (n >= 0) return static_cast<int64_t>(n);
    if (errno != EINTR) return -1;
  }
}

// The line starting at pos; moves pos past its end (CR, LF or CR LF).
static std::string TakeLine(const std::string& data, size_t& pos) {
  const size_t end = data.find_first_of("\r\n", pos);
  if (end == std::string::npos) {
    std::string line = data.substr(pos);
    pos = data.size();
    return line;
  }
  std::string line = data.substr(pos, end - pos);
  pos = end + 1;
  if (data[end] == '\r' && pos < data.size() && data[pos] == '\n') ++pos;
  return line;
}

std::string FileReadLine(int handle) {
  OpenFile* f = FindFile(handle);
  if (!f || f->writing || f->pos >= f->data.size()) return "";
  return TakeLine(f->data, f->pos);
}

bool FileAtEnd(int handle) {
  OpenFile* f = FindFile(handle);
  return !f || f->writing || f->pos >= f->data.size();
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t pos = StartsWithBom(text) ? 3 : 0;
  while (pos < text.size()) lines.push_back(TakeLine(text, pos));
  return lines;
}

// ---- Copy, rename, remove, folders -----------------------------------------

bool CopyFileTo(const std::string& from, const std::string& to, std::string* why, FileUse use) {
  struct stat st {};
  const int in = OpenRegularFile(from, st);
  if (in < 0) return FailWrite(why, from, "could not be read");
  const int out = FileCreate(to, why, use);
  if (!out) {
    ::close(in);
    return false;
  }
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(in, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      FailWrite(why, from, errno);
      ::close(in);
      FileAbandon(out);
      return false;
    }
    if (n == 0 || !FileWriteBytes(out, buf, static_cast<size_t>(n))) break;
  }
  ::close(in);
  // after a failed write the handle holds its reason and FileClose discards the copy
  return FileClose(out, why);
}

bool RenameFile(const std::string& from, const std::string& to, bool replace) {
  if (from.empty() || to.empty()) return false;
  if (replace) return ::rename(from.c_str(), to.c_str()) == 0;
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // File systems without the no-replace flag: look first (a small race is accepted).
  struct stat st {};
  if (::lstat(to.c_str(), &st) == 0) {
    errno = EEXIST;
    return false;
  }
  return ::rename(from.c_str(), to.c_str()) == 0;
}

bool RemoveFile(const std::string& path) {
  struct stat st {};
  if (path.empty() || ::lstat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
  return ::unlink(path.c_str()) == 0;
}

bool MakeFolder(const std::string& path) {
  if (path.empty()) return false;
  if (::mkdir(path.c_str(), 0777) == 0) return true;
  return QueryFileSize(path) == -2;
}

std::string MakeUniqueFolder(const std::string& prefix) {
  if (prefix.empty()) return "";
  std::string path = prefix + "XXXXXX";
  if (::mkdtemp(path.data()) == nullptr) return "";
  return path + "/";
}

bool MakeFolderPath(const std::string& path) {
  if (path.empty()) return false;
  for (size_t at = path.find('/', 1); at != std::string::npos; at = path.find('/', at + 1))
    if (at > 0 && path[at - 1] != '/') MakeFolder(path.substr(0, at));
  return MakeFolder(path);
}

// ---- Locks that mark a folder in use -----------------------------------------

// The lock on what open finds at path with these flags.
static int LockOpening(const std::string& path, int flags, bool* held) {
  if (held != nullptr) *held = false;
  if (path.empty()) return -1;
  const int fd = ::open(PathItself(path).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | flags);
  if (fd < 0) return -1;
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return fd;
  const int error = errno;
  ::close(fd);
  if (held != nullptr) *held = error == EWOULDBLOCK;
  errno = error;
  return -1;
}

int LockFolder(const std::string& path, bool* held) { return LockOpening(path, O_DIRECTORY, held); }

void UnlockFolder(int lock) {
  if (lock >= 0) ::close(lock);  // closing the opening gives up its lock
}

int LockFile(const std::string& path, bool* held) { return LockOpening(path, O_NONBLOCK, held); }  // a FIFO there never blocks

bool OtherProcessRuns(int64_t process) {
  if (process <= 0 || process > INT_MAX || process == ::getpid()) return false;
  return ::kill(static_cast<pid_t>(process), 0) == 0 || errno == EPERM;
}

int MakeLockedFile(const std::string& path) {
  if (path.empty()) return -1;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, NewFileMode());
  if (fd >= 0) ::flock(fd, LOCK_EX | LOCK_NB);  // where the system keeps no locks, the file is made unlocked
  return fd;
}

// ---- Folder listing ---------------------------------------------------------

bool MatchNamePattern(const std::string& name, const std::string& pattern) {
  if (pattern.empty()) return true;
  // Iterative wildcard match with one back-tracking point for the last "*".
  size_t n = 0, p = 0, starP = std::string::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
      ++n;
      ++p;
    } else if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (starP != std::string::npos) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

std::vector<FolderEntry> ListFolder(const std::string& folder, const std::string& pattern) {
  std::vector<FolderEntry> entries;
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return entries;
  std::string base = folder;
  if (!base.empty() && base.back() != '/') base += '/';
  while (const dirent* d = ::readdir(dir)) {
    const std::string name = d->d_name;
    if (name == "." || name == ".." || !MatchNamePattern(name, pattern)) continue;
    FolderEntry e;
    e.name = name;
    struct stat st {};
    if (::stat((base + name).c_str(), &st) == 0) {
      if (S_ISREG(st.st_mode)) {
        e.type = EntryFile;
        e.size = static_cast<int64_t>(st.st_size);
      } else if (S_ISDIR(st.st_mode)) {
        e.type = EntryFolder;
      }
    }
    entries.push_back(e);
  }
  ::closedir(dir);
  std::stable_sort(entries.begin(), entries.end(),
                   [](const FolderEntry& a, const FolderEntry& b) { return CompareUtf16(a.name, b.name) < 0; });
  return entries;
}

namespace {
struct Listing {
  bool used = false;
  std::vector<FolderEntry> entries;
  size_t next = 0;  // entries[next - 1] is the current one once NextFolderEntry ran
};
std::vector<Listing> Listings;

Listing* FindListing(int handle) {
  if (handle < 1 || handle > static_cast<int>(Listings.size())) return nullptr;
  Listing& l = Listings[static_cast<size_t>(handle - 1)];
  return l.used ? &l : nullptr;
}

const FolderEntry* CurrentEntry(int handle) {
  const Listing* l = FindListing(handle);
  if (!l || l->next == 0 || l->next > l->entries.size()) return nullptr;
  return &l->entries[l->next - 1];
}
}  // namespace

int BeginFolderListing(const std::string& folder, const std::string& pattern) {
  if (QueryFileSize(folder) != -2) return 0;
  size_t i = 0;
  while (i < Listings.size() && Listings[i].used) ++i;
  if (i == Listings.size()) Listings.emplace_back();
  Listings[i].used = true;
  Listings[i].entries = ListFolder(folder, pattern);
  Listings[i].next = 0;
  return static_cast<int>(i + 1);
}

bool NextFolderEntry(int listing) {
  Listing* l = FindListing(listing);
  if (!l || l->next > l->entries.size()) return false;
  ++l->next;
  return l->next <= l->entries.size();
}

int FolderEntryType(int listing) {
  const FolderEntry* e = CurrentEntry(listing);
  return e ? e->type : EntryOther;
}

std::string FolderEntryName(int listing) {
  const FolderEntry* e = CurrentEntry(listing);
  return e ? e->name : "";
}

int64_t FolderEntrySize(int listing) {
  const FolderEntry* e = CurrentEntry(listing);
  return e ? e->size : 0;
}

void EndFolderListing(int listing) {
  if (Listing* l = FindListing(listing)) *l = Listing{};
}

// ---- Well-known folders and path parts --------------------------------------

static std::string WithSlash(std::string path) {
  if (path.empty() || path.back() != '/') path += '/';
  return path;
}

std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  if (home && *home) return WithSlash(home);
  const passwd* pw = ::getpwuid(::getuid());
  if (pw && pw->pw_dir && *pw->pw_dir) return WithSlash(pw->pw_dir);
  return "/";
}

// The folder the XDG user-folder file names for key ("" when none).
static std::string XdgUserFolder(const std::string& key) {
  const std::string home = HomeFolder();
  const char* config = std::getenv("XDG_CONFIG_HOME");
  const std::string file = (config && *config ? WithSlash(config) : home + ".config/") + "user-dirs.dirs";
  std::string text;
  if (!ReadFileBytes(file, text, 1 << 20)) return "";
  for (const std::string& raw : SplitLines(text)) {
    const std::string line = TrimSpaces(raw);
    if (line.compare(0, key.size() + 1, key + "=") != 0) continue;
    std::string value = line.substr(key.size() + 1);
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    if (value.compare(0, 6, "$HOME/") == 0) value = home + value.substr(6);
    else if (value == "$HOME") value = home;
    if (value.empty() || value[0] != '/') return "";
    return WithSlash(value);
  }
  return "";
}

std::string UserFolder(int which) {
  static const char* const keys[] = {"XDG_DESKTOP_DIR", "XDG_DOCUMENTS_DIR", "XDG_DOWNLOAD_DIR"};
  static const char* const names[] = {"Desktop/", "Documents/", "Downloads/"};
  const std::string home = HomeFolder();
  if (which < 0 || which > 2) return home;
  const std::string xdg = XdgUserFolder(keys[which]);
  if (!xdg.empty() && QueryFileSize(xdg) == -2) return xdg;
  const std::string plain = home + names[which];
  if (QueryFileSize(plain) == -2) return plain;
  return home;
}

std::string TempFolder() {
  const char* tmp = std::getenv("TMPDIR");
  if (tmp && *tmp && QueryFileSize(tmp) == -2) return WithSlash(tmp);
  return "/tmp/";
}

std::string FileNamePart(const std::string& path, int mode) {
  const size_t slash = path.rfind('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (mode == NameWithoutExtension) {
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0) name.resize(dot);
  }
  return name;
}

std::string FolderPart(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

std::string WithExtension(const std::string& path, const std::string& extension) {
  return FolderPart(path) + FileNamePart(path, NameWithoutExtension) + extension;
}

std::string ExtensionPart(const std::string& path) {
  const std::string name = FileNamePart(path);
  const size_t dot = name.rfind('.');
  return (dot == std::string::npos || dot == 0) ? "" : name.substr(dot + 1);
}
