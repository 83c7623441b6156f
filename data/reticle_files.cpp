// The pair changes of custom reticles through change folders, and the start-up that
// finishes or undoes what a crash left.
//
// A change folder holds, by fixed names: "new.png" and "new.txt" (the pair coming in),
// "old.png" and "old.txt" (the pair moved aside) and the note "change": "replace" or
// "delete", the reticle's base name, then the size and a hash of the bytes of each of
// the four as the change found it (the new pair in its folder, the old pair in the
// Config folder). The note is written once the new pair waits in the folder and before
// anything in the Config folder moves, so a folder without it changed nothing.
//
// Replace (also a plain add, with no old pair): old text aside, old picture aside, new
// picture in, new text in. The new text's move is the one that decides: while
// "new.txt" still waits, the change is undone (the new picture goes back to the folder,
// the old pair returns); once it has gone, only the folder is left to remove.
// Delete: text aside, then picture aside. Once the text is aside the change goes on,
// unless the picture cannot follow; then the text returns.
//
// Settling moves only the change's own files. A file in the Config folder is the
// change's own when it holds the bytes the note gives for a file of the change that has
// left the folder; the reticle's names are touched only while they hold nothing else. A
// pair added under the name after a kill, before the change was settled, so stays as it
// is, and the files the change would have brought back are kept under a free name
// (noted in the folder first, like a picture an import keeps aside) and said.
//
// A start settles a change folder with a note that no running copy holds once it has
// not changed for the minute of the working folders. The copy that makes a change holds
// its folder from before the note is written until the folder is gone, but a folder
// nobody holds may still be another copy's work: an older version's, which takes no
// locks, or one whose maker had no descriptor left for its lock.
#include "data/reticle_files.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <system_error>
#include <vector>

#include "data/paths.h"
#include "data/reticle_library.h"
#include "platform/base/files.h"
#include "platform/base/message.h"
#include "platform/base/text.h"

