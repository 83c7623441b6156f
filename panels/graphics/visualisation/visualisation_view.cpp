/*
 * Computes what the Visualisation drawer needs without touching the desktop: the popup entries,
 * image sizing, where the point of impact appears in the reticle for a range, where the trace
 * starts, the mark range labels and the four bottom lines. Positions come from the solved
 * trajectory through PoIAt and WindDriftAt, converted to MoA and then to pixels by pixelsPerMoa x
 * MAG / CMAG. They therefore follow whichever trajectory is solved at the moment of the call.
 * VisualTextsFromState builds the texts from Setup, Cond and Units, and ReadVisualTexts may then
 * replace them with field texts.
 */
#include "panels/graphics/visualisation/visualisation_view.h"

#include <cmath>
#include <utility>

#include "data/options.h"
#include "engine/accessors.h"
#include "engine/derived_tables.h"
#include "engine/drag.h"
#include "engine/reticle_config.h"
#include "engine/scope.h"
#include "engine/state.h"
#include "engine/units.h"
#include "platform/base/text.h"

namespace {

// MAG / CMAG; 0 for a calibration magnification of 0, which only a damaged file gives.
double MagRatio() { return Setup.CMAG != 0.0f ? static_cast<double>(Setup.MAG) / Setup.CMAG : 0.0; }

// An empty label when UnitEntryAt finds no entry for the unit state.
std::string Label(const UnitEntry* table, int64_t count, int64_t entry) {
  const UnitEntry* e = UnitEntryAt(table, count, entry);
  return e != nullptr ? e->label : "";
}

}  // namespace

PanelMenu VisualiseMenu() {
  const DisplayOptionsRecord& d = DisplayOptions;
  PanelMenu m;
  AddMenuTitleEntry(m, "Visualize:");
  AddMenuSeparatorEntry(m);
  // Each toggle's label names the action opposite to the option's current state.
  AddMenuItemEntry(m, 154, d.ShowVisualRanges != 0 ? "Remove Ranges" : "Display Ranges");
  AddMenuItemEntry(m, 155, d.ShowTerminalBlob != 0 ? "Remove Terminal Blob" : "Display Terminal Blob");
  AddMenuSeparatorEntry(m);
  AddMenuUnitSub(m, "Range Unit:", 884, {"Foot", "Yard", "Metre"});
  AddMenuSeparatorEntry(m);
  AddMenuItemEntry(m, 702, "Go to Incline Table");
  AddMenuItemEntry(m, 701, "Go to Incline Plot");
  AddMenuSeparatorEntry(m);
  AddMenuItemEntry(m, 156, "Print Image");
  AddMenuItemEntry(m, 157, "Save Image");
  return m;
}

ImageSize KeepAspectSize(int iw, int ih, int w, int h) {
  if (iw <= 0 || ih <= 0 || w <= 0 || h <= 0) return {};
  // Turns a box whose orientation differs from the image's: an image of 100 x 200 in a box of 300
  // x 150 is fitted to 150 x 300.
  if ((ih > iw && h < w) || (ih < iw && h > w)) std::swap(w, h);
  const float sx = static_cast<float>(w) / static_cast<float>(iw);
  const float sy = static_cast<float>(h) / static_cast<float>(ih);
  // Ratios are compared as floored tenths. An 800 x 600 image (13) and a 400 x 301 box (13) match,
  // so the box is returned as it is.
  if (std::floor(10.0 * iw / ih) == std::floor(10.0 * w / h)) return {w, h};
  const auto scaled = [&](float s) {
    return ImageSize{static_cast<int>(std::nearbyint(static_cast<double>(iw) * s)),
                     static_cast<int>(std::nearbyint(static_cast<double>(ih) * s))};
  };
  // Example: a 200 x 100 image in a 300 x 200 box gives sy 2, a width of 400 > 300. So sx 1.5 is
  // used, giving 300 x 150.
  if (static_cast<double>(w) >= static_cast<double>(iw) * sy) return scaled(sy);  // the height fits
  return scaled(sx);  // the width fits
}

int TargetPictureImage(int64_t entry) {
  // Entries outside 1..8, 0 included, give 0; the table's first slot is not read.
  static constexpr int Pictures[] = {0, 71, 73, 72, 74, 76, 75, 77, 78};
  return entry >= 1 && entry <= 8 ? Pictures[entry] : 0;
}

// The integer division truncates before the conversion: width 501 gives 50.
double VisualImageLeft(int width) { return static_cast<double>((width - 400) / 2); }
double VisualCentreX(int width) { return width / 2.0; }
double VisualCentreY() { return static_cast<double>(Reticle.Voffset) + 35.0; }

VisualPoint VisualPointAt(int width, float b) {
  // Pixels per MoA as seen at the set magnification. A MagRatio of 0 puts every point on the
  // crosshair.
  const double k = static_cast<double>(Reticle.pixelsPerMoa) * MagRatio();
  VisualPoint p;
  // Subtracting moves a positive drift to the left of the crosshair and a positive PoI above it.
  p.x = VisualCentreX(width) - PoIToMoA(b, WindDriftAt(b)) * k;
  p.y = VisualCentreY() - PoIToMoA(b, PoIAt(b)) * k;
  p.finite = std::isfinite(p.x) && std::isfinite(p.y);
  return p;
}

float VisualTraceStart() {
  // Scans from the highest mark down, and returns the first near range that is positive.
  for (int j = kReticleMarks - 1; j >= 0; --j) {
    if (Derived.ReticleMarkRanges[0][j] > 0.0f) return Derived.ReticleMarkRanges[0][j];
  }
  return 3.0f;
}

// Example: MAG 10 and TR 30 give 0.25.
double TargetPictureScale() { return Setup.TR > 0.0f ? 0.75 * Setup.MAG / Setup.TR : 0.0; }

