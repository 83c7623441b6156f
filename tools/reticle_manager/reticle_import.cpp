#include "tools/reticle_manager/reticle_import.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>

#include "data/paths.h"
#include "data/reticle_config_file.h"
#include "data/reticle_files.h"
#include "data/reticle_library.h"
#include "platform/base/files.h"
#include "platform/base/keyvalue.h"
#include "platform/base/message.h"
#include "platform/base/png.h"
#include "platform/base/text.h"
#include "platform/base/zip.h"

namespace {

// Files wait in a working folder of the import's own inside the Config folder while
// they are checked, so that the accepted ones move in by rename (PutReticlePair). A
// loose pair is held to an archive's limits.
std::string Staging;

std::string ConfigPath(const std::string& name) { return AppPaths.ConfigFolder + name; }
std::string StagingPath() { return Staging; }

bool IsBuiltInInAnyCase(const std::string& name) {
  const std::string lower = AsciiLower(name);
  for (int i = 0; i < BuiltInReticleCount; ++i)
    if (AsciiLower(BuiltInReticleName(i)) == lower) return true;
  return false;
}

void RemoveStaging() {
  // a note of a picture kept aside whose box nobody answered stays, with its folder, for
  // the next start to say
  if (!Staging.empty() && QueryFileSize(Staging + ReticleKeptNote) >= 0) ReleaseReticleWorkFolder(Staging);
  else RemoveReticleWorkFolder(Staging);
  Staging.clear();
}

// Makes the working folder; false with the system's reason in why when it cannot be made.
bool MakeStaging(std::string& why) {
  Staging = MakeReticleWorkFolder(ReticleImportFolderPrefix);
  if (Staging.empty()) why = std::strerror(errno);
  return !Staging.empty();
}

std::string NotCopiedText(const std::string& fileName, const std::string& reason) {
  return fileName + " could not be copied into the reticle folder (" + reason + ").";
}

// The staged files by base name: [base] -> which of ".png" and ".txt" are there.
struct StagedPair {
  bool png = false;
  bool txt = false;
};

std::map<std::string, StagedPair> StagedPairs(ReticleImportReport& report) {
  std::map<std::string, StagedPair> pairs;
  for (const FolderEntry& e : ListFolder(StagingPath(), "*")) {
    if (e.type != EntryFile) continue;
    const std::string ext = AsciiLower(ExtensionPart(e.name));
    const std::string base = FileNamePart(e.name, NameWithoutExtension);
    if (e.name[0] == '.') continue;  // hidden files travel in many archives
    if (ext == "png" && ExtensionPart(e.name) == "png") {
      pairs[base].png = true;
    } else if (ext == "txt" && ExtensionPart(e.name) == "txt") {
      pairs[base].txt = true;
    } else {
      report.refused.push_back(e.name + ": not a reticle picture or text");
    }
  }
  return pairs;
}

// Why a staged pair cannot be taken; "" when it can.
std::string PairProblem(const std::string& base, const StagedPair& p) {
  if (!p.png) return "the picture " + base + ".png is missing";
  if (!p.txt) return "the text " + base + ".txt is missing";
  const std::string nameProblem = ReticleNameProblem(base);
  if (!nameProblem.empty()) return nameProblem;
  if (base[0] == '.') return "the reticle name begins with a dot";
  if (IsBuiltInInAnyCase(base)) return "the name of a built-in reticle";
  int width = 0, height = 0;
  if (!ReticlePictureSizeTaken(StagingPath() + base + ".png", width, height) && width > 0)
    return ReticlePictureTooLargeText(width, height);
  RgbaImage image;
  if (!DecodePngFile(StagingPath() + base + ".png", image)) return "the picture does not decode";
  const int64_t text = QueryFileSize(StagingPath() + base + ".txt");
  if (text > ReticleTextMaxBytes) return ReticleFileTooLargeText(false, text);
  if (!ReadsAsReticleConfig(StagingPath() + base + ".txt")) return "the text is no reticle configuration";
  return std::string();
}

bool AgreesToReplace(const std::string& base) {
  return ShowMessageBox("Replace Reticle?", "\"" + base + "\" is already a custom reticle.\rReplace it?", 1) ==
         AnswerYes;
}

// What the reticle folder holds under a new pair's name. Only a whole reticle (picture
// and text) is one already there; a picture alone is no reticle and is kept aside; a
// text alone, which waits for its picture, is replaced when the user agrees.
enum { NothingThere, ReticleThere, PictureAlone, TextAlone };

int WhatIsThere(const std::string& base) {
  const bool png = PathTaken(ConfigPath(base + ".png"));
  const bool txt = PathTaken(ConfigPath(base + ".txt"));
  if (png && txt) return ReticleThere;
  return png ? PictureAlone : txt ? TextAlone : NothingThere;
}

// Makes way for the staged pair `base` where its picture's name is taken by a picture
// without its text: the staged picture's own bytes simply give way to it; another
// picture is moved to its free name (aside), the move noted in the working folder
// first, so that a start after a kill says it. False, with why, when it stays.
bool KeepLonePicture(const std::string& base, std::string& aside, std::string& why) {
  const std::string png = ConfigPath(base + ".png");
  if (FileExists(png) && SameFileBytes(png, StagingPath() + base + ".png")) return true;
  aside = LonePictureAsideName(base);
  if (aside.empty()) {
    why = "no free name to keep it under";
    return false;
  }
  if (!NoteKeptPicture(StagingPath(), base, aside, why)) {
    aside.clear();
    return false;
  }
  if (ReticleFileStep() && RenameFile(png, ConfigPath(aside + ".png"))) return true;
  why = std::strerror(errno);
  if (!FileSteps.stopped) RemoveFile(StagingPath() + ReticleKeptNote);
  aside.clear();
  return false;
}

// Says the picture kept aside for the pair `base`, once, after its import: a copy
// killed before this, or a box an end closed, leaves the note to the next start.
void SayKeptPicture(const std::string& base, const std::string& aside, bool imported) {
  if (aside.empty() || FileSteps.stopped) return;
  SayLonePictureKept(base, aside, imported);
  if (MessageAnswered()) RemoveFile(StagingPath() + ReticleKeptNote);
}

// Puts one checked staged pair in place, noting in report whether it was added, refused
// ("Mine: why") or left out; true when it took a free entry as a new reticle.
bool TakeStagedPair(const std::string& base, int64_t free, ReticleImportReport& report) {
  const int there = WhatIsThere(base);
  if (there != ReticleThere && free <= 0) {
    report.leftOut.push_back(base);
    return false;
  }
  if ((there == ReticleThere || there == TextAlone) && !AgreesToReplace(base)) {
    report.refused.push_back(base + ": kept the reticle already there");
    return false;
  }
  std::string aside, reason;
  if (there == PictureAlone && !KeepLonePicture(base, aside, reason)) {
    report.refused.push_back(base + ": " + base + ".png, found without its text, could not be kept aside (" + reason +
                             ")");
    return false;
  }
  const bool put = PutReticlePair(StagingPath(), base, &reason);
  SayKeptPicture(base, aside, put);
  if (!put) {
    report.refused.push_back(base + ": could not be moved into the reticle folder (" + reason + ")");
    return false;
  }
  report.added.push_back(base);
  return there != ReticleThere;
}

bool StageArchive(const std::string& path, ReticleImportReport& report) {
  ZipExtractOptions options;
  options.maxEntries = ReticleArchiveMaxEntries;
  options.maxEntryBytes = ReticleArchiveMaxEntryBytes;
  options.maxTotalBytes = ReticleArchiveMaxBytes;
  std::vector<ZipEntryResult> results;
  if (!ExtractZipSafely(path, StagingPath(), options, results)) return false;
  for (const ZipEntryResult& r : results) {
    if (r.outcome == ZipExtracted) continue;
    if (r.outcome == ZipSkippedNotFile && !r.name.empty() && r.name.back() == '/') continue;  // a folder entry
    const std::string reason = r.why.empty() ? std::string() : " (" + SystemReason(r.why) + ")";
    report.refused.push_back(r.name + ": " + ArchiveEntryRefusalText(r.outcome) + reason);
  }
  return true;
}

// Why a loose pair is refused before anything of it is copied; "" when it may be
// staged. Both must be plain files, the picture within an archive entry's limit and
// the text within what the check of a reticle text reads, and the picture's header
// must give a size taken.
std::string LoosePairProblem(const std::string& folder, const std::string& base) {
  const int64_t png = QueryFileSize(folder + base + ".png");
  const int64_t txt = QueryFileSize(folder + base + ".txt");
  if (png < 0 || txt < 0) return "not a plain file";
  if (png > ReticleArchiveMaxEntryBytes) return ReticleFileTooLargeText(true, png);
  if (txt > ReticleTextMaxBytes) return ReticleFileTooLargeText(false, txt);
  int width = 0, height = 0;
  if (ReticlePictureSizeTaken(folder + base + ".png", width, height)) return std::string();
  if (width > 0) return ReticlePictureTooLargeText(width, height);
  return "the picture does not decode";
}

// Copies one file into the staging folder, reading no more than the limit even when
// the file grew since it was checked. A copy that could not be written says why in
// report.failed.
bool StageFile(const std::string& from, const std::string& name, ReticleImportReport& report) {
  std::string bytes, why;
  if (!ReadFileBytes(from, bytes, ReticleArchiveMaxEntryBytes)) return false;
  if (WriteFileBytes(StagingPath() + name, bytes, &why)) return true;
  report.failed = NotCopiedText(name, SystemReason(why));
  return false;
}

bool StagePair(const std::string& folder, const std::string& base, ReticleImportReport& report) {
  return StageFile(folder + base + ".png", base + ".png", report) &&
         StageFile(folder + base + ".txt", base + ".txt", report);
}

// Reads a whole file of the reticle folder; false with "Mine.png could not be read
// (Permission denied)" in why.
bool ReadSourceFile(const std::string& path, std::string& bytes, std::string& why) {
  errno = 0;
  if (ReadFileBytes(path, bytes)) return true;
  std::string reason = NotAFileText(path);
  if (reason.empty()) reason = std::strerror(errno != 0 ? errno : EFBIG);  // no errno: past the size read
  why = FileNamePart(path) + " could not be read (" + reason + ")";
  return false;
}

void AddList(std::string& text, const char* heading, const std::vector<std::string>& lines) {
  if (lines.empty()) return;
  text += std::string(heading) + "\r";
  for (const std::string& line : lines) text += "  " + line + "\r";
}

}  // namespace

