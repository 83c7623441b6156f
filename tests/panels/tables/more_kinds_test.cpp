// The table kinds that are not plain value-against-range tables (envelope, PBR, cant)
// and the inclined, reference-Cd and stringing tables, as text. Golden lines are for
// "177 Airgun.dat" (a .177 pellet at 783.4 ft/s on GA2, zeroed at 31.8 yd); when a
// change to the solver or to a table is intended, regenerate them by printing
// BuildKind(...).header / .body for the case, and check the changed cells by hand
// against the derived tables and accessors the other tests compare with.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "data/setup_file.h"
#include "engine/accessors.h"
#include "engine/atmosphere.h"
#include "engine/derived.h"
#include "engine/derived_tables.h"
#include "engine/drag.h"
#include "engine/scope.h"
#include "engine/timing.h"
#include "panels/tables/table_output.h"
#include "panels/tables/text_cells.h"
#include "tests/panels/tables/derived_kinds_fixture.h"

namespace {

// One golden case for a table kind. Header is matched whole and firstBody line by line through
// ExpectStart.
struct KindGolden {
  int64_t kind;
  bool metric;  // metres, mm, m/s (Mach for the reference Cd) instead of yards, inches, ft/s
  // The ExtraDecimals value the case is built with.
  int64_t extra;
  std::vector<std::string> header;
  std::vector<std::string> firstBody;  // the body lines after the blank first one
};

}  // namespace

