// The report as text: its frame, each section's values, the markers of the engine
// printed as "N/A", and the range table's row order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/accessors.h"
#include "engine/drag.h"
#include "engine/state.h"
#include "engine/trajectory.h"
#include "panels/tables/text_cells.h"
#include "tests/panels/summary/summary_fixture.h"

namespace {

// Character position (from 0) of the first " = " in a line, -1 when none.
int64_t EqualsColumn(const std::string& line) {
  // Counts characters, not bytes, up to the first " = ", so labels holding "²", "°" or "―" are
  // measured as they appear on screen; a label padded to 27 characters gives 27.
  const size_t at = line.find(" = ");
  return at == std::string::npos ? -1 : Utf8Length(line.substr(0, at));
}

// The labels of the range table's rows, in order.
std::vector<std::string> RangeTableLabels(const std::vector<std::string>& lines) {
  // Rule lines are recognised by a run of "――――"; the report's third rule opens the range table,
  // and the rule that closes the table raises the count to 4, so later lines are never collected.
  std::vector<std::string> labels;
  int rules = 0;
  for (const std::string& line : lines) {
    if (line.find("――――") != std::string::npos) {
      ++rules;
      continue;
    }
    // The label is the first 22 characters, trimmed; a row whose label is cut at 22 still matches
    // only that trimmed text.
    if (rules == 3) labels.push_back(TrimSpaces(Utf8Left(line, 22)));  // after the table's first rule
  }
  return labels;
}

// The range table's row with that label.
std::string RangeRow(const std::vector<std::string>& lines, const std::string& label) {
  // Same rule counting as RangeTableLabels, but a rule line is also tested; it never matches
  // because its trimmed text is not a label.
  int rules = 0;
  for (const std::string& line : lines) {
    if (line.find("――――") != std::string::npos) ++rules;
    if (rules == 3 && TrimSpaces(Utf8Left(line, 22)) == label) return line;
  }
  // An empty string means the table has no row with that label.
  return "";
}

// Cell i (0 = range) of a range-table row: 20 label characters, then cells of 10.
std::string RangeCell(const std::string& row, int i) { return TrimSpaces(Utf8Mid(row, 20 + 10 * i, 10)); }

// Counts every byte after the first '.', so callers pass a bare number: "0.0195" gives 4, "± 1.2"
// gives 1, "12" gives 0.
int Decimals(const std::string& number) {
  const size_t dot = number.find('.');
  return dot == std::string::npos ? 0 : static_cast<int>(number.size() - dot - 1);
}

}  // namespace

// ---- Frame --------------------------------------------------------------------

TEST_F(SummaryTest, FrameOpensWithTheTitleAndEndsWithOneSpace) {
  // Both the verbose (1) and concise (0) formats must keep the same frame.
  for (uint8_t verbose : {1, 0}) {
    DisplayOptions.LongSummary = verbose;
    const std::vector<std::string> lines = Build();
    // Guarantees lines[0..2] and back() exist before they are read.
    ASSERT_GT(lines.size(), 10u);
    EXPECT_EQ(lines[0], "");
    EXPECT_EQ(lines[1], " TOLV V2.4.1 Physical, Input And Calculated Data Summary");
    EXPECT_EQ(lines[2], " (Summary Compiled 14/12/2026)");
    // The single-space last line is also why the loop below stops one line early.
    EXPECT_EQ(lines.back(), " ");
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
      // Each entry must be exactly one displayed line, with no embedded line break.
      EXPECT_EQ(lines[i].find_first_of("\r\n"), std::string::npos) << i;
      // every value line puts " = " in columns 28 to 30
      if (lines[i].size() > 30 && lines[i][0] == ' ' && EqualsColumn(lines[i]) >= 0 &&
          TrimSpaces(Utf8Left(lines[i], 27)) != "") {
        // The guard skips continuation lines, whose first 27 characters are spaces, and lines of
        // 30 characters or fewer; any other line with " = " must hold its label in characters 0 to
        // 26.
        EXPECT_EQ(EqualsColumn(lines[i]), 27) << lines[i];
      }
    }
  }
}

TEST_F(SummaryTest, LinesAreTrimmedExceptThoseEndingInANameAndTheLast) {
  SummaryFacts facts = FakeFacts();
  // Both names end in a space before ".dat"; the expectations below show the extension dropped and
  // the trailing space kept.
  facts.setupFiles = {"Spare .dat"};
  ::Setup.setupFileName = "My Rifle .dat";
  const std::vector<std::string> lines = Build(facts);
  // A file-list entry is indented 30 spaces and keeps its trailing space instead of being trimmed.
  EXPECT_NE(IndexOf(lines, std::string(30, ' ') + "Spare "), -1);
  EXPECT_EQ(ValueOf(lines, "   Current Data File"), "My Rifle ");
  const int heading = IndexOf(lines, "   Of Available Files:");
  ASSERT_NE(heading, -1);
  EXPECT_EQ(lines[heading + 2], "");  // the list's closing line, 72 spaces trimmed
  // The name inside the parentheses keeps its inner trailing space too.
  EXPECT_EQ(LineStarting(lines, "  Start up time:"), PadTo27("  Start up time:") + " = 1.873 sec (My Rifle )");
}

