#include "engine/trajectory.h"

#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "engine/accessors.h"
#include "engine/atmosphere.h"
#include "engine/drag.h"
#include "engine/drag_index.h"
#include "engine/drift.h"
#include "engine/last_results.h"
#include "engine/reticle_marks.h"
#include "engine/state.h"
#include "engine/timing.h"

TrajectoryResults Traj{};
const TrajectoryResults DefaultTrajectoryResults{};
float StepLength = kStepLength;

float InterpolateStep(float /*x0*/, float y0, float /*x1*/, float /*y1*/, float /*x*/) { return y0; }

namespace {

constexpr double kG = 32.17405;  // g in the acceleration records

float F(double v) { return static_cast<float>(v); }

// Everything a solution reports, set to "nothing found" for a setup that cannot fly.
void ClearSolution() {
  TrajectoryResults& r = Traj;
  r.MaxValidRange = 0;
  r.ApogeeHeight = kApogeeNotFound;
  r.MoaPeakRange = 0;
  r.NearZeroRange = r.FarZeroRange = 0;
  r.ZeroIsFar = 0;
  r.NearPbr = r.FarPbr = 0;
  r.LosLodRange = 0;
}

bool Usable(float v) { return std::isfinite(v) && v > 0.0f; }

// The zero range the computation uses: the entered one, or 1 yd when it is not positive.
float ZeroRange() { return Usable(Setup.ZR) ? Setup.ZR : 1.0f; }

// Everything the flight depends on: the air, the load, the step and the drag law's rows
// (looked up by index at every step). The zero range only picks the height reported.
struct IntegrationInputs {
  float a = 0, rho = 0, mv = 0, bc = 0, step = 0;
  DragCurve curve;
};

// Per step, the position x (ft) the zero-range test reads and the height (ft) of the
// step before: enough to find the height at any other zero range without integrating.
struct StepRecord {
  std::vector<float> x, yBefore;
};

IntegrationInputs CurrentIntegrationInputs() {
  IntegrationInputs in;
  in.a = SpeedOfSound(Cond.TMP);
  in.rho = AirDensity(Cond.TMP, Cond.PRES, Cond.HUMID);
  in.mv = Setup.MV;
  in.bc = Setup.BC;
  in.step = StepLength;
  BuildDragCurve(Setup.CURVE, &in.curve);
  return in;
}

// Integrates the flight from a horizontal bore and records one sample per yard, and into
// steps the position and previous height of every step. Returns the height (in) of the
// path where it first reached the zero range zr.
float IntegrateAnew(const IntegrationInputs& in, float zr, StepRecord* steps) {
  TrajectoryResults& r = Traj;
  steps->x.clear();
  steps->yBefore.clear();
  const float a = in.a;
  const float rho = in.rho;
  const float mv = in.mv;
  const float bc = in.bc;
  const float stepLength = in.step;
  const DragCurve& curve = in.curve;

  float x = 0, y = 0, t = 0, vx = mv, vy = 0;
  float dt = F(static_cast<double>(stepLength) / mv);
  int64_t i = 0;
  float m = 0;
  float xp = 0, yp = 0, tp = 0, vp = mv;
  r.TrajTime[0] = 0;
  r.TrajVertVelocity[0] = 0;
  r.TrajTimeStepMs[0] = F(1000.0 * dt);

  for (;;) {
    const float vx0 = vx, vy0 = vy;
    const float v = F(std::sqrt(static_cast<double>(vx) * vx + static_cast<double>(vy) * vy));
    const float k = DragFactor(curve, v, a, bc, rho);
    const float ax = F(-static_cast<double>(vx) * k / v);
    const float ay = F(-static_cast<double>(vy) * k / v);
    vx = F(vx + static_cast<double>(dt) * ax);
    vy = F(vy + (static_cast<double>(dt) * ay + static_cast<double>(dt) * -kGravity));

    if (static_cast<double>(x) / 3.0 > static_cast<double>(i)) {
      r.TrajHorizAccel[i] = F(ax / kG);
      r.TrajVertAccel[i] = F(ay / -kG + 1.0);
      r.TrajHorizVelocity[i] = vx;
      r.TrajVertVelocity[i] = vy;
      if (i == 0) {
        r.TrajHeight[0] = 0;
        r.TrajVelocity[0] = mv;
      } else {
        r.TrajHeight[i] = F(12.0 * y);
        r.TrajVelocity[i] = F((static_cast<double>(v) + vp) / 2.0);
      }
      r.TrajTime[i] = InterpolateStep(xp, tp, x, t, F(x / 3.0));
      r.TrajStepInches[i] = F(12.0 * (static_cast<double>(x) - xp));
      r.TrajTimeStepMs[i] = F(1000.0 * dt);
      ++i;
    }
    if (static_cast<double>(x) / 3.0 >= zr && m == 0.0f) m = F(12.0 * InterpolateStep(xp, yp, x, y, zr));
    steps->x.push_back(x);
    steps->yBefore.push_back(yp);
    xp = x, yp = y, vp = v, tp = t;
    x = F(x + static_cast<double>(dt) * (static_cast<double>(vx) + vx0) / 2.0);
    y = F(y + static_cast<double>(dt) * (static_cast<double>(vy) + vy0) / 2.0);
    // Steeper than 4 in 1, or the arrays are full. A projectile that stops moving
    // forward (only with absurd drag) ends the record too.
    if (std::fabs(vy * 0.25) >= std::fabs(vx) || i >= kMaxRecordedYard + 1 || !(vx > 0.0f)) break;
    dt = F(static_cast<double>(stepLength) / vx);
    t = F(t + static_cast<double>(dt));
  }
  r.MaxValidRange = i - 1;
  return m;
}


// The last integration, kept whole: a solve whose flight inputs are bit for bit those of
// the last one (a new zero of the same load, a solve that restores the solution after
// the point-blank table) takes its yards instead of integrating again. Only what the
// integration writes is kept: yards 0..MaxValidRange of its nine arrays, and the steps
// for the height at the zero range.
struct IntegrationMemo {
  bool valid = false;
  IntegrationInputs inputs;
  int64_t last = -1;
  StepRecord steps;
  float arrays[9][kTrajSize] = {};
};

// The zero-range test of the integration replayed over its recorded steps: the first
// step at or past zr whose previous height is not 0 (a height of 0, at the muzzle, lets
// the next step try again).
float HeightAtZero(const StepRecord& steps, float zr) {
  float m = 0;
  for (size_t j = 0; j < steps.x.size(); ++j) {
    if (static_cast<double>(steps.x[j]) / 3.0 >= zr && m == 0.0f) {
      m = F(12.0 * steps.yBefore[j]);
      if (m != 0.0f) break;
    }
  }
  return m;
}

IntegrationMemo LastIntegration;

float* const* IntegratedArrays() {
  TrajectoryResults& r = Traj;
  static float* const arrays[9] = {r.TrajHeight,       r.TrajVelocity,      r.TrajTime,
                                   r.TrajHorizAccel,   r.TrajVertAccel,     r.TrajHorizVelocity,
                                   r.TrajVertVelocity, r.TrajStepInches,    r.TrajTimeStepMs};
  return arrays;
}

bool SameInputs(const IntegrationInputs& a, const IntegrationInputs& b) {
  const float fa[] = {a.a, a.rho, a.mv, a.bc, a.step};
  const float fb[] = {b.a, b.rho, b.mv, b.bc, b.step};
  return std::memcmp(fa, fb, sizeof(fa)) == 0 && SameCurve(a.curve, b.curve);
}

// The yards an integration writes: all nine arrays at 0..last, and when it recorded no
// yard, the time, vertical velocity and step duration it starts yard 0 with.
void CopyIntegratedYards(float* const* from, float* const* to, int64_t last) {
  if (last < 0) {
    for (int k : {2, 6, 8}) to[k][0] = from[k][0];
    return;
  }
  const size_t bytes = static_cast<size_t>(last + 1) * sizeof(float);
  for (int k = 0; k < 9; ++k) std::memcpy(to[k], from[k], bytes);
}

float Integrate() {
  IntegrationInputs in = CurrentIntegrationInputs();
  IntegrationMemo& memo = LastIntegration;
  float* const* traj = IntegratedArrays();
  float* kept[9];
  for (int k = 0; k < 9; ++k) kept[k] = memo.arrays[k];
  const float zr = ZeroRange();
  if (memo.valid && SameInputs(in, memo.inputs)) {
    CopyIntegratedYards(kept, traj, memo.last);
    Traj.MaxValidRange = memo.last;
    return HeightAtZero(memo.steps, zr);
  }
  memo.valid = false;
  const float m = IntegrateAnew(in, zr, &memo.steps);
  memo.inputs = in;
  memo.last = Traj.MaxValidRange;
  CopyIntegratedYards(traj, kept, memo.last);
  memo.valid = true;
  return m;
}

// First yard after which the point of impact falls; sets the apogee when found.
bool ScanApogee() {
  TrajectoryResults& r = Traj;
  const float n1 = static_cast<float>(r.MaxValidRange - 1);
  for (float a = 1; a < n1; a = F(a + 1.0)) {
    const float before = PoIAt(F(a - 1.0));
    if (before > PoIAt(a)) {
      r.ApogeeHeight = before;
      r.ApogeeRange = F(a - 1.0);
      return true;
    }
  }
  return false;
}

// First yard after which the point of impact, as an angle, falls. A peak at yard 0
// does not count.
void ScanMoaPeak() {
  TrajectoryResults& r = Traj;
  const float n1 = static_cast<float>(r.MaxValidRange - 1);
  for (float b = 1; b < n1; b = F(b + 1.0)) {
    const float pb = F(b - 1.0);
    if (PoIToMoA(pb, PoIAt(pb)) > PoIToMoA(b, PoIAt(b))) {
      r.MoaPeakRange = pb;
      if (pb != 0.0f) return;
    }
  }
}

// Raises TrajPoI[2..N] so that the point of impact at the zero range is not below 0.
void RaiseToZero(float zr) {
  const float p = PoIAt(zr);
  if (!(p < 0.0f)) return;
  for (int64_t j = 2; j <= Traj.MaxValidRange; ++j) Traj.TrajPoI[j] = F(static_cast<double>(Traj.TrajPoI[j]) - p);
}

void FindZeros(float zr) {
  TrajectoryResults& r = Traj;
  const float n1 = static_cast<float>(r.MaxValidRange - 1);
  if (zr == r.MoaPeakRange) {
    r.FarZeroRange = r.NearZeroRange = zr;
  } else if (zr > r.MoaPeakRange) {
    RaiseToZero(zr);
    r.FarZeroRange = zr;
    for (float e = F(2.0 * r.MoaPeakRange); e > 0.0f; e = F(e - 0.01)) {
      if (PoIAt(e) > 0.0f && PoIAt(F(e - 0.01)) < 0.0f) {
        r.NearZeroRange = F(e + 0.005);
        break;
      }
    }
  } else {
    RaiseToZero(zr);
    r.NearZeroRange = zr;
    for (float d = r.MoaPeakRange; d < n1; d = F(d + 0.001)) {
      if (PoIAt(d) >= 0.0f && PoIAt(F(d + 0.001)) <= 0.0f) {
        r.FarZeroRange = d;
        break;
      }
    }
  }
  if (r.NearZeroRange == 0.0f) r.NearZeroRange = r.FarZeroRange = zr;
  if (zr >= r.MoaPeakRange) {
    r.ZeroIsFar = 1;
    r.FarZeroRange = zr;
  } else {
    r.ZeroIsFar = 0;
    r.NearZeroRange = zr;
  }
}

// Makes the vertical velocity 0 at the apogee and shifts the vertical acceleration.
// Without an apogee (or with one at the muzzle) the velocity tilt has no reference
// range and is left out.
void RebaseOnApogee(bool apogeeFound) {
  TrajectoryResults& r = Traj;
  if (!apogeeFound) return;
  int64_t k = static_cast<int64_t>(r.ApogeeRange);
  if (k < 0) k = 0;
  if (k > r.MaxValidRange) k = r.MaxValidRange;
  const float u = F(std::fabs(1.0 - r.TrajVertAccel[k]));
  const float w = r.TrajVertVelocity[k];
  const bool tilt = r.ApogeeRange > 0.0f;
  for (int64_t j = 0; j <= r.MaxValidRange - 2; ++j) {
    r.TrajVertAccel[j] = F(static_cast<double>(r.TrajVertAccel[j]) + u);
    if (tilt) r.TrajVertVelocity[j] = F(r.TrajVertVelocity[j] - static_cast<double>(w) * j / r.ApogeeRange);
  }
}

void FindPointBlank() {
  TrajectoryResults& r = Traj;
  const float n1 = static_cast<float>(r.MaxValidRange - 1);
  const float zone = r.ApogeeHeight;
  if (static_cast<int64_t>(static_cast<double>(zone) * 1000.0) == 0) {
    r.NearPbr = r.FarPbr = r.NearZeroRange;
  } else {
    r.NearPbr = r.FarPbr = 0;
    for (float g = r.FarZeroRange; g < n1; g = F(g + 0.1)) {
      if (PoIAt(g) < -zone) {
        r.FarPbr = g;
        break;
      }
    }
    if (!(zone > Setup.SH)) {
      for (float g = r.NearZeroRange; g > 0.0f; g = F(g - 0.1)) {
        if (PoIAt(g) < -zone) {
          r.NearPbr = g;
          break;
        }
      }
    }
  }
  if (r.FarPbr < r.NearPbr) r.FarPbr = r.NearPbr;
}

void FindLaunchAngle() {
  TrajectoryResults& r = Traj;
  const double sh = Setup.SH;
  if (r.FarZeroRange > 0.0f) {
    const double rise = (sh * 1000.0 - static_cast<double>(HeightAt(r.FarZeroRange)) * 1000.0) / 36000.0;
    r.LaunchAngleMoA = F(kMoaPerRadian * std::atan(rise / r.FarZeroRange));
  } else {
    r.LaunchAngleMoA = 0;
  }
  const double tangent = std::tan(r.LaunchAngleMoA / kMoaPerRadian);
  if (tangent != 0.0)
    r.LosLodRange = F(sh / 36.0 / tangent);
  else  // parallel lines never cross; lines that coincide cross at the muzzle
    r.LosLodRange = sh == 0.0 ? 0.0f : kSearchFailed;
}

}  // namespace

