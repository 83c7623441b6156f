// Unit selections, the unit tables and the display unit factors.
//
// Unit selections: the entry chosen in each unit or option selector of the windows.
// While the program runs the selectors hold the truth; the shell copies them here
// before the engine converts anything, and the preferences file stores them.
//
// Every quantity is held in a fixed internal unit (yd, in, ft/s, ft.lbf, inHg, mph);
// what the user sees is internal value x factor. The factors of each selector live in
// one table below (entry label, factor, decimals shown by its input field), in the
// selector's order, so selection n is entry n.
#pragma once

#include <cstdint>

#include "engine/scope.h"

struct UnitSelections {
  int64_t StateMV = 0;        // "Ft/s", "m/s", "Mach"
  int64_t StateMVV = 0;       // "Ft/s", "m/s", "Mach"
  int64_t StateMVV2 = 0;      // "Ft/s", "m/s", "Mach"
  int64_t StateZR = 1;        // "Foot", "Yard", "Metre"
  int64_t StateSH = 0;        // "Inch", "cm", "mm"
  int64_t StateTR = 1;        // "Foot", "Yard", "Metre"
  int64_t StatePOI = 0;       // point-of-impact unit
  int64_t StateWS = 0;        // "MPH", "Ft/s", "Km/h", "m/s", "Knot"
  int64_t StateSB = 0;        // "Inch", "cm", "mm"
  int64_t StateKE = 0;        // "Ft.Lbf", "Joule"
  int64_t StateWT = 0;        // "Grain", "Gram"
  int64_t StateCAL = 0;       // "Inch", "mm"
  int64_t StateIZ = 0;        // "Inch", "cm", "mm"
  int64_t StateTS = 3;        // "Metre", "Yard", "Foot", "Inch", "cm", "mm"
  int64_t StateSCD = 0;       // "Inch", "cm", "mm"
  int64_t StateSCDC = 0;      // label colour 0..8
  int64_t StatePITCH = 0;     // "Inch", "cm", "mm"
  int64_t StateRCWidth = 0;   // "Inch", "cm", "mm"
  int64_t StateTMP = 0;       // temperature unit
  int64_t StatePRES = 0;      // pressure unit
  int64_t StateMSLP = 0;      // mean-sea-level pressure unit
  int64_t StateALT = 0;       // altitude unit
  int64_t StateTV = 0;        // BC calculator: target velocity unit
  int64_t StateDROP = 0;      // BC calculator: drop unit
  int64_t StateET = 0;        // BC calculator: elapsed-time unit
  int64_t StatePRINTSIZE = 0; // "Inch", "cm", "mm"
  int64_t StateTINT = 2;      // plot tint 0..8
  int64_t StateHLC = 0;       // highlight colour 0..4
  int64_t StateMARKER = 0;    // "Small", "Medium", "Large", "Huge": the entry of MarkerRadius 5
};

extern UnitSelections Units;
extern const UnitSelections DefaultUnits;

// One entry of a unit selector. factor converts the internal unit to this one; a
// factor of 0 marks "Mach", whose factor is 1 / SpeedOfSound(TMP) at the current
// temperature. decimals: what the input field shows in that unit.
struct UnitEntry {
  const char* label;
  double factor;
  int64_t decimals;
};

// internal ft/s
inline constexpr UnitEntry VelocityUnits[] = {{"Ft/s", 1.0, 1}, {"m/s", 0.3048, 1}, {"Mach", 0.0, 3}};
// internal yd (target range, wind zone)
inline constexpr UnitEntry RangeUnits[] = {{"Foot", 3.0, 1}, {"Yard", 1.0, 1}, {"Metre", 0.9144, 1}};
// internal in (sight height; also the length unit of drops, drifts and penetration)
inline constexpr UnitEntry SightHeightUnits[] = {{"Inch", 1.0, 2}, {"cm", 2.54, 1}, {"mm", 25.4, 0}};
// internal in (impact zone, twist pitch, sight base or barrel length)
inline constexpr UnitEntry ImpactZoneUnits[] = {{"Inch", 1.0, 1}, {"cm", 2.54, 1}, {"mm", 25.4, 0}};
inline constexpr UnitEntry PitchUnits[] = {{"Inch", 1.0, 1}, {"cm", 2.54, 1}, {"mm", 25.4, 0}};
inline constexpr UnitEntry SightBaseUnits[] = {{"Inch", 1.0, 1}, {"cm", 2.54, 1}, {"mm", 25.4, 0}};
// internal in (turret diameter and height, print sizes)
inline constexpr UnitEntry TapeLengthUnits[] = {{"Inch", 1.0, 2}, {"cm", 2.54, 1}, {"mm", 25.4, 0}};
// internal yd (scope-tape ranges)
inline constexpr UnitEntry TapeRangeUnits[] = {{"Yard", 1.0, 0}, {"Metre", 0.9144, 0}};
// internal ft.lbf; the muzzle-energy field picks its decimals by size (0 above
// 500 ft.lbf, 1 above 50, else 2) whatever the unit, so decimals here is the middle case.
inline constexpr UnitEntry EnergyUnits[] = {{"Ft.Lbf", 1.0, 1}, {"Joule", 1.35581795, 1}};
// internal inHg
inline constexpr UnitEntry PressureUnits[] = {{"InHg", 1.0, 2}, {"mmHg", 25.4, 1}, {"mBar", 33.86530748663101, 1}};
// internal mph
inline constexpr UnitEntry WindUnits[] = {
    {"MPH", 1.0, 1}, {"Ft/s", 1.466666666666667, 1}, {"Km/h", 1.60934, 1},
    {"m/s", 0.44703888888208, 1}, {"Knot", 0.868976, 1}};
