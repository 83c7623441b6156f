#include "engine/recalc.h"

#include "engine/derived.h"
#include "engine/envelope.h"
#include "engine/pbr.h"
#include "engine/reticle_marks.h"
#include "engine/state.h"
#include "engine/stringing.h"
#include "engine/trajectory.h"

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

void RecalculateAll() {
  RecalculateTrajectory();
  LimitVelocitySpread();
  LimitBcSpread();
  ComputeStringing();
  Traj.MaxZeroRange = ComputeMaxZeroRange();
  ComputeReticleMarkRanges();
}
