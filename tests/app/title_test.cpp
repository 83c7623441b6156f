// The window title, the name tables and the small display routines.
#include <QApplication>
#include <QPalette>
#include <QWidget>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>

#include "app/menus.h"
#include "app/title.h"
#include "data/reticle_library.h"
#include "data/setup_file.h"
#include "panels/plots/range_plot_rules.h"
#include "tests/app/shell_fixture.h"
#include "tests/app/shell_test_home.h"


namespace {

// Each expected title below is built from the four texts set here: the setup file name shows
// without its ".dat" ending, followed by the projectile name and the label of reticle 0, the entry
// that RetID 0 selects.
class TitleTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    ::Setup.setupFileName = "177 Airgun.dat";
    ::Setup.projectileName = "JSB Exact";
    ::Setup.RetID = 0;
    ReticleLibrary.ReticleMenuLabels[0] = "Standard Half Mil-dot";
  }
};

TEST_F(TitleTest, TitleNamesSetupProjectileReticleAndView) {
  // In each row the title ends with "> " and the panel name. Only panel 0 adds the table name and
  // only panel 1 adds the plot name, so panels 8 and 10 ignore their table and plot numbers. A
  // true changed flag appends " *", and plot 32 shows the "?" entry of PlotNames.
  const struct {
    int64_t panel, table, plot;
    bool changed;
    const char* title;
  } cases[] = {
      {1, 0, 5, true, "TOLV | 2.4.1 | 177 Airgun | JSB Exact | Standard Half Mil-dot > Plots and Graphs > Velocity *"},
      {1, 0, 5, false, "TOLV | 2.4.1 | 177 Airgun | JSB Exact | Standard Half Mil-dot > Plots and Graphs > Velocity"},
      {0, 9, 5, false, "TOLV | 2.4.1 | 177 Airgun | JSB Exact | Standard Half Mil-dot > Tables > Stringing"},
      {8, 9, 5, false, "TOLV | 2.4.1 | 177 Airgun | JSB Exact | Standard Half Mil-dot > SImple Statistics"},
      {10, 3, 12, true, "TOLV | 2.4.1 | 177 Airgun | JSB Exact | Standard Half Mil-dot > Summary *"},
      {1, 0, 32, false, "TOLV | 2.4.1 | 177 Airgun | JSB Exact | Standard Half Mil-dot > Plots and Graphs > ?"},
  };
  for (const auto& c : cases) {
    PanelState.PanelTab = c.panel;
    PanelState.TableType = c.table;
    PanelState.PlotType = c.plot;
    EXPECT_EQ(ComposeWindowTitle(c.changed), c.title);
  }
}

TEST_F(TitleTest, TitleOfTheWindowAndItsUnsavedMark) {
  // The window must exist before GetWindowTitle and WindowEditedMark can read its title and edited
  // mark.
  BuildMainWindow();
  PanelState.PanelTab = 1;
  PanelState.PlotType = 5;
  // MarkSetupSaved records the current setup as the saved one. Raising MV by 10 makes the setup
  // differ from it, so the title gains " *" and the edited mark. A second MarkSetupSaved clears
  // both, so the mark follows a comparison with the last saved setup.
  MarkSetupSaved();
  UpdateWindowTitle();
  const std::string saved =
      "TOLV | 2.4.1 | 177 Airgun | JSB Exact | Standard Half Mil-dot > Plots and Graphs > Velocity";
  EXPECT_EQ(GetWindowTitle(MainWindow), saved);
  EXPECT_FALSE(WindowEditedMark(MainWindow));
  ::Setup.MV += 10;
  UpdateWindowTitle();
  EXPECT_EQ(GetWindowTitle(MainWindow), saved + " *");
  EXPECT_TRUE(WindowEditedMark(MainWindow));
  MarkSetupSaved();
  UpdateWindowTitle();
  EXPECT_EQ(GetWindowTitle(MainWindow), saved);
  EXPECT_FALSE(WindowEditedMark(MainWindow));
}

