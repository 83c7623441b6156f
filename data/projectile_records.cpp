// The projectile database's records held in memory and their operations: sort, find,
// count, add, clone, delete, duplicate removal, and the setup's projectile kept in it.
#include <algorithm>
#include <map>
#include <numeric>
#include <vector>

#include "data/preferences.h"
#include "data/projectile_file.h"
#include "engine/state.h"
#include "platform/base/message.h"
#include "platform/base/text.h"

using namespace projectile_file;

ProjectileDbRecord ProjectileDb;
const ProjectileDbRecord DefaultProjectileDb;

namespace projectile_file {

std::vector<std::string> HeldLines() { return SavedLines(ProjectileDb, DbFile.SurplusLines); }

// A held record of the calibre and name of record j of db (another version, or the same
// line); -1 when none.
static int64_t HeldTwin(const ProjectileDbRecord& db, int64_t j) {
  for (int64_t i = 0; i < ProjectileDb.DbCount; ++i) {
    if (ProjectileDb.DbCalibre[i] == db.DbCalibre[j] && ProjectileDb.DbName[i] == db.DbName[j]) return i;
  }
  return -1;
}

std::vector<std::string> TakeChangesMadeElsewhere(const std::vector<std::string>& baseLines,
                                                  const std::vector<std::string>& fileLines, bool removals) {
  std::map<std::string, int64_t> gone;  // > 0: removed there; < 0: added there
  for (const std::string& line : baseLines) ++gone[line];
  for (const std::string& line : fileLines) --gone[line];
  // one line of the count taken off: true when there was one to take
  auto takeOne = [&](const std::string& line, int64_t sign) {
    int64_t& n = gone[line];
    if (n * sign <= 0) return false;
    n -= sign;
    return true;
  };
  ProjectileDbRecord& db = ProjectileDb;
  if (removals) {
    for (int64_t i = db.DbCount - 1; i >= 0; --i) {
      if (db.DbGroup[i] > 0 && takeOne(SavedLine(db, i), 1)) DeleteProjectileRecord(i);
    }
    std::erase_if(DbFile.SurplusLines, [&](const std::string& line) { return takeOne(line, 1); });
  }
  std::vector<std::string> clashes;
  const ProjectileDbRecord& file = DbFile.FileRecords;
  for (int64_t j = 0; j < file.DbCount; ++j) {
    if (file.DbGroup[j] <= 0 || !takeOne(SavedLine(file, j), -1)) continue;
    // one record per calibre and name: the version held stays
    const int64_t twin = HeldTwin(file, j);
    if (twin >= 0) {
      if (SavedLine(db, twin) != SavedLine(file, j)) {
        clashes.push_back("\"" + FormatReal(file.DbCalibre[j], CalibreDecimals) + ", " + file.DbName[j] + "\"");
      }
      continue;
    }
    if (db.DbCount >= DbCapacity) {
      DbFile.SurplusLines.push_back(SavedLine(file, j));
      continue;
    }
    CopyRecordFields(db, db.DbCount, file, j);
    db.DbRowToRecord[db.DbCount] = -1;
    ++db.DbCount;
  }
  for (const std::string& line : DbFile.FileSurplus) {
    const bool held = std::find(DbFile.SurplusLines.begin(), DbFile.SurplusLines.end(), line) != DbFile.SurplusLines.end();
    if (takeOne(line, -1) && !held) DbFile.SurplusLines.push_back(line);
  }
  CountProjectilesByGroup();
  return clashes;
}

}  // namespace projectile_file


void SortProjectileDb() {
  ProjectileDbRecord& db = ProjectileDb;
  const int64_t n = std::clamp<int64_t>(db.DbCount, 0, DbCapacity);
  if (n < 2) return;
  std::vector<int64_t> order(static_cast<size_t>(n));
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [](int64_t a, int64_t b) {
    const ProjectileDbRecord& r = ProjectileDb;
    if (r.DbGroup[a] != r.DbGroup[b]) return r.DbGroup[a] < r.DbGroup[b];
    return CompareUtf16(r.DbName[a], r.DbName[b]) < 0;
  });
  // gather into a scratch copy of the moved fields, then put them back in order
  static ProjectileDbRecord scratch;
  for (int64_t i = 0; i < n; ++i) CopyRecordFields(scratch, i, db, order[static_cast<size_t>(i)]);
  for (int64_t i = 0; i < n; ++i) CopyRecordFields(db, i, scratch, i);
}