TEST_F(SummaryTest, PopupFormatItemNamesTheOtherFormat) {
  struct Case {
    uint8_t longSummary;
    const char* text;
  };
  // The item names the format a click would switch to: verbose (1) offers "Concise Format",
  // concise (0) offers "Verbose Format".
  for (const Case& c : {Case{1, "Concise Format"}, Case{0, "Verbose Format"}}) {
    DisplayOptions.LongSummary = c.longSummary;
    const std::vector<TablesMenuEntry> entries = SummaryMenuEntries();
    ASSERT_GE(entries.size(), 3u);
    EXPECT_EQ(entries[0].text, "Summary:");
    EXPECT_EQ(entries[0].id, -1);
    // Entry 2 is the format toggle; its id stays 854 in both formats.
    EXPECT_EQ(entries[2].id, 854);
    EXPECT_EQ(entries[2].text, c.text);
  }
  std::vector<int> ids;
  std::vector<std::string> subs;
  // Only plain items give ids, in menu order; sub-menu openers give their titles instead, and the
  // "Summary:" heading counts as an item with id -1.
  for (const TablesMenuEntry& e : SummaryMenuEntries()) {
    if (e.kind == TablesMenuItem) ids.push_back(e.id);
    if (e.kind == TablesMenuBeginSub) subs.push_back(e.text);
  }
  EXPECT_EQ(ids, (std::vector<int>{-1, 854, 884, 885, 886, 888, 889, 890, 891, 892, 893, 880, 881, 882, 852, 853}));
  EXPECT_EQ(subs, (std::vector<std::string>{"Horizontal Unit:", "Vertical Unit:", "Velocity Unit:", "Momentum Unit:"}));
}

TEST_F(SummaryTest, BuildingChangesNoResult) {
  // Snapshots of trajectory, setup, one envelope cell and a marked reticle file name, so any write
  // made while building shows up as a difference.
  const TrajectoryResults before = Traj;
  const SetupState setup = ::Setup;
  const float envelope = Derived.RangeEnvelope[30][0];
  ReticleLibrary.FileList[0][0] = "kept.txt";
  Build();
  // Gathering facts is run as well, since it feeds Build and could also touch shared state.
  GatherSummaryFacts(true);
  EXPECT_EQ(Traj.MaxValidRange, before.MaxValidRange);
  EXPECT_EQ(Traj.FarZeroRange, before.FarZeroRange);
  EXPECT_EQ(Traj.TrajPoI[100], before.TrajPoI[100]);
  EXPECT_EQ(::Setup.IZ, setup.IZ);
  EXPECT_EQ(::Setup.MAG, setup.MAG);
  EXPECT_EQ(Derived.RangeEnvelope[30][0], envelope);
  EXPECT_EQ(ReticleLibrary.FileList[0][0], "kept.txt");
}

// ---- System and performance -----------------------------------------------------

TEST_F(SummaryTest, ConciseSystemKeepsPathsAndDropsListsCountsAndTimings) {
  DisplayOptions.LongSummary = 0;
  // The concise format drops lists, counts and timings but keeps every path.
  const std::vector<std::string> lines = Build();
  for (const char* gone : {"   Of Available Files:", "   Of Available Reticles:", "   #Records", "   PojectilesDB Backup",
                           "  Performance:", "  Start up time:", "  Calculation Times:", "   With Hardware:",
                           " Interior Ballistics:", "  LoS/LoD incidence"})
    EXPECT_EQ(LineStarting(lines, gone), "") << gone;
  for (const char* kept : {"  Preferences Path", "   Current Data File", "   Available Reticles", "   Current Reticle ",
                           "  PojectilesDB Path", "   PojectilesDB File", "   HowTo File"})
    EXPECT_NE(ValueOf(lines, kept), "") << kept;
  const int algorithm = IndexOf(lines, " Trajectory Algorithm:");
  ASSERT_NE(algorithm, -1);
  // The algorithm block is its heading, one line, then "variable resolution." indented 30 spaces;
  // a blank line follows, and the Projectile heading comes straight after because the concise
  // format prints no interior ballistics between them.
  EXPECT_EQ(lines[algorithm + 2], std::string(30, ' ') + "variable resolution.");
  EXPECT_EQ(lines[algorithm + 3], "");
  EXPECT_EQ(lines[algorithm + 4], " Projectile:");
  const int barrel = IndexOf(lines, " Barrel:");
  // The barrel block spans its heading and five lines before the Environment heading.
  EXPECT_EQ(lines[barrel + 6], " Environment:");
}

