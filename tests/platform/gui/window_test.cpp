// A window with every gadget kind, a menu bar and a popup, driven through the
// event queue as the program's loops read it.
#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QTreeWidget>
#include <QFontMetrics>
#include <QTimer>
#include <QMenuBar>

#include <chrono>
#include <set>

#include "platform/base/png.h"
#include "platform/qt/gui_internal.h"
#include "tests/platform/gui/gui_fixture.h"

namespace {

// Numbers for windows, menus, gadgets and images. A value can appear under two kinds, as MainWin
// and FieldB are both 1, because each number is passed only to calls of its own kind.
enum {
  MainWin = 1,
  ToolWin = 2,
  Bar = 10,
  Popup = 50,
  FieldA = 0,
  FieldB = 1,
  FieldC = 2,
  Box = 20,
  Label = 30,
  Combo = 31,
  Canvas = 32,
  Catcher = 33,
  Button = 34,
  Check = 35,
  OptionA = 36,
  OptionB = 37,
  List = 38,
  Editor = 39,
  CatcherImage = 5,
};

// The window every test here starts from, shown and active.
void BuildTestWindow() {
  // The window is created hidden and shown only after every gadget, menu and shortcut exists.
  // NewWindow returns the number it was given, and the assert stops the build if it returns
  // anything else.
  ASSERT_EQ(NewWindow(MainWin, 10, 10, 640, 420, "Gadgets", WindowStandard | WindowStartsHidden), MainWin);
  // Gadgets created up to EndGadgetContainer belong to this box and are placed relative to it.
  // FieldB at x 5 therefore sits at x 10 in window coordinates, as the geometry test checks.
  CreateGadget(ContainerGadget, Box, 5, 5, 200, 120, "", GadgetBorder);
  CreateGadget(StringGadget, FieldA, 5, 5, 80, 25, "", GadgetCentre);
  CreateGadget(StringGadget, FieldB, 5, 35, 80, 25);
  CreateGadget(StringGadget, FieldC, 5, 65, 80, 25);
  EndGadgetContainer();
  // The CR between the two lines is read back as a newline, so the label shows two lines.
  CreateGadget(TextGadget, Label, 220, 5, 120, 40, "Line one\rLine two", GadgetCentre);
  // A transparent picture the same size and place as the label. It lies over the label, so clicks
  // there go to Catcher, as the click tests expect.
  NewImage(CatcherImage, 120, 40, 32, ImageTransparent);
  CreateGadget(ImageGadget, Catcher, 220, 5, 120, 40);
  SetGadgetState(Catcher, ImageHandle(CatcherImage));
  CreateGadget(ComboBoxGadget, Combo, 220, 50, 100, 25);
  // Item position -1 appends, so the units keep this order at indices 0 to 2.
  for (const char* unit : {"Ft/s", "m/s", "Mach"}) AddGadgetItem(Combo, -1, unit);
  SetGadgetState(Combo, 0);
  CreateGadget(CanvasGadget, Canvas, 350, 5, 200, 150);
  CreateGadget(ButtonGadget, Button, 220, 85, 100, 25, "Analyse");
  CreateGadget(CheckboxGadget, Check, 220, 115, 100, 25, "Gradient");
  CreateGadget(OptionGadget, OptionA, 220, 140, 120, 20, "Front Panel");
  CreateGadget(OptionGadget, OptionB, 220, 160, 120, 20, "Reverse Panel");
  CreateGadget(ListViewGadget, List, 5, 190, 330, 120);
  AddGadgetColumn(List, 0, "Name", 200);
  AddGadgetColumn(List, 1, "BC", 100);
  // A newline separates the column texts of one row. Row 1 reads "H&N Baracuda" in column 0 and
  // "0.031" in column 1.
  AddGadgetItem(List, -1, "JSB Exact\n0.021");
  AddGadgetItem(List, -1, "H&N Baracuda\n0.031");
  CreateGadget(EditorGadget, Editor, 350, 170, 200, 140, "1.0\n2.0");

  // Titles and items added after this go to this bar until another menu is begun. The text after a
  // tab is the item's key equivalent, which ParseKeyText reads, so "Cmd+O" becomes KeyControl |
  // 'O'.
  ASSERT_EQ(CreateMenuBar(Bar, WindowHandle(MainWin)), Bar);
  AddMenuTitle("Setup");
  AddMenuItem(101, "Open Existing Setup ...\tCmd+O");
  AddMenuItem(102, "Save Current Setup\tCmd+S");
  AddMenuSeparator();
  BeginSubMenu("Recent");
  AddMenuItem(103, "177 Airgun.dat");
  EndSubMenu();
  AddMenuTitle("Help");
  AddMenuItem(104, "Help Topics\tF1");

  // In this popup, item -1 is a title line. Choosing it produces no event, as the popup test
  // shows.
  NewPopupMenu(Popup);
  AddMenuItem(-1, "Zero Options ...");
  AddMenuSeparator();
  AddMenuItem(51, "Set Single Zero");
  AddMenuItem(52, "Zero on Target Range");

  // Each shortcut maps a key and its exact modifiers to a menu item number, which arrives as a
  // MenuEvent from the window. Return alone and Shift+Return are therefore separate entries: 1 and
  // 18.
  AddKeyShortcut(MainWin, KeyReturn, 1);
  AddKeyShortcut(MainWin, KeyEscape, 2);
  AddKeyShortcut(MainWin, KeyTab, 15);
  AddKeyShortcut(MainWin, KeyTab | KeyShift, 16);
  AddKeyShortcut(MainWin, KeyReturn | KeyShift, 18);
  AddKeyShortcut(MainWin, KeyF1, 104);  // also the Help item's key equivalent

  // DrainEvents takes whatever building and activating queued, so each test starts with an empty
  // queue and a focused, visible window.
  SetWindowHidden(MainWin, false);
  ActivateWindow(MainWin);
  DrainEvents();
}

// Every test of this fixture gets a fresh platform from GuiTest and then the same window, so no
// test depends on another.
class WindowTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    BuildTestWindow();
  }
};

