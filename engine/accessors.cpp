/*
 * Reads the trajectory tables in Traj at any range in yards, by linear interpolation between
 * whole-yard entries. It also derives angles, clicks, energy, momentum, penetration and drag from
 * those readings and from Setup and Cond. Every table reader goes through ValidYards and
 * ClampRange, so an index never passes MaxValidRange or kMaxRecordedYard. A table with no valid
 * yards reads as 0.
 */
#include "engine/accessors.h"

#include <cmath>

#include "engine/atmosphere.h"
#include "engine/drag.h"
#include "engine/state.h"
#include "engine/trajectory.h"

namespace {

// Last valid yard, held so that yard + 1 stays inside the arrays whatever a writer left.
int64_t ValidYards() {
  int64_t n = Traj.MaxValidRange;
  if (n > kMaxRecordedYard) n = kMaxRecordedYard;
  return n;
}

// Brings a range into the readable span: at most yard n - 1, at least -1 yd (ranges
// below -1 read as -1), a NaN as 0. Returns the yard k whose interval holds it, never
// below 0: between -1 and 0 the first interval is extrapolated.
int64_t ClampRange(float& r, int64_t n) {
  if (std::isnan(r)) r = 0.0f;
  // When r + 1 reaches n, r is pulled down to n - 1, so k + 1 is at most n; with n = 300 a range
  // of 299.5 reads as 299.
  if (static_cast<double>(r) + 1.0 >= static_cast<double>(n)) r = static_cast<float>(n - 1);
  if (r < -1.0f) r = -1.0f;
  const int64_t k = static_cast<int64_t>(r);  // toward zero
  // At r = -1 the cast gives -1; k is raised to 0, and the line through entries 0 and 1
  // extrapolates back to that range.
  return k < 0 ? 0 : k;
}

}  // namespace

float ValueAtRange(const float* a, float r) {
  const int64_t n = ValidYards();
  if (n <= 0) return 0.0f;
  const int64_t k = ClampRange(r, n);
  // Any r from k up to just under k + 0.01 returns the entry itself: 12.004 gives 1200 == 1200,
  // while 12.5 gives 1250 and interpolates.
  if (static_cast<int64_t>(static_cast<double>(r) * 100.0) == k * 100) return a[k];
  const double step = static_cast<double>(a[k + 1]) - a[k];
  // The line through (k, a[k]) and (k + 1, a[k + 1]) taken at r: with a[12] = 3, a[13] = 5 and r =
  // 12.5, the step is 2 and 2 · 12.5 + (3 − 24) = 4.
  return static_cast<float>(step * r + (a[k] - step * static_cast<double>(k)));
}

float PoIAt(float range) { return ValueAtRange(Traj.TrajPoI, range); }
float VelocityAt(float range) { return ValueAtRange(Traj.TrajVelocity, range); }
float TimeAt(float range) { return ValueAtRange(Traj.TrajTime, range); }
float HeightAt(float range) { return ValueAtRange(Traj.TrajHeight, range); }
float StringLowPoIAt(float range) { return ValueAtRange(Traj.TrajStringLow, range); }
float StringHighPoIAt(float range) { return ValueAtRange(Traj.TrajStringHigh, range); }
float HorizAccelAt(float range) { return ValueAtRange(Traj.TrajHorizAccel, range); }
float VertAccelAt(float range) { return ValueAtRange(Traj.TrajVertAccel, range); }
float HorizVelocityAt(float range) { return ValueAtRange(Traj.TrajHorizVelocity, range); }
float VertVelocityAt(float range) { return ValueAtRange(Traj.TrajVertVelocity, range); }

float WindDriftAt(float range) {
  // Range 0 gives no drift without reading the table, whatever entry 0 holds.
  if (range == 0.0f) return 0.0f;
  return ValueAtRange(Traj.TrajWindDrift, range);
}

float PartialWindDriftAt(float range) {
  if (range == 0.0f) return 0.0f;
  return ValueAtRange(Traj.TrajPartialDrift, range);
}

