/*
 * Turns the unit selections into display multipliers and works out each plotted value in display
 * units. UpdateUnitFactors looks up each selection in its table through UnitEntryAt and
 * UnitEntryFactor. PlotValue refreshes those factors on every call, converts the display range
 * back to yards, picks a quantity by plot kind and scales it by the matching factor. The shared
 * globals UnitFactors and PlotOptions carry the state between these steps.
 */
#include "engine/units.h"

#include "engine/accessors.h"
#include "engine/atmosphere.h"
#include "engine/scope.h"
#include "engine/state.h"

const UnitFactorsState DefaultUnitFactors{};
UnitFactorsState UnitFactors{};
const PlotValueOptions DefaultPlotOptions{};
PlotValueOptions PlotOptions{};

const UnitEntry* UnitEntryAt(const UnitEntry* table, int64_t count, int64_t selection) {
  // Negative or too-large selections give nullptr rather than reading outside the table.
  if (selection < 0 || selection >= count) return nullptr;
  return &table[selection];
}

double UnitEntryFactor(const UnitEntry& entry) {
  if (entry.factor != 0.0) return entry.factor;
  // A factor of 0 means Mach, taken at the temperature current at the call. At a speed of sound of
  // 1116 ft/s, 2800 ft/s shows as about 2.51.
  return 1.0 / static_cast<double>(SpeedOfSound(Cond.TMP));
}

namespace {

template <int64_t N>
void SetFactor(float& factor, const UnitEntry (&table)[N], int64_t selection) {
  const UnitEntry* entry = UnitEntryAt(table, N, selection);
  // A null entry skips the write, so an out-of-range selection keeps the previous factor, or 0 if
  // none was ever set.
  if (entry != nullptr) factor = static_cast<float>(UnitEntryFactor(*entry));
}

// Multiplies in double and rounds once, like every plotted product.
float Times(float value, double factor) {
  return static_cast<float>(static_cast<double>(value) * factor);
}

}  // namespace

void UpdateUnitFactors() {
  SetFactor(UnitFactors.PressureUnit, PressureUnits, Units.StatePRES);
  SetFactor(UnitFactors.VelocityUnit, VelocityUnits, Units.StateMV);
  SetFactor(UnitFactors.VelocityVarUnit, VelocityUnits, Units.StateMVV);
  SetFactor(UnitFactors.RangeUnit, RangeUnits, Units.StateTR);
  // The two scope-tape factors take their selections from Setup, not Units.
  SetFactor(UnitFactors.TapeRangeUnit, TapeRangeUnits, Setup.StateST_RANGE);
  SetFactor(UnitFactors.TapeLengthUnit, TapeLengthUnits, Setup.StateST_INCH);
  SetFactor(UnitFactors.LengthUnit, SightHeightUnits, Units.StateSH);
  SetFactor(UnitFactors.ImpactZoneUnit, ImpactZoneUnits, Units.StateIZ);
  SetFactor(UnitFactors.PitchUnit, PitchUnits, Units.StatePITCH);
  SetFactor(UnitFactors.EnergyUnit, EnergyUnits, Units.StateKE);
  SetFactor(UnitFactors.WindUnit, WindUnits, Units.StateWS);
}

namespace {

double MomentumFactor() {
  switch (PlotOptions.UseMomentumUnit) {
    case 0: return 1.0;
    // There are 7000 grains to the pound, so lbf.s times 7000 gives grain-force.s; 4.4482217 is
    // newtons per lbf.
    case 1: return 7000.0;
    case 2: return 4.4482217;
    default: return 1.0;
  }
}

float StringingPoI(int64_t variant, float r) {
  const double length = UnitFactors.LengthUnit;
  switch (variant) {
    case 0: return Times(PoIAt(r), length);
    case 1: return Times(StringLowPoIAt(r), length);
    case 2: return Times(StringHighPoIAt(r), length);
    default: return 0.0f;
  }
}

// Percent of the muzzle value; 0 before there is a muzzle value to compare with.
float Percent(double value, double muzzle) {
  if (muzzle == 0.0) return 0.0f;
  return static_cast<float>(value / muzzle * 100.0);
}

}  // namespace

float PlotValue(int64_t plotType, int64_t variant, float range) {
  // Refreshing here makes a changed selection, or a Mach factor at a new temperature, take effect
  // before any conversion. The range is then divided by RangeUnit: 100 metres over 0.9144 is about
  // 109.4 yd.
  UpdateUnitFactors();
  // A range unit never set (no valid selection yet) would divide by 0: read yards.
  float r = UnitFactors.RangeUnit != 0.0f
                ? static_cast<float>(static_cast<double>(range) / UnitFactors.RangeUnit)
                : range;
  const double length = UnitFactors.LengthUnit;
  const double velocity = UnitFactors.VelocityUnit;
  // With the gram selection, drag in grains is scaled to grams; otherwise it stays in grains.
  const double weightFactor = Units.StateWT == 1 ? 0.06479890644550323 : 1.0;
  switch (plotType) {
    case 0:
    case 10: return StringingPoI(variant, r);
    case 1: return PoIToMoA(r, PoIAt(r));
    case 2: return DropToMil(r, PoIAt(r));
    case 3: return DropToDotsAtMag(r, PoIAt(r));
    case 4: return -ClicksAt(variant, r, PoIAt(r));
    case 5: return Times(VelocityAt(r), velocity);
    case 6: return Times(EnergyFtLbf(VelocityAt(r), Setup.WT), UnitFactors.EnergyUnit);
    case 7: return Times(-WindDriftAt(r), length);
    case 8: return Times(-PartialWindDriftAt(r), length);
    case 13: return Times(InclinedPoIAt(r, static_cast<float>(variant)), length);
    case 15: return TimeAt(r);
    case 16: return Times(HeightAt(r), length);
    case 17: return Times(MomentumLbfS(VelocityAt(r), Setup.WT), MomentumFactor());
    case 18: return Times(DragForceGrains(VelocityAt(r)), weightFactor);
    case 19: return Times(PenetrationInches(VelocityAt(r)), length);
    case 20: {
      float angle = ImpactAngleAt(r);
      // Any other setting multiplies degrees by 60, giving minutes of angle.
      return PlotOptions.ShowImpactAsDeg1 == 1 ? angle : Times(angle, 60.0);
    }
    // Both kinds read the muzzle value at range 0. Percent gives 0 while that value is 0.
    case 21: return Percent(VelocityAt(r), VelocityAt(0.0f));
    case 22: {
      double e = EnergyFtLbf(VelocityAt(r), Setup.WT);
      return Percent(e, EnergyFtLbf(VelocityAt(0.0f), Setup.WT));
    }
    case 23: return static_cast<float>(static_cast<double>(VelocityAt(r)) * Setup.WT / 1000.0);
    case 24: return Times(HorizVelocityAt(r), velocity);
    case 25: return HorizAccelAt(r);
    case 26: return Times(VertVelocityAt(r), velocity);
    case 27: return VertAccelAt(r);
    default: return 0.0f;  // 9, 11, 12, 14 and the kinds with plots of their own
  }
}