int64_t FindProjectile(const std::string& name, double calibre) {
  const int64_t group = CalibreGroup(calibre);
  for (int64_t i = 0; i < ProjectileDb.DbCount && i < DbCapacity; ++i) {
    if (ProjectileDb.DbGroup[i] == group && ProjectileDb.DbName[i] == name) return i;
  }
  return -1;
}

void CountProjectilesByGroup() {
  ProjectileDbRecord& db = ProjectileDb;
  for (int k = 0; k <= 6; ++k) db.DbGroupCount[k] = 0;
  for (int64_t i = 0; i < db.DbCount && i < DbCapacity; ++i) {
    ++db.DbGroupCount[0];
    if (db.DbGroup[i] >= 1 && db.DbGroup[i] <= 5) ++db.DbGroupCount[db.DbGroup[i]];
  }
}

static void MoveRecord(int64_t to, int64_t from) {
  CopyRecordFields(ProjectileDb, to, ProjectileDb, from);
  ProjectileDb.DbRowToRecord[to] = ProjectileDb.DbRowToRecord[from];
}

void DeleteProjectileRecord(int64_t i) {
  ProjectileDbRecord& db = ProjectileDb;
  if (i < 0 || i >= db.DbCount || i >= DbCapacity) return;
  for (int64_t k = i; k + 1 < db.DbCount; ++k) MoveRecord(k, k + 1);
  --db.DbCount;
}

bool CloneProjectileRecord(int64_t i) {
  ProjectileDbRecord& db = ProjectileDb;
  if (i < 0 || i >= db.DbCount || db.DbCount >= DbCapacity) return false;
  for (int64_t k = db.DbCount; k > i + 1; --k) MoveRecord(k, k - 1);
  MoveRecord(i + 1, i);
  db.DbName[i + 1] = TrimSpaces(db.DbName[i]) + ".";
  ++db.DbCount;
  return true;
}

bool AddProjectileRecord(int64_t group, const std::string& name, float calibre, float weight, float bc,
                         int64_t law) {
  ProjectileDbRecord& db = ProjectileDb;
  if (db.DbCount < 0 || db.DbCount >= DbCapacity) return false;
  const int64_t n = db.DbCount;
  db.DbGroup[n] = group;
  db.DbName[n] = CleanProjectileName(name);
  db.DbCalibre[n] = calibre;
  db.DbWeight[n] = weight;
  db.DbBC[n] = bc;
  db.DbDragLaw[n] = law;
  db.DbRowToRecord[n] = -1;
  db.DbCount = n + 1;
  return true;
}

int64_t RemoveDuplicateProjectiles(void (*removing)(int64_t record)) {
  SortProjectileDb();
  ProjectileDbRecord& db = ProjectileDb;
  int64_t removed = 0;
  int64_t i = 0;
  while (i + 1 < db.DbCount && db.DbGroup[i + 1] >= 1) {
    // the sort puts every record of a group and name together: a later one of the same
    // calibre among them makes record i a duplicate
    bool twin = false;
    for (int64_t j = i + 1; j < db.DbCount && db.DbGroup[j] == db.DbGroup[i] && db.DbName[j] == db.DbName[i] && !twin;
         ++j) {
      twin = db.DbCalibre[j] == db.DbCalibre[i];
    }
    if (twin) {
      if (removing != nullptr) removing(i);
      DeleteProjectileRecord(i);
      ++removed;
    } else {
      ++i;
    }
  }
  return removed;
}

