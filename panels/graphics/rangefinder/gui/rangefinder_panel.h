// The Rangefinder panel on the desktop: DrawRangefinderPanel (app/services.h) rebuilds
// popup 872, draws the reticle with its stadiametric ranges on the hidden canvas 89 and
// shows a scaled copy (image 90) on canvas 90.
#pragma once

#include <string>

#include "panels/graphics/rangefinder/rangefinder.h"

// The texts the panel prints, as the main window shows them (made from the records
// while the window is not there).
struct RangefinderTexts {
  std::string targetSize = "3.6";
  std::string targetUnit = "Inch";
  std::string setMag;
  std::string calMag;
  std::string rangeUnit = "Yard";
};
RangefinderTexts ReadRangefinderTexts();

// Draws the whole picture, width x height pixels, on the current output.
void DrawRangefinderPicture(int width, int height, const RangefinderTexts& texts);
