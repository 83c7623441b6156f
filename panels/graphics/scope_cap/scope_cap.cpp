/*
 * Computes everything the scope-cap label shows without drawing it: the disc colour scheme, canvas
 * rows for marks and angles, point-blank bars, the text block, range labels, the popup menu,
 * wind-drift curves and the print grid. Rows follow the reticle's zero row at Voffset + 10, scaled
 * by pixelsPerMoa and by MAG/CMAG for trajectory angles. ScopeCapReferenceFromState gathers the
 * bar rows and the start range r0 that the bars and near wind curves share. ComputeWindCurves
 * temporarily sets a 90° crosswind in Cond and recomputes drift through the engine callbacks for
 * each speed. It then restores the wind and recomputes drift again before returning.
 */
#include "panels/graphics/scope_cap/scope_cap.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "data/options.h"
#include "engine/accessors.h"
#include "engine/derived_tables.h"
#include "engine/drift.h"
#include "engine/reticle_config.h"
#include "engine/scope.h"
#include "engine/state.h"
#include "engine/trajectory.h"
#include "engine/units.h"
#include "panels/graphics/common/panel_image.h"
#include "panels/graphics/common/panel_scale.h"
#include "platform/base/text.h"

// Names and colours are parallel arrays indexed by selector entry. Values are in blue-green-red
// byte order, as the yellow entry 0x00FFFF shows.
const char* const ScopeCapColourNames[ScopeCapColourCount] = {"None",  "Grey", "Yellow", "Pink",   "Green",
                                                              "Blue",  "Cyan", "Orange", "Magenta"};
const int64_t ScopeCapColours[ScopeCapColourCount] = {0xFFFFFF, 0xD0D0D8, 0x00FFFF, 0xA0A0FF,
                                                      0x00FF00, 0xFFA8A8, 0xFFFF00, 0x0080FF, 0xFF80FF};

namespace {

constexpr int64_t White = 0xFFFFFF;
constexpr int64_t Black = 0x000000;
constexpr int64_t Grey = 0x808080;
constexpr int64_t Green = 0x00FF00;
constexpr int64_t Orange = 0x0080FF;
// Both limits are pixel distances from the disc centre. Near curves stop past 190, and far curves
// stop at 170 or more.
constexpr double NearCurveLimit = 190.0;  // the near family ends where a curve leaves this circle
constexpr double FarCurveLimit = 170.0;
constexpr double NearCurveStep = 0.1;     // yd

int64_t Ed() { return PanelState.ExtraDecimals; }

std::string Fixed(double value, int64_t decimals) {
  // Decimals are clamped to 0..30, so a negative or huge ExtraDecimals still formats.
  return FormatReal(value, static_cast<int>(std::clamp<int64_t>(decimals, 0, 30)));
}

float NearOf(int j) { return Derived.ReticleMarkRanges[0][j]; }
float FarOf(int j) { return Derived.ReticleMarkRanges[1][j]; }

// A slot is in use only when its index is valid and its dot lies above −99 MoA.
bool InUse(int j) { return j >= 0 && j < kReticleSlots && Reticle.DotArray[j] > -99.0f; }

// Converts the point of impact at that range into its MoA angle.
double AngleAt(double range) {
  const float r = static_cast<float>(range);
  return PoIToMoA(r, PoIAt(r));
}

// Offset kind 2 (virtual marks) reads like "(45)" instead of "45".
std::string Wrapped(int j, const std::string& text) { return Reticle.OffsetArray[j] == 2 ? "(" + text + ")" : text; }

double Distance(const CurvePoint& p) { return std::hypot(p.x - ScopeCapCentre, p.y - ScopeCapCentre); }

}  // namespace

// An exact match in the table gives its index. The extra yellow gives 9 and any other colour gives
// −1.
int ScopeCapColourEntry(int64_t colour) {
  for (int i = 0; i < ScopeCapColourCount; ++i)
    if (ScopeCapColours[i] == colour) return i;
  return colour == ScopeCapOddYellow ? 9 : -1;
}

