#include "engine/reticle_config.h"

ReticleConfigRecord ReticleConfig;
const ReticleConfigRecord DefaultReticleConfig;

void ClearReticleMarks() {
  for (int i = 0; i < ReticleMarkCount; ++i) {
    ReticleConfig.DotArray[i] = EmptyReticleMark;
    ReticleConfig.OffsetArray[i] = 0;
    ReticleConfig.ExtraOffsetArray[i] = 0;
  }
}

int ReticleMarksInUse() {
  int n = 0;
  while (n < ReticleMarkCount && ReticleConfig.DotArray[n] > EmptyReticleMark) ++n;
  return n;
}
