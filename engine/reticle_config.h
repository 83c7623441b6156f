// The current reticle's configuration: where its marks lie, what kind of reticle it is
// and how the scope-cap label drawn from it looks. The reticle files fill it when a
// reticle is loaded (data/reticle_config_file.h); the engine's reticle mark ranges and
// the graphic panels read it.
//
// Two settings of a configuration live in SetupState instead, because a setup file
// stores them too: Setup.ReticleType (0 Mil-dot, 1 MoA, 2 BDC) and Setup.CMAG (the
// magnification at which the DotArray values are true). Loading a configuration
// overrides both.
#pragma once

#include <cstdint>

constexpr int kReticleSlots = 42;
constexpr float kEmptyMark = -999.0f;  // a slot at or below -999 holds no mark

struct ReticleConfig {
  // Per mark, top to bottom: subtension in MoA at CMAG, positive above the zero
  // crosshair; -999 empty. The marks in use run from 0 to the first empty slot.
  float DotArray[kReticleSlots] = {};
  // Per mark: scope-cap marker type (0 red, 1 blue, 2 virtual, -1 invisible).
  int64_t OffsetArray[kReticleSlots] = {};
  // Per mark: extra scope-cap label offset, pixels.
  int64_t ExtraOffsetArray[kReticleSlots] = {};

  float pixelsPerMoa = 8.0f;      // vertical pixels of the picture per MoA at CMAG
  int64_t Voffset = 200;          // picture row of the zero-range horizontal crosshair
  int64_t Hoffset = 0;            // pixels from the picture centre to the vertical crosshair
  int64_t SCLogoOffset = 200;     // scope-cap label: logo y offset from the top, pixels
  int64_t SCLogoXOffset = 150;    // scope-cap label: logo x offset from the centre line, pixels
  int64_t Tight = 0;              // 1: smaller secondary font for minor subtensions
  float SCD = 2.0f;               // scope-cap label diameter, inch
  int64_t SCBGC = 16777215;       // label background colour (r + g*256 + b*65536)
  int64_t SCBGC1 = 16777215;      // gradient end colour at the bottom of the label
  int64_t SCGradient = 0;         // 0 solid SCBGC, 1 gradient SCBGC -> SCBGC1
  int64_t Mdots = 10;             // MoA reticles: MoA between major subtensions (even, >= 4)
  int64_t FirstBDCDot = 0;        // BDC reticles: first addressable mark (1 + index of the 0 mark)
  int64_t LastBDCDot = 0;         // BDC reticles: last addressable mark index
  int64_t HasHalfDots = 0;        // Mil-dot reticles: some mark lies near a half-mil position
};

// A configuration without marks and with the reader's defaults.
constexpr ReticleConfig MakeEmptyReticleConfig() {
  ReticleConfig c;
  for (float& v : c.DotArray) v = kEmptyMark;
  return c;
}

extern ReticleConfig Reticle;
extern const ReticleConfig DefaultReticleConfig;

// Empties the three mark arrays of Reticle: every DotArray entry kEmptyMark, offsets 0.
void ClearReticleMarks();

// Number of marks in use: entries from 0 up to the first one at or below kEmptyMark.
int ReticleMarksInUse();