TEST_F(DerivedKindsTest, GoldenLinesOfEachKindInBothUnitSystemsAndWithExtraDecimals) {
  // Every case below runs on the 177 Airgun values, which are applied once. BuildKind resets Units
  // to DefaultUnits for each case, so unit choices cannot carry over from one case to the next.
  Use177AirgunSetup();
  // In the cant cases, the crossing at 10.5 yd falls after the 10 row. In metres it falls at 9.6,
  // before the 10 row, which is why the metric lists show it third. The PBR metric zones step by 1
  // mm where the inch zones step by 0.10.
  const KindGolden cases[] = {
      {4, false, 0,
       {" Angle    MaxRange   MaxHeight  @ Range        Time",
        "   (°)      (Yard)      (Foot)   (Yard)       (sec)"},
       {"     0           0           0        0       0.000",
        "     5         255          30      171       2.719",
        "    10         291          81      209       4.371"}},
      {4, false, 1,
       {" Angle    MaxRange   MaxHeight  @ Range        Time",
        "   (°)      (Yard)      (Foot)   (Yard)       (sec)"},
       {"     0         0.0         0.0      0.0      0.0000",
        "     5       254.8        29.9    171.1      2.7189",
        "    10       290.7        80.6    208.7      4.3707"}},
      {4, true, 0,
       {" Angle    MaxRange   MaxHeight  @ Range        Time",
        "   (°)     (Metre)     (Metre)  (Metre)       (sec)"},
       {"     0           0           0        0       0.000",
        "     5         233           9      156       2.719",
        "    10         266          25      191       4.371"}},
      {4, true, 1,
       {" Angle    MaxRange   MaxHeight  @ Range        Time",
        "   (°)     (Metre)     (Metre)  (Metre)       (sec)"},
       {"     0         0.0         0.0      0.0      0.0000",
        "     5       233.0         9.1    156.5      2.7189",
        "    10       265.8        24.6    190.8      4.3707"}},
      {6, false, 0,
       {"  I.Zone     NPBR   NearZR   Apogee    FarZR     FPBR    PBR_Span",
        "  (Inch)   (Yard)   (Yard)   (Yard)   (Yard)   (Yard)      (Yard)"},
       {"    0.00     22.0     22.0     22.0     22.0     22.0         0.0",
        "    0.10     16.8     18.4     22.1     25.7     27.3        10.4",
        "    0.20     14.9     17.1     22.4     27.5     29.7        14.8"}},
      {6, false, 1,
       {"  I.Zone     NPBR   NearZR   Apogee    FarZR     FPBR    PBR_Span",
        "  (Inch)   (Yard)   (Yard)   (Yard)   (Yard)   (Yard)      (Yard)"},
       {"    0.00    22.00    22.00    22.00    22.00    22.00        0.00",
        "    0.10    16.84    18.42    22.08    25.69    27.26       10.42",
        "    0.20    14.93    17.14    22.38    27.51    29.68       14.75"}},
      {6, true, 0,
       {"  I.Zone     NPBR   NearZR   Apogee    FarZR     FPBR    PBR_Span",
        "    (mm)  (Metre)  (Metre)  (Metre)  (Metre)  (Metre)     (Metre)"},
       {"       0     20.1     20.1     20.1     20.1     20.1         0.0",
        "       1     17.1     17.9     20.0     22.1     23.0         6.0",
        "       2     15.9     17.2     20.1     23.1     24.3         8.4"}},
      {6, true, 1,
       {"  I.Zone     NPBR   NearZR   Apogee    FarZR     FPBR    PBR_Span",
        "    (mm)  (Metre)  (Metre)  (Metre)  (Metre)  (Metre)     (Metre)"},
       {"       0    20.12    20.12    20.12    20.12    20.12        0.00",
        "       1    17.05    17.95    20.02    22.07    23.01        5.95",
        "       2    15.90    17.15    20.12    23.06    24.33        8.43"}},
      {7, false, 0,
       {"     Range   ∆ Horiz    ∆ Vert  (@ 5° Cant)",
        "    (Yard)    (Inch)    (Inch)"},
       {"         0    -0.139     0.006",
        "         5    -0.073     0.003",
        "        10    -0.006     0.000",
        "      10.5     0.000     0.000 (approx. LoS/LoD incidence)"}},
      {7, false, 1,
       {"     Range   ∆ Horiz    ∆ Vert  (@ 5° Cant)",
        "    (Yard)    (Inch)    (Inch)"},
       {"       0.0   -0.1394    0.0061",
        "       5.0   -0.0728    0.0032",
        "      10.0   -0.0061    0.0003",
        "     10.46    0.0000    0.0000 (approx. LoS/LoD incidence)"}},
      {7, true, 0,
       {"     Range   ∆ Horiz    ∆ Vert  (@ 5° Cant)",
        "   (Metre)      (mm)      (mm)"},
       {"         0      -3.5       0.2",
        "         5      -1.7       0.1",
        "       9.6       0.0       0.0 (approx. LoS/LoD incidence)",
        "        10       0.2       0.0"}},
      {7, true, 1,
       {"     Range   ∆ Horiz    ∆ Vert  (@ 5° Cant)",
        "   (Metre)      (mm)      (mm)"},
       {"       0.0     -3.54      0.15",
        "       5.0     -1.69      0.07",
        "      9.57      0.00      0.00 (approx. LoS/LoD incidence)",
        "      10.0      0.16     -0.01"}},
      {5, false, 0,
       {" Range   PoI:30.0°     PoI:0°     △ PoI         PoI:10°    PoI:15°    PoI:20°    PoI:25°    PoI:30°    PoI:35°    PoI:40°    PoI:45°    PoI:50°",
        "(Yard)     (Inch)     (Inch)     (Inch)         (Inch)     (Inch)     (Inch)     (Inch)     (Inch)     (Inch)     (Inch)     (Inch)     (Inch)"},
       {"    0       -1.60      -1.60       0.00          -1.60      -1.60      -1.60      -1.60      -1.60      -1.60      -1.60      -1.60      -1.60",
        "    5       -0.89      -0.90       0.01          -0.90      -0.90      -0.90      -0.90      -0.89      -0.89      -0.89      -0.88      -0.88",
        "   10       -0.32      -0.36       0.04          -0.36      -0.35      -0.34      -0.33      -0.32      -0.31      -0.29      -0.28      -0.26"}},
      {5, false, 1,
       {" Range   PoI:30.0°     PoI:0°     △ PoI         PoI:10°    PoI:15°    PoI:20°    PoI:25°    PoI:30°    PoI:35°    PoI:40°    PoI:45°    PoI:50°",
        "(Yard)     (Inch)     (Inch)     (Inch)         (Inch)     (Inch)     (Inch)     (Inch)     (Inch)     (Inch)     (Inch)     (Inch)     (Inch)"},
       {"    0      -1.600     -1.600      0.000         -1.600     -1.600     -1.600     -1.600     -1.600     -1.600     -1.600     -1.600     -1.600",
        "    5      -0.894     -0.903      0.010         -0.902     -0.901     -0.899     -0.896     -0.894     -0.890     -0.886     -0.882     -0.877",
        "   10      -0.323     -0.363      0.040         -0.358     -0.352     -0.345     -0.335     -0.323     -0.309     -0.293     -0.276     -0.257"}},
      {5, true, 0,
       {" Range   PoI:30.0°     PoI:0°     △ PoI         PoI:10°    PoI:15°    PoI:20°    PoI:25°    PoI:30°    PoI:35°    PoI:40°    PoI:45°    PoI:50°",
        "(Metre)      (mm)       (mm)       (mm)           (mm)       (mm)       (mm)       (mm)       (mm)       (mm)       (mm)       (mm)       (mm)"},
       {"    0         -41        -41          0            -41        -41        -41        -41        -41        -41        -41        -41        -41",
        "    5         -21        -22          0            -21        -21        -21        -21        -21        -21        -21        -21        -21",
        "   10          -6         -7          1             -7         -7         -7         -6         -6         -5         -5         -4         -4"}},
      {5, true, 1,
       {" Range   PoI:30.0°     PoI:0°     △ PoI         PoI:10°    PoI:15°    PoI:20°    PoI:25°    PoI:30°    PoI:35°    PoI:40°    PoI:45°    PoI:50°",
        "(Metre)      (mm)       (mm)       (mm)           (mm)       (mm)       (mm)       (mm)       (mm)       (mm)       (mm)       (mm)       (mm)"},
       {"    0       -40.6      -40.6        0.0          -40.6      -40.6      -40.6      -40.6      -40.6      -40.6      -40.6      -40.6      -40.6",
        "    5       -21.2      -21.5        0.3          -21.5      -21.4      -21.4      -21.3      -21.2      -21.1      -21.0      -20.9      -20.7",
        "   10        -5.9       -7.1        1.2           -6.9       -6.8       -6.5       -6.2       -5.9       -5.5       -5.0       -4.4       -3.9"}},
      {8, false, 0,
       {"  Vel.        G1        GA       GA2        GS        G7       RA4      SLG0      SLG1       WC0        GL",
        "(Ft/s)   (Cd.ref)  (Cd.ref)  (Cd.ref)  (Cd.ref)  (Cd.ref)  (Cd.ref)  (Cd.ref)  (Cd.ref)  (Cd.ref)  (Cd.ref)  (@ 20.0°C)"},
       {"     0     0.2629    0.7349    0.9799    0.4662    0.1198    0.2283    0.2100    0.1450    0.9669    0.3331",
        "    50     0.2566    0.6655    0.8935    0.4686    0.1197    0.2282    0.2045    0.1437    0.9352    0.3117",
        "   100     0.2503    0.6019    0.8107    0.4711    0.1196    0.2282    0.1998    0.1427    0.9003    0.2920"}},
      {8, false, 1,
       {"  Vel.        G1        GA       GA2        GS        G7       RA4      SLG0      SLG1       WC0        GL",
        "(Ft/s)   (Cd.ref)  (Cd.ref)  (Cd.ref)  (Cd.ref)  (Cd.ref)  (Cd.ref)  (Cd.ref)  (Cd.ref)  (Cd.ref)  (Cd.ref)  (@ 20.0°C)"},
       {"     0    0.26290   0.73490   0.97987   0.46620   0.11980   0.22830   0.21000   0.14500   0.96690   0.33310",
        "    50    0.25658   0.66555   0.89352   0.46859   0.11970   0.22822   0.20447   0.14366   0.93520   0.31174",
        "   100    0.25027   0.60190   0.81069   0.47107   0.11964   0.22820   0.19977   0.14268   0.90032   0.29205"}},
      {8, true, 0,
       {"  Vel.        G1        GA       GA2        GS        G7       RA4      SLG0      SLG1       WC0        GL",
        "(Mach)   (Cd.ref)  (Cd.ref)  (Cd.ref)  (Cd.ref)  (Cd.ref)  (Cd.ref)  (Cd.ref)  (Cd.ref)  (Cd.ref)  (Cd.ref)"},
       {"  0.00     0.2629    0.7349    0.9799    0.4662    0.1198    0.2283    0.2100    0.1450    0.9669    0.3331",
        "  0.05     0.2558    0.6570    0.8827    0.4689    0.1197    0.2282    0.2038    0.1435    0.9311    0.3091",
        "  0.10     0.2487    0.5866    0.7902    0.4717    0.1196    0.2282    0.1987    0.1425    0.8912    0.2873"}},
      {8, true, 1,
       {"  Vel.        G1        GA       GA2        GS        G7       RA4      SLG0      SLG1       WC0        GL",
        "(Mach)   (Cd.ref)  (Cd.ref)  (Cd.ref)  (Cd.ref)  (Cd.ref)  (Cd.ref)  (Cd.ref)  (Cd.ref)  (Cd.ref)  (Cd.ref)"},
       {"  0.00    0.26290   0.73490   0.97987   0.46620   0.11980   0.22830   0.21000   0.14500   0.96690   0.33310",
        "  0.05    0.25580   0.65701   0.88275   0.46890   0.11970   0.22820   0.20380   0.14350   0.93106   0.30910",
        "  0.10    0.24870   0.58664   0.79021   0.47170   0.11960   0.22820   0.19870   0.14250   0.89124   0.28730"}},
      {9, false, 0,
       {"        Item     Min. (a)    Nom. (b)    Max. (c)       Unit"},
       {"    Velocity       773.4       783.4       793.4        Ft/s",
        "     BC[GA2]      0.0174      0.0195      0.0216       Lbf/In²",
        "     Near.ZR        15.1        14.7        14.5        Yard",
        "      Far.ZR        29.8        31.8        33.6        Yard",
        "      Max.TR       287.0       319.0       352.0        Yard",
        "",
        "       Range       PoI(a)      PoI(b)      PoI(c)    PoI(a-b)    PoI(c-b)   Span(a-c)",
        "      (Yard)      (Inch)      (Inch)      (Inch)      (Inch)      (Inch)      (Inch)",
        "",
        "          0       -1.60       -1.60       -1.60        0.00        0.00        0.00"}},
      {9, false, 1,
       {"        Item     Min. (a)    Nom. (b)    Max. (c)       Unit"},
       {"    Velocity      773.40      783.40      793.40        Ft/s",
        "     BC[GA2]      0.0174      0.0195      0.0216       Lbf/In²",
        "     Near.ZR       15.13       14.72       14.48        Yard",
        "      Far.ZR       29.82       31.80       33.62        Yard",
        "      Max.TR      287.00      319.00      352.00        Yard",
        "",
        "       Range       PoI(a)      PoI(b)      PoI(c)    PoI(a-b)    PoI(c-b)   Span(a-c)",
        "      (Yard)      (Inch)      (Inch)      (Inch)      (Inch)      (Inch)      (Inch)",
        "",
        "          0      -1.600      -1.600      -1.600       0.000       0.000       0.000"}},
      {9, true, 0,
       {"        Item     Min. (a)    Nom. (b)    Max. (c)       Unit"},
       {"    Velocity       235.7       238.8       241.8         m/s",
        "     BC[GA2]      0.0174      0.0195      0.0216       Lbf/In²",
        "     Near.ZR        13.8        13.5        13.2       Metre",
        "      Far.ZR        27.3        29.1        30.7       Metre",
        "      Max.TR       262.4       291.7       321.9       Metre",
        "",
        "       Range       PoI(a)      PoI(b)      PoI(c)    PoI(a-b)    PoI(c-b)   Span(a-c)",
        "     (Metre)        (mm)        (mm)        (mm)        (mm)        (mm)        (mm)",
        "",
        "          0         -41         -41         -41           0           0           0"}},
      {9, true, 1,
       {"        Item     Min. (a)    Nom. (b)    Max. (c)       Unit"},
       {"    Velocity      235.73      238.78      241.83         m/s",
        "     BC[GA2]      0.0174      0.0195      0.0216       Lbf/In²",
        "     Near.ZR       13.83       13.46       13.24       Metre",
        "      Far.ZR       27.27       29.08       30.75       Metre",
        "      Max.TR      262.43      291.69      321.87       Metre",
        "",
        "       Range       PoI(a)      PoI(b)      PoI(c)    PoI(a-b)    PoI(c-b)   Span(a-c)",
        "     (Metre)        (mm)        (mm)        (mm)        (mm)        (mm)        (mm)",
        "",
        "          0       -40.6       -40.6       -40.6         0.0         0.0         0.0"}},
  };
  for (const KindGolden& c : cases) {
    SCOPED_TRACE("kind " + std::to_string(c.kind) + (c.metric ? " metric" : " imperial") + " extra " +
                 std::to_string(c.extra));
    // Kind 8 passes velocity 2, so its metric cases are in Mach. BuildKind applies the velocity
    // argument only when metric is true, so the imperial kind 8 cases stay in ft/s.
    ExpectStart(BuildKind(c.kind, c.metric, c.extra, c.kind == 8 ? 2 : 1), c.header, c.firstBody);
  }
}