TEST_F(SummaryTest, SystemCountsAndNames) {
  const std::vector<std::string> lines = Build();
  EXPECT_EQ(ValueOf(lines, "   Available Reticles"), "0 (of 25 max.)");
  EXPECT_EQ(ValueOf(lines, "   Current Data File"), "177 Airgun");
  EXPECT_EQ(ValueOf(lines, "   0.25\"  (0.241 - 0.26)"), "27");
  EXPECT_EQ(ValueOf(lines, "   #Records"), "243 (of 400 max.)");
  EXPECT_EQ(ValueOf(lines, " #Runs"), "42");
  EXPECT_EQ(LineStarting(lines, " Internet:"), PadTo27(" Internet:") + " = Not Connected");
  // Setting the library's count changes the first number from 0 to 3 while the maximum stays 25.
  ReticleLibrary.ReticleCount = 25;
  SummaryFacts facts = FakeFacts();
  facts.internetConnected = true;
  const std::vector<std::string> more = Build(facts);
  EXPECT_EQ(ValueOf(more, "   Available Reticles"), "3 (of 25 max.)");
  EXPECT_EQ(LineStarting(more, " Internet:"), SummaryInternetLine(true));
  EXPECT_EQ(SummaryInternetLine(true), PadTo27(" Internet:") + " = Connected");
  // an empty folder gives the heading and the blank line alone
  facts.reticleImages.clear();
  const std::vector<std::string> empty = Build(facts);
  const int heading = IndexOf(empty, "   Of Available Reticles:");
  ASSERT_NE(heading, -1);
  EXPECT_EQ(empty[heading + 1], "");
  // rfind(..., 0) == 0 is a starts-with test: the PojectilesDB Path line follows at once.
  EXPECT_EQ(empty[heading + 2].rfind("  PojectilesDB Path", 0), 0u);
}

TEST_F(SummaryTest, TimingsSayNAWhereNothingRan) {
  struct Case {
    int slot;
    int64_t ms;
    const char* label;
    const char* text;
  };
  // A zero time reads "N/A" for slots 4 and 5 and "N/A (Disabled)" for slot 10, while slot 1 still
  // prints "0 ms."; each case starts from fresh facts, so only one slot differs.
  const Case cases[] = {
      {4, 0, "     Optimum Windage", "N/A"},     {4, 17, "     Optimum Windage", "17 ms."},
      {5, 0, "     Cg calculation", "N/A"},      {5, 250, "     Cg calculation", "250 ms."},
      {10, 0, "     Version Check", "N/A (Disabled)"}, {10, 1420, "     Version Check", "1420 ms."},
      {1, 0, "   Trajectory", "0 ms."},
  };
  for (const Case& c : cases) {
    SummaryFacts facts = FakeFacts();
    facts.timings[c.slot] = c.ms;
    EXPECT_EQ(ValueOf(Build(facts), c.label), c.text) << c.label << " " << c.ms;
  }
}

TEST_F(SummaryTest, HardwareLines) {
  SummaryFacts facts = FakeFacts();
  // Leading spaces in the processor name are trimmed in the printed value.
  facts.processorName = "   Unknown CPU";
  const std::vector<std::string> lines = Build(facts);
  EXPECT_EQ(ValueOf(lines, "    Processor"), "Unknown CPU");
  EXPECT_EQ(ValueOf(lines, "    Thread Count"), "8");
  EXPECT_EQ(ValueOf(lines, "    Installed RAM"), "15.6 GB");
  EXPECT_EQ(ValueOf(lines, "    Computer Name"), "range-pc");
}

class PerformanceTest : public SummaryTest {
 protected:
  // The cells of a Performance row: range, timeslice, horizontal, vertical.
  std::vector<std::string> Row(const std::vector<std::string>& lines, const std::string& label) {
    // A row is found by its label padded to 21 characters; no match gives an empty vector, which
    // the callers' size checks catch.
    const std::string line = LineStarting(lines, PadRight21(label));
    if (line.empty()) return {};
    std::vector<std::string> cells;
    // Cell i spans characters 21 + 12·i to 32 + 12·i: range 21..32, timeslice 33..44, horizontal
    // 45..56, vertical 57..68.
    for (int i = 0; i < 4; ++i) cells.push_back(TrimSpaces(Utf8Mid(line, 21 + 12 * i, 12)));
    return cells;
  }
  // Pads by byte count, which matches characters only for the ASCII labels passed here.
  static std::string PadRight21(const std::string& label) {
    std::string s = label;
    while (s.size() < 21) s += ' ';
    return s;
  }
};

