// Raster drawing on images and canvases: shapes, flood fill, text, gradients,
// clipping, images and the recording output.
#include <QFontInfo>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/base/png.h"
#include "platform/qt/gui_internal.h"
#include "tests/platform/gui/gui_fixture.h"

namespace {

constexpr int64_t Black = 0x000000;
constexpr int64_t White = 0xFFFFFF;
constexpr int64_t Red = 0x0000FF;
constexpr int64_t Blue = 0xFF0000;

class DrawTest : public GuiTest {
 protected:
  // A white 24-bit image as the current output.
  void StartWhiteImage(int width, int height) {
    // Image number 1 is always the output, so a second call in the same test replaces the earlier
    // image and its pixels rather than adding another.
    ASSERT_EQ(NewImage(1, width, height, 24, White), 1);
    ASSERT_TRUE(BeginImageDrawing(1));
  }
  // Bounding box of the pixels that are not white: x0, y0, x1, y1.
  std::array<int, 4> InkBox() {
    // Starts inverted, so an image with no ink comes back with x1 = -1 below x0 = INT32_MAX, which
    // no bounds check passes.
    std::array<int, 4> box{INT32_MAX, INT32_MAX, -1, -1};
    for (int y = 0; y < DrawingHeight(); ++y) {
      for (int x = 0; x < DrawingWidth(); ++x) {
        // Only exact White is blank: an antialiased grey edge pixel counts as ink.
        if (ReadPixel(x, y) == White) continue;
        box[0] = std::min(box[0], x);
        box[1] = std::min(box[1], y);
        box[2] = std::max(box[2], x);
        box[3] = std::max(box[3], y);
      }
    }
    return box;
  }
};

TEST_F(DrawTest, BoxesLinesAndCirclesCoverTheirPixels) {
  StartWhiteImage(60, 60);
  // A 4 x 3 box from (2, 2) covers x 2..5 and y 2..4, so (6, 4) and (5, 5) are the first pixels
  // past its right and lower sides.
  DrawBox(2, 2, 4, 3, Red);
  EXPECT_EQ(ReadPixel(2, 2), Red);
  EXPECT_EQ(ReadPixel(5, 4), Red);
  EXPECT_EQ(ReadPixel(6, 4), White);
  EXPECT_EQ(ReadPixel(5, 5), White);

  SetDrawingMode(DrawingModeOutlined);
  // The ring spans x and y 10..14: (12, 12) is its interior and (15, 15) lies outside.
  DrawBox(10, 10, 5, 5, Black);  // the outermost ring of a 5 x 5 box
  EXPECT_EQ(ReadPixel(10, 10), Black);
  EXPECT_EQ(ReadPixel(14, 14), Black);
  EXPECT_EQ(ReadPixel(12, 12), White);
  EXPECT_EQ(ReadPixel(15, 15), White);
  SetDrawingMode(DrawingModeDefault);

  // From x 20 to x 30 that is 11 pixels, the end included; x 31 is the first left white.
  DrawLine(20, 2, 30, 2, Blue);  // both ends drawn
  EXPECT_EQ(ReadPixel(20, 2), Blue);
  EXPECT_EQ(ReadPixel(30, 2), Blue);
  EXPECT_EQ(ReadPixel(31, 2), White);

  // Radius 5 about x 40 covers x 35..45, which is 11 pixels; (40, 46) is one row below the lowest.
  DrawCircle(40, 40, 5, Black);  // 2r + 1 pixels across
  EXPECT_EQ(ReadPixel(35, 40), Black);
  EXPECT_EQ(ReadPixel(45, 40), Black);
  EXPECT_EQ(ReadPixel(34, 40), White);
  EXPECT_EQ(ReadPixel(46, 40), White);
  EXPECT_EQ(ReadPixel(40, 35), Black);
  EXPECT_EQ(ReadPixel(40, 46), White);
  DrawCircle(50, 10, 0, Red);  // radius 0 is one pixel
  EXPECT_EQ(ReadPixel(50, 10), Red);
  EXPECT_EQ(ReadPixel(51, 10), White);

  // Half-axes 6 and 3 about (20, 50) give x 14..26 and y 47..53.
  DrawEllipse(20, 50, 6, 3, Blue);  // 13 x 7 pixels
  EXPECT_EQ(ReadPixel(14, 50), Blue);
  EXPECT_EQ(ReadPixel(26, 50), Blue);
  EXPECT_EQ(ReadPixel(13, 50), White);
  EXPECT_EQ(ReadPixel(20, 47), Blue);
  EXPECT_EQ(ReadPixel(20, 46), White);
  EXPECT_EQ(ReadPixel(20, 54), White);

  // A fresh white image 1, so the round box is checked on clean pixels.
  StartWhiteImage(60, 60);
  // The 40 x 30 box covers x 10..49 and y 10..39; radius 8 leaves its corner pixels (10, 10) and
  // (49, 39) white, and x 50 is just past its right side.
  DrawRoundBox(10, 10, 40, 30, 8, 8, Red);  // corners cut
  EXPECT_EQ(ReadPixel(10, 10), White);
  EXPECT_EQ(ReadPixel(49, 39), White);
  EXPECT_EQ(ReadPixel(30, 10), Red);
  EXPECT_EQ(ReadPixel(10, 25), Red);
  EXPECT_EQ(ReadPixel(30, 25), Red);
  EXPECT_EQ(ReadPixel(50, 25), White);

  // A read outside the output gives 0, the same value as Black.
  EXPECT_EQ(ReadPixel(-1, 0), 0);  // outside the output
  EXPECT_EQ(ReadPixel(60, 0), 0);
  PlotPixel(60, 0, Red);  // ignored, no crash
}

// Every pixel of a scene of circles, ellipse rings, pixels and thick strokes, drawn on
// a 24-bit and a 32-bit image, partly clipped and partly beyond the edges, in opaque,
// half-transparent and gradient colours.
std::vector<int64_t> DrawScene(int depth) {
  // The scene uses image number 3 and discards it at the end; a 32-bit image starts transparent
  // and a 24-bit one white, so both depths start blank.
  EXPECT_EQ(NewImage(3, 70, 50, depth, depth == 32 ? int64_t{ImageTransparent} : White), 3);
  EXPECT_TRUE(BeginImageDrawing(3));
  // Radii 0 to 7 alternate blue (even) and red (odd) with centres 9 apart; radius 7 centred at x
  // 67 reaches x 74, past the 70-pixel edge.
  for (int r = 0; r <= 7; ++r) DrawCircle(4 + 9 * r, 8, r, r % 2 ? Red : Blue);
  DrawCircle(-2, 45, 5, Black);  // over the left and lower edges
  DrawCircle(68, 48, 6, 0x00FF00);
  SetDrawingMode(DrawingModeOutlined);
  DrawEllipse(20, 30, 9, 4, Black);
  DrawEllipse(45, 30, 3, 8, Red);
  SetDrawingMode(DrawingModeDefault);
  for (int x = 0; x < 70; ++x) PlotPixel(x, (x * 7) % 50, 0x336699);
  // The clip covers x 30..54 and y 15..34, while the circles below run from (20, 10) to (59, 29),
  // so some fall inside, some across and some outside it.
  ClipOutput(30, 15, 25, 20);
  for (int step = 0; step < 40; ++step) DrawCircle(20 + step, 10 + step / 2, 2, 0x114477);
  for (int x = 25; x < 60; ++x) PlotPixel(x, 20, Black);
  UnclipOutput();
  SetDrawingMode(DrawingModeAlphaBlend);
  DrawCircle(50, 40, 6, MakeRgba(200, 0, 0, 128));  // through the painter either way
  DrawCircle(10, 40, 4, MakeRgba(0, 200, 0, 255));
  SetDrawingMode(DrawingModeGradient);
  SetFrontColour(Red);
  SetBackColour(Blue);
  LinearGradient(0, 0, 70, 0);
  DrawEllipse(35, 44, 12, 3, -1);
  // All channels are read so the alpha of the 32-bit image is compared too; the default mode is
  // restored before drawing ends.
  SetDrawingMode(DrawingModeAllChannels);
  std::vector<int64_t> pixels;
  for (int y = 0; y < 50; ++y)
    for (int x = 0; x < 70; ++x) pixels.push_back(ReadPixel(x, y));
  SetDrawingMode(DrawingModeDefault);
  EndDrawing();
  DiscardImage(3);
  return pixels;
}

TEST_F(DrawTest, DirectPixelWritesSetWhatThePainterSets) {
  for (int depth : {24, 32}) {
    const std::vector<int64_t> direct = DrawScene(depth);
    // The second scene is drawn through the painter alone; direct writes are turned back on so the
    // next depth's first scene is drawn the same way as this one.
    UseDirectPixelWrites(false);
    const std::vector<int64_t> painted = DrawScene(depth);
    UseDirectPixelWrites(true);
    ASSERT_EQ(direct.size(), painted.size());
    for (size_t i = 0; i < direct.size(); ++i)
      ASSERT_EQ(direct[i], painted[i]) << depth << "-bit image, pixel " << i % 70 << ", " << i / 70;
    // Masking off the alpha byte finds red on either depth; this fails if both scenes came out
    // blank, which would also have compared equal.
    EXPECT_NE(std::count_if(direct.begin(), direct.end(), [](int64_t c) { return (c & 0xFFFFFF) == Red; }), 0);
  }
}

TEST_F(DrawTest, FloodFillStopsAtTheBoundaryColour) {
  StartWhiteImage(100, 100);
  SetDrawingMode(DrawingModeOutlined);
  // The ring has radius 20 about (50, 50), so its top pixel is (50, 30) with (50, 31) just inside.
  DrawCircle(50, 50, 20, Black);
  DrawBox(5, 5, 20, 20, Blue);  // another colour is no boundary
  SetDrawingMode(DrawingModeDefault);
  FloodFill(50, 50, Black, Red);
  EXPECT_EQ(ReadPixel(50, 50), Red);
  EXPECT_EQ(ReadPixel(50, 31), Red);
  EXPECT_EQ(ReadPixel(50, 30), Black);
  EXPECT_EQ(ReadPixel(50, 29), White);
  EXPECT_EQ(ReadPixel(2, 2), White);
  int red = 0;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x) red += ReadPixel(x, y) == Red;
  // The inside of the ring is about pi times 19.5 squared, near 1195 pixels; 80 pixels of slack
  // absorb the ring's stepped edge.
  EXPECT_NEAR(red, M_PI * 19.5 * 19.5, 80);

