/*
 * Copies one drag law's column of the drag table into a DragCurve with a single-precision slope
 * per row, and compares two curves bit for bit.
 */
#include "engine/drag_index.h"

#include <cstring>

void BuildDragCurve(int64_t law, DragCurve* curve) {
  if (law < 0 || law >= kDragLaws) law = LawG1;
  const auto& table = Drag.DragTable;
  const int column = static_cast<int>(law) + 1;
  for (int i = 0; i < kDragRows; ++i) {
    curve->mach[i] = table[i][0];
    curve->cd[i] = table[i][column];
    curve->slope[i] = 0.0;
    // Adjacent rows with equal Mach keep slope 0 rather than divide by zero; the last row, having
    // no successor, keeps 0 too.
    if (i + 1 < kDragRows) {
      const double dm = static_cast<double>(table[i + 1][0]) - table[i][0];
      if (dm != 0.0)
        curve->slope[i] = static_cast<float>((static_cast<double>(table[i + 1][column]) - table[i][column]) / dm);
    }
  }
  curve->last = std::fabs(table[kDragRows - 1][column]);
}

bool SameCurve(const DragCurve& a, const DragCurve& b) {
  return std::memcmp(a.mach, b.mach, sizeof(a.mach)) == 0 && std::memcmp(a.cd, b.cd, sizeof(a.cd)) == 0 &&
         std::memcmp(a.slope, b.slope, sizeof(a.slope)) == 0 && std::memcmp(&a.last, &b.last, sizeof(a.last)) == 0;
}
