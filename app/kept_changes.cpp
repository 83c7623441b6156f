#include "app/kept_changes.h"

#include <cstring>
#include <vector>

#include "app/file_commands.h"
#include "app/main_window.h"
#include "app/services.h"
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

// Puts a temporary of the Data folder at "<Data folder><stem> (unsaved n)<ext>" with the
// mark, n the first that takes no name, marked or not; taken exclusively, so that two
// copies ending at once never keep theirs under one name. False when it is not kept.
bool KeepAtFreeName(const std::string& temp, const std::string& stem, const std::string& ext) {
  if (temp.empty()) return false;
  return !PlaceTemporaryAtFreeName(temp, [&](int64_t n) {
            const std::string name = AppPaths.DataFolder + stem + " (unsaved " + FormatInteger(n) + ")" + ext;
            return PathTaken(name) ? std::string() : name + KeptMark;
          }).empty();
}

bool KeepSetup() {
  TakeSelectorsIntoSetup();
  // written whole into a temporary of its own first, then given its name
  const std::string temp = WriteTemporaryFor(AppPaths.DataFolder + DefaultSetupFileName, "");
  if (!temp.empty() && !WriteSetupValues(temp)) {
    RemoveFile(temp);
    return false;
  }
  return KeepAtFreeName(temp, FileNamePart(Setup.setupFileName, NameWithoutExtension), ".dat");
}

bool KeepReadings() {
  const std::string& file = Stats.StatsFileName;
  const std::string stem = file.empty() ? "Readings" : FileNamePart(file, NameWithoutExtension);
  const std::string ext = file.empty() || ExtensionPart(file).empty() ? ".txt" : "." + ExtensionPart(file);
  NormaliseStatsEditor();  // as "Analyse": the typed readings become the samples written
  return KeepAtFreeName(WriteTemporaryFor(AppPaths.DataFolder + stem + ext, StatsFileText()), stem, ext);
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
  ShowMessageBox("Changes Not Kept",
                 "\rTOLV was asked to end and could not keep" + lost + "\rin\r" + AppPaths.DataFolder, 8);
}

namespace {

// The marked files of a folder that match pattern, each named by the name it is to bear once
// its mark goes (marked still when its plain name is taken); marked gets their paths.
std::string KeptNames(const std::string& folder, const std::string& pattern, std::vector<std::string>& marked) {
  std::string names;
  const std::string mark = KeptMark;
  for (const FolderEntry& e : ListFolder(folder, pattern)) {
    if (e.type != EntryFile) continue;
    const std::string plain = e.name.substr(0, e.name.size() - mark.size());
    const bool free = !PathTaken(folder + plain);
    names += "\r" + (free ? plain : e.name);
    if (free) marked.push_back(folder + e.name);
  }
  return names;
}

}  // namespace

void ReportKeptChanges() {
  if (!AppPathsUsable()) return;
  std::vector<std::string> marked;
  const std::string names = KeptNames(AppPaths.DataFolder, std::string("* (unsaved *)*") + KeptMark, marked);
  const std::string db = ProjectileDbPath();
  const std::string records = db.empty() ? "" : KeptNames(FolderPart(db), ProjectileDbKeptNames(), marked);
  if (names.empty() && records.empty()) return;
  std::string text = "\rTOLV was asked to end (a logout, a closed terminal or Ctrl+C) before these changes were saved.";
  if (!names.empty()) {
    text += " It has kept them in\r" + AppPaths.DataFolder + "\ras" + names +
            "\r\rThe files they were made to are as they were last saved.";
  }
  if (!records.empty()) {
    text += "\r\rThe projectile records it held that it could not write to the database\r" + db +
            "\rare kept in\r" + FolderPart(db) + "\ras" + records + "\r\r" + ProjectileMergeWayBack;
  }
  ShowMessageBox("Changes Kept", text, 0);
  // a box that an end asked by a signal closed reached nobody: the next start says it again
  if (EndRequested()) return;
  for (const std::string& path : marked) RenameFile(path, path.substr(0, path.size() - std::strlen(KeptMark)));
}