// Return typed in a single-line field is taken by the window's shortcut. The text stays and the
// field keeps the focus.
TEST_F(WindowTest, TypedTextAndReturnCommitThroughTheShortcut) {
  ActivateGadget(FieldA);
  SimulateTyping(FieldA, "123.5");
  SimulateKey(MainWin, KeyReturn);
  auto events = DrainEvents();
  EXPECT_EQ(GetGadgetText(FieldA), "123.5");
  EXPECT_EQ(CountMenuEvents(events, MainWin, 1), 1);
  EXPECT_EQ(FocusedGadget(MainWin), FieldA);

  // With Shift held, only shortcut 18 fires. The plain Return shortcut does not also match.
  SimulateKey(MainWin, KeyReturn | KeyShift);
  events = DrainEvents();
  EXPECT_EQ(CountMenuEvents(events, MainWin, 18), 1);
  EXPECT_EQ(CountMenuEvents(events, MainWin, 1), 0);
}

// Both forms of Shift+Tab map to shortcut 16, which is why 16 is counted twice and 15 once.
TEST_F(WindowTest, TabAndShiftTabArriveAsShortcutsAndLeaveTheFocusToTheProgram) {
  ActivateGadget(FieldB);
  SimulateKey(MainWin, KeyTab);
  SimulateKey(MainWin, KeyTab | KeyShift);  // sent as Backtab, as a keyboard does
  // the other form: Tab with the Shift modifier
  QKeyEvent shiftTab(QEvent::KeyPress, Qt::Key_Tab, Qt::ShiftModifier);
  // Sent straight to the focused widget, bypassing SimulateKey, to cover the Tab key with the
  // Shift modifier as well as Backtab.
  QApplication::sendEvent(WindowWidget(MainWin)->focusWidget(), &shiftTab);
  auto events = DrainEvents();
  EXPECT_EQ(CountMenuEvents(events, MainWin, 15), 1);
  EXPECT_EQ(CountMenuEvents(events, MainWin, 16), 2);
  EXPECT_EQ(FocusedGadget(MainWin), FieldB);  // no focus navigation of its own
}

// Shortcuts take Return and Tab before the multi-line editor does, so its text is unchanged until
// the Return shortcut is removed.
TEST_F(WindowTest, ShortcutsReachAMultiLineEditorUntilRemoved) {
  ActivateGadget(Editor);
  SimulateKey(MainWin, KeyReturn);
  SimulateKey(MainWin, KeyTab);
  auto events = DrainEvents();
  EXPECT_EQ(CountMenuEvents(events, MainWin, 1), 1);
  EXPECT_EQ(CountMenuEvents(events, MainWin, 15), 1);
  EXPECT_EQ(GetGadgetText(Editor), "1.0\n2.0");

  // Only the plain Return entry goes. Shift+Return still reaches shortcut 18, while plain Return
  // now types a line break into the editor.
  RemoveKeyShortcut(MainWin, KeyReturn);
  SimulateKey(MainWin, KeyReturn);
  SimulateKey(MainWin, KeyReturn | KeyShift);
  events = DrainEvents();
  EXPECT_EQ(CountMenuEvents(events, MainWin, 1), 0);
  EXPECT_EQ(CountMenuEvents(events, MainWin, 18), 1);
  EXPECT_EQ(CountGadgetItems(Editor), 3);  // Return typed a line break
}

// Clicks are queued with their sub-kind. The second half checks that the mouse position read after
// WaitForEvent is the one from the moment of the click, not a later one.
TEST_F(WindowTest, ClicksCarrySubKindAndTheMousePositionOfTheirTime) {
  SimulateClick(Button, LeftClick);
  SimulateClick(Canvas, RightClick, 10, 12);
  auto events = DrainEvents();
  EXPECT_EQ(CountGadgetEvents(events, Button, LeftClick), 1);
  ASSERT_EQ(CountGadgetEvents(events, Canvas, RightClick), 1);

  SimulateClick(Canvas, RightClick, 10, 12);
  // WaitForEvent(0) takes the next queued event without waiting and makes it the current event for
  // the Current* and Mouse* queries.
  ASSERT_EQ(WaitForEvent(0), GadgetEvent);
  EXPECT_EQ(CurrentEventGadget(), Canvas);
  // The click at 10,12 inside the canvas is reported as the canvas's window position plus that
  // offset.
  EXPECT_EQ(MouseXInWindow(MainWin), GadgetX(Canvas, GadgetCoordWindow) + 10);
  EXPECT_EQ(MouseYInWindow(MainWin), GadgetY(Canvas, GadgetCoordWindow) + 12);

  // A double click is reported as a LeftClick followed by a LeftDoubleClick, so a program sees the
  // first press on its own.
  SimulateClick(Canvas, LeftDoubleClick, 5, 5);
  events = DrainEvents();
  EXPECT_EQ(CountGadgetEvents(events, Canvas, LeftClick), 1);
  EXPECT_EQ(CountGadgetEvents(events, Canvas, LeftDoubleClick), 1);

  // the transparent image over the label catches the click
  SimulateClick(Catcher, LeftClick);
  events = DrainEvents();
  EXPECT_EQ(CountGadgetEvents(events, Catcher, LeftClick), 1);
}

// A list state of -1 means that no row is selected.
TEST_F(WindowTest, ListRowsColumnsAndSelection) {
  EXPECT_EQ(CountGadgetItems(List), 2);
  EXPECT_EQ(GetGadgetItemText(List, 1, 0), "H&N Baracuda");
  EXPECT_EQ(GetGadgetItemText(List, 1, 1), "0.031");
  EXPECT_EQ(GetGadgetState(List), -1);
  // The test relies on y 30 falling in the row at index 1 once rows are 21 high.
  SetGadgetAttribute(List, AttributeRowHeight, 21);
  SimulateClick(List, RightClick, 20, 30);  // second row
  auto events = DrainEvents();
  EXPECT_EQ(CountGadgetEvents(events, List, RightClick), 1);
  SimulateClick(List, LeftClick, 20, 30);
  events = DrainEvents();
  EXPECT_EQ(CountGadgetEvents(events, List, LeftClick), 1);
  EXPECT_EQ(GetGadgetState(List), 1);
  // Setting the selection from the program queues no event, which the empty drain confirms.
  SetGadgetState(List, -1);
  EXPECT_EQ(GetGadgetState(List), -1);
  EXPECT_TRUE(DrainEvents().empty());
}

