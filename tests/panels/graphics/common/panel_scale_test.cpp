// The fit of a panel's picture into the panel area: the cap, the 1 % shrink steps, the
// floor that ends the shrinking for areas smaller than the margins, and the centring.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "panels/graphics/common/panel_scale.h"

namespace {

struct FitCase {
  const char* name;
  double areaWidth, areaHeight;
  int width, height;  // expected copy
};

// The reticle panel's rule: start from the area height over 550, at most 1.25, shrink
// while wider than the area.
ScaledCopy ReticleFit(double areaWidth, double areaHeight) {
  return FitScaledCopy(500, 550, areaHeight / 550.0, 1.25, areaWidth, NoCopyLimit);
}

TEST(PanelScale, ReticlePanelSizes) {
  const FitCase cases[] = {
      {"tall and wide: capped at 1.25", 1000, 700, 625, 688},
      {"height rules", 1000, 440, 400, 440},
      {"exactly wide enough", 625, 700, 625, 688},
  };
  for (const FitCase& c : cases) {
    const ScaledCopy fit = ReticleFit(c.areaWidth, c.areaHeight);
    EXPECT_EQ(fit.width, c.width) << c.name;
    EXPECT_EQ(fit.height, c.height) << c.name;
  }
}

TEST(PanelScale, NarrowAreaShrinksByOnePercentStepsUntilTheWidthFits) {
  const ScaledCopy fit = ReticleFit(400, 700);
  EXPECT_LE(fit.width, 400);
  // one step less would not have fitted
  EXPECT_GT(std::nearbyint(500 * fit.scale / 0.99), 400);
  EXPECT_EQ(fit.height, std::nearbyint(550 * fit.scale));
  // 1.25 x 0.99^n
  const double steps = std::log(fit.scale / 1.25) / std::log(0.99);
  EXPECT_NEAR(steps, std::round(steps), 1e-9);
}

TEST(PanelScale, AreasSmallerThanTheMarginsGiveTheSmallestCopy) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    const char* name;
    double start, maxWidth, maxHeight;
  } cases[] = {
      {"0 x 0", 0.0, 0, NoCopyLimit},
      {"negative room", -40.0 / 550.0, -30, NoCopyLimit},
      {"negative height limit", 1.0, NoCopyLimit, -5},
      {"not a number", nan, nan, nan},
      {"infinite start", inf, 0, 0},
  };
  for (const auto& c : cases) {
    const ScaledCopy fit = FitScaledCopy(500, 550, c.start, 1.25, c.maxWidth, c.maxHeight);
    EXPECT_GE(fit.scale, MinCopyScale) << c.name;
    EXPECT_LT(fit.scale, MinCopyScale / 0.99 + 1e-12) << c.name;
    EXPECT_GE(fit.width, 49) << c.name;
    EXPECT_GE(fit.height, 54) << c.name;
    EXPECT_LE(fit.width, 51) << c.name;
  }
}

TEST(PanelScale, HeightRuleOfTheScopeTape) {
  // starts from the width, shrinks while higher than the room
  const ScaledCopy fit = FitScaledCopy(300, 900, (600 - 20) / 300.0, 1.25, NoCopyLimit, 500);
  EXPECT_LE(fit.height, 500);
  EXPECT_GT(std::nearbyint(900 * fit.scale / 0.99), 500);
}

TEST(PanelScale, CentringAndRounding) {
  EXPECT_EQ(CentredOffset(1000, 625), 187);
  EXPECT_EQ(CentredOffset(700, 688), 6);
  EXPECT_EQ(CentredOffset(0, 51), -25);  // truncates toward zero
  EXPECT_EQ(NearestPixel(2.5), 2);
  EXPECT_EQ(NearestPixel(3.5), 4);
  EXPECT_EQ(NearestPixel(-2.5), -2);
  EXPECT_EQ(NearestPixel(std::numeric_limits<double>::quiet_NaN()), 0);
  EXPECT_EQ(NearestPixel(1e300), 16777216);
}

}  // namespace
