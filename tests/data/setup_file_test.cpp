// Setup files: the eight built-in setups byte for byte, the reader's defaults and
// clamps, the writer's format, the round trip, the reticle repair, hostile files,
// file names and failed saves; whether the setup counts as changed: every key a save
// would write with another text than the last load or save, and nothing that a save
// would write unchanged.
#include <gtest/gtest.h>

#include <cfloat>
#include <cstdio>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "data/projectile_db.h"
#include "data/reticle_library.h"
#include "data/setup_file.h"
#include "engine/number_fields.h"
#include "engine/reticle_config.h"
#include "engine/state.h"
#include "platform/base/text.h"
#include "resources/embedded.h"
#include "tests/data/projectile_test_home.h"
#include "tests/data/typed_in_units.h"
#include "tests/platform/hang_guard.h"
#include "tests/platform/unprivileged.h"

using d3test::Messages;
using d3test::ReadBytes;
using d3test::WriteBytes;

namespace {

// The built-in setups as the program must carry them: the values of each key, the
// two key orders and which of them start with a byte-order mark.
const char* const Names[8] = {"17 HMR.dat",    "177 Airgun.dat", "20 Airgun.dat", "22 Airgun.dat",
                              "25 Airgun.dat", "22 LR Sub.dat",  "22 LR HV.dat",  "375 Xbow.dat"};
const std::map<std::string, std::vector<std::string>> Values = {
    {"ProjectileName$", {"HMR V-Max", "JSB Exact", "JSB Exact", "JSB Exact", "JSB King", "LR SUB 40g", "WMR HP 50g", "Arrow 300g"}},
    {"MV", {"2550.0", "783.4", "619.4", "570.8", "451.6", "1057.0", "1260.0", "300.0"}},
    {"ZR", {"90.0", "31.8", "30.0", "25.0", "20.0", "50.0", "50.0", "20.0"}},
    {"SH", {"1.250", "1.600", "1.700", "1.750", "1.700", "1.500", "1.500", "2.500"}},
    {"BC", {"0.1260", "0.0195", "0.0300", "0.0280", "0.0360", "0.1380", "0.1580", "0.0552"}},
    {"BL", {"12.5", "12.5", "12.5", "12.5", "12.5", "12.5", "12.5", "12.5"}},
    {"MAG", {"10.00", "6.92", "5.00", "5.00", "5.00", "5.00", "5.00", "5.00"}},
    {"FMAG", {"10.00", "6.92", "5.00", "5.00", "5.00", "5.00", "5.00", "5.00"}},
    {"CMAG", {"10.00", "10.00", "10.00", "10.00", "12.00", "24.00", "16.00", "10.00"}},
    {"ScopeMode", {"", "0", "", "", "", "", "", ""}},
    {"CPMOA", {"4.0000", "4.0000", "4.0000", "4.0000", "4.0000", "4.0000", "4.0000", "4.0000"}},
    {"DOTS", {"-1.272", "-0.998", "-1.941", "-2.648", "-2.859", "-0.432", "-0.457", "-8.020"}},
    {"MOAT", {"-4.37", "-3.43", "-6.67", "-9.10", "-9.83", "-1.49", "-1.57", "-27.57"}},
    {"RetID", {"0", "0", "0", "0", "0", "0", "0", "0"}},
    {"CURVE", {"0", "5", "5", "5", "5", "5", "0", "0"}},
    {"TR", {"200.0", "50.0", "60.0", "60.0", "50.0", "100.0", "100.0", "50.0"}},
    {"POI", {"-9.16", "-2.61", "-8.38", "-11.44", "-12.35", "-7.47", "-5.26", "-28.87"}},
    {"WT", {"17.00", "8.44", "13.50", "15.90", "25.40", "40.00", "50.00", "300.00"}},
    {"CAL", {"0.170", "0.177", "0.200", "0.220", "0.250", "0.220", "0.220", "0.400"}},
    {"IZ", {"", "0.5", "", "", "", "", "", ""}},
    {"ignorehw", {"0", "0", "0", "0", "0", "0", "0", "0"}},
    {"ignoredv", {"0", "0", "0", "0", "0", "0", "0", "0"}},
    {"TR4", {"50.0", "", "50.0", "50.0", "50.0", "50.0", "50.0", "50.0"}},
    {"PITCH", {"10.0", "16.0", "16.0", "16.0", "16.0", "10.0", "10.0", "16.0"}},
    {"CGANGLE", {"-11.8", "12.3", "12.7", "14.3", "17.5", "-28.8", "-16.9", "24.7"}},
    {"Cg", {"-0.1234", "0.3557", "0.2345", "0.2345", "0.2345", "-0.1234", "-0.1234", "0.2345"}},
};
const char* const SevenOrder[] = {"ProjectileName$", "MV", "ZR", "SH", "BC", "MAG", "FMAG", "CMAG",
                                  "CPMOA", "DOTS", "MOAT", "RetID", "CURVE", "TR", "POI", "WT",
                                  "CAL", "BL", "ignorehw", "ignoredv", "TR4", "PITCH", "CGANGLE", "Cg"};
const char* const AirgunOrder[] = {"ProjectileName$", "MV", "ZR", "SH", "BC", "BL", "MAG", "FMAG", "CMAG",
                                   "ScopeMode", "CPMOA", "DOTS", "MOAT", "RetID", "CURVE", "TR", "POI",
                                   "WT", "CAL", "IZ", "ignorehw", "ignoredv", "PITCH", "CGANGLE", "Cg"};

std::string ExpectedBuiltIn(int n) {
  const bool airgun = n == 1;
  std::string text = (n == 0 || n == 2 || n == 7) ? "\xEF\xBB\xBF\n" : "\n";
  const char* const* order = airgun ? AirgunOrder : SevenOrder;
  const size_t count = airgun ? std::size(AirgunOrder) : std::size(SevenOrder);
  for (size_t k = 0; k < count; ++k) text += std::string(order[k]) + " = " + Values.at(order[k])[n] + "\n";
  return text;
}

// A reticle table as the library builds it: the 23 built-in reticles, one custom in slot 24.
void FillReticleTable() {
  ReticleLibrary = ReticleLibraryRecord{};
  for (int i = 0; i < 23; ++i) {
    ReticleLibrary.ReticleTable[i] = {i, BuiltInReticleName(i), BuiltInReticleName(i), i == 22 ? 1 : i == 13 ? 2 : 0};
  }
  ReticleLibrary.ReticleTable[24] = {24, "My Custom", "My Custom", 2};
  ReticleLibrary.ReticleCount = 24;
}

class SetupFileTest : public d3test::TempHomeTest {
 protected:
  void SetUp() override {
    d3test::TempHomeTest::SetUp();
    FillReticleTable();
  }
  std::string DataPath(const std::string& name) const { return AppPaths.DataFolder + name; }
  // Writes a setup file of the given lines and loads it.
  void LoadText(const std::string& text, const std::string& name = "Test.dat") {
    WriteBytes(DataPath(name), text);
    ::Setup.setupFileName = name;
    LoadSetupFile();
  }
};

TEST_F(SetupFileTest, BuiltInSetupsAreCarriedAndRestoredByteForByte) {
  EXPECT_EQ(ExpectedBuiltIn(1).size(), 314u);
  EXPECT_EQ(RestoreDefaultSetups(), 8);
  for (int n = 0; n < 8; ++n) {
    EXPECT_EQ(BuiltInSetupNames[n], std::string(Names[n]));
    EXPECT_EQ(ReadBytes(DataPath(Names[n])), ExpectedBuiltIn(n)) << Names[n];
    const EmbeddedFile* f = FindEmbeddedFile(std::string("setups/") + Names[n]);
    ASSERT_NE(f, nullptr) << Names[n];
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(f->data), f->size), ExpectedBuiltIn(n));
  }
  EXPECT_EQ(ListEmbeddedFolder("setups").size(), 8u);
}