// A list created without columns shows each added row as one text. The column widens to the whole
// text in the bold font and never elides it.
TEST_F(WindowTest, TableRowsAreShownWholeInASingleColumnList) {
  OpenFont(12, "Courier New", 12, FontBold);
  // The argument list here has no title text; CreateGadget still returns the number it was given.
  ASSERT_EQ(CreateGadget(ListViewGadget, 82, 5, 320, 150, 80), 82);
  SetGadgetFont(82, FontHandle(12));
  std::string row = "   100   -0.62   780.1   13.54   0.1370   1.2   0.000   -1.25";
  AddGadgetItem(82, -1, row);
  auto* list = static_cast<QTreeWidget*>(FindGadget(82)->widget.data());
  EXPECT_GE(list->columnWidth(0), QFontMetrics(list->font()).horizontalAdvance(QString::fromStdString(row)));
  EXPECT_EQ(list->textElideMode(), Qt::ElideNone);
  EXPECT_EQ(GetGadgetItemText(82, 0), row);
  // After clearing, the column is expected to shrink back within the list's 150-pixel width.
  ClearGadgetItems(82);
  EXPECT_EQ(CountGadgetItems(82), 0);
  EXPECT_LE(list->columnWidth(0), 150);
}

// F1 is both a window shortcut and the Help item's equivalent. The count of 2 menu events in total
// shows that it fires item 104 only once.
TEST_F(WindowTest, MenuKeyEquivalentsAndShortcutsFireOnce) {
  SimulateKey(MainWin, KeyControl | 'O');
  SimulateKey(MainWin, KeyF1);  // a window shortcut and the Help item's equivalent
  auto events = DrainEvents();
  EXPECT_EQ(CountMenuEvents(events, MainWin, 101), 1);
  EXPECT_EQ(CountMenuEvents(events, MainWin, 104), 1);
  EXPECT_EQ(CountKind(events, MenuEvent), 2);

  // An item in the "Recent" submenu is reported under the main window, like any other bar item.
  SimulateMenuChoice(Bar, 103);
  events = DrainEvents();
  EXPECT_EQ(CountMenuEvents(events, MainWin, 103), 1);
}

// Choosing a checked item leaves its mark alone. Only SetMenuItemChecked changes it.
TEST_F(WindowTest, CheckMarksAreTheProgramsAlone) {
  SetMenuItemChecked(Bar, 102, true);
  EXPECT_TRUE(GetMenuItemChecked(Bar, 102));
  SimulateMenuChoice(Bar, 102);  // choosing the item does not flip its mark
  EXPECT_TRUE(GetMenuItemChecked(Bar, 102));
  EXPECT_EQ(CountMenuEvents(DrainEvents(), MainWin, 102), 1);
  SetMenuItemChecked(Bar, 102, false);
  EXPECT_FALSE(GetMenuItemChecked(Bar, 102));
}

// ShowPopupMenu returns without queuing anything, and the choice arrives later through the queue
// as an ordinary MenuEvent of the window the popup was shown over.
TEST_F(WindowTest, PopupChoiceArrivesInALaterPass) {
  ShowPopupMenu(Popup, WindowHandle(MainWin));
  EXPECT_EQ(QueuedEventCount(), 0);  // showing returns at once
  SimulateMenuChoice(Popup, -1);     // the title line is no command
  SimulateMenuChoice(Popup, 52);
  auto events = DrainEvents();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].kind, MenuEvent);
  EXPECT_EQ(events[0].window, MainWin);
  EXPECT_EQ(events[0].item, 52);

  // With scripted dialogs on, showing the popup takes the queued choice 51 and logs "Popup|" with
  // the popup's number, 50.
  UseScriptedDialogs(true);
  QueuePopupChoice(51);
  ShowPopupMenu(Popup, WindowHandle(MainWin));
  EXPECT_EQ(CountMenuEvents(DrainEvents(), MainWin, 51), 1);
  EXPECT_EQ(ScriptedDialogLog().back(), "Popup|50");
}

// A modal tool window with MainWin as its parent. While it is shown, keys and clicks sent to the
// main window or its gadgets must produce no events.
TEST_F(WindowTest, NestedModalWindowTakesTheInputUntilEscapeClosesIt) {
  ASSERT_EQ(NewWindow(ToolWin, 0, 0, 300, 200, "Environment", WindowModal | WindowStartsHidden | WindowCentred, MainWin),
            ToolWin);
  CreateGadget(StringGadget, 60, 10, 10, 80, 25, "20");
  AddKeyShortcut(ToolWin, KeyEscape, 2);
  AddKeyShortcut(ToolWin, KeyReturn, 1);
  SetWindowHidden(ToolWin, false);
  ActivateWindow(ToolWin);
  ActivateGadget(60);

  // the tool's own loop on the same thread and the same queue
  SimulateKey(MainWin, KeyReturn);  // the main window takes no input meanwhile
  SimulateClick(Canvas, LeftClick);
  SimulateKey(ToolWin, KeyReturn);
  SimulateKey(ToolWin, KeyEscape);
  bool closed = false;
  std::vector<TakenEvent> seen;
  // The program's own loop for the tool window, on the same queue. It ends on the tool's Escape
  // item 2, and a one-second wait that returns NoEvent fails the test instead of spinning forever.
  while (!closed) {
    int kind = WaitForEvent(1000);
    ASSERT_NE(kind, NoEvent);
    seen.push_back({kind, CurrentEventWindow(), CurrentEventGadget(), CurrentEventMenuItem(), CurrentEventSubKind()});
    if (kind == MenuEvent && CurrentEventWindow() == ToolWin && CurrentEventMenuItem() == 2) {
      SetWindowHidden(ToolWin, true);
      closed = true;
    }
  }
  EXPECT_EQ(CountMenuEvents(seen, ToolWin, 1), 1);
  EXPECT_EQ(CountMenuEvents(seen, MainWin, 1), 0);
  EXPECT_EQ(CountGadgetEvents(seen, Canvas, LeftClick), 0);

  // Once the tool is hidden, the main window's Return shortcut works again.
  ActivateWindow(MainWin);
  SimulateKey(MainWin, KeyReturn);
  EXPECT_EQ(CountMenuEvents(DrainEvents(), MainWin, 1), 1);
}

