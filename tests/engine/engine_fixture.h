// Shared start of the engine tests: default records, the static tables, no hooks.
#pragma once

#include <gtest/gtest.h>

#include "engine/derived_tables.h"
#include "engine/reticle_config.h"
#include "engine/state.h"
#include "engine/static_tables.h"
#include "engine/trajectory.h"
#include "engine/units.h"

inline void ResetEngineState() {
  Setup = DefaultSetup;
  Cond = DefaultConditions;
  Units = DefaultUnits;
  Traj = DefaultTrajectoryResults;
  Derived = DefaultDerivedTables;
  Reticle = DefaultReticleConfig;
  UnitFactors = DefaultUnitFactors;
  PlotOptions = DefaultPlotOptions;
  StaticHooks = StaticTableHooks{};
  InitStaticTables();
}

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetEngineState(); }
};

// A setup the tests solve, in internal units.
struct TestSetup {
  const char* name;
  float mv, bc;
  int64_t law;
  float weight, calibre, sightHeight, zero;
  int64_t pellet, twist;
};

// A .177 pellet, a .22 slug, a .22 rimfire round and a centrefire bullet on G7.
inline const TestSetup kTestSetups[] = {
    {"pellet_177", 800.0f, 0.021f, 1, 8.44f, 0.177f, 1.5f, 30.0f, 1, 1},
    {"slug_22", 900.0f, 0.085f, 7, 25.4f, 0.217f, 2.0f, 50.0f, 0, 1},
    {"rimfire_22", 1080.0f, 0.125f, 3, 40.0f, 0.223f, 1.5f, 50.0f, 0, 1},
    {"centrefire_g7", 2750.0f, 0.243f, 4, 168.0f, 0.308f, 1.75f, 100.0f, 0, 1},
};

// Loads a test setup with still, standard-ish air (20 C, 29.92 inHg, 50 %) and a
// 10 mph full crosswind.
inline void ApplyTestSetup(const TestSetup& s) {
  Setup.MV = s.mv;
  Setup.BC = s.bc;
  Setup.CURVE = s.law;
  Setup.WT = s.weight;
  Setup.CAL = s.calibre;
  Setup.SH = s.sightHeight;
  Setup.ZR = s.zero;
  Setup.Pellet = s.pellet;
  Setup.Twist = s.twist;
  Cond.TMP = 20.0f;
  Cond.PRES = 29.92f;
  Cond.HUMID = 50.0f;
  Cond.WS = 10.0f;
  Cond.WA = 90;
}

// A .308, 175 gr, G7 BC 0.243 at 2600 ft/s, 1.5 in sight height, zeroed at 100 yd, in ICAO
// standard air (15 C, 29.92 inHg, dry), no wind: a long shot that slows through Mach 1.
inline void ApplyLongG7Setup() {
  Setup.MV = 2600.0f;
  Setup.BC = 0.243f;
  Setup.CURVE = 4;  // G7
  Setup.WT = 175.0f;
  Setup.CAL = 0.308f;
  Setup.SH = 1.5f;
  Setup.ZR = 100.0f;
  Cond.TMP = 15.0f;
  Cond.PRES = 29.92f;
  Cond.HUMID = 0.0f;
  Cond.WS = 0.0f;
}
