// The Simple Statistics panel in the running program: typed values analysed by keys,
// the message screens, the menus and the box of stretch fields.
#include <cstdlib>
#include <QVariant>
#include <QWidget>
#include <QApplication>

#include "app/layout.h"
#include "app/menus.h"
#include "app/services.h"
#include "data/paths.h"
#include "platform/base/files.h"
#include "panels/plots/drawing/drawing.h"
#include "tests/app/shell_test_home.h"
#include "tools/statistics/gui/statistics_panel.h"
#include "tools/statistics/statistics.h"

namespace {

class StatsPanelTest : public ProgramTest {
 protected:
  // As at quit: the window is hidden (the editor loses the focus while the window is
  // whole) before the desktop layer closes it.
  void TearDown() override {
    if (WindowExists(MainWindow)) SetWindowHidden(MainWindow, true);
    ProgramTest::TearDown();
  }

  void ShowPanel() {
    StatsOptions = DefaultStatsOptions;  // the preferences written for the start hold them
    Stats = DefaultStatisticsData;
    StartQuietly();
    // the headless platform activates no window by itself; focus events need one
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (QWidget* w : QApplication::allWidgets()) {
      QVariant number = w->property("tolvGadget");
      if (number.isValid() && number.toInt() == EdStats && w->window()->isVisible()) {
        QApplication::setActiveWindow(w->window());
      }
    }
    PostMenuEvent(MainWindow, ItemFirstPanel + 8);
    RunQueuedPasses();
    ASSERT_EQ(PanelState.PanelTab, 8);
  }

  // Types the lines into the editor as the user would: Return between them, then
  // Shift+Return to analyse.
  void TypeAndAnalyse(const std::vector<std::string>& lines) {
    ActivateGadget(-1);
    ActivateGadget(EdStats);
    RunQueuedPasses();
    SetGadgetText(EdStats, "");
    for (size_t i = 0; i < lines.size(); ++i) {
      if (i > 0) SimulateKey(MainWindow, KeyReturn);
      SimulateTyping(EdStats, lines[i]);
    }
    SimulateKey(MainWindow, KeyShift + KeyReturn);
    RunQueuedPasses();
  }

  // Pixels of a colour on the shown canvas in the rows y0..y1; the leftmost x or -1.
  int LeftmostOf(int64_t colour, int y0, int y1) {
    int left = -1;
    if (!BeginCanvasDrawing(CanStatsFront)) return -1;
    for (int y = y0; y <= y1; ++y) {
      for (int x = 0; x < DrawingWidth(); ++x) {
        if (ReadPixel(x, y) == colour && (left < 0 || x < left)) left = x;
      }
    }
    EndDrawing();
    return left;
  }

