// The current reticle's configuration: where its marks lie, what kind of reticle it is
// and how the scope-cap label drawn from it looks. Read from and written to the
// reticle's configuration text by the data files (data/reticle_config_file.h); the
// engine's reticle mark ranges and the graphic panels read it.
//
// Two settings of a configuration live in SetupState instead, because a setup file
// stores them too: Setup.ReticleType (0 Mil-dot, 1 MoA, 2 BDC) and Setup.CMAG (the
// magnification at which the DotArray values are true). Loading a configuration
// overrides both.
#pragma once

#include <cstdint>

constexpr int ReticleMarkCount = 42;     // entries of each mark array
constexpr float EmptyReticleMark = -999.0f;  // an unused DotArray entry
// A DotArray value not above this is an empty mark wherever marks are walked.
constexpr float EmptyReticleMarkLimit = -99.0f;

struct ReticleConfigRecord {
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
  int64_t FirstBDCDot = 0;        // BDC reticles: first addressable mark (index + 1 of the 0 mark)
  int64_t LastBDCDot = 0;         // BDC reticles: last addressable mark index
  // Per mark, top to bottom; entries in use run from 0 to the first EmptyReticleMark.
  float DotArray[ReticleMarkCount];          // subtension in MoA at CMAG, + above the crosshair
  int64_t OffsetArray[ReticleMarkCount];     // scope-cap marker: 0 red, 1 blue, 2 blue virtual, -1 invisible
  int64_t ExtraOffsetArray[ReticleMarkCount];  // extra scope-cap label offset, pixels
  int64_t HasHalfDots = 0;        // Mil-dot reticles: some mark lies near a half-mil position

  constexpr ReticleConfigRecord() : DotArray(), OffsetArray(), ExtraOffsetArray() {
    for (float& v : DotArray) v = EmptyReticleMark;
  }
};

extern ReticleConfigRecord ReticleConfig;
extern const ReticleConfigRecord DefaultReticleConfig;

// Empties the three mark arrays: every DotArray entry EmptyReticleMark, offsets 0.
void ClearReticleMarks();

// Number of marks in use: entries from 0 up to the first one at or below EmptyReticleMark.
int ReticleMarksInUse();