namespace {

constexpr const char* kNote = "change";
constexpr const char* kReplace = "replace";
constexpr const char* kDelete = "delete";

std::string ConfigPath(const std::string& name) { return AppPaths.ConfigFolder + name; }

// The working folders this copy made and holds, with their locks.
std::map<std::string, int> HeldFolders;

void HoldFolder(const std::string& folder) {
  const int lock = LockFolder(folder);
  if (lock >= 0) HeldFolders[folder] = lock;  // where the system keeps no locks, the age protects it
}

void ReleaseFolder(const std::string& folder) {
  const auto it = HeldFolders.find(folder);
  if (it == HeldFolders.end()) return;
  UnlockFolder(it->second);
  HeldFolders.erase(it);
}

void ReleaseAllFolders() {
  for (const auto& [folder, lock] : HeldFolders) UnlockFolder(lock);
  HeldFolders.clear();
}

// Notes the system's reason of a failed step in why, unless an earlier one is noted; false.
bool StepFailed(std::string* why, const std::string& reason) {
  if (why != nullptr && why->empty()) *why = reason;
  return false;
}

bool Move(const std::string& from, const std::string& to, bool replace = false, std::string* why = nullptr) {
  if (ReticleFileStep() && RenameFile(from, to, replace)) return true;
  return StepFailed(why, std::strerror(errno));
}

// The four files of a change by their names in its folder, in the order they leave the
// Config folder: a text before its picture, so that the library never meets a text
// without its picture. They come back in the reverse order.
struct ChangeFile {
  const char* name;  // in the change folder
  const char* ext;   // of the reticle's file in the Config folder
  bool old;          // of the pair the change replaces or deletes
};
constexpr int kChangeFileCount = 4;
constexpr ChangeFile kChangeFiles[kChangeFileCount] = {
    {"old.txt", ".txt", true}, {"old.png", ".png", true}, {"new.txt", ".txt", false}, {"new.png", ".png", false}};

// What a change folder's note says.
struct ChangeNote {
  std::string kind;
  std::string base;
  std::string sums[kChangeFileCount];  // FileSum of each of kChangeFiles as the change found it; "" none
};

// The size and a 64-bit FNV-1a hash of the bytes of the regular file at path, as one
// text ("1234 0123456789abcdef"); "" when nothing readable is there.
std::string FileSum(const std::string& path) {
  std::string bytes;
  if (!PathTaken(path) || !ReadFileBytes(path, bytes)) return std::string();
  uint64_t hash = 14695981039346656037ull;
  for (const unsigned char c : bytes) hash = (hash ^ c) * 1099511628211ull;
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
  return FormatInteger(static_cast<int64_t>(bytes.size())) + " " + hex;
}

// Notes the change with the sums of the files it is about to move: the new pair waiting
// in the folder, the old one in the Config folder.
bool WriteNote(const std::string& change, const char* kind, const std::string& base, std::string* why = nullptr) {
  if (!ReticleFileStep()) return StepFailed(why, std::strerror(errno));
  std::string text = std::string(kind) + "\n" + base + "\n";
  for (const ChangeFile& f : kChangeFiles) {
    const std::string sum = FileSum(f.old ? ConfigPath(base + f.ext) : change + f.name);
    if (!sum.empty()) text += std::string(f.name) + " " + sum + "\n";
  }
  std::string failed;
  if (WriteFileBytes(change + kNote, text, &failed)) return true;
  return StepFailed(why, SystemReason(failed));
}

// The two lines of a note a working folder holds; false when it holds no such note.
bool ReadNoteLines(const std::string& path, std::string& first, std::string& second) {
  std::string bytes;
  if (!ReadFileBytes(path, bytes, 4096)) return false;
  const size_t end = bytes.find('\n');
  if (end == std::string::npos || bytes.back() != '\n') return false;
  first = bytes.substr(0, end);
  second = bytes.substr(end + 1, bytes.size() - end - 2);
  return true;
}

// The note of a change folder; false when there is no usable note. A note of an earlier
// version has no sums: nothing in the Config folder is then taken for the change's own.
bool ReadNote(const std::string& change, ChangeNote& note) {
  std::string bytes;
  if (!ReadFileBytes(change + kNote, bytes, 4096) || bytes.empty() || bytes.back() != '\n') return false;
  const std::vector<std::string> lines = SplitLines(bytes);
  if (lines.size() < 2) return false;
  note.kind = lines[0];
  note.base = lines[1];
  for (size_t n = 2; n < lines.size(); ++n) {
    const size_t space = lines[n].find(' ');
    for (int i = 0; i < kChangeFileCount; ++i)
      if (space != std::string::npos && lines[n].substr(0, space) == kChangeFiles[i].name)
        note.sums[i] = lines[n].substr(space + 1);
  }
  return (note.kind == kReplace || note.kind == kDelete) && IsPlainReticleName(note.base);
}

// Moves whatever the Config folder holds of `base` into the change folder, text first.
bool MoveOldPairAside(const std::string& change, const std::string& base, std::string* why = nullptr) {
  for (const char* ext : {".txt", ".png"}) {
    const std::string path = ConfigPath(base + ext);
    if (PathTaken(path) && !Move(path, change + "old" + ext, false, why)) return false;
  }
  return true;
}

bool InFolder(const std::string& change, const ChangeFile& f) { return PathTaken(change + f.name); }

// True when the file at path, of the kind ext, holds the bytes the note gives for one of
// the change's files of that kind that has left the folder.
bool IsChangesOwn(const std::string& change, const ChangeNote& note, const std::string& path, const char* ext) {
  const std::string sum = FileSum(path);
  for (int i = 0; i < kChangeFileCount; ++i) {
    const ChangeFile& f = kChangeFiles[i];
    if (!sum.empty() && sum == note.sums[i] && std::strcmp(f.ext, ext) == 0 && !InFolder(change, f)) return true;
  }
  return false;
}

// True when the Config folder holds nothing under `name` but the change's own files.
bool HoldsOnlyChangesOwn(const std::string& change, const ChangeNote& note, const std::string& name) {
  for (const char* ext : {".png", ".txt"}) {
    const std::string path = ConfigPath(name + ext);
    if (PathTaken(path) && !IsChangesOwn(change, note, path, ext)) return false;
  }
  return true;
}

// Whether a file of the change ends in its folder: the new pair when the change is
// undone, the old one when it goes to its end.
bool EndsInFolder(const ChangeFile& f, bool back) { return f.old != back; }

// Takes the files that end in the folder out of the reticle's names, where the change's
// own bytes are, a text before its picture; false when one cannot be moved.
bool TakeOwnFilesOut(const std::string& change, const ChangeNote& note, bool back) {
  for (int i = 0; i < kChangeFileCount; ++i) {
    const ChangeFile& f = kChangeFiles[i];
    const std::string path = ConfigPath(note.base + f.ext);
    if (!EndsInFolder(f, back) || InFolder(change, f) || note.sums[i].empty() || FileSum(path) != note.sums[i])
      continue;
    if (!Move(path, change + f.name)) return false;
  }
  return true;
}

bool WaitsToGoBack(const std::string& change, bool back) {
  return std::any_of(std::begin(kChangeFiles), std::end(kChangeFiles),
                     [&](const ChangeFile& f) { return !EndsInFolder(f, back) && InFolder(change, f); });
}

// The free name the change's files that cannot take the reticle's own are kept under:
// the one noted in the folder, else the first aside name that holds nothing but the
// change's own files and leaves free the names of the files going there (a picture an
// import already kept aside there is joined by its text), noted before anything moves
// there. False when none can be had.
bool KeptName(const std::string& change, const ChangeNote& note, bool back, std::string& aside) {
  std::string label;
  if (ReadNoteLines(change + ReticleKeptNote, label, aside) && IsPlainReticleName(aside)) return true;
  aside = AsideReticleName(note.base, [&](const std::string& name) {
    for (const ChangeFile& f : kChangeFiles)
      if (!EndsInFolder(f, back) && InFolder(change, f) && PathTaken(ConfigPath(name + f.ext))) return false;
    return !PathTaken(ConfigPath(name + ReticleLoneTextSuffix)) && HoldsOnlyChangesOwn(change, note, name);
  });
  std::string why;
  return !aside.empty() && NoteKeptPicture(change, note.base, aside, why);
}

// Says which files of `base` a change cut short keeps under the name aside: the pair,
// the picture, or only the text, which is kept under a name the list skips. The note of
// the kept name goes once the box was answered (false while it stays, and with it the
// change folder: the next start says it again).
bool SayChangeKept(const std::string& change, const std::string& base, const std::string& aside) {
  std::string files;
  for (const char* ext : {".png", ".txt"})
    if (PathTaken(ConfigPath(aside + ext))) files += (files.empty() ? "" : " and ") + aside + ext;
  const std::string loneText = aside + ReticleLoneTextSuffix;
  const std::string cut = "A change of the reticle " + base + " was cut short, and other files named " + base +
                          " have come into the reticle folder since.\r\n";
  const bool said = !files.empty() || PathTaken(ConfigPath(loneText));
  if (!files.empty()) {
    ShowMessageBox("Reticle Files Kept", cut + base + " as it was before the change is kept as " + files + ".", 0);
  } else if (said) {
    ShowMessageBox("Reticle Files Kept",
                   cut + "Only the text of " + base + " as it was before the change could be kept, as " + loneText +
                       ": its picture is gone, so it is no reticle and the reticle list leaves it out.",
                   0);
  }
  if (said && !MessageAnswered()) return false;
  RemoveFile(change + ReticleKeptNote);
  return true;
}

// Where a file of the change goes under the kept name: a text whose picture is neither
// there nor still to come goes where the reticle list does not take it up (a text
// listed without its picture would say "Missing Image?" at every start).
std::string KeptPath(const std::string& change, const std::string& aside, const ChangeFile& f) {
  if (std::strcmp(f.ext, ".txt") != 0) return ConfigPath(aside + f.ext);
  for (const ChangeFile& picture : kChangeFiles)
    if (picture.old == f.old && std::strcmp(picture.ext, ".png") == 0 && InFolder(change, picture))
      return ConfigPath(aside + f.ext);
  return FileExists(ConfigPath(aside + ".png")) ? ConfigPath(aside + f.ext) : ConfigPath(aside + ReticleLoneTextSuffix);
}

// Puts the files that end in the Config folder there from the change folder, a picture
// before its text: under the reticle's own name when `home`, else under the kept name,
// which is then said.
bool PutFilesBack(const std::string& change, const ChangeNote& note, bool back, bool home) {
  const bool kept = PathTaken(change + ReticleKeptNote);
  if (!home && !kept && !WaitsToGoBack(change, back)) return true;
  std::string name = note.base;
  if (!home && !KeptName(change, note, back, name)) return false;
  for (int i = kChangeFileCount - 1; i >= 0; --i) {
    const ChangeFile& f = kChangeFiles[i];
    if (!EndsInFolder(f, back) && InFolder(change, f) &&
        !Move(change + f.name, home ? ConfigPath(name + f.ext) : KeptPath(change, name, f)))
      return false;
  }
  if (home) return true;
  if (FileSteps.stopped) return false;  // a killed copy says nothing: the next start does
  return SayChangeKept(change, note.base, name);
}

// Brings a change to one whole state: back while a replace's new text waits in the
// folder or a delete's text has not moved, else to its end. The reticle's names take
// part only while they hold nothing but the change's own files (and no name was kept
// for it before). True when the Config folder holds that state.
bool SettleChange(const std::string& change, const ChangeNote& note) {
  bool back = note.kind == kReplace ? PathTaken(change + "new.txt") : !PathTaken(change + "old.txt");
  const bool home = !PathTaken(change + ReticleKeptNote) && HoldsOnlyChangesOwn(change, note, note.base);
  if (home && !TakeOwnFilesOut(change, note, back)) {
    back = !back;  // a file that cannot leave turns the change the other way: a delete's text comes back
    if (!TakeOwnFilesOut(change, note, back)) return false;
  }
  return PutFilesBack(change, note, back, home);
}

// Brings the change of a folder with a note to its end or back; true when the Config
// folder holds one whole state again and the change folder is gone.
bool FinishChange(const std::string& change) {
  ChangeNote note;
  if (!ReadNote(change, note)) return false;
  // the note goes first, as part of the folder's removal: a folder cut half-way
  // through that removal must never be read again as a change to settle (its new
  // picture gone, the restored old one would be taken for it)
  return SettleChange(change, note) && RemoveFile(change + kNote) && RemoveReticleWorkFolder(change);
}

// True when a folder (or a link to one) is in the place of one of the pair's files:
// moved aside, it would be removed with everything in it.
bool FolderInPlace(const std::string& base) {
  return QueryFileSize(ConfigPath(base + ".png")) == -2 || QueryFileSize(ConfigPath(base + ".txt")) == -2;
}

// The path of a working folder without its final "/", so that a link in its place is
// the link itself and never the folder it leads to.
std::filesystem::path FolderItself(std::string folder) {
  while (!folder.empty() && folder.back() == '/') folder.pop_back();
  return std::filesystem::u8path(folder);
}

}  // namespace

