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
#include "engine/trajectory.h"
#include "shell_test_home.h"
#include "tools/environment/gui/environment_window.h"

namespace {

class TypedPathsTest : public ProgramTest {};

struct Outcome {
  std::vector<float> values;  // the setup values a typed entry reaches, bit for bit
  std::string saved;  // the setup as a save would store it
  std::vector<std::string> texts;  // the input panel's fields 0 to 15
  std::string title;
  int focus = -1;
  std::vector<std::string> questions;  // titles of the messages shown
};

Outcome Take() {
  Outcome o;
  const SetupState& s = ::Setup;
  o.values = {s.MV, s.BC, s.ZR, s.TR, s.SH, s.IZ, s.MAG, s.SMAG, s.DOTS, s.MOAT, s.WT, Cond.WS, Traj.FarZeroRange};
  o.saved = SetupSaveText();
  for (int g = 0; g <= 15; ++g) o.texts.push_back(GetGadgetText(g));
  o.title = GetWindowTitle(MainWindow);
  o.focus = FocusedGadget(MainWindow);
  for (const RecordedMessage& m : Messages) o.questions.push_back(m.title);
  return o;
}

void ExpectSame(const Outcome& entered, const Outcome& left) {
  ASSERT_EQ(entered.values.size(), left.values.size());
  for (size_t i = 0; i < entered.values.size(); ++i) {
    EXPECT_EQ(std::memcmp(&entered.values[i], &left.values[i], sizeof(float)), 0)
        << "value " << i << ": " << entered.values[i] << " after Return, " << left.values[i] << " left typed";
  }
  EXPECT_EQ(entered.saved, left.saved);
  EXPECT_EQ(entered.texts, left.texts);
  EXPECT_EQ(entered.title, left.title);
  EXPECT_EQ(entered.focus, left.focus);
  EXPECT_EQ(entered.questions, left.questions);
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
  EXPECT_FALSE(GadgetTextEdited(typed.field));
  EndRun();
  return o;
}

void ExpectEveryWayAsReturn(ProgramTest& t, const Typed& typed, const std::vector<Way>& ways) {
  for (const Way& way : ways) {
    SCOPED_TRACE(std::string(typed.what) + ", " + way.what);
    const Outcome entered = Run(t, typed, way, true);
    const Outcome left = Run(t, typed, way, false);
    ExpectSame(entered, left);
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
// first turn takes 950 in feet per second, as a click would; only the next turn changes
// the unit, and the velocity stays what was typed, shown in metres per second.
TEST_F(TypedPathsTest, AWheelOverAUnitSelectorTakesTheTextInItsOwnUnit) {
  StartQuietly();
  ASSERT_EQ(GetGadgetState(SelMV), 0);
  TypeIntoField(GadMV, "950");
  SimulateWheel(SelMV, -1);
  RunQueuedPasses();
  EXPECT_FLOAT_EQ(::Setup.MV, 950.0f);
  EXPECT_EQ(GetGadgetState(SelMV), 0);
  EXPECT_FALSE(GadgetTextEdited(GadMV));
  SimulateWheel(SelMV, -1);
  RunQueuedPasses();
  EXPECT_EQ(GetGadgetState(SelMV), 1);
  EXPECT_FLOAT_EQ(::Setup.MV, 950.0f);
  EndRun();
}

// Two turns that arrive before the program reads its queue: at the second the typed
// text still waits, so that turn changes nothing either, and 950 is taken in feet per
// second, the unit it was typed in.
TEST_F(TypedPathsTest, TwoWheelTurnsQueuedBeforeTheTextIsTakenLeaveTheUnit) {
  StartQuietly();
  ASSERT_EQ(GetGadgetState(SelMV), 0);
  TypeIntoField(GadMV, "950");
  SimulateWheel(SelMV, -1);
  SimulateWheel(SelMV, -1);
  EXPECT_EQ(GetGadgetState(SelMV), 0);
  RunQueuedPasses();
  EXPECT_FLOAT_EQ(::Setup.MV, 950.0f);
  EXPECT_EQ(GetGadgetState(SelMV), 0);
  EXPECT_FALSE(GadgetTextEdited(GadMV));
  EndRun();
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

bool Marked(const std::string& title) { return title.size() >= 2 && title.substr(title.size() - 2) == " *"; }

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
    Messages.clear();
    MessageAnswers.assign(c.answers.begin(), c.answers.end());
    SimulateKey(MainWindow, KeyControl + 'Q');
    RunQueuedPasses();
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
// 0.180 or 0.1772 marks the title, quitting asks about it and Yes writes it; 0.17702,
// which the file holds as the 0.1770 it has, changes nothing and quitting asks nothing.
TEST_F(TypedPathsTest, TypedCalibreCountsAtTheDecimalsItsFileKeeps) {
  const struct {
    const char* typed;
    bool changed;
    const char* line;  // in the setup file after the quit
  } cases[] = {
      {"0.180", true, "\nCAL = 0.1800\n"},
      {"0.1772", true, "\nCAL = 0.1772\n"},
      {"0.17702", false, "\nCAL = 0.177\n"},  // the built-in file as it was
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    StartQuietly();
    EXPECT_FALSE(Marked(Title())) << Title();
    TypeIntoField(GadCAL, c.typed);
    SimulateKey(MainWindow, KeyReturn);
    RunQueuedPasses();
    EXPECT_EQ(Marked(Title()), c.changed) << Title();
    Messages.clear();
    MessageAnswers.assign({AnswerYes});
    SimulateKey(MainWindow, KeyControl + 'Q');
    RunQueuedPasses();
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
