// The table kinds as text. Golden lines are for the default setup (fixture header);
// when a change to the solver or to a table is intended, regenerate them by printing
// Build().header / .body for the case and checking the changed cells by hand against
// the accessor values the other tests compare with.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "engine/accessors.h"
#include "engine/derived.h"
#include "engine/scope.h"
#include "panels/tables/text_cells.h"
#include "tests/panels/tables/tables_fixture.h"

namespace {

// The header must match whole, while each of someRows must appear in the body in the given order,
// with other rows allowed between them.
struct GoldenCase {
  const char* name;
  int64_t tableType;
  bool metric;  // Metre, mm, m/s, Joule instead of Yard, Inch, Ft/s, Ft.Lbf
  std::vector<std::string> header;
  std::vector<std::string> someRows;  // rows that must be in the body, in order
};

// Selects the metric units the golden metric cases expect by setting the range, length, velocity
// and energy selectors to 2, 2, 1 and 1.
void UseMetric() {
  Units.StateTR = 2;
  Units.StateSH = 2;
  Units.StateMV = 1;
  Units.StateKE = 1;
}

}  // namespace

TEST_F(TablesTest, GoldenLinesOfEachKindInTwoUnitSystems) {
  const GoldenCase cases[] = {
      {"PoI yards", 0, false,
       {" Range         PoI         PoI         PoI         PoI         PoI",
        "(Yard)      (Inch)       (MoA)       (Mil)     (m.dot)       (clk)"},
       {"    0        -1.75         ---         ---         ---         ---",
        "    5        -1.05      -18.48       -5.37       -5.37         -74",
        "   20         0.11        0.51        0.15        0.15           2",
        "   35        -0.35       -0.94       -0.27       -0.27          -4"}},
      {"PoI metres", 0, true,
       {" Range         PoI         PoI         PoI         PoI         PoI",
        "(Metre)       (mm)       (MoA)       (Mil)     (m.dot)       (clk)"},
       {"    0          -44         ---         ---         ---         ---",
        "   15           -1       -0.18       -0.05       -0.05           0",
        "   30           -4       -0.49       -0.14       -0.14          -2"}},
      {"Wind drift yards", 1, false,
       {" Range    Drift    Drift    Drift    Drift    Drift",
        "(Yard)   (Inch)    (MoA)    (Mil)  (m.dot)    (clk)    (5.0 MPH @ 90)"},
       {"    0      0.00     0.00     0.00     0.00        0",
        "   10     -0.10    -0.96    -0.28    -0.28       -4",
        "   35     -1.30    -3.50    -1.02    -1.02      -14"}},
      {"Wind drift metres", 1, true,
       {" Range    Drift    Drift    Drift    Drift    Drift",
        "(Metre)    (mm)    (MoA)    (Mil)  (m.dot)    (clk)    (5.0 MPH @ 90)"},
       {"    0         0     0.00     0.00     0.00        0",
        "   20       -13    -2.15    -0.63    -0.63       -9"}},
      {"Practical yards", 2, false,
       {" Range  Velocity    Energy       PoI       PoI       PoI     Drift     Drift     Drift      Pen.",
        "(Yard)    (Ft/s)  (Ft.Lbf)    (Inch)     (MoA)     (clk)    (Inch)     (MoA)     (clk)    (Inch)"},
       {"    0      783.4     11.50     -1.75       ---       ---      0.00      0.00         0      2.48",
        "   25      676.9      8.59      0.15      0.56         2     -0.66     -2.47       -10      1.85"}},
      {"Practical metric", 2, true,
       {" Range  Velocity    Energy       PoI       PoI       PoI     Drift     Drift     Drift      Pen.",
        "(Metre)    (m/s)   (Joule)      (mm)     (MoA)     (clk)      (mm)     (MoA)     (clk)      (mm)"},
       {"    0      238.8     15.59       -44       ---       ---         0      0.00         0        63",
        "   10      223.6     13.67       -11     -3.49       -14        -3     -1.05        -4        55"}},
      {"Esoteric yards", 3, false,
       {" Range      Drop  Momentum    Cd.ref   Cd.proj   Elapsed     Dwell    Vacuum",
        "(Yard)    (Inch)   (Lbf.s)     (GA2)     (GA2)     (Sec)     (Sec)     (Sec)"},
       {"    0       0.00    0.0294    0.3609    0.7124    0.0000    0.0000    0.0000",
        "   30      -2.88    0.0247    0.3234    0.6382    0.1257    0.0108    0.1149"}},
      {"Esoteric metric", 3, true,
       {" Range      Drop  Momentum    Cd.ref   Cd.proj   Elapsed     Dwell    Vacuum",
        "(Metre)     (mm)   (Lbf.s)     (GA2)     (GA2)     (Sec)     (Sec)     (Sec)"},
       {"   15     -20.75    0.0266    0.3353    0.6618    0.0660    0.0032    0.0628"}},
      {"Custom yards", 10, false,
       {" Range       PoI       PoI     Drift     Drift  Velocity    Energy   Elapsed",
        "(Yard)    (Inch)     (MoA)    (Inch)     (MoA)    (Ft/s)  (Ft.Lbf)     (sec)"},
       {"     0     -1.75       ---      0.00      0.00     783.4     11.50    0.0000",
        "    15     -0.11     -0.69     -0.24     -1.46     716.5      9.62    0.0601"}},
      {"Custom metric", 10, true,
       {" Range       PoI       PoI     Drift     Drift  Velocity    Energy   Elapsed",
        "(Metre)     (mm)     (MoA)      (mm)     (MoA)     (m/s)   (Joule)     (sec)"},
       {"    30        -4     -0.49       -29     -3.27     197.6     10.67    0.1386"}},
  };
  for (const GoldenCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Units is reset for every case so that a metric case's selections cannot carry into the next
    // imperial case.
    Units = DefaultUnits;
    if (c.metric) UseMetric();
    PanelState.TableType = c.tableType;
    const TableLines lines = Build();
    EXPECT_EQ(lines.header, c.header);
    // Ordered search: after a match, the next row is looked for only from the following line on; a
    // missing row leaves from unchanged, so later rows are still checked.
    size_t from = 0;
    for (const std::string& row : c.someRows) {
      size_t at = from;
      while (at < lines.body.size() && lines.body[at] != row) ++at;
      EXPECT_LT(at, lines.body.size()) << "missing row: " << row;
      from = at < lines.body.size() ? at + 1 : from;
    }
  }
}

