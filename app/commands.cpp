#include "app/commands.h"

#include <filesystem>
#include <iterator>
#include <system_error>

#include "app/context_menus.h"
#include "app/event_loop.h"
#include "app/file_commands.h"
#include "app/help.h"
#include "app/later_services.h"
#include "app/layout.h"
#include "app/main_window.h"
#include "app/menus.h"
#include "app/popup_commands.h"
#include "app/preferences_window.h"
#include "app/refresh.h"
#include "app/services.h"
#include "app/setup_names.h"
#include "app/title.h"
#include "app/tooltips.h"
#include "app/version_check.h"
#include "data/options.h"
#include "data/paths.h"
#include "data/preferences.h"
#include "data/projectile_db.h"
#include "data/projectile_merge.h"
#include "data/reticle_library.h"
#include "data/setup_file.h"
#include "engine/accessors.h"
#include "engine/drag.h"
#include "engine/scope.h"
#include "engine/state.h"
#include "engine/units.h"
#include "platform/base/files.h"
#include "platform/base/message.h"
#include "platform/base/text.h"
#include "platform/qt/gui.h"

namespace {

constexpr int AskYesNo = 1;
constexpr int ErrorIcon = 8;

void Redraw() { RefreshMainWindow(0); }

bool AskYes(const std::string& title, const std::string& text) {
  return ShowMessageBox(title, text, AskYesNo) == AnswerYes;
}

// ---------------------------------------------------------------------------
// Units

// A unit selector of the main window or of a tool window, the selection it holds
// and, for the selectors of windows that may not be built, how many entries it lists.
struct UnitLink {
  int selector;
  int64_t* record;
  int64_t entries;
  int64_t imperial;
  int64_t metric;
};

// Selector numbers of the tool windows (BC Calculator and Environment).
enum ToolSelector {
  SelBcVelocity = 326, SelBcPoI = 224, SelBcDrop = 339,
  SelTemperature = 290, SelPressure = 292, SelSeaLevelPressure = 856, SelAltitude = 858,
};

const UnitLink* UnitLinks(int& count) {
  // both sets choose degrees Celsius for the temperature
  static const UnitLink links[] = {
      {SelMV, &Units.StateMV, 3, 0, 1},          {SelMVVPlots, &Units.StateMVV, 3, 0, 1},
      {SelMVVTables, &Units.StateMVV2, 3, 0, 1}, {SelZR, &Units.StateZR, 3, 1, 2},
      {SelSH, &Units.StateSH, 3, 0, 1},          {SelIZ, &Units.StateIZ, 3, 0, 1},
      {SelSB, &Units.StateSB, 3, 0, 1},          {SelWS, &Units.StateWS, 5, 0, 2},
      {SelTR, &Units.StateTR, 3, 1, 2},          {SelWT, &Units.StateWT, 2, 0, 1},
      {SelKE, &Units.StateKE, 2, 0, 1},          {SelCAL, &Units.StateCAL, 2, 0, 1},
      {SelTargetSize, &Units.StateTS, 6, 3, 4},  {SelPitch, &Units.StatePITCH, 3, 0, 1},
      {SelScopeCapDia, &Units.StateSCD, 3, 0, 1}, {SelTapeRangeUnit, &Setup.StateST_RANGE, 2, 0, 1},
      {SelTapeUnit, &Setup.StateST_INCH, 3, 0, 1}, {SelBcVelocity, &Units.StateTV, 3, 0, 1},
      {SelBcPoI, &Units.StatePOI, 2, 0, 1},      {SelBcDrop, &Units.StateDROP, 3, 0, 1},
      {SelTemperature, &Units.StateTMP, 4, 0, 0}, {SelPressure, &Units.StatePRES, 3, 0, 2},
      {SelSeaLevelPressure, &Units.StateMSLP, 3, 0, 2}, {SelAltitude, &Units.StateALT, 2, 0, 1},
  };
  count = static_cast<int>(std::size(links));
  return links;
}

const UnitLink* FindUnitLink(int selector) {
  int count = 0;
  const UnitLink* links = UnitLinks(count);
  for (int i = 0; i < count; ++i) {
    if (links[i].selector == selector) return &links[i];
  }
  return nullptr;
}

// ---------------------------------------------------------------------------
// Setup files

bool SameFile(const std::string& a, const std::string& b) {
  std::error_code error;
  return std::filesystem::equivalent(a, b, error) && !error;
}

// Saves the setup under its current name; a failure has been reported by the writer.
bool SaveUnderCurrentName() {
  const bool saved = SaveCurrentSetup();
  Redraw();
  return saved;
}

void ReportRejectedName(const std::string& typed) {
  ShowMessageBox("Not a good choice ...",
                 "\r\"" + typed + "\" cannot name a setup file.\r\rA setup name is a plain file name: not empty,\r"
                 "no folder, not only dots, at most " + FormatInteger(static_cast<int64_t>(MaxSetupFileNameBytes)) +
                     " characters.",
                 ErrorIcon);
}

// The steps New/Clone, Save as and Rename share once the prompt has answered. With
// oldName set (Rename), the old file goes once the setup is safely under its new name.
void NameSetup(const std::string& typed, const std::string& oldName) {
  std::string name;
  const SetupNameCheck check = MakeSetupFileName(typed, name);
  if (check == SetupNameCheck::Empty) return;
  if (check == SetupNameCheck::Rejected) {
    ReportRejectedName(typed);
    return;
  }
  const std::string path = AppPaths.DataFolder + name;
  if (FileExists(path) && !AskYes(name + " Exists", "Overwrite ?")) return;
  const std::string previous = Setup.setupFileName;
  Setup.setupFileName = name;
  if (!SaveCurrentSetup()) {
    // the writer has said why; the setup keeps the name of the file it came from
    Setup.setupFileName = previous;
    Redraw();
    return;
  }
  const std::string oldPath = AppPaths.DataFolder + oldName;
  // the same name, or one the file system takes for the same file, keeps its file
  if (!oldName.empty() && oldName != name && FileExists(oldPath) && !SameFile(oldPath, path)) {
    if (!RemoveFile(oldPath)) {
      ShowMessageBox("Rename", "\rThe setup is saved as " + name + ",\rbut the old file could not be removed:\r" +
                                   oldPath, ErrorIcon);
    }
  }
  MarkSetupSaved();
  Redraw();
}

// New/Clone asks about unsaved changes as quitting does, before anything is written:
// Yes saves them to the current file, No leaves that file as it is (the clone still
// takes the values on screen), Cancel stops. A cancelled name prompt writes nothing.
void NewSetup() {
  bool save = AppSettings.AutoSaveCheck != 0;
  if (!save && SetupChanged()) {
    const int answer = ShowMessageBox("Data Changed", "Save Changes to: " + Setup.setupFileName + " ?", 2);
    if (answer == AnswerCancel) return;
    save = answer == AnswerYes;
  }
  const std::string typed =
      AskForText("New Setup file", "New Setup File Clone...\r(Edit name to suit)", "New Setup.dat");
  std::string name;
  if (MakeSetupFileName(typed, name) == SetupNameCheck::Empty) return;
  if (save && !SaveUnderCurrentName()) return;
  NameSetup(typed, "");
}

void SaveSetupAs() {
  const std::string typed =
      AskForText("Save file as ...", "Name of new Setup file ...\r(Edit name to suit)", Setup.setupFileName);
  NameSetup(typed, "");
}

void RenameSetup() {
  const std::string oldName = Setup.setupFileName;
  if (SetupChanged()) {
    if (!AskYes(oldName + " must be saved...", "...before rename! Save now ?")) return;
    if (!SaveUnderCurrentName()) return;
    MarkSetupSaved();
  }
  const std::string typed = AskForText(
      "Rename file as ...", "Rename: \"" + oldName + "\" as ...\r(Edit name to suit)", oldName);
  NameSetup(typed, oldName);
}

bool IsDatFile(const std::string& path) { return AsciiLower(ExtensionPart(path)) == "dat"; }

// A setup chosen outside the Data folder is copied in, under its own name, so that it
// is the file loaded and the one later saves go to.
bool BringIntoDataFolder(const std::string& chosen, const std::string& name) {
  const std::string target = AppPaths.DataFolder + name;
  if (SameFile(chosen, target)) return true;
  if (!MayOverwrite(target)) return false;
  if (CopyFileTo(chosen, target, nullptr, OwnKeys(IsSetupKey))) return true;
  ShowMessageBox("Not opened", "\rThe setup could not be copied into the Data folder:\r" + target, ErrorIcon);
  return false;
}

void OpenSetup() {
  if (AppSettings.AutoSaveCheck) {
    SaveUnderCurrentName();
  } else if (SetupChanged() && AskYes("Data Changed", "Save Changes to: " + Setup.setupFileName + "?")) {
    SaveUnderCurrentName();
  }
  const std::string chosen = ChooseFileToOpen("Please choose a .dat file to load", AppPaths.DataFolder, "*.*");
  if (chosen.empty()) return;
  const std::string name = FileNamePart(chosen);
  if (!IsDatFile(chosen) || !IsPlainSetupFileName(name) || name.size() > MaxSetupFileNameBytes ||
      !FileExists(chosen)) {
    ShowMessageBox("Not a good choice ...", "Datafile must have a .dat extension!", 0);
    return;
  }
  if (!BringIntoDataFolder(chosen, name)) return;
  Setup.setupFileName = name;
  LoadSetupFile();
  // a setup saved on KCd opens on G1 while KCd is off, as it does at start-up
  ReplaceKCdUnlessEnabled();
  ShowSetupSelections();
  MarkSetupSaved();
  SelectReticle(Setup.RetID);
  RefreshMainWindow(1);
  // what the first solution of the setup adjusted is no change of the user's
  MarkSetupSaved();
  UpdateWindowTitle();
}

void ResetDefaultSetups() {
  if (!AskYes("Restore Default Setups",
              "This will restore any Default Data\rsetups that have been deleted but\rwon't overwrite existing "
              "Default or\rCustom Data setups\r\rContinue?")) {
    return;
  }
  const int written = RestoreDefaultSetups();
  int missing = 0;
  for (const char* name : BuiltInSetupNames) missing += FileExists(AppPaths.DataFolder + name) ? 0 : 1;
  if (missing > 0) {
    ShowMessageBox("Restore Default Setups",
                   "\r" + FormatInteger(missing) + " Default Data setup" + (missing == 1 ? "" : "s") +
                       " could not be written to:\r" + AppPaths.DataFolder,
                   ErrorIcon);
  }
  if (written == 0 && missing == 0) {
    ShowMessageBox("Nothing to do..", "\rNo Default Data setups needed to be restored", 0);
    return;
  }
  if (written == 0) return;
  ShowMessageBox("Complete", "\r" + FormatInteger(written) + " Default Data setup" + (written == 1 ? "" : "s") +
                                 " Restored", 0);
}

// ---------------------------------------------------------------------------
// Projectile database

// The groups are counted in the file as it is now: another program may have changed it.
void SelectProjectile(int64_t group) {
  LoadProjectileDb();
  CountProjectilesByGroup();
  if (ReportUnreadProjectileDb()) return;  // no group is empty: the file is not read
  if (group < 0 || group > 5 || ProjectileDb.DbGroupCount[group] <= 0) {
    ShowMessageBox("No Projectiles in this group", "Select Tools > 'Reset Projectile Database' to restore", 0);
    return;
  }
  ProjectileSelectWindow(group);
  SetGadgetState(SelDragLaw, DragLawToListPos(Setup.CURVE));
}

int64_t CurrentProjectileGroup() {
  LoadProjectileDb();
  const int64_t record = FindProjectile(Setup.projectileName, Setup.CAL);
  if (record < 0 || record >= ProjectileDb.DbCount) return 0;
  return ProjectileDb.DbGroup[record];
}

void MergeDatabase() {
  const std::string chosen = ChooseFileToOpen("Please choose a .tsv file to merge", UserFilesFolder(), "*.tsv");
  if (chosen.empty()) return;
  AppPaths.UserPath = FolderPart(chosen);
  // only the file chosen is merged, and only when it is a tab-separated file; the merge
  // names what stands in the way of one it cannot read
  if (AsciiLower(ExtensionPart(chosen)) == "tsv") {
    if (MergeProjectileDatabase(chosen) == 1) Redraw();
    return;
  }
  ShowMessageBox("Database management",
                 "Not a good choice ...\r\n\r\nThe file must be of Tab-Separated-Variable\r\nformat and have a .tsv "
                 "extension!",
                 0);
}

// " (why)" after a path a command could not read or write; "" when no reason is known.
std::string Because(const std::string& why) { return why.empty() ? std::string() : " (" + why + ")"; }

// Says the outcome of a restore or a reset (text) with the line that names where it kept
// the database it replaced, by the name the file bears once the user has answered: till
// then it keeps the kept mark, and one an end closed is named by the next start ("Changes
// Kept").
void SayReplaced(const std::string& text, const std::string& kept, int flags) {
  const std::string plain = Unmarked(kept);
  ShowMessageBox("Database management",
                 text + (kept.empty() ? std::string() : "\r\n\r\nThe database it replaced is kept as: \r\n" + plain),
                 flags);
  if (!kept.empty()) UnmarkProjectileDbKept({kept});
}

void BackupDatabase() {
  const std::string backup = ProjectileDbBackupPath();
  if (FileExists(backup) && !AskYes("Database management", "Backup Exists! Overwrite it?")) return;
  std::string why;
  int64_t records = 0;
  if (BackupProjectileDb(&why, &records)) {
    ShowMessageBox("Database management",
                   "Current database copied as: \r\n" + backup + "\r\n\r\n(" + FormatInteger(records) +
                       (records == 1 ? " record)" : " records)"),
                   0);
  } else {
    ShowMessageBox("Database management",
                   "The database could not be copied as: \r\n" + backup + Because(why) + "\r\n\r\nNo backup was made.",
                   ErrorIcon);
  }
  Redraw();
}

void RestoreDefaultDatabaseWithBackup() {
  std::string why;
  std::string kept;
  const bool reset = ResetProjectileDb(&why, &kept);
  std::string copyWhy;
  const bool copied = reset && BackupProjectileDb(&copyWhy);
  Redraw();
  if (!reset) {
    ShowMessageBox("Database management",
                   "The default database could not be written to: \r\n" + ProjectileDbPath() + Because(why) +
                       "\r\n\r\nThe database was left as it was.",
                   ErrorIcon);
  } else if (!copied) {
    SayReplaced("Database restored from default database\r\n\r\nbut it could not be copied as: \r\n" +
                    ProjectileDbBackupPath() + Because(copyWhy),
                kept, ErrorIcon);
  } else {
    SayReplaced("Database restored from default database", kept, 0);
  }
}

void RestoreDatabase() {
  const std::string backup = ProjectileDbBackupPath();
  if (!PathTaken(backup)) {
    if (AskYes("Database management", "No backup to restore!\r\nRestore from Default database instead?")) {
      RestoreDefaultDatabaseWithBackup();
    }
    return;
  }
  std::string why;
  std::string kept;
  const bool restored = RestoreProjectileDbFromBackup(&why, &kept);
  Redraw();
  if (restored) {
    SayReplaced("Database restored from: \r\n" + backup, kept, 0);
  } else {
    ShowMessageBox("Database management",
                   "The database could not be restored from: \r\n" + backup + Because(why) +
                       "\r\n\r\nIt was left as it was.",
                   ErrorIcon);
  }
}

void ResetDatabase() {
  if (!AskYes("Reset Projectile Database?", "This will destroy all of your changes.\r\n\r\nContinue?")) return;
  std::string why;
  std::string kept;
  const bool reset = ResetProjectileDb(&why, &kept);
  Redraw();
  if (reset) {
    SayReplaced("Database reset from default.", kept, 0);
  } else {
    ShowMessageBox("Database management",
                   "The default database could not be written to: \r\n" + ProjectileDbPath() + Because(why) +
                       "\r\n\r\nThe database was left as it was.",
                   ErrorIcon);
  }
}

// ---------------------------------------------------------------------------
// Reticles

// How choosing a reticle touches the Tables panel's inclined-shooting unit and the
// Plots panel's dots plot.
struct ReticleSwitch {
  int64_t inclineFrom;  // InclineMD is changed from this ...
  int64_t inclineTo;    // ... to this
  bool dotsPlotReset;   // a dots plot becomes the PoI plot
};

ReticleSwitch SwitchOfReticle(int index) {
  switch (index) {
    case 0: case 5: case 7: case 8: case 14: case 15: case 17: case 18:
      return {2, 1, false};
    case 21:
      return {1, 2, false};
    case 22:
      return {2, 1, true};
    case 47:
      return {2, 1, false};
    default:
      break;
  }
  if (index >= FirstCustomReticle) return {2, 1, true};
  return {1, 2, true};  // 1, 2, 3, 4, 6, 9, 10, 11, 12, 13, 16, 19, 20
}

void ChooseReticle(int index) {
  if (index >= FirstCustomReticle && ReticleLibrary.ReticleTable[index].id < 0) return;  // a free entry
  Setup.RetID = index;
  SelectReticle(index);
  const ReticleSwitch s = SwitchOfReticle(index);
  if (PanelState.PanelTab == 0 && PanelState.InclineMD == s.inclineFrom) PanelState.InclineMD = s.inclineTo;
  if (PanelState.PanelTab == 1 && s.dotsPlotReset && PanelState.PlotType == 3) PanelState.PlotType = 0;
  SelectEffectiveMag();
  RecalcPending = 1;
}

// ---------------------------------------------------------------------------
// Dispatch

bool ToolCommand(int item) {
  switch (item) {
    case ItemAllImperial: case 276: SetAllUnits(false); return true;
    case ItemAllMetric: case 277: SetAllUnits(true); return true;
    case ItemEnvironment: case 278: EnvironmentDialog(); return true;
    case ItemBcCalculator: case 279: BcCalculatorDialog(); return true;
    case ItemCustomColumns: case 280: CustomTableColumnsDialog(); Redraw(); return true;
    case ItemReverseColumns: case 281: RangeCardColumnsDialog(); Redraw(); return true;
    case ItemPreferences: case 551: case 282: RunPreferencesWindow(); return true;
    case 274:
      AppSettings.EnableToolTips = static_cast<uint8_t>(Toggle01(AppSettings.EnableToolTips));
      SetFixedToolTips();
      Redraw();
      return true;
    case 275: DisplayOptions.ShowTarget = Toggle01(DisplayOptions.ShowTarget); Redraw(); return true;
    case ItemReticleManagement: CustomReticleManager(); return true;
    default: return false;
  }
}

bool HelpCommand(int item) {
  switch (item) {
    case ItemHelpTopics: OpenHelpPdf(); return true;
    case ItemHowTo: OpenHowToPdf(); return true;
    case ItemWebsite: OpenWebPageWhenOnline(WebAddresses.ProductSite); return true;
    case ItemKeyBindings: ShowKeyBindings(); return true;
    case ItemCheckUpdates: ManualVersionCheck(WebAddresses.VersionFile); return true;
    case ItemAbout: case 612: ShowAbout(); return true;
    default: return false;
  }
}

bool SetupCommand(int item) {
  switch (item) {
    case ItemNewSetup: NewSetup(); return true;
    case ItemOpenSetup: OpenSetup(); return true;
    case ItemSaveSetupAs: SaveSetupAs(); return true;
    case ItemRenameSetup: RenameSetup(); return true;
    case ItemResetSetups: ResetDefaultSetups(); return true;
    default: return false;
  }
}

bool ProjectileCommand(int item) {
  switch (item) {
    case ItemAllProjectiles: case 284: SelectProjectile(0); return true;
    case ItemCurrentProjectile: case 283: SelectProjectile(CurrentProjectileGroup()); return true;
    case ItemMergeDatabase: MergeDatabase(); return true;
    case ItemBackupDatabase: BackupDatabase(); return true;
    case ItemRestoreDatabase: RestoreDatabase(); return true;
    case ItemResetDatabase: ResetDatabase(); return true;
    default: break;
  }
  if (item >= ItemGroup177 && item <= ItemGroupBigger) {
    SelectProjectile(item - ItemGroup177 + 1);
    return true;
  }
  return false;
}

}  // namespace

