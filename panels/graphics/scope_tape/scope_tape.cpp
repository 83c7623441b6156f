/*
 * Builds the scope tape's data: a table of click counts per whole range unit, a reference,
 * geometry, colours, click numbers, captions and the range labels. FillTapeClicks fills the shared
 * TapeClicks table, which every label walk and TapeClicksEntry read. Labels carry positions in
 * clicks relative to c0, the clicks at the rounded peak range, or relative to K on the second
 * turn. TapeX turns those positions into pixel x. TapeLabels combines the near, far and
 * second-turn walks, each of which steps through the table and keeps a candidate only when the
 * clicks change and it stands clear of the previous label.
 */
#include "panels/graphics/scope_tape/scope_tape.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/accessors.h"
#include "engine/scope.h"
#include "engine/state.h"
#include "engine/trajectory.h"
#include "engine/units.h"
#include "platform/base/text.h"

// A last value of -1 marks the table empty; Filled rejects every index until a fill succeeds.
TapeClicksTable TapeClicks;

namespace {

constexpr int64_t LargestStep = 25;
constexpr const char* ClickUnitNames[] = {"c/MoA", "MoA/c", "c/Mil", "Mil/c"};

// A value as the tape's texts round it: written with `decimals` decimals and read back.
double Rounded(double value, int decimals) { return ParseReal(FormatReal(value, decimals)); }

double TapeUnit() { return static_cast<double>(UnitFactors.TapeRangeUnit); }

// An index counts only within 0..last and inside the array.
bool Filled(const TapeClicksTable& t, int64_t r) { return r >= 0 && r <= t.last && r < TapeClicksSize; }

// Rounds towards minus infinity for negative values too: (-10, 4) gives rem -2 and result -12,
// while (10, 4) gives 8.
int64_t FloorToMultiple(int64_t value, int64_t step) {
  const int64_t rem = value % step;
  return rem < 0 ? value - rem - step : value - rem;
}

// (10, 4) gives floor 8, which differs from 10, so the result is 12; exact multiples are returned
// unchanged.
int64_t CeilToMultiple(int64_t value, int64_t step) {
  const int64_t floor = FloorToMultiple(value, step);
  return floor == value ? value : floor + step;
}

// Whether a label at clicks c stands far enough from the last one (widths x factor).
bool ClearOf(double c, double last, double width, double pitch, double factor) {
  // Converts the pixel width to clicks through the pitch. Example: width 30 px, pitch 10 px per
  // click and factor 1.2 need a gap of at least 3.6 clicks.
  return std::fabs(c - last) >= factor * width / pitch;
}

double WidthOf(const TapeWalkInput& in, int64_t range) {
  // Without a measuring function the width is 0, so ClearOf passes every candidate.
  return in.labelWidth ? in.labelWidth(std::to_string(range)) : 0.0;
}

}  // namespace

double TapeClicksAt(double range) {
  const double unit = TapeUnit();
  // The range is in the tape unit and is divided back into yards; a zero factor or a non-finite
  // range yields 0 clicks.
  if (unit == 0.0 || !std::isfinite(range)) return 0.0;
  const float yards = static_cast<float>(range / unit);
  return ClicksAt(0, yards, PoIAt(yards));
}

void FillTapeClicks() {
  // The table is marked empty first, so an early return leaves it unusable rather than stale.
  TapeClicks.last = -1;
  if (Traj.MaxValidRange <= 0 || TapeUnit() <= 0.0) return;
  // The table runs LargestStep + 1 units past the largest valid range, so walks can still read r +
  // step near the end. Example: 600 units gives entries 0..626, capped by the array size.
  const double reach = std::floor(static_cast<double>(Traj.MaxValidRange) * TapeUnit()) + LargestStep + 1;
  const int last = static_cast<int>(std::min<double>(reach, TapeClicksSize - 1));
  // Entries are rounded to two decimals through text, as the tape's numbers would show them.
  for (int r = 0; r <= last; ++r) TapeClicks.clicks[r] = static_cast<float>(Rounded(TapeClicksAt(r), 2));
  TapeClicks.last = last;
}