bool IsNewReticleNameAllowed(const std::string& name) {
  return IsPlainReticleName(name) && name[0] != '.' && !IsBuiltInInAnyCase(name);
}

bool ReadsAsReticleConfig(const std::string& path) {
  std::string bytes;
  if (!ReadFileBytes(path, bytes, ReticleTextMaxBytes)) return false;
  if (bytes.find('\0') != std::string::npos) return false;
  for (const auto& [key, value] : ParseKeyValueText(bytes)) {
    if (AsciiLower(key).rfind("dotarray(", 0) != 0) continue;
    double mark = 0.0;
    if (ParseRealChecked(value, mark) && mark > -99.0) return true;
  }
  return false;
}

ReticleImportReport ImportReticleFiles(const std::string& path, int64_t customCount) {
  ReticleImportReport report;
  const std::string ext = AsciiLower(ExtensionPart(path));
  if (ext != "zip") {
    const std::string base = FileNamePart(path, NameWithoutExtension);
    const std::string problem = LoosePairProblem(FolderPart(path), base);
    if (!problem.empty()) {
      report.opened = true;
      report.refused.push_back(base + ": " + problem);
      return report;
    }
  }
  std::string why;
  if (!MakeStaging(why)) {
    report.failed = NotCopiedText(FileNamePart(path), why);
    return report;
  }
  if (ext == "zip") {
    report.opened = StageArchive(path, report);
  } else {
    report.opened = StagePair(FolderPart(path), FileNamePart(path, NameWithoutExtension), report);
  }
  if (report.opened) {
    int64_t free = MaxCustomReticles - customCount;
    for (const auto& [base, pair] : StagedPairs(report)) {
      const std::string problem = PairProblem(base, pair);
      if (!problem.empty()) {
        report.refused.push_back(base + ": " + problem);
        continue;
      }
      if (TakeStagedPair(base, free, report)) --free;  // a new reticle takes a free entry
    }
  }
  RemoveStaging();
  return report;
}