  // from outside the ring: everything but the ring and what it holds
  FloodFill(2, 2, Black, Blue);
  EXPECT_EQ(ReadPixel(99, 99), Blue);
  // (10, 10) is inside the blue outline, reached only because the fill crossed that outline.
  EXPECT_EQ(ReadPixel(10, 10), Blue);  // the blue outline was no boundary
  EXPECT_EQ(ReadPixel(50, 50), Red);

  // boundary -1: the area of the start pixel's colour
  FloodFill(50, 50, -1, White);
  // With boundary -1 only the red area is refilled; the black ring and the blue outside keep their
  // colours.
  EXPECT_EQ(ReadPixel(50, 50), White);
  EXPECT_EQ(ReadPixel(50, 30), Black);
  EXPECT_EQ(ReadPixel(99, 99), Blue);
  FloodFill(50, 30, Black, Red);  // starting on the boundary fills nothing
  EXPECT_EQ(ReadPixel(50, 30), Black);
}

TEST_F(DrawTest, TextInMetricFontsWithMeasuredWidth) {
  // Courier New has to resolve to Liberation Mono, so fixed widths hold only where those fonts are
  // installed.
  EXPECT_TRUE(MetricFontsAvailable()) << "install fonts-liberation";
  ASSERT_EQ(OpenFont(11, "Courier New", 16), 11);
  EXPECT_EQ(QFontInfo(*FontOfHandle(FontHandle(11))).family(), "Liberation Mono");
  StartWhiteImage(300, 60);
  SetDrawingFont(FontHandle(11));
  int one = TextWidth("0");
  // Ten zeros measure exactly ten times one zero, so no fractional advance builds up along a
  // string.
  EXPECT_EQ(TextWidth("0000000000"), 10 * one);  // whole-pixel advances
  EXPECT_GE(one, 9);
  EXPECT_LE(one, 10);
  EXPECT_GE(TextHeight("Ag"), 16);

  SetBackColour(Blue);
  // DrawTextAt returns the x just past the text it drew.
  int end = DrawTextAt(10, 10, "TOLV", Black);
  EXPECT_EQ(end, 10 + TextWidth("TOLV"));
  // In the default mode the text's background box is painted in the back colour, starting at its
  // top-left pixel.
  EXPECT_EQ(ReadPixel(10, 10), Blue);  // the text's background box
  SetDrawingMode(DrawingModeTransparent);
  DrawTextAt(150, 10, "TOLV", Black);
  EXPECT_EQ(ReadPixel(150, 10), White);
  auto box = InkBox();
  // The leftmost ink is the first text's background box at x 10.
  EXPECT_EQ(box[0], 10);
}

