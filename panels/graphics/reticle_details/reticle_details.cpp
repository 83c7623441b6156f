/*
 * Works out from the shared records everything the Reticle Details picture shows, without drawing:
 * the popup, row geometry, point-blank bars, range labels, intercept texts, headings and the PBR
 * lines. Rows are measured from ReticleZeroRow, Voffset + 60. Mark rows use the dot values
 * directly, while trajectory angles are scaled by MAG / CMAG. Labels and intercept texts read each
 * mark's near and far ranges from Derived.ReticleMarkRanges. LHS2 picks which range the left side
 * shows, and POIMode picks the quantity. An empty string means nothing is drawn for that side of
 * that mark.
 */
#include "panels/graphics/reticle_details/reticle_details.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "data/options.h"
#include "data/preferences.h"
#include "data/reticle_library.h"
#include "engine/accessors.h"
#include "engine/derived_tables.h"
#include "engine/reticle_config.h"
#include "engine/scope.h"
#include "engine/state.h"
#include "engine/trajectory.h"
#include "engine/units.h"
#include "platform/base/text.h"

namespace {

constexpr int Marks = kReticleSlots;

// ExtraDecimals is added to every decimals count in this file.
int64_t Ed() { return PanelState.ExtraDecimals; }

std::string Fixed(double value, int64_t decimals) {
  // The clamp keeps counts such as 2 - lengthEntry + ed inside 0..30 even when they go negative.
  return FormatReal(value, static_cast<int>(std::clamp<int64_t>(decimals, 0, 30)));
}

// Row 0 holds each mark's near range and row 1 its far range.
float NearOf(int j) { return Derived.ReticleMarkRanges[0][j]; }
float FarOf(int j) { return Derived.ReticleMarkRanges[1][j]; }

// The trajectory's angle (MoA) at a range, as the reticle sees it at CMAG.
double AngleAt(float range) { return PoIToMoA(range, PoIAt(range)); }

std::string Label(const UnitEntry* table, int64_t count, int64_t selection) {
  const UnitEntry* entry = UnitEntryAt(table, count, selection);
  // When UnitEntryAt finds no entry for the selection, the label is empty.
  return entry == nullptr ? "" : entry->label;
}

std::string MomentumUnitText() {
  switch (AppSettings.UseMomentumUnit) {
    case 1: return "Grainf.s";
    case 2: return "N.s";
    default: return "Lbf.s";
  }
}

// The range a left label or left intercept text is about: near, or far with LHS2 set.
float LeftRange(int j) { return PanelState.LHS2 != 0 ? FarOf(j) : NearOf(j); }

// Modes 2 to 4 are the MoA, Mil and Click items, and 1 and 5 to 8 the range-based ones. Mode 0 and
// any other value give no intercept text.
bool AngleMode(int64_t mode) { return mode >= 2 && mode <= 4; }
bool RangeMode(int64_t mode) { return mode == 1 || (mode >= 5 && mode <= 8); }

bool InTable(int j) { return j >= 0 && j < Marks; }

// A mark in use: empty slots (not above -99) get no label or text whatever ranges the
// table holds for them.
bool ValidMark(int j) { return InTable(j) && Reticle.DotArray[j] > -99.0f; }

}  // namespace

std::string SignedDetailText(double value, double tested, double threshold, int64_t decimals) {
  // Values at or above the threshold print a space in place of the sign, and fabs keeps a small
  // negative from printing a minus. For example, value -0.004, threshold -0.01 and 2 decimals give
  // " 0.00".
  if (tested >= threshold) return " " + Fixed(std::fabs(value), decimals);
  return Fixed(value, decimals);
}

std::string ClickDetailText(double clicks, int64_t decimals) {
  // Click counts above -1 print a space and their absolute value, so -0.5 with one decimal gives "
  // 0.5".
  if (clicks > -1.0) return " " + Fixed(std::fabs(clicks), decimals);
  return Fixed(clicks, decimals);
}

