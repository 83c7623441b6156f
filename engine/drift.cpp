#include "engine/drift.h"

#include <cmath>

#include "engine/accessors.h"
#include "engine/state.h"
#include "engine/trajectory.h"

namespace {

// Crosswind component, ft/s (1.466666666666667 converts mph).
float Crosswind() {
  return static_cast<float>(Cond.WS * 1.466666666666667 * std::sin(static_cast<double>(Cond.WA) * kDegToRad));
}

// Both drift computations need a trajectory and a far zero to refer the spin drift to.
bool HaveTrajectory() {
  return Traj.MaxValidRange > 0 && Traj.MaxValidRange <= kMaxRecordedYard && Traj.FarZeroRange > 0.0f &&
         Setup.MV > 0.0f;
}

float SpinAgainstFarZero(int64_t i, float s0) {
  return static_cast<float>(static_cast<double>(SpinDriftAt(static_cast<float>(i))) -
                            static_cast<double>(s0) * static_cast<double>(i) / Traj.FarZeroRange);
}

}  // namespace

float SpinDriftAt(float range) {
  if (range == 0.0f || Setup.Pellet == 2 || Setup.Twist == 2) return 0.0f;
  double s = Setup.Twist == 1 ? 1.0 : -1.0;
  if (Setup.Pellet == 0) s = -s;  // a slug or bullet drifts the other way to a diabolo
  return static_cast<float>(0.0345 * -static_cast<double>(HeightAt(range)) * s);
}

void ComputeWindDrift() {
  if (!HaveTrajectory()) return;
  TrajectoryResults& r = Traj;
  const double w = Crosswind();
  const float s0 = SpinDriftAt(r.FarZeroRange);
  for (int64_t i = 0; i <= r.MaxValidRange; ++i) {
    const float vacuum = static_cast<float>(3.0 * static_cast<double>(i) / Setup.MV);
    float dwell = static_cast<float>(static_cast<double>(r.TrajTime[i]) - vacuum);
    if (dwell < 0.0f) dwell = 0.0f;
    r.TrajDwellTime[i] = dwell;
    r.TrajWindDrift[i] = static_cast<float>(w * dwell * 12.0);
    r.TrajSpinDrift[i] = SpinAgainstFarZero(i, s0);
  }
  ComputeZoneWindDrift();
}

void ComputeZoneWindDrift() {
  if (!HaveTrajectory()) return;
  TrajectoryResults& r = Traj;
  const double w = Crosswind();
  const float s0 = SpinDriftAt(r.FarZeroRange);
  const double zoneEnd = static_cast<double>(Cond.STARTW) + static_cast<double>(Cond.LENW);
  const int64_t zoneStart = static_cast<int64_t>(std::trunc(std::isfinite(Cond.STARTW) ? Cond.STARTW : 0.0f));
  float gain = 0.0f;  // drift gained over the last yard in the zone
  r.TrajPartialDrift[0] = 0.0f;
  for (int64_t i = 0; i <= r.MaxValidRange; ++i) {
    const float yard = static_cast<float>(i);
    if (yard < Cond.STARTW) {
      r.TrajPartialDrift[i] = 0.0f;
    } else if (static_cast<double>(i) > zoneEnd && i > 0) {
      r.TrajPartialDrift[i] = static_cast<float>(static_cast<double>(r.TrajPartialDrift[i - 1]) + gain);
    } else {
      // The lag of the first k yards, as if the projectile entered the zone at MV.
      // A negative zone start (from a hand-edited preferences file) would push k past
      // the yard itself; keep it inside the trajectory.
      int64_t k = i - zoneStart;
      if (k < 0) k = 0;
      if (k > r.MaxValidRange) k = r.MaxValidRange;
      const double lag = static_cast<double>(r.TrajTime[k]) - 3.0 * static_cast<double>(k) / Setup.MV;
      r.TrajPartialDrift[i] = static_cast<float>(w * lag * 12.0);
      if (i > 0) gain = static_cast<float>(static_cast<double>(r.TrajPartialDrift[i]) - r.TrajPartialDrift[i - 1]);
    }
    r.TrajSpinDrift[i] = SpinAgainstFarZero(i, s0);
  }
}
