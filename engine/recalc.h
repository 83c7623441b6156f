// One full recalculation: everything the main window's refresh with recalculation has
// the engine compute, in the refresh's order.
#pragma once

// Limits the velocity spread MVV to 5 % of MV.
void LimitVelocitySpread();
// Limits the BC spread BCVAR to 25 % of BC, then so that BC + BCVAR <= 1.2 and
// BC - BCVAR >= 0.004.
void LimitBcSpread();

// The trajectory and the tables that need a new trajectory: SolveTrajectory(0), the
// point-blank-range table (which ends with SolveTrajectory(0) again) and the range
// envelope. The refresh derives its target-range values after this.
void RecalculateTrajectory();

// RecalculateTrajectory, then the spreads limited, the stringing, the largest allowed
// zero range (stored in Traj.MaxZeroRange) and the reticle mark ranges.
void RecalculateAll();
