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
// A case with v, bc or the integration step not above 0 is not integrated: its zeros read -1 and its PoI
// arrays keep the nominal values.
void ComputeStringingCase(int64_t stringCase, float v, float bc);
// Traj.TrajStringWork read with the accessor pattern of PoIAt (no special case at 0).
float StringWorkPoIAt(float range);


// ComputeStringing in pieces, for a caller that integrates the two varied loads beside
// other work. Together they do what ComputeStringing does:
//   CopyNominalRows();  (the nominal case)
//   if (StringingVaries()) {
//     low = StringingLoad(1, StringingVelocity(1), StringingBc(1), lowWork);   any thread
//     high = StringingLoad(2, StringingVelocity(2), StringingBc(2), Traj.TrajStringWork);
//     MergeStringingWork(lowWork, low, high);
//   }
void CopyNominalRows();
// True when MVV or BCVAR is not 0: the varied loads are integrated.
bool StringingVaries();
// MV -/+ MVV and BC -/+ BCVAR of case 1 (low) or 2 (high), formed in double.
float StringingVelocity(int64_t stringCase);
float StringingBc(int64_t stringCase);
// One varied load (case 1 or 2) integrated into work (3522 entries): its table row and
// its PoI array. Returns its last valid yard (-1 when not integrated). Cases 1 and 2
// touch different records, so they may run at once with different work arrays.
int64_t StringingLoad(int64_t stringCase, float v, float bc, float* work);
// Leaves TrajStringWork as the low-then-high run leaves it when the low load went into
// lowWork: the high load's yards, then the low load's beyond them.
void MergeStringingWork(const float* lowWork, int64_t lowLast, int64_t highLast);
