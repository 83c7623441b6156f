// The reticle library: the table of built-in and custom reticles, rebuilt from the
// Config folder, with the import of custom reticles from ZIP archives.
#include "data/reticle_library.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

#include "data/paths.h"
#include "data/reticle_files.h"
#include "data/reticle_config_file.h"
#include "engine/reticle_config.h"
#include "engine/static_tables.h"
#include "engine/state.h"
#include "platform/base/files.h"
#include "platform/base/keyvalue.h"
#include "platform/base/message.h"
#include "platform/base/text.h"
#include "platform/base/zip.h"
#include "resources/embedded.h"

ReticleLibraryRecord ReticleLibrary;
RgbaImage ImgReticle;

namespace {

static_assert(kBuiltInReticles == BuiltInReticleCount, "one list of built-in reticles");
// The built-in names, in index order, as the engine's start-up tables hold them.
const auto& kBuiltInNames = BuiltInReticleNames;

// An archive unpacked into the Config folder; one level of nesting per pass.
constexpr int kUnpackPasses = 4;

std::string ConfigPath(const std::string& name) { return AppPaths.ConfigFolder + name; }

std::string MiB(int64_t bytes) { return FormatInteger(bytes >> 20) + " MiB"; }

// The picture decoded last and the version of the file it came from. A start selects
// the current reticle three times (the rebuild, the setup's load, the main window),
// and a picture of the largest size taken costs tens of milliseconds to decode; an
// unchanged file is taken from here instead.
struct DecodedPicture {
  std::string path;
  FileStamp stamp;
  RgbaImage image;
};
DecodedPicture LastDecoded;

bool DecodeReticlePicture(const std::string& path) {
  FileStamp stamp;
  if (QueryFileStamp(path, stamp) && path == LastDecoded.path && stamp == LastDecoded.stamp) {
    ImgReticle = LastDecoded.image;
    return true;
  }
  LastDecoded = DecodedPicture();
  if (!DecodePngFile(path, ImgReticle)) return false;
  FileStamp after;
  // a file that changed while it was read is decoded again next time
  if (QueryFileStamp(path, after) && after == stamp) LastDecoded = {path, stamp, ImgReticle};
  return true;
}

// The base name of a listed file: the trimmed name without its last four characters
// (".txt", ".png", ".zip"), trimmed again.
std::string ListedBase(const std::string& fileName) {
  const std::string name = TrimSpaces(fileName);
  const int64_t chars = Utf8Length(name);
  if (chars <= 4) return std::string();
  return TrimSpaces(Utf8Left(name, chars - 4));
}

void ClearTable() {
  ReticleLibrary.ReticleCount = 0;
  for (int j = 0; j < FirstCustomReticle + MaxCustomReticles; ++j) ReticleLibrary.ReticleTable[j] = ReticleTableEntry();
  for (int j = FirstCustomReticle; j < FirstCustomReticle + MaxCustomReticles; ++j)
    ReticleLibrary.ReticleMenuLabels[j].clear();
}

// Writes the program's own copy of a built-in reticle file; false when there is none.
bool RestoreBuiltInFile(const std::string& fileName) {
  const EmbeddedFile* f = FindEmbeddedFile("reticles/" + fileName);
  if (f == nullptr) return false;
  // the text is a configuration; the picture a file of no keys
  const FileUse use = ExtensionPart(fileName) == "txt" ? ReticleTextUse : FileUse{};
  return WriteFileBytes(ConfigPath(fileName), f->data, f->size, nullptr, use);
}

// A built-in configuration that cannot be read, or that lost every mark, is written
// anew from the program's copy, so the rewrite never stores the previous reticle's
// values under this reticle's name. False when there is nothing usable to rewrite.
bool LoadBuiltInConfig(int i) {
  if (LoadReticleConfig(i) && ReticleMarksInUse() > 0) return true;
  if (!RestoreBuiltInFile(ReticleLibrary.ReticleNames[i] + ".txt")) return false;
  return LoadReticleConfig(i);
}

// The built-in texts the last rebuild found but could neither read nor restore, each
// with the reason: "<path> (<reason>)".
std::vector<std::string> TextsNotRead;

// Each start passes the built-in texts through the writer, which brings an older or
// edited text into the current format; one that already is in it keeps its bytes.
// One that is there but can be neither read nor restored (a folder, a FIFO, a link to
// another program's file) is left as it is and noted.
void RewriteBuiltInConfigs() {
  TextsNotRead.clear();
  for (int i = 0; i < BuiltInReticleCount; ++i) {
    if (LoadBuiltInConfig(i)) {
      WriteReticleConfigIfChanged(i);
      continue;
    }
    const std::string path = ConfigPath(ReticleLibrary.ReticleNames[i] + ".txt");
    if (PathTaken(path))
      TextsNotRead.push_back(path + " (" + UnreadFileReason(path, KeyValueFileLimit, ReticleTextUse) + ")");
  }
}

// macOS resource forks and hidden files travel in many archives; they are not reticles.
bool IsIgnoredEntry(const std::string& entryName) {
  if (entryName.rfind("__MACOSX/", 0) == 0 || entryName == "__MACOSX") return true;
  const std::string base = FileNamePart(entryName);
  return base.empty() || base[0] == '.';
}

// The file names of the built-in reticles, which no archive may replace.
bool IsBuiltInFileName(const std::string& fileName) {
  for (int i = 0; i < BuiltInReticleCount; ++i) {
    const std::string n = kBuiltInNames[i];
    if (fileName == n + ".txt" || fileName == n + ".png") return true;
  }
  return false;
}

// What became of one unpacked file.
enum { FileTaken, FileDeclined, FileNotMoved };

// Whether an unpacked file may take its place in the Config folder: FileTaken when
// nothing is there or the same bytes are, or when the user agrees to replace what is
// there (the built-in reticles' files and folders never reach here: UnpackRefusal).
int MayTakeUnpackedFile(const std::string& staged, const std::string& fileName, const std::string& archive) {
  const std::string target = ConfigPath(fileName);
  if (!PathTaken(target) || SameFileBytes(staged, target)) return FileTaken;
  const int answer = ShowMessageBox("Replace Reticle File?",
                                    fileName + " is already in the reticle folder.\r\nReplace it with the one from " +
                                        archive + "?",
                                    1);
  return answer == AnswerYes ? FileTaken : FileDeclined;
}

// Moves one unpacked file into the Config folder, when it may go there; FileNotMoved
// with the system's reason in why when the move failed.
int TakeUnpackedFile(const std::string& staged, const std::string& fileName, const std::string& archive,
                     std::string& why) {
  const int may = MayTakeUnpackedFile(staged, fileName, archive);
  if (may != FileTaken || SameFileBytes(staged, ConfigPath(fileName))) return may;
  if (ReticleFileStep() && RenameFile(staged, ConfigPath(fileName), true)) return FileTaken;
  why = std::strerror(errno);
  return FileNotMoved;
}

// Moves an unpacked picture and text pair in as one reticle (PutReticlePair, so that a
// crash leaves the old pair or the new); a file the user keeps keeps the whole pair.
int TakeUnpackedPair(const std::string& staging, const std::string& base, const std::string& archive,
                     std::string& why) {
  const int png = MayTakeUnpackedFile(staging + base + ".png", base + ".png", archive);
  const int txt = MayTakeUnpackedFile(staging + base + ".txt", base + ".txt", archive);
  if (png != FileTaken || txt != FileTaken) return FileDeclined;
  if (SameFileBytes(staging + base + ".png", ConfigPath(base + ".png")) &&
      SameFileBytes(staging + base + ".txt", ConfigPath(base + ".txt")))
    return FileTaken;
  return PutReticlePair(staging, base, &why) ? FileTaken : FileNotMoved;
}

// The base names of the unpacked pictures whose text is beside them.
std::vector<std::string> UnpackedPairs(const std::string& staging) {
  std::vector<std::string> bases;
  for (const FolderEntry& e : ListFolder(staging, "*.png")) {
    const std::string base = FileNamePart(e.name, NameWithoutExtension);
    if (e.type == EntryFile && FileExists(staging + base + ".txt")) bases.push_back(base);
  }
  return bases;
}

// True when an entry that was not extracted is one an archive may carry without
// harm: a folder entry, macOS resource forks, hidden files.
bool IsHarmlessSkip(const std::string& name, int outcome) {
  if (IsIgnoredEntry(name)) return true;
  return outcome == ZipSkippedNotFile && !name.empty() && name.back() == '/';
}

// Why a picture and text pair of the listing could never be listed by its name (the
// list takes only plain reticle names: no blank at either end, at most
// ReticleNameMaxBytes); "" when every pair's name is taken. Unpacked, such a pair could
// not be put in, and the archive would come back at every rebuild.
std::string PairNameRefusal(const std::vector<ZipEntryInfo>& entries) {
  std::vector<std::string> pictures;
  for (const ZipEntryInfo& e : entries)
    if (e.type == ZipEntryFile && !IsIgnoredEntry(e.name) && ExtensionPart(e.name) == "png")
      pictures.push_back(FileNamePart(e.name, NameWithoutExtension));
  for (const ZipEntryInfo& e : entries) {
    if (e.type != ZipEntryFile || IsIgnoredEntry(e.name) || ExtensionPart(e.name) != "txt") continue;
    const std::string base = FileNamePart(e.name, NameWithoutExtension);
    if (std::find(pictures.begin(), pictures.end(), base) == pictures.end()) continue;
    const std::string problem = ReticleNameProblem(base);
    if (!problem.empty()) return "\"" + base + ".png\" and \"" + base + ".txt\": " + problem;
  }
  return std::string();
}

// Why an archive is refused from its listing alone, before anything of it is written;
// "" when it may be unpacked. Declared sizes may be missing or false: the unpacking
// holds every entry to the same limits again.
std::string ListingRefusal(const std::vector<ZipEntryInfo>& entries) {
  if (static_cast<int>(entries.size()) > ReticleArchiveMaxEntries) return ArchiveEntryRefusalText(ZipSkippedTooMany);
  int64_t total = 0;
  for (const ZipEntryInfo& e : entries) {
    int outcome = ZipExtracted;
    if (e.type != ZipEntryFile) outcome = ZipSkippedNotFile;
    else if (!IsSafeEntryName(e.name)) outcome = ZipSkippedUnsafeName;
    else if (e.size > ReticleArchiveMaxEntryBytes) outcome = ZipSkippedTooLarge;
    else if ((total += std::max<int64_t>(e.size, 0)) > ReticleArchiveMaxBytes) outcome = ZipSkippedTooMany;
    if (outcome != ZipExtracted && !IsHarmlessSkip(e.name, outcome)) return e.name + ": " + ArchiveEntryRefusalText(outcome);
  }
  return PairNameRefusal(entries);
}

// Why an unpacked archive is refused: an entry not extracted for safety, or one that
// would take the place of a folder or of a built-in reticle's file. "" when none. An
// entry that could not be written (a full disk) is no fault of the archive's.
std::string UnpackRefusal(const std::vector<ZipEntryResult>& results) {
  for (const ZipEntryResult& r : results) {
    if (r.outcome == ZipFailedWrite) continue;
    if (r.outcome != ZipExtracted) {
      if (!IsHarmlessSkip(r.name, r.outcome)) return r.name + ": " + ArchiveEntryRefusalText(r.outcome);
      continue;
    }
    if (IsIgnoredEntry(r.name)) continue;
    const std::string fileName = FileNamePart(r.targetPath);
    const std::string target = ConfigPath(fileName);
    if (QueryFileSize(target) == -2) return r.name + ": a folder of that name is in the reticle folder";
    if (IsBuiltInFileName(fileName) && PathTaken(target) && !SameFileBytes(r.targetPath, target))
      return r.name + ": the file of a built-in reticle";
  }
  return std::string();
}

// Why an archive could not be unpacked this time: an entry that could not be written,
// in the system's words. "" when every entry was.
std::string UnpackFailure(const std::vector<ZipEntryResult>& results) {
  for (const ZipEntryResult& r : results)
    if (r.outcome == ZipFailedWrite) return r.name + ": could not be written (" + SystemReason(r.why) + ")";
  return std::string();
}

// The name a refused archive is kept under, so that no later rebuild tries it again: the
// first free one of zipName + ".refused", ".refused-2" .. ".refused-9"; "" when none is.
std::string ArchiveAsideName(const std::string& zipName) {
  for (int n = 1; n <= 9; ++n) {
    const std::string aside = zipName + ".refused" + (n > 1 ? "-" + FormatInteger(n) : std::string());
    if (!PathTaken(ConfigPath(aside))) return aside;
  }
  return std::string();
}

// The archives that stay where they are whose message was said in this run, each with
// what was said: a rebuild that meets the same again tries the archive without saying
// it twice.
std::vector<std::pair<FileStamp, std::string>> SaidArchives;

// Says the message of an archive that stays in the Config folder, once per run.
void SayOncePerRun(const std::string& zipName, const std::string& title, const std::string& text) {
  FileStamp stamp;
  QueryFileStamp(ConfigPath(zipName), stamp);
  const std::pair<FileStamp, std::string> said{stamp, text};
  if (std::find(SaidArchives.begin(), SaidArchives.end(), said) != SaidArchives.end()) return;
  SaidArchives.push_back(said);
  ShowMessageBox(title, text, 8);
}

// A refused archive is said first and renamed only once its box was answered: until
// then (a kill, a box an end closed) it keeps its name, and the next rebuild says it again.
void RefuseArchive(const std::string& zipName, const std::string& why) {
  const std::string aside = ArchiveAsideName(zipName);
  const std::string text = zipName + " was not unpacked:\r\n" + why + "\r\n";
  if (!aside.empty()) {
    ShowMessageBox("Reticle Archive Refused", text + "It is kept as " + aside + " and not tried again.", 8);
    if (!MessageAnswered() || RenameFile(ConfigPath(zipName), ConfigPath(aside))) return;
  }
  SayOncePerRun(zipName, "Reticle Archive Refused", text + "It could not be renamed and will be tried again.");
}

// An archive that could not be unpacked for a passing cause (a full disk, a move that
// failed) stays where it is, to be tried again at the next rebuild.
void PostponeArchive(const std::string& zipName, const std::string& why) {
  SayOncePerRun(zipName, "Reticle Archive Not Unpacked",
                zipName + " could not be unpacked now:\r\n" + why +
                    "\r\nIt stays in the reticle folder and will be tried again.");
}

// Takes the unpacked files, each pair as one; true when every one of them is in the
// Config folder, else why names the first that could not be moved and the reason.
bool TakeUnpackedFiles(const std::vector<ZipEntryResult>& results, const std::string& staging,
                       const std::string& zipName, std::string& why) {
  bool all = true;
  const std::vector<std::string> pairs = UnpackedPairs(staging);
  std::vector<std::string> pairsDone;
  for (const ZipEntryResult& r : results) {
    if (r.outcome != ZipExtracted || IsIgnoredEntry(r.name)) continue;
    const std::string fileName = FileNamePart(r.targetPath);
    const std::string ext = ExtensionPart(fileName);
    const std::string base = FileNamePart(fileName, NameWithoutExtension);
    const bool paired = (ext == "png" || ext == "txt") && std::find(pairs.begin(), pairs.end(), base) != pairs.end();
    if (paired && std::find(pairsDone.begin(), pairsDone.end(), base) != pairsDone.end()) continue;
    if (paired) pairsDone.push_back(base);
    std::string reason;
    const int taken = paired ? TakeUnpackedPair(staging, base, zipName, reason)
                             : TakeUnpackedFile(r.targetPath, fileName, zipName, reason);
    if (taken == FileNotMoved && why.empty())
      why = r.name + ": could not be moved into the reticle folder (" + reason + ")";
    all = all && taken == FileTaken;
  }
  return all;
}

// Unpacks one archive through a working folder of its own. An archive with an entry
// refused for safety (a path, a link, too large, too many, unreadable) gives nothing
// at all; it is reported and renamed, so that it is not tried again. One that could not
// be unpacked or moved in for a passing cause (a full disk) is reported and stays, to
// be tried again. An archive whose files were all taken goes; one that the user kept a
// file against stays, to be asked again. A file that is no archive stays where it is.
void UnpackArchive(const std::string& zipName) {
  const std::string zipPath = ConfigPath(zipName);
  std::vector<ZipEntryInfo> entries;
  if (!ListZipEntries(zipPath, entries, ReticleArchiveMaxEntries + 1)) return;
  std::string why = ListingRefusal(entries);
  if (!why.empty()) return RefuseArchive(zipName, why);

  const std::string staging = MakeReticleWorkFolder(ReticleUnpackFolderPrefix);
  if (staging.empty()) return;
  ZipExtractOptions options;
  options.maxEntries = ReticleArchiveMaxEntries;
  options.maxEntryBytes = ReticleArchiveMaxEntryBytes;
  options.maxTotalBytes = ReticleArchiveMaxBytes;
  std::vector<ZipEntryResult> results;
  const bool opened = ExtractZipSafely(zipPath, staging, options, results);
  if (opened) why = UnpackRefusal(results);
  std::string failure = opened && why.empty() ? UnpackFailure(results) : std::string();
  const bool all = opened && why.empty() && failure.empty() && TakeUnpackedFiles(results, staging, zipName, failure);
  RemoveReticleWorkFolder(staging);
  if (!why.empty()) {
    RefuseArchive(zipName, why);
  } else if (!failure.empty()) {
    PostponeArchive(zipName, failure);
  } else if (all) {
    RemoveFile(zipPath);
  }
}

// Each archive is tried once per rebuild. An archive unpacked from another is met by a
// later pass.
void UnpackArchives() {
  std::vector<std::string> tried;
  for (int pass = 0; pass < kUnpackPasses; ++pass) {
    bool any = false;
    for (const FolderEntry& e : ListFolder(AppPaths.ConfigFolder, "*.zip")) {
      if (e.type != EntryFile || std::find(tried.begin(), tried.end(), e.name) != tried.end()) continue;
      tried.push_back(e.name);
      any = true;
      UnpackArchive(e.name);
    }
    if (!any) break;
  }
}

// The menu label of a waiting import, "" when its text cannot be read or has none.
std::string ImportLabel(const std::string& base) {
  std::string label;
  if (OpenKeyValueFile(ConfigPath(base + ".txt"), ReticleTextUse))
    label = TrimSpaces(ReadKeyString("MenuLabel", ""));
  CloseKeyValueFile();
  return label;
}

bool MoveStep(const std::string& from, const std::string& to) { return ReticleFileStep() && RenameFile(from, to); }
bool RemoveStep(const std::string& path) { return ReticleFileStep() && RemoveFile(path); }

// Gives the picture `label`.png, which has no text beside it, its free name and says
// so. False when it keeps its name.
bool KeepLonePictureAside(const std::string& label) {
  const std::string aside = LonePictureAsideName(label);
  return !aside.empty() && KeepPictureAside(label, aside);
}

// A "CustomReticle_" pair takes its menu label as its name: its picture moves first,
// then its text. A rename cut between the two (the label's picture without its text
// beside the import's text without its picture) is finished: the text follows. Only a
// whole reticle of that name (picture and text) makes the import a duplicate, which
// goes, picture first, so that a text left alone is met here again. A picture of that
// name alone is no reticle (interrupted imports of older versions left such pictures):
// when it is the import's own picture, the import's copy goes and the text follows as
// after a cut rename; another picture is first kept under a free name. Nothing is ever
// overwritten.
void RenameImport(const std::string& base) {
  if (base.find("CustomReticle_") == std::string::npos) return;
  const std::string label = ImportLabel(base);
  if (label.empty() || label == base || !IsPlainReticleName(label)) return;
  const std::string png = ConfigPath(base + ".png");
  const std::string txt = ConfigPath(base + ".txt");
  const std::string toPng = ConfigPath(label + ".png");
  const std::string toTxt = ConfigPath(label + ".txt");
  if (FileExists(toPng) && !PathTaken(toTxt) && !PathTaken(png) && FileExists(txt)) {
    MoveStep(txt, toTxt);
    return;
  }
  if (FileExists(toPng) && FileExists(toTxt)) {
    if (RemoveStep(png) || !PathTaken(png)) RemoveStep(txt);  // a picture that stays keeps its text
    return;
  }
  if (PathTaken(toTxt)) return;
  if (!FileExists(png) || !FileExists(txt)) return;
  if (FileExists(toPng) && SameFileBytes(png, toPng)) {
    if (RemoveStep(png)) MoveStep(txt, toTxt);
    return;
  }
  if (PathTaken(toPng) && (!FileExists(toPng) || !KeepLonePictureAside(label))) return;
  if (!MoveStep(png, toPng)) return;
  if (!MoveStep(txt, toTxt) && !FileSteps.stopped) MoveStep(toPng, png);  // keep the pair together
}

void RenameImports() {
  for (const char* pattern : {"*.zip", "*.txt"}) {
    const int64_t last = ListDirectoryFiles(AppPaths.ConfigFolder, pattern);
    std::vector<std::string> bases;
    for (int64_t n = 0; n <= last; ++n) bases.push_back(ListedBase(ReticleLibrary.FileList[n][0]));
    for (const std::string& base : bases)
      if (!base.empty()) RenameImport(base);
  }
}

// "Mine.png is missing", or why what has its name is no picture: "Mine.png could not
// be read (it is no regular file)", in the words the setup and database messages use.
std::string MissingPictureText(const std::string& base) {
  const std::string path = ConfigPath(base + ".png");
  if (!PathTaken(path)) return base + ".png is missing";
  return base + ".png could not be read (" + UnreadFileReason(path, ReticleArchiveMaxEntryBytes) + ")";
}

int RegisterCustomReticles() {
  int n = 0;
  const int64_t last = ListDirectoryFiles(AppPaths.ConfigFolder, "*.txt");
  std::vector<std::string> bases;
  for (int64_t k = 0; k <= last; ++k) bases.push_back(ListedBase(ReticleLibrary.FileList[k][0]));
  for (const std::string& base : bases) {
    if (base.empty()) continue;
    bool builtIn = false;
    for (int i = 0; i < BuiltInReticleCount; ++i) builtIn = builtIn || base == ReticleLibrary.ReticleNames[i];
    if (builtIn) continue;
    if (FileExists(ConfigPath(base + ".png")) && FileExists(ConfigPath(base + ".txt"))) {
      if (n == MaxCustomReticles) break;
      ReticleLibrary.ReticleNames[FirstCustomReticle + n] = base;
      ReticleLibrary.ReticleMenuLabels[FirstCustomReticle + n] = base;
      ++n;
    } else if (!FileExists(ConfigPath(base + ".png"))) {
      ShowMessageBox("Missing Image?", MissingPictureText(base) + "...\r\nCan't use " + base + ".txt without it!", 0);
    }
  }
  return n;
}

void FillTable() {
  for (int64_t j = 0; j <= ReticleLibrary.ReticleCount; ++j) {
    const std::string& name = ReticleLibrary.ReticleNames[j];
    if (name.empty() || !OpenKeyValueFile(ConfigPath(name + ".txt"), ReticleTextUse)) {
      CloseKeyValueFile();
      continue;
    }
    ReticleLibrary.ReticleMenuLabels[j] = TrimSpaces(ReadKeyString("MenuLabel", "?"));
    int64_t type = ParseInteger(ReadKeyString("ReticleType", "0"));
    if (type < 0 || type > 2) type = 0;
    Setup.ReticleType = type;
    CloseKeyValueFile();
    ReticleTableEntry& e = ReticleLibrary.ReticleTable[j];
    e.id = j;
    e.file = name;
    e.label = ReticleLibrary.ReticleMenuLabels[j];
    e.type = type;
  }
}

}  // namespace