ReticlePanelTexts ReticlePanelTextsFromState() {
  ReticlePanelTexts t;
  t.rangeUnit = Label(RangeUnits, UnitCount(RangeUnits), Units.StateTR);
  t.lengthUnit = Label(SightHeightUnits, UnitCount(SightHeightUnits), Units.StateSH);
  t.impactZoneUnit = Label(ImpactZoneUnits, UnitCount(ImpactZoneUnits), Units.StateIZ);
  t.energyUnit = Label(EnergyUnits, UnitCount(EnergyUnits), Units.StateKE);
  t.velocityUnit = Label(VelocityUnits, UnitCount(VelocityUnits), Units.StateMV);
  // Magnifications get two decimals and a trailing x, for example 10.00x.
  t.setMag = FormatReal(Setup.MAG, 2) + "x";
  t.calMag = FormatReal(Setup.CMAG, 2) + "x";
  // The entry indexes start as the state selections, and ReadReticlePanelTexts may replace them.
  t.lengthEntry = Units.StateSH;
  t.impactZoneEntry = Units.StateIZ;
  t.velocityEntry = Units.StateMV;
  return t;
}

PanelMenu ReticleDetailsMenu() {
  const DisplayOptionsRecord& d = DisplayOptions;
  const PanelStateRecord& p = PanelState;
  PanelMenu m;
  AddMenuTitleEntry(m, "Reticle View:");
  AddMenuSeparatorEntry(m);
  AddDisplayRangesSub(m, 756, 757, "Display Ranges For ...");
  BeginMenuSubEntry(m, "Reticle Left Hand Side ...");
  AddMenuItemEntry(m, 792, "Near Ranges", p.LHS2 == 0);
  AddMenuItemEntry(m, 793, "Far Ranges", p.LHS2 == 1);
  EndMenuSubEntry(m);
  AddMenuSeparatorEntry(m);
  BeginMenuSubEntry(m, "Intercept Detail ...");
  AddMenuItemEntry(m, 794, "None", p.POIMode == 0);
  AddMenuSeparatorEntry(m);
  AddMenuItemEntry(m, 795, "PoI", p.POIMode == 1);
  AddMenuItemEntry(m, 796, "MoA", p.POIMode == 2);
  AddMenuItemEntry(m, 797, "Mil", p.POIMode == 3);
  AddMenuItemEntry(m, 798, "Click", p.POIMode == 4);
  // Elapsed Time is listed among the angle items, but it is checked by POIMode 8.
  AddMenuItemEntry(m, 802, "Elapsed Time", p.POIMode == 8);
  AddMenuSeparatorEntry(m);
  AddMenuItemEntry(m, 801, "Velocity", p.POIMode == 7);
  AddMenuItemEntry(m, 800, "Momentum", p.POIMode == 6);
  AddMenuItemEntry(m, 799, "Energy", p.POIMode == 5);
  EndMenuSubEntry(m);
  AddMenuSeparatorEntry(m);
  // The Momentum unit submenu appears only in momentum mode, and the PoI unit submenu only in PoI
  // mode.
  if (p.POIMode == 6) {
    AddMenuUnitSub(m, "Momentum Unit:", 880, {"Lbf.s", "Grainf.s", "N.s"});
    AddMenuSeparatorEntry(m);
  }
  AddMenuItemEntry(m, 807, d.ShowLabelPBR != 0 ? "Remove PBR Detail" : "Display PBR Detail");
  AddMenuSeparatorEntry(m);
  if (p.POIMode == 1) {
    AddMenuUnitSub(m, "PoI Unit:", 888, {"Inch", "cm", "mm"});
  }
  AddMenuUnitSub(m, "Range Unit:", 884, {"Foot", "Yard", "Metre"});
  AddMenuSeparatorEntry(m);
  AddMenuItemEntry(m, 803, "Print Image");
  AddMenuItemEntry(m, 804, "Save Image");
  return m;
}

// ---- Geometry ----

