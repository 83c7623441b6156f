/*
 * Builds per-yard bounds of an array's values, or of the angle they give, and reports the lowest
 * or highest bound over a span of yards. BoundValues or BoundAngles fills a YardBounds, and
 * LowestOver and HighestOver then read it. Before any fill, those two give an infinite answer.
 */
#include "engine/scan.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/state.h"

namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();

// Rounding of the interpolation and of the stored values stays far below this.
float Margin(float lo, float hi) { return 1e-5f * (1.0f + std::max(std::fabs(lo), std::fabs(hi))); }

// Entries 0..n (at least one) start as empty intervals (lo +inf, hi -inf), and the fills write
// only 0..n - 1.
void Resize(YardBounds* bounds, int64_t n) {
  const size_t size = static_cast<size_t>(std::max<int64_t>(n, 0) + 1);
  bounds->lo.assign(size, kInfinity);
  bounds->hi.assign(size, -kInfinity);
  bounds->n = n;
}

// NaN or negative positions read yard 0, and those past the end read yard n - 1: x = 57.3 with n =
// 40 gives 39.
int64_t YardOf(const YardBounds& bounds, float x) {
  if (!(x >= 0.0f)) return 0;
  const int64_t j = static_cast<int64_t>(x);
  return std::min(j, std::max<int64_t>(bounds.n - 1, 0));
}

}  // namespace

void BoundValues(const float* values, int64_t n, YardBounds* bounds) {
  Resize(bounds, n);
  if (n <= 0) return;
  for (int64_t j = 0; j < n; ++j) {
    // Yard n - 1 and beyond read values[n - 1] alone.
    const float a = values[j];
    const float b = j + 1 < n ? values[j + 1] : a;
    const float lo = std::min(a, b), hi = std::max(a, b);
    const float m = Margin(lo, hi);
    bounds->lo[static_cast<size_t>(j)] = lo - m;
    bounds->hi[static_cast<size_t>(j)] = hi + m;
  }
}

void BoundAngles(const float* values, int64_t n, YardBounds* bounds) {
  Resize(bounds, n);
  if (n <= 0) return;
  // Sight base in yards: 15 in gives 0.4167.
  const double base = Setup.SB / 36.0;
  for (int64_t j = 0; j < n; ++j) {
    const float a = values[j];
    const float b = j + 1 < n ? values[j + 1] : a;
    const double plo = std::min(a, b), phi = std::max(a, b);
    // The divisor is the range plus the sight base, rounded: between these two.
    const double dlo = static_cast<float>(static_cast<double>(j) + base);
    const double dhi = static_cast<float>(static_cast<double>(j + 1) + base);
    // Yard 0 with almost no sight base, or a divisor that overflows, gets unbounded bounds.
    if (!(dlo > 0.01) || !std::isfinite(dhi)) {
      bounds->lo[static_cast<size_t>(j)] = -kInfinity;
      bounds->hi[static_cast<size_t>(j)] = kInfinity;
      continue;
    }
    // With positive divisors each quotient is monotone in both factors, so its extremes lie at
    // these four corners.
    const double corners[4] = {plo / dlo, plo / dhi, phi / dlo, phi / dhi};
    double lo = corners[0], hi = corners[0];
    for (double c : corners) {
      lo = std::min(lo, c);
      hi = std::max(hi, c);
    }
    lo *= 95.4929658551005;
    hi *= 95.4929658551005;
    const float m = Margin(static_cast<float>(lo), static_cast<float>(hi)) * 10.0f;
    bounds->lo[static_cast<size_t>(j)] = static_cast<float>(lo) - m;
    bounds->hi[static_cast<size_t>(j)] = static_cast<float>(hi) + m;
  }
}

float LowestOver(const YardBounds& bounds, float a, float b) {
  if (bounds.lo.empty()) return -kInfinity;
  float low = kInfinity;
  // With a above b the loop never runs and +inf comes back.
  for (int64_t j = YardOf(bounds, a); j <= YardOf(bounds, b); ++j) low = std::min(low, bounds.lo[static_cast<size_t>(j)]);
  return low;
}

float HighestOver(const YardBounds& bounds, float a, float b) {
  if (bounds.hi.empty()) return kInfinity;
  float high = -kInfinity;
  for (int64_t j = YardOf(bounds, a); j <= YardOf(bounds, b); ++j) high = std::max(high, bounds.hi[static_cast<size_t>(j)]);
  return high;
}
