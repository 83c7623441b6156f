/*
 * Draws the scope-cap label on the hidden canvas CanScopeCap and shows a scaled copy on
 * CanScopeCapFront; it can also print a page of copies. DrawScopeCapLabelPanel rebuilds the popup
 * and refreshes the unit factors. It then builds the colour scheme from the reticle settings,
 * sizes the front canvas and calls DrawScopeCapPicture with texts from ReadScopeCapTexts.
 * DrawScopeCapPicture layers the output in order: disc first, then point-blank detail, wind curves
 * and magnification, then the reticle picture, ring, range labels and title. The numbers and texts
 * come from scope_cap.cpp; the draw helpers here only place them. PrintScopeCapPage captures that
 * canvas and tiles the image over a printed page.
 */
#include "panels/graphics/scope_cap/gui/scope_cap_panel.h"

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
#include "panels/graphics/common/gui/panel_image_gui.h"
#include "panels/graphics/common/gui/panel_menu_gui.h"
#include "panels/graphics/common/panel_image.h"
#include "panels/graphics/common/panel_scale.h"
#include "panels/plots/drawing/drawing.h"
#include "platform/base/message.h"
#include "platform/qt/gui.h"

namespace {

constexpr int64_t White = 0xFFFFFF;
constexpr int64_t Black = 0x000000;
constexpr int64_t LightGrey = 0xD0D0D0;
constexpr int ImgScopeCapCopy = 92;
// The disc centre uses Cx for both x and y, so the title row 2·Cx − 35 lies near the bottom of the
// square.
constexpr double Cx = ScopeCapCentre;
constexpr int ErrorIconFlag = 8;

void UseFont(int font) { SetDrawingFont(FontHandle(font)); }

// Measured in whatever font is current, so each caller selects its font first.
int LineHeight() { return RoundPixel(TextHeight("I")); }

// The horizontal centre of the text block, moved off the crosshair by SCLogoXOffset.
double TextX() { return NearestPixel(Cx + static_cast<double>(Reticle.SCLogoXOffset)); }

// The disc, ring, frame and icon.
void DrawDisc(const ScopeCapScheme& scheme) {
  UseFont(ReticleHeadingFont);
  // The canvas is whitened first. The back colour is the gradient's end colour (discEnd), which is
  // white for a colour outside the table.
  SetBackColour(scheme.discEnd);
  SetDrawingMode(DrawingModeDefault);
  PxBox(0, 0, ScopeCapSize, ScopeCapSize, White);
  if (scheme.gradient) {
    SetDrawingMode(DrawingModeGradient);
    SetFrontColour(scheme.disc);
    ResetGradientColours();
    // The gradient runs downward from row 10 to row 600 through the centre.
    LinearGradient(Cx, 10, Cx, 600);
    PxCircle(Cx, Cx, ScopeCapDiscRadius);
  } else {
    PxCircle(Cx, Cx, ScopeCapDiscRadius, scheme.disc);
  }
  // The outlined mode adds a black ring around the disc and a black frame around the square.
  SetDrawingMode(DrawingModeOutlined);
  PxCircle(Cx, Cx, ScopeCapDiscRadius, Black);
  PxBox(0, 0, ScopeCapSize, ScopeCapSize, Black);
  SetDrawingMode(DrawingModeDefault);
  if (DisplayOptions.ShowMiniIcon != 0) DrawMiniIcon(20, 225);
}

void DrawReticlePicture() {
  const int64_t picture = ReticlePictureHandle();
  // A handle of 0 means no reticle picture. Otherwise it is blended fully opaque, 10 px in from
  // the top and Hoffset + 10 from the left.
  if (picture != 0) PxBlendImage(picture, static_cast<double>(Reticle.Hoffset) + 10.0, 10.0, 255);
}

// The point-blank bars and the text block.
void DrawPbrDetail(const ScopeCapReference& ref, const ScopeCapScheme& scheme, const ScopeCapTexts& texts) {
  if (DisplayOptions.ShowLabelPBR == 0) return;
  for (const ReticleBox& bar : ScopeCapPbrBars(ref)) PxBox(bar.x, bar.y, bar.width, bar.height, scheme.bars);
  UseFont(ReticleHeadingFont);
  SetDrawingMode(DrawingModeTransparent);
  const int h = LineHeight();
  // The block starts two line heights above SCLogoOffset + 10. For example, h = 16 and
  // SCLogoOffset = 200 give rows 178, 194, 210 and 226.
  const double yA = static_cast<double>(Reticle.SCLogoOffset) - 2.0 * h + 10.0;
  const std::vector<std::string> lines = ScopeCapTextBlock(texts.rangeUnitEntry, texts.impactZoneUnit);
  for (size_t i = 0; i < lines.size(); ++i) {
    // The first two lines ("Apogee: " and its value) are black; the IZ and PBR lines take the
    // scheme's point-blank colour.
    const int64_t colour = i < 2 ? Black : scheme.pbrText;
    PxText(TextX() - TextWidth(lines[i]) / 2.0, yA + static_cast<double>(i) * h, lines[i], colour);
  }
}

void DrawCurve(const std::vector<CurvePoint>& curve, int64_t colour) {
  // Joins consecutive points with lines on rounded pixels; a curve of fewer than two points draws
  // nothing.
  for (size_t i = 1; i < curve.size(); ++i)
    PxLine(RoundPixel(curve[i].x), RoundPixel(curve[i].y), RoundPixel(curve[i - 1].x), RoundPixel(curve[i - 1].y),
           colour);
}

// The wind-drift curves and the wind line; true when they were drawn.
bool DrawWindCurves(const ScopeCapReference& ref, const ScopeCapScheme& scheme, const ScopeCapTexts& texts,
                    const WindCurveEngine& engine) {
  // A false return tells DrawMagnification to keep its line two rows below the block instead of
  // three.
  if (!ScopeCapShowsWindCurves()) return false;
  UseFont(ReticleHeadingFont);
  SetDrawingMode(DrawingModeTransparent);
  const WindCurves curves = ComputeWindCurves(ref.r0, engine, texts.windUnitEntry, texts.windUnit);
  const int h = LineHeight();
  // The wind line is centred on the text block, two line heights below SCLogoOffset + 10, where
  // the magnification line sits without curves.
  PxText(Cx + static_cast<double>(Reticle.SCLogoXOffset) - TextWidth(curves.windLine) / 2.0,
         static_cast<double>(Reticle.SCLogoOffset) + 10.0 + 2.0 * h, curves.windLine, scheme.wind);
  // Near curves are light grey and far curves are in the wind colour, so the two families stay
  // apart.
  for (const auto& curve : curves.nearCurves) DrawCurve(curve, LightGrey);
  for (const auto& curve : curves.farCurves) DrawCurve(curve, scheme.wind);
  for (const WindCurveNumber& n : curves.numbers) {
    const std::string text = std::to_string(n.speed);
    // Each speed is moved 5 px left and centred vertically about its curve's exit point, 5 px
    // lower.
    PxText(n.x - 5.0, n.y - TextHeight(text) / 2.0 + 5.0, text, scheme.wind);
  }
  return true;
}

// The set magnification under the text block.
void DrawMagnification(bool windCurves) {
  // The line height is taken in the heading font so that the magnification line keeps the text
  // block's rows, although it is drawn in the label font.
  UseFont(ReticleHeadingFont);
  const int h = LineHeight();
  const std::string mag = ScopeCapMagnificationLine();
  if (mag.empty()) return;
  UseFont(ReticleLabelFont);
  SetDrawingMode(DrawingModeTransparent);
  // Example: SCLogoOffset = 200 and h = 16 give row 240 without curves, and 256 below the wind
  // line with curves.
  const double y = static_cast<double>(Reticle.SCLogoOffset) + (windCurves ? 3.0 : 2.0) * h + 8.0;
  PxText(TextX() - TextWidth(mag) / 2.0, y, mag, Black);
}

// The range labels either side of the vertical crosshair.
void DrawRangeLabels(const ScopeCapScheme& scheme) {
  // LabelOffset lifts every label box and text above the mark's row by the same amount.
  const double lo = static_cast<double>(LayoutMetrics.LabelOffset);
  std::vector<MarkLabel> labels;
  for (int j = 0; j < kReticleSlots; ++j) {
    const std::string left = ScopeCapLeftLabel(j), right = ScopeCapRightLabel(j);
    if (left.empty() && right.empty()) continue;
    const int font = ReticleLabelFontOf(j);
    UseFont(font);
    // The height of "0" in the mark's own font centres the text on the row: textY = yM − h/3 − lo.
    const double h = RoundPixel(TextHeight("0"));
    const double e = static_cast<double>(Reticle.ExtraOffsetArray[j]);
    const double yM = ScopeCapMarkRow(j);
    // One label carries the fields shared by both sides. Each side overwrites its text and x
    // fields before push_back copies it.
    MarkLabel label;
    label.font = FontHandle(font);
    // Offset 0 marks get the main label colour; every other kind gets the secondary colour.
    label.colour = Reticle.OffsetArray[j] == 0 ? scheme.mainLabels : scheme.otherLabels;
    label.probeY = NearestPixel(yM - lo - 3.0);
    label.boxY = NearestPixel(yM - lo - 4.0);
    label.textY = yM - h / 3.0 - lo;
    if (!left.empty()) {
      const double tw = TextWidth(left), th = TextHeight(left);
      label.text = left;
      // The left text ends 30 + e px left of the crosshair. With Cx = 210, e = 0 and tw = 20: box
      // 160 to 184, text at 162, probe at 156.
      label.probeX = NearestPixel(Cx - 30.0 - e - tw - 4.0);
      label.boxX = NearestPixel(Cx - 30.0 - e - tw), label.boxWidth = NearestPixel(tw + 4.0);
      label.boxHeight = NearestPixel(th);
      label.textX = Cx - 30.0 - e - tw + 2.0;
      // The left label gets white as its fallback and the right label gets the disc colour.
      label.fallback = White;
      labels.push_back(label);
    }
    if (!right.empty()) {
      const double tw = TextWidth(right), th = TextHeight(right);
      label.text = right;
      // The right box starts 2 px before the text at Cx + 30 + e, so its tw + 4 width pads both
      // sides by 2 px.
      label.probeX = NearestPixel(Cx + 30.0 + e - 4.0);
      label.boxX = NearestPixel(Cx + 30.0 + e - 2.0), label.boxWidth = NearestPixel(tw + 4.0);
      label.boxHeight = NearestPixel(th);
      label.textX = Cx + 30.0 + e;
      label.fallback = scheme.disc;
      labels.push_back(label);
    }
  }
  // All labels are handed over together after the loop, once every mark's boxes are known.
  DrawMarkLabels(labels);
}

void DrawRangeUnitTitle(const ScopeCapTexts& texts) {
  UseFont(ReticleLabelFont);
  SetDrawingMode(DrawingModeTransparent);
  PxText(Cx - TextWidth(texts.rangeUnit) / 2.0, 2.0 * Cx - 35.0, texts.rangeUnit, Black);
}

// The colour selector shows the disc colour's entry; the Gradient box only for
// a colour that can be graduated (Grey to Orange), as the layout shows it.
void SetColourSelector(const ScopeCapScheme& scheme) {
  // Entry 9, the extra yellow that ScopeCapColourEntry recognises, is past the selector's entries
  // and shows as no selection (−1).
  if (GadgetExists(SelScopeCapColour))
    SetGadgetState(SelScopeCapColour, scheme.entry < ScopeCapColourCount ? scheme.entry : -1);
  // Gradient is offered only for entries 1 to 7; None (0) and Magenta (8) hide it.
  if (GadgetExists(ChkGradient)) HideGadget(ChkGradient, scheme.entry < 1 || scheme.entry > 7);
}

std::string TextOf(int gadget, const std::string& fallback) {
  return GadgetExists(gadget) ? GetGadgetText(gadget) : fallback;
}

}  // namespace

