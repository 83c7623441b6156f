// The range card printed at the width set in the panel's bar: one side RangeCardWidth
// inches wide, both sides twice as wide, from the hidden canvas's picture in memory.
#include "app/main_window.h"
#include "app/services.h"
#include "data/options.h"
#include "panels/graphics/common/gui/panel_image_gui.h"
#include "panels/graphics/common/panel_image.h"
#include "panels/graphics/range_card/range_card.h"
#include "platform/base/message.h"
#include "platform/base/text.h"
#include "platform/qt/gui.h"

namespace {

// Draws the picture on the open page; the size it was printed at.
CardPrintSize PrintPicture(int picture) {
  const CardPrintSize size =
      RangeCardPrintSize(DisplayOptions.RangeCardWidth, PanelState.ShowPage == 2, GetImageWidth(picture),
                         GetImageHeight(picture), VectorPageWidth(), VectorPageHeight());
  if (size.width > 0.0 && size.height > 0.0) {
    MovePathTo(PrintedImageLeft, PrintedImageTop);
    DrawVectorPicture(ImageHandle(picture), size.width, size.height, 255);
  }
  return size;
}

}  // namespace

void PrintRangeCard() {
  if (!GadgetExists(CanCard) || !ShowPrintDialog()) return;
  const int picture = CaptureCanvasImage(CanCard);
  if (picture < 0) return;
  CardPrintSize size;
  if (BeginPrintJob("Image")) {
    if (BeginPrinterVectorDrawing()) {
      size = PrintPicture(picture);
      EndVectorDrawing();
    }
    EndPrintJob();
  }
  DiscardImage(picture);
  if (size.shrunk) {
    const double side = PanelState.ShowPage == 2 ? size.width / 2.0 : size.width;
    ShowMessageBox("Range Card", "The card does not fit the printable area at " +
                                     FormatReal(DisplayOptions.RangeCardWidth, 2) + " in.\rIt was printed " +
                                     FormatReal(side, 2) + " in wide per side.");
  }
}
