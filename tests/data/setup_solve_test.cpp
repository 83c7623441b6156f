// Each built-in setup, read as the command-line solver reads it, solves to a sound
// trajectory: zeroed at its zero range, reaching past its target range, leaving the
// muzzle at its velocity, and hitting at the target range where the setup's own
// "POI" line (written when the setup was made, standard atmosphere, no wind) says.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "data/setup_file.h"
#include "engine/accessors.h"
#include "engine/static_tables.h"
#include "engine/trajectory.h"
#include "platform/base/keyvalue.h"
#include "platform/base/text.h"
#include "tests/data/projectile_test_home.h"

namespace {

class SetupSolveTest : public d3test::TempHomeTest {};

TEST_F(SetupSolveTest, EveryBuiltInSetupSolves) {
  ASSERT_EQ(RestoreDefaultSetups(), BuiltInSetupCount);
  InitStaticTables();
  for (const char* name : BuiltInSetupNames) {
    ::Setup = DefaultSetup;
    Cond = DefaultConditions;
    ASSERT_TRUE(LoadSetupFromPath(AppPaths.DataFolder + name)) << name;
    SolveTrajectory(0.0f);
    EXPECT_GT(Traj.MaxValidRange, static_cast<int64_t>(::Setup.TR)) << name;
    EXPECT_NEAR(VelocityAt(0), ::Setup.MV, 0.5) << name;
    EXPECT_NEAR(PoIAt(::Setup.ZR), 0.0, 0.05) << name;
    EXPECT_LT(PoIAt(::Setup.TR), 0.0f) << name;
    OpenKeyValueFile(AppPaths.DataFolder + name);
    const double recorded = ParseReal(ReadKeyString("POI", "nan"));
    CloseKeyValueFile();
    EXPECT_NEAR(PoIAt(::Setup.TR), recorded, 0.05) << name;
  }
}

}  // namespace
