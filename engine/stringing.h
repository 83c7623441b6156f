// Vertical stringing: where a slower and weaker (low) or a faster and stronger (high)
// load lands against the nominal one with the scope left as set for the nominal load.
//
// Cases: 0 nominal (MV, BC), taken from the main trajectory; 1 low (MV - MVV,
// BC - BCVAR) and 2 high (MV + MVV, BC + BCVAR), each integrated anew with the main
// trajectory's launch angle. Results: Derived.StringingTable row per case (MV ft/s,
// near zero yd, far zero yd, PoI at TR in, last valid yard, apex yd, BC) and the per-yard
// PoI of the low and high cases in Traj.TrajStringLow / TrajStringHigh.
// Zero sentinels in rows 1 and 2: -1 when the angle has no peak, 0 when no crossing.
#pragma once

#include <cstdint>

// Runs the three cases in order and stores the elapsed time in TimingRecord[9].
void ComputeStringing();
// One case: 0, 1 or 2; v muzzle velocity ft/s, bc ballistic coefficient.
// A case with v or bc not above 0 is not integrated: its zeros read -1 and its PoI
// arrays keep the nominal values.
void ComputeStringingCase(int64_t stringCase, float v, float bc);
// Traj.TrajStringWork read with the accessor pattern of PoIAt (no special case at 0).
float StringWorkPoIAt(float range);