// Says that the setup's projectile was added to the records a load had just written in
// place of a damaged file, so that the count that message gave and the file agree.
static void SayAddedAfterDamage() {
  ShowMessageBox("Damaged Projectile Database...",
                 "\rThe projectile of the current setup\r\"" + FormatReal(Setup.CAL, CalibreDecimals) + ", " +
                     Setup.projectileName + "\"\rwas not among the records written in place of the damaged file.\r" +
                     "TOLV has added it:\r" + ProjectileDbPath() + "\rnow holds " +
                     Counted(static_cast<int64_t>(HeldLines().size()), "record", "records") + ".",
                 8);
}

// Says once a run that the setup's projectile is held, not written.
static void SayOwnAdditionHeld() {
  if (DbFile.OwnAdditionSaid) return;
  DbFile.OwnAdditionSaid = true;
  ShowMessageBox(std::string(ProjectileFileName) + " Maintenence",
                 "\rThe projectile of the current setup\r\"" + FormatReal(Setup.CAL, CalibreDecimals) + ", " +
                     Setup.projectileName + "\"\ris not in the projectile database\r" + ProjectileDbPath() +
                     "\rwhich TOLV may not write (" + DbFile.SaveRefusal +
                     ").\r\rTOLV holds it while it runs and writes nothing there.",
                 8);
}

// Adds the setup's projectile, sorts, saves and tells the user it was put back. When the
// save is refused nothing is claimed: the record stays owed; in a database TOLV may not
// write it is held, not owed (the base counts it), and said once. Right after a damaged file was found, the
// record is missing for that, not because the user deleted it: nothing blames a deletion,
// and when the load said what it wrote, the addition is said with the count it makes.
static void AddSetupProjectileToDb(int64_t damageSaidBefore) {
  // a database that could not be read is left as it is: nothing is put back into it, so
  // nothing is owed to it at the quit that the setup file does not hold already
  if (DbFile.ReadFailed) return;
  if (!AddProjectileRecord(CalibreGroup(Setup.CAL), Setup.projectileName, Setup.CAL, Setup.WT, Setup.BC,
                           Setup.CURVE)) {
    return;  // the arrays are full: nothing can be added
  }
  SortProjectileDb();
  const bool damageAtLoad = DbFile.DamageSaid != damageSaidBefore;
  const bool owedBefore = ProjectileDbOwed();
  if (!SaveProjectileDb()) {
    if (owedBefore || !FileIsReadOnly(ProjectileDbPath())) return;
    DbFile.OwedPath.clear();
    DbFile.Base.lines = HeldLines();
    SayOwnAdditionHeld();
    return;
  }
  if (damageAtLoad) SayAddedAfterDamage();
  if (DbFile.DamageSaid != damageSaidBefore) return;
  ShowMessageBox("Replaced Deleted Record...",
                 "Replaced \"" + FormatReal(Setup.CAL, 3) + ", " + Setup.projectileName + "\"\r" +
                     "which had previously been deleted\r" + "(but is used by the current setup).",
                 8);
}

// Reloads and finds the setup's projectile; a missing one is added (-1).
static int64_t LoadWithSetupProjectile() {
  const int64_t said = DbFile.DamageSaid;
  LoadProjectileDb();
  Setup.projectileName = CleanProjectileName(Setup.projectileName);
  const int64_t i = FindProjectile(Setup.projectileName, Setup.CAL);
  if (i < 0) AddSetupProjectileToDb(said);
  return i;
}

void EnsureCurrentProjectileInDb() { LoadWithSetupProjectile(); }

void UpdateProjectileDbFromSetup() {
  if (AppSettings.AutoUpdateDB == 0) return;
  const int64_t i = LoadWithSetupProjectile();
  if (i < 0) return;
  ProjectileDb.DbCalibre[i] = Setup.CAL;
  ProjectileDb.DbWeight[i] = Setup.WT;
  ProjectileDb.DbBC[i] = Setup.BC;
  ProjectileDb.DbDragLaw[i] = Setup.CURVE;
  SaveProjectileDb();
  LoadProjectileDb();
}
