/*
 * Holds the save and print rules of each panel canvas in one table. EntryOf finds a canvas by a
 * linear search, and every lookup treats an unknown canvas as "", false or no entry. Default names
 * come from the table, except for the plot, drift and statistics canvases, whose names depend on
 * the plot kind, the slope flag or the stats file. The printed size and the real-size refusal are
 * plain arithmetic in inches, kept apart from drawing.
 */
#include "panels/graphics/common/panel_image.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "platform/base/files.h"
#include "platform/base/text.h"

namespace {

// One row per canvas: outlinedSaved adds the black outline when the picture is saved, and
// framedPrinted adds the printed frame.
struct CanvasEntry {
  int canvas;
  const char* name;   // default file name; "" where it depends on other state
  const char* title;  // save requester title
  bool outlinedSaved;
  bool framedPrinted;
};

// EntryOf returns the first row that matches, so each canvas should appear once.
constexpr CanvasEntry Canvases[] = {
    {PlotsImageCanvas, "", "Save Plot as PNG", true, true},
    {ReticleImageCanvas, "Reticle.png", "Save Reticle as PNG", true, false},
    {RangefinderImageCanvas, "Rangefinder.png", "Save Rangefinder as PNG", true, false},
    {ScopeCapImageCanvas, "ScopeLabel.png", "Save Reticle as PNG", false, false},
    {RangeCardImageCanvas, "Range Card.png", "Save Range Card as PNG", false, false},
    {DriftImageCanvas, "", "Save Plot as PNG", true, false},
    {DriftSlopeImageCanvas, "", "Save Plot as PNG", true, true},
    {ScopeTapeImageCanvas, "ScopeTape.png", "Save ScopeTape as PNG", true, false},
    {StatisticsImageCanvas, "", "Save Statistics as PNG", true, false},
    {VisualisationImageCanvas, "Visualize.png", "Save Reticle as PNG", true, false},
};

// Indexed by plot kind: the 31 entries cover kinds 0..30.
constexpr const char* PlotPrefixes[] = {
    "PoI_",          "MoA_",          "Mils_",          "Dots_",
    "Clicks_",       "Velocity_",     "Energy_",        "Windage_",
    "Windage_Custom_", "Windage_Optimum_", "Stringing_PoI_", "Stringing_Summary_",
    "PBR_",          "Inclined_PoI_", "Cant_",          "Time_",
    "Drop_From_LoS", "Momentum_",     "Drag_",          "Penetration_",
    "ImpactAngle_",  "Retained_Velocity_", "Retained_Energy_", "Power_Factor_",
    "Vel_X_",        "Acc_X_",        "Vel_Y_",         "Acc_Y_",
    "Maxrange_",     "All_Draglaws_", "Draglaw_",
};

const CanvasEntry* EntryOf(int canvas) {
  for (const CanvasEntry& e : Canvases)
    if (e.canvas == canvas) return &e;
  return nullptr;
}

}  // namespace

std::string PlotImagePrefix(int64_t plotType) {
  // A negative kind or a kind of 31 or more gives "".
  if (plotType < 0 || plotType >= static_cast<int64_t>(std::size(PlotPrefixes))) return "";
  return PlotPrefixes[plotType];
}

std::string PanelImageDefaultName(int canvas, int64_t plotType, int64_t slopePlotFlag,
                                  const std::string& statsFileName) {
  const CanvasEntry* e = EntryOf(canvas);
  if (e == nullptr) return "";
  // An unknown canvas has already returned "", so the cases below only shape the names of known
  // canvases.
  switch (canvas) {
    case PlotsImageCanvas: return PlotImagePrefix(plotType) + "Plot.png";
    case DriftImageCanvas:
    case DriftSlopeImageCanvas:
      return slopePlotFlag != 0 ? "Vertical Drift Slope Angle Plot.png" : "Vertical Drift.png";
    case StatisticsImageCanvas:
      // For example, a stats file named Group1.csv gives Group1.png.
      return statsFileName.empty() ? "Editor.png" : FileNamePart(statsFileName, NameWithoutExtension) + ".png";
    default: return e->name;
  }
}

std::string PanelImageSaveTitle(int canvas) {
  const CanvasEntry* e = EntryOf(canvas);
  return e == nullptr ? "" : e->title;
}

bool IsPanelImageCanvas(int canvas) { return EntryOf(canvas) != nullptr; }

bool PanelImageOutlinedWhenSaved(int canvas) {
  const CanvasEntry* e = EntryOf(canvas);
  return e != nullptr && e->outlinedSaved;
}

bool PanelImageFramedWhenPrinted(int canvas) {
  const CanvasEntry* e = EntryOf(canvas);
  return e != nullptr && e->framedPrinted;
}

PrintedImageSize PanelImagePrintSize(int canvas, int imageWidth, int imageHeight, int /*canvasWidth*/, double printSize,
                                     double scd, double pageWidth) {
  PrintedImageSize size;
  if (imageWidth < 1 || imageHeight < 1) return size;
  if (canvas == ScopeCapImageCanvas) {
    // For example, scd 2 and a 398-pixel image give 2 x 398 / 400 = 1.99 in, so the disc still
    // measures 2 in.
    const double side = ScopeCapPrintDiameter(scd) * (imageWidth / 400.0);
    // A side that is not finite or not positive leaves the size at 0 x 0.
    if (std::isfinite(side) && side > 0.0) size.width = size.height = side;
    return size;
  }
  // The width allowed on the page is its width less 1 inch.
  const double room = pageWidth - 1.0;
  if (!std::isfinite(room) || room <= 0.0 || !std::isfinite(printSize) || printSize <= 0.0) return size;
  size.height = printSize;
  // For example, printSize 4 and an 800 x 600 image give 5.33 x 4; on a 5-inch page the room is 4,
  // so shrink 0.75 makes it 4 x 3.
  size.width = printSize * (static_cast<double>(imageWidth) / imageHeight);
  if (size.width > room) {
    const double shrink = room / size.width;
    size.width *= shrink;
    size.height *= shrink;
  }
  return size;
}

double ScopeCapPrintDiameter(double scd) {
  // A NaN or infinite diameter gives 2 in; a finite one is clamped, so 5 becomes 3.
  if (!std::isfinite(scd)) return 2.0;
  return std::clamp(scd, 0.5, 3.0);
}

std::string RealSizeRefusal(const std::string& what, double left, double top, double width, double height,
                            double pageWidth, double pageHeight) {
  // a little slack for the printer's rounding of its printable area
  constexpr double Slack = 0.005;
  // For example, left 0.5 plus width 7.5 needs 8.0, which passes on a 7.998-inch page because of
  // the slack.
  if (left + width <= pageWidth + Slack && top + height <= pageHeight + Slack) return "";
  return what + " prints at its real size and needs " + FormatReal(left + width, 2) + " x " +
         FormatReal(top + height, 2) + " in of printable area;\rthis page offers " + FormatReal(pageWidth, 2) + " x " +
         FormatReal(pageHeight, 2) + " in.\rChoose a larger paper size or smaller margins.";
}
