/*
 * Builds the Rangefinder table, labels, texts and popup from the shared records without drawing
 * anything. BuildRangefinderTable collects every defined mark in slot order and finds the first
 * visible row and the datum row. It then gives each row the range at which the target fills its
 * span from the datum, using RangeFromSubtension, Cond.TargetSize and the range unit factor. The
 * row predicates and RangefinderLabel read DisplayOptions and PanelState each time they are
 * called.
 */
#include "panels/graphics/rangefinder/rangefinder.h"

#include <algorithm>
#include <cmath>

#include "data/options.h"
#include "data/reticle_library.h"
#include "engine/reticle_config.h"
#include "engine/state.h"
#include "engine/units.h"
#include "platform/base/text.h"

namespace {

constexpr double MoaInchesPerYard = 95.49296596425384;  // 300 / pi: MoA x yd of one inch
constexpr int DatumLimit = 40;  // the datum is looked for up to mark 40

// A slot counts as defined when its DotArray value is above kEmptyMark.
bool Defined(int j) { return Reticle.DotArray[j] > kEmptyMark; }

}  // namespace

float RangeFromSubtension(double span, double size) {
  // A zero span (the datum row itself) or a zero CMAG gives 0 instead of a division by zero.
  if (span == 0.0 || Setup.CMAG == 0.0f) return 0.0f;
  const double range = MoaInchesPerYard * size * Setup.MAG / Setup.CMAG / span;
  // A result that is infinite or NaN is reported as 0.
  if (!std::isfinite(range)) return 0.0f;
  // Marks below the datum have negative spans, and fabs reports their range as positive. For
  // example, size 3.6, MAG equal to CMAG and span 2 give about 95.49 x 3.6 / 2, roughly 171.9 yd.
  return std::fabs(static_cast<float>(range));
}

RangefinderTable BuildRangefinderTable() {
  RangefinderTable t;
  for (int j = 0; j < kReticleSlots; ++j) {
    if (!Defined(j)) continue;
    RangefinderRow row;
    row.mark = j;
    row.dot = Reticle.DotArray[j];
    row.kind = Reticle.OffsetArray[j];
    t.rows.push_back(row);
  }
  if (t.rows.empty()) return t;
  // Rows with a negative kind are invisible. When every row is invisible, first stays 0.
  const auto visible = std::find_if(t.rows.begin(), t.rows.end(), [](const RangefinderRow& r) { return r.kind >= 0; });
  t.first = visible == t.rows.end() ? 0 : static_cast<int>(visible - t.rows.begin());
  t.datum = t.first;
  // The datum is the last row from first on whose mark is at most DatumLimit, or first if none
  // qualifies. For visible marks 3, 20 and 41, it is the row of mark 20.
  for (int i = t.first; i < static_cast<int>(t.rows.size()); ++i)
    if (t.rows[i].mark <= DatumLimit) t.datum = i;
  const double datumDot = t.rows[t.datum].dot;
  for (RangefinderRow& row : t.rows)
    row.range = RangeFromSubtension(row.dot - datumDot, Cond.TargetSize) * UnitFactors.RangeUnit;
  return t;
}

bool RangefinderRowLabelled(const RangefinderRow& row) { return row.kind == 0 || DisplayOptions.ShowNDots != 0; }

bool RangefinderRowIndicated(const RangefinderRow& row) { return row.kind == 0 || DisplayOptions.ShowNDots == 1; }

std::string RangefinderLabel(const RangefinderRow& row) {
  // Ranges under 10 get one extra decimal, and the total is clamped to 0..30. For example,
  // ExtraDecimals 1 and range 8.25 give two decimals.
  const int64_t decimals = PanelState.ExtraDecimals + (row.range < 10.0 ? 1 : 0);
  const std::string text = FormatReal(row.range, static_cast<int>(std::clamp<int64_t>(decimals, 0, 30)));
  return row.kind == 2 ? "(" + text + ")" : text;
}

std::string RangefinderScopeLine(const std::string& setMag, const std::string& calMag) {
  switch (Setup.ScopeMode) {
    // FFP scopes show N/A for both magnifications and ignore the given texts.
    case 1: return "Scope Type: FFP, Set Mag: N/A, Cal Mag: N/A";
    case 2: return "Scope Type: Fixed, Set Mag: " + setMag + ", Cal Mag: " + calMag;
    default: return "Scope Type: SFP, Set Mag: " + setMag + ", Cal Mag: " + calMag;
  }
}

std::string RangefinderTargetLine(const std::string& sizeText, const std::string& unitText) {
  return "Target : " + sizeText + " " + unitText;
}

PanelMenu RangefinderMenu() {
  const DisplayOptionsRecord& d = DisplayOptions;
  PanelMenu m;
  AddMenuTitleEntry(m, "Rangefinder:");
  AddMenuSeparatorEntry(m);
  AddDisplayRangesSub(m, 873, 874, "Display Ranges for ...");
  BeginMenuSubEntry(m, "Indicators ...");
  // The items are listed as None, Lines, Circles, but they are checked by ShowCircles values 0, 2
  // and 1.
  AddMenuItemEntry(m, 875, "None", d.ShowCircles == 0);
  AddMenuSeparatorEntry(m);
  AddMenuItemEntry(m, 877, "Lines", d.ShowCircles == 2);
  AddMenuItemEntry(m, 876, "Circles", d.ShowCircles == 1);
  EndMenuSubEntry(m);
  AddMenuSeparatorEntry(m);
  AddMenuUnitSub(m, "Range Unit:", 884, {"Foot", "Yard", "Metre"});
  AddMenuSeparatorEntry(m);
  AddMenuItemEntry(m, 878, "Print Image");
  AddMenuItemEntry(m, 879, "Save Image");
  return m;
}
