// The reticle library: the table of built-in and custom reticles, rebuilt from the
// Config folder, with the import of custom reticles from ZIP archives.
#include "data/reticle_library.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "data/paths.h"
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
// A reticle archive holds a few pictures and texts: far below these limits.
constexpr int kMaxArchiveEntries = 256;
constexpr int64_t kMaxArchiveEntryBytes = int64_t{16} << 20;
constexpr int64_t kMaxArchiveBytes = int64_t{64} << 20;
// Where an archive is unpacked before its files are moved into the Config folder.
const char* const kStagingFolder = ".tolv-unpack/";

std::string ConfigPath(const std::string& name) { return AppPaths.ConfigFolder + name; }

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
  return WriteFileBytes(ConfigPath(fileName), f->data, f->size);
}

// A built-in configuration that cannot be read, or that lost every mark, is written
// anew from the program's copy, so the rewrite never stores the previous reticle's
// values under this reticle's name. False when there is nothing usable to rewrite.
bool LoadBuiltInConfig(int i) {
  if (LoadReticleConfig(i) && ReticleMarksInUse() > 0) return true;
  if (!RestoreBuiltInFile(ReticleLibrary.ReticleNames[i] + ".txt")) return false;
  return LoadReticleConfig(i);
}

// Each start passes the built-in texts through the writer, which brings an older or
// edited text into the current format; one that already is in it keeps its bytes.
void RewriteBuiltInConfigs() {
  for (int i = 0; i < BuiltInReticleCount; ++i)
    if (LoadBuiltInConfig(i)) WriteReticleConfigIfChanged(i);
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

bool SameBytes(const std::string& a, const std::string& b) {
  std::string x, y;
  return ReadFileBytes(a, x) && ReadFileBytes(b, y) && x == y;
}

// Moves one unpacked file into the Config folder. An existing file of that name is
// kept unless it already holds the same bytes, or it is a custom file and the user
// agrees to replace it; a built-in reticle's file is never replaced.
bool TakeUnpackedFile(const std::string& staged, const std::string& fileName, const std::string& archive) {
  const std::string target = ConfigPath(fileName);
  const int64_t size = QueryFileSize(target);
  if (size == -1) return RenameFile(staged, target);
  if (size == -2) return false;  // a folder of that name
  if (SameBytes(staged, target)) return true;
  if (IsBuiltInFileName(fileName)) return false;
  const int answer = ShowMessageBox("Replace Reticle File?",
                                    fileName + " is already in the reticle folder.\r\nReplace it with the one from " +
                                        archive + "?",
                                    1);
  if (answer != AnswerYes) return false;
  return RenameFile(staged, target, true);
}

void EmptyStagingFolder(const std::string& staging) {
  for (const FolderEntry& e : ListFolder(staging, "*"))
    if (e.type != EntryFolder) RemoveFile(staging + e.name);
}

// True when an entry that was not extracted is one an archive may carry without
// harm: a folder entry, macOS resource forks, hidden files.
bool IsHarmlessSkip(const ZipEntryResult& r) {
  if (IsIgnoredEntry(r.name)) return true;
  return r.outcome == ZipSkippedNotFile && !r.name.empty() && r.name.back() == '/';
}

// Unpacks one archive through the staging folder. An archive with any entry refused
// for safety (a path, a link, too large, too many, unreadable) gives nothing at all.
// True when every entry it holds was taken (or is harmless), so the archive may go.
bool UnpackArchive(const std::string& zipName) {
  const std::string zipPath = ConfigPath(zipName);
  std::vector<ZipEntryInfo> entries;
  if (!ListZipEntries(zipPath, entries, kMaxArchiveEntries + 1)) return false;
  if (static_cast<int>(entries.size()) > kMaxArchiveEntries) return false;

  const std::string staging = ConfigPath(kStagingFolder);
  if (!MakeFolder(staging)) return false;
  EmptyStagingFolder(staging);
  ZipExtractOptions options;
  options.maxEntries = kMaxArchiveEntries;
  options.maxEntryBytes = kMaxArchiveEntryBytes;
  options.maxTotalBytes = kMaxArchiveBytes;
  std::vector<ZipEntryResult> results;
  bool allTaken = ExtractZipSafely(zipPath, staging, options, results);
  for (const ZipEntryResult& r : results)
    if (r.outcome != ZipExtracted && !IsHarmlessSkip(r)) allTaken = false;
  if (allTaken) {
    for (const ZipEntryResult& r : results) {
      if (r.outcome != ZipExtracted || IsIgnoredEntry(r.name)) continue;
      if (!TakeUnpackedFile(r.targetPath, FileNamePart(r.targetPath), zipName)) allTaken = false;
    }
  }
  EmptyStagingFolder(staging);
  std::error_code ec;
  std::filesystem::remove(staging, ec);
  return allTaken;
}

// Each archive is tried once per rebuild; one that stays (an entry refused) is tried
// again at the next rebuild. An archive unpacked from another is met by a later pass.
void UnpackArchives() {
  std::vector<std::string> tried;
  for (int pass = 0; pass < kUnpackPasses; ++pass) {
    bool any = false;
    for (const FolderEntry& e : ListFolder(AppPaths.ConfigFolder, "*.zip")) {
      if (e.type != EntryFile || std::find(tried.begin(), tried.end(), e.name) != tried.end()) continue;
      tried.push_back(e.name);
      any = true;
      if (UnpackArchive(e.name)) RemoveFile(ConfigPath(e.name));
    }
    if (!any) break;
  }
}

// The menu label of a waiting import, "" when its text cannot be read or has none.
std::string ImportLabel(const std::string& base) {
  std::string label;
  if (OpenKeyValueFile(ConfigPath(base + ".txt"))) label = TrimSpaces(ReadKeyString("MenuLabel", ""));
  CloseKeyValueFile();
  return label;
}

// A "CustomReticle_" pair takes its menu label as its name; when a reticle of that
// name exists the import is a duplicate and goes. Nothing is ever overwritten.
void RenameImport(const std::string& base) {
  if (base.find("CustomReticle_") == std::string::npos) return;
  const std::string label = ImportLabel(base);
  if (label.empty() || label == base || !IsPlainReticleName(label)) return;
  if (FileExists(ConfigPath(label + ".png"))) {
    RemoveFile(ConfigPath(base + ".txt"));
    RemoveFile(ConfigPath(base + ".png"));
    return;
  }
  if (QueryFileSize(ConfigPath(label + ".txt")) != -1) return;
  if (!FileExists(ConfigPath(base + ".png")) || !FileExists(ConfigPath(base + ".txt"))) return;
  if (!RenameFile(ConfigPath(base + ".png"), ConfigPath(label + ".png"))) return;
  if (!RenameFile(ConfigPath(base + ".txt"), ConfigPath(label + ".txt")))
    RenameFile(ConfigPath(label + ".png"), ConfigPath(base + ".png"));  // keep the pair together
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
      ShowMessageBox("Missing Image?", base + ".png is missing...\r\nCan't use " + base + ".txt without it!", 0);
    }
  }
  return n;
}

void FillTable() {
  for (int64_t j = 0; j <= ReticleLibrary.ReticleCount; ++j) {
    const std::string& name = ReticleLibrary.ReticleNames[j];
    if (name.empty() || !OpenKeyValueFile(ConfigPath(name + ".txt"))) {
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

bool IsPlainReticleName(const std::string& name) {
  if (name.empty() || name.size() > 200 || name != TrimSpaces(name) || !IsValidUtf8(name)) return false;
  if (name.find_first_not_of('.') == std::string::npos) return false;
  for (unsigned char c : name)
    if (c < 0x20 || c == 0x7F || c == '/' || c == '\\') return false;
  return true;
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

void RemoveInterruptedReticleImports() {
  if (AppPaths.ConfigFolder.empty()) return;
  for (const char* staging : {ReticleImportStagingFolder, kStagingFolder}) {
    std::error_code ec;
    std::filesystem::remove_all(std::filesystem::u8path(ConfigPath(staging)), ec);
  }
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
