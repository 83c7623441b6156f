/*
 * Draws the Reticle Details panel. DrawReticleDetailsPanel reads the texts, fits a scaled copy to
 * the panel area, rebuilds the popup, draws the full picture on the hidden back canvas and shows
 * the copy. DrawReticleDetailsPicture paints in layers: background and mini icon, point-blank bars
 * and lines, reticle image and scope line, range labels, then intercept columns. DrawRangeLabels
 * returns the line height that the intercept rows use to line up with the labels, so it has to run
 * before DrawInterceptColumns. All rows and texts come from reticle_details.
 */
#include "panels/graphics/reticle_details/gui/reticle_details_panel.h"

#include <cmath>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "app/services.h"
#include "data/options.h"
#include "engine/reticle_config.h"
#include "engine/units.h"
#include "panels/graphics/common/gui/mark_labels.h"
#include "panels/graphics/common/gui/panel_canvas.h"
#include "panels/graphics/common/gui/panel_menu_gui.h"
#include "panels/graphics/common/panel_scale.h"
#include "panels/plots/drawing/drawing.h"
#include "platform/qt/gui.h"

namespace {

constexpr int64_t White = 0xFFFFFF;
constexpr int64_t Black = 0x000000;
constexpr int ImgReticleCopy = 88;

void UseFont(int font) { SetDrawingFont(FontHandle(font)); }

double LabelOffset() { return static_cast<double>(LayoutMetrics.LabelOffset); }

// The green bars and the four dark green lines, centred.
void DrawPbrDetail(int width, int height, const ReticlePanelTexts& texts) {
  if (DisplayOptions.ShowLabelPBR == 0) return;
  // The bars are centred on width / 2.
  for (const ReticleBox& bar : ReticlePbrBars(width / 2.0)) PxBox(bar.x, bar.y, bar.width, bar.height, PbrBarColour);
  SetDrawingMode(DrawingModeTransparent);
  const std::vector<std::string> lines = ReticlePbrLines(texts);
  for (size_t i = 0; i < lines.size(); ++i) {
    // The lines stack 15 px apart, starting 70 px above the bottom edge.
    const double y = height - 70.0 + 15.0 * static_cast<double>(i);
    PxText((width - TextWidth(lines[i])) / 2.0, y, lines[i], PbrTextColour);
  }
}

// The reticle picture over the bars and the scope line at the top.
void DrawReticleAndScopeLine(int width, const ReticlePanelTexts& texts) {
  const int64_t picture = ReticlePictureHandle();
  // The image goes at x Hoffset + 50, y 60. ReticleZeroRow is Voffset + 60, so the zero row falls
  // Voffset pixels into the image.
  if (picture != 0) PxBlendImage(picture, static_cast<double>(Reticle.Hoffset) + 50.0, 60.0, 255);
  UseFont(ReticleHeadingFont);
  const std::string line = ReticleScopeLine(texts);
  PxText((width - TextWidth(line)) / 2.0, 10.0, line, Black);
  SetBackColour(White);
}

// The range labels beside the marks; returns the rounded line height of the
// last labelled mark's font (0 when no mark is labelled), which the intercept rows use.
int DrawRangeLabels(int width) {
  const double cx = width / 2.0;
  const double lo = LabelOffset();
  std::vector<MarkLabel> labels;
  int lineHeight = 0;
  int currentFont = -1;
  for (int j = 0; j < kReticleSlots; ++j) {
    if (!ReticleMarkLabelled(j)) continue;
    const int font = ReticleLabelFontOf(j);
    // The font is switched only when it differs from the previous labelled mark's font.
    if (font != currentFont) {
      UseFont(font);
      currentFont = font;
    }
    // Updated for every labelled mark, so the returned value belongs to the last one.
    lineHeight = TextHeight("0");
    const std::string left = ReticleLeftLabel(j), right = ReticleRightLabel(j);
    const double e = static_cast<double>(Reticle.ExtraOffsetArray[j]);
    const double yM = ReticleMarkRow(j);
    const double textY = yM - lineHeight / 3.0 - lo;
    MarkLabel label;
    label.font = FontHandle(font);
    label.colour = ReticleLabelColour(j);
    label.boxY = yM - lo - 4.0;
    if (!left.empty()) {
      const double tw = TextWidth(left), th = TextHeight(left);
      label.text = left;
      // The left label ends 30 + e px left of centre. Its box starts 2 px before the text and is 4
      // px wider than it, and the probe sits 2 px further left.
      label.probeX = cx - 30.0 - e - tw - 4.0, label.probeY = yM - lo - 3.0;
      label.boxX = cx - 30.0 - e - tw - 2.0, label.boxWidth = tw + 4.0, label.boxHeight = th;
      label.textX = cx - 30.0 - e - tw, label.textY = textY;
      labels.push_back(label);
    }
    if (!right.empty()) {
      const double tw = TextWidth(right), th = TextHeight(right);
      label.text = right;
      // The right label mirrors the left, starting 30 + e px right of centre.
      label.probeX = cx + 30.0 + e - 4.0, label.probeY = yM - lo - 4.0;
      label.boxX = cx + 30.0 + e - 2.0, label.boxWidth = tw + 4.0, label.boxHeight = th;
      label.textX = cx + 30.0 + e, label.textY = textY;
      labels.push_back(label);
    }
  }
  DrawMarkLabels(labels);
  return lineHeight;
}

// The intercept columns, their headings and the range unit title.
void DrawInterceptColumns(int width, int height, int lineHeight, const ReticlePanelTexts& texts) {
  SetDrawingMode(DrawingModeTransparent);
  // With POIMode 0 there are no columns or headings, only the range unit title.
  if (PanelState.POIMode > 0) {
    UseFont(ReticleDetailFont);
    for (int j = 0; j < kReticleSlots; ++j) {
      const std::string left = ReticleInterceptLeft(j, texts), right = ReticleInterceptRight(j, texts);
      // Uses the same vertical shift as the range labels. When no mark is labelled, lineHeight is
      // 0 and only the label offset applies.
      const double y = ReticleMarkRow(j) - lineHeight / 3.0 - LabelOffset();
      if (!left.empty()) PxText(10.0, y, left, Black);
      if (!right.empty()) PxText(width - TextWidth(right) - 10.0, y, right, Black);
    }
    UseFont(ReticleHeadingFont);
    const ReticleHeading heading = ReticleInterceptHeading(PanelState.POIMode, texts);
    PxText(10.0, height - 110.0, heading.heading, Black);
    PxText(10.0, height - 95.0, heading.unit, Black);
    // The heading and its unit are repeated on the right, right-aligned 10 px from the edge.
    PxText(width - TextWidth(heading.heading) - 10.0, height - 110.0, heading.heading, Black);
    PxText(width - TextWidth(heading.unit) - 10.0, height - 95.0, heading.unit, Black);
  }
  UseFont(ReticleTitleFont);
  // The range unit title is centred at the same height as the headings.
  PxText((width - TextWidth(texts.rangeUnit)) / 2.0, height - 110.0, texts.rangeUnit, Black);
}

}  // namespace

