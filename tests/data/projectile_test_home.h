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

// The clock by which the projectile database finds a file settled, as the tests keep it:
// a minute ahead of the system's, so that a file a test wrote has held still, unless a
// test sets a time of its own (nanoseconds since the epoch). The wait of a start or the
// quit for a file to settle passes no real time: it moves the clock on, after running
// DuringSettleWait (another program finishing its write meanwhile).
inline int64_t& SettleClockAt() {
  static int64_t at = 0;  // 0: a minute ahead of the system's clock
  return at;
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
  SettleClockAt() = 0;
  DuringSettleWait() = nullptr;
  ProjectileSettleClock.now = [] { return SettleClockAt() != 0 ? SettleClockAt() : SystemClockNs() + 60'000'000'000; };
  ProjectileSettleClock.wait = [](int64_t ns) {
    const int64_t now = ProjectileSettleClock.now();
    if (DuringSettleWait()) DuringSettleWait()();
    SettleClockAt() = now + ns;
  };
}

// The settle time passes (and the clock stops there).
inline void PassSettleTime() { SettleClockAt() = ProjectileSettleClock.now() + 4'000'000'000; }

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
  }
  void TearDown() override {
    SetMessageBoxHook(nullptr);
    std::error_code ec;
    std::filesystem::remove_all(home_, ec);
  }
  std::string home_;
};

using ::FileSizeLimit;

}  // namespace d3test
