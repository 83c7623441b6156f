#include "engine/stringing.h"

#include <algorithm>
#include <cmath>

#include "engine/accessors.h"
#include "engine/atmosphere.h"
#include "engine/derived_tables.h"
#include "engine/drag_index.h"
#include "engine/state.h"
#include "engine/timing.h"
#include "engine/trajectory.h"

namespace {

constexpr float kNoPeak = -123456.0f;
// A case ends at yard 3521 or when steep; this bound only stops one gone bad.
constexpr int64_t kMaxStringingSteps = 20000000;

}  // namespace

void CopyNominalRows() {
  const float poiAtTarget = PoIAt(Setup.TR);
  for (auto& row : Derived.StringingTable) {
    row[0] = Setup.MV;
    row[1] = Traj.NearZeroRange;
    row[2] = Traj.FarZeroRange;
    row[3] = poiAtTarget;
    row[4] = static_cast<float>(Traj.MaxValidRange);
    row[5] = Traj.ApogeeRange;
    row[6] = Setup.BC;
  }
  for (int64_t i = 0; i <= Traj.MaxValidRange; ++i) {
    Traj.TrajStringLow[i] = Traj.TrajPoI[i];
    Traj.TrajStringHigh[i] = Traj.TrajPoI[i];
  }
}

namespace {

// Integrates one load from the bore at the main trajectory's launch angle into work
// (PoI against the horizontal line of sight SH above the bore). Returns the case's last
// valid yard.
int64_t IntegrateCase(float v, float bc, float* work) {
  const float theta = static_cast<float>(Traj.LaunchAngleMoA / 60.0 * kDegToRad);
  float vx = static_cast<float>(v * std::cos(static_cast<double>(theta)));
  float vy = static_cast<float>(v * std::sin(static_cast<double>(theta)));
  float x = 0.0f, y = 0.0f;
  float dt = static_cast<float>(static_cast<double>(StepLength) / v);
  const float a = SpeedOfSound(Cond.TMP);
  const float rho = AirDensity(Cond.TMP, Cond.PRES, Cond.HUMID);
  DragCurve curve;
  BuildDragCurve(Setup.CURVE, &curve);
  const float sh = Setup.SH;
  int64_t i = 0;
  for (int64_t step = 0; step < kMaxStringingSteps; ++step) {
    const float u = static_cast<float>(std::sqrt(static_cast<double>(vx) * vx + static_cast<double>(vy) * vy));
    const float k = DragFactor(curve, u, a, bc, rho);
    const float ax = static_cast<float>(-static_cast<double>(vx) * k / u);
    const float ay = static_cast<float>(-static_cast<double>(vy) * k / u);
    const float vxn = static_cast<float>(vx + static_cast<double>(dt) * ax);
    const float vyn = static_cast<float>(vy + static_cast<double>(dt) * ay + static_cast<double>(dt) * -kGravity);
    if (x / 3.0 > static_cast<double>(i)) {
      work[i] = i == 0 ? -sh : static_cast<float>(12.0 * y - sh);
      ++i;
    }
    x = static_cast<float>(x + dt * (static_cast<double>(vxn) + vx) / 2.0);
    y = static_cast<float>(y + dt * (static_cast<double>(vyn) + vy) / 2.0);
    if (std::fabs(vyn) / 4.0 >= std::fabs(vxn) || i >= 3521 || !(vxn > 0.0f)) break;
    dt = static_cast<float>(static_cast<double>(StepLength) / vxn);
    vx = vxn;
    vy = vyn;
  }
  return i - 1;
}

inline float Advance(float x, double step) { return static_cast<float>(x + step); }

bool MuzzleAngleIsFinite() { return static_cast<float>(Setup.SB / 36.0) != 0.0f; }

// The first yard after which the PoI, as an angle, falls; kNoPeak when none before
// `end` - 1. Without a sight base the angle at the muzzle has no finite value (it would
// be minus infinity, below every other yard), so yard 0 cannot be the peak then.
float AnglePeak(const float* work, int64_t end) {
  const int64_t first = MuzzleAngleIsFinite() ? 1 : 2;
  for (int64_t m = first; m < end - 1; ++m) {
    const float before = static_cast<float>(m - 1);
    const float at = static_cast<float>(m);
    if (PoIToMoA(before, ValueAtRange(work, before)) > PoIToMoA(at, ValueAtRange(work, at))) return before;
  }
  return kNoPeak;
}

// Far zero: 0.05-yd steps outward from half the peak; reported 0.025 yd toward the peak
// from the start of the step in which the PoI falls through 0.
float FarCrossing(const float* work, float peak, int64_t end) {
  const float limit = static_cast<float>(end - 1);
  for (float x = static_cast<float>(peak / 2.0); x < limit; x = Advance(x, 0.05)) {
    if (ValueAtRange(work, x) > 0.0f && ValueAtRange(work, Advance(x, 0.05)) < 0.0f) return Advance(x, -0.025);
  }
  return 0.0f;
}

// Near zero: 0.05-yd steps inward from the peak; reported 0.025 yd toward the peak.
float NearCrossing(const float* work, float peak) {
  for (float x = peak; x > 0.0f; x = Advance(x, -0.05)) {
    if (ValueAtRange(work, x) > 0.0f && ValueAtRange(work, Advance(x, -0.05)) < 0.0f) return Advance(x, 0.025);
  }
  return 0.0f;
}

}  // namespace

