/*
 * Draws the parts every graphic panel shares and hands its hidden canvas over to the visible one.
 * The reticle picture is cached as image 58 and rebuilt only when the library's ImgReticle differs
 * from ShownReticle, the copy remembered at the last successful build. A panel draws in a set
 * order: it draws the background and its own picture, ends drawing, and then calls ShowScaledCopy,
 * which reads the finished canvas.
 */
#include "panels/graphics/common/gui/panel_canvas.h"

#include <vector>

#include "data/reticle_library.h"
#include "panels/plots/drawing/drawing.h"
#include "platform/base/png.h"
#include "platform/qt/gui.h"

namespace {

constexpr int64_t White = 0xFFFFFF;
constexpr int64_t Black = 0x000000;

// The reticle picture image 58 was last made from.
RgbaImage ShownReticle;

// Equal size and equal pixel data; any difference makes image 58 get rebuilt.
bool SamePicture(const RgbaImage& a, const RgbaImage& b) {
  return a.width == b.width && a.height == b.height && a.pixels == b.pixels;
}

}  // namespace

void DrawPanelBackground(int width, int height, int64_t tint, bool gradient) {
  SetBackColour(White);
  SetDrawingMode(DrawingModeDefault);
  DrawBox(0, 0, width, height, White);
  if (gradient) {
    SetDrawingMode(DrawingModeGradient);
    SetFrontColour(tint);
    ResetGradientColours();
    LinearGradient(width / 2, 1, width / 2, height);
    DrawBox(0, 0, width, height);
  } else {
    DrawBox(0, 0, width, height, tint);
  }
  // The frame is drawn after the fill so it stays on top of the gradient or tint.
  SetDrawingMode(DrawingModeOutlined);
  DrawBox(0, 0, width, height, Black);
  SetDrawingMode(DrawingModeDefault);
}

void DrawMiniIcon(double x, double y) {
  if (ImageExists(ImgMiniIcon)) PxBlendImage(ImageHandle(ImgMiniIcon), x, y, 255);
}

int64_t ReticlePictureHandle() {
  // An empty reticle discards image 58 and clears the cache, so the next real picture is always
  // rebuilt.
  if (ImgReticle.width < 1 || ImgReticle.height < 1 || ImgReticle.pixels.empty()) {
    if (ImageExists(ImgReticlePicture)) DiscardImage(ImgReticlePicture);
    ShownReticle = RgbaImage{};
    return 0;
  }
  if (!ImageExists(ImgReticlePicture) || !SamePicture(ImgReticle, ShownReticle)) {
    std::vector<uint8_t> png;
    // ImgReticle goes through a PNG in memory to become image 58; on failure the cache is cleared
    // so the next call tries again.
    if (!EncodePngMemory(ImgReticle, png) || DecodeImageFromMemory(ImgReticlePicture, png.data(), png.size()) < 0) {
      ShownReticle = RgbaImage{};
      return 0;
    }
    // The picture is remembered only after a successful build.
    ShownReticle = ImgReticle;
  }
  return ImageHandle(ImgReticlePicture);
}

bool ShowScaledCopy(int hiddenCanvas, int copyImage, int visibleCanvas, int width, int height) {
  if (!GadgetExists(hiddenCanvas) || !GadgetExists(visibleCanvas)) return false;
  // Any drawing still open is closed before the hidden canvas's image is read.
  if (IsDrawing()) EndDrawing();
  if (ImageFromHandle(copyImage, GetGadgetAttribute(hiddenCanvas, AttributeImage)) < 0) return false;
  HideGadget(hiddenCanvas, true);
  // A bad size or a failed begin returns false with both canvases hidden.
  if (width < 1 || height < 1 || !BeginCanvasDrawing(visibleCanvas)) return false;
  DrawImageAt(ImageHandle(copyImage), 0, 0, width, height);
  EndDrawing();
  HideGadget(visibleCanvas, false);
  return true;
}
