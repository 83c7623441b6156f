// Printing and saving a panel's picture. PrintPanelImage(canvas) and
// SavePanelImage(canvas) are the shell's services (app/services.h) and are defined here;
// the name, title, outline and size rules are in panels/graphics/common/panel_image.h.
//
// The picture never goes through a file on its way to the printer: it is taken from the
// canvas into a scratch image in memory and handed to the printer as a picture sized in
// inches, which the printer draws at its own resolution.
//
// How a panel with its own print uses it (range card, scope tape, scope-cap page):
//   const int picture = CaptureCanvasImage(canvas);
//   if (picture < 0) return;
//   ... BeginPrintJob, BeginPrinterVectorDrawing, MovePathTo(x, y),
//   DrawVectorPicture(ImageHandle(picture), widthInches, heightInches) ...
//   DiscardImage(picture);
#pragma once

#include <string>

// A new scratch image (the caller discards it) holding the canvas's picture at the
// canvas's size; for the scope-cap label (91) one pixel is left off on every side, so
// the image is 2 pixels narrower and lower and its pixel (0, 0) is the canvas's (1, 1).
// -1 when the canvas does not exist or the image cannot be made.
int CaptureCanvasImage(int canvas);

// The save of SavePanelImage once a path is chosen: writes the canvas's picture as PNG
// to `path` (outlined by the canvas's rule), through a temporary file and a rename.
// On success "Saved as:" is shown and the user folder becomes the path's folder; on
// failure the path and the reason are shown and the user folder is left. True when
// written.
bool WritePanelImage(int canvas, const std::string& path);

// Whether a real-size picture of width x height inches fits the current vector page at
// (PrintedImageLeft, PrintedImageTop); when not, shows "Print Error" saying what it
// needs. Call between BeginPrinterVectorDrawing and EndVectorDrawing.
bool RealSizeFits(const std::string& what, double width, double height);
