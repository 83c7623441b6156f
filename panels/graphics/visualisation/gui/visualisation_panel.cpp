/*
 * Draws the Visualisation panel's sight picture. DrawVisualisationPanel copies the trajectory
 * result, the derived tables and Setup.IZ, then calls DrawVisualView. DrawVisualView hides both
 * canvases, solves the trajectory at Cond.INCLINE, rebuilds popup 153 and the unit factors, reads
 * the texts, sizes the visible canvas, draws on the hidden back canvas and shows a scaled copy.
 * The picture is layered in a fixed order: background, mini icon and mark range labels first;
 * then, inside the 390 x 390 clip, the target picture, the trace, the terminal blob and the
 * reticle; last, the unclipped texts and wind clock.
 */
#include "panels/graphics/visualisation/gui/visualisation_panel.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "app/services.h"
#include "data/options.h"
#include "engine/derived_tables.h"
#include "engine/reticle_config.h"
#include "engine/state.h"
#include "engine/trajectory.h"
#include "engine/units.h"
#include "panels/graphics/common/gui/panel_canvas.h"
#include "panels/graphics/common/gui/panel_menu_gui.h"
#include "panels/graphics/common/panel_scale.h"
#include "panels/plots/drawing/drawing.h"
#include "platform/qt/gui.h"

