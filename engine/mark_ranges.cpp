#include "engine/mark_ranges.h"

#include <cstdint>

#include "engine/accessors.h"
#include "engine/derived_tables.h"
#include "engine/reticle_config.h"
#include "engine/scan.h"
#include "engine/state.h"
#include "engine/timing.h"
#include "engine/trajectory.h"

namespace {

// The path's angle above the line of sight as seen from the scope, MoA.
float PathAngle(float range) { return PoIToMoA(range, PoIAt(range)); }

// Outward from start in 0.01-yd steps while h + 0.01 stays short of end: the first h at
// which the angle falls through e. Returns false when there is none.
bool ScanFar(const YardBounds& angles, float start, double end, float e, float* found) {
  float h = start;
  while (static_cast<double>(h) + 0.01 < end) {
    const float yardEnd = static_cast<float>(static_cast<int64_t>(h) + 1);
    // A(h) >= e needs the yard's highest angle; A(h + 0.01) <= e the lowest of this
    // yard and the next.
    if (HighestOver(angles, h, h) < e || LowestOver(angles, h, yardEnd) > e) {
      h = ReplayWhile(h, 0.01, [yardEnd, end](float x) { return x < yardEnd && static_cast<double>(x) + 0.01 < end; });
      continue;
    }
    if (PathAngle(h) >= e && PathAngle(StepOf(h, 0.01)) <= e) {
      *found = h;
      return true;
    }
    h = StepOf(h, 0.01);
  }
  return false;
}

// Inward from start in 0.001-yd steps while above a thousandth of a yard (compared in
// double: the single-precision 0.001 lies just above it and is still scanned): the first
// c at which the angle rises through e between c and c + 0.001.
bool ScanNear(const YardBounds& angles, float start, float e, float* found) {
  float c = start;
  while (static_cast<double>(c) > 0.001) {
    const float yardStart = static_cast<float>(static_cast<int64_t>(c));
    const float yardEnd = static_cast<float>(static_cast<int64_t>(c) + 1);
    if (LowestOver(angles, c, c) > e || HighestOver(angles, c, yardEnd) < e) {
      c = ReplayWhile(c, -0.001, [yardStart](float x) { return x >= yardStart && static_cast<double>(x) > 0.001; });
      continue;
    }
    if (PathAngle(c) <= e && PathAngle(StepOf(c, 0.001)) >= e) {
      *found = c;
      return true;
    }
    c = StepOf(c, -0.001);
  }
  return false;
}

}  // namespace

void ComputeReticleMarkRangesFast() {
  const int64_t started = EngineMilliseconds();
  TrajectoryResults& t = Traj;
  float (&nearRanges)[kReticleMarks] = Derived.ReticleMarkRanges[0];
  float (&farRanges)[kReticleMarks] = Derived.ReticleMarkRanges[1];
  for (int i = 0; i < kReticleMarks; ++i) nearRanges[i] = farRanges[i] = 0.0f;
  t.ReticleRange = 0.0f;
  YardBounds angles;
  BoundAngles(t.TrajPoI, t.MaxValidRange, &angles);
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
    float h = 0.0f;
    if (ScanFar(angles, farStart, farEnd, e, &h)) {
      farRanges[i] = StepOf(h, 0.005);
      t.ReticleRange = h;
      farStart = StepOf(h, 0.01);
    }
    float c = 0.0f;
    if (ScanNear(angles, nearStart, e, &c)) {
      nearRanges[i] = StepOf(c, -0.001);
      nearStart = nearRanges[i];
    }
  }
  if (farRanges[zeroMark] == 0.0f) farRanges[zeroMark] = t.FarZeroRange;
  if (nearRanges[zeroMark] == 0.0f) nearRanges[zeroMark] = t.NearZeroRange;
  TimingRecord[3] = EngineMilliseconds() - started;
}