// The path angle always interpolates: at r = N - 1 it reads entry N with weight 0.
float ImpactAngleAt(float r) {
  const int64_t n = ValidYards();
  if (n <= 0) return 0.0f;
  const int64_t k = ClampRange(r, n);
  const float a0 = static_cast<float>(Traj.TrajImpactAngle[k]);
  const float a1 = static_cast<float>(Traj.TrajImpactAngle[k + 1]);
  // Unlike ValueAtRange, there is no whole-yard shortcut; both entries are taken as float before
  // the step.
  const double step = static_cast<double>(a1) - a0;
  return static_cast<float>(step * r + (a0 - step * static_cast<double>(k)));
}

float PoIToMoA(float range, float poi) {
  const float d = static_cast<float>(static_cast<double>(range) + Setup.SB / 36.0);
  if (d == 0.0f) return 0.0f;  // at the eye the angle is undefined; report none
  // Example: poi = 2 at d = 100 gives about 1.91.
  return static_cast<float>(95.4929658551005 * poi / d);
}

float ClicksAt(int64_t mode, float range, float poi) {
  // The sign is turned over, so a low impact gives positive clicks: −2 MoA with CPMOA 4 gives 8.
  const float clicks = static_cast<float>(-static_cast<double>(PoIToMoA(range, poi)) * Setup.CPMOA);
  // Mode 1 drops any count under one whole click either way: −0.7 gives 0, while 1.3 stays 1.3.
  if (mode == 1 && std::trunc(clicks) == 0.0f) return 0.0f;
  return clicks;
}

float InclinedPoIAt(float range, float angle) {
  // tilt is 0 on the level; at 60 degrees it is 0.5, so half the height is taken from the PoI.
  const double tilt = 1.0 - std::cos(angle * kDegToRad);
  return static_cast<float>(static_cast<double>(PoIAt(range)) - HeightAt(range) * tilt);
}

float EnergyFtLbf(float velocity, float weight) {
  // Example: weight 10 at velocity 800 gives about 14.21.
  return static_cast<float>(static_cast<double>(weight) * velocity * velocity / 450436.7);
}

float MomentumLbfS(float velocity, float weight) {
  // The divisor is half of EnergyFtLbf's, so energy equals momentum times velocity over 2.
  return static_cast<float>(static_cast<double>(weight) * velocity / 225218.35);
}

float PenetrationInches(float velocity, float /*unused*/) {
  const double cal = Setup.CAL;
  // A calibre of 0 returns 0 before the division by its square.
  if (cal == 0.0) return 0.0f;
  const float p = static_cast<float>(Setup.WT * 3.0 / 2.0 * cal / 7000.0 / (0.7853981633974483 * cal * cal) / 386.0886);
  const double v12 = 12.0 * velocity;
  return static_cast<float>(p * v12 * v12 / 1200.0);
}

float DragForceGrains(float velocity) {
  const float rho = AirDensity(Cond.TMP, Cond.PRES, Cond.HUMID);
  const float form = FormFactor(Setup.WT, Setup.CAL, Setup.BC);
  const float mach = static_cast<float>(static_cast<double>(velocity) / SpeedOfSound(Cond.TMP));
  const float cd = DragCoefficient(Setup.CURVE, mach);
  const float formCd = static_cast<float>(static_cast<double>(form) * cd);
  const float area = static_cast<float>(0.7853981633974483 * Setup.CAL * Setup.CAL / 144.0);  // ft^2
  const double v = velocity;
  // This is half of rho·v² times the form-weighted Cd and the area, scaled by 7000 / 32.17405.
  return static_cast<float>(0.5 * rho * v * v * formCd * area * 7000.0 / 32.17405);
}

double IntToDouble(int64_t n) { return static_cast<double>(n); }
// Any value other than 1, including 2 or −1, turns into 1.
int64_t Toggle01(int64_t v) { return v == 1 ? 0 : 1; }
// Only flag 1 picks a; 0 and every other value pick b, and the same holds for the three variants
// below.
int64_t IIfInt(int64_t flag, int64_t a, int64_t b) { return flag == 1 ? a : b; }
int32_t IIfInt32(int64_t flag, int32_t a, int32_t b) { return flag == 1 ? a : b; }
float IIfFloat(int64_t flag, float a, float b) { return flag == 1 ? a : b; }
std::string IIfStr(int64_t flag, const std::string& a, const std::string& b) { return flag == 1 ? a : b; }
