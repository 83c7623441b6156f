// The Scope Cap Label panel on the desktop: DrawScopeCapLabelPanel (app/services.h)
// rebuilds popup 805, sets the colour selector, draws the label on the hidden canvas 91
// and shows a scaled copy (image 92) on canvas 92; PrintScopeCapPage prints a page of
// labels at their real diameter.
#pragma once

#include <string>

#include "panels/graphics/scope_cap/scope_cap.h"

// The unit texts the label prints, as the main window shows them.
struct ScopeCapTexts {
  std::string rangeUnit = "Yard";
  int64_t rangeUnitEntry = 1;
  std::string impactZoneUnit = "Inch";
  std::string windUnit = "MPH";
  int64_t windUnitEntry = 0;
};
ScopeCapTexts ReadScopeCapTexts();

// Draws the whole label (420 x 420) on the current output with the scheme's colours.
// With LHS 2 it computes the wind-drift curves with `engine` (EngineWindCurves() in the
// program).
void DrawScopeCapPicture(const ScopeCapScheme& scheme, const ScopeCapTexts& texts, const WindCurveEngine& engine);
