// One full recalculation: everything the main window's refresh with recalculation has
// the engine compute, in the refresh's order.
#pragma once

// Limits the velocity spread MVV to 5 % of MV.
void LimitVelocitySpread();
// Limits the BC spread BCVAR to 25 % of BC, then so that BC + BCVAR <= 1.2 and
// BC - BCVAR >= 0.004.
void LimitBcSpread();
// Both limits, as the stringing needs them: every computation of the stringing comes
// after them, or a spread beyond its limit shows in the varied loads until the next one.
void LimitSpreads();

// The trajectory and the tables that need a new trajectory: SolveTrajectory(0), the
// point-blank-range table (which ends with SolveTrajectory(0) again) and the range
// envelope. The refresh derives its target-range values after this.
void RecalculateTrajectory();

// Everything at once, with the same results as
//   RecalculateTrajectory(); LimitSpreads(); ComputeStringing();
//   Traj.MaxZeroRange = ComputeMaxZeroRange(); ComputeReticleMarkRanges();
// but with the independent pieces (envelope rows, point-blank rows, the two varied
// loads of the stringing, the zero-range limit) computed together on all cores. The
// call returns when everything is done. The refresh with recalculation can call it in
// place of its solve, point-blank table and envelope; the target-range values it then
// derives read the same solution.
// The zero-range limit and the envelope depend only on MV, BC, the drag law, the air and
// the integration step: while those stay as they were at the last call, it takes the
// last results instead of integrating them again.
void RecalculateAll();
// Makes the next RecalculateAll compute everything anew: the zero-range limit and the
// envelope, and the solver's integration and mark scans (see last_results.h).
void ForgetLaunchResults();