bool ReticleFileStep() {
  if (FileStep()) return true;
  const int error = errno;
  if (FileSteps.stopped) ReleaseAllFolders();  // a killed copy holds nothing
  errno = error;
  return false;
}

std::string MakeReticleWorkFolder(const char* prefix) {
  if (AppPaths.ConfigFolder.empty() || !ReticleFileStep()) return "";
  const std::string folder = MakeUniqueFolder(ConfigPath(prefix));
  if (!folder.empty()) HoldFolder(folder);
  return folder;
}

void ReleaseReticleWorkFolder(const std::string& folder) { ReleaseFolder(folder); }

bool RemoveReticleWorkFolder(const std::string& folder) {
  bool gone = false;
  if (FolderAgeSeconds(folder) >= 0 && ReticleFileStep()) {
    std::error_code ec;
    std::filesystem::remove_all(FolderItself(folder), ec);
    gone = !PathTaken(FolderItself(folder).string());
  }
  ReleaseFolder(folder);
  return gone;
}

bool PutReticlePair(const std::string& staged, const std::string& base, std::string* why) {
  if (!IsPlainReticleName(base)) return StepFailed(why, std::strerror(EINVAL));
  if (FolderInPlace(base)) return StepFailed(why, std::strerror(EISDIR));
  const std::string change = MakeReticleWorkFolder(ReticleChangeFolderPrefix);
  if (change.empty()) return StepFailed(why, std::strerror(errno));
  const bool waiting = Move(staged + base + ".png", change + "new.png", false, why) &&
                       Move(staged + base + ".txt", change + "new.txt", false, why) &&
                       WriteNote(change, kReplace, base, why);
  if (!waiting) {
    if (!FileSteps.stopped) RemoveReticleWorkFolder(change);
    return false;
  }
  const bool in = MoveOldPairAside(change, base, why) &&
                  Move(change + "new.png", ConfigPath(base + ".png"), false, why) &&
                  Move(change + "new.txt", ConfigPath(base + ".txt"), false, why);
  FinishChange(change);
  return in;
}

