// Panel layout of the main window.
#include "app/layout.h"

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include "app/main_window.h"
#include "app/services.h"
#include "data/options.h"
#include "data/preferences.h"
#include "platform/qt/gui.h"

namespace {

// Width of the auxiliary table beside a plot. LayoutPlots subtracts the width of the table's body
// from the panel area to get the plot width.
constexpr int AuxTableWidth = 155;

// The panel containers by PanelTab.
constexpr int PanelContainers[] = {ConTables,     ConPlots,      ConReticle,   ConRangefinder,
                                   ConVerticalDrift, ConRangeCard, ConScopeCap, ConScopeTape,
                                   ConStatistics, ConVisualisation, ConSummary};

// Read right after a Place, these are relied on to give the size just set. LayoutPlots does this
// with ListAuxBody.
int W(int gadget) { return GadgetWidth(gadget); }
int H(int gadget) { return GadgetHeight(gadget); }

void Place(int gadget, int x, int y, int width, int height) { ResizeGadget(gadget, x, y, width, height); }
// What one layout shows and hides, applied once the panel's gadgets are placed and before
// its drawer runs: a gadget hidden and shown again on the way would be painted whole once
// more after the next paint.
std::vector<std::pair<int, bool>> AskedVisibility;  // gadget, hidden

// Only the last request for a gadget counts. In LayoutVerticalDrift, BoxDrift is hidden and then
// shown by PlaceBottomBox, which leaves a single entry that says shown, so HideGadget is called
// once for it.
void SetHidden(int gadget, bool hidden) {
  for (auto& asked : AskedVisibility) {
    if (asked.first == gadget) {
      asked.second = hidden;
      return;
    }
  }
  AskedVisibility.emplace_back(gadget, hidden);
}

// Each panel's layout calls this before its drawer. LayoutOnce calls it again at the end, which
// applies what LayoutTables and LayoutSummary asked, since those two never apply their own
// requests.
void ApplyVisibility() {
  for (const auto& [gadget, hidden] : AskedVisibility) HideGadget(gadget, hidden);
  AskedVisibility.clear();
}

void Hide(std::initializer_list<int> gadgets) {
  for (int g : gadgets) SetHidden(g, true);
}
void Show(int gadget) { SetHidden(gadget, false); }

// A box centred under its panel part, at the bottom.
void PlaceBottomBox(int box, int x, int bottom) {
  // The box's bottom edge sits on bottom. The caller works out x, usually to centre the box.
  Place(box, x, bottom - H(box), Keep, Keep);
  Show(box);
}

// Kind 9 gets a header of half height. Kinds 9, 7 and 5 keep boxAllowance free under the body for
// their box. With h 600, header 44 and allowance 30, kind 9 puts the body at 22 with height 548.
void LayoutTables(int header, int boxAllowance) {
  Hide({BoxStringingTables, BoxCantTables, BoxInclineTables});
  const int w = W(ConPanelArea);
  const int h = H(ConPanelArea);
  Place(ConTables, 0, 0, 2 * w, h);
  const int64_t kind = PanelState.TableType;
  int box = -1;
  if (kind == 9) {
    Place(ListTableHeader, 0, 0, w, header / 2);
    Place(ListTableBody, 0, header / 2, w, h - header / 2 - boxAllowance);
    box = BoxStringingTables;
  } else if (kind == 7 || kind == 5) {
    Place(ListTableHeader, 0, 0, w, header);
    Place(ListTableBody, 0, header, w, h - header - boxAllowance);
    box = kind == 7 ? BoxCantTables : BoxInclineTables;
  } else {
    Place(ListTableHeader, 0, 0, w, header);
    Place(ListTableBody, 0, header, w, h - header);
  }
  // The box is centred under the table body: with a body 800 wide and a box 200 wide, x is 300.
  if (box >= 0) PlaceBottomBox(box, (W(ListTableBody) - W(box)) / 2, h);
}

void LayoutSummary() {
  Place(ConSummary, 0, 0, W(ConPanelArea), H(ConPanelArea));
  Place(ListSummary, 0, 0, W(ConPanelArea), H(ConPanelArea));
}

// Plot kinds that keep room for an option box under the plot.
bool PlotHasBox(int64_t kind, bool withAuxTable) {
  // Kind 29 never gets the auxiliary table (see aux in LayoutPlots). So within LayoutPlots, kind
  // 29 always keeps room for its box.
  return kind == 8 || kind == 10 || kind == 13 || kind == 14 || (!withAuxTable && kind == 29);
}

void LayoutPlots(int header, int boxAllowance) {
  // Every optional gadget is asked hidden first. What the current kind needs is shown afterwards,
  // and because requests are gathered, a gadget both hidden and shown gets only one call.
  Hide({ConAuxTable, ListAuxBody, ListAuxHeader, CanScopeCapFront, CanScopeCap, CanDriftFront, CanPlotSpare,
        BoxWindZone, BoxStringingPlots, BoxCantPlots, BoxInclinePlots, BoxDragLaws});
  const int w = W(ConPanelArea);
  const int h = H(ConPanelArea);
  Place(ConPlots, Keep, Keep, w, h);
  const int64_t kind = PanelState.PlotType;
  const bool aux = DisplayOptions.ShowAuxTable != 0 && kind != 29;
  int plotWidth = w;
  if (aux) {
    Show(ConAuxTable);
    Show(ListAuxBody);
    Show(ListAuxHeader);
    Place(ConAuxTable, 1, 0, AuxTableWidth, h);
    Place(ListAuxHeader, -1, -1, AuxTableWidth, header);
    Place(ListAuxBody, -1, header, AuxTableWidth, h - header);
    // With w 900 and a body 155 wide, the plot area starts 5 pixels right of the table at 160,
    // plotWidth is 745 and the canvas is 740.
    plotWidth = w - W(ListAuxBody);
    Place(ConPlotArea, W(ListAuxBody) + 5, 0, plotWidth, h);
  } else {
    Place(ConPlotArea, 0, 0, w, h);
  }
  // the canvas is narrower than the area beside the auxiliary table
  const int canvasWidth = aux ? plotWidth - 5 : plotWidth;
  Show(ConPlotCanvases);
  if (kind == 11) {
    // the stringing detail: a fixed canvas centred in the free area, shown by its drawer
    const int detailWidth = aux ? 440 : 400;
    Place(ConPlotCanvases, 0, 0, plotWidth, h - boxAllowance);
    Place(CanPlot, (plotWidth - detailWidth) / 2 - 5, (h - boxAllowance - 500) / 2, detailWidth, 500);
    Hide({CanPlot});
  } else if (PlotHasBox(kind, aux)) {
    Place(ConPlotCanvases, 0, 0, plotWidth, h - boxAllowance);
    Place(CanPlot, 0, 0, canvasWidth, h - boxAllowance);
  } else {
    Place(ConPlotCanvases, 0, 0, plotWidth, h);
    Place(CanPlot, 0, 0, canvasWidth, h);
  }
  // The wind-zone box is centred under the canvas; the cant box is shifted 5 pixels to the right.
  if (kind == 8) PlaceBottomBox(BoxWindZone, (W(CanPlot) - W(BoxWindZone)) / 2, h);
  if (kind == 14) PlaceBottomBox(BoxCantPlots, (W(CanPlot) - W(BoxCantPlots)) / 2 + 5, h);
  int box = -1;
  if (kind == 10 || kind == 11) box = BoxStringingPlots;
  if (kind == 13) box = BoxInclinePlots;
  if (kind == 29) box = BoxDragLaws;
  // The box is centred under the canvases container: a container 745 wide with a box 200 wide
  // gives x 272.
  if (box >= 0) PlaceBottomBox(box, (W(ConPlotCanvases) - W(box)) / 2, h);
  ApplyVisibility();
  DrawPlotsPanel();
}

void LayoutReticle() {
  Hide({CanReticleBack});
  Place(ConReticle, Keep, Keep, W(ConPanelArea), H(ConPanelArea));
  Show(ConReticle);
  ApplyVisibility();
  DrawReticleDetailsPanel();
}

void LayoutScopeTape() {
  Hide({CanTape});
  const int w = W(ConPanelArea);
  const int h = H(ConPanelArea);
  Place(ConScopeTape, Keep, Keep, w, h);
  Place(BoxTape, (w - W(BoxTape)) / 2, h - H(BoxTape), Keep, Keep);
  ApplyVisibility();
  DrawScopeTapePanel();
}

void LayoutStatistics() {
  Hide({CanStats});
  // The editor fits between the menu button at the top and the Analyse button at the bottom, with
  // 5 pixels of gap each. Its x of -1 and width of w + 2 let it overlap the container by one pixel
  // on each side.
  const int buttonHeight = static_cast<int>(LayoutMetrics.ButtonHeight);
  Place(ConStatistics, Keep, Keep, W(ConPanelArea), H(ConPanelArea));
  Place(ConStatsEditor, 0, 0, Keep, H(ConPanelArea));
  const int w = W(ConStatsEditor);
  const int h = H(ConStatsEditor);
  Place(EdStats, -1, buttonHeight + 5, w + 2, h - 2 * buttonHeight - 10);
  Place(ButStatsMenu, (w - W(ButStatsMenu)) / 2, 4, Keep, Keep);
  Place(ButAnalyse, (w - W(ButAnalyse)) / 2, h - buttonHeight - 4, Keep, Keep);
  ApplyVisibility();
  DrawStatisticsPanel();
}

void LayoutRangefinder(int boxAllowance) {
  const int w = W(ConPanelArea);
  const int h = H(ConPanelArea);
  Place(ConRangefinder, Keep, Keep, w, h);
  Place(ConRangefinderCanvases, Keep, Keep, w, h - boxAllowance);
  Place(BoxTargetSize, (W(ConRangefinder) - W(BoxTargetSize)) / 2, H(ConRangefinder) - H(BoxTargetSize), Keep, Keep);
  ApplyVisibility();
  DrawRangefinderPanel();
}

void LayoutVerticalDrift(int boxAllowance) {
  const int w = W(ConPanelArea);
  const int h = H(ConPanelArea);
  Place(ConVerticalDrift, 0, 0, w, h);
  Place(ConDriftCanvases, 0, 0, w, h - boxAllowance);
  // With the slope plot, the canvases take the full height and the box is left hidden. Otherwise
  // the box's hide is overridden by PlaceBottomBox, so it ends up shown.
  if (DisplayOptions.SlopePlotFlag != 0) {
    Place(ConDriftCanvases, 0, 0, w, h);
    Place(CanDriftSlope, 0, 0, w, h);
    Hide({CanDriftFront, BoxDrift});
  } else {
    Hide({CanDriftSlope, BoxDrift});
    PlaceBottomBox(BoxDrift, (W(ConVerticalDrift) - W(BoxDrift)) / 2, H(ConVerticalDrift));
  }
  ApplyVisibility();
  DrawVerticalDriftPanel();
}

void LayoutScopeCap() {
  const int w = W(ConPanelArea);
  const int h = H(ConPanelArea);
  Place(ConScopeCap, Keep, Keep, w, h);
  Place(ConScopeCapCanvases, Keep, Keep, w, h);
  const int labelWidth = static_cast<int>(LayoutMetrics.LabelWidth);
  // In monochrome the box is 110 wide. Otherwise it is three label widths less 15. Either way it
  // is centred and then moved 20 pixels right.
  if (DisplayOptions.Monochrome != 0) {
    Place(BoxScopeCap, (W(ConScopeCap) - 110) / 2 + 20, H(ConScopeCap) - H(BoxScopeCap), 110, Keep);
  } else {
    Place(BoxScopeCap, (W(ConScopeCap) - 3 * labelWidth - 15) / 2 + 20, H(ConScopeCap) - H(BoxScopeCap),
          3 * labelWidth - 15, Keep);
    // a label colour (not None, not Magenta) may be graduated
    const int64_t colour = GetGadgetState(SelScopeCapColour);
    // Only selector entries 1 to 7 offer the gradient checkbox.
    if (colour >= 1 && colour <= 7) Show(ChkGradient);
  }
  Show(BoxScopeCap);
  ApplyVisibility();
  DrawScopeCapLabelPanel();
}

void LayoutRangeCard() {
  Hide({CanCard, BoxCard});
  const int w = W(ConPanelArea);
  const int h = H(ConPanelArea);
  Place(ConRangeCard, Keep, Keep, w, h);
  Place(ConCardCanvases, Keep, Keep, w, h);
  PlaceBottomBox(BoxCard, (W(ConRangeCard) - W(BoxCard)) / 2, H(ConRangeCard));
  ApplyVisibility();
  DrawRangeCardPanel();
}

void LayoutVisualisation() {
  const int w = W(ConPanelArea);
  const int h = H(ConPanelArea);
  Place(ConVisualisation, Keep, Keep, w, h);
  Place(ConVisualCanvases, 0, 0, w, h);
  PlaceBottomBox(BoxVisual, (w - W(BoxVisual)) / 2, h);
  ApplyVisibility();
  DrawVisualisationPanel();
}

// One pass: true when the window had to be corrected to its minimum size.
bool CorrectWindowSize() {
  // Height is checked before width, and at most one is corrected per call. After any correction,
  // LayoutOnce stops, so the resize can report back before the next pass.
  const int height = GetWindowHeight(MainWindow);
  if (height < MinAppHeight) {
    ResizeWindow(MainWindow, Keep, Keep, Keep, static_cast<int>(MinAppHeight));
    return true;
  }
  if (GetWindowWidth(MainWindow) < MinAppWidth) {
    ResizeWindow(MainWindow, Keep, Keep, MinAppWidth, Keep);
    return true;
  }
  return false;
}

void PlaceInputAndPanelArea() {
  const int width = GetWindowWidth(MainWindow);
  const int height = GetWindowHeight(MainWindow);
  const DisplayOptionsRecord& d = DisplayOptions;
  Place(ConContent, Keep, Keep, width, height);
  // The input frame runs down the side, leaving the menu bar and 5-pixel margins.
  const int sideHeight = height - MenuBarHeight() - 10;
  if (d.OnLeft != 0) {
    Place(ConInputFrame, 5, 5, Keep, sideHeight);
  } else {
    Place(ConInputFrame, width - W(ConInputFrame) - 5, 5, Keep, sideHeight);
  }
  // CentreData 1 moves the input down by half of the height above the minimum, and 2 moves it by
  // all of it. A window 800 high with a minimum of 700 gives inputY 55 or 105.
  const int spare = height - static_cast<int>(MinAppHeight);
  const int inputY = d.CentreData == 1 ? 5 + spare / 2 : (d.CentreData == 2 ? 5 + spare : 5);
  Place(ConInput, 5, inputY, Keep, Keep);
  const int areaX = d.OnLeft != 0 ? W(ConInput) + 10 : 5;
  // The width is set first: the window less the input width less three 5-pixel gaps. The height
  // then comes from the Y the area ends up at.
  Place(ConPanelArea, areaX, Keep, width - W(ConInput) - 15, Keep);
  Place(ConPanelArea, Keep, Keep, Keep, height - GadgetY(ConPanelArea) - 5 - MenuBarHeight());
}

void LayoutOnce() {
  // A window that was just resized is not laid out in this pass; a later pass sees the corrected
  // size.
  if (!WindowExists(MainWindow) || CorrectWindowSize()) return;
  PlaceInputAndPanelArea();
  const int header = TableHeaderHeight();
  // One allowance, from the wind-zone box's height plus 5, serves the boxes of every panel.
  const int boxAllowance = H(BoxWindZone) + 5;
  ShowPanelContainer();
  switch (PanelState.PanelTab) {
    case 0: LayoutTables(header, boxAllowance); break;
    case 10: LayoutSummary(); break;
    case 1: LayoutPlots(header, boxAllowance); break;
    case 2: LayoutReticle(); break;
    case 7: LayoutScopeTape(); break;
    case 8: LayoutStatistics(); break;
    case 3: LayoutRangefinder(boxAllowance); break;
    case 4: LayoutVerticalDrift(boxAllowance); break;
    case 6: LayoutScopeCap(); break;
    case 5: LayoutRangeCard(); break;
    case 9: LayoutVisualisation(); break;
    default: break;
  }
  ApplyVisibility();
}

// LayingOut marks a pass in progress. LayoutAgain records a request that came in during it.
bool LayingOut = false;
bool LayoutAgain = false;

}  // namespace

