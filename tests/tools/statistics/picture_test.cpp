// The statistics picture through the recording output (8 px per character, 16 px per
// line): texts, their places and colours, and the histogram's counting.
#include <algorithm>
#include <cstdlib>

#include "panels/plots/drawing/drawing.h"
#include "platform/qt/gui.h"
#include "platform/qt/gui_testing.h"
#include "tests/tools/statistics/stats_fixture.h"
#include "tools/statistics/editor.h"
#include "tools/statistics/gui/statistics_panel.h"
#include "tools/statistics/texts.h"

namespace {

constexpr int64_t Blue = 0xFF0000;
constexpr int64_t DarkGrey = 0x444444;

class StatsPictureTest : public StatisticsTest {
 protected:
  void SetUp() override {
    StatisticsTest::SetUp();
    DisplayOptions = DefaultDisplayOptions;
    PanelState = DefaultPanelState;
    ResetNonFinitePixelCount();
  }

  void Analyse(const std::string& text) { NormaliseStatsText(text); }

  // Draws the picture as the panel does and returns the recorded calls.
  std::vector<std::string> Record(int height = 772) {
    ClearRecordedDrawCalls();
    EXPECT_TRUE(BeginRecordingDrawing(720, height));
    const StatsDrawInput in = PrepareStatsDraw();
    DrawStatsPicture(in);
    EndDrawing();
    return RecordedDrawCalls();
  }

  // Keeps a full-size PNG of the picture in TOLV_ARTIFACTS when that names a folder.
  void Export(const std::string& name, int height = 772) {
    const char* folder = std::getenv("TOLV_ARTIFACTS");
    if (folder == nullptr) return;
    const int image = NewImage(-1, 720, height);
    if (image < 0 || !BeginImageDrawing(image)) return;
    DrawStatsPicture(PrepareStatsDraw());
    EndDrawing();
    SaveImageFile(image, std::string(folder) + "/" + name);
    DiscardImage(image);
  }

