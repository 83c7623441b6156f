/*
 * Draws the Rangefinder panel. DrawRangefinderPanel rebuilds the popup, sizes a full-size back
 * canvas and a visible canvas, draws the picture on the back canvas and shows a scaled copy on the
 * visible one. DrawRangefinderPicture builds one table with BuildRangefinderTable and hands it to
 * the indicator, label and datum helpers. All of these place rows with RowY from the same centre,
 * cy = Voffset + 25. The texts come from ReadRangefinderTexts, which prefers the main window's
 * gadget texts over values made from the records. Drawing mode and font are shared drawing state,
 * so each helper sets them before it draws.
 */
#include "panels/graphics/rangefinder/gui/rangefinder_panel.h"

#include <cmath>
#include <vector>

#include "app/main_window.h"
#include "app/services.h"
#include "data/options.h"
#include "engine/reticle_config.h"
#include "engine/state.h"
#include "engine/units.h"
#include "panels/graphics/common/gui/mark_labels.h"
#include "panels/graphics/common/gui/panel_canvas.h"
#include "panels/graphics/common/gui/panel_menu_gui.h"
#include "panels/graphics/common/panel_scale.h"
#include "panels/graphics/reticle_details/reticle_details.h"
#include "panels/plots/drawing/drawing.h"
#include "platform/base/text.h"
#include "platform/qt/gui.h"

