/*
 * Holds the live reticle configuration and a default, and clears or counts its marks.
 */
#include "engine/reticle_config.h"

ReticleConfig Reticle = MakeEmptyReticleConfig();
const ReticleConfig DefaultReticleConfig = MakeEmptyReticleConfig();

void ClearReticleMarks() {
  for (int i = 0; i < kReticleSlots; ++i) {
    Reticle.DotArray[i] = kEmptyMark;
    Reticle.OffsetArray[i] = 0;
    Reticle.ExtraOffsetArray[i] = 0;
  }
}

// Stops at the first empty slot, so marks past a gap go uncounted.
int ReticleMarksInUse() {
  int n = 0;
  while (n < kReticleSlots && Reticle.DotArray[n] > kEmptyMark) ++n;
  return n;
}