TEST_F(PerformanceTest, StepIndexIsHeldInsideTheSolution) {
  const int64_t last = Traj.MaxValidRange;
  struct Case {
    float losLod;
    const char* why;
  };
  // the "never crossed" marker, a crossing behind the muzzle, one past the last yard
  for (const Case c : {Case{kSearchFailed, "marker"}, Case{-40.0f, "negative"},
                       Case{static_cast<float>(last) + 500.0f, "past the end"}}) {
    Traj.LosLodRange = c.losLod;
    const std::vector<std::string> row = Row(Build(), "   LoS/LoD incidence");
    ASSERT_EQ(row.size(), 4u) << c.why;
    // The marker blanks all four cells and the summary's own LoS/LoD value.
    if (c.losLod == kSearchFailed) {
      EXPECT_EQ(row, (std::vector<std::string>{"N/A", "N/A", "N/A", "N/A"}));
      EXPECT_EQ(ValueOf(Build(), "  LoS/LoD incidence"), "N/A");
    } else {
      // A range behind the muzzle must read step 0 and one past the end must read the last valid
      // step, so neither indexes outside the step arrays.
      const int64_t k = c.losLod < 0 ? 0 : last;
      EXPECT_EQ(row[0], FormatReal(c.losLod, 1)) << c.why;
      EXPECT_EQ(row[1], FormatReal(Traj.TrajTimeStepMs[k], 4)) << c.why;
      // The horizontal cell is half the step length, in inches, with 3 decimals.
      EXPECT_EQ(row[2], "± " + FormatReal(Traj.TrajStepInches[k] / 2.0f, 3)) << c.why;
    }
  }
}

TEST_F(PerformanceTest, ResolutionsFollowTheLengthUnit) {
  const std::vector<std::string> inch = Row(Build(), "   Maximum Valid");
  // StateSH 2 switches the length unit to mm, as the heading checked below shows.
  Units.StateSH = 2;
  const std::vector<std::string> lines = Build();
  const std::vector<std::string> mm = Row(lines, "   Maximum Valid");
  ASSERT_EQ(inch.size(), 4u);
  ASSERT_EQ(mm.size(), 4u);
  EXPECT_NE(LineStarting(lines, std::string(20, ' ') + "       (Yard)       (ms.)        (mm)        (mm)"), "");
  for (int i : {2, 3}) {
    EXPECT_EQ(Decimals(mm[i]), 1);
    EXPECT_EQ(Decimals(inch[i]), 3);
    // substr(3) skips "±", two bytes in UTF-8, and the space after it.
    const double in = ParseReal(inch[i].substr(3));  // after "± "
    // The tolerance allows 0.05 mm for the mm cell's rounding plus 25.4 × 0.0005 for the inch
    // cell's rounding at 3 decimals.
    EXPECT_NEAR(ParseReal(mm[i].substr(3)), in * 25.4, 0.05 + 25.4 * 0.0005) << i;
  }
  // At the muzzle both resolutions are zero and the timeslice comes from step 0.
  EXPECT_EQ(Row(lines, "   Muzzle"), (std::vector<std::string>{"0.0", FormatReal(Traj.TrajTimeStepMs[0], 4), "± 0.0", "± 0.0"}));
}

TEST_F(PerformanceTest, MaximumValidRowIsCentredOnTheYardBefore) {
  const int64_t n = Traj.MaxValidRange;
  // The step is in inches; s / 36 turns half of it into yards.
  const double s = Traj.TrajStepInches[n];
  const double c = static_cast<double>(n - 1);
  // The vertical cell is half the PoI change across one step centred on the yard before the last;
  // with n = 300 and s = 18, PoI is taken at 298.5 and 299.5 yards.
  const double expected = std::fabs(PoIAt(static_cast<float>(c + s / 36)) - PoIAt(static_cast<float>(c - s / 36))) / 2;
  EXPECT_EQ(Row(Build(), "   Maximum Valid")[3], "± " + FormatReal(static_cast<float>(expected), 3));
  // without a trajectory the centre stays at the muzzle
  Traj.MaxValidRange = 0;
  EXPECT_EQ(Row(Build(), "   Maximum Valid").size(), 4u);
}

// ---- Projectile, scope, rifle, barrel, interior ballistics -------------------------

TEST_F(SummaryTest, BarrelGeometry) {
  struct Case {
    float cal, bl;
    const char* area;
    const char* volume;
  };
  // Area is π·(cal/2)²: 0.177 in gives 0.0246 in², shown 0.025, and 0.159 cm²; volume is area ×
  // length, 0.0246 × 12 = 0.295 in³ = 4.839 cm³.
  const Case cases[] = {{0.177f, 12.0f, "0.025 in² = 0.159 cm²", "0.295 in³ = 4.839 cm³"},
                        {0.22f, 18.0f, "0.038 in² = 0.245 cm²", "0.684 in³ = 11.213 cm³"}};
  for (const Case& c : cases) {
    ::Setup.CAL = c.cal;
    ::Setup.BL = c.bl;
    const std::vector<std::string> lines = Build();
    EXPECT_EQ(ValueOf(lines, "  Cross Sectional Area"), c.area) << c.cal;
    EXPECT_EQ(ValueOf(lines, "  Volume"), c.volume) << c.cal;
  }
}