ReticlePanelTexts ReadReticlePanelTexts() {
  ReticlePanelTexts texts = ReticlePanelTextsFromState();
  if (!WindowExists(MainWindow)) return texts;
  // Pairs each gadget with the text it replaces. An absent gadget leaves the state value in place.
  const struct {
    int gadget;
    std::string* text;
  } fields[] = {{SelTR, &texts.rangeUnit},     {SelSH, &texts.lengthUnit},  {SelIZ, &texts.impactZoneUnit},
                {SelKE, &texts.energyUnit},    {SelMV, &texts.velocityUnit}, {GadSetMag, &texts.setMag},
                {GadCalMag, &texts.calMag}};
  for (const auto& f : fields)
    if (GadgetExists(f.gadget)) *f.text = GetGadgetText(f.gadget);
  // Selector states replace the entry indexes, which set how many decimals the length, impact zone
  // and velocity texts get.
  if (GadgetExists(SelSH)) texts.lengthEntry = GetGadgetState(SelSH);
  if (GadgetExists(SelIZ)) texts.impactZoneEntry = GetGadgetState(SelIZ);
  if (GadgetExists(SelMV)) texts.velocityEntry = GetGadgetState(SelMV);
  return texts;
}

void DrawReticleDetailsPicture(int width, int height, const ReticlePanelTexts& texts) {
  DrawPanelBackground(width, height, DisplayOptions.TintColour, DisplayOptions.Gradient != 0);
  UseFont(ReticleHeadingFont);
  if (DisplayOptions.ShowMiniIcon != 0) DrawMiniIcon(width - 45.0, height - 45.0);
  DrawPbrDetail(width, height, texts);
  DrawReticleAndScopeLine(width, texts);
  const int lineHeight = DrawRangeLabels(width);
  DrawInterceptColumns(width, height, lineHeight, texts);
}

void DrawReticleDetailsPanel() {
  UpdateUnitFactors();
  const ReticlePanelTexts texts = ReadReticlePanelTexts();
  const int width = GadgetExists(CanReticleBack) ? GadgetWidth(CanReticleBack) : ReticleDetailsWidth;
  const int height = GadgetExists(CanReticleBack) ? GadgetHeight(CanReticleBack) : ReticleDetailsHeight;
  const int areaWidth = GadgetWidth(ConPanelArea), areaHeight = GadgetHeight(ConPanelArea);
  // The starting scale fits the picture's height to the area. For example, area 600 and picture
  // 700 give about 0.857, which goes to FitScaledCopy with the maximum scale and area width.
  const ScaledCopy fit = FitScaledCopy(width, height, static_cast<double>(areaHeight) / height,
                                       ReticleDetailsMaxScale, areaWidth, NoCopyLimit);
  HideGadget(CanReticleBack, true);
  HideGadget(CanReticle, true);
  ResizeGadget(CanReticle, CentredOffset(areaWidth, fit.width), CentredOffset(areaHeight, fit.height), fit.width,
               fit.height);
  BuildPanelPopup(ReticleDetailsMenuNumber, ReticleDetailsMenu());
  // If drawing cannot begin, the scaled copy is not refreshed.
  if (!BeginCanvasDrawing(CanReticleBack)) return;
  DrawReticleDetailsPicture(width, height, texts);
  EndDrawing();
  ShowScaledCopy(CanReticleBack, ImgReticleCopy, CanReticle, fit.width, fit.height);
}
