// The pieces every graphic panel draws its hidden canvas with and shows it by.
//
// How a panel uses them (its drawer, on each draw):
//   const ScaledCopy fit = FitScaledCopy(...);            // panels/graphics/common/panel_scale.h
//   ResizeGadget(visible, x, y, fit.width, fit.height);  // and hide both canvases
//   if (!BeginCanvasDrawing(hidden)) return;
//   DrawPanelBackground(W, H, DisplayOptions.TintColour, DisplayOptions.Gradient != 0);
//   ... the panel's picture, the reticle from ReticlePictureHandle() ...
//   DrawMiniIcon(W - 45, H - 45);                         // when ShowMiniIcon is set
//   EndDrawing();
//   ShowScaledCopy(hidden, copyImage, visible, fit.width, fit.height);
#pragma once

#include <cstdint>

// Images the panels draw with: the current reticle's picture and the small icon.
constexpr int ImgReticlePicture = 58;
constexpr int ImgMiniIcon = 62;

// On the current output: back colour white, a white box over width x height, then with
// `gradient` a vertical gradient from `tint` at the top (row 1) to white at the bottom
// (row height), otherwise a box of `tint`; then a black one-pixel frame round the whole
// output. Leaves drawing mode 0 and white as the back colour.
void DrawPanelBackground(int width, int height, int64_t tint, bool gradient);

// Blends the 40 x 40 icon (image 62) at (x, y) with alpha 255; nothing while the
// program has no icon.
void DrawMiniIcon(double x, double y);

// The handle of image 58 holding the current reticle's picture (ImgReticle of the
// reticle library), made again only when that picture changed; 0 when there is none.
int64_t ReticlePictureHandle();

// The hand-over of every panel: copies the hidden canvas's whole picture into image
// `copyImage` (made or replaced), hides the hidden canvas, draws the copy on the visible
// canvas at (0, 0) scaled to width x height and shows the visible canvas. False (the
// visible canvas left hidden) when a canvas is missing or the copy cannot be made.
bool ShowScaledCopy(int hiddenCanvas, int copyImage, int visibleCanvas, int width, int height);
