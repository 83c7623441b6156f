// A key acts only in the window that took its press: Escape held on a box, sent to a box,
// or held in the main window while a box opens on it, over every kind of window and box
// the program shows (a tool window, a message box, a question, a file dialog, a prompt).
#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

#include "tests/platform/gui/gui_fixture.h"

namespace {

enum { MainWin = 1, ToolWin = 2, MainEscape = 2, ToolEscape = 7, Field = 10 };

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
    if (e.to == To::CloseBox && box != Box::ToolWindow) QApplication::activeModalWidget()->close();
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

}  // namespace
