// The range card's reverse side as text: every column code at the muzzle, at a zero
// range and at an ordinary range; the start rounding, the 35-row limit, the range
// units; the point-blank rows; and the whole table of "177 Airgun.dat" with the default
// columns 1, 2, 3, 5 in yards and in metres.
//
// The golden tables below were written by the code itself and checked by hand against
// the Tables panel's PoI table; when a change is intended, print the new ones with
//   TOLV_PRINT_GOLDEN=1 build/tests/panels/graphics/tolv_graphics_tests --gtest_filter='RangeCardReverse*Golden*'
// and paste them in.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "data/options.h"
#include "engine/trajectory.h"
#include "panels/graphics/range_card/range_card.h"
#include "engine/accessors.h"
#include "panels/tables/text_cells.h"
#include "platform/base/text.h"
#include "tests/panels/graphics/range_card/range_card_fixture.h"

namespace {

class RangeCardReverseTest : public RangeCardFixture {
 protected:
  static void UseColumns(int64_t a, int64_t b, int64_t c, int64_t d) {
    const int64_t codes[] = {a, b, c, d};
    for (int i = 0; i < 4; ++i) CustomColumns.CustomRCIndex[i] = codes[i];
  }
  static void RangeUnit(int64_t unit) {
    Units.StateTR = unit;
    UpdateUnitFactors();
  }
  // The digits after the decimal point; -1 without one.
  static int Decimals(const std::string& text) {
    const size_t dot = text.find('.');
    return dot == std::string::npos ? -1 : static_cast<int>(text.size() - dot - 1);
  }
  static std::vector<std::string> Lines(const ReverseTable& table) {
    std::vector<std::string> lines = {table.heading1, table.heading2};
    for (const ReverseRow& row : table.rows) lines.push_back(row.text);
    return lines;
  }
  static void PrintGolden(const char* name, const std::vector<std::string>& lines) {
    if (std::getenv("TOLV_PRINT_GOLDEN") == nullptr) return;
    std::printf("// %s\n", name);
    for (const std::string& line : lines) std::printf("    \"%s\",\n", line.c_str());
  }
};

TEST_F(RangeCardReverseTest, EachCodeAtTheMuzzleAZeroRangeAndAnOrdinaryRange) {
  Traj.NearZeroRange = 20.0f;  // a whole yard, so that a row lands on it exactly
  const RangeCardTexts t = RangeCardTextsFromState();
  const struct {
    int64_t code;
    const char* atMuzzle;  // "" when the muzzle row shows a number
    bool zeroRule;         // 0 at the zero range
    int decimals;          // at 40 yd, Inch, ExtraDecimals 0
  } cases[] = {
      {1, "", true, 2},    {2, "---", true, 2}, {3, "---", true, 2}, {4, "---", false, 2}, {5, "---", true, -1},
      {6, "", false, 2},   {7, "", false, 2},   {8, "", false, 2},   {9, "", false, 2},    {10, "", false, -1},
      {11, "", false, 1},  {12, "", false, 2},  {13, "", false, 4},  {14, "", false, 2},   {15, "", false, 4},
      {16, "", false, 4},  {17, "", false, 4},  {18, "", false, 1},  {19, "", false, 1},   {20, "", false, 2},
      {21, "", false, 2},  {22, "", false, 4},  {23, "", false, 4},  {24, "", false, 2},   {25, "------", false, 4},
      {26, "", false, 2},  {27, "", false, 2},  {28, "", false, 2},  {29, "", false, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    const std::string muzzle = ReverseCell(c.code, 0.0f, t);
    if (*c.atMuzzle != 0) {
      EXPECT_EQ(muzzle, c.atMuzzle);
    } else {
      EXPECT_NE(muzzle.find_first_of("0123456789"), std::string::npos) << muzzle;
    }
    const std::string atZero = ReverseCell(c.code, 20.0f, t);
    if (c.zeroRule) {
      EXPECT_EQ(ParseReal(atZero), 0.0) << atZero;
      EXPECT_NE(atZero[0], '-') << atZero;
    }
    const std::string ordinary = ReverseCell(c.code, 40.0f, t);
    EXPECT_EQ(Decimals(ordinary), c.decimals) << ordinary;
    if (c.code <= 5) {
      EXPECT_NE(ParseReal(ordinary), 0.0) << ordinary;
    }
  }
  EXPECT_EQ(ReverseCell(0, 40.0f, t), "");
  EXPECT_EQ(ReverseCell(30, 40.0f, t), "");
  EXPECT_EQ(ReverseCell(-1, 40.0f, t), "");
}

TEST_F(RangeCardReverseTest, DotColumnsAreForMilDotReticlesOnly) {
  const RangeCardTexts t = RangeCardTextsFromState();
  for (int64_t type : {1, 2}) {
    ::Setup.ReticleType = type;
    for (float r : {0.0f, 40.0f}) {
      EXPECT_EQ(ReverseCell(4, r, t), "N/A") << type << " " << r;
      EXPECT_EQ(ReverseCell(9, r, t), "N/A") << type << " " << r;
    }
  }
}

TEST_F(RangeCardReverseTest, DecimalsFollowUnitsAndExtraDecimals) {
  RangeCardTexts t = RangeCardTextsFromState();
  const struct {
    int64_t code, shEntry, mvEntry, momentum, extra;
    int decimals;
  } cases[] = {
      {1, 1, 0, 0, 0, 1},  {1, 2, 0, 0, 0, -1}, {1, 0, 0, 0, 1, 3}, {6, 2, 0, 0, 1, 1},  {26, 1, 0, 0, 0, 1},
      {11, 0, 2, 0, 0, 3}, {18, 0, 2, 0, 1, 4}, {13, 0, 0, 1, 0, 1}, {13, 0, 0, 2, 0, 4}, {13, 0, 0, 0, 1, 5},
      {5, 0, 0, 0, 1, 1},  {22, 0, 0, 0, 1, 4}, {23, 0, 0, 0, 1, 4}, {2, 2, 0, 0, 0, 2},  {14, 2, 0, 0, 0, 2},
  };
  for (const auto& c : cases) {
    Units.StateSH = c.shEntry, Units.StateMV = c.mvEntry;
    AppSettings.UseMomentumUnit = c.momentum;
    PlotOptions.UseMomentumUnit = c.momentum;
    PanelState.ExtraDecimals = c.extra;
    UpdateUnitFactors();
    t.shEntry = c.shEntry, t.mvEntry = c.mvEntry;
    EXPECT_EQ(Decimals(ReverseCell(c.code, 40.0f, t)), c.decimals) << c.code << " sh " << c.shEntry << " mv "
                                                                   << c.mvEntry << " ed " << c.extra;
  }
}

TEST_F(RangeCardReverseTest, HeadingsAndSkippedCodes) {
  UseColumns(13, 0, 99, 24);
  AppSettings.UseMomentumUnit = 1;
  const RangeCardTexts t = RangeCardTextsFromState();
  const ReverseTable table = BuildReverseTable(t);
  // the unknown code adds nothing: three columns
  EXPECT_EQ(table.heading1, "     Range      Mom.                Drag");
  EXPECT_EQ(table.heading2, "      Yard  Grainf.s               Grain");
  EXPECT_EQ(table.rows[0].text.size(), 10u + 30u);
  EXPECT_EQ(ReverseHeading2(22, t), "GA2");
  EXPECT_EQ(ReverseHeading2(4, t), "m.dot");
  ::Setup.MAG = 8.0f;
  EXPECT_EQ(ReverseHeading2(9, t), "dot");
}

TEST_F(RangeCardReverseTest, StartRoundsDownToTheStepAndIsStored) {
  PanelState.RC_START = 23;
  PanelState.RangeCardStep = 5;
  const ReverseTable table = BuildReverseTable(RangeCardTextsFromState());
  EXPECT_EQ(PanelState.RC_START, 20);
  ASSERT_GE(table.rows.size(), 3u);
  const char* firsts[] = {"      20  ", "      25  ", "      30  "};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(table.rows[i].text.substr(0, 10), firsts[i]);
  EXPECT_EQ(table.rows[0].y, 56);
  EXPECT_EQ(table.rows[1].y, 72);
}

TEST_F(RangeCardReverseTest, AStepBelowOneCountsAsOne) {
  for (int64_t step : {0, -5}) {
    PanelState.RangeCardStep = step;
    PanelState.RC_START = 7;
    const ReverseTable table = BuildReverseTable(RangeCardTextsFromState());
    ASSERT_EQ(table.rows.size(), 35u) << step;
    EXPECT_EQ(table.rows[1].text.substr(0, 8), "       8");
    EXPECT_EQ(PanelState.RC_START, 7);
  }
}

TEST_F(RangeCardReverseTest, TableStopsAfter35RowsOrAtTheLastValidRange) {
  PanelState.RangeCardStep = 5;
  const ReverseTable longTable = BuildReverseTable(RangeCardTextsFromState());
  ASSERT_EQ(longTable.rows.size(), 35u);
  EXPECT_EQ(longTable.rows.back().y, 600);
  EXPECT_EQ(longTable.rows.back().text.substr(0, 8), "     170");
  PanelState.RangeCardStep = 100;
  const ReverseTable shortTable = BuildReverseTable(RangeCardTextsFromState());
  const int64_t expected = (Traj.MaxValidRange + 99) / 100;  // ranges below MaxValidRange
  EXPECT_EQ(static_cast<int64_t>(shortTable.rows.size()), expected);
}

TEST_F(RangeCardReverseTest, MetresAndFeet) {
  UseColumns(1, 0, 0, 0);
  RangeUnit(2);
  PanelState.RangeCardStep = 5;
  const RangeCardTexts metres = RangeCardTextsFromState();
  const ReverseTable table = BuildReverseTable(metres);
  EXPECT_EQ(table.heading2.substr(0, 10), "     Metre");
  // 10 m is 10.94 yd: the value of the nearest whole yard, 11
  const std::string want = PadLeft(FormatReal(PoIAt(11.0f), 2), 10, " ");
  EXPECT_EQ(table.rows[2].text, "      10  " + want + std::string(30, ' '));
  RangeUnit(0);
  PanelState.RangeCardStep = 1;
  UseColumns(2, 3, 5, 25);
  const ReverseTable feet = BuildReverseTable(RangeCardTextsFromState());
  // the first foot rounds to 0 yards: the muzzle's texts, not an angle at range 0
  EXPECT_EQ(feet.rows[1].text, "       1         ---       ---       ---    ------");
  EXPECT_EQ(feet.rows[2].text.substr(0, 8), "       2");
  EXPECT_EQ(feet.rows[2].text.find("---"), std::string::npos);  // 2 ft rounds to yard 1
}

TEST_F(RangeCardReverseTest, PointBlankRowsAndLines) {
  PanelState.RangeCardStep = 5;
  Traj.NearPbr = 12.0f, Traj.FarPbr = 33.0f;
  DisplayOptions.ShowLabelPBR2 = 1;
  DisplayOptions.ShowLabelPBR1 = 1;
  ReverseTable table = BuildReverseTable(RangeCardTextsFromState());
  // rows 15, 20, 25, 30 lie inside; 35 is the first at or beyond the far end
  EXPECT_EQ(table.nearRow, 56 + 3 * 16);
  EXPECT_EQ(table.farRow, 56 + 7 * 16);
  for (size_t i = 0; i < 8; ++i)
    EXPECT_EQ(table.rows[i].colour, i >= 3 && i <= 6 ? CardDarkGreen : CardBlack) << i;
  DisplayOptions.ShowLabelPBR1 = 0;
  table = BuildReverseTable(RangeCardTextsFromState());
  EXPECT_EQ(table.rows[4].colour, CardBlack);
  // beyond the 35th row the lines end below the last row
  Traj.FarPbr = 3000.0f;
  table = BuildReverseTable(RangeCardTextsFromState());
  EXPECT_EQ(table.farRow, 616);
  // a table that ends at the last valid range before the far end: below its last row
  PanelState.RangeCardStep = 50;
  table = BuildReverseTable(RangeCardTextsFromState());
  ASSERT_LT(table.rows.size(), 35u);
  EXPECT_EQ(table.farRow, table.rows.back().y + 16);
  DisplayOptions.ShowLabelPBR2 = 0;
  table = BuildReverseTable(RangeCardTextsFromState());
  EXPECT_EQ(table.nearRow, 0);
  EXPECT_EQ(table.farRow, 0);
}

TEST(RangeCardReversePbrText, Placement) {
  const struct {
    int nearRow, farRow;
    double w;
    double ty;
  } cases[] = {{104, 168, 80, 176}, {56, 72, 80, 112}, {0, 0, 80, 373.5}, {104, 616, 80, 400}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(ReversePbrTextY(c.nearRow, c.farRow, c.w, 731), c.ty) << c.nearRow;
}

const std::vector<std::string> AirgunYards = {
    "     Range       PoI       PoI       PoI       PoI",
    "      Yard      Inch       MoA       mil     click",
    "       0       -1.60       ---       ---       ---",
    "       5       -0.90    -15.92     -4.63       -64",
    "      10       -0.36     -3.32     -0.97       -13",
    "      15        0.02      0.11      0.03         0",
    "      20        0.23      1.08      0.31         4",
    "      25        0.26      0.99      0.29         4",
    "      30        0.11      0.33      0.10         1",
    "      35       -0.25     -0.68     -0.20        -3",
    "      40       -0.82     -1.94     -0.56        -8",
    "      45       -1.61     -3.39     -0.99       -14",
    "      50       -2.64     -5.01     -1.46       -20",
    "      55       -3.92     -6.76     -1.97       -27",
    "      60       -5.46     -8.64     -2.51       -35",
    "      65       -7.27    -10.62     -3.09       -42",
    "      70       -9.38    -12.73     -3.70       -51",
    "      75      -11.80    -14.94     -4.35       -60",
    "      80      -14.55    -17.27     -5.02       -69",
    "      85      -17.63    -19.71     -5.73       -79",
    "      90      -21.08    -22.26     -6.48       -89",
    "      95      -24.91    -24.93     -7.25      -100",
    "     100      -29.17    -27.74     -8.07      -111",
    "     105      -33.84    -30.65     -8.92      -123",
    "     110      -38.96    -33.70     -9.80      -135",
    "     115      -44.57    -36.87    -10.73      -147",
    "     120      -50.69    -40.20    -11.69      -161",
    "     125      -57.35    -43.67    -12.70      -175",
    "     130      -64.60    -47.30    -13.76      -189",
    "     135      -72.47    -51.11    -14.87      -204",
    "     140      -81.01    -55.09    -16.03      -220",
    "     145      -90.26    -59.28    -17.24      -237",
    "     150     -100.29    -63.67    -18.52      -255",
    "     155     -111.19    -68.32    -19.87      -273",
    "     160     -122.97    -73.20    -21.29      -293",
    "     165     -135.74    -78.36    -22.79      -313",
    "     170     -149.59    -83.82    -24.38      -335",
};

const std::vector<std::string> AirgunMetres = {
    "     Range       PoI       PoI       PoI       PoI",
    "     Metre      Inch       MoA       mil     click",
    "       0       -1.60       ---       ---       ---",
    "       5       -0.90    -15.92     -4.63       -64",
    "      10       -0.27     -2.29     -0.66        -9",
    "      15        0.07      0.43      0.13         2",
    "      20        0.27      1.13      0.33         5",
    "      25        0.22      0.78      0.23         3",
    "      30       -0.08     -0.24     -0.07         0",
    "      35       -0.57     -1.41     -0.41        -6",
    "      40       -1.44     -3.09     -0.90       -12",
    "      45       -2.42     -4.67     -1.36       -19",
    "      50       -3.92     -6.76     -1.97       -27",
    "      55       -5.46     -8.64     -2.51       -35",
    "      60       -7.67    -11.03     -3.21       -44",
    "      65       -9.84    -13.16     -3.83       -53",
    "      70      -12.86    -15.86     -4.61       -63",
    "      75      -15.74    -18.23     -5.30       -73",
    "      80      -18.97    -20.72     -6.03       -83",
    "      85      -23.33    -23.85     -6.94       -95",
    "      90      -27.42    -26.61     -7.74      -106",
    "      95      -32.87    -30.06     -8.74      -120",
    "     100      -37.90    -33.08     -9.62      -132",
    "     105      -44.57    -36.87    -10.73      -147",
    "     110      -50.69    -40.20    -11.69      -161",
    "     115      -58.76    -44.38    -12.91      -178",
    "     120      -66.12    -48.05    -13.98      -192",
    "     125      -75.80    -52.68    -15.32      -211",
    "     130      -84.62    -56.74    -16.51      -227",
    "     135      -96.19    -61.89    -18.00      -248",
    "     140     -106.71    -66.42    -19.32      -266",
    "     145     -120.54    -72.20    -21.00      -289",
    "     150     -133.10    -77.31    -22.49      -309",
    "     155     -149.59    -83.82    -24.38      -335",
    "     160     -164.63    -89.62    -26.07      -358",
    "     165     -180.93    -95.77    -27.86      -383",
    "     170     -202.47   -103.71    -30.17      -415",
};

TEST_F(RangeCardReverseTest, GoldenAirgunTablesInYardsAndMetres) {
  const RangeCardTexts yards = RangeCardTextsFromState();
  const std::vector<std::string> y = Lines(BuildReverseTable(yards));
  PrintGolden("yards", y);
  EXPECT_EQ(y, AirgunYards);
  RangeUnit(2);
  const std::vector<std::string> m = Lines(BuildReverseTable(RangeCardTextsFromState()));
  PrintGolden("metres", m);
  EXPECT_EQ(m, AirgunMetres);
}

}  // namespace
