// Programs, the desktop's opener, the screens and the real file requester.
#include <QApplication>
#include <QFileDialog>
#include <QDir>
#include <QFile>
#include <QInputDialog>
#include <QAbstractButton>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "tests/platform/gui/gui_fixture.h"
#include "tests/platform/scratch.h"

namespace {

// Whether path is there within a minute (a hang guard only: it is there at once or soon).
bool ComesWithin(const std::string& path) {
  for (int waited = 0; waited < 6000 && !std::filesystem::exists(path); ++waited) ::usleep(10 * 1000);
  return std::filesystem::exists(path);
}

TEST_F(GuiTest, ProgramsRunWithoutAShell) {
  EXPECT_TRUE(LaunchProgram("true", ""));
  EXPECT_TRUE(LaunchProgram("false", ""));  // started: how it ends is its own affair
  EXPECT_FALSE(LaunchProgram("/nonexistent/program", "x"));
  // the parameter is one argument: shell characters stay in the file name
  std::string name = TempPath("a;b $(echo c) 'd'");
  ASSERT_TRUE(LaunchProgram("touch", name));
  EXPECT_TRUE(ComesWithin(name));
  std::remove(name.c_str());
  // the caller goes on while the program runs: this one waits for a file made only once
  // LaunchProgram has returned (and gives up after half a minute)
  const std::string waiter = TempPath("waiter.sh");
  const std::string base = TempPath("waiting");
  std::ofstream(waiter) << "#!/bin/sh\ni=0\nwhile [ ! -e \"$1.go\" ] && [ $i -lt 600 ]; do sleep 0.05; i=$((i+1)); done\n"
                           "[ -e \"$1.go\" ] && touch \"$1.done\"\n";
  std::filesystem::permissions(waiter, std::filesystem::perms::owner_all);
  ASSERT_TRUE(LaunchProgram(waiter, base));
  std::ofstream(base + ".go") << "";
  EXPECT_TRUE(ComesWithin(base + ".done"));

  UseScriptedDialogs(true);
  EXPECT_TRUE(LaunchProgram("open", "https://example.invalid/download"));
  EXPECT_TRUE(LaunchProgram("open", "/home/u/ProgramData/TOLV/Help/TOLVHelp.pdf"));
  ASSERT_EQ(ScriptedDialogLog().size(), 2u);
  EXPECT_EQ(ScriptedDialogLog()[0], "OpenWebPage|https://example.invalid/download");
  EXPECT_EQ(ScriptedDialogLog()[1], "OpenDocument|/home/u/ProgramData/TOLV/Help/TOLVHelp.pdf");
}

// The desktop's opener stood in for by a script on the PATH: a document is opened
// when the opener takes it (ends well, or is still showing it after a moment), and
// not when it ends with an error (no viewer) or there is no file.
TEST_F(GuiTest, DocumentsOpenOnlyWhenTheDesktopTakesThem) {
  const std::string folder = TempPath("opener/");
  QDir().mkpath(QString::fromStdString(folder));
  const std::string document = folder + "Help me; now.pdf";
  std::ofstream(document) << "%PDF-1.4";
  const std::string seen = folder + "seen";
  struct Case {
    const char* what;
    const char* script;  // the opener's body; "" for no opener on the PATH
    const char* path;    // nullptr: the document
    bool opened;
  };
  const Case cases[] = {
      {"viewer found", "printf '%s' \"$1\" > '%SEEN%'; exit 0", nullptr, true},
      {"no viewer", "exit 3", nullptr, false},
      {"viewer keeps running", "sleep 3", nullptr, true},
      {"no such document", "exit 0", "/nonexistent/TOLVHelp.pdf", false},
  };
  const char* savedPath = std::getenv("PATH");
  const std::string path = savedPath ? savedPath : "";
  for (const Case& c : cases) {
    std::string body = c.script;
    const size_t at = body.find("%SEEN%");
    if (at != std::string::npos) body.replace(at, 6, seen);
    {
      std::ofstream opener(folder + "xdg-open");
      opener << "#!/bin/sh\n" << body << "\n";
    }
    QFile::setPermissions(QString::fromStdString(folder + "xdg-open"), QFile::ReadOwner | QFile::ExeOwner);
    setenv("PATH", (folder + ":" + path).c_str(), 1);
    EXPECT_EQ(OpenDocument(c.path ? c.path : document), c.opened) << c.what;
    setenv("PATH", path.c_str(), 1);
  }
  // the opener was given the file name as one argument
  std::ifstream given(seen);
  std::string name;
  std::getline(given, name);
  EXPECT_EQ(name, document);
  QDir(QString::fromStdString(folder)).removeRecursively();
}

TEST_F(GuiTest, OnlyWebAddressesGoToTheBrowser) {
  EXPECT_FALSE(OpenWebPage("javascript:alert(1)"));
  EXPECT_FALSE(OpenWebPage("file:///etc/passwd"));
  EXPECT_FALSE(OpenWebPage("not an address"));
}

TEST_F(GuiTest, ScreensHaveASize) {
  EXPECT_GE(CountScreens(), 1);
  EXPECT_GT(ScreenWidth(0), 0);
  EXPECT_EQ(ScreenWidth(5), 0);
}

// The requester a person sees: the patterns, the starting folder and name.
TEST_F(GuiTest, SaveRequesterOffersThePatternsAndTheDefaultName) {
  static QStringList filters;
  static QString selectedFilter;
  static QString folder;
  std::string start = testing::TempDir();
  if (start.back() != '/') start += '/';
  QTimer::singleShot(0, []() {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    filters = dialog->nameFilters();
    selectedFilter = dialog->selectedNameFilter();
    folder = dialog->directory().absolutePath();
    dialog->selectFile("Shot.png");
    QMetaObject::invokeMethod(dialog, "accept");  // as the Save button does
  });
  std::string chosen = ChooseFileToSave("Save Table as CSV", start + "PoI.csv", "CSV Files (.csv)|*.csv|All Files|*.*", 1);
  EXPECT_EQ(chosen, QDir(QString::fromStdString(start)).absoluteFilePath("Shot.png").toStdString());
  ASSERT_EQ(filters.size(), 2);
  EXPECT_EQ(filters[0].toStdString(), "CSV Files (.csv) (*.csv)");
  EXPECT_EQ(selectedFilter.toStdString(), "All Files (*.*)");
  EXPECT_EQ(QDir(folder).canonicalPath(), QDir(QString::fromStdString(start)).canonicalPath());

  QTimer::singleShot(0, []() {
    if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) dialog->reject();
  });
  EXPECT_EQ(ChooseFileToOpen("Choose a Stats File:", start, "*.txt"), "");
}

