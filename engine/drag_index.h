// Drag lookup by direct row index, for the integrators that call it at every step.
//
// Gives exactly DragCoefficient(law, mach): the same bracketing rows (the first row from
// row 1 on whose Mach value is not below mach, and the row before it; rows 0 and 1 at
// or below Mach 0.025; the Mach 4.2 value above the table and for a NaN speed), the
// same single-precision slope and the same double-precision interpolation. Only the
// work differs: the search starts at the row the Mach number points to instead of row
// 0, and the slopes of one law are worked out once per integration, not at every step.
#pragma once

#include <cmath>
#include <cstdint>

#include "engine/drag.h"
#include "engine/trajectory.h"

// One drag law's column of the drag table, ready for stepping.
struct DragCurve {
  float mach[kDragRows] = {};   // the table's Mach column
  double cd[kDragRows] = {};    // the law's Cd per row
  double slope[kDragRows] = {}; // the single-precision slope from row i to i + 1
  float last = 0;               // |Cd| at the last row
};

// The curve of a law (outside 0..10 read as G1) from the current drag table.
void BuildDragCurve(int64_t law, DragCurve* curve);

// Bit for bit the same rows (a NaN equals itself, 0 and -0 differ); padding is not read.
bool SameCurve(const DragCurve& a, const DragCurve& b);

inline float CurveCd(const DragCurve& curve, float mach) {
  // Rows counted in int64_t: clang then walks them without first working out how far each walk may go.
  constexpr int64_t last = kDragRows - 1;
  if (!(mach <= curve.mach[last])) return curve.last;
  int64_t i = 0;
  if (mach > 0.0f) {  // Mach at or below 0 stays at row 0
    // The row the Mach number points to on a 0.025 grid; the two walks below settle on
    // the bracketing rows from any start.
    i = static_cast<int64_t>(mach * 40.0f);
    if (i > last - 1) i = last - 1;
    while (i > 0 && mach <= curve.mach[i]) --i;
    while (i < last - 1 && mach > curve.mach[i + 1]) ++i;
  }
  const double cd = curve.cd[i] + curve.slope[i] * (static_cast<double>(mach) - curve.mach[i]);
  return static_cast<float>(std::fabs(cd));
}

// The drag factor of the integrators, cd(u / a) * u * u / bc * rho * kDragConstant rounded
// to single, written so that a step waits as little as possible on the one before (the
// same bits as the plain expression):
//  - u / a is one quotient of two singles rounded to single: single precision gives it
//    exactly, as the double quotient rounded again would;
//  - cd * u and u * u are exact in double, so cd * (u * u) rounds the same exact
//    product as (cd * u) * u, and u * u need not wait for the drag lookup.
inline float DragFactor(const DragCurve& curve, float u, float a, float bc, float rho) {
  const float cd = CurveCd(curve, u / a);
  const double uu = static_cast<double>(u) * u;
  return static_cast<float>(static_cast<double>(cd) * uu / bc * rho * kDragConstant);
}
