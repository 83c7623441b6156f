// The auxiliary table beside the plot: its range bound, rows, cells, gaps, the options
// it corrects, the wind-drift and stringing layouts, and the CSV read back from its
// lists.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/services.h"
#include "engine/accessors.h"
#include "engine/scope.h"
#include "engine/derived.h"
#include "engine/drag.h"
#include "engine/pbr.h"
#include "panels/plots/aux_table.h"
#include "panels/plots/gui/plots_panel.h"
#include "panels/plots/wind_plot_rules.h"
#include "panels/tables/tables_text.h"
#include "panels/tables/text_cells.h"
#include "platform/base/text.h"
#include "platform/qt/gui.h"
#include "platform/qt/gui_testing.h"
#include "tests/panels/plots/plots_fixture.h"

namespace {

class AuxTableTest : public PlotsTest {
 protected:
  AuxTableLines Build() {
    UpdateUnitFactors();
    AuxTableLines lines;
    BuildAuxTableLines(PlotUnitTextsFromState(), lines);
    return lines;
  }
  static std::vector<std::string> Rows(const AuxTableLines& lines) {
    std::vector<std::string> rows;
    for (const std::string& line : lines.body)
      if (!line.empty()) rows.push_back(line);
    return rows;
  }
  static std::string Key(const std::string& row) { return TrimSpaces(Utf8Left(row, 7)); }
  static std::string Value(const std::string& row) { return TrimSpaces(Utf8Mid(row, 7, 10)); }
};

TEST_F(AuxTableTest, TargetExtentBoundIsInclusiveAndWholeInEachUnit) {
  ::Setup.TR = 70;
  PanelState.PlotExtent = 2;
  PanelState.TableStep = 5;
  const struct {
    UnitSet units;
    size_t rows;
    const char* last;
  } cases[] = {{YardInch, 15, "70"}, {MetreMm, 13, "60"}, {FootCm, 43, "210"}};
  for (const auto& c : cases) {
    UseUnits(c.units);
    const std::vector<std::string> rows = Rows(Build());
    ASSERT_EQ(rows.size(), c.rows) << c.units.name;
    EXPECT_EQ(Key(rows.front()), "0");
    EXPECT_EQ(Key(rows.back()), c.last) << c.units.name;
  }
}

TEST_F(AuxTableTest, HeaderBlankRowsAndGaps) {
  ::Setup.TR = 70;
  PanelState.PlotExtent = 2;
  const AuxTableLines lines = Build();
  ASSERT_EQ(lines.header.size(), 2u);
  EXPECT_EQ(lines.header[0], "  Range       PoI");
  EXPECT_EQ(lines.header[1], " (Yard)    (Inch)");
  // blank, 15 rows with a gap after every 5th, the closing blank
  ASSERT_EQ(lines.body.size(), 1u + 15u + 3u + 1u);
  EXPECT_EQ(lines.body[0], "");
  EXPECT_EQ(lines.body[6], "");
  EXPECT_EQ(lines.body[lines.body.size() - 2], "");
  EXPECT_EQ(lines.body.back(), "");
  DisplayOptions.Gaps = 0;
  EXPECT_EQ(Build().body.size(), 1u + 15u + 1u);
}

TEST_F(AuxTableTest, AngularValuesShowDashesAtTheMuzzle) {
  PanelState.PlotExtent = 2;
  const struct {
    int64_t kind;
    bool dashes;
  } cases[] = {{0, false}, {1, true}, {2, true}, {3, true}, {4, true}, {5, false}, {15, false}, {20, false}};
  for (const auto& c : cases) {
    PanelState.PlotType = c.kind;
    const std::vector<std::string> rows = Rows(Build());
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(Value(rows[0]) == "---", c.dashes) << "kind " << c.kind << ": " << rows[0];
    EXPECT_NE(Value(rows[1]), "---");
  }
}

TEST_F(AuxTableTest, ValuesAreThoseAtTheRangeOfTheirKeyCell) {
  UseUnits(MetreMm);
  PanelState.PlotExtent = 2;
  const struct {
    int64_t kind;
    int decimals;
    float (*value)(float yards);
  } cases[] = {
      {0, 2, [](float y) { return PoIAt(y) * UnitFactors.LengthUnit; }},
      {5, 1, [](float y) { return VelocityAt(y) * UnitFactors.VelocityUnit; }},
      {15, 4, [](float y) { return TimeAt(y); }},
      {19, 0, [](float y) { return PenetrationInches(VelocityAt(y), 0) * UnitFactors.LengthUnit; }},
      {20, 2, [](float y) { return ImpactAngleAt(y) * 60.0f; }},
  };
  for (const auto& c : cases) {
    PanelState.PlotType = c.kind;
    for (const std::string& row : Rows(Build())) {
      const double metres = ParseReal(Key(row));
      const float yards = static_cast<float>(metres * (1.0 / UnitFactors.RangeUnit));
      EXPECT_EQ(Value(row), FormatReal(c.value(yards), c.decimals)) << "kind " << c.kind << " at " << metres;
    }
  }
}

TEST_F(AuxTableTest, ApogeeExtentInFeet) {
  Traj.ApogeeRange = 20;
  PanelState.PlotExtent = 0;
  UseUnits(FootCm);
  PanelState.TableStep = 10;
  const std::vector<std::string> rows = Rows(Build());
  EXPECT_EQ(Key(rows.back()), "60");
}

TEST_F(AuxTableTest, InclinedTableCorrectsTheOptionItCannotList) {
  PanelState.PlotType = 13;
  const struct {
    int64_t reticleType, option, kept;
    const char* unit;
  } cases[] = {{1, 3, 2, "(Mil)"}, {0, 3, 3, "(m.dot)"}, {0, 5, 0, "(Inch)"}, {2, 7, 0, "(Inch)"},
               {1, 1, 1, "(MoA)"}};
  for (const auto& c : cases) {
    ::Setup.ReticleType = c.reticleType;
    DisplayOptions.ShowPOIVal = c.option;
    const AuxTableLines lines = Build();
    EXPECT_EQ(DisplayOptions.ShowPOIVal, c.kept);
    EXPECT_EQ(TrimSpaces(Utf8Mid(lines.header[1], 7, 10)), c.unit);
    EXPECT_EQ(TrimSpaces(Utf8Mid(lines.header[0], 7, 10)), "△ PoI");
  }
}

TEST_F(AuxTableTest, WindDriftListsDriftPlusSpinInEveryUnit) {
  PanelState.PlotType = 7;
  DisplayOptions.ShowSpinDrift = 1;
  for (int i = 0; i <= Traj.MaxValidRange; ++i) Traj.TrajSpinDrift[i] = 0.01f * static_cast<float>(i);
  const struct {
    int64_t option;
    double (*value)(float y, float drift);
  } cases[] = {
      {0, [](float, float d) { return -static_cast<double>(d); }},
      {1, [](float y, float d) { return -static_cast<double>(PoIToMoA(y, d)); }},
      {3, [](float y, float d) { return -static_cast<double>(DropToMil(y, d)); }},
  };
  for (const auto& c : cases) {
    PanelState.DriftOption = c.option;
    const std::vector<std::string> rows = Rows(Build());
    // one step past the last reticle mark's range
    const double bound = std::nearbyint(Traj.ReticleRange + 5);
    EXPECT_LE(ParseReal(Key(rows.back())), bound);
    EXPECT_GT(ParseReal(Key(rows.back())) + 5, bound);
    const std::string& row = rows[6];  // 30 yards
    const float y = 30;
    const float drift = static_cast<float>(WindDriftAt(y) + Traj.TrajSpinDrift[30]);
    EXPECT_EQ(Value(row), FormatReal(c.value(y, drift), 2)) << "option " << c.option;
  }
}

TEST_F(AuxTableTest, SentinelRangesGiveABoundedTable) {
  DisplayOptions.ShowSpinDrift = 1;
  Traj.ReticleRange = 12345679.0f;
  Traj.MaxValidRange = 200;
  PanelState.TableStep = 1;
  for (int64_t kind : {0, 7, 8}) {
    PanelState.PlotType = kind;
    PanelState.PlotExtent = 3;
    const std::vector<std::string> rows = Rows(Build());
    EXPECT_LE(rows.size(), 3522u) << kind;
    EXPECT_EQ(Value(rows.back()), Value(rows[rows.size() - 2])) << "past the last valid yard: " << kind;
  }
}

TEST_F(AuxTableTest, StringingHeaderCellsAreOneWider) {
  PanelState.PlotType = 10;
  ::Setup.TR = 50;
  DisplayOptions.ShowMaxMinPOI = 3;
  const AuxTableLines lines = Build();
  EXPECT_EQ(lines.header[0], "  Range       Span");
  EXPECT_EQ(lines.header[1], " (Yard)     (Inch)");
  const std::vector<std::string> rows = Rows(lines);
  EXPECT_EQ(Key(rows.back()), "50");
  EXPECT_EQ(Value(rows[2]), FormatReal(static_cast<double>(StringHighPoIAt(10)) - StringLowPoIAt(10), 2));
}

TEST_F(AuxTableTest, AllDragLawsListNoRows) {
  PanelState.PlotType = 29;
  const AuxTableLines lines = Build();
  EXPECT_TRUE(lines.header.empty());
  EXPECT_EQ(lines.body, std::vector<std::string>({"", ""}));
}

// The lines of the kinds keyed by something else than range, pinned for the airgun
// setup in two unit sets (kind 9 lists what its plot has just swept). Rewrite with
// TOLV_UPDATE_GOLDEN=1 after an intended change and read the diff.
TEST_F(AuxTableTest, GoldenLinesOfTheKindsKeyedByOtherThings) {
  const bool update = std::getenv("TOLV_UPDATE_GOLDEN") != nullptr;
  const std::string folder = std::string(TOLV_SOURCE_DIR) + "/tests/panels/plots/golden/";
  for (const UnitSet& units : {YardInch, MetreMm}) {
    UseUnits(units);
    for (int64_t kind : {9, 12, 14, 28, 30}) {
      PanelState.PlotType = kind;
      if (kind == 9) {
        ASSERT_TRUE(BeginRecordingDrawing(800, 600));
        DrawPlotKindOn(800, 600);
        EndDrawing();
      }
      const AuxTableLines lines = Build();
      std::vector<std::string> all = lines.header;
      all.insert(all.end(), lines.body.begin(), lines.body.end());
      const std::string path = folder + "aux-" + std::to_string(kind) + "-" + units.name + ".txt";
      if (update) {
        std::ofstream out(path);
        for (const std::string& line : all) out << line << "\n";
        continue;
      }
      std::ifstream in(path);
      std::vector<std::string> golden;
      for (std::string line; std::getline(in, line);) golden.push_back(line);
      ASSERT_FALSE(golden.empty()) << "missing golden file " << path;
      EXPECT_EQ(all, golden) << path;
    }
  }
}

TEST_F(AuxTableTest, RowCountsOfTheKindsKeyedByOtherThings) {
  const struct {
    const char* name;
    int64_t kind;
    void (*set)();
    size_t rows;
    const char* first;
    const char* last;
  } cases[] = {
      {"zone in inches", 12, [] { Units.StateIZ = 0; }, 41, "0.0", "4.0"},
      {"zone in mm", 12, [] { Units.StateIZ = 2; ComputePbrTable(); }, 101, "0", "100"},
      {"zone in cm", 12, [] { Units.StateIZ = 1; ComputePbrTable(); }, 101, "0.0", "10.0"},
      {"cant step 5", 14, [] { PanelState.CantStep = 5; }, 72, "0", "355"},
      {"cant step 30", 14, [] { PanelState.CantStep = 30; }, 12, "0", "330"},
      {"negative cant", 14, [] { PanelState.CantStep = 15; Cond.CANT = -5; }, 24, "0", "-345"},
      {"angle step 5", 28, [] { PanelState.MRStep = 5; }, 19, "0", "90"},
      {"angle step 1", 28, [] { PanelState.MRStep = 1; }, 91, "0", "90"},
      {"ft/s to 2000", 30, [] { Units.StateMV = 0; }, 41, "0", "2000"},
      {"m/s to 1200", 30, [] { Units.StateMV = 1; DisplayOptions.Drag_Mach4 = 1; }, 61, "0", "1200"},
      {"Mach to 4", 30, [] { Units.StateMV = 2; DisplayOptions.Drag_Mach4 = 1; }, 81, "0.00", "4.00"},
      {"Mach to 2", 30, [] { Units.StateMV = 2; }, 41, "0.00", "2.00"},
  };
  for (const auto& c : cases) {
    LoadAirgunSetup();
    DisplayOptions.Gaps = 0;
    PanelState.PlotType = c.kind;
    c.set();
    const std::vector<std::string> rows = Rows(Build());
    ASSERT_EQ(rows.size(), c.rows) << c.name;
    const size_t keyWidth = c.kind == 28 ? 5 : 7;
    EXPECT_EQ(TrimSpaces(Utf8Left(rows.front(), keyWidth)), c.first) << c.name;
    EXPECT_EQ(TrimSpaces(Utf8Left(rows.back(), keyWidth)), c.last) << c.name;
  }
}

TEST_F(AuxTableTest, ValuesOfTheKindsKeyedByOtherThings) {
  DisplayOptions.Gaps = 0;
  PanelState.PlotType = 28;
  DisplayOptions.ShowMRVal = 1;
  UseUnits(YardInch);
  AuxTableLines lines = Build();
  EXPECT_EQ(lines.header[1], "  (°)      (Foot)") << "heights in feet beside yards";
  EXPECT_EQ(TrimSpaces(Utf8Mid(Rows(lines)[9], 5, 12)), FormatReal(Derived.RangeEnvelope[45][1] * 3, 0));
  PanelState.PlotType = 14;
  PanelState.CantOption = 0;
  PanelState.CantStep = 15;
  lines = Build();
  EXPECT_EQ(Value(Rows(lines)[12]), FormatReal(CantVerticalShift(::Setup.TR, 180), 2)) << "180 degrees";
  PanelState.PlotType = 12;
  PanelState.PBROption = 4;
  lines = Build();
  EXPECT_EQ(lines.header[0], " I.Zone    FarPBR");
  EXPECT_EQ(Value(Rows(lines)[10]), FormatReal(Derived.PbrTable[20][5], 1)) << "zone 1.0 inch";
  PanelState.PlotType = 30;
  DisplayOptions.ShowCDVal = 0;
  lines = Build();
  EXPECT_EQ(lines.header[1], " (Ft/s)     (ref)");
  EXPECT_EQ(Value(Rows(lines)[0]),
            FormatReal(DragCoefficient(::Setup.CURVE, 0) * Drag.DragLawFactor[::Setup.CURVE], 4));
}

TEST_F(AuxTableTest, DriftAgainstVelocityListsThePairsAsStored) {
  DisplayOptions.Gaps = 0;
  PanelState.PlotType = 9;
  for (auto& row : DriftWork) row[0] = row[1] = row[2] = 0;
  AuxTableLines lines = Build();
  EXPECT_EQ(lines.header[0], " Velocity   Drift");
  EXPECT_EQ(lines.body, std::vector<std::string>({"", ""})) << "no pairs stored";
  DriftWork[0][0] = 250;
  DriftWork[0][1] = -1;
  DriftWork[1][0] = 275;
  DriftWork[1][1] = 3.14159f;
  DriftWork[2][0] = -1;
  lines = Build();
  ASSERT_EQ(Rows(lines).size(), 2u);
  EXPECT_EQ(Value(Rows(lines)[0]), "N/A");
  EXPECT_EQ(Value(Rows(lines)[1]), "3.14");
}

// The lists filled by the panel and read back into a CSV file.
TEST_F(AuxTableTest, CsvOfTheVelocityTable) {
  ASSERT_GE(NewWindow(53, 0, 0, 400, 600, "aux", WindowStartsHidden), 0);
  ASSERT_GE(CreateGadget(ListViewGadget, 392, 0, 0, 200, 40), 0);
  ASSERT_GE(CreateGadget(ListViewGadget, 393, 0, 40, 200, 500), 0);
  PanelState.PlotType = 5;
  PanelState.PlotExtent = 2;
  ::Setup.TR = 10;
  UpdateUnitFactors();
  FillAuxiliaryTable();
  EXPECT_EQ(CountGadgetItems(393), 5);
  const std::string path = PlotsTestHome() + "/Velocity.csv";
  SetMessageBoxHook([](const std::string&, const std::string&, int) { return static_cast<int>(AnswerOk); });
  SaveTableCsv(path, 1);
  SetMessageBoxHook(nullptr);
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  const std::string expected = "Range,Velocity\r(Yard),(Ft/s)\r0," + FormatReal(VelocityAt(0), 1) + "\r5," +
                               FormatReal(VelocityAt(5), 1) + "\r10," + FormatReal(VelocityAt(10), 1) + "\r";
  EXPECT_EQ(bytes.str(), expected);
  EXPECT_EQ(FormatReal(VelocityAt(0), 1), "783.4");
  CloseWindow(53);
}

}  // namespace
namespace {

// "22 LR HV.dat" (a left-hand twist: it has no Twist key) in a 5 mph wind from 90
// degrees, the right, so that the shot drifts left, with the custom wind zone over the
// whole flight: the custom-zone drift (kind 8) is then the full drift the Tables
// panel's Wind Drift table lists.
class AuxWindDriftTest : public AuxTableTest {
 protected:
  void SetUp() override {
    AuxTableTest::SetUp();
    ASSERT_TRUE(LoadSetupFromPath(AppPaths.DataFolder + "22 LR HV.dat"));
    ASSERT_TRUE(LoadReticleConfig(::Setup.RetID));
    ASSERT_EQ(::Setup.ReticleType, 0);  // a mil-dot reticle: the table has the dots column
    Cond.WS = 5;
    Cond.WA = 90;
    Cond.STARTW = 0;
    Cond.LENW = 3000;
    RecalculateAll();
    PanelState.TableStep = 50;
    PanelState.TableType = 1;
    PanelState.TableExtent = 4;
  }
  // The aux table's value cells by their range cell.
  std::map<std::string, std::string> AuxCells(int64_t kind, int64_t option, int64_t spin) {
    PanelState.PlotType = kind;
    PanelState.DriftOption = option;
    DisplayOptions.ShowSpinDrift = spin;
    std::map<std::string, std::string> cells;
    for (const std::string& row : Rows(Build())) cells[Key(row)] = Value(row);
    return cells;
  }
  // The Wind Drift table's cells by their range cell: length, MoA, mil, dots, clicks.
  static std::map<std::string, std::vector<std::string>> WindDriftTableCells() {
    UpdateUnitFactors();
    TableLines lines;
    BuildTableLines(TablePanelTextsFromState(), lines);
    std::map<std::string, std::vector<std::string>> cells;
    for (const std::string& line : lines.body) {
      std::istringstream in(line);
      std::string range, cell;
      if (!(in >> range)) continue;
      while (in >> cell) cells[range].push_back(cell);
    }
    return cells;
  }
};

// The Wind Drift table's column of each option of the aux table.
struct DriftOptionCase {
  int64_t option;
  size_t column;
  const char* at50_100_150_200[4];  // the table's cells in yards and inches
};
const DriftOptionCase kDriftOptions[] = {
    {0, 0, {"-0.60", "-2.29", "-4.92", "-8.35"}},  // PoI
    {1, 1, {"-1.13", "-2.18", "-3.12", "-3.98"}},  // MoA
    {2, 3, {"-0.33", "-0.63", "-0.91", "-1.16"}},  // Mil-dot
    {3, 2, {"-0.33", "-0.63", "-0.91", "-1.16"}},  // Mil
    {4, 4, {"-5", "-9", "-12", "-16"}},            // Clicks
};

// Without the spin drift every option, in both wind-drift kinds, shows what the Wind
// Drift table shows in its row of the same range, sign included: negative to the left.
// The length cell keeps two decimals in every unit, where the table keeps one in cm and
// none in mm: there the two give the same number to the table's decimals.
TEST_F(AuxWindDriftTest, EveryOptionShowsTheWindDriftTablesCells) {
  for (const UnitSet* units : {&YardInch, &MetreMm, &FootCm}) {
    UseUnits(*units);
    const auto table = WindDriftTableCells();
    for (int64_t kind : {7, 8}) {
      for (const DriftOptionCase& c : kDriftOptions) {
        SCOPED_TRACE(std::string(units->name) + " kind " + std::to_string(kind) + " option " +
                     std::to_string(c.option));
        const auto aux = AuxCells(kind, c.option, 0);
        size_t compared = 0;
        for (const auto& [range, cells] : table) {
          const auto it = aux.find(range);
          if (it == aux.end()) continue;
          const std::string& expected = cells.at(c.column);
          if (c.option == 0 && units->length != 0) {
            // both cells round the same drift: half a unit of the last decimal of each
            const double tolerance = (units->length == 1 ? 0.05 : 0.5) + 0.005;
            EXPECT_NEAR(ParseReal(it->second), ParseReal(expected), tolerance) << "at " << range;
            EXPECT_FALSE(ParseReal(it->second) > 0 && ParseReal(expected) < 0) << "at " << range;
          } else {
            EXPECT_EQ(it->second, expected) << "at " << range;
          }
          ++compared;
        }
        EXPECT_GE(compared, 4u);
        if (units->range != 1) continue;
        for (int i = 0; i < 4; ++i) EXPECT_EQ(aux.at(std::to_string(50 * (i + 1))), c.at50_100_150_200[i]);
      }
    }
  }
}

// With the spin drift shown every option adds it to the wind drift as the length does:
// at each range an angle or a click count scales with the length shown, the same sign
// and the same share of spin. The left-hand twist drifts the shot further left.
TEST_F(AuxWindDriftTest, SpinDriftAddsInEveryOptionAsInTheLength) {
  const auto table = WindDriftTableCells();
  for (int64_t kind : {7, 8}) {
    const auto withSpin = AuxCells(kind, 0, 1);
    EXPECT_EQ(withSpin.at("200"), "-9.91");  // -8.35 wind, -1.56 spin
    for (const DriftOptionCase& c : kDriftOptions) {
      SCOPED_TRACE("kind " + std::to_string(kind) + " option " + std::to_string(c.option));
      const auto aux = AuxCells(kind, c.option, 1);
      for (const char* range : {"100", "150", "200"}) {
        const double windOnly = ParseReal(table.at(range).at(0)), total = ParseReal(withSpin.at(range));
        ASSERT_LT(total, windOnly - 0.2) << range;
        const double expected = ParseReal(table.at(range).at(c.column)) * total / windOnly;
        // the rounding of the cells: half a click, or a few hundredths
        EXPECT_NEAR(ParseReal(aux.at(range)), expected, c.option == 4 ? 1.0 : 0.02) << "at " << range;
        EXPECT_LT(ParseReal(aux.at(range)), ParseReal(table.at(range).at(c.column))) << "at " << range;
      }
    }
  }
}

}  // namespace
