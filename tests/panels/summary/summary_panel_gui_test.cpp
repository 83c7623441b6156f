// The Summary panel over the desktop layer: list 95 and popup 851, the Internet line
// that never waits for the network, the text export read back from the list, and
// the print into a PDF.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "app/services.h"
#include "app/version_check.h"
#include "panels/summary/gui/summary_panel.h"
#include "platform/base/clock.h"
#include "platform/base/files.h"
#include "platform/base/message.h"
#include "platform/qt/gui.h"
#include "platform/qt/gui_testing.h"
#include "tests/app/loopback_server.h"
#include "tests/panels/summary/summary_fixture.h"
#include "tests/platform/scratch.h"

namespace {

struct AskedMessage {
  std::string title;
  std::string text;
  int flags;
};
std::vector<AskedMessage> Asked;

int RecordMessage(const std::string& title, const std::string& text, int flags) {
  Asked.push_back({title, text, flags});
  return AnswerOk;
}

std::vector<std::string> ListLines() {
  std::vector<std::string> lines;
  for (int i = 0; i < CountGadgetItems(GadgetSummaryList); ++i) lines.push_back(GetGadgetItemText(GadgetSummaryList, i));
  return lines;
}

std::string InternetRow() {
  for (const std::string& line : ListLines())
    if (line.rfind(" Internet:", 0) == 0) return line;
  return "";
}

// Runs the event queue (the probe's timer among it) until done() or the time is up.
template <typename Done>
bool PumpUntil(Done done, int64_t ms) {
  const int64_t end = MillisecondsElapsed() + ms;
  while (MillisecondsElapsed() < end) {
    WaitForEvent(20);
    if (done()) return true;
  }
  return done();
}

double Attribute(const std::string& text, size_t at, const std::string& name) {
  const size_t start = text.find(name + "=\"", at);
  return start == std::string::npos ? -1.0 : std::stod(text.substr(start + name.size() + 2));
}

}  // namespace

class SummaryPanelTest : public SummaryTest {
 protected:
  void SetUp() override {
    SummaryTest::SetUp();
    ASSERT_TRUE(InitPlatform());
    UseScriptedDialogs(true);
    ClearScriptedDialogs();
    Asked.clear();
    SetMessageBoxHook(RecordMessage);
    ASSERT_TRUE(server_.Up());
    for (const char* v : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}) unsetenv(v);
    setenv("no_proxy", "127.0.0.1", 1);
    WebAddresses = WebAddressesUnder(server_.Url("/"));
    WebAddresses.ProbeTarget = ClosedAddress();
    server_.Set("/silent", Reply{"200 OK", "", 0, true});
    server_.Set("/home", Reply{"200 OK", "<html>up</html>"});
    InternetConnected = 0;
    ForgetSummaryProbe();
    PanelState.PanelTab = 10;
    ASSERT_EQ(NewWindow(53, 0, 0, 900, 600, "TOLV", WindowStartsHidden), 53);
    CreateGadget(ListViewGadget, GadgetSummaryList, 0, 0, 900, 600);
  }
  void TearDown() override {
    // a probe still out is let run to its end before the server goes
    PumpUntil([] { return !BackgroundProbeRunning(); }, 4000);
    SetMessageBoxHook(nullptr);
    SetPrinterPdfOutput("");
    UseScriptedDialogs(false);
    ClearScriptedDialogs();
    EndPlatform();
    WebAddresses = WebAddressesUnder(ClosedAddress());
  }
  LoopbackServer server_;
};

TEST_F(SummaryPanelTest, BuildFillsTheListAndThePopup) {
  BuildSummaryPanel();
  SummaryFacts facts = GatherSummaryFacts(true);
  const std::vector<std::string> expected = BuildSummaryLines(SummaryPanelTextsFromState(), facts);
  EXPECT_EQ(ListLines(), expected);
  EXPECT_TRUE(MenuExists(SummaryMenuNumber));

  // the concise format, rebuilt whole
  DisplayOptions.LongSummary = 0;
  BuildSummaryPanel();
  EXPECT_LT(ListLines().size(), expected.size());
  EXPECT_EQ(ListLines().back(), " ");
}

TEST_F(SummaryPanelTest, BuildNeverWaitsForTheProbe) {
  // the probe's server accepts and never answers
  WebAddresses.ProbeTarget = server_.Url("/silent");
  const int64_t t0 = MillisecondsElapsed();
  BuildSummaryPanel();
  EXPECT_LT(MillisecondsElapsed() - t0, 500);
  EXPECT_TRUE(BackgroundProbeRunning());
  EXPECT_EQ(InternetRow(), SummaryInternetLine(false));
  // a second build within the minute neither waits nor asks again
  const int64_t t1 = MillisecondsElapsed();
  BuildSummaryPanel();
  EXPECT_LT(MillisecondsElapsed() - t1, 500);
  // the probe is given up after its time; the row says so
  EXPECT_TRUE(PumpUntil([] { return !BackgroundProbeRunning(); }, WebAddresses.GiveUpMs + 1500));
  EXPECT_EQ(InternetConnected, 0);
  EXPECT_EQ(InternetRow(), SummaryInternetLine(false));
  EXPECT_EQ(server_.Requests("/silent"), 1);
}