TEST_F(SummaryTest, InteriorBallistics) {
  ::Setup.BL = 12.0f;
  ::Setup.MV = 800.0f;
  // Barrel time assumes a mean speed of half the muzzle speed: 1 ft at 400 ft/s is 0.0025 s.
  EXPECT_FLOAT_EQ(BarrelTime(), 0.0025f);
  // Mean acceleration is MV / time: 800 / 0.0025 = 320000 ft/s², which the summary shows as 9945.9
  // g.
  EXPECT_FLOAT_EQ(MeanAcceleration(), 320000.0f);
  const std::vector<std::string> lines = Build();
  EXPECT_EQ(ValueOf(lines, "  Barrel Time"), "2.50 ms.");
  EXPECT_EQ(ValueOf(lines, "  Mean Acceleration"), "320000 Ft/s² = 9945.9 g");
  EXPECT_EQ(ValueOf(lines, "  Length"), "12.0 in = 30.5 cm");
  // 1 ft.lbf/s = 1.3558 W; a horsepower here is 745.9 W
  EXPECT_EQ(FormatReal(MeanPower(745.9f / 1.3558179483314003f * 0.0025f) * 1.3558179483314003 / 745.9, 2), "1.00");
}

TEST_F(SummaryTest, ProjectileLines) {
  struct Case {
    int64_t weightUnit;
    const char* label;
    const char* value;
  };
  // Unit 0 prints "Weight" in grains, unit 1 prints "Mass" in grams: 8.44 gr is 0.547 g.
  for (const Case& c : {Case{0, "  Weight", "8.44 Grain"}, Case{1, "  Mass", "0.547 Gram"}}) {
    Units.StateWT = c.weightUnit;
    const std::vector<std::string> lines = Build();
    EXPECT_EQ(ValueOf(lines, c.label), c.value);
  }
  Units.StateWT = 0;
  // One extra-decimals step adds two decimals: the coefficient goes from 4 to 6 ("0.0195" to
  // "0.019500").
  PanelState.ExtraDecimals = 1;
  EXPECT_EQ(Decimals(ValueOf(Build(), "  Form Factor")), 6);
  EXPECT_EQ(ValueOf(Build(), "  Ballistic Coefficient"), "0.019500 Lbf/in²");
  PanelState.ExtraDecimals = 0;
  EXPECT_EQ(ValueOf(Build(), "  Ballistic Coefficient"), "0.0195 Lbf/in²");
}

TEST_F(SummaryTest, DescriptionBreaksAtTheMarker) {
  const int64_t law = ::Setup.CURVE;
  // Text before "  - " becomes the Drag Law value, the rest the Description.
  Drag.DragLawDescriptions[law] = "GA2  - one line only";
  std::vector<std::string> lines = Build();
  EXPECT_EQ(ValueOf(lines, "  Drag Law"), "GA2");
  EXPECT_EQ(ValueOf(lines, "  Description"), "one line only");
  const int at = IndexOf(lines, LineStarting(lines, PadTo27("  Description")));
  // Without a break the next line is Sectional Density.
  EXPECT_EQ(lines[at + 1], PadTo27("  Sectional Density") + " = " + ValueOf(lines, "  Sectional Density"));

  // The \x01 byte splits the description; the second part goes on its own line, indented 30
  // spaces.
  Drag.DragLawDescriptions[law] = "GA2  - first part\x01second part";
  lines = Build();
  EXPECT_EQ(ValueOf(lines, "  Description"), "first part");
  const int first = IndexOf(lines, LineStarting(lines, PadTo27("  Description")));
  EXPECT_EQ(lines[first + 1], std::string(30, ' ') + "second part");
}

TEST_F(SummaryTest, ScopeLines) {
  struct Case {
    int64_t mode;
    float mag, cmag;
    const char* type;
    const char* ratio;
  };
  // The SFP ratio is MAG / CMAG, 16 / 10 = "1.60 to 1.00"; FFP has no ratio and prints "N/A".
  const Case cases[] = {{0, 16.0f, 10.0f, "Second Focal Plane (SFP)", "1.60 to 1.00"},
                        {1, 16.0f, 10.0f, "First Focal Plane (FFP)", "N/A"},
                        {2, 6.0f, 6.0f, "Fixed Magnification", "1.00 to 1.00"}};
  for (const Case& c : cases) {
    ::Setup.ScopeMode = c.mode;
    ::Setup.MAG = c.mag;
    ::Setup.CMAG = c.cmag;
    const std::vector<std::string> lines = Build();
    EXPECT_EQ(ValueOf(lines, "  Scope Type"), c.type);
    EXPECT_EQ(ValueOf(lines, "  Mag Ratio"), c.ratio);
  }
  EXPECT_EQ(ValueOf(Build(), "  Click Size"), "4.0000 c/MoA");
}

// ---- Environment, wind, trajectory, maximum range ----------------------------------

TEST_F(SummaryTest, TemperatureInEachUnit) {
  Cond.TMP = 20.0f;
  // Unit indices 0 to 3 are °C, °F, °K and °R, in that order.
  const char* expected[] = {"20.0 °C", "68.0 °F", "293.1 °K", "527.7 °R"};
  for (int unit = 0; unit < 4; ++unit) {
    Units.StateTMP = unit;
    EXPECT_EQ(ValueOf(Build(), "  Ambient Temperature"), expected[unit]) << unit;
  }
}