double ReticleZeroRow() { return static_cast<double>(Reticle.Voffset) + 60.0; }

double ReticleMarkRow(int j) {
  // An index outside the table gives the zero row.
  if (!InTable(j)) return ReticleZeroRow();
  return ReticleZeroRow() - static_cast<double>(Reticle.DotArray[j]) * Reticle.pixelsPerMoa;
}

double ReticleMagRatio() {
  // A CMAG of 0 gives ratio 0, which puts every angle row on the zero row.
  return Setup.CMAG != 0.0f ? static_cast<double>(Setup.MAG) / static_cast<double>(Setup.CMAG) : 0.0;
}

double ReticleAngleRow(double moa) {
  // For example, MAG 10, CMAG 5, 3 MoA and 2 px/MoA give a row 12 px above zero.
  return ReticleZeroRow() - moa * static_cast<double>(Reticle.pixelsPerMoa) * ReticleMagRatio();
}

bool ReticleHasMarks() {
  return std::any_of(std::begin(Reticle.DotArray), std::end(Reticle.DotArray),
                     [](float v) { return v > kEmptyMark; });
}

std::vector<ReticleBox> ReticlePbrBars(double cx) {
  std::vector<ReticleBox> bars;
  // There are no bars with PBR detail off, with no point-blank span, or without marks.
  if (DisplayOptions.ShowLabelPBR == 0 || Traj.NearPbr == Traj.FarPbr || !ReticleHasMarks()) return bars;
  double top = ReticleAngleRow(AngleAt(Traj.MoaPeakRange));
  // The bar top is never higher on the picture than mark 0's row.
  top = std::max(top, ReticleMarkRow(0));
  int last = 0;
  // last is the highest-numbered defined slot. ReticleHasMarks has already ensured there is one.
  for (int j = Marks - 1; j >= 0; --j) {
    if (Reticle.DotArray[j] > kEmptyMark) {
      last = j;
      break;
    }
  }
  const double lowest = ReticleMarkRow(last);
  // Neither bar end goes lower than the row of the highest-numbered defined mark.
  const double nearEnd = std::min(ReticleAngleRow(AngleAt(Traj.NearPbr)), lowest);
  const double farEnd = std::min(ReticleAngleRow(AngleAt(Traj.FarPbr)), lowest);
  const double nearHeight = nearEnd - top + 2.0, farHeight = farEnd - top + 2.0;
  // the left bar ends where the point-blank range of the left column's ranges ends
  const ReticleBox candidates[2] = {
      PanelState.LHS2 == 1 ? ReticleBox{cx, top, 10, farHeight} : ReticleBox{cx - 10, top, 10, nearHeight},
      PanelState.LHS2 == 1 ? ReticleBox{cx - 10, top, 10, farHeight} : ReticleBox{cx, top, 12, farHeight}};
  for (const ReticleBox& bar : candidates) {
    // a bar without height (a peak drawn below the marks) is no bar
    if (std::isfinite(bar.height) && std::nearbyint(bar.height) > 0.0) bars.push_back(bar);
  }
  return bars;
}

// ---- Texts ----

bool ReticleMarkLabelled(int j) {
  // Main marks are always labelled. Secondary and virtual marks are labelled only while ShowNDots
  // > 0, and other kinds never.
  if (!ValidMark(j)) return false;
  const int64_t kind = Reticle.OffsetArray[j];
  if (kind == 0) return true;
  return (kind == 1 || kind == 2) && DisplayOptions.ShowNDots > 0;
}

int64_t ReticleLabelColour(int j) {
  return InTable(j) && Reticle.OffsetArray[j] == 0 ? MainMarkColour : SecondaryMarkColour;
}

int ReticleLabelFontOf(int j) {
  // Non-main marks take the detail font only on tight reticles.
  if (InTable(j) && Reticle.OffsetArray[j] != 0 && Reticle.Tight != 0) return ReticleDetailFont;
  return ReticleLabelFont;
}

