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

// Inward from start in 0.001-yd steps while above 0.001: the first c at which the angle
// rises through e between c and c + 0.001.
bool ScanNear(const YardBounds& angles, float start, float e, float* found) {
  float c = start;
  while (c > 0.001f) {
    const float yardStart = static_cast<float>(static_cast<int64_t>(c));
    const float yardEnd = static_cast<float>(static_cast<int64_t>(c) + 1);
    if (LowestOver(angles, c, c) > e || HighestOver(angles, c, yardEnd) < e) {
      c = ReplayWhile(c, -0.001, [yardStart](float x) { return x >= yardStart && x > 0.001f; });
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
  const double magScale = Setup.MAG > 0.0f ? static_cast<double>(Setup.CMAG) / Setup.MAG : 1.0;
  for (int i = 0; i < kReticleMarks; ++i) {
    const float dot = Reticle.DotArray[i];
    if (!(dot > -99.0f)) continue;
    if (dot == 0.0f) zeroMark = i;
    const float e = static_cast<float>(dot * magScale);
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