ScopeCapScheme ScopeCapSchemeOf(bool monochrome, int64_t scbgc, int64_t scbgc1, int64_t gradient) {
  ScopeCapScheme s;
  // Monochrome ignores the stored colours: grey bars, point-blank text and secondary labels, and
  // black main labels and wind.
  if (monochrome) {
    s.entry = 0;
    s.bars = s.pbrText = s.otherLabels = Grey;
    s.mainLabels = s.wind = Black;
    return s;
  }
  const int entry = ScopeCapColourEntry(scbgc);
  // A colour outside the table is reported as entry 0 but still drawn as its own solid disc.
  s.entry = entry < 0 ? 0 : entry;
  // a colour outside the table keeps its solid disc for this draw; a gradient then runs white
  s.disc = scbgc;
  s.gradient = gradient != 0;
  s.discEnd = entry < 0 ? White : scbgc1;
  // A gradient on an unknown colour runs from white to white.
  if (s.gradient && entry < 0) s.disc = White;
  // On a green disc, the bars and point-blank text switch to orange so they remain visible.
  if (scbgc == Green) s.bars = s.pbrText = Orange;
  return s;
}

double ScopeCapZeroRow() { return static_cast<double>(Reticle.Voffset) + 10.0; }

double ScopeCapMarkRow(int j) {
  // An out-of-range slot falls back to the zero row rather than reading past DotArray.
  if (j < 0 || j >= kReticleSlots) return ScopeCapZeroRow();
  return ScopeCapZeroRow() - static_cast<double>(Reticle.DotArray[j]) * Reticle.pixelsPerMoa;
}

double ScopeCapAngleRow(double moa) {
  // A trajectory angle is scaled by MAG/CMAG. A ratio of 0 puts every angle on the zero row.
  return ScopeCapZeroRow() - moa * static_cast<double>(Reticle.pixelsPerMoa) * ReticleMagRatio();
}

double ScopeCapPeakAngle() { return AngleAt(Traj.MoaPeakRange); }

ScopeCapReference ScopeCapReferenceFromState() {
  ScopeCapReference ref;
  // The larger row is the lower one on the canvas, so the bars never start above mark 0.
  ref.yTop = ScopeCapAngleRow(ScopeCapPeakAngle());
  if (InUse(0)) ref.yTop = std::max(ref.yTop, ScopeCapMarkRow(0));
  ref.yNear = ScopeCapAngleRow(AngleAt(Traj.NearPbr));
  ref.yFar = ScopeCapAngleRow(AngleAt(Traj.FarPbr));
  // Finds the highest in-use slot, searching down from the top to slot 1. Slot 0 is never chosen.
  for (int j = kReticleSlots - 1; j >= 1; --j) {
    if (InUse(j)) {
      ref.last = j;
      break;
    }
  }
  // Near wind curves start a quarter yard beyond the last mark's near range.
  if (ref.last > 0) ref.r0 = static_cast<double>(NearOf(ref.last)) + 0.25;
  if (InUse(ref.last)) {
    // The smaller row is the higher one, so the bars never reach below the last mark.
    ref.yNear = std::min(ref.yNear, ScopeCapMarkRow(ref.last));
    ref.yFar = std::min(ref.yFar, ScopeCapMarkRow(ref.last));
  }
  return ref;
}

std::vector<ReticleBox> ScopeCapPbrBars(const ScopeCapReference& ref) {
  std::vector<ReticleBox> bars;
  if (DisplayOptions.ShowLabelPBR == 0 || Traj.NearPbr == Traj.FarPbr || !InUse(ref.last)) return bars;
  const double cx = ScopeCapCentre;
  const double top = NearestPixel(ref.yTop);
  // The +2 px covers the end row. Example: yTop = 100 and yNear = 180 give a height of 82.
  const double nearHeight = NearestPixel(ref.yNear - ref.yTop + 2.0);
  const double farHeight = NearestPixel(ref.yFar - ref.yTop + 2.0);
  // With far ranges (LHS 1), both 10-px bars span to the far row. Otherwise the left bar spans to
  // the near row and a 12-px right bar spans to the far row.
  const ReticleBox candidates[2] = {
      PanelState.LHS == 1 ? ReticleBox{cx, top, 10, farHeight} : ReticleBox{cx - 10, top, 10, nearHeight},
      PanelState.LHS == 1 ? ReticleBox{cx - 10, top, 10, farHeight} : ReticleBox{cx, top, 12, farHeight}};
  for (const ReticleBox& bar : candidates)
    if (bar.height > 0.0) bars.push_back(bar);
  return bars;
}

