// The setup checksum: which fields it covers, its rounding, the name sum, and the
// saved/changed pair.
#include <gtest/gtest.h>

#include <cfloat>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "data/setup_checksum.h"
#include "engine/reticle_config.h"
#include "engine/state.h"

namespace {

class SetupChecksumTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::Setup = DefaultSetup;
    Cond = DefaultConditions;
    Reticle = DefaultReticleConfig;
  }
};

struct Change {
  const char* what;
  std::function<void()> apply;
};

// Every covered field, changed by one step of its resolution, changes the checksum.
TEST_F(SetupChecksumTest, EveryCoveredFieldChangesIt) {
  SetupState& s = ::Setup;
  const std::vector<Change> covered = {
      {"projectileName", [&] { s.projectileName += "x"; }}, {"MV", [&] { s.MV += 0.1f; }},
      {"ZR", [&] { s.ZR += 0.1f; }},                       {"SH", [&] { s.SH += 0.01f; }},
      {"BC", [&] { s.BC += 0.0001f; }},                    {"MAG", [&] { s.MAG += 0.1f; }},
      {"SMAG", [&] { s.SMAG += 0.01f; }},                  {"FMAG", [&] { s.FMAG += 0.01f; }},
      {"CMAG", [&] { s.CMAG += 0.01f; }},                  {"CPMOA", [&] { s.CPMOA += 0.001f; }},
      {"DOTS", [&] { s.DOTS += 0.1f; }},                   {"RetID", [&] { s.RetID += 1; }},
      {"CURVE", [&] { s.CURVE += 1; }},                    {"TR", [&] { s.TR += 0.1f; }},
      {"WT", [&] { s.WT += 0.01f; }},                      {"CAL", [&] { s.CAL += 0.01f; }},
      {"ignorehw", [&] { s.ignorehw = 1; }},               {"ignoredv", [&] { s.ignoredv = 1; }},
      {"PITCH", [&] { s.PITCH += 0.1f; }},                 {"Cg", [&] { s.Cg += 0.001f; }},
      {"ScopeMode", [&] { s.ScopeMode = 1; }},             {"SB", [&] { s.SB += 0.1f; }},
      {"BL", [&] { s.BL += 0.1f; }},                       {"SCBGC", [] { Reticle.SCBGC -= 1; }},
      {"SCBGC1", [] { Reticle.SCBGC1 -= 1; }},       {"SCD", [] { Reticle.SCD += 0.01f; }},
      {"SCGradient", [] { Reticle.SCGradient = 1; }}, {"StateST_INCH", [&] { s.StateST_INCH = 1; }},
      {"ST_DIA", [&] { s.ST_DIA += 0.02f; }},              {"ST_HEIGHT", [&] { s.ST_HEIGHT += 0.02f; }},
      {"ST_CPR", [&] { s.ST_CPR += 1; }},                  {"ST_TURNS", [&] { s.ST_TURNS = 1; }},
      {"ST_STEP", [&] { s.ST_STEP = 10; }},                {"StateBoldST", [&] { s.StateBoldST = 0; }},
      {"StateShowZeroST", [&] { s.StateShowZeroST = 0; }}, {"StateShowLinesST", [&] { s.StateShowLinesST = 0; }},
      {"StateShowColourST", [&] { s.StateShowColourST = 0; }},
      {"StateReverseST", [&] { s.StateReverseST = 1; }},   {"StateCPMOA", [&] { s.StateCPMOA = 2; }},
      {"Pellet", [&] { s.Pellet = 1; }},                   {"Twist", [&] { s.Twist = 1; }},
      {"StateMonoST", [&] { s.StateMonoST = 1; }},
  };
  for (const Change& c : covered) {
    SetUp();
    MarkSetupSaved();
    c.apply();
    EXPECT_TRUE(SetupChanged()) << c.what;
  }
}

// Fields outside the checksum, the conditions and display settings leave it alone.
TEST_F(SetupChecksumTest, FieldsOutsideItDoNotCount) {
  SetupState& s = ::Setup;
  const std::vector<Change> ignored = {
      {"CGANGLE", [&] { s.CGANGLE += 5; }},           {"MOAT", [&] { s.MOAT += 5; }},
      {"ReticleType", [&] { s.ReticleType = 2; }},    {"StateST_RANGE", [&] { s.StateST_RANGE = 1; }},
      {"StateST_STEP", [&] { s.StateST_STEP = 3; }},  {"IZ", [&] { s.IZ += 1; }},
      {"setupFileName", [&] { s.setupFileName = "Other.dat"; }},
      {"wind", [] { Cond.WS += 3; Cond.WA = 45; }},   {"atmosphere", [] { Cond.TMP += 5; Cond.PRES += 1; }},
      {"reticle marks", [] { Reticle.DotArray[0] = 3; }},
  };
  for (const Change& c : ignored) {
    SetUp();
    MarkSetupSaved();
    c.apply();
    EXPECT_FALSE(SetupChanged()) << c.what;
  }
}

