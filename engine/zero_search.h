// Zero searches: the zero range that gives a wanted holdover at the target range, and
// the zero range that lifts the path just high enough for an impact zone.
//
// Notation (internal units): TR target range, yd; ZR zero range, yd; SH sight height,
// in; PoI point of impact against the line of sight, in, negative below it.
#pragma once

// The zero range (yd) that puts the PoI at TR on poi (in, below the line of sight),
// settled to 0.02 yd on the side where the impact is at or below poi. A poi of 0 or
// above gives the current ZR without a search; a poi that no zero range between the
// apogee and the last valid yard reaches gives -1. Reads Setup and the current
// trajectory (MoaPeakRange, ApogeeRange, MaxValidRange); writes nothing.
float ZeroRangeForDrop(float poi);

// The smallest zero range (yd, cut to 1/50 yd), scanned upward from MoaPeakRange in
// 0.1-yd steps, at which the path rises to half of iz (in, the impact-zone diameter)
// above the line of sight before it falls. iz 0 gives MoaPeakRange; a zone too large
// for every zero range below the zero-range limit gives the limit itself.
// Sets Traj.MaxZeroRange to the zero-range limit; the per-yard arrays are left as they
// were (the trial paths are kept in a scratch table).
float ZeroRangeForImpactZone(float iz);
