// The Tables panel over the desktop layer: the lists it fills, its popup menu, the
// CSV export read back from the lists, the Save as CSV command and the print.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "data/paths.h"
#include "panels/tables/gui/tables_panel.h"
#include "panels/tables/table_output.h"
#include "tests/installed_tool.h"
#include "panels/tables/tables_menu.h"
#include "platform/base/files.h"
#include "platform/base/message.h"
#include "platform/qt/gui.h"
#include "platform/qt/gui_testing.h"
#include "tests/panels/tables/tables_fixture.h"
#include "tests/platform/scratch.h"

namespace {

// One message box the code under test raised, kept so a test can check its title, text and flags
// after the call has returned.
struct AskedMessage {
  std::string title;
  std::string text;
  int flags;
};
// Every message since SetUp, in the order raised; tests clear it between steps so that a count
// covers one step only.
std::vector<AskedMessage> Asked;
// The button RecordMessage reports as pressed; SetUp puts it back to AnswerOk for each test.
int NextAnswer = AnswerOk;

// Message box hook set in SetUp: no dialog is shown, the message is stored in Asked and the caller
// gets NextAnswer as the user's reply.
int RecordMessage(const std::string& title, const std::string& text, int flags) {
  Asked.push_back({title, text, flags});
  return NextAnswer;
}

// Reads a list gadget back line by line from index 0, so it compares directly with a vector of
// expected lines; an empty list gives an empty vector.
std::vector<std::string> ListLines(int gadget) {
  std::vector<std::string> lines;
  for (int i = 0; i < CountGadgetItems(gadget); ++i) lines.push_back(GetGadgetItemText(gadget, i));
  return lines;
}

// The value of attribute name="..." in the text from position at on (-1 when missing).
double Attribute(const std::string& text, size_t at, const std::string& name) {
  // Skipping the name plus =" (name.size() + 2 characters) leaves the number at the front, and
  // stod stops at the closing quote: width="612.0" gives 612.0.
  const size_t start = text.find(name + "=\"", at);
  return start == std::string::npos ? -1.0 : std::stod(text.substr(start + name.size() + 2));
}

struct Word {
  double xMin, yMin, xMax, yMax;
  std::string text;
};

// The words of pdftotext -bbox output.
std::vector<Word> Words(const std::string& html) {
  std::vector<Word> words;
  // Each pass starts at one <word tag, and the next search begins one character after it;
  // attributes are read from the tag's start, and the text lies between its '>' and the following
  // </word>.
  for (size_t at = html.find("<word "); at != std::string::npos; at = html.find("<word ", at + 1)) {
    const size_t open = html.find('>', at);
    const size_t close = html.find("</word>", open);
    words.push_back({Attribute(html, at, "xMin"), Attribute(html, at, "yMin"), Attribute(html, at, "xMax"),
                     Attribute(html, at, "yMax"), html.substr(open + 1, close - open - 1)});
  }
  return words;
}

}  // namespace

// Each test gets a hidden window holding the four list views the panel fills, scripted dialogs and
// a message hook; TearDown removes the hook and clears the PDF output and the scripted dialogs
// before ending the platform.
class TablesPanelTest : public TablesTest {
 protected:
  void SetUp() override {
    TablesTest::SetUp();
    ASSERT_TRUE(InitPlatform());
    UseScriptedDialogs(true);
    ClearScriptedDialogs();
    Asked.clear();
    NextAnswer = AnswerOk;
    SetMessageBoxHook(RecordMessage);
    // The window must take number 53 because the wind drift test adds its input gadgets to it by
    // that number; WindowStartsHidden keeps it off screen.
    ASSERT_EQ(NewWindow(53, 0, 0, 900, 600, "TOLV", WindowStartsHidden), 53);
    CreateGadget(ListViewGadget, GadgetTablesHeader, 0, 0, 900, 50);
    CreateGadget(ListViewGadget, GadgetTablesBody, 0, 50, 900, 500);
    CreateGadget(ListViewGadget, GadgetAuxHeader, 0, 550, 400, 20);
    CreateGadget(ListViewGadget, GadgetAuxBody, 400, 550, 400, 20);
  }
  void TearDown() override {
    SetMessageBoxHook(nullptr);
    SetPrinterPdfOutput("");
    UseScriptedDialogs(false);
    ClearScriptedDialogs();
    EndPlatform();
  }
};