TEST_F(DrawTest, RotatedTextReadsUpwards) {
  OpenFont(20, "Helvetica", 20);
  StartWhiteImage(200, 200);
  SetDrawingFont(FontHandle(20));
  int width = TextWidth("TOLV 2.4.1");
  int height = TextHeight("TOLV 2.4.1");
  DrawRotatedText(100, 180, "TOLV 2.4.1", 90, Black);
  auto box = InkBox();
  // turned a quarter counter-clockwise about (100, 180): it runs upwards from
  // y 180 and lies right of x 100
  EXPECT_GE(box[0], 100);
  // Turned text is no wider than one line's height and no taller than its width, with one pixel of
  // slack at the top.
  EXPECT_LE(box[2], 100 + height);
  EXPECT_LE(box[3], 180);
  EXPECT_GE(box[1], 180 - width - 1);
  // The ink is more than twice as tall as it is wide, so the text really was turned.
  EXPECT_GT(box[3] - box[1], 2 * (box[2] - box[0]));
}

TEST_F(DrawTest, GradientRunsFromFrontToBackColour) {
  StartWhiteImage(40, 101);
  SetDrawingMode(DrawingModeGradient);
  SetFrontColour(Red);
  SetBackColour(White);
  // The gradient runs down x 20 from y 0 to y 100; 101 rows make y 100 the last one.
  LinearGradient(20, 0, 20, 100);
  // No colour is passed, so the box takes its colour from the gradient.
  DrawBox(0, 0, 40, 101);
  int64_t top = ReadPixel(20, 0);
  int64_t middle = ReadPixel(20, 50);
  int64_t bottom = ReadPixel(20, 100);
  // Red stays near 255 along the whole column, while green climbs from about 0 at the top, through
  // about 128 in the middle, to white's 255 at the bottom.
  EXPECT_NEAR(RedPart(top), 255, 2);
  EXPECT_LE(GreenPart(top), 4);
  EXPECT_GE(GreenPart(bottom), 250);
  EXPECT_NEAR(GreenPart(middle), 128, 8);
  // Green never falls from one row to the next down the column.
  for (int y = 1; y <= 100; ++y) EXPECT_GE(GreenPart(ReadPixel(20, y)), GreenPart(ReadPixel(20, y - 1)));
  EXPECT_EQ(ReadPixel(0, 50), ReadPixel(39, 50));  // vertical: rows are even
}

