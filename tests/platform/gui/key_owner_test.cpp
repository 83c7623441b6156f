// A key acts only in the window that took its press: Escape held on a box, sent to a box,
// or held in the main window while a box opens on it, over every kind of window and box
// the program shows (a tool window, a message box, a question, a file dialog, a prompt).
// A popup of the key's window (a completer's list, a combo box's list, a submenu) and a
// tool tip leave the key to its window; every other window that comes or goes ends it.
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>
#include <QToolTip>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/qt/gui_internal.h"
#include "tests/platform/gui/gui_fixture.h"

namespace {

enum { MainWin = 1, ToolWin = 2, OtherWin = 3, MainEscape = 2, ToolEscape = 7, Field = 10, Combo = 12 };
enum { UnitsMenu = 40, MetricItem = 41, RangeYards = 42, OtherItem = 43, StepItem = 44 };
enum { MainBar = 50, SelectItem = 51, ResetItem = 52, MilDotItem = 53, CustomItem = 54, EnvironmentItem = 55 };

enum class Box { ToolWindow, Message, Question, FileDialog, TextPrompt };

const char* BoxName(Box box) {
  switch (box) {
    case Box::ToolWindow: return "tool window";
    case Box::Message: return "message box";
    case Box::Question: return "question";
    case Box::FileDialog: return "file dialog";
    case Box::TextPrompt: return "text prompt";
  }
  return "";
}

// Escape as the window system delivers it: to the box (the tool window, or the dialog
// open on top) or to the main window; a press or a release; its time stamp (0: a key sent
// to a window carries none); whether it is marked a repeat. Or a click on the box's close
// box, which closes it without a key.
enum class To { Box, Main, CloseBox };
struct Escape {
  To to;
  bool press;
  uint64_t time;
  bool repeat;
};

struct KeyCase {
  const char* what;
  std::vector<Escape> before;     // reach the main window before the box opens
  std::vector<Escape> whileOpen;  // the last one closes the box: its own press or its close box
  std::vector<Escape> after;      // reach the main window once the box has closed
};

// The window system's repeats of a key it still has down: release and press pairs of one
// time stamp from `from`, every 40 ms.
std::vector<Escape> RepeatPairs(To to, uint64_t from, int count) {
  std::vector<Escape> pairs;
  for (int i = 0; i < count; ++i) {
    pairs.push_back({to, false, from + 40u * static_cast<unsigned>(i), false});
    pairs.push_back({to, true, from + 40u * static_cast<unsigned>(i), false});
  }
  return pairs;
}

std::vector<Escape> Joined(std::vector<Escape> a, const std::vector<Escape>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The repeats of a key held down, in both forms, and its release at the end.
std::vector<Escape> Held(To to, uint64_t from) {
  return Joined(Joined({{to, true, from, true}, {to, true, from + 40, true}}, RepeatPairs(to, from + 80, 3)),
                {{to, false, from + 200, false}});
}

const KeyCase Cases[] = {
    {"held on the box, which closes on its press: the repeats and the release reach the main window",
     {},
     {{To::Box, true, 1000, false}},
     Held(To::Main, 1660)},
    {"sent to the box, whose release the window system never hears: it repeats the key into the main window",
     {},
     {{To::Main, true, 0, false}, {To::Main, false, 0, false}, {To::Box, true, 0, false}},
     RepeatPairs(To::Main, 1660, 4)},
    {"held in the main window while the box opens on it: the repeats and the release reach the box",
     {{To::Main, true, 1000, false}},
     Joined(Held(To::Box, 1660), {{To::Box, true, 2400, false}}),
     {{To::Main, false, 2460, false}}},
    {"held in the main window while the box opens on it and closes by its close box: the repeats reach the main "
     "window again",
     {{To::Main, true, 1000, false}},
     {{To::Box, true, 1660, true}, {To::CloseBox, false, 0, false}},
     Held(To::Main, 1740)},
};

class KeyOwnerTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    ASSERT_EQ(NewWindow(MainWin, 10, 10, 400, 300, "Main", WindowStandard | WindowStartsHidden), MainWin);
    CreateGadget(StringGadget, Field, 5, 5, 80, 25);
    CreateGadget(ComboBoxGadget, Combo, 5, 40, 120, 25);
    for (const char* entry : {"100 yd", "50 yd", "200 yd"}) AddGadgetItem(Combo, -1, entry);
    AddKeyShortcut(MainWin, KeyEscape, MainEscape);
    SetWindowHidden(MainWin, false);
    ActivateWindow(MainWin);
    ActivateGadget(Field);
    ASSERT_EQ(NewWindow(ToolWin, 0, 0, 300, 200, "Environment", WindowModal | WindowStartsHidden | WindowCentred,
                        MainWin),
              ToolWin);
    CreateGadget(StringGadget, Field + 1, 5, 5, 80, 25);
    AddKeyShortcut(ToolWin, KeyEscape, ToolEscape);
    DrainEvents();
  }

