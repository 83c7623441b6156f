// Tables derived from the trajectory: reticle mark ranges, range envelope, point-blank
// ranges, stringing. The engine writes them; panels read them.
#pragma once

constexpr int kReticleMarks = 42;

struct DerivedTables {
  // Row 0 near and row 1 far range (yd) at which mark i covers the point of impact;
  // 0 when not found. Row 2 is not used.
  float ReticleMarkRanges[3][kReticleMarks] = {};
  // Rows 0..90 by launch angle in whole degrees: range reached (yd), greatest height
  // (yd), range at that height (yd), time of flight (s).
  float RangeEnvelope[91][4] = {};
  // Rows by zone size (up to 100, plus the -1 row after the last): zone (in), near PBR,
  // near zero, apogee column, far zero, far PBR, span (yd), launch angle (MoA).
  float PbrTable[102][8] = {};
  // Rows nominal, low, high: MV, near zero, far zero, PoI at TR, last valid yard,
  // apex range, BC.
  float StringingTable[3][7] = {};
};

extern DerivedTables Derived;
extern const DerivedTables DefaultDerivedTables;
