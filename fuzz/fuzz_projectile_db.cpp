// libFuzzer harness for the projectile database reader and the merge: any bytes as
// the database file or as a merge file must load, sort, save and reload within the
// capacity, with names that read back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "data/paths.h"
#include "fuzz/fuzz_home.h"
#include "data/projectile_db.h"
#include "data/projectile_merge.h"
#include "platform/base/files.h"
#include "platform/base/message.h"
#include "platform/base/text.h"

static const std::string& WorkFolder() {
  const std::string& folder = FuzzHome("db");
  static const bool made = MakeFolderPath(AppPaths.ProjectilesFolder);
  (void)made;
  return folder;
}

static void CheckDb() {
  if (ProjectileDb.DbCount < 0 || ProjectileDb.DbCount > DbCapacity) std::abort();
  for (int64_t i = 0; i < ProjectileDb.DbCount; ++i) {
    if (!IsValidUtf8(ProjectileDb.DbName[i])) std::abort();
  }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  WorkFolder();
  if (!WriteFileBytes(ProjectileDbPath(), data, size)) return 0;
  LoadProjectileDb();
  CheckDb();
  RemoveDuplicateProjectiles();
  // below the capacity every line is a record, so a save and reload is a fixed point
  if (ProjectileDb.DbCount < DbCapacity && SaveProjectileDb()) {
    const std::string saved = [] {
      std::string bytes;
      ReadFileBytes(ProjectileDbPath(), bytes);
      return bytes;
    }();
    LoadProjectileDb();
    CheckDb();
    SaveProjectileDb();
    std::string again;
    ReadFileBytes(ProjectileDbPath(), again);
    if (again != saved) std::abort();
  }
  const std::string mergePath = WorkFolder() + "merge.tsv";
  if (WriteFileBytes(mergePath, data, size)) {
    MergeProjectileDatabase(mergePath);
    CheckDb();
  }
  return 0;
}
