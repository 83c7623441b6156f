// Scope geometry: a point of impact as the shooter sees it in the scope.
//
// Notation: PoI point of impact against the line of sight, in, negative below it;
// MAG the current (effective) magnification, CMAG the magnification at which the
// reticle's marks have their stated subtension; TR the target range, yd.
// One mil is 3.4377456249 MoA in these conversions, and a reticle dot is one mil at
// CMAG: on a second-focal-plane scope it covers CMAG / MAG mil at MAG.
#pragma once

#include <cstdint>

constexpr double kMoaPerMil = 3.4377456249;

// PoIToMoA(range, poi) / 3.4377456249: the point of impact in mil.
float DropToMil(float range, float poi);
// DropToMil * MAG / CMAG: reticle dots at the current magnification. A CMAG of 0
// (only from a damaged file) gives 0 instead of an infinity.
float DropToDotsAtMag(float range, float poi);
// The point of impact (in, never positive) that `dots` reticle dots cover at range yd
// and the current magnification. A MAG of 0 gives 0.
float DotsToDrop(double range, double dots);
// Magnification at which `dots` dots cover the holdover at TR, held within the
// magnification field's 0.10-100.00x; MAG itself when the holdover is 0.
float MagForDots(float dots);
// Magnification at which reticle mark `index` (0..41) covers the holdover at TR, held
// within the magnification field; MAG itself when the holdover is 0 or the index lies
// outside the marks.
float MagForDotIndex(int64_t index);
// MAG from the scope mode: 0 SMAG, 1 CMAG, 2 FMAG; another mode leaves MAG.
void SelectEffectiveMag();
