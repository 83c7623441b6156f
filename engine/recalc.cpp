#include "engine/recalc.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/derived.h"
#include "engine/derived_tables.h"
#include "engine/drag_index.h"
#include "engine/envelope.h"
#include "engine/last_results.h"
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

void LimitSpreads() {
  LimitVelocitySpread();
  LimitBcSpread();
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
// integration, first), then the envelope rows from the steepest down (the steeper the
// row, the longer its flight: the long ones start first and the short ones fill in).
void RunSetupPiece(SideBySide& work, int64_t i) {
  if (i == 0)
    work.maxZero = ComputeMaxZeroRange();
  else
    ComputeEnvelopePiece(i - 1, Setup.MV, Setup.BC);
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

// What the zero-range limit and the range envelope depend on: nothing but the load, the
// air, the step and the drag law's curve. A recalculation after, say, a new zero range,
// sight height or wind finds them unchanged and takes the last results as they are.
struct LaunchInputs {
  float mv = 0, bc = 0, tmp = 0, pres = 0, humid = 0, step = 0;
  int64_t law = 0;
  DragCurve curve;
};

struct LaunchResults {
  bool valid = false;
  LaunchInputs inputs;
  float maxZero = 0;
  float envelope[kEnvelopeRows][4] = {};
};

LaunchResults LastLaunch;

LaunchInputs CurrentLaunchInputs() {
  LaunchInputs in;
  in.mv = Setup.MV;
  in.bc = Setup.BC;
  in.tmp = Cond.TMP;
  in.pres = Cond.PRES;
  in.humid = Cond.HUMID;
  in.step = StepLength;
  in.law = Setup.CURVE;
  BuildDragCurve(Setup.CURVE, &in.curve);
  return in;
}

// Bit for bit, so that a NaN or a -0 never passes for another value.
bool SameBits(const LaunchInputs& a, const LaunchInputs& b) {
  const float fa[] = {a.mv, a.bc, a.tmp, a.pres, a.humid, a.step};
  const float fb[] = {b.mv, b.bc, b.tmp, b.pres, b.humid, b.step};
  return std::memcmp(fa, fb, sizeof(fa)) == 0 && a.law == b.law &&
         SameCurve(a.curve, b.curve);
}

}  // namespace

void ForgetLaunchResults() {
  LastLaunch.valid = false;
  ForgetLastIntegration();
  ForgetLastMarkScan();
}

// The zero-range limit and the envelope rows need no trajectory: they start at once on
// the other cores while this thread solves the trajectory and searches the point-blank
// zeros. The varied loads and the point-blank rows follow as soon as the solution is
// there, ahead of the envelope rows still waiting. The solution the point-blank table
// restores at its end equals the first one in all that these pieces read, so they need
// not wait for it. The spreads are limited first: nothing before the stringing reads
// them.
void RecalculateAll() {
  const int64_t start = EngineMilliseconds();
  LimitSpreads();
  SideBySide work;
  const auto solveAndPlan = [&work] {
    SolveTrajectory(0.0f);
    UpdateUnitFactors();
    PlanPbrTable(&work.pbr);
    CopyNominalRows();
    work.varied = StringingVaries();
  };
  const LaunchInputs inputs = CurrentLaunchInputs();
  const bool reuse = LastLaunch.valid && SameBits(inputs, LastLaunch.inputs);
  // The point-blank rows planned after the solve: as many as the impact-zone unit asks.
  const int64_t solutionPieces = 2 + PbrRowCount(Units.StateIZ);
  const auto setupPiece = [&work](int64_t i) { RunSetupPiece(work, i); };
  const auto solutionPiece = [&work](int64_t i) {
    if (i < 1 + static_cast<int64_t>(work.pbr.size())) RunSolutionPiece(work, i);
  };
  RunParallelInTwoKinds(reuse ? 0 : 1 + EnvelopePieceCount(), setupPiece, solveAndPlan, solutionPieces, solutionPiece);
  if (reuse) {
    work.maxZero = LastLaunch.maxZero;
    std::memcpy(Derived.RangeEnvelope, LastLaunch.envelope, sizeof(LastLaunch.envelope));
  } else {
    CorrectSteepRows();
    LastLaunch.inputs = inputs;
    LastLaunch.maxZero = work.maxZero;
    std::memcpy(LastLaunch.envelope, Derived.RangeEnvelope, sizeof(LastLaunch.envelope));
    LastLaunch.valid = true;
  }
  if (work.varied) MergeStringingWork(work.lowWork.data(), work.lowLast, work.highLast);
  // The envelope and the stringing were computed together with the rest: each shows
  // the time of the whole.
  TimingRecord[2] = TimingRecord[9] = EngineMilliseconds() - start;
  // The restoring solve also reads the mark ranges again (the same, from the same path).
  SolveTrajectory(0.0f);
  TimingRecord[8] = EngineMilliseconds() - start;
  Traj.MaxZeroRange = work.maxZero;
}
