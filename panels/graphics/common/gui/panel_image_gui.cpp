/*
 * Saves and prints a panel's picture. Both paths start from CopyOfCanvas, which draws the canvas's
 * image into a new white 24-bit scratch image. Saving may outline that image, writes it with
 * SaveImageFile and reports the result in a message box. Printing captures the image, sizes it
 * with PanelImagePrintSize, refuses a scope-cap label that does not fit, and draws the image as a
 * vector picture. Each function discards the scratch image it made, except CaptureCanvasImage,
 * whose caller owns the result.
 */
#include "panels/graphics/common/gui/panel_image_gui.h"

#include "app/commands.h"
#include "app/context_menus.h"
#include "app/services.h"
#include "data/options.h"
#include "data/paths.h"
#include "engine/reticle_config.h"
#include "panels/graphics/common/panel_image.h"
#include "platform/base/files.h"
#include "platform/base/message.h"
#include "platform/qt/gui.h"
#include "tools/statistics/statistics.h"

namespace {

// The flag passed to ShowMessageBox for the error boxes.
constexpr int ErrorIconFlag = 8;

// A scratch image of the canvas's picture drawn at (offset, offset) into width x height.
int CopyOfCanvas(int canvas, int width, int height, int offset) {
  const int64_t picture = GetGadgetAttribute(canvas, AttributeImage);
  // A picture handle of 0 means the canvas has no image to copy.
  if (picture == 0 || width < 1 || height < 1) return -1;
  const int image = NewImage(-1, width, height, 24, 0xFFFFFF);
  if (image < 0) return -1;
  if (!BeginImageDrawing(image)) {
    DiscardImage(image);
    return -1;
  }
  // A negative offset shifts the canvas left and up: with trim 1 the offset is -1, so canvas pixel
  // (1, 1) lands at (0, 0).
  DrawImageAt(picture, offset, offset);
  EndDrawing();
  return image;
}

}  // namespace

int CaptureCanvasImage(int canvas) {
  if (!GadgetExists(canvas)) return -1;
  // For example, a 400 x 400 scope-cap canvas gives a 398 x 398 image; every other canvas keeps
  // its full size.
  const int trim = canvas == ScopeCapImageCanvas ? ScopeCapPrintTrim : 0;
  return CopyOfCanvas(canvas, GadgetWidth(canvas) - 2 * trim, GadgetHeight(canvas) - 2 * trim, -trim);
}

bool WritePanelImage(int canvas, const std::string& path) {
  const int image = CopyOfCanvas(canvas, GadgetWidth(canvas), GadgetHeight(canvas), 0);
  bool written = false;
  // This reason is kept when the image cannot be made or the save gives no reason of its own.
  std::string reason = "The picture could not be made.";
  if (image >= 0) {
    // The outline uses the canvas's size, which here equals the image's size, so it traces the
    // image's edge.
    if (PanelImageOutlinedWhenSaved(canvas) && BeginImageDrawing(image)) {
      SetDrawingMode(DrawingModeOutlined);
      SetFrontColour(0x000000);
      DrawBox(0, 0, GadgetWidth(canvas), GadgetHeight(canvas));
      EndDrawing();
    }
    // the system's own reason, for the file or for its folder
    std::string why;
    written = SaveImageFile(image, path, &why);
    // The system's reason replaces the default only when it is not empty.
    if (!written && !why.empty()) reason = why;
    DiscardImage(image);
  }
  if (!written) {
    ShowMessageBox("Image not saved", "The image could not be written to:\r" + path + "\r" + reason, ErrorIconFlag);
    return false;
  }
  // The user folder changes only after a successful write.
  AppPaths.UserPath = FolderPart(path);
  ShowMessageBox("Image:", SavedAsText(path), 0);
  return true;
}

bool RealSizeFits(const std::string& what, double width, double height) {
  const std::string refusal = RealSizeRefusal(what, PrintedImageLeft, PrintedImageTop, width, height,
                                              VectorPageWidth(), VectorPageHeight());
  if (refusal.empty()) return true;
  ShowMessageBox("Print Error", refusal, ErrorIconFlag);
  return false;
}

void SavePanelImage(int canvas) {
  const std::string title = PanelImageSaveTitle(canvas);
  if (title.empty()) return;
  const std::string name = PanelImageDefaultName(canvas, PanelState.PlotType, DisplayOptions.SlopePlotFlag,
                                                 Stats.StatsFileName);
  // the file is always a .png: a name chosen as Shot.jpg or Shot is written as Shot.png
  const std::string path = ChooseFileToSave(title, UserFilesFolder() + name, "Images (.png)|*.png", 0, ".png");
  if (!path.empty()) WritePanelImage(canvas, path);
}

void PrintPanelImage(int canvas) {
  // An unknown canvas or a missing gadget does nothing and shows no dialog.
  if (!IsPanelImageCanvas(canvas) || !GadgetExists(canvas)) return;
  // The dialog comes before the capture, so a cancel makes no scratch image.
  if (!ShowPrintDialog()) return;
  const int picture = CaptureCanvasImage(canvas);
  if (picture < 0) return;
  const PrintedImageSize size =
      PanelImagePrintSize(canvas, GetImageWidth(picture), GetImageHeight(picture), GadgetWidth(canvas),
                          DisplayOptions.PRINTSIZE, Reticle.SCD, VectorPageWidth());
  // a label that does not fit is refused before the job starts: no blank sheet comes out
  const bool fits = canvas != ScopeCapImageCanvas || RealSizeFits("The scope-cap label", size.width, size.height);
  if (fits && BeginPrintJob("Image")) {
    if (BeginPrinterVectorDrawing()) {
      // A 0 x 0 size draws nothing, but the job still starts and ends.
      if (size.width > 0.0 && size.height > 0.0) {
        if (PanelImageFramedWhenPrinted(canvas)) {
          // The frame path is stroked before the picture is placed at the same corner.
          AddPathRect(PrintedImageLeft, PrintedImageTop, size.width, size.height);
          SetVectorColour(MakeRgba(0, 0, 0, 255));
          StrokeCurrentPath(PrintedFrameWidth);
        }
        MovePathTo(PrintedImageLeft, PrintedImageTop);
        DrawVectorPicture(ImageHandle(picture), size.width, size.height, 255);
      }
      EndVectorDrawing();
    }
    EndPrintJob();
  }
  // The captured picture is discarded on every path past the capture.
  DiscardImage(picture);
}
