// The Scope Tape panel on the desktop: DrawScopeTapePanel (app/services.h) fills the
// clicks table, draws the tape at full size on the hidden canvas 101 and shows a scaled
// copy (image 102) on canvas 102; PrintScopeTape prints the tape at real size.
#pragma once

#include "panels/graphics/scope_tape/scope_tape.h"

// The caption texts as the main window shows them; made from the records while the
// window is not there.
TapeTexts ReadTapeTexts();

// Draws the whole tape, geometry g, on the current output (canvas 101, an image or a
// recording). Needs TapeClicks filled. Reads the shared records only.
void DrawScopeTapePicture(const TapeGeometry& g, const TapeTexts& texts);