  void SaveShot(const std::string& name) {
    if (const char* folder = std::getenv("TOLV_ARTIFACTS")) SaveWindowScreenshot(MainWindow, std::string(folder) + "/" + name);
  }
};

constexpr int64_t Red = 0x0000FF;

TEST_F(StatsPanelTest, TypedValuesAreAnalysedByShiftReturn) {
  ShowPanel();
  TypeAndAnalyse({"1", "2", "3", "4"});
  SaveShot("statistics-1234.png");
  EXPECT_EQ(GetGadgetText(EdStats), "1\n2\n3\n4");  // Return typed line breaks
  EXPECT_EQ(Stats.StatsCount, 4);
  EXPECT_FALSE(IsGadgetHidden(CanStatsFront));
  EXPECT_TRUE(IsGadgetHidden(CanStats));
  EXPECT_FALSE(IsGadgetHidden(BoxStats));
  EXPECT_TRUE(MenuExists(MenuStatsImage));
  EXPECT_TRUE(MenuExists(MenuStats));
  EXPECT_EQ(GadgetWidth(CanStats), 720);
  EXPECT_EQ(GadgetHeight(CanStats), 772);
  // the shown copy fits beside the editor and above the box, and keeps the shape
  const int availableWidth = GadgetWidth(ConPanelArea) - GadgetWidth(ConStatsEditor) - 5;
  const int availableHeight = GadgetHeight(ConPanelArea) - GadgetHeight(BoxStats) - 25;
  EXPECT_LE(GadgetWidth(CanStatsFront), availableWidth);
  EXPECT_LE(GadgetHeight(CanStatsFront), availableHeight);
  EXPECT_NEAR(GadgetWidth(CanStatsFront) / 720.0, GadgetHeight(CanStatsFront) / 772.0, 0.01);
  EXPECT_EQ(GetGadgetText(GadStatsFirst), "1");
  EXPECT_EQ(GetGadgetText(GadStatsLast), "4");
  EXPECT_EQ(NonFinitePixelCount(), 0);

  // the editor loses the focus: Return commits fields again
  ActivateGadget(GadStatsFirst);
  RunQueuedPasses();
  SetGadgetText(GadStatsFirst, "");
  SimulateTyping(GadStatsFirst, "2");
  SimulateKey(MainWindow, KeyReturn);
  RunQueuedPasses();
  EXPECT_EQ(StatsOptions.STATS_FIRST, 2);
  EXPECT_EQ(GetGadgetText(GadStatsLast), "4");
  EXPECT_EQ(FocusedGadget(MainWindow), GadStatsFirst);
  SetGadgetText(GadStatsFirst, "");
  SimulateTyping(GadStatsFirst, "3");  // three items at least: 3..4 becomes 2..4
  SimulateKey(MainWindow, KeyReturn);
  RunQueuedPasses();
  EXPECT_EQ(StatsOptions.STATS_FIRST, 2);
  EXPECT_EQ(GetGadgetText(GadStatsFirst), "2");

  // a double click on the picture takes the whole list again
  PostGadgetEvent(MainWindow, CanStatsFront, LeftDoubleClick);
  RunQueuedPasses();
  EXPECT_EQ(StatsOptions.STATS_FIRST, 1);
  EXPECT_EQ(StatsOptions.STATS_LAST, 4);
}

TEST_F(StatsPanelTest, ALargerWindowShowsALargerPicture) {
  ShowPanel();
  TypeAndAnalyse({"812.5", "815", "809.25", "811", "810.5", "813"});
  const int small = GadgetWidth(CanStatsFront);
  ResizeWindow(MainWindow, Keep, Keep, 1500, 1000);
  RunQueuedPasses();
  LayoutPanels();
  SaveShot("statistics-large-window.png");
  EXPECT_GT(GadgetWidth(CanStatsFront), small);
  EXPECT_LE(GadgetWidth(CanStatsFront), RoundPixel(720 * 1.25));
  EXPECT_LE(GadgetHeight(CanStatsFront), GadgetHeight(ConPanelArea) - GadgetHeight(BoxStats) - 25);
  // centred beside the editor column
  const int left = GadgetX(CanStatsFront) - GadgetWidth(ConStatsEditor);
  const int right = GadgetWidth(ConPanelArea) - GadgetX(CanStatsFront) - GadgetWidth(CanStatsFront);
  EXPECT_NEAR(left, right, 5);
  EXPECT_EQ(NonFinitePixelCount(), 0);
}

// The full-size picture as PNG bytes.
std::string PictureBytes(const std::string& path) {
  const int image = ImageFromHandle(-1, GetGadgetAttribute(CanStats, AttributeImage));
  if (image < 0 || !SaveImageFile(image, path)) return "";
  DiscardImage(image);
  std::string bytes;
  ReadFileBytes(path, bytes);
  return bytes;
}

TEST_F(StatsPanelTest, ASavedFileOpensToTheSamePicture) {
  ShowPanel();
  TypeAndAnalyse({"812.5", "815", "809.25", "811", "810.5", "813"});
  AppPaths.UserPath = home;
  QueueFileDialogAnswer(home + "group.txt");
  PostMenuEvent(MainWindow, 136);
  RunQueuedPasses();
  ASSERT_EQ(Stats.StatsFileName, "group.txt");
  const std::string saved = PictureBytes(home + "saved.png");
  ASSERT_FALSE(saved.empty());

  MessageAnswers.push_back(AnswerYes);  // "Clear the Editor?"
  PostMenuEvent(MainWindow, 133);
  RunQueuedPasses();
  EXPECT_EQ(GetGadgetText(EdStats), "");
  EXPECT_EQ(Stats.StatsMarker, StatsNoData);

  QueueFileDialogAnswer(home + "group.txt");
  PostMenuEvent(MainWindow, 134);
  RunQueuedPasses();
  EXPECT_EQ(GetGadgetText(EdStats), "812.50\n815.00\n809.25\n811.00\n810.50\n813.00");
  EXPECT_EQ(Stats.StatsFileName, "group.txt");
  EXPECT_TRUE(PictureBytes(home + "opened.png") == saved) << "the picture differs after opening";
}

TEST_F(StatsPanelTest, MessageScreensForUnusableData) {
  ShowPanel();
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    int64_t marker;
    bool redLastLine;
  };
  const Case cases[] = {
      {"empty", {}, StatsNoData, false},
      {"five equal", {"5", "5", "5", "5", "5"}, StatsNoSpread, true},
      {"two different", {"5", "6"}, 2, false},
  };
  int noDataTitleLeft = -1;
  for (const Case& c : cases) {
    TypeAndAnalyse(c.lines);
    SaveShot(std::string("statistics-") + c.name + ".png");
    EXPECT_EQ(Stats.StatsMarker, c.marker) << c.name;
    EXPECT_FALSE(IsGadgetHidden(CanStatsFront)) << c.name;
    EXPECT_EQ(GadgetWidth(CanStatsFront), 390) << c.name;
    EXPECT_EQ(GadgetHeight(CanStatsFront), 200) << c.name;
    EXPECT_TRUE(IsGadgetHidden(BoxStats)) << c.name;
    EXPECT_FALSE(MenuExists(MenuStatsImage)) << c.name;
    const int titleLeft = LeftmostOf(Red, 40, 62);
    EXPECT_GT(titleLeft, 0) << c.name;
    EXPECT_EQ(LeftmostOf(Red, 145, 160) >= 0, c.redLastLine) << c.name;
    if (c.marker == StatsNoData) noDataTitleLeft = titleLeft;
    // "Insufficient Data to process" is wider than "No Data to process"
    if (c.marker == 2) {
      EXPECT_LT(titleLeft, noDataTitleLeft);
    }
  }