TEST_F(SetupChecksumTest, TermsRoundAsTheirKindSays) {
  // R(MV, 10): 783.40 and 783.44 both give 7834, 783.46 gives 7835
  ::Setup.MV = 783.40f;
  MarkSetupSaved();
  ::Setup.MV = 783.44f;
  EXPECT_FALSE(SetupChanged());
  ::Setup.MV = 783.46f;
  EXPECT_TRUE(SetupChanged());

  // T(ST_DIA, 59) and T(ST_HEIGHT, 67) truncate: 73.75 -> 73, 26.8 -> 26
  ::Setup.ST_DIA = 0;
  const int32_t noDia = SetupChecksum();
  ::Setup.ST_DIA = 1.25f;
  EXPECT_EQ(SetupChecksum() - noDia, 73);
  ::Setup.ST_HEIGHT = 0;
  const int32_t noHeight = SetupChecksum();
  ::Setup.ST_HEIGHT = 0.4f;
  EXPECT_EQ(SetupChecksum() - noHeight, 26);

  // R rounds halves to even: CAL 0.125 x 100 = 12.5 -> 12, 0.135 (not exact) -> 13 or 14
  ::Setup.CAL = 0;
  const int32_t noCal = SetupChecksum();
  ::Setup.CAL = 0.125f;
  EXPECT_EQ(SetupChecksum() - noCal, 12);
  ::Setup.CAL = 0.375f;
  EXPECT_EQ(SetupChecksum() - noCal, 38);

  // the factors 1091 for CPMOA and 11 for BL
  ::Setup.CPMOA = 0;
  const int32_t noClick = SetupChecksum();
  ::Setup.CPMOA = 1;
  EXPECT_EQ(SetupChecksum() - noClick, 1091);
  ::Setup.BL = 0;
  const int32_t noBarrel = SetupChecksum();
  ::Setup.BL = 1;
  EXPECT_EQ(SetupChecksum() - noBarrel, 11);
  ::Setup.ScopeMode = 0;
  const int32_t mode0 = SetupChecksum();
  ::Setup.ScopeMode = 1;
  EXPECT_EQ(SetupChecksum() - mode0, 200);  // counted twice
}

TEST_F(SetupChecksumTest, NameSumCountsTheFirstCharacterTwice) {
  EXPECT_EQ(NameCharSum(""), 0);
  EXPECT_EQ(NameCharSum("A"), 65 * 2);
  EXPECT_EQ(NameCharSum("AB"), 65 + 66 + 65);
  EXPECT_EQ(NameCharSum("BA") - NameCharSum("AB"), 1);
  EXPECT_EQ(NameCharSum("\xC3\xA9"), 0xE9 * 2);                           // one UTF-16 unit
  EXPECT_EQ(NameCharSum("\xF0\x9F\x98\x80"), 0xD83D * 2 + 0xDE00);        // a surrogate pair
  EXPECT_EQ(NameCharSum("\xFF" "A"), 0xFF * 2 + 65);                      // a stray byte stands for itself
  ::Setup.projectileName = "AB";
  MarkSetupSaved();
  ::Setup.projectileName = "BA";
  EXPECT_TRUE(SetupChanged());
  ::Setup.projectileName = "";
  const int32_t empty = SetupChecksum();
  ::Setup.projectileName = "A";
  EXPECT_EQ(SetupChecksum() - empty, 130);
}

// Absurd values never overflow: the sum is reduced to its low 32 bits, a sum that is
// not finite gives 0.
TEST_F(SetupChecksumTest, ExtremeValuesStayDefined) {
  ::Setup.MV = FLT_MAX;
  ::Setup.BC = -FLT_MAX;
  ::Setup.CPMOA = FLT_MAX;
  ::Setup.RetID = std::numeric_limits<int64_t>::max();
  ::Setup.CURVE = std::numeric_limits<int64_t>::min();
  SetupChecksum();
  ::Setup.MV = std::numeric_limits<float>::infinity();
  EXPECT_EQ(SetupChecksum(), 0);
  ::Setup.MV = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(SetupChecksum(), 0);
  ::Setup = DefaultSetup;
  ::Setup.MV = 4.3e8f;  // a sum just past 2^32
  const int32_t big = SetupChecksum();
  ::Setup.MV = 4.3e8f + 32.0f;
  EXPECT_EQ(static_cast<int64_t>(SetupChecksum()) - big, 320);
}

// The default setup with the default label settings, term by term: name 756 + 74,
// MV 7834, ZR 300, SH 175, BC 195, MAG 100, SMAG/FMAG/CMAG 1000 each, CPMOA 4364,
// DOTS 50, CURVE 5000, TR 600, WT 844, CAL 18, PITCH 160, Cg 235 (0.2345f lies just
// above 0.2345), SB 150, BL 132, both colours 16777215, SCD 198, tape 73 + 26 + 180 +
// 38 + 115, and the four tape options that are on 29 + 37 + 41 + 43.
TEST_F(SetupChecksumTest, DefaultSetupSumsItsTerms) {
  EXPECT_EQ(SetupChecksum(), 33579197);
}

TEST_F(SetupChecksumTest, MarkSavedClearsTheChange) {
  EXPECT_EQ(::Setup.SavedSetupChecksum, 0);
  ::Setup.WT = 9.0f;
  MarkSetupSaved();
  EXPECT_EQ(::Setup.SavedSetupChecksum, SetupChecksum());
  EXPECT_FALSE(SetupChanged());
  ::Setup.WT = 9.5f;
  EXPECT_TRUE(SetupChanged());
  ::Setup.WT = 9.0f;
  EXPECT_FALSE(SetupChanged());
}

}  // namespace