// The header is 2.2 list rows, rounded: a row of 20 gives 44.
int TableHeaderHeight() { return static_cast<int>(std::lround(2.2 * LayoutMetrics.ListRowHeight)); }

void ShowPanelContainer() {
  // the shown container is never hidden on the way: hidden and shown again, it would be
  // painted whole once more after the next paint
  const int64_t tab = PanelState.PanelTab;
  // A tab outside the table hides every container.
  const bool valid = tab >= 0 && tab < static_cast<int64_t>(std::size(PanelContainers));
  for (int container : PanelContainers) {
    // Only the other containers are hidden, so the one shown never goes through a hidden state.
    if (!valid || container != PanelContainers[tab]) HideGadget(container, true);
  }
  if (valid) HideGadget(PanelContainers[tab], false);
}

void LayoutPanels() {
  // resizing the window or drawing may raise size events of their own: those
  // are laid out after this pass, not inside it
  if (LayingOut) {
    LayoutAgain = true;
    return;
  }
  LayingOut = true;
  // height, width, then the panels: three passes reach a laid-out window even
  // when every resize reports back at once; a window that refuses to grow
  // does not hold the program in a loop
  for (int pass = 0; pass < 3; ++pass) {
    LayoutAgain = false;
    LayoutOnce();
    if (!LayoutAgain) break;
  }
  LayingOut = false;
}