// The requester's question before a file is replaced names, for a link, the file it
// leads to; No goes back to the requester, Yes gives the name chosen, and nothing is
// written meanwhile.
TEST_F(GuiTest, SaveRequesterAsksAboutTheFileALinkLeadsTo) {
  ScratchFolder s;
  const std::string target = std::filesystem::canonical(s.path).string() + "/earlier.csv";
  WriteAll(target, "1,2\n");
  std::filesystem::create_symlink(target, s.path + "mine.csv");
  std::vector<std::string> asked;
  int accepts = 0;
  QTimer driver;
  // every answer is queued: a question the answer opens comes after this tick, whose
  // timer does not tick again while it runs
  QObject::connect(&driver, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      asked.push_back(box->text().toStdString());
      QAbstractButton* answer = box->button(asked.size() == 1 ? QMessageBox::No : QMessageBox::Yes);
      if (answer) QMetaObject::invokeMethod(answer, "click", Qt::QueuedConnection);
      else QMetaObject::invokeMethod(box, "reject", Qt::QueuedConnection);
    } else if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
      // a requester that keeps coming back is given up after a few answers
      if (++accepts > 4) {
        QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
        return;
      }
      dialog->selectFile("mine.csv");
      QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);  // as the Save button does
    }
  });
  driver.start(1);
  const std::string chosen = ChooseFileToSave("Save Table as CSV", s.path + "PoI.csv", "CSV Files (.csv)|*.csv");
  driver.stop();
  EXPECT_EQ(std::filesystem::path(chosen).filename().string(), "mine.csv");
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0].find(target + " already exists."), 0u) << asked[0];
  EXPECT_NE(asked[0].find("mine.csv)"), std::string::npos) << asked[0];
  EXPECT_EQ(ReadAll(target), "1,2\n");
}

}  // namespace