TEST_F(DrawTest, ClippingLimitsEveryKindOfDrawing) {
  StartWhiteImage(100, 100);
  // The clip covers x 10..29 and y 10..29, so (30, 30) is just outside it.
  ClipOutput(10, 10, 20, 20);
  DrawBox(0, 0, 100, 100, Black);
  PlotPixel(50, 50, Red);
  EXPECT_EQ(ReadPixel(5, 5), White);
  EXPECT_EQ(ReadPixel(10, 10), Black);
  EXPECT_EQ(ReadPixel(29, 29), Black);
  EXPECT_EQ(ReadPixel(30, 30), White);
  EXPECT_EQ(ReadPixel(50, 50), White);
  // PlotPixel ran since the clip was set; the clip must still hold for this box.
  DrawBox(0, 0, 5, 5, Red);  // the clip survives pixel work in between
  EXPECT_EQ(ReadPixel(2, 2), White);
  // (60, 60) is outside the clip and is left white.
  FloodFill(60, 60, Black, Blue);  // a start outside the clip fills nothing
  EXPECT_EQ(ReadPixel(60, 60), White);
  UnclipOutput();
  DrawBox(0, 0, 5, 5, Red);
  EXPECT_EQ(ReadPixel(2, 2), Red);
}

TEST_F(DrawTest, AllChannelsReadAndWriteTheAlpha) {
  ASSERT_EQ(NewImage(2, 4, 4, 32, ImageTransparent), 2);
  ASSERT_TRUE(BeginImageDrawing(2));
  SetDrawingMode(DrawingModeAllChannels);
  // Untouched pixels of a transparent image read as 0, alpha included.
  EXPECT_EQ(ReadPixel(0, 0), 0);
  int64_t colour = MakeRgba(200, 100, 50, 128);
  PlotPixel(1, 1, colour);
  EXPECT_EQ(ReadPixel(1, 1), colour);
  EXPECT_EQ(RedPart(colour), 200);
  EXPECT_EQ(GreenPart(colour), 100);
  EXPECT_EQ(BluePart(colour), 50);
  EXPECT_EQ(AlphaPart(colour), 128);
  SetDrawingMode(DrawingModeDefault);
  // In the default mode the alpha is dropped and only the colour is returned.
  EXPECT_EQ(ReadPixel(1, 1), MakeRgb(200, 100, 50));
  // the same with shapes drawn in between, the way a premultiplying pass runs
  DrawBox(3, 3, 1, 1, 0x00FF00);
  SetDrawingMode(DrawingModeAllChannels);
  // The edge values 0, 1, 254 and 255 come back unchanged even after the box was drawn in between.
  for (int alpha : {0, 1, 77, 128, 254, 255}) {
    PlotPixel(2, 2, MakeRgba(200, 100, 50, alpha));
    EXPECT_EQ(ReadPixel(2, 2), MakeRgba(200, 100, 50, alpha));  // exactly, whatever the alpha
  }
  EndDrawing();
  EXPECT_EQ(GetImageDepth(2), 32);
}

