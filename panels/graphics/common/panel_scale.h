// The scaled copy of a graphic panel: each panel draws its picture at a fixed size on a
// hidden canvas and shows a copy scaled to the panel area, centred.
//
// How a panel uses it: compute the starting scale from the room it has (most panels:
// the panel area's height over the canvas height), then
//   const ScaledCopy fit = FitScaledCopy(W, H, start, 1.25, areaWidth, NoCopyLimit);
// and place the visible canvas at CentredOffset(areaWidth, fit.width),
// CentredOffset(areaHeight, fit.height) with size fit.width x fit.height. Panels whose
// rule tests the height (the scope tape) pass NoCopyLimit as the width instead; the
// statistics panel passes both.
#pragma once

#include <cstdint>

// The scale never falls below this: a panel area smaller than its margins (zero or
// negative room) gives a copy of one tenth of the picture, never an endless shrink.
constexpr double MinCopyScale = 0.1;
// A limit that never stops the shrinking.
constexpr double NoCopyLimit = 1e300;

struct ScaledCopy {
  double scale = MinCopyScale;  // copy pixels per picture pixel
  int width = 0;                // round(pictureWidth x scale), halves to even
  int height = 0;               // round(pictureHeight x scale)
};

// Starts from `start` (reduced to `cap` when larger, raised to MinCopyScale when smaller
// or not finite) and multiplies the scale by 0.99 while the rounded copy is wider than
// maxWidth or higher than maxHeight, stopping at MinCopyScale. Picture sizes below 1
// count as 1.
ScaledCopy FitScaledCopy(double pictureWidth, double pictureHeight, double start, double cap, double maxWidth,
                         double maxHeight);

// (room - size) div 2, truncating toward zero: the offset that centres a copy.
int CentredOffset(int room, int size);

// A real pixel position rounded to the nearest whole pixel, halves to even; values
// beyond +-2^24 are held there and a non-finite value gives 0. For the Qt-free parts;
// drawing calls go through the pixel guard of panels/plots/drawing/drawing.h.
int NearestPixel(double value);
