// The Preferences window driven as the user would: clicks, choices, typing and
// keys go through the real controls into the queue, then the window's loop
// takes them until Accept, Cancel, Escape or the close box.
#include "app/preferences_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "app/startup.h"
#include "data/options.h"
#include "data/preferences.h"
#include "engine/accessors.h"
#include "engine/drag.h"
#include "engine/state.h"
#include "engine/units.h"
#include "platform/base/files.h"
#include "platform/base/text.h"
#include "platform/qt/gui.h"
#include "platform/qt/gui_testing.h"
#include "shell_test_home.h"

namespace {

class PreferencesWindowTest : public ProgramTest {
 public:
  // Opens the window, gives it the input, runs its loop to the end.
  void Run(const std::function<void()>& input) {
    OpenPreferencesWindow();
    EXPECT_FALSE(IsWindowHidden(PreferencesWindow));
    input();
    RunPreferencesLoop();
    EXPECT_TRUE(IsWindowHidden(PreferencesWindow));
  }
  std::string PrefsPath() const { return AppPaths.PrefsFolder + PreferencesFileName; }
  // The records as the preferences file holds them.
  void ReloadPreferences() {
    AppSettings = DefaultAppSettings;
    DisplayOptions = DefaultDisplayOptions;
    Units = DefaultUnits;
    LoadPreferences();
  }
  void TypePrintSize(const std::string& text) {
    TypeIntoField(PrefPrintSize, text);
    SimulateKey(PreferencesWindow, KeyReturn);
  }
};

// The ways out that undo the changes.
enum Dismissal { ByCancel, ByEscape, ByCloseBox };

void Dismiss(Dismissal how) {
  if (how == ByCancel) SimulateClick(PrefCancel, LeftClick);
  if (how == ByEscape) SimulateKey(PreferencesWindow, KeyEscape);
  if (how == ByCloseBox) PostCloseWindowEvent(PreferencesWindow);
}

}  // namespace

TEST_F(PreferencesWindowTest, ChangesTakeEffectAndAcceptWritesThem) {
  StartQuietly();
  ASSERT_EQ(AppSettings.AutoUpdateDB, 0);
  ASSERT_EQ(DisplayOptions.OnLeft, 1);
  Run([] {
    SimulateClick(PrefUpdateDb, LeftClick);
    SimulateClick(PrefOnLeft, LeftClick);
    SimulateComboChoice(PrefMarker, 3);
    SimulateComboChoice(PrefThickness, 2);
    SimulateComboChoice(PrefLineColour, 1);
    SimulateComboChoice(PrefDataBlock, 2);
    SimulateComboChoice(PrefHighlight, 4);
    SimulateComboChoice(PrefTint, 5);
    SimulateClick(PrefAccept, LeftClick);
  });
  EXPECT_EQ(AppSettings.AutoUpdateDB, 1);
  EXPECT_EQ(DisplayOptions.OnLeft, 0);
  EXPECT_EQ(DisplayOptions.MarkerRadius, 9);
  EXPECT_FLOAT_EQ(DisplayOptions.LineThickness, 4.0f);
  EXPECT_EQ(DisplayOptions.PlotLineColour, 16711680);
  EXPECT_EQ(DisplayOptions.CentreData, 2);
  EXPECT_EQ(DisplayOptions.LABFGC, -1);
  EXPECT_EQ(DisplayOptions.TintColour, 16775159);
  // the input panel moved to the right
  EXPECT_GT(GadgetX(ConInputFrame, GadgetCoordWindow), GadgetX(ConPanelArea, GadgetCoordWindow));

  ReloadPreferences();
  EXPECT_EQ(AppSettings.AutoUpdateDB, 1);
  EXPECT_EQ(DisplayOptions.OnLeft, 0);
  EXPECT_EQ(DisplayOptions.MarkerRadius, 9);
  EXPECT_EQ(Units.StateMARKER, 3);
  EXPECT_FLOAT_EQ(DisplayOptions.LineThickness, 4.0f);
  EXPECT_EQ(DisplayOptions.PlotLineColour, 16711680);
  EXPECT_EQ(DisplayOptions.LABFGC, -1);
  EXPECT_EQ(Units.StateHLC, 4);
  EXPECT_EQ(Units.StateTINT, 5);
}

