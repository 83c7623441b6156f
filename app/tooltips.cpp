// Tool tips of the main window and the near/far zero toggle.
#include "app/tooltips.h"

#include <cstdint>
#include <initializer_list>

#include "app/main_window.h"
#include "data/options.h"
#include "data/preferences.h"
#include "engine/atmosphere.h"
#include "engine/drag.h"
#include "engine/state.h"
#include "engine/trajectory.h"
#include "engine/units.h"
#include "platform/base/text.h"
#include "platform/qt/gui.h"

namespace {

const std::string Degree = "\xC2\xB0";
// Appended after each panel's name in SetCanvasTips, giving for example "Tables: Right-click for
// context popup menu".
const std::string ContextHint = " Right-click for context popup menu";
const std::string PresetHint = " Click for preset popup menu";

// Every number in a tip goes through this, so all tips share FormatReal's number format and the
// decimals given here.
std::string R(double value, int decimals) { return FormatReal(value, decimals); }

void SetToolTips(std::initializer_list<int> gadgets, const std::string& text) {
  for (int gadget : gadgets) SetToolTip(gadget, text);
}

// The description of a drag law without the line-break marks (character 1)
// the stored texts carry for multi-line displays.
std::string PlainDescription(int64_t law) {
  // A law outside 0 to kDragLaws-1 gets an empty tip rather than indexing past
  // DragLawDescriptions.
  if (law < 0 || law >= kDragLaws) return "";
  std::string text = Drag.DragLawDescriptions[law];
  // std::erase removes every character 1, so the tip shows on a single line.
  std::erase(text, '\x01');
  return text;
}

// Several fields here (MV, SH, WS, WT, ZR) also get a tip from SetUnitToolTips, which writes over
// these texts whenever it runs.
void SetInputRangeTips() {
  SetToolTip(GadMV, "Muzzle/start velocity (" + R(250, 1) + " - " + R(4000, 0) + " Ft/s)");
  SetToolTip(GadBC, "Ballistic Coefficient (" + R(0.004, 4) + " - " + R(1.2, 4) + ")");
  SetToolTip(GadZR, "Zero Range");
  SetToolTip(GadSH, "Sight Height(" + R(0.5, 2) + " - " + R(6, 0) + " Inch)");
  SetToolTip(GadWS, "Absolute Wind speed ( 0.0 - " + R(60, 1) + " mph)");
  SetToolTip(GadWA, "Wind Angle relative to trajectory (0 - 359" + Degree + ")");
  SetToolTip(GadDots, "# dots at Target Range (0.5 to 10.0 dots)");
  SetToolTip(GadCalMag, "Scope Calibration Magnification (" + R(0.1, 1) + " - " + R(100, 1) + " x)");
  SetToolTip(GadSetMag, "Scope Effective Magnification (" + R(0.1, 1) + " - " + R(100, 1) + " x)");
  SetToolTip(GadWT, "Projectile Weight (" + R(4, 1) + " - " + R(1000, 1) + " Grain)");
  SetToolTip(GadKE, "Kinetic Energy");
  SetToolTip(GadIZ, "Na\xC3\xAFve (c-c) Impact Zone");
  SetToolTips({GadCantTables, GadCantPlots}, "Cant angle: 0 - 359" + Degree + " (0" + Degree + " \xC2\xB1 180" + Degree + ")");
  SetToolTip(268, "Previous Scope Cap Label layout");
  SetToolTip(269, "Next Scope Cap Label layout");
  SetToolTip(270, "Previous Rangefinder layout");
  SetToolTip(271, "Next Rangefinder layout");
  SetToolTip(GadWindStart, "Wind start range");
  SetToolTip(GadWindLength, "Wind affected range");
  // The literal is split so that the hex escape ends before "2"; a hex escape would otherwise take
  // in the digits that follow it.
  SetToolTip(GadCg, "Gyroscopic Coefficient (Cg) value: \xC2\xB1" "2.0000");
  SetToolTip(GadCgAngle, "Horizontal PoI Angle from on Target: \xC2\xB1" "80" + Degree);
  SetToolTip(ImgZeroSwitch, "Click to toggle between near and far Zero");
  SetToolTip(ImgEnvironment, "Click to open Environmental Applet");
  SetToolTip(ImgTools, "Click for Tools Options Menu");
  SetToolTip(ImgSightBaseSwitch, "Click to toggle between Sight Base and Barrel Length");
  SetToolTips({GadBCVarPlots, GadBCVarTables}, "BC variation: \xC2\xB1 0 to 25% of nominal BC");
}

void SetPanelOptionTips() {
  SetToolTip(ChkGradient, "Graduated colour if ticked, solid if not");
  SetToolTip(LabCardSize, "Current Image Print Dimentions");
  SetToolTip(GadCardWidth, "Rangecard Panel Width");
  SetToolTips({GadInclineVisual, GadInclinePlots, GadInclineTables},
              "Inclination Angle 0" + Degree + " +/- " + FormatInteger(75) + Degree);
  SetToolTip(ChkTapeZeros, "Add/remove Zero Indicator");
  SetToolTip(ChkTapeBold, "Add/remove Bold Text");
  SetToolTip(ChkTapeTint, "Add/remove Background Tint");
  SetToolTip(ChkTapeMono, "Remove/add Range Colouration");
  SetToolTip(ChkTapeLines, "Add/remove Click Lines");
  SetToolTip(ChkTapeReverse, "Turret Reverse Rotation");
  SetToolTip(GadTapeDia, "Turret Diameter: 0.75\" To 2.0\"");
  SetToolTip(GadTapeHeight, "Turret Height: 0.25\" To 1.0\"");
  SetToolTip(GadTapeClicks, "Clicks per Turret revolution: 16 to 120");
  SetToolTip(ChkTapeTurns, "Turret Rotations: 2 if set, 1 if not");
  SetToolTip(SelTapeStep, "Range step: 2, 5, 10, 20 or 25");
  SetToolTip(SelTapeRangeUnit, "Range Unit: Yard or Metre");
  SetToolTip(SelTapeUnit, "Turret Dia/Height Unit: Inch, cm or mm");
  SetToolTip(SelCardWidth, "Rangecard Panel Width Unit: Inch, cm or mm");
  SetToolTip(OptFrontPanel, "Display Front Panel Only");
  SetToolTip(OptReversePanel, "Display Reverse Panel Only");
  SetToolTip(OptBothPanels, "Display Both Panels");
  SetToolTip(ButStatsMenu, "Left-click for Statistics File/Action Menu");
  SetToolTip(ButAnalyse, "Left-click to re-analyse editor content");
  SetToolTip(EdStats, "Simple Statistics Editor");
  SetToolTip(GadStatsFirst, "First item number (inclusive)");
  SetToolTip(GadStatsLast, "Last item number (inclusive)");
  SetToolTip(ChkStatsColour, "Histogram/scatter plot Sd colouration");
  SetToolTip(ChkStatsLines, "Display/hide scatter plot lines");
  SetToolTip(ChkStatsFrequency, "Display: Frequency/Probablity Density");
  SetToolTip(ChkStatsNormal, "Display/hide Normal curve");
  SetToolTip(ChkStatsHalfBins, "Display half/whole Sd Bins");
  SetToolTip(ChkStatsDetails, "Display plots and analysis/plots only");
}

void SetSelectorTips() {
  SetToolTips({SelMV, SelMVVPlots, SelMVVTables}, "Unit: ft/s, m/s or Mach");
  SetToolTips({SelZR, SelTR}, "Unit: Foot, Yard or Metre");
  SetToolTip(SelSH, "Unit: Inch, cm or mm");
  SetToolTip(SelTargetSize, "Unit: Metre, Yard, Foot, Inch, cm or mm");
  SetToolTip(SelClick, "Unit: click/MoA or MoA/click");
  SetToolTip(SelWT, "Unit: Grain or Gram");
  SetToolTip(SelKE, "Unit: Ft.Lbf or Joule");
  SetToolTip(SelWS, "Unit: MPH, Ft/s, Km/h, m/s or Knot");
  SetToolTip(LabScopeType, "Scope: SFP, FFP or Fixed Mag");
  SetToolTips({SelScopeCapDia, SelIZ}, "Unit: Inch, cm or mm");
  SetToolTip(SelSB, "Unit: Inch, cm, mm or calibres");
  SetToolTip(SelPitch, "Unit: Inch, cm or mm");
}

void SetCanvasTips() {
  SetToolTip(CanSHMenu, "Sight Height:" + PresetHint);
  SetToolTip(CanZeroMenu, "Zero Range:" + PresetHint);
  SetToolTip(CanClickMenu, "Click Size:" + PresetHint);
  SetToolTip(CanWSMenu, "Wind Speed:" + PresetHint);
  SetToolTip(CanWAMenu, "Wind Angle:" + PresetHint);
  SetToolTip(CanDisplayMenu, "Display Functions");
  SetToolTip(SelScopeCapColour, "Select Scope Cap Colour");
  SetToolTips({CanBCVarPlots, CanBCVarTables}, "BC variation: 0 to \xC2\xB1" "25% of nominal BC");
  SetToolTips({CanMVVPlots, CanMVVTables}, "MV variation: 0 to \xC2\xB1" "5% of nominal MV");
  // Pairs a gadget with the panel name that starts its context-menu hint.
  struct PanelHint {
    int gadget;
    const char* name;
  };
  const PanelHint hints[] = {
      {ListTableBody, "Tables:"},         {ListAuxHeader, "Auxiliary Table Header:"},
      {ListAuxBody, "Auxiliary Table:"},  {CanPlot, "Plots & Graphs:"},
      {CanTapeFront, "Scope Tape:"},      {CanPlotSpare, "Plots & Graphs:"},
      {CanReticle, "Reticle Detail:"},    {CanRangefinder, "Rangefinder:"},
      {CanDriftFront, "Vertical Drift View:"}, {CanScopeCapFront, "Scope Cap Label:"},
      {CanCardFront, "Range Card:"},      {CanTapeFront, "Scope Tape:"},
      {CanVisual, "Visualisation:"},      {ListSummary, "Summary:"},
  };
  // h.name is a const char*, and adding the std::string ContextHint builds the whole tip as a
  // std::string.
  for (const PanelHint& h : hints) SetToolTip(h.gadget, h.name + ContextHint);
  // Check boxes are numbered from ChkDragLawFirst, one per list position; each box gets the
  // description of the law that ListPosToDragLaw maps its position to.
  for (int i = 0; i < DragLawListCount; ++i) SetToolTip(ChkDragLawFirst + i, PlainDescription(ListPosToDragLaw(i)));
}

// Bounds of a field in the unit of one selector entry.
struct EntryBounds {
  // Bounds already converted to this entry's unit. Each end has its own decimals: {2.54, 25.4, 2,
  // 0, " mm)"} prints 2.54 with two decimals and 25.4 with none.
  double low, high;
  int lowDecimals, highDecimals;
  const char* unit;
  // Lets one entry change the field's wording, as the Gram entry of the weight field does with
  // "Projectile Mass (".
  const char* prefix = nullptr;  // nullptr: the field's common prefix
};

// The tip of a field whose range is written in the unit its selector has
// chosen; a selector without a valid entry leaves the tip as it is.
void SetRangeTip(int field, int selector, const char* prefix, std::initializer_list<EntryBounds> entries) {
  const int64_t state = GetGadgetState(selector);
  // A state of -1, or one past the list, leaves the earlier tip in place.
  if (state < 0 || state >= static_cast<int64_t>(entries.size())) return;
  // std::initializer_list has no operator[], so the entry is reached through begin().
  const EntryBounds& b = entries.begin()[state];
  SetToolTip(field, std::string(b.prefix ? b.prefix : prefix) + R(b.low, b.lowDecimals) + " - " +
                        R(b.high, b.highDecimals) + b.unit);
}

void SetVelocityTips() {
  // The Mach bounds are the 250 and 4000 limits divided by the speed of sound at Cond.TMP, so that
  // entry's range moves with the temperature.
  const double sound = SpeedOfSound(Cond.TMP);
  // The m/s entry is the ft/s range times 0.3048: 250 and 4000 become 76.2 and 1219.2.
  SetRangeTip(GadMV, SelMV, "Muzzle Velocity (",
              {{250, 4000, 1, 1, " Ft/s)"}, {250 * 0.3048, 4000 * 0.3048, 1, 1, " m/s)"},
               {250 / sound, 4000 / sound, 3, 3, " Mach)"}});
  // the spreads state their own value in their own unit
  const int fields[] = {GadMVVPlots, GadMVVTables};
  const int selectors[] = {SelMVVPlots, SelMVVTables};
  for (int i = 0; i < 2; ++i) {
    std::string shown;
    // A spread's tip quotes the current Cond.MVV in the chosen unit, not a range; an unknown state
    // skips only that one field.
    switch (GetGadgetState(selectors[i])) {
      case 0: shown = R(Cond.MVV, 1) + " Ft/s)"; break;
      case 1: shown = R(Cond.MVV * 0.3048, 1) + " m/s)"; break;
      case 2: shown = R(Cond.MVV / sound, 3) + " Mach)"; break;
      default: continue;
    }
    // Both spread fields share this prefix and differ only in the value and unit taken from their
    // own selector.
    SetToolTip(fields[i], "\xE2\x88\x86 Velocity (MV \xC2\xB1 " + shown);
  }
}

void SetLengthTips() {
  // The cm and mm bounds are the inch bounds times 2.54 and 25.4: 6 inches gives 15.24 cm and
  // 152.4 mm.
  SetRangeTip(GadSH, SelSH, "Sight Height (",
              {{0.5, 6, 1, 1, " Inch)"}, {1.27, 15.24, 1, 1, " cm)"}, {12.7, 152.4, 0, 0, " mm)"}});
  SetRangeTip(GadCAL, SelCAL, "Calibre (", {{0.1, 1, 3, 3, " Inch)"}, {2.54, 25.4, 2, 0, " mm)"}});
  SetRangeTip(GadScopeCapDia, SelScopeCapDia, "Print Diameter (",
              {{0.5, 3, 2, 1, " Inch)"}, {1.27, 7.62, 1, 1, " cm)"}, {12.7, 76.2, 0, 0, " mm)"}});
  // Each entry is the range 0.5 to 500 inches in its own unit: 500 inches is 12.7 metres, 13.8889
  // yards or 41.6667 feet.
  SetRangeTip(GadTargetSize, SelTargetSize, "Target Size (",
              {{0.0127, 12.7, 3, 3, " Metre)"}, {0.0138889, 13.8889, 3, 3, " Yard)"},
               {0.0416667, 41.6667, 2, 2, " Foot)"}, {0.5, 500, 2, 2, " Inch)"}, {1.27, 1270, 1, 1, " cm)"},
               {12.7, 12700, 0, 0, " mm)"}});
  // Grain to gram: 1000 grains is 64.7989 g, and choosing grams also renames the field in the tip.
  SetRangeTip(GadWT, SelWT, "Projectile Weight (",
              {{4, 1000, 1, 1, " Grain)"}, {0.259196, 64.7989, 3, 3, " Gram)", "Projectile Mass ("}});
  // The range 0 to 60 mph in each unit: 88 ft/s, 96.5604 km/h, 26.8223 m/s, 52.1386 knots.
  SetRangeTip(GadWS, SelWS, "Absolute Wind Speed (",
              {{0, 60, 1, 1, " MPH)"}, {0, 88, 1, 1, " Ft/s)"}, {0, 96.5604, 1, 1, " km/h)"},
               {0, 26.8223, 1, 1, " m/s)"}, {0, 52.1386, 1, 1, " knot)"}});
  // the target range runs from 5 yards to the end of the solution
  const double rangeUnit = UnitFactors.RangeUnit;
  // Both ends are scaled by UnitFactors.RangeUnit, and the unit name is SelTR's own text, so the
  // tip follows whatever wording that selector shows.
  SetToolTip(GadTR, "Target Range: (" + R(5 * rangeUnit, 1) + " to " +
                        R(static_cast<double>(Traj.MaxValidRange) * rangeUnit, 1) + " " + GetGadgetText(SelTR) + ")");
}

void SetClickTip() {
  constexpr const char* tips[] = {"Clicks-per-MoA (1.0 - 32.0 c/MoA)", "MoA-per-Click (0.0312 - 1.0 MoA/c)",
                                  "Click-per-Mil (1.718 - 171.887 c/Mil)", "Mil-per-Click (0.0058 - 0.5818 Mil/c)"};
  // The tips are indexed by SelClick's state; a state outside 0 to 3 keeps the previous tip.
  const int64_t state = GetGadgetState(SelClick);
  if (state >= 0 && state < 4) SetToolTip(GadClick, tips[state]);
}

void SetSolutionTips() {
  // The BC buttons quote the increment to 4 decimals; the tip is plain text, so it shows a new
  // BCIncrement only after this runs again.
  const std::string step = R(AppSettings.BCIncrement, 4);
  SetToolTip(CanBCUp, "Left-Click to Increment BC by " + step + ", Right-Click for Increment choices");
  SetToolTip(CanBCDown, "Left-Click to Decrement BC by " + step + ", Right-Click for Increment choices");
  const double angle = Traj.LaunchAngleMoA;
  // This replaces the fixed "Zero Range" tip. The angle divided by 60 gives degrees: 120 MoA shows
  // "120.00 MoA = 2.000" followed by the degree sign.
  SetToolTip(GadZR, "barrel/LoD Angle = " + R(angle, 2) + " MoA = " + R(angle / 60, 3) + Degree);
}

}  // namespace

