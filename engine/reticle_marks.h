// Reticle mark ranges: where each mark of the current reticle is the right aim point.
//
// A mark's angle at the current magnification is DotArray[i] * CMAG / MAG (MoA); the
// path's angle at range r is PoIToMoA(r, PoIAt(r)). Row 0 of Derived.ReticleMarkRanges
// gets the near range (the angle rising through the mark, short of MoaPeakRange), row 1
// the far range (falling through it). 0 means not found. Writes Traj.ReticleRange and
// TimingRecord[3].
#pragma once

void ComputeReticleMarkRanges();
