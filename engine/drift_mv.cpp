#include "engine/drift_mv.h"

#include <cmath>
#include <cstdint>

#include "engine/atmosphere.h"
#include "engine/drag_index.h"
#include "engine/state.h"
#include "engine/trajectory.h"

namespace {

constexpr double kMphToFps = 1.466666666666667;
constexpr int64_t kYardLimit = kMaxRecordedYard + 1;  // the yard counter stops at 3521
// A fixed time step can only creep forward once the path is almost vertical; no trial
// within the input limits comes near this many steps before it turns steep.
constexpr int64_t kStepLimit = 50'000'000;

// The air and the drag curve of the setup's law, taken once per flight.
struct Air {
  float soundSpeed;
  float density;
  DragCurve curve;
};

// One per thread: the drift-against-velocity sweep runs these flights on several
// threads at once.
thread_local Air Flight;

const Air& CurrentAir() {
  Flight.soundSpeed = SpeedOfSound(Cond.TMP);
  Flight.density = AirDensity(Cond.TMP, Cond.PRES, Cond.HUMID);
  BuildDragCurve(Setup.CURVE, &Flight.curve);
  return Flight;
}

// One explicit Euler step of the velocities (vx, vy) over dt with drag for bc.
void StepVelocity(const Air& air, float bc, float dt, float& vx, float& vy) {
  // The speed is a value of the flight like any other: held in single precision.
  const float u = static_cast<float>(std::sqrt(static_cast<double>(vx) * vx + static_cast<double>(vy) * vy));
  const float k = DragFactor(air.curve, u, air.soundSpeed, bc, air.density);
  const double du = u;
  const float nvx = static_cast<float>(vx + static_cast<double>(dt) * (-static_cast<double>(vx) / du * k));
  const float nvy = static_cast<float>(vy + static_cast<double>(dt) * (-static_cast<double>(vy) / du * k) +
                                       static_cast<double>(dt) * -kGravity);
  vx = nvx;
  vy = nvy;
}

}  // namespace

float MaxRangeYardsFor(float v, float bc) {
  if (!(v > 0.0f) || !(bc > 0.0f) || !(Setup.MV > 0.0f)) return -1.0f;
  const Air& air = CurrentAir();
  const float dt = static_cast<float>(2.0 * StepLength / Setup.MV);
  float vx = v, vy = 0.0f, x = 0.0f;
  int64_t n = 0;
  for (int64_t steps = 0; steps < kStepLimit; ++steps) {
    const float vx0 = vx;
    StepVelocity(air, bc, dt, vx, vy);
    x = static_cast<float>(x + static_cast<double>(dt) * (static_cast<double>(vx) + vx0) / 2);
    if (static_cast<double>(x) / 3 > static_cast<double>(n)) ++n;
    // Steeper than 4 in 1; a speed no longer forward or a broken number ends it too.
    if (!(vx > 0.0f) || !std::isfinite(vy) || std::fabs(static_cast<double>(vy)) / 4 >= vx ||
        n >= kYardLimit)
      break;
  }
  return static_cast<float>(n - 1);
}

float DriftAtRangeFor(float v, float wind, float range, float limit) {
  if (!(v > 0.0f) || !std::isfinite(range)) return -1.0f;
  const Air& air = CurrentAir();
  const float bc = Setup.BC;
  float dt = static_cast<float>(4.0 * StepLength / v);
  float t = 0.0f, x = 0.0f, vx = v, vy = 0.0f;
  const double flatTime = 3.0 * range / v;  // the range at v without drag, s
  for (int64_t steps = 0; steps < kStepLimit; ++steps) {
    const float vx0 = vx;
    StepVelocity(air, bc, dt, vx, vy);
    double lag = t - flatTime;
    if (lag < 0) lag = 0;
    const float drift = static_cast<float>(wind * kMphToFps * lag * 12.0);
    if (drift > limit) return -1.0f;
    if (static_cast<double>(x) / 3 >= range) return drift;
    // The step is 4 * StepLength of travel at the current speed, so x gains at least
    // that much while vx stays forward; a speed that is not forward cannot get there.
    if (!(vx > 0.0f) || !std::isfinite(vy)) return -1.0f;
    x = static_cast<float>(x + static_cast<double>(dt) * (static_cast<double>(vx) + vx0) / 2);
    dt = static_cast<float>(4.0 * StepLength / vx);
    t = static_cast<float>(static_cast<double>(t) + dt);
  }
  return -1.0f;
}