std::vector<std::string> ScopeCapTextBlock(int64_t rangeUnitEntry, const std::string& impactZoneUnitText) {
  // the block names no range unit: the title at the bottom of the label does
  const double ru = UnitFactors.RangeUnit;
  const float apogee = Traj.ApogeeRange;
  const float halfZone = Setup.IZ / 2.0f;
  std::string line = Fixed(apogee * ru, 0) + ", ";
  // Reticle type 0 reports the half-zone drop at apogee in dots, as "m.dot" when MAG equals CMAG.
  // Other types report MoA scaled by MAG/CMAG.
  if (Setup.ReticleType == 0) {
    line += Fixed(DropToDotsAtMag(apogee, halfZone), 2) + " " + (Setup.MAG == Setup.CMAG ? "m.dot" : "dot");
  } else {
    line += Fixed(PoIToMoA(apogee, halfZone) * ReticleMagRatio(), 1) + " MoA";
  }
  std::vector<std::string> lines = {"Apogee: ", line};
  lines.push_back("IZ: " + Fixed(static_cast<double>(Setup.IZ) * UnitFactors.ImpactZoneUnit, 1 + Ed()) + " " +
                  impactZoneUnitText);
  if (Traj.NearPbr == Traj.FarPbr) {
    lines.push_back("PBR: None");
  } else {
    // The near range gets one decimal except for range entry 0 (Foot); the far range gets none.
    // Example: 15.3 and 250 yd in yards read "PBR: 15.3 - 250".
    lines.push_back("PBR: " + Fixed(Traj.NearPbr * ru, rangeUnitEntry == 0 ? 0 : 1) + " - " +
                    Fixed(Traj.FarPbr * ru, 0));
  }
  return lines;
}

std::string ScopeCapMagnificationLine() {
  // Scope mode 1 prints no magnification line.
  if (Setup.ScopeMode == 1) return "";
  return Fixed(Setup.MAG, 1 + Ed()) + "x";
}

std::string ScopeCapLeftLabel(int j) {
  // Wind-drift and image modes have no left labels. A left label also needs a near range, even
  // when it shows the far one.
  if (!ReticleMarkLabelled(j) || PanelState.LHS >= 2 || NearOf(j) <= 0.0f) return "";
  const float range = PanelState.LHS == 1 ? FarOf(j) : NearOf(j);
  // a far range of 0 (the trajectory meets the mark on the near side only) is no label
  if (range <= 0.0f) return "";
  const double v = static_cast<double>(range) * UnitFactors.RangeUnit;
  // Only near ranges up to 9.9 get the extra decimal. Example: 8.64 with ED 0 reads "8.6".
  const int64_t decimals = PanelState.LHS == 0 && v <= 9.9 ? Ed() + 1 : Ed();
  return Wrapped(j, Fixed(v, decimals));
}

std::string ScopeCapRightLabel(int j) {
  // The right label is always the far range, in each LHS mode.
  if (!ReticleMarkLabelled(j) || FarOf(j) <= 0.0f) return "";
  return Wrapped(j, Fixed(static_cast<double>(FarOf(j)) * UnitFactors.RangeUnit, Ed()));
}

