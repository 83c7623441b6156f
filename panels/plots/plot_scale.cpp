#include "panels/plots/plot_scale.h"

#include <algorithm>
#include <cmath>

#include "data/options.h"
#include "engine/state.h"
#include "engine/trajectory.h"
#include "engine/units.h"
#include "platform/base/text.h"

namespace {

// Plotted values beyond this are held here: far past anything a shooter plots, and
// small enough that every truncation fits a 64-bit integer and every count of ticks
// stays small.
constexpr double ValueLimit = 1e9;
// The most times a loop that moves an axis end by a fixed amount runs before it jumps.
constexpr double MaxSteps = 100000;
// The ladder saturates after 17 places; a loop that advances it stops once it does.
constexpr int MaxLadderPlaces = 20;

double Finite(double v) {
  if (!std::isfinite(v)) return 0;
  return std::clamp(v, -ValueLimit, ValueLimit);
}

int64_t Trunc(double v) { return static_cast<int64_t>(std::trunc(Finite(v))); }

int64_t RoundHalfEven(double v) { return static_cast<int64_t>(std::nearbyint(Finite(v))); }

// True when a is a whole multiple of m (m >= 1).
bool MultipleOf(int64_t a, int64_t m) { return m <= 0 || a % m == 0; }

// Moves v towards target in whole steps until fewer than MaxSteps steps remain, so the
// step-by-step loop that follows ends soon whatever the values; untouched otherwise.
void JumpNear(double& v, double step, double target) {
  if (!(step > 0)) return;
  const double steps = std::floor((target - v) / step);
  if (std::abs(steps) > MaxSteps) v += (steps - std::copysign(MaxSteps, steps)) * step;
}

// Advances the step along the ladder while keepGoing() holds, at most until the ladder
// saturates.
template <typename Condition>
void AdvanceLadderWhile(double& step, Condition keepGoing) {
  for (int i = 0; i < MaxLadderPlaces && keepGoing(); ++i) {
    const double next = static_cast<double>(NextLadderStep(RoundHalfEven(step)));
    if (next == step) break;
    step = next;
  }
}

// Lowers v by 1 until trunc(-v) is a multiple of m (at most m times).
void LowerToMultiple(double& v, int64_t m) {
  for (int64_t i = 0; i < m && !MultipleOf(Trunc(-v), m); ++i) v -= 1;
}

// Raises v by 1 until trunc(v) is a multiple of m (at most m times).
void RaiseToMultiple(double& v, int64_t m) {
  for (int64_t i = 0; i < m && !MultipleOf(Trunc(v), m); ++i) v += 1;
}

int64_t WholeStep(double step) { return std::max<int64_t>(1, Trunc(step)); }

}  // namespace

int64_t NextLadderStep(int64_t n) {
  static constexpr int64_t Ladder[] = {0,    1,     2,     5,     10,    20,     50,    100,   200,
                                       500,  1000,  2000,  5000,  10000, 20000,  50000, 100000};
  for (size_t i = 0; i + 1 < std::size(Ladder); ++i)
    if (Ladder[i] == n) return Ladder[i + 1];
  return 200000;
}

double TickStepForSpan(double a, double b) {
  static constexpr struct {
    double above, step;
  } Rows[] = {{20000, 5000}, {10000, 2000}, {5000, 1000}, {4000, 500}, {3000, 400}, {2000, 500},
              {1000, 250},   {500, 100},    {200, 50},    {100, 20},   {50, 10},    {20, 5},
              {10, 1},       {5, 0.5},      {2, 0.2},     {1, 0.1},    {0.5, 0.05}, {0.2, 0.02},
              {0.1, 0.01},   {0.05, 0.005}};
  const double s = std::abs(Finite(a) - Finite(b));
  for (const auto& row : Rows)
    if (s > row.above) return row.step;
  return 0.002;
}

int DecimalsNeeded(double v) {
  std::string text = FormatReal(Finite(v), 4);
  const size_t dot = text.find('.');
  if (dot == std::string::npos) return 0;
  while (!text.empty() && text.back() == '0') text.pop_back();
  return static_cast<int>(text.size() - (dot + 1));
}

double ExtentRangeYards(int64_t extent) {
  switch (extent) {
    case 0: return Traj.ApogeeRange;
    case 1: return Traj.FarZeroRange;
    case 2: return Setup.TR;
    case 3: return Traj.ReticleRange;
    case 4: return static_cast<double>(Traj.MaxValidRange);
    default: return 0;
  }
}

