// Print jobs over QPrinter: pages, raster drawing in printer pixels and vector
// drawing in inches. Inches are converted to printer pixels coordinate by
// coordinate; the painter is never scaled, which would scale fonts and pens.
//
// Every print of the program starts here, so a job that cannot start or that the
// printer ends with an error is reported here, naming the printer or the PDF file.
// Pictures go to the page without lossy compression: the PDF a job makes holds
// them as they were drawn, not as JPEG.
//
// A PDF file is never written by the printer itself: the printer writes into a file
// in memory, and only a job that ended without error and made a whole PDF goes into
// the target, through the temporary file and rename of every other save. So a full
// disk, a failed job or a kill leaves the old file as it was, a file the program
// would not save over (read-only, a FIFO, a device) is refused before the job
// starts, and a write that fails says why.
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPrinter>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/base/files.h"
#include "platform/base/message.h"
#include "platform/qt/gui_internal.h"
#include "platform/qt/gui_testing.h"

namespace {

constexpr int ErrorIconFlag = 8;
const char* const PrintErrorTitle = "Print Error";

struct PrintState {
  std::unique_ptr<QPrinter> printer;
  std::string pdfPath;
  double pdfMargin = 0.0;
  // while a job goes to a PDF file: the file and the memory file the printer writes into
  std::string pdfTarget;
  int pdfStage = -1;
  std::unique_ptr<QPainter> painter;
  bool vector = false;
  QPointF pen;  // inches
  QPainterPath path;  // printer pixels
  QColor colour = Qt::black;
  QFont font;
};

PrintState& Print() {
  static PrintState state;
  return state;
}

double Dpi() { return Print().printer ? Print().printer->resolution() : 72.0; }
double Px(double inches) { return inches * Dpi(); }

QPainter* VectorPainter() { return Print().vector ? Print().painter.get() : nullptr; }

// What a job went to: "the PDF file <path>", "the printer "<name>"".
std::string PrintTarget(const QPrinter& printer) {
  if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
    return "the PDF file " + FromQ(printer.outputFileName());
  return "the printer \"" + FromQ(printer.printerName()) + "\"";
}

// The message of a PDF file that cannot be written, with the system's reason.
std::string PdfStartFailure(const std::string& file, const std::string& why) {
  return "The print job could not start: the PDF file cannot be written:\r" + file + (why.empty() ? "" : "\r" + why);
}

// Why a job could not start on printer, for the user.
std::string PrintStartFailure(const QPrinter& printer) {
  const std::string file = FromQ(printer.outputFileName());
  if (printer.outputFormat() == QPrinter::PdfFormat && !file.empty())
    return PdfStartFailure(file, WriteBlockedReason(file, UsersChoice));
  if (printer.printerName().isEmpty()) return "The print job could not start: no printer is available.";
  return "The print job could not start on " + PrintTarget(printer) + ".\rThe printer or the print system refused it.";
}

bool GoesToPdfFile(const QPrinter& printer) {
  return printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty();
}

// A file in memory, never on the disk the PDF goes to; -1 when none can be made. Where
// the system has no memory files, an unnamed file in the temporary folder. Neither is
// handed on to a program the job starts (a print command, a helper of the dialog).
int NewMemoryFile() {
  const int fd = ::memfd_create("tolv-print", MFD_CLOEXEC);
  if (fd >= 0) return fd;
  std::string name = TempFolder() + "tolv-print-XXXXXX";
  const int temp = ::mkostemp(name.data(), O_CLOEXEC);
  if (temp >= 0) ::unlink(name.c_str());
  return temp;
}

// The whole content of an open file.
std::string MemoryFileBytes(int fd) {
  std::string bytes;
  char buffer[65536];
  for (off_t at = 0;;) {
    const ssize_t n = ::pread(fd, buffer, sizeof buffer, at);
    if (n <= 0) break;
    bytes.append(buffer, static_cast<size_t>(n));
    at += n;
  }
  return bytes;
}

// True when pdf is a whole PDF as the printer writes one: the header, and at the end
// a trailer whose cross-reference offset leads to the cross-reference table (an offset
// the printer counted as it wrote, so a lost or cut write shows).
bool WholePdf(const std::string& pdf) {
  if (pdf.compare(0, 5, "%PDF-") != 0) return false;
  const size_t eof = pdf.rfind("%%EOF");
  if (eof == std::string::npos || pdf.find_first_not_of(" \r\n", eof + 5) != std::string::npos) return false;
  const size_t start = pdf.rfind("startxref", eof);
  if (start == std::string::npos) return false;
  const long long offset = std::strtoll(pdf.c_str() + start + 9, nullptr, 10);
  return offset > 0 && static_cast<size_t>(offset) < start && pdf.compare(static_cast<size_t>(offset), 4, "xref") == 0;
}

// Points a job for a PDF file at a memory file, once nothing is seen to stand in the way
// of writing the file. False (after saying why) when the file cannot be written. Nothing
// is made in the file's folder until the job has ended: a temporary held open through a
// long job would age there, and another copy of the program could take it for one a
// killed write left behind.
bool StagePdf(QPrinter& printer) {
  PrintState& state = Print();
  const std::string target = FromQ(printer.outputFileName());
  std::string why = WriteBlockedReason(target, UsersChoice);
  if (!why.empty()) {
    ShowMessageBox(PrintErrorTitle, PdfStartFailure(target, why), ErrorIconFlag);
    return false;
  }
  const int stage = NewMemoryFile();
  if (stage < 0) {
    why = std::string("No room for the print job in memory: ") + std::strerror(errno);
    ShowMessageBox(PrintErrorTitle, PdfStartFailure(target, why), ErrorIconFlag);
    return false;
  }
  state.pdfTarget = target;
  state.pdfStage = stage;
  printer.setOutputFileName(ToQ("/proc/self/fd/" + std::to_string(stage)));
  return true;
}

// Gives the printer its PDF file back and drops the staged job; the target stays as it was.
void UnstagePdf() {
  PrintState& state = Print();
  if (state.pdfStage < 0) return;
  ThePrinter()->setOutputFileName(ToQ(state.pdfTarget));
  ::close(state.pdfStage);
  state.pdfStage = -1;
}

// Puts a finished job's PDF in place of the target, or says why not.
void FinishPdf(bool jobFailed) {
  PrintState& state = Print();
  const std::string target = state.pdfTarget;
  const std::string pdf = MemoryFileBytes(state.pdfStage);
  UnstagePdf();
  if (jobFailed || !WholePdf(pdf)) {
    const std::string what = jobFailed ? " failed." : " made an incomplete PDF.";
    ShowMessageBox(PrintErrorTitle, "The print job on the PDF file " + target + what + "\rThe file was not written.",
                   ErrorIconFlag);
    return;
  }
  std::string why;
  if (!WriteFileBytes(target, pdf, &why, UsersChoice))
    ShowMessageBox(PrintErrorTitle, "The PDF file could not be written:\r" + target + "\r" + why, ErrorIconFlag);
}

}  // namespace