TEST_F(DrawTest, ImagesBlendScaleAndSurviveAPngRoundTrip) {
  ASSERT_EQ(NewImage(3, 10, 10, 32, ImageTransparent), 3);
  ASSERT_TRUE(BeginImageDrawing(3));
  SetDrawingMode(DrawingModeAllChannels);
  // The left half of image 3, x 0..4, is opaque red and the right half stays transparent.
  DrawBox(0, 0, 5, 10, MakeRgba(255, 0, 0, 255));
  EndDrawing();

  StartWhiteImage(40, 40);
  BlendImageAt(ImageHandle(3), 0, 0);
  EXPECT_EQ(ReadPixel(2, 2), Red);
  EXPECT_EQ(ReadPixel(7, 2), White);  // transparent half
  // Image 3 at alpha 128 over white roughly halves white's green, to about 127.
  BlendImageAt(ImageHandle(3), 20, 0, 128);
  EXPECT_NEAR(GreenPart(ReadPixel(22, 2)), 127, 3);
  // Stretched to 20 x 20 at (0, 20), the red half covers x 0..9, so (15, 30) stays white.
  DrawImageAt(ImageHandle(3), 0, 20, 20, 20);  // scaled
  EXPECT_EQ(ReadPixel(5, 30), Red);
  EXPECT_EQ(ReadPixel(15, 30), White);
  EndDrawing();

  std::string path = TempPath("round.png");
  // This saves image 1, the 40 x 40 image just drawn, not image 3.
  ASSERT_TRUE(SaveImageFile(1, path));
  ASSERT_EQ(LoadImageFile(4, path), 4);
  ASSERT_TRUE(BeginImageDrawing(4));
  EXPECT_EQ(DrawingWidth(), 40);
  EXPECT_EQ(ReadPixel(2, 2), Red);
  EXPECT_EQ(ReadPixel(5, 30), Red);
  EXPECT_EQ(ReadPixel(39, 39), White);
  EndDrawing();

  FILE* file = std::fopen(path.c_str(), "rb");
  ASSERT_NE(file, nullptr);
  std::vector<unsigned char> bytes(100000);
  // The buffer is cut down to the bytes actually read.
  bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
  std::fclose(file);
  // Number -1 still yields an image, with a result of 0 or more.
  EXPECT_EQ(DecodeImageFromMemory(-1, bytes.data(), bytes.size()) >= 0, true);
  // Half the bytes of a valid PNG is refused.
  EXPECT_EQ(DecodeImageFromMemory(5, bytes.data(), bytes.size() / 2), -1);  // truncated
  EXPECT_EQ(LoadImageFile(6, path + ".missing"), -1);
  std::remove(path.c_str());

  // The copy is scaled while image 1 keeps its 40 pixels of width.
  ASSERT_EQ(DuplicateImage(1, 7), 7);
  ASSERT_TRUE(ScaleImage(7, 20, 10));
  EXPECT_EQ(GetImageWidth(7), 20);
  EXPECT_EQ(GetImageHeight(7), 10);
  EXPECT_EQ(GetImageWidth(1), 40);
  DiscardImage(7);
  EXPECT_FALSE(ImageExists(7));
  EXPECT_EQ(ImageHandle(7), 0);
  // A zero width and a very large width are both refused.
  EXPECT_EQ(NewImage(8, 0, 10), -1);
  EXPECT_EQ(NewImage(8, 100000, 10), -1);
}