TEST_F(PreferencesWindowTest, EveryOtherWayOutPutsTheOpeningValuesBack) {
  for (Dismissal how : {ByCancel, ByEscape, ByCloseBox}) {
    StartQuietly();
    std::filesystem::remove(PrefsPath());
    const DisplayOptionsRecord before = DisplayOptions;
    const AppSettingsRecord settingsBefore = AppSettings;
    Run([how] {
      SimulateClick(PrefUpdateDb, LeftClick);
      SimulateClick(PrefAutoSave, LeftClick);
      SimulateClick(PrefToolTips, LeftClick);
      SimulateComboChoice(PrefMarker, 0);
      SimulateComboChoice(PrefDots, 0);
      SimulateComboChoice(PrefDataBlock, 0);
      SimulateComboChoice(PrefHighlight, 3);
      SimulateComboChoice(PrefTint, 7);
      SimulateClick(PrefDefault, LeftClick);  // Default's tint too is undone
      SimulateComboChoice(PrefMarker, 3);
      Dismiss(how);
    });
    EXPECT_EQ(AppSettings.AutoUpdateDB, settingsBefore.AutoUpdateDB) << how;
    EXPECT_EQ(AppSettings.AutoSaveCheck, settingsBefore.AutoSaveCheck) << how;
    EXPECT_EQ(AppSettings.EnableToolTips, settingsBefore.EnableToolTips) << how;
    EXPECT_EQ(DisplayOptions.MarkerRadius, before.MarkerRadius) << how;
    EXPECT_EQ(DisplayOptions.ShowDots, before.ShowDots) << how;
    EXPECT_EQ(DisplayOptions.DotRadius, before.DotRadius) << how;
    EXPECT_EQ(DisplayOptions.CentreData, before.CentreData) << how;
    EXPECT_EQ(DisplayOptions.LABFGC, before.LABFGC) << how;
    EXPECT_EQ(DisplayOptions.TintColour, before.TintColour) << how;
    EXPECT_FLOAT_EQ(DisplayOptions.PRINTSIZE, before.PRINTSIZE) << how;
    // the file is written on the way out, whichever way
    ASSERT_TRUE(std::filesystem::exists(PrefsPath())) << how;
    ReloadPreferences();
    EXPECT_EQ(AppSettings.AutoUpdateDB, settingsBefore.AutoUpdateDB) << how;
    EXPECT_EQ(DisplayOptions.MarkerRadius, before.MarkerRadius) << how;
    TearDown();
    SetUp();
  }
}

