// The Custom table: header and cells by column code.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/accessors.h"
#include "engine/derived.h"
#include "tests/panels/tables/tables_fixture.h"

namespace {

// Blanks all ten CustomIndex slots, then writes the codes in order from slot 0. For example,
// SetSlots({1, 0, 2}) leaves slots 0..2 holding 1, 0 and 2, and slots 3..9 holding the blank code
// 0, so no code from an earlier test survives.
void SetSlots(std::initializer_list<int64_t> codes) {
  int slot = 0;
  for (int i = 0; i < 10; ++i) CustomColumns.CustomIndex[i] = 0;
  for (int64_t code : codes) CustomColumns.CustomIndex[slot++] = code;
}

}  // namespace

class CustomTableTest : public TablesTest {
 protected:
  void SetUp() override {
    TablesTest::SetUp();
    // Every test in this fixture draws table type 10, the Custom table. It is chosen only after
    // the base SetUp has run.
    PanelState.TableType = 10;
  }
  // Cell of slot column i (1 = first slot) of a row.
  static std::string SlotCell(const std::string& row, int i) { return Cell(row, i, 6, 10); }
};

TEST_F(CustomTableTest, AllBlankSlotsLeaveTheRangeAlone) {
  SetSlots({});
  const TableLines lines = Build();
  // With every slot blank, only the 6-wide range column is left, in both header lines and in each
  // row.
  EXPECT_EQ(lines.header, (std::vector<std::string>{" Range", "(Yard)"}));
  for (const std::string& row : Rows(lines)) EXPECT_EQ(Utf8Length(row), 6) << row;
}

TEST_F(CustomTableTest, BlankColumnsInsideARowStayAndTrailingOnesGo) {
  SetSlots({1, 0, 2});
  const TableLines lines = Build();
  // The width is 6 for the range plus three 10-wide slots, 36 in all. The blank second slot stays
  // as ten spaces starting at 6 + 10 = 16. The blank slots after the last code add nothing.
  EXPECT_EQ(lines.header[0], " Range       PoI                 PoI");
  EXPECT_EQ(lines.header[1], "(Yard)    (Inch)               (MoA)");
  const std::string row = RowAt(lines, "20");
  EXPECT_EQ(Utf8Length(row), 36);
  EXPECT_EQ(Utf8Mid(row, 16, 10), std::string(10, ' '));
  // Slot 3 holds code 2, so its cell is the PoI at 20 turned into MoA with two decimals.
  EXPECT_EQ(SlotCell(row, 3), FormatReal(PoIToMoA(20.0f, PoIAt(20.0f)), 2));
}

TEST_F(CustomTableTest, MuzzleRowShowsItsFixedTextsAndMarksWhatTheReticleLacks) {
  SetSlots({2, 3, 4, 5, 25, 7, 9, 11});
  std::string muzzle = RowAt(Build(), "0");
  const std::vector<std::string> milDot = {"---", "---", "---", "---", "------", "0.00", "0.00", "783.4"};
  // Slot i + 1 holds the i-th code given to SetSlots, so milDot[i] is the muzzle text expected for
  // that code with the fixture's reticle.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(SlotCell(muzzle, i + 1), milDot[i]) << i;

  ::Setup.ReticleType = 1;  // MoA reticle: no dots, in any row
  // Slots 3 and 7 hold codes 4 and 9, the two m.dot columns, so both must read N/A in every row.
  const TableLines lines = Build();
  for (const std::string& row : Rows(lines)) {
    EXPECT_EQ(SlotCell(row, 3), "N/A") << row;
    EXPECT_EQ(SlotCell(row, 7), "N/A") << row;
  }
}

