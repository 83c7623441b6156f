// The current reticle's configuration: the parts the engine reads. The reticle files
// fill it when a reticle is loaded.
#pragma once

#include <cstdint>

constexpr int kReticleSlots = 42;
constexpr float kEmptyMark = -999.0f;  // a slot not above -99 holds no mark

struct ReticleConfig {
  // Per mark: subtension in MoA at CMAG, positive above the zero crosshair; -999 empty.
  float DotArray[kReticleSlots] = {};
  // Per mark: scope-cap marker type (0 red, 1 blue, 2 virtual, -1 invisible).
  int64_t OffsetArray[kReticleSlots] = {};
  // Per mark: extra scope-cap label offset, pixels.
  int64_t ExtraOffsetArray[kReticleSlots] = {};
};

extern ReticleConfig Reticle;
extern const ReticleConfig DefaultReticleConfig;
