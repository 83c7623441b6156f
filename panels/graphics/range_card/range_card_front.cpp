// The front side: the point-blank bars, the range labels, the wind-drift traces, the
// data block under the reticle and the intercept columns at the card's edges.
#include <algorithm>
#include <cmath>

#include "data/options.h"
#include "engine/accessors.h"
#include "engine/derived_tables.h"
#include "engine/drift.h"
#include "engine/reticle_config.h"
#include "engine/scope.h"
#include "engine/state.h"
#include "engine/trajectory.h"
#include "engine/units.h"
#include "panels/graphics/range_card/range_card.h"
#include "panels/graphics/reticle_details/reticle_details.h"
#include "platform/base/text.h"

namespace {

constexpr int Marks = kReticleSlots;
// Radius in pixels, around the point (cx, CentreRow()), that a near trace may not leave; the first
// point outside it ends the near tracing altogether.
constexpr double NearTraceRadius = 190.0;
// Radius in pixels of the far circle: each far trace is cut where it first reaches this distance
// from the centre.
constexpr double FarTraceRadius = 170.0;

int64_t Ed() { return PanelState.ExtraDecimals; }

// Decimals are held to 0..30, so a negative extra-decimals setting prints whole numbers rather
// than reaching FormatReal as a negative count.
std::string Fixed(double value, int64_t decimals) {
  return FormatReal(value, static_cast<int>(std::clamp<int64_t>(decimals, 0, 30)));
}

bool InTable(int i) { return i >= 0 && i < Marks; }
// An index outside the table reads as range 0, which every caller treats as "no intercept";
// CardLastMark()'s -1 therefore gives 0 here.
float NearOf(int i) { return InTable(i) ? Derived.ReticleMarkRanges[0][i] : 0.0f; }
float FarOf(int i) { return InTable(i) ? Derived.ReticleMarkRanges[1][i] : 0.0f; }

double AngleAt(float r) { return PoIToMoA(r, PoIAt(r)); }

// The reticle's centre row in card pixels; marks and trajectory angles are measured upwards from
// it.
double CentreRow() { return static_cast<double>(Reticle.Voffset) + 30.0; }

// Pixels per MoA of a trajectory angle seen at the current magnification.
double AnglePixels() {
  // With no calibration magnification there is no scale; callers then get rows equal to their
  // base, and DrawTraces draws nothing.
  if (Setup.CMAG == 0.0f) return 0.0;
  // Example: 4 pixels per MoA calibrated at 24x and viewed at 12x gives 4 * 12 / 24 = 2 pixels per
  // MoA.
  return static_cast<double>(Reticle.pixelsPerMoa) * Setup.MAG / Setup.CMAG;
}

// Marks whose offset entry is 2 have their label put in parentheses.
std::string Wrapped(int i, const std::string& text) {
  return Reticle.OffsetArray[i] == 2 ? "(" + text + ")" : text;
}

}  // namespace

// Scans from the top slot down and returns the highest index holding a real mark, or -1 when every
// slot is empty.
int CardLastMark() {
  for (int i = Marks - 1; i >= 0; --i)
    if (Reticle.DotArray[i] > kEmptyMark) return i;
  return -1;
}

double CardMarkRow(int i) {
  if (!InTable(i)) return CentreRow();
  // A larger dot value sits higher on the card, at a smaller y. Example: Voffset 100, dot value 2
  // and 5 pixels per MoA give 130 - 10 = 120.
  return CentreRow() - static_cast<double>(Reticle.DotArray[i]) * Reticle.pixelsPerMoa;
}

double CardAngleRow(double moa, double base) { return base - moa * AnglePixels(); }