// ---------------------------------------------------------------------------
// Maximum Range Envelope

TEST_F(DerivedKindsTest, EnvelopeListsEveryStepOfLaunchAngleUpTo90) {
  struct Case {
    int64_t step;
    size_t rows;
    const char* last;
  };
  // Rows run 0, step, 2 * step, and so on up to 90. Step 2 gives 90 / 2 + 1 = 46 rows and step 15
  // gives 7. A zero or negative step gives no rows, but the two header lines remain.
  const Case cases[] = {{1, 91, "90"}, {2, 46, "90"}, {5, 19, "90"}, {10, 10, "90"}, {15, 7, "90"}, {0, 0, ""},
                        {-5, 0, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    PanelState.MRStep = c.step;
    const TableLines lines = BuildKind(4);
    const std::vector<std::string> rows = Rows(lines);
    ASSERT_EQ(rows.size(), c.rows);
    if (c.rows > 0) {
      // Whatever the step, the last row is the 90 row.
      EXPECT_EQ(Cell(rows.back(), 0, 6, 12), c.last);
    }
    EXPECT_EQ(lines.header.size(), 2u);
  }
}

TEST_F(DerivedKindsTest, EnvelopeHeightsAreInFeetBesideYardsAndInMetresBesideMetres) {
  PanelState.MRStep = 15;
  // Derived.RangeEnvelope is indexed by launch angle. MRStep 15 makes 45 a listed row. Its cells
  // are range, height, range at that height and time.
  const float* row = Derived.RangeEnvelope[45];
  struct Case {
    int64_t rangeUnit;
    double rangeFactor, heightFactor;
  };
  // The factors show the stored values are in yards. Unit 0 multiplies range and height by 3. Unit
  // 1 keeps the range but still shows the height in feet. Unit 2 multiplies both by 0.9144. The
  // time is never scaled.
  for (const Case& c : {Case{0, 3.0, 3.0}, Case{1, 1.0, 3.0}, Case{2, 0.9144f, 0.9144f}}) {
    SCOPED_TRACE(c.rangeUnit);
    Units = DefaultUnits;
    Units.StateTR = c.rangeUnit;
    PanelState.TableType = 4;
    const std::string line = RowAt(Build(), "45");
    ASSERT_FALSE(line.empty());
    // Range, height, range-at-height and time cells start at 6, 18, 30 and 39.
    EXPECT_EQ(TrimSpaces(line.substr(6, 12)), FormatReal(row[0] * c.rangeFactor, 0));
    EXPECT_EQ(TrimSpaces(line.substr(18, 12)), FormatReal(row[1] * c.heightFactor, 0));
    EXPECT_EQ(TrimSpaces(line.substr(30, 9)), FormatReal(row[2] * c.rangeFactor, 0));
    EXPECT_EQ(TrimSpaces(line.substr(39, 12)), FormatReal(row[3], 3));
  }
}

// ---------------------------------------------------------------------------
// PBR

TEST_F(DerivedKindsTest, PbrListsTheZonesOfTheZoneUnit) {
  struct Case {
    int64_t zoneUnit;
    size_t rows;
    const char* second;
    const char* last;
  };
  // Zone unit 0 lists 0.00 to 4.00 in tenths (41 rows). Unit 1 lists 0.0 to 10.0 in tenths (101
  // rows). Unit 2 lists 0 to 100 in ones (101 rows).
  const Case cases[] = {{0, 41, "0.10", "4.00"}, {1, 101, "0.1", "10.0"}, {2, 101, "1", "100"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.zoneUnit);
    Units.StateIZ = c.zoneUnit;
    PanelState.TableType = 6;
    for (int64_t extra : {0, 1}) {
      PanelState.ExtraDecimals = extra;
      const std::vector<std::string> rows = Rows(Build());
      ASSERT_EQ(rows.size(), c.rows);
      // the zone keeps its decimals; the ranges get one more
      EXPECT_EQ(TrimSpaces(rows[1].substr(0, 8)), c.second);
      EXPECT_EQ(TrimSpaces(rows.back().substr(0, 8)), c.last);
      // The zone cell is 8 wide and each range cell 9 wide, so the first range cell is at 8.
      EXPECT_EQ(Decimals(TrimSpaces(rows[1].substr(8, 9))), 1 + extra);
      // zone 0: five equal ranges and no span
      const std::string first = rows.front();
      // Range column col starts at 8 + 9 * (col - 1), so the span begins at 8 + 45 = 53.
      for (int col = 1; col <= 5; ++col) EXPECT_EQ(first.substr(8 + 9 * (col - 1), 9), first.substr(8, 9));
      EXPECT_EQ(TrimSpaces(first.substr(53)), FormatReal(0.0, 1 + extra));
    }
  }
}

TEST_F(DerivedKindsTest, PbrDrawingChangesOnlyTheTableAndItsTime) {
  // a main solution the point-blank run would replace with the level one
  SolveTrajectory(10.0f);
  ComputeStringing();
  Units.StateIZ = 1;  // the table now held is for inches: the drawing must redo it
  // The snapshots are taken after the solve at 10 and the stringing, so the checks below measure
  // only what Build changes.
  const auto before = std::make_unique<TrajectoryResults>(Traj);
  const SetupState setupBefore = ::Setup;
  const Conditions condBefore = Cond;
  const auto derivedBefore = std::make_unique<DerivedTables>(Derived);
  // The sentinel values 1000 + i make any timing entry Build overwrites show up as a mismatch.
  for (int i = 0; i < kTimingEntries; ++i) TimingRecord[i] = 1000 + i;
  const std::string saved = SetupSaveText();

  PanelState.TableType = 6;
  const std::vector<std::string> rows = Rows(Build());
  // 101 rows is the count for zone unit 1, so the table was rebuilt for the current zone unit
  // during the drawing.
  EXPECT_EQ(rows.size(), 101u);

  EXPECT_EQ(std::memcmp(Traj.TrajPoI, before->TrajPoI, sizeof Traj.TrajPoI), 0);
  EXPECT_EQ(std::memcmp(Traj.TrajHeight, before->TrajHeight, sizeof Traj.TrajHeight), 0);
  EXPECT_EQ(std::memcmp(Traj.TrajVelocity, before->TrajVelocity, sizeof Traj.TrajVelocity), 0);
  EXPECT_EQ(std::memcmp(Traj.TrajStringLow, before->TrajStringLow, sizeof Traj.TrajStringLow), 0);
  EXPECT_EQ(std::memcmp(Traj.TrajStringWork, before->TrajStringWork, sizeof Traj.TrajStringWork), 0);
  EXPECT_EQ(std::memcmp(Traj.TrajImpactAngle, before->TrajImpactAngle, sizeof Traj.TrajImpactAngle), 0);
  EXPECT_EQ(Traj.MaxValidRange, before->MaxValidRange);
  EXPECT_EQ(Traj.FarZeroRange, before->FarZeroRange);
  EXPECT_EQ(Traj.LaunchAngleMoA, before->LaunchAngleMoA);
  EXPECT_EQ(::Setup.IZ, setupBefore.IZ);
  EXPECT_EQ(::Setup.MAG, setupBefore.MAG);
  EXPECT_EQ(SetupSaveText(), saved);
  EXPECT_EQ(std::memcmp(&Cond.INCLINE, &condBefore.INCLINE, sizeof Cond.INCLINE), 0);
  EXPECT_EQ(Cond.TMP, condBefore.TMP);
  EXPECT_EQ(std::memcmp(Derived.RangeEnvelope, derivedBefore->RangeEnvelope, sizeof Derived.RangeEnvelope), 0);
  EXPECT_EQ(std::memcmp(Derived.StringingTable, derivedBefore->StringingTable, sizeof Derived.StringingTable), 0);
  EXPECT_EQ(std::memcmp(Derived.ReticleMarkRanges, derivedBefore->ReticleMarkRanges, sizeof Derived.ReticleMarkRanges),
            0);
  // The PBR table is the one derived result expected to differ after the drawing.
  EXPECT_NE(std::memcmp(Derived.PbrTable, derivedBefore->PbrTable, sizeof Derived.PbrTable), 0);
  for (int i = 0; i < kTimingEntries; ++i) {
    // Entry 8 is left unchecked: going by the test's name, the table's time is the one timing
    // value allowed to change.
    if (i != 8) {
      EXPECT_EQ(TimingRecord[i], 1000 + i) << "timing " << i;
    }
  }
}

// ---------------------------------------------------------------------------
// Cant

TEST_F(DerivedKindsTest, CantTitleNamesTheAngleAndRowsAreTheShifts) {
  Cond.CANT = 5;
  // A cant of 5 sets the title suffix. The row at 20 is checked against CantHorizontalShift and
  // CantVerticalShift to three decimals, in the cells at 10 and 20.
  PanelState.TableType = 7;
  TableLines lines = Build();
  ASSERT_EQ(lines.header.size(), 2u);
  const std::string end = "  (@ 5° Cant)";
  EXPECT_EQ(lines.header[0].substr(lines.header[0].size() - end.size()), end);
  // The header holds the multibyte ∆ sign, so it is cut by characters with Utf8Left rather than by
  // bytes.
  EXPECT_EQ(Utf8Left(lines.header[0], 30), "     Range   ∆ Horiz    ∆ Vert");
  const std::string row = RowAt(lines, "20");
  EXPECT_EQ(TrimSpaces(row.substr(10, 10)), FormatReal(CantHorizontalShift(20.0f, 5.0f), 3));
  EXPECT_EQ(TrimSpaces(row.substr(20, 10)), FormatReal(CantVerticalShift(20.0f, 5.0f), 3));
  Cond.CANT = -12;
  lines = Build();
  EXPECT_NE(lines.header[0].find("  (@ -12° Cant)"), std::string::npos);
  PanelState.TableStep = 0;  // a step set to 0 directly: no rows rather than no end
  EXPECT_TRUE(Rows(Build()).empty());
}

TEST_F(DerivedKindsTest, CantCrossingRowStandsOnlyBetweenTwoListedRows) {
  PanelState.TableType = 7;
  // With step 5 and far zero 30, the rows are grouped by five, each group closed by a blank line.
  // body[0] is blank, rows 0, 5 and 10 fill body[1..3], and the tail starts at body[4] with 15.
  PanelState.TableStep = 5;
  Traj.FarZeroRange = 30.0f;  // rows 0..35
  const std::string marker = " (approx. LoS/LoD incidence)";
  struct Case {
    float crossing;
    std::vector<std::string> tail;  // body lines from the fourth row on; "" blank
    bool hasRow;
  };
  // At 17.5, between 15 and 20, the crossing row becomes the fifth line of the first group and 20
  // opens the second. At 21.0, 20 is already fifth, so the crossing opens the second group. The
  // crossing range shows one decimal.
  const Case cases[] = {
      // the crossing row is the fifth line of its group: the blank line follows it
      {17.5f, {"15", "17.5", "", "20", "25", "30", "35", ""}, true},
      // the line before it is the fifth: the blank line stands between them
      {21.0f, {"15", "20", "", "21.0", "25", "30", "35", ""}, true},
      {20.0f, {"15", "20", "", "25", "30", "35", ""}, false},     // on a row: none
      {37.0f, {"15", "20", "", "25", "30", "35", ""}, false},     // beyond the last row: none
      {12345679.0f, {"15", "20", "", "25", "30", "35", ""}, false},  // never crosses
      {0.0f, {"15", "20", "", "25", "30", "35", ""}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.crossing);
    Traj.LosLodRange = c.crossing;
    const TableLines lines = Build();
    std::vector<std::string> tail;
    // From body[4] to the line before last, blank lines are kept as "" and the others are cut down
    // to their 10-wide range cell. The last body line is appended whole and must be blank.
    for (size_t i = 4; i + 1 < lines.body.size(); ++i) tail.push_back(lines.body[i].empty() ? "" : Cell(lines.body[i], 0, 10, 10));
    tail.push_back(lines.body.back());
    EXPECT_EQ(tail, c.tail);
    bool found = false;
    for (const std::string& line : lines.body)
      if (line.find(marker) != std::string::npos) found = true;
    EXPECT_EQ(found, c.hasRow);
  }
}

// ---------------------------------------------------------------------------
// Inclined Shooting

namespace {

// Value cell i of an inclined row: 0 the set angle, 1 level, 2 the difference, 3 10°,
// 4..11 15° to 50°.
std::string InclineCell(const std::string& row, int i) {
  // After the 6-wide range, the set angle, level and difference cells are 11 wide, the 10° cell is
  // 15 wide and the rest 11. So cell 3 starts at 6 + 33 = 39 and cell 4 at 54.
  const int widths[] = {11, 11, 11, 15, 11, 11, 11, 11, 11, 11, 11, 11};
  int at = 6;
  for (int k = 0; k < i; ++k) at += widths[k];
  return TrimSpaces(Utf8Mid(row, at, widths[i]));
}

// The Near or Far line's eleven zero ranges.
std::vector<std::string> ZeroCells(const std::string& line) {
  // Near and Far lines have no difference cell, so its 11 characters and the 15 of the 10° cell
  // make one 26-wide cell. Index 2 is 10° and index 10 is 50°.
  const int widths[] = {11, 11, 26, 11, 11, 11, 11, 11, 11, 11, 11};
  std::vector<std::string> cells;
  int at = 6;
  for (int w : widths) {
    cells.push_back(TrimSpaces(Utf8Mid(line, at, w)));
    at += w;
  }
  return cells;
}

std::string LineStartingWith(const TableLines& lines, const std::string& start) {
  for (const std::string& line : lines.body)
    if (line.rfind(start, 0) == 0) return line;
  return "";
}

}  // namespace

TEST_F(DerivedKindsTest, InclinedLevelAndNegativeAnglesReadLikeTheirCounterparts) {
  PanelState.TableType = 5;
  Cond.INCLINE = 0.0f;
  TableLines lines = Build();
  for (const std::string& row : {RowAt(lines, "10"), RowAt(lines, "25"), RowAt(lines, "35")}) {
    ASSERT_FALSE(row.empty());
    // At level, the set-angle cell equals the level cell, and their difference reads 0.00.
    EXPECT_EQ(InclineCell(row, 0), InclineCell(row, 1));
    EXPECT_EQ(InclineCell(row, 2), "0.00");
  }
  for (const char* name : {" Near", "  Far"}) {
    const std::vector<std::string> zeros = ZeroCells(LineStartingWith(lines, name));
    EXPECT_EQ(zeros[0], zeros[1]) << name;
  }
  // The level cell of each zero line is the solved zero range from Traj, shown with one decimal.
  EXPECT_EQ(ZeroCells(LineStartingWith(lines, " Near"))[1], FormatReal(Traj.NearZeroRange, 1));
  EXPECT_EQ(ZeroCells(LineStartingWith(lines, "  Far"))[1], FormatReal(Traj.FarZeroRange, 1));

  Cond.INCLINE = 30.0f;
  const TableLines up = Build();
  Cond.INCLINE = -30.0f;
  const TableLines down = Build();
  // A negative incline gives the same body as the positive one, and the same unit line. Only the
  // first header line differs, naming -30.0°.
  EXPECT_EQ(down.body, up.body);
  EXPECT_NE(down.header[0].find("PoI:-30.0°"), std::string::npos);
  EXPECT_EQ(up.header[1], down.header[1]);
  // the set angle's column is the 30° column
  const std::string row = RowAt(up, "30");
  // Index 3 is 10° and the next columns go up in 5° steps, so index 7 is 30°. At an incline of 30,
  // that column repeats the set-angle cell.
  EXPECT_EQ(InclineCell(row, 0), InclineCell(row, 7));
  EXPECT_EQ(InclineCell(row, 0), FormatReal(InclinedPoIAt(30.0f, 30.0f), 2));
}

TEST_F(DerivedKindsTest, InclinedAngleModesShowDashesAtTheMuzzle) {
  PanelState.TableType = 5;
  struct Case {
    int64_t mode;
    int64_t extra;
    const char* unit;
    const char* difference;
  };
  // InclineMD 1, 2 and 3 give MoA, Mil and m.dot. At the muzzle every angle cell reads ---, and
  // only the difference reads zero, with 2 + ExtraDecimals decimals.
  const Case cases[] = {{1, 0, "(MoA)", "0.00"}, {2, 0, "(Mil)", "0.00"}, {3, 0, "(m.dot)", "0.00"},
                        {1, 1, "(MoA)", "0.000"}, {3, 1, "(m.dot)", "0.000"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode * 10 + c.extra);
    PanelState.InclineMD = c.mode;
    PanelState.ExtraDecimals = c.extra;
    const TableLines lines = Build();
    EXPECT_NE(lines.header[1].find(c.unit), std::string::npos);
    const std::string muzzle = RowAt(lines, "0");
    for (int i = 0; i < 12; ++i) EXPECT_EQ(InclineCell(muzzle, i), i == 2 ? c.difference : "---") << i;
    const std::string row = RowAt(lines, "20");
    const float p = InclinedPoIAt(20.0f, 15.0f);
    // Cell 4 is the 15° column. Its value is the inclined PoI at 20, turned into the mode's unit
    // by that mode's own function.
    const double expected = c.mode == 1 ? PoIToMoA(20.0f, p) : c.mode == 2 ? DropToMil(20.0f, p) : DropToDotsAtMag(20.0f, p);
    EXPECT_EQ(InclineCell(row, 4), FormatReal(expected, 2 + static_cast<int>(c.extra)));
  }
  PanelState.InclineMD = 0;  // lengths are computed at the muzzle
  PanelState.ExtraDecimals = 0;
  EXPECT_EQ(InclineCell(RowAt(Build(), "0"), 0), FormatReal(PoIAt(0.0f), 2));
}

TEST_F(DerivedKindsTest, InclinedTitlesFollowUnitsReticleAndScope) {
  PanelState.TableType = 5;
  Units.StateTR = 2;
  TableLines lines = Build();
  // Range unit 2 renames both the range column and the title of the zero block.
  EXPECT_EQ(lines.header[1].substr(0, 7), "(Metre)");
  EXPECT_EQ(LineStartingWith(lines, "Zero Ranges"), "Zero Ranges (Metre)");

  Units.StateTR = 1;
  struct Case {
    int64_t reticle;
    int64_t modeIn;
    int64_t scopeMode;
    float mag;
    int64_t modeOut;
    bool suffix;
    const char* unit;
  };
  // Build writes the mode it used back into PanelState.InclineMD. Mode 3 falls back to 1 unless
  // ReticleType is 0, and modes 7 and -1 fall back to 0. In these cases the MAG/CMAG suffix
  // appears only with MoA output and never in ScopeMode 1.
  const Case cases[] = {
      {1, 3, 0, 10.0f, 1, true, "(MoA)"},    // no dots without a mil-dot reticle
      {2, 3, 0, 10.0f, 1, true, "(MoA)"},
      {0, 3, 0, 10.0f, 3, false, "(m.dot)"},
      {0, 3, 0, 6.0f, 3, false, "(dot)"},
      {0, 7, 0, 10.0f, 0, false, "(Inch)"},  // an unknown mode reads as length
      {0, -1, 0, 10.0f, 0, false, "(Inch)"},
      {0, 1, 1, 10.0f, 1, false, "(MoA)"},   // first focal plane: no magnifications
      {0, 1, 2, 10.0f, 1, true, "(MoA)"},    // fixed
      {0, 1, 0, 6.0f, 1, true, "(MoA)"},     // second focal plane
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.reticle) + "/" + std::to_string(c.modeIn) + "/" + std::to_string(c.scopeMode));
    ::Setup.ReticleType = c.reticle;
    ::Setup.ScopeMode = c.scopeMode;
    ::Setup.MAG = c.mag;
    PanelState.InclineMD = c.modeIn;
    lines = Build();
    EXPECT_EQ(PanelState.InclineMD, c.modeOut);
    EXPECT_NE(lines.header[1].find(c.unit), std::string::npos);
    const std::string suffix = " MAG/CMAG ";
    const bool hasSuffix = lines.header[0].size() > suffix.size() &&
                           lines.header[0].substr(lines.header[0].size() - suffix.size()) == suffix;
    EXPECT_EQ(hasSuffix, c.suffix);
    // The expected ending is the set MAG with two decimals, then /10.00x. For MAG 6 that reads "
    // 6.00x/10.00x".
    const std::string mags = "  " + FormatReal(c.mag, 2) + "x/10.00x";
    const bool hasMags = lines.header[1].size() > mags.size() &&
                         lines.header[1].substr(lines.header[1].size() - mags.size()) == mags;
    EXPECT_EQ(hasMags, c.suffix);
  }
}

