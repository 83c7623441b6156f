// A private scratch folder for a fuzz harness, made once and removed when the fuzzer
// ends; and a private home folder in it, with the program's paths built under it and
// messages answered silently.
//
// The scratch folder lives in memory (/dev/shm) where that folder takes one, else in
// the temporary folder. The program's writers sync every file and folder they write:
// on a disk each sync costs more than the read the harness is there to try, so a
// harness there runs a hundred inputs a second instead of thousands.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include "data/paths.h"
#include "platform/base/files.h"
#include "platform/base/message.h"

inline std::string& FuzzHomeFolder() {
  static std::string folder;
  return folder;
}

inline void RemoveFuzzHome() {
  std::error_code ec;
  std::filesystem::remove_all(FuzzHomeFolder(), ec);
}

inline int AnswerQuietly(const std::string&, const std::string&, int) { return AnswerOk; }

// A new folder tolv-fuzz-<tag>-XXXXXX under parent; "" when none can be made there.
inline std::string MakeFuzzFolder(const std::string& parent, const char* tag) {
  std::string pattern = parent + "tolv-fuzz-" + tag + "-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) return std::string();
  return pattern + "/";
}

// The scratch folder (ending with "/"); `tag` names it, e.g. "zip" -> tolv-fuzz-zip-XXXXXX.
inline const std::string& FuzzScratch(const char* tag) {
  std::string& folder = FuzzHomeFolder();
  if (folder.empty()) {
    folder = MakeFuzzFolder("/dev/shm/", tag);
    if (folder.empty()) folder = MakeFuzzFolder(TempFolder(), tag);
    if (folder.empty()) std::abort();
    std::atexit(RemoveFuzzHome);
  }
  return folder;
}

// The scratch folder as the program's home folder.
inline const std::string& FuzzHome(const char* tag) {
  static bool built = false;
  const std::string& folder = FuzzScratch(tag);
  if (!built) {
    built = true;
    BuildAppPaths(folder);
    SetMessageBoxHook(AnswerQuietly);
  }
  return folder;
}
