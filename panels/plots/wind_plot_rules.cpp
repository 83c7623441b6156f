/*
 * Computes the numbers behind the wind plots. The view from above sizes its axes from the reticle
 * range and the drift at 1.3 times it, then places reticle marks by walking the range in fixed
 * steps until the drift angle reaches each mark. The muzzle-velocity sweep fills the shared
 * DriftWork table. DriftFirstMinimum reads that table, so RunDriftSweep has to run first.
 * Everything reads the global Setup, Cond, Traj and UnitFactors records.
 */
#include "panels/plots/wind_plot_rules.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <iterator>

#include "data/options.h"
#include "engine/accessors.h"
#include "engine/drift_mv.h"
#include "engine/parallel.h"
#include "engine/reticle_config.h"
#include "engine/state.h"
#include "engine/trajectory.h"
#include "engine/units.h"

// A sweep rewrites its rows and ends them with -1 or -2 marker rows; readers stop at the first
// marker.
float DriftWork[DriftWorkRows][3] = {};

namespace {

constexpr double DegToRad = 0.017453292519943295;
// Passed as the last argument of DriftAtRangeFor, and also returned as the drift when the curve
// has no minimum.
constexpr float NoLimit = 12345679.0f;
constexpr int SweepRows = 200;  // rows 0..199 hold a sweep; row 200 is never written

double Finite(double v) { return std::isfinite(v) ? v : 0.0; }
int64_t IntOf(double v) { return static_cast<int64_t>(std::trunc(std::clamp(Finite(v), -1e12, 1e12))); }
// Falls back to 1 so the conversions that divide by it never divide by zero or a negative factor.
double RangeUnit() { return UnitFactors.RangeUnit > 0 ? UnitFactors.RangeUnit : 1.0; }

// Rounds up to the next multiple of step, with step assumed non-zero: 23 with step 5 gives 25, and
// 20 stays 20.
int64_t UpToMultiple(int64_t v, int64_t step) {
  const int64_t rest = v % step;
  return rest == 0 ? v : v + (step - rest);
}

// Kind 8 reads the partial-wind drift; every other kind reads the full-wind drift.
float DriftAt(int64_t kind, float yards) { return kind == 8 ? PartialWindDriftAt(yards) : WindDriftAt(yards); }

// The colour of reticle mark k, or -1 when it is passed over.
int64_t MarkColour(int k, bool milDot) {
  constexpr int64_t Red = 0x0000FF, Blue = 0xFF0000;
  const bool half = DisplayOptions.ShowNDots != 0;
  // Mil-dot reticles give red to even marks and blue to odd marks when ShowNDots is on. With four
  // dots, every fourth mark is red and the other even marks are blue. Otherwise every tenth mark
  // is red and every fifth is blue.
  if (milDot) return k % 2 == 0 ? Red : (half ? Blue : -1);
  if (Reticle.Mdots == 4) {
    if (k % 4 == 0) return Red;
    return k % 2 == 0 && half ? Blue : -1;
  }
  if (k % 10 == 0) return Red;
  return k % 5 == 0 && half ? Blue : -1;
}

// Divides by the velocity factor to turn a display velocity back into the engine's unit.
float SweepVelocityInFps(float v) { return static_cast<float>(v / static_cast<double>(UnitFactors.VelocityUnit)); }

// The drift at the target range for a sweep velocity, in display length units.
float SweepDrift(float v, double crosswind) {
  const float drift = DriftAtRangeFor(SweepVelocityInFps(v), static_cast<float>(crosswind), Setup.TR, NoLimit);
  return static_cast<float>(drift * static_cast<double>(UnitFactors.LengthUnit));
}

}  // namespace

// ---- drift seen from above ------------------------------------------------------------

