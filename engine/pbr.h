// Point-blank-range table: for a series of vital-zone sizes, the zero range at which the
// path just rises half the zone above the line of sight, and the span within which it
// then stays within half the zone of it.
//
// Notation: r half the zone (in), z a candidate zero range (yd), PoIz(i) the point of
// impact at yard i seen through a sight zeroed at z:
//   PoIz(i) = TrajHeight[i] - SH + (SH - HeightAt(z)) * i / z.
// Derived.PbrTable row n (n >= 1 the n-th zone size, row 0 a zone of 0): 0 zone (in; -1
// in the row after the last), 1 near PBR, 2 near zero, 3 (near zero + far zero) / 2 +
// r / 2 (the inches of r/2 added as yards, as the table has always shown it), 4 far zero
// (the zero found less 0.05 yd), 5 far PBR, 6 span (5 - 1), 7 sight angle for a zero at
// column 4 (MoA). Columns 1, 2 and 5 read -1 when their scan finds nothing.
// Zone sizes by Units.StateIZ: 0 inch, 80 rows of 0.05 in; 1 cm and 2 mm, 100 rows of
// 1 mm; any other selection computes no row.
#pragma once

#include <cstdint>
#include <vector>

// Fills the table from the current solution, then restores the solution with
// SolveTrajectory(0). Elapsed time (final solve included) to TimingRecord[8].
// The zero search runs in order (each zone continues from the previous zone's zero); the
// range scans of the rows run on several threads with the same results.
void ComputePbrTable();

// Rows computed and half-zone step (in) for an impact-zone unit selection.
int64_t PbrRowCount(int64_t selection);
float PbrHalfZoneStep(int64_t selection);
// Sight angle (MoA) of a zero at z yd: 3437.75 * atan((SH - HeightAt(z)) / 36 / z);
// 0 for z not above 0.
float PbrSightAngle(float z);

// ComputePbrTable in pieces, for a caller that scans the rows beside other work:
// PlanPbrTable (row 0, the zero search of every row, the end row), then ScanPbrRow for
// rows 1..plans.size() - 1 on any threads (each writes its own row and reads only the
// main solution), then SolveTrajectory(0).
struct PbrRowPlan {
  float r = 0;           // half zone, in
  float z = 0;           // zero range the search settled on, yd
  bool hasPath = false;  // a candidate path was formed (else the main PoI is read)
  float pathZero = 0;    // z of the last candidate path formed: what the scans read
};
void PlanPbrTable(std::vector<PbrRowPlan>* plans);
void ScanPbrRow(int64_t row, const PbrRowPlan& plan);
