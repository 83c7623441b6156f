/*
 * Draws the scope tape and puts it on screen or paper. DrawScopeTapePanel refreshes the unit
 * factors, fills TapeClicks and sizes both canvases. It then draws the full-size picture on the
 * hidden canvas and shows a scaled copy on the front canvas. DrawScopeTapePicture paints in a
 * fixed order: strip, click numbers and captions, range labels, then edges and zero dots over the
 * labels. PrintScopeTape needs that hidden canvas drawn first, since it captures it as an image
 * and prints it at real size. The label font's last size and weight are kept in function statics
 * across draws.
 */
#include "panels/graphics/scope_tape/gui/scope_tape_panel.h"

#include <cmath>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "app/services.h"
#include "app/title.h"
#include "data/options.h"
#include "engine/state.h"
#include "engine/trajectory.h"
#include "engine/units.h"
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
constexpr int64_t Grey = 0x808080;
constexpr int ImgTapeCopy = 102;
constexpr int ImgTapeIcon1 = 67;  // scissors, blades to the right
constexpr int ImgTapeIcon2 = 68;  // scissors, blades to the left
constexpr int TapeLabelFont = 40;  // Helvetica, size and weight chosen on each draw
constexpr double MaxTapeScale = 1.25;

// Opens the label font when its size or weight changed since the last draw.
void UseLabelFont(int size, bool bold) {
  // These statics persist between draws, so the font is reopened only when the size or weight
  // changes, or when font 40 has not been opened yet.
  static int openSize = 0;
  static bool openBold = false;
  if (!FontExists(TapeLabelFont) || size != openSize || bold != openBold) {
    OpenFont(TapeLabelFont, "Helvetica", size, bold ? FontBold : 0);
    openSize = size;
    openBold = bold;
  }
  SetDrawingFont(FontHandle(TapeLabelFont));
}

void DrawIcon(int image, double x, double y) {
  if (ImageExists(image)) PxImage(ImageHandle(image), x, y);
}

// The background, strip, outline, cutting marks, edges and click lines.
void DrawStrip(const TapeGeometry& g, const TapeColours& colours) {
  const double w = g.width, h = g.height, sb = g.stripBottom;
  SetBackColour(White);
  SetDrawingMode(DrawingModeDefault);
  PxBox(0, 0, w, h, White);
  // The strip starts one margin in from the top-left corner and is ST_HEIGHT inches tall; its
  // width is the rounded canvas width less both margins.
  PxBox(TapeMargin, TapeMargin, RoundPixel(w) - 2 * TapeMargin, Setup.ST_HEIGHT * TapePixelsPerInch, colours.strip);
  if (DisplayOptions.ShowMiniIcon != 0) DrawMiniIcon(w - 45.0, h - 45.0);
  // Outlined mode draws only the frame of the box; default mode is restored before the lines that
  // follow.
  SetDrawingMode(DrawingModeOutlined);
  PxBox(0, 0, w, h, Black);
  SetDrawingMode(DrawingModeDefault);
  PxLine(TapeMargin, TapeMargin, w - TapeMargin, TapeMargin, Black);
  // A scissors icon with a dotted cutting mark at the top right, and a second pair at the bottom
  // left on the strip's lower edge.
  DrawIcon(ImgTapeIcon2, w - 57.0, 47.0);
  DrawDottedLine(RoundPixel(w - 36.0), 72, RoundPixel(w - 67.0), 72, Black);
  DrawIcon(ImgTapeIcon1, 5.0, sb - 25.0);
  DrawDottedLine(36, RoundPixel(sb), 72, RoundPixel(sb), Black);
  PxLine(TapeMargin, sb, w - TapeMargin, sb, Black);
  // Grey click lines, one per pitch, run from the left margin until 70 px from the right edge,
  // spanning rows 70 to h - 70.
  for (double x = TapeMargin; x < w - 70.0; x += g.pitch) PxLine(x, 70.0, x, h - 70.0, Grey);
  // With lines switched off, a strip-coloured box is painted over the middle of the grey lines
  // just drawn, leaving only their ends outside the strip.
  if (Setup.StateShowLinesST == 0)
    PxBox(TapeMargin, 76.0, RoundPixel(w) - 143.0, Setup.ST_HEIGHT * TapePixelsPerInch - 8.0, colours.strip);
}