bool DeleteReticlePair(const std::string& base) {
  if (!IsPlainReticleName(base) || FolderInPlace(base)) return false;
  const std::string change = MakeReticleWorkFolder(ReticleChangeFolderPrefix);
  if (change.empty()) return false;
  if (!WriteNote(change, kDelete, base)) {
    if (!FileSteps.stopped) RemoveReticleWorkFolder(change);
    return false;
  }
  MoveOldPairAside(change, base);
  FinishChange(change);
  return !PathTaken(ConfigPath(base + ".txt")) && !PathTaken(ConfigPath(base + ".png"));
}

bool NoteKeptPicture(const std::string& work, const std::string& label, const std::string& aside, std::string& why) {
  if (!ReticleFileStep()) return StepFailed(&why, std::strerror(errno));
  std::string failed;
  if (WriteFileBytes(work + ReticleKeptNote, label + "\n" + aside + "\n", &failed)) return true;
  return StepFailed(&why, SystemReason(failed));
}

bool SayNotedKeptPicture(const std::string& work) {
  std::string label, aside;
  const bool named = ReadNoteLines(work + ReticleKeptNote, label, aside) && IsPlainReticleName(label) &&
                     IsPlainReticleName(aside);
  if (named && FileExists(ConfigPath(aside + ".png"))) {
    SayLonePictureKept(label, aside, FileExists(ConfigPath(label + ".png")) && FileExists(ConfigPath(label + ".txt")));
    if (!MessageAnswered()) return false;
  }
  RemoveFile(work + ReticleKeptNote);
  return true;
}

