#include "engine/zero_search.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/accessors.h"
#include "engine/bc_solve.h"
#include "engine/derived.h"
#include "engine/state.h"
#include "engine/trajectory.h"

namespace {

// The setup's shot to TR, flown once per search: the zero range changes only the line
// of sight, never the flight.
RecordedFlight FlightToTarget;

// The PoI at TR with the sight zeroed at z.
float PoIAtTargetForZero(float z) { return RecordedPoIForZero(FlightToTarget, z); }

// Steps z by step (changing it before each test) until the PoI at TR has come up to p
// (step > 0) or down to p (step < 0). False when z leaves [lower, upper] first.
bool WalkZero(float& z, float step, float p, float lower, float upper) {
  for (;;) {
    z = static_cast<float>(static_cast<double>(z) + step);
    if (step > 0 ? z > upper : z < lower) return false;
    const float q = PoIAtTargetForZero(z);
    if (step > 0 ? q >= p : q <= p) return true;
    // A zero range at or past TR is never reached before TR: the line of sight then runs
    // from the sight to the bore height at the muzzle, and the PoI at TR only falls as z
    // grows. Once such a z falls short, every larger one does, up to the bound.
    if (step > 0 && z >= Setup.TR) return false;
  }
}

// The trial paths of the impact-zone search; the shared TrajPoI is never touched.
float TrialPoI[kTrajSize];

}  // namespace

float ZeroRangeForDrop(float poi) {
  if (poi >= 0.0f) return Setup.ZR;
  const float upper = static_cast<float>(Traj.MaxValidRange - 1);
  const float lower = std::max(Traj.ApogeeRange, 0.0f);
  float z = Traj.MoaPeakRange;
  if (!std::isfinite(z) || !std::isfinite(lower) || !(poi < 0.0f)) return -1.0f;
  RecordFlight(Setup.CURVE, Setup.MV, Setup.BC, Setup.SH, Setup.TR, FlightToTarget);
  // Coarse to fine, each walk going on from where the previous one stopped.
  if (!WalkZero(z, 5.0f, poi, lower, upper)) return -1.0f;
  if (!WalkZero(z, -0.5f, poi, lower, upper)) return -1.0f;
  if (!WalkZero(z, 0.1f, poi, lower, upper)) return -1.0f;
  if (!WalkZero(z, -0.02f, poi, lower, upper)) return -1.0f;
  return z;
}

float ZeroRangeForImpactZone(float iz) {
  Traj.MaxZeroRange = ComputeMaxZeroRange();
  if (iz == 0.0f) return Traj.MoaPeakRange;
  const double half = static_cast<double>(iz) / 2;
  const int64_t last = std::min<int64_t>(Traj.MaxValidRange, kTrajSize - 1);
  const double sh = Setup.SH;
  for (float z = Traj.MoaPeakRange; z < Traj.MaxZeroRange;
       z = static_cast<float>(static_cast<double>(z) + 0.1)) {
    if (!(z > 0.0f)) continue;  // a line of sight has to cross the path beyond the muzzle
    const double lift = sh - HeightAt(z);
    for (int64_t i = 0; i <= last; ++i) {
      TrialPoI[i] = static_cast<float>(lift * static_cast<double>(i) / z - (sh - Traj.TrajHeight[i]));
      if (i == 0) continue;
      const float now = ValueAtRange(TrialPoI, static_cast<float>(i));
      const float before = ValueAtRange(TrialPoI, static_cast<float>(i - 1));
      // The path has stopped rising and stands at least half the zone above the line.
      if (now <= before && now >= half)
        return static_cast<float>(std::trunc(static_cast<double>(z) * 50) / 50);
    }
  }
  return Traj.MaxZeroRange;
}