TEST_F(DrawTest, CanvasDrawsIntoItsImageAndKeepsItOnResize) {
  ASSERT_EQ(NewWindow(1, 0, 0, 300, 300, "Canvas", WindowStartsHidden), 1);
  ASSERT_EQ(CreateGadget(CanvasGadget, 85, 0, 0, 100, 80), 85);
  // Gadget 86 does not exist, so drawing on it is refused.
  EXPECT_FALSE(BeginCanvasDrawing(86));
  ASSERT_TRUE(BeginCanvasDrawing(85));
  EXPECT_EQ(DrawingWidth(), 100);
  EXPECT_EQ(DrawingHeight(), 80);
  DrawBox(0, 0, 10, 10, Red);
  EndDrawing();
  // The canvas's image handle is wrapped as image 9, so its pixels can be read back outside the
  // canvas.
  int64_t handle = GetGadgetAttribute(85, AttributeImage);
  ASSERT_NE(handle, 0);
  ASSERT_EQ(ImageFromHandle(9, handle), 9);
  ASSERT_TRUE(BeginImageDrawing(9));
  EXPECT_EQ(ReadPixel(5, 5), Red);
  EXPECT_EQ(ReadPixel(50, 50), White);
  EndDrawing();
  // Keep leaves the position alone; the enlarged canvas keeps its old pixels and its new area is
  // white.
  ResizeGadget(85, Keep, Keep, 200, 200);
  ASSERT_TRUE(BeginCanvasDrawing(85));
  EXPECT_EQ(DrawingWidth(), 200);
  EXPECT_EQ(ReadPixel(5, 5), Red);
  EXPECT_EQ(ReadPixel(150, 150), White);
  EndDrawing();
}