// Returns no bars when PBR detail is off, the two PBR ranges coincide or the reticle has no marks.
std::vector<CardBox> CardPbrBars(double cx) {
  std::vector<CardBox> bars;
  const int last = CardLastMark();
  if (DisplayOptions.ShowLabelPBR1 == 0 || Traj.NearPbr == Traj.FarPbr || last < 0) return bars;
  const double base = static_cast<double>(Reticle.Voffset) + 40.0;
  double apex = CardAngleRow(AngleAt(Traj.MoaPeakRange), base);
  // If the first mark sits below the peak's row, the bars start 10 pixels below that mark instead.
  if (CardMarkRow(0) > apex) apex = CardMarkRow(0) + 10.0;
  const double lowest = CardMarkRow(last) + 10.0;
  // std::min keeps the smaller y, so a PBR end that would fall below the last mark is clipped to
  // 10 pixels under it.
  const double nearEnd = std::min(CardAngleRow(AngleAt(Traj.NearPbr), base), lowest);
  const double farEnd = std::min(CardAngleRow(AngleAt(Traj.FarPbr), base), lowest);
  const double top = apex - 10.0;
  // Each bar spans from apex - 10 to its end - 8. Example: apex 100 and nearEnd 150 give a bar at
  // y 90 with height 52.
  const double nearHeight = nearEnd - apex + 2.0, farHeight = farEnd - apex + 2.0;
  // Far-ranges mode draws two bars of the far height on either side of cx; otherwise the left bar
  // ends at the near PBR and the 12-wide right bar at the far PBR.
  if (PanelState.LHS1 == 1) {
    bars.push_back({cx, top, 10, farHeight});
    bars.push_back({cx - 10, top, 10, farHeight});
  } else {
    bars.push_back({cx - 10, top, 10, nearHeight});
    bars.push_back({cx, top, 12, farHeight});
  }
  return bars;
}

std::string CardLeftLabel(int i) {
  // A mark with no near intercept has no left label in either mode; LHS modes other than 0 and 1
  // fall through to an empty label.
  if (!ReticleMarkLabelled(i) || NearOf(i) <= 0.0f) return "";
  if (PanelState.LHS1 == 0) {
    const double v = static_cast<double>(NearOf(i)) * UnitFactors.RangeUnit;
    // Values of 9.9 or less get one more decimal. Example: with no extra decimals, 8.5 prints as
    // "8.5" and 120 as "120".
    return Wrapped(i, Fixed(v, v > 9.9 ? Ed() : Ed() + 1));
  }
  // far ranges on the left: a mark met only on the near side has none to show
  if (PanelState.LHS1 == 1 && FarOf(i) > 0.0f)
    return Wrapped(i, Fixed(static_cast<double>(FarOf(i)) * UnitFactors.RangeUnit, Ed()));
  return "";
}

std::string CardRightLabel(int i) {
  if (!ReticleMarkLabelled(i) || FarOf(i) <= 0.0f) return "";
  return Wrapped(i, Fixed(static_cast<double>(FarOf(i)) * UnitFactors.RangeUnit, Ed()));
}

// ---- Wind-drift traces ----

std::vector<int> CardWindSpeeds(int64_t windEntry) {
  // The default gives 4, 8, 12, 16. Every entry yields at least one speed, so NearTraces can
  // always take speeds.back().
  int first = 4, last = 16, step = 4;
  switch (windEntry) {
    case 0: case 4: first = 2, last = 14, step = 2; break;
    case 1: case 2: first = 2, last = 18, step = 2; break;
    case 3: first = 1, last = 7, step = 1; break;
    default: break;
  }
  std::vector<int> speeds;
  for (int w = first; w <= last; w += step) speeds.push_back(w);
  return speeds;
}

