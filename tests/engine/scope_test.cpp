// Scope geometry: mil, dots, magnification for a holdover, effective magnification.
#include <cmath>

#include "engine/accessors.h"
#include "engine/number_fields.h"
#include "engine/scope.h"

#include "recalc_fixture.h"

namespace {

using ScopeTest = RecalcTest;

// A hand-made trajectory whose point of impact is `poi` at every yard.
void FlatTrajectory(float poi) {
  Traj.MaxValidRange = 100;
  for (int i = 0; i <= 100; ++i) Traj.TrajPoI[i] = poi;
}

// A mil is the MoA value divided by 3.4377456249. Dots at a given power scale that by MAG/CMAG, so
// 20/10 doubles it. A CMAG of 0 yields 0.
TEST_F(ScopeTest, MilAndDots) {
  ::Setup.SB = 0.0f;
  const float moa = PoIToMoA(100.0f, -3.6f);
  EXPECT_EQ(DropToMil(100.0f, -3.6f), static_cast<float>(moa / 3.4377456249));
  ::Setup.MAG = 20.0f;
  ::Setup.CMAG = 10.0f;
  EXPECT_EQ(DropToDotsAtMag(100.0f, -3.6f), static_cast<float>(DropToMil(100.0f, -3.6f) * 2.0));
  ::Setup.CMAG = 0.0f;  // damaged file
  EXPECT_EQ(DropToDotsAtMag(100.0f, -3.6f), 0.0f);
}

// The drop is negative for either sign of dots, and the same for -dots as for dots. A MAG of 0
// yields 0.
TEST_F(ScopeTest, DotsToDropIsNeverPositive) {
  ::Setup.MAG = 10.0f;
  ::Setup.CMAG = 10.0f;
  EXPECT_EQ(DotsToDrop(50.0, 0.0), 0.0f);
  for (double dots : {-3.0, -0.5, 0.5, 3.0}) {
    const float drop = DotsToDrop(50.0, dots);
    EXPECT_LT(drop, 0.0f);
    EXPECT_EQ(drop, DotsToDrop(50.0, -dots));
  }
  // One dot at 100 yd is about one mil: 3.6 in, a little more by the factor 1.00419.
  EXPECT_NEAR(DotsToDrop(100.0, 1.0), -3.6 * 1.00419, 0.001);
  ::Setup.MAG = 0.0f;
  EXPECT_EQ(DotsToDrop(100.0, 1.0), 0.0f);
}

TEST_F(ScopeTest, ZeroHoldoverKeepsTheMagnification) {
  // With no point of impact there is no holdover, so the current MAG comes back unchanged.
  FlatTrajectory(0.0f);
  ::Setup.TR = 50.0f;
  ::Setup.MAG = 12.5f;
  Reticle.DotArray[3] = -5.0f;
  EXPECT_EQ(MagForDots(2.0f), 12.5f);
  EXPECT_EQ(MagForDotIndex(3), 12.5f);
}

TEST_F(ScopeTest, MagnificationForAHoldover) {
  FlatTrajectory(-5.0f);
  ::Setup.TR = 50.0f;
  ::Setup.SB = 0.0f;
  ::Setup.MAG = 12.5f;
  ::Setup.CMAG = 10.0f;
  // The expected value is |dots × CMAG / mil|. For example, 2 dots at CMAG 10 give 20 / mil.
  const float mil = DropToMil(50.0f, -5.0f);
  EXPECT_EQ(MagForDots(2.0f), static_cast<float>(std::fabs(2.0 * 10.0 / mil)));
  Reticle.DotArray[3] = -5.0f;
  const float moa = PoIToMoA(50.0f, -5.0f);
  EXPECT_EQ(MagForDotIndex(3), static_cast<float>(std::fabs(10.0 * -5.0 / moa)));
  // An index outside the dot array falls back to the current MAG.
  for (int64_t bad : {int64_t{-1}, int64_t{42}, int64_t{1000}}) EXPECT_EQ(MagForDotIndex(bad), 12.5f);
  // a holdover no magnification of the field gives: the field's nearest limit
  EXPECT_EQ(MagForDots(50.0f), static_cast<float>(MagnificationField.high));
  // A holdover beyond the field's range is clamped to its nearest limit.
  EXPECT_EQ(MagForDots(0.01f), static_cast<float>(MagnificationField.low));
  Reticle.DotArray[3] = -500.0f;
  EXPECT_EQ(MagForDotIndex(3), static_cast<float>(MagnificationField.high));
  Reticle.DotArray[3] = -0.01f;
  EXPECT_EQ(MagForDotIndex(3), static_cast<float>(MagnificationField.low));
}

TEST_F(ScopeTest, EffectiveMagnificationByScopeMode) {
  ::Setup.SMAG = 8.0f;
  ::Setup.CMAG = 10.0f;
  ::Setup.FMAG = 6.0f;
  // Mode 0 selects SMAG and mode 1 selects CMAG. Every other mode, including 3 and -1, selects
  // FMAG.
  const struct {
    int64_t mode;
    float expected;
  } cases[] = {{0, 8.0f}, {1, 10.0f}, {2, 6.0f}, {3, 6.0f}, {-1, 6.0f}};
  for (const auto& c : cases) {
    ::Setup.ScopeMode = c.mode;
    SelectEffectiveMag();
    EXPECT_EQ(::Setup.MAG, c.expected) << "mode " << c.mode;
  }
}

}  // namespace