// The last row is the largest step multiple within extent plus one step, taken in yards and then
// converted and rounded in the range unit: 30 + 5 = 35 yards gives rows 0..35 (8 rows), in metres
// 32.004 stops at 30 (7 rows), and in feet 104.999997 stops at 100 (21 rows).
TEST_F(TablesTest, RowsEndAtTheExtentPlusOneStepInEachRangeUnit) {
  Traj.FarZeroRange = 30.0f;
  struct Case {
    int64_t rangeUnit;
    int64_t extent;
    float extentRange;  // written into the extent's field
    int64_t step;
    std::vector<std::string> firstAndLast;
    size_t rows;
  };
  const Case cases[] = {
      {1, 1, 30.0f, 5, {"0", "35"}, 8},
      {2, 1, 30.0f, 5, {"0", "30"}, 7},     // bound 32.004 m
      {0, 1, 30.0f, 5, {"0", "100"}, 21},   // bound 104.999997 ft
      {1, 1, 34.6f, 5, {"0", "40"}, 9},     // 39.6 rounds to 40
      {1, 2, 100.0f, 25, {"0", "125"}, 6},  // target range
      {1, 0, 22.5f, 10, {"0", "30"}, 4},    // 32.5 rounds to 32 (half to even)
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.rangeUnit) + "/" + std::to_string(c.extent) + "/" + std::to_string(c.extentRange));
    Units.StateTR = c.rangeUnit;
    PanelState.TableExtent = c.extent;
    PanelState.TableStep = c.step;
    // Each extent kind reads its own field: 1 reads the far zero range, 2 reads Setup.TR and 0
    // reads the apogee range; the far zero is set back to 30 when it is not the extent.
    Traj.FarZeroRange = c.extent == 1 ? c.extentRange : 30.0f;
    if (c.extent == 2) ::Setup.TR = c.extentRange;
    if (c.extent == 0) Traj.ApogeeRange = c.extentRange;
    const std::vector<std::string> rows = Rows(Build());
    ASSERT_EQ(rows.size(), c.rows);
    EXPECT_EQ(Cell(rows.front(), 0, 5, 12), c.firstAndLast[0]);
    EXPECT_EQ(Cell(rows.back(), 0, 5, 12), c.firstAndLast[1]);
  }
}