// Escape as the window system gives it: its time stamp, and whether it is marked a repeat.
void SendEscape(int window, QEvent::Type type, quint64 time, bool repeat = false) {
  // Stands in for the window system's key event. The time stamp and the repeat flag are how the
  // platform tells an auto-repeat of a held key from a new press.
  SimulateKeyEvent(window, KeyEscape, type == QEvent::KeyPress, time, repeat);
}

// The tool window closes on the press of Escape while the window system still has the
// key down (a sender that released it to the closed window): the repeats reach the main
// window as release and press pairs of one time stamp, or as presses marked repeats, and
// none of them is Escape there. A new press is.
TEST_F(WindowTest, AKeyStillDownWhenItsToolWindowClosesDoesNotRepeatIntoTheMainWindow) {
  ASSERT_EQ(NewWindow(ToolWin, 0, 0, 300, 200, "Environment", WindowModal | WindowStartsHidden | WindowCentred, MainWin),
            ToolWin);
  AddKeyShortcut(ToolWin, KeyEscape, 7);
  SetWindowHidden(ToolWin, false);
  DrainEvents();
  // The press at time 1000 closes the tool window through item 7, as the tool's loop would.
  SendEscape(ToolWin, QEvent::KeyPress, 1000);
  EXPECT_EQ(CountMenuEvents(DrainEvents(), ToolWin, 7), 1);
  SetWindowHidden(ToolWin, true);  // as the tool's loop does on Escape
  SendEscape(ToolWin, QEvent::KeyRelease, 0);  // sent to the closed window
  // Each release and press pair shares one time stamp, which is how the window system reports an
  // auto-repeat of a key still held down.
  for (quint64 time : {1660, 1700, 1740}) {
    SendEscape(MainWin, QEvent::KeyRelease, time);
    SendEscape(MainWin, QEvent::KeyPress, time);
  }
  SendEscape(MainWin, QEvent::KeyPress, 1780, true);
  EXPECT_EQ(CountMenuEvents(DrainEvents(), MainWin, 2), 0) << "a repeat of the tool window's Escape quit";
  // After the real release at 1800, the press at 2400 is a new press, so exactly one Escape
  // reaches shortcut 2.
  SendEscape(MainWin, QEvent::KeyRelease, 1800);
  SendEscape(MainWin, QEvent::KeyPress, 2400);
  SendEscape(MainWin, QEvent::KeyRelease, 2460);
  EXPECT_EQ(CountMenuEvents(DrainEvents(), MainWin, 2), 1);
}

// Window 3 is modal to the modal ToolWin. While it is shown, only window 3's Return is reported,
// shown by a single MenuEvent in total.
TEST_F(WindowTest, AModalWindowOpenedFromAToolWindowTakesTheInputFromBoth) {
  NewWindow(ToolWin, 0, 0, 300, 200, "BC Calculator", WindowModal | WindowStartsHidden, MainWin);
  AddKeyShortcut(ToolWin, KeyReturn, 1);
  NewWindow(3, 0, 0, 200, 100, "Select", WindowModal | WindowStartsHidden, ToolWin);
  AddKeyShortcut(3, KeyReturn, 1);
  SetWindowHidden(ToolWin, false);
  SimulateKey(ToolWin, KeyReturn);
  EXPECT_EQ(CountMenuEvents(DrainEvents(), ToolWin, 1), 1);
  SetWindowHidden(3, false);
  SimulateKey(MainWin, KeyReturn);
  SimulateKey(ToolWin, KeyReturn);
  SimulateKey(3, KeyReturn);
  auto events = DrainEvents();
  EXPECT_EQ(CountKind(events, MenuEvent), 1);
  EXPECT_EQ(CountMenuEvents(events, 3, 1), 1);
  // Hiding window 3 gives the input back to ToolWin.
  SetWindowHidden(3, true);
  SimulateKey(ToolWin, KeyReturn);
  EXPECT_EQ(CountMenuEvents(DrainEvents(), ToolWin, 1), 1);
}

// A disabled window ignores keys and clicks, yet its widget still reports itself enabled. Its
// gadgets therefore keep their own enabled state and look when input returns.
TEST_F(WindowTest, DisabledWindowTakesNoInputButKeepsItsChildren) {
  SetWindowDisabled(MainWin, true);
  SimulateKey(MainWin, KeyReturn);
  SimulateClick(Canvas, LeftClick);
  EXPECT_TRUE(DrainEvents().empty());
  EXPECT_TRUE(WindowWidget(MainWin)->isEnabled());
  SetWindowDisabled(MainWin, false);
  SimulateKey(MainWin, KeyReturn);
  EXPECT_EQ(CountMenuEvents(DrainEvents(), MainWin, 1), 1);
}

// Setting the state from the program queues nothing. Only a user's choice produces a Changed
// event, and the list of items stays as it was.
TEST_F(WindowTest, ComboChangesOnlyOnTheUsersChoice) {
  SetGadgetState(Combo, 2);
  EXPECT_EQ(GetGadgetText(Combo), "Mach");
  EXPECT_TRUE(DrainEvents().empty());
  SimulateComboChoice(Combo, 1);
  auto events = DrainEvents();
  EXPECT_EQ(CountGadgetEvents(events, Combo, Changed), 1);
  EXPECT_EQ(GetGadgetState(Combo), 1);
  EXPECT_EQ(GetGadgetItemText(Combo, 2), "Mach");
}

// Both options start cleared. Clicking one clears the other, and the program may clear the group
// entirely, which a click alone cannot do.
TEST_F(WindowTest, OptionsFormOneExclusiveGroup) {
  EXPECT_EQ(GetGadgetState(OptionA), 0);
  EXPECT_EQ(GetGadgetState(OptionB), 0);
  SetGadgetState(OptionA, 1);
  SimulateClick(OptionB, LeftClick);
  EXPECT_EQ(CountGadgetEvents(DrainEvents(), OptionB, LeftClick), 1);
  EXPECT_EQ(GetGadgetState(OptionA), 0);
  EXPECT_EQ(GetGadgetState(OptionB), 1);
  SetGadgetState(OptionB, 0);  // the program may clear the whole group
  EXPECT_EQ(GetGadgetState(OptionB), 0);

  // A checkbox click toggles its state to 1. Setting it back from the program queues no event.
  SimulateClick(Check, LeftClick);
  EXPECT_EQ(CountGadgetEvents(DrainEvents(), Check, LeftClick), 1);
  EXPECT_EQ(GetGadgetState(Check), 1);
  SetGadgetState(Check, 0);
  EXPECT_TRUE(DrainEvents().empty());
}