float StringWorkPoIAt(float range) { return ValueAtRange(Traj.TrajStringWork, range); }

int64_t StringingLoad(int64_t stringCase, float v, float bc, float* work) {
  if (stringCase != 1 && stringCase != 2) return -1;
  float* row = Derived.StringingTable[stringCase];
  float* target = stringCase == 1 ? Traj.TrajStringLow : Traj.TrajStringHigh;
  int64_t n = -1;
  float nearZero = -1.0f, farZero = -1.0f;
  if (v > 0.0f && bc > 0.0f && StepLength > 0.0f) {
    n = IntegrateCase(v, bc, work);
    // The scans stop at the case's own last yard: the scratch beyond it still holds an
    // earlier case.
    const int64_t end = std::min(Traj.MaxValidRange, n);
    const float peak = AnglePeak(work, end);
    if (peak > 0.0f) {
      farZero = FarCrossing(work, peak, end);
      nearZero = NearCrossing(work, peak);
    }
    for (int64_t i = 0; i <= n; ++i) target[i] = work[i];
  }
  row[0] = v;
  row[1] = nearZero;
  row[2] = farZero;
  row[3] = ValueAtRange(target, Setup.TR);
  row[4] = static_cast<float>(std::max<int64_t>(n, 0));
  row[5] = 0.0f;
  row[6] = bc;
  return n;
}

void ComputeStringingCase(int64_t stringCase, float v, float bc) {
  if (stringCase == 0 || !StringingVaries()) {
    CopyNominalRows();
    return;
  }
  StringingLoad(stringCase, v, bc, Traj.TrajStringWork);
}

bool StringingVaries() { return Cond.MVV != 0.0f || Cond.BCVAR != 0.0f; }

float StringingVelocity(int64_t stringCase) {
  const double sign = stringCase == 1 ? -1.0 : 1.0;
  return static_cast<float>(static_cast<double>(Setup.MV) + sign * Cond.MVV);
}

float StringingBc(int64_t stringCase) {
  const double sign = stringCase == 1 ? -1.0 : 1.0;
  return static_cast<float>(static_cast<double>(Setup.BC) + sign * Cond.BCVAR);
}

void MergeStringingWork(const float* lowWork, int64_t lowLast, int64_t highLast) {
  for (int64_t i = std::max<int64_t>(highLast + 1, 0); i <= lowLast; ++i) Traj.TrajStringWork[i] = lowWork[i];
}

void ComputeStringing() {
  const int64_t start = EngineMilliseconds();
  ComputeStringingCase(0, Setup.MV, Setup.BC);
  ComputeStringingCase(1, StringingVelocity(1), StringingBc(1));
  ComputeStringingCase(2, StringingVelocity(2), StringingBc(2));
  TimingRecord[9] = EngineMilliseconds() - start;
}