// The lists must hold exactly what BuildTableLines makes from the same panel texts, and the popup
// menu's check marks must match the state that was drawn.
TEST_F(TablesPanelTest, DrawingFillsBothListsAndTheMenu) {
  PanelState.TableType = 2;
  DrawTablesPanel();
  TableLines expected;
  BuildTableLines(TablePanelTextsFromState(), expected);
  EXPECT_EQ(ListLines(GadgetTablesHeader), expected.header);
  EXPECT_EQ(ListLines(GadgetTablesBody), expected.body);
  ASSERT_TRUE(MenuExists(TablesMenuNumber));
  EXPECT_TRUE(GetMenuItemChecked(TablesMenuNumber, 676));
  EXPECT_FALSE(GetMenuItemChecked(TablesMenuNumber, 674));
  EXPECT_TRUE(GetMenuItemChecked(TablesMenuNumber, 690));  // step 5
  EXPECT_TRUE(GetMenuItemChecked(TablesMenuNumber, 707));  // far zero range

  // a redraw after a unit change replaces everything
  Units.StateTR = 0;
  // Drawing again with the range unit at 0 and kind 0 must move the check mark from item 676 to
  // item 674 and relabel the range column, so nothing from the first draw is left.
  PanelState.TableType = 0;
  DrawTablesPanel();
  EXPECT_EQ(ListLines(GadgetTablesHeader)[1].substr(0, 6), "(Foot)");
  EXPECT_TRUE(GetMenuItemChecked(TablesMenuNumber, 674));
  EXPECT_FALSE(GetMenuItemChecked(TablesMenuNumber, 676));
}

TEST_F(TablesPanelTest, WindDriftTitleReadsTheInputPanel) {
  UseGadgetList(53);
  // The title's wind texts come from these input gadgets; state 2 picks the third item, Km/h.
  CreateGadget(StringGadget, GadgetWindSpeed, 0, 580, 50, 20, "8.0");
  CreateGadget(ComboBoxGadget, GadgetWindUnit, 60, 580, 80, 20);
  for (const char* unit : {"MPH", "Ft/s", "Km/h"}) AddGadgetItem(GadgetWindUnit, -1, unit);
  SetGadgetState(GadgetWindUnit, 2);
  CreateGadget(StringGadget, GadgetWindAngle, 150, 580, 50, 20, "270");
  PanelState.TableType = 1;
  DrawTablesPanel();
  const std::string units = ListLines(GadgetTablesHeader).at(1);
  // The units line ends with four blanks and the wind text in brackets; the 20 characters taken
  // are exactly that suffix.
  EXPECT_EQ(units.substr(units.size() - 20), "    (8.0 Km/h @ 270)");
}

