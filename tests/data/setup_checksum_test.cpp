// Whether the setup counts as changed: every key a save would write with another text
// than the last load or save, and nothing that a save would write unchanged.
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
      {"SB", {}, [&] { s.SB += 0.1f; }},              {"BL", {}, [&] { s.BL += 0.1f; }},
      {"MAG", {}, [&] { s.MAG += 0.01f; }},           {"SMAG", {}, [&] { s.SMAG += 0.01f; }},
      {"FMAG", {}, [&] { s.FMAG += 0.01f; }},         {"CMAG", {}, [&] { s.CMAG += 0.01f; }},
      {"CPMOA", {}, [&] { s.CPMOA += 0.0001f; }},     {"RetID", {}, [&] { s.RetID += 1; }},
      {"CURVE", {}, [&] { s.CURVE += 1; }},           {"TR", {}, [&] { s.TR += 0.1f; }},
      {"WT", {}, [&] { s.WT += 0.01f; }},             {"CAL", {}, [&] { s.CAL += 0.001f; }},
      {"ScopeMode", {}, [&] { s.ScopeMode = 1; }},    {"ignorehw", {}, [&] { s.ignorehw = 1; }},
      {"ignoredv", {}, [&] { s.ignoredv = 1; }},      {"PITCH", {}, [&] { s.PITCH += 0.1f; }},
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
      {"calibre 0.177 -> 0.1772 (written 0.177)", {}, [&] { s.CAL = 0.1772f; }},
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
  EXPECT_EQ(::Setup.SavedSetupText, SetupSaveText());
  EXPECT_NE(::Setup.SavedSetupText.find("CAL = 0.177\n"), std::string::npos) << ::Setup.SavedSetupText;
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