VisualTexts VisualTextsFromState() {
  VisualTexts t;
  t.mv = FormatReal(Setup.MV, 1), t.mvUnit = Label(VelocityUnits, UnitCount(VelocityUnits), Units.StateMV);
  t.sh = FormatReal(Setup.SH, 2), t.shUnit = Label(SightHeightUnits, UnitCount(SightHeightUnits), Units.StateSH);
  t.zr = FormatReal(Setup.ZR, 1), t.zrUnit = Label(RangeUnits, UnitCount(RangeUnits), Units.StateZR);
  t.tr = FormatReal(Setup.TR, 1), t.trUnit = Label(RangeUnits, UnitCount(RangeUnits), Units.StateTR);
  // The first four characters of the drag law description, trimmed. A CURVE outside the table
  // gives "".
  t.dragLaw = Setup.CURVE >= 0 && Setup.CURVE < kDragLaws ? TrimSpaces(Drag.DragLawDescriptions[Setup.CURVE].substr(0, 4))
                                                          : "";
  t.bc = FormatReal(Setup.BC, 4);
  t.mag = FormatReal(Setup.MAG, 2) + "x", t.cmag = FormatReal(Setup.CMAG, 2) + "x";
  t.windSpeed = FormatReal(Cond.WS, 1), t.windUnit = Label(WindUnits, UnitCount(WindUnits), Units.StateWS);
  t.windDirection = FormatReal(static_cast<double>(Cond.WA), 0) + "°";
  t.incline = FormatReal(Cond.INCLINE, 1) + "°";
  // Lengths on the PoI line use the sight-height unit.
  t.lengthUnit = t.shUnit;
  t.lengthEntry = Units.StateSH;
  return t;
}

bool VisualMarkLabelled(int mark) {
  // OffsetArray 0 selects a main mark, and a DotArray value of -99 or below excludes it.
  return mark >= 0 && mark < kReticleSlots && Reticle.OffsetArray[mark] == 0 && Reticle.DotArray[mark] > -99.0f;
}

std::string VisualNearLabel(int mark) {
  if (!VisualMarkLabelled(mark)) return "";
  const double near = static_cast<double>(Derived.ReticleMarkRanges[0][mark]) * UnitFactors.RangeUnit;
  // Only a positive stored near range is labelled; NaN fails this test. With ExtraDecimals 0, 8.5
  // reads with one decimal and 12 with none.
  if (!(Derived.ReticleMarkRanges[0][mark] > 0.0f)) return "";
  const int ed = static_cast<int>(PanelState.ExtraDecimals);
  return FormatReal(near, near > 9.9 ? ed : ed + 1);
}

std::string VisualFarLabel(int mark) {
  if (!VisualMarkLabelled(mark) || !(Derived.ReticleMarkRanges[1][mark] > 0.0f)) return "";
  return FormatReal(static_cast<double>(Derived.ReticleMarkRanges[1][mark]) * UnitFactors.RangeUnit,
                    static_cast<int>(PanelState.ExtraDecimals));
}

std::string VisualPoILine(const VisualTexts& t) {
  const float tr = Setup.TR;
  // At the calibration magnification the units read "m.dot" or "MoA"; otherwise they read "dot" or
  // "moa" and carry the "(on Reticle)" suffix.
  const bool same = Setup.MAG == Setup.CMAG;
  const std::string suffix = same ? "" : " (on Reticle)";
  if (Setup.ReticleType == 0) {
    const std::string unit = same ? " m.dot" : " dot";
    return "PoI: " + FormatReal(DropToDotsAtMag(tr, PoIAt(tr)), 2) + unit + ", Drift: " +
           FormatReal(-DropToDotsAtMag(tr, WindDriftAt(tr)), 2) + unit + suffix;
  }
  if (Setup.ReticleType == 1) {
    const std::string unit = same ? " MoA" : " moa";
    // MoA are scaled by MAG / CMAG to what the reticle shows at the set magnification.
    return "PoI: " + FormatReal(PoIToMoA(tr, PoIAt(tr)) * MagRatio(), 2) + unit + ", Drift: " +
           FormatReal(-PoIToMoA(tr, WindDriftAt(tr)) * MagRatio(), 2) + unit + suffix;
  }
  // Decimals fall as the length entry rises: entry 0 gives 2, entry 1 gives 1, entry 2 gives 0,
  // and any other entry gives 2.
  const int n = t.lengthEntry >= 0 && t.lengthEntry <= 2 ? static_cast<int>(2 - t.lengthEntry) : 2;
  const double lu = UnitFactors.LengthUnit;
  return "PoI: " + FormatReal(PoIAt(tr) * lu, n) + " " + t.lengthUnit + ", Drift: " +
         FormatReal(-WindDriftAt(tr) * lu, n) + " " + t.lengthUnit;
}

std::string VisualSetupLine(const VisualTexts& t) {
  return "MV: " + t.mv + " " + t.mvUnit + ", SH: " + t.sh + " " + t.shUnit + ", ZR: " + t.zr + " " + t.zrUnit +
         ", TR: " + t.tr + " " + t.trUnit;
}

std::string VisualScopeLine(const VisualTexts& t) {
  // ScopeMode 1 prints N/A for both magnifications.
  const std::string mags = Setup.ScopeMode == 1 ? ", MAG: N/A, CMAG: N/A" : ", MAG: " + t.mag + ", CMAG: " + t.cmag;
  return "BC[" + t.dragLaw + "]: " + t.bc + mags;
}

std::string VisualWindLine(const VisualTexts& t) {
  return "Wind: " + t.windSpeed + " " + t.windUnit + " @ " + t.windDirection + ", Inclination: " + t.incline;
}
