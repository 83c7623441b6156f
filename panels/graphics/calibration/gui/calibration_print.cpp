// PrintCalibrationTarget (app/services.h): the current reticle printed 7.35 in square
// with the table of distances beside or below it. The picture is composed in memory and
// handed to the printer in inches, never scaled to fit: a page too small for it is
// refused with a message.
#include <string>

#include "app/main_window.h"
#include "app/services.h"
#include "data/reticle_library.h"
#include "engine/reticle_config.h"
#include "engine/state.h"
#include "engine/units.h"
#include "panels/graphics/calibration/calibration.h"
#include "panels/graphics/common/gui/panel_canvas.h"
#include "panels/graphics/common/panel_image.h"
#include "platform/base/message.h"
#include "platform/base/text.h"
#include "platform/qt/gui.h"

namespace {

constexpr int ImgScratch = 59;
constexpr int PrintFontBold = 2;  // Courier New 10 bold, opened by the prints themselves
constexpr int ErrorIconFlag = 8;

// The 420 x 420 picture: white, the reticle blended at (10, 10); false when it cannot
// be made.
bool ComposePicture() {
  if (NewImage(ImgScratch, CalibrationPictureSize, CalibrationPictureSize, 32, 0xFFFFFF) < 0) return false;
  if (!BeginImageDrawing(ImgScratch)) return false;
  const int64_t reticle = ReticlePictureHandle();
  if (reticle != 0) BlendImageAt(reticle, 10, 10, 255);
  EndDrawing();
  return true;
}

CalibrationTexts ReadCalibrationTexts() {
  CalibrationTexts texts;
  const int64_t id = Setup.RetID;
  if (id >= 0 && id < ReticleSlots) texts.menuLabel = ReticleLibrary.ReticleMenuLabels[id];
  texts.calMag = FormatReal(Setup.CMAG, 2) + "x";
  const UnitEntry* unit = UnitEntryAt(RangeUnits, UnitCount(RangeUnits), Units.StateTR);
  if (unit != nullptr) texts.rangeUnit = unit->label;
  texts.metre = Units.StateTR == 2;
  if (WindowExists(MainWindow)) {
    if (GadgetExists(GadCalMag)) texts.calMag = GetGadgetText(GadCalMag);
    if (GadgetExists(SelTR)) {
      texts.rangeUnit = GetGadgetText(SelTR);
      texts.metre = GetGadgetState(SelTR) == 2;
    }
  }
  return texts;
}

void PrintPage(bool composed) {
  SetVectorFont(FontHandle(PrintFontBold), CalibrationFontSize);
  if (!composed) return;  // an empty page
  const CalibrationPage page = CalibrationLayout(VectorPageWidth(), VectorPageHeight(), ReadCalibrationTexts());
  const std::string refusal = RealSizeRefusal("The calibration target", 0.0, 0.0, page.neededWidth,
                                              page.neededHeight, VectorPageWidth(), VectorPageHeight());
  if (!refusal.empty()) {
    ShowMessageBox("Print Error", refusal, ErrorIconFlag);
    return;
  }
  MovePathTo(page.pictureX, page.pictureY);
  DrawVectorPicture(ImageHandle(ImgScratch), CalibrationPrintedSize, CalibrationPrintedSize, 255);
  for (const CalibrationLine& line : page.lines) {
    SetVectorColour(line.blue ? MakeRgba(0, 0, 255, 255) : MakeRgba(0, 0, 0, 255));
    MovePathTo(line.x, line.y);
    DrawVectorString(line.text);
  }
}

}  // namespace

void PrintCalibrationTarget() {
  UpdateUnitFactors();
  if (!ShowPrintDialog()) return;
  const bool composed = ComposePicture();
  OpenFont(PrintFontBold, "Courier New", 10, FontBold);
  if (BeginPrintJob("Image")) {
    if (BeginPrinterVectorDrawing()) {
      PrintPage(composed);
      EndVectorDrawing();
    } else {
      ShowMessageBox("Error", "Can't load the image", 0);
    }
    EndPrintJob();
  }
  if (ImageExists(ImgScratch)) DiscardImage(ImgScratch);
  DiscardFont(PrintFontBold);
}
