// Programs, the desktop's opener, the screens and the real file requester.
#include <QApplication>
#include <QFileDialog>
#include <QDir>
#include <QTimer>

#include <cstdio>
#include <fstream>

#include "tests/platform/gui/gui_fixture.h"

namespace {

TEST_F(GuiTest, ProgramsRunWithoutAShell) {
  EXPECT_TRUE(LaunchProgram("true", ""));
  EXPECT_FALSE(LaunchProgram("false", ""));
  EXPECT_FALSE(LaunchProgram("/nonexistent/program", "x"));
  // the parameter is one argument: shell characters stay in the file name
  std::string name = TempPath("a;b $(echo c) 'd'");
  ASSERT_TRUE(LaunchProgram("touch", name));
  std::ifstream made(name);
  EXPECT_TRUE(made.good());
  std::remove(name.c_str());

  UseScriptedDialogs(true);
  EXPECT_TRUE(LaunchProgram("open", "https://example.invalid/download"));
  EXPECT_TRUE(LaunchProgram("open", "/home/u/ProgramData/TOLV/Help/TOLVHelp.pdf"));
  ASSERT_EQ(ScriptedDialogLog().size(), 2u);
  EXPECT_EQ(ScriptedDialogLog()[0], "OpenWebPage|https://example.invalid/download");
  EXPECT_EQ(ScriptedDialogLog()[1], "OpenDocument|/home/u/ProgramData/TOLV/Help/TOLVHelp.pdf");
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

}  // namespace