TEST_F(PreferencesWindowTest, PrintSizeInTheSelectedUnit) {
  StartQuietly();
  struct Case {
    int unit;
    const char* typed;
    float inches;
    const char* shown;
  };
  const Case cases[] = {
      {1, "12.7", 5.0f, "12.7"}, {1, "20", 6.0f, "15.2"},  {0, "-3", 3.0f, "3.00"},
      {0, "abc", 2.0f, "2.00"},  {2, "76.2", 2.99f, "76"}, {0, "1", 2.0f, "2.00"},  // 76.2 mm shows as 76
      // kept to the preferences' hundredths of an inch, as a start reads it back: what
      // was typed to the field's decimals stays as typed
      {2, "130", 5.12f, "130"},  {1, "13.9", 5.47f, "13.9"}, {0, "4.25", 4.25f, "4.25"},
      {2, "111", 4.37f, "111"},
  };
  for (const Case& c : cases) {
    // the unit first: choosing it rewrites the field, as it does for the user
    Run([&c] {
      SimulateComboChoice(PrefPrintSizeUnit, c.unit);
      SimulateClick(PrefAccept, LeftClick);
    });
    Run([&c, this] {
      TypePrintSize(c.typed);
      SimulateClick(PrefAccept, LeftClick);
    });
    EXPECT_NEAR(DisplayOptions.PRINTSIZE, c.inches, 1e-6) << c.typed;
    EXPECT_EQ(GetGadgetText(PrefPrintSize), c.shown) << c.typed;
    EXPECT_EQ(Units.StatePRINTSIZE, c.unit);
  }
  const std::string tips[] = {"Minimum Print Size: 2.00 - 6.00 Inch", "Minimum Print Size: 5.1 - 15.2 cm",
                              "Minimum Print Size: 51 - 152 mm"};
  for (int unit = 0; unit < 3; ++unit) {
    Run([unit] {
      SimulateComboChoice(PrefPrintSizeUnit, unit);
      SimulateClick(PrefAccept, LeftClick);
    });
    EXPECT_EQ(GetGadgetToolTip(PrefPrintSize), tips[unit]);
  }
  // Return commits only from the print-size field
  const float kept = DisplayOptions.PRINTSIZE;
  Run([] {
    SetGadgetText(PrefPrintSize, "5.5");
    ActivateGadget(PrefAccept);
    SimulateKey(PreferencesWindow, KeyReturn);
    PostCloseWindowEvent(PreferencesWindow);
  });
  EXPECT_FLOAT_EQ(DisplayOptions.PRINTSIZE, kept);
  // a size committed and then cancelled is put back
  Run([this] {
    TypePrintSize("5.5");
    SimulateKey(PreferencesWindow, KeyEscape);
  });
  EXPECT_FLOAT_EQ(DisplayOptions.PRINTSIZE, kept);
}

TEST_F(PreferencesWindowTest, KCdOffMovesTheSetupToG1AndCancelKeepsIt) {
  StartQuietly();
  ASSERT_EQ(AppSettings.EnableKCd, 0);
  ASSERT_EQ(CountGadgetItems(SelDragLaw), kDragLaws - 1);
  Run([] {
    SimulateClick(PrefKCd, LeftClick);
    SimulateClick(PrefAccept, LeftClick);
  });
  EXPECT_EQ(AppSettings.EnableKCd, 1);
  EXPECT_EQ(CountGadgetItems(SelDragLaw), kDragLaws);
  EXPECT_EQ(GetGadgetItemText(SelDragLaw, kDragLaws - 1), "KCd");
  EXPECT_FALSE(IsGadgetHidden(ChkDragLawKCd));

  ::Setup.CURVE = LawKCd;
  Run([] {
    SimulateClick(PrefKCd, LeftClick);
    EXPECT_EQ(::Setup.CURVE, LawKCd);  // nothing happens before the loop takes the click
    SimulateClick(PrefCancel, LeftClick);
  });
  EXPECT_EQ(AppSettings.EnableKCd, 0);
  EXPECT_EQ(::Setup.CURVE, LawG1);
  EXPECT_EQ(CountGadgetItems(SelDragLaw), kDragLaws - 1);
  EXPECT_TRUE(IsGadgetHidden(ChkDragLawKCd));
  EXPECT_EQ(GetGadgetState(SelDragLaw), 0);
}

namespace {

// Every line the Tables panel shows, its title lines first.
std::vector<std::string> TableShown() {
  std::vector<std::string> lines;
  for (int list : {ListTableHeader, ListTableBody})
    for (int i = 0; i < CountGadgetItems(list); ++i) lines.push_back(GetGadgetItemText(list, i));
  return lines;
}

// The tables that follow the trajectory, the Custom table last with the velocity and
// both Cd columns, whose heading names the drag law.
const int64_t kTrajectoryTables[] = {0, 1, 2, 3, 10};

std::vector<std::vector<std::string>> TrajectoryTablesShown() {
  std::vector<std::vector<std::string>> tables;
  for (int64_t type : kTrajectoryTables) {
    PanelState.TableType = type;
    RefreshMainWindow(0);
    tables.push_back(TableShown());
  }
  return tables;
}

}  // namespace