void SetToolTip(int gadget, const std::string& text) {
  // Missing gadgets are skipped, so the lists above can be applied whichever gadgets exist at the
  // time.
  if (!GadgetExists(gadget)) return;
  // Any EnableToolTips value but 1 gives an empty text; tips come back only when these routines
  // run again after the setting is on.
  GadgetToolTip(gadget, AppSettings.EnableToolTips == 1 ? text : std::string());
}

void SetFixedToolTips() {
  SetInputRangeTips();
  SetPanelOptionTips();
  SetSelectorTips();
  SetCanvasTips();
}

void SetUnitToolTips() {
  SetVelocityTips();
  SetLengthTips();
  SetClickTip();
  SetSolutionTips();
}

void ShowZeroRange() {
  // Only ShowFZR equal to 1 selects the far zero; any other value shows the near zero.
  float range = 0;
  if (DisplayOptions.ShowFZR == 1) {
    SetGadgetText(LabZero, "Far Zero");
    range = Traj.FarZeroRange;
  } else {
    SetGadgetText(LabZero, "Near Zero");
    range = Traj.NearZeroRange;
  }
  double shown = 0;
  // The range is taken to be in yards: state 0 (feet) multiplies by 3, state 1 keeps it, state 2
  // (metres) multiplies by 0.9144. For example, 30 yards shows 90.0, 30.0 or 27.4.
  switch (GetGadgetState(SelZR)) {
    case 0: shown = static_cast<double>(range) * 3; break;
    case 1: shown = range; break;
    case 2: shown = static_cast<double>(range) * 0.9144; break;
    default: return;  // no unit chosen: the caption changed, the field keeps its text
  }
  SetGadgetText(GadZR, FormatReal(shown, 1));
}
