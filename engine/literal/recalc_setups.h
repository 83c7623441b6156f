// The setups the recalculation is timed and checked with: a .177 pellet, a .22 rimfire
// round and the input limits (4000 ft/s, BC 1.2, G1), each with a half-mil-dot reticle.
#pragma once

#include <cstdint>

#include "engine/reticle_config.h"
#include "engine/state.h"
#include "engine/units.h"

struct RecalcSetup {
  const char* name;
  float mv, bc;
  int64_t law;
  float weight, calibre, sightHeight, zero, target;
  float mvv, bcvar;
  int64_t impactZoneUnit;  // Units.StateIZ: 0 inch rows, 2 mm rows
  float sightBase = 0.0f;  // in
};

inline const RecalcSetup kRecalcSetups[] = {
    {"pellet", 800.0f, 0.021f, 1, 8.44f, 0.177f, 1.5f, 30.0f, 45.0f, 10.0f, 0.001f, 0},
    {"rimfire", 1070.0f, 0.125f, 3, 40.0f, 0.223f, 1.5f, 50.0f, 100.0f, 20.0f, 0.005f, 0},
    {"limits", 4000.0f, 1.2f, 0, 1000.0f, 1.0f, 6.0f, 300.0f, 600.0f, 50.0f, 0.0f, 0},
};

// Applies one of the setups above to the current records (air 20 C, 29.92 inHg, 50 %,
// 10 mph full crosswind) with the standard half-mil-dot reticle: 21 marks, +10 to -10
// half mils at 10x.
inline void ApplyRecalcSetup(const RecalcSetup& s) {
  Setup.MV = s.mv;
  Setup.BC = s.bc;
  Setup.CURVE = s.law;
  Setup.WT = s.weight;
  Setup.CAL = s.calibre;
  Setup.SH = s.sightHeight;
  Setup.ZR = s.zero;
  Setup.TR = s.target;
  Setup.SB = s.sightBase;
  Setup.MAG = Setup.SMAG = Setup.CMAG = 10.0f;
  Cond.MVV = s.mvv;
  Cond.BCVAR = s.bcvar;
  Cond.TMP = 20.0f;
  Cond.PRES = 29.92f;
  Cond.HUMID = 50.0f;
  Cond.WS = 10.0f;
  Cond.WA = 90;
  Units.StateIZ = s.impactZoneUnit;
  for (int i = 0; i < kReticleSlots; ++i)
    Reticle.DotArray[i] = i <= 20 ? static_cast<float>((10 - i) * 1.71887281245) : kEmptyMark;
}
