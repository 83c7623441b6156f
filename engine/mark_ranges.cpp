#include "engine/mark_ranges.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

#include "engine/accessors.h"
#include "engine/derived_tables.h"
#include "engine/last_results.h"
#include "engine/reticle_config.h"
#include "engine/scan.h"
#include "engine/state.h"
#include "engine/timing.h"
#include "engine/trajectory.h"

namespace {

// The path's angle above the line of sight as seen from the scope, MoA.
float PathAngle(float range) { return PoIToMoA(range, PoIAt(range)); }

constexpr float kFarAway = std::numeric_limits<float>::infinity();

// Whether the far test (A(h) >= e, then A(h + 0.01) <= e) can succeed in yard j: A(h)
// needs the yard's highest angle, A(h + 0.01) the lowest of this yard and the next.
bool FarMayLie(const YardBounds& angles, int64_t j, float e) {
  const float at = static_cast<float>(j), next = static_cast<float>(j + 1);
  return !(HighestOver(angles, at, at) < e || LowestOver(angles, at, next) > e);
}

// Whether the near test (A(c) <= e, then A(c + 0.001) >= e) can succeed in yard j.
bool NearMayLie(const YardBounds& angles, int64_t j, float e) {
  const float at = static_cast<float>(j), next = static_cast<float>(j + 1);
  return !(LowestOver(angles, at, at) > e || HighestOver(angles, at, next) < e);
}

// The last yard with bounds of its own; every yard past it reads its bounds.
int64_t LastBoundYard(const YardBounds& angles) { return std::max<int64_t>(angles.n - 1, 0); }

// Outward from start in 0.01-yd steps while h + 0.01 stays short of end: the first h at
// which the angle falls through e. Returns false when there is none. From a yard where
// the test cannot succeed the walk is replayed at once to the next yard where it can.
bool ScanFar(const YardBounds& angles, float start, double end, float e, float* found) {
  float h = start;
  while (static_cast<double>(h) + 0.01 < end) {
    const int64_t yard = static_cast<int64_t>(h);
    if (!FarMayLie(angles, yard, e)) {
      const int64_t last = LastBoundYard(angles);
      int64_t next = yard + 1;
      while (next <= last && !FarMayLie(angles, next, e)) ++next;
      const float target = next > last ? kFarAway : static_cast<float>(next);
      h = ReplayWhile(h, 0.01, [target, end](float x) { return x < target && static_cast<double>(x) + 0.01 < end; });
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
// c at which the angle rises through e between c and c + 0.001. Yards where the test
// cannot succeed are passed as in ScanFar.
bool ScanNear(const YardBounds& angles, float start, float e, float* found) {
  float c = start;
  while (static_cast<double>(c) > 0.001) {
    const int64_t yard = static_cast<int64_t>(c);
    if (!NearMayLie(angles, yard, e)) {
      int64_t below = yard - 1;
      while (below >= 0 && !NearMayLie(angles, below, e)) --below;
      const float floor = below < 0 ? -kFarAway : static_cast<float>(below + 1);
      c = ReplayWhile(c, -0.001, [floor](float x) { return x >= floor && static_cast<double>(x) > 0.001; });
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

// Everything the scans read, and what they found. A solve that restores the solution
// it had (the one after the point-blank table) finds the same marks: they are taken from
// the last scans instead of scanning again.
struct MarkScanInputs {
  int64_t n = 0;
  float scalars[6] = {};  // MoaPeakRange, NearZeroRange, FarZeroRange, SB, MAG, CMAG
  float dots[kReticleMarks] = {};
  float poi[kTrajSize] = {};  // yards 0..n
};

struct MarkScanMemo {
  bool valid = false;
  MarkScanInputs inputs;
  float nearRanges[kReticleMarks] = {};
  float farRanges[kReticleMarks] = {};
  float reticleRange = 0;
};

MarkScanMemo LastMarkScan;

// The yards the scans may read: 0..n once there is a second yard, none before.
size_t PoIBytes(int64_t n) { return n >= 1 ? static_cast<size_t>(n + 1) * sizeof(float) : 0; }

void TakeMarkScanInputs(MarkScanInputs* in) {
  const TrajectoryResults& t = Traj;
  in->n = t.MaxValidRange;
  const float scalars[6] = {t.MoaPeakRange, t.NearZeroRange, t.FarZeroRange, Setup.SB, Setup.MAG, Setup.CMAG};
  std::memcpy(in->scalars, scalars, sizeof(scalars));
  std::memcpy(in->dots, Reticle.DotArray, sizeof(in->dots));
  std::memcpy(in->poi, t.TrajPoI, PoIBytes(in->n));
}

// Bit for bit, so that a NaN or a -0 never passes for another value.
bool SameMarkScanInputs(const MarkScanInputs& a) {
  const TrajectoryResults& t = Traj;
  if (a.n != t.MaxValidRange) return false;
  const float scalars[6] = {t.MoaPeakRange, t.NearZeroRange, t.FarZeroRange, Setup.SB, Setup.MAG, Setup.CMAG};
  return std::memcmp(a.scalars, scalars, sizeof(scalars)) == 0 &&
         std::memcmp(a.dots, Reticle.DotArray, sizeof(a.dots)) == 0 &&
         std::memcmp(a.poi, t.TrajPoI, PoIBytes(a.n)) == 0;
}

void ScanMarks();

}  // namespace

void ForgetLastMarkScan() { LastMarkScan.valid = false; }

void ComputeReticleMarkRangesFast() {
  const int64_t started = EngineMilliseconds();
  MarkScanMemo& memo = LastMarkScan;
  float (&nearRanges)[kReticleMarks] = Derived.ReticleMarkRanges[0];
  float (&farRanges)[kReticleMarks] = Derived.ReticleMarkRanges[1];
  if (memo.valid && SameMarkScanInputs(memo.inputs)) {
    std::memcpy(nearRanges, memo.nearRanges, sizeof(nearRanges));
    std::memcpy(farRanges, memo.farRanges, sizeof(farRanges));
    Traj.ReticleRange = memo.reticleRange;
  } else {
    TakeMarkScanInputs(&memo.inputs);
    ScanMarks();
    std::memcpy(memo.nearRanges, nearRanges, sizeof(nearRanges));
    std::memcpy(memo.farRanges, farRanges, sizeof(farRanges));
    memo.reticleRange = Traj.ReticleRange;
    memo.valid = true;
  }
  TimingRecord[3] = EngineMilliseconds() - started;
}

namespace {

void ScanMarks() {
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
}

}  // namespace
