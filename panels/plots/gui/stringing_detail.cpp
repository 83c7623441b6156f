// The vertical stringing detail page (kind 11): four header lines, the Min./Nominal/
// Max. table and the diagram of the three points of impact at the target range. The
// page is drawn at the size the layout gives canvas 85, copied into image 86 and shown
// scaled on canvas 86.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "app/main_window.h"
#include "data/options.h"
#include "engine/accessors.h"
#include "engine/derived_tables.h"
#include "engine/state.h"
#include "engine/trajectory.h"
#include "engine/units.h"
#include "panels/plots/drawing/drawing.h"
#include "panels/plots/gui/plot_frame.h"
#include "panels/plots/gui/plots_panel.h"
#include "panels/plots/gui/framed_plot_axes.h"
#include "panels/plots/framed_plot_rules.h"
#include "platform/base/text.h"
#include "platform/qt/gui.h"

namespace {

// Builds the stringing page in two stages. DrawStringingDetailPanel draws the page at full canvas
// size with DrawStringingDetailOn, copies the canvas bitmap into image DetailImage, then paints
// that image scaled onto the spare gadget, centred in the container. DrawStringingDetailOn paints
// in a fixed order: background, headers, table, optional icon and banner, then the impact diagram,
// which is placed below the y the table returns. The table and diagram read Derived.StringingTable
// by row (0 nominal, 1 minimum, 2 maximum) and by column (0 velocity, 6 BC, 3 the value compared
// with PoIAt).
constexpr int PlotContainer = 908;
constexpr int DetailImage = 86;
constexpr int MiniIcon = 62;

// NaN or infinite input becomes 0, so a failed difference prints as 0 instead of "nan".
double Finite(double v) { return std::isfinite(v) ? v : 0.0; }

// Decimals by the unit texts.
struct Decimals {
  int velocity = 1, spread = 1, length = 2;
};

// Mach values are small, so they get 3 decimals. Length decimals follow the unit text: for example
// "mm" gives 0, "cm" gives 1, and any other text gives 2.
Decimals DecimalsFor(const PlotUnitTexts& u) {
  Decimals d;
  d.velocity = u.velocity == "Mach" ? 3 : 1;
  d.spread = u.velocitySpread == "Mach" ? 3 : 1;
  d.length = u.length == "mm" ? 0 : u.length == "cm" ? 1 : 2;
  return d;
}

// The white fill goes down first. The tint then covers it, either as a vertical gradient from y=1
// to h when DisplayOptions.Gradient is set or as a flat box. A black outline follows, and the mode
// is reset to default for the callers that draw next.
void PageBackground(int w, int h) {
  SetDrawingMode(DrawingModeDefault);
  PxBox(0, 0, w, h, PlotWhite);
  SetBackColour(PlotWhite);
  if (DisplayOptions.Gradient != 0) {
    SetDrawingMode(DrawingModeGradient);
    SetFrontColour(DisplayOptions.TintColour);
    ResetGradientColours();
    LinearGradient(w / 2, 1, w / 2, h);
    PxBox(0, 0, w, h);
  } else {
    PxBox(0, 0, w, h, DisplayOptions.TintColour);
  }
  SetDrawingMode(DrawingModeOutlined);
  PxBox(0, 0, w, h, PlotBlack);
  SetDrawingMode(DrawingModeDefault);
}

void Headers(int w, double lh, const PlotUnitTexts& u, const Decimals& d) {
  // When the velocity and velocity-variation factors are equal, the velocity unit is left out
  // after the MV, so the unit is printed only once, after the spread.
  const double vu = UnitFactors.VelocityUnit, vvu = UnitFactors.VelocityVarUnit;
  const std::string lines[4] = {
      "Vertical Stringing @ " + FormatReal(Setup.TR * UnitFactors.RangeUnit, 1) + " " + u.range + ",",
      "Muzzle Velocity: " + FormatReal(Setup.MV * vu, d.velocity) + (vu == vvu ? "" : " " + u.velocity) + " ± " +
          FormatReal(Cond.MVV * vvu, d.spread) + " " + u.velocitySpread,
      "and BC[" + PlotDragLawShortName() + "] " + FormatReal(Setup.BC, 4) + " ± " + FormatReal(Cond.BCVAR, 4),
      "with LoD Angle: " + FormatReal(Traj.LaunchAngleMoA, 1) + " MoA"};
  // The lines start at y=5 and are lh apart. The caller passes the rounded height of "I" as lh, so
  // the table top is computed from the same spacing.
  for (int i = 0; i < 4; ++i) CentredText(w / 2.0, 5 + i * lh, lines[i], PlotBlack);
}

// The table; returns the y of its last row.
double Table(int w, double top, const PlotUnitTexts& u, const Decimals& d, double dMin, double dMax) {
  const double c = w / 2.0;
  // When the nominal colour is black, labels use 0x404040 instead, so they are not drawn in the
  // same colour as the Nominal column.
  const int64_t label = CurveColour() == PlotBlack ? 0x404040 : PlotBlack;
  const int64_t colours[3] = {AuxCurveColourA(), CurveColour(), AuxCurveColourB()};
  // The three value columns are centred 55 px apart. Item names end at c-95 and units start at
  // c+95, so long names grow to the left.
  const double columns[3] = {c - 55, c, c + 55};
  auto row = [&](double y, const std::string& item, const std::string (&values)[3], const std::string& unit) {
    PxText(c - 95 - TextWidth(item), y, item, label, PlotWhite);
    for (int i = 0; i < 3; ++i) CentredText(columns[i], y, values[i], colours[i]);
    PxText(c + 95, y, unit, label, PlotWhite);
  };
  const std::string header[3] = {"Min.", "Nominal", "Max."};
  row(top, "Item", header, "Unit");
  // The rule sits 20 px under the header row, between that row and the first data row at +27.5.
  DrawDottedLine(50, RoundPixel(top + 20), w - 50, RoundPixel(top + 20), PlotBlack);
  const float(&t)[3][7] = Derived.StringingTable;
  const int order[3] = {1, 0, 2};  // Min., Nominal, Max.
  // Each row's value strings follow the order array, so table row 1 feeds the Min. column. When
  // minNa is set and row 1's value is not positive (NaN included, since the test is !(x > 0)),
  // "N/A" is shown in the Min. column.
  auto values = [&](int col, double factor, int decimals, bool minNa) {
    std::string out[3];
    for (int i = 0; i < 3; ++i) out[i] = FormatReal(t[order[i]][col] * factor, decimals);
    if (minNa && !(t[1][col] > 0)) out[0] = "N/A";
    return std::array<std::string, 3>{out[0], out[1], out[2]};
  };
  const double ru = UnitFactors.RangeUnit, vu = UnitFactors.VelocityUnit;
  const std::string law = "BC[" + PlotDragLawShortName() + "]";
  struct Row {
    std::string item;
    std::array<std::string, 3> v;
    std::string unit;
  };
  // The △ PoI row is not taken from the table. It shows the deviations the caller computed, with 0
  // for Nominal because the nominal point is the reference.
  const Row rows[6] = {
      {"Velocity", values(0, vu, d.velocity + ExtraDecimal(), false), u.velocity},
      {law, values(6, 1, 4, false), "Lbf/in²"},
      {"Near ZR", values(1, ru, 1 + ExtraDecimal(), true), u.range},
      {"Far ZR", values(2, ru, 1 + ExtraDecimal(), true), u.range},
      {"Max TR", values(4, ru, 1 + ExtraDecimal(), false), u.range},
      {"△ PoI", {FormatReal(dMin, d.length + ExtraDecimal()), FormatReal(0, d.length + ExtraDecimal()),
                 FormatReal(dMax, d.length + ExtraDecimal())}, u.length}};
  // Data rows are 20 px apart. Subtracting 20 afterwards undoes the last increment: with top=100
  // the rows sit at 127.5 to 227.5, last is 227.5 and the closing rule is drawn at 247.5.
  double y = top + 27.5;
  for (int i = 0; i < 6; ++i, y += 20) {
    const std::string v[3] = {rows[i].v[0], rows[i].v[1], rows[i].v[2]};
    row(y, rows[i].item, v, rows[i].unit);
  }
  const double last = y - 20;
  DrawDottedLine(50, RoundPixel(last + 20), w - 50, RoundPixel(last + 20), PlotBlack);
  return last;
}

// The labels of one point: its deviation right of the line, MV above and BC below on
// the left.
void PointLabels(double xc, double y, double deviation, int row, int64_t colour, const PlotUnitTexts& u,
                 const Decimals& d) {
  // The deviation text is vertically centred on y, starting at xc+95. The MV text ends just above
  // y and the BC text starts at y, both right-aligned at xc-95, so the pair brackets the point.
  const std::string dev = FormatReal(deviation, d.length + ExtraDecimal()) + " " + u.length;
  const std::string mv = "MV: " + FormatReal(Derived.StringingTable[row][0] * UnitFactors.VelocityUnit,
                                             d.velocity + ExtraDecimal()) + " " + u.velocity;
  const std::string bc = "BC[" + u.dragLaw + "]: " + FormatReal(Derived.StringingTable[row][6], 4);
  PxText(xc + 95, y - TextHeight(dev) / 2.0, dev, colour);
  PxText(xc - 95 - TextWidth(mv), y - TextHeight(mv), mv, colour);
  PxText(xc - 95 - TextWidth(bc), y, bc, colour);
}

// A white disc of radius 6 sits under the coloured disc of radius 5, so the point stays visible
// over the guide lines. The mode is left at default.
void EndPoint(double xc, double y, int64_t colour) {
  SetDrawingMode(DrawingModeDefault);
  PxCircle(xc, y, 6, PlotWhite);
  PxCircle(xc, y, 5, colour);
}

}  // namespace

