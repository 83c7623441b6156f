#include "app/kept_changes.h"

#include <map>
#include <vector>

#include "app/file_commands.h"
#include "app/main_window.h"
#include "data/paths.h"
#include "data/projectile_db.h"
#include "data/setup_file.h"
#include "engine/state.h"
#include "platform/base/files.h"
#include "platform/base/message.h"
#include "platform/base/text.h"
#include "platform/qt/gui.h"
#include "tools/statistics/data_file.h"
#include "tools/statistics/editor.h"
#include "tools/statistics/statistics.h"

namespace {

// Puts a temporary of the Data folder beside path, at "<its name> (unsaved n)<its
// extension>" with the mark (PlaceTemporaryBeside), so that two copies ending at once
// never keep theirs under one name. False when it is not kept.
bool KeepBeside(const std::string& temp, const std::string& path) {
  return !temp.empty() && !PlaceTemporaryBeside(temp, path, "unsaved", KeptMark).empty();
}

bool KeepSetup() {
  TakeSelectorsIntoSetup();
  const std::string path = AppPaths.DataFolder + FileNamePart(Setup.setupFileName, NameWithoutExtension) + ".dat";
  // written whole into a temporary of its own first, then given its name
  const std::string temp = WriteTemporaryFor(AppPaths.DataFolder + DefaultSetupFileName, "");
  if (!temp.empty() && !WriteSetupValues(temp)) {
    RemoveFile(temp);
    return false;
  }
  return KeepBeside(temp, path);
}

bool KeepReadings() {
  const std::string& file = Stats.StatsFileName;
  const std::string stem = file.empty() ? "Readings" : FileNamePart(file, NameWithoutExtension);
  const std::string ext = file.empty() || ExtensionPart(file).empty() ? ".txt" : "." + ExtensionPart(file);
  // the readings as "Analyse" would store them, however few; the analysis shown and its
  // stretch (a preference) stay as the user left them
  const std::string path = AppPaths.DataFolder + stem + ext;
  return KeepBeside(WriteTemporaryFor(path, StatsFileTextOf(GetGadgetText(EdStats))), path);
}

}  // namespace

void KeepUnsavedChanges() {
  std::string lost;
  if (AppSettings.AutoSaveCheck) {
    // as any quit with automatic saving; a file that cannot take it is kept beside
    if (!SaveCurrentSetup() && !KeepSetup()) lost += "\rthe changes to the setup " + Setup.setupFileName;
  } else if (SetupChanged() && !KeepSetup()) {
    lost += "\rthe changes to the setup " + Setup.setupFileName;
  }
  if (GadgetExists(EdStats) && StatsReadingsUnsaved(GetGadgetText(EdStats)) && !KeepReadings())
    lost += "\rthe Simple Statistics readings";
  if (lost.empty()) return;
  // no file says it again: the note of messages unsaid does until it was answered
  ShowMessageBoxUntilAnswered("Changes Not Kept",
                              "\rTOLV was asked to end and could not keep" + lost + "\rin\r" + AppPaths.DataFolder, 8);
}