void StoreReticleNames(const char* const* names, int count) {
  for (int i = 0; i < BuiltInReticleCount; ++i)
    ReticleLibrary.ReticleNames[i] = (names != nullptr && i < count && names[i] != nullptr) ? names[i] : kBuiltInNames[i];
  for (int i = FirstCustomReticle; i < FirstCustomReticle + MaxCustomReticles; ++i) ReticleLibrary.ReticleNames[i] = "?";
}

std::string BuiltInReticleName(int index) {
  if (index < 0 || index >= BuiltInReticleCount) return std::string();
  return kBuiltInNames[index];
}

bool IsBuiltInReticleName(const std::string& name) {
  for (const char* n : kBuiltInNames)
    if (name == n) return true;
  return false;
}

std::string ReticleNameProblem(const std::string& name) {
  if (name.empty()) return "the reticle name is empty";
  if (name.size() > ReticleNameMaxBytes)
    return "the reticle name is " + FormatInteger(static_cast<int64_t>(name.size())) + " bytes long; " +
           FormatInteger(ReticleNameMaxBytes) + " bytes is the longest taken";
  if (name != TrimSpaces(name)) return "the reticle name begins or ends with a blank";
  if (!IsValidUtf8(name)) return "the reticle name is not valid UTF-8 text";
  if (name.find_first_not_of('.') == std::string::npos) return "the reticle name is only dots";
  for (unsigned char c : name)
    if (c < 0x20 || c == 0x7F || c == '/' || c == '\\') return "the reticle name holds a folder separator or a control character";
  return std::string();
}

