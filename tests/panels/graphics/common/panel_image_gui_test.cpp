// Saving and printing a panel's picture: the requester's answers, the written PNG read
// back, the capture of the scope-cap label and the printed page measured in its PDF.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "app/context_menus.h"
#include "app/services.h"
#include "data/options.h"
#include "data/paths.h"
#include "engine/reticle_config.h"
#include "panels/graphics/common/gui/panel_image_gui.h"
#include "panels/graphics/common/panel_image.h"
#include "platform/base/files.h"
#include "platform/qt/gui.h"
#include "tools/statistics/statistics.h"
#include "platform/qt/gui_testing.h"
#include "tests/panels/graphics/common/graphics_test_support.h"
#include "tests/platform/scratch.h"

namespace {

constexpr int64_t Red = 0x0000FF;
constexpr int64_t Green = 0x00FF00;
constexpr int64_t Black = 0x000000;

class PanelImageTest : public ::testing::Test {
 protected:
  ScratchFolder folder;
  int window = -1;

  void SetUp() override {
    ASSERT_TRUE(InitPlatform());
    UseScriptedDialogs(true);
    ClearScriptedDialogs();
    ShownMessages.clear();
    MessageReplies.clear();
    SetMessageBoxHook(RecordShownMessage);
    PanelState = DefaultPanelState;
    DisplayOptions = DefaultDisplayOptions;
    Reticle = DefaultReticleConfig;
    Stats = DefaultStatisticsData;
    AppPaths.UserPath = folder.path + "start/";
    std::filesystem::create_directories(AppPaths.UserPath);
    window = NewWindow(-1, 0, 0, 1000, 800, "pictures", WindowStartsHidden);
    ASSERT_GE(window, 0);
  }

  void TearDown() override {
    SetPrinterPdfOutput("");
    CloseWindow(window);
    SetMessageBoxHook(nullptr);
    ClearScriptedDialogs();
    UseScriptedDialogs(false);
  }

