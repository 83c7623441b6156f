// Reticle mark ranges by scans that pass over the yards where a mark cannot lie.
//
// Gives exactly what a walk of every step gives (0.01 yd outward, 0.001 yd inward from
// the angle's peak: the same positions are visited in the same order; see scan.h) with a
// fraction of the reads: the far scans of marks that the path never reaches, and the
// 0.001-yd near scans, otherwise read every step. ComputeReticleMarkRanges calls it.
#pragma once

// Fills Derived.ReticleMarkRanges and Traj.ReticleRange as reticle_marks.h describes;
// elapsed time to TimingRecord[3].
void ComputeReticleMarkRangesFast();