TEST_F(SummaryTest, AirDensityAndIcaoCorrection) {
  // 15 °C, 29.92 inHg and dry air are the standard conditions, so the correction prints exactly 1
  // with six decimals.
  Cond.TMP = 15.0f;
  Cond.PRES = 29.92f;
  Cond.HUMID = 0.0f;
  const std::vector<std::string> lines = Build();
  EXPECT_EQ(ValueOf(lines, "  ICAO Correction"), "1.000000");
  EXPECT_EQ(ValueOf(lines, "  Relative Humidity"), "0%");
}

TEST_F(SummaryTest, PressuresKeepTheirOwnUnits) {
  Units.StatePRES = 0;
  // The ambient and sea-level pressures each keep their own unit index: InHg for one, mBar for the
  // other.
  Units.StateMSLP = 2;
  Cond.PRES = 29.5f;
  Cond.MSLP = 30.0f;
  Cond.ALT = 1000.0f;
  // Altitude unit 1 is metres: 1000 ft × 0.3048 = 304.8, shown as 305.
  Units.StateALT = 1;
  const std::vector<std::string> lines = Build();
  EXPECT_EQ(ValueOf(lines, "  Ambient Pressure"), "29.50 InHg");
  EXPECT_EQ(ValueOf(lines, "  MSLP Pressure"), "1015.96 mBar");
  EXPECT_EQ(ValueOf(lines, "  Elevation    "), "305 Metre");
}

TEST_F(SummaryTest, WindVectors) {
  struct Case {
    int64_t angle;
    const char* cross;
    const char* head;
    const char* vector;
  };
  ::Setup.MV = 783.0f;
  Cond.WS = 5.0f;
  // At 90° all wind is crosswind, at 270° it is negative, at 0° it is all headwind; 5 mph is 7.33
  // ft/s, and atan(7.33 / 783) ≈ 0.00937 rad ≈ 32.196 MoA.
  const Case cases[] = {{90, "5.0 MPH", "0.0 MPH", "32.196 MoA"},
                        {270, "-5.0 MPH", "0.0 MPH", "-32.196 MoA"},
                        {0, "0.0 MPH", "5.0 MPH", "0.000 MoA"}};
  for (const Case& c : cases) {
    Cond.WA = c.angle;
    const std::vector<std::string> lines = Build();
    EXPECT_EQ(ValueOf(lines, "  Crosswind Vector"), c.cross) << c.angle;
    EXPECT_EQ(ValueOf(lines, "  Headwind Vector"), c.head) << c.angle;
    EXPECT_EQ(ValueOf(lines, "  Vector Angle (muzzle)"), c.vector) << c.angle;
  }
}

TEST_F(SummaryTest, TargetLinesInRangeOrder) {
  struct Case {
    float target, reticle;
    std::vector<std::string> order;
  };
  const std::string T = "  Target Range", A = "  Target Impact Angle", R = "  Reticle Range";
  // The three lines follow Far PBR in range order; a target equal to the reticle range comes
  // before the reticle line.
  const Case cases[] = {{50.0f, 40.0f, {R, T, A}}, {40.0f, 40.0f, {T, A, R}}, {30.0f, 40.0f, {T, A, R}}};
  for (const Case& c : cases) {
    ::Setup.TR = c.target;
    Traj.ReticleRange = c.reticle;
    const std::vector<std::string> lines = Build();
    const int far = IndexOf(lines, LineStarting(lines, PadTo27("  Far PBR")));
    ASSERT_NE(far, -1);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(lines[far + 1 + i].substr(0, 27), PadTo27(c.order[i])) << c.target;
  }
}

TEST_F(SummaryTest, RangesFollowTheRangeUnitAndMarkersReadNA) {
  Units.StateTR = 0;
  std::vector<std::string> lines = Build();
  // StateTR 0 shows ranges in feet, three per yard.
  EXPECT_EQ(ValueOf(lines, "  Far PBR"), FormatReal(Traj.FarPbr * 3.0f, 1) + " Foot");
  EXPECT_NE(ValueOf(lines, "  Apogee").find(" @ " + FormatReal(Traj.ApogeeRange * 3.0f, 1) + " Foot"),
            std::string::npos);
  Units.StateTR = 1;
  // Both markers must print "N/A", not their numeric values.
  Traj.LosLodRange = kSearchFailed;
  Traj.ApogeeHeight = kApogeeNotFound;
  lines = Build();
  EXPECT_EQ(ValueOf(lines, "  LoS/LoD incidence"), "N/A");
  EXPECT_EQ(ValueOf(lines, "  Apogee"), "N/A");
}