TEST_F(TablesPanelTest, CsvIsWrittenFromTheListsAndReported) {
  ScratchFolder scratch;
  DrawTablesPanel();
  const std::string path = scratch.path + "POI Table.csv";
  // A second argument of 0 writes the main table's lists and 1 writes the auxiliary lists; each
  // saved file is reported once, with the path after a carriage return.
  SaveTableCsv(path, 0);
  EXPECT_EQ(ReadAll(path), TableCsvText(ListLines(GadgetTablesHeader), ListLines(GadgetTablesBody), false));
  ASSERT_EQ(Asked.size(), 1u);
  EXPECT_EQ(Asked[0].title, "CSV File:");
  EXPECT_EQ(Asked[0].text, "Saved as:\r" + path);

  // the auxiliary table's lists
  AddGadgetItem(GadgetAuxHeader, -1, "  Range   PoI");
  AddGadgetItem(GadgetAuxBody, -1, "");
  AddGadgetItem(GadgetAuxBody, -1, "   10   1.25");
  SaveTableCsv(scratch.path + "aux.csv", 1);
  // Cells lose their padding, columns are joined by commas, the blank body line is dropped and
  // every line ends with a carriage return.
  EXPECT_EQ(ReadAll(scratch.path + "aux.csv"), "Range,PoI\r10,1.25\r");

  // nowhere to write: no file, and the user is told why
  Asked.clear();
  // The path lies in a folder that does not exist: SaveTableCsv must create neither the folder nor
  // a file, and the message gives the system's reason for the folder.
  SaveTableCsv(scratch.path + "missing/x.csv", 0);
  ASSERT_EQ(Asked.size(), 1u);
  EXPECT_EQ(Asked[0].title, "CSV File:");
  EXPECT_EQ(Asked[0].text, "Could not be written:\r" + scratch.path + "missing/x.csv\rIts folder: No such file or directory");
  EXPECT_FALSE(std::filesystem::exists(scratch.path + "missing"));
  EXPECT_EQ(ListFolder(scratch.path).size(), 2u);  // nothing else was written
}

// A custom table's export replaces the old file with exactly what the lists show, and
// leaves no temporary file beside it.
TEST_F(TablesPanelTest, CustomTableExportReplacesTheOldFile) {
  // Only the first two custom slots are set, to 1 and 2, so the table has the range column and two
  // more, PoI in inches and in MoA, as the expected text shows.
  for (int i = 0; i < 10; ++i) CustomColumns.CustomIndex[i] = 0;
  CustomColumns.CustomIndex[0] = 1;
  CustomColumns.CustomIndex[1] = 2;
  PanelState.TableType = 10;
  DrawTablesPanel();
  ScratchFolder scratch;
  ASSERT_FALSE(scratch.path.empty());
  const std::string path = scratch.path + "Custom Table.csv";
  // An old file at the path must be replaced outright, not appended to and not left beside a new
  // one.
  WriteAll(path, "old contents");
  SaveTableCsv(path, 0);
  const std::string expected =
      "Range,PoI,PoI\r(Yard),(Inch),(MoA)\r"
      "0,-1.75,---\r5,-1.05,-18.48\r10,-0.50,-4.58\r15,-0.11,-0.69\r20,0.11,0.51\r"
      "25,0.15,0.56\r30,0.00,0.00\r35,-0.35,-0.94\r";
  EXPECT_EQ(ReadAll(path), expected);
  EXPECT_EQ(ListFolder(scratch.path).size(), 1u);  // no temporary file left behind
  ASSERT_EQ(Asked.size(), 1u);
  EXPECT_EQ(Asked[0].text, "Saved as:\r" + path);
}

