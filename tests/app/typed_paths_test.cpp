// A value typed into an input field and not yet entered counts on every way out of the
// field: a click anywhere in the window (an arrow, a box, a caption, the panel), each
// keyboard shortcut and the quit question. Each way is compared with the same way
// taken after Return: the setup, the fields, the title and the focus come out the same.
#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollBar>
#include <QTreeWidget>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/file_commands.h"
#include "app/layout.h"
#include "app/menus.h"
#include "app/refresh.h"
#include "data/setup_file.h"
#include "engine/reticle_config.h"
#include "engine/trajectory.h"
#include "program_outcome.h"
#include "shell_test_home.h"
#include "tools/environment/gui/environment_window.h"

namespace {

class TypedPathsTest : public ProgramTest {};

Outcome Take() {
  std::vector<int> fields;
  for (int g = GadMV; g <= GadSB; ++g) fields.push_back(g);
  return TakeOutcome(MainWindow, fields);
}

// Ends the program of one run; the setup file it may have written is removed, so the
// next run starts from the built-in setup again.
void EndRun() {
  std::filesystem::remove(SetupFilePath());
  EndPlatform();
}

struct Typed {
  const char* what;
  int field;
  const char* text;
  float SetupState::*value;
  float expected;
};

struct Way {
  const char* what;
  std::function<void()> take;  // the click or key; the passes run afterwards
};

// A fresh program, the text typed key by key into the field, Return when asked, then
// the way out; the queue runs after each step.
Outcome Run(ProgramTest& t, const Typed& typed, const Way& way, bool returnFirst) {
  t.StartQuietly();
  EXPECT_NE(::Setup.*typed.value, typed.expected) << "a value the setup does not hold yet";
  TypeIntoField(typed.field, typed.text);
  if (returnFirst) {
    SimulateKey(MainWindow, KeyReturn);
    t.RunQueuedPasses();
  }
  Messages.clear();
  way.take();
  t.RunQueuedPasses();
  Outcome o = Take();
  EXPECT_FLOAT_EQ(::Setup.*typed.value, typed.expected) << (returnFirst ? "after Return" : "left typed");
  EXPECT_FALSE(HoldsTypedText(typed.field));
  EndRun();
  return o;
}

void ExpectEveryWayAsReturn(ProgramTest& t, const Typed& typed, const std::vector<Way>& ways) {
  for (const Way& way : ways) {
    SCOPED_TRACE(std::string(typed.what) + ", " + way.what);
    const Outcome entered = Run(t, typed, way, true);
    const Outcome left = Run(t, typed, way, false);
    ExpectSameOutcome(entered, left);
  }
}

void Click(int gadget) { SimulateClick(gadget, LeftClick); }

std::vector<Way> Clicks() {
  return {
      {"BC up arrow", [] { Click(CanBCUp); }},
      {"BC down arrow", [] { Click(CanBCDown); }},
      {"environment box, then its close box",
       [] {
         Click(ImgEnvironment);
         PostCloseWindowEvent(EnvironmentWindow);
       }},
      {"near/far zero switch", [] { Click(ImgZeroSwitch); }},
      {"zero-range caption", [] { Click(LabZero); }},
      {"sight-height caption", [] { Click(LabSH); }},
      {"sight-base switch", [] { Click(ImgSightBaseSwitch); }},
      {"sight-height presets, dismissed", [] { Click(CanSHMenu); }},
      {"bare panel area", [] { Click(ConPanelArea); }},
      {"table rows", [] { Click(ListTableBody); }},
      {"table rows, right button", [] { SimulateClick(ListTableBody, RightClick); }},
      // a gadget's own event with no press before it: a choice in a selector, an
      // arrow's click as the loop takes it
      {"click-size unit chosen", [] { SimulateComboChoice(SelClick, 1); }},
      {"BC up arrow's event alone", [] { PostGadgetEvent(MainWindow, CanBCUp, LeftClick); }},
  };
}

TEST_F(TypedPathsTest, ClickElsewhereTakesTheMuzzleVelocity) {
  ExpectEveryWayAsReturn(*this, {"muzzle velocity", GadMV, "950", &SetupState::MV, 950.0f}, Clicks());
}

TEST_F(TypedPathsTest, ClickElsewhereTakesTheSightHeight) {
  ExpectEveryWayAsReturn(*this, {"sight height", GadSH, "1.9", &SetupState::SH, 1.9f}, Clicks());
}

TEST_F(TypedPathsTest, ClickElsewhereTakesTheBc) {
  // the arrows step from the typed BC
  ExpectEveryWayAsReturn(*this, {"BC", GadBC, "0.03", &SetupState::BC, 0.031f},
                         {{"BC up arrow", [] { Click(CanBCUp); }}});
}

// The wheel turned over the velocity unit's selector while 950 ft/s waits typed: the
// first turn takes 950 in feet per second, as a click would, and only the next turn
// changes the unit. Turns that arrive before the program reads its queue find the typed
// text still waiting, so none of them changes the unit either. The velocity stays what
// was typed in every case.
TEST_F(TypedPathsTest, AWheelOverAUnitSelectorTakesTheTextInItsOwnUnit) {
  const struct {
    const char* what;
    std::vector<int> turns;   // turns queued before each read of the queue
    std::vector<int64_t> units;  // the selector's entry after each read
  } cases[] = {
      {"one turn, then another", {1, 1}, {0, 1}},
      {"two turns queued at once", {2}, {0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    StartQuietly();
    ASSERT_EQ(GetGadgetState(SelMV), 0);
    TypeIntoField(GadMV, "950");
    for (size_t read = 0; read < c.turns.size(); ++read) {
      for (int i = 0; i < c.turns[read]; ++i) SimulateWheel(SelMV, -1);
      if (read == 0) {
        EXPECT_EQ(GetGadgetState(SelMV), 0) << "the unit changed while the text waited";
      }
      RunQueuedPasses();
      EXPECT_FLOAT_EQ(::Setup.MV, 950.0f) << "read " << read;
      EXPECT_EQ(GetGadgetState(SelMV), c.units[read]) << "read " << read;
      EXPECT_FALSE(HoldsTypedText(GadMV)) << "read " << read;
    }
    EndRun();
  }
}

void Key(int key) { SimulateKey(MainWindow, key); }

TEST_F(TypedPathsTest, EveryShortcutTakesTheTypedValue) {
  const std::vector<Way> keys = {
      {"Ctrl+S", [] { Key(KeyControl + 'S'); }},
      {"Ctrl+Shift+S, name not given", [] { Key(KeyControl + KeyShift + 'S'); }},
      {"Ctrl+O, no file chosen", [] { Key(KeyControl + 'O'); }},
      {"Ctrl+Shift+N, no name given", [] { Key(KeyControl + KeyShift + 'N'); }},
      {"Ctrl+Q, Cancel", [] { Key(KeyControl + 'Q'); }},
      {"Escape, Cancel", [] { Key(KeyEscape); }},
      {"F5", [] { Key(KeyF1 + 4); }},
      {"Shift+F5", [] { Key(KeyShift + KeyF1 + 4); }},
      {"Ctrl+F5", [] { Key(KeyControl + KeyF1 + 4); }},
      {"F6", [] { Key(KeyF1 + 5); }},
      {"print the table, dialog cancelled", [] { PostMenuEvent(MainWindow, 711); }},
      {"export the table, no file chosen", [] { PostMenuEvent(MainWindow, 712); }},
  };
  ExpectEveryWayAsReturn(*this, {"muzzle velocity", GadMV, "950", &SetupState::MV, 950.0f}, keys);
}

// Ctrl+S with a value still being typed writes what Return then Ctrl+S writes, values
// derived from it included; the title loses its mark and quitting asks nothing.
TEST_F(TypedPathsTest, SaveKeyWritesTheFileReturnWould) {
  std::string bytes[2];
  for (bool returnFirst : {true, false}) {
    StartQuietly();
    const std::string before = FileBytes(SetupFilePath());
    TypeIntoField(GadMV, "950");
    if (returnFirst) {
      SimulateKey(MainWindow, KeyReturn);
      RunQueuedPasses();
    }
    SimulateKey(MainWindow, KeyControl + 'S');
    RunQueuedPasses();
    bytes[returnFirst ? 0 : 1] = FileBytes(SetupFilePath());
    EXPECT_NE(bytes[returnFirst ? 0 : 1], before);
    EXPECT_FALSE(SetupChanged());
    EXPECT_NE(Title().substr(Title().size() - 2), " *") << Title();
    Messages.clear();
    SimulateKey(MainWindow, KeyControl + 'Q');
    RunQueuedPasses();
    EXPECT_EQ(QuitRequested, 1);
    EXPECT_TRUE(Messages.empty());
    EndRun();
  }
  EXPECT_EQ(bytes[0], bytes[1]);
}

// Quitting asks every question before the setup file is written: a quit cancelled at
// the readings question leaves the file as it was, and the title says so.
TEST_F(TypedPathsTest, QuitAsksBeforeItWritesTheSetup) {
  struct Case {
    const char* what;
    bool autoSave;
    std::vector<int> answers;  // Data Changed (without automatic saving), Readings Changed
    bool written;
    bool quits;
  };
  const Case cases[] = {
      {"automatic saving, readings Cancel", true, {AnswerCancel}, false, false},
      {"automatic saving, readings No", true, {AnswerNo}, true, true},
      {"setup Yes, readings Cancel", false, {AnswerYes, AnswerCancel}, false, false},
      {"setup Yes, readings No", false, {AnswerYes, AnswerNo}, true, true},
      {"setup Cancel", false, {AnswerCancel}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StartQuietly(c.autoSave);
    const float saved = SavedVelocity();
    TypeIntoField(GadMV, "905");
    SimulateKey(MainWindow, KeyReturn);
    RunQueuedPasses();
    SetGadgetText(EdStats, "812.5\n815\n809.25");
    QuitAnswering(c.answers);
    EXPECT_EQ(QuitRequested, c.quits ? 1 : 0);
    ASSERT_EQ(Messages.size(), c.answers.size());
    EXPECT_EQ(Messages.back().title, c.answers.size() == 1 && !c.autoSave ? "Data Changed" : "Readings Changed");
    EXPECT_FLOAT_EQ(SavedVelocity(), c.written ? 905.0f : saved);
    EXPECT_EQ(SetupChanged(), !c.written);
    if (!c.quits) {
      EXPECT_EQ(Marked(Title()), SetupChanged()) << Title();
    }
    EndRun();
  }
}

// A typed value counts as a change at the decimals the setup file keeps: a calibre of
// 0.180 in or 4.51 mm marks the title, quitting asks about it and Yes writes it; 0.1772
// in, a digit beyond what the inch field shows, is taken as the 0.177 it shows, changes
// nothing and quitting asks nothing.
TEST_F(TypedPathsTest, TypedCalibreCountsAtTheDecimalsItsFileKeeps) {
  const struct {
    const char* typed;
    int unit;  // of the calibre selector: 0 inch, 1 mm
    bool changed;
    const char* line;  // in the setup file after the quit
  } cases[] = {
      {"0.180", 0, true, "\nCAL = 0.1800\n"},
      {"4.51", 1, true, "\nCAL = 0.1776\n"},
      {"0.1772", 0, false, "\nCAL = 0.177\n"},  // the built-in file as it was
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    StartQuietly();
    SetGadgetState(SelCAL, c.unit);
    RefreshMainWindow(0);
    EXPECT_FALSE(Marked(Title())) << Title();
    TypeIntoField(GadCAL, c.typed);
    SimulateKey(MainWindow, KeyReturn);
    RunQueuedPasses();
    EXPECT_EQ(Marked(Title()), c.changed) << Title();
    QuitAnswering({AnswerYes});
    EXPECT_EQ(QuitRequested, 1);
    ASSERT_EQ(Messages.size(), c.changed ? 1u : 0u);
    if (c.changed) {
      EXPECT_EQ(Messages[0].title, "Data Changed");
    }
    const std::string file = FileBytes(SetupFilePath());
    EXPECT_NE(file.find(c.line), std::string::npos) << file;
    EndRun();
  }
}

// Return in a field nobody typed in keeps the stored value: the field shows it rounded in
// its unit (238.8 m/s while the setup holds 783.4 ft/s, which 238.8 m/s is not), and
// reading that text back would change the setup, the trajectory and the title's mark.
TEST_F(TypedPathsTest, ReturnInAFieldNobodyTypedInChangesNothing) {
  StartQuietly();
  PostMenuEvent(MainWindow, ItemAllMetric);
  RunQueuedPasses();
  MarkSetupSaved();
  RefreshMainWindow(0);
  const std::string saved = SetupSaveText();
  const float mv = ::Setup.MV;
  const float zr = ::Setup.ZR;
  const float tr = ::Setup.TR;
  for (int field : {GadMV, GadZR, GadTR, GadKE, GadSH, GadWT, GadCAL, GadClick, GadIZ, GadWS, GadSB}) {
    SCOPED_TRACE(field);
    ActivateGadget(field);
    SimulateKey(MainWindow, KeyReturn);
    RunQueuedPasses();
    EXPECT_EQ(SetupSaveText(), saved);
    EXPECT_EQ(::Setup.MV, mv);
    EXPECT_EQ(::Setup.ZR, zr);
    EXPECT_EQ(::Setup.TR, tr);
    EXPECT_FALSE(Marked(Title())) << Title();
  }
  // a value typed is still taken
  TypeIntoField(GadMV, "250.0");
  SimulateKey(MainWindow, KeyReturn);
  RunQueuedPasses();
  EXPECT_NEAR(::Setup.MV, 250.0 / 0.3048, 0.01);
  EXPECT_TRUE(Marked(Title())) << Title();
}

// One pass of the loop for a menu item or a key's shortcut, straight from the item:
// the table below runs hundreds of them.
void PassOf(int item) {
  QuitRequested = 0;
  RecalcPending = 0;
  HandleMenuEvent(item);
  EndOfPass();
}

// The scope settings every built-in setup is tried with.
struct ScopeSetting {
  const char* what;
  int64_t scopeMode;  // 0 second focal plane, 1 first
  int reticle;        // in the Reticles menu
  int64_t reticleType;
};
constexpr ScopeSetting ScopeSettings[] = {
    {"second focal plane, mil-dot reticle", 0, 0, 0},
    {"first focal plane, mil-dot reticle", 1, 0, 0},
    {"second focal plane, MoA reticle", 0, 2, 1},
};

// The setup file opened again, a change since its save dropped (No to "Data Changed"),
// so that a field found at fault leaves the next ones their own baseline.
void Reopen(const std::string& name) {
  const size_t messages = Messages.size();
  MessageAnswers.assign({AnswerNo});
  QueueFileDialogAnswer(AppPaths.DataFolder + name);
  PassOf(ItemOpenSetup);
  MessageAnswers.clear();
  if (Messages.size() > messages && Messages.back().title == "Data Changed") Messages.pop_back();
}

// The setup and the title as saved; a setup found changed is opened again, so that the
// next field starts from the saved setup.
void ExpectKept(const std::string& saved, const std::string& name, const std::string& what) {
  const std::string title = GetWindowTitle(MainWindow);
  EXPECT_FALSE(Marked(title)) << what << ": " << title;
  if (SetupSaveText() == saved) return;
  ADD_FAILURE() << what << " changed the setup";
  Reopen(name);
}

// The built-in setup opened, the scope setting chosen and the setup saved, so that the
// title has no mark.
void OpenSaved(const std::string& name, const ScopeSetting& scope) {
  Reopen(name);
  ASSERT_EQ(::Setup.setupFileName, name);
  SetGadgetState(SelScopeType, scope.scopeMode);
  QuitRequested = 0;
  RecalcPending = 0;
  HandleGadgetEvent(SelScopeType, Changed);
  EndOfPass();
  PassOf(ReticleMenuItem(scope.reticle));
  ASSERT_EQ(::Setup.ScopeMode, scope.scopeMode);
  ASSERT_EQ(::Setup.ReticleType, scope.reticleType);
  PassOf(ItemSaveSetup);
  ASSERT_FALSE(SetupChanged());
}

// A field nobody typed in changes nothing, whichever field, setup, scope and key: the
// fields show values rounded in their units and results (the holdover in dots, the
// impact zone, the energy), and reading such a text back would store the rounded value
// or solve for a new magnification or zero range.
TEST_F(TypedPathsTest, EveryFieldLeftUntypedKeepsTheSetup) {
  StartQuietly();
  const struct {
    const char* what;
    int item;
  } keys[] = {{"Return", ShortcutCommit}, {"Tab", ShortcutCommitNext}};
  int holdovers = 0;     // commits of the holdover field
  int impactZones = 0;   // and of the impact zone
  for (const char* name : BuiltInSetupNames) {
    for (const ScopeSetting& scope : ScopeSettings) {
      SCOPED_TRACE(std::string(name) + ", " + scope.what);
      OpenSaved(name, scope);
      if (HasFatalFailure()) return;
      const std::string saved = SetupSaveText();
      for (int field = GadMV; field <= GadSB; ++field) {
        for (const auto& key : keys) {
          ActivateGadget(field);
          if (FocusedGadget(MainWindow) != field) continue;  // disabled or hidden here
          holdovers += field == GadDots ? 1 : 0;
          impactZones += field == GadIZ ? 1 : 0;
          PassOf(key.item);
          ExpectKept(saved, name, "field " + std::to_string(field) + ", " + key.what);
        }
      }
    }
  }
  // the holdover field takes the focus in every setup and setting, the impact zone in
  // those with a zone of at most 36 inches
  EXPECT_EQ(holdovers, 2 * BuiltInSetupCount * 3);
  EXPECT_GT(impactZones, 0);
  EXPECT_TRUE(Messages.empty());
}

// The values the display panels' fields show, bit for bit.
std::vector<double> PanelFieldValues() {
  return {Cond.MVV, Cond.BCVAR, Reticle.SCD, Cond.TargetSize, ::Setup.Cg, ::Setup.CGANGLE, ::Setup.PITCH,
          static_cast<double>(Cond.CANT), Cond.INCLINE, Cond.STARTW, Cond.LENW, DisplayOptions.RangeCardWidth,
          ::Setup.ST_DIA, ::Setup.ST_HEIGHT, static_cast<double>(::Setup.ST_CPR),
          static_cast<double>(StatsOptions.STATS_FIRST), static_cast<double>(StatsOptions.STATS_LAST)};
}

// The same holds for the fields of the display panels (the spreads, the vertical-drift
// fields, the cant and incline fields, the print sizes, the scope tape's fields and the
// statistics range), in imperial and in metric units.
TEST_F(TypedPathsTest, EveryPanelFieldLeftUntypedKeepsItsValue) {
  StartQuietly();
  int visited = 0;
  for (int units : {ItemAllImperial, ItemAllMetric}) {
    PassOf(units);
    PassOf(ItemSaveSetup);
    const std::string saved = SetupSaveText();
    const std::vector<double> values = PanelFieldValues();
    for (int field = GadMVVPlots; field <= GadStatsLast; ++field) {
      for (int key : {ShortcutCommit, ShortcutCommitNext}) {
        ActivateGadget(field);
        if (FocusedGadget(MainWindow) != field) continue;  // no field
        ++visited;
        PassOf(key);
        EXPECT_EQ(SetupSaveText(), saved) << "field " << field << ", key " << key;
        EXPECT_EQ(PanelFieldValues(), values) << "field " << field << ", key " << key;
      }
    }
  }
  EXPECT_EQ(visited, 2 * 2 * 22);
}

// A text typed and then typed back as it was (a digit added and deleted) is no typed
// change either, however the field is left: a commit key, a click elsewhere, a shortcut
// or a wheel turn over a unit selector, which then changes its unit at once since no
// typed text waits.
TEST_F(TypedPathsTest, TextTypedBackAsShownKeepsTheSetup) {
  StartQuietly();
  const struct {
    const char* what;
    void (*take)();
    int64_t velocityUnit;  // afterwards
  } ways[] = {
      {"Return", [] { Key(KeyReturn); }, 0},
      {"Tab", [] { Key(KeyTab); }, 0},
      {"a click on a caption", [] { Click(LabSH); }, 0},
      {"F8", [] { Key(KeyF1 + 7); }, 0},
      {"a wheel turn over the velocity unit", [] { SimulateWheel(SelMV, -1); }, 1},
  };
  const std::string name = "22 Airgun.dat";
  for (const ScopeSetting& scope : {ScopeSettings[0], ScopeSettings[1]}) {
    for (const auto& way : ways) {
      SCOPED_TRACE(std::string(scope.what) + ", " + way.what);
      OpenSaved(name, scope);
      if (HasFatalFailure()) return;
      const std::string saved = SetupSaveText();
      for (int field = GadMV; field <= GadSB; ++field) {
        SetGadgetState(SelMV, 0);
        RefreshMainWindow(0);
        ActivateGadget(field);
        if (FocusedGadget(MainWindow) != field) continue;  // disabled or hidden here
        const std::string shown = GetGadgetText(field);
        Key(KeyEnd);  // the text the focus selected stays
        SimulateTyping(field, "9");
        Key(KeyBackspace);
        ASSERT_EQ(GetGadgetText(field), shown) << "field " << field;
        way.take();
        RunQueuedPasses();
        ExpectKept(saved, name, "field " + std::to_string(field));
        EXPECT_EQ(GetGadgetState(SelMV), way.velocityUnit) << "field " << field;
      }
    }
  }
  EXPECT_TRUE(Messages.empty());
}

QTreeWidget* SummaryList() {
  for (QWidget* w : QApplication::allWidgets()) {
    QVariant number = w->property("tolvGadget");
    if (number.isValid() && number.toInt() == ListSummary) return qobject_cast<QTreeWidget*>(w);
  }
  return nullptr;
}

// The Summary shown after another panel, by each panel key, fits its list: no line is
// wider than the list, so there is nothing to scroll sideways.
TEST_F(TypedPathsTest, SummaryAfterAnotherPanelHasNoSidewaysScroller) {
  for (int key : {KeyF1 + 4, KeyControl + KeyF1 + 4, KeyShift + KeyF1 + 4}) {
    SCOPED_TRACE(key);
    StartQuietly();
    ResizeWindow(MainWindow, Keep, Keep, 1600, 900);
    PanelState.PanelTab = key == KeyShift + KeyF1 + 4 ? 0 : 9;
    PanelState.LastTab = 10;
    LayoutPanels();
    RefreshMainWindow(0);
    QApplication::processEvents();
    for (int visit = 0; visit < 2; ++visit) {
      if (visit == 1) {
        SimulateKey(MainWindow, KeyF1 + 4);  // away and back
        RunQueuedPasses();
        SimulateKey(MainWindow, KeyF1 + 4);
      } else {
        SimulateKey(MainWindow, key);
      }
      RunQueuedPasses();
      QApplication::processEvents();
      ASSERT_EQ(PanelState.PanelTab, 10);
      QTreeWidget* list = SummaryList();
      ASSERT_NE(list, nullptr);
      ASSERT_TRUE(list->isVisible());
      EXPECT_LE(list->columnWidth(0), list->viewport()->width()) << "visit " << visit;
      EXPECT_EQ(list->horizontalScrollBar()->maximum(), 0) << "visit " << visit;
    }
    EndPlatform();
  }
}

}  // namespace
