// The raster routines every graphic panel draws with, and the guard that every real
// coordinate, radius and size passes on its way to the desktop layer.
//
// All of them work on the current raster output (BeginCanvasDrawing, BeginImageDrawing,
// BeginPrinterDrawing or BeginRecordingDrawing), in pixels: x grows to the right, y
// downwards, (0, 0) is the top-left pixel. Colours are 24-bit, red + green * 256 +
// blue * 65536. None of them keeps state of its own but the guard's counter.
#pragma once

#include <cstdint>
#include <string>

// ---- The pixel guard ----------------------------------------------------------
//
// A real coordinate, radius or size becomes a whole pixel by rounding halves to the
// even neighbour (2.5 gives 2, 3.5 gives 4). A finite value beyond +-PixelLimit is held
// there, so no conversion overflows and the platform clips it. A value that is not
// finite is refused: the drawing call it belongs to is skipped and the refusal counted
// (and asserted against in debug builds, unless a test has turned that off).

constexpr double PixelLimit = 16777216.0;  // 2^24 px, far beyond any output

// Rounds value into pixel; false (pixel 0, counted) when value is NaN or infinite.
bool PixelOf(double value, int& pixel);
// The rounded pixel of a finite value; a non-finite one is counted and gives 0.
int RoundPixel(double value);
// How many non-finite values the guard has refused since the last reset.
int64_t NonFinitePixelCount();
void ResetNonFinitePixelCount();
// Debug builds assert on a refused value; tests that feed one on purpose turn it off.
void SetNonFinitePixelAssert(bool enabled);

// The desktop layer's drawing calls with real arguments, each through the guard: any
// non-finite argument skips the call. A box or ellipse with a negative size, or a
// circle with a negative radius, draws nothing. colour -1: the front colour.
void PxLine(double x1, double y1, double x2, double y2, int64_t colour = -1);
void PxBox(double x, double y, double width, double height, int64_t colour = -1);
void PxRoundBox(double x, double y, double width, double height, double radiusX, double radiusY,
                int64_t colour = -1);
void PxCircle(double x, double y, double radius, int64_t colour = -1);
void PxEllipse(double x, double y, double radiusX, double radiusY, int64_t colour = -1);
void PxPlot(double x, double y, int64_t colour = -1);
void PxFloodFill(double x, double y, int64_t boundary, int64_t colour = -1);
// Returns the x after the text (DrawTextAt), or the rounded x when the call is skipped.
int PxText(double x, double y, const std::string& text, int64_t colour = -1, int64_t background = -1);
void PxRotatedText(double x, double y, const std::string& text, double angle, int64_t colour = -1);
// width/height -1: the image's own size.
void PxImage(int64_t handle, double x, double y, double width = -1, double height = -1);
void PxBlendImage(int64_t handle, double x, double y, int alpha = 255, double width = -1, double height = -1);

// ---- The shared raster routines -----------------------------------------------

// Sets (x, y) to colour when 0 <= x < DrawingWidth and 0 <= y < DrawingHeight;
// returns whether it did.
bool PlotIfInside(int x, int y, int64_t colour);
// The colour at (x, y) when inside the output; white otherwise.
int64_t ReadPixelIfInside(int x, int y);
// The colours of frames, grids, texts and markers, which a label box never takes.
bool IsInkColour(int64_t colour);
// The first colour read at (x + i, y - i), then (x + i, y + i), i = 0..10, that is no
// ink colour; white when all 22 are ink. A label's box takes the colour under it.
int64_t FindDrawnColourNear(int x, int y);
// A horizontal (y1 = y2) or vertical (x1 = x2) line of single pixels every 5 px from
// the smaller end, pixels outside the output skipped; any other line draws nothing.
void DrawDottedLine(int x1, int y1, int x2, int y2, int64_t colour);
// Thickness 1: one plain line. Otherwise filled circles of radius round(thickness / 2)
// stamped along the integer walk from (x1, y1) to (x2, y2), n + 2 stamps for a walk of
// n pixels (the start twice). A segment reaching far outside the output is first cut
// to the output (widened by the stamp), so its cost follows what can be seen.
void DrawThickLine(int64_t colour, double x1, double y1, double x2, double y2, double thickness);
// The wind dial centred at (cx, cy) with radius R: ring, 12 tick dots, grey cross and
// an arrow whose head points to the clock position windAngle + 180 degrees.
void DrawWindClock(double cx, double cy, double radius, double windAngle);