  std::vector<TakenEvent> seen;

  bool BoxOpen(Box box) const { return box == Box::ToolWindow ? !IsWindowHidden(ToolWin) : ModalWindowOpen(); }

  // One Escape; the tool window's own loop takes what it gives at once, as the program's does.
  void Send(Box box, const Escape& e) {
    if (e.to == To::CloseBox && box == Box::ToolWindow) SetWindowHidden(ToolWin, true);
    if (e.to == To::CloseBox && box != Box::ToolWindow) {
      QWidget* dialog = QApplication::activeModalWidget();
      ASSERT_NE(dialog, nullptr) << "the box closed before its close box was clicked";
      dialog->close();
    }
    if (e.to != To::CloseBox) {
      SimulateKeyEvent(e.to == To::Main ? MainWin : box == Box::ToolWindow ? ToolWin : -1, KeyEscape, e.press, e.time,
                       e.repeat);
    }
    for (const TakenEvent& taken : DrainEvents()) {
      seen.push_back(taken);
      if (taken.kind == MenuEvent && taken.window == ToolWin && taken.item == ToolEscape) SetWindowHidden(ToolWin, true);
    }
  }

  // Opens the box, runs `whileOpen` in it and returns whether it closed with the answer
  // of Escape and of its close box (a dialog's Cancel, or no answer).
  bool RunBox(Box box, const std::function<void()>& whileOpen) {
    if (box == Box::ToolWindow) {
      SetWindowHidden(ToolWin, false);
      ActivateWindow(ToolWin);
      whileOpen();
      return IsWindowHidden(ToolWin);
    }
    QTimer::singleShot(0, [&] {
      whileOpen();
      if (ModalWindowOpen()) {  // never left waiting for a person
        ADD_FAILURE() << "the dialog is still open";
        QWidget* dialog = QApplication::activeModalWidget();
        dialog->close();
      }
    });
    const std::string folder = testing::TempDir();
    switch (box) {
      case Box::Message: return MessageBoxDialog("Can't check TOLV version", "No Internet", 0) == AnswerOk;
      case Box::Question: return MessageBoxDialog("Data Changed", "Save Changes to: a.dat ?", 2) == AnswerCancel;
      case Box::FileDialog: return ChooseFileToOpen("Open Setup File", folder, "Setup|*.dat", 0).empty();
      case Box::TextPrompt: return AskForText("New Setup file", "New Setup File Clone", "177 Airgun").empty();
      case Box::ToolWindow: break;
    }
    return false;
  }

  // A key in the main window as the window system gives it (to a popup open on top): a
  // press, repeats of it held down, its release; 40 ms apart.
  uint64_t clock = 5000;
  void Press(int key) { SimulateKeyEvent(MainWin, key, true, clock += 40, false); }
  void Repeat(int key, int count) {
    for (int i = 0; i < count; ++i) SimulateKeyEvent(MainWin, key, true, clock += 40, true);
  }
  void Release(int key) { SimulateKeyEvent(MainWin, key, false, clock += 40, false); }
  void Tap(int key) {
    Press(key);
    Release(key);
  }
};

QLineEdit* FieldEdit(int gadget) { return qobject_cast<QLineEdit*>(FindGadget(gadget)->widget.data()); }
QComboBox* ComboBox(int gadget) { return qobject_cast<QComboBox*>(FindGadget(gadget)->widget.data()); }