TEST_F(TablesPanelTest, PrintedPageKeepsItsTextInsideTheMargins) {
  // pdftotext -bbox reads back each printed word's box, so its placement on the page can be
  // checked; this needs poppler-utils to be installed.
  ASSERT_TRUE(ToolInstalled("pdftotext", "poppler-utils"));
  ScratchFolder scratch;
  const std::string pdf = scratch.path + "table.pdf";
  SetPrinterPdfOutput(pdf);
  PanelState.TableType = 2;  // the widest kind
  PanelState.TableExtent = 4;
  PanelState.TableStep = 2;  // more rows than one page holds
  DrawTablesPanel();
  PrintTable(0);
  const std::string html = scratch.path + "table.html";
  // Paths are quoted for the shell; a non-zero status means pdftotext failed, and the page checks
  // could not run.
  ASSERT_EQ(std::system(("pdftotext -bbox '" + pdf + "' '" + html + "'").c_str()), 0);
  const std::string text = ReadAll(html);

  const size_t pageAt = text.find("<page ");
  ASSERT_NE(pageAt, std::string::npos) << text.substr(0, 400);
  const double width = Attribute(text, pageAt, "width");
  const double height = Attribute(text, pageAt, "height");
  int words = 0;
  double leftmost = width;
  for (const Word& w : Words(text)) {
    ++words;
    leftmost = std::min(leftmost, w.xMin);
    // 72 points is one inch, the margin on every side, with 1 point of slack across the page and 2
    // points down it.
    EXPECT_GE(w.xMin, 72.0 - 1.0) << w.text;
    EXPECT_LE(w.xMax, width - 72.0 + 1.0) << w.text;
    EXPECT_GE(w.yMin, 72.0 - 2.0) << w.text;
    EXPECT_LE(w.yMax, height - 72.0 + 2.0) << w.text;
  }
  EXPECT_GT(words, 100);
  // The leftmost text must begin within 12 points of the left margin, so the table is not shifted
  // away from it.
  EXPECT_NEAR(leftmost, 72.0, 12.0);
  EXPECT_NE(text.find(">Velocity</word>"), std::string::npos);
  size_t pages = 0;
  for (size_t at = text.find("<page "); at != std::string::npos; at = text.find("<page ", at + 1)) ++pages;
  EXPECT_GE(pages, 2u);
  // the header comes again at the top of every page
  size_t headers = 0;
  for (size_t at = text.find(">Velocity</word>"); at != std::string::npos; at = text.find(">Velocity</word>", at + 1))
    ++headers;
  EXPECT_EQ(headers, pages);

  // a rejected print dialog prints nothing
  SetPrinterPdfOutput("");
  // The old PDF is removed first, so its absence after the cancelled dialog shows that nothing was
  // printed.
  std::remove(pdf.c_str());
  QueuePrintDialogAnswer(false);
  PrintTable(0);
  EXPECT_FALSE(std::ifstream(pdf).good());
}

TEST_F(TablesPanelTest, TheInclinedTablePrintsScaledToThePageWidth) {
  ASSERT_TRUE(ToolInstalled("pdftotext", "poppler-utils"));
  ScratchFolder scratch;
  const char* artifacts = std::getenv("TOLV_ARTIFACTS");
  // A non-empty TOLV_ARTIFACTS keeps the PDF in that folder for inspection; otherwise it goes to
  // the scratch folder, while the HTML always does.
  const std::string folder = artifacts != nullptr && *artifacts != '\0' ? std::string(artifacts) + "/" : scratch.path;
  const std::string pdf = folder + "Inclined Table.pdf";
  SetPrinterPdfOutput(pdf);
  PanelState.TableType = 5;  // the widest kind: 142 characters a row
  PanelState.TableExtent = 4;
  PanelState.TableStep = 5;
  DrawTablesPanel();
  PrintTable(0);
  const std::string html = scratch.path + "inclined.html";
  ASSERT_EQ(std::system(("pdftotext -bbox '" + pdf + "' '" + html + "'").c_str()), 0);
  const std::string text = ReadAll(html);
  const size_t pageAt = text.find("<page ");
  ASSERT_NE(pageAt, std::string::npos);
  const double width = Attribute(text, pageAt, "width");
  double rightmost = 0.0;
  for (const Word& w : Words(text)) {
    EXPECT_GE(w.xMin, 72.0 - 1.0) << w.text;
    EXPECT_LE(w.xMax, width - 72.0 + 1.0) << w.text;
    rightmost = std::max(rightmost, w.xMax);
  }
  // The rightmost edge must come within 36 points, half an inch, of the right margin, so the
  // 142-character rows fill the printable width.
  EXPECT_GT(rightmost, width - 72.0 - 36.0);  // the widest line fills the width between the margins
  size_t pages = 0;
  for (size_t at = text.find("<page "); at != std::string::npos; at = text.find("<page ", at + 1)) ++pages;
  size_t headers = 0;
  // PoI:50° is one word of this kind's header and is counted per page, as Velocity is above.
  for (size_t at = text.find(">PoI:50°</word>"); at != std::string::npos; at = text.find(">PoI:50°</word>", at + 1))
    ++headers;
  EXPECT_EQ(headers, pages);
  EXPECT_NE(text.find(">Ranges</word>"), std::string::npos);
  EXPECT_NE(text.find(">Near</word>"), std::string::npos);
}