namespace {

constexpr int64_t White = 0xFFFFFF;
constexpr int64_t Black = 0x000000;
constexpr int ImgVisualCopy = 150;
constexpr int LabelFont = 18;  // Helvetica 13
constexpr int TitleFont = 19;  // Helvetica 17

void UseFont(int font) { SetDrawingFont(FontHandle(font)); }

// The clip the sight picture is drawn in: (imgX + 5, 40), 390 x 390.
struct ClipBox {
  double left = 0, top = 0, right = 0, bottom = 0;
};
// Matches the ClipOutput call in DrawVisualisationPicture, and truncates imgX to an int the same
// way; for width 500, imgX is 50 and the clip spans x 55..445 and y 40..430.
ClipBox SightClip(int width) {
  const double left = static_cast<double>(static_cast<int>(VisualImageLeft(width)) + 5);
  return {left, 40.0, left + 390.0, 430.0};
}

// A box that lies wholly beyond one edge of the clip cannot be seen: it is not drawn,
// so that a far target range (its point of impact thousands of pixels below) costs
// nothing and hands the drawing no far-off coordinates.
bool Unseen(const ClipBox& c, double x1, double y1, double x2, double y2) {
  // A box is skipped only when both of its x values, or both of its y values, lie past the same
  // edge. With a left edge of 55, a box from x 30 to x 60 straddles the edge and is drawn, and so
  // is a box larger than the clip.
  return (x1 < c.left && x2 < c.left) || (x1 > c.right && x2 > c.right) || (y1 < c.top && y2 < c.top) ||
         (y1 > c.bottom && y2 > c.bottom);
}

// The near and far ranges of the main marks at the sides, and the range unit
// under the last far range.
void DrawMarkRanges(int width, const std::string& rangeUnit) {
  // With the option off nothing is drawn, not even the unit labels.
  if (DisplayOptions.ShowVisualRanges == 0) return;
  UseFont(LabelFont);
  SetDrawingMode(DrawingModeTransparent);
  const double cy = VisualCentreY(), ppm = Reticle.pixelsPerMoa, lo = static_cast<double>(LayoutMetrics.LabelOffset);
  // Each mark's label offset t / 3 is worked out before that mark's labels are measured, so it
  // uses the height measured for the previous labelled mark; the first mark uses the empty
  // string's height.
  double t = std::nearbyint(TextHeight(""));  // the height of the text last formatted
  double unitY = 0.0;
  for (int j = 0; j < kReticleSlots; ++j) {
    if (!VisualMarkLabelled(j)) continue;
    // Raises the label by DotArray[j] x pixelsPerMoa above the crosshair; for example, 2 x 10
    // gives 20 px. It is then lifted a further third of a text height plus LabelOffset.
    const double y = cy - Reticle.DotArray[j] * ppm - t / 3.0 - lo;
    const std::string near = VisualNearLabel(j), far = VisualFarLabel(j);
    if (!near.empty()) {
      t = std::nearbyint(TextHeight(near));
      PxText(10.0, y, near, Black);
    }
    if (!far.empty()) {
      t = std::nearbyint(TextHeight(far));
      PxText(width - TextWidth(far) - 10.0, y, far, Black);
      // Only a mark with a far label moves the unit line, so the unit goes 30 px below the last
      // such mark.
      unitY = y + 30.0;
    }
  }
  PxText(10.0, unitY, rangeUnit, Black);
  PxText(width - TextWidth(rangeUnit) - 10.0, unitY, rangeUnit, Black);
}

// The target picture centred on the point of impact, sized for the range and
// magnification; drawn scaled into the clip, the built-in picture left as it is.
void DrawTargetPicture(int width, const VisualPoint& at) {
  const int image = TargetPictureImage(DisplayOptions.AnimalTarget);
  const double k = TargetPictureScale();
  // !(k > 0.0) also rejects NaN; a target range of 0 makes k 0 and skips the picture.
  if (image == 0 || !ImageExists(image) || !(k > 0.0) || !at.finite) return;
  const double w = GetImageWidth(image), h = GetImageHeight(image);
  // Example: a 200 x 100 image at MAG 10 and TR 30 gives k 0.25 and a request of 50 x 25. Both
  // have a ratio of 20 in tenths, so KeepAspectSize returns 50 x 25 unchanged.
  const ImageSize size = KeepAspectSize(static_cast<int>(w), static_cast<int>(h), RoundPixel(w * k), RoundPixel(h * k));
  if (size.width < 1 || size.height < 1) return;
  // Centres the picture on the point of impact at TR, using the unrounded scaled size. The blend
  // below uses the rounded size, so the two can differ by a pixel.
  const double x = std::nearbyint(at.x - w * k / 2.0), y = std::nearbyint(at.y - h * k / 2.0);
  if (Unseen(SightClip(width), x, y, x + size.width, y + size.height)) return;
  PxBlendImage(ImageHandle(image), x, y, 255, size.width, size.height);
}

// The point of impact's path across the reticle every half yard up to TR.
void DrawTrace(int width) {
  const ClipBox clip = SightClip(width);
  // The trace begins at the near range of the highest mark that has one, or at 3 yd.
  double b = VisualTraceStart();
  VisualPoint previous = VisualPointAt(width, static_cast<float>(b));
  // b steps in half yards but is evaluated as a float. The last point is the largest step not past
  // TR: from 3 with TR 10.2 the trace ends at 10.0, and a start beyond TR draws nothing.
  for (; b <= Setup.TR; b += 0.5) {
    const VisualPoint p = VisualPointAt(width, static_cast<float>(b));
    // A segment needs both ends finite and not both past one edge. The first pass joins the start
    // point to itself.
    if (p.finite && previous.finite && !Unseen(clip, p.x, p.y, previous.x, previous.y)) {
      PxLine(std::nearbyint(p.x), std::nearbyint(p.y), std::nearbyint(previous.x), std::nearbyint(previous.y),
             VisualTraceColour);
    }
    previous = p;
  }
}

// The title, the four lines and the wind clock.
void DrawVisualTexts(int width, int height, const VisualTexts& texts) {
  UseFont(TitleFont);
  SetDrawingMode(DrawingModeTransparent);
  const std::string title = "Visualisation";
  PxText((width - TextWidth(title)) / 2.0, 5.0, title, Black);
  UseFont(LabelFont);
  // th is one text row. Each bottom line sits 3 px above its row, counted up from the bottom: with
  // height 550 and th 16, the PoI line, four rows up, is drawn at y 483.
  const double th = std::nearbyint(TextHeight("I"));
  // The PoI line takes the blob's red while the terminal blob is shown, and dark green otherwise.
  const struct {
    std::string text;
    double rows;
    int64_t colour;
  } lines[] = {
      {VisualPoILine(texts), 4.0, DisplayOptions.ShowTerminalBlob != 0 ? VisualTraceColour : VisualTextColour},
      {VisualSetupLine(texts), 3.0, VisualTextColour},
      {VisualScopeLine(texts), 2.0, VisualTextColour},
      {VisualWindLine(texts), 1.0, VisualTextColour},
  };
  for (const auto& line : lines) {
    PxText((width - TextWidth(line.text)) / 2.0, height - line.rows * th - 3.0, line.text, line.colour);
  }
  // Angles from 0 to 180 put the clock 90 px in from the right edge; any other angle, negative
  // ones included, puts it 90 px in from the left.
  const bool right = Cond.WA >= 0 && Cond.WA <= 180;
  DrawWindClock(right ? width - 90.0 : 90.0, 50.0, 30.0, static_cast<double>(Cond.WA));
}

std::string TextOf(int gadget, const std::string& fallback) {
  return GadgetExists(gadget) ? GetGadgetText(gadget) : fallback;
}

void DrawVisualView() {
  // The back canvas's size, or the 500 x 550 constants when it does not exist.
  const int W = GadgetExists(CanVisualBack) ? GadgetWidth(CanVisualBack) : VisualCanvasWidth;
  const int H = GadgetExists(CanVisualBack) ? GadgetHeight(CanVisualBack) : VisualCanvasHeight;
  // A ratio of the container's free height (less the box and a 10 px margin) to H, passed with
  // VisualMaxScale to FitScaledCopy.
  const double start = static_cast<double>(GadgetHeight(ConVisualisation) - GadgetHeight(BoxVisual) - 10) / H;
  HideGadget(CanVisualBack, true);
  HideGadget(CanVisual, true);
  // Overwrites the shared trajectory result, which DrawVisualisationPanel puts back after the
  // draw.
  SolveTrajectory(Cond.INCLINE);
  BuildPanelPopup(VisualiseMenuNumber, VisualiseMenu());
  // Refreshed before drawing, because the range labels and the PoI line scale by UnitFactors.
  UpdateUnitFactors();
  const VisualTexts texts = ReadVisualTexts();
  const int areaWidth = GadgetWidth(ConPanelArea);
  const ScaledCopy fit = FitScaledCopy(W, H, start, VisualMaxScale, areaWidth, NoCopyLimit);
  ResizeGadget(CanVisual, (areaWidth - fit.width) / 2,
               (GadgetHeight(ConVisualCanvases) - GadgetHeight(BoxVisual) - fit.height - 10) / 2, fit.width,
               fit.height);
  // If drawing cannot begin, both canvases stay hidden, and the caller still restores the saved
  // state.
  if (!BeginCanvasDrawing(CanVisualBack)) return;
  DrawVisualisationPicture(W, H, texts);
  EndDrawing();
  ShowScaledCopy(CanVisualBack, ImgVisualCopy, CanVisual, fit.width, fit.height);
}

}  // namespace

