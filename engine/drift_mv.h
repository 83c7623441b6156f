// Drift against muzzle velocity: two small point-mass integrators for a sweep of trial
// muzzle velocities. They record nothing per yard and share no scratch state, so
// several threads may run them at once.
//
// Notation (internal units): v trial muzzle velocity, ft/s; bc ballistic coefficient,
// lb/in^2; wind full-value crosswind, mph; range, yd; drift, in. The drag law is the
// setup's CURVE and the air Cond's TMP, PRES and HUMID; launches are level.
#pragma once

// The last whole yard (at most 3520) reached before the path turns steeper than a
// slope of 4, stepping a fixed 2 * StepLength / MV seconds (the setup's MV, not v).
float MaxRangeYardsFor(float v, float bc);

// The lag-rule wind drift (in) at range for a shot at v with the setup's BC, stepping
// 4 * StepLength / vx seconds; -1 as soon as the drift on the way exceeds limit
// (12345679 means no limit), and -1 when the shot cannot get to the range.
float DriftAtRangeFor(float v, float wind, float range, float limit);