TEST_F(SummaryTest, MaximumRangeAngleEndsTheFirstRise) {
  struct Case {
    const char* why;
    // Envelope row i is the range at i degrees; the angle chosen is where the first rise ends, and
    // the first case shows the search stops at 50° even while rows keep rising.
    int riseUntil;  // rows 0..riseUntil rise, later rows fall
    const char* angle;
  };
  const Case cases[] = {{"still rising at 50", 90, "50"}, {"flat at row 1", 0, "0"}, {"peak at 35", 35, "35"}};
  for (const Case& c : cases) {
    for (int i = 0; i <= 90; ++i)
      Derived.RangeEnvelope[i][0] = i <= c.riseUntil ? 10.0f * static_cast<float>(i) : 1.0f;
    // Row 1 would otherwise be 1.0, above row 0's 0.0, and so a rise; setting it to 0 makes the
    // curve flat from the start.
    if (c.riseUntil == 0) Derived.RangeEnvelope[1][0] = 0.0f;
    Derived.RangeEnvelope[90][1] = 100.0f;
    const std::vector<std::string> lines = Build();
    EXPECT_EQ(ValueOf(lines, "  Angle for Max. Range"), std::string(c.angle) + "°") << c.why;
    // The range is 10 yards per degree; a 35° peak gives 350 yd = 1050 ft = 320 m.
    const double range = 10.0 * ParseReal(c.angle);
    EXPECT_EQ(ValueOf(lines, std::string("  Maximum Range  (@ ") + c.angle + "°)"),
              FormatReal(range * 3, 0) + " Foot = " + FormatReal(range, 0) + " Yard = " +
                  FormatReal(static_cast<float>(range * 0.9144), 0) + " Metre")
        << c.why;
    // The height comes from row 90's second column: 100 yd = 300 ft = 91 m.
    EXPECT_EQ(ValueOf(lines, "  Maximum Height (@ 90°)"), "300 Foot = 100 Yard = 91 Metre");
  }
}

// ---- Range table ----------------------------------------------------------------------

class RangeTableTest : public SummaryTest {
 protected:
  // Landmarks at known ranges; the target set by each case.
  void Landmarks(float nearPbr, float nearZero, float peak, float apogee, float farZero, float farPbr, float reticle,
                 int64_t maxValid) {
    Traj.NearPbr = nearPbr;
    Traj.NearZeroRange = nearZero;
    Traj.MoaPeakRange = peak;
    Traj.ApogeeRange = apogee;
    Traj.FarZeroRange = farZero;
    Traj.FarPbr = farPbr;
    Traj.ReticleRange = reticle;
    // The valid range can only be lowered here, never raised past what the fixture computed.
    Traj.MaxValidRange = std::min(maxValid, Traj.MaxValidRange);
  }
};

TEST_F(RangeTableTest, TargetRowPlacement) {
  const std::string M = "Muzzle", NP = "Near PBR", NZ = "Near Zero Range", P = "MoAPeak", A = "Apogee",
                    FZ = "Far Zero Range", R = "Reticle Range", FP = "Far PBR", T = "Target Range",
                    MV = "Maximum Valid Range";
  struct Case {
    const char* why;
    float target, reticle;
    std::vector<std::string> order;
  };
  // The expected lists also fix ties: a target equal to the far zero or far PBR comes before that
  // row, one equal to the reticle range or the muzzle comes after it; the reticle row itself moves
  // by its own range.
  const Case cases[] = {
      {"at the far zero, far PBR and reticle beyond", 30.0f, 40.0f, {M, NP, NZ, P, A, T, FZ, FP, R, MV}},
      {"between near PBR and near zero", 15.0f, 40.0f, {M, NP, T, NZ, P, A, FZ, FP, R, MV}},
      {"beyond far PBR and reticle", 60.0f, 40.0f, {M, NP, NZ, P, A, FZ, FP, R, T, MV}},
      {"reticle below, far PBR above", 33.0f, 32.0f, {M, NP, NZ, P, A, FZ, R, T, FP, MV}},
      {"equal to the lower of far PBR and reticle", 34.0f, 40.0f, {M, NP, NZ, P, A, FZ, T, FP, R, MV}},
      {"equal to the higher", 40.0f, 40.0f, {M, NP, NZ, P, A, FZ, FP, R, T, MV}},
      {"at the muzzle", 0.0f, 40.0f, {M, T, NP, NZ, P, A, FZ, FP, R, MV}},
  };
  for (const Case& c : cases) {
    Landmarks(14.0f, 17.0f, 23.0f, 24.0f, 30.0f, 34.0f, c.reticle, 300);
    ::Setup.TR = c.target;
    EXPECT_EQ(RangeTableLabels(Build()), c.order) << c.why;
  }
  // a trajectory that ends before the target: the target still stands among the fixed rows
  Landmarks(14.0f, 17.0f, 23.0f, 24.0f, 30.0f, 34.0f, 40.0f, 300);
  // Set after Landmarks so the valid range ends at 25, before the 33-yard target.
  Traj.MaxValidRange = 25;
  ::Setup.TR = 33.0f;
  Traj.FarPbr = 34.0f;
  EXPECT_EQ(RangeTableLabels(Build()), (std::vector<std::string>{M, NP, NZ, P, A, FZ, T, FP, R, MV}));
}

