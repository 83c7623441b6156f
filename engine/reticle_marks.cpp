#include "engine/reticle_marks.h"

#include "engine/mark_ranges.h"

// The scans pass over the yards where a mark cannot lie and find what a 0.01-yd walk
// outward and a 0.001-yd walk inward find.
void ComputeReticleMarkRanges() { ComputeReticleMarkRangesFast(); }