PanelMenu ScopeCapMenu() {
  const DisplayOptionsRecord& d = DisplayOptions;
  const PanelStateRecord& p = PanelState;
  PanelMenu m;
  AddMenuTitleEntry(m, "Scope Cap Label:");
  AddMenuSeparatorEntry(m);
  AddDisplayRangesSub(m, 756, 757, "Display Ranges For ...");
  BeginMenuSubEntry(m, "Label LHS ...");
  // Only the current LHS mode is checked. Items 815, 816 and 806 change their wording to offer the
  // opposite of the current setting.
  AddMenuItemEntry(m, 812, "Near Ranges", p.LHS == 0);
  AddMenuItemEntry(m, 813, "Far Ranges", p.LHS == 1);
  AddMenuItemEntry(m, 814, "Wind Drift", p.LHS == 2);
  EndMenuSubEntry(m);
  AddMenuSeparatorEntry(m);
  AddMenuItemEntry(m, 815, p.LHS == 3 ? "Filled Image" : "Blank Image");
  AddMenuSeparatorEntry(m);
  AddMenuItemEntry(m, 816, d.Monochrome != 0 ? "Coloured Image" : "Monochrome Image");
  AddMenuSeparatorEntry(m);
  AddMenuItemEntry(m, 806, d.ShowLabelPBR != 0 ? "Remove PBR Detail" : "Display PBR Detail");
  AddMenuSeparatorEntry(m);
  AddMenuUnitSub(m, "Range Unit:", 884, {"Foot", "Yard", "Metre"});
  AddMenuSeparatorEntry(m);
  BeginMenuSubEntry(m, "Print Options ...");
  AddMenuItemEntry(m, 808, "Print ScopeCap Image");
  AddMenuItemEntry(m, 809, "Print a Page of Images");
  AddMenuSeparatorEntry(m);
  AddMenuItemEntry(m, 600, "Print Calibration Target");
  EndMenuSubEntry(m);
  AddMenuItemEntry(m, 811, "Save Image");
  return m;
}

// ---- Wind-drift curves ----

WindCurveEngine EngineWindCurves() { return {ComputeWindDrift, WindDriftAt, PoIAt}; }

void WindCurveSpeeds(int64_t entry, int64_t& step, int64_t& largest) {
  // Each wind-unit entry gives a speed step and the largest speed. For example, entry 3 draws
  // curves at 1 to 5 in steps of 1; unknown entries use 4 to 16 in steps of 4.
  static constexpr int64_t Table[5][2] = {{2, 10}, {2, 14}, {2, 14}, {1, 5}, {2, 10}};
  if (entry >= 0 && entry < 5) {
    step = Table[entry][0];
    largest = Table[entry][1];
  } else {
    step = 4;
    largest = 16;
  }
}

bool ScopeCapShowsWindCurves() {
  // Curves need wind-drift mode and mark 0 in use, at or above the angle of the peak range.
  return PanelState.LHS == 2 && InUse(0) && Reticle.DotArray[0] >= ScopeCapPeakAngle();
}

