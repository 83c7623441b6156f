#include "engine/pbr.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <iterator>
#include <vector>

#include "engine/accessors.h"
#include "engine/derived_tables.h"
#include "engine/parallel.h"
#include "engine/scan.h"
#include "engine/state.h"
#include "engine/timing.h"
#include "engine/trajectory.h"
#include "engine/units.h"

namespace {

// Rows 1..103 at most; the table ends with the -1 row after the last zone.
constexpr int64_t kPbrLastRow = static_cast<int64_t>(std::size(DerivedTables{}.PbrTable)) - 1;
// Consecutive steps back (apex exactly at r) after which a search settles where it is.
constexpr int64_t kMaxStepsBack = 1000;

// PoIz(i) for a sight zeroed at z, sh the sight height, hz = HeightAt(z).
inline float PoIForZero(int64_t i, float sh, float hz, float z) {
  return static_cast<float>(static_cast<double>(Traj.TrajHeight[i]) - sh +
                            (static_cast<double>(sh) - hz) * static_cast<double>(i) / z);
}

// Lowest rise of the height from one yard to the next, over yards 1..i: where the path
// zeroed at z can first fall. Index i for yards 1..n; entry 0 unused.
std::vector<double> LowestRises(int64_t n) {
  std::vector<double> lowest(static_cast<size_t>(std::max<int64_t>(n, 0) + 1), 0.0);
  double low = std::numeric_limits<double>::infinity();
  for (int64_t i = 1; i <= n; ++i) {
    low = std::min(low, static_cast<double>(Traj.TrajHeight[i]) - Traj.TrajHeight[i - 1]);
    lowest[static_cast<size_t>(i)] = low;
  }
  return lowest;
}

// The apex of the path zeroed at z: the PoI before the first yard where it falls.
// Returns false when it never falls (or z is not above 0). Stops at the apex instead
// of writing the whole path: that is all the search needs to know of a candidate.
// From one yard to the next the PoI rises by the height's rise plus the sight line's
// slope s; while that sum exceeds a margin far above any rounding the stored PoI cannot
// fall (rounding keeps the order), so the yard-by-yard comparison starts at the first
// yard where the lowest rise so far comes within the margin of -s.
bool ApexForZero(float z, int64_t n, float sh, const std::vector<double>& lowest, float* apex) {
  if (!(z > 0.0f)) return false;
  const float hz = HeightAt(z);
  const double slope = (static_cast<double>(sh) - hz) / z;
  const double threshold = 1e-6 - slope;
  const auto first = std::lower_bound(lowest.begin() + 1, lowest.end(), threshold,
                                      [](double low, double t) { return low > t; });
  if (first == lowest.end()) return false;
  const int64_t start = first - lowest.begin();
  float previous = PoIForZero(start - 1, sh, hz, z);
  for (int64_t i = start; i <= n; ++i) {
    const float current = PoIForZero(i, sh, hz, z);
    if (current < previous) {
      *apex = previous;
      return true;
    }
    previous = current;
  }
  return false;
}

// The zero search of one row, continuing from *z. Records the last z whose path was
// formed, which is what the row's scans read.
void SearchZero(PbrRowPlan& plan, const std::vector<double>& lowest, float* z, bool* hasPath, float* pathZero) {
  const int64_t n = Traj.MaxValidRange;
  const float sh = Setup.SH;
  int64_t stepsBack = 0;
  while (*z < static_cast<float>(n)) {
    float apex = 0;
    const bool found = ApexForZero(*z, n, sh, lowest, &apex);
    if (*z > 0.0f) {
      *hasPath = true;
      *pathZero = *z;
    }
    if (!found || apex < plan.r) {
      *z = static_cast<float>(*z + 0.005);
      stepsBack = 0;
    } else if (apex > plan.r || ++stepsBack > kMaxStepsBack) {
      break;
    } else {
      *z = static_cast<float>(*z - 0.002);
    }
  }
  plan.z = *z;
  plan.hasPath = *hasPath;
  plan.pathZero = *pathZero;
}

// Scans step a single-precision position by adding the step in double and rounding.
inline float Advance(float x, double step) { return static_cast<float>(x + step); }

// Walks x upward in 0.01-yd steps while below limit to the first position whose value
// lies above (or, with below set, beneath) the threshold; false when there is none.
bool WalkToCrossing(const float* poi, const YardBounds& bounds, float limit, float threshold, bool below,
                    float* x) {
  while (*x < limit) {
    const bool cannot = below ? LowestOver(bounds, *x, *x) >= threshold : HighestOver(bounds, *x, *x) <= threshold;
    if (cannot) {
      const float yardEnd = static_cast<float>(static_cast<int64_t>(*x) + 1);
      *x = ReplayWhile(*x, 0.01, [yardEnd, limit](float at) { return at < yardEnd && at < limit; });
      continue;
    }
    const float v = ValueAtRange(poi, *x);
    if (below ? v < threshold : v > threshold) return true;
    *x = Advance(*x, 0.01);
  }
  return false;
}

}  // namespace