// "22 LR HV" saved on KCd with a constant Cd of 0.300: switching KCd off moves it to G1
// and every view shows the G1 trajectory at once, whether the window is left by Accept
// or by Cancel: the same as a solve of the setup on G1 from scratch.
TEST_F(PreferencesWindowTest, KCdSwitchedOffShowsTheG1TrajectoryEverywhere) {
  for (const int64_t way : {static_cast<int64_t>(PrefAccept), static_cast<int64_t>(PrefCancel)}) {
    SCOPED_TRACE(way == PrefAccept ? "Accept" : "Cancel");
    WriteQuietPreferences();
    ::Setup.setupFileName = "22 LR HV.dat";
    AppSettings.EnableKCd = 1;
    AppSettings.RefKCd = 0.3f;
    PanelState.PanelTab = 0;
    PanelState.TableType = 10;
    const int64_t columns[CustomIndexCount] = {11, 22, 23, 1, 6, 15, 0, 0, 0, 0, 0};
    std::copy(std::begin(columns), std::end(columns), CustomColumns.CustomIndex);
    ASSERT_TRUE(SavePreferences());
    const std::string path = AppPaths.DataFolder + "22 LR HV.dat";
    std::string text = FileBytes(path);
    const size_t law = text.find("\nCURVE = ");
    ASSERT_NE(law, std::string::npos);
    text.replace(law, text.find('\n', law + 1) - law, "\nCURVE = 10");
    ASSERT_TRUE(WriteFileBytes(path, text));
    ASSERT_TRUE(StartUp(0, nullptr));
    ASSERT_EQ(::Setup.CURVE, LawKCd);
    ASSERT_EQ(FormatReal(VelocityAt(50.0f), 1), "1188.8");

    Run([way] {
      SimulateClick(PrefKCd, LeftClick);
      SimulateClick(static_cast<int>(way), LeftClick);
    });
    EXPECT_EQ(::Setup.CURVE, LawG1);
    EXPECT_EQ(GetGadgetState(SelDragLaw), 0);
    EXPECT_EQ(FormatReal(VelocityAt(50.0f), 1), "1132.9");
    const std::vector<std::string> custom = TableShown();
    ASSERT_GT(custom.size(), 2u);
    EXPECT_NE(custom[1].find("G1"), std::string::npos) << custom[1];
    EXPECT_EQ(custom[1].find("KCd"), std::string::npos) << custom[1];
    const auto shown = TrajectoryTablesShown();

    RefreshMainWindow(1);  // the G1 solve from scratch
    EXPECT_EQ(FormatReal(VelocityAt(50.0f), 1), "1132.9");
    EXPECT_EQ(custom, TableShown());
    EXPECT_EQ(shown, TrajectoryTablesShown());
  }
}

TEST_F(PreferencesWindowTest, DefaultButtonAndWhatTheSelectorsShow) {
  StartQuietly();
  Run([] {
    SimulateComboChoice(PrefDots, 0);  // None: the dots go, their size stays
    SimulateClick(PrefAccept, LeftClick);
  });
  EXPECT_EQ(DisplayOptions.ShowDots, 0);
  EXPECT_EQ(DisplayOptions.DotRadius, DefaultDisplayOptions.DotRadius);
  OpenPreferencesWindow();
  EXPECT_EQ(GetGadgetState(PrefDots), 0);
  SimulateComboChoice(PrefTint, 0);
  SimulateComboChoice(PrefMarker, 3);
  SimulateComboChoice(PrefLineColour, 5);
  SimulateClick(PrefDefault, LeftClick);
  SimulateClick(PrefAccept, LeftClick);
  RunPreferencesLoop();

  EXPECT_EQ(DisplayOptions.ShowDots, 1);
  EXPECT_EQ(DisplayOptions.DotRadius, 4);
  EXPECT_EQ(DisplayOptions.MarkerRadius, 6);
  EXPECT_FLOAT_EQ(DisplayOptions.LineThickness, 2.0f);
  EXPECT_EQ(DisplayOptions.PlotLineColour, 255);
  EXPECT_EQ(DisplayOptions.LABFGC, 49152);
  EXPECT_EQ(DisplayOptions.TintColour, 16252927);  // Ivory
  EXPECT_FLOAT_EQ(DisplayOptions.PRINTSIZE, 4.0f);
  // the selectors show the defaults
  EXPECT_EQ(GetGadgetState(PrefDots), 2);
  EXPECT_EQ(GetGadgetState(PrefMarker), 1);
  EXPECT_EQ(GetGadgetState(PrefThickness), 1);
  EXPECT_EQ(GetGadgetState(PrefLineColour), 2);
  EXPECT_EQ(GetGadgetState(PrefTint), 2);
  EXPECT_EQ(GetGadgetState(PrefHighlight), 0);
  EXPECT_FALSE(IsGadgetHidden(PrefGradient));
}

