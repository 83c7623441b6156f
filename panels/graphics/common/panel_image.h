// What printing and saving a panel's picture needs to know of each canvas: the default
// file name and the title of the save requester, whether the saved or printed picture is
// outlined, and the printed size. The drawing side is PrintPanelImage / SavePanelImage
// (app/services.h), built in panels/graphics/common/gui/panel_image_gui.cpp.
//
// How a panel uses it: its "Print Image" and "Save Image" items call PrintPanelImage and
// SavePanelImage through the shell with the number of its hidden full-size canvas; a
// panel with its own print (range card, scope tape, scope-cap page) takes the canvas's
// picture with CaptureCanvasImage (panels/graphics/common/gui/panel_image_gui.h).
#pragma once

#include <cstdint>
#include <string>

// The hidden full-size canvases whose pictures are printed and saved.
enum PanelImageCanvas {
  PlotsImageCanvas = 85,
  ReticleImageCanvas = 87,
  RangefinderImageCanvas = 89,
  ScopeCapImageCanvas = 91,
  RangeCardImageCanvas = 93,
  DriftImageCanvas = 98,
  DriftSlopeImageCanvas = 99,
  ScopeTapeImageCanvas = 101,
  StatisticsImageCanvas = 124,
  VisualisationImageCanvas = 149,
};

// The prefix of the Plots and Graphs picture's file name by plot kind 0..30; "" for any
// other kind.
std::string PlotImagePrefix(int64_t plotType);

// The file name the save requester offers for a canvas: by plot kind for 85, by the
// slope-plot flag for 98 and 99, the statistics data file's name without its extension
// for 124 ("Editor.png" while no file is named). "" for a canvas that is not printed or
// saved.
std::string PanelImageDefaultName(int canvas, int64_t plotType, int64_t slopePlotFlag,
                                  const std::string& statsFileName);
// The save requester's title; "" for an unknown canvas.
std::string PanelImageSaveTitle(int canvas);
// True for the canvases of the table above.
bool IsPanelImageCanvas(int canvas);
// A saved picture gets a black one-pixel outline, except the scope-cap label and the
// range card.
bool PanelImageOutlinedWhenSaved(int canvas);
// A printed picture gets a 0.01-inch frame: the plot and the slope-angle plot only.
bool PanelImageFramedWhenPrinted(int canvas);

// The scope-cap label's picture loses one pixel on every side when it is printed.
constexpr int ScopeCapPrintTrim = 1;

// Size of a printed picture, inches; it is drawn at (PrintedImageLeft, PrintedImageTop)
// of the printable area.
struct PrintedImageSize {
  double width = 0.0;
  double height = 0.0;
};
constexpr double PrintedImageLeft = 0.5;
constexpr double PrintedImageTop = 0.5;
constexpr double PrintedFrameWidth = 0.01;  // inch

// The scope-cap label (91) prints at real size, 400 picture pixels for the label's
// diameter scd (taken within 0.5..3 in): a square of scd x (imageWidth / 400) inches,
// so the disc measures scd whatever the picture lost at its edges. Any other canvas
// prints printSize inches high keeping the picture's proportions, shrunk to the page
// width less 1 inch when wider. An empty picture or a page narrower than 1 inch gives
// 0 x 0 (nothing is printed). The canvas width no longer counts: the picture's own
// width says how many pixels it kept.
PrintedImageSize PanelImagePrintSize(int canvas, int imageWidth, int imageHeight, int canvasWidth, double printSize,
                                     double scd, double pageWidth);

// The scope-cap label's diameter as the prints take it: SCD within 0.5..3 in (a reticle
// file may hold anything), 2 in for a value that is no number.
double ScopeCapPrintDiameter(double scd);

// The message that refuses a real-size print of `what` ("The scope tape") needing
// width x height inches at (left, top) on a printable area of pageWidth x pageHeight
// inches; "" when it fits. Real-size prints are never scaled to fit.
std::string RealSizeRefusal(const std::string& what, double left, double top, double width, double height,
                            double pageWidth, double pageHeight);
