// The Simple Statistics panel's frame: its computations, popup menus, the size and
// place of the picture, the message screens and the box of stretch fields.
#include <cmath>

#include "app/main_window.h"
#include "app/menus.h"
#include "app/services.h"
#include "data/options.h"
#include "panels/plots/drawing/drawing.h"
#include "platform/qt/gui.h"
#include "tools/statistics/gui/statistics_panel.h"
#include "tools/statistics/texts.h"

namespace {

constexpr int ImgStatsCopy = 125;  // the full-size copy between the two canvases
constexpr int PictureWidth = 720;
constexpr int HeightWithDetails = 772;
constexpr int HeightPlotsOnly = 469;
constexpr int ScreenWidth = 390;
constexpr int ScreenHeight = 200;
constexpr int SmallestShown = 20;  // px: below this in either direction no picture is shown

void BuildFileMenu() {
  if (MenuExists(MenuStats)) DiscardMenu(MenuStats);
  if (NewPopupMenu(MenuStats) < 0) return;
  AddMenuItem(-1, "Statistics File Menu:");
  AddMenuSeparator();
  AddMenuItem(133, "Clear Data / New");
  AddMenuSeparator();
  AddMenuItem(134, "Open Data File");
  AddMenuItem(135, "Save Data File");
  AddMenuItem(136, "Save Data File as ...");
  const bool saveable = Stats.StatsCount > 2;
  DisableMenuItem(MenuStats, 135, !saveable);
  DisableMenuItem(MenuStats, 136, !saveable);
}

// The image menu exists only while there is a picture to print or save.
void BuildImageMenu(bool picture) {
  if (!picture) {
    if (MenuExists(MenuStatsImage)) DiscardMenu(MenuStatsImage);
    return;
  }
  if (MenuExists(MenuStatsImage)) DiscardMenu(MenuStatsImage);
  if (NewPopupMenu(MenuStatsImage) < 0) return;
  AddMenuItem(-1, "Simple Statistics:");
  AddMenuSeparator();
  AddMenuItem(144, "Print Image");
  AddMenuItem(145, "Save Image");
}

void SizeHiddenCanvas() {
  const int height = StatsOptions.STATS_Details != 0 ? HeightWithDetails : HeightPlotsOnly;
  if (GadgetHeight(CanStats) != height) ResizeGadget(CanStats, 0, 0, PictureWidth, height);
}

void ShowScaledCopy(int sw, int sh) {
  EndDrawing();
  ImageFromHandle(ImgStatsCopy, GetGadgetAttribute(CanStats, AttributeImage));
  HideGadget(CanStats, true);
  HideGadget(CanStatsFront, true);
  if (BeginCanvasDrawing(CanStatsFront)) {
    DrawImageAt(ImageHandle(ImgStatsCopy), 0, 0, sw, sh);
    EndDrawing();
  }
  HideGadget(CanStatsFront, false);
}

// The screen for the marker; a stretch without spread shows the no-spread screen with
// a line that names the stretch.
void DrawMessageScreen(bool stretchWithoutSpread) {
  const int column = GadgetWidth(ConStatsEditor);
  const double x = column + (GadgetWidth(ConPanelArea) - column - ScreenWidth) / 2.0 + 2;
  ResizeGadget(CanStatsFront, RoundPixel(x), (GadgetHeight(ConStatistics) - ScreenHeight) / 2, ScreenWidth,
               ScreenHeight);
  if (!BeginCanvasDrawing(CanStatsFront)) return;
  DrawBox(0, 0, ScreenWidth, ScreenHeight, 0xFFFFFF);
  SetDrawingMode(DrawingModeOutlined);
  DrawBox(0, 0, ScreenWidth, ScreenHeight, 0);
  SetDrawingMode(DrawingModeTransparent);
  int count = 0;
  const StatsScreenLine* lines =
      StatsMessageScreen(stretchWithoutSpread ? StatsNoSpread : Stats.StatsMarker, count);
  for (int i = 0; i < count; ++i) {
    SetDrawingFont(FontHandle(lines[i].font));
    DrawTextAt((ScreenWidth - TextWidth(lines[i].text)) / 2, lines[i].y, lines[i].text, lines[i].colour);
  }
  if (stretchWithoutSpread) {
    const StatsScreenNote note = StatsStretchNoSpreadNote(StatsOptions.STATS_FIRST, StatsOptions.STATS_LAST);
    SetDrawingFont(FontHandle(note.font));
    DrawTextAt((ScreenWidth - TextWidth(note.text)) / 2, note.y, note.text, note.colour);
  }
  EndDrawing();
  HideGadget(CanStatsFront, false);
}

void PlaceStretchBox(bool shown) {
  if (!shown) {
    HideGadget(BoxStats, true);
    return;
  }
  const int x = (GadgetWidth(ConStatistics) + GadgetWidth(ConStatsEditor) - GadgetWidth(BoxStats) + 6) / 2;
  ResizeGadget(BoxStats, x, GadgetHeight(ConStatistics) - GadgetHeight(BoxStats), Keep, Keep);
  HideGadget(BoxStats, false);
}

}  // namespace

