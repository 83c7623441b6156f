/*
 * Holds the pixel arithmetic of the scaled panel copy; FitScaledCopy rounds through NearestPixel
 * at every step.
 */
#include "panels/graphics/common/panel_scale.h"

#include <algorithm>
#include <cmath>

int NearestPixel(double value) {
  if (!std::isfinite(value)) return 0;
  // The 2^24 limit keeps the cast inside int range.
  constexpr double Limit = 16777216.0;
  // nearbyint follows the current rounding mode, which by default rounds halves to even.
  return static_cast<int>(std::nearbyint(std::clamp(value, -Limit, Limit)));
}

// The subtraction is done in 64 bits so extreme sizes cannot overflow int.
int CentredOffset(int room, int size) { return static_cast<int>((int64_t{room} - size) / 2); }

ScaledCopy FitScaledCopy(double pictureWidth, double pictureHeight, double start, double cap, double maxWidth,
                         double maxHeight) {
  const double w = std::isfinite(pictureWidth) ? std::max(pictureWidth, 1.0) : 1.0;
  const double h = std::isfinite(pictureHeight) ? std::max(pictureHeight, 1.0) : 1.0;
  double s = std::isfinite(start) ? start : MinCopyScale;
  if (std::isfinite(cap) && s > cap) s = cap;
  if (s < MinCopyScale) s = MinCopyScale;
  ScaledCopy copy;
  copy.scale = s;
  copy.width = NearestPixel(w * s);
  copy.height = NearestPixel(h * s);
  // NaN limits compare false and stop at once; the floor ends every other case
  while ((copy.width > maxWidth || copy.height > maxHeight) && copy.scale * 0.99 >= MinCopyScale) {
    // For example, a 500 x 1000 picture at start 1 with maxHeight 900 gives 904 at 0.99^10 and
    // stops at 895 at 0.99^11.
    copy.scale *= 0.99;
    copy.width = NearestPixel(w * copy.scale);
    copy.height = NearestPixel(h * copy.scale);
  }
  return copy;
}
