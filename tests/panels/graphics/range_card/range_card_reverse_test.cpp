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

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "data/options.h"
#include "engine/trajectory.h"
#include "panels/graphics/range_card/range_card.h"
#include "data/paths.h"
#include "data/setup_file.h"
#include "engine/accessors.h"
#include "engine/atmosphere.h"
#include "engine/drag.h"
#include "panels/tables/custom_columns.h"
#include "panels/tables/tables_text.h"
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

TEST_F(RangeCardReverseTest, StartRoundsDownToTheStepAndNothingIsStored) {
  PanelState.RC_START = 23;
  PanelState.RangeCardStep = 5;
  const ReverseTable table = BuildReverseTable(RangeCardTextsFromState());
  EXPECT_EQ(PanelState.RC_START, 23);  // a drawer only draws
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

// The whitespace-separated fields of a line.
std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  size_t i = 0;
  while (true) {
    i = line.find_first_not_of(' ', i);
    if (i == std::string::npos) return fields;
    const size_t end = line.find(' ', i);
    fields.push_back(line.substr(i, end - i));
    if (end == std::string::npos) return fields;
    i = end;
  }
}

// The cells of the card row and of the Custom table row that read `range`, without the
// range itself; empty when the table has no such row.
std::vector<std::string> CustomRowCells(const TableLines& lines, const std::string& range) {
  for (const std::string& line : lines.body) {
    std::vector<std::string> f = Fields(line);
    if (!f.empty() && f[0] == range) return std::vector<std::string>(f.begin() + 1, f.end());
  }
  return {};
}

// The card's reverse columns show what the Tables panel's Custom table shows under the
// same code in its row of the same range: number, sign and unit. In yards and metres, on
// a drag law with a display factor (GA2) and one without (G1), with the impact-angle plot
// in minutes or degrees, with and without the extra decimal.
TEST_F(RangeCardReverseTest, ColumnsShowTheCustomTablesValues) {
  const struct {
    const char* file;
    int64_t step;
  } loads[] = {{"177 Airgun.dat", 5}, {"17 HMR.dat", 25}};
  const int64_t groups[][4] = {{6, 7, 8, 10}, {22, 23, 29, 9}};
  for (const auto& load : loads) {
    ASSERT_TRUE(LoadSetupFromPath(AppPaths.DataFolder + load.file));
    Solve();
    for (int64_t unit : {1, 2}) {
      for (int64_t degrees : {0, 1}) {
        for (int64_t extra : {0, 1}) {
          for (const auto& g : groups) {
            SCOPED_TRACE(std::string(load.file) + " unit " + std::to_string(unit) + " degrees " +
                         std::to_string(degrees) + " extra " + std::to_string(extra) + " codes from " +
                         std::to_string(g[0]));
            RangeUnit(unit);
            PlotOptions.ShowImpactAsDeg1 = degrees;
            PanelState.ExtraDecimals = extra;
            UseColumns(g[0], g[1], g[2], g[3]);
            PanelState.RangeCardStep = load.step;
            PanelState.RC_START = 0;
            for (int i = 0; i < 10; ++i) CustomColumns.CustomIndex[i] = i < 4 ? g[i] : 0;
            PanelState.TableType = 10;
            PanelState.TableStep = load.step;
            PanelState.TableExtent = 4;
            const ReverseTable card = BuildReverseTable(RangeCardTextsFromState());
            TableLines lines;
            BuildTableLines(TablePanelTextsFromState(), lines);
            size_t compared = 0;
            for (const ReverseRow& row : card.rows) {
              const std::vector<std::string> cells = Fields(row.text);
              ASSERT_EQ(cells.size(), 5u) << row.text;
              const std::vector<std::string> table = CustomRowCells(lines, cells[0]);
              if (table.empty()) continue;
              EXPECT_EQ(std::vector<std::string>(cells.begin() + 1, cells.end()), table) << "range " << cells[0];
              ++compared;
            }
            EXPECT_GE(compared, 10u);
          }
        }
      }
    }
  }
}