namespace {

// A point of the trace of the current wind at range r.
CardPoint TracePoint(double cx, float r) {
  const double k = AnglePixels();
  // The x position moves left of cx by the drift in MoA, and the y position moves above the centre
  // row by the trajectory angle, both at the same scale.
  return {cx - PoIToMoA(r, WindDriftAt(r)) * k, CentreRow() - AngleAt(r) * k};
}

double DistanceFrom(const CardPoint& p, const CardPoint& centre) {
  return std::hypot(p.x - centre.x, p.y - centre.y);
}

void UseWind(int w) {
  // The speed is given in the display wind unit and is stored divided by its factor. Recomputing
  // the drift tables is what makes TracePoint see the new wind.
  Cond.WS = static_cast<float>(w / static_cast<double>(UnitFactors.WindUnit));
  ComputeWindDrift();
}

// The near traces, from the last mark's near range in 0.1-yard steps up to the peak;
// returns the last speed drawn (the speed whose trace first leaves the circle).
int NearTraces(double cx, const std::vector<int>& speeds, CardWindTraces& traces) {
  const CardPoint centre{cx, CentreRow()};
  // Tracing starts a quarter yard past the last mark's near range; the caller has already checked
  // that a mark exists.
  const float lastRange = NearOf(CardLastMark()) + 0.25f;
  for (int w : speeds) {
    // Each speed starts a fresh polyline, so no segment joins one speed's trace to the next.
    UseWind(w);
    CardPoint prev = TracePoint(cx, lastRange);
    for (int step = 0;; ++step) {
      // The range comes from the step count rather than a running sum, so float rounding does not
      // build up over thousands of 0.1-yard steps.
      const float r = static_cast<float>(lastRange + 0.1 * step);
      // Written as a negated test so that a NaN range also stops the loop.
      if (!(r < Traj.MoaPeakRange)) break;
      const CardPoint q = TracePoint(cx, r);
      // The first speed to leave the circle ends all near tracing; that speed caps the far traces.
      if (DistanceFrom(q, centre) > NearTraceRadius) return w;
      traces.nearLines.push_back({q, prev});
      prev = q;
    }
  }
  return speeds.back();
}

CardPoint Rounded(const CardPoint& p) { return {std::nearbyint(p.x), std::nearbyint(p.y)}; }

// The first point of the trace between ranges inside (within the far circle) and
// outside (on or beyond it) that lies on or just beyond the circle, to a hundredth of
// a yard.
CardPoint CircleCrossing(double cx, float inside, float outside, const CardPoint& centre) {
  // This is a bisection that stops after 24 halvings or once the gap is a hundredth of a yard.
  // Example: a 1-yard gap needs 7 halvings (1/128 < 0.01).
  for (int step = 0; step < 24 && outside - inside > 0.01f; ++step) {
    const float middle = (inside + outside) / 2.0f;
    if (DistanceFrom(TracePoint(cx, middle), centre) >= FarTraceRadius) {
      outside = middle;
    } else {
      inside = middle;
    }
  }
  // The outer end is returned, so the point lies on or just beyond the circle, never inside it.
  return TracePoint(cx, outside);
}

void FarTraces(double cx, const std::vector<int>& speeds, int lastWind, CardWindTraces& traces) {
  const CardPoint centre{cx, CentreRow()};
  int counter = 1;
  for (int w : speeds) {
    // Speeds above the one that ended the near traces are not drawn on the far side either.
    if (w > lastWind) break;
    UseWind(w);
    CardPoint prev = TracePoint(cx, Traj.MoaPeakRange);
    CardPoint last = prev;
    bool ended = false;
    float prevRange = Traj.MoaPeakRange;
    // Whole-yard steps start at the rounded peak range, which may lie up to half a yard before it,
    // and run to the last valid range.
    for (int64_t i = static_cast<int64_t>(std::nearbyint(Traj.MoaPeakRange)); i <= Traj.MaxValidRange; ++i) {
      CardPoint q = TracePoint(cx, static_cast<float>(i));
      if (DistanceFrom(q, centre) >= FarTraceRadius) {
        // a yard can carry the trace a few pixels past the circle: its end is put on it
        q = CircleCrossing(cx, prevRange, static_cast<float>(i), centre);
        ended = true;
      }
      // Segment ends are rounded to whole pixels.
      traces.farLines.push_back({Rounded(q), Rounded(prev)});
      last = q;
      if (ended) break;
      prev = q;
      prevRange = static_cast<float>(i);
    }
    // Only traces that finish below the centre row are counted; of those, the 1st, 3rd, 5th and so
    // on get a speed label if they reached the circle.
    if (last.y > CentreRow()) {
      // a trace that never reaches the circle has no end of its own to number
      if (counter % 2 == 1 && ended) traces.labels.push_back({last, std::to_string(w)});
      ++counter;
    }
  }
}

void DrawTraces(double cx, int64_t windEntry, CardWindTraces& traces) {
  // A wind factor that is not positive would make UseWind divide by zero or flip its sign, so
  // nothing is drawn and drawn stays false.
  if (!(UnitFactors.WindUnit > 0.0f) || AnglePixels() == 0.0) return;
  const std::vector<int> speeds = CardWindSpeeds(windEntry);
  // A full crosswind is set, matching the caption's "@ 90°".
  Cond.WA = 90;
  // The near pass must run first, because its result limits which speeds the far pass draws.
  const int lastWind = NearTraces(cx, speeds, traces);
  FarTraces(cx, speeds, lastWind, traces);
  traces.drawn = true;
}

}  // namespace