TEST_F(WindowTest, TextsLimitsColoursTipsAndGeometry) {
  // The CR given at creation is returned as a newline.
  EXPECT_EQ(GetGadgetText(Label), "Line one\nLine two");  // shown on two lines
  // A maximum length of 5 cuts typed input, so "1234567" keeps "12345". The program's own shorter
  // text is unaffected.
  SetGadgetAttribute(FieldB, AttributeMaxLength, 5);
  SimulateTyping(FieldB, "1234567");
  EXPECT_EQ(GetGadgetText(FieldB), "12345");
  SetGadgetText(FieldB, "9.5");
  EXPECT_EQ(GetGadgetText(FieldB), "9.5");

  // Tips, like gadget texts, turn CR into a newline, and an empty text removes the tip.
  GadgetToolTip(FieldA, "Muzzle velocity\r250 to 4000 ft/s");
  EXPECT_EQ(GetGadgetToolTip(FieldA), "Muzzle velocity\n250 to 4000 ft/s");
  GadgetToolTip(FieldA, "");
  EXPECT_EQ(GetGadgetToolTip(FieldA), "");

  // The test expects 0x0000FF to show as pure red, so the colour value's lowest byte is red. A
  // value of -1 returns the label to its default colour.
  SetGadgetColor(Label, GadgetFrontColour, 0x0000FF);
  QWidget* label = FindGadget(Label)->widget.data();
  EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(255, 0, 0));
  SetGadgetColor(Label, GadgetFrontColour, -1);
  EXPECT_NE(label->palette().color(QPalette::WindowText), QColor(255, 0, 0));

  EXPECT_EQ(GadgetX(FieldB), 5);
  // FieldB is at x 5 inside Box, and Box is at x 5 in the window, so 5 + 5 gives 10.
  EXPECT_EQ(GadgetX(FieldB, GadgetCoordWindow), 10);
  // Keep leaves that coordinate or size as it was, so only the width changes and the height stays
  // 150.
  ResizeGadget(Canvas, Keep, Keep, 250, Keep);
  EXPECT_EQ(GadgetWidth(Canvas), 250);
  EXPECT_EQ(GadgetHeight(Canvas), 150);
  HideGadget(Canvas, true);
  EXPECT_TRUE(IsGadgetHidden(Canvas));

  EXPECT_EQ(GetWindowWidth(MainWin), 640);
  // The window's height is its inner area only, so the requested 420 is returned even with a menu
  // bar attached.
  EXPECT_EQ(GetWindowHeight(MainWin), 420);  // the menu bar is not part of it
  ResizeWindow(MainWin, Keep, Keep, 700, 450);
  EXPECT_EQ(GetWindowWidth(MainWin), 700);
  EXPECT_EQ(GetWindowHeight(MainWin), 450);
}

// Native settings are addressed by name. A known name on a fitting widget returns true and takes
// effect. An unknown name, handle 0, or a name the widget kind does not support returns false.
TEST_F(WindowTest, NativeSettingsByTheirMessageNames) {
  EXPECT_TRUE(SendNativeMessage(GadgetHandle(List), "setRowHeight:@", 21));
  EXPECT_EQ(GetGadgetAttribute(List, AttributeRowHeight), 21);
  EXPECT_TRUE(SendNativeMessage(GadgetHandle(List), "setHasHorizontalScroller:", 0));
  EXPECT_TRUE(SendNativeMessage(GadgetHandle(List), "sizeToFit"));
  // Alignment value 2 is expected to centre the field's text horizontally.
  EXPECT_TRUE(SendNativeMessage(GadgetHandle(FieldB), "setAlignment:", 2));
  EXPECT_EQ(static_cast<QLineEdit*>(FindGadget(FieldB)->widget.data())->alignment() & Qt::AlignHorizontal_Mask,
            Qt::AlignHCenter);
  EXPECT_TRUE(SendNativeMessage(WindowHandle(MainWin), "setDocumentEdited:", 1));
  EXPECT_TRUE(WindowEditedMark(MainWin));
  EXPECT_EQ(GetWindowTitle(MainWin), "Gadgets");
  // The title is returned exactly as set, "[*]" included.
  SetWindowTitle(MainWin, "TOLV 2.4.1 [*] 177 Airgun.dat *");
  EXPECT_EQ(GetWindowTitle(MainWin), "TOLV 2.4.1 [*] 177 Airgun.dat *");
  EXPECT_FALSE(SendNativeMessage(WindowHandle(MainWin), "setHasShadow:", 1));
  EXPECT_FALSE(SendNativeMessage(0, "sizeToFit"));
  EXPECT_FALSE(SendNativeMessage(GadgetHandle(Canvas), "setAlignment:", 2));
}

// The vector is static because the callback is a lambda without captures. Each callback records
// the sub-kind current while it runs.
TEST_F(WindowTest, FocusCallbacksSeeTheirSubKind) {
  static std::vector<int> seen;
  seen.clear();
  auto callback = []() { seen.push_back(CurrentEventSubKind()); };
  BindGadgetCallback(Editor, GotFocus, callback);
  BindGadgetCallback(Editor, LostFocus, callback);
  ActivateGadget(Editor);
  // Focus changes are delivered through the event loop, so each callback runs only once events are
  // processed.
  QApplication::processEvents();
  ActivateGadget(FieldA);
  QApplication::processEvents();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], GotFocus);
  EXPECT_EQ(seen[1], LostFocus);
  EXPECT_EQ(FocusedGadget(), FieldA);
  // Gadget -1 removes the focus from every gadget of the window.
  ActivateGadget(-1);
  EXPECT_EQ(FocusedGadget(MainWin), -1);
}

