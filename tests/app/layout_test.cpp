// Panel layout: the size guard, the input panel's side and height, the panel
// containers and the lists, canvases and boxes of the panels.
#include <chrono>
#include <thread>

#include "app/layout.h"
#include "engine/reticle_config.h"
#include "tests/app/shell_fixture.h"

namespace {

// Gadget numbers of the eleven panel containers, indexed by PanelTab value 0 to 10;
// OneContainerPerPanel expects only the entry at the current tab to be shown.
constexpr int Containers[] = {83, 906, 909, 910, 917, 914, 912, 103, 126, 151, 916};  // by PanelTab

class LayoutTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    // Each test starts from a freshly built main window, so the panel state set by one test does
    // not carry into the next.
    BuildMainWindow();
  }
  // Sets the window's inner size and lays it out until it holds.
  void LayOut(int width, int height) {
    ResizeWindow(MainWindow, Keep, Keep, width, height);
    LayoutPanels();
  }
  int AreaWidth() const { return GadgetWidth(ConPanelArea); }
  int AreaHeight() const { return GadgetHeight(ConPanelArea); }
};

TEST_F(LayoutTest, SizeGuardCorrectsHeightThenWidthThenPlacesThePanels) {
  // Lifting the size limits lets the 700×500 request through, so the layout itself has to enforce
  // the minimum.
  SetWindowSizeLimits(MainWindow, -1, -1, -1, -1);
  ResizeWindow(MainWindow, Keep, Keep, 700, 500);
  const int areaWidthBefore = AreaWidth();
  // Each call corrects one thing: this first one raises the height to 618, leaves the width at 700
  // and does not move the panels.
  LayoutPanels();
  EXPECT_EQ(GetWindowHeight(MainWindow), 618);
  EXPECT_EQ(GetWindowWidth(MainWindow), 700);
  EXPECT_EQ(AreaWidth(), areaWidthBefore);
  // Only the second call raises the width to 771, and the area is still unplaced.
  LayoutPanels();
  EXPECT_EQ(GetWindowWidth(MainWindow), 771);
  EXPECT_EQ(AreaWidth(), areaWidthBefore);
  // The third call, with the window at its minimum, places the area: 771 − 230 − 15 = 526 wide and
  // 618 − 5 − 5 = 608 high.
  LayoutPanels();
  EXPECT_EQ(AreaWidth(), 771 - 230 - 15);
  EXPECT_EQ(AreaHeight(), 618 - 5 - 5);
}