// The numbers where the card once differed from the Tables: the drift angle and its
// clicks with one sign, the impact angle in degrees at the muzzle, the reference Cd
// with the law's display factor.
TEST_F(RangeCardReverseTest, DriftSignsImpactAngleAndCdOnTheCard) {
  UseColumns(8, 10, 29, 22);
  RangeUnit(2);
  PanelState.RangeCardStep = 10;
  PlotOptions.ShowImpactAsDeg1 = 0;  // the plot in minutes: the column still in degrees
  const ReverseTable card = BuildReverseTable(RangeCardTextsFromState());
  const std::vector<std::string> muzzle = Fields(card.rows.at(0).text);
  EXPECT_EQ(muzzle.at(3), FormatReal(Traj.TrajImpactAngle[0], 3));
  EXPECT_NEAR(ParseReal(muzzle.at(3)), 0.244, 0.0015);
  const float mach = ::Setup.MV / SpeedOfSound(Cond.TMP);
  EXPECT_NEAR(ParseReal(muzzle.at(4)), DragCoefficient(5, mach) * 1.836, 1e-4);
  EXPECT_GT(ParseReal(muzzle.at(4)), 0.3);
  int withClicks = 0;
  for (const ReverseRow& row : card.rows) {
    const std::vector<std::string> cells = Fields(row.text);
    const double mil = ParseReal(cells.at(1)), clicks = ParseReal(cells.at(2));
    if (clicks == 0.0) continue;
    EXPECT_EQ(mil > 0, clicks > 0) << row.text;
    ++withClicks;
  }
  EXPECT_GT(withClicks, 5);
}

// A row in metres or feet shows the values at its own range, never those of the
// nearest whole yard: the 5 m row those of 5.468 yd (not of 5 yd), the rows 2, 3 and
// 4 ft those of 0.667, 1 and 1.333 yd (not all three those of 1 yd). They are the
// accessors' values at that range, and the numbers the Tables panel's PoI table shows
// in its row of the same range.
TEST_F(RangeCardReverseTest, MetreAndFootRowsReadTheirOwnRange) {
  UseColumns(1, 2, 3, 5);
  PanelState.TableType = 0;    // PoI: length, MoA, mil, dots, clicks
  PanelState.TableExtent = 4;  // to the last valid range
  const struct {
    int64_t rangeUnit, lengthUnit, step, range;
    double yards;       // where the row reads its values
    float nearestYard;  // where it must not read them
  } cases[] = {
      {2, 2, 5, 5, 5.4680665, 5.0f},     {2, 0, 5, 10, 10.936133, 11.0f}, {2, 1, 5, 55, 60.148731, 60.0f},
      {0, 0, 1, 2, 0.6666667, 1.0f},     {0, 2, 1, 4, 1.3333334, 1.0f},   {0, 1, 1, 1, 0.3333333, 0.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.range) + (c.rangeUnit == 2 ? " m" : " ft"));
    Units.StateSH = c.lengthUnit;
    RangeUnit(c.rangeUnit);
    PanelState.RangeCardStep = c.step;
    PanelState.TableStep = c.step;
    const ReverseTable card = BuildReverseTable(RangeCardTextsFromState());
    EXPECT_EQ(card.heading2.substr(0, 10), c.rangeUnit == 2 ? "     Metre" : "      Foot");
    const ReverseRow& row = card.rows.at(static_cast<size_t>(c.range / c.step));
    const std::vector<std::string> cells = Fields(row.text);
    ASSERT_EQ(cells.size(), 5u) << row.text;
    ASSERT_EQ(cells[0], std::to_string(c.range));

    const float r = static_cast<float>(c.range * static_cast<double>(ComputeTableSetup().yardsPerRangeUnit));
    EXPECT_NEAR(r, c.yards, 1e-6);
    const float poi = PoIAt(r);
    const int lengthDecimals = static_cast<int>(2 - c.lengthUnit);
    EXPECT_EQ(cells[1], FormatReal(static_cast<double>(poi) * UnitFactors.LengthUnit, lengthDecimals));
    EXPECT_EQ(cells[2], FormatReal(PoIToMoA(r, poi), 2));
    EXPECT_EQ(cells[3], FormatReal(DropToMil(r, poi), 2));
    EXPECT_EQ(cells[4], FormatReal(-static_cast<double>(ClicksAt(1, r, poi)), 0));
    if (c.nearestYard > 0.0f) {
      EXPECT_NE(cells[2], FormatReal(PoIToMoA(c.nearestYard, PoIAt(c.nearestYard)), 2));
    }

    TableLines lines;
    BuildTableLines(TablePanelTextsFromState(), lines);
    const auto same = std::find_if(lines.body.begin(), lines.body.end(), [&](const std::string& l) {
      const std::vector<std::string> f = Fields(l);
      return !f.empty() && f[0] == std::to_string(c.range);
    });
    ASSERT_NE(same, lines.body.end());
    const std::vector<std::string> table = Fields(*same);
    ASSERT_EQ(table.size(), 6u) << *same;
    EXPECT_EQ(table[1], cells[1]);
    EXPECT_EQ(table[2], cells[2]);
    EXPECT_EQ(table[3], cells[3]);
    EXPECT_EQ(table[5], cells[4]);
  }
}

