// A private home folder for a fuzz harness: made once under the temporary folder,
// with the program's paths built under it and messages answered silently, and
// removed when the fuzzer ends.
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

// The folder (ending with "/"); `tag` names it, e.g. "setup" -> tolv-fuzz-setup-XXXXXX.
inline const std::string& FuzzHome(const char* tag) {
  std::string& folder = FuzzHomeFolder();
  if (folder.empty()) {
    std::string pattern = TempFolder() + "tolv-fuzz-" + tag + "-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    folder = pattern + "/";
    std::atexit(RemoveFuzzHome);
    BuildAppPaths(pattern);
    SetMessageBoxHook(AnswerQuietly);
  }
  return folder;
}
