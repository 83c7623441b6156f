// Display unit factors and plotted values.
#include <cmath>

#include "engine/accessors.h"
#include "engine/atmosphere.h"
#include "engine/scope.h"
#include "engine/stringing.h"
#include "recalc_fixture.h"

namespace {

using UnitsTest = RecalcTest;

// A fresh fixture has every factor at 0, and a single update sets range and length to 1 for the
// default selections.
TEST_F(UnitsTest, FactorsAreZeroUntilFirstUpdate) {
  EXPECT_EQ(UnitFactors.RangeUnit, 0.0f);
  EXPECT_EQ(UnitFactors.LengthUnit, 0.0f);
  UpdateUnitFactors();
  EXPECT_EQ(UnitFactors.RangeUnit, 1.0f);
  EXPECT_EQ(UnitFactors.LengthUnit, 1.0f);
}

// Every selection of every selector against the single-precision factor it must give.
TEST_F(UnitsTest, EachSelectionSetsItsFactor) {
  // Each case points at one selector and the factor it drives, so one loop covers every selector.
  struct Case {
    int64_t* selection;
    float* factor;
    int64_t entry;
    float expected;
  };
  // For example, range entry 0, labelled Foot, gives 3 feet per yard, and wind entry 1 gives
  // 88/60, about 1.4666667.
  const Case cases[] = {
      {&Units.StateSH, &UnitFactors.LengthUnit, 1, 2.54f},
      {&Units.StateSH, &UnitFactors.LengthUnit, 2, 25.4f},
      {&Units.StateIZ, &UnitFactors.ImpactZoneUnit, 2, 25.4f},
      {&Units.StateTR, &UnitFactors.RangeUnit, 0, 3.0f},
      {&Units.StateTR, &UnitFactors.RangeUnit, 2, 0.9144f},
      {&Units.StateKE, &UnitFactors.EnergyUnit, 1, 1.3558179f},
      {&Units.StateMV, &UnitFactors.VelocityUnit, 1, 0.3048f},
      {&Units.StatePRES, &UnitFactors.PressureUnit, 1, 25.4f},
      {&Units.StatePRES, &UnitFactors.PressureUnit, 2, 33.865307f},
      {&Units.StateMVV, &UnitFactors.VelocityVarUnit, 1, 0.3048f},
      {&::Setup.StateST_RANGE, &UnitFactors.TapeRangeUnit, 1, 0.9144f},
      {&::Setup.StateST_INCH, &UnitFactors.TapeLengthUnit, 1, 2.54f},
      {&Units.StatePITCH, &UnitFactors.PitchUnit, 2, 25.4f},
      {&Units.StateWS, &UnitFactors.WindUnit, 1, 1.4666667f},
      {&Units.StateWS, &UnitFactors.WindUnit, 2, 1.60934f},
      {&Units.StateWS, &UnitFactors.WindUnit, 3, 0.4470389f},
      {&Units.StateWS, &UnitFactors.WindUnit, 4, 0.868976f},
  };
  for (const Case& c : cases) {
    // The selector is restored after each case, so no case changes the factors read by the next.
    const int64_t saved = *c.selection;
    *c.selection = c.entry;
    UpdateUnitFactors();
    EXPECT_EQ(*c.factor, c.expected) << "entry " << c.entry;
    *c.selection = saved;
  }
}

TEST_F(UnitsTest, MachFollowsTheTemperature) {
  Units.StateMV = 2;
  Units.StateMVV = 2;
  for (float t : {20.0f, -20.0f}) {
    Cond.TMP = t;
    UpdateUnitFactors();
    // With Mach selected the factor is one over the speed of sound at the temperature, so the
    // colder -20 gives a larger factor.
    const float expected = static_cast<float>(1.0 / SpeedOfSound(t));
    EXPECT_EQ(UnitFactors.VelocityUnit, expected);
    EXPECT_EQ(UnitFactors.VelocityVarUnit, expected);
  }
}

TEST_F(UnitsTest, SelectionOutsideTheTableKeepsTheFactor) {
  // A valid entry first sets 0.9144, and each index outside the table must then leave it
  // unchanged.
  Units.StateTR = 2;
  UpdateUnitFactors();
  for (int64_t bad : {int64_t{-1}, int64_t{3}, int64_t{99}}) {
    Units.StateTR = bad;
    UpdateUnitFactors();
    EXPECT_EQ(UnitFactors.RangeUnit, 0.9144f);
  }
}

TEST_F(UnitsTest, TablesListTheSelectorEntriesInOrder) {
  EXPECT_STREQ(VelocityUnits[2].label, "Mach");
  // Mach's table factor is 0 because its factor comes from the temperature instead.
  EXPECT_EQ(VelocityUnits[2].factor, 0.0);
  EXPECT_STREQ(WindUnits[4].label, "Knot");
  EXPECT_STREQ(RangeUnits[0].label, "Foot");
  EXPECT_STREQ(PressureUnits[2].label, "mBar");
  EXPECT_EQ(UnitCount(WindUnits), 5);
  EXPECT_EQ(UnitCount(TargetSizeUnits), 6);
  EXPECT_EQ(SightHeightUnits[2].decimals, 0);
  EXPECT_EQ(VelocityUnits[2].decimals, 3);
  // Index 5 of a five-entry table and index -1 both give nullptr.
  EXPECT_EQ(UnitEntryAt(WindUnits, UnitCount(WindUnits), 5), nullptr);
  EXPECT_EQ(UnitEntryAt(WindUnits, UnitCount(WindUnits), -1), nullptr);
}

TEST_F(UnitsTest, BeforeAnyTrajectoryPlottedValuesAreZero) {
  // With no solved trajectory every kind, known or not, reads 0 at every range.
  for (int64_t kind = 0; kind <= 30; ++kind)
    for (float range : {0.0f, 10.0f, 55.5f}) EXPECT_EQ(PlotValue(kind, 0, range), 0.0f) << "kind " << kind;
}

TEST_F(UnitsTest, MetreRangeReadsTheYardItMeans) {
  Solve("pellet");
  Units.StateTR = 2;
  // With metre ranges, 91.44 m is turned back into 100 yd before the lookup, so both values must
  // match the yard-100 reads exactly.
  EXPECT_EQ(PlotValue(0, 0, 91.44f), PoIAt(100.0f));
  EXPECT_EQ(PlotValue(5, 0, 91.44f), VelocityAt(100.0f));
}

TEST_F(UnitsTest, PlotKindsReadTheirQuantities) {
  Solve("pellet");
  ComputeStringing();
  Units.StateSH = 1;  // cm
  UpdateUnitFactors();
  const float r = 40.0f;
  const double cm = UnitFactors.LengthUnit;
  // Series 0 reads the main path, series 1 and 2 the low and high stringing paths, and series 3
  // reads 0.
  EXPECT_EQ(PlotValue(0, 0, r), static_cast<float>(PoIAt(r) * cm));
  EXPECT_EQ(PlotValue(10, 1, r), static_cast<float>(StringLowPoIAt(r) * cm));
  EXPECT_EQ(PlotValue(10, 2, r), static_cast<float>(StringHighPoIAt(r) * cm));
  EXPECT_EQ(PlotValue(0, 3, r), 0.0f);
  EXPECT_EQ(PlotValue(1, 0, r), PoIToMoA(r, PoIAt(r)));
  EXPECT_EQ(PlotValue(2, 0, r), DropToMil(r, PoIAt(r)));
  // The clicks and the wind drift are plotted with their signs flipped.
  EXPECT_EQ(PlotValue(4, 1, r), -ClicksAt(1, r, PoIAt(r)));
  EXPECT_EQ(PlotValue(7, 0, r), static_cast<float>(-WindDriftAt(r) * cm));
  EXPECT_EQ(PlotValue(15, 0, r), TimeAt(r));
  EXPECT_EQ(PlotValue(16, 0, r), static_cast<float>(HeightAt(r) * cm));
  // Kinds 21 and 22 read 100 at the muzzle, and kind 21 reads less at 40 yd.
  EXPECT_EQ(PlotValue(21, 0, 0.0f), 100.0f);
  EXPECT_EQ(PlotValue(22, 0, 0.0f), 100.0f);
  EXPECT_LT(PlotValue(21, 0, r), 100.0f);
  // Kinds with no plotted quantity, and the values 31 and -1 outside the known kinds, read 0.
  for (int64_t kind : {9, 11, 12, 14, 28, 29, 30, 31, -1})
    for (float range : {0.0f, r}) EXPECT_EQ(PlotValue(kind, 0, range), 0.0f) << "kind " << kind;
}

TEST_F(UnitsTest, OptionsOfMomentumImpactAngleAndWeight) {
  Solve("rimfire");
  const float r = 60.0f;
  const float lbfs = PlotValue(17, 0, r);
  // Momentum option 1 scales the base value by 7000 and option 2 by 4.4482217, the newtons in a
  // pound-force.
  PlotOptions.UseMomentumUnit = 1;
  EXPECT_EQ(PlotValue(17, 0, r), static_cast<float>(static_cast<double>(lbfs) * 7000.0));
  PlotOptions.UseMomentumUnit = 2;
  EXPECT_EQ(PlotValue(17, 0, r), static_cast<float>(static_cast<double>(lbfs) * 4.4482217));
  // Impact-angle option 1 plots degrees, and option 0 plots minutes at 60 per degree.
  PlotOptions.ShowImpactAsDeg1 = 1;
  EXPECT_EQ(PlotValue(20, 0, r), ImpactAngleAt(r));
  PlotOptions.ShowImpactAsDeg1 = 0;
  EXPECT_EQ(PlotValue(20, 0, r), static_cast<float>(ImpactAngleAt(r) * 60.0));
  const float grains = PlotValue(18, 0, r);
  // Weight entry 1 turns grains into grams at 0.0647989 g each.
  Units.StateWT = 1;
  EXPECT_EQ(PlotValue(18, 0, r), static_cast<float>(grains * 0.06479890644550323));
}

TEST_F(UnitsTest, UnsetRangeUnitReadsYards) {
  Solve("pellet");
  Units.StateTR = 7;  // no valid entry: the factor stays 0
  // A range factor of 0 is read as yards, so 20 reads yard 20.
  EXPECT_EQ(PlotValue(0, 0, 20.0f), PoIAt(20.0f));
}

}  // namespace