CardWindTraces ComputeCardWindTraces(double cx, int64_t windEntry, const std::string& windUnit) {
  CardWindTraces traces;
  // Traces are made only in wind-drift mode and only when the reticle has a mark; otherwise an
  // empty, undrawn set is returned.
  if (PanelState.LHS1 != 2 || CardLastMark() < 0) return traces;
  // Mark 0's dot value must exceed the trajectory angle at the peak range.
  if (!(Reticle.DotArray[0] > AngleAt(Traj.MoaPeakRange))) return traces;
  traces.caption = windUnit + " @ 90°";
  // The setup's wind is saved here because UseWind overwrites Cond.WS and DrawTraces sets Cond.WA.
  const float ws = Cond.WS;
  const int64_t wa = Cond.WA;
  DrawTraces(cx, windEntry, traces);
  // the card leaves the wind and the drift arrays as the setup has them
  Cond.WS = ws;
  Cond.WA = wa;
  ComputeWindDrift();
  return traces;
}

// ---- Data block ----

std::vector<CardDataLine> CardDataBlock(const RangeCardTexts& t) {
  std::vector<CardDataLine> lines;
  const double range = UnitFactors.RangeUnit;
  // Example offsets: the name is at -35 and the projectile line at -10; the first caption is at
  // 27, or at 52 after the extra row.
  int offset = -35;
  lines.push_back({offset, CardLargeFont, true, CardProjectileName(), "", CardBlack});
  offset += 25;
  lines.push_back({offset, CardSmallFont, true, CardProjectileLine(t), "", CardBlack});
  offset += 25 + 12;
  // With PBR detail off, or the FFP scope mode that skips the two magnification lines, the
  // captions move down one row.
  if (DisplayOptions.ShowLabelPBR1 == 0 || Setup.ScopeMode == 1) offset += 25;
  const auto add = [&](const std::string& caption, const std::string& value, int64_t colour = CardBlack) {
    lines.push_back({offset, CardLargeFont, false, caption, value, colour});
    offset += 25;
  };
  add("Muzzle Velocity :", t.mv + " " + t.mvUnit);
  add("Sight Height :", t.sh + " " + t.shUnit);
  if (Traj.NearZeroRange == Traj.FarZeroRange) {
    // A single zero prints with one decimal; two zeros print as whole numbers.
    add("Single Zero :", Fixed(Traj.NearZeroRange * range, 1) + " " + t.rangeUnit);
  } else {
    add("Zero Ranges :", Fixed(Traj.NearZeroRange * range, 0) + " & " + Fixed(Traj.FarZeroRange * range, 0) + " " +
                             t.rangeUnit);
  }
  static const char* const ScopeTypes[] = {"SFP", "FFP", "Fixed Mag"};
  // A scope mode outside 0..2 prints an empty value instead of indexing past the three names.
  add("Scope Type :", Setup.ScopeMode >= 0 && Setup.ScopeMode <= 2 ? ScopeTypes[Setup.ScopeMode] : "");
  if (Setup.ScopeMode != 1) {
    add("Set Mag :", t.setMag);
    add("Calibration Mag :", t.calMag);
  }
  if (DisplayOptions.ShowLabelPBR1 != 0) {
    add("C-C Impact Zone :", Fixed(static_cast<double>(Setup.IZ) * UnitFactors.ImpactZoneUnit, Ed() + 1) + " " + t.izUnit,
        CardDarkGreen);
    // With no impact zone there is no point-blank range to print.
    const std::string pbr = Setup.IZ == 0.0f ? "None"
                                             : Fixed(Traj.NearPbr * range, 1) + " - " + Fixed(Traj.FarPbr * range, 0) +
                                                   " " + t.rangeUnit;
    add("Near/Far PBR :", pbr, CardDarkGreen);
  }
  return lines;
}

// ---- Intercept columns ----