namespace {

// The kept files a start names, by kind, each after a "\r" by the name it is to bear once
// its mark goes (Unmarked; marked still when no name of its kind is free); and the paths whose mark is
// to go once the user has answered. The database's are by the kinds of
// ProjectileDbKeptKinds: the records owed, the file as another program left it, a link,
// the database a restore or a reset replaced, the records a deletion undone took back.
struct KeptFiles {
  std::string setups, readings;
  std::map<std::string, std::string> records;  // by kind
  std::vector<std::string> marked, markedRecords;
  std::string Of(const char* kind) const { return records.contains(kind) ? records.at(kind) : std::string(); }
};

// A kept file of the Data folder holds readings when it reads as a statistics data file
// (a setup file holds keys and values, never numbers alone).
bool HoldsReadings(const std::string& path) {
  StatsFileContent content;
  return ReadStatsFile(path, content);
}

// The marked files of a folder that match pattern, the projectile database's of one kind
// (kind) or those of the Data folder (kind null). A kept link is named as it is, wherever
// it leads.
void ListKept(const std::string& folder, const std::string& pattern, const char* kind, KeptFiles& kept) {
  const bool records = kind != nullptr, links = records && std::string(kind) == "link";
  for (const FolderEntry& e : ListFolder(folder, pattern)) {
    if (e.type != EntryFile && !(links && !LinkTarget(folder + e.name).empty())) continue;
    const std::string plain = Unmarked(folder + e.name);
    std::string& said = records ? kept.records[kind] : HoldsReadings(folder + e.name) ? kept.readings : kept.setups;
    said += "\r" + (plain.empty() ? e.name : FileNamePart(plain));
    if (!plain.empty()) (records ? kept.markedRecords : kept.marked).push_back(folder + e.name);
  }
}

// What is true of each kind kept, and how it is taken back.
std::string KeptChangesText(const KeptFiles& kept, const std::string& db) {
  const std::string records = kept.Of("unsaved"), changed = kept.Of("changed"), links = kept.Of("link"),
                    replaced = kept.Of("replaced"), undeleted = kept.Of("undeleted");
  const bool unsaved = !kept.setups.empty() || !kept.readings.empty() || !records.empty();
  // (a start cannot tell a signal's end from a kill's: the words hold for both)
  std::string text = "\rTOLV was ended (by a logout, a closed terminal, Ctrl+C or a kill) " +
                     std::string(unsaved ? "before these changes were saved." : "before it could say what it kept.");
  if (!kept.setups.empty() || !kept.readings.empty())
    text += " It has kept them in\r" + AppPaths.DataFolder + "\ras" + kept.setups + kept.readings;
  if (!kept.setups.empty()) {
    text += "\r\rA setup opens with Setup > Open Existing Setup ...; Setup > Save Current Setup as ... under the "
            "name of the setup it was made to (without \"(unsaved n)\") then makes it that setup again. That setup's "
            "file is as it was last saved.";
  }
  if (!kept.readings.empty()) {
    text += "\r\rReadings come back into the Simple Statistics editor (Display menu) with Stats Menu > Open Data "
            "File, one or two as well. They are what the editor held: typed there, they may never have been in a "
            "file; a data file they came from is as it was last saved.";
  }
  if (!records.empty()) {
    text += "\r\rThe projectile records it held that it could not write to the database\r" + db + "\rare kept in\r" +
            FolderPart(db) + "\ras" + records + "\r\r" + ProjectileMergeWayBack +
            " The database is as it was last written, without these changes.";
  }
  if (!changed.empty()) {
    text += "\r\rAnother program or another copy of TOLV had changed records in the projectile database\r" + db +
            "\rthat TOLV had changed too (or deleted records TOLV had changed). " +
            std::string(records.empty() ? "The database holds TOLV's version of those records"
                                        : "TOLV's version of those records is in the database or, where TOLV could "
                                          "not write it, among the records kept above") +
            "; the other side's version of the database is kept beside it, as it left it, in\r" +
            FolderPart(db) + "\ras" + changed + "\rTo take back the other side's records from it: " +
            ProjectileMergeWayBack;
  }
  if (!links.empty()) {
    text += "\r\rThe projectile database\r" + db +
            "\rwas a link. TOLV never writes through a link: it has kept the link as it is in\r" + FolderPart(db) +
            "\ras" + links + "\rand written the records it held in its place. The file the link leads to is "
            "left untouched.";
  }
  if (!replaced.empty()) {
    text += "\r\rA restore or a reset put other records in the place of the projectile database\r" + db +
            "\rThe database it replaced is kept in\r" + FolderPart(db) + "\ras" + replaced + "\r\r" +
            ProjectileMergeWayBack;
  }
  if (!undeleted.empty()) {
    text += "\r\rTOLV had deleted records of the projectile database\r" + db +
            "\rthat another program or another copy of TOLV changed meanwhile. The database holds the other side's "
            "version of those records: the deletion is undone. They are listed in\r" + FolderPart(db) + "\ras" +
            undeleted + "\rTo delete them again: Projectiles > All Projectiles, then Delete in Select Projectile.";
  }
  return text + "\r\rOnce looked at, the kept files may be deleted.";
}

}  // namespace

void ReportKeptChanges() {
  if (!AppPathsUsable()) return;
  KeptFiles kept;
  ListKept(AppPaths.DataFolder, std::string("* (unsaved *)*") + KeptMark, nullptr, kept);
  const std::string db = ProjectileDbPath();
  if (!db.empty())
    for (const char* kind : ProjectileDbKeptKinds) ListKept(FolderPart(db), ProjectileDbKeptNames(kind), kind, kept);
  if (kept.setups.empty() && kept.readings.empty() && kept.records.empty()) return;
  ShowMessageBox("Changes Kept", KeptChangesText(kept, db), 0);
  // a box that an end asked by a signal closed reached nobody: the next start says it again
  if (!MessageAnswered()) return;
  for (const std::string& path : kept.marked)
    if (!Unmarked(path).empty()) RenameFile(path, Unmarked(path));
  UnmarkProjectileDbKept(kept.markedRecords);
}