bool TapeClicksEntry(const TapeClicksTable& table, int64_t r, double& clicks) {
  if (!Filled(table, r)) return false;
  clicks = table.clicks[r];
  return true;
}

TapeReference TapeReferenceFromState() {
  TapeReference ref;
  // r0 is the peak range rounded to whole tape units, and c0 is its clicks rounded to one decimal.
  // The far zero's clicks are left unrounded.
  ref.r0 = static_cast<int64_t>(Rounded(static_cast<double>(Traj.MoaPeakRange) * TapeUnit(), 0));
  ref.c0 = Rounded(TapeClicksAt(static_cast<double>(ref.r0)), 1);
  ref.zero = TapeClicksAt(static_cast<double>(Traj.FarZeroRange) * TapeUnit());
  return ref;
}

TapeGeometry TapeGeometryFromState() {
  TapeGeometry g;
  // Width is the tape length (pi x diameter) plus one inch, and height is the tape height plus one
  // inch, both in pixels. The strip's bottom edge lies half an inch above the canvas bottom.
  g.width = (std::numbers::pi * Setup.ST_DIA + 1.0) * TapePixelsPerInch;
  g.height = (Setup.ST_HEIGHT + 1.0) * TapePixelsPerInch;
  g.stripBottom = (Setup.ST_HEIGHT + 0.5) * TapePixelsPerInch;
  // the field keeps 16..120 clicks; a damaged setup never divides by 0
  const int64_t cpr = std::max<int64_t>(Setup.ST_CPR, 1);
  // The pitch spreads one revolution over the width less one inch, which is the circumference in
  // pixels.
  g.pitch = (g.width - TapePixelsPerInch) / static_cast<double>(cpr);
  g.reverse = Setup.StateReverseST != 0;
  return g;
}

double TapeX(const TapeGeometry& g, double position) {
  // Reversed tapes count positions from the left margin; otherwise positions count leftwards from
  // the right margin.
  return g.reverse ? TapeMargin + position * g.pitch : g.width - TapeMargin - position * g.pitch;
}

TapeColours TapeColoursOf(bool mono, bool tint, int64_t tintColour) {
  TapeColours c;
  // Tint replaces only the strip colour; mono turns the near labels, second-turn labels and zero
  // marks black.
  if (tint) c.strip = tintColour;
  if (mono) c.nearLabels = c.secondTurn = c.zero = 0x000000;
  return c;
}

int64_t TapeNumberStep(int64_t clickUnitEntry, int64_t clicksPerRev) {
  const bool moa = clickUnitEntry == 0 || clickUnitEntry == 1;
  // MoA click units number every 4 clicks and mil units every 5; above 80 clicks per revolution
  // the step doubles.
  if (moa) return clicksPerRev > 80 ? 8 : 4;
  return clicksPerRev > 80 ? 10 : 5;
}

std::vector<TapeClickNumber> TapeTopNumbers(int64_t clickUnitEntry, int64_t clicksPerRev) {
  std::vector<TapeClickNumber> numbers;
  const int64_t k = TapeNumberStep(clickUnitEntry, clicksPerRev);
  // Example: 100 clicks in MoA units give 0, 8, ..., 96, each at its own click position.
  for (int64_t i = 0; i <= clicksPerRev; i += k) numbers.push_back({i, static_cast<double>(i)});
  return numbers;
}

std::vector<TapeClickNumber> TapeBottomNumbers(int64_t clickUnitEntry, int64_t clicksPerRev, const TapeReference& ref) {
  // If the far zero lies beyond one revolution past c0, the bottom row repeats the top row.
  if (!(static_cast<double>(clicksPerRev) + ref.c0 > ref.zero)) return TapeTopNumbers(clickUnitEntry, clicksPerRev);
  std::vector<TapeClickNumber> numbers;
  const int64_t k = TapeNumberStep(clickUnitEntry, clicksPerRev);
  const double offset = ref.zero - ref.c0;
  // Starting at a multiple of k below -cpr keeps every number a multiple of k. Example: cpr 100, k
  // 8, c0 10, zero 60 gives offset 50; numbers -48..48 land at positions 2..98.
  for (int64_t i = FloorToMultiple(-clicksPerRev, k); i <= clicksPerRev; i += k) {
    if (i < -clicksPerRev) continue;
    const double p = static_cast<double>(i) + offset;
    if (p >= 0.0 && p <= static_cast<double>(clicksPerRev)) numbers.push_back({i, p});
  }
  return numbers;
}

