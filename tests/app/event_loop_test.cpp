// The event loop driven through its queue: typed values committed by keys, the focus
// order, the panel keys, the end of a pass, and quitting with and without changes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "app/event_loop.h"
#include "app/file_commands.h"
#include "app/input_fields.h"
#include "app/menus.h"
#include "app/refresh.h"
#include "data/options.h"
#include "data/preferences.h"
#include "data/setup_file.h"
#include "engine/atmosphere.h"
#include "engine/derived.h"
#include "engine/state.h"
#include "engine/trajectory.h"
#include "platform/base/files.h"
#include "shell_test_home.h"

namespace {

using EventLoopTest = ProgramTest;

bool EndsWithStar(const std::string& title) { return title.size() >= 2 && title.substr(title.size() - 2) == " *"; }

TEST_F(EventLoopTest, MuzzleVelocityInEachUnitThroughTheQueue) {
  StartQuietly();
  struct Case {
    int entry;
    const char* text;
    double converted;  // ft/s, before it is taken as the setup file holds it
  };
  const Case cases[] = {
      {0, "900", 900}, {1, "300", 300 / 0.3048}, {2, "1", SpeedOfSound(Cond.TMP)}, {0, "100", 250}, {0, "5000", 4000},
  };
  for (const Case& c : cases) {
    SetGadgetState(SelMV, c.entry);
    const int64_t recalculations = RecalculationCount;
    TypeAndCommit(GadMV, c.text);
    EXPECT_NEAR(::Setup.MV, AsStored(&::Setup.MV, static_cast<float>(c.converted)), 0.01) << c.text;
    EXPECT_EQ(RecalculationCount, recalculations + 1) << c.text;
    EXPECT_EQ(FocusedGadget(MainWindow), GadMV);
    EXPECT_TRUE(EndsWithStar(Title())) << Title();
    EXPECT_TRUE(Messages.empty());  // clamping says nothing
  }
  // the field shows the stored value in its unit; retyping it asks for nothing
  SetGadgetState(SelMV, 0);
  RefreshMainWindow(0);
  EXPECT_EQ(GetGadgetText(GadMV), "4000.0");
  const int64_t recalculations = RecalculationCount;
  TypeAndCommit(GadMV, "4000.0");
  EXPECT_EQ(RecalculationCount, recalculations);
  TypeAndCommit(GadMV, "nan");
  EXPECT_FLOAT_EQ(::Setup.MV, 4000.0f);
  EXPECT_EQ(RecalculationCount, recalculations);
  EXPECT_EQ(GetGadgetText(GadMV), "4000.0");
  // Shift+Return commits as well and keeps the focus
  TypeAndCommit(GadMV, "880", KeyShift + KeyReturn);
  EXPECT_FLOAT_EQ(::Setup.MV, 880.0f);
  EXPECT_EQ(FocusedGadget(MainWindow), GadMV);
}

TEST_F(EventLoopTest, SavingClearsTheChangedMark) {
  StartQuietly();
  EXPECT_FALSE(EndsWithStar(Title()));
  TypeAndCommit(GadMV, "850");
  EXPECT_TRUE(EndsWithStar(Title()));
  PostMenuEvent(MainWindow, 555);
  RunQueuedPasses();
  EXPECT_FALSE(SetupChanged());
  EXPECT_FALSE(EndsWithStar(Title()));
}

TEST_F(EventLoopTest, TabAndShiftTabMoveThroughTheFields) {
  StartQuietly();
  // a first-focal-plane scope, the target beyond the far zero, a mil reticle
  ::Setup.ScopeMode = 1;
  ::Setup.ReticleType = 0;
  RefreshMainWindow(0);
  ASSERT_GT(::Setup.TR, Traj.FarZeroRange);
  ActivateGadget(GadKE);
  const int forward[] = {GadDots, GadWT, GadCAL};
  for (int expected : forward) {
    SimulateKey(MainWindow, KeyTab);
    RunQueuedPasses();
    EXPECT_EQ(FocusedGadget(MainWindow), expected);
  }
  const int backward[] = {GadWT, GadDots, GadKE};
  for (int expected : backward) {
    SimulateKey(MainWindow, KeyShift + KeyTab);
    RunQueuedPasses();
    EXPECT_EQ(FocusedGadget(MainWindow), expected);
  }
  ActivateGadget(GadSB);
  SimulateKey(MainWindow, KeyTab);
  RunQueuedPasses();
  EXPECT_EQ(FocusedGadget(MainWindow), GadMV);
}

// How a typed text leaves its field: a commit key, or a click on another field.
enum class Leave { Return, Tab, Mouse };

// Types into a field as the user does (the old text replaced, or deleted key by key
// for an empty text) and leaves it; the queue then runs.
void TypeAndLeave(int field, const std::string& text, Leave how, int elsewhere) {
  if (text.empty()) {
    ActivateGadget(field);
    for (size_t i = GetGadgetText(field).size(); i > 0; --i) SimulateKey(MainWindow, KeyDelete);
  } else {
    SetGadgetText(field, "");
    SimulateTyping(field, text);
  }
  if (how == Leave::Return) SimulateKey(MainWindow, KeyReturn);
  if (how == Leave::Tab) SimulateKey(MainWindow, KeyTab);
  if (how == Leave::Mouse) SimulateClick(elsewhere, LeftClick);
}

// Whatever way a text leaves its field, the value in use is the one on screen: a
// decimal comma is a decimal point, a text without a number or a NaN keeps the
// stored value, and the field then shows the stored value, as a refresh would.
TEST_F(EventLoopTest, FieldRulesThroughTheQueue) {
  StartQuietly();
  struct Case {
    const char* what;
    int field;
    const char* text;
    Leave how;
    float* store;
    float expected;  // NAN: the value before
  };
  const Case cases[] = {
      {"sight height left with the mouse", GadSH, "3", Leave::Mouse, &::Setup.SH, 3.0f},
      {"sight height, decimal comma, mouse", GadSH, "2,5", Leave::Mouse, &::Setup.SH, 2.5f},
      {"BC with a decimal comma", GadBC, "0,025", Leave::Return, &::Setup.BC, 0.025f},
      {"BC with a decimal comma, mouse", GadBC, "0,03", Leave::Mouse, &::Setup.BC, 0.03f},
      {"muzzle velocity emptied", GadMV, "", Leave::Return, &::Setup.MV, NAN},
      {"muzzle velocity emptied, mouse", GadMV, "", Leave::Mouse, &::Setup.MV, NAN},
      {"muzzle velocity in letters", GadMV, "fast", Leave::Tab, &::Setup.MV, NAN},
      {"weight with a decimal comma", GadWT, "12,5", Leave::Return, &::Setup.WT, 12.5f},
      {"zero range nan", GadZR, "nan", Leave::Return, &::Setup.ZR, NAN},
      {"zero range in letters, mouse", GadZR, "far", Leave::Mouse, &::Setup.ZR, NAN},
      {"sight base nan", GadSB, "nan", Leave::Return, &::Setup.SB, NAN},
      {"sight base 1e999", GadSB, "1e999", Leave::Tab, &::Setup.SB, NAN},
      {"impact zone in letters", GadIZ, "abc", Leave::Return, &::Setup.IZ, NAN},
      {"wind speed left with the mouse", GadWS, "7", Leave::Mouse, &Cond.WS, 7.0f},
      {"cg left with the mouse", GadCg, "-0,5", Leave::Mouse, &::Setup.Cg, -0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ::Setup.SB = 1.5f;
    RefreshMainWindow(0);
    const float before = *c.store;
    const int elsewhere = c.field == GadWT ? GadCAL : GadWT;
    TypeAndLeave(c.field, c.text, c.how, elsewhere);
    RunQueuedPasses();
    EXPECT_FLOAT_EQ(*c.store, std::isnan(c.expected) ? before : c.expected);
    // the focus stays where the mouse put it; Return keeps it in the field
    const int focus = c.how == Leave::Mouse ? elsewhere : c.field;
    if (c.how != Leave::Tab) {
      EXPECT_EQ(FocusedGadget(MainWindow), focus);
    }
    EXPECT_FALSE(HoldsTypedText(c.field));
    const std::string shown = GetGadgetText(c.field);
    RefreshMainWindow(0);
    EXPECT_EQ(shown, GetGadgetText(c.field));
    EXPECT_EQ(shown.find_first_of("nN"), std::string::npos) << shown;
  }
}

// A text typed and left is what Save writes, and one still being typed when a command
// comes is used by it; a field showing what the program wrote is never read back.
TEST_F(EventLoopTest, SaveWritesTheValueOnScreen) {
  StartQuietly();
  TypeAndLeave(GadSH, "3", Leave::Mouse, GadWT);
  RunQueuedPasses();
  EXPECT_FLOAT_EQ(::Setup.SH, 3.0f);
  SetGadgetText(GadTR, "");
  SimulateTyping(GadTR, "77");
  PostMenuEvent(MainWindow, 555);  // Save, with the target range still being typed
  RunQueuedPasses();
  EXPECT_FLOAT_EQ(::Setup.TR, 77.0f);
  EXPECT_FALSE(SetupChanged());
  // moving through fields the program filled changes nothing, not even by rounding
  SetGadgetState(SelMV, 1);
  RefreshMainWindow(0);
  const float mv = ::Setup.MV;
  ActivateGadget(GadMV);
  SimulateClick(GadWT, LeftClick);
  RunQueuedPasses();
  EXPECT_EQ(::Setup.MV, mv);
  EXPECT_FALSE(SetupChanged());
}

TEST_F(EventLoopTest, PanelKeys) {
  StartQuietly();
  PanelState.PanelTab = 0;
  PanelState.TableType = 3;
  PanelState.LastTab = 1;
  PanelState.LastOption = 5;
  PostMenuEvent(MainWindow, ShortcutSwapPanel);
  RunQueuedPasses();
  EXPECT_EQ(PanelState.PanelTab, 1);
  EXPECT_EQ(PanelState.PlotType, 5);
  PostMenuEvent(MainWindow, ShortcutSwapPanel);
  RunQueuedPasses();
  EXPECT_EQ(PanelState.PanelTab, 0);
  EXPECT_EQ(PanelState.TableType, 3);

  // the same panel and kind on both sides: a message and no change
  PanelState.LastTab = 0;
  PanelState.LastOption = 3;
  PostMenuEvent(MainWindow, ShortcutSwapPanel);
  RunQueuedPasses();
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_EQ(Messages[0].title, "Can't Toggle Panels!");
  EXPECT_EQ(PanelState.PanelTab, 0);

  PostMenuEvent(MainWindow, ShortcutPreviousPanel);
  RunQueuedPasses();
  EXPECT_EQ(PanelState.PanelTab, 10);
  PostMenuEvent(MainWindow, ShortcutNextPanel);
  RunQueuedPasses();
  EXPECT_EQ(PanelState.PanelTab, 0);

  for (int64_t expected : {1, 0, 1}) {
    PostMenuEvent(MainWindow, ShortcutExtraDecimals);
    RunQueuedPasses();
    EXPECT_EQ(PanelState.ExtraDecimals, expected);
  }
  EXPECT_FALSE(SetupChanged());
}

TEST_F(EventLoopTest, PanelAreaChangeDropsOnlyItsOwnEcho) {
  StartQuietly();
  FlushEvents();
  PostGadgetEvent(MainWindow, ConPanelArea, Changed);
  PostGadgetEvent(MainWindow, ConPanelArea, Changed);  // the layout's own echo
  PostMenuEvent(MainWindow, ShortcutExtraDecimals);
  PostMenuEvent(MainWindow, ShortcutQuit);
  RunEventLoopPass(100);
  ASSERT_EQ(QueuedEventCount(), 2);
  RunEventLoopPass(100);
  EXPECT_EQ(PanelState.ExtraDecimals, 1);
  RunEventLoopPass(100);
  EXPECT_EQ(QuitRequested, 1);
}

TEST_F(EventLoopTest, EndOfPassClampsZeroAndTargetRange) {
  StartQuietly();
  ::Setup.ZR = 5000.0f;
  ::Setup.TR = 5000.0f;
  RecalcPending = 1;
  const int64_t lastYard = Traj.MaxValidRange;
  EndOfPass();
  EXPECT_FLOAT_EQ(::Setup.ZR, ComputeMaxZeroRange());
  EXPECT_LE(::Setup.TR, static_cast<float>(lastYard));
}

TEST_F(EventLoopTest, UnitSelectorRewritesTheFields) {
  StartQuietly();
  ::Setup.MV = 1000.0f;
  RefreshMainWindow(0);
  SimulateComboChoice(SelMV, 1);
  RunQueuedPasses();
  EXPECT_EQ(GetGadgetText(GadMV), "304.8");
  EXPECT_EQ(Units.StateMV, 1);
  EXPECT_FLOAT_EQ(::Setup.MV, 1000.0f);
}

TEST_F(EventLoopTest, BcArrowsStayWithinTheirLimits) {
  StartQuietly();
  AppSettings.BCIncrement = 0.1f;
  ::Setup.BC = 1.15f;
  PostGadgetEvent(MainWindow, CanBCUp, LeftClick);
  RunQueuedPasses();
  EXPECT_FLOAT_EQ(::Setup.BC, 1.2f);
  ::Setup.BC = 0.05f;
  PostGadgetEvent(MainWindow, CanBCDown, LeftClick);
  RunQueuedPasses();
  EXPECT_FLOAT_EQ(::Setup.BC, 0.004f);
}

TEST_F(EventLoopTest, IconsAndCanvasesOpenTheirPopups) {
  StartQuietly();
  PanelState.PlotType = 0;
  struct Case {
    int gadget;
    int subKind;
    int popup;
  };
  const Case cases[] = {
      {ImgTools, LeftClick, MenuToolsPopup},        {CanSHMenu, RightClick, MenuSightHeight},
      {CanZeroMenu, LeftClick, MenuZeroOptions},    {CanDisplayMenu, LeftClick, MenuDisplayOptions},
      {CanBCVarTables, LeftClick, MenuBcVariation}, {CanMVVPlots, RightClick, MenuMvVariation},
      {CanClickMenu, LeftClick, MenuClickSize},     {CanWSMenu, LeftClick, MenuWindSpeed},
      {CanWAMenu, LeftClick, MenuWindFrom},         {CanBCUp, RightClick, MenuBcIncrement},
      {ButIntercept, LeftClick, MenuIntercepts},    {ListTableBody, RightClick, MenuTables},
      {CanReticle, RightClick, MenuReticleView},    {CanRangefinder, RightClick, MenuRangefinder},
  };
  for (const Case& c : cases) {
    ClearScriptedDialogs();
    PostGadgetEvent(MainWindow, c.gadget, c.subKind);
    RunQueuedPasses();
    const auto& log = ScriptedDialogLog();
    ASSERT_FALSE(log.empty()) << c.gadget;
    EXPECT_EQ(log.back(), "Popup|" + std::to_string(c.popup)) << c.gadget;
  }
  // a plot canvas: the bottom band, a side band, the middle (the plot drawer builds
  // these menus; plain ones serve here)
  for (int menu : {MenuPlotUnitsRange, MenuPlotUnitsValue, MenuPlots}) {
    NewPopupMenu(menu);
    AddMenuItem(-1, "Plot:");
  }
  const int x = GadgetX(CanPlot, GadgetCoordWindow);
  const int h = GadgetHeight(CanPlot);
  const int w = GadgetWidth(CanPlot);
  const Case bands[] = {{x + w / 2, h - 10, MenuPlotUnitsRange}, {x + 10, h / 2, MenuPlotUnitsValue},
                        {x + w / 2, h / 2, MenuPlots}};
  for (const Case& b : bands) {
    ClearScriptedDialogs();
    PostGadgetEvent(MainWindow, CanPlot, RightClick, b.gadget, b.subKind);
    RunQueuedPasses();
    ASSERT_FALSE(ScriptedDialogLog().empty());
    EXPECT_EQ(ScriptedDialogLog().back(), "Popup|" + std::to_string(b.popup));
  }
  // the stringing plot always offers the plot menu; a double click swaps its two kinds
  PanelState.PlotType = 11;
  ClearScriptedDialogs();
  PostGadgetEvent(MainWindow, CanPlot, RightClick, x + w / 2, h - 10);
  RunQueuedPasses();
  EXPECT_EQ(ScriptedDialogLog().back(), "Popup|" + std::to_string(MenuPlots));
  PostGadgetEvent(MainWindow, CanPlot, LeftDoubleClick);
  RunQueuedPasses();
  EXPECT_EQ(PanelState.PlotType, 10);
}

TEST_F(EventLoopTest, SummaryListOpensItsPopupAndKeepsNoRowSelected) {
  StartQuietly();
  PanelState.PanelTab = 10;
  RefreshMainWindow(0);
  ASSERT_GT(CountGadgetItems(ListSummary), 10);
  for (int subKind : {RightClick, LeftClick}) {
    SetGadgetState(ListSummary, 5);
    ClearScriptedDialogs();
    PostGadgetEvent(MainWindow, ListSummary, subKind);
    RunQueuedPasses();
    EXPECT_EQ(GetGadgetState(ListSummary), -1) << subKind;
    EXPECT_EQ(!ScriptedDialogLog().empty() && ScriptedDialogLog().back() == "Popup|851", subKind == RightClick);
  }
}

// Changes the setup, closes the window and answers the question with `answer`.
void QuitWithChange(ProgramTest& t, int answer) {
  t.StartQuietly();
  t.TypeAndCommit(GadMV, "910");
  Messages.clear();
  MessageAnswers.push_back(answer);
  PostCloseWindowEvent(MainWindow);
  t.RunQueuedPasses();
}

TEST_F(EventLoopTest, QuitWithUnsavedChangesYes) {
  QuitWithChange(*this, AnswerYes);
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_EQ(Messages[0].title, "Data Changed");
  EXPECT_EQ(Messages[0].text, "Save Changes to: 177 Airgun.dat ?");
  EXPECT_EQ(Messages[0].flags, 2);
  EXPECT_EQ(QuitRequested, 1);
  EXPECT_FLOAT_EQ(SavedVelocity(), 910.0f);
}

TEST_F(EventLoopTest, QuitWithUnsavedChangesNo) {
  QuitWithChange(*this, AnswerNo);
  EXPECT_EQ(QuitRequested, 1);
  EXPECT_NE(SavedVelocity(), 910.0f);
}

TEST_F(EventLoopTest, QuitWithUnsavedChangesCancel) {
  QuitWithChange(*this, AnswerCancel);
  EXPECT_EQ(QuitRequested, 0);
  EXPECT_FLOAT_EQ(::Setup.MV, 910.0f);
  EXPECT_TRUE(SetupChanged());
  EXPECT_NE(SavedVelocity(), 910.0f);
}

TEST_F(EventLoopTest, UnchangedSetupQuitsWithoutAQuestion) {
  StartQuietly();
  PostMenuEvent(MainWindow, ShortcutQuit);
  RunQueuedPasses();
  EXPECT_EQ(QuitRequested, 1);
  EXPECT_TRUE(Messages.empty());
}

// Escape, Ctrl+Q and the Quit items all quit; a key goes through the window's real
// shortcut table, as the user presses it.
TEST_F(EventLoopTest, QuitKeysAndItems) {
  StartQuietly();
  for (int key : {static_cast<int>(KeyEscape), KeyControl + 'Q'}) {
    SimulateKey(MainWindow, key);
    RunQueuedPasses();
    EXPECT_EQ(QuitRequested, 1) << key;
  }
  for (int item : {static_cast<int>(ItemQuit), 552}) {
    PostMenuEvent(MainWindow, item);
    RunQueuedPasses();
    EXPECT_EQ(QuitRequested, 1) << item;
  }
  EXPECT_TRUE(Messages.empty());
}

// Escape held in the main window after a change: its press asks the quit question, the
// key's repeats and its release reach the question and do not answer it, and once the
// question is cancelled the repeats that reach the main window ask nothing again.
int QuestionsAsked = 0;
int AskReally(const std::string& title, const std::string& text, int flags) {
  ++QuestionsAsked;
  return MessageBoxDialog(title, text, flags);
}

TEST_F(EventLoopTest, EscapeHeldIntoTheQuitQuestionAsksOnceAndAnswersNothing) {
  StartQuietly();
  TypeAndCommit(GadMV, "850");
  ASSERT_TRUE(SetupChanged());
  UseScriptedDialogs(false);
  SetMessageBoxHook(AskReally);  // the real question
  QuestionsAsked = 0;
  bool openUntilCancelled = true;
  bool busy = false;
  QTimer person;  // looks at each question as it opens, holding Escape down
  QObject::connect(&person, &QTimer::timeout, [&] {
    if (busy || !ModalWindowOpen()) return;
    busy = true;
    uint64_t time = 1660;
    SimulateKeyEvent(-1, KeyEscape, true, time, true);
    for (int i = 0; i < 3; ++i, time += 40) {
      SimulateKeyEvent(-1, KeyEscape, false, time, false);
      SimulateKeyEvent(-1, KeyEscape, true, time, false);
    }
    openUntilCancelled = openUntilCancelled && ModalWindowOpen();
    if (ModalWindowOpen()) QApplication::activeModalWidget()->close();  // Cancel, by the mouse
    for (int i = 0; i < 3; ++i, time += 40) {  // the key still down
      SimulateKeyEvent(MainWindow, KeyEscape, false, time, false);
      SimulateKeyEvent(MainWindow, KeyEscape, true, time, false);
    }
    SimulateKeyEvent(MainWindow, KeyEscape, false, time + 20, false);
    busy = false;
  });
  person.start(5);
  SimulateKeyEvent(MainWindow, KeyEscape, true, 1000, false);
  RunQueuedPasses();
  person.stop();
  EXPECT_EQ(QuestionsAsked, 1);
  EXPECT_TRUE(openUntilCancelled) << "the key's repeats answered the question";
  EXPECT_EQ(QuitRequested, 0);
  EXPECT_TRUE(SetupChanged());
}

// A value still being typed when the user quits is the one the question is about.
TEST_F(EventLoopTest, QuittingWhileTypingSavesWhatIsOnScreen) {
  StartQuietly();
  for (bool closeBox : {false, true}) {
    SetGadgetText(GadMV, "");
    SimulateTyping(GadMV, closeBox ? "905" : "910");
    MessageAnswers.push_back(AnswerYes);
    if (closeBox) {
      PostCloseWindowEvent(MainWindow);
    } else {
      SimulateKey(MainWindow, KeyControl + 'Q');
    }
    RunQueuedPasses();
    EXPECT_EQ(QuitRequested, 1);
    ASSERT_FALSE(Messages.empty());
    EXPECT_EQ(Messages.back().title, "Data Changed");
    EXPECT_FLOAT_EQ(SavedVelocity(), closeBox ? 905.0f : 910.0f);
  }
}

// Readings typed into the statistics editor that no data file holds are asked about by
// every way of quitting; a cancelled save requester keeps the program running.
TEST_F(EventLoopTest, QuitWithUnsavedReadings) {
  StartQuietly();
  const std::string typed = "812.5\n815\nabc\n809.25";
  const std::string analysed = "812.50\n815.00\n809.25";
  const std::string path = home + "readings.txt";
  struct Case {
    const char* way;
    std::function<void()> quit;
    int answer;
    std::string chosen;  // the save requester's answer; "" cancels it
    bool quits;
  };
  const Case cases[] = {
      {"Escape, No", [] { SimulateKey(MainWindow, KeyEscape); }, AnswerNo, "", true},
      {"Ctrl+Q, Cancel", [] { SimulateKey(MainWindow, KeyControl + 'Q'); }, AnswerCancel, "", false},
      {"Quit, Yes, requester cancelled", [] { PostMenuEvent(MainWindow, ItemQuit); }, AnswerYes, "", false},
      {"close box, Yes", [] { PostCloseWindowEvent(MainWindow); }, AnswerYes, path, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.way);
    SetGadgetText(EdStats, typed);
    Messages.clear();
    ClearScriptedDialogs();
    MessageAnswers.push_back(c.answer);
    if (!c.chosen.empty()) QueueFileDialogAnswer(c.chosen);
    c.quit();
    RunQueuedPasses();
    EXPECT_EQ(QuitRequested, c.quits ? 1 : 0);
    ASSERT_FALSE(Messages.empty());
    EXPECT_EQ(Messages[0].title, "Readings Changed");
    EXPECT_EQ(Messages[0].text, "Save the Simple Statistics readings to a file ?");
    EXPECT_EQ(Messages[0].flags, 2);
    const bool written = !c.chosen.empty();
    EXPECT_EQ(std::filesystem::exists(path), written);
    EXPECT_EQ(GetGadgetText(EdStats), written ? analysed : typed);
  }
  EXPECT_EQ(FileBytes(path), analysed + "\n");
  // the readings the file holds ask nothing, typed again by hand too
  for (const std::string& text : {analysed, std::string("812.5\n815\n809.25\n")}) {
    SetGadgetText(EdStats, text);
    Messages.clear();
    SimulateKey(MainWindow, KeyEscape);
    RunQueuedPasses();
    EXPECT_EQ(QuitRequested, 1);
    EXPECT_TRUE(Messages.empty());
  }
  // one more reading: Yes writes the file it came from, without a requester
  SetGadgetText(EdStats, analysed + "\n811");
  Messages.clear();
  ClearScriptedDialogs();
  MessageAnswers.push_back(AnswerYes);
  SimulateKey(MainWindow, KeyEscape);
  RunQueuedPasses();
  EXPECT_EQ(QuitRequested, 1);
  ASSERT_FALSE(Messages.empty());
  EXPECT_EQ(Messages[0].text, "Save the Simple Statistics readings to: readings.txt ?");
  EXPECT_TRUE(ScriptedDialogLog().empty());
  EXPECT_EQ(FileBytes(path), analysed + "\n811.00\n");
  // a file opened holds what the editor shows; an editor without readings asks nothing
  ASSERT_TRUE(WriteFileBytes(home + "opened.txt", "800\r\n801\r\n802\r\n"));
  QueueFileDialogAnswer(home + "opened.txt");
  PostMenuEvent(MainWindow, 134);
  RunQueuedPasses();
  ASSERT_EQ(GetGadgetText(EdStats), "800\n801\n802");
  for (const std::string& text : {std::string("800\n801\n802"), std::string(), std::string("abc\n")}) {
    SetGadgetText(EdStats, text);
    Messages.clear();
    PostCloseWindowEvent(MainWindow);
    RunQueuedPasses();
    EXPECT_EQ(QuitRequested, 1) << text;
    EXPECT_TRUE(Messages.empty()) << text;
  }
  // any reading typed counts, one or two too: fewer than an analysis takes are still the
  // user's, and asked about as the end by a signal keeps them
  for (const std::string& text : {std::string("1\n2"), std::string("800")}) {
    SetGadgetText(EdStats, text);
    Messages.clear();
    PostCloseWindowEvent(MainWindow);
    RunQueuedPasses();
    EXPECT_EQ(QuitRequested, 0) << text;  // Cancel, as nobody answered
    ASSERT_EQ(Messages.size(), 1u) << text;
    EXPECT_EQ(Messages[0].title, "Readings Changed") << text;
  }
}

TEST_F(EventLoopTest, AutoSaveSavesWithoutAsking) {
  StartQuietly(true);
  TypeAndCommit(GadMV, "920");
  Messages.clear();
  PostMenuEvent(MainWindow, ItemQuit);
  RunQueuedPasses();
  EXPECT_EQ(QuitRequested, 1);
  EXPECT_TRUE(Messages.empty());
  EXPECT_FLOAT_EQ(SavedVelocity(), 920.0f);
}

TEST_F(EventLoopTest, QuitWhileTheSaveFailsKeepsRunning) {
  StartQuietly();
  TypeAndCommit(GadMV, "930");
  // a folder where the setup file should be: the save cannot replace it
  std::filesystem::remove(AppPaths.DataFolder + "177 Airgun.dat");
  std::filesystem::create_directories(AppPaths.DataFolder + "177 Airgun.dat/x");
  Messages.clear();
  MessageAnswers = {AnswerYes, AnswerOk, AnswerNo};  // save, the failure, quit anyway? No
  PostCloseWindowEvent(MainWindow);
  RunQueuedPasses();
  EXPECT_EQ(QuitRequested, 0);
  ASSERT_GE(Messages.size(), 3u);
  EXPECT_EQ(Messages.back().title, "Setup Not Saved");
  EXPECT_TRUE(SetupChanged());

  // the user may still choose to quit without the changes
  Messages.clear();
  MessageAnswers = {AnswerYes, AnswerOk, AnswerYes};
  PostCloseWindowEvent(MainWindow);
  RunQueuedPasses();
  EXPECT_EQ(QuitRequested, 1);
}

}  // namespace