bool KeepPictureAside(const std::string& label, const std::string& aside) {
  const std::string work = MakeReticleWorkFolder(ReticleImportFolderPrefix);
  if (work.empty()) return false;
  std::string why;
  const bool moved = NoteKeptPicture(work, label, aside, why) && ReticleFileStep() &&
                     RenameFile(ConfigPath(label + ".png"), ConfigPath(aside + ".png"));
  if (FileSteps.stopped) return false;  // a killed copy says nothing: the next start does
  if (moved) SayLonePictureKept(label, aside, true);
  if (moved && !MessageAnswered()) {
    ReleaseFolder(work);  // the note stays: the next start says it
  } else {
    RemoveFile(work + ReticleKeptNote);  // said: also a folder that cannot go says nothing more
    RemoveReticleWorkFolder(work);
  }
  return moved;
}

int FinishInterruptedReticleWork() {
  if (AppPaths.ConfigFolder.empty()) return 0;
  int finished = 0;
  // the change, import and unpack folders, with those of earlier versions (no random part)
  const std::string change = std::string(ReticleChangeFolderPrefix) + "??????";
  const std::string others[] = {std::string(ReticleImportFolderPrefix) + "??????",
                                std::string(ReticleUnpackFolderPrefix) + "??????", ".tolv-import", ".tolv-unpack"};
  for (const FolderEntry& e : ListFolder(AppPaths.ConfigFolder, ".tolv-*")) {
    const std::string folder = ConfigPath(e.name) + "/";
    // one look at the folder itself tells that it is a real folder and how old it is
    const int64_t age = FolderAgeSeconds(folder);
    if (age < 0) continue;
    const bool old = age >= ReticleWorkFolderMinAgeSeconds;
    const bool isChange = MatchNamePattern(e.name, change);
    const bool noted = isChange && PathTaken(folder + kNote);
    const bool known = isChange || std::any_of(std::begin(others), std::end(others), [&](const std::string& p) {
                         return MatchNamePattern(e.name, p);
                       });
    const bool kept = known && !isChange && PathTaken(folder + ReticleKeptNote);
    if (!known || (!old && !kept)) continue;
    bool held = false;
    const int lock = LockFolder(folder, &held);
    if (held) continue;  // another running copy's work, left to that copy
    // a kept picture is said at once: only this version notes one, and it holds its folder
    // its folder stays until the box was answered
    const bool unsaid = kept && (lock >= 0 || old) && !SayNotedKeptPicture(folder);
    if (old && !noted && !unsaid) {
      RemoveReticleWorkFolder(folder);
    } else if (old && FinishChange(folder)) {
      ++finished;
    }
    UnlockFolder(lock);
  }
  return finished;
}