TEST_F(DerivedKindsTest, InclinedZeroBlockFollowsTheRows) {
  PanelState.TableType = 5;
  Traj.FarZeroRange = 40.0f;  // rows 0..45: ten rows, the last group closed by a blank line
  const TableLines lines = Build();
  // Rows 0..45 make ten rows in two groups of five, each closed by a blank line. The last seven
  // body lines are therefore that blank, the blank that opens the zero block, its title, a blank,
  // Near, Far and a closing blank.
  const size_t n = lines.body.size();
  ASSERT_GE(n, 8u);
  EXPECT_EQ(lines.body[n - 7], "");  // after the tenth row
  EXPECT_EQ(lines.body[n - 6], "");  // opens the zero block
  EXPECT_EQ(lines.body[n - 5], "Zero Ranges (Yard)");
  EXPECT_EQ(lines.body[n - 4], "");
  EXPECT_EQ(lines.body[n - 3].substr(0, 6), " Near ");
  EXPECT_EQ(lines.body[n - 2].substr(0, 6), "  Far ");
  EXPECT_EQ(lines.body[n - 1], "");
  const std::vector<std::string> near = ZeroCells(lines.body[n - 3]);
  // Near cells 2 and 10 are the 10° and 50° zeros, each matching InclineNearZero to one decimal.
  EXPECT_EQ(near[2], FormatReal(InclineNearZero(10.0f), 1));
  EXPECT_EQ(near[10], FormatReal(InclineNearZero(50.0f), 1));
  // a path that never reaches the line of sight: 0 in both cells
  for (int64_t i = 0; i <= Traj.MaxValidRange; ++i) {
    // Only the trajectory arrays are overwritten, with no new solve, so the next Build reads this
    // path as it stands. With no crossing of the line of sight, both zero cells read 0.0.
    Traj.TrajPoI[i] = -100.0f;
    Traj.TrajHeight[i] = 0.0f;
  }
  for (const char* name : {" Near", "  Far"}) {
    const std::vector<std::string> zeros = ZeroCells(LineStartingWith(Build(), name));
    EXPECT_EQ(zeros[10], "0.0") << name;
    EXPECT_EQ(zeros[2], "0.0") << name;
  }
}

