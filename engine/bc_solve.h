// BC solving: a private point-mass trajectory to one range, and the ballistic
// coefficient at which one of its quantities matches a measurement.
//
// Notation (internal units):
//   v    muzzle velocity, ft/s            bc   ballistic coefficient of the law, lb/in^2
//   ZR   zero range, yd                   SH   sight height above the bore, in
//   PoI  point of impact against the line of sight, in, negative below it
//
// Neither procedure writes any shared result: the air comes from Cond (TMP, PRES,
// HUMID) and the step from StepLength; SolveBcByBisection also reads Setup MV, ZR, SH
// and CURVE.
#pragma once

#include <cstdint>
#include <vector>

// The quantity a measurement gives (the kind argument).
enum BcQuantity : int64_t {
  QuantityPoI = 0,       // PoI of a sight zeroed at the zero range, in
  QuantityVelocity = 1,  // speed, ft/s
  QuantityTime = 2,      // time of flight, s
  QuantityDrop = 3,      // height against the bore line, in (negative: drop)
};

// Sentinels of SolveBcByBisection.
constexpr float kBcNeedsHigher = -1.0f;  // the measurement needs a BC above kBcHighest
constexpr float kBcNeedsLower = 0.0f;    // the measurement needs a BC below kBcLowest
constexpr float kBcHighest = 1.2f;
constexpr float kBcLowest = 0.004f;

// The quantity of kind at range (yd) for a level shot of law at v with bc, the sight
// zeroed at zeroRange (yd) from sightHeight (in) above the bore. Kind 4 and above give 0.
//
// The flight ends where the main solver's does, once the path is steeper than 4 in 1.
// A range the shot does not reach before that gives the "beyond reach" value of the
// kind, which still orders as the lowest BC would: -12345679 for kinds 0 and 3, 0 for
// the speed and 12345679 for the time. A range of -1 yd or less gives 12345679 for
// kind 3 (and a correspondingly huge PoI). A zero range of 0 or less takes the line of
// sight parallel to the bore.
float MiniTrajectory(int64_t law, int64_t kind, float v, float bc, float zeroRange,
                     float sightHeight, float range);

// The BC (to within 2e-5) with which MiniTrajectory of the setup's CURVE, MV, ZR and SH
// gives measured for kind at range (yd). Returns kBcNeedsHigher (-1) when the BC would
// exceed 1.2 (a range beyond the reach of every BC included), kBcNeedsLower (0) when it
// would fall below 0.004 or when no shot that reaches the range can give the value.
// At most 16 bisection steps.
float SolveBcByBisection(int64_t kind, float measured, float range);

// A level shot flown once to a range with the start of every step kept, so that the
// PoI at that range for any zero range reads off it without flying again.
struct RecordedFlight {
  std::vector<float> x, y;     // ft, position at the start of each step
  float range = 0.0f;          // yd
  float sightHeight = 0.0f;    // in
  float heightAtRange = 0.0f;  // in, against the bore line
  bool reached = false;        // false: the path turned steeper than 4 in 1 first
};

// Flies law at v with bc to range (yd) for a sight sightHeight (in) above the bore.
void RecordFlight(int64_t law, float v, float bc, float sightHeight, float range, RecordedFlight& flight);

// Exactly MiniTrajectory(law, QuantityPoI, v, bc, zeroRange, sightHeight, range) of the
// recorded flight's arguments.
float RecordedPoIForZero(const RecordedFlight& flight, float zeroRange);