namespace {

constexpr int64_t Black = 0x000000;
constexpr int ImgRangefinderCopy = 90;

void UseFont(int font) { SetDrawingFont(FontHandle(font)); }

// Screen y grows downward, so a mark dot MoA above zero sits dot x pixelsPerMoa pixels above cy.
// For example, cy 75, dot 10 and 2 px/MoA give row 55.
double RowY(double cy, double dot) { return cy - dot * Reticle.pixelsPerMoa; }

// Circles spanning the datum and each mark, or a line at each mark.
void DrawIndicators(const RangefinderTable& t, int width, double cx, double cy) {
  // Without a datum there are no marks, and ShowCircles 0 means indicators are off.
  if (t.datum < 0 || DisplayOptions.ShowCircles == 0) return;
  const double datumDot = t.rows[t.datum].dot;
  const double ppm = Reticle.pixelsPerMoa;
  // Rows before t.first belong to invisible marks and are skipped.
  for (size_t i = static_cast<size_t>(t.first); i < t.rows.size(); ++i) {
    const RangefinderRow& row = t.rows[i];
    if (!RangefinderRowIndicated(row)) continue;
    const bool main = row.kind == 0;
    if (DisplayOptions.ShowCircles == 1) {
      // A circle spans from the datum to the mark: its radius is half the span and its centre sits
      // halfway between them. For example, datum 0, dot 8 and 3 px/MoA give h = 4, radius 12, and
      // a centre 12 px above cy.
      const double h = (row.dot - datumDot) / 2.0;
      const int radius = RoundPixel(h * ppm);
      // A mark below the datum gives a negative radius, so it gets no circle.
      if (radius < 0) continue;
      SetDrawingMode(DrawingModeOutlined);
      PxCircle(RoundPixel(cx), RoundPixel(cy - (datumDot + h) * ppm), radius, main ? MainMarkColour : SecondaryMarkColour);
    } else if (DisplayOptions.ShowCircles == 2) {
      SetDrawingMode(DrawingModeAlphaBlend);
      // Lines run from x 60 to width - 70. Main marks get a half-opaque red line, and the others a
      // fainter blue one.
      PxLine(60, RoundPixel(RowY(cy, row.dot)), width - 70, RoundPixel(RowY(cy, row.dot)),
             main ? MakeRgba(255, 0, 0, 128) : MakeRgba(0, 0, 255, 80));
    }
  }
  // Restores the default mode before the reticle image is blended over the indicators.
  SetDrawingMode(DrawingModeDefault);
}

// The range labels left and right of the reticle, boxes first.
void DrawRangeLabels(const RangefinderTable& t, double cx, double cy) {
  std::vector<MarkLabel> labels;
  const double lo = static_cast<double>(LayoutMetrics.LabelOffset);
  // Stops one row before the end, so the last row, whose height DrawDatumAndTexts uses for the
  // datum line, gets no range label.
  for (int i = t.first; i < static_cast<int>(t.rows.size()) - 1; ++i) {
    const RangefinderRow& row = t.rows[i];
    if (!RangefinderRowLabelled(row)) continue;
    const bool main = row.kind == 0;
    // Distance from the centre to each label is the mark's extra offset plus 30, with 20 more for
    // non-main marks, so those sit further out.
    double o = static_cast<double>(Reticle.ExtraOffsetArray[row.mark]) + 30.0;
    int font = ReticleLabelFont;
    if (!main) {
      o += 20.0;
      // On tight reticles, non-main labels switch to ReticleDetailFont.
      if (Reticle.Tight != 0) font = ReticleDetailFont;
    }
    UseFont(font);
    const double th = RoundPixel(TextHeight("g"));
    const std::string text = RangefinderLabel(row);
    const double w = TextWidth(text), h = TextHeight(text);
    // The text is raised by a third of the height of "g" plus the layout's label offset, relative
    // to the mark's row.
    const double y = RowY(cy, row.dot) - th / 3.0 - lo;
    MarkLabel label;
    label.text = text;
    label.font = FontHandle(font);
    label.colour = main ? MainMarkColour : SecondaryMarkColour;
    label.probeX = 10.0, label.probeY = RoundPixel(RowY(cy, row.dot) - lo - 3.0);
    label.boxY = RoundPixel(y), label.boxWidth = RoundPixel(w + 6.0), label.boxHeight = RoundPixel(h);
    // The same label is pushed twice. The left copy ends at cx - o, with its box 3 px wider on
    // each side (w + 6). The right copy starts at cx + o, and only its x values change.
    label.boxX = RoundPixel(cx - o - w - 3.0), label.textX = cx - o - w, label.textY = y;
    labels.push_back(label);
    label.boxX = RoundPixel(cx + o - 3.0), label.textX = cx + o;
    labels.push_back(label);
  }
  DrawMarkLabels(labels);
}

// The datum line and texts, the scope line and the range unit title.
void DrawDatumAndTexts(const RangefinderTable& t, int width, int height, double cx, double cy,
                       const RangefinderTexts& texts) {
  SetDrawingMode(DrawingModeTransparent);
  UseFont(ReticleHeadingFont);
  if (t.datum >= 0) {
    // a reticle without marks has no datum: no line, no datum texts
    const double yd = RowY(cy, t.rows.back().dot);
    const std::string datum = " Datum";
    PxText(width - TextWidth(datum) - 10.0, yd + 5.0, datum, Black);
    if (DisplayOptions.ShowMiniIcon != 0) DrawMiniIcon(width - 47.0, RoundPixel(yd - 45.0));
    PxText(10.0, yd + 5.0, RangefinderTargetLine(texts.targetSize, texts.targetUnit), Black);
    if (DisplayOptions.ShowCircles == 1) {
      // With circles, the line leaves a 100 px gap around the centre (50 px each side) for them.
      PxLine(10, RoundPixel(yd), RoundPixel(cx - 50.0), RoundPixel(yd), Black);
      PxLine(RoundPixel(cx + 50.0), RoundPixel(yd), width - 10, RoundPixel(yd), Black);
    } else {
      PxLine(10, RoundPixel(yd), width - 10, RoundPixel(yd), Black);
    }
  }
  SetDrawingMode(DrawingModeTransparent);
  UseFont(ReticleHeadingFont);
  const std::string scope = RangefinderScopeLine(texts.setMag, texts.calMag);
  // Because cx is width / 2, this centres the scope line across the whole picture, 5 px from the
  // top.
  PxText((2.0 * cx - TextWidth(scope)) / 2.0, 5.0, scope, Black);
  UseFont(ReticleTitleFont);
  // The range unit title is centred at the bottom, 2 px above the edge.
  PxText((width - TextWidth(texts.rangeUnit)) / 2.0, height - TextHeight(texts.rangeUnit) - 2.0, texts.rangeUnit,
         Black);
}

std::string TextOf(int gadget, const std::string& fallback) {
  // Falls back to the given text when the gadget does not exist.
  return GadgetExists(gadget) ? GetGadgetText(gadget) : fallback;
}

}  // namespace

