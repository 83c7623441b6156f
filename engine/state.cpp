#include "engine/state.h"

const SetupState DefaultSetup{};
SetupState Setup{};
const Conditions DefaultConditions{};
Conditions Cond{};