namespace {

std::string Wrapped(int j, const std::string& text) {
  return Reticle.OffsetArray[j] == 2 ? "(" + text + ")" : text;
}

}  // namespace

std::string ReticleLeftLabel(int j) {
  // a label of a range that is not there (a far range of 0) would read 0: none then
  if (!ReticleMarkLabelled(j) || NearOf(j) <= 0.0f || LeftRange(j) <= 0.0f) return "";
  const double v = static_cast<double>(LeftRange(j)) * UnitFactors.RangeUnit;
  // Near ranges of at most 9.9 get one extra decimal, while far ranges on the left never do. For
  // example, ed 0 and near 8.4 give "8.4".
  const int64_t decimals = PanelState.LHS2 == 0 && v <= 9.9 ? Ed() + 1 : Ed();
  return Wrapped(j, Fixed(v, decimals));
}

std::string ReticleRightLabel(int j) {
  // The right label always shows the far range.
  if (!ReticleMarkLabelled(j) || FarOf(j) <= 0.0f) return "";
  return Wrapped(j, Fixed(static_cast<double>(FarOf(j)) * UnitFactors.RangeUnit, Ed()));
}

std::string ReticleInterceptValue(int64_t mode, float r, float rf, const ReticlePanelTexts& texts) {
  const int64_t ed = Ed();
  switch (mode) {
    case 1: {
      const float poi = PoIAt(r);
      // PoI decimals fall as lengthEntry rises: entry 0 gives 2 + ed, entry 2 gives ed.
      return SignedDetailText(static_cast<double>(poi) * UnitFactors.LengthUnit, poi, -0.01, 2 - texts.lengthEntry + ed);
    }
    case 2: {
      const double moa = PoIToMoA(rf, PoIAt(rf));
      return SignedDetailText(moa, moa, -0.001, 2 + ed);
    }
    case 3: {
      const double mil = DropToMil(rf, PoIAt(rf));
      return SignedDetailText(mil, mil, -0.001, 2 + ed);
    }
    case 4: {
      // The click count is taken at the far range cut to a whole number, then negated.
      return ClickDetailText(-ClicksAt(1, std::trunc(rf), PoIAt(rf)), ed);
    }
    case 5:
      return Fixed(static_cast<double>(EnergyFtLbf(VelocityAt(r), Setup.WT)) * UnitFactors.EnergyUnit, 2 + ed);
    // Momentum comes from PlotValue with the range already in display units, and gets 3 + ed
    // decimals.
    case 6: return Fixed(PlotValue(17, 0, r * UnitFactors.RangeUnit), 3 + ed);
    case 7:
      return Fixed(static_cast<double>(VelocityAt(r)) * UnitFactors.VelocityUnit,
                   (texts.velocityEntry == 2 ? 3 : 1) + ed);
    case 8: return Fixed(TimeAt(r), 3 + ed);
    default: return "";
  }
}

std::string ReticleInterceptLeft(int j, const ReticlePanelTexts& texts) {
  const int64_t mode = PanelState.POIMode;
  if (!ValidMark(j) || NearOf(j) <= 0.0f) return "";
  if (AngleMode(mode)) {
    // an angle at a far range of 0 has no meaning: no text for such a mark
    return FarOf(j) > 0.0f ? ReticleInterceptValue(mode, FarOf(j), FarOf(j), texts) : "";
  }
  if (!RangeMode(mode) || LeftRange(j) <= 0.0f) return "";
  // Range modes evaluate the left side at LeftRange and the right side at the far range.
  return ReticleInterceptValue(mode, LeftRange(j), FarOf(j), texts);
}

std::string ReticleInterceptRight(int j, const ReticlePanelTexts& texts) {
  const int64_t mode = PanelState.POIMode;
  if (!ValidMark(j) || FarOf(j) <= 0.0f) return "";
  if (AngleMode(mode)) return NearOf(j) > 0.0f ? ReticleInterceptValue(mode, FarOf(j), FarOf(j), texts) : "";
  if (!RangeMode(mode)) return "";
  return ReticleInterceptValue(mode, FarOf(j), FarOf(j), texts);
}