TEST_F(SummaryPanelTest, InternetRowFollowsTheAnswer) {
  WebAddresses.ProbeTarget = server_.Url("/home");
  BuildSummaryPanel();
  EXPECT_EQ(InternetRow(), SummaryInternetLine(false));  // the last result until the answer comes
  EXPECT_TRUE(PumpUntil([] { return InternetRow() == SummaryInternetLine(true); }, 3000));
  EXPECT_EQ(InternetConnected, 1);
  // the next build within the minute shows it without asking again
  BuildSummaryPanel();
  EXPECT_EQ(InternetRow(), SummaryInternetLine(true));
  EXPECT_FALSE(BackgroundProbeRunning());
  EXPECT_EQ(server_.Requests("/home"), 1);
  // another panel shown: the list keeps its rows
  PanelState.PanelTab = 0;
  ForgetSummaryProbe();
  WebAddresses.ProbeTarget = ClosedAddress();
  BuildSummaryPanel();
  PanelState.PanelTab = 0;
  const std::vector<std::string> before = ListLines();
  PumpUntil([] { return !BackgroundProbeRunning(); }, 3000);
  EXPECT_EQ(ListLines(), before);
}

TEST_F(SummaryPanelTest, TextFileMatchesTheListAndIsReported) {
  ScratchFolder scratch;
  BuildSummaryPanel();
  const std::string path = scratch.path + "Summary.txt";
  WriteAll(path, "old report");
  EXPECT_EQ(SaveSummaryText(path), 1);
  const std::string bytes = ReadAll(path);
  EXPECT_EQ(bytes, SummaryFileBytes(ListLines()));
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\r'), static_cast<long>(ListLines().size()));
  EXPECT_EQ(bytes.find('\n'), std::string::npos);
  EXPECT_EQ(bytes.substr(bytes.size() - 2), " \r");
  ASSERT_EQ(Asked.size(), 1u);
  EXPECT_EQ(Asked[0].title, "Summary File:");
  EXPECT_EQ(Asked[0].text, "Saved as:\r" + path);
  if (const char* artifacts = std::getenv("TOLV_ARTIFACTS")) WriteAll(std::string(artifacts) + "/Summary.txt", bytes);

  // a file that cannot be written: no claim of success, the old file kept
  Asked.clear();
  EXPECT_EQ(SaveSummaryText(scratch.path + "missing/Summary.txt"), 0);
  ASSERT_EQ(Asked.size(), 1u);
  EXPECT_EQ(Asked[0].text, "Could not be written:\r" + scratch.path + "missing/Summary.txt\rIts folder: No such file or directory");
  // a folder in the way of the name: nothing written, nothing lost
  Asked.clear();
  ::mkdir((scratch.path + "Taken.txt").c_str(), 0777);
  EXPECT_EQ(SaveSummaryText(scratch.path + "Taken.txt"), 0);
  ASSERT_EQ(Asked.size(), 1u);
  EXPECT_EQ(Asked[0].text, "Could not be written:\r" + scratch.path + "Taken.txt\rIs a directory");
  Asked.clear();
  EXPECT_EQ(SaveSummaryText(""), 0);
  EXPECT_TRUE(Asked.empty());
  EXPECT_EQ(ReadAll(path), bytes);
  EXPECT_EQ(ListFolder(scratch.path).size(), 2u);  // the report and the folder, no temporary
}

TEST_F(SummaryPanelTest, PrintedPagesKeepTheirTextAboveTheBottomMargin) {
  ASSERT_EQ(std::system("command -v pdftotext > /dev/null 2>&1"), 0) << "pdftotext (poppler-utils) is needed";
  ScratchFolder scratch;
  const std::string pdf = scratch.path + "summary.pdf";
  SetPrinterPdfOutput(pdf);
  BuildSummaryPanel();
  const std::vector<std::string> rows = ListLines();
  PrintSummary();
  const std::string html = scratch.path + "summary.html";
  ASSERT_EQ(std::system(("pdftotext -bbox '" + pdf + "' '" + html + "'").c_str()), 0);
  const std::string text = ReadAll(html);
  const size_t pageAt = text.find("<page ");
  ASSERT_NE(pageAt, std::string::npos) << text.substr(0, 400);
  const double width = Attribute(text, pageAt, "width");
  const double height = Attribute(text, pageAt, "height");
  int words = 0;
  for (size_t at = text.find("<word "); at != std::string::npos; at = text.find("<word ", at + 1)) {
    ++words;
    EXPECT_GE(Attribute(text, at, "xMin"), 72.0 - 1.0);
    EXPECT_GE(Attribute(text, at, "yMin"), 72.0 - 2.0);
    EXPECT_LE(Attribute(text, at, "yMax"), height - 72.0 + 1.0);
  }
  EXPECT_GT(words, 300);
  size_t pages = 0;
  for (size_t at = text.find("<page "); at != std::string::npos; at = text.find("<page ", at + 1)) ++pages;
  const TablePrintPlan plan = PlanSummaryPrint(rows, width / 72.0, height / 72.0);
  EXPECT_EQ(pages, static_cast<size_t>(plan.pages));
  EXPECT_GE(pages, 2u);
  EXPECT_NE(text.find(">Physical,</word>"), std::string::npos);
  EXPECT_NE(text.find(">PojectilesDB</word>"), std::string::npos);
  if (const char* artifacts = std::getenv("TOLV_ARTIFACTS"))
    WriteAll(std::string(artifacts) + "/summary.pdf", ReadAll(pdf));

  // a refused print dialog prints nothing
  SetPrinterPdfOutput("");
  std::remove(pdf.c_str());
  QueuePrintDialogAnswer(false);
  PrintSummary();
  EXPECT_FALSE(std::ifstream(pdf).good());
}
