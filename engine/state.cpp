/*
 * Defines the live setup, conditions and units beside their defaults.
 */
#include "engine/state.h"

const SetupState DefaultSetup{};
SetupState Setup{};
const Conditions DefaultConditions{};
Conditions Cond{};

#include "engine/units.h"

const UnitSelections DefaultUnits{};
UnitSelections Units{};
