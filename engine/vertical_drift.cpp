#include "engine/vertical_drift.h"

#include <cmath>
#include <cstdint>

#include "engine/accessors.h"
#include "engine/atmosphere.h"
#include "engine/drag_index.h"
#include "engine/drift.h"
#include "engine/state.h"
#include "engine/timing.h"
#include "engine/trajectory.h"
#include "platform/base/message.h"

namespace {

constexpr double kMphToFps = 1.466666666666667;
constexpr double kTwoPi = 6.283185307179586;

// Crosswind (sideways) and head/tail (along the shot) components of the wind, ft/s.
float CrosswindFps() {
  return static_cast<float>(Cond.WS * kMphToFps * std::sin(static_cast<double>(Cond.WA) * kDegToRad));
}
float HeadwindFps() {
  if (Setup.ignorehw) return 0.0f;
  return static_cast<float>(-Cond.WS * kMphToFps * std::cos(static_cast<double>(Cond.WA) * kDegToRad));
}

// The point-mass flight into Traj's height, velocity and time; returns the last yard.
int64_t IntegrateWithHeadwind(float range) {
  const float hw = HeadwindFps();
  const float a = SpeedOfSound(Cond.TMP);
  const float rho = AirDensity(Cond.TMP, Cond.PRES, Cond.HUMID);
  const float mv = Setup.MV, bc = Setup.BC;
  static DragCurve curve;
  BuildDragCurve(Setup.CURVE, &curve);
  Traj.TrajTime[0] = 0.0f;
  float vx = mv, vy = 0.0f, x = 0.0f, y = 0.0f, t = 0.0f;
  float xp = 0.0f, yp = 0.0f, tp = 0.0f, up = mv;
  float dt = static_cast<float>(static_cast<double>(StepLength) / mv);
  int64_t i = 0;
  for (;;) {
    const float vx0 = vx, vy0 = vy;
    const float u = static_cast<float>(std::sqrt(static_cast<double>(vx) * vx + static_cast<double>(vy) * vy));
    const float s = static_cast<float>(static_cast<double>(u) + hw);
    // The drag's size follows the air speed, its direction the ground velocity.
    const float cd = CurveCd(curve, static_cast<float>(static_cast<double>(s) / a));
    const float k = static_cast<float>(static_cast<double>(cd) * s * s / bc * rho * kDragConstant);
    vy = static_cast<float>(vy0 + dt * (-static_cast<double>(vy0) * k / u) + dt * -kGravity);
    vx = static_cast<float>(vx0 + dt * (-static_cast<double>(vx0) * k / u));
    if (static_cast<double>(x) / 3 > static_cast<double>(i)) {
      Traj.TrajHeight[i] = static_cast<float>(12.0 * (static_cast<double>(y) + yp) / 2);
      Traj.TrajVelocity[i] = i == 0 ? mv : static_cast<float>((static_cast<double>(u) + up) / 2);
      Traj.TrajTime[i] = InterpolateStep(xp, tp, x, t, static_cast<float>(static_cast<double>(x) / 3));
      ++i;
    }
    xp = x;
    yp = y;
    up = u;
    tp = t;
    x = static_cast<float>(x + static_cast<double>(dt) * (static_cast<double>(vx) + vx0) / 2);
    y = static_cast<float>(y + static_cast<double>(dt) * (static_cast<double>(vy) + vy0) / 2);
    // Five yards past the range; never past the last yard the arrays hold, and never on
    // with a speed that is no longer forward (the step would run away).
    if (static_cast<double>(x) / 3 >= static_cast<double>(range) + 5 || i > kMaxRecordedYard ||
        !(vx > 0.0f) || !std::isfinite(vy) || !std::isfinite(x))
      break;
    dt = static_cast<float>(static_cast<double>(StepLength) / vx);
    t = static_cast<float>(static_cast<double>(t) + dt);
  }
  return i > 0 ? i - 1 : 0;
}

void AddVerticalDrift() {
  const double w = CrosswindFps();
  if (!(Setup.PITCH > 0.0f)) return;  // no twist, no gyroscopic effect
  const double spin = kTwoPi * Setup.CAL / Setup.PITCH;
  for (int64_t j = 0; j <= Traj.MaxValidRange; ++j) {
    const double v = Setup.ignoredv ? Setup.MV : Traj.TrajVelocity[j];
    if (!(v > 0.0)) continue;
    Traj.TrajHeight[j] = static_cast<float>(Traj.TrajHeight[j] + Setup.Cg * spin * (w / v) * 36.0 * static_cast<double>(j));
  }
}

}  // namespace