TapeTexts TapeTextsFromState() {
  TapeTexts t;
  // An unknown unit index leaves the default label in place.
  const UnitEntry* range = UnitEntryAt(TapeRangeUnits, UnitCount(TapeRangeUnits), Setup.StateST_RANGE);
  const UnitEntry* length = UnitEntryAt(TapeLengthUnits, UnitCount(TapeLengthUnits), Setup.StateST_INCH);
  if (range != nullptr) t.rangeUnit = range->label;
  if (length != nullptr) t.lengthUnit = length->label;
  t.clickUnitEntry = Setup.StateCPMOA;
  if (Setup.StateCPMOA >= 0 && Setup.StateCPMOA < 4) t.clickUnit = ClickUnitNames[Setup.StateCPMOA];
  // CPMOA is shown in the selected click unit. Example: 4 with entry 1 gives 0.250 MoA per click;
  // the zero guards keep entries 1 and 3 at 0.
  const double perMoa = Setup.CPMOA;
  double shown = perMoa;
  switch (Setup.StateCPMOA) {
    case 1: shown = perMoa != 0.0 ? 1.0 / perMoa : 0.0; break;
    case 2: shown = perMoa * kMoaPerMil; break;
    case 3: shown = perMoa != 0.0 ? 1.0 / (perMoa * kMoaPerMil) : 0.0; break;
    default: break;
  }
  t.clickSize = FormatReal(shown, 3);
  return t;
}

std::vector<std::string> TapeCaptions(const TapeTexts& texts) {
  const double unit = UnitFactors.TapeLengthUnit;
  // Caption decimals follow the length unit: 1 for cm, 0 for mm, 2 otherwise.
  const int d = texts.lengthUnit == "cm" ? 1 : texts.lengthUnit == "mm" ? 0 : 2;
  const double dia = Setup.ST_DIA, high = Setup.ST_HEIGHT;
  const double range = TapeUnit();
  const std::string& u = texts.lengthUnit;
  std::vector<std::string> captions;
  // Four captions are built in this order; the panel places them by index.
  captions.push_back(std::to_string(Setup.ST_CPR) + " Clicks x " + std::to_string(Setup.ST_TURNS) + " Turn" +
                     (Setup.ST_TURNS == 1 ? "" : "s") + ", Ranges: " + texts.rangeUnit +
                     ", Click Size: " + texts.clickSize + " " + texts.clickUnit);
  captions.push_back("Zero Ranges: Near: " + FormatReal(Traj.NearZeroRange * range, 1) +
                     ", Far: " + FormatReal(Traj.FarZeroRange * range, 1) + " " + texts.rangeUnit);
  captions.push_back(FormatReal(std::numbers::pi * dia * unit, d) + " " + u + " long (" + FormatReal(dia * unit, d) +
                     " " + u + " Diameter) x " + FormatReal(high * unit, d) + " " + u + " high");
  captions.push_back("(Surrounding frame : " + FormatReal((std::numbers::pi * dia + 1.0) * unit, d) + " x " +
                     FormatReal((high + 1.0) * unit, d) + " " + u + ")");
  return captions;
}

// ---- Range labels ----

int TapeLabelFontSize(int64_t turns, double tapeHeight) {
  // The column comes from the tape height in inches and the row from the turns. Example: one turn
  // at 0.5 inch gives 20. Other turn counts give 0, meaning no labels.
  const int column = tapeHeight < 0.35 ? 0 : tapeHeight < 0.7 ? 1 : 2;
  static constexpr int Sizes[2][3] = {{16, 20, 24}, {12, 18, 24}};
  if (turns != 1 && turns != 2) return 0;
  return Sizes[turns - 1][column];
}

