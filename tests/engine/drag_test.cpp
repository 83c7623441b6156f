// Drag table, drag-law lookups and the start-up tables.
#include <cmath>
#include <string>
#include <vector>

#include "engine/drag.h"
#include "engine_fixture.h"

namespace {

// Each test starts from ResetEngineState through EngineTest::SetUp, which restores StaticHooks and
// reruns InitStaticTables, so the hooks changed in KCdIsTheConstantPreference and
// StartUpHandsOverNamesThenRebuildsInOrder do not reach later tests.
class DragTest : public EngineTest {};

// The reference rows every column must pass through (laws 0..9 in CURVE order). The G7
// column is the published G7 function: at Mach 0.85, 0.9, 0.95, 1.05 and 4.0 it holds
// the published values, not the program's older rows there.
struct ReferenceRow {
  float mach;
  // One value per tabulated law, indexed by law; in Drag.DragTable the same law sits one column
  // further right, because column 0 holds the row's Mach number.
  float cd[kTabulatedLaws];
};
const ReferenceRow kReferenceRows[] = {
    {0.0f, {0.2629f, 0.4010f, 0.4662f, 0.2283f, 0.1198f, 0.5337f, 0.2100f, 0.1450f, 0.2671f, 0.3331f}},
    {0.2f, {0.2344f, 0.2610f, 0.4772f, 0.2281f, 0.1193f, 0.3377f, 0.1941f, 0.1417f, 0.2213f, 0.2524f}},
    {0.4f, {0.2104f, 0.1948f, 0.4882f, 0.2281f, 0.1193f, 0.1819f, 0.1999f, 0.1458f, 0.1582f, 0.2097f}},
    {0.5f, {0.2032f, 0.1880f, 0.4970f, 0.2281f, 0.1194f, 0.1690f, 0.2090f, 0.1510f, 0.1547f, 0.2026f}},
    {0.6f, {0.2034f, 0.1937f, 0.5260f, 0.2281f, 0.1194f, 0.1781f, 0.2190f, 0.1520f, 0.1796f, 0.2050f}},
    {0.7f, {0.2170f, 0.2123f, 0.5920f, 0.2288f, 0.1202f, 0.1977f, 0.2320f, 0.1550f, 0.2072f, 0.2168f}},
    {0.8f, {0.2546f, 0.2601f, 0.6610f, 0.2334f, 0.1242f, 0.2478f, 0.2460f, 0.1600f, 0.2362f, 0.2545f}},
    {0.85f, {0.2901f, 0.2958f, 0.6982f, 0.2382f, 0.1306f, 0.2772f, 0.2527f, 0.1621f, 0.2480f, 0.2908f}},
    {0.9f, {0.3415f, 0.3467f, 0.7370f, 0.2604f, 0.1464f, 0.3159f, 0.2770f, 0.1780f, 0.2624f, 0.3412f}},
    {0.95f, {0.4092f, 0.4168f, 0.7758f, 0.3144f, 0.2054f, 0.3709f, 0.3610f, 0.2500f, 0.2864f, 0.4058f}},
    {1.0f, {0.4805f, 0.4901f, 0.8140f, 0.3975f, 0.3803f, 0.4357f, 0.5420f, 0.4020f, 0.3166f, 0.4845f}},
    {1.05f, {0.5416f, 0.5496f, 0.8511f, 0.4962f, 0.4043f, 0.4995f, 0.6916f, 0.4904f, 0.3342f, 0.5454f}},
    {1.1f, {0.5883f, 0.5930f, 0.8870f, 0.5719f, 0.4014f, 0.5390f, 0.7650f, 0.5290f, 0.3451f, 0.5875f}},
    {1.2f, {0.6393f, 0.6411f, 0.9510f, 0.5831f, 0.3884f, 0.5827f, 0.8331f, 0.5770f, 0.3572f, 0.6400f}},
    {1.5f, {0.6573f, 0.6761f, 1.0080f, 0.5513f, 0.3440f, 0.6145f, 0.8681f, 0.6170f, 0.3660f, 0.6792f}},
    {2.0f, {0.5934f, 0.6691f, 1.0010f, 0.5323f, 0.2980f, 0.6081f, 0.8611f, 0.6100f, 0.3642f, 0.7602f}},
    {3.0f, {0.5133f, 0.6291f, 0.9610f, 0.5091f, 0.2424f, 0.5718f, 0.8211f, 0.5700f, 0.3542f, 0.8170f}},
    {4.0f, {0.5005f, 0.5961f, 0.9280f, 0.4969f, 0.1935f, 0.5418f, 0.7881f, 0.5370f, 0.3459f, 0.7452f}},
    {4.1f, {0.4788f, 0.5887f, 0.9206f, 0.4913f, 0.1901f, 0.5351f, 0.7807f, 0.5296f, 0.3440f, 0.7314f}},
    {4.2f, {0.4998f, 0.5961f, 0.9280f, 0.4961f, 0.1861f, 0.5418f, 0.7881f, 0.5370f, 0.3459f, 0.7169f}},
};

// Rows are 0.025 Mach apart, and rounding to the nearest row keeps float error from dropping a
// row: 4.0 gives row 160, 4.1 gives 164 and 4.2 gives 168, the rows
// HighMachDipIsKeptExceptForG7AndGL reads directly.
int RowOf(float mach) { return static_cast<int>(std::lround(mach / 0.025)); }

TEST_F(DragTest, EveryReferenceRowIsHeldExactly) {
  for (const ReferenceRow& row : kReferenceRows) {
    const int r = RowOf(row.mach);
    // Column 0 must equal 0.025 times the row in double, cast to float, and this is checked
    // exactly rather than with a tolerance.
    EXPECT_EQ(Drag.DragTable[r][0], static_cast<float>(0.025 * r));
    for (int law = 0; law < kTabulatedLaws; ++law) {
      // The column is law + 1 because column 0 is Mach.
      EXPECT_EQ(Drag.DragTable[r][law + 1], row.cd[law]) << "law " << law << " Mach " << row.mach;
      // At a row's own Mach number the lookup gives that row.
      EXPECT_FLOAT_EQ(DragCoefficient(law, Drag.DragTable[r][0]), row.cd[law]) << "law " << law;
    }
  }
}

// The published G7 function at the Mach numbers it is given at, up to the end of the
// table. A maker's G7 BC is referenced to it, so the column and the lookup must give
// these values (the table keeps four decimals, as published).
TEST_F(DragTest, G7ColumnIsThePublishedFunctionAtItsOwnMachNumbers) {
  struct Point { float mach, cd; };
  const Point published[] = {
      {0.0f, 0.1198f},   {0.05f, 0.1197f},  {0.1f, 0.1196f},   {0.15f, 0.1194f},  {0.2f, 0.1193f},
      {0.25f, 0.1194f},  {0.3f, 0.1194f},   {0.35f, 0.1194f},  {0.4f, 0.1193f},   {0.45f, 0.1193f},
      {0.5f, 0.1194f},   {0.55f, 0.1193f},  {0.6f, 0.1194f},   {0.65f, 0.1197f},  {0.7f, 0.1202f},
      {0.725f, 0.1207f}, {0.75f, 0.1215f},  {0.775f, 0.1226f}, {0.8f, 0.1242f},   {0.825f, 0.1266f},
      {0.85f, 0.1306f},  {0.875f, 0.1368f}, {0.9f, 0.1464f},   {0.925f, 0.1660f}, {0.95f, 0.2054f},
      {0.975f, 0.2993f}, {1.0f, 0.3803f},   {1.025f, 0.4015f}, {1.05f, 0.4043f},  {1.075f, 0.4034f},
      {1.1f, 0.4014f},   {1.125f, 0.3987f}, {1.15f, 0.3955f},  {1.2f, 0.3884f},   {1.25f, 0.3810f},
      {1.3f, 0.3732f},   {1.35f, 0.3657f},  {1.4f, 0.3580f},   {1.5f, 0.3440f},   {1.55f, 0.3376f},
      {1.6f, 0.3315f},   {1.65f, 0.3260f},  {1.7f, 0.3209f},   {1.75f, 0.3160f},  {1.8f, 0.3117f},
      {1.85f, 0.3078f},  {1.9f, 0.3042f},   {1.95f, 0.3010f},  {2.0f, 0.2980f},   {2.05f, 0.2951f},
      {2.1f, 0.2922f},   {2.15f, 0.2892f},  {2.2f, 0.2864f},   {2.25f, 0.2835f},  {2.3f, 0.2807f},
      {2.35f, 0.2779f},  {2.4f, 0.2752f},   {2.45f, 0.2725f},  {2.5f, 0.2697f},   {2.55f, 0.2670f},
      {2.6f, 0.2643f},   {2.65f, 0.2615f},  {2.7f, 0.2588f},   {2.75f, 0.2561f},  {2.8f, 0.2533f},
      {2.85f, 0.2506f},  {2.9f, 0.2479f},   {2.95f, 0.2451f},  {3.0f, 0.2424f},   {3.1f, 0.2368f},
      {3.2f, 0.2313f},   {3.3f, 0.2258f},   {3.4f, 0.2205f},   {3.5f, 0.2154f},   {3.6f, 0.2106f},
      {3.7f, 0.2060f},   {3.8f, 0.2017f},   {3.9f, 0.1975f},   {4.0f, 0.1935f},   {4.2f, 0.1861f},
  };
  for (const Point& p : published) {
    const int r = RowOf(p.mach);
    // A tolerance of 0.5e-4 is half a unit in the fourth decimal, so each value must round to the
    // published four-decimal figure.
    EXPECT_NEAR(Drag.DragTable[r][LawG7 + 1], p.cd, 0.5e-4) << "Mach " << p.mach;
    EXPECT_NEAR(DragCoefficient(LawG7, Drag.DragTable[r][0]), p.cd, 0.5e-4) << "Mach " << p.mach;
  }
}

TEST_F(DragTest, StatedMaximaAreTheColumnMaxima) {
  struct Maximum { int64_t law; float mach, cd; };
  const Maximum maxima[] = {{LawG1, 1.375f, 0.6627f}, {LawG7, 1.05f, 0.4043f},
                            {LawGS, 1.625f, 1.0091f}, {LawGL, 2.825f, 0.8188f}};
  for (const Maximum& m : maxima) {
    float top = 0;
    // Starting at 0 is enough, because ValuesHaveAtMostFourDecimalsAndArePositive requires every
    // entry to be above zero.
    for (int r = 0; r < kDragRows; ++r) top = std::max(top, Drag.DragTable[r][m.law + 1]);
    // The maximum must be exact and must also sit at the stated Mach row, so a shifted column
    // fails even if it keeps the same peak.
    EXPECT_EQ(top, m.cd) << "law " << m.law;
    EXPECT_EQ(Drag.DragTable[RowOf(m.mach)][m.law + 1], m.cd) << "law " << m.law;
  }
}

TEST_F(DragTest, ValuesHaveAtMostFourDecimalsAndArePositive) {
  for (int r = 0; r < kDragRows; ++r)
    for (int law = 0; law < kTabulatedLaws; ++law) {
      // BuiltInDragCd has no Mach column, so the law index is used as it stands, unlike the law +
      // 1 used for DragTable.
      const float cd = BuiltInDragCd[r][law];
      EXPECT_GT(cd, 0.0f);
      // A value with four decimals survives a round trip through times 10000, round and divide
      // back to float unchanged. For example 0.2629f becomes 2629 and comes back as 0.2629f.
      EXPECT_EQ(cd, static_cast<float>(std::round(cd * 10000.0) / 10000.0)) << r << " " << law;
    }
}

TEST_F(DragTest, HighMachDipIsKeptExceptForG7AndGL) {
  for (int64_t law = 0; law < kTabulatedLaws; ++law) {
    // Rows 160, 164 and 168 are Mach 4.0, 4.1 and 4.2.
    const float at40 = Drag.DragTable[160][law + 1], at41 = Drag.DragTable[164][law + 1];
    const float at42 = Drag.DragTable[168][law + 1];
    if (law == LawG7 || law == LawGL) {
      EXPECT_GT(at40, at41);
      EXPECT_GT(at41, at42);
    } else {
      EXPECT_LT(at41, at40) << law;
      EXPECT_LT(at41, at42) << law;
      // The dip comes back to within 0.0011 of the Mach 4.0 value. For G1 the rows are 0.5005,
      // 0.4788 and 0.4998, so the values at 4.0 and 4.2 differ by 0.0007.
      EXPECT_NEAR(at42, at40, 0.0011f) << law;
    }
  }
}

TEST_F(DragTest, LookupCases) {
  struct Case { int64_t law; float mach; double want; };
  const Case cases[] = {
      {LawG1, 0.0f, 0.2629},
      {LawG7, 1.0f, 0.3803},
      {LawG1, 0.0125f, (0.2629 + 0.2593) / 2},  // halfway through the first interval
      {LawG1, 4.2f, 0.4998},
      {LawG1, 4.1f, 0.4788},
      {LawG1, 9.0f, 0.4998},                    // beyond the table: its last value
      {LawGL, 5.0f, 0.7169},
  };
  // The lookup interpolates linearly between rows and holds the last row beyond Mach 4.2, so Mach
  // 9 for G1 gives 0.4998 and Mach 5 for GL gives 0.7169.
  for (const Case& c : cases) EXPECT_NEAR(DragCoefficient(c.law, c.mach), c.want, 2e-7) << c.law << " " << c.mach;
  // Below Mach 0 the first interval is extrapolated and the result kept positive.
  const double slope = (0.2593 - 0.2629) / 0.025;
  // The slope is -0.144 per Mach, so Mach -0.025 gives 0.2629 + 0.0036 = 0.2665.
  EXPECT_NEAR(DragCoefficient(LawG1, -0.025f), 0.2629 + slope * -0.025, 2e-6);
  EXPECT_GT(DragCoefficient(LawG1, -100.0f), 0.0f);
  // A NaN Mach number must still give a finite coefficient.
  EXPECT_TRUE(std::isfinite(DragCoefficient(LawG1, NAN)));
}

TEST_F(DragTest, KCdIsTheConstantPreference) {
  // With no refKCd hook set, KCd is flat at 0.204 at every Mach number.
  for (float mach : {0.0f, 0.3f, 1.0f, 2.5f, 4.2f}) EXPECT_FLOAT_EQ(DragCoefficient(LawKCd, mach), 0.204f);
  StaticHooks.refKCd = [] { return -0.3f; };
  InitStaticTables();
  // A preference of -0.3 gives 0.3, so the sign is dropped, and the table is only reread after
  // InitStaticTables is called again.
  EXPECT_FLOAT_EQ(DragCoefficient(LawKCd, 1.3f), 0.3f);
  StaticHooks.refKCd = [] { return 1.5f; };  // out of range: the default
  InitStaticTables();
  EXPECT_FLOAT_EQ(DragCoefficient(LawKCd, 1.3f), 0.204f);
}

TEST_F(DragTest, NamesPositionsAndFactors) {
  // Law 5 sits at list position 2 and position 2 maps back to law 5.
  EXPECT_EQ(DragLawToListPos(5), 2);
  EXPECT_EQ(ListPosToDragLaw(2), 5);
  for (int64_t v : {13, -1, 1000}) {
    // Values outside the known range map to 0 in both directions.
    EXPECT_EQ(DragLawToListPos(v), 0);
    EXPECT_EQ(ListPosToDragLaw(v), 0);
  }
  for (int64_t v : {11, 12}) {
    EXPECT_EQ(DragLawToListPos(v), v);
    EXPECT_EQ(ListPosToDragLaw(v), v);
  }
  // The two maps are inverses for every law from 0 up to kDragLaws - 1.
  for (int64_t law = 0; law < kDragLaws; ++law) EXPECT_EQ(ListPosToDragLaw(DragLawToListPos(law)), law);

  EXPECT_EQ(DragLawName(9), "G1");
  EXPECT_EQ(DragLawName(10), "G1");
  EXPECT_EQ(DragLawName(7), "SLG1");
  // The lookup ignores letter case ("ga2", "wc0"). Leading spaces, an empty string and "GL" all
  // give 0.
  EXPECT_EQ(DragLawIndex("ga2"), 5);
  EXPECT_EQ(DragLawIndex("GL"), 0);
  EXPECT_EQ(DragLawIndex(" G1"), 0);
  EXPECT_EQ(DragLawIndex(""), 0);
  EXPECT_EQ(DragLawIndex("wc0"), 8);

  const char* shortNames[kDragLaws] = {"G1", "GA", "GS", "RA4", "G7", "GA2", "SLG0", "SLG1", "WC0", "GL", "KCd"};
  for (int law = 0; law < kDragLaws; ++law) {
    // Each description starts with its law's short name, padded with spaces to four characters.
    // For example "GS  -  Round Ball" trims to "GS".
    std::string head = Drag.DragLawDescriptions[law].substr(0, 4);
    while (!head.empty() && head.back() == ' ') head.pop_back();
    EXPECT_EQ(head, shortNames[law]);
  }
  EXPECT_NE(Drag.DragLawDescriptions[0].find('\x01'), std::string::npos);
  EXPECT_EQ(Drag.DragLawDescriptions[2], "GS  -  Round Ball");
  // The factors are compared as floats, with GA at 1.8326679, GA2 at 1.836, WC0 at 3.62 and G7 at
  // 1.0.
  EXPECT_FLOAT_EQ(Drag.DragLawFactor[LawGA], 1.8326679f);
  EXPECT_FLOAT_EQ(Drag.DragLawFactor[LawGA2], 1.836f);
  EXPECT_FLOAT_EQ(Drag.DragLawFactor[LawWC0], 3.62f);
  EXPECT_FLOAT_EQ(Drag.DragLawFactor[LawG7], 1.0f);
}

TEST_F(DragTest, SectionalDensityAndFormFactor) {
  // Form factor is the sectional density divided by the BC. The weight in grains is divided by
  // 7000 and then by the calibre squared, so 8.44 gr at .177 gives about 0.0385, and dividing by
  // 0.021 gives about 1.83.
  EXPECT_FLOAT_EQ(FormFactor(8.44f, 0.177f, 0.021f), static_cast<float>(8.44 / 7000 / (0.177 * 0.177) / 0.021));
  EXPECT_FLOAT_EQ(SectionalDensity(8.44f, 0.177f), static_cast<float>(8.44 / 7000 / (0.177 * 0.177)));
  // A zero calibre or a zero BC gives 0, not an infinity.
  EXPECT_EQ(SectionalDensity(10.0f, 0.0f), 0.0f);
  EXPECT_EQ(FormFactor(10.0f, 0.2f, 0.0f), 0.0f);
}

// The hook lambdas capture nothing, so they write into this namespace-scope log.
std::vector<std::string> CallLog;

TEST_F(DragTest, StartUpHandsOverNamesThenRebuildsInOrder) {
  CallLog.clear();
  StaticHooks.storeReticleNames = [](const char* const* names, int count) {
    // Each entry records the count and the first and last names, so a shortened or reordered list
    // changes the entry.
    CallLog.push_back("reticles " + std::to_string(count) + " " + names[0] + " / " + names[count - 1]);
  };
  StaticHooks.rebuildReticleTable = [] { CallLog.push_back("rebuild"); };
  StaticHooks.storeColumnNames = [](const char* const* names, int count) {
    CallLog.push_back("columns " + std::to_string(count) + " " + names[0] + " / " + names[count - 1]);
  };
  InitStaticTables();
  // Exactly three calls are expected: the reticle names, then the rebuild, then the column names.
  // Any extra or missing hook call fails here.
  ASSERT_EQ(CallLog.size(), 3u);
  EXPECT_EQ(CallLog[0], "reticles 23 Standard Half Mil-dot / Generic MOA");
  EXPECT_EQ(CallLog[1], "rebuild");
  EXPECT_EQ(CallLog[2], "columns 30 -- blank -- / Impact Angle (\xC2\xB0)");
  EXPECT_STREQ(BuiltInColumnNames[25], "Const. Cd=0.204");
  // InitStaticTables also sets StepLength to 1/24 held as a float, the value ComputeMaxZeroRange's
  // test puts back through kStepLength.
  EXPECT_EQ(StepLength, 0.0416666679f);
}

}  // namespace