TEST_F(SetupFileTest, RestoreWritesOnlyMissingSetups) {
  ASSERT_EQ(RestoreDefaultSetups(), 8);
  EXPECT_EQ(RestoreDefaultSetups(), 0);
  WriteBytes(DataPath("17 HMR.dat"), "my own");
  std::remove(DataPath("22 Airgun.dat").c_str());
  EXPECT_EQ(RestoreDefaultSetups(), 1);
  EXPECT_EQ(ReadBytes(DataPath("22 Airgun.dat")), ExpectedBuiltIn(3));
  EXPECT_EQ(ReadBytes(DataPath("17 HMR.dat")), "my own");
  EXPECT_TRUE(WriteBuiltInSetupIfMissing("177 Airgun.dat"));
  EXPECT_FALSE(WriteBuiltInSetupIfMissing("Not Built In.dat"));
}

// Every built-in setup loads without a message, with the reader's defaults for the
// keys it lacks, and counts as unchanged.
TEST_F(SetupFileTest, LoadingEachBuiltInSetup) {
  ASSERT_EQ(RestoreDefaultSetups(), 8);
  for (int n = 0; n < 8; ++n) {
    ::Setup = DefaultSetup;
    ::Setup.CGANGLE = 33.0f;
    ::Setup.setupFileName = Names[n];
    LoadSetupFile();
    const SetupState& s = ::Setup;
    EXPECT_EQ(s.projectileName, Values.at("ProjectileName$")[n]);
    EXPECT_EQ(FormatReal(s.MV, 1), Values.at("MV")[n]);
    EXPECT_EQ(FormatReal(s.BC, 4), Values.at("BC")[n]);
    EXPECT_EQ(FormatReal(s.WT, 2), Values.at("WT")[n]);
    EXPECT_EQ(FormatReal(s.CAL, 3), Values.at("CAL")[n]);
    EXPECT_EQ(FormatInteger(s.CURVE), Values.at("CURVE")[n]);
    EXPECT_EQ(FormatReal(s.Cg, 4), Values.at("Cg")[n]);
    EXPECT_EQ(FormatReal(s.PITCH, 1), Values.at("PITCH")[n]);
    EXPECT_EQ(FormatReal(s.FMAG, 2), Values.at("FMAG")[n]);
    EXPECT_EQ(FormatReal(s.MAG, 2), "10.00") << "scope type 0 takes MAG from SMAG";
    EXPECT_EQ(s.CGANGLE, 33.0f) << "CGANGLE comes from the preferences only";
    EXPECT_EQ(s.Twist, 0);
    EXPECT_EQ(s.Pellet, 0);
    EXPECT_EQ(s.SB, 15.0f);
    EXPECT_EQ(s.ST_CPR, 60);
    EXPECT_EQ(s.ST_TURNS, 2);
    EXPECT_EQ(s.ST_STEP, 5);
    EXPECT_EQ(s.RetID, 0);
    EXPECT_FALSE(SetupChanged()) << Names[n];
  }
  EXPECT_TRUE(Messages().empty()) << Messages()[0].title;
}

TEST_F(SetupFileTest, MissingFileGivesTheDefaults) {
  ::Setup.MV = 1234.0f;
  ::Setup.setupFileName = "Nowhere.dat";
  LoadSetupFile();
  EXPECT_EQ(::Setup.projectileName, "JSB Exact");
  EXPECT_EQ(::Setup.MV, 783.4f);
  EXPECT_EQ(::Setup.PITCH, 16.0f);
  EXPECT_EQ(::Setup.RetID, 0);
  EXPECT_TRUE(Messages().empty());
  EXPECT_FALSE(SetupChanged());
  EXPECT_FALSE(FileExists(DataPath("Nowhere.dat")));
}

TEST_F(SetupFileTest, PitchAndCgDefaultsFollowTheVelocity) {
  LoadText("\nMV = 1000.0\n");
  EXPECT_EQ(::Setup.PITCH, 16.0f);
  EXPECT_EQ(::Setup.Cg, 0.2345f);
  LoadText("\nMV = 1000.1\n");
  EXPECT_EQ(::Setup.PITCH, 10.0f);
  EXPECT_EQ(::Setup.Cg, -0.1234f);
}

// Twist and Pellet name one of three entries: 0..2.
TEST_F(SetupFileTest, ReaderClampsCgTwistAndPellet) {
  const struct { const char* text; float cg; int64_t twist, pellet; } cases[] = {
      {"\nCg = 2.5\nTwist = 5\nPellet = -1\n", 1.5f, 2, 0},
      {"\nCg = -7\nTwist = 1\nPellet = 9\n", -1.5f, 1, 2},
      {"\nCg = 0.5\nTwist = -3\nPellet = 2\n", 0.5f, 0, 2},
      {"\nTwist = -5\nPellet = -9223372036854775808\n", 0.2345f, 0, 0},
  };
  for (const auto& c : cases) {
    LoadText(c.text);
    EXPECT_EQ(::Setup.Cg, c.cg) << c.text;
    EXPECT_EQ(::Setup.Twist, c.twist) << c.text;
    EXPECT_EQ(::Setup.Pellet, c.pellet) << c.text;
  }
}

