/*
 * Draws the range card on the hidden canvas CanCard and shows it scaled on CanCardFront.
 * DrawRangeCardPanel is the entry point. It refreshes units and menu checks, builds both popups,
 * sizes the canvases for the page (ShowPage 0 front, 1 reverse, 2 both), reads the card's texts
 * from the gadgets or from state, and then draws. DrawRangeCardPanel then hands over through
 * ShowScaledCopy. LHS1 3 replaces the front with a blank form and drops the reverse. The drawing
 * helpers depend on the current font and drawing mode, so each one sets both before measuring or
 * writing text.
 */
#include "panels/graphics/range_card/gui/range_card_panel.h"

#include <cmath>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "app/menus.h"
#include "app/services.h"
#include "data/options.h"
#include "data/reticle_library.h"
#include "engine/reticle_config.h"
#include "engine/state.h"
#include "engine/units.h"
#include "panels/graphics/common/gui/mark_labels.h"
#include "panels/graphics/common/gui/panel_canvas.h"
#include "panels/graphics/common/gui/panel_menu_gui.h"
#include "panels/graphics/common/panel_scale.h"
#include "panels/graphics/reticle_details/reticle_details.h"
#include "panels/plots/drawing/drawing.h"
#include "platform/qt/gui.h"

// Raised once per draw that actually began on CanCard; early returns do not count.
int64_t RangeCardDrawCount = 0;

