// The numbers of the wind plots: the drift seen from above (continuous wind and the
// custom wind zone) with its reticle marks, and the sweep of muzzle velocities that
// finds the velocity of least drift at the target range. The drawers in
// panels/plots/gui add the pixels; the auxiliary table lists the sweep's pairs.
#pragma once

#include <cstdint>
#include <vector>

// ---- drift seen from above (kinds 7 and 8) ----------------------------------------

// Range extent and step (display range units, range up the plot) and drift extent and
// step (display length units, across it, from -X to +X).
struct WindDriftAxes {
  int64_t R = 4, rs = 2;
  int64_t X = 3, ds = 2;
};
int64_t WindRangeStep(int64_t r);
int64_t WindDriftStep(int64_t d);
// The last reticle mark's range in yards, held within the recordable yards (a
// "never found" sentinel reads as the last one).
double WindReticleRangeYards();
WindDriftAxes WindDriftAxesFor(int64_t kind);
// The plotted drift of kind 7 or 8 at a display range (display length units, finite).
double WindDriftShown(int64_t kind, double r);
// The spin offset at a display range while ShowSpinDrift is on (display length units),
// read at the whole yard, held within the valid yards; 0 otherwise.
double WindSpinOffset(double r);
// The spin offset at a range in yards (the target marker's).
double WindSpinOffsetAtYards(double yards);
// The wind speed in the wind selector's unit.
double WindSpeedShown();

// One reticle mark reached by the drift: its number k, the display range r where the
// drift as an angle first reaches it, and its colour (-1: passed over without a mark).
struct WindMark {
  int k = 0;
  double r = 0;
  int64_t colour = -1;
};
// The marks of a mil-dot or MoA reticle up to range R (none for other reticles or
// without wind drift at the reticle range). The search stops at the last valid yard:
// past it the drift stays and its angle only shrinks.
std::vector<WindMark> WindReticleMarks(int64_t kind, int64_t R);

// ---- drift against muzzle velocity (kind 9) -----------------------------------------

constexpr int DriftWorkRows = 201;
// Rows of (muzzle velocity, drift at the target range) in display units; column 2 is
// not used. Written by the drift-against-velocity plot, listed by its auxiliary table.
extern float DriftWork[DriftWorkRows][3];

struct DriftSweep {
  float start = 250, end = 2000, labelStep = 250, step = 25;
};
// The sweep by the velocity selector's state and ShowMax.
DriftSweep DriftSweepFor(int64_t velocityState, bool complete);
// The crosswind component in mph, |WS sin WA|.
double DriftCrosswind();
// Fills DriftWork for the sweep (crosswind above 0.001 mph: -1 rows, then the pairs;
// otherwise (v, 0) pairs ending in a (-2, -2) row) and returns the first row of the
// curve (-1 when no velocity reaches the target). The velocities after the first one
// that reaches the target integrate on the engine's worker threads. Returns the peak
// drift in peak.
int RunDriftSweep(const DriftSweep& sweep, double crosswind, double& peak);
// The drift axis top and step for a peak drift.
void DriftAxisFor(double peak, double& top, double& step);
// The first minimum of the curve from firstRow: its velocity (vm, -1 when none) and
// drift (m), as the plot marks it. Walks only the sweep's rows.
void DriftFirstMinimum(const DriftSweep& sweep, int firstRow, double crosswind, double& vm, double& m);