// Texts start from the saved unit state. Each selector that exists on the main window then
// overrides its own field, so a missing gadget keeps the state value.
ScopeCapTexts ReadScopeCapTexts() {
  const ReticlePanelTexts reticle = ReticlePanelTextsFromState();
  ScopeCapTexts texts;
  texts.rangeUnit = reticle.rangeUnit;
  texts.rangeUnitEntry = Units.StateTR;
  texts.impactZoneUnit = reticle.impactZoneUnit;
  texts.windUnitEntry = Units.StateWS;
  // A wind entry outside the WindUnits table leaves an empty unit text.
  const UnitEntry* wind = UnitEntryAt(WindUnits, UnitCount(WindUnits), Units.StateWS);
  texts.windUnit = wind != nullptr ? wind->label : "";
  if (!WindowExists(MainWindow)) return texts;
  texts.rangeUnit = TextOf(SelTR, texts.rangeUnit);
  texts.impactZoneUnit = TextOf(SelIZ, texts.impactZoneUnit);
  texts.windUnit = TextOf(SelWS, texts.windUnit);
  if (GadgetExists(SelTR)) texts.rangeUnitEntry = GetGadgetState(SelTR);
  if (GadgetExists(SelWS)) texts.windUnitEntry = GetGadgetState(SelWS);
  return texts;
}