namespace {

constexpr int64_t White = 0xFFFFFF;
// The image that carries the copy from CanCard to CanCardFront.
constexpr int ImgCardCopy = 94;
// Gadget numbers of the Environment window's unit selectors.
constexpr int SelTemperatureUnit = 290;
constexpr int SelPressureUnit = 292;

void UseFont(int font) { SetDrawingFont(FontHandle(font)); }

double LabelOffset() { return static_cast<double>(LayoutMetrics.LabelOffset); }

// A text centred in the side that starts at left.
void Centred(double left, int sideWidth, double y, const std::string& text, int64_t colour = CardBlack) {
  // For example, side 450 and a text 100 wide give x = left + 175.
  PxText(left + (sideWidth - TextWidth(text)) / 2.0, y, text, colour);
}

// A caption right-aligned against x and its value 5 pixels right of it.
void CaptionAndValue(double x, double y, const std::string& caption, const std::string& value,
                     int64_t valueColour = CardBlack) {
  PxText(x - TextWidth(caption), y, caption, CardBlack);
  PxText(x + 5.0, y, value, valueColour);
}

void BlendReticle(int sideWidth) {
  const int64_t picture = ReticlePictureHandle();
  // The reticle picture is centred as if 400 wide, shifted by Hoffset, at row 30; a side of 450
  // gives x = 25 + Hoffset.
  if (picture != 0) PxBlendImage(picture, (sideWidth - 400) / 2 + static_cast<double>(Reticle.Hoffset), 30.0, 255);
}

std::string ReticleTitle() {
  const int64_t id = Setup.RetID;
  // A RetID outside the slots gives an empty title instead of indexing past the labels.
  if (id < 0 || id >= ReticleSlots) return "";
  return ReticleLibrary.ReticleMenuLabels[id];
}

// ---- Background ----

void FillSide(int left, int sideWidth, int height, int64_t tint) {
  if (DisplayOptions.Gradient != 0) {
    SetDrawingMode(DrawingModeGradient);
    SetFrontColour(tint);
    ResetGradientColours();
    // The gradient runs down the side's middle from row 80 to height - 80.
    LinearGradient(left + sideWidth / 2, 80, left + sideWidth / 2, height - 80);
    PxBox(left, 0, sideWidth, height);
    SetDrawingMode(DrawingModeDefault);
  } else {
    PxBox(left, 0, sideWidth, height, tint);
  }
}

void DrawBackground(int sideWidth, int reverseLeft, int height, bool both) {
  // The tint is masked to 24 bits; without RangeCardTint both sides stay white.
  const int64_t tint = DisplayOptions.RangeCardTint != 0 ? (DisplayOptions.TintColour & 0xFFFFFF) : White;
  SetBackColour(White);
  SetDrawingMode(DrawingModeDefault);
  PxBox(0, 0, 2.0 * sideWidth, height, White);
  FillSide(0, sideWidth, height, tint);
  // reverseLeft is 0 for a single page, whose only side is the fill at 0.
  if (reverseLeft != 0) FillSide(reverseLeft, sideWidth, height, tint);
  if (DisplayOptions.ShowMiniIcon != 0) {
    // The second icon sits at the right edge of the reverse side and is only drawn when both sides
    // are shown.
    if (both) DrawMiniIcon(2.0 * sideWidth - 45, height - 45);
    DrawMiniIcon(sideWidth - 47.0, height - 45);
  }
  SetDrawingMode(DrawingModeOutlined);
  // Both frames use RangeCardSideWidth; on a single page both are at 0, so they draw the same box.
  PxBox(0, 0, RangeCardSideWidth, height, CardBlack);
  PxBox(reverseLeft, 0, RangeCardSideWidth, height, CardBlack);
  SetDrawingMode(DrawingModeDefault);
}

// ---- Blank form ----

void DrawBlankForm(int sideWidth, int height) {
  static const char* const Captions[] = {"Projectile/Cal. :", "Muzzle Velocity :", "Sight Height :",
                                         "Zero Ranges :",      "Scope Type :",      "Set Mag :",
                                         "Calibration Mag :",  "C-C Impact Zone :", "Near/Far PBR :"};
  UseFont(CardLargeFont);
  BlendReticle(sideWidth);
  SetDrawingMode(DrawingModeTransparent);
  Centred(0, sideWidth, 10, ReticleTitle());
  // sideWidth / 2 is integer division, so a side of 451 gives 225.
  const double half = sideWidth / 2;
  for (int k = 0; k < 9; ++k) {
    // The rows run 30 pixels apart, from height - 280 for k = 0 to height - 40 for k = 8.
    const double y = height - 20 + 30 * k - 260;
    PxText(half - TextWidth(Captions[k]), y, Captions[k], CardBlack);
    PxText(half, y, " ___________________", CardPaleGrey);
  }
}

// ---- Front side ----

void DrawTraces(double cx, const RangeCardTexts& texts) {
  const CardWindTraces traces = ComputeCardWindTraces(cx, texts.windEntry, texts.windUnit);
  // When no traces are drawn, the reticle is not blended a second time either.
  if (!traces.drawn) return;
  SetDrawingMode(DrawingModeTransparent);
  PxText(35, 395, traces.caption, CardPurple);
  for (const CardSegment& s : traces.nearLines) DrawThickLine(CardLightGrey, s.a.x, s.a.y, s.b.x, s.b.y, 2);
  for (const CardSegment& s : traces.farLines) PxLine(s.a.x, s.a.y, s.b.x, s.b.y, CardPurple);
  for (const CardTraceLabel& label : traces.labels) {
    const double tw = TextWidth(label.text), th = TextHeight(label.text);
    const CardPoint& e = label.end;
    SetDrawingMode(DrawingModeDefault);
    // Each label's box takes the colour found near its left end, so it blends into the background
    // under it.
    const int64_t c = FindDrawnColourNear(RoundPixel(e.x - 6), RoundPixel(e.y - th / 2 + 6));
    PxBox(RoundPixel(e.x - 6), RoundPixel(e.y - th / 2 + 3), RoundPixel(tw + 3), RoundPixel(th + 3), c);
    SetDrawingMode(DrawingModeTransparent);
    PxText(e.x - 5, e.y - th / 2 + 2, label.text, CardPurple);
  }
  // 2 x cx equals sideWidth, so the reticle is blended again in its usual place, over the traces.
  BlendReticle(static_cast<int>(2 * cx));
}

MarkLabel CardLabel(int i, const std::string& text, double x, bool left) {
  const double tw = TextWidth(text), th = TextHeight(text);
  // The mark's extra offset pushes both of its labels further from the centre.
  const double e = static_cast<double>(Reticle.ExtraOffsetArray[i]);
  const double y0 = CardMarkRow(i), lo = LabelOffset();
  MarkLabel label;
  label.text = text;
  label.font = FontHandle(ReticleLabelFontOf(i));
  label.colour = ReticleLabelColour(i);
  label.boxY = y0 - lo - 4;
  label.boxWidth = tw + 4;
  label.boxHeight = th;
  label.probeY = y0 - lo - 3;
  label.textY = y0 - th / 3 - lo;
  // Left labels end 30 + e pixels left of x and right labels start 30 + e right of it; the box
  // starts 2 pixels and the probe 4 pixels before the text.
  if (left) {
    label.boxX = x - 30 - e - tw - 2;
    label.probeX = x - 30 - e - tw - 4;
    label.textX = x - 30 - e - tw;
  } else {
    label.boxX = x + 30 + e - 2;
    label.probeX = x + 30 + e - 4;
    label.textX = x + 30 + e;
  }
  return label;
}

void DrawLabels(double cx) {
  std::vector<MarkLabel> labels;
  for (int i = 0; i < kReticleSlots; ++i) {
    if (!ReticleMarkLabelled(i)) continue;
    // The mark's font is set before its texts are measured, because TextWidth uses the current
    // font.
    UseFont(ReticleLabelFontOf(i));
    const std::string left = CardLeftLabel(i), right = CardRightLabel(i);
    if (!left.empty()) labels.push_back(CardLabel(i, left, cx, true));
    if (!right.empty()) labels.push_back(CardLabel(i, right, cx, false));
  }
  // All the labels collected above are drawn in one call.
  DrawMarkLabels(labels);
}

void DrawDataBlock(int sideWidth, int height, const RangeCardTexts& texts) {
  const double cx = sideWidth / 2.0;
  for (const CardDataLine& line : CardDataBlock(texts)) {
    UseFont(line.font);
    // Offsets count from height - 260, the same base as the blank form's rows.
    const double y = height + line.offset - 260;
    if (line.centred) {
      Centred(0, sideWidth, y, line.caption);
    } else {
      CaptionAndValue(cx, y, line.caption, line.value, line.valueColour);
    }
  }
}

void DrawInterceptColumns(int sideWidth, int height, const RangeCardTexts& texts) {
  UseFont(CardSmallFont);
  const int64_t option = PanelState.RangeCardOption;
  // An option of 0 or less draws no columns.
  if (option <= 0) return;
  // The strips are cleared first so old numbers do not show under the new ones.
  ClearInterceptStrips(sideWidth, height);
  SetDrawingMode(DrawingModeTransparent);
  const double iw = RoundPixel(TextWidth("I"));
  double rightY = 30, leftY = -1;
  bool anyRight = false;
  // The left column is drawn only for LHS1 0 or 1, the same rule by which ClearInterceptStrips
  // clears the left strip.
  const bool left = PanelState.LHS1 == 0 || PanelState.LHS1 == 1;
  for (int i = 0; i < kReticleSlots; ++i) {
    const std::string right = CardInterceptRight(i, texts);
    if (right.empty()) continue;
    const double y = CardMarkRow(i) - 0.65 * TextHeight(right) + iw / 6;
    PxText(RoundPixel(sideWidth - TextWidth(right) - 15), y, right, CardBlack);
    // rightY keeps the last row drawn, so the heading goes 25 below it.
    rightY = y;
    anyRight = true;
    const std::string text = left ? CardInterceptLeft(i, texts) : "";
    if (text.empty()) continue;
    PxText(10, CardMarkRow(i) - 0.65 * TextHeight(text) + iw / 6, text, CardBlack);
    leftY = CardMarkRow(i) - 0.65 * TextHeight(text) + iw / 6;
  }
  const CardHeading heading = CardInterceptHeading(option, texts);
  // For example, a last right row at y 300 puts the heading at 325 and its unit at 340; with no
  // rows they go at 55 and 70.
  const double headY = (anyRight ? rightY : 30) + 25;
  PxText(RoundPixel(sideWidth - TextWidth(heading.heading) - 15), headY, heading.heading, CardBlack);
  PxText(RoundPixel(sideWidth - TextWidth(heading.unit) - 15), headY + 15, heading.unit, CardBlack);
  if (!left) return;
  // leftY stays -1 when no left text was drawn, and the left heading then goes 25 below the right
  // one.
  const double leftHeadY = (leftY >= 0 ? leftY : headY) + 25;
  PxText(10, leftHeadY, heading.heading, CardBlack);
  PxText(10, leftHeadY + 15, heading.unit, CardBlack);
}

void DrawFront(int sideWidth, int height, const RangeCardTexts& texts) {
  const double cx = sideWidth / 2.0;
  for (const CardBox& bar : CardPbrBars(cx))
    PxBox(RoundPixel(bar.x), RoundPixel(bar.y), bar.width, RoundPixel(bar.height), CardPbrGreen);
  BlendReticle(sideWidth);
  UseFont(CardLargeFont);
  DrawTraces(cx, texts);
  DrawLabels(cx);
  SetDrawingMode(DrawingModeTransparent);
  UseFont(CardSmallFont);
  Centred(0, sideWidth, height - 25, CardConditionsLine(texts));
  UseFont(CardLargeFont);
  // The range unit is centred on the side's middle at row 405.
  PxText(cx - TextWidth(texts.rangeUnit) / 2.0, 405, texts.rangeUnit, CardBlack);
  Centred(0, sideWidth, 10, ReticleTitle());
  DrawDataBlock(sideWidth, height, texts);
  DrawInterceptColumns(sideWidth, height, texts);
}

// ---- Reverse side ----

void DrawPbrMark(int left, int sideWidth, int height, const ReverseTable& table, const RangeCardTexts& texts) {
  // The mark needs ShowLabelPBR2 and a positive near row.
  if (DisplayOptions.ShowLabelPBR2 == 0 || table.nearRow <= 0) return;
  const int64_t colour = DisplayOptions.ShowLabelPBR1 != 0 ? CardDarkGreen : CardBlack;
  UseFont(CardTightFont);
  const std::string text = ReversePbrText(texts);
  const double ty = ReversePbrTextY(table.nearRow, table.farRow, TextWidth(text), height);
  // Two vertical lines, at left + 26 and 15 pixels inside the right edge, join the near and far
  // rows, with the text turned 90 degrees beside them.
  PxLine(left + 26, table.nearRow, left + 26, table.farRow, colour);
  PxLine(left + sideWidth - 15, table.nearRow, left + sideWidth - 15, table.farRow, colour);
  PxRotatedText(left + 6, ty, text, 90, colour);
}

void DrawReverse(int left, int sideWidth, int height, const RangeCardTexts& texts) {
  const double cx = sideWidth / 2.0;
  SetDrawingMode(DrawingModeTransparent);
  UseFont(CardSmallFont);
  Centred(left, sideWidth, height - 25, CardConditionsLine(texts));
  Centred(left, sideWidth, height - 90, CardProjectileLine(texts));
  UseFont(CardLargeFont);
  Centred(left, sideWidth, height - 110, CardProjectileName());
  CaptionAndValue(left + cx, height - 70, "Muzzle Velocity :", texts.mv + " " + texts.mvUnit);
  CaptionAndValue(left + cx, height - 50, "Sight Height :", texts.sh + " " + texts.shUnit);
  UseFont(CardTableFont);
  const ReverseTable table = BuildReverseTable(texts);
  PxText(left + 5, 16, table.heading1, CardBlack);
  PxText(left + 5, 32, table.heading2, CardBlack);
  for (const ReverseRow& row : table.rows) PxText(left + 5, row.y, row.text, row.colour);
  DrawPbrMark(left, sideWidth, height, table, texts);
}

void ReadText(int gadget, std::string& text) {
  // A missing gadget leaves the value taken from state.
  if (GadgetExists(gadget)) text = GetGadgetText(gadget);
}

void ReadEntry(int gadget, int64_t& entry) {
  if (GadgetExists(gadget)) entry = GetGadgetState(gadget);
}

}  // namespace