// The grey click numbers along both edges and the four captions.
void DrawNumbersAndCaptions(const TapeGeometry& g, const TapeReference& ref, const TapeTexts& texts) {
  SetDrawingFont(FontHandle(TapeTextFont));
  SetDrawingMode(DrawingModeTransparent);
  // Each number is centred on the x of its click position.
  auto row = [&g](const std::vector<TapeClickNumber>& numbers, double y) {
    for (const TapeClickNumber& n : numbers) {
      const std::string text = std::to_string(n.number);
      PxText(TapeX(g, n.position) - TextWidth(text) / 2.0, y, text, Grey);
    }
  };
  row(TapeTopNumbers(texts.clickUnitEntry, Setup.ST_CPR), 52.0);
  // The bottom row uses the reference, so its numbers can be shifted to count from the far zero
  // rather than from the peak range.
  row(TapeBottomNumbers(texts.clickUnitEntry, Setup.ST_CPR, ref), g.height - 69.0);
  const std::vector<std::string> captions = TapeCaptions(texts);
  for (size_t i = 0; i < captions.size(); ++i) {
    const double h = TextHeight(captions[i]);
    // TapeCaptions returns four captions, so i indexes these four tops. The first two sit 0.15 and
    // 0.3 inch down from the top, and the last two sit near the bottom edge.
    const double tops[] = {0.15 * TapePixelsPerInch - h / 2.0 - 5.0, 0.3 * TapePixelsPerInch - h / 2.0 - 5.0,
                           g.height - 2.0 * h - 15.0, g.height - 2.0 * h + 8.0};
    PxText((g.width - TextWidth(captions[i])) / 2.0, tops[i], captions[i], Black);
  }
}

// The zero line and the range labels in their bands.
void DrawRangeLabels(const TapeGeometry& g, const TapeReference& ref, const TapeColours& colours) {
  const int size = TapeLabelFontSize(Setup.ST_TURNS, Setup.ST_HEIGHT);
  SetDrawingMode(DrawingModeTransparent);
  // The zero line needs both the zero and the lines options. Its x is the far zero's clicks
  // measured from the peak range's clicks c0.
  if (Setup.StateShowZeroST != 0 && Setup.StateShowLinesST != 0) {
    const double x = TapeX(g, ref.zero - ref.c0);
    PxLine(x, TapeMargin, x, g.stripBottom, colours.zero);
  }
  // A size of 0 (turn counts other than 1 or 2) draws no labels, though the zero line above is
  // already drawn.
  if (size == 0) return;
  UseLabelFont(size, Setup.StateBoldST != 0);
  // The height of "1" in the label font sets both the band rows and the backing boxes.
  const int th = RoundPixel(TextHeight("1"));
  TapeWalkInput in;
  in.ref = ref;
  in.pitch = g.pitch;
  in.clicksPerRev = Setup.ST_CPR;
  in.step = Setup.ST_STEP;
  // The walks work in the tape's range unit, so both engine ranges are converted with the same
  // factor.
  in.maxRange = static_cast<double>(Traj.MaxValidRange) * UnitFactors.TapeRangeUnit;
  in.peakRange = static_cast<double>(Traj.MoaPeakRange) * UnitFactors.TapeRangeUnit;
  // This measures in the label font set just above, so the walks space labels by their drawn
  // widths.
  in.labelWidth = [](const std::string& text) { return static_cast<double>(TextWidth(text)); };
  for (const TapeLabel& label : TapeLabels(TapeClicks, in, Setup.ST_TURNS)) {
    const std::string text = std::to_string(label.range);
    const double w = TextWidth(text);
    const double x = TapeX(g, label.position) - w / 2.0;
    const double y = TapeBandTop(Setup.ST_TURNS, Setup.ST_HEIGHT, label.band, th);
    const int64_t colour = label.band == TapeNearBand     ? colours.nearLabels
                           : label.band == TapeSecondBand ? colours.secondTurn
                                                          : Black;
    // With lines shown, a strip-coloured box under each label hides the grey click lines behind
    // its digits. The box starts th/4 below the text top.
    if (Setup.StateShowLinesST != 0) {
      const int boxHeight = label.band == TapeNearBand ? 3 * th / 4 - 2 : 2 * th / 3;
      PxBox(x, y + th / 4, w, boxHeight, colours.strip);
    }
    PxText(x, y, text, colour);
  }
}

// Drawn last, over the labels: the edges again, the far-zero dots and the outline.
void DrawEdgesAndZeroDots(const TapeGeometry& g, const TapeReference& ref, const TapeColours& colours) {
  SetDrawingMode(DrawingModeDefault);
  PxLine(TapeMargin, TapeMargin, g.width - TapeMargin, TapeMargin, Black);
  PxLine(TapeMargin, g.stripBottom, g.width - TapeMargin, g.stripBottom, Black);
  // The dots need the far zero to lie within one revolution past c0, the same test that makes
  // TapeBottomNumbers shift. Example: 100 clicks, c0 10, zero 60 gives 110 > 60, so dots are drawn
  // at position 50.
  if (Setup.StateShowZeroST != 0 && static_cast<double>(Setup.ST_CPR) + ref.c0 > ref.zero) {
    const double x = TapeX(g, ref.zero - ref.c0);
    PxCircle(x, TapeMargin, 2, colours.zero);
    PxCircle(x, g.stripBottom, 2, colours.zero);
  }
  SetDrawingMode(DrawingModeOutlined);
  PxBox(0, 0, g.width, g.height, Black);
  SetDrawingMode(DrawingModeDefault);
}

// Falls back to the record text when the gadget is absent.
std::string TextOf(int gadget, const std::string& fallback) {
  return GadgetExists(gadget) ? GetGadgetText(gadget) : fallback;
}

