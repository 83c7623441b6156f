// Built-in files: the embedded copies and writing them out into the home tree.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "resources/embedded.h"

namespace fs = std::filesystem;

namespace {

fs::path ResourceRoot() { return (fs::path(TOLV_TEST_DATA_DIR) / ".." / ".." / ".." / "resources").lexically_normal(); }

std::vector<unsigned char> ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

// Every shipped file under resources/ is embedded under its relative name, byte for byte,
// and nothing else is (tooling under gen/ and the help sources under src/ stay out).
TEST(EmbeddedFiles, MatchTheResourceFolderByteForByte) {
  const fs::path root = ResourceRoot();
  std::vector<std::string> onDisk;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    if (!e.is_regular_file()) continue;
    std::string rel = fs::relative(e.path(), root).generic_string();
    if (rel.find('/') == std::string::npos) continue;  // CMakeLists.txt, embedded.h
    if (rel.rfind("gen/", 0) == 0 || rel.find("src/") != std::string::npos) continue;
    if (e.path().filename().string().front() == '.') continue;
    onDisk.push_back(rel);
  }
  std::sort(onDisk.begin(), onDisk.end());
  std::vector<std::string> embedded;
  for (const EmbeddedFile& f : EmbeddedFiles()) embedded.push_back(f.name);
  EXPECT_EQ(embedded, onDisk);
  for (const EmbeddedFile& f : EmbeddedFiles()) {
    std::vector<unsigned char> want = ReadAll(root / f.name);
    ASSERT_EQ(f.size, want.size()) << f.name;
    EXPECT_TRUE(std::equal(want.begin(), want.end(), f.data)) << f.name;
    EXPECT_EQ(FindEmbeddedFile(f.name), &f);
  }
}

TEST(EmbeddedFiles, LookupAndFolderListing) {
  EXPECT_EQ(FindEmbeddedFile(""), nullptr);
  EXPECT_EQ(FindEmbeddedFile("no/such/file.txt"), nullptr);
  EXPECT_EQ(FindEmbeddedFile("help"), nullptr);  // a folder is not a file
  for (const EmbeddedFile& f : EmbeddedFiles()) {
    std::string name = f.name;
    std::string folder = name.substr(0, name.rfind('/'));
    std::vector<const EmbeddedFile*> a = ListEmbeddedFolder(folder);
    std::vector<const EmbeddedFile*> b = ListEmbeddedFolder(folder + "/");
    EXPECT_EQ(a, b);
    EXPECT_NE(std::find(a.begin(), a.end(), &f), a.end()) << name;
    for (std::size_t i = 1; i < a.size(); ++i) EXPECT_LT(std::string(a[i - 1]->name), std::string(a[i]->name));
    EXPECT_EQ(std::string(EmbeddedBaseName(f)), name.substr(name.rfind('/') + 1));
  }
  EXPECT_TRUE(ListEmbeddedFolder("no-such-folder").empty());
}