// ---------------------------------------------------------------------------
// Reference Cd

TEST_F(DerivedKindsTest, ReferenceCdRowsRunFromZeroToTheTopVelocity) {
  PanelState.TableType = 8;
  struct Case {
    int64_t velocityUnit;
    int64_t step;
    size_t rows;
    const char* second;
    const char* last;
  };
  // The top is 4000 ft/s, 1200 m/s or Mach 4.00. The step index picks 20/50/100, 10/25/50 or
  // 0.02/0.05/0.10, so rows = top / step + 1; for example, 1200 / 25 + 1 = 49.
  const Case cases[] = {{0, 0, 201, "20", "4000"},   {0, 1, 81, "50", "4000"},   {0, 2, 41, "100", "4000"},
                        {1, 0, 121, "10", "1200"},   {1, 1, 49, "25", "1200"},   {1, 2, 25, "50", "1200"},
                        {2, 0, 201, "0.02", "4.00"}, {2, 1, 81, "0.05", "4.00"}, {2, 2, 41, "0.10", "4.00"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.velocityUnit) + "/" + std::to_string(c.step));
    Units.StateMV = c.velocityUnit;
    PanelState.CdRefTableStep = c.step;
    for (int64_t extra : {0, 1}) {
      PanelState.ExtraDecimals = extra;
      const TableLines lines = Build();
      const std::vector<std::string> rows = Rows(lines);
      ASSERT_EQ(rows.size(), c.rows);
      // Only in Mach does the first row's velocity carry decimals.
      EXPECT_EQ(Cell(rows[0], 0, 6, 10), c.velocityUnit == 2 ? "0.00" : "0");
      EXPECT_EQ(Cell(rows[1], 0, 6, 10), c.second);
      EXPECT_EQ(Cell(rows.back(), 0, 6, 10), c.last);
      // no blank line after the last row, whatever the count: only the closing one
      EXPECT_EQ(lines.body[lines.body.size() - 2], rows.back());
    }
  }
}