TEST_F(DrawTest, ReplacingOrFreeingTheOutputEndsNoDrawingBadly) {
  ASSERT_EQ(NewWindow(1, 0, 0, 300, 300, "Canvas", WindowStartsHidden), 1);
  CreateGadget(CanvasGadget, 85, 0, 0, 100, 80);
  ASSERT_TRUE(BeginCanvasDrawing(85));
  DrawBox(0, 0, 10, 10, Red);
  // The output follows the resize while drawing is still going on.
  ResizeGadget(85, Keep, Keep, 120, 90);  // drawing goes on into the new pixels
  EXPECT_EQ(DrawingWidth(), 120);
  DrawBox(100, 0, 10, 10, Blue);
  EXPECT_EQ(ReadPixel(105, 5), Blue);
  EXPECT_EQ(ReadPixel(5, 5), Red);
  FreeGadget(85);  // the output is gone: drawing has ended
  EXPECT_FALSE(IsDrawing());
  DrawBox(0, 0, 10, 10, Red);  // nothing to draw on, no crash

  StartWhiteImage(20, 20);
  DrawBox(0, 0, 5, 5, Red);
  // Replacing the current output's number moves drawing onto the new pixels at once.
  ASSERT_EQ(NewImage(1, 30, 30, 24, Blue), 1);  // the same number, new pixels
  EXPECT_EQ(DrawingWidth(), 30);
  EXPECT_EQ(ReadPixel(2, 2), Blue);
  ASSERT_TRUE(ScaleImage(1, 40, 40));
  DrawBox(35, 35, 5, 5, Red);
  EXPECT_EQ(ReadPixel(37, 37), Red);
  DiscardImage(1);
  EXPECT_FALSE(IsDrawing());

  // Gadget 85 was freed above, so this must fail.
  ASSERT_TRUE(BeginCanvasDrawing(85) == false);
  CreateGadget(CanvasGadget, 86, 0, 0, 50, 50);
  ASSERT_TRUE(BeginCanvasDrawing(86));
  // Closing the window frees canvas 86 with it, and that ends drawing.
  CloseWindow(1);
  EXPECT_FALSE(IsDrawing());
}

TEST_F(DrawTest, RecordingLogsCallsWithFixedTextMetrics) {
  ClearRecordedDrawCalls();
  ASSERT_TRUE(BeginRecordingDrawing(100, 50));
  // Recording uses fixed metrics of 8 pixels a character and 16 high, so "abc" drawn at x 5 ends
  // at 5 + 24 = 29.
  EXPECT_EQ(TextWidth("abc"), 24);
  EXPECT_EQ(TextHeight("abc"), 16);
  DrawBox(1, 2, 3, 4, Red);
  DrawCircle(10, 10, 2, Blue);
  SetDrawingMode(DrawingModeTransparent);
  EXPECT_EQ(DrawTextAt(5, 6, "abc", Black), 29);
  EXPECT_EQ(ReadPixel(1, 2), Red);  // it also renders
  EndDrawing();
  const auto& calls = RecordedDrawCalls();
  // Only drawing calls are logged: the width, height and pixel reads add no entries.
  ASSERT_EQ(calls.size(), 6u);
  EXPECT_EQ(calls[0], "Begin 100 50");
  EXPECT_EQ(calls[1], "Box 1 2 3 4 255");
  // Colours are logged in decimal: Red is 255 and Blue is 16711680.
  EXPECT_EQ(calls[2], "Circle 10 10 2 16711680");
  EXPECT_EQ(calls[3], "Mode 1");
  EXPECT_EQ(calls[4], "Text 5 6 \"abc\" 0 16777215");
  EXPECT_EQ(calls[5], "End");
}

}  // namespace