// With the maximum valid range as the extent, no step is added: with step 50 and an end of 319 the
// last row is 300, because 350 is past the end, and the end is 319 itself.
TEST_F(TablesTest, MaximumValidRangeExtentTakesTheLastYardWithoutAStep) {
  PanelState.TableExtent = 4;
  PanelState.TableStep = 50;
  Traj.MaxValidRange = 319;
  const std::vector<std::string> rows = Rows(Build());
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(Cell(rows.back(), 0, 5, 12), "300");
  EXPECT_EQ(ComputeTableEnd(), 319);
}

// With the apogee not found, the header keeps its two lines but the body is only the two blank
// lines, with no muzzle row.
TEST_F(TablesTest, NegativeOrSentinelExtentsGiveNoRowsOrABoundedTable) {
  PanelState.TableExtent = 0;
  Traj.ApogeeRange = -12345679.0f;  // not found
  TableLines lines = Build();
  EXPECT_EQ(lines.header.size(), 2u);
  EXPECT_EQ(lines.body, (std::vector<std::string>{"", ""}));

  // A huge extent with step 1 must still stop after a few thousand rows rather than run on to the
  // sentinel.
  Traj.ApogeeRange = 12345679.0f;  // never reached: capped, not millions of rows
  PanelState.TableStep = 1;
  lines = Build();
  // The lower bound shows that the cap still yields a long table rather than an empty one.
  EXPECT_LE(Rows(lines).size(), 3522u);
  EXPECT_GT(Rows(lines).size(), 3000u);

  PanelState.TableExtent = 9;  // unknown extent: table end 0, only the muzzle row
  EXPECT_EQ(Rows(Build()).size(), 1u);
  PanelState.TableStep = 0;    // damaged step: no rows rather than no end
  EXPECT_EQ(Rows(Build()).size(), 0u);
}

TEST_F(TablesTest, BlankLinesFollowEveryFifthRowWhileGapsAreOn) {
  Traj.FarZeroRange = 45.0f;  // rows 0..50: 11 rows
  TableLines lines = Build();
  std::vector<size_t> blanks;
  for (size_t i = 0; i < lines.body.size(); ++i)
    if (lines.body[i].empty()) blanks.push_back(i);
  EXPECT_EQ(blanks, (std::vector<size_t>{0, 6, 12, 14}));

  // With 10 rows, the second group of five ends the table, so its gap and the closing blank are
  // both present as the last two lines.
  Traj.FarZeroRange = 40.0f;  // rows 0..45: 10 rows, the last group closed by a gap
  lines = Build();
  ASSERT_GE(lines.body.size(), 3u);
  EXPECT_EQ(lines.body[lines.body.size() - 2], "");
  EXPECT_EQ(lines.body.back(), "");

  // Without gaps, only the leading and closing blank lines remain around the rows.
  DisplayOptions.Gaps = 0;
  lines = Build();
  EXPECT_EQ(lines.body.front(), "");
  EXPECT_EQ(lines.body.back(), "");
  EXPECT_EQ(Rows(lines).size(), lines.body.size() - 2);
}

// Reticle type 0 adds a dot column, labelled (m.dot) at magnification 10 and (dot) at 6, while
// types 1 and 2 leave it out; PoI lines are 6 + 5 × 12 = 66 characters with it and 6 + 4 × 12 = 54
// without, and drift cells are 9 wide.
TEST_F(TablesTest, PoIAndDriftColumnsFollowTheReticle) {
  struct Case {
    int64_t reticle;
    float mag;
    size_t poiHeaderLength;   // characters
    std::string dotUnit;      // "" without a dot column
  };
  const Case cases[] = {{0, 10.0f, 66, "(m.dot)"}, {0, 6.0f, 66, "(dot)"}, {1, 10.0f, 54, ""}, {2, 10.0f, 54, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reticle);
    ::Setup.ReticleType = c.reticle;
    ::Setup.MAG = c.mag;
    for (int64_t kind : {0, 1}) {
      PanelState.TableType = kind;
      const TableLines lines = Build();
      ASSERT_EQ(lines.header.size(), 2u);
      if (kind == 0) {
        EXPECT_EQ(Utf8Length(lines.header[0]), static_cast<int64_t>(c.poiHeaderLength));
      }
      const bool hasDot = lines.header[1].find("dot)") != std::string::npos;
      EXPECT_EQ(hasDot, !c.dotUnit.empty());
      if (hasDot) {
        EXPECT_NE(lines.header[1].find(c.dotUnit), std::string::npos);
      }
      const std::string muzzle = Rows(lines).front();
      const size_t cells = c.dotUnit.empty() ? 4 : 5;
      EXPECT_EQ(static_cast<size_t>(Utf8Length(muzzle)), 6 + cells * (kind == 0 ? 12 : 9));
    }
  }
  ::Setup.ReticleType = 3;  // unknown reticle: neither table has header or rows
  // Reticle type 3 is unknown to both kinds, so each gives no header and only the two blank body
  // lines.
  for (int64_t kind : {0, 1}) {
    PanelState.TableType = kind;
    const TableLines lines = Build();
    EXPECT_TRUE(lines.header.empty());
    EXPECT_EQ(lines.body, (std::vector<std::string>{"", ""}));
  }
}