ReticleHeading ReticleInterceptHeading(int64_t mode, const ReticlePanelTexts& texts) {
  switch (mode) {
    case 1: return {"PoI", texts.lengthUnit};
    case 2: return {"PoI", "MoA"};
    case 3: return {"PoI", "Mil"};
    case 4: return {"PoI", "Click"};
    case 5: return {"Energy", texts.energyUnit};
    case 6: return {"Momentum", MomentumUnitText()};
    case 7: return {"Velocity", texts.velocityUnit};
    case 8: return {"Elapsed", "Sec."};
    // Mode 0 and unknown modes give an empty heading and unit.
    default: return {};
  }
}

std::vector<std::string> ReticlePbrLines(const ReticlePanelTexts& texts) {
  const int64_t ed = Ed();
  const float peak = Traj.MoaPeakRange, apogee = Traj.ApogeeRange;
  const double halfZone = static_cast<double>(Setup.IZ) / 2.0;
  std::string p, a;
  switch (Setup.ReticleType) {
    case 0:
      // ReticleType 0 gives dots, 1 gives MoA scaled by MAG / CMAG, and any other type gives
      // length units.
      p = Fixed(DropToDotsAtMag(peak, PoIAt(peak)), 2 + ed) + " dot @ ";
      // The apogee figure treats half the impact zone as the drop at the apogee range.
      a = Fixed(DropToDotsAtMag(apogee, static_cast<float>(halfZone)), 2 + ed) + " dot @ ";
      break;
    case 1:
      p = Fixed(AngleAt(peak) * ReticleMagRatio(), 1 + ed) + " MoA @ ";
      a = Fixed(PoIToMoA(apogee, static_cast<float>(halfZone)) * ReticleMagRatio(), 1 + ed) + " MoA @ ";
      break;
    default:
      p = Fixed(static_cast<double>(PoIAt(peak)) * UnitFactors.LengthUnit, 2 - texts.lengthEntry + ed) + " " +
          texts.lengthUnit + " @ ";
      a = Fixed(halfZone * UnitFactors.ImpactZoneUnit, 2 - texts.impactZoneEntry + ed) + " " + texts.impactZoneUnit +
          " @ ";
      break;
  }
  const double range = UnitFactors.RangeUnit;
  const std::string& u = texts.rangeUnit;
  std::vector<std::string> lines;
  lines.push_back("MoAPeak: " + p + Fixed(peak * range, 1 + ed) + " " + u);
  lines.push_back("Apogee: " + a + Fixed(apogee * range, 1 + ed) + " " + u);
  lines.push_back("C-C Impact Zone: " + Fixed(static_cast<double>(Setup.IZ) * UnitFactors.ImpactZoneUnit, 1 + ed) +
                  " " + texts.impactZoneUnit);
  // Equal near and far point-blank ranges mean there is no point-blank span.
  if (Traj.NearPbr == Traj.FarPbr) {
    lines.push_back("PBR: None");
  } else {
    // The near end gets 1 + ed decimals and the far end ed.
    lines.push_back("PBR: " + Fixed(Traj.NearPbr * range, 1 + ed) + " - " + Fixed(Traj.FarPbr * range, ed) + " " + u);
  }
  return lines;
}

std::string ReticleScopeLine(const ReticlePanelTexts& texts) {
  std::string line = "Scope Type: ";
  switch (Setup.ScopeMode) {
    case 0: line += "SFP, "; break;
    case 1: line += "FFP, "; break;
    case 2: line += "Fixed, "; break;
    // An unknown ScopeMode adds no type word.
    default: break;
  }
  line += "Set Mag.: ";
  // FFP scopes print N/A for both magnifications.
  if (Setup.ScopeMode == 1) return line + "N/A, " + "Cal Mag.: " + "N/A";
  return line + texts.setMag + ", " + "Cal Mag.: " + texts.calMag;
}
