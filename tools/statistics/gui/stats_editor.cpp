// The statistics editor, the two item fields and the data files' dialogs.
#include <limits>

#include "app/commands.h"
#include "app/event_loop.h"
#include "app/main_window.h"
#include "app/services.h"
#include "data/options.h"
#include "data/paths.h"
#include "platform/base/files.h"
#include "platform/base/message.h"
#include "platform/base/text.h"
#include "platform/qt/gui.h"
#include "tools/statistics/data_file.h"
#include "tools/statistics/editor.h"
#include "tools/statistics/gui/statistics_panel.h"

namespace {

void ShowStretch() {
  if (GadgetExists(GadStatsFirst)) SetGadgetText(GadStatsFirst, FormatInteger(StatsOptions.STATS_FIRST));
  if (GadgetExists(GadStatsLast)) SetGadgetText(GadStatsLast, FormatInteger(StatsOptions.STATS_LAST));
}

// The item number typed into a field, without its sign.
int64_t TypedItem(const std::string& typed) {
  const int64_t v = ParseInteger(typed);
  if (v == std::numeric_limits<int64_t>::min()) return std::numeric_limits<int64_t>::max();
  return v < 0 ? -v : v;
}

std::string JoinLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += (text.empty() ? "" : "\n") + line;
  return text;
}

}  // namespace

void ClampStatsRange() {
  if (ClampStatsStretch()) ShowStretch();
}

void ComputeStretchStatistics() {
  ClampStatsRange();
  ComputeStretchResults();
}

// Lines that are no numbers leave the editor with the analysis, and are named.
void NormaliseStatsEditor() {
  std::vector<RefusedStatsLine> refused;
  SetGadgetText(EdStats, NormaliseStatsText(GetGadgetText(EdStats), &refused));
  if (!refused.empty()) ShowMessageBox("Lines Left Out", RefusedStatsLinesText(refused), 0);
}

void ReadStatsFirstItem(const std::string& typed) {
  StatsOptions.STATS_FIRST = TypedItem(typed);
  ClampStatsRange();
}

void ReadStatsLastItem(const std::string& typed) {
  StatsOptions.STATS_LAST = TypedItem(typed);
  ClampStatsRange();
}

// While the editor has the focus, Return types a line break there; Shift+Return stays
// the window's shortcut and analyses the list.
void StatsEditorFocusCallback() {
  if (!WindowExists(MainWindow)) return;
  if (CurrentEventSubKind() == GotFocus) RemoveKeyShortcut(MainWindow, KeyReturn);
  else AddKeyShortcut(MainWindow, KeyReturn, ShortcutCommit);
}

// ---- Data files ------------------------------------------------------------------

int LoadStatsFile(const std::string& path, StatsFileContent* read) {
  StatsFileContent content;
  const bool taken = ReadStatsFile(path, content);
  if (read != nullptr) *read = content;
  if (!taken) return 0;
  SetStatsSamples(content.values.data(), static_cast<int64_t>(content.values.size()));
  Stats.StatsDecimals = content.decimals;
  Stats.StatsFileReadings = JoinLines(content.lines);
  SetGadgetText(EdStats, Stats.StatsFileReadings);
  ComputeStatistics();
  return static_cast<int>(content.values.size());
}

// A refused file leaves the samples, the editor, the stretch and the name as they were,
// and the message names what refused it. One or two readings come into the editor as
// typed ones would, and the note says they are too few for statistics.
int OpenStatsFile() {
  const std::string path = ChooseFileToOpen("Choose a Stats File:", UserFilesFolder(), "*.*");
  if (path.empty()) return 0;
  AppPaths.UserPath = FolderPart(path);
  StatsFileContent content;
  if (LoadStatsFile(path, &content) == 0) {
    ShowMessageBox("Not a good choice ...", StatsFileRefusalText(path, content), 8);
    return 0;
  }
  Stats.StatsFileName = FileNamePart(path);
  Stats.StatsFileFolder = FolderPart(path);
  StatsOptions.STATS_FIRST = 0;
  StatsOptions.STATS_LAST = 999;
  if (content.values.size() < 3) ShowMessageBox("Too Few Readings", StatsFileTooFewText(path, content), 0);
  return 1;
}

bool SaveStatisticsData(const std::string& path) {
  const std::string quoted = "\"" + FileNamePart(path) + "\"";
  const std::string text = StatsFileText();
  if (!SaveExportText(path, text, "Oops ...", "Problem saving : \r" + quoted + " to\r" + FolderPart(path), 0))
    return false;
  Stats.StatsFileReadings = text;
  // through a link, the file that changed is named, and the link after it
  const std::string changed = ChosenFileTarget(path);
  ShowMessageBox("Saved file",
                 "Saved : \r\"" + FileNamePart(changed) + "\" to\r" + FolderPart(changed) + ThroughLinkNote(path), 0);
  return true;
}