void DrawStringingDetailOn(int w, int h, const PlotUnitTexts& u) {
  PageBackground(w, h);
  UsePlotFont();
  const Decimals d = DecimalsFor(u);
  const double lh = std::nearbyint(TextHeight("I"));
  Headers(w, lh, u, d);
  // dMin keeps its sign (low minus poi) while dMax is an absolute difference, both scaled to
  // length units. For example poi 2.0, low 1.5, high 2.6 and lu 1 give dMin -0.5 and dMax 0.6.
  const double poi = PoIAt(Setup.TR), lu = UnitFactors.LengthUnit;
  const double low = Derived.StringingTable[1][3], high = Derived.StringingTable[2][3];
  const double dMin = Finite((low - poi) * lu), dMax = Finite(std::abs(poi - high) * lu);
  // 5 + 3*lh is the top of the fourth header line, so the table's header row starts 27.5 px below
  // it.
  const double last = Table(w, 5 + 3 * lh + 27.5, u, d, dMin, dMax);
  if (DisplayOptions.ShowMiniIcon != 0 && ImageExists(MiniIcon)) PxBlendImage(ImageHandle(MiniIcon), 5, 5, 255);
  // When Setup.CURVE is 10, a banner is drawn at the bottom centre in white on 0x0000FF.
  if (Setup.CURVE == 10) {
    const std::string banner = " KCd - Constant Cd model. For reference only! ";
    PxText((w - TextWidth(banner)) / 2.0, h - TextHeight(banner) - 2, banner, PlotWhite, 0x0000FF);
  }
  // The diagram's title sits 40 px under the table's last row, and the diagram's top line y0 is 40
  // px under the title, rounded to a pixel.
  const double y = last + 40;
  CentredText(w / 2.0, y, "Relative Point of Impact @ " + FormatReal(Setup.TR * UnitFactors.RangeUnit, 1 + ExtraDecimal()) +
                              " " + u.range, PlotBlack);
  const double y0 = std::nearbyint(y + 40), xc = w / 2.0;
  double offset = 0, r = 0;
  // StringingNominalPlace fills offset (how far below the maximum line at y0 the nominal line
  // sits) and r (the half-length of the lines and the circle's radius). It works from the
  // deviations, the minimum PoI, whether both variations are zero, and twice the line height.
  StringingNominalPlace(dMin, dMax, low, Cond.MVV == 0 && Cond.BCVAR == 0, 2 * TextHeight("I"), offset, r);
  const double yN = y0 + offset;
  SetDrawingMode(DrawingModeOutlined);
  // The maximum line is drawn at y0 and the minimum line a fixed 180 px lower, with a black
  // vertical joining them. The nominal line sits at yN between them.
  PxLine(xc - r, yN, xc + r, yN, CurveColour());
  PxLine(xc - r, y0, xc + r, y0, AuxCurveColourB());
  PxLine(xc - r, y0 + 180, xc + r, y0 + 180, AuxCurveColourA());
  PxLine(xc, y0, xc, y0 + 180, PlotBlack);
  PxCircle(xc, yN, r, PlotBlack);
  SetDrawingMode(DrawingModeDefault);
  // The nominal marker is built in layers: a filled white disc, a coloured ring of radius 10, then
  // a coloured dot of radius 5.
  PxCircle(xc, yN, 10, PlotWhite);
  SetDrawingMode(DrawingModeOutlined);
  PxCircle(xc, yN, 10, CurveColour());
  SetDrawingMode(DrawingModeTransparent);
  PxCircle(xc, yN, 5, CurveColour());
  PointLabels(xc, yN, 0, 0, CurveColour(), u, d);
  // EndPoint leaves the mode at default, so transparent mode must be set again before each
  // PointLabels call or the labels would get a background.
  EndPoint(xc, y0, AuxCurveColourB());
  SetDrawingMode(DrawingModeTransparent);
  PointLabels(xc, y0, dMax, 2, AuxCurveColourB(), u, d);
  EndPoint(xc, y0 + 180, AuxCurveColourA());
  SetDrawingMode(DrawingModeTransparent);
  PointLabels(xc, y0 + 180, dMin, 1, AuxCurveColourA(), u, d);
  SetDrawingMode(DrawingModeDefault);
}