double PlotXExtent(int64_t plotType) {
  const double unit = UnitFactors.RangeUnit;
  const double tr = Setup.TR;
  if (plotType == 10) {
    const double far = tr * 1.1 >= static_cast<double>(Traj.MaxValidRange) ? tr : tr * 1.1;
    return far * unit;
  }
  switch (PanelState.PlotExtent) {
    case 0: return Traj.ApogeeRange * 1.11 * unit;
    case 1: return Traj.FarZeroRange * 1.11 * unit;
    case 2: return tr < 10 ? 10 * unit : tr * 1.11 * unit;
    case 3: return Traj.ReticleRange * 1.11 * unit;
    case 4: return static_cast<double>(Traj.MaxValidRange - 1) * unit;
    default: return 0;
  }
}

void SetXStepAndRound(PlotScale& s, int64_t plotExtent) {
  s.XMin = Finite(s.XMin);
  s.XMax = Finite(s.XMax);
  static constexpr struct {
    double below;
    int64_t step;
  } Steps[] = {{10, 1}, {20, 2}, {50, 5}, {100, 10}, {200, 20}, {500, 50}, {1000, 100}, {2000, 200}, {5000, 500}};
  const double span = s.XMax - s.XMin;
  s.XStep = 1000;
  for (const auto& row : Steps) {
    if (span < row.below) {
      s.XStep = row.step;
      break;
    }
  }
  if (plotExtent != 4 && MultipleOf(Trunc(s.XMax), s.XStep)) s.XMax += static_cast<double>(s.XStep) / 2.0;
  RaiseToMultiple(s.XMax, s.XStep);
  s.XMax = static_cast<double>(Trunc(s.XMax));
  const double lastValid = static_cast<double>(Traj.MaxValidRange) * UnitFactors.RangeUnit;
  if (s.XMax >= lastValid) s.XMax = static_cast<double>(Traj.MaxValidRange - 2) * UnitFactors.RangeUnit;
  if (s.w >= 800 && s.XStep != 5) s.XStep /= 2;
  if (s.w <= 400) s.XStep *= 2;
  // a step of 1 halved would stop every tick loop
  s.XStep = std::max<int64_t>(s.XStep, 1);
  if (!(s.XMax - s.XMin > 0)) s.XMax = s.XMin + static_cast<double>(s.XStep);
}

void LadderScale(PlotScale& s, double top, double bottom, double limit, double firstTop) {
  top = Finite(top);
  firstTop = Finite(firstTop);
  s.YMin = Finite(bottom);
  s.YStep = 1;
  s.YMax = 0;
  AdvanceLadderWhile(s.YStep, [&] { return (firstTop - s.YMin) / s.YStep > limit; });
  LowerToMultiple(s.YMin, WholeStep(s.YStep));
  JumpNear(s.YMax, s.YStep, top);
  while (Trunc(s.YMax) < top) s.YMax += s.YStep;
  for (int pass = 0; pass < MaxLadderPlaces && (s.YMax - s.YMin) / s.YStep > limit; ++pass) {
    const double before = s.YStep;
    s.YStep = static_cast<double>(NextLadderStep(RoundHalfEven(s.YStep)));
    // 1 and 2 are passed over: the ladder goes on to 5 from them
    if (!MultipleOf(Trunc(s.YStep), 5)) s.YStep = static_cast<double>(NextLadderStep(RoundHalfEven(s.YStep)));
    const int64_t whole = WholeStep(s.YStep);
    LowerToMultiple(s.YMin, whole);
    RaiseToMultiple(s.YMax, whole);
    s.YMin -= s.YStep;
    if (s.YStep == before) break;  // the ladder is at its end: no wider step exists
  }
}

void FineSteps(PlotScale& s) {
  if (s.YMax - s.YMin <= 10 && s.YStep == 1) s.YStep = 0.5;
  if (s.YMax - s.YMin <= 5 && s.YStep == 0.5) s.YStep = 0.25;
}

void SpanScale(PlotScale& s, double v0, double vx) {
  v0 = Finite(v0);
  vx = Finite(vx);
  s.YStep = TickStepForSpan(v0, vx);
  s.YMin = 0;
  JumpNear(s.YMin, s.YStep, vx - s.YStep);
  while (vx > s.YMin + s.YStep) s.YMin += s.YStep;
  s.YMax = s.YMin;
  JumpNear(s.YMax, s.YStep, v0 - s.YStep);
  while (v0 > s.YMax + s.YStep) s.YMax += s.YStep;
  s.YMax += s.YStep;
}