TEST_F(DerivedKindsTest, ReferenceCdColumnsAreTheLawsTimesTheirFactors) {
  PanelState.TableType = 8;
  Units.StateMV = 2;
  PanelState.CdRefTableStep = 2;
  const std::string row = RowAt(Build(), "1.00");
  ASSERT_FALSE(row.empty());
  // The ten Cd columns follow this law order. Each cell is the law's Cd at Mach 1.00 times its
  // DragLawFactor, shown with four decimals.
  const int64_t laws[] = {LawG1, LawGA, LawGA2, LawGS, LawG7, LawRA4, LawSLG0, LawSLG1, LawWC0, LawGL};
  for (int c = 0; c < 10; ++c) {
    const double cd = static_cast<double>(DragCoefficient(laws[c], 1.0f)) * Drag.DragLawFactor[laws[c]];
    EXPECT_EQ(Cell(row, c + 1, 7, 10), FormatReal(cd, 4)) << c;
  }
  EXPECT_FLOAT_EQ(Drag.DragLawFactor[LawGA], 1.8326679f);
  // Seven characters for the velocity plus ten 10-wide cells.
  EXPECT_EQ(Utf8Length(row), 7 + 10 * 10);

  // With EnableKCd, an eleventh column titled KCd is added. In this setup it reads 0.2040 on every
  // row.
  AppSettings.EnableKCd = 1;
  const TableLines lines = Build();
  EXPECT_EQ(lines.header[0].substr(lines.header[0].size() - 10), "       KCd");
  for (const std::string& line : Rows(lines)) EXPECT_EQ(line.substr(line.size() - 10), "    0.2040");
}