namespace {

// Example: sight-height entry 0 gives 2 decimals, 1 gives 1 and 2 gives 0.
int64_t LengthDecimals(const RangeCardTexts& t) { return 2 - t.shEntry; }

int64_t OptionDecimals(int64_t option, const RangeCardTexts& t) {
  switch (option) {
    case 1: case 2: case 3: return LengthDecimals(t);
    case 4: return Ed();
    case 5: return t.mvEntry == 2 ? 3 : 1;
    case 6: return CardMomentumDecimals();
    case 7: return 2;
    case 8: return 3;
    default: return 0;
  }
}

// The option numbers match CardInterceptHeading and the menu's option values: 1 PoI, 2 MoA, 3 Mil,
// 4 click, 5 velocity, 6 momentum, 7 energy and 8 elapsed time.
double OptionValue(int64_t option, float r) {
  const UnitFactorsState& f = UnitFactors;
  switch (option) {
    case 1: return static_cast<double>(PoIAt(r)) * f.LengthUnit;
    case 2: return AngleAt(r);
    case 3: return DropToMil(r, PoIAt(r));
    // The click count is negated before display.
    case 4: return -static_cast<double>(ClicksAt(1, r, PoIAt(r)));
    case 5: return static_cast<double>(VelocityAt(r)) * f.VelocityUnit;
    case 6: return PlotValue(17, 0, r * f.RangeUnit);
    case 7: return static_cast<double>(EnergyFtLbf(VelocityAt(r), Setup.WT)) * f.EnergyUnit;
    case 8: return TimeAt(r);
    default: return 0.0;
  }
}

bool AngleOption(int64_t option) { return option >= 2 && option <= 4; }

// The zero mark's values are written as nought whatever the trajectory gives there.
std::string ZeroMarkText(int i, int64_t option, const std::string& text, const RangeCardTexts& t) {
  // The zero rule applies only to the four point-of-impact options, and only at marks whose dot
  // value is within 0.05 of zero.
  if (option >= 5 || std::fabs(Reticle.DotArray[i]) >= 0.05f) return text;
  // The leading space lines the nought up with the other positive values, which CardInterceptLeft
  // pads the same way.
  return " " + (option == 4 ? std::string("0") : Fixed(0.0, LengthDecimals(t)));
}

}  // namespace

bool CardMarkGetsValue(int i) {
  // A mark gets a value only if it lies in the table, is not marked -99 or below, and has a far
  // intercept. Secondary marks also need the extra-dots display on.
  if (!InTable(i) || Reticle.DotArray[i] <= -99.0f || FarOf(i) <= 0.0f) return false;
  return Reticle.OffsetArray[i] == 0 || DisplayOptions.ShowNDots != 0;
}

std::string CardInterceptRight(int i, const RangeCardTexts& t) {
  const int64_t option = PanelState.RangeCardOption;
  if (option <= 0 || option > 8 || !CardMarkGetsValue(i)) return "";
  return ZeroMarkText(i, option, Fixed(OptionValue(option, FarOf(i)), OptionDecimals(option, t)), t);
}

std::string CardInterceptLeft(int i, const RangeCardTexts& t) {
  const int64_t option = PanelState.RangeCardOption;
  const int64_t lhs = PanelState.LHS1;
  // Only the near and far LHS modes have a left column; wind-drift and blank modes leave it empty.
  if (option <= 0 || option > 8 || (lhs != 0 && lhs != 1) || !CardMarkGetsValue(i)) return "";
  float r = FarOf(i);
  // The angle options read the far range on both columns; the other options read the near range in
  // near mode.
  if (lhs == 0 && !AngleOption(option)) {
    // a mark the trajectory never meets on the near side has no near value
    if (NearOf(i) <= 0.0f) return "";
    r = NearOf(i);
  }
  std::string text = Fixed(OptionValue(option, r), OptionDecimals(option, t));
  // Non-negative numbers get a leading space so their digits align with negative values' minus
  // sign; a text without digits is left alone.
  if (ParseReal(text) >= 0.0 && text.find_first_of("0123456789") != std::string::npos) text = " " + text;
  return ZeroMarkText(i, option, text, t);
}

CardHeading CardInterceptHeading(int64_t option, const RangeCardTexts& t) {
  switch (option) {
    case 1: return {"PoI", t.shUnit};
    case 2: return {"MoA", ""};
    case 3: return {"Mil", ""};
    case 4: return {"Click", ""};
    case 5: return {"Velocity", t.mvUnit};
    case 6: return {"Momentum", CardMomentumUnit()};
    case 7: return {"Energy", t.energyUnit};
    case 8: return {"Elapsed", "Sec."};
    default: return {};
  }
}