  // three different values: the picture
  TypeAndAnalyse({"5", "6", "8"});
  EXPECT_NEAR(GadgetWidth(CanStatsFront) / 720.0, GadgetHeight(CanStatsFront) / 772.0, 0.01);
  EXPECT_FALSE(IsGadgetHidden(BoxStats));
  EXPECT_TRUE(MenuExists(MenuStatsImage));
}

// Readings 1 to 97, then 1000 three times, analysed over items 98 to 100: the stretch
// has no spread of its own. The panel shows the no-spread screen with a line naming the
// stretch, as it does for a whole list without spread, and never the whole list's
// minimum, span and Sd under the stretch's heading; the stretch fields stay, and a
// stretch with spread brings the picture back.
TEST_F(StatsPanelTest, AStretchWithoutSpreadGetsTheNoSpreadScreen) {
  ShowPanel();
  std::string readings;
  for (int i = 1; i <= 97; ++i) readings += std::to_string(i) + "\n";
  readings += "1000\n1000\n1000";
  SetGadgetText(EdStats, readings);  // pasted, then analysed
  PostGadgetEvent(MainWindow, ButAnalyse, LeftClick);
  RunQueuedPasses();
  ASSERT_EQ(Stats.StatsCount, 100);
  ASSERT_TRUE(MenuExists(MenuStatsImage));
  const auto commit = [&](int field, const char* text) {
    ActivateGadget(field);
    RunQueuedPasses();
    SetGadgetText(field, "");
    SimulateTyping(field, text);
    SimulateKey(MainWindow, KeyReturn);
    RunQueuedPasses();
  };
  commit(GadStatsFirst, "98");
  SaveShot("statistics-stretch-without-spread.png");
  EXPECT_EQ(StatsOptions.STATS_FIRST, 98);
  EXPECT_EQ(StatsOptions.STATS_LAST, 100);
  EXPECT_FALSE(IsGadgetHidden(CanStatsFront));
  EXPECT_EQ(GadgetWidth(CanStatsFront), 390);
  EXPECT_EQ(GadgetHeight(CanStatsFront), 200);
  EXPECT_GT(LeftmostOf(Red, 40, 62), 0);     // "Bad Data"
  EXPECT_GE(LeftmostOf(Red, 145, 160), 0);  // "!!! And at least 1 value must be different ..."
  // the line naming the stretch: black ink inside the frame below the red line
  int ink = 0;
  ASSERT_TRUE(BeginCanvasDrawing(CanStatsFront));
  for (int y = 170; y < 195; ++y) {
    for (int x = 5; x < 385; ++x) ink += ReadPixel(x, y) == 0 ? 1 : 0;
  }
  EndDrawing();
  EXPECT_GT(ink, 20);
  EXPECT_FALSE(MenuExists(MenuStatsImage));
  EXPECT_FALSE(IsGadgetHidden(BoxStats));
  EXPECT_EQ(GetGadgetText(GadStatsFirst), "98");
  EXPECT_EQ(GetGadgetText(GadStatsLast), "100");

  commit(GadStatsFirst, "96");  // 96, 97 and three times 1000
  EXPECT_EQ(StatsOptions.STATS_FIRST, 96);
  EXPECT_NEAR(GadgetWidth(CanStatsFront) / 720.0, GadgetHeight(CanStatsFront) / 772.0, 0.01);
  EXPECT_TRUE(MenuExists(MenuStatsImage));
}