TEST_F(DerivedKindsTest, ReferenceCdMachIsSinglePrecisionAndFeetPerSecondFollowTheAir) {
  PanelState.TableType = 8;
  Units.StateMV = 2;
  PanelState.CdRefTableStep = 0;
  // the velocity as the table accumulates it
  float v = 0.0f;
  // 200 steps of 0.02f, each added in double and rounded back to float, end at 3.9999969 and not
  // 4. With two decimals, the top row still reads 4.00.
  for (int i = 0; i < 200; ++i) v = static_cast<float>(static_cast<double>(v) + static_cast<double>(0.02f));
  EXPECT_EQ(v, 3.9999969f);
  const std::vector<std::string> mach = Rows(Build());
  Cond.TMP = -10.0f;
  // Mach rows are the same at -10 °C, because no air value enters them.
  EXPECT_EQ(Rows(Build()), mach);  // Mach rows do not depend on the air

  Units.StateMV = 0;
  PanelState.CdRefTableStep = 1;
  Cond.TMP = 20.0f;
  TableLines warm = Build();
  // In ft/s, the second header line names the air temperature. At -10 °C with StateTMP 1 it is
  // shown as 14.0°F, and the 1100 row changes.
  EXPECT_NE(warm.header[1].find("  (@ 20.0°C)"), std::string::npos);
  Cond.TMP = -10.0f;
  Units.StateTMP = 1;
  TableLines cold = Build();
  EXPECT_NE(cold.header[1].find("  (@ 14.0°F)"), std::string::npos);
  EXPECT_NE(RowAt(cold, "1100"), RowAt(warm, "1100"));
  // through the velocity's own Mach number at that temperature
  const float m = static_cast<float>(1100.0 / SpeedOfSound(-10.0f));
  // Cell 1 is G1, read at 1100 ft/s divided by the speed of sound at -10 °C.
  EXPECT_EQ(Cell(RowAt(cold, "1100"), 1, 7, 10), FormatReal(DragCoefficient(LawG1, m), 4));
}

// ---------------------------------------------------------------------------
// Vertical Stringing

namespace {

// Cell i of a stringing range row: 0 range (11), then six cells of 12.
std::string StringCell(const std::string& row, int i) {
  // The range cell is 11 wide and each of the six value cells 12 wide, so cell i starts at 11 + 12
  // * (i - 1).
  return i == 0 ? TrimSpaces(row.substr(0, 11)) : TrimSpaces(row.substr(static_cast<size_t>(11 + 12 * (i - 1)), 12));
}

// The range rows: after the five comparison rows, the title and the unit line.
std::vector<std::string> StringingRows(const TableLines& lines) {
  std::vector<std::string> rows;
  for (const std::string& line : lines.body)
    if (!line.empty()) rows.push_back(line);
  // std::min keeps the erase inside the vector when fewer than seven non-blank lines exist.
  rows.erase(rows.begin(), rows.begin() + std::min<std::ptrdiff_t>(7, static_cast<std::ptrdiff_t>(rows.size())));
  return rows;
}

}  // namespace

TEST_F(DerivedKindsTest, StringingWithoutSpreadsShowsThreeEqualCases) {
  Cond.MVV = 0.0f;
  Cond.BCVAR = 0.0f;
  // The stringing is recomputed so the zero spreads reach the derived table before Build.
  ComputeStringing();
  PanelState.TableType = 9;
  for (int64_t length : {0, 1, 2}) {
    Units.StateSH = length;
    // StateSH 0, 1 and 2 give 2, 1 and 0 decimals, so the expected zero is 0.00, 0.0 or 0.
    const std::string zero = FormatReal(0.0, static_cast<int>(2 - length));
    const TableLines lines = Build();
    const std::vector<std::string> rows = StringingRows(lines);
    // The fixture's step and extent give eight range rows. With no spread, the three loads share
    // one path, so a, b and c agree and the two differences and the span are zero.
    ASSERT_EQ(rows.size(), 8u);
    for (const std::string& row : rows) {
      EXPECT_EQ(StringCell(row, 1), StringCell(row, 2));
      EXPECT_EQ(StringCell(row, 3), StringCell(row, 2));
      for (int i = 4; i <= 6; ++i) EXPECT_EQ(StringCell(row, i), zero) << row;
    }
  }
}

TEST_F(DerivedKindsTest, StringingUnitsFollowTheSelectors) {
  PanelState.TableType = 9;
  Units.StateTR = 2;
  Units.StateMV = 2;
  for (int64_t extra : {0, 1}) {
    PanelState.ExtraDecimals = extra;
    const TableLines lines = Build();
    const std::vector<std::string> rows = Rows(lines);
    // rows[0] is the velocity line, with Min. at 12, Nom. at 24, Max. at 36 and the unit from 48.
    // Its nominal cell is StringingTable[0][0] over the speed of sound at Cond.TMP, in Mach with 3
    // + ExtraDecimals decimals.
    EXPECT_EQ(TrimSpaces(rows[0].substr(48)), "Mach");
    EXPECT_EQ(Decimals(TrimSpaces(rows[0].substr(24, 12))), 3 + extra);
    EXPECT_EQ(TrimSpaces(rows[0].substr(24, 12)),
              FormatReal(Derived.StringingTable[0][0] / SpeedOfSound(Cond.TMP), static_cast<int>(3 + extra)));
    // rows[2..4] are Near.ZR, Far.ZR and Max.TR, all in metres for range unit 2.
    for (int i = 2; i <= 4; ++i) EXPECT_EQ(TrimSpaces(rows[i].substr(48)), "Metre");
    // The Max.TR nominal is StringingTable[0][4], held in yards, divided by 1.0936133 yards per
    // metre, with 1 + ExtraDecimals decimals.
    EXPECT_EQ(TrimSpaces(rows[4].substr(24, 12)),
              FormatReal(Derived.StringingTable[0][4] / 1.0936133f, static_cast<int>(1 + extra)));
    EXPECT_EQ(rows[6].substr(0, 12), "     (Metre)");
  }
}

