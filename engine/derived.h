// The largest allowed zero range and small values derived from the current trajectory.
//
// Units: ranges yd, heights and shifts in, velocities ft/s, angles degrees (launch angle
// MoA). All arguments and results single precision; nothing here changes state.
#pragma once

// Half the whole yards a level shot at MV travels before its path is steeper than 4 in 1
// (fixed time step StepLength / MV); at most 3521 / 2 = 1760.5 yd. The caller stores it
// in Traj.MaxZeroRange. 0 for an MV, BC or integration step not above 0.
float ComputeMaxZeroRange();
// Height (in) of the bore line above the line of sight at range r: r * 36 *
// tan(LaunchAngleMoA) - SH; -SH at the muzzle.
float LineOfDepartureHeight(float range);
// Traj.TrajDwellTime with the accessor pattern of PoIAt (no special case at 0), s.
float DwellTimeAt(float range);
// range / (8000 * ln(vm / v)): BC of the constant-Cd model losing vm - v over range.
// 0 where that has no finite value (v equal to vm, at the muzzle, or v not above 0).
float ConstCdEquivalentBC(float vm, float v, float range);
// Sideways shift (in) of the impact by a cant of c degrees: (r / LosLodRange - 1) *
// SH * sin c. Without a crossing of line of sight and bore line (LosLodRange 0) it
// stays the muzzle's -SH * sin c.
float CantHorizontalShift(float range, float cant);
// Vertical shift (in) by a cant of c degrees: -(1 - cos c) * LineOfDepartureHeight(r).
// The bore line turns about the line of sight, so the shift rises where the bore line is
// below the line of sight (+SH * (1 - cos c) at the muzzle), vanishes where they cross and
// drops beyond; with CantHorizontalShift it is one turn of the bore line's offset.
float CantVerticalShift(float range, float cant);
// Near and far zero (yd) of a shot inclined by theta degrees: the stored zeros at 0,
// otherwise 0.1-yd scans for the inclined PoI reaching the line of sight, reported at
// the middle of the step (near a - 0.05, far a + 0.05); 0 when it never does.
float InclineNearZero(float theta);
float InclineFarZero(float theta);
