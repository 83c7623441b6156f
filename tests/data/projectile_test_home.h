// Test support shared by the setup and projectile tests: a throw-away home folder
// with the program's tree, a recorder for message boxes, file helpers and a way to
// make writes fail part-way (a file-size limit, which holds even for root).
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "data/paths.h"
#include "data/preferences.h"
#include "data/projectile_db.h"
#include "data/projectile_file.h"
#include "engine/reticle_config.h"
#include "engine/state.h"
#include "platform/base/files.h"
#include "platform/base/message.h"
#include "tests/platform/file_size_limit.h"

namespace d3test {

struct ShownMessage {
  std::string title;
  std::string text;
  int flags;
};

inline std::vector<ShownMessage>& Messages() {
  static std::vector<ShownMessage> shown;
  return shown;
}

inline int RecordMessage(const std::string& title, const std::string& text, int flags) {
  Messages().push_back({title, text, flags});
  return AnswerOk;
}

inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// The clock by which the projectile database finds a file settled (its own steady clock),
// as the tests keep it: the system's steady clock from the real moment, moved on by
// SettleClockAhead. The wait of a start or the quit for a file to settle passes no real
// time: it moves the clock on, after running DuringSettleWait (another program finishing
// its write meanwhile).
inline int64_t& SettleClockAhead() {
  static int64_t ahead = 0;
  return ahead;
}
inline std::function<void()>& DuringSettleWait() {
  static std::function<void()> during;
  return during;
}
inline int64_t SystemClockNs() {
  using namespace std::chrono;
  return duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count();
}
inline void UseTestSettleClock() {
  SettleClockAhead() = 0;
  DuringSettleWait() = nullptr;
  ProjectileSettleClock.now = [] {
    using namespace std::chrono;
    return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count() + SettleClockAhead();
  };
  ProjectileSettleClock.wait = [](int64_t ns) {
    if (DuringSettleWait()) DuringSettleWait()();
    SettleClockAhead() += ns;
  };
}

// The settle time passes.
inline void PassSettleTime() { SettleClockAhead() += 4'000'000'000; }

// Another program's file has held still: TOLV has looked at it (as a redraw does) and
// the settle time has passed since.
inline void LetTheFileSettle(const std::string& path = ProjectileDbPath()) {
  FileStamp stamp;
  QueryFileStamp(path, stamp);
  projectile_file::HeldStill(path, stamp);
  PassSettleTime();
}

// A fresh home folder with Data/, Projectiles/, Config/ and Prefs/, every record
// this area touches at its default, and messages recorded instead of shown.
class TempHomeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "tolv-d3-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    home_ = pattern;
    BuildAppPaths(home_);
    for (const std::string& f : {AppPaths.DataFolder, AppPaths.ProjectilesFolder, AppPaths.ConfigFolder,
                                 AppPaths.PrefsFolder}) {
      ASSERT_TRUE(MakeFolderPath(f));
    }
    ::Setup = DefaultSetup;
    ProjectileDb = DefaultProjectileDb;
    ForgetProjectileDbFile();
    UseTestSettleClock();
    AppSettings = DefaultAppSettings;
    Reticle = DefaultReticleConfig;
    Messages().clear();
    SetMessageBoxHook(RecordMessage);
    SetMessageReachedNobodyHook(nullptr);  // every message answered
  }
  void TearDown() override {
    SetMessageBoxHook(nullptr);
    SetMessageReachedNobodyHook(nullptr);
    std::error_code ec;
    std::filesystem::remove_all(home_, ec);
  }
  std::string home_;
};

using ::FileSizeLimit;

}  // namespace d3test