StatsDrawInput PrepareStatsDraw() {
  StatsDrawInput in;
  ComputeStatistics();
  in.N = Stats.StatsCount;
  in.whole = StatsResults;
  const bool wholeHasSpread = Stats.StatsMarker > StatsNoSpread;
  ComputeStretchStatistics();
  in.Ms = StatsResults.StatsMean;
  in.Ss = StatsResults.StatsSd;
  in.stretchWithoutSpread = wholeHasSpread && Stats.StatsMarker == StatsNoSpread;
  ComputeStatistics();
  ClampStatsRange();
  return in;
}

double StatsPictureScale(int width, int height, int availableWidth, int availableHeight, double start) {
  if (availableWidth < SmallestShown || availableHeight < SmallestShown || height <= 0) return 0.0;
  double s = std::min(start, 1.25);
  if (!(s > 0.0)) s = 1.0;
  while (availableWidth < RoundPixel(width * s)) s *= 0.99;
  while (availableHeight < RoundPixel(height * s)) s *= 0.99;
  return s;
}

void DrawStatisticsPanel() {
  HideGadget(CanStats, true);
  HideGadget(CanStatsFront, true);
  UpdateMenuChecks();
  ClampStatsRange();
  const StatsDrawInput in = PrepareStatsDraw();
  BuildFileMenu();
  SizeHiddenCanvas();
  const int W = GadgetWidth(CanStats);
  const int H = GadgetHeight(CanStats);
  const int column = GadgetWidth(ConStatsEditor);
  const int areaWidth = GadgetWidth(ConPanelArea) - column;
  const double s = StatsPictureScale(W, H, areaWidth - 5, GadgetHeight(ConPanelArea) - GadgetHeight(BoxStats) - 25,
                                     static_cast<double>(areaWidth) / H);
  const int sw = RoundPixel(W * s);
  const int sh = RoundPixel(H * s);
  // a stretch without spread has no figures of its own to show: never the whole list's
  // under its heading
  const bool plottable = Stats.StatsCount > 2 && Stats.StatsMarker > 2 && !in.stretchWithoutSpread;
  bool picture = false;
  if (plottable && s > 0.0 && BeginCanvasDrawing(CanStats)) {
    ResizeGadget(CanStatsFront, column + (areaWidth - sw) / 2 + 2,
                 (GadgetHeight(ConStatistics) - GadgetHeight(BoxStats) - sh - 10) / 2, sw, sh);
    DrawStatsPicture(in);
    ShowScaledCopy(sw, sh);
    picture = true;
  } else if (!plottable || s > 0.0) {
    DrawMessageScreen(in.stretchWithoutSpread);  // no usable data, or a canvas that cannot be drawn on
  }
  BuildImageMenu(picture);
  // the stretch fields stay while only the stretch is unusable, so that another can be chosen
  PlaceStretchBox(Stats.StatsCount > 2 && (plottable || in.stretchWithoutSpread));
}