// Counts the key presses and releases that reach a widget past the key rule.
class KeyEventCount : public QObject {
 public:
  explicit KeyEventCount(QObject* watched) { watched->installEventFilter(this); }
  int presses = 0;
  int releases = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    presses += event->type() == QEvent::KeyPress;
    releases += event->type() == QEvent::KeyRelease;
    return false;
  }
};

// A list of setup file names that drops under the field as it is typed in.
QCompleter* AttachNames(QLineEdit* edit, const QStringList& names) {
  auto* completer = new QCompleter(names, edit);
  edit->setCompleter(completer);
  return completer;
}

void DetachNames(QLineEdit* edit) {
  edit->completer()->popup()->hide();
  edit->setCompleter(nullptr);  // the field deletes the completer it holds
}

QWidget* ShownToolTip() {
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (top->windowType() == Qt::ToolTip && top->isVisible()) return top;
  }
  return nullptr;
}

// Something that comes and goes under a key held in the main window's field: whether the
// repeats that arrive while it is open type, and whether those after it closed do.
struct Between {
  const char* what;
  std::function<QWidget*()> open;  // the window that opened
  std::function<void()> close;
  bool typesWhileOpen;
  bool typesOnceClosed;
};

const Between Betweens[] = {
    {"the field's list of names, which passes the keys on to the field",
     [] {
       QLineEdit* edit = FieldEdit(Field);
       QCompleter* names = AttachNames(edit, {"5 yd.dat", "55 yd.dat", "555 yd.dat", "5555 yd.dat", "55555 yd.dat"});
       names->setCompletionPrefix(edit->text());
       names->complete();
       return static_cast<QWidget*>(names->popup());
     },
     [] { DetachNames(FieldEdit(Field)); }, true, true},
    {"the window's combo box list, which takes the keys itself",
     [] {
       ComboBox(Combo)->showPopup();
       return QApplication::activePopupWidget();
     },
     [] { ComboBox(Combo)->hidePopup(); }, false, true},
    {"a tool tip",
     [] {
       QToolTip::showText(QPoint(20, 20), "Range to the target");
       return ShownToolTip();
     },
     [] {
       if (QWidget* tip = ShownToolTip()) tip->hide();
     },
     true, true},
    {"another window that leaves the keys to the main window",
     [] {
       SetWindowHidden(OtherWin, false);
       return static_cast<QWidget*>(WindowWidget(OtherWin));
     },
     [] { SetWindowHidden(OtherWin, true); }, false, false},
};

TEST_F(KeyOwnerTest, AKeyActsOnlyInTheWindowThatTookItsPress) {
  for (Box box : {Box::ToolWindow, Box::Message, Box::Question, Box::FileDialog, Box::TextPrompt}) {
    for (const KeyCase& c : Cases) {
      SCOPED_TRACE(std::string(BoxName(box)) + ": " + c.what);
      seen.clear();
      for (const Escape& e : c.before) Send(box, e);
      const int ownPresses = CountMenuEvents(seen, MainWin, MainEscape);
      EXPECT_EQ(ownPresses, static_cast<int>(c.before.size()));  // the main window's own press acts there
      bool openUntilItsAnswer = true;
      const bool answered = RunBox(box, [&] {
        for (const Escape& e : c.whileOpen) {
          openUntilItsAnswer = openUntilItsAnswer && BoxOpen(box);
          Send(box, e);
        }
        if (BoxOpen(box)) return;
        for (const Escape& e : c.after) Send(box, e);
      });
      EXPECT_TRUE(openUntilItsAnswer) << "a key pressed elsewhere answered the box";
      EXPECT_TRUE(answered) << "the box did not close with its own answer";
      if (box == Box::ToolWindow) {
        const bool ownPress = c.whileOpen.back().to == To::Box;
        EXPECT_EQ(CountMenuEvents(seen, ToolWin, ToolEscape), ownPress ? 1 : 0);
      }
      for (const TakenEvent& taken : DrainEvents()) seen.push_back(taken);
      EXPECT_EQ(CountMenuEvents(seen, MainWin, MainEscape), ownPresses) << "the main window took a key pressed elsewhere";
      // and it still takes a press of its own
      SimulateKey(MainWin, KeyEscape);
      EXPECT_EQ(CountMenuEvents(DrainEvents(), MainWin, MainEscape), 1);
    }
  }
}