void SolveVerticalDriftTrajectory(float range) {
  const int64_t start = EngineMilliseconds();
  Traj.MaxValidRange = IntegrateWithHeadwind(range);
  AddVerticalDrift();
  ComputeWindDrift();
  TimingRecord[1] = EngineMilliseconds() - start;
}

namespace {

// The whole trajectory result as a variant computation found it, put back when it ends.
TrajectoryResults SavedResults;

// Runs a variant computation beside the main solution: the trajectory result, its
// timing and the wind are put back afterwards.
template <typename Work>
void BesideMainSolution(Work work) {
  const float ws = Cond.WS;
  const int64_t wa = Cond.WA;
  const int64_t timing = TimingRecord[1];
  SavedResults = Traj;
  work();
  Traj = SavedResults;
  TimingRecord[1] = timing;
  Cond.WS = ws;
  Cond.WA = wa;
}

}  // namespace

DriftedPoint VerticalDriftPointAt(float range, float ws, int64_t wa) {
  DriftedPoint point{0.0f, 0.0f};
  BesideMainSolution([&] {
    Cond.WS = ws;
    Cond.WA = wa;
    SolveVerticalDriftTrajectory(range);
    point.height = HeightAt(range);
    point.drift = WindDriftAt(range);
  });
  return point;
}

namespace {

struct CgSearch {
  float range = 0.0f;        // evaluation range, yd
  double stillAir = 0.0;     // height at the range without wind, in
};

// The deflection angle (degrees) of the trial with the current Setup.Cg; false when the
// trial gives no sideways drift to measure against.
bool TrialAngle(const CgSearch& search, double& angle) {
  SolveVerticalDriftTrajectory(search.range);
  const double drift = WindDriftAt(search.range);
  const double rise = HeightAt(search.range) - search.stillAir;
  if (drift == 0.0 || !std::isfinite(drift) || !std::isfinite(rise)) return false;
  angle = std::atan(rise / drift) / kDegToRad;
  return std::isfinite(angle);
}

enum class WalkEnd { Crossed, Bound, Broken };

// Steps Cg (before each evaluation) until the angle passes target in the direction of
// step, or Cg leaves -1.5..1.5.
WalkEnd WalkCg(const CgSearch& search, double step, double target) {
  while (step > 0 ? Setup.Cg < 1.5f : Setup.Cg > -1.5f) {
    Setup.Cg = static_cast<float>(Setup.Cg + step);
    double angle = 0.0;
    if (!TrialAngle(search, angle)) return WalkEnd::Broken;
    if (step > 0 ? angle > target : angle < target) return WalkEnd::Crossed;
  }
  return WalkEnd::Bound;
}

float EvaluationRange() {
  float d = Setup.TR <= Traj.ReticleRange ? Setup.TR : Traj.ReticleRange;
  const float last = static_cast<float>(Traj.MaxValidRange);
  if (d > last) d = last;
  return d;
}

// Coarse to fine: 0.1 toward the angle's side until it is passed, then 0.01 back,
// 0.001 forward and 0.0001 back.
bool SearchCg(const CgSearch& search, double target) {
  const double side = target > 0 ? 1.0 : -1.0;
  const double steps[4] = {0.1, -0.01, 0.001, -0.0001};
  for (int n = 0; n < 4; ++n) {
    const WalkEnd end = WalkCg(search, side * steps[n], target);
    if (end == WalkEnd::Broken) return false;
    // The first walk must pass the angle before it comes to the limit of Cg.
    if (n == 0 && (end == WalkEnd::Bound || side * Setup.Cg >= 1.5)) return false;
  }
  return true;
}

bool RunCgSearch(float angle, float range) {
  if (!(range > 0.0f) || CrosswindFps() == 0.0f) return false;  // nothing to measure
  const float ws = Cond.WS;
  const int64_t wa = Cond.WA;
  Cond.WS = 0.0f;
  Cond.WA = 0;
  SolveVerticalDriftTrajectory(range);
  CgSearch search;
  search.range = range;
  search.stillAir = HeightAt(range);
  Cond.WS = ws;
  Cond.WA = wa;
  Setup.Cg = 0.0f;
  return SearchCg(search, angle);
}

}  // namespace

float FindCgForAngle(float angle) {
  if (angle == 0.0f) {
    TimingRecord[5] = 0;
    return 0.0f;
  }
  const float keptCg = Setup.Cg;
  bool found = false;
  BesideMainSolution([&] { found = RunCgSearch(angle, EvaluationRange()); });
  if (found) return Setup.Cg;
  ShowMessageBox("Bad Angle!",
                 "An impossible Cg value for this angle.\r\nPlease check the angle and range values.");
  Setup.Cg = keptCg;
  return kSearchFailed;
}