TEST_F(PreferencesWindowTest, ValuesFromAHandEditedFileFindAnEntry) {
  StartQuietly();
  DisplayOptions.MarkerRadius = 8;
  DisplayOptions.DotRadius = 6;
  DisplayOptions.LineThickness = 3.0f;
  DisplayOptions.PlotLineColour = 12345;
  DisplayOptions.LABFGC = 777;
  Run([] { SimulateKey(PreferencesWindow, KeyEscape); });
  EXPECT_EQ(GetGadgetState(PrefMarker), 2);
  EXPECT_EQ(GetGadgetState(PrefDots), 1);
  EXPECT_EQ(GetGadgetState(PrefThickness), 0);
  EXPECT_EQ(GetGadgetState(PrefLineColour), 0);
  EXPECT_EQ(GetGadgetState(PrefHighlight), 0);
  // dismissed: the values stay as they were
  EXPECT_EQ(DisplayOptions.MarkerRadius, 8);
  EXPECT_EQ(DisplayOptions.LABFGC, 777);
}

TEST_F(PreferencesWindowTest, MainWindowWaitsWhileTheWindowIsOpen) {
  StartQuietly();
  OpenPreferencesWindow();
  EXPECT_EQ(FocusedGadget(PreferencesWindow), PrefAccept);
  // an event of the main window is passed over by the window's loop
  PostMenuEvent(MainWindow, 601);
  SimulateClick(PrefAccept, LeftClick);
  RunPreferencesLoop();
  EXPECT_EQ(QueuedEventCount(), 0);
  EXPECT_TRUE(IsWindowHidden(PreferencesWindow));
  EXPECT_FALSE(IsWindowHidden(MainWindow));
}

// A print size typed and left by Tab or the mouse is taken before the unit selector
// writes the field anew; one typed and accepted at once is taken by Accept.
TEST_F(PreferencesWindowTest, ATypedPrintSizeIsTakenByTabTheMouseAndAccept) {
  StartQuietly();
  for (const FieldLeaving& c : WaysOfLeavingAField(PreferencesWindow, PrefDataBlock)) {
    SCOPED_TRACE(c.way);
    DisplayOptions.PRINTSIZE = 4.0f;
    Units.StatePRINTSIZE = 0;  // inch
    Run([&c] {
      TypeIntoField(PrefPrintSize, "5.5");
      if (c.leave) {
        c.leave();
        SimulateComboChoice(PrefPrintSizeUnit, 0);
      }
      SimulateClick(PrefAccept, LeftClick);
    });
    EXPECT_FLOAT_EQ(DisplayOptions.PRINTSIZE, 5.5f);
    EXPECT_EQ(GetGadgetText(PrefPrintSize), "5.50");
  }
}

