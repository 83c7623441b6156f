#include "engine/bc_solve.h"

#include <algorithm>
#include <cmath>

#include "engine/atmosphere.h"
#include "engine/drag_index.h"
#include "engine/state.h"
#include "engine/trajectory.h"

namespace {

constexpr float kUnknownHeight = 12345679.0f;  // height at the range not yet known

struct MiniOutcome {
  float value = 0.0f;
  bool reached = false;  // false: the path turned steeper than 4 in 1 before the range
};

float BeyondReachValue(int64_t kind) {
  switch (kind) {
    case QuantityPoI:
    case QuantityDrop:
      return -kSearchFailed;
    case QuantityVelocity:
      return 0.0f;
    case QuantityTime:
      return kSearchFailed;
    default:
      return 0.0f;
  }
}

// The PoI at range of a sight sightHeight above the bore zeroed at zeroRange, from the
// heights (in, against the bore line) at the zero range and at the range.
float PoIFromHeights(float sightHeight, float heightAtZero, float zeroRange, float heightAtRange, float range) {
  const double lineOfSight =
      zeroRange > 0.0f ? (static_cast<double>(sightHeight) - heightAtZero) * range / zeroRange : 0.0;
  return static_cast<float>(lineOfSight - (static_cast<double>(sightHeight) - heightAtRange));
}

// The flight of MiniTrajectory; with record set, the start of every step is kept there
// (the zero range then plays no part).
MiniOutcome RunMiniTrajectory(int64_t law, int64_t kind, float v, float bc, float zeroRange,
                              float sightHeight, float range, RecordedFlight* record = nullptr) {
  MiniOutcome out;
  if (!(v > 0.0f) || !(bc > 0.0f)) {
    out.value = BeyondReachValue(kind);
    return out;
  }
  const float a = SpeedOfSound(Cond.TMP);
  const float rho = AirDensity(Cond.TMP, Cond.PRES, Cond.HUMID);
  static DragCurve curve;
  BuildDragCurve(law, &curve);
  float vx = v, vy = 0.0f, x = 0.0f, y = 0.0f, xp = 0.0f, yp = 0.0f;
  float dt = static_cast<float>(static_cast<double>(StepLength) / v);
  float t = 0.0f, u = v;
  float heightAtZero = 0.0f;  // A: 0 until the zero range is passed
  float heightAtRange = kUnknownHeight;  // C
  bool reached = false;
  for (;;) {
    if (record) {
      record->x.push_back(x);
      record->y.push_back(y);
    }
    const float vx0 = vx, vy0 = vy;
    u = static_cast<float>(std::sqrt(static_cast<double>(vx) * vx + static_cast<double>(vy) * vy));
    const float cd = CurveCd(curve, static_cast<float>(static_cast<double>(u) / a));
    const float k = static_cast<float>(static_cast<double>(cd) * u * u / bc * rho * kDragConstant);
    const float dragY = static_cast<float>(static_cast<double>(dt) * (-static_cast<double>(vy0) * k / u));
    const float dragX = static_cast<float>(static_cast<double>(dt) * (-static_cast<double>(vx0) * k / u));
    vy = static_cast<float>(static_cast<double>(vy0) + dragY + static_cast<double>(dt) * -kGravity);
    vx = static_cast<float>(static_cast<double>(vx0) + dragX);
    if (static_cast<double>(x) / 3 > zeroRange && heightAtZero == 0.0f)
      heightAtZero = 12.0f * InterpolateStep(xp, yp, x, y, zeroRange);
    if (static_cast<double>(x) / 3 >= static_cast<double>(range) + 1) {
      reached = true;  // only for a range of -1 yd or less: C stays unknown
      break;
    }
    xp = x;
    yp = y;
    x = static_cast<float>(x + static_cast<double>(dt) * (static_cast<double>(vx) + vx0) / 2);
    y = static_cast<float>(y + static_cast<double>(dt) * (static_cast<double>(vy) + vy0) / 2);
    if (static_cast<double>(x) / 3 > range) {
      heightAtRange = 12.0f * InterpolateStep(xp, yp, x, y, range);
      reached = true;
      break;
    }
    // Where the main solver stops: steeper than 4 in 1. Past it the quantities stop
    // growing with the BC, and the step length (1/24 ft over vx) runs away. A speed that
    // is no longer forward, a broken number or a flight past the arrays ends it too.
    if (!(vx > 0.0f) || !std::isfinite(vy) || std::fabs(static_cast<double>(vy) * 0.25) >= vx ||
        static_cast<double>(x) / 3 > kTrajSize)
      break;
    dt = static_cast<float>(static_cast<double>(StepLength) / vx);
    t = static_cast<float>(static_cast<double>(t) + dt);
  }
  if (record) {
    record->heightAtRange = heightAtRange;
    record->reached = reached;
  }
  if (!reached) {
    out.value = BeyondReachValue(kind);
    return out;
  }
  out.reached = true;
  switch (kind) {
    case QuantityPoI:
      out.value = PoIFromHeights(sightHeight, heightAtZero, zeroRange, heightAtRange, range);
      break;
    case QuantityVelocity:
      out.value = u;
      break;
    case QuantityTime:
      out.value = t;
      break;
    case QuantityDrop:
      out.value = heightAtRange;
      break;
    default:
      out.value = 0.0f;
      break;
  }
  return out;
}

MiniOutcome SetupTrial(int64_t kind, float bc, float range) {
  return RunMiniTrajectory(Setup.CURVE, kind, Setup.MV, bc, Setup.ZR, Setup.SH, range);
}

// Every kind but the time grows with the BC; a trial above the measurement means the BC
// is too high. A trial that does not reach the range always means too low a BC.
bool TrialTooHigh(int64_t kind, const MiniOutcome& trial, float measured) {
  if (!trial.reached) return false;
  if (kind == QuantityTime) return measured > trial.value;
  return trial.value > measured;
}

// The bisection with the quantity growing with the BC (falling for the time) between a
// BC that gives too low a value (lo) and one that gives too high a value (hi); with
// reversed set, the other way round.
struct Bracket {
  float lo, hi;
  bool loUnreached;  // the lower end was last set by a trial short of the range
};

float Bisect(int64_t kind, float measured, float range, float lo, float hi, bool reversed,
             Bracket* end) {
  float mid = static_cast<float>((static_cast<double>(hi) + lo) / 2);
  while (std::fabs(static_cast<double>(hi) - lo) > 2e-5) {
    const MiniOutcome trial = SetupTrial(kind, mid, range);
    const bool tooHigh = TrialTooHigh(kind, trial, measured);
    if (tooHigh != reversed) {
      hi = mid;
    } else {
      lo = mid;
      if (end) end->loUnreached = !trial.reached;
    }
    mid = static_cast<float>((static_cast<double>(hi) + lo) / 2);
    if (mid > kBcHighest) return kBcNeedsHigher;
    if (mid < kBcLowest) return kBcNeedsLower;
  }
  if (end) {
    end->lo = lo;
    end->hi = hi;
  }
  return mid;
}

// The bisection ended against the reach of the range (every lower BC falls short of
// it): either the measurement matches right at that edge, or the quantity runs against
// the BC just above it (a pellet falling steeply nears its terminal speed, and a lower
// BC, falling more steeply, gains speed again), or no shot that reaches the range gives
// the measurement at all (a speed of 0, say), which would need a lower BC.
float SettleAtReachEdge(int64_t kind, float measured, float range, float mid, float lo, float hi) {
  const MiniOutcome edge = SetupTrial(kind, hi, range);
  const MiniOutcome next = SetupTrial(kind, static_cast<float>(2.0 * hi - lo), range);
  if (!edge.reached || !next.reached) return mid;
  const double tolerance = 2.0 * std::fabs(static_cast<double>(next.value) - edge.value) +
                           1e-6 * (1.0 + std::fabs(static_cast<double>(edge.value)));
  if (std::fabs(static_cast<double>(measured) - edge.value) <= tolerance) return mid;
  // Walk up in steps of 0.2 % for a crossing on a branch that runs against the BC; once
  // the quantity is back beyond its value at the edge, there is none.
  float below = hi;
  for (float bc = static_cast<float>(hi * 1.002); bc <= 1.25f; bc = static_cast<float>(bc * 1.002)) {
    const MiniOutcome trial = SetupTrial(kind, bc, range);
    if (!TrialTooHigh(kind, trial, measured))
      return Bisect(kind, measured, range, below, bc, true, nullptr);
    const bool beyondEdge = kind == QuantityTime ? trial.value < edge.value : trial.value > edge.value;
    if (beyondEdge) break;
    below = bc;
  }
  return kBcNeedsLower;
}

}  // namespace

