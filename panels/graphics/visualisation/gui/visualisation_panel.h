// The Visualisation panel drawn: the sight picture of the inclined shot on the hidden
// canvas 149, shown scaled on canvas 150. DrawVisualisationPanel is the shell's service
// (app/services.h): it solves the trajectory at INCLINE for the picture and puts the
// main solution, the derived tables and the setup back as it found them on every path.
#pragma once

#include "panels/graphics/visualisation/visualisation_view.h"

// The texts of the input panel's fields and selectors; the records' where the main
// window does not exist.
VisualTexts ReadVisualTexts();

// The sight picture on the current output of width x height, from the trajectory as it
// is solved now.
void DrawVisualisationPicture(int width, int height, const VisualTexts& texts);

// Resizes an image (smoothly) to the size KeepAspectSize gives it in a box of w x h.
void ResizeImageKeepAspect(int image, int w, int h);