bool IsPlainReticleName(const std::string& name) { return ReticleNameProblem(name).empty(); }

bool SameFileBytes(const std::string& a, const std::string& b) {
  std::string x, y;
  return QueryFileSize(a) == QueryFileSize(b) && ReadFileBytes(a, x) && ReadFileBytes(b, y) && x == y;
}

std::string AsideReticleName(const std::string& label, const std::function<bool(const std::string& name)>& fits) {
  for (int n = 2; n <= 99; ++n) {
    const std::string aside = label + " (" + FormatInteger(n) + ")";
    if (fits(aside)) return aside;
  }
  return std::string();
}

std::string LonePictureAsideName(const std::string& label) {
  return AsideReticleName(label, [](const std::string& aside) {
    return !PathTaken(ConfigPath(aside + ".png")) && !PathTaken(ConfigPath(aside + ".txt")) &&
           !PathTaken(ConfigPath(aside + ReticleLoneTextSuffix));
  });
}

void SayLonePictureKept(const std::string& label, const std::string& aside, bool imported) {
  const std::string taken = imported ? ", and the imported reticle takes the name " + label : std::string();
  ShowMessageBox("Reticle Picture Kept",
                 label + ".png was in the reticle folder without its text, so it was no reticle.\r\n"
                 "It is kept as " + aside + ".png" + taken + ".",
                 0);
}