int64_t WindRangeStep(int64_t r) {
  // Bounds up to 500 are inclusive and from 1000 exclusive, so 340 gives 50, 500 gives 50, and
  // 1000 gives 200.
  if (r <= 20) return 2;
  if (r <= 50) return 5;
  if (r <= 100) return 10;
  if (r <= 200) return 20;
  if (r <= 500) return 50;
  if (r < 1000) return 100;
  if (r < 2000) return 200;
  if (r < 5000) return 500;
  return 1000;
}

int64_t WindDriftStep(int64_t d) {
  if (d <= 10) return 2;
  if (d <= 20) return 5;
  if (d <= 50) return 10;
  if (d <= 100) return 20;
  if (d <= 200) return 50;
  if (d <= 500) return 100;
  if (d < 1000) return 200;
  if (d < 2000) return 500;
  if (d < 5000) return 1000;
  return 2000;
}

double WindReticleRangeYards() {
  return std::clamp(Finite(Traj.ReticleRange), 0.0, static_cast<double>(kMaxRecordedYard + 1));
}

double WindDriftShown(int64_t kind, double r) { return Finite(PlotValue(kind, 0, static_cast<float>(r))); }

WindDriftAxes WindDriftAxesFor(int64_t kind) {
  WindDriftAxes a;
  // Take a reticle range of 340 yards with a range factor of 1: the step is 50 and R is 350 + 100
  // = 450. If the drift at 442 is 17, then ds is 5 and X is 20 + 5 = 25.
  const double reticle = WindReticleRangeYards() * RangeUnit();
  const int64_t r = std::max<int64_t>(IntOf(reticle), 0);
  a.rs = WindRangeStep(r);
  a.R = UpToMultiple(r, a.rs) + 2 * a.rs;
  const int64_t d = std::abs(IntOf(WindDriftShown(kind, 1.3 * reticle)));
  a.ds = WindDriftStep(d);
  // When the drift at R is within 0.5 of zero, the across axis keeps its default extent of 3.
  a.X = std::abs(WindDriftShown(kind, static_cast<double>(a.R))) > 0.5 ? UpToMultiple(d, a.ds) + a.ds : 3;
  return a;
}

double WindSpinOffsetAtYards(double yards) {
  if (DisplayOptions.ShowSpinDrift == 0) return 0;
  // The trajectory is read at the whole yard, clamped to the last valid yard, so a range past it
  // repeats that yard's spin drift.
  const int64_t last = std::clamp<int64_t>(Traj.MaxValidRange, 0, kTrajSize - 1);
  const int64_t index = std::clamp<int64_t>(IntOf(yards), 0, last);
  return Finite(Traj.TrajSpinDrift[index]) * UnitFactors.LengthUnit;
}

double WindSpinOffset(double r) { return WindSpinOffsetAtYards(r / RangeUnit()); }

double WindSpeedShown() {
  const UnitEntry* e = UnitEntryAt(WindUnits, UnitCount(WindUnits), Units.StateWS);
  // An out-of-range wind state leaves the speed unscaled.
  return Cond.WS * (e != nullptr ? UnitEntryFactor(*e) : 1.0);
}

