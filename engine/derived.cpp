#include "engine/derived.h"

#include <cmath>
#include <cstdint>

#include "engine/accessors.h"
#include "engine/atmosphere.h"
#include "engine/drag_index.h"
#include "engine/state.h"
#include "engine/trajectory.h"

namespace {

// The level shot ends at yard 3521 or when steep; this bound only stops a shot whose
// numbers have gone bad.
constexpr int64_t kMaxZeroRangeSteps = 50000000;

}  // namespace

float ComputeMaxZeroRange() {
  const float mv = Setup.MV;
  const float bc = Setup.BC;
  // Without a step that moves the shot (only from damaged values) there is no range.
  if (!(mv > 0.0f) || !(bc > 0.0f) || !(StepLength > 0.0f)) return 0.0f;
  const float a = SpeedOfSound(Cond.TMP);
  // The air is the same at every step of this shot: take it once.
  const float rho = AirDensity(Cond.TMP, Cond.PRES, Cond.HUMID);
  DragCurve curve;
  BuildDragCurve(Setup.CURVE, &curve);
  float vx = mv, vy = 0.0f, x = 0.0f, y = 0.0f;
  const float dt = static_cast<float>(static_cast<double>(StepLength) / mv);
  int64_t n = 0;
  for (int64_t step = 0; step < kMaxZeroRangeSteps; ++step) {
    const float u = static_cast<float>(std::sqrt(static_cast<double>(vx) * vx + static_cast<double>(vy) * vy));
    const float k = DragFactor(curve, u, a, bc, rho);
    const float ax = static_cast<float>(-static_cast<double>(vx) / u * k);
    const float ay = static_cast<float>(-static_cast<double>(vy) / u * k);
    const float vxn = static_cast<float>(vx + static_cast<double>(dt) * ax);
    const float vyn = static_cast<float>(vy + static_cast<double>(dt) * ay + static_cast<double>(dt) * -kGravity);
    x = static_cast<float>(x + dt * (static_cast<double>(vxn) + vx) / 2.0);
    y = static_cast<float>(y + dt * (static_cast<double>(vyn) + vy) / 2.0);
    if (x / 3.0 > static_cast<double>(n)) ++n;
    if (std::fabs(vyn) / 4.0 >= std::fabs(vxn) || n >= 3521 || !(vxn > 0.0f)) break;
    vx = vxn;
    vy = vyn;
  }
  return static_cast<float>(static_cast<double>(n) / 2.0);
}

float LineOfDepartureHeight(float range) {
  const double slope = std::tan(Traj.LaunchAngleMoA / kMoaPerRadian);
  return static_cast<float>(range * 36.0 * slope - Setup.SH);
}

float DwellTimeAt(float range) { return ValueAtRange(Traj.TrajDwellTime, range); }

float ConstCdEquivalentBC(float vm, float v, float range) {
  if (!(v > 0.0f) || !(vm > 0.0f)) return 0.0f;
  const double loss = std::log(static_cast<double>(vm) / v);
  if (loss == 0.0) return 0.0f;
  return static_cast<float>(range / (8000.0 * loss));
}

float CantHorizontalShift(float range, float cant) {
  const float side = static_cast<float>(Setup.SH * std::sin(cant * kDegToRad));
  const double along = Traj.LosLodRange != 0.0f ? range / static_cast<double>(Traj.LosLodRange) : 0.0;
  return static_cast<float>((along - 1.0) * side);
}

// Canting turns the rifle, and with it the bore line, about the line of sight; the drop
// below the bore does not turn. The bore line's offset from the line of sight, (0, h) with
// h = LineOfDepartureHeight(r), turns to (h sin c, h cos c): the sideways part is
// CantHorizontalShift (r / LosLodRange - 1 = h / SH), the vertical change h (cos c - 1).
float CantVerticalShift(float range, float cant) {
  return static_cast<float>((std::cos(cant * kDegToRad) - 1.0) * LineOfDepartureHeight(range));
}

float InclineNearZero(float theta) {
  if (theta == 0.0f) return Traj.NearZeroRange;
  const int64_t last = static_cast<int64_t>(Traj.FarZeroRange * 10.0);
  for (int64_t i = 0; i <= last; ++i) {
    const float a = static_cast<float>(static_cast<double>(i) / 10.0);
    if (InclinedPoIAt(a, theta) >= 0.0f) return static_cast<float>(a - 0.05);
  }
  return 0.0f;
}

float InclineFarZero(float theta) {
  if (theta == 0.0f) return Traj.FarZeroRange;
  for (int64_t n = 10 * Traj.MaxValidRange; n >= 0; --n) {
    const float a = static_cast<float>(static_cast<double>(n) / 10.0);
    if (InclinedPoIAt(a, theta) >= 0.0f) return static_cast<float>(a + 0.05);
  }
  return 0.0f;
}