int64_t ListDirectoryFiles(const std::string& folder, const std::string& pattern) {
  for (auto& row : ReticleLibrary.FileList)
    for (std::string& cell : row) cell.clear();
  struct Row {
    std::string name;
    std::string size;
  };
  std::vector<Row> rows;
  for (const FolderEntry& e : ListFolder(folder, pattern)) {
    const std::string name = TrimSpaces(e.name);
    if (e.type == EntryFile && !name.empty()) rows.push_back({name, FormatInteger(e.size)});
  }
  // Two files keep the folder's order; otherwise by name, case-sensitive, stable.
  if (rows.size() != 2)
    std::stable_sort(rows.begin(), rows.end(),
                     [](const Row& a, const Row& b) { return CompareUtf16(a.name, b.name) < 0; });
  const size_t kept = std::min(rows.size(), static_cast<size_t>(FileListRows));
  for (size_t n = 0; n < kept; ++n) {
    ReticleLibrary.FileList[n][0] = rows[n].name;
    ReticleLibrary.FileList[n][1] = rows[n].size;
  }
  return static_cast<int64_t>(kept) - 1;
}

std::vector<std::string> BuiltInReticleTextsNotRead() { return TextsNotRead; }

void RebuildReticleTable() {
  // The built-in names never change; storing them again keeps a rebuild safe even
  // before start-up has handed them over.
  for (int i = 0; i < BuiltInReticleCount; ++i) ReticleLibrary.ReticleNames[i] = kBuiltInNames[i];
  // Reading every built-in passes their settings through the setup's reticle type and
  // calibration magnification; the current reticle's own values come back at the end,
  // and when it cannot be read the setup keeps what it had.
  const int64_t type = Setup.ReticleType;
  const float cmag = Setup.CMAG;
  ClearTable();
  RewriteBuiltInConfigs();
  UnpackArchives();
  RenameImports();
  const int n = RegisterCustomReticles();
  ReticleLibrary.ReticleCount = 22 + n;
  FillTable();
  Setup.ReticleType = type;
  Setup.CMAG = cmag;
  SelectReticle(Setup.RetID);
}

