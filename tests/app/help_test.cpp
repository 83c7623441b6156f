// The Help menu's documents and boxes.
#include "app/help.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "data/paths.h"
#include "platform/base/text.h"
#include "platform/qt/gui.h"
#include "platform/qt/gui_testing.h"

namespace {

// Splits text at each carriage return, the line end the key-bindings and About texts use. "a\r\rb"
// gives "a", "" and "b". Text with no CR gives one line, and empty text gives none.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t cr = text.find('\r'); cr != std::string::npos; cr = text.find('\r', start)) {
    lines.push_back(text.substr(start, cr - start));
    start = cr + 1;
  }
  if (start < text.size()) lines.push_back(text.substr(start));  // a last line without its CR
  return lines;
}

// Each test here runs on the offscreen platform with scripted dialogs, so each document open or
// message box is recorded in ScriptedDialogLog.
class HelpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The last argument 0 keeps any platform already set in the environment.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ASSERT_TRUE(InitPlatform());
    InstallMessageBoxDialog();
    UseScriptedDialogs(true);
    ClearScriptedDialogs();
  }
  void TearDown() override {
    // Scripted mode goes off and the log is cleared before EndPlatform, so no record carries into
    // the next test.
    UseScriptedDialogs(false);
    ClearScriptedDialogs();
    EndPlatform();
  }
};

}  // namespace

TEST(KeyBindings, LinesAndTabs) {
  const std::string text = KeyBindingsText();
  ASSERT_FALSE(text.empty());
  // The text ends with CR and holds no LF, so Lines treats the last line as ended too.
  EXPECT_EQ(text.back(), '\r');
  EXPECT_EQ(text.find('\n'), std::string::npos);
  const std::vector<std::string> expected = {
      "Universal Key Bindings:",
      "",
      "ESC\t\t\t\t- Quit",
      "F1\t\t\t\t- Help",
      "F2\t\t\t\t- HowTo",
      "F3\t\t\t\t- TOLV Website",
      "F4\t\t\t\t- Check for updates",
      "F5\t\t\t\t- Toggle Last/Current Panel",
      "Shift+F5\t\t\t- Previous Panel",
      "Ctrl+F5\t\t\t\t- Next Panel",
      "F6\t\t\t\t- Toggle Precision",
      "F7\t\t\t\t- Toggle Mini Icon",
      "F8\t\t\t\t- Toggle Table background (in DarkMode)",
      "F9\t\t\t\t- Clear selected Text Box (for printing)",
      "",
      "Menu Key Bindings:",
      "",
      "Ctrl+Shift+N\t\t\t- New/Clone Setup",
      "Ctrl+S\t\t\t\t- Save Current Setup",
      "Ctrl+O\t\t\t\t- Open Existing Setup",
      "Ctrl+Shift+S\t\t\t- Save Setup As...",
      "Ctrl+Shift+R\t\t\t- Rename Current Setup",
      "Ctrl+Shift+D\t\t\t- Reset Default Setups",
      "Ctrl+Q\t\t\t\t- Quit",
  };
  EXPECT_EQ(Lines(text), expected);
}

// The box shows the text in a fixed-pitch font with tab stops every eight characters:
// laid out so, every key line has its " - " in one column, whatever the key's length.
TEST(KeyBindings, ActionsStandInOneColumn) {
  std::vector<size_t> columns;
  for (const std::string& line : Lines(KeyBindingsText())) {
    if (line.find('\t') == std::string::npos) {
      EXPECT_EQ(line.find(" - "), std::string::npos) << line;  // headings and blank lines only
      continue;
    }
    std::string shown;
    // Each tab moves to the next multiple of eight, and the do-while adds at least one space.
    // "F1\t\t\t\t" and "Shift+F5\t\t\t" both reach column 32, which puts " - " at index 31.
    for (char c : line) {
      if (c != '\t') shown += c;
      else do shown += ' '; while (shown.size() % 8 != 0);
    }
    const size_t dash = shown.find(" - ");
    ASSERT_NE(dash, std::string::npos) << line;
    columns.push_back(dash);
    EXPECT_EQ(dash, columns.front()) << shown;
  }
  // This fails if no line held a tab, so the column check cannot pass on nothing.
  EXPECT_FALSE(columns.empty());
}