TEST_F(CustomTableTest, EveryCodeHasItsTitleUnitAndDecimals) {
  struct Case {
    int64_t code;
    const char* title;
    const char* unit;
    int decimals;       // without ExtraDecimals
    bool takesExtra;
  };
  const Case cases[] = {
      {1, "PoI", "(Inch)", 2, true},     {2, "PoI", "(MoA)", 2, true},       {3, "PoI", "(Mil)", 2, true},
      {4, "PoI", "(m.dot)", 2, true},    {5, "PoI", "(clk)", 0, true},       {6, "Drift", "(Inch)", 2, true},
      {7, "Drift", "(MoA)", 2, true},    {8, "Drift", "(Mil)", 2, true},     {9, "(Drift)", "(m.dot)", 2, true},
      {10, "Drift", "(clk)", 0, true},   {11, "Velocity", "(Ft/s)", 1, true}, {12, "Energy", "(Ft.Lbf)", 2, true},
      {13, "Momentum", "(Lbf.s)", 4, true}, {14, "Drop", "(Inch)", 2, true}, {15, "Elapsed", "(sec)", 4, true},
      {16, "Dwell", "(sec)", 4, true},   {17, "Vacuum", "(sec)", 4, true},   {18, "Vel.H", "(Ft/s)", 1, true},
      {19, "Vel.V", "(Ft/s)", 1, true},  {20, "Acc.H", "(g)", 2, true},      {21, "Acc.V", "(g)", 2, true},
      {22, "Cd.ref", "GA2", 4, false},   {23, "Cd.proj", "GA2", 4, false},   {24, "Drag", "(Grain)", 1, true},
      {25, "Cd=0.204", "(BC)", 4, true}, {26, "Pen.", "(Inch)", 2, true},    {27, "LoD", "(Inch)", 2, true},
      {28, "Power", "Factor", 2, true},  {29, "Impact", "Angle°", 3, true},
  };
  // Each code goes alone into slot 1, whose header cells start at column 6. The table is built
  // with ExtraDecimals 0 and then 1. Code 13 therefore expects 4 then 5 decimals in the row at 20,
  // while codes 22 and 23 expect 4 both times.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    SetSlots({c.code});
    for (int64_t extra : {0, 1}) {
      PanelState.ExtraDecimals = extra;
      const TableLines lines = Build();
      EXPECT_EQ(TrimSpaces(Utf8Mid(lines.header[0], 6, 10)), c.title);
      EXPECT_EQ(TrimSpaces(Utf8Mid(lines.header[1], 6, 10)), c.unit);
      const int expected = c.decimals + (c.takesExtra ? static_cast<int>(extra) : 0);
      EXPECT_EQ(Decimals(SlotCell(RowAt(lines, "20"), 1)), expected);
    }
  }
}

TEST_F(CustomTableTest, FootRowsReadTheirOwnRangeEvenThroughDisplayRangeValues) {
  SetSlots({11, 13, 24, 28, 29, 17});
  // Step 25 with extent 4 gives a row labelled 25 in yards. After StateTR is set to 0, the same
  // distance is labelled 75. The first five cells must not change, so each cell is worked out from
  // the row's own range and not from the number shown.
  PanelState.TableStep = 25;
  PanelState.TableExtent = 4;
  const std::string yards = RowAt(Build(), "25");
  Units.StateTR = 0;
  const std::string feet = RowAt(Build(), "75");
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(SlotCell(feet, i), SlotCell(yards, i)) << i;
  // Slot 6 holds code 17 (Vacuum). Its value is the row's 75 divided by the muzzle velocity, shown
  // with four decimals.
  EXPECT_EQ(SlotCell(feet, 6), FormatReal(75.0 / ::Setup.MV, 4));
}

TEST_F(CustomTableTest, UnitsFollowTheSelectorsButPenetrationStaysInLength) {
  SetSlots({11, 26, 24, 13});
  const std::string feetPerSecond = RowAt(Build(), "20");
  // These switch the velocity, weight and momentum units while keeping the same codes as the ft/s
  // build above.
  Units.StateMV = 1;
  Units.StateWT = 1;
  PlotOptions.UseMomentumUnit = 1;
  const TableLines lines = Build();
  // Slots 1, 3 and 4 start at 6, 6 + 20 = 26 and 6 + 30 = 36.
  EXPECT_EQ(TrimSpaces(Utf8Mid(lines.header[1], 6, 10)), "(m/s)");
  EXPECT_EQ(TrimSpaces(Utf8Mid(lines.header[1], 26, 10)), "(Gram)");
  EXPECT_EQ(TrimSpaces(Utf8Mid(lines.header[1], 36, 10)), "(Grainf.s)");
  const std::string metres = RowAt(lines, "20");
  // Velocity is compared within 0.06 because both sides are rounded cells. Penetration (code 26)
  // must not change at all. Momentum drops to one decimal in the other unit.
  EXPECT_NEAR(ParseReal(SlotCell(metres, 1)), ParseReal(SlotCell(feetPerSecond, 1)) * 0.3048, 0.06);
  EXPECT_EQ(SlotCell(metres, 2), SlotCell(feetPerSecond, 2));
  EXPECT_EQ(Decimals(SlotCell(metres, 4)), 1);
}

TEST_F(CustomTableTest, CodesOutsideTheListAreSkipped) {
  // Codes 99 and -1 are outside 1..29. Unlike a blank 0, they leave no column, so only two 10-wide
  // slots follow the range: 6 + 20 = 26 characters.
  SetSlots({1, 99, -1, 2});
  const TableLines lines = Build();
  EXPECT_EQ(lines.header[0], " Range       PoI       PoI");
  EXPECT_EQ(Utf8Length(RowAt(lines, "20")), 26);
}

TEST_F(CustomTableTest, DriftColumnsMatchTheWindDriftTable) {
  SetSlots({6, 7, 8, 9, 10});
  const std::string custom = RowAt(Build(), "25");
  PanelState.TableType = 1;
  const std::string drift = RowAt(Build(), "25");
  // Custom cells are 10 wide and Wind Drift (type 1) cells are 9 wide, both after the same 6-wide
  // range column. Cell trims both, so the two sets of values can be compared.
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(Cell(custom, i, 6, 10), Cell(drift, i, 6, 9)) << i;
}