// The window system may destroy a window itself (its parent went, or the
// desktop ended it), and the platform's end deletes every window: the editor
// holding the focus reports losing it while the window's children are torn down,
// and the window must no longer be named then.
TEST_F(WindowTest, AFocusCallbackDuringTheWindowsDestructionFindsNoWindow) {
  static std::vector<int> existed;
  const std::pair<const char*, void (*)()> ends[] = {
      {"deleted by the window system", []() { delete WindowWidget(MainWin); }},
      {"the platform's end", []() { EndPlatform(); }},
  };
  for (const auto& [name, end] : ends) {
    if (!WindowExists(MainWin)) {
      InitPlatform();
      BuildTestWindow();
    }
    existed.clear();
    // The editor has the focus, so tearing the window down sends it a LostFocus. The callback
    // records whether the event's window still counts as existing at that moment.
    BindGadgetCallback(Editor, LostFocus, []() { existed.push_back(WindowExists(CurrentEventWindow())); });
    ActivateGadget(Editor);
    QApplication::processEvents();
    ASSERT_EQ(FocusedGadget(MainWin), Editor) << name;
    end();
    ASSERT_FALSE(existed.empty()) << name;
    for (int seen : existed) EXPECT_FALSE(seen) << name;
    EXPECT_FALSE(WindowExists(MainWin)) << name;
    EXPECT_EQ(WindowHandle(MainWin), 0) << name;
    // Closing a window number that no longer exists must return quietly.
    CloseWindow(MainWin);  // the program's own close afterwards finds nothing to do
  }
}

// A size callback runs from inside ResizeWindow, and the resize is also queued as an event for the
// program's loop.
TEST_F(WindowTest, CloseBoxSizeAndTimerEvents) {
  static int sizeCalls = 0;
  sizeCalls = 0;
  BindEventCallback(SizeWindowEvent, []() { ++sizeCalls; });
  ResizeWindow(MainWin, Keep, Keep, 720, 480);
  QApplication::processEvents();
  EXPECT_GE(sizeCalls, 1);  // at once, inside the platform call
  EXPECT_GE(CountKind(DrainEvents(), SizeWindowEvent), 1);

  // Closing through the widget, as the close box does, only queues a CloseWindowEvent. The window
  // stays shown for the program to decide.
  WindowWidget(MainWin)->close();  // the close box asks; the window stays
  auto events = DrainEvents();
  EXPECT_EQ(CountKind(events, CloseWindowEvent), 1);
  EXPECT_FALSE(IsWindowHidden(MainWin));

  // Timer 7 of MainWin. Timers are looked up per window and number, so number 6 is not running.
  StartWindowTimer(MainWin, 7, 5);
  EXPECT_TRUE(WindowTimerRunning(MainWin, 7));
  EXPECT_FALSE(WindowTimerRunning(MainWin, 6));
  int kind = NoEvent;
  // Waits up to 5 seconds per call, skipping other events until the timer's event arrives. A
  // NoEvent ends the loop and fails the assert below.
  while ((kind = WaitForEvent(5000)) != NoEvent && kind != TimerEvent) {
  }
  ASSERT_EQ(kind, TimerEvent);
  EXPECT_EQ(CurrentEventTimer(), 7);
  EXPECT_EQ(CurrentEventWindow(), MainWin);
  StopWindowTimer(MainWin, 7);
  EXPECT_FALSE(WindowTimerRunning(MainWin, 7));
  // After stopping, drain whatever ticks were already queued, then expect a 20-millisecond wait to
  // stay empty.
  DrainEvents();
  EXPECT_EQ(WaitForEvent(20), NoEvent);
}

// A program that sits idle with its text cursor in a field sleeps: a blinking cursor
// would wake it twice a second for as long as nobody touches it.
TEST_F(WindowTest, AFocusedFieldWakesNothingWhileIdle) {
  ActivateGadget(FieldA);
  DrainEvents();
  ASSERT_EQ(FocusedGadget(MainWin), FieldA);
  // Counts timer events delivered to anything other than a QTimer, such as a widget's cursor
  // blink. QTimer objects are left out, since the wait's own timeouts use them.
  struct TimerCount : QObject {
    int ticks = 0;
    bool eventFilter(QObject* to, QEvent* e) override {
      if (e->type() == QEvent::Timer && qobject_cast<QTimer*>(to) == nullptr) ++ticks;  // not the wait's own
      return false;
    }
  } count;
  qApp->installEventFilter(&count);
  // longer than a blink's period, however long each wait takes
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
  while (std::chrono::steady_clock::now() < until) WaitForEvent(100);
  qApp->removeEventFilter(&count);
  EXPECT_EQ(count.ticks, 0) << "timer events while idle";
}

TEST_F(WindowTest, FreedObjectsAreGoneAfterOnePass) {
  // QPointer becomes null when the widget is deleted, so it can show when the deletion happens
  // without touching freed memory.
  QPointer<QWidget> button = FindGadget(Button)->widget.data();
  // The number is released at once, but the widget itself is only deleted during the next wait.
  FreeGadget(Button);
  EXPECT_FALSE(GadgetExists(Button));
  WaitForEvent(0);  // deferred deletions run inside the wait
  EXPECT_TRUE(button.isNull());

  // a window's timer goes with the window
  NewWindow(ToolWin, 0, 0, 100, 100, "Probe", WindowStartsHidden);
  StartWindowTimer(ToolWin, 1, 1);
  QPointer<QWidget> tool = WindowWidget(ToolWin);
  // Closing a window also stops its timers. Its widget is gone after the next drain, and no tick
  // of timer 1 reaches the queue.
  CloseWindow(ToolWin);
  EXPECT_FALSE(WindowExists(ToolWin));
  EXPECT_FALSE(WindowTimerRunning(ToolWin, 1));
  DrainEvents();
  EXPECT_TRUE(tool.isNull());
  EXPECT_EQ(CountKind(DrainEvents(), TimerEvent), 0);
  EXPECT_EQ(WaitForEvent(30), NoEvent);
}

// Discarding the bar also drops its key equivalents, and the inner height stays 420 both without a
// bar and with a new one.
TEST_F(WindowTest, RebuiltMenuBarKeepsTheInnerSizeAndDropsOldKeys) {
  DiscardMenu(Bar);
  EXPECT_FALSE(MenuExists(Bar));
  EXPECT_EQ(GetWindowHeight(MainWin), 420);
  SimulateKey(MainWin, KeyControl | 'O');
  EXPECT_EQ(CountKind(DrainEvents(), MenuEvent), 0);
  ASSERT_EQ(CreateMenuBar(Bar, WindowHandle(MainWin)), Bar);
  AddMenuTitle("Setup");
  AddMenuItem(101, "Open Existing Setup ...\tCmd+O");
  EXPECT_EQ(GetWindowHeight(MainWin), 420);
  SimulateKey(MainWin, KeyControl | 'O');
  EXPECT_EQ(CountMenuEvents(DrainEvents(), MainWin, 101), 1);
}

