// libFuzzer harness for the projectile database reader and the merge: any bytes as
// the database file or as a merge file must load, sort, save and reload within the
// capacity, with names that read back unchanged. The same bytes as the record of second
// names beside the database: a start acts on no file but those TOLV names beside it, and
// leaves the database, its backup and the user's files as they were.
//
// Each input starts from a clean state, as at a start with nothing held and nothing in
// the Projectiles folder but the input: its outcome, and any finding, depends on the
// input alone.
#include <chrono>
#include <ctime>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>

#include "data/paths.h"
#include "fuzz/fuzz_home.h"
#include "data/projectile_db.h"
#include "data/projectile_merge.h"
#include "platform/base/files.h"
#include "platform/base/message.h"
#include "platform/base/text.h"

// TOLV's own clock, moved on by every wait for a file to settle: no look waits in real
// time, and a start takes what it finds once its wait has passed.
static int64_t ClockAheadNs = 0;
static int64_t SettleClock() {
  using namespace std::chrono;
  return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count() + ClockAheadNs;
}

static const std::string& WorkFolder() {
  const std::string& folder = FuzzHome("db");
  static const bool made = MakeFolderPath(AppPaths.ProjectilesFolder);
  (void)made;
  if (!ProjectileSettleClock.now) ProjectileSettleClock = {SettleClock, [](int64_t ns) { ClockAheadNs += ns; }};
  return folder;
}

static void CheckDb() {
  if (ProjectileDb.DbCount < 0 || ProjectileDb.DbCount > DbCapacity) std::abort();
  for (int64_t i = 0; i < ProjectileDb.DbCount; ++i) {
    if (!IsValidUtf8(ProjectileDb.DbName[i])) std::abort();
  }
}

// Nothing held, and no file kept aside: a damaged input is kept aside under the first
// free name, "projectiles (damaged 1).tsv" from a clean start, which the next input must
// find free.
static void StartClean() {
  ForgetProjectileDbFile();
  RemoveFile(AppPaths.ProjectilesFolder + "projectiles (damaged 1).tsv");
}

// The input as the file another program wrote: in place, without the program's own
// temporary and sync, which the harness is not there to try.
static bool PutInput(const std::string& path, const uint8_t* data, size_t size) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  const bool whole = std::fwrite(data, 1, size, f) == size;
  return std::fclose(f) == 0 && whole;
}

static std::string DbBytes(const std::string& path = ProjectileDbPath()) {
  std::string bytes;
  ReadFileBytes(path, bytes);
  return bytes;
}

// The input as the record of second names, beside a whole database, its backup and a
// file of the user's, all written two minutes before the start (held still).
static void StartBesideTheRecord(const uint8_t* data, size_t size) {
  static const std::string mine = "1\tMine\t0.177\t8.10\t0.0210\tGA2\n";
  const std::string record = AppPaths.ProjectilesFolder + ".projectiles.tsv.second-names";
  const std::string files[] = {ProjectileDbPath(), ProjectileDbBackupPath(), AppPaths.ProjectilesFolder + "notes.txt"};
  const timespec then[2] = {{std::time(nullptr) - 120, 0}, {std::time(nullptr) - 120, 0}};
  StartClean();
  for (const std::string& file : files) {
    if (!PutInput(file, reinterpret_cast<const uint8_t*>(mine.data()), mine.size())) return;
    ::utimensat(AT_FDCWD, file.c_str(), then, 0);
  }
  if (!PutInput(record, data, size)) return;
  LoadProjectileDb();
  CheckDb();
  for (const std::string& file : files) {
    if (DbBytes(file) != mine) std::abort();
  }
  RemoveFile(record);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  WorkFolder();
  StartClean();
  if (!PutInput(ProjectileDbPath(), data, size)) return 0;
  LoadProjectileDb();
  CheckDb();
  RemoveDuplicateProjectiles();
  // below the capacity every record is written, so a save and reload is a fixed point;
  // and a file TOLV wrote never reads as damaged
  const std::string aside = AppPaths.ProjectilesFolder + "projectiles (damaged 1).tsv";
  RemoveFile(aside);
  if (ProjectileDb.DbCount < DbCapacity && SaveProjectileDb()) {
    const std::string saved = DbBytes();
    LoadProjectileDb();
    CheckDb();
    SaveProjectileDb();
    if (DbBytes() != saved || PathTaken(aside)) std::abort();
  }
  const std::string mergePath = WorkFolder() + "merge.tsv";
  if (PutInput(mergePath, data, size)) {
    MergeProjectileDatabase(mergePath);
    CheckDb();
  }
  StartBesideTheRecord(data, size);
  return 0;
}
