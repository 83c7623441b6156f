// Any bytes as a ZIP archive: extraction stays inside its folder and never crashes.
#include "platform/base/zip.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/fuzz_home.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace fs = std::filesystem;
  static const fs::path root = fs::path(FuzzScratch("zip")) / "work";
  const fs::path target = root / "target";
  fs::remove_all(root);
  fs::create_directories(target);
  const std::string archive = (root / "in.zip").string();
  if (FILE* f = std::fopen(archive.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  ZipExtractOptions options;
  options.maxEntryBytes = 1 << 20;
  options.maxTotalBytes = 4 << 20;
  options.maxEntries = 200;
  std::vector<ZipEntryResult> results;
  ExtractZipSafely(archive, target.string() + "/", options, results);
  // Only the archive and the target folder may exist beside each other.
  for (const auto& entry : fs::directory_iterator(root)) {
    const auto name = entry.path().filename().string();
    if (name != "target" && name != "in.zip") std::abort();
  }
  for (const auto& entry : fs::recursive_directory_iterator(target)) {
    std::error_code ec;
    if (entry.is_symlink(ec) || !entry.is_regular_file(ec)) std::abort();
  }
  fs::remove_all(root);
  return 0;
}