// Keys in any case, the first occurrence, comments, CR LF, blanks and a group line
// that hides everything after it.
TEST_F(SetupFileTest, ReaderRulesOfTheKeyValueFormat) {
  LoadText("; comment\r\n  projectilename$  =  Kodiak Match  \r\nmv = 900.0\r\nMV = 800.0\r\n"
           "Unknown = 1\r\n[Group]\r\nWT = 20.00\r\n");
  EXPECT_EQ(::Setup.projectileName, "Kodiak Match");
  EXPECT_EQ(::Setup.MV, 900.0f);
  EXPECT_EQ(::Setup.WT, 8.44f);
  LoadText("\rMV = 700.0\rZR = 12.5\r");
  EXPECT_EQ(::Setup.MV, 700.0f);
  EXPECT_EQ(::Setup.ZR, 12.5f);
}

// The writer: byte-order mark, an empty line and the 45 keys in their order with
// their decimals; "RetFile" and "ReticleType" come from the reticle table.
TEST_F(SetupFileTest, WriterFormatOfTheDefaultSetup) {
  ::Setup.RetID = 22;
  ::Setup.CGANGLE = -0.04f;
  ASSERT_TRUE(WriteSetupValues(DataPath("Out.dat")));
  EXPECT_EQ(ReadBytes(DataPath("Out.dat")),
            "\xEF\xBB\xBF\nProjectileName$ = JSB Exact\nMV = 783.4\nZR = 30.00\nSH = 1.75\nBC = 0.0195\nSB = 15.00\n"
            "BL = 12.00\nMAG = 10.00\nSMAG = 10.00\nFMAG = 10.00\nCMAG = 10.00\nCPMOA = 4.00000\nDOTS = 5.00\n"
            "MOAT = 20.00\nRetID = 22\nReticleType = 1\nRetFile = Generic MOA\nCURVE = 5\nTR = 60.00\nWT = 8.44\n"
            "CAL = 0.1770\nIZ = 0.50\nScopeMode = 0\nignorehw = 0\nignoredv = 0\nPITCH = 16.00\nCGANGLE = 0.0\n"
            "Cg = 0.2345\nST_DIA = 1.25\nST_HEIGHT = 0.40\nST_CPR = 60\nST_TURNS = 2\nStateReverseST = 0\n"
            "ST_STEP = 5\nStateCPMOA = 0\nStateST_INCH = 0\nStateBoldST = 1\nStateShowZeroST = 1\n"
            "StateShowLinesST = 1\nStateShowColourST = 1\nStateMonoST = 0\nStateST_STEP = 0\nStateST_RANGE = 0\n"
            "Twist = 0\nPellet = 0\n");
}

// Save and load reproduce every field to the writer's decimals (CGANGLE is not read
// back), and saving again writes the same bytes.
TEST_F(SetupFileTest, SaveLoadSaveIsStable) {
  SetupState& s = ::Setup;
  ReticleLibrary.ReticleNames[24] = "My Custom";  // whose configuration the save writes
  s.setupFileName = "Round Trip.dat";
  s.projectileName = "H&N Baracuda Match";
  s.MV = 912.34f; s.ZR = 27.25f; s.SH = 2.125f; s.BC = 0.03456f; s.SB = 11.14f; s.BL = 18.62f;
  s.MAG = 12.5f; s.SMAG = 12.5f; s.FMAG = 7.25f; s.CMAG = 16.0f; s.CPMOA = 3.43775f; s.DOTS = -1.234f; s.MOAT = -4.321f;
  s.RetID = 24; s.CURVE = 7; s.TR = 77.73f; s.WT = 21.14f; s.CAL = 0.2185f; s.IZ = 1.25f; s.ScopeMode = 0;
  s.ignorehw = 1; s.ignoredv = 1; s.PITCH = 18.54f; s.Cg = -0.4321f; s.ST_DIA = 1.5f; s.ST_HEIGHT = 0.55f;
  s.ST_CPR = 100; s.ST_TURNS = 1; s.StateReverseST = 1; s.ST_STEP = 20; s.StateCPMOA = 2; s.StateST_INCH = 1;
  s.StateBoldST = 0; s.StateShowZeroST = 0; s.StateShowLinesST = 0; s.StateShowColourST = 0; s.StateMonoST = 1;
  s.StateST_STEP = 3; s.StateST_RANGE = 1; s.Twist = 1; s.Pellet = 1; s.CGANGLE = 12.3f;
  ASSERT_TRUE(SaveSetupFile());
  EXPECT_FALSE(SetupChanged());
  const std::string first = ReadBytes(DataPath("Round Trip.dat"));
  const SetupState saved = s;

  s = DefaultSetup;
  s.setupFileName = "Round Trip.dat";
  s.CGANGLE = 5.0f;
  LoadSetupFile();
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(s.projectileName, saved.projectileName);
  const struct { float a, b; int decimals; } reals[] = {
      {s.MV, saved.MV, 1},     {s.ZR, saved.ZR, 1},       {s.SH, saved.SH, 2},         {s.BC, saved.BC, 4},
      {s.SB, saved.SB, 2},     {s.BL, saved.BL, 2},       {s.SMAG, saved.SMAG, 2},     {s.FMAG, saved.FMAG, 2},
      {s.CMAG, saved.CMAG, 2}, {s.CPMOA, saved.CPMOA, 5}, {s.DOTS, saved.DOTS, 2},     {s.MOAT, saved.MOAT, 2},
      {s.TR, saved.TR, 2},     {s.WT, saved.WT, 2},       {s.CAL, saved.CAL, 4},       {s.IZ, saved.IZ, 1},
      {s.PITCH, saved.PITCH, 2}, {s.Cg, saved.Cg, 4},     {s.ST_DIA, saved.ST_DIA, 2}, {s.ST_HEIGHT, saved.ST_HEIGHT, 2},
      {s.MAG, saved.SMAG, 2},
  };
  for (const auto& r : reals) EXPECT_EQ(FormatReal(r.a, r.decimals), FormatReal(r.b, r.decimals));
  const int64_t ints[][2] = {
      {s.RetID, saved.RetID}, {s.CURVE, saved.CURVE}, {s.ScopeMode, saved.ScopeMode}, {s.ignorehw, saved.ignorehw},
      {s.ignoredv, saved.ignoredv}, {s.ST_CPR, saved.ST_CPR}, {s.ST_TURNS, saved.ST_TURNS},
      {s.StateReverseST, saved.StateReverseST}, {s.ST_STEP, saved.ST_STEP}, {s.StateCPMOA, saved.StateCPMOA},
      {s.StateST_INCH, saved.StateST_INCH}, {s.StateBoldST, saved.StateBoldST},
      {s.StateShowZeroST, saved.StateShowZeroST}, {s.StateShowLinesST, saved.StateShowLinesST},
      {s.StateShowColourST, saved.StateShowColourST}, {s.StateMonoST, saved.StateMonoST},
      {s.StateST_STEP, saved.StateST_STEP}, {s.StateST_RANGE, saved.StateST_RANGE}, {s.Twist, saved.Twist},
      {s.Pellet, saved.Pellet},
  };
  for (const auto& i : ints) EXPECT_EQ(i[0], i[1]);
  EXPECT_EQ(s.CGANGLE, 5.0f);
  EXPECT_FALSE(SetupChanged());

  s.CGANGLE = 12.3f;
  ASSERT_TRUE(SaveSetupFile());
  EXPECT_EQ(ReadBytes(DataPath("Round Trip.dat")), first);
}