TEST_F(StatsPanelTest, AMessageScreenKeepsTheFileName) {
  ShowPanel();
  Stats.StatsFileName = "group.txt";
  TypeAndAnalyse({"5", "6"});
  EXPECT_EQ(Stats.StatsFileName, "group.txt");
}

TEST_F(StatsPanelTest, DetailsOffGivesAShorterPicture) {
  ShowPanel();
  TypeAndAnalyse({"1", "2", "3", "4"});
  const int tall = GadgetHeight(CanStatsFront);
  SetGadgetState(ChkStatsDetails, 0);
  PostGadgetEvent(MainWindow, ChkStatsDetails, LeftClick);
  RunQueuedPasses();
  EXPECT_EQ(StatsOptions.STATS_Details, 0);
  EXPECT_EQ(GadgetHeight(CanStats), 469);
  EXPECT_LT(GadgetHeight(CanStatsFront), tall);
}

TEST_F(StatsPanelTest, NoRoomNoPicture) {
  ShowPanel();
  TypeAndAnalyse({"1", "2", "3", "4"});
  ResizeGadget(ConPanelArea, Keep, Keep, 0, 0);
  DrawStatisticsPanel();  // returns: the shrinking has a floor
  EXPECT_TRUE(IsGadgetHidden(CanStatsFront));
  EXPECT_FALSE(MenuExists(MenuStatsImage));

  struct Case {
    int availableWidth, availableHeight;
    double start;
    bool shown;
  };
  const Case cases[] = {{0, 0, 1.0, false},     {-50, 500, 1.0, false}, {500, -3, 1.0, false},
                        {4, 4, 1.0, false},     {1000, 1000, 2.0, true}, {300, 1000, 1.25, true},
                        {1000, 300, 0.5, true}, {25, 25, 1.25, true}};
  for (const Case& c : cases) {
    const double s = StatsPictureScale(720, 772, c.availableWidth, c.availableHeight, c.start);
    EXPECT_EQ(s > 0, c.shown) << c.availableWidth << " x " << c.availableHeight;
    if (!c.shown) continue;
    EXPECT_LE(s, 1.25);
    EXPECT_LE(RoundPixel(720 * s), c.availableWidth);
    EXPECT_LE(RoundPixel(772 * s), c.availableHeight);
  }
}

}  // namespace