// "5" held in a field goes on typing across a popup of its window and a tool tip, and
// stops for good at another window.
TEST_F(KeyOwnerTest, AKeyHeldInAFieldOutlastsItsWindowsPopupsButNoOtherWindow) {
  ASSERT_EQ(NewWindow(OtherWin, 500, 10, 200, 100, "Other", WindowStandard | WindowStartsHidden), OtherWin);
  QLineEdit* edit = FieldEdit(Field);
  for (const Between& c : Betweens) {
    SCOPED_TRACE(c.what);
    ActivateWindow(MainWin);
    ActivateGadget(Field);
    edit->clear();
    Press('5');
    Repeat('5', 2);
    ASSERT_EQ(edit->text().toStdString(), "555");
    const QPointer<QWidget> shown = c.open();
    ASSERT_TRUE(shown && shown->isVisible()) << "nothing opened";
    Repeat('5', 2);  // a tool tip goes at the first
    c.close();
    Repeat('5', 2);
    Release('5');
    const size_t typed = 3 + (c.typesWhileOpen ? 2 : 0) + (c.typesOnceClosed ? 2 : 0);
    EXPECT_EQ(edit->text().toStdString(), std::string(typed, '5'));
    DrainEvents();
  }
}

// In the file name field, "2" opens the list of matching names: "5" held then types on
// past the list closing, and Backspace held deletes on past the list opening again.
TEST_F(KeyOwnerTest, AKeyHeldInAFieldTypesOnWhileItsListOfNamesComesAndGoes) {
  QLineEdit* edit = FieldEdit(Field);
  QCompleter* names = AttachNames(edit, {"177 Airgun.dat", "22 Air.dat", "25 Airgun.dat"});
  KeyEventCount listKeys(names->popup());
  Tap('2');
  ASSERT_TRUE(names->popup()->isVisible()) << "the list of names did not open";
  Press('5');
  Repeat('5', 27);
  Release('5');
  EXPECT_EQ(edit->text().toStdString(), "2" + std::string(28, '5'));
  EXPECT_GT(listKeys.presses, 1) << "the list took no repeat";
  EXPECT_FALSE(names->popup()->isVisible());

  listKeys.presses = 0;
  Press(KeyBackspace);
  Repeat(KeyBackspace, 28);
  Release(KeyBackspace);
  EXPECT_EQ(edit->text().toStdString(), "");
  EXPECT_GT(listKeys.presses, 0) << "no repeat reached the list that opened on the way";
  DrainEvents();
}