namespace {

CurvePoint CurveAt(const WindCurveEngine& engine, double range) {
  const float r = static_cast<float>(range);
  const double scale = static_cast<double>(Reticle.pixelsPerMoa) * ReticleMagRatio();
  // Drift moves the point left of centre and the point of impact moves it up. Both are converted
  // to MoA, then to pixels with the magnification ratio.
  return {ScopeCapCentre - PoIToMoA(r, engine.driftAt(r)) * scale,
          ScopeCapZeroRow() - PoIToMoA(r, engine.poiAt(r)) * scale};
}

void SetCrosswind(const WindCurveEngine& engine, int64_t speed) {
  // Speeds are in the displayed unit and are converted back; a zero factor counts as 1.
  const double unit = UnitFactors.WindUnit != 0.0f ? UnitFactors.WindUnit : 1.0;
  Cond.WS = static_cast<float>(static_cast<double>(speed) / unit);
  engine.computeDrift();
}

// Near family: returns the speed at which a curve first left the 190-pixel circle, or
// `largest` when none did.
int64_t NearCurves(WindCurves& curves, double r0, const WindCurveEngine& engine, int64_t step, int64_t largest) {
  const double peak = Traj.MoaPeakRange;
  for (int64_t k = step; k <= largest; k += step) {
    SetCrosswind(engine, k);
    std::vector<CurvePoint> curve = {CurveAt(engine, r0)};
    // Traced in 0.1-yd steps from r0 to the peak range. The first curve to leave the circle ends
    // the whole near family, and its speed becomes the far family's largest speed.
    for (double r = r0; r < peak; r += NearCurveStep) {
      const CurvePoint p = CurveAt(engine, r);
      if (Distance(p) > NearCurveLimit) {
        curves.nearCurves.push_back(curve);
        return k;
      }
      curve.push_back(p);
    }
    curves.nearCurves.push_back(curve);
  }
  return largest;
}

void FarCurves(WindCurves& curves, const WindCurveEngine& engine, int64_t step, int64_t kMax) {
  int64_t n = 1;
  // Far curves start at the peak range, then step in whole yards from the rounded peak up to
  // MaxValidRange.
  const int64_t first = static_cast<int64_t>(std::nearbyint(Traj.MoaPeakRange));
  for (int64_t k = step; k <= kMax; k += step) {
    SetCrosswind(engine, k);
    std::vector<CurvePoint> curve = {CurveAt(engine, Traj.MoaPeakRange)};
    CurvePoint last = curve.front();
    bool exited = false;
    for (int64_t i = first; i <= Traj.MaxValidRange; ++i) {
      last = CurveAt(engine, static_cast<double>(i));
      if (Distance(last) >= FarCurveLimit) {
        exited = true;
        break;
      }
      curve.push_back(last);
    }
    curves.farCurves.push_back(curve);
    // n counts only curves that end below the zero row. The first, third and so on of these get
    // their speed printed, and only when they left the circle.
    if (last.y > ScopeCapZeroRow()) {
      // every other curve below the crosshair carries its speed where it leaves the circle
      if (n % 2 == 1 && exited) curves.numbers.push_back({k, last.x, last.y});
      ++n;
    }
  }
}

}  // namespace

WindCurves ComputeWindCurves(double r0, const WindCurveEngine& engine, int64_t windEntry,
                             const std::string& windUnitText) {
  WindCurves curves;
  // For example "MPH, 90°", naming the crosswind angle used.
  curves.windLine = windUnitText + ", 90\u00B0";
  // Without all three engine callbacks, only the wind line is returned and Cond is untouched.
  if (engine.computeDrift == nullptr || engine.driftAt == nullptr || engine.poiAt == nullptr) return curves;
  const float savedSpeed = Cond.WS;
  const int64_t savedAngle = Cond.WA;
  // A full 90° crosswind is forced while tracing. Speed and angle are restored after, and drift is
  // recomputed so the engine matches the real conditions again.
  Cond.WA = 90;
  int64_t step = 0, largest = 0;
  WindCurveSpeeds(windEntry, step, largest);
  const int64_t kMax = NearCurves(curves, r0, engine, step, largest);
  FarCurves(curves, engine, step, kMax);
  Cond.WS = savedSpeed;
  Cond.WA = savedAngle;
  engine.computeDrift();
  return curves;
}

ScopeCapPage ScopeCapPageGrid(double scd, int imageWidth, double pageWidth, double pageHeight) {
  ScopeCapPage page;
  if (imageWidth < 1 || !std::isfinite(pageWidth) || !std::isfinite(pageHeight)) return page;
  // The cell is the print diameter scaled by image width / 400. Example: a 200-wide page with a 45
  // cell gives nx = 4 and mx = (200 − 180) / 2 = 10.
  page.cell = ScopeCapPrintDiameter(scd) * (imageWidth / 400.0);
  page.nx = static_cast<int>(std::max(0.0, std::trunc(pageWidth / page.cell)));
  page.ny = static_cast<int>(std::max(0.0, std::trunc(pageHeight / page.cell)));
  page.mx = (pageWidth - page.cell * page.nx) / 2.0;
  page.my = (pageHeight - page.cell * page.ny) / 2.0;
  return page;
}