// RetID names a free slot but RetFile a custom reticle that now sits in slot 24:
// the reader follows the file name without a word.
TEST_F(SetupFileTest, ReticleThatMovedIsFoundByItsFileName) {
  LoadText("\nRetID = 30\nRetFile = My Custom\n");
  EXPECT_EQ(::Setup.RetID, 24);
  EXPECT_TRUE(Messages().empty());
}

// A reticle that is gone: the fallback by type, the message, and the file repaired in
// place with every other line as it was.
TEST_F(SetupFileTest, MissingReticleFallsBackAndRepairsTheFile) {
  const struct { int64_t type; int64_t fallback; const char* file; } cases[] = {
      {1, 22, "Generic MOA"}, {2, 13, "Generic 30-30"}, {0, 21, "Generic Mil-dot"}, {7, 21, "Generic Mil-dot"}};
  for (const auto& c : cases) {
    Messages().clear();
    const std::string type = FormatInteger(c.type);
    const std::string head = "\xEF\xBB\xBF\n; kept\r\nMV = 800.0\r\nRetID = ";
    LoadText(head + "30\r\nReticleType = " + type + "\r\nRetFile = Gone Reticle\r\nPOI = -2.61\r\n");
    EXPECT_EQ(::Setup.RetID, c.fallback);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].title, "Missing Reticle?");
    EXPECT_EQ(Messages()[0].text, std::string("Gone Reticle is missing...\r\nReverting to '") + c.file + "'");
    EXPECT_EQ(ReadBytes(DataPath("Test.dat")), head + FormatInteger(c.fallback) + "\r\nReticleType = " + type +
                                                   "\r\nRetFile = " + c.file + "\r\nPOI = -2.61\r\n");
  }
}

// Values that would index past a table, divide by zero or loop are brought back into
// the limits of the fields that edit them; nothing crashes on garbage.
TEST_F(SetupFileTest, HostileValuesAreBroughtIntoRange) {
  LoadText("\nMV = 0\nBC = -5\nWT = 1e300\nCAL = nan\nZR = -10\nTR = 99999\nMAG = 0\nSMAG = 0\nCMAG = -1\n"
           "FMAG = 1e40\nCPMOA = 0\nPITCH = 0\nST_DIA = 0\nST_HEIGHT = 9\nST_CPR = 0\nST_TURNS = 7\nST_STEP = 0\n"
           "CURVE = 99\nRetID = -5\nReticleType = 12\nScopeMode = 9\nStateCPMOA = 4\nStateST_INCH = -1\n"
           "StateST_STEP = 5\nStateST_RANGE = 2\nStateBoldST = 256\nignorehw = 0.6\nignoredv = 300\n");
  const SetupState& s = ::Setup;
  EXPECT_EQ(s.MV, 250.0f);
  EXPECT_EQ(s.BC, 0.004f);
  EXPECT_EQ(s.WT, 1000.0f);
  EXPECT_EQ(s.CAL, 0.177f);  // no number: the default
  EXPECT_EQ(s.ZR, 1.0f);
  EXPECT_EQ(s.TR, 3520.0f);
  EXPECT_EQ(s.MAG, 0.1f);  // SMAG, by scope type 0
  EXPECT_EQ(s.CMAG, 0.1f);
  EXPECT_EQ(s.FMAG, 100.0f);
  EXPECT_EQ(s.CPMOA, 0.5f);
  EXPECT_EQ(s.PITCH, 5.0f);
  EXPECT_EQ(s.ST_DIA, 0.75f);
  EXPECT_EQ(s.ST_HEIGHT, 1.0f);
  EXPECT_EQ(s.ST_CPR, 16);
  EXPECT_EQ(s.ST_TURNS, 2);
  EXPECT_EQ(s.ST_STEP, 5);
  EXPECT_EQ(s.CURVE, 5);
  EXPECT_EQ(s.RetID, 0);
  EXPECT_EQ(s.ScopeMode, 0);
  EXPECT_EQ(s.StateCPMOA, 0);
  EXPECT_EQ(s.StateST_INCH, 0);
  EXPECT_EQ(s.StateST_STEP, 0);
  EXPECT_EQ(s.StateST_RANGE, 0);
  EXPECT_EQ(s.StateBoldST, 1);
  EXPECT_EQ(s.ignorehw, 1);
  EXPECT_EQ(s.ignoredv, 0);  // a flag is 0 or 1; 300 takes the default

  std::string garbage;
  for (int i = 0; i < 4096; ++i) garbage += static_cast<char>((i * 7919) & 0xFF);
  LoadText(garbage + "\n[x\n=\n = \nMV\nMV =\n" + std::string(100000, '=') + "\n");
  EXPECT_GE(::Setup.MV, 250.0f);
  LoadText("");
  EXPECT_EQ(::Setup.MV, 783.4f);
}

// A value that is no finite number takes its key's default, as a missing key does, for
// a real, an integer and both kinds of flag; a number beyond the field's range is
// brought into it as above, and a number followed by other text is that number.
TEST_F(SetupFileTest, AValueThatIsNoNumberTakesTheDefault) {
  const std::string digits400(400, '7');
  const std::string noNumbers[] = {"nan", "NaN", "inf", "-inf", "1e400", digits400, "-" + digits400, "abc", ""};
  const struct {
    const char* key;
    std::function<double()> value;
    double byDefault;
    const char* other;  // another value and what it reads as
    double otherReads;
  } keys[] = {
      {"MV", [] { return double{::Setup.MV}; }, double{783.4f}, "1e308", 4000},
      {"SB", [] { return double{::Setup.SB}; }, 15, "12abc", 12},
      {"Cg", [] { return double{::Setup.Cg}; }, double{0.2345f}, "-1e308", -1.5},
      {"CURVE", [] { return static_cast<double>(::Setup.CURVE); }, 5, "1e308", 5},
      {"ST_CPR", [] { return static_cast<double>(::Setup.ST_CPR); }, 60, "99999999999999999999", 60},
      {"ST_TURNS", [] { return static_cast<double>(::Setup.ST_TURNS); }, 2, "1 turn", 1},
      {"StateBoldST", [] { return static_cast<double>(::Setup.StateBoldST); }, 1, "0.9", 0},
      {"ignorehw", [] { return static_cast<double>(::Setup.ignorehw); }, 0, "0.9", 1},
  };
  for (const auto& k : keys) {
    for (const std::string& value : noNumbers) {
      LoadText("\n" + std::string(k.key) + " = " + value + "\n");
      EXPECT_EQ(k.value(), k.byDefault) << k.key << " = " << value.substr(0, 12);
    }
    LoadText("\n" + std::string(k.key) + " = " + k.other + "\n");
    EXPECT_EQ(k.value(), k.otherReads) << k.key << " = " << k.other;
  }
  EXPECT_TRUE(Messages().empty());
}