// internal in (calibre)
inline constexpr UnitEntry CalibreUnits[] = {{"Inch", 1.0, 3}, {"mm", 25.4, 2}};
// internal grain
inline constexpr UnitEntry WeightUnits[] = {{"Grain", 1.0, 2}, {"Gram", 0.06479890980240584, 3}};
// internal in (rangefinder target size)
inline constexpr UnitEntry TargetSizeUnits[] = {
    {"Metre", 0.0254, 3}, {"Yard", 1.0 / 36.0, 3}, {"Foot", 1.0 / 12.0, 2},
    {"Inch", 1.0, 2}, {"cm", 2.54, 1}, {"mm", 25.4, 0}};

// internal clicks per MoA (click size). A negative factor marks a reciprocal entry,
// which shows |factor| / value: MoA per click and mil per click.
inline constexpr UnitEntry ClickSizeUnits[] = {
    {"c/MoA", 1.0, 4}, {"MoA/c", -1.0, 4}, {"c/Mil", kMoaPerMil, 4}, {"Mil/c", -1.0 / kMoaPerMil, 4}};

template <int64_t N>
constexpr int64_t UnitCount(const UnitEntry (&)[N]) { return N; }

// The entry of a selection, or nullptr when the selection lies outside the table.
const UnitEntry* UnitEntryAt(const UnitEntry* table, int64_t count, int64_t selection);
// The factor of an entry; Mach becomes 1 / SpeedOfSound(Cond.TMP). Double precision.
double UnitEntryFactor(const UnitEntry& entry);

// One display multiplier per kind of quantity (displayed = internal x factor), single
// precision. Each holds 0 until UpdateUnitFactors first runs.
struct UnitFactorsState {
  float LengthUnit = 0;       // sight height selector (StateSH): in
  float ImpactZoneUnit = 0;   // impact zone selector (StateIZ): in
  float RangeUnit = 0;        // target range selector (StateTR): yd
  float EnergyUnit = 0;       // energy selector (StateKE): ft.lbf
  float VelocityUnit = 0;     // muzzle velocity selector (StateMV): ft/s
  float PressureUnit = 0;     // pressure selector (StatePRES): inHg
  float VelocityVarUnit = 0;  // velocity spread selector (StateMVV): ft/s
  float TapeRangeUnit = 0;    // scope-tape range selector (Setup.StateST_RANGE): yd
  float TapeLengthUnit = 0;   // scope-tape length selector (Setup.StateST_INCH): in
  float PitchUnit = 0;        // twist pitch selector (StatePITCH): in
  float WindUnit = 0;         // wind speed selector (StateWS): mph
};

extern UnitFactorsState UnitFactors;
extern const UnitFactorsState DefaultUnitFactors;

// The two display options PlotValue reads; the shell copies them here from the
// application settings and display options, as it copies the unit selections.
struct PlotValueOptions {
  int64_t UseMomentumUnit = 0;   // 0 lbf.s, 1 grain-force.s, 2 N.s
  int64_t ShowImpactAsDeg1 = 0;  // 1: impact angle in degrees, else MoA
};

extern PlotValueOptions PlotOptions;
extern const PlotValueOptions DefaultPlotOptions;

// Sets every factor from its selection (Units, and the scope-tape selections of Setup);
// a selection outside its table leaves that factor as it was.
void UpdateUnitFactors();

// The value of plot kind plotType (PlotType numbering) at `range` given in display range
// units (yd x RangeUnit), in display units. variant picks a sub-curve: the stringing
// case for kinds 0 and 10, the rounding mode for 4, the angle in degrees for 13.
// Kinds without a value-against-range curve give 0. Retained velocity and energy (21,
// 22) give 0 while the muzzle value is 0 (no trajectory yet).
float PlotValue(int64_t plotType, int64_t variant, float range);
