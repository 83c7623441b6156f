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

// The independent pieces of one recalculation, run side by side: nothing in them writes
// what another reads.
struct SideBySide {
  std::vector<PbrRowPlan> pbr;
  bool varied = false;
  std::vector<float> lowWork = std::vector<float>(kTrajSize, 0.0f);
  int64_t lowLast = -1, highLast = -1;
  float maxZero = 0.0f;
};

// Pieces that need only the setup and the air: the zero-range limit (the longest single
// integration, first) and the envelope rows.
void RunSetupPiece(SideBySide& work, int64_t i) {
  if (i == 0)
    work.maxZero = ComputeMaxZeroRange();
  else
    ComputeEnvelopeRow(i - 1, Setup.MV, Setup.BC);
}

// Pieces that need the solution: the two varied loads, then the point-blank rows.
void RunSolutionPiece(SideBySide& work, int64_t i) {
  if (i == 0) {
    if (work.varied) work.lowLast = StringingLoad(1, StringingVelocity(1), StringingBc(1), work.lowWork.data());
  } else if (i == 1) {
    if (work.varied) work.highLast = StringingLoad(2, StringingVelocity(2), StringingBc(2), Traj.TrajStringWork);
  } else {
    ScanPbrRow(i - 1, work.pbr[static_cast<size_t>(i - 1)]);
  }
}

}  // namespace

// The zero-range limit and the envelope rows need no trajectory: they start at once on
// the other cores while this thread solves the trajectory and searches the point-blank
// zeros. Then the varied loads and the point-blank rows run side by side. The solution
// the point-blank table restores at its end equals the first one in all that these
// pieces read, so they need not wait for it. The spreads are limited first: nothing
// before the stringing reads them.
void RecalculateAll() {
  const int64_t start = EngineMilliseconds();
  LimitVelocitySpread();
  LimitBcSpread();
  SideBySide work;
  RunParallel(
      1 + kEnvelopeRows, [&work](int64_t i) { RunSetupPiece(work, i); },
      [&work] {
        SolveTrajectory(0.0f);
        UpdateUnitFactors();
        PlanPbrTable(&work.pbr);
        CopyNominalRows();
        work.varied = StringingVaries();
      });
  CorrectSteepRows();
  const int64_t pbrRows = static_cast<int64_t>(work.pbr.size()) - 1;
  RunParallel(2 + pbrRows, [&work](int64_t i) { RunSolutionPiece(work, i); });
  if (work.varied) MergeStringingWork(work.lowWork.data(), work.lowLast, work.highLast);
  // The envelope and the stringing were computed together with the rest: each shows
  // the time of the whole.
  TimingRecord[2] = TimingRecord[9] = EngineMilliseconds() - start;
  SolveTrajectory(0.0f);
  TimingRecord[8] = EngineMilliseconds() - start;
  Traj.MaxZeroRange = work.maxZero;
  ComputeReticleMarkRangesFast();
}