// A value typed to the decimals its field shows, in any unit of the field's selector,
// shows back as typed: as the refresh keeps it, and after a save and a load. Every real
// key the reader takes back, every unit of its field, from the key table.
TEST_F(SetupFileTest, AValueTypedToItsFieldsDecimalsInAnyUnitComesBackAsTyped) {
  using namespace typedtest;
  const std::string path = DataPath("Typed.dat");
  const std::vector<SetupKeyInfo> keys = SetupKeyTable();
  std::vector<TypedKey<SetupKeyInfo>> typed;
  for (const SetupKeyInfo& k : keys) {
    // CGANGLE is never read back; MAG is taken from SMAG, CMAG or FMAG by the scope type
    if (k.field == nullptr || k.key == "CGANGLE" || k.key == "MAG") continue;
    for (int64_t u = 0; u < k.field->unitCount; ++u)
      typed.push_back({&k, k.real, &k.field->units[u], TypedValues(*k.field, k.field->units[u], 40)});
  }
  ExpectTypedValuesComeBack(
      typed, [] { ::Setup = DefaultSetup; }, [] { TakeSetupAsFileHolds(); },
      [&path] {
        if (!WriteSetupValues(path)) return false;
        ::Setup = DefaultSetup;
        return LoadSetupFromPath(path);
      });
}

// Every key holding a value that is no number in its range (not a number, an infinity,
// beyond the single or double range, 400 digits, beyond 64 bits, hexadecimal, an
// exponent where an integer is expected, a negative number, empty) takes its default, or
// for a real a value within its field's limits; nothing read is NaN or infinite, and a save writes neither.
TEST_F(SetupFileTest, AHostileValueOfAnyKeyTakesTheDefaultOrStaysWithinTheFieldsLimits) {
  const std::vector<std::string> hostile = typedtest::HostileTexts();
  const std::string path = DataPath("Hostile.dat");
  const std::vector<SetupKeyInfo> keys = SetupKeyTable();
  // the reader's defaults: what a file without the keys gives
  WriteBytes(path, "\n");
  ::Setup = DefaultSetup;
  LoadSetupFromPath(path);
  std::vector<int64_t> byDefault;
  for (const SetupKeyInfo& k : keys)
    byDefault.push_back(k.integer != nullptr ? *k.integer : (k.flag != nullptr ? *k.flag : 0));
  // -5 is an integer: the keys with limits of their own take the nearest
  const std::map<std::string, int64_t> minusFive = {{"ST_CPR", 16}, {"ST_TURNS", 1}};
  for (const std::string& value : hostile) {
    const std::string what = "every key = " + value.substr(0, 12);
    std::string text = "\n";
    for (const SetupKeyInfo& k : keys)
      if (k.real != nullptr || k.integer != nullptr || k.flag != nullptr) text += k.key + " = " + value + "\n";
    WriteBytes(path, text);
    ::Setup = DefaultSetup;
    ASSERT_TRUE(LoadSetupFromPath(path)) << what;
    for (size_t n = 0; n < keys.size(); ++n) {
      const SetupKeyInfo& k = keys[n];
      if (k.integer != nullptr) {
        const bool nearest = value == "-5" && minusFive.count(k.key) != 0;
        EXPECT_EQ(*k.integer, nearest ? minusFive.at(k.key) : byDefault[n]) << what << ": " << k.key;
      }
      // a flag: 0 or 1, anything else its default
      if (k.flag != nullptr) {
        EXPECT_EQ(*k.flag, byDefault[n]) << what << ": " << k.key;
      }
      if (k.field == nullptr || k.key == "CGANGLE") continue;
      EXPECT_TRUE(*k.real >= static_cast<float>(k.field->low) && *k.real <= static_cast<float>(k.field->high))
          << what << ": " << k.key << " " << *k.real << " outside " << k.field->low << " to " << k.field->high;
    }
    ASSERT_TRUE(WriteSetupValues(path));
    const std::string written = AsciiLower(ReadBytes(path));
    EXPECT_EQ(written.find("nan"), std::string::npos) << what;
    EXPECT_EQ(written.find("inf"), std::string::npos) << what;
  }
}

// Every real of the setup file is kept for the number field that edits it: with the
// decimals that bring a value typed to the field's decimals back as typed (the hostile
// values above check its limits).
TEST_F(SetupFileTest, EveryKeyKeepsItsFieldsDigits) {
  for (const SetupKeyInfo& k : SetupKeyTable()) {
    if (k.real == nullptr) continue;
    ASSERT_NE(k.field, nullptr) << k.key;
    EXPECT_GE(k.decimals, KeptDecimals(*k.field)) << k.key;
    if (k.key != "CGANGLE") {
      EXPECT_EQ(SetupFileDecimals(k.real), k.decimals) << k.key;
    }
  }
}

// The database's own values for the setup's projectile, when the switch asks for it;
// a record with absurd values cannot bring a zero calibre or BC into the setup.
TEST_F(SetupFileTest, AutoUpdateTakesTheProjectileFromTheDatabase) {
  WriteBytes(ProjectileDbPath(), "1\tJSB Exact\t0.177\t9.00\t0.0210\tG1\n3\tBroken\t0\t0\t0\tG7\n");
  AppSettings.AutoUpdateDB = 1;
  LoadText("\nProjectileName$ = JSB Exact\nCAL = 0.18\nWT = 8.44\nBC = 0.0195\nCURVE = 5\n");
  EXPECT_EQ(::Setup.CAL, 0.177f);
  EXPECT_EQ(::Setup.WT, 9.0f);
  EXPECT_EQ(::Setup.BC, 0.021f);
  EXPECT_EQ(::Setup.CURVE, 0);
  LoadText("\nProjectileName$ = Broken\nCAL = 0.22\n");
  EXPECT_EQ(::Setup.CAL, 0.1f);
  EXPECT_EQ(::Setup.BC, 0.004f);
  EXPECT_EQ(::Setup.WT, 4.0f);
  AppSettings.AutoUpdateDB = 0;
  LoadText("\nProjectileName$ = JSB Exact\nCAL = 0.18\nWT = 8.44\n");
  EXPECT_EQ(::Setup.CAL, 0.18f);
}