TEST(About, VersionLineAndLayout) {
  const std::vector<std::string> lines = Lines(AboutText());
  // At least fourteen lines are needed so the fixed indexes below stay in range.
  ASSERT_GE(lines.size(), 14u);
  EXPECT_EQ(lines[0], "");
  EXPECT_EQ(lines[1], "2.4.1 (Build:06/09/25)");
  EXPECT_EQ(lines[2], "");
  EXPECT_EQ(lines[3], "For Windows, MacOS and Linux");
  EXPECT_EQ(lines[4], "");
  EXPECT_EQ(AboutText().back(), '\r');
  // the last line of the build history ends with the tool's version, two decimals
  bool found = false;
  for (const std::string& line : lines) found = found || line.find("2.4.1: CMake 3.25") != std::string::npos;
  EXPECT_TRUE(found);
}

TEST_F(HelpTest, DocumentsOpenAsFilesAndBoxesShowTheirTexts) {
  // A home path holding a semicolon and shell words must appear unchanged inside each document
  // path in the log.
  BuildAppPaths("/home/someone; rm -rf ~");
  OpenHelpPdf();
  OpenHowToPdf();
  OpenHelpPdf();
  ShowKeyBindings();
  ShowAbout();
  // Each entry is kind, title, text and a trailing 0, joined by '|'. The Help document is opened
  // twice, so it is logged twice.
  const std::vector<std::string> expected = {
      "OpenDocument|/home/someone; rm -rf ~/ProgramData/TOLV/Help/TOLVHelp.pdf",
      "OpenDocument|/home/someone; rm -rf ~/ProgramData/TOLV/Help/TOLVHowTo.pdf",
      "OpenDocument|/home/someone; rm -rf ~/ProgramData/TOLV/Help/TOLVHelp.pdf",
      "MessageBox|Key Bindings|" + KeyBindingsText() + "|0",
      "MessageBox|About TOLV|" + AboutText() + "|0",
  };
  EXPECT_EQ(ScriptedDialogLog(), expected);

  // without a home folder there is no document to open
  ClearScriptedDialogs();
  // With an empty home nothing is logged, neither an open nor a message box.
  BuildAppPaths("");
  OpenHelpPdf();
  OpenHowToPdf();
  EXPECT_TRUE(ScriptedDialogLog().empty());
}

// A desktop that cannot show the document: the user is told so and where it is.
TEST_F(HelpTest, NoViewerSaysSoAndGivesThePath) {
  BuildAppPaths("/home/someone");
  struct Case {
    void (*open)();
    const char* title;
    const char* path;
  };
  const Case cases[] = {
      {OpenHelpPdf, "Help Topics", "/home/someone/ProgramData/TOLV/Help/TOLVHelp.pdf"},
      {OpenHowToPdf, "HowTo", "/home/someone/ProgramData/TOLV/Help/TOLVHowTo.pdf"},
  };
  for (const Case& c : cases) {
    ClearScriptedDialogs();
    // The queued false answer makes the desktop refuse the open.
    QueueDesktopAnswer(false);
    c.open();
    const std::vector<std::string>& log = ScriptedDialogLog();
    // There must be exactly two records: the attempted open, then one message box.
    ASSERT_EQ(log.size(), 2u) << c.title;
    EXPECT_EQ(log[0], std::string("OpenDocument|") + c.path);
    // rfind at position 0 is a prefix test, so the box's title must be the case's title.
    EXPECT_EQ(log[1].rfind(std::string("MessageBox|") + c.title + "|", 0), 0u) << log[1];
    // The path follows a CR and ends the text just before the "|0" field.
    EXPECT_NE(log[1].find(std::string("\r") + c.path + "|0"), std::string::npos) << log[1];
    EXPECT_NE(log[1].find("could not be opened"), std::string::npos) << log[1];
  }
}
