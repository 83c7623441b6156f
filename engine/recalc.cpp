#include "engine/recalc.h"

#include <cstdint>
#include <vector>

#include "engine/derived.h"
#include "engine/envelope.h"
#include "engine/mark_ranges.h"
#include "engine/parallel.h"
#include "engine/pbr.h"
#include "engine/state.h"
#include "engine/stringing.h"
#include "engine/timing.h"
#include "engine/trajectory.h"
#include "engine/units.h"

void LimitVelocitySpread() {
  const double limit = static_cast<double>(Setup.MV) * 0.05;
  if (Cond.MVV > limit) Cond.MVV = static_cast<float>(limit);
}

void LimitBcSpread() {
  const double bc = Setup.BC;
  if (Cond.BCVAR > 0.25 * bc) Cond.BCVAR = static_cast<float>(0.25 * bc);
  const double upper = 1.2f;
  const double lower = 0.004f;
  if (bc + Cond.BCVAR > upper) Cond.BCVAR = static_cast<float>(upper - bc);
  if (bc - Cond.BCVAR < lower) Cond.BCVAR = static_cast<float>(bc - lower);
}

void RecalculateTrajectory() {
  SolveTrajectory(0.0f);
  ComputePbrTable();
  ComputeRangeEnvelope();
}

namespace {

// The independent pieces of one recalculation, run side by side once the trajectory is
// solved: nothing in them writes what another reads.
struct SideBySide {
  std::vector<PbrRowPlan> pbr;
  bool varied = false;
  std::vector<float> lowWork = std::vector<float>(kTrajSize, 0.0f);
  int64_t lowLast = -1, highLast = -1;
  float maxZero = 0.0f;
};

// Piece i: the long single integrations first, so that the rows fill in around them.
void RunPiece(SideBySide& work, int64_t i) {
  if (i == 0) {
    work.maxZero = ComputeMaxZeroRange();
  } else if (i == 1) {
    if (work.varied) work.lowLast = StringingLoad(1, StringingVelocity(1), StringingBc(1), work.lowWork.data());
  } else if (i == 2) {
    if (work.varied) work.highLast = StringingLoad(2, StringingVelocity(2), StringingBc(2), Traj.TrajStringWork);
  } else if (i < 3 + kEnvelopeRows) {
    ComputeEnvelopeRow(i - 3, Setup.MV, Setup.BC);
  } else {
    const int64_t row = i - 3 - kEnvelopeRows + 1;
    ScanPbrRow(row, work.pbr[static_cast<size_t>(row)]);
  }
}

}  // namespace

// The same results as
//   RecalculateTrajectory(); LimitVelocitySpread(); LimitBcSpread(); ComputeStringing();
//   Traj.MaxZeroRange = ComputeMaxZeroRange(); ComputeReticleMarkRanges();
// with the envelope rows, the point-blank rows, the two varied loads and the zero-range
// limit computed together on all cores. The solution the point-blank table restores at
// its end equals the first one in all these pieces read, so they need not wait for it.
void RecalculateAll() {
  SolveTrajectory(0.0f);
  const int64_t start = EngineMilliseconds();
  UpdateUnitFactors();
  SideBySide work;
  PlanPbrTable(&work.pbr);
  LimitVelocitySpread();
  LimitBcSpread();
  CopyNominalRows();
  work.varied = StringingVaries();
  const int64_t pbrRows = static_cast<int64_t>(work.pbr.size()) - 1;
  RunParallel(3 + kEnvelopeRows + pbrRows, [&work](int64_t i) { RunPiece(work, i); });
  // The envelope and the stringing were computed together: both show that time.
  TimingRecord[2] = TimingRecord[9] = EngineMilliseconds() - start;
  CorrectSteepRows();
  if (work.varied) MergeStringingWork(work.lowWork.data(), work.lowLast, work.highLast);
  SolveTrajectory(0.0f);
  Traj.MaxZeroRange = work.maxZero;
  TimingRecord[8] = EngineMilliseconds() - start;  // the point-blank table ends with a solve
  ComputeReticleMarkRangesFast();
}