// A scope-cap label setting that the reticle's configuration already holds is no unsaved
// change: a Label Colour or the gradient, which it takes at once, leaves the title
// unmarked and the quit asks nothing. The label diameter, which only a setup save
// writes, marks the title and is asked about until a write of the configuration holds
// it; so is a colour whose configuration could not be written. Another reticle's colour
// is kept with that reticle and changes nothing of the setup's own.
class LabelSettingsTest : public ProgramTest {
 public:
  // The current reticle's configuration file.
  static std::string ConfigPath() { return AppPaths.ConfigFolder + ReticleLibrary.ReticleNames[::Setup.RetID] + ".txt"; }
  // Running the queued passes lets the combo's handler write the configuration and update the
  // title before the case checks them.
  void ChooseColour(int entry) {
    SimulateComboChoice(SelScopeCapColour, entry);
    RunQueuedPasses();
  }
  // The reticle is chosen through its menu item, as a user would choose it, and the passes let
  // that choice take effect.
  void ChooseReticle(int index) {
    PostMenuEvent(MainWindow, ReticleMenuItem(index));
    RunQueuedPasses();
  }
};

TEST_F(LabelSettingsTest, ALabelSettingTheConfigurationHoldsIsNoUnsavedChange) {
  using T = LabelSettingsTest;
  // Each row names a change, whether it leaves the title marked, and one text the configuration
  // must then hold and one it must not. For example, colour entry 7 must leave "SCBGC=33023" in
  // the file and remove the earlier "SCBGC=16777215".
  const struct {
    const char* what;
    std::function<void(T&)> change;
    bool unsaved;
    const char* onDisk;     // in the configuration afterwards
    const char* notOnDisk;  // not in it
  } cases[] = {
      {"a Label Colour", [](T& t) { t.ChooseColour(7); }, false, "\rSCBGC=33023\r", "\rSCBGC=16777215\r"},
      {"the gradient", [](T& t) {
         t.ChooseColour(4);
         SimulateClick(ChkGradient, LeftClick);
         t.RunQueuedPasses();
       }, false, "\rSCGradient=1\r", "\rSCGradient=0\r"},
      {"a label diameter", [](T& t) { t.TypeAndCommit(GadScopeCapDia, "2.5"); }, true, "\rSCBGC=16777215\r", "\rSCD=2.500\r"},
      {"a label diameter, then a Label Colour that writes both", [](T& t) {
         t.TypeAndCommit(GadScopeCapDia, "2.5");
         t.ChooseColour(7);
       }, false, "\rSCD=2.500\r", "\rSCBGC=16777215\r"},
      {"another reticle's Label Colour, then the setup's own reticle again", [](T& t) {
         t.ChooseReticle(1);
         t.ChooseColour(7);
         t.ChooseReticle(0);
       }, false, "\rSCBGC=16777215\r", "\rSCBGC=33023\r"},
      {"a label diameter saved while its configuration cannot be written", [](T& t) {
         t.TypeAndCommit(GadScopeCapDia, "2.5");
         // Replacing the configuration file with a directory of the same name makes every later
         // write of it fail.
         std::filesystem::remove(ConfigPath());
         std::filesystem::create_directory(ConfigPath());
         SimulateKey(MainWindow, KeyControl + 'S');
         t.RunQueuedPasses();
       }, true, "", "SCD"},
      {"a Label Colour whose configuration cannot be written", [](T& t) {
         std::filesystem::remove(ConfigPath());
         std::filesystem::create_directory(ConfigPath());
         t.ChooseColour(7);
       }, true, "", "SCBGC"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from an empty ProgramData folder, quiet preferences and a saved panel tab
    // of 6. The program therefore opens on the Scope Cap Label panel with nothing left over from
    // the case before.
    std::filesystem::remove_all(home + "ProgramData");
    WriteQuietPreferences();
    PanelState.PanelTab = 6;  // the Scope Cap Label panel
    ASSERT_TRUE(SavePreferences());
    ASSERT_TRUE(StartUp(0, nullptr));
    EXPECT_EQ(GetWindowTitle(MainWindow).find(" *"), std::string::npos);
    c.change(*this);
    EXPECT_EQ(GetWindowTitle(MainWindow).find(" *") != std::string::npos, c.unsaved) << GetWindowTitle(MainWindow);
    const std::string config = FileBytes(ConfigPath());
    EXPECT_NE(config.find(c.onDisk), std::string::npos);
    EXPECT_EQ(config.find(c.notOnDisk), std::string::npos);
    // The quit goes ahead whatever the answer. An unsaved case must ask exactly one question,
    // titled "Data Changed", and a saved case must ask none.
    QuitAnswering({AnswerNo});
    EXPECT_EQ(QuitRequested, 1);
    EXPECT_EQ(Messages.size(), c.unsaved ? 1u : 0u);
    if (c.unsaved && !Messages.empty()) {
      EXPECT_EQ(Messages[0].title, "Data Changed");
    }
    // The platform is ended so that the next case's StartUp builds a fresh window.
    EndPlatform();
  }
}

TEST_F(TitleTest, OutOfRangeIndicesGiveEmptyNames) {
  // Panel 42 and reticle -3 both fall outside their tables and give empty names. The reticle part
  // leaves two spaces before ">", and the title ends with "> " followed by nothing.
  PanelState.PanelTab = 42;
  ::Setup.RetID = -3;
  EXPECT_EQ(ComposeWindowTitle(false), "TOLV | 2.4.1 | 177 Airgun | JSB Exact |  > ");
}

TEST_F(ShellTest, NameTablesHoldTheirTexts) {
  // An empty string marks the end of each table and "?" marks an unnamed slot. In PlotNames, slot
  // 31 is empty while slot 32 holds "?".
  EXPECT_EQ(PanelNames[8], "SImple Statistics");
  EXPECT_EQ(PanelNames[10], "Summary");
  EXPECT_EQ(PanelNames[11], "");
  EXPECT_EQ(TableKindNames[6], "P.B.R.");
  EXPECT_EQ(TableKindNames[11], "?");
  EXPECT_EQ(TableKindNames[12], "");
  EXPECT_EQ(PlotNames[10], "Stringing | Plot");
  EXPECT_EQ(PlotNames[30], "Current Draglaw");
  EXPECT_EQ(PlotNames[31], "");
  EXPECT_EQ(PlotNames[32], "?");
  EXPECT_EQ(PlotNames[34], "");
}

// The drop plot's title names what the plot shows, as its axis caption and the menu
// item that chooses it do: the drop from the line of departure.
TEST_F(TitleTest, TheDropPlotsTitleNamesTheLineOfDeparture) {
  PanelState.PanelTab = 1;
  PanelState.PlotType = 16;
  EXPECT_EQ(ComposeWindowTitle(false),
            "TOLV | 2.4.1 | 177 Airgun | JSB Exact | Standard Half Mil-dot > Plots and Graphs > Drop from LoD");
  // An rfind starting at position 0 checks only for a prefix, so the plot caption must begin with
  // the same name as the title, followed by " (" and its units.
  EXPECT_EQ(RangePlotCaption(16, PlotUnitTextsFromState()).rfind(PlotNames[16] + " (", 0), 0u);
}

TEST_F(ShellTest, DotUnitAndFahrenheit) {
  ::Setup.MAG = 10.0f;
  ::Setup.CMAG = 10.0f;
  EXPECT_EQ(DotUnitName(), "m.dot");
  ::Setup.CMAG = std::nextafter(10.0f, 11.0f);
  EXPECT_EQ(DotUnitName(), "dot");
  // -40 maps to itself and 20 maps to 68. For 0.1f, the result must match 0.1f widened to double,
  // multiplied by 1.8, increased by 32 and rounded back to float.
  EXPECT_EQ(CelsiusToFahrenheit(-40.0f), -40.0f);
  EXPECT_EQ(CelsiusToFahrenheit(20.0f), 68.0f);
  EXPECT_EQ(CelsiusToFahrenheit(0.1f), static_cast<float>(static_cast<double>(0.1f) * 1.8 + 32));
}

}  // namespace

namespace {

TEST_F(ShellTest, TableColoursBlackOnWhiteOrThePlatformsOwn) {
  // The original palette is kept so that turning WhiteTable off can be checked against it. With
  // WhiteTable on, all five lists must show black text on white; with it off, the table body
  // returns to the platform's own colours.
  BuildMainWindow();
  QWidget* list = WidgetOf(ListTableBody);
  ASSERT_NE(list, nullptr);
  const QPalette original = list->palette();
  DisplayOptions.WhiteTable = 1;
  ApplyTableColours();
  for (int gadget : {84, 82, 95, 392, 393}) {
    QWidget* w = WidgetOf(gadget);
    ASSERT_NE(w, nullptr) << "list " << gadget;
    EXPECT_EQ(w->palette().color(QPalette::Base), QColor(Qt::white));
    EXPECT_EQ(w->palette().color(QPalette::Text), QColor(Qt::black));
  }
  DisplayOptions.WhiteTable = 0;
  ApplyTableColours();
  EXPECT_EQ(list->palette().color(QPalette::Base), original.color(QPalette::Base));
  EXPECT_EQ(list->palette().color(QPalette::Text), original.color(QPalette::Text));
}

}  // namespace
