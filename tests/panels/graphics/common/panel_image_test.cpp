// The name, title, outline and size rules of printed and saved panel pictures.
#include <gtest/gtest.h>

#include <string>

#include "panels/graphics/common/panel_image.h"

namespace {

// For canvas 85 the plot type picks the name, and types 31 and -1 fall back to "Plot.png". On 98
// and 99 the slope picks the slope-angle name. On 124 the statistics file's ".txt" becomes ".png"
// and the rest is kept as written ("group.2"). An empty file name gives "Editor.png". Canvases 88
// and 0 get no name and no title.
TEST(PanelImageNames, DefaultNameAndTitlePerCanvas) {
  const struct {
    int canvas;
    int64_t plotType, slope;
    const char* stats;
    const char* name;
    const char* title;
  } cases[] = {
      {85, 0, 0, "", "PoI_Plot.png", "Save Plot as PNG"},
      {85, 11, 0, "", "Stringing_Summary_Plot.png", "Save Plot as PNG"},
      {85, 16, 0, "", "Drop_From_LoSPlot.png", "Save Plot as PNG"},
      {85, 30, 0, "", "Draglaw_Plot.png", "Save Plot as PNG"},
      {85, 31, 0, "", "Plot.png", "Save Plot as PNG"},
      {85, -1, 0, "", "Plot.png", "Save Plot as PNG"},
      {87, 5, 1, "x.txt", "Reticle.png", "Save Reticle as PNG"},
      {89, 0, 0, "", "Rangefinder.png", "Save Rangefinder as PNG"},
      {91, 0, 0, "", "ScopeLabel.png", "Save Reticle as PNG"},
      {93, 0, 0, "", "Range Card.png", "Save Range Card as PNG"},
      {98, 0, 0, "", "Vertical Drift.png", "Save Plot as PNG"},
      {98, 0, 1, "", "Vertical Drift Slope Angle Plot.png", "Save Plot as PNG"},
      {99, 0, 1, "", "Vertical Drift Slope Angle Plot.png", "Save Plot as PNG"},
      {99, 0, 0, "", "Vertical Drift.png", "Save Plot as PNG"},
      {101, 0, 0, "", "ScopeTape.png", "Save ScopeTape as PNG"},
      {124, 0, 0, "shots.txt", "shots.png", "Save Statistics as PNG"},
      {124, 0, 0, "group.2.txt", "group.2.png", "Save Statistics as PNG"},
      {124, 0, 0, "", "Editor.png", "Save Statistics as PNG"},
      {149, 0, 0, "", "Visualize.png", "Save Reticle as PNG"},
      {88, 0, 0, "", "", ""},
      {0, 0, 0, "", "", ""},
  };
  for (const auto& c : cases) {
    // Canvas 87 passes plot type 5, slope 1 and a file name, and still gets "Reticle.png": the
    // extra arguments change only the canvases that use them.
    EXPECT_EQ(PanelImageDefaultName(c.canvas, c.plotType, c.slope, c.stats), c.name) << c.canvas << " " << c.plotType;
    EXPECT_EQ(PanelImageSaveTitle(c.canvas), c.title) << c.canvas;
    // A canvas counts as a panel picture exactly when it has a save title.
    EXPECT_EQ(IsPanelImageCanvas(c.canvas), std::string(c.title) != "") << c.canvas;
  }
}

// Every pair of kinds from 0 to 30 is compared, so any two prefixes that are equal make the test
// fail.
TEST(PanelImageNames, EveryPlotKindHasItsOwnPrefix) {
  for (int64_t kind = 0; kind <= 30; ++kind) {
    EXPECT_FALSE(PlotImagePrefix(kind).empty()) << kind;
    for (int64_t other = 0; other < kind; ++other) EXPECT_NE(PlotImagePrefix(kind), PlotImagePrefix(other));
  }
}

// Saved pictures are outlined on every listed canvas except 91 and 93. Printed pictures are framed
// only on 85 and 99.
TEST(PanelImageRules, OutlineAndFramePerCanvas) {
  for (int canvas : {85, 87, 89, 91, 93, 98, 99, 101, 124, 149}) {
    EXPECT_EQ(PanelImageOutlinedWhenSaved(canvas), canvas != 91 && canvas != 93) << canvas;
    EXPECT_EQ(PanelImageFramedWhenPrinted(canvas), canvas == 85 || canvas == 99) << canvas;
  }
  EXPECT_FALSE(PanelImageOutlinedWhenSaved(88));
}

// A wide picture is capped at the page width less an inch, for example 8.5 - 1 = 7.5 and 7.5 x 200
// / 800 = 1.875. An upright one takes the print height. The scope cap scales its diameter by 418 /
// 400, so 2.0 gives 2.09, and the diameter is held between 0.5 and 3.0. Both an empty picture and
// a page narrower than the margins give 0 x 0.
TEST(PanelImageRules, PrintedSize) {
  const struct {
    const char* name;
    int canvas, imageWidth, imageHeight, canvasWidth;
    double printSize, scd, pageWidth;
    double width, height;
  } cases[] = {
      {"4:1 fills the page less an inch", 85, 800, 200, 800, 4.0, 2.0, 8.5, 7.5, 1.875},
      {"upright keeps the print height", 87, 500, 550, 500, 4.0, 2.0, 8.5, 4.0 * 500 / 550, 4.0},
      {"exactly the room", 87, 750, 400, 750, 4.0, 2.0, 8.5, 7.5, 4.0},
      // 400 picture pixels make the diameter, in the single label as in the page of labels
      {"scope cap by its diameter", 91, 418, 418, 420, 4.0, 2.0, 8.5, 2.09, 2.09},
      {"scope cap of diameter 0 prints the smallest label", 91, 418, 418, 420, 4.0, 0.0, 8.5, 0.5225, 0.5225},
      {"scope cap beyond 3 in prints the largest", 91, 418, 418, 420, 4.0, 10.0, 8.5, 3.135, 3.135},
      {"empty picture", 87, 0, 550, 500, 4.0, 2.0, 8.5, 0.0, 0.0},
      {"page narrower than the margins", 87, 500, 550, 500, 4.0, 2.0, 0.8, 0.0, 0.0},
  };
  for (const auto& c : cases) {
    const PrintedImageSize size =
        PanelImagePrintSize(c.canvas, c.imageWidth, c.imageHeight, c.canvasWidth, c.printSize, c.scd, c.pageWidth);
    EXPECT_NEAR(size.width, c.width, 1e-12) << c.name;
    EXPECT_NEAR(size.height, c.height, 1e-12) << c.name;
  }
}

TEST(PanelImageRules, RealSizePrintsAreRefusedWhenTheyDoNotFit) {
  EXPECT_EQ(RealSizeRefusal("The scope tape", 0.5, 0.5, 4.93, 1.4, 8.0, 10.5), "");
  EXPECT_EQ(RealSizeRefusal("The scope tape", 0.5, 0.5, 7.5, 1.4, 8.0, 10.5), "");
  const std::string refusal = RealSizeRefusal("The scope tape", 0.5, 0.5, 7.78, 1.4, 7.0, 10.5);
  EXPECT_NE(refusal.find("The scope tape prints at its real size and needs 8.28 x 1.90 in"), std::string::npos)
      << refusal;
  EXPECT_NE(refusal.find("this page offers 7.00 x 10.50 in"), std::string::npos) << refusal;
  EXPECT_NE(RealSizeRefusal("The calibration target", 0.0, 0.0, 7.35, 7.35, 8.0, 7.0), "");
}

}  // namespace