// The popup menu "Units" > "Range" (> "Step" > "10 yd" when `deeper`) > "Yards", "Metric",
// then "Other", shown over the main window; its top menu.
QMenu* ShowUnitsMenu(bool deeper) {
  NewPopupMenu(UnitsMenu);
  BeginSubMenu("Units");
  BeginSubMenu("Range");
  if (deeper) {
    BeginSubMenu("Step");
    AddMenuItem(StepItem, "10 yd");
    EndSubMenu();
  }
  AddMenuItem(RangeYards, "Yards");
  EndSubMenu();
  AddMenuItem(MetricItem, "Metric");
  EndSubMenu();
  AddMenuItem(OtherItem, "Other");
  ShowPopupMenu(UnitsMenu, WindowHandle(MainWin), 10, 10);
  return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

// Right held in a popup menu opens its submenu, and the next repeat that submenu's own.
TEST_F(KeyOwnerTest, AnArrowHeldInAMenuWalksIntoTheSubmenusItOpens) {
  QMenu* top = ShowUnitsMenu(false);
  ASSERT_TRUE(top && top->isVisible());
  QMenu* units = top->actions().front()->menu();
  QMenu* range = units->actions().front()->menu();
  Tap(KeyDown);  // onto "Units"
  Press(KeyRight);
  ASSERT_TRUE(units->isVisible()) << "Right did not open the submenu";
  Repeat(KeyRight, 1);
  EXPECT_TRUE(range->isVisible()) << "the repeat did not reach the submenu";
  Release(KeyRight);
  top->hide();
  DrainEvents();
}

// Right held into a popup three menus deep: each repeat opens the next submenu, and the
// repeats after the last opened, and the release, still reach it.
TEST_F(KeyOwnerTest, AKeyHeldIntoAPopupThreeMenusDeepKeepsBeingDelivered) {
  QMenu* top = ShowUnitsMenu(true);
  ASSERT_TRUE(top && top->isVisible());
  QMenu* units = top->actions().front()->menu();
  QMenu* range = units->actions().front()->menu();
  QMenu* step = range->actions().front()->menu();
  KeyEventCount stepKeys(step);
  Tap(KeyDown);  // onto "Units"
  Press(KeyRight);
  Repeat(KeyRight, 2);
  ASSERT_TRUE(step->isVisible()) << "the repeats did not walk three menus deep";
  Repeat(KeyRight, 3);
  SimulateKeyEvent(MainWin, KeyRight, false, clock += 40, false);  // repeats as release and press pairs
  SimulateKeyEvent(MainWin, KeyRight, true, clock, false);
  Release(KeyRight);
  EXPECT_EQ(stepKeys.presses, 4) << "a repeat did not reach the third submenu";
  EXPECT_EQ(stepKeys.releases, 2);
  EXPECT_TRUE(step->isVisible());
  top->hide();
  DrainEvents();
}

// The menu that shows under the keyboard: the open popup's title, "" when none is open.
std::string OpenMenuTitle() {
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  return menu ? menu->title().toStdString() : std::string();
}

// Right held on a submenu's title in a menu of the menu bar walks on as taps of it do: into
// the submenu, on to the next menu of the bar, into its submenu and on, in both forms of
// repeat; it does not stop in the first submenu.
TEST_F(KeyOwnerTest, AnArrowHeldInTheMenuBarWalksOnAsTapsDo) {
  ASSERT_EQ(CreateMenuBar(MainBar, WindowHandle(MainWin)), MainBar);
  AddMenuTitle("Projectiles");
  AddMenuItem(SelectItem, "Select Projectile ...");
  BeginSubMenu("Database Management ...");
  AddMenuItem(ResetItem, "Reset Projectile Database");
  EndSubMenu();
  AddMenuTitle("Reticles");
  BeginSubMenu("Mil-dot Reticles...");
  AddMenuItem(MilDotItem, "Mil-dot");
  EndSubMenu();
  AddMenuItem(CustomItem, "Custom Reticle Management ...");
  AddMenuTitle("Tools");
  AddMenuItem(EnvironmentItem, "Environmental ...");
  QMenuBar* bar = static_cast<QMainWindow*>(WindowWidget(MainWin))->menuBar();
  ASSERT_NE(bar, nullptr);
  bar->show();  // the program's window shows with its bar; this one was shown before

  QMenu* projectiles = bar->actions().front()->menu();
  enum class Form { Taps, Repeats, Pairs };
  auto walk = [&](Form form) {
    bar->setActiveAction(projectiles->menuAction());
    QAction* management = projectiles->actions().at(1);
    for (int i = 0; i < 3 && projectiles->activeAction() != management; ++i) Tap(KeyDown);
    EXPECT_EQ(projectiles->activeAction(), management);
    std::vector<std::string> path;
    for (int i = 0; i < 6; ++i) {
      if (form == Form::Taps || i == 0) {
        Press(KeyRight);
      } else if (form == Form::Repeats) {
        Repeat(KeyRight, 1);
      } else {
        SimulateKeyEvent(MainWin, KeyRight, false, clock += 40, false);
        SimulateKeyEvent(MainWin, KeyRight, true, clock, false);
      }
      if (form == Form::Taps) Release(KeyRight);
      path.push_back(OpenMenuTitle());

    }
    if (form != Form::Taps) Release(KeyRight);
    while (QWidget* popup = QApplication::activePopupWidget()) popup->hide();
    DrainEvents();
    return path;
  };
  const std::vector<std::string> tapped = walk(Form::Taps);
  ASSERT_EQ(std::vector<std::string>(tapped.begin(), tapped.begin() + 4),
            (std::vector<std::string>{"Database Management ...", "Reticles", "Mil-dot Reticles...", "Tools"}));
  EXPECT_EQ(walk(Form::Repeats), tapped);
  EXPECT_EQ(walk(Form::Pairs), tapped);
}

// Escape held on a combo box's list closes the list and nothing more: the list took the
// press, and its repeats never reach the window below, where Escape quits.
TEST_F(KeyOwnerTest, EscapeHeldOnAComboBoxListClosesOnlyTheList) {
  ComboBox(Combo)->showPopup();
  ASSERT_NE(QApplication::activePopupWidget(), nullptr);
  Press(KeyEscape);
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "Escape did not close the list";
  Repeat(KeyEscape, 3);
  Release(KeyEscape);
  EXPECT_EQ(CountMenuEvents(DrainEvents(), MainWin, MainEscape), 0) << "the held Escape reached the main window";
  Tap(KeyEscape);
  EXPECT_EQ(CountMenuEvents(DrainEvents(), MainWin, MainEscape), 1);
}

// Escape closes the tool window that took its press; the window opened again while the
// key is still down is a new window to it: the repeats do not close it again.
TEST_F(KeyOwnerTest, AKeyDoesNothingInItsWindowOpenedAgain) {
  SetWindowHidden(ToolWin, false);
  ActivateWindow(ToolWin);
  SimulateKeyEvent(ToolWin, KeyEscape, true, 1000, false);
  ASSERT_EQ(CountMenuEvents(DrainEvents(), ToolWin, ToolEscape), 1);
  SetWindowHidden(ToolWin, true);
  SetWindowHidden(ToolWin, false);
  ActivateWindow(ToolWin);
  SimulateKeyEvent(ToolWin, KeyEscape, true, 1500, true);
  SimulateKeyEvent(ToolWin, KeyEscape, false, 1540, false);
  EXPECT_EQ(CountMenuEvents(DrainEvents(), ToolWin, ToolEscape), 0);
  SetWindowHidden(ToolWin, true);
}

// A key pressed in the tool window, which closes on it: neither its repeats nor its
// release reach the main window's field.
TEST_F(KeyOwnerTest, AKeyPressedInAWindowThatClosedReachesNoOtherField) {
  KeyEventCount mainKeys(FieldEdit(Field));
  SetWindowHidden(ToolWin, false);
  ActivateWindow(ToolWin);
  SimulateKeyEvent(ToolWin, '5', true, 1000, false);
  SetWindowHidden(ToolWin, true);
  ActivateWindow(MainWin);
  SimulateKeyEvent(MainWin, '5', true, 1040, true);
  SimulateKeyEvent(MainWin, '5', false, 1080, false);
  EXPECT_EQ(mainKeys.presses, 0);
  EXPECT_EQ(mainKeys.releases, 0) << "the release of a key pressed elsewhere reached the field";
  Tap('5');
  EXPECT_EQ(mainKeys.releases, 1);
  DrainEvents();
}

// The platform ended and started again holds no key of the one before: a press with the
// time stamp of the last release before the end is a press, not a repeat of that key (a
// test after another, or the program started again, begins with no key down).
TEST_F(KeyOwnerTest, AKeyOfAnEndedPlatformIsNoKeyOfTheNext) {
  Tap('5');
  const uint64_t releasedAt = clock;
  EndPlatform();
  SetUp();  // the same windows again
  KeyEventCount fieldKeys(FieldEdit(Field));
  SimulateKeyEvent(MainWin, '5', true, releasedAt, false);
  SimulateKeyEvent(MainWin, '5', false, releasedAt + 40, false);
  EXPECT_EQ(fieldKeys.presses, 1) << "the press was taken for a repeat of the key before the end";
  EXPECT_EQ(fieldKeys.releases, 1);
  DrainEvents();
}

}  // namespace
