// The pair changes of custom reticles through change folders, and the start-up that
// finishes or undoes what a crash left.
//
// A change folder holds, by fixed names: "new.png" and "new.txt" (the pair coming in),
// "old.png" and "old.txt" (the pair moved aside) and the note "change" ("replace" or
// "delete", then the reticle's base name). The note is written once the new pair waits
// in the folder and before anything in the Config folder moves, so a folder without it
// changed nothing.
//
// Replace (also a plain add, with no old pair): old text aside, old picture aside, new
// picture in, new text in. The new text's move is the one that decides: while
// "new.txt" still waits, the change is undone (the new picture goes back to the folder,
// the old pair returns); once it has gone, only the folder is left to remove.
// Delete: text aside, then picture aside. Once the text is aside the change goes on,
// unless the picture cannot follow; then the text returns.
//
// A start settles a change folder with a note that no running copy holds once it has
// not changed for the minute of the working folders. The copy that makes a change holds
// its folder from before the note is written until the folder is gone, but a folder
// nobody holds may still be another copy's work: an older version's, which takes no
// locks, or one whose maker had no descriptor left for its lock.
#include "data/reticle_files.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <system_error>

#include "data/paths.h"
#include "data/reticle_library.h"
#include "platform/base/files.h"

ReticleFileStepsRecord ReticleFileSteps;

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

// Runs the test hook of a step once; a step taken inside the hook does not run it again.
void RunBeforeStep(int step) {
  static bool running = false;
  if (!ReticleFileSteps.beforeStep || running) return;
  running = true;
  const std::function<void(int)> hook = ReticleFileSteps.beforeStep;  // the hook may reset the record
  hook(step);
  running = false;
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

bool WriteNote(const std::string& change, const char* kind, const std::string& base, std::string* why = nullptr) {
  if (!ReticleFileStep()) return StepFailed(why, std::strerror(errno));
  std::string failed;
  if (WriteFileBytes(change + kNote, std::string(kind) + "\n" + base + "\n", &failed)) return true;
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

// The kind and base name of a change folder's note; false when there is no usable note.
bool ReadNote(const std::string& change, std::string& kind, std::string& base) {
  return ReadNoteLines(change + kNote, kind, base) && (kind == kReplace || kind == kDelete) &&
         IsPlainReticleName(base);
}

// Moves whatever the Config folder holds of `base` into the change folder, text first.
bool MoveOldPairAside(const std::string& change, const std::string& base, std::string* why = nullptr) {
  for (const char* ext : {".txt", ".png"}) {
    const std::string path = ConfigPath(base + ext);
    if (PathTaken(path) && !Move(path, change + "old" + ext, false, why)) return false;
  }
  return true;
}

// A replace cut before its new text came in: the new picture goes back to the change
// folder and the old pair returns to its place.
bool UndoReplace(const std::string& change, const std::string& base) {
  const std::string png = ConfigPath(base + ".png");
  const std::string txt = ConfigPath(base + ".txt");
  if (!PathTaken(change + "new.png") && PathTaken(png) && !Move(png, change + "new.png")) return false;
  if (PathTaken(change + "old.png") && !Move(change + "old.png", png)) return false;
  return !PathTaken(change + "old.txt") || Move(change + "old.txt", txt);
}

// A delete whose text is aside loses its picture too; a picture that cannot follow
// brings the text back.
bool FinishDelete(const std::string& change, const std::string& base) {
  const std::string png = ConfigPath(base + ".png");
  if (!PathTaken(change + "old.txt") || !PathTaken(png)) return true;
  if (Move(png, change + "old.png")) return true;
  return Move(change + "old.txt", ConfigPath(base + ".txt"));
}

// Brings the change of a folder with a note to its end or back; true when the Config
// folder holds one whole state again and the change folder is gone.
bool FinishChange(const std::string& change) {
  std::string kind, base;
  if (!ReadNote(change, kind, base)) return false;
  bool settled = true;
  if (kind == kReplace && PathTaken(change + "new.txt")) settled = UndoReplace(change, base);
  if (kind == kDelete) settled = FinishDelete(change, base);
  // the note goes first, as part of the folder's removal: a folder cut half-way
  // through that removal must never be read again as a change to settle (its new
  // picture gone, the restored old one would be taken for it)
  return settled && RemoveFile(change + kNote) && RemoveReticleWorkFolder(change);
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
  ReticleFileStepsRecord& s = ReticleFileSteps;
  if (!s.stopped) {
    ++s.done;
    RunBeforeStep(s.done);
    if (!s.stopped) s.stopped = s.stopAfter >= 0 && s.done > s.stopAfter;
    if (!s.stopped && s.done != s.failAt) return true;
  }
  if (s.stopped) ReleaseAllFolders();  // a killed copy holds nothing
  errno = EIO;  // a step made to fail fails as a broken disk would
  return false;
}

std::string MakeReticleWorkFolder(const char* prefix) {
  if (AppPaths.ConfigFolder.empty() || !ReticleFileStep()) return "";
  const std::string folder = MakeUniqueFolder(ConfigPath(prefix));
  if (!folder.empty()) HoldFolder(folder);
  return folder;
}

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
    if (!ReticleFileSteps.stopped) RemoveReticleWorkFolder(change);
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
    if (!ReticleFileSteps.stopped) RemoveReticleWorkFolder(change);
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

void SayNotedKeptPicture(const std::string& work) {
  std::string label, aside;
  const bool named = ReadNoteLines(work + ReticleKeptNote, label, aside) && IsPlainReticleName(label) &&
                     IsPlainReticleName(aside);
  if (named && FileExists(ConfigPath(aside + ".png")))
    SayLonePictureKept(label, aside, FileExists(ConfigPath(label + ".png")) && FileExists(ConfigPath(label + ".txt")));
  RemoveFile(work + ReticleKeptNote);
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
    if (kept && (lock >= 0 || old)) SayNotedKeptPicture(folder);
    if (old && !noted) {
      RemoveReticleWorkFolder(folder);
    } else if (old && FinishChange(folder)) {
      ++finished;
    }
    UnlockFolder(lock);
  }
  return finished;
}