namespace {

// Every operation on a number that names nothing does nothing and says so.
// The text prompt a person sees: its message has room on both sides, however long
// the setup name in it; OK gives the edited text, Cancel nothing.
TEST_F(GuiTest, TextPromptIsSizedToItsMessage) {
  struct Case {
    const char* message;
    const char* answer;
    bool accept;
  };
  const Case cases[] = {
      {"Rename: \"177 Airgun.dat\" as ...\r(Edit name to suit)", "Garden.dat", true},
      {"Rename: \"A much longer setup name for the club's .22 rimfire.dat\" as ...\r(Edit name to suit)", "x", true},
      {"New Setup File Clone...\r(Edit name to suit)", "ignored", false},
  };
  for (const Case& c : cases) {
    static int room;
    static int textWidth;
    static const Case* current;
    current = &c;
    room = -1;
    QTimer::singleShot(0, []() {
      auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
      if (!dialog) return;
      QLabel* label = dialog->findChild<QLabel*>();
      textWidth = 0;
      for (const QString& line : label->text().split('\n')) {
        textWidth = std::max(textWidth, label->fontMetrics().horizontalAdvance(line));
      }
      room = dialog->width() - textWidth;
      dialog->setTextValue(QString::fromUtf8(current->answer));
      QMetaObject::invokeMethod(dialog, current->accept ? "accept" : "reject");
    });
    const std::string typed = AskForText("Rename file as ...", c.message, "177 Airgun.dat");
    EXPECT_EQ(typed, c.accept ? c.answer : "") << c.message;
    // the margins and at least a few characters' room beside the longest line
    EXPECT_GE(room, 40) << c.message << ": text " << textWidth;
  }
}

TEST_F(GuiTest, UnknownNumbersAreHarmless) {
  EXPECT_EQ(CreateGadget(TextGadget, 1, 0, 0, 10, 10), -1);  // no window to put it in
  NewWindow(1, 0, 0, 100, 100, "x", WindowStartsHidden);
  EXPECT_EQ(CreateGadget(99, 1, 0, 0, 10, 10), -1);  // no such kind
  const int none = 4242;
  SetGadgetText(none, "a");
  EXPECT_EQ(GetGadgetText(none), "");
  SetGadgetState(none, 1);
  EXPECT_EQ(GetGadgetState(none), -1);
  EXPECT_EQ(AddGadgetItem(none, -1, "a"), -1);
  EXPECT_EQ(CountGadgetItems(none), 0);
  EXPECT_EQ(GetGadgetItemText(none, 0), "");
  ClearGadgetItems(none);
  RemoveGadgetItem(none, 0);
  ResizeGadget(none, 1, 1, 1, 1);
  HideGadget(none, true);
  DisableGadget(none, true);
  GadgetToolTip(none, "tip");
  SetGadgetColor(none, GadgetFrontColour, 0);
  SetGadgetFont(none, FontHandle(none));
  SetGadgetAttribute(none, AttributeMaxLength, 3);
  EXPECT_EQ(GetGadgetAttribute(none, AttributeImage), 0);
  ActivateGadget(none);
  FreeGadget(none);
  EXPECT_EQ(GadgetWidth(none), 0);
  EXPECT_FALSE(BeginCanvasDrawing(none));
  EXPECT_FALSE(BeginImageDrawing(none));
  EXPECT_EQ(DuplicateImage(none, 2), -1);
  EXPECT_FALSE(SaveImageFile(none, TempPath("none.png")));
  EXPECT_EQ(ImageFromHandle(2, 12345), -1);
  EXPECT_EQ(DecodeImageFromMemory(2, nullptr, 0), -1);
  const char junk[] = "\x89PNG\r\n\x1a\n not really";
  EXPECT_EQ(DecodeImageFromMemory(2, junk, sizeof junk), -1);
  SetWindowHidden(none, false);
  ResizeWindow(none, 1, 1, 1, 1);
  EXPECT_EQ(GetWindowWidth(none), 0);
  EXPECT_EQ(WindowHandle(none), 0);
  StartWindowTimer(none, 1, 10);
  AddKeyShortcut(none, KeyReturn, 1);
  EXPECT_EQ(CreateMenuBar(5, WindowHandle(none)), -1);
  SetMenuItemChecked(none, 1, true);
  ShowPopupMenu(none, WindowHandle(1));
  DiscardMenu(none);
  CloseWindow(none);
  // drawing calls without an output
  DrawBox(0, 0, 5, 5, 0);
  DrawTextAt(0, 0, "x");
  FloodFill(0, 0, 0, 0);
  EXPECT_EQ(ReadPixel(0, 0), 0);
  EXPECT_EQ(DrawingWidth(), 0);
  // vector calls without a job
  MovePathTo(1, 1);
  AddPathRect(0, 0, 1, 1);
  StrokeCurrentPath(0.1);
  DrawVectorString("x");
  DrawVectorPicture(0, 1, 1);
  EXPECT_TRUE(DrainEvents().empty());
}

}  // namespace
