// Values at a range: every reader of the trajectory goes through these.
//
// A range in yards (single, may be fractional) in, a value in internal units out.
// The pattern, with N = Traj.MaxValidRange:
//   - N <= 0 (no trajectory yet): 0;
//   - a range r with r + 1 >= N reads yard N - 1;
//   - r less than 1/100 yd past a whole yard k (trunc(100 r) == 100 k): A[k] as stored;
//   - otherwise linear interpolation between yards k and k + 1.
// Ranges below 0 extrapolate from yards 0 and 1 down to -1; below -1 they read as -1.
// The arrays are never read outside 0..N.
#pragma once

#include <cstdint>
#include <string>

// The pattern on any per-yard array of Traj (for accessors kept beside their arrays).
float ValueAtRange(const float* array, float range);

float PoIAt(float range);              // in, against the line of sight
float VelocityAt(float range);         // ft/s
float TimeAt(float range);             // s
float HeightAt(float range);           // in, against the bore line
float StringLowPoIAt(float range);     // in
float StringHighPoIAt(float range);    // in
float WindDriftAt(float range);        // in; 0 at range 0
float PartialWindDriftAt(float range); // in; 0 at range 0
float ImpactAngleAt(float range);      // degree; always interpolates
float HorizAccelAt(float range);       // g
float VertAccelAt(float range);        // g
float HorizVelocityAt(float range);    // ft/s
float VertVelocityAt(float range);     // ft/s

// 95.4929658551005 * poi / d with d = range + SB / 36 rounded to single; MoA.
// A divisor of 0 (range 0 with no sight base) gives 0 instead of an infinity.
float PoIToMoA(float range, float poi);
// Turret clicks of the correction, -PoIToMoA * CPMOA; mode 1 turns |clicks| < 1 into 0.
float ClicksAt(int64_t mode, float range, float poi);
// PoI when shooting up or down at angle degrees.
float InclinedPoIAt(float range, float angle);
// ft.lbf from ft/s and grains.
float EnergyFtLbf(float velocity, float weight);
// lbf.s from ft/s and grains.
float MomentumLbfS(float velocity, float weight);
// Penetration estimate, in, for the current WT and CAL; unused is passed as 0 by callers.
float PenetrationInches(float velocity, float unused = 0.0f);
// Drag force on the current projectile at a speed, grains-force.
float DragForceGrains(float velocity);

double IntToDouble(int64_t n);
int64_t Toggle01(int64_t v);  // 0 when v is 1, otherwise 1
int64_t IIfInt(int64_t flag, int64_t a, int64_t b);
int32_t IIfInt32(int64_t flag, int32_t a, int32_t b);
float IIfFloat(int64_t flag, float a, float b);
std::string IIfStr(int64_t flag, const std::string& a, const std::string& b);
