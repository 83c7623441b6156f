// Lookup over the generated table of embedded files.
#include "resources/embedded.h"

#include <algorithm>
#include <string>

#include "embedded_table.h"

// Built once on first use. Rows with a null name are skipped, and the result is sorted so that
// FindEmbeddedFile can search it by bisection.
const std::vector<EmbeddedFile>& EmbeddedFiles() {
  static const std::vector<EmbeddedFile> files = [] {
    std::vector<EmbeddedFile> v;
    for (std::size_t i = 0; i < kEmbeddedTableCount; ++i) {
      const EmbeddedTableRow& r = kEmbeddedTable[i];
      if (r.name == nullptr) continue;
      // The table holds a pointer to each size, so it is read through that pointer.
      v.push_back({r.name, r.data, *r.size});
    }
    // Comparing string_views orders names by bytes; FindEmbeddedFile and ListEmbeddedFolder's
    // output order both rely on this.
    std::sort(v.begin(), v.end(), [](const EmbeddedFile& a, const EmbeddedFile& b) {
      return std::string_view(a.name) < std::string_view(b.name);
    });
    return v;
  }();
  return files;
}

const EmbeddedFile* FindEmbeddedFile(std::string_view relativeName) {
  const std::vector<EmbeddedFile>& files = EmbeddedFiles();
  // Finds the first name not below the one asked for; a differing name means it is absent.
  auto it = std::lower_bound(files.begin(), files.end(), relativeName,
                             [](const EmbeddedFile& f, std::string_view n) { return std::string_view(f.name) < n; });
  if (it == files.end() || std::string_view(it->name) != relativeName) return nullptr;
  return &*it;
}

std::vector<const EmbeddedFile*> ListEmbeddedFolder(std::string_view folder) {
  std::string prefix(folder);
  // The trailing "/" keeps "reticlesX/a" from matching "reticles". An empty folder leaves the
  // prefix empty and lists the top-level names.
  if (!prefix.empty() && prefix.back() != '/') prefix += '/';
  std::vector<const EmbeddedFile*> out;
  for (const EmbeddedFile& f : EmbeddedFiles()) {
    std::string_view n(f.name);
    // A name equal to the prefix itself is excluded.
    if (n.size() <= prefix.size() || n.substr(0, prefix.size()) != prefix) continue;
    // Skips subfolders: "old/a.txt" after the prefix contains "/".
    if (n.substr(prefix.size()).find('/') != std::string_view::npos) continue;
    out.push_back(&f);
  }
  return out;
}

std::string_view EmbeddedBaseName(const EmbeddedFile& file) {
  std::string_view n(file.name);
  std::size_t slash = n.rfind('/');
  // A name with no "/" is returned whole.
  return slash == std::string_view::npos ? n : n.substr(slash + 1);
}