std::string ImportReportText(const ReticleImportReport& report) {
  std::string text;
  AddList(text, "Not added:", report.refused);
  AddList(text, "Left out, 25 custom reticles at most:", report.leftOut);
  return text;
}

int CloneReticlePair(int64_t index, const std::string& to, std::string* why) {
  if (index < 0 || index >= ReticleSlots) {
    if (why) *why = std::strerror(EINVAL);
    return CloneNotWritten;
  }
  const std::string from = ReticleLibrary.ReticleNames[index];
  std::string picture, reason;
  if (!ReadSourceFile(ConfigPath(from + ".png"), picture, reason)) {
    if (why) *why = reason;
    return CloneSourceUnread;
  }
  const std::string text = NewReticleConfigText(to, to, ReticleLibrary.ReticleSources[index]);
  if (!MakeStaging(reason)) {
    if (why) *why = reason;
    return CloneNotWritten;
  }
  const bool staged = WriteFileBytes(StagingPath() + to + ".png", picture, &reason) &&
                      WriteFileBytes(StagingPath() + to + ".txt", text, &reason);
  const bool put = staged && PutReticlePair(StagingPath(), to, &reason);
  RemoveStaging();
  if (!put && why) *why = staged ? reason : SystemReason(reason);
  return put ? CloneDone : CloneNotWritten;
}