void ForgetLastIntegration() { LastIntegration.valid = false; }

void SolveTrajectory(float inclination) {
  TrajectoryResults& r = Traj;
  const int64_t started = EngineMilliseconds();
  const float c = F(1.0 - std::cos(inclination * kDegToRad));
  // a step that is not a small positive distance would never carry the shot forward
  if (!Usable(Setup.MV) || !Usable(Setup.BC) || !Usable(StepLength)) {
    ClearSolution();
    TimingRecord[1] = EngineMilliseconds() - started;
    return;
  }
  const float zr = ZeroRange();
  const float m = Integrate();
  const int64_t n = r.MaxValidRange;
  if (n < 1) {
    ClearSolution();
    TimingRecord[1] = EngineMilliseconds() - started;
    return;
  }

  r.MoaPeakRange = 0;
  r.ApogeeHeight = kApogeeNotFound;
  r.NearZeroRange = 0;
  r.FarZeroRange = 0;
  const float w = F(Setup.MV * std::tan(r.LaunchAngleMoA * kDegToRad / 60.0));
  const double sh = Setup.SH;
  for (int64_t j = 0; j <= n; ++j) {
    const double h = r.TrajHeight[j];
    r.TrajPoI[j] = F((h - sh) + (sh - m) * static_cast<double>(j) / zr - h * c);
    r.TrajVertVelocity[j] = F(static_cast<double>(r.TrajVertVelocity[j]) + w);
  }
  r.TrajVertAccel[0] = F(r.TrajVertAccel[1] + (static_cast<double>(r.TrajVertAccel[1]) - r.TrajVertAccel[2]));

  bool apogee = ScanApogee();
  ScanMoaPeak();
  if (apogee && r.ApogeeHeight < 0.0f) {
    // The curve stays below the line of sight: lift it so that its top touches it.
    const double lift = std::fabs(static_cast<double>(r.ApogeeHeight));
    for (int64_t j = 0; j <= n - 1; ++j) r.TrajPoI[j] = F(r.TrajPoI[j] + lift);
    r.MoaPeakRange = 0;
    r.ApogeeHeight = kApogeeNotFound;
    apogee = ScanApogee();
    ScanMoaPeak();
  }
  FindZeros(zr);
  RebaseOnApogee(apogee);
  if (r.NearZeroRange > r.FarZeroRange) std::swap(r.NearZeroRange, r.FarZeroRange);
  Setup.IZ = F(2.0 * r.ApogeeHeight);
  FindPointBlank();
  FindLaunchAngle();

  r.TrajImpactAngle[0] = static_cast<double>(r.LaunchAngleMoA) / 60.0;
  for (int64_t j = 1; j <= n; ++j)
    r.TrajImpactAngle[j] =
        57.29577951308232 * std::atan((static_cast<double>(r.TrajPoI[j]) - r.TrajPoI[j - 1]) * 1234.5 / 44442.0);

  ComputeWindDrift();
  ComputeReticleMarkRanges();
  TimingRecord[1] = EngineMilliseconds() - started;
}