void DrawScopeCapPicture(const ScopeCapScheme& scheme, const ScopeCapTexts& texts, const WindCurveEngine& engine) {
  DrawDisc(scheme);
  // LHS 3 draws only the disc and the reticle picture: no detail, curves, labels or title.
  if (PanelState.LHS == 3) {
    DrawReticlePicture();
    return;
  }
  const ScopeCapReference ref = ScopeCapReferenceFromState();
  // The detail, curves and magnification are drawn before the reticle picture, so the picture
  // blends over them. The ring is redrawn after it, and the labels go on top last.
  DrawPbrDetail(ref, scheme, texts);
  const bool curves = DrawWindCurves(ref, scheme, texts, engine);
  DrawMagnification(curves);
  SetDrawingMode(DrawingModeDefault);
  DrawReticlePicture();
  SetDrawingMode(DrawingModeOutlined);
  PxCircle(Cx, Cx, ScopeCapDiscRadius, Black);
  SetDrawingMode(DrawingModeDefault);
  DrawRangeLabels(scheme);
  DrawRangeUnitTitle(texts);
}

void DrawScopeCapLabelPanel() {
  BuildPanelPopup(ScopeCapMenuNumber, ScopeCapMenu());
  // The unit factors are refreshed before drawing, because the text block and labels multiply by
  // them.
  UpdateUnitFactors();
  HideGadget(CanScopeCap, true);
  HideGadget(CanScopeCapFront, true);
  const ScopeCapScheme scheme =
      ScopeCapSchemeOf(DisplayOptions.Monochrome != 0, Reticle.SCBGC, Reticle.SCBGC1, Reticle.SCGradient);
  SetColourSelector(scheme);
  const int innerWidth = GadgetWidth(ConScopeCapCanvases), innerHeight = GadgetHeight(ConScopeCapCanvases);
  const int strip = GadgetHeight(BoxScopeCap);
  // The vertical scale is (inner height − strip − 10) / ScopeCapSize, capped at ScopeCapMaxScale
  // and limited by the panel width minus 10.
  const ScaledCopy fit = FitScaledCopy(ScopeCapSize, ScopeCapSize, (innerHeight - strip - 10.0) / ScopeCapSize,
                                       ScopeCapMaxScale, GadgetWidth(ConPanelArea) - 10.0, NoCopyLimit);
  // The front canvas is centred horizontally in the container and vertically in the space above
  // the bottom strip.
  ResizeGadget(CanScopeCapFront, CentredOffset(innerWidth, fit.width),
               CentredOffset(innerHeight - strip - 6, fit.height), fit.width, fit.height);
  // If the hidden canvas cannot be opened for drawing, neither the picture nor its copy is redone.
  if (!BeginCanvasDrawing(CanScopeCap)) return;
  DrawScopeCapPicture(scheme, ReadScopeCapTexts(), EngineWindCurves());
  EndDrawing();
  ShowScaledCopy(CanScopeCap, ImgScopeCapCopy, CanScopeCapFront, fit.width, fit.height);
}