// Each PoI cell is the accessor's value at 20 yards, formatted as the table does it: two decimals,
// and whole clicks with the sign flipped; at range 0 only the PoI itself is shown.
TEST_F(TablesTest, PoIRowCellsAreTheAccessorValues) {
  const TableLines lines = Build();
  const std::string row = RowAt(lines, "20");
  const float x = 20.0f;
  const float poi = PoIAt(x);
  EXPECT_EQ(Cell(row, 1, 6, 12), FormatReal(poi, 2));
  EXPECT_EQ(Cell(row, 2, 6, 12), FormatReal(PoIToMoA(x, poi), 2));
  EXPECT_EQ(Cell(row, 3, 6, 12), FormatReal(DropToMil(x, poi), 2));
  EXPECT_EQ(Cell(row, 4, 6, 12), FormatReal(DropToDotsAtMag(x, poi), 2));
  EXPECT_EQ(Cell(row, 5, 6, 12), FormatReal(-ClicksAt(1, x, poi), 0));
  const std::string muzzle = RowAt(lines, "0");
  EXPECT_EQ(Cell(muzzle, 1, 6, 12), FormatReal(PoIAt(0.0f), 2));
  for (int i = 2; i <= 5; ++i) EXPECT_EQ(Cell(muzzle, i, 6, 12), "---");
}

TEST_F(TablesTest, ClickCellsShowWholeClicksWithTheSignOfTheAngle) {
  // A made-up flat trajectory: no sight base, so an angle is 95.49 x PoI / range.
  ::Setup.SB = 0.0f;
  ::Setup.CPMOA = 4.0f;
  Traj.MaxValidRange = 200;
  Traj.FarZeroRange = 100.0f;
  PanelState.TableStep = 100;
  struct Case {
    double moa;
    int64_t extra;
    std::string clicks;
  };
  const Case cases[] = {{0.5, 0, "2"}, {0.2, 0, "0"}, {0.2, 1, "0.0"}, {-0.5, 0, "-2"}, {0.3, 1, "1.2"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.moa) + " extra " + std::to_string(c.extra));
    // PoI is written at 99, 100 and 101 yards so that the 100-yard row reads the chosen angle;
    // with ::Setup.CPMOA at 4, 0.5 MoA gives 2 and -0.5 MoA gives -2.
    for (int yd = 99; yd <= 101; ++yd) Traj.TrajPoI[yd] = static_cast<float>(c.moa * yd / 95.4929658551005);
    PanelState.ExtraDecimals = c.extra;
    PanelState.TableType = 0;
    EXPECT_EQ(Cell(RowAt(Build(), "100"), 5, 6, 12), c.clicks);
  }
}