std::string UserFilesFolder() {
  const std::string& path = AppPaths.UserPath;
  return path.empty() || path.back() == '/' ? path : path + "/";
}

bool MayOverwrite(const std::string& path) {
  if (!FileExists(path)) return true;
  // through a link the question names the file that would be replaced
  const std::string target = ChosenFileTarget(path);
  if (target == path) return AskYes(FileNamePart(path) + " Exists", "Overwrite ?");
  return AskYes(FileNamePart(target) + " Exists", target + ThroughLinkNote(path) + "\rOverwrite ?");
}

void SetMomentumUnit(int64_t unit) {
  AppSettings.UseMomentumUnit = unit;
  PlotOptions.UseMomentumUnit = unit;
}

bool SetUnitSelector(int selector, int64_t entry) {
  if (entry < 0) return false;
  const UnitLink* link = FindUnitLink(selector);
  if (GadgetExists(selector)) {
    if (entry >= CountGadgetItems(selector)) return false;
    SetGadgetState(selector, entry);
  } else if (link == nullptr || entry >= link->entries) {
    return false;
  }
  if (link != nullptr) *link->record = entry;
  return true;
}

void SetAllUnits(bool metric) {
  int count = 0;
  const UnitLink* links = UnitLinks(count);
  for (int i = 0; i < count; ++i) SetUnitSelector(links[i].selector, metric ? links[i].metric : links[i].imperial);
  SetMomentumUnit(metric ? 2 : 0);
  Redraw();
}

bool HandleMainMenuCommand(int item) {
  if (SetupCommand(item) || ProjectileCommand(item) || ToolCommand(item) || HelpCommand(item)) return true;
  const int reticle = ReticleIndexOfMenuItem(item);
  if (reticle >= 0) {
    ChooseReticle(reticle);
    return true;
  }
  if (item >= ItemFirstPanel && item <= ItemLastPanel) {
    PanelState.PanelTab = item - ItemFirstPanel;
    LayoutPanels();
    Redraw();
    return true;
  }
  return false;
}

bool HandleMenuItem(int item) {
  return HandleMainMenuCommand(item) || HandlePopupItem(item) || HandleContextMenuItem(item);
}
