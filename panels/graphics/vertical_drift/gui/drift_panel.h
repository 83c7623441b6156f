// The Vertical Drift panel drawn: the deflection view on the hidden canvas 98 shown
// scaled on canvas 100, or the slope plot on canvas 99. DrawVerticalDriftPanel is the
// shell's service (app/services.h). Every draw leaves WS, WA, the trajectory result and
// the derived tables as it found them (a copy taken on entry is put back on every
// path), and the setup: what stays is the texts and states of the Cg fields (the
// deflection-angle field shows the angle measured, CGANGLE keeps the one entered).
#pragma once

#include "panels/graphics/vertical_drift/drift_view.h"

// The texts of the input panel's fields and selectors the panel prints; the records'
// texts where the main window does not exist.
DriftViewTexts ReadDriftViewTexts();

// The deflection view on the current output of width x height; shows the current wind's
// deflection angle in its field and its Cg line.
void DrawDeflectionPicture(int width, int height, const DriftViewTexts& texts);
// The slope plot on the current output; returns the slope angle at the evaluation
// range (NaN without a crosswind). Overwrites the trajectory result and the wind: the
// caller puts them back.
double DrawSlopePlotPicture(int width, int height, const DriftViewTexts& texts);