  // A canvas filled red with one green pixel at (1, 1).
  void MakeCanvas(int canvas, int width, int height) {
    UseGadgetList(window);
    ASSERT_GE(CreateGadget(CanvasGadget, canvas, 0, 0, width, height), 0);
    ASSERT_TRUE(BeginCanvasDrawing(canvas));
    DrawBox(0, 0, width, height, Red);
    PlotPixel(1, 1, Green);
    EndDrawing();
  }
};

TEST_F(PanelImageTest, CancelledSaveLeavesNoTrace) {
  MakeCanvas(87, 500, 550);
  const std::string before = AppPaths.UserPath;
  SavePanelImage(87);
  ASSERT_EQ(ScriptedDialogLog().size(), 1u);
  EXPECT_EQ(ScriptedDialogLog()[0], "SaveFile|Save Reticle as PNG|" + before + "Reticle.png|Images (.png)|*.png");
  EXPECT_EQ(AppPaths.UserPath, before);
  EXPECT_TRUE(ShownMessages.empty());
  EXPECT_TRUE(ListFolder(before).empty());
}

TEST_F(PanelImageTest, AnUnknownCanvasShowsNothing) {
  MakeCanvas(88, 50, 50);
  SavePanelImage(88);
  PrintPanelImage(88);
  EXPECT_TRUE(ScriptedDialogLog().empty());
  EXPECT_TRUE(ShownMessages.empty());
}

TEST_F(PanelImageTest, SavedPictureIsAPngWithItsOutline) {
  const struct {
    int canvas, width, height;
    bool outlined;
  } cases[] = {{87, 500, 550, true}, {89, 420, 420, true}, {91, 420, 420, false}, {93, 450, 731, false},
               {149, 500, 550, true}};
  for (const auto& c : cases) {
    MakeCanvas(c.canvas, c.width, c.height);
    const std::string target = folder.path + "out/";
    std::filesystem::create_directories(target);
    QueueFileDialogAnswer(target + "target.jpeg");
    SavePanelImage(c.canvas);
    const std::string written = target + "target.png";
    RgbaImage image;
    ASSERT_TRUE(DecodePngFile(written, image)) << c.canvas;
    EXPECT_EQ(image.width, c.width);
    EXPECT_EQ(image.height, c.height);
    const int64_t ring = c.outlined ? Black : Red;
    for (int x : {0, c.width / 2, c.width - 1}) {
      EXPECT_EQ(PixelAt(image, x, 0), ring) << c.canvas << " top " << x;
      EXPECT_EQ(PixelAt(image, x, c.height - 1), ring) << c.canvas << " bottom " << x;
    }
    for (int y : {0, c.height / 2, c.height - 1}) {
      EXPECT_EQ(PixelAt(image, 0, y), ring) << c.canvas << " left " << y;
      EXPECT_EQ(PixelAt(image, c.width - 1, y), ring) << c.canvas << " right " << y;
    }
    EXPECT_EQ(PixelAt(image, 1, 1), Green);
    EXPECT_EQ(PixelAt(image, c.width / 2, c.height / 2), Red);
    EXPECT_EQ(AppPaths.UserPath, target);
    ASSERT_FALSE(ShownMessages.empty());
    EXPECT_EQ(ShownMessages.back().title, "Image:");
    EXPECT_EQ(ShownMessages.back().text, "Saved as:\r" + written);
    KeepArtifact(written, "saved-canvas-" + std::to_string(c.canvas) + ".png");
    // the next requester starts in the folder just used
    SavePanelImage(c.canvas);
    EXPECT_NE(ScriptedDialogLog().back().find("|" + target + PanelImageDefaultName(c.canvas, 0, 0, "") + "|"),
              std::string::npos);
    std::filesystem::remove_all(target);
    FreeGadget(c.canvas);
  }
}

// A name chosen as Shot.jpg is Shot.png before the requester asks: the requester's own
// question is the only one (about Shot.png), and the user's Shot.jpg stays as it is.
TEST_F(PanelImageTest, ARewrittenNameIsAskedAboutByTheRequesterAlone) {
  MakeCanvas(87, 500, 550);
  const std::string shot = folder.path + "Shot.png";
  WriteAll(shot, "keep me");
  WriteAll(folder.path + "Shot.jpg", "the user's own");
  const std::string before = AppPaths.UserPath;
  // the requester's question answered No, then Cancel: nothing is written and the folder stays
  QueueFileDialogAnswer("");
  SavePanelImage(87);
  EXPECT_TRUE(ShownMessages.empty());
  EXPECT_EQ(ReadAll(shot), "keep me");
  EXPECT_EQ(AppPaths.UserPath, before);
  // Yes: written, and nothing asked after the requester
  QueueFileDialogAnswer(folder.path + "Shot.jpg");
  SavePanelImage(87);
  ASSERT_EQ(ShownMessages.size(), 1u);
  EXPECT_EQ(ShownMessages[0].title, "Image:");
  RgbaImage image;
  EXPECT_TRUE(DecodePngFile(shot, image));
  EXPECT_EQ(ReadAll(folder.path + "Shot.jpg"), "the user's own");
  EXPECT_EQ(AppPaths.UserPath, folder.path);
  // the name chosen as it is: the requester asked already
  ShownMessages.clear();
  QueueFileDialogAnswer(shot);
  SavePanelImage(87);
  ASSERT_EQ(ShownMessages.size(), 1u);
  EXPECT_EQ(ShownMessages[0].title, "Image:");
}

// A write that fails names the file and gives the system's reason for it; whatever
// is in the file's place stays as it was, and the next requester starts where it did.
TEST_F(PanelImageTest, AFailedWriteGivesTheReasonForThatFile) {
  MakeCanvas(87, 500, 550);
  const std::string before = AppPaths.UserPath;
  const std::string readOnly = folder.path + "read-only.png";
  WriteAll(readOnly, "keep me");
  ::chmod(readOnly.c_str(), 0444);  // no write bit at all: refused to the administrator too
  const std::string fifo = folder.path + "pipe.png";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
  const std::string device = folder.path + "device.png";
  std::filesystem::create_symlink("/dev/null", device);
  std::filesystem::create_directories(folder.path + "taken.png");
  const struct {
    std::string path;
    std::string reason;  // the last line of the message
  } cases[] = {
      {folder.path + "no such folder/picture.png", "Its folder: No such file or directory"},
      {folder.path + "taken.png", "Is a directory"},
      {readOnly, "Permission denied"},
      {fifo, "Is a FIFO (named pipe), not a file"},
      {device, "A link to /dev/null: Is a device, not a file"},
  };
  for (const auto& c : cases) {
    ShownMessages.clear();
    QueueFileDialogAnswer(c.path);
    SavePanelImage(87);
    ASSERT_EQ(ShownMessages.size(), 1u) << c.path;
    EXPECT_EQ(ShownMessages[0].title, "Image not saved");
    EXPECT_EQ(ShownMessages[0].text, "The image could not be written to:\r" + c.path + "\r" + c.reason);
    EXPECT_EQ(ShownMessages[0].flags & 8, 8);
    EXPECT_EQ(AppPaths.UserPath, before) << c.path;
  }
  EXPECT_EQ(ReadAll(readOnly), "keep me");
  EXPECT_TRUE(std::filesystem::is_fifo(fifo));
  EXPECT_TRUE(std::filesystem::is_symlink(device));
  EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
  EXPECT_TRUE(std::filesystem::is_directory(folder.path + "taken.png"));
}

TEST_F(PanelImageTest, CaptureOfTheScopeCapLabelLeavesOffItsOuterPixels) {
  MakeCanvas(91, 420, 420);
  MakeCanvas(89, 420, 420);
  const int cap = CaptureCanvasImage(91);
  ASSERT_GE(cap, 0);
  EXPECT_EQ(GetImageWidth(cap), 418);
  EXPECT_EQ(GetImageHeight(cap), 418);
  ASSERT_TRUE(BeginImageDrawing(cap));
  EXPECT_EQ(ReadPixel(0, 0), Green);  // the canvas's (1, 1)
  EXPECT_EQ(ReadPixel(417, 417), Red);
  EndDrawing();
  DiscardImage(cap);
  const int other = CaptureCanvasImage(89);
  ASSERT_GE(other, 0);
  EXPECT_EQ(GetImageWidth(other), 420);
  ASSERT_TRUE(BeginImageDrawing(other));
  EXPECT_EQ(ReadPixel(1, 1), Green);
  EndDrawing();
  DiscardImage(other);
  EXPECT_EQ(CaptureCanvasImage(12345), -1);
}

class PanelPrintTest : public PanelImageTest {
 protected:
  // Prints canvas into a PDF without margins (8.5 x 11 in printable) and rasterises it.
  RgbaImage PrintAt(int canvas, int dpi, const std::string& artifact) {
    const std::string pdf = folder.path + artifact;
    SetPrinterPdfOutput(pdf, 0.0);
    PrintPanelImage(canvas);
    SetPrinterPdfOutput("");
    KeepArtifact(pdf, artifact);
    return RasterisePdf(pdf, dpi);
  }
};

TEST_F(PanelPrintTest, AWidePictureFillsThePageWidthLessAnInch) {
  MakeCanvas(85, 800, 200);
  DisplayOptions.PRINTSIZE = 4.0f;
  constexpr int Dpi = 200;
  const RgbaImage page = PrintAt(85, Dpi, "printed-canvas-85.pdf");
  ASSERT_GT(page.width, 0);
  EXPECT_EQ(page.width, 17 * Dpi / 2);
  const InkBox box = InkBoxOf(page);
  // 7.5 x 1.875 in at (0.5, 0.5), with the 0.01-in frame centred on its edge
  EXPECT_NEAR(box.left, 0.5 * Dpi, 2);
  EXPECT_NEAR(box.top, 0.5 * Dpi, 2);
  EXPECT_NEAR(box.right + 1, 8.0 * Dpi, 2);
  EXPECT_NEAR(box.bottom + 1, (0.5 + 1.875) * Dpi, 2);
  // the frame's outer half, just outside the picture drawn over its inner half
  const int64_t edge = PixelAt(page, static_cast<int>(0.5 * Dpi) - 1, Dpi);
  EXPECT_LT(edge & 255, 128) << std::hex << edge;
  EXPECT_NE(PixelAt(page, Dpi, Dpi) & 255, 0);  // red inside
}

TEST_F(PanelPrintTest, OnlyThePlotsAreFramed) {
  MakeCanvas(87, 500, 550);
  DisplayOptions.PRINTSIZE = 4.0f;
  constexpr int Dpi = 200;
  const RgbaImage page = PrintAt(87, Dpi, "printed-canvas-87.pdf");
  ASSERT_GT(page.width, 0);
  const InkBox box = InkBoxOf(page);
  EXPECT_NEAR(box.left, 0.5 * Dpi, 2);
  EXPECT_NEAR(box.bottom + 1, 4.5 * Dpi, 2);
  EXPECT_NEAR(box.right + 1, (0.5 + 4.0 * 500 / 550) * Dpi, 2);
  // no dark frame: the edge column is as red as the middle
  const int64_t edge = PixelAt(page, box.left + 1, 2 * Dpi);
  EXPECT_GT(edge & 255, 200) << std::hex << edge;
}

TEST_F(PanelPrintTest, ACancelledPrintPrintsNothing) {
  MakeCanvas(87, 500, 550);
  const std::string pdf = folder.path + "cancelled.pdf";
  SetPrinterPdfOutput(pdf, 0.0);
  QueuePrintDialogAnswer(false);
  PrintPanelImage(87);
  SetPrinterPdfOutput("");
  EXPECT_FALSE(std::filesystem::exists(pdf));
}

}  // namespace
