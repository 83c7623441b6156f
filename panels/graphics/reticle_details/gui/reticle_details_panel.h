// The Reticle Details panel on the desktop: DrawReticleDetailsPanel (app/services.h)
// rebuilds popup 791, draws the picture on the hidden canvas 87 and shows a scaled copy
// (image 88) on canvas 88.
#pragma once

#include "panels/graphics/reticle_details/reticle_details.h"

// The unit selector and magnification field texts as the main window shows them; the
// values made from the records while the window is not there.
ReticlePanelTexts ReadReticlePanelTexts();

// Draws the whole picture, width x height pixels, on the current output (canvas 87, an
// image or a recording): background, point-blank detail, reticle, scope line, range
// labels, intercept columns and headings. Reads the shared records only.
void DrawReticleDetailsPicture(int width, int height, const ReticlePanelTexts& texts);