int TapeBandTop(int64_t turns, double h, int band, int th) {
  const double p = TapePixelsPerInch;
  double y = 0.0;
  if (turns == 1) {
    // On one turn the far band sits a third of (h - 0.25) below the top edge, and the near band
    // sits the same distance up from h, raised by one text height.
    y = band == TapeFarBand ? ((h - 0.25) / 3.0 + 0.5) * p : (h - (h - 0.25) / 3.0 + 0.5) * p - th;
  } else {
    switch (band) {
      // On two turns the second-turn, far and near bands sit at a quarter, a half and three
      // quarters of the height, each raised by part of th.
      case TapeSecondBand: y = (h / 4.0 + 0.5) * p - 2.0 * th / 3.0; break;
      case TapeFarBand: y = (h / 2.0 + 0.5) * p - th / 2.0; break;
      default: y = (3.0 * h / 4.0 + 0.5) * p - th / 3.0; break;
    }
  }
  return static_cast<int>(std::nearbyint(y));
}

std::vector<TapeLabel> TapeNearWalk(const TapeClicksTable& table, const TapeWalkInput& in) {
  std::vector<TapeLabel> labels;
  // Near ranges are walked towards the muzzle, in steps of 1 unit up to a peak of 50 and of 2
  // beyond. The start is the peak range floored to that step.
  const int64_t step = in.ref.r0 <= 50 ? 1 : 2;
  int64_t r = FloorToMultiple(in.ref.r0, step);
  // Starting last at the peak's own clicks makes the first near label keep clear of the peak
  // label.
  double last = 0.0;
  if (!TapeClicksEntry(table, r, last)) return labels;
  const double cpr = static_cast<double>(in.clicksPerRev);
  for (; r > 1; r -= step) {
    double c = 0.0, below = 0.0;
    if (!TapeClicksEntry(table, r, c) || !TapeClicksEntry(table, r - step, below)) break;
    if (!(below > c)) continue;  // only where the clicks still grow towards the muzzle
    // The walk stops once a label would fall within two clicks of the strip's end.
    if (c - in.ref.c0 >= cpr - 2.0) break;
    if (ClearOf(c, last, WidthOf(in, r), in.pitch, 1.2)) {
      labels.push_back({r, c - in.ref.c0, TapeNearBand});
      last = c;
    }
  }
  return labels;
}

std::vector<TapeLabel> TapeFarWalk(const TapeClicksTable& table, const TapeWalkInput& in, int band) {
  std::vector<TapeLabel> labels;
  // A step below 1 is raised to 1 so the walk always advances.
  const int64_t step = std::max<int64_t>(in.step, 1);
  const double cpr = static_cast<double>(in.clicksPerRev);
  double last = 0.0;
  for (int64_t r = CeilToMultiple(in.ref.r0, step); static_cast<double>(r) < in.maxRange; r += step) {
    double c = 0.0, below = 0.0, above = 0.0;
    if (!TapeClicksEntry(table, r, c)) break;
    // Labels past cpr - 1 would run off the first revolution, so the walk stops there.
    if (c - in.ref.c0 > cpr - 1.0) break;
    if (!TapeClicksEntry(table, r - step, below) || !TapeClicksEntry(table, r + step, above)) break;
    // A far label needs clicks that rose since the previous step and that differ from the next
    // step. The first one needs no spacing test, and later ones need 1.05 widths of gap.
    if (c > below && c != above && (labels.empty() || ClearOf(c, last, WidthOf(in, r), in.pitch, 1.05))) {
      labels.push_back({r, c - in.ref.c0, band});
      last = c;
    }
  }
  return labels;
}

