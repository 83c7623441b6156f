// The main trajectory solver and its per-yard results.
//
// Notation (internal units):
//   MV   muzzle velocity, ft/s            BC   ballistic coefficient of law CURVE, lb/in^2
//   SH   sight height above the bore, in  ZR   zero range, yd (at least 1)
//   TMP  air temperature, deg C           PRES station pressure, inHg   HUMID  relative humidity, %
//   PoI  point of impact against the line of sight, in, negative below it
//   x, y positions in ft along and above the (horizontal) bore line; yards are x / 3.
//
// The integration steps 1/24 ft of horizontal travel (StepLength) with single-precision
// state; every expression is evaluated in double and rounded when stored. One sample is
// recorded per whole yard into arrays of kTrajSize entries indexed by the range in yards.
#pragma once

#include <cstdint>

constexpr int kTrajSize = 3522;          // entries 0..3521; a solution fills 0..MaxValidRange
constexpr int64_t kMaxRecordedYard = 3520;

// Sentinels shared by the engine and its readers.
constexpr float kApogeeNotFound = -12345679.0f;
constexpr float kSearchFailed = 12345679.0f;

constexpr double kGravity = 32.174049377441406;          // ft/s^2 (32.17405 in single)
constexpr double kDragConstant = 0.00272707695624114;    // pi / 1152: BC lb/in^2, rho lb/ft^3 -> ft/s^2
constexpr double kDegToRad = 0.017453292519943295;
constexpr double kMoaPerRadian = 3437.746770784939;

struct TrajectoryResults {
  // Per-yard arrays, index = range in whole yards.
  float TrajHeight[kTrajSize] = {};         // in, against the bore line, negative below; 0 at yard 0
  float TrajVelocity[kTrajSize] = {};       // ft/s
  float TrajTime[kTrajSize] = {};           // s, time of flight
  float TrajDwellTime[kTrajSize] = {};      // s, lag behind a drag-free flight at MV, never negative
  float TrajWindDrift[kTrajSize] = {};      // in, constant crosswind
  float TrajPartialDrift[kTrajSize] = {};   // in, crosswind over the wind zone only
  float TrajSpinDrift[kTrajSize] = {};      // in, against the line through the far zero
  float TrajPoI[kTrajSize] = {};            // in, against the line of sight
  float TrajStringWork[kTrajSize] = {};     // in, stringing scratch
  float TrajStringLow[kTrajSize] = {};      // in, low stringing case
  float TrajStringHigh[kTrajSize] = {};     // in, high stringing case
  double TrajImpactAngle[kTrajSize] = {};   // degree, path angle against the line of sight
  float TrajHorizAccel[kTrajSize] = {};     // g, negative: deceleration
  float TrajVertAccel[kTrajSize] = {};      // g, downward, re-based at the apogee
  float TrajHorizVelocity[kTrajSize] = {};  // ft/s
  float TrajVertVelocity[kTrajSize] = {};   // ft/s, against the line of sight
  float TrajStepInches[kTrajSize] = {};     // in, length of the step that passed the yard
  float TrajTimeStepMs[kTrajSize] = {};     // ms, duration of that step

  // Scalars.
  int64_t MaxValidRange = 0;  // last yard written, at most 3520; 0 before the first solution
  float ApogeeRange = 0;      // yd, highest PoI above the line of sight
  float ApogeeHeight = kApogeeNotFound;  // in, PoI at ApogeeRange
  float MoaPeakRange = 0;     // yd, where the PoI as an angle peaks; 0 while not found
  float NearZeroRange = 0;    // yd
  float FarZeroRange = 0;     // yd, near <= far
  int64_t ZeroIsFar = 0;      // 1 when the entered ZR is the far zero
  float NearPbr = 0;          // yd, point-blank span for a zone of +/- ApogeeHeight
  float FarPbr = 0;           // yd
  float LaunchAngleMoA = 0;   // MoA, bore above the line of sight
  float LosLodRange = 0;      // yd, where line of sight and line of departure cross
  float MaxZeroRange = 0;     // yd, largest allowed zero range (set by the zero-range limit)
  float ReticleRange = 0;     // yd, far range of the last reticle mark found
};

extern TrajectoryResults Traj;
extern const TrajectoryResults DefaultTrajectoryResults;

// The integration step of every integrator: 1/24 ft in single precision (0.0416666679).
extern float StepLength;
constexpr float kStepLength = static_cast<float>(1.0 / 24.0);

// Integrates the current setup (Setup, Cond) into Traj and derives the zeros, apogee,
// point-blank range, launch angle and path angles, then the drift arrays and the reticle
// mark ranges. inclination: degrees; it only tilts the line of sight (the bore is
// horizontal and gravity acts in full). Writes Setup.IZ = 2 * ApogeeHeight and
// TimingRecord[1]. Never reads or writes outside the arrays, and leaves every result
// finite for any input.
void SolveTrajectory(float inclination);

// The value of the earlier of two successive samples that bracket a mark: returns y0.
float InterpolateStep(float x0, float y0, float x1, float y1, float x);
