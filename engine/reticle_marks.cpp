#include "engine/reticle_marks.h"

#include "engine/accessors.h"
#include "engine/derived_tables.h"
#include "engine/reticle_config.h"
#include "engine/state.h"
#include "engine/timing.h"
#include "engine/trajectory.h"

namespace {

// The path's angle above the line of sight as seen from the scope, MoA.
float PathAngle(float range) { return PoIToMoA(range, PoIAt(range)); }

float Step(float at, double by) { return static_cast<float>(static_cast<double>(at) + by); }

}  // namespace


void ComputeReticleMarkRanges() {
  const int64_t started = EngineMilliseconds();
  TrajectoryResults& t = Traj;
  float (&near)[kReticleMarks] = Derived.ReticleMarkRanges[0];
  float (&far)[kReticleMarks] = Derived.ReticleMarkRanges[1];
  for (int i = 0; i < kReticleMarks; ++i) near[i] = far[i] = 0.0f;
  t.ReticleRange = 0.0f;
  float farStart = t.MoaPeakRange;
  float nearStart = t.MoaPeakRange;
  int zeroMark = 0;
  const double farEnd = static_cast<double>(t.MaxValidRange - 1);
  // Without a usable magnification the marks are read at their calibrated size.
  const bool scaled = Setup.MAG > 0.0f;

  for (int i = 0; i < kReticleMarks; ++i) {
    const float dot = Reticle.DotArray[i];
    if (!(dot > -99.0f)) continue;
    if (dot == 0.0f) zeroMark = i;
    // Subtension times calibration power, then over the power in use, in that order.
    const float e = scaled ? static_cast<float>(static_cast<double>(dot) * Setup.CMAG / Setup.MAG) : dot;

    for (float h = farStart; static_cast<double>(h) + 0.01 < farEnd; h = Step(h, 0.01)) {
      if (PathAngle(h) >= e && PathAngle(Step(h, 0.01)) <= e) {
        far[i] = Step(h, 0.005);
        t.ReticleRange = h;
        farStart = Step(h, 0.01);
        break;
      }
    }
    // Down to a thousandth of a yard, not to its single-precision neighbour just above.
    for (float c = nearStart; static_cast<double>(c) > 0.001; c = Step(c, -0.001)) {
      if (PathAngle(c) <= e && PathAngle(Step(c, 0.001)) >= e) {
        near[i] = Step(c, -0.001);
        nearStart = near[i];
        break;
      }
    }
  }
  if (far[zeroMark] == 0.0f) far[zeroMark] = t.FarZeroRange;
  if (near[zeroMark] == 0.0f) near[zeroMark] = t.NearZeroRange;
  TimingRecord[3] = EngineMilliseconds() - started;
}