// Bound to the size event, the layout reaches a laid-out window on its own,
// without calling itself from inside itself.
TEST_F(LayoutTest, SizeEventsLayTheWindowOutOnceItHoldsItsMinimum) {
  BindEventCallback(SizeWindowEvent, LayoutPanels);
  SetWindowHidden(MainWindow, false);
  SetWindowSizeLimits(MainWindow, -1, -1, -1, -1);
  ResizeWindow(MainWindow, Keep, Keep, 700, 500);
  // This polls at most 40 times with 5 ms sleeps, so about 200 ms, and stops once the area reaches
  // 526 (771 − 230 − 15), the width of a fully laid-out window.
  for (int i = 0; i < 40 && AreaWidth() != 526; ++i) {
    PollEvent();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // The callback is unbound before the checks, so later tests resize without it.
  UnbindEventCallback(SizeWindowEvent, LayoutPanels);
  EXPECT_EQ(GetWindowWidth(MainWindow), 771);
  EXPECT_EQ(GetWindowHeight(MainWindow), 618);
  EXPECT_EQ(AreaWidth(), 526);
}

TEST_F(LayoutTest, InputPanelSideAndHeight) {
  const struct {
    uint8_t onLeft, centre;
    int height;
    int frameX, inputY, areaX;
  } cases[] = {
      {1, 0, 818, 5, 5, 240}, {1, 1, 818, 5, 105, 240}, {1, 2, 818, 5, 205, 240}, {0, 1, 618, 1000 - 232 - 5, 5, 5},
  };
  // With the panel on the left, the frame sits at x 5 and the area at 240; on the right the frame
  // moves to 1000 − 232 − 5 = 763 and the area to 5. The centre value 0, 1 or 2 moves the input
  // down 5, 105 or 205 in an 818-high window.
  for (const auto& c : cases) {
    DisplayOptions.OnLeft = c.onLeft;
    DisplayOptions.CentreData = c.centre;
    LayOut(1000, c.height);
    EXPECT_EQ(GadgetX(ConInputFrame), c.frameX);
    EXPECT_EQ(GadgetHeight(ConInputFrame), c.height - 10);
    EXPECT_EQ(GadgetY(ConInput), c.inputY) << "centre " << int{c.centre};
    EXPECT_EQ(GadgetX(ConPanelArea), c.areaX);
    EXPECT_EQ(AreaWidth(), 1000 - 230 - 15);
    EXPECT_EQ(GadgetWidth(ConContent), 1000);
  }
}

TEST_F(LayoutTest, OneContainerPerPanel) {
  // Tab 11 is one past the last container, so for it every container is expected hidden.
  for (int tab = 0; tab <= 11; ++tab) {
    PanelState.PanelTab = tab;
    LayOut(900, 700);
    for (int i = 0; i < 11; ++i) EXPECT_EQ(IsGadgetHidden(Containers[i]), i != tab) << "tab " << tab << " i " << i;
  }
}

TEST_F(LayoutTest, TableHeaderAndBoxes) {
  PanelState.PanelTab = 0;
  EXPECT_EQ(TableHeaderHeight(), 46);
  const struct {
    int64_t kind;
    int header;
    int box;  // -1 none
  } cases[] = {{0, 46, -1}, {9, 23, 304}, {7, 46, 305}, {5, 46, 306}, {10, 46, -1}};
  for (const auto& c : cases) {
    PanelState.TableType = c.kind;
    LayOut(900, 700);
    // When a box shows, the body gives up the height of gadget 296 plus a 5-pixel gap at the
    // bottom.
    const int allowance = c.box < 0 ? 0 : GadgetHeight(296) + 5;
    EXPECT_EQ(BoxOf(ListTableHeader), (GadgetBox{84, 0, 0, AreaWidth(), c.header}));
    EXPECT_EQ(BoxOf(ListTableBody), (GadgetBox{82, 0, c.header, AreaWidth(), AreaHeight() - c.header - allowance}));
    for (int box : {304, 305, 306}) EXPECT_EQ(IsGadgetHidden(box), box != c.box) << "kind " << c.kind;
    if (c.box >= 0) {
      EXPECT_EQ(GadgetX(c.box), (AreaWidth() - GadgetWidth(c.box)) / 2);
      EXPECT_EQ(GadgetY(c.box), AreaHeight() - GadgetHeight(c.box));
    }
  }
  // The tables container spans twice the area width.
  EXPECT_EQ(GadgetWidth(ConTables), 2 * AreaWidth());
}

TEST_F(LayoutTest, PlotsWithAndWithoutTheAuxiliaryTable) {
  PanelState.PanelTab = 1;
  // An 82-pixel box plus a 5-pixel gap is kept below the plot, as in the drift panel.
  const int allowance = 82 + 5;
  // all drag laws: never the auxiliary table, the law box under the plot
  DisplayOptions.ShowAuxTable = 1;
  // Plot type 29 keeps the auxiliary table hidden even though ShowAuxTable is set.
  PanelState.PlotType = 29;
  LayOut(900, 700);
  EXPECT_TRUE(IsGadgetHidden(ConAuxTable));
  EXPECT_FALSE(IsGadgetHidden(BoxDragLaws));
  EXPECT_EQ(BoxOf(CanPlot), (GadgetBox{85, 0, 0, AreaWidth(), AreaHeight() - allowance}));
  EXPECT_EQ(GadgetY(BoxDragLaws), AreaHeight() - 82);

  // an ordinary plot beside the table
  PanelState.PlotType = 5;
  LayOut(900, 700);
  EXPECT_FALSE(IsGadgetHidden(ConAuxTable));
  EXPECT_EQ(BoxOf(ListAuxHeader), (GadgetBox{392, -1, -1, 155, 46}));
  EXPECT_EQ(BoxOf(ListAuxBody), (GadgetBox{393, -1, 46, 155, AreaHeight() - 46}));
  // The plot area starts at 160, the 155-pixel table plus a 5-pixel gap, so the canvas is the area
  // width minus 160.
  EXPECT_EQ(BoxOf(ConPlotArea), (GadgetBox{907, 160, 0, AreaWidth() - 155, AreaHeight()}));
  EXPECT_EQ(BoxOf(CanPlot), (GadgetBox{85, 0, 0, AreaWidth() - 160, AreaHeight()}));

  // the stringing detail: a fixed canvas centred in the free area
  PanelState.PlotType = 11;
  LayOut(900, 700);
  // With the table the fixed canvas is 440 wide and is centred in what the table leaves; without
  // it the canvas is 400 wide. Both are shifted 5 pixels left.
  EXPECT_EQ(BoxOf(CanPlot), (GadgetBox{85, (AreaWidth() - 155 - 440) / 2 - 5, (AreaHeight() - allowance - 500) / 2,
                                       440, 500}));
  EXPECT_FALSE(IsGadgetHidden(BoxStringingPlots));
  DisplayOptions.ShowAuxTable = 0;
  LayOut(900, 700);
  EXPECT_EQ(BoxOf(CanPlot), (GadgetBox{85, (AreaWidth() - 400) / 2 - 5, (AreaHeight() - allowance - 500) / 2,
                                       400, 500}));

  // the wind zone box sits under the plot canvas
  PanelState.PlotType = 8;
  LayOut(900, 700);
  EXPECT_EQ(GadgetX(BoxWindZone), (GadgetWidth(CanPlot) - 210) / 2);
  for (int box : {297, 298, 299, 300}) EXPECT_TRUE(IsGadgetHidden(box));
}

TEST_F(LayoutTest, VerticalDriftSlopePlotTakesTheWholeArea) {
  PanelState.PanelTab = 4;
  // With the slope flag set, the slope canvas fills the whole area and the drift box is hidden.
  DisplayOptions.SlopePlotFlag = 1;
  LayOut(900, 700);
  EXPECT_EQ(BoxOf(CanDriftSlope), (GadgetBox{99, 0, 0, AreaWidth(), AreaHeight()}));
  EXPECT_TRUE(IsGadgetHidden(BoxDrift));
  DisplayOptions.SlopePlotFlag = 0;
  LayOut(900, 700);
  EXPECT_FALSE(IsGadgetHidden(BoxDrift));
  EXPECT_EQ(GadgetY(BoxDrift), AreaHeight() - 82);
  EXPECT_EQ(GadgetHeight(ConDriftCanvases), AreaHeight() - 87);
}

TEST_F(LayoutTest, ScopeCapGradientBoxOnlyForAColour) {
  PanelState.PanelTab = 6;
  const struct {
    int64_t colour;
    uint8_t mono;
    bool shown;
    int boxWidth;
  } cases[] = {{3, 0, true, 225}, {7, 0, true, 225}, {0, 0, false, 225}, {8, 0, false, 225}, {3, 1, false, 110}};
  // the selector shows the reticle's label colour: None, Grey, ..., Orange, Magenta
  constexpr int64_t Colours[] = {0xFFFFFF, 0xD0D0D8, 0x00FFFF, 0xA0A0FF, 0x00FF00, 0xFFA8A8, 0xFFFF00, 0x0080FF, 0xFF80FF};
  for (const auto& c : cases) {
    // Hiding the checkbox first means a shown state left over from the previous case cannot pass.
    HideGadget(ChkGradient, true);
    // The reticle colour is kept in step with the selector value, taken from the table at the same
    // index.
    Reticle.SCBGC = Colours[c.colour];
    SetGadgetState(SelScopeCapColour, c.colour);
    // Monochrome hides the gradient checkbox even for colour 3 and narrows the box from 225 to
    // 110.
    DisplayOptions.Monochrome = c.mono;
    LayOut(900, 700);
    EXPECT_EQ(!IsGadgetHidden(ChkGradient), c.shown) << "colour " << c.colour;
    EXPECT_EQ(GadgetWidth(BoxScopeCap), c.boxWidth);
    EXPECT_FALSE(IsGadgetHidden(BoxScopeCap));
  }
}

TEST_F(LayoutTest, StatisticsEditorBetweenItsButtons) {
  PanelState.PanelTab = 8;
  LayOut(900, 700);
  EXPECT_EQ(GadgetHeight(ConStatsEditor), AreaHeight());
  // The editor starts at y 30 and is 60 shorter than the area, which leaves room for its buttons
  // above and below.
  EXPECT_EQ(BoxOf(EdStats), (GadgetBox{130, -1, 30, 112, AreaHeight() - 60}));
  EXPECT_EQ(GadgetY(ButAnalyse), AreaHeight() - 25 - 4);
}

}  // namespace