std::vector<WindMark> WindReticleMarks(int64_t kind, int64_t R) {
  std::vector<WindMark> marks;
  const int64_t type = Setup.ReticleType;
  // Only reticle types 0 (mil-dot) and 1 get marks.
  if (type != 0 && type != 1) return marks;
  const int64_t last = std::clamp<int64_t>(Traj.MaxValidRange, 0, kTrajSize - 1);
  const int64_t reticleYard = std::clamp<int64_t>(IntOf(WindReticleRangeYards()), 0, last);
  if (Traj.TrajWindDrift[reticleYard] == 0) return marks;
  const bool milDot = type == 0;
  // The magnification ratio CMAG/MAG scales every mark's angle; a MAG of 0 gives 0.
  const double mag = Setup.MAG != 0 ? Setup.CMAG / static_cast<double>(Setup.MAG) : 0.0;
  const bool left = Cond.WA > 180;
  const double step = milDot ? 0.1 : 1;
  const double end = std::min(static_cast<double>(R), static_cast<double>(Traj.MaxValidRange) * RangeUnit());
  // The walk starts at 5 for mil-dot or left wind, else at 1. It goes in steps of 0.1 or 1, and i
  // carries over between marks, so each search resumes where the previous mark was found.
  const double r0 = milDot || left ? 5 : 1;
  double r = r0;
  int64_t i = 0;
  const int marksOf = milDot ? 20 : 40;
  for (int k = 1; k <= marksOf; ++k) {
    const double target = k * (milDot ? 1.719 : 1.0) * mag;
    bool found = false;
    while (r <= end) {
      const float yards = static_cast<float>(r / RangeUnit());
      const double a = PoIToMoA(yards, DriftAt(kind, yards));
      // Left wind (WA over 180) drifts the other way, so its angle is compared by magnitude.
      if ((left ? std::abs(a) : a) >= target) {
        found = true;
        break;
      }
      // Computing r from r0 and i instead of adding the step each time keeps rounding from piling
      // up.
      r = r0 + static_cast<double>(++i) * step;
    }
    // Marks come in order, so the first one not reached ends the list.
    if (!found) break;
    WindMark m;
    m.k = k;
    m.r = r;
    m.colour = MarkColour(k, milDot);
    marks.push_back(m);
  }
  return marks;
}

// ---- drift against muzzle velocity ----------------------------------------------------

DriftSweep DriftSweepFor(int64_t velocityState, bool complete) {
  // State 1, state 2 and the default each have their own range, and complete stretches the end
  // velocity.
  switch (velocityState) {
    case 1: return complete ? DriftSweep{100, 1200, 100, 10} : DriftSweep{100, 600, 50, 10};
    case 2: return complete ? DriftSweep{0.2f, 4.0f, 0.2f, 0.02f} : DriftSweep{0.2f, 2.0f, 0.2f, 0.04f};
    default: return complete ? DriftSweep{250, 4000, 250, 25} : DriftSweep{250, 2000, 250, 25};
  }
}

// WA is in degrees; the absolute value makes left and right wind equal.
double DriftCrosswind() { return std::abs(Cond.WS * std::sin(Cond.WA * DegToRad)); }