std::string ReticleFileById(int64_t id) {
  for (const ReticleTableEntry& e : ReticleLibrary.ReticleTable)
    if (e.id == id) return e.file;
  return "?";
}

int64_t ReticleIdByFile(const std::string& file) {
  for (int j = 0; j <= 48; ++j)
    if (ReticleLibrary.ReticleTable[j].file == file) return ReticleLibrary.ReticleTable[j].id;
  return -1;
}

bool LoadReticleImage(int64_t index) {
  ImgReticle = RgbaImage();
  if (index < 0 || index >= FirstCustomReticle + MaxCustomReticles) return false;
  const std::string name = index < BuiltInReticleCount ? std::string(kBuiltInNames[index])
                                                        : ReticleLibrary.ReticleNames[index];
  if (name.empty()) return false;
  const std::string path = ConfigPath(name + ".png");
  int width = 0, height = 0;
  if (!ReticlePictureSizeTaken(path, width, height)) return false;
  return DecodeReticlePicture(path);
}

bool ReticlePictureSizeTaken(const std::string& path, int& width, int& height) {
  if (!ReadPngSizeFile(path, width, height)) return false;
  return width <= ReticlePictureMaxSide && height <= ReticlePictureMaxSide;
}

std::string ReticlePictureTooLargeText(int width, int height) {
  const std::string largest = FormatInteger(ReticlePictureMaxSide);
  return "the picture is " + FormatInteger(width) + " x " + FormatInteger(height) + " pixels; " + largest + " x " +
         largest + " is the largest taken";
}

