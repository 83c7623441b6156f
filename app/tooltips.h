// Tool tips of the main window and the near/far zero toggle.
#pragma once

#include <string>

// The one way the program gives a gadget a tool tip: the text while
// EnableToolTips is on, no tip while it is off. A gadget that does not exist
// is passed over.
void SetToolTip(int gadget, const std::string& text);

// The tips of the main window that do not depend on the selected units: the
// fixed input ranges, the unit selectors, the icon canvases, the panels'
// context-menu hints and the drag-law descriptions.
void SetFixedToolTips();

// The tips that follow the selected units (muzzle velocity, velocity spreads,
// target range, sight height, calibre, print diameter, target size, click
// size, weight, wind speed) and those derived from the solution and the BC
// step (zero field, BC buttons). The refresh calls it after the unit factors
// are up to date.
void SetUnitToolTips();

// Shows the far (ShowFZR 1) or near zero range of the current trajectory in
// the zero field, in the unit of selector 218, with the matching caption.
void ShowZeroRange();