// What a size callback met while the menu bar was rebuilt on a window the user made
// larger than its requested size: a panel's drawer marks a menu item and rebuilds its
// own popup, as the program's drawers do.
struct RebuildWatch {
  // Set only while the test rebuilds the bar, so callbacks that run in that span can be counted.
  bool rebuilding = false;
  int callbacksDuringRebuild = 0;
  // Summed from RegisteredGoneActions at every size callback. Any value above 0 means a callback
  // saw a menu record pointing at a deleted action.
  int registeredGoneActions = 0;  // registered menu items whose action was deleted
  // Addresses of actions whose destruction was reported. They are only compared, never
  // dereferenced.
  std::set<const QObject*> gone;
};
RebuildWatch Watch;

// Counts items, across every registered menu, whose action pointer is one of the destroyed ones.
int RegisteredGoneActions() {
  int count = 0;
  for (const auto& [number, record] : Gui().menus) {
    for (const auto& [item, action] : record.items) count += Watch.gone.count(action) > 0;
  }
  return count;
}

// Acts like a panel's drawer. It touches the bar's item 101 and rebuilds the popup, so it would
// land on stale records if it ran while the bar was half rebuilt.
void DrawerOnResize() {
  Watch.callbacksDuringRebuild += Watch.rebuilding;
  Watch.registeredGoneActions += RegisteredGoneActions();
  SetMenuItemChecked(Bar, 101, true);
  NewPopupMenu(Popup);
  AddMenuItem(51, "Set Single Zero");
}

// Records the destruction of every action under the window's current menu widget, including those
// inside its menus.
void WatchActionsOf(int window) {
  for (QAction* action : WindowWidget(window)->menuWidget()->findChildren<QAction*>()) {
    QObject::connect(action, &QObject::destroyed, [](QObject* gone) { Watch.gone.insert(gone); });
  }
}

TEST_F(WindowTest, MenuBarRebuiltOnALargerWindowIsOneStepNoCallbackInterrupts) {
  Watch = RebuildWatch{};
  // Resizing the widget directly sets a size the program never asked for, as a user's drag does.
  WindowWidget(MainWin)->resize(900, 700);  // as the user drags the corner
  DrainEvents();
  const int innerHeight = GetWindowHeight(MainWin);
  BindEventCallback(SizeWindowEvent, DrawerOnResize);
  WatchActionsOf(MainWin);
  // Discard, create and fill must run with no size callback in between. callbacksDuringRebuild is
  // expected to stay 0.
  Watch.rebuilding = true;
  DiscardMenu(Bar);
  ASSERT_EQ(CreateMenuBar(Bar, WindowHandle(MainWin)), Bar);
  AddMenuTitle("Setup");
  AddMenuItem(101, "Open Existing Setup ...\tCmd+O");
  AddMenuTitle("Help");
  AddMenuItem(104, "Help Topics\tF1");
  Watch.rebuilding = false;
  EXPECT_EQ(Watch.callbacksDuringRebuild, 0);
  EXPECT_EQ(Watch.registeredGoneActions, 0);
  // Only here do the queued resize and the old bar's deletion run. The callback then sees only the
  // new bar's items.
  DrainEvents();  // the new size, once, and the old bar's deletion
  EXPECT_EQ(RegisteredGoneActions(), 0);
  EXPECT_EQ(Watch.registeredGoneActions, 0);
  UnbindEventCallback(SizeWindowEvent, DrawerOnResize);
  // the bar holds both menus with their items, and the inner area is as large as before
  auto* bar = qobject_cast<QMenuBar*>(WindowWidget(MainWin)->menuWidget());
  ASSERT_NE(bar, nullptr);
  ASSERT_EQ(bar->actions().size(), 2);
  EXPECT_EQ(bar->actions()[0]->menu()->actions().size(), 1);
  EXPECT_EQ(bar->actions()[1]->menu()->actions().size(), 1);
  // Bar items in order: 101 under Setup and 104 under Help. The popup item 51 that the callback
  // adds belongs to the popup, not the bar.
  EXPECT_EQ(MenuItemNumbers(Bar), (std::vector<int>{101, 104}));
  EXPECT_EQ(GetWindowHeight(MainWin), innerHeight);
  // Both the reported height and the inner area widget's own height must equal the height before
  // the rebuild.
  EXPECT_EQ(WindowWidget(MainWin)->inner->height(), innerHeight);
}

TEST_F(WindowTest, ScreenshotIsThePictureOfTheWindow) {
  std::string path = TempPath("window.png");
  // The screenshot is written as a PNG and read back, and its size must equal the window widget's
  // size.
  ASSERT_TRUE(SaveWindowScreenshot(MainWin, path));
  RgbaImage shot;
  ASSERT_TRUE(DecodePngFile(path, shot));
  EXPECT_EQ(shot.width, WindowWidget(MainWin)->width());
  EXPECT_EQ(shot.height, WindowWidget(MainWin)->height());
  std::remove(path.c_str());
}

// A press and release sent straight to each selector or button must not take the focus from
// FieldA.
TEST_F(WindowTest, ClickingSelectorsAndButtonsLeavesTheFieldItsFocus) {
  ActivateGadget(FieldA);
  for (int gadget : {Combo, Button, Check, OptionA}) {
    QWidget* widget = FindGadget(gadget)->widget.data();
    QPointF at(5, 5);
    QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
    // The combo's press opens its list as a popup. Closing it keeps that popup from taking the
    // events of the next gadget.
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();  // the combo's open list
    EXPECT_EQ(FocusedGadget(MainWin), FieldA) << gadget;
  }
  DrainEvents();
}

// A caption, a canvas or a picture takes neither the press nor the focus: the press
// passes each of its parents on its way up to the window, and the text typed into the
// focused field is reported once, before the press's own event.
TEST_F(WindowTest, APressReportsTheTypedTextItLeavesOnce) {
  for (int gadget : {Label, Canvas, Catcher}) {
    ActivateGadget(FieldA);
    SimulateTyping(FieldA, "12");
    DrainEvents();
    SimulateClick(gadget, LeftClick);
    auto events = DrainEvents();
    EXPECT_EQ(CountGadgetEvents(events, FieldA, EditedTextLeft), 1) << gadget;
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events[0].gadget, FieldA) << gadget;
    EXPECT_EQ(events[0].subKind, EditedTextLeft) << gadget;
    EXPECT_EQ(FocusedGadget(MainWin), FieldA) << gadget;
    SetGadgetText(FieldA, "");  // the program's own text: nothing typed any more
  }
}