TEST_F(RangeTableTest, MomentumUnits) {
  struct Case {
    int64_t unit;
    const char* heading;
    int decimals;
    double factor;
  };
  // Grainf.s is lbf.s × 7000 with 1 decimal; N.s is lbf.s × 4.4482217 with 4 decimals.
  const Case cases[] = {{0, "(Lbf.s)", 4, 1.0}, {1, "(Grainf.s)", 1, 7000.0}, {2, "(N.s)", 4, 4.4482217}};
  for (const Case& c : cases) {
    PlotOptions.UseMomentumUnit = c.unit;
    const std::vector<std::string> lines = Build();
    const std::string heading = LineStarting(lines, std::string(20, ' ') + "    (Yard)");
    // Cell 4 starts at character 60 (20 + 10 × 4), both in the heading and in each row.
    EXPECT_EQ(TrimSpaces(Utf8Mid(heading, 60, 10)), c.heading);
    const std::string cell = RangeCell(RangeRow(lines, "Target Range"), 4);
    EXPECT_EQ(Decimals(cell), c.decimals) << c.heading;
    const double lbfs = MomentumLbfS(VelocityAt(::Setup.TR), ::Setup.WT);
    // The factor is cast to float so the expected value matches float arithmetic.
    EXPECT_EQ(cell, FormatReal(static_cast<float>(lbfs * static_cast<float>(c.factor)), c.decimals));
  }
  PlotOptions.UseMomentumUnit = 1;
  // Untrimmed, "(Grainf.s)" fills all ten characters of its cell.
  EXPECT_EQ(Utf8Mid(LineStarting(Build(), std::string(20, ' ') + "    (Yard)"), 60, 10), "(Grainf.s)");
}

TEST_F(RangeTableTest, UnitsAndDecimals) {
  const std::string inchRow = RangeRow(Build(), "Target Range");
  // StateMV 2 shows velocity in Mach with 3 decimals; with StateSH 2 the PoI cell in mm has no
  // decimals.
  Units.StateMV = 2;
  Units.StateTR = 0;
  Units.StateSH = 2;
  const std::vector<std::string> lines = Build();
  const std::string row = RangeRow(lines, "Target Range");
  EXPECT_EQ(Decimals(RangeCell(row, 2)), 3);                       // Mach
  EXPECT_EQ(Decimals(RangeCell(row, 1)), 0);                       // mm
  EXPECT_EQ(RangeCell(row, 0), FormatReal(::Setup.TR * 3.0f, 1));    // Foot
  EXPECT_EQ(RangeCell(row, 5), RangeCell(inchRow, 5));             // the power factor stays
  // Inches show 2 decimals in the table; StateSH 1 (cm) shows 1.
  EXPECT_EQ(Decimals(RangeCell(inchRow, 1)), 2);
  Units.StateSH = 1;
  EXPECT_EQ(Decimals(RangeCell(RangeRow(Build(), "Target Range"), 1)), 1);
}

TEST_F(RangeTableTest, MuzzleFarZeroAndApogeeRows) {
  ::Setup.TR = Traj.FarZeroRange;
  const std::vector<std::string> lines = Build();
  const std::string muzzle = RangeRow(lines, "Muzzle");
  EXPECT_EQ(RangeCell(muzzle, 0), "0.0");
  EXPECT_EQ(RangeCell(muzzle, 1), FormatReal(PoIAt(0.0f), 2));
  EXPECT_EQ(RangeCell(muzzle, 2), FormatReal(::Setup.MV, 1));
  // At the far zero the PoI cell must not carry a minus sign.
  EXPECT_EQ(RangeCell(RangeRow(lines, "Far Zero Range"), 1).find('-'), std::string::npos);
  EXPECT_EQ(RangeCell(RangeRow(lines, "Apogee"), 1), FormatReal(::Setup.IZ / 2.0f, 2));
  const std::string last = RangeRow(lines, "Maximum Valid Range");
  // This last row uses its own layout: a 22-character label, then the range in 8 characters.
  EXPECT_EQ(Utf8Left(last, 22), "  Maximum Valid Range ");
  EXPECT_EQ(TrimSpaces(Utf8Mid(last, 22, 8)), FormatReal(static_cast<float>(Traj.MaxValidRange), 1));
  // The closing rule is 24 spaces and 56 "―" characters, just before the final " ".
  EXPECT_EQ(lines[lines.size() - 2], std::string(24, ' ') + PadRight("", 56, "―"));
}

TEST_F(RangeTableTest, MarkersReadNAInsteadOfCutNumbers) {
  Traj.ApogeeHeight = kApogeeNotFound;
  ::Setup.IZ = 2 * kApogeeNotFound;
  Traj.FarZeroRange = kSearchFailed;
  ::Setup.TR = 20.0f;
  const std::vector<std::string> lines = Build();
  EXPECT_EQ(RangeCell(RangeRow(lines, "Apogee"), 1), "N/A");
  const std::string far = RangeRow(lines, "Far Zero Range");
  // All six cells of the far-zero row read "N/A" when its search failed.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(RangeCell(far, i), "N/A") << i;
  EXPECT_EQ(ValueOf(lines, "  Far Zero Range"), "N/A");
  EXPECT_EQ(ValueOf(lines, "  C-C Impact Zone"), "N/A");
  // Scans every line, value lines and table cells alike, not only the cells checked above.
  for (const std::string& line : lines) EXPECT_EQ(line.find("1234567"), std::string::npos) << line;
}
