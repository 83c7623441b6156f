// Point-blank-range table.
#include <cmath>
#include <cstring>

#include "engine/accessors.h"
#include "engine/pbr.h"
#include "recalc_fixture.h"

namespace {

using PbrTest = RecalcTest;

// Zone sizes are sums of the half-zone step in single precision: row 80 of the inch
// table holds 3.9999974, row 100 of the millimetre table 3.9370065; the row after the
// last reads -1.
TEST_F(PbrTest, ZoneSizesAndTheEndRow) {
  const struct {
    int64_t selection;
    int rows;
    float last;
  } cases[] = {{0, 80, 3.9999974f}, {1, 100, 3.9370065f}, {2, 100, 3.9370065f}};
  for (const auto& c : cases) {
    Solve("pellet");
    Units.StateIZ = c.selection;
    ComputePbrTable();
    const auto& t = Derived.PbrTable;
    EXPECT_EQ(t[0][0], 0.0f);
    EXPECT_NEAR(t[1][0], c.selection == 0 ? 0.05f : 0.03937008f, 1e-7);
    EXPECT_EQ(t[c.rows][0], c.last);
    EXPECT_EQ(t[c.rows + 1][0], -1.0f);
    for (int n = 1; n <= c.rows; ++n) {
      EXPECT_GT(t[n][0], t[n - 1][0]);
      EXPECT_EQ(t[n][6], static_cast<float>(static_cast<double>(t[n][5]) - t[n][1]));
      EXPECT_GE(t[n][4], t[n - 1][4] - 0.0021f) << n;  // bigger zones need farther zeros
    }
  }
}

TEST_F(PbrTest, RowZeroIsThePeak) {
  Solve("rimfire");
  ComputePbrTable();
  const auto& row = Derived.PbrTable[0];
  for (int c = 1; c <= 5; ++c) EXPECT_EQ(row[c], Traj.MoaPeakRange);
  EXPECT_EQ(row[6], 0.0f);
  EXPECT_EQ(row[7], PbrSightAngle(Traj.MoaPeakRange));
  EXPECT_GT(row[7], 0.0f);
}

TEST_F(PbrTest, ColumnsOfARow) {
  Solve("rimfire");
  ComputePbrTable();
  const auto* row = Derived.PbrTable[40];  // a 2-inch zone
  const float r = row[0] / 2.0f;
  EXPECT_LT(row[1], row[2]);
  EXPECT_LT(row[2], row[4]);
  EXPECT_LT(row[4], row[5]);
  EXPECT_EQ(row[3], static_cast<float>((static_cast<double>(row[2]) + row[4]) / 2.0 + r / 2.0));
  EXPECT_EQ(row[7], PbrSightAngle(row[4]));
}

// The table rewrites the point of impact for every candidate zero and restores the main
// solution at the end.
TEST_F(PbrTest, MainSolutionIsRestored) {
  Solve("pellet");
  SolveTrajectory(0.0f);  // the launch angle of the previous call is now this setup's
  const TrajectoryResults before = Traj;
  ComputePbrTable();
  EXPECT_EQ(std::memcmp(before.TrajPoI, Traj.TrajPoI, sizeof(Traj.TrajPoI)), 0);
  EXPECT_EQ(before.NearZeroRange, Traj.NearZeroRange);
  EXPECT_EQ(before.FarZeroRange, Traj.FarZeroRange);
  EXPECT_EQ(before.MoaPeakRange, Traj.MoaPeakRange);
}

// With the sight lower than half the zone the path starts inside it.
TEST_F(PbrTest, LowSightStartsInsideTheZone) {
  Solve("pellet");
  ::Setup.SH = 0.5f;
  SolveTrajectory(0.0f);
  ComputePbrTable();
  for (int n = 21; n <= 80; ++n) EXPECT_EQ(Derived.PbrTable[n][1], 0.0f) << n;  // r > 0.5
}

TEST_F(PbrTest, UnknownUnitComputesNoRow) {
  Solve("pellet");
  Units.StateIZ = 4;
  ComputePbrTable();
  EXPECT_EQ(Derived.PbrTable[1][0], -1.0f);
}

// A trajectory without an angle peak (a hand-made one) must not divide by the zero
// range 0 nor loop for ever.
TEST_F(PbrTest, NoPeakStaysFinite) {
  Traj.MaxValidRange = 40;
  for (int i = 0; i <= 40; ++i) Traj.TrajHeight[i] = static_cast<float>(-0.01 * i * i);
  Traj.MoaPeakRange = 0.0f;
  ::Setup.MV = 0.0f;  // the final solve then clears the solution
  ComputePbrTable();
  for (const auto& row : Derived.PbrTable)
    for (float v : row) EXPECT_TRUE(std::isfinite(v));
  EXPECT_EQ(Derived.PbrTable[0][7], 0.0f);
}

TEST_F(PbrTest, ManyCoresGiveTheOneCoreTable) {
  Solve("rimfire");
  ExpectOneCoreEqualsMany(Derived.PbrTable, [] { ComputePbrTable(); });
}

}  // namespace