void SetTapeCheckBoxes() {
  // Each check box is paired with the setup flag it mirrors; missing gadgets are skipped.
  const struct {
    int gadget;
    uint8_t flag;
  } boxes[] = {{ChkTapeBold, Setup.StateBoldST},
               {ChkTapeZeros, Setup.StateShowZeroST},
               {ChkTapeLines, Setup.StateShowLinesST},
               {ChkTapeTint, Setup.StateShowColourST},
               {ChkTapeMono, Setup.StateMonoST}};
  for (const auto& b : boxes)
    if (GadgetExists(b.gadget)) SetGadgetState(b.gadget, b.flag != 0 ? 1 : 0);
}

}  // namespace

// Starts from the records, so each caption text still has a value when the window or any single
// gadget is missing.
TapeTexts ReadTapeTexts() {
  TapeTexts texts = TapeTextsFromState();
  if (!WindowExists(MainWindow)) return texts;
  texts.rangeUnit = TextOf(SelTapeRangeUnit, texts.rangeUnit);
  texts.lengthUnit = TextOf(SelTapeUnit, texts.lengthUnit);
  texts.clickSize = TextOf(GadClick, texts.clickSize);
  texts.clickUnit = TextOf(SelClick, texts.clickUnit);
  if (GadgetExists(SelClick)) texts.clickUnitEntry = GetGadgetState(SelClick);
  return texts;
}

void DrawScopeTapePicture(const TapeGeometry& g, const TapeTexts& texts) {
  const TapeReference ref = TapeReferenceFromState();
  const TapeColours colours =
      TapeColoursOf(Setup.StateMonoST != 0, Setup.StateShowColourST != 0, DisplayOptions.TintColour);
  DrawStrip(g, colours);
  DrawNumbersAndCaptions(g, ref, texts);
  DrawRangeLabels(g, ref, colours);
  DrawEdgesAndZeroDots(g, ref, colours);
}

void DrawScopeTapePanel() {
  // Unit factors are refreshed first because the geometry, clicks table and labels all read
  // UnitFactors.
  UpdateUnitFactors();
  // Both canvases are hidden before the window check, so nothing stale stays visible when the
  // panel cannot be drawn.
  HideGadget(CanTape, true);
  HideGadget(CanTapeFront, true);
  if (!WindowExists(MainWindow)) return;
  UpdateWindowTitle();
  SetTapeCheckBoxes();
  BuildPanelPopup(ScopeTapeMenuNumber, ScopeTapeMenu());
  const TapeGeometry g = TapeGeometryFromState();
  // The clicks table has to be filled before the picture is drawn, because the range labels read
  // it.
  FillTapeClicks();
  const int panelWidth = GadgetWidth(ConScopeTape), panelHeight = GadgetHeight(ConScopeTape);
  // Room is the panel height left over after the height of BoxTape.
  const int room = panelHeight - GadgetHeight(BoxTape);
  // The copy's scale is passed the panel width less 20 px, the 1.25 cap and the room less 30 px.
  const ScaledCopy fit =
      FitScaledCopy(g.width, g.height, (panelWidth - 20.0) / g.width, MaxTapeScale, NoCopyLimit, room - 30.0);
  // The hidden canvas takes the tape at full size; only the front canvas is scaled.
  const int canvasWidth = RoundPixel(g.width), canvasHeight = RoundPixel(g.height);
  ResizeGadget(CanTape, 0, 0, canvasWidth, canvasHeight);
  // The front canvas is centred horizontally in the panel area and vertically in the room.
  ResizeGadget(CanTapeFront, CentredOffset(GadgetWidth(ConPanelArea), fit.width), CentredOffset(room, fit.height),
               fit.width, fit.height);
  // Without a drawing context the function returns before any copy is shown.
  if (!BeginCanvasDrawing(CanTape)) return;
  DrawScopeTapePicture(g, ReadTapeTexts());
  EndDrawing();
  ShowScaledCopy(CanTape, ImgTapeCopy, CanTapeFront, fit.width, fit.height);
}

void PrintScopeTape() {
  if (!GadgetExists(CanTape)) return;
  if (!ShowPrintDialog()) return;
  // The captured image is discarded on every path after a successful capture, whether or not
  // printing happens.
  const int picture = CaptureCanvasImage(CanTape);
  if (picture < 0) return;
  // The print width is the tape length plus one inch; the height follows the captured image's
  // aspect ratio.
  const TapePrintSize size = ScopeTapePrintSize(GetImageWidth(picture), GetImageHeight(picture));
  if (RealSizeFits("The scope tape", size.width, size.height) && BeginPrintJob("Image")) {
    if (BeginPrinterVectorDrawing()) {
      MovePathTo(PrintedImageLeft, PrintedImageTop);
      DrawVectorPicture(ImageHandle(picture), size.width, size.height, 255);
      EndVectorDrawing();
    }
    EndPrintJob();
  }
  DiscardImage(picture);
}