void ClearInterceptStrips(int sideWidth, int height) {
  SetDrawingMode(DrawingModeDefault);
  // Integer division: a height of 601 stops at row 300.
  const int last = height / 2;
  // Each row of the right strip is repainted with the colour found at (2, y - 1), so it matches
  // the background of that row.
  for (int y = 30; y <= last; ++y) PxLine(sideWidth - 60, y, sideWidth - 5, y, FindDrawnColourNear(2, y - 1));
  // For LHS1 2 or more there is no left column to clear.
  if (PanelState.LHS1 >= 2) return;
  // The left strip starts at row 28 and takes its colour from near the right edge.
  for (int y = 28; y <= last; ++y) PxLine(1, y, 60, y, FindDrawnColourNear(sideWidth - 2, y - 1));
}

RangeCardTexts ReadRangeCardTexts() {
  // The values from state stay wherever a gadget is missing.
  RangeCardTexts t = RangeCardTextsFromState();
  // the Environment window's selectors once it is built, else the stored selections
  const int64_t temperature = GadgetExists(SelTemperatureUnit) ? GetGadgetState(SelTemperatureUnit) : Units.StateTMP;
  const int64_t pressure = GadgetExists(SelPressureUnit) ? GetGadgetState(SelPressureUnit) : Units.StatePRES;
  t.environment = EnvironmentFieldTexts(temperature, pressure);
  // Without the main window, only the state values and the environment texts are used.
  if (!WindowExists(MainWindow)) return t;
  // Each gadget is paired with the text field it fills.
  const struct {
    int gadget;
    std::string* text;
  } fields[] = {{GadMV, &t.mv},         {GadSH, &t.sh},           {GadWT, &t.wt},         {GadCAL, &t.cal},
                {GadIZ, &t.iz},         {GadSetMag, &t.setMag},   {GadCalMag, &t.calMag}, {SelMV, &t.mvUnit},
                {SelSH, &t.shUnit},     {SelTR, &t.rangeUnit},    {SelKE, &t.energyUnit}, {SelWT, &t.weightUnit},
                {SelIZ, &t.izUnit},     {SelWS, &t.windUnit}};
  for (const auto& f : fields) ReadText(f.gadget, *f.text);
  // The selectors' chosen entries are read as gadget states, separate from their texts.
  ReadEntry(SelMV, t.mvEntry);
  ReadEntry(SelSH, t.shEntry);
  ReadEntry(SelCAL, t.calEntry);
  ReadEntry(SelWT, t.weightEntry);
  ReadEntry(SelWS, t.windEntry);
  return t;
}

