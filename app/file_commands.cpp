#include "app/file_commands.h"

#include "app/context_menus.h"
#include "app/event_loop.h"
#include "app/main_window.h"
#include "app/menus.h"
#include "app/refresh.h"
#include "app/title.h"
#include "data/preferences.h"
#include "data/setup_file.h"
#include "engine/state.h"
#include "platform/base/message.h"
#include "platform/qt/gui.h"
#include "tools/statistics/editor.h"
#include "tools/statistics/statistics.h"

namespace {

// After a failed save at quit: the reason has been shown; quitting now would lose the
// changes, so the user decides, and the program keeps running unless they say Yes.
bool QuitWithoutSaving() {
  const int answer = ShowMessageBox("Setup Not Saved",
                                    "\rThe changes to " + Setup.setupFileName +
                                        " could not be saved.\r\rQuit without saving them?",
                                    1 + 8);
  return answer == AnswerYes;
}

}  // namespace

void TakeSelectorsIntoSetup() {
  CopySelectorsToRecords();
  if (GadgetExists(SelScopeType) && GetGadgetState(SelScopeType) >= 0) Setup.ScopeMode = GetGadgetState(SelScopeType);
}

bool SaveCurrentSetup() {
  TakeSelectorsIntoSetup();
  return SaveSetupFile();
}

bool HandleFileCommand(int item) {
  switch (item) {
    case ItemSaveSetup:
      SaveCurrentSetup();
      RefreshMainWindow(0);
      return true;
    case ItemQuit: case 552:
      QuitRequested = 1;
      return true;
    default: return false;
  }
}

namespace {

enum class SetupAtQuit { Cancel, Save, Leave };

// The question about the setup, asked before anything is written: with automatic
// saving on there is none and the setup is saved.
SetupAtQuit AskAboutSetup() {
  if (AppSettings.AutoSaveCheck) return SetupAtQuit::Save;
  if (!SetupChanged()) return SetupAtQuit::Leave;
  const int answer = ShowMessageBox("Data Changed", "Save Changes to: " + Setup.setupFileName + " ?", 2);
  if (answer == AnswerCancel) return SetupAtQuit::Cancel;
  return answer == AnswerYes ? SetupAtQuit::Save : SetupAtQuit::Leave;
}

// Readings typed into the statistics editor live nowhere else: they are asked about
// even with automatic saving on, which is the setup's.
bool ConfirmReadingsQuit() {
  if (!GadgetExists(EdStats) || !StatsReadingsUnsaved(GetGadgetText(EdStats))) return true;
  const std::string where = Stats.StatsFileName.empty() ? " to a file ?" : " to: " + Stats.StatsFileName + " ?";
  const int answer = ShowMessageBox("Readings Changed", "Save the Simple Statistics readings" + where, 2);
  if (answer == AnswerCancel) return false;
  if (answer != AnswerYes) return true;
  return SaveStatsReadings();
}

bool DecideQuit() {
  // every question first, the setup file last: a quit cancelled at any question has
  // written no setup file
  const SetupAtQuit setup = AskAboutSetup();
  if (setup == SetupAtQuit::Cancel || !ConfirmReadingsQuit()) return false;
  if (setup == SetupAtQuit::Leave) return true;
  return SaveCurrentSetup() || QuitWithoutSaving();
}

}  // namespace

bool ConfirmQuit() {
  if (DecideQuit()) return true;
  UpdateWindowTitle();  // the program runs on: its marker says how the file stands
  return false;
}