int RunDriftSweep(const DriftSweep& sweep, double crosswind, double& peak) {
  peak = 0;
  // Without crosswind, the rows hold (v, 0) up to 200 rows and end with a -2 row. The function
  // returns row 0 with peak 0.
  if (!(crosswind > 0.001)) {
    int k = 0;
    for (float v = sweep.start; v <= sweep.end && k < SweepRows; v += sweep.step, ++k) {
      DriftWork[k][0] = v;
      DriftWork[k][1] = 0;
    }
    DriftWork[k][0] = DriftWork[k][1] = -2;
    return 0;
  }
  // Rows start at -1, so a velocity that never reaches the target keeps -1 as its drift.
  for (int k = 0; k < SweepRows; ++k) DriftWork[k][0] = DriftWork[k][1] = -1;
  // the sweep's velocities, accumulated in single precision
  std::vector<float> velocities;
  // Running to end plus one step keeps the end velocity in the sweep even when the
  // single-precision sum falls just below it.
  for (float v = sweep.start; v < sweep.end + sweep.step && velocities.size() < SweepRows; v += sweep.step)
    velocities.push_back(v);
  const int64_t n = static_cast<int64_t>(velocities.size());
  for (int64_t k = 0; k < n; ++k) DriftWork[k][0] = velocities[static_cast<size_t>(k)];
  // Every velocity from the first one that reaches the target integrates its drift.
  // The velocities are handed to the worker threads slowest first: each one below the
  // first reaching velocity known so far tests whether it reaches; one at or above it
  // integrates at once. A velocity that was passed over before a slower one turned out
  // to reach integrates afterwards, so the pairs are those of a one-by-one sweep.
  std::atomic<int64_t> reaching{n};
  std::vector<char> integrated(static_cast<size_t>(n), 0);
  auto integrate = [&](int64_t k) {
    DriftWork[k][1] = SweepDrift(velocities[static_cast<size_t>(k)], crosswind);
    integrated[static_cast<size_t>(k)] = 1;
  };
  RunParallel(n, [&](int64_t k) {
    int64_t known = reaching.load();
    if (k < known) {
      if (!(MaxRangeYardsFor(SweepVelocityInFps(velocities[static_cast<size_t>(k)]), Setup.BC) >= Setup.TR)) return;
      // Lowers reaching to k only while k is smaller. On failure, known reloads, so concurrent
      // workers leave the smallest reaching index.
      while (k < known && !reaching.compare_exchange_weak(known, k)) {
      }
    }
    integrate(k);
  });
  std::vector<int64_t> passedOver;
  // Runs after the first parallel pass has returned, so reaching is final here.
  for (int64_t k = reaching.load(); k < n; ++k)
    if (integrated[static_cast<size_t>(k)] == 0) passedOver.push_back(k);
  RunParallel(static_cast<int64_t>(passedOver.size()), [&](int64_t i) { integrate(passedOver[static_cast<size_t>(i)]); });
  int first = -1;
  for (int64_t k = 0; k < n; ++k) {
    peak = std::max(peak, static_cast<double>(DriftWork[k][1]));
    // The first row with a drift above -1 starts the curve. Peak starts at 0, so -1 rows never
    // lower it.
    if (first < 0 && DriftWork[k][1] > -1) first = static_cast<int>(k);
  }
  return first;
}

void DriftAxisFor(double peak, double& top, double& step) {
  static const double Limits[] = {0.02, 0.05, 0.1, 0.25, 0.5, 1,    2,    4,    6,    8,    10,   15,
                                  20,   30,   40,  50,   80,  100,  150,  200,  300,  400,  500,  750,
                                  1000, 1600, 2000, 3000, 4000, 5000, 6000, 7000, 8000, 9000, 10000};
  static const double Steps[] = {0.005, 0.01, 0.01, 0.025, 0.05, 0.1, 0.25, 0.5, 0.5, 1,   1,   1,
                                 2,     2,    5,    5,     5,    10,  25,   20,  50,  50,  50,  50,
                                 100,   200,  200,  200,   200,  500, 500,  500, 1000, 1000, 1000};
  // Picks the first limit at or above the peak: a peak of 12 gives top 15 with step 1. A peak
  // above 10000 keeps its own value with step 2000.
  for (size_t i = 0; i < std::size(Limits); ++i) {
    if (peak <= Limits[i]) {
      top = Limits[i];
      step = Steps[i];
      return;
    }
  }
  top = Finite(peak);
  step = 2000;
}

void DriftFirstMinimum(const DriftSweep& sweep, int firstRow, double crosswind, double& vm, double& m) {
  vm = -1;
  m = NoLimit;
  if (firstRow < 0 || !(crosswind > 0)) return;
  // The walk follows the drift while it strictly falls. At 250, 275 and 300 with drifts 5.2, 4.8
  // and 4.9, the minimum is 275, and its drift is integrated again in place of the table value. A
  // drift still falling at the end velocity returns that row.
  for (int k = firstRow; k < SweepRows; ++k) {
    const double d = DriftWork[k][1], v = DriftWork[k][0];
    if (!(v > 0) || d <= -1) break;  // the sweep's rows end: no minimum
    if (d < m) {
      vm = v;
      m = d;
      if (vm >= sweep.end) return;
      continue;
    }
    if (vm > 0) m = SweepDrift(static_cast<float>(vm), crosswind);
    return;
  }
  // The rows ran out before the drift rose again, so there is no minimum.
  vm = -1;
  m = NoLimit;
}