QPrinter* ThePrinter() {
  PrintState& state = Print();
  if (!state.printer) {
    state.printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (!state.pdfPath.empty()) {
      state.printer->setOutputFormat(QPrinter::PdfFormat);
      state.printer->setOutputFileName(ToQ(state.pdfPath));
      state.printer->setPageSize(QPageSize(QPageSize::Letter));
      double m = state.pdfMargin;
      state.printer->setPageMargins(QMarginsF(m, m, m, m), QPageLayout::Inch);
    }
  }
  return state.printer.get();
}

bool PrinterGoesToPdf() { return !Print().pdfPath.empty(); }

QPainter* PrintJobPainter() { return Print().painter.get(); }

void SetPrinterPdfOutput(const std::string& path, double marginInches) {
  EndPrintJob();
  Print().printer.reset();
  Print().pdfPath = path;
  Print().pdfMargin = marginInches < 0 ? 0 : marginInches;
}

bool BeginPrintJob(const std::string& name) {
  if (!InitPlatform()) return false;
  EndPrintJob();
  QPrinter* printer = ThePrinter();
  printer->setDocName(ToQ(name));
  if (GoesToPdfFile(*printer) && !StagePdf(*printer)) return false;
  auto painter = std::make_unique<QPainter>();
  if (!painter->begin(printer)) {
    UnstagePdf();
    ShowMessageBox(PrintErrorTitle, PrintStartFailure(*printer), ErrorIconFlag);
    return false;
  }
  // pictures keep every pixel: a JPEG blurs the lines and small text of cards and labels
  painter->setRenderHint(QPainter::LosslessImageRendering, true);
  Print().painter = std::move(painter);
  return true;
}

bool NewPrintPage() {
  if (!Print().painter) return false;
  return ThePrinter()->newPage();
}