// The 5 m row in millimetres: about -21.5 mm and -13.7 MoA, not the 5 yd values -23 mm
// and -15.92 MoA.
TEST_F(RangeCardReverseTest, FiveMetreRowInMillimetres) {
  UseColumns(1, 2, 0, 0);
  Units.StateSH = 2;
  RangeUnit(2);
  PanelState.RangeCardStep = 5;
  const ReverseTable card = BuildReverseTable(RangeCardTextsFromState());
  const std::vector<std::string> cells = Fields(card.rows.at(1).text);
  ASSERT_EQ(cells.size(), 3u);
  EXPECT_EQ(cells[0], "5");
  EXPECT_NEAR(ParseReal(cells[1]), -21.5, 1.0);
  EXPECT_NEAR(ParseReal(cells[2]), -13.7, 0.1);
}

// Only the row at range 0 is at the muzzle: the first foot already has angles.
TEST_F(RangeCardReverseTest, OnlyTheRowAtZeroIsTheMuzzle) {
  UseColumns(2, 3, 5, 25);
  RangeUnit(0);
  PanelState.RangeCardStep = 1;
  const ReverseTable feet = BuildReverseTable(RangeCardTextsFromState());
  EXPECT_EQ(feet.rows[0].text, "       0         ---       ---       ---    ------");
  EXPECT_EQ(feet.rows[1].text.substr(0, 8), "       1");
  EXPECT_EQ(feet.rows[1].text.find("---"), std::string::npos) << feet.rows[1].text;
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
    "       5       -0.85    -13.74     -4.00       -55",
    "      10       -0.28     -2.35     -0.68        -9",
    "      15        0.09      0.54      0.16         2",
    "      20        0.26      1.13      0.33         5",
    "      25        0.21      0.73      0.21         3",
    "      30       -0.07     -0.20     -0.06         0",
    "      35       -0.60     -1.48     -0.43        -6",
    "      40       -1.39     -3.02     -0.88       -12",
    "      45       -2.47     -4.75     -1.38       -19",
    "      50       -3.83     -6.65     -1.93       -27",
    "      55       -5.51     -8.69     -2.53       -35",
    "      60       -7.52    -10.87     -3.16       -43",
    "      65       -9.88    -13.20     -3.84       -53",
    "      70      -12.62    -15.66     -4.55       -63",
    "      75      -15.75    -18.24     -5.31       -73",
    "      80      -19.30    -20.97     -6.10       -84",
    "      85      -23.30    -23.83     -6.93       -95",
    "      90      -27.79    -26.85     -7.81      -107",
    "      95      -32.77    -30.00     -8.73      -120",
    "     100      -38.28    -33.30     -9.69      -133",
    "     105      -44.37    -36.77    -10.69      -147",
    "     110      -51.07    -40.40    -11.75      -162",
    "     115      -58.43    -44.22    -12.86      -177",
    "     120      -66.49    -48.23    -14.03      -193",
    "     125      -75.30    -52.44    -15.26      -210",
    "     130      -84.94    -56.88    -16.55      -228",
    "     135      -95.46    -61.57    -17.91      -246",
    "     140     -106.95    -66.52    -19.35      -266",
    "     145     -119.52    -71.79    -20.88      -287",
    "     150     -133.21    -77.35    -22.50      -309",
    "     155     -148.19    -83.28    -24.22      -333",
    "     160     -164.56    -89.60    -26.06      -358",
    "     165     -182.46    -96.34    -28.02      -385",
    "     170     -202.15   -103.60    -30.14      -414",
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
