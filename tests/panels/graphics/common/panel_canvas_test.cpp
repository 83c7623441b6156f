// The shared drawing pieces of the graphic panels: the background, the two-pass mark
// labels, the reticle picture, the scaled copy and the popup built from menu data.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/reticle_library.h"
#include "panels/graphics/common/gui/mark_labels.h"
#include "panels/graphics/common/gui/panel_canvas.h"
#include "panels/graphics/common/gui/panel_menu_gui.h"
#include "panels/graphics/common/panel_menu.h"
#include "panels/plots/drawing/drawing.h"
#include "platform/qt/gui.h"

namespace {

// Colours are packed as red + green x 256 + blue x 65536, so 0x0000FF is pure red.
constexpr int64_t White = 0xFFFFFF;
constexpr int64_t Black = 0x000000;
constexpr int64_t Tint = 0xD0F0E8;  // a pale tint, no ink colour

// Each test draws into a fresh 200 x 100 image. A test that draws elsewhere ends that drawing and
// resumes on `image` before it returns, so that TearDown's EndDrawing has something to end.
// TearDown also expects that no non-finite pixel value was refused.
class PanelCanvasTest : public ::testing::Test {
 protected:
  int image = -1;
  void SetUp() override {
    ASSERT_TRUE(InitPlatform());
    ResetNonFinitePixelCount();
    image = NewImage(-1, 200, 100);
    ASSERT_GE(image, 0);
    ASSERT_TRUE(BeginImageDrawing(image));
  }
  void TearDown() override {
    EndDrawing();
    DiscardImage(image);
    EXPECT_EQ(NonFinitePixelCount(), 0);
  }
};

// The flat background is the tint with a one-pixel black frame. The gradient starts near the tint
// at the top (each channel within 4) and fades to near white at the bottom, and the frame still
// holds.
TEST_F(PanelCanvasTest, BackgroundTintFrameAndGradient) {
  DrawPanelBackground(200, 100, Tint, false);
  EXPECT_EQ(ReadPixel(100, 50), Tint);
  for (int x : {0, 199}) EXPECT_EQ(ReadPixel(x, 50), Black) << x;
  for (int y : {0, 99}) EXPECT_EQ(ReadPixel(100, y), Black) << y;
  DrawPanelBackground(200, 100, Tint, true);
  const int64_t top = ReadPixel(100, 1), bottom = ReadPixel(100, 98);
  EXPECT_NEAR(static_cast<double>(top & 255), Tint & 255, 4);
  EXPECT_NEAR(static_cast<double>((top >> 8) & 255), (Tint >> 8) & 255, 4);
  EXPECT_GE(bottom & 255, 250);
  EXPECT_GE((bottom >> 16) & 255, 250);
  EXPECT_EQ(ReadPixel(0, 50), Black);
}

// The box spans x 58 to 88, so (86, 40) shows the tint over the line while (40, 40) and (100, 40)
// still show the line. The grey around onInk's probe gives its box white, which is what (190, 40)
// reads.
TEST_F(PanelCanvasTest, ALabelBoxTakesTheTintBesideItAndHidesTheLineUnderIt) {
  DrawPanelBackground(200, 100, Tint, false);
  DrawLine(0, 40, 199, 40, Black);           // a reticle line through the label
  DrawBox(150, 0, 50, 100, 0x808080);        // grey ink round the second label's probe
  MarkLabel onTint;
  onTint.text = "45";
  onTint.colour = 0x0000FF;
  onTint.textX = 60, onTint.textY = 32;
  onTint.boxX = 58, onTint.boxY = 30, onTint.boxWidth = 30, onTint.boxHeight = 20;
  onTint.probeX = 56, onTint.probeY = 40;    // on the line: the search moves past it
  MarkLabel onInk = onTint;
  onInk.textX = 165, onInk.boxX = 163, onInk.boxWidth = 30;
  onInk.probeX = 170, onInk.probeY = 50;     // grey all round: white
  MarkLabel negative = onTint;
  negative.boxWidth = -5;                    // drawn without a box
  DrawMarkLabels({onTint, onInk, negative});
  EXPECT_EQ(ReadPixel(86, 40), Tint);        // the line is hidden inside the box
  EXPECT_EQ(ReadPixel(40, 40), Black);       // and still there outside it
  EXPECT_EQ(ReadPixel(190, 40), White);
  EXPECT_EQ(ReadPixel(100, 40), Black);
}

// The handle is rebuilt only when ImgReticle changes. A blue source (0, 0, 255) reads back as
// 0xFF0000 in the packed order. An empty ImgReticle returns 0 and deletes the picture.
TEST_F(PanelCanvasTest, ReticlePictureFollowsTheLibrary) {
  EndDrawing();
  ImgReticle = MakeRgbaImage(8, 6, 255, 0, 0);
  const int64_t first = ReticlePictureHandle();
  ASSERT_NE(first, 0);
  EXPECT_EQ(GetImageWidth(ImgReticlePicture), 8);
  EXPECT_EQ(GetImageHeight(ImgReticlePicture), 6);
  EXPECT_EQ(ReticlePictureHandle(), first);
  ImgReticle = MakeRgbaImage(10, 10, 0, 0, 255);
  ASSERT_NE(ReticlePictureHandle(), 0);
  EXPECT_EQ(GetImageWidth(ImgReticlePicture), 10);
  ASSERT_TRUE(BeginImageDrawing(ImgReticlePicture));
  EXPECT_EQ(ReadPixel(5, 5), 0xFF0000);
  EndDrawing();
  ImgReticle = RgbaImage{};
  EXPECT_EQ(ReticlePictureHandle(), 0);
  EXPECT_FALSE(ImageExists(ImgReticlePicture));
  ASSERT_TRUE(BeginImageDrawing(image));
}

// The 100 x 110 drawing is kept full size in image 88 and shown at 50 x 55. The visible canvas's
// centre (25, 27) therefore reads the same blue. A target gadget that does not exist gives false.
TEST_F(PanelCanvasTest, ScaledCopyIsShownOnTheVisibleCanvas) {
  EndDrawing();
  const int window = NewWindow(-1, 0, 0, 300, 300, "copy", WindowStartsHidden);
  ASSERT_GE(window, 0);
  const int hidden = CreateGadget(CanvasGadget, -1, 0, 0, 100, 110);
  const int visible = CreateGadget(CanvasGadget, -1, 0, 0, 50, 55);
  ASSERT_TRUE(BeginCanvasDrawing(hidden));
  DrawBox(0, 0, 100, 110, 0x0000FF);
  EndDrawing();
  HideGadget(visible, true);
  ASSERT_TRUE(ShowScaledCopy(hidden, 88, visible, 50, 55));
  EXPECT_TRUE(IsGadgetHidden(hidden));
  EXPECT_FALSE(IsGadgetHidden(visible));
  EXPECT_EQ(GetImageWidth(88), 100);
  EXPECT_EQ(GetImageHeight(88), 110);
  ASSERT_TRUE(BeginCanvasDrawing(visible));
  EXPECT_EQ(ReadPixel(25, 27), 0x0000FF);
  EndDrawing();
  EXPECT_FALSE(ShowScaledCopy(hidden, 88, 54321, 50, 55));
  CloseWindow(window);
  DiscardImage(88);
  ASSERT_TRUE(BeginImageDrawing(image));
}

// The outline indents the entries of a submenu and marks a checked item with [x]. Ids -1 and 999
// are not found. The popup that is built keeps each item's check state.
TEST_F(PanelCanvasTest, PopupFromMenuData) {
  EndDrawing();
  PanelMenu menu;
  AddMenuTitleEntry(menu, "View:");
  AddMenuSeparatorEntry(menu);
  BeginMenuSubEntry(menu, "Units ...");
  AddMenuItemEntry(menu, 884, "Foot");
  AddMenuItemEntry(menu, 885, "Yard", true);
  EndMenuSubEntry(menu);
  AddMenuItemEntry(menu, 803, "Print Image");
  EXPECT_EQ(MenuOutline(menu), (std::vector<std::string>{"title View:", "---", "sub Units ...", "  item 884 Foot",
                                                         "  item 885 Yard [x]", "end", "item 803 Print Image"}));
  ASSERT_NE(FindMenuItemEntry(menu, 885), nullptr);
  EXPECT_EQ(FindMenuItemEntry(menu, -1), nullptr);
  EXPECT_EQ(FindMenuItemEntry(menu, 999), nullptr);
  ASSERT_TRUE(BuildPanelPopup(4242, menu));
  EXPECT_TRUE(MenuExists(4242));
  EXPECT_TRUE(GetMenuItemChecked(4242, 885));
  EXPECT_FALSE(GetMenuItemChecked(4242, 884));
  DiscardMenu(4242);
  ASSERT_TRUE(BeginImageDrawing(image));
}

}  // namespace