TEST_F(DerivedKindsTest, StringingMarksMissingZerosAndRangesBeyondEachLoad) {
  PanelState.TableType = 9;
  PanelState.TableExtent = 4;
  PanelState.TableStep = 10;
  // A reference into Derived.StringingTable, so these writes land in the table Build reads. No
  // ComputeStringing follows to replace them. Row 0 is the nominal load, 1 the low and 2 the high.
  // Cells 1, 2 and 4 are each load's near zero, far zero and last yard.
  float (&t)[3][7] = Derived.StringingTable;
  t[1][4] = 30.0f;  // La
  t[0][4] = 50.0f;  // Lb
  t[2][4] = 70.0f;  // Lc: the rows run on to it
  t[1][1] = 0.0f;   // the low load found no near zero
  t[1][2] = -1.0f;  // ... and could not search for the far one
  t[0][1] = 0.0f;   // the nominal 0 is shown as it comes
  t[2][2] = -1.0f;  // a high load whose search could not start
  const TableLines lines = Build();
  const std::vector<std::string> rows = Rows(lines);
  // rows[2] and rows[3] are the Near.ZR and Far.ZR lines. The low load's near zero of 0 and the -1
  // far zeros read N/A, while the nominal near zero of 0 prints as 0.0.
  EXPECT_EQ(TrimSpaces(rows[2].substr(12, 12)), "N/A");
  EXPECT_EQ(TrimSpaces(rows[2].substr(24, 12)), "0.0");
  EXPECT_EQ(TrimSpaces(rows[3].substr(12, 12)), "N/A");
  EXPECT_EQ(TrimSpaces(rows[3].substr(36, 12)), "N/A");  // not "-1.0"

  const std::vector<std::string> range = StringingRows(lines);
  // With step 10, the range rows run from 0 up to Lc = 70, eight rows.
  ASSERT_EQ(range.size(), 8u);  // 0..70
  struct Expect {
    const char* range;
    bool a, b, c, ab, cb, span;  // true: "N/A"
  };
  // At 40 and 50, past La = 30, the a cell and every cell built on it (a-b and the a-c span) read
  // N/A. From 60 on, past Lb = 50 too, every cell reads N/A, even though Lc is 70.
  const Expect expects[] = {{"30", false, false, false, false, false, false},
                            {"40", true, false, false, true, false, true},
                            {"50", true, false, false, true, false, true},
                            {"60", true, true, true, true, true, true},  // beyond (a) and (b): all
                            {"70", true, true, true, true, true, true}};
  for (const Expect& e : expects) {
    SCOPED_TRACE(e.range);
    std::string row;
    for (const std::string& r : range)
      if (StringCell(r, 0) == e.range) row = r;
    ASSERT_FALSE(row.empty());
    const bool na[] = {e.a, e.b, e.c, e.ab, e.cb, e.span};
    for (int i = 1; i <= 6; ++i) EXPECT_EQ(StringCell(row, i) == "N/A", na[i - 1]) << i << ": " << row;
  }

  t[2][4] = 12345679.0f;  // an unreachable last yard: the rows stop at the cap
  PanelState.TableStep = 100;
  // With step 100 and an unreachable last yard, at most 37 range rows may follow.
  EXPECT_LE(StringingRows(Build()).size(), 37u);
}

// ---------------------------------------------------------------------------
// CSV bytes

TEST_F(DerivedKindsTest, StringingCsvKeepsItsBlankLinesAsASpace) {
  Use177AirgunSetup();
  const TableLines lines = BuildKind(9);
  // With the flag true, each blank body line becomes a single space. Every line ends in a bare
  // carriage return, and runs of spaces become commas, so "Min. (a)" splits into two fields.
  const std::string csv = TableCsvText(lines.header, lines.body, true);
  const std::string start =
      "Item,Min.,(a),Nom.,(b),Max.,(c),Unit\r"
      " \r"
      "Velocity,773.4,783.4,793.4,Ft/s\r"
      "BC[GA2],0.0174,0.0195,0.0216,Lbf/In\xC2\xB2\r"
      "Near.ZR,15.1,14.7,14.5,Yard\r"
      "Far.ZR,29.8,31.8,33.6,Yard\r"
      "Max.TR,287.0,319.0,352.0,Yard\r"
      " \r"
      "Range,PoI(a),PoI(b),PoI(c),PoI(a-b),PoI(c-b),Span(a-c)\r"
      "(Yard),(Inch),(Inch),(Inch),(Inch),(Inch),(Inch)\r"
      " \r"
      "0,-1.60,-1.60,-1.60,0.00,0.00,0.00\r";
  EXPECT_EQ(csv.substr(0, start.size()), start);
  size_t blanks = 0;
  for (const std::string& line : lines.body)
    if (line.empty()) ++blanks;
  // The header has no blank lines, so the count of " \r" equals the count of blank body lines. The
  // CSV ends with one, since the body does.
  EXPECT_EQ(CountText(csv, " \r"), static_cast<int64_t>(blanks));
  EXPECT_EQ(csv.substr(csv.size() - 2), " \r");
  EXPECT_EQ(csv.find('\n'), std::string::npos);
}

TEST_F(DerivedKindsTest, PbrCsvSkipsTheBlankLines) {
  Use177AirgunSetup();
  const TableLines lines = BuildKind(6);
  // With the flag false, blank lines are dropped. The CSV holds only the two header lines and the
  // 41 zone rows, which means 43 carriage returns and no space anywhere.
  const std::string csv = TableCsvText(lines.header, lines.body, false);
  const std::string start =
      "I.Zone,NPBR,NearZR,Apogee,FarZR,FPBR,PBR_Span\r"
      "(Inch),(Yard),(Yard),(Yard),(Yard),(Yard),(Yard)\r"
      "0.00,22.0,22.0,22.0,22.0,22.0,0.0\r"
      "0.10,16.8,18.4,22.1,25.7,27.3,10.4\r"
      "0.20,14.9,17.1,22.4,27.5,29.7,14.8\r";
  EXPECT_EQ(csv.substr(0, start.size()), start);
  EXPECT_EQ(CountText(csv, "\r"), 2 + 41);
  EXPECT_EQ(csv.find(" "), std::string::npos);
  EXPECT_EQ(csv.substr(csv.size() - 1), "\r");
}