// Tab and Shift+Tab move between the window's controls and close nothing; a text the
// program wrote into the field is not taken.
TEST_F(PreferencesWindowTest, TabMovesTheFocus) {
  StartQuietly();
  const float kept = DisplayOptions.PRINTSIZE;
  OpenPreferencesWindow();
  ActivateGadget(PrefPrintSize);
  SetGadgetText(PrefPrintSize, "5.5");
  SimulateKey(PreferencesWindow, KeyTab);
  const int next = FocusedGadget(PreferencesWindow);
  EXPECT_NE(next, PrefPrintSize);
  EXPECT_NE(next, -1);
  SimulateKey(PreferencesWindow, KeyShift + KeyTab);
  EXPECT_EQ(FocusedGadget(PreferencesWindow), PrefPrintSize);
  EXPECT_FALSE(IsWindowHidden(PreferencesWindow));
  SimulateClick(PrefAccept, LeftClick);
  RunPreferencesLoop();
  EXPECT_FLOAT_EQ(DisplayOptions.PRINTSIZE, kept);
}

namespace {

// The lines of a preferences file that differ between two of its versions, but for the
// place of the Preferences window, which the file keeps once the window was shown.
std::string DifferingLines(const std::string& before, const std::string& after) {
  const std::vector<std::string> a = SplitLines(before), b = SplitLines(after);
  std::string differ;
  for (size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
    const std::string x = i < a.size() ? a[i] : "", y = i < b.size() ? b[i] : "";
    const bool place = x.rfind("winX(3) = ", 0) == 0 || x.rfind("winY(3) = ", 0) == 0;
    if (x != y && !place) differ += "\n  " + x + "  ->  " + y;
  }
  return differ;
}

}  // namespace

// Opening the window and pressing Accept with nothing changed writes the file a quit
// would have written without it: the selectors show the values as they are, and the
// first-start marker size and the entry of its selector agree. At the first start and
// with every selector of the window at another entry than its first.
void ExpectAcceptWithNothingChangedWritesTheSameFile(PreferencesWindowTest& t, const std::function<void()>& set) {
  t.WriteQuietPreferences();
  set();
  ASSERT_TRUE(SavePreferences());
  ASSERT_TRUE(StartUp(0, nullptr));
  StoreWindowPlacesAndSelections();  // what a quit writes
  ASSERT_TRUE(SavePreferences());
  std::string quit, accepted;
  ASSERT_TRUE(ReadFileBytes(t.PrefsPath(), quit));
  t.Run([] { SimulateClick(PrefAccept, LeftClick); });
  ASSERT_TRUE(ReadFileBytes(t.PrefsPath(), accepted));
  EXPECT_EQ(DifferingLines(quit, accepted), "");
}

TEST_F(PreferencesWindowTest, AcceptWithNothingChangedAtTheFirstStartWritesTheSameFile) {
  ExpectAcceptWithNothingChangedWritesTheSameFile(*this, [] {});
}

TEST_F(PreferencesWindowTest, AcceptWithNothingChangedWritesTheSameFile) {
  ExpectAcceptWithNothingChangedWritesTheSameFile(*this, [] {
    DisplayOptions.MarkerRadius = 9;
    Units.StateMARKER = 3;
    DisplayOptions.DotRadius = 7;
    DisplayOptions.LineThickness = 4.0f;
    DisplayOptions.PlotLineColour = 16711935;
    DisplayOptions.LABFGC = -1;
    Units.StateHLC = 4;
    Units.StateTINT = 8;
    Units.StatePRINTSIZE = 2;
    DisplayOptions.PRINTSIZE = 5.5f;
    DisplayOptions.CentreData = 2;
    DisplayOptions.OnLeft = 0;
  });
}

TEST(PreferenceTables, ColoursOfTheEntries) {
  EXPECT_EQ(TintColours[0], 0xFFFFFF);
  EXPECT_EQ(TintColours[7], 0xEAF6FA);
  EXPECT_EQ(TintColours[8], 0xFFF7FF);
  EXPECT_EQ(HighlightColours[0], 0xC000);
  EXPECT_EQ(HighlightColours[2], 0x80FF);
  EXPECT_EQ(HighlightColours[4], -1);
  EXPECT_EQ(LineColours[3], 0x7000);
  EXPECT_EQ(LineColours[4], 0x666600);
}