int64_t FindTapeRangeForClicks(const TapeClicksTable& table, const TapeWalkInput& in, int64_t clicks) {
  // Moves up from the peak range until the next entry reaches the wanted clicks, or until i
  // reaches two thirds of the maximum range.
  int64_t i = static_cast<int64_t>(std::trunc(in.peakRange));
  const double limit = 2.0 / 3.0 * in.maxRange;
  double next = 0.0;
  while (TapeClicksEntry(table, i + 1, next) && next < static_cast<double>(clicks) && static_cast<double>(i) < limit)
    ++i;
  // a search that ran out of filled entries ends at the last one
  return Filled(table, i + 1) ? i + 1 : i;
}

std::vector<TapeLabel> TapeSecondTurnWalk(const TapeClicksTable& table, const TapeWalkInput& in) {
  std::vector<TapeLabel> labels;
  const int64_t step = std::max<int64_t>(in.step, 1);
  const double cpr = static_cast<double>(in.clicksPerRev);
  // The target is the rounded clicks at the end of the first revolution past c0; r1 is the first
  // range that reaches it.
  const int64_t r1 =
      FindTapeRangeForClicks(table, in, static_cast<int64_t>(std::nearbyint(cpr + in.ref.c0)));
  double atR1 = 0.0;
  if (!TapeClicksEntry(table, r1, atR1)) return labels;
  // K, the rounded clicks at r1, is the second turn's origin, so positions restart near 0.
  const double k = std::nearbyint(atR1);
  double last = 0.0;  // the first candidate is tested against K itself
  for (int64_t r = CeilToMultiple(r1, step); static_cast<double>(r) < in.maxRange; r += step) {
    double c = 0.0, above = 0.0;
    if (!TapeClicksEntry(table, r, c)) break;
    // The walk stops when a position passes cpr - 1, the end of the second revolution.
    if (c - k > cpr - 1.0) break;
    if (!TapeClicksEntry(table, r + step, above)) break;
    const bool clear = labels.empty() ? ClearOf(k, 0.0, WidthOf(in, r), in.pitch, 1.0)
                                      : ClearOf(c, last, WidthOf(in, r), in.pitch, 1.0);
    // Unlike the far walk, no rise over the previous step is required here; only a change at the
    // next step and the spacing.
    if (c != above && clear) {
      labels.push_back({r, c - k, TapeSecondBand});
      last = c;
    }
  }
  return labels;
}

std::vector<TapeLabel> TapeLabels(const TapeClicksTable& table, const TapeWalkInput& in, int64_t turns) {
  std::vector<TapeLabel> labels;
  auto append = [&labels](const std::vector<TapeLabel>& more) { labels.insert(labels.end(), more.begin(), more.end()); };
  // The peak label sits at position 0, because positions are measured from c0.
  const TapeLabel peak{in.ref.r0, 0.0, TapeNearBand};
  // One turn lists the peak, then the near walk, then the far walk. Two turns list the second-turn
  // and far walks before the peak and the near walk. Other turn counts yield no labels.
  if (turns == 1) {
    labels.push_back(peak);
    append(TapeNearWalk(table, in));
    append(TapeFarWalk(table, in, TapeFarBand));
  } else if (turns == 2) {
    append(TapeSecondTurnWalk(table, in));
    append(TapeFarWalk(table, in, TapeFarBand));
    labels.push_back(peak);
    append(TapeNearWalk(table, in));
  }
  return labels;
}

PanelMenu ScopeTapeMenu() {
  PanelMenu m;
  AddMenuTitleEntry(m, "Scope Tape:");
  AddMenuSeparatorEntry(m);
  // Item ids 122 and 123 are what a selection of this popup reports.
  AddMenuItemEntry(m, 122, "Print Image");
  AddMenuItemEntry(m, 123, "Save Image");
  return m;
}

TapePrintSize ScopeTapePrintSize(int imageWidth, int imageHeight) {
  TapePrintSize size;
  // An empty image gets the default size.
  if (imageWidth < 1 || imageHeight < 1) return size;
  // The width matches the surrounding frame in inches. Example: a 1-inch diameter gives 4.14
  // inches, and a 1000 x 200 image then prints 0.83 inch high.
  size.width = std::numbers::pi * Setup.ST_DIA + 1.0;
  size.height = size.width / (static_cast<double>(imageWidth) / imageHeight);
  return size;
}