// Starts from the texts derived from state. With the main window open, each listed gadget that
// exists replaces its text; a missing gadget leaves the derived text in place.
VisualTexts ReadVisualTexts() {
  VisualTexts t = VisualTextsFromState();
  if (!WindowExists(MainWindow)) return t;
  // SelSH is listed twice, so both shUnit and lengthUnit take the sight-height selector's text.
  const struct {
    int gadget;
    std::string* text;
  } fields[] = {{GadMV, &t.mv},        {SelMV, &t.mvUnit},         {GadSH, &t.sh},
                {SelSH, &t.shUnit},    {GadZR, &t.zr},             {SelZR, &t.zrUnit},
                {GadTR, &t.tr},        {SelTR, &t.trUnit},         {SelDragLaw, &t.dragLaw},
                {GadBC, &t.bc},        {GadSetMag, &t.mag},        {GadCalMag, &t.cmag},
                {GadWS, &t.windSpeed}, {SelWS, &t.windUnit},       {GadWA, &t.windDirection},
                {GadInclineVisual, &t.incline}, {SelSH, &t.lengthUnit}};
  for (const auto& f : fields) *f.text = TextOf(f.gadget, *f.text);
  // The selector's state picks the PoI line's length decimals in VisualPoILine.
  if (GadgetExists(SelSH)) t.lengthEntry = GetGadgetState(SelSH);
  return t;
}

void DrawVisualisationPicture(int width, int height, const VisualTexts& texts) {
  DrawPanelBackground(width, height, DisplayOptions.TintColour, DisplayOptions.Gradient != 0);
  if (DisplayOptions.ShowMiniIcon != 0) DrawMiniIcon(width - 47.0, height - 47.0);
  DrawMarkRanges(width, texts.trUnit);
  const double imgX = VisualImageLeft(width);
  // Must agree with SightClip, which the skip tests use.
  ClipOutput(static_cast<int>(imgX) + 5, 40, 390, 390);
  SetDrawingMode(DrawingModeDefault);
  // Computed once at TR and shared by the target picture and the blob.
  const VisualPoint target = VisualPointAt(width, Setup.TR);
  DrawTargetPicture(width, target);
  DrawTrace(width);
  const ClipBox clip = SightClip(width);
  if (DisplayOptions.ShowTerminalBlob != 0 && target.finite &&
      !Unseen(clip, target.x - 4.0, target.y - 4.0, target.x + 4.0, target.y + 4.0)) {
    // A white disc of radius 4 under a red one of radius 3 leaves a one-pixel white ring.
    PxCircle(std::nearbyint(target.x), std::nearbyint(target.y), 4.0, White);
    PxCircle(std::nearbyint(target.x), std::nearbyint(target.y), 3.0, VisualTraceColour);
  }
  const int64_t reticle = ReticlePictureHandle();
  // Drawn after the trace so it lies over it, at level 128 against 255 for the target. It is
  // placed at y 35, so its top 5 px fall above the clip.
  if (reticle != 0) PxBlendImage(reticle, imgX + static_cast<double>(Reticle.Hoffset), 35.0, 128);
  // Unclipped before the texts, because the title, the bottom lines and the clock lie outside the
  // sight clip.
  UnclipOutput();
  DrawVisualTexts(width, height, texts);
}

void ResizeImageKeepAspect(int image, int w, int h) {
  if (!ImageExists(image)) return;
  const ImageSize size = KeepAspectSize(GetImageWidth(image), GetImageHeight(image), w, h);
  // A zero size (empty image or box) leaves the image unscaled.
  if (size.width > 0 && size.height > 0) ScaleImage(image, size.width, size.height);
}

void DrawVisualisationPanel() {
  // the one guard of every path: the picture solves the inclined shot into the shared
  // results, which the main solution's copy replaces afterwards, bit for bit
  const auto traj = std::make_unique<TrajectoryResults>(Traj);
  const auto derived = std::make_unique<DerivedTables>(Derived);
  // IZ is kept by value next to the two heap copies and put back with them.
  const float iz = Setup.IZ;
  DrawVisualView();
  Traj = *traj;
  Derived = *derived;
  Setup.IZ = iz;
}