TEST_F(SetupFileTest, OnlyPlainDatNamesInTheDataFolder) {
  const struct { const char* name; bool plain; } cases[] = {
      {"177 Airgun.dat", true}, {"My Rifle.DAT", true}, {"\xC3\x9C" "ber.dat", true},
      {"../evil.dat", false}, {"/etc/passwd", false}, {"a/b.dat", false}, {"a\\b.dat", false},
      {"setup.txt", false}, {".dat", false}, {"", false}, {"..dat", false}, {"tab\t.dat", false},
      {"nul\0.dat", false}, {"\xFF.dat", false}};
  for (const auto& c : cases) EXPECT_EQ(IsPlainSetupFileName(c.name), c.plain) << c.name;
  ::Setup.setupFileName = "../../outside.dat";
  EXPECT_EQ(SetupFilePath(), AppPaths.DataFolder + "177 Airgun.dat");
  EXPECT_EQ(::Setup.setupFileName, "177 Airgun.dat");
  EXPECT_EQ(SafeSetupFileName("Mine.dat"), "Mine.dat");
}

// A save that cannot be written says where and why, keeps the old file and leaves
// the setup marked as changed.
TEST_F(SetupFileTest, FailedSaveIsReportedAndKeepsTheOldFile) {
  ASSERT_EQ(RestoreDefaultSetups(), 8);
  ::Setup.setupFileName = "177 Airgun.dat";
  LoadSetupFile();
  ::Setup.MV = 900.0f;
  bool saved = true;
  {
    d3test::FileSizeLimit limit(64);
    saved = SaveSetupFile();
  }
  EXPECT_FALSE(saved);
  EXPECT_TRUE(SetupChanged());
  EXPECT_EQ(ReadBytes(DataPath("177 Airgun.dat")), ExpectedBuiltIn(1));
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0].flags, 8);
  EXPECT_NE(Messages()[0].text.find(DataPath("177 Airgun.dat")), std::string::npos);

  std::filesystem::remove_all(AppPaths.DataFolder);
  EXPECT_FALSE(SaveSetupFile());
  ASSERT_EQ(Messages().size(), 2u);
  EXPECT_NE(Messages()[1].text.find("Data folder does not exist"), std::string::npos);
}

// Without a home folder nothing is read from or written to the current folder.
TEST_F(SetupFileTest, NoHomeFolderWritesNothingAnywhere) {
  const std::filesystem::path cwd = std::filesystem::current_path();
  const std::filesystem::path here = std::filesystem::path(home_) / "cwd";
  std::filesystem::create_directory(here);
  std::filesystem::current_path(here);
  BuildAppPaths("");
  EXPECT_EQ(RestoreDefaultSetups(), 0);
  EXPECT_FALSE(WriteBuiltInSetupIfMissing("177 Airgun.dat"));
  LoadSetupFile();
  EXPECT_FALSE(SaveSetupFile());
  LoadProjectileDb();
  EXPECT_FALSE(SaveProjectileDb());
  EXPECT_FALSE(BackupProjectileDb());
  EXPECT_FALSE(ResetProjectileDb());
  std::filesystem::current_path(cwd);
  EXPECT_TRUE(std::filesystem::is_empty(here));
}

// The command-line solver's reader: values only, no reticle, no database, no saved-setup mark.
TEST_F(SetupFileTest, LoadFromPathReadsValuesOnly) {
  ASSERT_EQ(RestoreDefaultSetups(), 8);
  ReticleLibrary = ReticleLibraryRecord{};  // no reticle table: nothing to check against
  for (int n = 0; n < 8; ++n) {
    ::Setup = DefaultSetup;
    ASSERT_TRUE(LoadSetupFromPath(DataPath(Names[n])));
    EXPECT_EQ(FormatReal(::Setup.MV, 1), Values.at("MV")[n]);
    EXPECT_EQ(FormatReal(::Setup.ZR, 1), Values.at("ZR")[n]);
    EXPECT_EQ(FormatReal(::Setup.TR, 1), Values.at("TR")[n]);
  }
  EXPECT_FALSE(LoadSetupFromPath(DataPath("none.dat")));
  EXPECT_TRUE(Messages().empty());
  EXPECT_FALSE(FileExists(ProjectileDbPath()));
}

// ---- Whether the setup counts as changed ------------------------------------------

struct Change {
  const char* what;
  std::function<void()> before;  // the state that was saved
  std::function<void()> after;   // what was typed since
};

class SetupChangedTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::Setup = DefaultSetup;
    Cond = DefaultConditions;
    Reticle = DefaultReticleConfig;
  }

  // Runs each case from the default "177 Airgun" setup: saved after `before`, then
  // SetupChanged must say `changed` after `after`.
  void ExpectChanged(const std::vector<Change>& cases, bool changed) {
    for (const Change& c : cases) {
      SetUp();
      if (c.before) c.before();
      MarkSetupSaved();
      EXPECT_FALSE(SetupChanged()) << c.what;
      c.after();
      EXPECT_EQ(SetupChanged(), changed) << c.what;
    }
  }
};