float MiniTrajectory(int64_t law, int64_t kind, float v, float bc, float zeroRange,
                     float sightHeight, float range) {
  return RunMiniTrajectory(law, kind, v, bc, zeroRange, sightHeight, range).value;
}

float SolveBcByBisection(int64_t kind, float measured, float range) {
  Bracket end{0.003f, 1.25f, false};
  const float mid = Bisect(kind, measured, range, end.lo, end.hi, false, &end);
  if (!end.loUnreached || mid == kBcNeedsHigher || mid == kBcNeedsLower) return mid;
  return SettleAtReachEdge(kind, measured, range, mid, end.lo, end.hi);
}

void RecordFlight(int64_t law, float v, float bc, float sightHeight, float range, RecordedFlight& flight) {
  flight.x.clear();
  flight.y.clear();
  flight.range = range;
  flight.sightHeight = sightHeight;
  flight.heightAtRange = kUnknownHeight;
  flight.reached = false;
  RunMiniTrajectory(law, QuantityPoI, v, bc, 0.0f, sightHeight, range, &flight);
}

float RecordedPoIForZero(const RecordedFlight& flight, float zeroRange) {
  if (!flight.reached) return BeyondReachValue(QuantityPoI);
  // The flight takes the height at the zero range at the first step that starts past
  // it: the height where the step before started. A height of exactly 0 counts as not
  // yet taken, so the muzzle's is passed over for the next.
  const auto past = std::upper_bound(flight.x.begin(), flight.x.end(), zeroRange,
                                     [](float z, float x) { return static_cast<double>(x) / 3 > z; });
  float heightAtZero = 0.0f;
  for (auto n = static_cast<size_t>(past - flight.x.begin()); n < flight.x.size() && heightAtZero == 0.0f; ++n)
    heightAtZero = 12.0f * (n > 0 ? flight.y[n - 1] : 0.0f);
  return PoIFromHeights(flight.sightHeight, heightAtZero, zeroRange, flight.heightAtRange, flight.range);
}
