// Scans along the per-yard arrays that skip the yards where the answer cannot lie.
//
// The scans of the engine walk a single-precision position in small steps (0.01 or
// 0.001 yd, each step added in double and rounded) and test values read with the
// accessor pattern. Between two whole yards such a value is the linear interpolation of
// the two stored values, so it lies between them (up to rounding, for which a margin
// is kept). A yard whose bounds show that the test cannot succeed is passed by replaying
// the position's steps without reading anything: the walk visits the very same
// positions and finds the very same answer as the step-by-step scan, only sooner.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

// Bounds of the values a per-yard array gives anywhere in [j, j + 1), per yard j,
// widened by a rounding margin. Yards at and past n - 1 read yard n - 1.
struct YardBounds {
  std::vector<float> lo, hi;
  int64_t n = 0;  // the array's last valid yard
};

// Bounds of values[0..n] (values read with the accessor pattern).
void BoundValues(const float* values, int64_t n, YardBounds* bounds);
// Bounds of the angle PoIToMoA(x, PoI(x)) for the PoI in values[0..n]; a yard whose
// angle may be undefined or unbounded (at the eye without a sight base) gets infinite
// bounds, so it is always scanned step by step.
void BoundAngles(const float* values, int64_t n, YardBounds* bounds);

// The lowest and highest bound over the yards from floor(a) to floor(b) (a <= b).
float LowestOver(const YardBounds& bounds, float a, float b);
float HighestOver(const YardBounds& bounds, float a, float b);

// One step of a scan: the position advanced in double and rounded.
inline float StepOf(float x, double step) { return static_cast<float>(static_cast<double>(x) + step); }

// Steps x by StepOf(x, step) for as long as keep(x) holds and returns the first x at
// which it does not, exactly as a step-by-step loop would. keep must turn false once and
// stay false along the walk (a bound on the position). Within one binary exponent every
// step adds the same rounded amount, so runs of steps are taken at once there and only
// the steps that cross into another exponent are taken one by one.
template <typename Keep>
float ReplayWhile(float x, double step, Keep keep) {
  while (keep(x)) {
    const float next = StepOf(x, step);
    const double delta = static_cast<double>(next) - x;
    if (delta == 0.0 || !std::isfinite(x)) return next;  // a walk that cannot move
    int exponent = 0;
    std::frexp(x, &exponent);
    // [low, high) is the binade of x; a run ends a couple of steps short of its edges.
    const double high = std::ldexp(1.0, exponent);
    const double low = std::ldexp(1.0, exponent - 1);
    const double room = delta > 0 ? (high - x) / delta - 3.0 : (x - low) / -delta - 3.0;
    int64_t most = room > 1.0 ? static_cast<int64_t>(room) : 0;
    if (most <= 1 || x <= 0.0f) {
      x = next;
      continue;
    }
    // The longest run whose end still satisfies keep (keep is monotone along the walk).
    int64_t lo = 0, hi = most;
    while (lo < hi) {
      const int64_t mid = lo + (hi - lo + 1) / 2;
      if (keep(static_cast<float>(x + static_cast<double>(mid) * delta)))
        lo = mid;
      else
        hi = mid - 1;
    }
    if (lo == 0) {
      x = next;
      continue;
    }
    x = static_cast<float>(x + static_cast<double>(lo) * delta);
  }
  return x;
}