// Every key a start takes back, changed by one step of the decimals its file keeps.
TEST_F(SetupChangedTest, EveryKeyChangedAtItsFileDecimalsCounts) {
  SetupState& s = ::Setup;
  const std::vector<Change> cases = {
      {"projectileName", {}, [&] { s.projectileName += "x"; }},
      {"projectileName AB -> BA", [&] { s.projectileName = "AB"; }, [&] { s.projectileName = "BA"; }},
      {"MV", {}, [&] { s.MV += 0.1f; }},              {"ZR", {}, [&] { s.ZR += 0.1f; }},
      {"SH", {}, [&] { s.SH += 0.01f; }},             {"BC", {}, [&] { s.BC += 0.0001f; }},
      {"SB", {}, [&] { s.SB += 0.01f; }},             {"BL", {}, [&] { s.BL += 0.01f; }},
      {"MAG", {}, [&] { s.MAG += 0.01f; }},           {"SMAG", {}, [&] { s.SMAG += 0.01f; }},
      {"FMAG", {}, [&] { s.FMAG += 0.01f; }},         {"CMAG", {}, [&] { s.CMAG += 0.01f; }},
      {"CPMOA", {}, [&] { s.CPMOA += 0.00001f; }},    {"RetID", {}, [&] { s.RetID += 1; }},
      {"CURVE", {}, [&] { s.CURVE += 1; }},           {"TR", {}, [&] { s.TR += 0.01f; }},
      {"WT", {}, [&] { s.WT += 0.01f; }},             {"CAL", {}, [&] { s.CAL += 0.0001f; }},
      {"ScopeMode", {}, [&] { s.ScopeMode = 1; }},    {"ignorehw", {}, [&] { s.ignorehw = 1; }},
      {"ignoredv", {}, [&] { s.ignoredv = 1; }},      {"PITCH", {}, [&] { s.PITCH += 0.01f; }},
      {"Cg", {}, [&] { s.Cg += 0.0001f; }},           {"ST_DIA", {}, [&] { s.ST_DIA += 0.01f; }},
      {"ST_HEIGHT", {}, [&] { s.ST_HEIGHT += 0.01f; }}, {"ST_CPR", {}, [&] { s.ST_CPR += 1; }},
      {"ST_TURNS", {}, [&] { s.ST_TURNS = 1; }},      {"StateReverseST", {}, [&] { s.StateReverseST = 1; }},
      {"ST_STEP", {}, [&] { s.ST_STEP = 10; }},       {"StateCPMOA", {}, [&] { s.StateCPMOA = 2; }},
      {"StateST_INCH", {}, [&] { s.StateST_INCH = 1; }}, {"StateBoldST", {}, [&] { s.StateBoldST = 0; }},
      {"StateShowZeroST", {}, [&] { s.StateShowZeroST = 0; }},
      {"StateShowLinesST", {}, [&] { s.StateShowLinesST = 0; }},
      {"StateShowColourST", {}, [&] { s.StateShowColourST = 0; }},
      {"StateMonoST", {}, [&] { s.StateMonoST = 1; }}, {"StateST_STEP", {}, [&] { s.StateST_STEP = 3; }},
      {"StateST_RANGE", {}, [&] { s.StateST_RANGE = 1; }}, {"Twist", {}, [&] { s.Twist = 1; }},
      {"Pellet", {}, [&] { s.Pellet = 1; }},
      // the label settings a save writes into the reticle's configuration
      {"SCD", {}, [] { Reticle.SCD += 0.001f; }},     {"SCBGC", {}, [] { Reticle.SCBGC -= 1; }},
      {"SCBGC1", {}, [] { Reticle.SCBGC1 -= 1; }},    {"SCGradient", {}, [] { Reticle.SCGradient = 1; }},
  };
  ExpectChanged(cases, true);
}

// Changes the file keeps but that a weighted sum of the values at coarser steps
// missed, alone or because two of them cancel.
TEST_F(SetupChangedTest, ChangesBelowAnOldSumsStepsOrCancellingCount) {
  SetupState& s = ::Setup;
  const std::vector<Change> cases = {
      {"calibre 0.177 -> 0.180", {}, [&] { s.CAL = 0.180f; }},
      {"calibre 0.177 -> 0.1772 (kept to the ten-thousandth)", {}, [&] { s.CAL = 0.1772f; }},
      {"Cg 0.2345 -> 0.2348", {}, [&] { s.Cg = 0.2348f; }},
      {"barrel 12.14 -> 12.16", [&] { s.BL = 12.14f; }, [&] { s.BL = 12.16f; }},
      {"click size 4 -> 4.0001", {}, [&] { s.CPMOA = 4.0001f; }},
      {"magnification 10 -> 10.02", {}, [&] { s.MAG = 10.02f; }},
      {"tape diameter 1.24 -> 1.25", [&] { s.ST_DIA = 1.24f; }, [&] { s.ST_DIA = 1.25f; }},
      {"tape height 0.39 -> 0.40", [&] { s.ST_HEIGHT = 0.39f; }, [&] { s.ST_HEIGHT = 0.40f; }},
      {"label diameter 2 -> 2.004", {}, [] { Reticle.SCD = 2.004f; }},
      {"MV +0.1 with zero range -0.1", {}, [&] { s.MV += 0.1f; s.ZR -= 0.1f; }},
      {"projectile AD -> BB", [&] { s.projectileName = "AD"; }, [&] { s.projectileName = "BB"; }},
  };
  ExpectChanged(cases, true);
}

// What a save would write as it stands, or what a start does not take back from the
// file, leaves the setup unchanged.
TEST_F(SetupChangedTest, WhatTheFilesWouldHoldAlikeDoesNotCount) {
  SetupState& s = ::Setup;
  const std::vector<Change> cases = {
      {"calibre 0.177 -> 0.17702 (written 0.1770)", {}, [&] { s.CAL = 0.17702f; }},
      {"MV 783.40 -> 783.44 (written 783.4)", {}, [&] { s.MV = 783.44f; }},
      {"Cg 0.2345 -> 0.23452 (written 0.2345)", {}, [&] { s.Cg = 0.23452f; }},
      {"a value left and typed back", {}, [&] { s.WT = 9.5f; s.WT = 8.44f; }},
      {"CGANGLE, never read back", {}, [&] { s.CGANGLE += 5; }},
      {"impact zone, a result", {}, [&] { s.IZ += 1; }},
      {"holdover in dots and MoA, results", {}, [&] { s.DOTS += 1; s.MOAT += 5; }},
      {"setupFileName", {}, [&] { s.setupFileName = "Other.dat"; }},
      {"wind", {}, [] { Cond.WS += 3; Cond.WA = 45; }},
      {"atmosphere", {}, [] { Cond.TMP += 5; Cond.PRES += 1; }},
      {"reticle marks", {}, [] { Reticle.DotArray[0] = 3; }},
  };
  ExpectChanged(cases, false);
}

TEST_F(SetupChangedTest, MarkSavedClearsTheChange) {
  EXPECT_TRUE(::Setup.SavedSetupText.empty());
  ::Setup.WT = 9.0f;
  MarkSetupSaved();
  EXPECT_EQ(::Setup.SavedSetupText + ::Setup.SavedLabelText, SetupSaveText());
  EXPECT_NE(::Setup.SavedSetupText.find("CAL = 0.1770\n"), std::string::npos) << ::Setup.SavedSetupText;
  EXPECT_FALSE(SetupChanged());
  ::Setup.WT = 9.5f;
  EXPECT_TRUE(SetupChanged());
  ::Setup.WT = 9.0f;
  EXPECT_FALSE(SetupChanged());
}

// Absurd values are compared as the file would write them.
TEST_F(SetupChangedTest, ExtremeValuesStayDefined) {
  ::Setup.MV = FLT_MAX;
  ::Setup.BC = -FLT_MAX;
  ::Setup.RetID = std::numeric_limits<int64_t>::max();
  ::Setup.CURVE = std::numeric_limits<int64_t>::min();
  MarkSetupSaved();
  EXPECT_FALSE(SetupChanged());
  ::Setup.MV = std::numeric_limits<float>::infinity();
  EXPECT_TRUE(SetupChanged());
  MarkSetupSaved();
  ::Setup.MV = std::numeric_limits<float>::quiet_NaN();
  EXPECT_TRUE(SetupChanged());
}

}  // namespace

