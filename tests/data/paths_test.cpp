// The folder tree's paths, the home-folder rule and the file test.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "data/paths.h"

namespace fs = std::filesystem;

namespace {

// Sets HOME for one test and puts the old value back afterwards.
struct HomeVariable {
  // Keeps whether HOME was set and its old text, then sets HOME to value, or unsets it when value
  // is null.
  explicit HomeVariable(const char* value) {
    const char* old = std::getenv("HOME");
    had_ = old != nullptr;
    // The text is copied because setenv may overwrite the storage getenv's pointer refers to.
    if (had_) old_ = old;
    if (value) ::setenv("HOME", value, 1);
    else ::unsetenv("HOME");
  }
  // Puts HOME back as it was, unsetting it if it was unset, so later tests see the original
  // environment.
  ~HomeVariable() {
    if (had_) ::setenv("HOME", old_.c_str(), 1);
    else ::unsetenv("HOME");
  }
  bool had_ = false;
  std::string old_;
};

TEST(AppPaths, TreeUnderTheHomeFolder) {
  // With or without a trailing slash, the home gives the same tree, and every folder ends in
  // exactly one slash.
  for (const char* home : {"/home/shooter", "/home/shooter/"}) {
    BuildAppPaths(home);
    EXPECT_TRUE(AppPathsUsable());
    EXPECT_EQ(AppPaths.HomeFolder, "/home/shooter/");
    EXPECT_EQ(AppPaths.PrefsFolder, "/home/shooter/ProgramData/TOLV/Prefs/");
    EXPECT_EQ(AppPaths.DataFolder, "/home/shooter/ProgramData/TOLV/Data/");
    EXPECT_EQ(AppPaths.ConfigFolder, "/home/shooter/ProgramData/TOLV/Config/");
    EXPECT_EQ(AppPaths.HelpFolder, "/home/shooter/ProgramData/TOLV/Help/");
    EXPECT_EQ(AppPaths.ProjectilesFolder, "/home/shooter/ProgramData/TOLV/Projectiles/");
    EXPECT_EQ(AppPaths.HelpPdfPath, "/home/shooter/ProgramData/TOLV/Help/TOLVHelp.pdf");
    EXPECT_EQ(AppPaths.HowToPdfPath, "/home/shooter/ProgramData/TOLV/Help/TOLVHowTo.pdf");
  }
}

// Without an absolute home there is no tree at all: never one relative to the
// current folder, nor one at the root.
TEST(AppPaths, NoTreeWithoutAnAbsoluteHome) {
  // Each of these is not absolute: empty, a relative name, and "./" for the current folder.
  for (const char* home : {"", "relative/home", "./"}) {
    BuildAppPaths(home);
    EXPECT_FALSE(AppPathsUsable()) << home;
    EXPECT_TRUE(AppPaths.PrefsFolder.empty()) << home;
    EXPECT_TRUE(AppPaths.DataFolder.empty()) << home;
    EXPECT_TRUE(AppPaths.HelpPdfPath.empty()) << home;
  }
}

TEST(AppPaths, HomeFolderComesFromHomeOrTheAccountNeverTheCurrentFolder) {
  {
    HomeVariable h("/srv/range");
    EXPECT_EQ(ResolveHomeFolder(), "/srv/range/");
  }
  // A null value unsets HOME; the empty and relative values are not absolute homes, so the
  // account's folder or nothing is used.
  for (const char* value : {static_cast<const char*>(nullptr), "", "relative"}) {
    HomeVariable h(value);
    const std::string home = ResolveHomeFolder();
    // the account's folder when it exists, otherwise nothing
    if (!home.empty()) {
      // Any folder found is absolute, ends in a slash and exists.
      EXPECT_EQ(home.front(), '/');
      EXPECT_EQ(home.back(), '/');
      EXPECT_TRUE(fs::is_directory(home));
    }
  }
}

TEST(FileExists, RegularFilesOnly) {
  // The process id in the name keeps test programs running at once from sharing the folder.
  const fs::path dir = fs::temp_directory_path() / ("tolv-exists-" + std::to_string(::getpid()));
  // Clears what an earlier run with the same id left behind.
  fs::remove_all(dir);
  fs::create_directories(dir / "folder");
  std::ofstream(dir / "empty.txt").close();
  std::ofstream(dir / "full.txt") << "x";
  // A link to a regular file counts, while a link to a missing file below does not.
  fs::create_symlink(dir / "full.txt", dir / "link.txt");
  fs::create_symlink(dir / "gone.txt", dir / "dangling.txt");
  // Folders, a trailing slash after a file name, a missing file and the empty path all count as
  // absent.
  struct { std::string path; bool exists; } cases[] = {
      {(dir / "empty.txt").string(), true},  {(dir / "full.txt").string(), true},
      {(dir / "link.txt").string(), true},   {(dir / "folder").string(), false},
      {(dir / "folder/").string(), false},   {(dir / "missing.txt").string(), false},
      {(dir / "dangling.txt").string(), false}, {"", false},
      {(dir / "full.txt/").string(), false},
  };
  for (const auto& c : cases) EXPECT_EQ(FileExists(c.path), c.exists) << c.path;
  fs::remove_all(dir);
}

}  // namespace