std::string ArchiveEntryRefusalText(int outcome) {
  switch (outcome) {
    case ZipSkippedNotFile: return "not a plain file";
    case ZipSkippedUnsafeName: return "a name with a folder or an unsafe name";
    case ZipSkippedTooLarge: return "too large; " + MiB(ReticleArchiveMaxEntryBytes) + " is the largest file taken";
    case ZipSkippedExists: return "named twice";
    case ZipSkippedTooMany:
      return "too many entries or too large in all; " + FormatInteger(ReticleArchiveMaxEntries) + " entries and " +
             MiB(ReticleArchiveMaxBytes) + " in all are the most taken";
    case ZipFailedWrite: return "could not be unpacked";
    default: return "could not be read";
  }
}

std::string ReticleFileTooLargeText(bool picture, int64_t bytes) {
  const std::string size = FormatInteger(bytes) + " bytes; ";
  if (picture) return "the picture is " + size + MiB(ReticleArchiveMaxEntryBytes) + " is the largest file taken";
  return "the text is " + size + MiB(ReticleTextMaxBytes) + " is the largest reticle text taken";
}

void SelectReticle(int64_t index) {
  LoadReticleImage(index);
  ClearReticleMarks();
  LoadReticleConfig(index);
}

bool HasBlueMarkers() {
  for (int64_t v : Reticle.OffsetArray)
    if (v > 0) return true;
  return false;
}