// Starts from the records: the target size with one decimal, and the magnifications and range unit
// from ReticlePanelTextsFromState. targetUnit keeps its struct default.
RangefinderTexts ReadRangefinderTexts() {
  const ReticlePanelTexts reticle = ReticlePanelTextsFromState();
  RangefinderTexts texts;
  texts.targetSize = FormatReal(Cond.TargetSize, 1);
  texts.setMag = reticle.setMag;
  texts.calMag = reticle.calMag;
  texts.rangeUnit = reticle.rangeUnit;
  // Without the main window the record values stand. With it, each gadget that exists replaces its
  // field.
  if (!WindowExists(MainWindow)) return texts;
  texts.targetSize = TextOf(GadTargetSize, texts.targetSize);
  texts.targetUnit = TextOf(SelTargetSize, texts.targetUnit);
  texts.setMag = TextOf(GadSetMag, texts.setMag);
  texts.calMag = TextOf(GadCalMag, texts.calMag);
  texts.rangeUnit = TextOf(SelTR, texts.rangeUnit);
  return texts;
}

void DrawRangefinderPicture(int width, int height, const RangefinderTexts& texts) {
  DrawPanelBackground(width, height, DisplayOptions.TintColour, DisplayOptions.Gradient != 0);
  const double cx = width / 2.0;
  // cy is the zero row. The reticle image is blended at y 25, so Voffset is how far the zero row
  // lies inside the image.
  const double cy = static_cast<double>(Reticle.Voffset) + 25.0;
  const RangefinderTable table = BuildRangefinderTable();
  // Indicators are drawn first so the reticle image blends over them.
  DrawIndicators(table, width, cx, cy);
  const int64_t picture = ReticlePictureHandle();
  if (picture != 0) PxBlendImage(picture, 10.0 + static_cast<double>(Reticle.Hoffset), 25.0, 255);
  SetDrawingMode(DrawingModeDefault);
  // Range labels need a datum. DrawDatumAndTexts checks the datum itself and still draws the scope
  // line and unit title.
  if (table.datum >= 0) DrawRangeLabels(table, cx, cy);
  DrawDatumAndTexts(table, width, height, cx, cy, texts);
}

void DrawRangefinderPanel() {
  // The popup is rebuilt on every draw, so its check marks follow the current options.
  BuildPanelPopup(RangefinderMenuNumber, RangefinderMenu());
  UpdateUnitFactors();
  HideGadget(CanRangefinderBack, true);
  HideGadget(CanRangefinder, true);
  // Without the back canvas, the picture falls back to a RangefinderSize square.
  const int width = GadgetExists(CanRangefinderBack) ? GadgetWidth(CanRangefinderBack) : RangefinderSize;
  const int height = GadgetExists(CanRangefinderBack) ? GadgetHeight(CanRangefinderBack) : RangefinderSize;
  const int innerWidth = GadgetWidth(ConRangefinderCanvases), innerHeight = GadgetHeight(ConRangefinderCanvases);
  // The starting scale leaves room below for the target size box plus 10 px. For example, inner
  // height 600, box 40 and height 420 give (600 - 40 - 10) / 420, about 1.31, which goes to
  // FitScaledCopy with RangefinderMaxScale and the panel width.
  const double start = (innerHeight - GadgetHeight(BoxTargetSize) - 10.0) / height;
  const ScaledCopy fit =
      FitScaledCopy(width, height, start, RangefinderMaxScale, GadgetWidth(ConPanelArea), NoCopyLimit);
  // Both canvases are centred in the inner container. The back canvas keeps the full size, and the
  // shown canvas takes the fitted size.
  ResizeGadget(CanRangefinderBack, CentredOffset(innerWidth, width), CentredOffset(innerHeight, height), width, height);
  ResizeGadget(CanRangefinder, CentredOffset(innerWidth, fit.width), CentredOffset(innerHeight, fit.height), fit.width,
               fit.height);
  // If drawing on the back canvas cannot begin, the picture is not drawn and the scaled copy is
  // not refreshed.
  if (!BeginCanvasDrawing(CanRangefinderBack)) return;
  DrawRangefinderPicture(width, height, ReadRangefinderTexts());
  EndDrawing();
  // The copy goes through image 90 onto the visible canvas at the fitted size.
  ShowScaledCopy(CanRangefinderBack, ImgRangefinderCopy, CanRangefinder, fit.width, fit.height);
}