void EndPrintJob() {
  PrintState& state = Print();
  state.vector = false;
  if (state.painter) {
    const bool ended = state.painter->end();
    state.painter.reset();
    const bool failed = !ended || ThePrinter()->printerState() == QPrinter::Error ||
                        ThePrinter()->printerState() == QPrinter::Aborted;
    if (state.pdfStage >= 0) {
      FinishPdf(failed);
    } else if (failed) {
      ShowMessageBox(PrintErrorTitle, "The print job on " + PrintTarget(*ThePrinter()) + " failed.", ErrorIconFlag);
    }
  }
}

int PrintPageWidth() {
  if (!InitPlatform()) return 0;
  return ThePrinter()->pageLayout().paintRectPixels(ThePrinter()->resolution()).width();
}

int PrintPageHeight() {
  if (!InitPlatform()) return 0;
  return ThePrinter()->pageLayout().paintRectPixels(ThePrinter()->resolution()).height();
}

bool BeginPrinterVectorDrawing() {
  PrintState& state = Print();
  if (!state.painter) return false;
  state.vector = true;
  state.pen = QPointF(0, 0);
  state.path = QPainterPath();
  state.colour = Qt::black;
  state.font = ResolveFont("Helvetica", 12, 0);
  state.font.setPointSizeF(10.0);
  state.painter->setRenderHint(QPainter::Antialiasing, true);
  return true;
}

void EndVectorDrawing() {
  Print().vector = false;
  Print().path = QPainterPath();
}

double VectorPageWidth() { return PrintPageWidth() / Dpi(); }
double VectorPageHeight() { return PrintPageHeight() / Dpi(); }

void MovePathTo(double x, double y) {
  Print().pen = QPointF(x, y);
  Print().path.moveTo(Px(x), Px(y));
}

void AddPathLine(double x, double y) {
  Print().pen = QPointF(x, y);
  Print().path.lineTo(Px(x), Px(y));
}

void AddPathRect(double x, double y, double width, double height) {
  Print().path.addRect(QRectF(Px(x), Px(y), Px(width), Px(height)));
}

void AddPathCircle(double x, double y, double radius) {
  Print().path.addEllipse(QPointF(Px(x), Px(y)), Px(radius), Px(radius));
}

void SetVectorColour(int64_t rgba) {
  QColor colour = ColourFromRgba(rgba);
  if (colour.alpha() == 0) colour.setAlpha(255);
  Print().colour = colour;
}

void StrokeCurrentPath(double width) {
  QPainter* p = VectorPainter();
  if (!p) return;
  QPen pen(Print().colour);
  pen.setWidthF(Px(width));
  p->strokePath(Print().path, pen);
  Print().path = QPainterPath();
}

void FillCurrentPath() {
  QPainter* p = VectorPainter();
  if (!p) return;
  p->fillPath(Print().path, Print().colour);
  Print().path = QPainterPath();
}

void SetVectorFont(int64_t fontHandle, double size) {
  const QFont* font = FontOfHandle(fontHandle);
  QFont chosen = font ? *font : ResolveFont("Helvetica", 12, 0);
  chosen.setPointSizeF(size > 0 ? size * 72.0 : 10.0);  // the printer turns points into its pixels
  Print().font = chosen;
}

void DrawVectorString(const std::string& text) {
  QPainter* p = VectorPainter();
  if (!p) return;
  QFontMetricsF metrics(Print().font, ThePrinter());
  QString q = ToQ(text);
  p->setFont(Print().font);
  p->setPen(Print().colour);
  QPointF at(Px(Print().pen.x()), Px(Print().pen.y()) + metrics.ascent());
  p->drawText(at, q);
  Print().pen.rx() += metrics.horizontalAdvance(q) / Dpi();
  Print().path.moveTo(Px(Print().pen.x()), Px(Print().pen.y()));
}

double MeasureVectorText(const std::string& text) {
  QFontMetricsF metrics(Print().font, ThePrinter());
  return metrics.horizontalAdvance(ToQ(text)) / Dpi();
}

double VectorTextHeight() {
  QFontMetricsF metrics(Print().font, ThePrinter());
  return metrics.height() / Dpi();
}

void DrawVectorPicture(int64_t handle, double width, double height, int alpha) {
  QPainter* p = VectorPainter();
  QImage* image = ImageOfHandle(handle);
  if (!p || !image) return;
  p->save();
  p->setOpacity(std::clamp(alpha, 0, 255) / 255.0);
  p->setRenderHint(QPainter::SmoothPixmapTransform, true);
  p->drawImage(QRectF(Px(Print().pen.x()), Px(Print().pen.y()), Px(width), Px(height)), *image);
  p->restore();
}