// Draws an opaque red circle, radius 15, centred in a transparent 40 by 40 picture.
// DrawingModeAllChannels writes the alpha channel as well as the colour.
TEST_F(GuiTest, BorderlessWindowShowsItsBackgroundPicture) {
  ASSERT_EQ(NewImage(0, 40, 40, 32, ImageTransparent), 0);
  ASSERT_TRUE(BeginImageDrawing(0));
  SetDrawingMode(DrawingModeAllChannels);
  DrawCircle(20, 20, 15, MakeRgba(255, 0, 0, 255));
  EndDrawing();
  ASSERT_EQ(NewWindow(1, 100, 100, 40, 40, "", WindowBorderless), 1);
  SetWindowBackgroundImage(1, ImageHandle(0));
  std::string path = TempPath("splash.png");
  ASSERT_TRUE(SaveWindowScreenshot(1, path));
  RgbaImage shot;
  ASSERT_TRUE(DecodePngFile(path, shot));
  ASSERT_EQ(shot.width, 40);
  // Pixels are stored row by row in 4-byte RGBA, so (20 * 40 + 20) * 4 = 3280 is the start of
  // pixel 20,20, inside the circle.
  const uint8_t* centre = &shot.pixels[(20 * 40 + 20) * 4];
  EXPECT_EQ(centre[0], 255);
  EXPECT_EQ(centre[1], 0);
  // Byte 3 is the alpha of pixel 0,0. That corner lies about 28 pixels from the centre, outside
  // the radius of 15, so it stays transparent.
  EXPECT_EQ(shot.pixels[3], 0);  // the corner is see-through
  std::remove(path.c_str());
}

// ---------------------------------------------------------------------------
// Dialogs

TEST_F(GuiTest, ScriptedDialogsAnswerFromTheirQueues) {
  // Each scripted dialog takes its answer from its own queue, and every call is logged as fields
  // joined by '|'.
  InstallMessageBoxDialog();
  UseScriptedDialogs(true);
  QueueMessageBoxAnswer(AnswerYes);
  EXPECT_EQ(ShowMessageBox("Data Changed", "Save Changes to: a.dat ?", 2), AnswerYes);
  // No answer is queued for this second box, so it returns AnswerCancel. The next two calls, with
  // their own flags and no queued answers, return AnswerNo and AnswerOk.
  EXPECT_EQ(ShowMessageBox("Data Changed", "Save Changes to: a.dat ?", 2), AnswerCancel);  // nobody answered
  EXPECT_EQ(ShowMessageBox("Impossible!", "\rNo", 1 + 8), AnswerNo);
  EXPECT_EQ(ShowMessageBox("Image:", "Saved as:\r/tmp/x.png", 0), AnswerOk);
  QueueFileDialogAnswer("/tmp/Shot.png");
  EXPECT_EQ(ChooseFileToSave("Save Plot as PNG", "/home/u/PoI_Plot.png", "Images (.png)|*.png"), "/tmp/Shot.png");
  // No file answer is left, so the open dialog returns an empty path.
  EXPECT_EQ(ChooseFileToOpen("Choose a Stats File:", "/home/u/", "*.txt"), "");
  QueueTextInputAnswer("My Rifle");
  EXPECT_EQ(AskForText("New Setup file", "New Setup File Clone", "177 Airgun"), "My Rifle");
  EXPECT_FALSE(ShowPrintDialog());
  EXPECT_TRUE(OpenWebPage("https://example.invalid/"));
  const auto& log = ScriptedDialogLog();
  // Nine calls were logged in order: four boxes at 0 to 3, then save, open, text, print and web
  // page at 4 to 8. The filter's own '|' appears unchanged inside entry 4.
  ASSERT_EQ(log.size(), 9u);
  EXPECT_EQ(log[0], "MessageBox|Data Changed|Save Changes to: a.dat ?|2");
  EXPECT_EQ(log[4], "SaveFile|Save Plot as PNG|/home/u/PoI_Plot.png|Images (.png)|*.png");
  EXPECT_EQ(log[8], "OpenWebPage|https://example.invalid/");
  // Removes the hook the dialog install set, so later tests get the real box.
  SetMessageBoxHook(nullptr);
}

// The real dialog: a person presses "No"; CR breaks the line.
TEST_F(GuiTest, RealMessageBoxMapsButtonsAndLineBreaks) {
  static std::string shownText;
  // A zero-delay timer runs inside the dialog's own modal loop, where the box is the active modal
  // widget. It records the shown text and presses No.
  QTimer::singleShot(0, []() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    shownText = box->text().toStdString();
    box->button(QMessageBox::No)->click();
  });
  EXPECT_EQ(MessageBoxDialog("Data Changed", "Save Changes to:\rA.dat ?", 2 + 8), AnswerNo);
  EXPECT_EQ(shownText, "Save Changes to:\nA.dat ?");

  QTimer::singleShot(0, []() {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) box->reject();
  });
  // reject() stands in for Escape here.
  EXPECT_EQ(MessageBoxDialog("Q", "Escape", 1), AnswerNo);  // no Cancel button: Escape answers No
}

// Words are joined by '+' into modifier bits and a key. F12 being KeyF1 + 11 shows the function
// keys numbered in a row, and an unknown modifier, an empty text or F13 each give 0.
TEST(KeyText, ParsesTheKeyEquivalentsOfMenuTexts) {
  struct Case {
    const char* text;
    int code;
  } cases[] = {
      {"Cmd+Shift+N", KeyControl | KeyShift | 'N'},
      {"Cmd+O", KeyControl | 'O'},
      {"F1", KeyF1},
      {"F12", KeyF1 + 11},
      {"Ctrl+F5", KeyControl | (KeyF1 + 4)},
      {"Shift+Tab", KeyShift | KeyTab},
      {"Esc", KeyEscape},
      {"Hyper+X", 0},
      {"", 0},
      {"F13", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseKeyText(c.text), c.code) << c.text;
}

}  // namespace
