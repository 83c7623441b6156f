#include "app/kept_changes.h"

#include <vector>

#include "app/file_commands.h"
#include "app/main_window.h"
#include "app/services.h"
#include "data/paths.h"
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

// "<Data folder><stem> (unsaved n)<ext>" for the first n that takes no name, marked or
// not; "" when thousands are taken.
std::string FreeKeptName(const std::string& stem, const std::string& ext) {
  for (int64_t n = 1; n <= 9999; ++n) {
    const std::string name = AppPaths.DataFolder + stem + " (unsaved " + FormatInteger(n) + ")" + ext;
    if (!PathTaken(name) && !PathTaken(name + KeptMark)) return name;
  }
  return "";
}

bool KeepSetup() {
  TakeSelectorsIntoSetup();
  const std::string name = FreeKeptName(FileNamePart(Setup.setupFileName, NameWithoutExtension), ".dat");
  return !name.empty() && WriteSetupValues(name + KeptMark);
}

bool KeepReadings() {
  const std::string& file = Stats.StatsFileName;
  const std::string stem = file.empty() ? "Readings" : FileNamePart(file, NameWithoutExtension);
  const std::string ext = file.empty() || ExtensionPart(file).empty() ? ".txt" : "." + ExtensionPart(file);
  const std::string name = FreeKeptName(stem, ext);
  if (name.empty()) return false;
  NormaliseStatsEditor();  // as "Analyse": the typed readings become the samples written
  return WriteFileBytes(name + KeptMark, StatsFileText());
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

void ReportKeptChanges() {
  if (!AppPathsUsable()) return;
  std::string names;
  const std::string mark = KeptMark;
  for (const FolderEntry& e : ListFolder(AppPaths.DataFolder, "* (unsaved *)*" + mark)) {
    if (e.type != EntryFile) continue;
    const std::string plain = e.name.substr(0, e.name.size() - mark.size());
    const bool unmarked = RenameFile(AppPaths.DataFolder + e.name, AppPaths.DataFolder + plain);
    names += "\r" + (unmarked ? plain : e.name);
  }
  if (names.empty()) return;
  ShowMessageBox("Changes Kept",
                 "\rTOLV was asked to end (a logout, a closed terminal or Ctrl+C) before these changes were "
                 "saved. It has kept them in\r" + AppPaths.DataFolder + "\ras" + names +
                     "\r\rThe files they were made to are as they were last saved.",
                 0);
}