void ScanPbrRow(int64_t row, const PbrRowPlan& plan) {
  const int64_t n = Traj.MaxValidRange;
  const float limit = static_cast<float>(n);
  std::vector<float> path(static_cast<size_t>(kTrajSize), 0.0f);
  if (plan.hasPath) {
    const float hz = HeightAt(plan.pathZero);
    for (int64_t i = 0; i <= n; ++i) path[static_cast<size_t>(i)] = PoIForZero(i, Setup.SH, hz, plan.pathZero);
  } else {
    for (int64_t i = 0; i <= n; ++i) path[static_cast<size_t>(i)] = Traj.TrajPoI[i];
  }
  const float* poi = path.data();
  YardBounds bounds;
  BoundValues(poi, n, &bounds);
  const float r = plan.r;
  float nearPbr = -1.0f, nearZero = -1.0f, farPbr = -1.0f;
  float x = 0.0f;
  if (WalkToCrossing(poi, bounds, limit, -r, false, &x)) nearPbr = x;
  // The near zero is sought onward from where that scan stopped.
  if (WalkToCrossing(poi, bounds, limit, 0.0f, false, &x)) nearZero = x;
  const float farZero = static_cast<float>(plan.z - 0.05);
  x = Advance(farZero, 0.01);
  if (WalkToCrossing(poi, bounds, limit, -r, true, &x)) farPbr = x;
  float* out = Derived.PbrTable[row];
  out[0] = 2.0f * r;
  out[1] = nearPbr;
  out[2] = nearZero;
  out[3] = static_cast<float>((static_cast<double>(nearZero) + farZero) / 2.0 + r / 2.0);
  out[4] = farZero;
  out[5] = farPbr;
  out[6] = static_cast<float>(static_cast<double>(farPbr) - nearPbr);
  out[7] = PbrSightAngle(farZero);
}

int64_t PbrRowCount(int64_t selection) {
  if (selection == 0) return 80;
  if (selection == 1 || selection == 2) return 100;
  return 0;
}

float PbrHalfZoneStep(int64_t selection) {
  return selection == 0 ? 0.025f : 0.01968504f;
}

float PbrSightAngle(float z) {
  if (!(z > 0.0f)) return 0.0f;
  const double drop = static_cast<double>(Setup.SH) - HeightAt(z);
  return static_cast<float>(kMoaPerRadian * std::atan(drop / 36.0 / z));
}

void PlanPbrTable(std::vector<PbrRowPlan>* plans) {
  const float peak = Traj.MoaPeakRange;
  float* row0 = Derived.PbrTable[0];
  row0[0] = 0.0f;
  for (int c = 1; c <= 5; ++c) row0[c] = peak;
  row0[6] = 0.0f;
  row0[7] = PbrSightAngle(peak);

  const int64_t rows = PbrRowCount(Units.StateIZ);
  const float step = PbrHalfZoneStep(Units.StateIZ);
  plans->assign(static_cast<size_t>(rows + 1), PbrRowPlan{});
  float z = peak, r = 0.0f, pathZero = 0.0f;
  bool hasPath = false;
  const std::vector<double> lowest = LowestRises(Traj.MaxValidRange);
  for (int64_t n = 1; n <= kPbrLastRow; ++n) {
    if (n > rows) {
      Derived.PbrTable[n][0] = -1.0f;
      break;
    }
    r = static_cast<float>(static_cast<double>(r) + step);
    PbrRowPlan& plan = (*plans)[static_cast<size_t>(n)];
    plan.r = r;
    SearchZero(plan, lowest, &z, &hasPath, &pathZero);
  }
}

void ComputePbrTable() {
  UpdateUnitFactors();
  const int64_t start = EngineMilliseconds();
  std::vector<PbrRowPlan> plans;
  PlanPbrTable(&plans);
  const int64_t rows = static_cast<int64_t>(plans.size()) - 1;
  RunParallel(rows, [&plans](int64_t i) { ScanPbrRow(i + 1, plans[static_cast<size_t>(i + 1)]); });
  SolveTrajectory(0.0f);
  TimingRecord[8] = EngineMilliseconds() - start;
}