void AngularScale(PlotScale& s, double farValue, double peakValue, const AngularBound* table, int rows,
                  double limit, double margin) {
  const double a = std::abs(static_cast<double>(Trunc(farValue) - 1));
  double bound = 1, step = 0.1;
  for (int i = 0; i < rows; ++i) {
    if (a > table[i].above) {
      bound = table[i].bound;
      step = table[i].step;
      break;
    }
  }
  s.YMin = 0;
  s.YStep = step;
  AdvanceLadderWhile(s.YStep, [&] { return (bound - s.YMin) / s.YStep > limit; });
  s.YMin = -bound;
  s.YMax = 0;
  const double top = std::abs(Finite(peakValue)) + margin;
  JumpNear(s.YMax, s.YStep, top);
  while (s.YMax < top) s.YMax += s.YStep;
}

void LadderTopScale(PlotScale& s, double top, const std::function<double(double)>& bottom, double limit,
                    int64_t start) {
  top = Finite(top);
  double k = static_cast<double>(start);
  for (int i = 0; i < MaxLadderPlaces && k < top; ++i) k = static_cast<double>(NextLadderStep(RoundHalfEven(k)));
  // a top at or below 0 leaves the ladder at 0, which no modulus or division may use
  k = std::max(k, 1.0);
  s.YStep = k;
  double b = static_cast<double>(Trunc(bottom(k)));
  const int64_t whole = WholeStep(k);
  for (int64_t i = 0; i < whole && !MultipleOf(Trunc(b), whole); ++i) b -= 1;
  AdvanceLadderWhile(s.YStep, [&] { return (top - b) / s.YStep > limit; });
  LowerToMultiple(b, WholeStep(s.YStep));
  s.YMax = s.YStep;
  s.YMin = b;
}

void SettleScale(PlotScale& s) {
  if (!(s.YStep > 0) || !std::isfinite(s.YStep)) s.YStep = 1;
  s.YMin = Finite(s.YMin);
  s.YMax = Finite(s.YMax);
  if (!(s.YMax - s.YMin > 0)) s.YMax = s.YMin + s.YStep;
  if (!(s.XMax - s.XMin > 0)) s.XMax = s.XMin + static_cast<double>(std::max<int64_t>(s.XStep, 1));
  s.SX = static_cast<float>((s.w - 2 * PlotBorder) / (s.XMax - s.XMin));
  s.SY = static_cast<float>((s.h - 2 * PlotBorder) / (s.YMax - s.YMin));
}

double PxOf(const PlotScale& s, double x) { return (x - s.XMin) * s.SX + PlotBorder; }
double PyOf(const PlotScale& s, double y) { return s.SY * (s.YMax - y) + PlotBorder; }

void SetPlotAuxColours() {
  DisplayOptionsRecord& d = DisplayOptions;
  d.PlotAuxColourA = 0xFF0000;  // blue
  d.PlotAuxColourB = 0x0000FF;  // red
  if (d.PlotLineColour == 0x0000FF) {
    d.PlotAuxColourB = 0x007000;  // dark green
  } else if (d.PlotLineColour == 0xFF0000) {
    d.PlotAuxColourA = 0x007000;
  } else if (d.PlotLineColour == 0xFF00FF) {
    d.PlotAuxColourB = 0x666600;  // dark teal
  }
}

int64_t TargetMarkerColour() { return DisplayOptions.PlotLineColour == 0 ? 0x0000FF : 0; }

double MinVerticalAccel(int64_t n) {
  n = std::min<int64_t>(n, 3 * kMaxRecordedYard);
  double least = 999;
  for (int64_t i = 0; i <= n; ++i)
    least = std::min(least, Finite(PlotValue(27, 0, static_cast<float>(i))));
  return least;
}

std::string PlotExtentLine(int64_t plotType, const std::string& rangeUnitText) {
  static const char* const Heads[] = {"(Apogee = ", "(Far Zero Range = ", "(Target Range = ", "(Reticle Range = ",
                                      "(Maximum Valid Range = "};
  const int64_t extent = plotType == 10 ? 2 : PanelState.PlotExtent;
  if (extent < 0 || extent > 4) return "";
  const double range = ExtentRangeYards(extent) * UnitFactors.RangeUnit;
  std::string line = Heads[extent] + FormatReal(range, extent <= 2 ? 1 : 0) + " " + rangeUnitText;
  if (plotType == 10 || (plotType == 0 && DisplayOptions.ShowLoD == 1))
    line += ", LoD Angle = " + FormatReal(Traj.LaunchAngleMoA, 1) + " MoA";
  return line + ")";
}