void DrawStringingDetailPanel() {
  // Both gadgets stay hidden while the page is redrawn and the image is swapped. Only the spare
  // gadget is shown again at the end.
  HideGadget(PlotCanvas, true);
  HideGadget(GadgetPlotSpare, true);
  const int w = GadgetWidth(PlotCanvas), h = GadgetHeight(PlotCanvas);
  // Without the container, the canvas size is used, with 10 px extra width. This balances the -5
  // shift applied when the spare gadget is placed.
  const int cw = GadgetExists(PlotContainer) ? GadgetWidth(PlotContainer) : w + 10;
  const int ch = GadgetExists(PlotContainer) ? GadgetHeight(PlotContainer) : h;
  const double s = StringingPageScale(w, h, cw, ch);
  // The scaled size is kept at least 1 px, so ResizeGadget and PxImage never get a zero size.
  const int sw = std::max(1, RoundPixel(w * s)), sh = std::max(1, RoundPixel(h * s));
  ResizeGadget(GadgetPlotSpare, (cw - sw) / 2 - 5, (ch - sh) / 2, sw, sh);
  // The page is drawn at the canvas's own unscaled size. Only the copy in DetailImage is scaled,
  // on the spare gadget.
  if (BeginCanvasDrawing(PlotCanvas)) {
    HideGadget(PlotCanvas, true);
    DrawStringingDetailOn(w, h, ReadPlotUnitTexts());
    EndDrawing();
    // The canvas bitmap is copied into DetailImage, and that image is the source for the scaled
    // view below.
    ImageFromHandle(DetailImage, GetGadgetAttribute(PlotCanvas, AttributeImage));
  }
  HideGadget(PlotCanvas, true);
  HideGadget(GadgetPlotSpare, true);
  // The scaled copy is drawn only when DetailImage exists, so a failed canvas drawing leaves the
  // spare gadget unchanged.
  if (ImageExists(DetailImage) && BeginCanvasDrawing(GadgetPlotSpare)) {
    PxImage(ImageHandle(DetailImage), 0, 0, sw, sh);
    EndDrawing();
  }
  HideGadget(GadgetPlotSpare, false);
}
