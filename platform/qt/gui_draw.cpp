// Fonts, images and the raster drawing interface over canvases, images,
// printer pages and the recording output used by tests.
#include <QApplication>
#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QPrinter>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "platform/base/png.h"
#include "platform/qt/gui_internal.h"
#include "platform/qt/gui_testing.h"

namespace {

// Which target the drawing calls go to. OutputNone means no Begin…Drawing call is in effect, so
// Painter finds no target and IsDrawing is false.
enum OutputKind { OutputNone, OutputCanvas, OutputImage, OutputPrinter, OutputRecording };

// The whole state of the single current output. StartOutput and EndDrawing replace it with a fresh
// default, so mode, colours, font, clip and gradient never carry over from one drawing session to
// the next.
struct DrawOutput {
  OutputKind kind = OutputNone;
  // The gadget or image number for canvas and image outputs, and -1 for printer and recording
  // outputs. ReleaseDrawingTarget matches its kind and number against this.
  int number = -1;
  QImage* image = nullptr;  // canvas, image and recording outputs
  std::unique_ptr<QPainter> painter;  // begun lazily on the image
  // Packed colours with red in the low byte, as RedPart reads them. A negative colour passed to a
  // drawing call stands for front.
  int64_t front = 0x000000;
  int64_t back = 0xFFFFFF;
  int mode = DrawingModeDefault;
  QFont font;
  // The clip is kept here as well as on the painter, because the painter is begun lazily and
  // PixelImage ends it. Painter applies the clip again whenever it begins one, and FillSpan,
  // InsideClip and FloodFill read it directly.
  bool clipped = false;
  QRect clip;
  QPointF gradientFrom{0, 0};
  QPointF gradientTo{0, 0};
  std::vector<std::pair<double, int64_t>> gradientStops;
};

DrawOutput Out;
// Pixels behind the recording output, so shapes are still rasterised there and ReadPixel and
// FloodFill work in tests.
QImage RecordingImage;
// Holds one line per call while recording. The lines outlive EndDrawing and stay until
// ClearRecordedDrawCalls; a new BeginRecordingDrawing only appends to them.
std::vector<std::string> RecordedCalls;

// Fixed text metrics for the recording output, so measurements do not depend on installed fonts.
// For example, "abc" measures 24 by 16.
constexpr int RecordedCharWidth = 8;
constexpr int RecordedTextHeight = 16;

void Record(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Formats a line only while the output is recording; any other output skips the formatting cost.
// vsnprintf cuts a line at 511 characters.
void Record(const char* format, ...) {
  if (Out.kind != OutputRecording) return;
  char line[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  RecordedCalls.emplace_back(line);
}

std::string Printable(const std::string& text) { return text; }

// Printer output uses the print job's painter. For image-backed outputs a QPainter is begun on
// first use and kept until PixelImage, ReleaseDrawingTarget or EndDrawing ends it. This returns
// nullptr without a target or when begin fails, and callers then draw nothing (their Record call
// has already happened).
QPainter* Painter() {
  if (Out.kind == OutputPrinter) return PrintJobPainter();
  if (!Out.image) return nullptr;
  if (!Out.painter) {
    Out.painter = std::make_unique<QPainter>();
    if (!Out.painter->begin(Out.image)) {
      Out.painter.reset();
      return nullptr;
    }
    // Antialiasing is off so shapes set whole pixels, which match what PlotPixel writes and
    // ReadPixel reads. Only text is smoothed.
    Out.painter->setRenderHint(QPainter::Antialiasing, false);
    Out.painter->setRenderHint(QPainter::TextAntialiasing, true);
    // A painter begun again after PixelImage starts with no clip, so the stored clip is applied
    // here.
    if (Out.clipped) Out.painter->setClipRect(Out.clip);
  }
  return Out.painter.get();
}

// Pixel work goes straight to the image, so the painter ends first.
QImage* PixelImage() {
  // Ending the painter flushes pending painting into the image, so setPixel and pixel see
  // everything drawn before.
  if (Out.painter) {
    Out.painter->end();
    Out.painter.reset();
  }
  return Out.image;
}

bool AlphaColours() { return (Out.mode & DrawingModeAlphaBlend) != 0; }

// A negative colour picks the front colour. In alpha-blend mode only, values above 0xFFFFFF carry
// an alpha byte and go through ColourFromRgba. Every other value is read as packed RGB.
QColor Colour(int64_t colour) {
  int64_t c = colour < 0 ? Out.front : colour;
  if (AlphaColours() && c > 0xFFFFFF) return ColourFromRgba(c);
  return ColourFromPacked(c);
}

// Applies the same front substitution for recorded lines, so a log shows the actual colour rather
// than -1.
int64_t Resolved(int64_t colour) { return colour < 0 ? Out.front : colour; }

// In gradient mode the colour argument is ignored. The gradient runs from front at position 0 to
// back at position 1, between the points set by LinearGradient. Extra stops are clamped into 0..1.
QBrush FillBrush(int64_t colour) {
  if (!(Out.mode & DrawingModeGradient)) return QBrush(Colour(colour));
  QLinearGradient gradient(Out.gradientFrom, Out.gradientTo);
  gradient.setColorAt(0.0, Colour(Out.front));
  gradient.setColorAt(1.0, Colour(Out.back));
  for (const auto& [position, stop] : Out.gradientStops) gradient.setColorAt(std::clamp(position, 0.0, 1.0), Colour(stop));
  return QBrush(gradient);
}

// A width of 0 with a cosmetic pen gives a one-pixel line whatever the transform.
QPen OnePixelPen(int64_t colour) {
  QPen pen(Colour(colour));
  pen.setWidth(0);
  pen.setCosmetic(true);
  return pen;
}

bool Outlined() { return (Out.mode & DrawingModeOutlined) != 0; }

bool InsideClip(int x, int y) { return !Out.clipped || Out.clip.contains(x, y); }

QFont CurrentFont() { return Out.font; }

// UseDirectPixelWrites can turn the direct span shortcut off, so every fill then goes through the
// painter.
bool DirectWritesAllowed = true;

// An opaque solid fill on one of our own 32-bit images, with the painter in its plain
// state, sets exactly the pixels that QPainter::fillRect would set. Such spans are
// written straight into the rows the painter draws into: a thick line stamps hundreds
// of small circles, and the painter's cost per call outweighs the few pixels of each.
bool DirectFillColour(const QPainter* p, const QColor& colour, QRgb* value) {
  // Only the painter this file began on an image qualifies, never the print job's. Any failed
  // condition returns false, and the caller falls back to fillRect.
  if (!DirectWritesAllowed || Out.kind == OutputPrinter || !Out.image || p != Out.painter.get()) return false;
  const QImage::Format format = Out.image->format();
  if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32 &&
      format != QImage::Format_ARGB32_Premultiplied)
    return false;
  if (colour.alpha() != 255 || Out.image->devicePixelRatio() != 1.0) return false;
  if (p->compositionMode() != QPainter::CompositionMode_SourceOver || p->opacity() != 1.0 ||
      !p->worldTransform().isIdentity())
    return false;
  *value = colour.rgb();
  return true;
}

// One row of pixels from x, width wide, limited to the image and the clip as the
// painter limits its fills.
void FillSpan(int x, int y, int width, QRgb value) {
  // The span is clamped the way fillRect would clamp it. For example, x = -3 with width 5 becomes
  // x 0..1, two pixels.
  QRect span = QRect(x, y, width, 1).intersected(Out.image->rect());
  if (Out.clipped) span = span.intersected(Out.clip);
  if (span.isEmpty()) return;
  // constScanLine: no detach, so these are the very rows the active painter fills
  auto* row = reinterpret_cast<QRgb*>(const_cast<uchar*>(Out.image->constScanLine(span.y())));
  // QRect::right() is inclusive, hence the +1.
  std::fill(row + span.left(), row + span.right() + 1, value);
}

QImage ToQImage(const RgbaImage& rgba) {
  // The stride is width*4 bytes, tightly packed. The QImage only wraps rgba.pixels, so the
  // conversion must happen before rgba goes away.
  QImage image(rgba.pixels.data(), rgba.width, rgba.height, rgba.width * 4, QImage::Format_RGBA8888);
  return image.convertToFormat(QImage::Format_ARGB32);  // a deep copy in our own format
}

RgbaImage ToRgba(const QImage& source) {
  QImage image = source.convertToFormat(QImage::Format_RGBA8888);
  RgbaImage rgba;
  rgba.width = image.width();
  rgba.height = image.height();
  rgba.pixels.resize(static_cast<size_t>(rgba.width) * static_cast<size_t>(rgba.height) * 4);
  // The copy goes row by row, so each row lands at offset y*width*4 in the packed buffer whatever
  // the QImage's bytes per line.
  for (int y = 0; y < rgba.height; ++y) {
    std::copy_n(image.constScanLine(y), static_cast<size_t>(rgba.width) * 4,
                rgba.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(rgba.width) * 4);
  }
  return rgba;
}

// A null picture fails with -1 before a number is taken. An output already drawing into this
// number keeps pointing at the same map entry, whose image is assigned over. Ending its painter
// first makes the next painting begin on the new pixels.
int StoreImage(int image, const QImage& picture) {
  if (picture.isNull()) return -1;
  int number = NewNumber(image);
  ReleaseDrawingTarget(false, number, false);
  Gui().images[number].image = picture;
  return number;
}

}  // namespace

// ---------------------------------------------------------------------------
// Handles of images and fonts

QImage* ImageOfHandle(int64_t handle) {
  int kind = 0;
  int number = -1;
  // Image handles resolve to a stored image and canvas-image handles to a canvas gadget's pixels;
  // any other handle gives nullptr. The pointer stays valid only until that image is erased or the
  // gadget is freed.
  if (!SplitHandle(handle, kind, number)) return nullptr;
  if (kind == HandleImage) {
    auto it = Gui().images.find(number);
    return it == Gui().images.end() ? nullptr : &it->second.image;
  }
  if (kind == HandleCanvasImage) {
    GadgetRecord* record = FindGadget(number);
    return record && record->kind == CanvasGadget ? &record->canvasImage : nullptr;
  }
  return nullptr;
}

const QFont* FontOfHandle(int64_t handle) {
  int kind = 0;
  int number = -1;
  // Unknown handles and handles of other kinds give nullptr. Callers then fall back to the
  // application font.
  if (!SplitHandle(handle, kind, number) || kind != HandleFont) return nullptr;
  auto it = Gui().fonts.find(number);
  return it == Gui().fonts.end() ? nullptr : &it->second.font;
}

QFont ResolveFont(const std::string& family, int size, int flags) {
  // the metric twins of the families the layouts were measured with
  QString name = ToQ(family);
  // Family names are compared without case. Any other family is passed to QFont unchanged.
  if (name.compare("Courier New", Qt::CaseInsensitive) == 0 || name.compare("Courier", Qt::CaseInsensitive) == 0) {
    name = "Liberation Mono";
  } else if (name.compare("Helvetica", Qt::CaseInsensitive) == 0 || name.compare("Arial", Qt::CaseInsensitive) == 0) {
    name = "Liberation Sans";
  } else if (name.compare("Times New Roman", Qt::CaseInsensitive) == 0 || name.compare("Times", Qt::CaseInsensitive) == 0) {
    name = "Liberation Serif";
  }
  QFont font(name);
  // Sizes are in pixels, and anything below 1 becomes 1.
  font.setPixelSize(std::max(size, 1));
  font.setBold((flags & FontBold) != 0);
  font.setItalic((flags & FontItalic) != 0);
  font.setHintingPreference(QFont::PreferFullHinting);  // whole-pixel advances
  return font;
}

// ---------------------------------------------------------------------------
// Fonts

int OpenFont(int font, const std::string& family, int size, int flags) {
  // Fails with -1 when platform start-up fails, before a number is taken.
  if (!InitPlatform()) return -1;
  int number = NewNumber(font);
  Gui().fonts[number].font = ResolveFont(family, size, flags);
  return number;
}

void DiscardFont(int font) { Gui().fonts.erase(font); }
bool FontExists(int font) { return Gui().fonts.count(font) != 0; }
// Returns 0 for a font number that does not exist. Image and gadget handles follow the same rule.
int64_t FontHandle(int font) { return FontExists(font) ? MakeHandle(HandleFont, font) : 0; }

// ---------------------------------------------------------------------------
// Images

int NewImage(int image, int width, int height, int depth, int64_t fill) {
  // Each side must be 1..PngMaxSide; anything else fails with -1 before a number is taken.
  if (width < 1 || height < 1 || width > PngMaxSide || height > PngMaxSide) return -1;
  // Depth 32 gives an alpha channel. Every other depth gives opaque RGB32.
  QImage picture(width, height, depth == 32 ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  if (picture.isNull()) return -1;
  // The fill is chosen in this order: ImageTransparent first, then RGBA values above 0xFFFFFF on
  // 32-bit images, then packed RGB. A negative fill gives white.
  if (fill == ImageTransparent) {
    picture.fill(Qt::transparent);
  } else if (depth == 32 && fill > 0xFFFFFF) {
    picture.fill(ColourFromRgba(fill));
  } else {
    picture.fill(ColourFromPacked(fill < 0 ? 0xFFFFFF : fill));
  }
  return StoreImage(image, picture);
}

int DuplicateImage(int source, int image) {
  auto it = Gui().images.find(source);
  if (it == Gui().images.end()) return -1;
  // copy() gives the new image its own pixels, so later drawing on either image leaves the other
  // alone.
  QImage copy = it->second.image.copy();
  return StoreImage(image, copy);
}

// Acts only when the current output is this very canvas or image. With gone set, the output ends
// without a recorded End or a widget update, unlike EndDrawing, and drawing calls then do nothing.
// Otherwise only the painter ends and the output stays.
void ReleaseDrawingTarget(bool canvas, int number, bool gone) {
  OutputKind kind = canvas ? OutputCanvas : OutputImage;
  if (Out.kind != kind || Out.number != number) return;
  if (gone) {
    if (Out.painter) Out.painter->end();
    Out.painter.reset();
    Out = DrawOutput{};
  } else {
    PixelImage();  // the painter starts again on the new pixels when needed
  }
}

void DiscardImage(int image) {
  // Releasing first keeps Out.image from pointing into an erased entry.
  ReleaseDrawingTarget(false, image, true);
  Gui().images.erase(image);
}

bool ImageExists(int image) { return Gui().images.count(image) != 0; }
int64_t ImageHandle(int image) { return ImageExists(image) ? MakeHandle(HandleImage, image) : 0; }

int GetImageWidth(int image) {
  auto it = Gui().images.find(image);
  return it == Gui().images.end() ? 0 : it->second.image.width();
}

int GetImageHeight(int image) {
  auto it = Gui().images.find(image);
  return it == Gui().images.end() ? 0 : it->second.image.height();
}

int GetImageDepth(int image) {
  auto it = Gui().images.find(image);
  if (it == Gui().images.end()) return 0;
  // Reports 24 for RGB32 images although they store 32 bits per pixel.
  return it->second.image.hasAlphaChannel() ? 32 : 24;
}

bool ScaleImage(int image, int width, int height) {
  auto it = Gui().images.find(image);
  if (it == Gui().images.end() || width < 1 || height < 1 || width > PngMaxSide || height > PngMaxSide) return false;
  // Assigning the scaled image replaces the pixels under a painter, so any painter on them ends
  // first.
  ReleaseDrawingTarget(false, image, false);
  it->second.image = it->second.image.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  return !it->second.image.isNull();
}

bool EnablePngCodec() { return true; }

int DecodeImageFromMemory(int image, const void* data, size_t size) {
  RgbaImage rgba;
  // Every decoded image goes through RgbaImage and is stored as ARGB32, so decoded images always
  // report depth 32.
  if (!data || !DecodePngMemory(data, size, rgba)) return -1;
  return StoreImage(image, ToQImage(rgba));
}

int LoadImageFile(int image, const std::string& path) {
  RgbaImage rgba;
  if (!DecodePngFile(path, rgba)) return -1;
  return StoreImage(image, ToQImage(rgba));
}

bool SaveImageFile(int image, const std::string& path, std::string* why) {
  auto it = Gui().images.find(image);
  if (it == Gui().images.end()) return false;
  // Ending the painter makes pending painting reach the pixels before they are saved.
  if (Out.kind == OutputImage && Out.number == image) PixelImage();  // finish pending painting
  return SavePngFile(path, ToRgba(it->second.image), why, UsersChoice);
}

int ImageFromHandle(int image, int64_t handle) {
  QImage* source = ImageOfHandle(handle);
  if (!source) return -1;
  // Copied, so the new image does not change when the canvas or source image behind the handle is
  // drawn on later.
  return StoreImage(image, source->copy());
}

bool SaveQImageAsPng(const QImage& image, const std::string& path) { return SavePngFile(path, ToRgba(image)); }

// ---------------------------------------------------------------------------
// Outputs

namespace {
void StartOutput(OutputKind kind, int number, QImage* image) {
  // Ends the previous output first, with its End record and canvas update. The new output starts
  // with black on white, no clip, no gradient stops and the application font.
  EndDrawing();
  Out = DrawOutput{};
  Out.kind = kind;
  Out.number = number;
  Out.image = image;
  Out.font = QApplication::font();
}
}  // namespace

bool BeginCanvasDrawing(int gadget) {
  GadgetRecord* record = FindGadget(gadget);
  if (!record || record->kind != CanvasGadget) return false;
  // Drawing goes into the gadget's canvasImage. The widget shows it when EndDrawing asks for a
  // repaint.
  StartOutput(OutputCanvas, gadget, &record->canvasImage);
  return true;
}

bool BeginImageDrawing(int image) {
  auto it = Gui().images.find(image);
  if (it == Gui().images.end()) return false;
  StartOutput(OutputImage, image, &it->second.image);
  return true;
}

bool BeginPrinterDrawing() {
  // Needs an active print job; no image backs this output, so pixel calls find nothing.
  if (!PrintJobPainter()) return false;
  StartOutput(OutputPrinter, -1, nullptr);
  return true;
}

bool BeginRecordingDrawing(int width, int height) {
  if (!InitPlatform() || width < 1 || height < 1) return false;
  // A fresh white image each time. Earlier recorded lines stay, and the Begin line is appended
  // after them.
  RecordingImage = QImage(width, height, QImage::Format_RGB32);
  RecordingImage.fill(Qt::white);
  StartOutput(OutputRecording, -1, &RecordingImage);
  Record("Begin %d %d", width, height);
  return true;
}

const std::vector<std::string>& RecordedDrawCalls() { return RecordedCalls; }
void ClearRecordedDrawCalls() { RecordedCalls.clear(); }

void EndDrawing() {
  if (Out.kind == OutputNone) return;
  // The End line is recorded before the reset, because Record checks Out.kind.
  Record("End");
  if (Out.painter) {
    Out.painter->end();
    Out.painter.reset();
  }
  // The print job's painter outlives this output, so its clip is dropped and does not carry over
  // to the next drawing on the page.
  if (Out.kind == OutputPrinter && PrintJobPainter()) PrintJobPainter()->setClipping(false);
  if (Out.kind == OutputCanvas) {
    GadgetRecord* record = FindGadget(Out.number);
    if (record) record->widget->update();
  }
  Out = DrawOutput{};
}

bool IsDrawing() { return Out.kind != OutputNone; }

int DrawingWidth() {
  // Image-backed outputs report the image size, printer output reports the page size, and no
  // output gives 0.
  if (Out.image) return Out.image->width();
  if (Out.kind == OutputPrinter) return PrintPageWidth();
  return 0;
}

int DrawingHeight() {
  if (Out.image) return Out.image->height();
  if (Out.kind == OutputPrinter) return PrintPageHeight();
  return 0;
}

void SetDrawingMode(int mode) {
  // The mode is a set of flags that replaces the previous set as a whole.
  Out.mode = mode;
  Record("Mode %d", mode);
}

void SetFrontColour(int64_t colour) {
  Out.front = colour;
  Record("Front %lld", static_cast<long long>(colour));
}

void SetBackColour(int64_t colour) {
  Out.back = colour;
  Record("Back %lld", static_cast<long long>(colour));
}

void LinearGradient(double x1, double y1, double x2, double y2) {
  Out.gradientFrom = QPointF(x1, y1);
  Out.gradientTo = QPointF(x2, y2);
  Record("Gradient %g %g %g %g", x1, y1, x2, y2);
}

// Stops are not recorded. They pile up until ResetGradientColours or the next output starts.
void AddGradientColour(double position, int64_t colour) { Out.gradientStops.emplace_back(position, colour); }
void ResetGradientColours() { Out.gradientStops.clear(); }

void SetDrawingFont(int64_t fontHandle) {
  const QFont* font = FontOfHandle(fontHandle);
  // An unknown handle falls back to the application font. For a font sized in points,
  // QFont::pixelSize reports -1, and -1 is what gets recorded.
  Out.font = font ? *font : QApplication::font();
  Record("Font %s %d", FromQ(Out.font.family()).c_str(), Out.font.pixelSize());
}

void ClipOutput(int x, int y, int width, int height) {
  Out.clipped = true;
  // Negative sizes become 0, an empty clip through which nothing is drawn. The record keeps the
  // raw values.
  Out.clip = QRect(x, y, std::max(width, 0), std::max(height, 0));
  Record("Clip %d %d %d %d", x, y, width, height);
  // Only a painter that already exists, or the printer's, is touched. A painter begun later takes
  // the clip from Painter, so none is started just for clipping.
  if (QPainter* p = Out.kind == OutputPrinter || Out.painter ? Painter() : nullptr) p->setClipRect(Out.clip);
}

void UnclipOutput() {
  Out.clipped = false;
  Record("Unclip");
  if (QPainter* p = Out.kind == OutputPrinter || Out.painter ? Painter() : nullptr) p->setClipping(false);
}

// ---------------------------------------------------------------------------
// Shapes

void DrawBox(int x, int y, int width, int height, int64_t colour) {
  // Recorded even when nothing is painted, for example with a zero size.
  Record("Box %d %d %d %d %lld", x, y, width, height, static_cast<long long>(Resolved(colour)));
  QPainter* p = Painter();
  if (!p || width == 0 || height == 0) return;
  QRect r = QRect(x, y, width, height).normalized();
  if (Outlined()) {
    p->setPen(OnePixelPen(colour));
    p->setBrush(Qt::NoBrush);
    // For example, width 10 outlines x..x+9, the same pixels a fill would cover.
    p->drawRect(r.adjusted(0, 0, -1, -1));  // an aliased outline covers w + 1 pixels
  } else {
    p->fillRect(r, FillBrush(colour));
  }
}

void DrawRoundBox(int x, int y, int width, int height, int radiusX, int radiusY, int64_t colour) {
  Record("RoundBox %d %d %d %d %d %d %lld", x, y, width, height, radiusX, radiusY,
         static_cast<long long>(Resolved(colour)));
  QPainter* p = Painter();
  if (!p || width == 0 || height == 0) return;
  QRectF r = QRectF(x, y, width, height).normalized();
  if (Outlined()) {
    p->setPen(OnePixelPen(colour));
    p->setBrush(Qt::NoBrush);
    p->drawRoundedRect(r.adjusted(0, 0, -1, -1), radiusX, radiusY);
  } else {
    // No pen, so the rounded fill does not reach a pixel further than the outlined shape.
    p->setPen(Qt::NoPen);
    p->setBrush(FillBrush(colour));
    p->drawRoundedRect(r, radiusX, radiusY);
  }
}

void DrawLine(int x1, int y1, int x2, int y2, int64_t colour) {
  Record("Line %d %d %d %d %lld", x1, y1, x2, y2, static_cast<long long>(Resolved(colour)));
  QPainter* p = Painter();
  if (!p) return;
  p->setPen(OnePixelPen(colour));
  p->drawLine(x1, y1, x2, y2);
  // Both end pixels are plotted as well as the line.
  p->drawPoint(x1, y1);
  p->drawPoint(x2, y2);
}

namespace {
// Half-width of an ellipse's row dy: the pixels whose centres lie inside the
// ellipse through the outermost pixels, -1 beyond it.
int EllipseHalf(int dy, int radiusX, int radiusY) {
  // Worked example for radius 2: dy 0 gives floor(2.5) = 2, dy 1 gives floor(2.5*sqrt(0.84)) = 2,
  // dy 2 gives floor(2.5*0.6) = 1, and dy 3 gives -1. The row widths are therefore 3, 5, 5, 5, 3.
  if (std::abs(dy) > radiusY) return -1;
  double t = dy / (radiusY + 0.5);
  return static_cast<int>(std::floor((radiusX + 0.5) * std::sqrt(std::max(0.0, 1.0 - t * t))));
}
}  // namespace

void UseDirectPixelWrites(bool direct) { DirectWritesAllowed = direct; }

void DrawEllipse(int x, int y, int radiusX, int radiusY, int64_t colour) {
  Record("Ellipse %d %d %d %d %lld", x, y, radiusX, radiusY, static_cast<long long>(Resolved(colour)));
  QPainter* p = Painter();
  if (!p) return;
  // Negative radii are used by their size. A radius of 0 gives h = 0, a single pixel.
  radiusX = std::abs(radiusX);
  radiusY = std::abs(radiusY);
  // row by row, so the pixels are exact and an outline is closed for fills
  QBrush brush = Outlined() ? QBrush(Colour(colour)) : FillBrush(colour);
  QRgb direct = 0;
  // Decided once per call, so every span of the ellipse takes the same path.
  const bool straight = brush.style() == Qt::SolidPattern && DirectFillColour(p, brush.color(), &direct);
  const auto fill = [&](int left, int row, int width) {
    if (straight)
      FillSpan(left, row, width, direct);
    else
      p->fillRect(QRect(left, row, width, 1), brush);
  };
  for (int dy = -radiusY; dy <= radiusY; ++dy) {
    int h = EllipseHalf(dy, radiusX, radiusY);
    if (h < 0) continue;
    if (!Outlined()) {
      fill(x - h, y + dy, 2 * h + 1);
      continue;
    }
    int neighbour = std::min(EllipseHalf(dy - 1, radiusX, radiusY), EllipseHalf(dy + 1, radiusX, radiusY));
    // For radius 2: at dy 0 both neighbours are 2, so from = 2 and only x±2 are set. At dy -1 the
    // neighbours are 1 and 2, so from = 2. At dy -2 a neighbour is -1, so from = 0 and the whole
    // row x-1..x+1 is set, with the centre written twice.
    int from = neighbour < h ? neighbour + 1 : h;  // the ring: pixels the next rows do not cover
    fill(x + from, y + dy, h - from + 1);
    fill(x - h, y + dy, h - from + 1);
  }
}

void DrawCircle(int x, int y, int radius, int64_t colour) {
  Record("Circle %d %d %d %lld", x, y, radius, static_cast<long long>(Resolved(colour)));
  OutputKind saved = Out.kind;
  // Record skips every kind but recording. Painter looks at Out.image, not the kind, so the circle
  // is still drawn into the recording image.
  if (saved == OutputRecording) Out.kind = OutputImage;  // one log line, not two
  DrawEllipse(x, y, radius, radius, colour);
  Out.kind = saved;
}

void PlotPixel(int x, int y, int64_t colour) {
  Record("Plot %d %d %lld", x, y, static_cast<long long>(Resolved(colour)));
  // The clip is checked here because this path may write to the image without a painter.
  if (!InsideClip(x, y)) return;
  int64_t c = Resolved(colour);
  bool allChannels = (Out.mode & DrawingModeAllChannels) != 0;
  // Printer output, or a painter already at work without all-channels mode, takes the painter
  // path. Otherwise any painter ends and setPixel writes the pixel. In all-channels mode a painter
  // is therefore ended on every plot.
  if (Out.kind == OutputPrinter || (Out.painter && !allChannels)) {
    // a painter at work takes the pixel itself (ending it for every pixel is
    // slow); a pixel with its own alpha goes straight in, exactly
    QPainter* p = Painter();
    if (!p) return;
    if (Out.image && !Out.image->rect().contains(x, y)) return;
    // Built from RGB only, so the alpha byte never reaches this path, even in alpha-blend mode.
    const QColor pixel(RedPart(c), GreenPart(c), BluePart(c));
    QRgb direct = 0;
    if (DirectFillColour(p, pixel, &direct))
      FillSpan(x, y, 1, direct);
    else
      p->fillRect(QRect(x, y, 1, 1), pixel);
    return;
  }
  QImage* image = PixelImage();
  if (!image || !image->rect().contains(x, y)) return;
  // All-channels mode writes the alpha byte as well; otherwise the pixel is opaque.
  image->setPixel(x, y, allChannels ? qRgba(RedPart(c), GreenPart(c), BluePart(c), AlphaPart(c))
                                    : qRgb(RedPart(c), GreenPart(c), BluePart(c)));
}

int64_t ReadPixel(int x, int y) {
  // Printer pages cannot be read back, so every point reads as white.
  if (Out.kind == OutputPrinter) return 0xFFFFFF;
  // the raster painter draws straight into the pixels, so reading needs no pause
  QImage* image = Out.image;
  if (!image || !image->rect().contains(x, y)) return 0;
  QRgb value = image->pixel(x, y);
  // Packed as R + G*256 + B*65536, so pure blue reads 16711680. All-channels mode adds alpha in
  // bits 24..31, and points outside the image read 0.
  int64_t packed = qRed(value) + qGreen(value) * 256 + qBlue(value) * 65536;
  if (Out.mode & DrawingModeAllChannels) packed += int64_t{qAlpha(value)} << 24;
  return packed;
}

void FloodFill(int x, int y, int64_t boundary, int64_t colour) {
  Record("Fill %d %d %lld %lld", x, y, static_cast<long long>(boundary), static_cast<long long>(Resolved(colour)));
  QImage* image = PixelImage();
  if (!image) return;
  QRect area = image->rect();
  if (Out.clipped) area = area.intersected(Out.clip);
  if (!area.contains(x, y)) return;
  // Alpha is masked off, so only RGB decides the region.
  auto rgbAt = [&](int px, int py) { return image->pixel(px, py) & 0xFFFFFF; };
  QRgb start = rgbAt(x, y);
  QRgb edge = boundary < 0 ? 0 : (qRgb(RedPart(boundary), GreenPart(boundary), BluePart(boundary)) & 0xFFFFFF);
  int64_t c = Resolved(colour);
  QRgb fill = qRgb(RedPart(c), GreenPart(c), BluePart(c));
  // boundary -1: the region of the start colour; otherwise everything up to the boundary colour
  auto fillable = [&](int px, int py) {
    QRgb v = rgbAt(px, py);
    return boundary < 0 ? v == start : v != edge;
  };
  // A start pixel that is already the boundary colour fills nothing.
  if (!fillable(x, y)) return;
  // One byte per image pixel marks what is filled. Without it, filling a region with its own start
  // colour would find the same pixels fillable again and never end.
  std::vector<uint8_t> done(static_cast<size_t>(image->width()) * static_cast<size_t>(image->height()), 0);
  auto index = [&](int px, int py) { return static_cast<size_t>(py) * static_cast<size_t>(image->width()) + static_cast<size_t>(px); };
  std::vector<QPoint> stack{QPoint(x, y)};
  while (!stack.empty()) {
    // A scanline fill. Each seed grows to the widest fillable run in its row inside the clip, the
    // run is painted, and one seed is pushed for each open run in the rows above and below.
    QPoint seed = stack.back();
    stack.pop_back();
    int sy = seed.y();
    if (done[index(seed.x(), sy)] || !fillable(seed.x(), sy)) continue;
    int left = seed.x();
    while (left - 1 >= area.left() && !done[index(left - 1, sy)] && fillable(left - 1, sy)) --left;
    int right = seed.x();
    while (right + 1 <= area.right() && !done[index(right + 1, sy)] && fillable(right + 1, sy)) ++right;
    for (int px = left; px <= right; ++px) {
      image->setPixel(px, sy, fill);
      done[index(px, sy)] = 1;
    }
    for (int ny : {sy - 1, sy + 1}) {
      if (ny < area.top() || ny > area.bottom()) continue;
      bool inRun = false;
      for (int px = left; px <= right; ++px) {
        bool open = !done[index(px, ny)] && fillable(px, ny);
        if (open && !inRun) stack.emplace_back(px, ny);
        inRun = open;
      }
    }
  }
}

// ---------------------------------------------------------------------------
// Text

int TextWidth(const std::string& text) {
  // Counts UTF-16 units when recording. Otherwise the current font's metrics are used, and the
  // painter's font is never asked.
  if (Out.kind == OutputRecording) return RecordedCharWidth * static_cast<int>(ToQ(text).size());
  QFontMetrics metrics(CurrentFont());
  return metrics.horizontalAdvance(ToQ(text));
}

int TextHeight(const std::string& text) {
  (void)text;
  // The text is ignored; the height is one line of the font.
  if (Out.kind == OutputRecording) return RecordedTextHeight;
  QFontMetrics metrics(CurrentFont());
  return metrics.height();
}

int DrawTextAt(int x, int y, const std::string& text, int64_t colour, int64_t background) {
  int width = TextWidth(text);
  int height = TextHeight(text);
  Record("Text %d %d \"%s\" %lld %lld", x, y, Printable(text).c_str(), static_cast<long long>(Resolved(colour)),
         static_cast<long long>(background < 0 ? Out.back : background));
  QPainter* p = Painter();
  // Returns the x just past the text, so calls can be chained, even when there is no painter.
  if (!p) return x + width;
  if (!(Out.mode & DrawingModeTransparent)) {
    // Unless transparent mode is on, the text box is filled first with the background, or the back
    // colour when that is negative. The fill is packed RGB without alpha.
    p->fillRect(QRect(x, y, width, height), ColourFromPacked(background < 0 ? Out.back : background));
  }
  p->setFont(CurrentFont());
  p->setPen(Colour(colour));
  QFontMetrics metrics(CurrentFont());
  // Baseline at y + ascent, so y is the top of the text.
  p->drawText(x, y + metrics.ascent(), ToQ(text));
  return x + width;
}

void DrawRotatedText(int x, int y, const std::string& text, double angle, int64_t colour) {
  Record("RotatedText %d %d \"%s\" %g %lld", x, y, Printable(text).c_str(), angle,
         static_cast<long long>(Resolved(colour)));
  QPainter* p = Painter();
  if (!p) return;
  // save and restore keep the rotation from outlasting this call. DirectFillColour refuses any
  // painter whose transform is not the identity.
  p->save();
  p->translate(x, y);
  p->rotate(-angle);  // counter-clockwise on screen, since y grows downwards
  p->setFont(CurrentFont());
  p->setPen(Colour(colour));
  QFontMetrics metrics(CurrentFont());
  p->drawText(0, metrics.ascent(), ToQ(text));
  p->restore();
}

// ---------------------------------------------------------------------------
// Images on the output

namespace {
void PaintImage(int64_t handle, int x, int y, int width, int height, double opacity, bool replace) {
  QImage* source = ImageOfHandle(handle);
  QPainter* p = Painter();
  if (!source || !p) return;
  QImage copy;
  const QImage* picture = source;
  // When the image being drawn is the output's own pixels, a copy is drawn instead, because the
  // painter writes into those pixels while reading them.
  if (source == Out.image) {
    copy = source->copy();  // drawing an image onto itself
    picture = &copy;
  }
  // A negative width or height means the image's own size.
  int w = width < 0 ? picture->width() : width;
  int h = height < 0 ? picture->height() : height;
  p->save();
  p->setOpacity(opacity);
  // Source composition replaces the target pixels, alpha included, instead of blending over them.
  if (replace) p->setCompositionMode(QPainter::CompositionMode_Source);
  if (w != picture->width() || h != picture->height()) p->setRenderHint(QPainter::SmoothPixmapTransform, true);
  p->drawImage(QRect(x, y, w, h), *picture);
  // Restoring resets opacity and composition, which DirectFillColour checks later.
  p->restore();
}
}  // namespace

void DrawImageAt(int64_t handle, int x, int y, int width, int height) {
  Record("Image %lld %d %d %d %d", static_cast<long long>(handle), x, y, width, height);
  PaintImage(handle, x, y, width, height, 1.0, (Out.mode & DrawingModeAllChannels) != 0);
}

void BlendImageAt(int64_t handle, int x, int y, int alpha, int width, int height) {
  Record("BlendImage %lld %d %d %d %d %d", static_cast<long long>(handle), x, y, alpha, width, height);
  // Alpha 0..255 becomes opacity; 128 gives about 0.502, and values outside 0..255 are clamped.
  PaintImage(handle, x, y, width, height, std::clamp(alpha, 0, 255) / 255.0, false);
}

// ---------------------------------------------------------------------------
// Colours

int64_t MakeRgb(int red, int green, int blue) {
  // Each channel keeps only its low 8 bits. MakeRgb(1, 2, 3) is 1 + 512 + 196608 = 197121, and 256
  // becomes 0.
  return int64_t{red & 255} + int64_t{green & 255} * 256 + int64_t{blue & 255} * 65536;
}

int64_t MakeRgba(int red, int green, int blue, int alpha) {
  // Alpha goes into bits 24..31. Alpha 0 gives the same value as MakeRgb, which Colour then reads
  // as plain RGB.
  return MakeRgb(red, green, blue) + (int64_t{alpha & 255} << 24);
}

int RedPart(int64_t colour) { return static_cast<int>(colour & 255); }
int GreenPart(int64_t colour) { return static_cast<int>((colour >> 8) & 255); }
int BluePart(int64_t colour) { return static_cast<int>((colour >> 16) & 255); }
int AlphaPart(int64_t colour) { return static_cast<int>((colour >> 24) & 255); }