// Each case sets the length, velocity and momentum unit selectors and the extra decimals, then
// counts the decimals in one cell of the 20-yard row; in each case marked +1 the expected count is
// one more than in its plain case.
TEST_F(TablesTest, DecimalsFollowTheUnitsAndExtraDecimals) {
  // kind, column, cell width, range width, selections, extra, decimals
  struct Case {
    const char* what;
    int64_t kind;
    int column;
    int width;
    int rangeWidth;
    int64_t length, velocity, momentum;
    int64_t extra;
    int decimals;
  };
  const Case cases[] = {
      {"PoI inch", 0, 1, 12, 6, 0, 0, 0, 0, 2},        {"PoI inch +1", 0, 1, 12, 6, 0, 0, 0, 1, 3},
      {"PoI cm", 0, 1, 12, 6, 1, 0, 0, 0, 1},          {"PoI mm", 0, 1, 12, 6, 2, 0, 0, 0, 0},
      {"PoI mm +1", 0, 1, 12, 6, 2, 0, 0, 1, 1},       {"PoI MoA +1", 0, 2, 12, 6, 0, 0, 0, 1, 3},
      {"PoI clicks +1", 0, 5, 12, 6, 0, 0, 0, 1, 1},   {"drift cm", 1, 1, 9, 6, 1, 0, 0, 0, 1},
      {"drift mil", 1, 3, 9, 6, 0, 0, 0, 0, 2},        {"drift clicks", 1, 5, 9, 6, 0, 0, 0, 0, 0},
      {"velocity ft/s", 2, 1, 10, 6, 0, 0, 0, 0, 1},   {"velocity Mach", 2, 1, 10, 6, 0, 2, 0, 0, 3},
      {"velocity Mach +1", 2, 1, 10, 6, 0, 2, 0, 1, 4}, {"energy", 2, 2, 10, 6, 0, 0, 0, 0, 2},
      {"penetration mm", 2, 9, 10, 6, 2, 0, 0, 0, 0},  {"drop mm", 3, 1, 10, 6, 2, 0, 0, 0, 2},
      {"momentum lbf.s", 3, 2, 10, 6, 0, 0, 0, 0, 4},  {"momentum grainf.s", 3, 2, 10, 6, 0, 0, 1, 0, 1},
      {"momentum grainf.s +1", 3, 2, 10, 6, 0, 0, 1, 1, 2}, {"Cd.ref +1", 3, 3, 10, 6, 0, 0, 0, 1, 5},
      {"elapsed +1", 3, 5, 10, 6, 0, 0, 0, 1, 5},      {"vacuum", 3, 7, 10, 6, 0, 0, 0, 0, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Units.StateSH = c.length;
    Units.StateMV = c.velocity;
    PlotOptions.UseMomentumUnit = c.momentum;
    PanelState.ExtraDecimals = c.extra;
    PanelState.TableType = c.kind;
    const std::string row = RowAt(Build(), "20");
    ASSERT_FALSE(row.empty());
    EXPECT_EQ(Decimals(Cell(row, c.column, c.rangeWidth, c.width)), c.decimals) << row;
  }
}

// 100 yards and 300 feet are the same range, so past the 6-character range cell the practical rows
// must be identical.
TEST_F(TablesTest, FootRowsReadTheValuesOfTheirOwnRange) {
  PanelState.TableType = 2;
  PanelState.TableExtent = 4;
  PanelState.TableStep = 100;
  const std::string yards = RowAt(Build(), "100");
  Units.StateTR = 0;
  const std::string feet = RowAt(Build(), "300");
  ASSERT_FALSE(yards.empty());
  ASSERT_FALSE(feet.empty());
  EXPECT_EQ(feet.substr(6), yards.substr(6));  // every value cell alike

  PanelState.TableType = 3;
  const std::string esotericFeet = RowAt(Build(), "300");
  Units.StateTR = 1;
  const std::string esotericYards = RowAt(Build(), "100");
  for (int column = 2; column <= 4; ++column)  // momentum, Cd.ref, Cd.proj
    EXPECT_EQ(Cell(esotericFeet, column, 6, 10), Cell(esotericYards, column, 6, 10));
}

TEST_F(TablesTest, EsotericColumnsNameTheLawAndConvertMomentum) {
  PanelState.TableType = 3;
  ::Setup.CURVE = 10;  // KCd
  TableLines lines = Build();
  // With ::Setup.CURVE at 10, both drag columns carry the (KCd) label.
  EXPECT_NE(lines.header[1].find("     (KCd)     (KCd)"), std::string::npos);
  ::Setup.CURVE = 5;
  const std::string lbf = Cell(RowAt(Build(), "20"), 2, 6, 10);
  PlotOptions.UseMomentumUnit = 1;
  lines = Build();
  EXPECT_NE(lines.header[1].find("(Grainf.s)"), std::string::npos);
  // Momentum unit 1 shows the same momentum times 7000 in grain-force seconds; the tolerance is
  // one step of the Lbf.s cell's fourth decimal, scaled by 7000.
  EXPECT_NEAR(ParseReal(Cell(RowAt(lines, "20"), 2, 6, 10)), ParseReal(lbf) * 7000.0, 0.0001 * 7000.0);
}

TEST_F(TablesTest, WindDriftTitleRepeatsTheInputPanelTexts) {
  PanelState.TableType = 1;
  // The lines are built from explicit panel texts instead of gadgets, so the suffix is whatever
  // texts are passed; the unit factors are updated first.
  UpdateUnitFactors();
  TableLines lines;
  TablePanelTexts texts = TablePanelTextsFromState();
  texts.windSpeed = "8.0";
  texts.windUnit = "Km/h";
  texts.windAngle = "270";
  BuildTableLines(texts, lines);
  ASSERT_EQ(lines.header.size(), 2u);
  const std::string suffix = "    (8.0 Km/h @ 270)";
  EXPECT_EQ(lines.header[1].substr(lines.header[1].size() - suffix.size()), suffix);
}

TEST_F(TablesTest, AnUnknownKindGivesTheTwoBlankLinesOnly) {
  // -1, 11 and 99 all lie outside kinds 0 to 10, which the other tests use.
  for (int64_t kind : {-1, 11, 99}) {
    PanelState.TableType = kind;
    const TableLines lines = Build();
    EXPECT_TRUE(lines.header.empty());
    EXPECT_EQ(lines.body, (std::vector<std::string>{"", ""}));
  }
}

// Every kind's headings in imperial and metric units, with either kind of reticle, keep
// their texts whole: each bracket opened is closed, and the range heading ("(Metre)"
// too) stands whole while the columns after it keep their places.
TEST_F(TablesTest, NoHeadingIsCutInAnyKindOrUnit) {
  // Four unit sets mix the range, length, velocity, energy and momentum selectors, and every kind
  // from 0 to 10 is built with reticle types 0 and 1 in each set.
  const struct {
    const char* name;
    int64_t range, length, velocity, energy, momentum;
  } unitSets[] = {{"imperial", 1, 0, 0, 0, 0},
                  {"metric", 2, 2, 1, 1, 2},
                  {"feet, cm, Mach, grain-force", 0, 1, 2, 0, 1},
                  {"metres, cm, grain-force", 2, 1, 1, 1, 1}};
  const char* const rangeLabels[] = {"(Foot)", "(Yard)", "(Metre)"};
  // Keyed by reticle and kind: the first unit set fixes each unit line's length, and every later
  // set must match it, so no unit label moves the columns.
  std::map<std::string, int64_t> imperialLength;  // of each unit line in the first set
  for (const auto& u : unitSets) {
    for (int64_t reticle : {0, 1}) {
      for (int64_t kind = 0; kind <= 10; ++kind) {
        const std::string at = std::string(u.name) + ", reticle type " + std::to_string(reticle) + ", kind " +
                               std::to_string(kind);
        Units = DefaultUnits;
        Units.StateTR = u.range, Units.StateSH = u.length, Units.StateMV = u.velocity, Units.StateKE = u.energy;
        PlotOptions.UseMomentumUnit = u.momentum;
        ::Setup.ReticleType = reticle;
        PanelState.TableType = kind;
        const TableLines lines = Build();
        for (const std::string& line : lines.header) {
          EXPECT_EQ(std::count(line.begin(), line.end(), '('), std::count(line.begin(), line.end(), ')'))
              << at << ": " << line;
        }
        // the kinds whose unit line begins with the range column of 6
        if (kind != 0 && kind != 1 && kind != 2 && kind != 3 && kind != 5 && kind != 10) continue;
        ASSERT_GE(lines.header.size(), 2u) << at;
        const std::string& units = lines.header[1];
        const std::string label = rangeLabels[u.range];
        // The range label must be followed by a blank, so a 7-character (Metre) that overflows its
        // 6-wide column still does not run into the next heading.
        EXPECT_EQ(units.substr(0, label.size() + 1), label + " ") << at;
        const std::string key = std::to_string(reticle) + "/" + std::to_string(kind);
        if (imperialLength.count(key) == 0) imperialLength[key] = Utf8Length(units);
        EXPECT_EQ(Utf8Length(units), imperialLength[key]) << at << ": " << units;
      }
    }
  }
}