  static bool Has(const std::vector<std::string>& calls, const std::string& start) {
    return std::any_of(calls.begin(), calls.end(), [&](const std::string& c) { return c.rfind(start, 0) == 0; });
  }
  static std::string Text(int x, int y, const std::string& text, int64_t colour) {
    return "Text " + std::to_string(x) + " " + std::to_string(y) + " \"" + text + "\" " + std::to_string(colour);
  }
  static int Count(const std::vector<std::string>& calls, const std::string& part) {
    return static_cast<int>(
        std::count_if(calls.begin(), calls.end(), [&](const std::string& c) { return c.find(part) != std::string::npos; }));
  }
};

std::string Dump(const std::vector<std::string>& calls) {
  std::string all;
  for (const std::string& c : calls) {
    if (c.rfind("Text", 0) == 0) all += c + "\n";
  }
  return all;
}

TEST_F(StatsPictureTest, WholeListTextsAndPlaces) {
  Analyse("1\n2\n3\n4");
  const auto calls = Record();
  Export("statistics-picture-1234.png");
  const std::string lines[] = {
      Text(220, 8, "Simple Statistics (source : Editor)", 0),
      // the population column, colons on x 216; y = 772 - k * 16
      Text(112, 516, "Data Points : 4 (1 to 4 inc)", 0),
      Text(144, 532, "Maximum : 4.0", 0),
      Text(80, 580, "Arithmetic Mean : 2.500", 0),
      Text(96, 596, "Harmonic Mean : 1.920", 0),
      Text(88, 612, "Geometric Mean : 2.213", 0),
      Text(88, 628, "Standard Error : 0.5590", 0),
      Text(152, 644, "Median : 2.5", 0),
      Text(56, 724, "Standard Deviation : 1.11803", 0),
      Text(80, 740, "Excess Kurtosis : -1.360", 0),
      Text(176, 492, "Population", 0),
      // the distribution block centred on x 504
      Text(412, 492, "Population Distribution", 0),
      Text(420, 636, "2 of 4, 50.0% (68.2%)", 0),
      Text(416, 732, "4 of 4, 100.0% (99.7%)", 0),
      // the scatter plot's scales: the whole list in blue on both sides
      Text(50, 126, "2.5", Blue),
      Text(646, 126, "2.5", Blue),
      Text(50, 59, "7.0", Blue),
      // the item axis, every item, in dark grey
      Text(190, 203, "1", DarkGrey),
      Text(522, 203, "4", DarkGrey),
      // the histogram's value axis under the bins
      Text(348, 406, "2.5", 0),
      Text(344, 422, "Mean", DarkGrey),
  };
  for (const std::string& l : lines) EXPECT_TRUE(Has(calls, l)) << l << "\n" << Dump(calls);
  EXPECT_TRUE(Has(calls, "Line 194 68 194 200 255")) << "first item of the stretch";
  EXPECT_TRUE(Has(calls, "Line 526 68 526 200 255")) << "last item of the stretch";
  EXPECT_EQ(Count(calls, "\"25.0%\""), 4);  // one value in each of four bins, 8 bins
  EXPECT_EQ(Count(calls, "\"Sample"), 0);
  EXPECT_EQ(Count(calls, "Mean \xC2\xB1 1 Sd : 1.4 to 3.6"), 1);
  EXPECT_EQ(NonFinitePixelCount(), 0);
}

TEST_F(StatsPictureTest, StretchColumnsAndShares) {
  std::string text;
  for (int i = 1; i <= 30; ++i) text += std::to_string(800 + (i * 7) % 11) + "\n";
  Analyse(text);
  StatsOptions.STATS_FIRST = 3;
  StatsOptions.STATS_LAST = 12;
  const auto calls = Record();
  Export("statistics-picture-stretch.png");
  EXPECT_TRUE(Has(calls, Text(40, 516, "Data Points : 30 (1 to 30 inc)", 0))) << Dump(calls);
  EXPECT_TRUE(Has(calls, Text(256, 516, "Data Points : 10 (3 to 12 inc)", 0))) << Dump(calls);
  EXPECT_TRUE(Has(calls, Text(336, 492, "Sample", 0))) << Dump(calls);
  EXPECT_TRUE(Has(calls, Text(104, 492, "Population", 0))) << Dump(calls);
  EXPECT_TRUE(Has(calls, Text(500, 492, "Sample Distribution", 0))) << Dump(calls);
  EXPECT_EQ(Count(calls, " of 10, "), 5);
  EXPECT_EQ(Count(calls, " of 30, "), 0);
  // left scale in dark grey for a stretch, the right one blue
  EXPECT_GE(Count(calls, "\" " + std::to_string(DarkGrey)), 9);
  EXPECT_EQ(NonFinitePixelCount(), 0);
}

// A stretch without spread inside a list with spread: the shares count the stretch's
// items, never divide by zero.
TEST_F(StatsPictureTest, StretchWithoutSpreadHasUsableShares) {
  Analyse("1\n2\n5\n5\n5\n9\n3");
  StatsOptions.STATS_FIRST = 3;
  StatsOptions.STATS_LAST = 5;
  const auto calls = Record();
  EXPECT_EQ(Count(calls, " of 3, "), 5) << Dump(calls);
  EXPECT_EQ(Count(calls, "NaN"), 0);
  EXPECT_EQ(Count(calls, "Inf"), 0);
  EXPECT_EQ(NonFinitePixelCount(), 0);
}

// The drawer knows when only the analysed stretch has no spread: then the stretch
// computation leaves the whole list's figures in the record, and there is no picture
// of the stretch to draw.
TEST_F(StatsPictureTest, TheDrawerTellsAStretchWithoutSpread) {
  std::vector<float> rising;
  for (int i = 1; i <= 97; ++i) rising.push_back(static_cast<float>(i));
  for (int i = 0; i < 3; ++i) rising.push_back(1000.0f);
  const struct {
    const char* name;
    std::vector<float> values;
    int64_t first, last;
    bool withoutSpread;
  } cases[] = {
      {"1..97, 1000 x 3 over 98..100", rising, 98, 100, true},
      {"1..97, 1000 x 3 over 97..100", rising, 97, 100, false},
      {"1..97, 1000 x 3 whole", rising, 1, 100, false},
      {"equal values inside a spread", {1, 2, 5, 5, 5, 9, 3}, 3, 5, true},
      {"five equal values, part", {5, 5, 5, 5, 5}, 2, 4, false},  // the whole list has none
      {"1 2 3 4 whole", {1, 2, 3, 4}, 1, 4, false},
  };
  for (const auto& c : cases) {
    ResetStatistics();
    SetSamples(c.values);
    ComputeStatistics();
    StatsOptions.STATS_FIRST = c.first;
    StatsOptions.STATS_LAST = c.last;
    const StatsDrawInput in = PrepareStatsDraw();
    EXPECT_EQ(in.stretchWithoutSpread, c.withoutSpread) << c.name;
    EXPECT_EQ(StatsOptions.STATS_FIRST, c.first) << c.name;
    EXPECT_EQ(StatsOptions.STATS_LAST, c.last) << c.name;
  }
}

TEST_F(StatsPictureTest, FarValuesCountInTheOuterBins) {
  struct Case {
    float far;
    int bins;
    const char* nearLabel;
    const char* farLabel;
  };
  const Case cases[] = {{900, 8, "\"99.5%\"", "\"0.5%\""},
                        {900, 16, "\"100%\"", "\"1%\""},
                        {700, 8, "\"99.5%\"", "\"0.5%\""},
                        {700, 16, "\"100%\"", "\"1%\""}};
  for (const Case& c : cases) {
    ResetStatistics();
    std::vector<float> v(199, 800.0f);
    v.push_back(c.far);
    SetSamples(v);
    StatsOptions.STATS_NBINS = static_cast<uint8_t>(c.bins);
    const auto calls = Record();
    EXPECT_EQ(Count(calls, c.nearLabel), 1) << c.far << " " << c.bins << "\n" << Dump(calls);
    EXPECT_EQ(Count(calls, c.farLabel), 1) << c.far << " " << c.bins;
    EXPECT_EQ(NonFinitePixelCount(), 0);
  }
}

TEST_F(StatsPictureTest, PlotsOnlyWithoutDetails) {
  Analyse("1\n2\n3\n4");
  StatsOptions.STATS_Details = 0;
  const auto calls = Record(469);
  EXPECT_EQ(Count(calls, "Data Points"), 0);
  EXPECT_EQ(Count(calls, "Population Distribution"), 3);  // the caption and two rotated names
}

TEST_F(StatsPictureTest, ExtraDecimalsAndSdColoursOff) {
  Analyse("10.25\n11.5\n12\n9.75\n10");
  PanelState.ExtraDecimals = 1;
  StatsOptions.STATS_Colour = 0;
  const auto calls = Record();
  // StatsDecimals 2: maximum with 3 decimals now, Sd still with 6
  EXPECT_EQ(Count(calls, "\"Maximum : 12.000\""), 1) << Dump(calls);
  EXPECT_EQ(Count(calls, "Standard Deviation : 0."), 1);
  EXPECT_TRUE(Has(calls, "Box 84 67 552 134 16777215")) << "white behind the scatter plot";
  EXPECT_TRUE(Has(calls, "Box 84 268 552 134 16777215")) << "white behind the histogram";
}

TEST(StatsBinsTest, CountersStayInsideTheShownBins) {
  ResetStatistics();
  SetSamples({-1000, 1, 2, 3, 4, 5, 1000});
  struct Case {
    int nb;
    int64_t first, last;
    int64_t want[16];
  };
  const Case cases[] = {
      {8, 1, 7, {1, 0, 0, 2, 3, 0, 0, 1}},
      {16, 1, 7, {1, 0, 0, 0, 0, 0, 0, 2, 3, 0, 0, 0, 0, 0, 0, 1}},
      {8, 2, 6, {0, 0, 0, 2, 3, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    int64_t counters[StatsCounterSlots];
    CountStatsBins(3.0f, 100.0f, c.first, c.last, c.nb, counters);
    for (int r = 0; r < StatsCounterSlots; ++r) {
      EXPECT_EQ(counters[r], r < c.nb ? c.want[r] : 0) << c.nb << " bin " << r;
    }
  }
  int64_t counters[StatsCounterSlots];
  CountStatsBins(3.0f, 0.0f, 1, 7, 8, counters);  // no spread: nothing counted, nothing divided
  for (int64_t n : counters) EXPECT_EQ(n, 0);
}

TEST(StatsScalesTest, StepsAndLabels) {
  const struct {
    double peak, step;
    int decimals;
  } density[] = {{0.3, 0.05, 2}, {0.2, 0.02, 2}, {0.6, 0.1, 1}, {1.5, 0.2, 1}, {3, 0.5, 1}, {2500, 500, 0}};
  for (const auto& d : density) {
    EXPECT_DOUBLE_EQ(StatsDensityStep(d.peak).step, d.step) << d.peak;
    EXPECT_EQ(StatsDensityStep(d.peak).decimals, d.decimals) << d.peak;
  }
  EXPECT_EQ(StatsFrequencyStep(101).step, 20);
  EXPECT_EQ(StatsFrequencyStep(10).step, 1);
  EXPECT_EQ(StatsItemTickStep(10), 1);
  EXPECT_EQ(StatsItemTickStep(151), 25);
  EXPECT_EQ(StatsBarLabel(1, 30, true, 16), "3%");
  EXPECT_EQ(StatsBarLabel(1, 30, true, 8), "3.3%");
  EXPECT_EQ(StatsBarLabel(7, 30, false, 8), " 7 ");
}

}  // namespace
