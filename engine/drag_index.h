// Drag lookup by direct row index, for the integrators that call it at every step.
//
// Gives exactly DragCoefficient(law, mach): the same bracketing rows (the first row from
// row 1 on whose Mach value is not below mach, and the row before it; rows 0 and 1 at
// or below Mach 0.025; the Mach 4.2 value above the table), the same single-precision
// slope and the same double-precision interpolation. Only the search differs: it starts
// at the row the Mach number points to instead of row 0.
#pragma once

#include <cmath>
#include <cstdint>

#include "engine/drag.h"

inline float DragCoefficientIndexed(int64_t law, float mach) {
  if (law < 0 || law >= kDragLaws) law = LawG1;
  const auto& table = Drag.DragTable;
  const int column = static_cast<int>(law) + 1;
  const int last = kDragRows - 1;
  // Beyond the last row (and for a NaN speed) the last value stands.
  if (!(mach <= table[last][0])) return std::fabs(table[last][column]);
  int i = 0;
  if (mach > 0.0f) {  // Mach at or below 0 stays at row 0
    i = static_cast<int>(static_cast<double>(mach) * 40.0) - 1;
    if (i < 0) i = 0;
    if (i > last - 1) i = last - 1;
    while (i > 0 && mach <= table[i][0]) --i;
    while (i < last - 1 && mach > table[i + 1][0]) ++i;
  }
  const double dm = static_cast<double>(table[i + 1][0]) - table[i][0];
  const float slope =
      dm != 0.0 ? static_cast<float>((static_cast<double>(table[i + 1][column]) - table[i][column]) / dm) : 0.0f;
  const double cd = table[i][column] + static_cast<double>(slope) * (static_cast<double>(mach) - table[i][0]);
  return static_cast<float>(std::fabs(cd));
}