// A setup file that is there but cannot be read is said so, the defaults load, and
// neither a plain Save nor an auto-save replaces it; saving under another name works.
TEST_F(SetupFileTest, UnreadableSetupIsReportedAndNeverSavedOver) {
  const std::string path = DataPath("Mine.dat");
  const std::uintmax_t tooLarge = (std::uintmax_t{16} << 20) + 1;
  const std::string foreign = home_ + "/passwd";
  const std::string passwd = "root:x:0:0:root:/root:/bin/bash\n";
  const struct {
    const char* what;
    std::function<void()> make;
    std::function<bool()> untouched;
  } cases[] = {
      {"past the size limit",
       [&] {
         WriteBytes(path, "\nMV = 912.0\n");
         std::filesystem::resize_file(path, tooLarge);  // sparse
       },
       [&] { return std::filesystem::file_size(path) == tooLarge; }},
      {"a folder in its place", [&] { std::filesystem::create_directory(path); },
       [&] { return std::filesystem::is_directory(path); }},
      {"a FIFO in its place", [&] { MakeFifo(path); }, [&] { return std::filesystem::is_fifo(path); }},
      {"a link to another program's file", [&] { std::filesystem::create_symlink(foreign, path); },
       [&] { return std::filesystem::is_symlink(path) && ReadBytes(foreign) == passwd; }},
  };
  for (const auto& c : cases) {
    WriteBytes(foreign, passwd);
    std::filesystem::remove_all(path);
    std::filesystem::remove_all(DataPath("Other.dat"));
    c.make();
    Messages().clear();
    ::Setup.setupFileName = "Mine.dat";
    {
      HangGuard guard({path});
      LoadSetupFile();
      EXPECT_FALSE(guard.Finish()) << c.what << ": the setup reader waited on the FIFO";
    }
    EXPECT_EQ(::Setup.MV, 783.4f) << c.what;
    EXPECT_TRUE(SetupFileUnread()) << c.what;
    ASSERT_EQ(Messages().size(), 1u) << c.what;
    EXPECT_EQ(Messages()[0].title, "Setup not read") << c.what;
    EXPECT_NE(Messages()[0].text.find(path), std::string::npos) << c.what;

    ::Setup.MV = 800.0f;
    EXPECT_FALSE(SaveSetupFile()) << c.what;
    EXPECT_TRUE(SetupChanged()) << c.what;
    ASSERT_EQ(Messages().size(), 2u) << c.what;
    EXPECT_EQ(Messages()[1].title, "Setup not saved") << c.what;
    EXPECT_TRUE(c.untouched()) << c.what;

    ::Setup.setupFileName = "Other.dat";  // Save as
    EXPECT_FALSE(SetupFileUnread()) << c.what;
    EXPECT_TRUE(SaveSetupFile()) << c.what;
    EXPECT_TRUE(FileExists(DataPath("Other.dat"))) << c.what;
    EXPECT_TRUE(c.untouched()) << c.what;
  }
  // saved as a name whose place holds such a link: not written through, and said why
  std::filesystem::create_symlink(foreign, DataPath("Linked.dat"));
  ::Setup.setupFileName = "Linked.dat";
  Messages().clear();
  EXPECT_FALSE(SaveSetupFile());
  EXPECT_EQ(ReadBytes(foreign), passwd);
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_NE(Messages()[0].text.find("(it is a link to " + std::filesystem::canonical(foreign).string() +
                                    ", not a file of TOLV)"),
            std::string::npos)
      << Messages()[0].text;
  // once the file reads again, it saves as any other
  std::filesystem::remove_all(path);
  LoadText("\nMV = 912.0\n", "Mine.dat");
  EXPECT_FALSE(SetupFileUnread());
  EXPECT_EQ(::Setup.MV, 912.0f);
  EXPECT_TRUE(SaveSetupFile());
}

// A setup the user made read-only loads, but a save over it fails and says why.
TEST_F(SetupFileTest, ReadOnlySetupIsNotReplaced) {
  LoadText("\nMV = 912.0\n", "Locked.dat");
  const std::string before = ReadBytes(DataPath("Locked.dat"));
  std::filesystem::permissions(DataPath("Locked.dat"), std::filesystem::perms::owner_read |
                                                           std::filesystem::perms::group_read |
                                                           std::filesystem::perms::others_read);
  Messages().clear();
  ::Setup.MV = 800.0f;
  EXPECT_FALSE(SaveSetupFile());
  EXPECT_TRUE(SetupChanged());
  EXPECT_EQ(ReadBytes(DataPath("Locked.dat")), before);
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0].title, "Setup not saved");
  EXPECT_NE(Messages()[0].text.find("read-only"), std::string::npos) << Messages()[0].text;
}

// Files that hold none of the setup keys are no setup for the command-line solver.
TEST_F(SetupFileTest, LoadFromPathRefusesFilesWithoutSetupKeys) {
  const struct {
    const char* what;
    std::string bytes;
    bool setup;
  } cases[] = {
      {"a password file", "root:x:0:0:root:/root:/bin/bash\ndaemon:x:1:1::/:/bin/false\n", false},
      {"random bytes", std::string("\x00\x9f\xff=\x01\x02\r\n\x7f", 10), false},
      {"keys of another file", "\nwinX(0) = 10\nPanelTab = 3\n", false},
      {"an empty file", "", false},
      {"one setup key", "\nmv = 900.0\n", true},
  };
  for (const auto& c : cases) {
    WriteBytes(DataPath("x.dat"), c.bytes);
    EXPECT_EQ(LoadSetupFromPath(DataPath("x.dat")), c.setup) << c.what;
  }
}

// A setup without read permission (chmod 000) is reported and not saved over, though
// the folder would let the save replace it.
TEST_F(SetupFileTest, SetupWithoutReadPermissionIsNotSavedOver) {
  LoadText("\nMV = 912.0\n", "Mine.dat");
  const std::string path = DataPath("Mine.dat");
  const std::string before = ReadBytes(path);
  OpenFoldersFor(home_ + "/", AppPaths.DataFolder);
  ::chmod(path.c_str(), 0000);
  EXPECT_TRUE(CheckAsUnprivilegedUser([] {
    ::Setup = DefaultSetup;
    ::Setup.setupFileName = "Mine.dat";
    LoadSetupFile();
    return SetupFileUnread() && ::Setup.MV == 783.4f && !SaveSetupFile();
  }));
  ::chmod(path.c_str(), 0644);
  EXPECT_EQ(ReadBytes(path), before);
}