void DrawRangeCardPicture(int sideWidth, int reverseLeft, int height, const RangeCardTexts& texts) {
  const int64_t page = PanelState.ShowPage;
  UseFont(CardSmallFont);
  DrawBackground(sideWidth, reverseLeft, height, page == 2);
  if (page == 0 || page == 2) {
    // The blank form returns early, so LHS1 3 shows no reverse even on page 2.
    if (PanelState.LHS1 == 3) {
      DrawBlankForm(sideWidth, height);
      return;
    }
    DrawFront(sideWidth, height, texts);
  }
  // Page 1 draws the reverse at left 0, and page 2 draws it at reverseLeft.
  if ((page == 1 || page == 2) && PanelState.LHS1 != 3) DrawReverse(reverseLeft, sideWidth, height, texts);
}

void DrawRangeCardPanel() {
  UpdateUnitFactors();
  UpdateMenuChecks();
  // Both popups are rebuilt before the canvas check, so the menus exist even when the canvases do
  // not.
  BuildPanelPopup(RangeCardMenuNumber, RangeCardMenu());
  BuildPanelPopup(RangeCardReverseMenuNumber, RangeCardReverseMenu());
  if (!GadgetExists(CanCard) || !GadgetExists(CanCardFront)) return;
  // Both canvases stay hidden while drawing; only a successful ShowScaledCopy shows the front one.
  HideGadget(CanCard, true);
  HideGadget(CanCardFront, true);
  const int64_t page = PanelState.ShowPage;
  // Sets the page's option gadget, OptFrontPanel + page.
  if (page >= 0 && page <= 2) SetGadgetState(OptFrontPanel + static_cast<int>(page), 1);
  const int height = GadgetHeight(CanCard);
  const int areaWidth = GadgetWidth(ConPanelArea);
  const int room = GadgetHeight(ConCardCanvases) - GadgetHeight(BoxCard);
  // The start scale is rounded to float precision; for example, room 615 and height 600 give 1.0.
  const double start = static_cast<float>(static_cast<double>(room - 15) / height);
  int sideWidth = 0, reverseLeft = 0;
  ScaledCopy fit;
  if (page == 2) {
    ResizeGadget(CanCard, 0, Keep, RangeCardBothWidth, Keep);
    sideWidth = GadgetWidth(CanCard) / 2;
    // The reverse starts 2 pixels past the front side.
    reverseLeft = sideWidth + 2;
    // The two-sided card fits as 902 pixels wide within the area's width; a single side is limited
    // only by its start and cap.
    fit = FitScaledCopy(902, height, start, RangeCardMaxScale, areaWidth, NoCopyLimit);
  } else {
    ResizeGadget(CanCard, 0, Keep, RangeCardSideWidth, Keep);
    sideWidth = page == 0 || page == 1 ? GadgetWidth(CanCard) : 0;
    fit = FitScaledCopy(RangeCardSideWidth, height, start, RangeCardMaxScale, NoCopyLimit, NoCopyLimit);
  }
  // The copy is centred across the area, and vertically in the room left above BoxCard less 5
  // pixels.
  ResizeGadget(CanCardFront, CentredOffset(areaWidth, fit.width),
               (GadgetHeight(ConCardCanvases) - fit.height - GadgetHeight(BoxCard) - 5) / 2, fit.width, fit.height);
  // The texts are read before drawing on the canvas begins.
  const RangeCardTexts texts = ReadRangeCardTexts();
  // A failed begin leaves both canvases hidden and the count unchanged.
  if (!BeginCanvasDrawing(CanCard)) return;
  ++RangeCardDrawCount;
  DrawRangeCardPicture(sideWidth, reverseLeft, height, texts);
  EndDrawing();
  ShowScaledCopy(CanCard, ImgCardCopy, CanCardFront, fit.width, fit.height);
}
