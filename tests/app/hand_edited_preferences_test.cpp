// A hand-edited preferences file: every key reads within its field's limits, a key a
// selector sets as one of the selector's values, so the Preferences window opened and
// accepted untouched writes the same file the program writes without it, whatever the
// file held.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "app/preferences_window.h"
#include "app/startup.h"
#include "data/options.h"
#include "data/paths.h"
#include "data/preferences.h"
#include "engine/number_fields.h"
#include "engine/units.h"
#include "platform/base/files.h"
#include "platform/base/text.h"
#include "platform/qt/gui.h"
#include "platform/qt/gui_testing.h"
#include "shell_test_home.h"

namespace {

using PrefLines = std::vector<std::pair<std::string, std::string>>;

PrefLines PrefFileLines() {
  std::string bytes;
  EXPECT_TRUE(ReadFileBytes(AppPaths.PrefsFolder + PreferencesFileName, bytes));
  PrefLines lines;
  size_t from = 0;
  while (from < bytes.size()) {
    size_t end = bytes.find('\n', from);
    if (end == std::string::npos) end = bytes.size();
    const std::string line = bytes.substr(from, end - from);
    const size_t eq = line.find(" = ");
    if (eq != std::string::npos) lines.emplace_back(line.substr(0, eq), line.substr(eq + 3));
    from = end + 1;
  }
  return lines;
}

// The window places move with the windows shown; the switches that would start a version
// check or a splash window stay off.
bool KeptAsWritten(const std::string& key) {
  return key.rfind("winX(", 0) == 0 || key.rfind("winY(", 0) == 0 || key == "appWidth" || key == "appHeight" ||
         key == "AutoUpdateCheck" || key == "AutoLogoCheck" || key.back() == '$';
}

template <typename T, int N>
bool Among(const T (&values)[N], double v) {
  return std::find(std::begin(values), std::end(values), static_cast<T>(v)) != std::end(values);
}

class HandEditedPreferencesTest : public ProgramTest {};

TEST_F(HandEditedPreferencesTest, PreferencesAcceptedUntouchedWritesTheFileTheProgramKeeps) {
  const char* const edits[] = {"-5", "7", "8", "3", "150", "1e9", "0.5", "abc", "-1", "23"};
  for (const char* edit : edits) {
    SCOPED_TRACE(std::string("every key = ") + edit);
    WriteQuietPreferences();
    std::string file = "\xEF\xBB\xBF\n";
    for (const auto& [key, value] : PrefFileLines()) file += key + " = " + (KeptAsWritten(key) ? value : edit) + "\n";
    ASSERT_TRUE(WriteFileBytes(AppPaths.PrefsFolder + PreferencesFileName, file));
    ASSERT_TRUE(StartUp(0, nullptr));

    // the keys the Preferences window and the reverse panel show read as their fields take them
    const DisplayOptionsRecord& d = DisplayOptions;
    EXPECT_TRUE(Among(HighlightColours, static_cast<double>(d.LABFGC))) << d.LABFGC;
    EXPECT_EQ(HighlightColours[Units.StateHLC], d.LABFGC);
    EXPECT_TRUE(Among(LineColours, d.PlotLineColour)) << d.PlotLineColour;
    EXPECT_TRUE(Among(DotRadii, static_cast<double>(d.DotRadius)) && d.DotRadius != 0) << d.DotRadius;
    EXPECT_TRUE(Among(LineThicknesses, d.LineThickness)) << d.LineThickness;
    EXPECT_TRUE(Among(MarkerRadii, static_cast<double>(d.MarkerRadius))) << d.MarkerRadius;
    EXPECT_EQ(MarkerRadii[Units.StateMARKER], d.MarkerRadius);
    EXPECT_TRUE(d.PRINTSIZE >= PrintSizeField.low && d.PRINTSIZE <= PrintSizeField.high) << d.PRINTSIZE;
    EXPECT_TRUE(Among(RangeCardSteps, static_cast<double>(PanelState.RangeCardStep))) << PanelState.RangeCardStep;
    EXPECT_GE(PanelState.RC_START, RangeCardStartField.low);
    EXPECT_LE(PanelState.RC_START, RangeCardStartField.high);
    EXPECT_EQ(PanelState.RC_START % PanelState.RangeCardStep, 0) << PanelState.RC_START;

    ASSERT_TRUE(SavePreferences());
    const PrefLines kept = PrefFileLines();
    OpenPreferencesWindow();
    SimulateClick(PrefAccept, LeftClick);
    RunPreferencesLoop();
    const PrefLines accepted = PrefFileLines();
    ASSERT_EQ(kept.size(), accepted.size());
    for (size_t i = 0; i < kept.size(); ++i) {
      if (KeptAsWritten(kept[i].first)) continue;
      EXPECT_EQ(kept[i], accepted[i]) << "written after Preferences was accepted untouched";
    }
    ShutDown();
    EndPlatform();
  }
}

}  // namespace
