// Vertical drift: a crosswind on a spinning projectile also moves it up or down. The
// drift is modelled as Cg * (2 pi CAL / PITCH) * (crosswind / v) * range, Cg being the
// gyroscopic coefficient that the user measures as a deflection angle.
//
// Notation (internal units): WS wind speed, mph; WA wind direction, whole degrees
// (90 = full crosswind); CAL calibre, in; PITCH rifling twist, in per turn; Cg
// dimensionless, -1.5..1.5; heights in inches against the bore line; ranges in yards.
#pragma once

#include <cstdint>

// Integrates the current setup in the current wind out to range + 5 yd, the drag
// following the air speed (ground speed plus the head or tail wind, unless
// Setup.ignorehw), adds the vertical drift to each yard's height (with MV instead of
// the yard's velocity when Setup.ignoredv) and renews the drift arrays.
// Overwrites Traj.TrajHeight, TrajVelocity, TrajTime, the drift arrays and
// MaxValidRange (never beyond yard 3520), and TimingRecord[1]; the caller restores the
// main solution (SolveTrajectory(0), or a copy of Traj taken before) when it is done.
void SolveVerticalDriftTrajectory(float range);

// One drifted point of impact, for the views that plot many of them.
struct DriftedPoint {
  float height;  // in, against the bore line, vertical drift included
  float drift;   // in, sideways (positive for a positive crosswind component)
};

// The vertical-drift trajectory of the current setup to range in a wind of ws mph from
// wa degrees, read at range; Cond.WS, Cond.WA and the whole trajectory result are as
// on entry when it returns.
DriftedPoint VerticalDriftPointAt(float range, float ws, int64_t wa);

// The Cg (to 0.0001) at which the drifted point of impact at the evaluation range
// (the smaller of TR and ReticleRange, at most MaxValidRange) lies at angle degrees
// from the horizontal against the still-air point. angle 0 gives 0 at once (and
// TimingRecord[5] = 0). Sets Setup.Cg to the result.
// Failure (no Cg within +-1.5 reaches the angle, no crosswind to deflect the shot, an
// evaluation range of 0): shows "Bad Angle!", keeps Setup.Cg and returns 12345679.
// WS, WA and the whole trajectory result are as on entry when it returns.
float FindCgForAngle(float angle);