void PrintScopeCapPage() {
  if (!GadgetExists(CanScopeCap) || !ShowPrintDialog()) return;
  // A negative result means the capture failed. The job still starts and reports that failure from
  // inside.
  const int picture = CaptureCanvasImage(CanScopeCap);
  ScopeCapPage page;
  if (picture >= 0) {
    page = ScopeCapPageGrid(Reticle.SCD, GetImageWidth(picture), VectorPageWidth(), VectorPageHeight());
    // not one label fits: the page is refused before the job starts (no blank sheet comes
    // out), never the label shrunk
    const std::string refusal = RealSizeRefusal("The scope-cap label", 0.0, 0.0, page.cell, page.cell,
                                                VectorPageWidth(), VectorPageHeight());
    // A non-empty refusal stops printing before any job begins, and the captured image is
    // released.
    if (!refusal.empty()) {
      ShowMessageBox("Print Error", refusal, ErrorIconFlag);
      DiscardImage(picture);
      return;
    }
  }
  if (BeginPrintJob("Image")) {
    if (BeginPrinterVectorDrawing()) {
      if (picture < 0) {
        ShowMessageBox("Print Error", "Can't load the scope-cap image", ErrorIconFlag);
      } else {
        for (int i = 0; i < page.nx; ++i) {
          for (int j = 0; j < page.ny; ++j) {
            // Cell (i, j) starts at i·cell + mx, j·cell + my, so the margins centre the whole grid
            // on the page.
            MovePathTo(i * page.cell + page.mx, j * page.cell + page.my);
            DrawVectorPicture(ImageHandle(picture), page.cell, page.cell, 255);
          }
        }
      }
      EndVectorDrawing();
    }
    EndPrintJob();
  }
  // The image is released after the job, including when the job or vector drawing could not begin.
  if (picture >= 0) DiscardImage(picture);
}
