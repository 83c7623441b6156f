// Printing in inches into a PDF file, read back with poppler's tools.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPushButton>
#include <QTimer>

#include "platform/base/files.h"
#include "platform/base/png.h"
#include "tests/installed_tool.h"
#include "tests/pdf_pictures.h"
#include "tests/platform/gui/gui_fixture.h"
#include "tests/platform/file_size_limit.h"
#include "tests/platform/hang_guard.h"
#include "tests/platform/scratch.h"

namespace {

// While set, the system seems to have no memory files (memfd_create below fails).
bool NoMemoryFiles = false;

}  // namespace

// Stands in for the system's memfd_create in this test program, failing while
// NoMemoryFiles is set as on a system without memory files.
extern "C" int memfd_create(const char* name, unsigned int flags) noexcept {
  if (NoMemoryFiles) {
    errno = ENOSYS;
    return -1;
  }
  return static_cast<int>(::syscall(SYS_memfd_create, name, flags));
}

namespace {

std::string ReadText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteText(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

// The box pdftotext -bbox gives a word: <word xMin=".." yMin=".." xMax=".." yMax="..">word</word>
bool WordBox(const std::string& html, const std::string& word, double& xMin, double& yMin, double& xMax, double& yMax) {
  size_t end = html.find(">" + word + "</word>");
  if (end == std::string::npos) return false;
  size_t start = html.rfind("<word ", end);
  if (start == std::string::npos) return false;
  std::string tag = html.substr(start, end - start);
  return std::sscanf(tag.c_str(), "<word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\"", &xMin, &yMin, &xMax,
                     &yMax) == 4;
}

struct Shown {
  std::string title;
  std::string text;
  int flags;
};
std::vector<Shown> ShownMessages;

int RecordMessage(const std::string& title, const std::string& text, int flags) {
  ShownMessages.push_back({title, text, flags});
  return AnswerOk;
}

class PrintTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    ShownMessages.clear();
    SetMessageBoxHook(RecordMessage);
  }
  void TearDown() override {
    SetMessageBoxHook(nullptr);
    SetPrinterPdfOutput("");
    GuiTest::TearDown();
  }
};

TEST_F(PrintTest, TextAndRectangleLandWhereTheInchesSay) {
  ASSERT_TRUE(ToolInstalled("pdftotext", "poppler-utils"));
  ASSERT_TRUE(ToolInstalled("pdftoppm", "poppler-utils"));
  std::string pdf = TempPath("print.pdf");
  SetPrinterPdfOutput(pdf);
  ASSERT_TRUE(ShowPrintDialog());  // no dialog while printing into a file
  ASSERT_TRUE(BeginPrintJob("Image"));
  ASSERT_TRUE(BeginPrinterVectorDrawing());
  EXPECT_NEAR(VectorPageWidth(), 8.5, 0.01);  // Letter, no margins
  EXPECT_NEAR(VectorPageHeight(), 11.0, 0.01);
  OpenFont(1, "Courier New", 10);
  SetVectorFont(FontHandle(1), 0.25);
  SetVectorColour(MakeRgba(0, 0, 0, 255));
  MovePathTo(1.0, 2.0);
  DrawVectorString("TOLVPRINT");
  EXPECT_NEAR(MeasureVectorText("0123456789"), 10 * 0.25 * 0.6, 0.02);  // Liberation Mono: 0.6 em
  MovePathTo(3.0, 4.0);
  AddPathRect(3.0, 4.0, 2.0, 1.0);
  StrokeCurrentPath(0.02);
  ASSERT_EQ(NewImage(9, 10, 10, 24, 0x0000FF), 9);  // a red picture, one inch square
  MovePathTo(1.0, 6.0);
  DrawVectorPicture(ImageHandle(9), 1.0, 1.0);
  EndVectorDrawing();
  ASSERT_TRUE(NewPrintPage());
  ASSERT_TRUE(BeginPrinterVectorDrawing());
  MovePathTo(0.5, 0.5);
  DrawVectorString("PAGETWO");
  EndVectorDrawing();
  EndPrintJob();

  std::string html = TempPath("print.html");
  ASSERT_EQ(std::system(("pdftotext -bbox '" + pdf + "' '" + html + "'").c_str()), 0);
  std::string text = ReadText(html);
  double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  ASSERT_TRUE(WordBox(text, "TOLVPRINT", xMin, yMin, xMax, yMax)) << text;
  EXPECT_NEAR(xMin, 72.0, 2.0);   // 1 inch from the left, in points
  EXPECT_NEAR(yMin, 144.0, 4.0);  // 2 inches from the top
  EXPECT_NEAR(xMax - xMin, 9 * 0.25 * 0.6 * 72, 3.0);
  EXPECT_GT(yMax, yMin);
  EXPECT_NE(text.find(">PAGETWO</word>"), std::string::npos);
  size_t pages = 0;
  for (size_t at = text.find("<page "); at != std::string::npos; at = text.find("<page ", at + 1)) ++pages;
  EXPECT_EQ(pages, 2u);

  // the rectangle, rendered at 72 dpi: one pixel per point
  std::string stem = TempPath("print_page");
  ASSERT_EQ(std::system(("pdftoppm -r 72 -png -f 1 -l 1 -singlefile '" + pdf + "' '" + stem + "'").c_str()), 0);
  RgbaImage page;
  ASSERT_TRUE(DecodePngFile(stem + ".png", page));
  EXPECT_EQ(page.width, 612);
  auto dark = [&](int x, int y) { return page.pixels[(static_cast<size_t>(y) * page.width + x) * 4] < 128; };
  EXPECT_TRUE(dark(288, 288));   // top edge at 4 in
  EXPECT_TRUE(dark(288, 360));   // bottom edge at 5 in
  EXPECT_TRUE(dark(216, 324));   // left edge at 3 in
  EXPECT_TRUE(dark(360, 324));   // right edge at 5 in
  EXPECT_FALSE(dark(288, 324));  // inside
  EXPECT_FALSE(dark(288, 280));  // outside
  auto red = [&](int x, int y) {
    const uint8_t* p = &page.pixels[(static_cast<size_t>(y) * page.width + x) * 4];
    return p[0] > 200 && p[1] < 60 && p[2] < 60;
  };
  EXPECT_TRUE(red(74, 434));    // the picture from (1, 6) in to (2, 7) in
  EXPECT_TRUE(red(142, 502));
  EXPECT_FALSE(red(70, 430));
  EXPECT_FALSE(red(146, 506));
  std::remove(pdf.c_str());
  std::remove(html.c_str());
  std::remove((stem + ".png").c_str());
}

// A job that cannot start says so, naming the PDF file and the system's reason, and
// leaves nothing to draw on. What the program would not save over is refused before
// anything opens it: a read-only file stays as it was, a FIFO is never waited on.
TEST_F(PrintTest, AJobThatCannotStartSaysWhy) {
  const std::string folder = TempPath("targets/");
  std::filesystem::create_directories(folder + "taken.pdf");
  WriteText(folder + "kept.pdf", "the old PDF");
  ::chmod((folder + "kept.pdf").c_str(), 0444);
  ASSERT_TRUE(MakeFifo(folder + "pipe.pdf"));
  std::filesystem::create_symlink("/dev/null", folder + "null.pdf");
  const struct {
    std::string pdf;
    std::string reason;
  } cases[] = {
      {folder + "no such folder/out.pdf", "Its folder: No such file or directory"},
      {folder + "taken.pdf", "Is a directory"},
      {folder + "kept.pdf", "Permission denied"},
      {folder + "pipe.pdf", "Is a FIFO (named pipe), not a file"},
      {folder + "null.pdf", "A link to /dev/null: Is a device, not a file"},
  };
  for (const auto& c : cases) {
    ShownMessages.clear();
    SetPrinterPdfOutput(c.pdf);
    HangGuard guard({folder + "pipe.pdf"}, FifoWait::Writing);
    EXPECT_FALSE(BeginPrintJob("Image")) << c.pdf;
    EXPECT_FALSE(guard.Finish()) << c.pdf << ": the job waited on the FIFO";
    ASSERT_EQ(ShownMessages.size(), 1u) << c.pdf;
    EXPECT_EQ(ShownMessages[0].title, "Print Error");
    EXPECT_EQ(ShownMessages[0].text,
              "The print job could not start: the PDF file cannot be written:\r" + c.pdf + "\r" + c.reason);
    EXPECT_EQ(ShownMessages[0].flags & 8, 8);
    EXPECT_FALSE(BeginPrinterVectorDrawing());
    EXPECT_FALSE(NewPrintPage());
    EndPrintJob();
    EXPECT_EQ(ShownMessages.size(), 1u);  // ending a job that never began says nothing more
  }
  EXPECT_FALSE(std::filesystem::exists(folder + "no such folder"));
  EXPECT_EQ(ReadText(folder + "kept.pdf"), "the old PDF");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 4);  // no temporary left
  std::filesystem::remove_all(folder);
}

// Draws a word on the page of the job in progress.
void DrawAWord() {
  ASSERT_TRUE(BeginPrinterVectorDrawing());
  OpenFont(1, "Courier New", 10);
  SetVectorFont(FontHandle(1), 0.25);
  MovePathTo(1.0, 1.0);
  DrawVectorString("TOLVPRINT");
  EndVectorDrawing();
}

// Prints one page with a word on it into the PDF file set before.
void PrintAPage() {
  ASSERT_TRUE(BeginPrintJob("Table"));
  DrawAWord();
  EndPrintJob();
}

// The files in a folder, by name.
std::vector<std::string> FolderNames(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  return names;
}

// A PDF that cannot be written whole leaves the old file as it was and says why: a full
// disk (the system's reason), or a job whose PDF came out cut short. The next print to
// the same file then replaces it.
TEST_F(PrintTest, APdfThatCannotBeWrittenWholeKeepsTheOldFile) {
  const std::string folder = TempPath("full/");
  std::filesystem::create_directories(folder);
  const std::string pdf = folder + "card.pdf";
  WriteText(pdf, "the old PDF");
  SetPrinterPdfOutput(pdf);

  SimulateDiskSpace(2000);
  PrintAPage();
  SimulateDiskSpace(-1);
  ASSERT_EQ(ShownMessages.size(), 1u);
  EXPECT_EQ(ShownMessages[0].title, "Print Error");
  EXPECT_EQ(ShownMessages[0].text, "The PDF file could not be written:\r" + pdf + "\rNo space left on device");
  EXPECT_EQ(ShownMessages[0].flags & 8, 8);
  EXPECT_EQ(ReadText(pdf), "the old PDF");
  EXPECT_EQ(FolderNames(folder), std::vector<std::string>{"card.pdf"});

  // a file-size limit cuts the printer's own writes short, as a full disk would
  ShownMessages.clear();
  {
    FileSizeLimit limit(2000);
    PrintAPage();
  }
  ASSERT_EQ(ShownMessages.size(), 1u);
  EXPECT_EQ(ShownMessages[0].title, "Print Error");
  EXPECT_EQ(ShownMessages[0].text,
            "The print job on the PDF file " + pdf + " made an incomplete PDF.\rThe file was not written.");
  EXPECT_EQ(ReadText(pdf), "the old PDF");
  EXPECT_EQ(FolderNames(folder), std::vector<std::string>{"card.pdf"});

  ShownMessages.clear();
  PrintAPage();
  EXPECT_TRUE(ShownMessages.empty());
  const std::string bytes = ReadText(pdf);
  EXPECT_EQ(bytes.substr(0, 5), "%PDF-");
  EXPECT_NE(bytes.find("%%EOF", bytes.size() - 8), std::string::npos);
  EXPECT_EQ(FolderNames(folder), std::vector<std::string>{"card.pdf"});
  std::filesystem::remove_all(folder);
}

// A job in progress leaves the PDF's folder alone, so another copy of the program
// clearing stale temporaries there while the job runs cannot spoil its end.
TEST_F(PrintTest, APdfJobInProgressLeavesItsFolderAlone) {
  const std::string folder = TempPath("long job/");
  std::filesystem::create_directories(folder);
  const std::string pdf = folder + "card.pdf";
  WriteText(pdf, "the old PDF");
  SetPrinterPdfOutput(pdf);

  ASSERT_TRUE(BeginPrintJob("Table"));
  DrawAWord();
  EXPECT_EQ(FolderNames(folder), std::vector<std::string>{"card.pdf"});
  EXPECT_EQ(RemoveStaleWriteTemporaries(folder, 0), 0);  // as after a minute, from another copy
  EndPrintJob();

  EXPECT_TRUE(ShownMessages.empty());
  EXPECT_EQ(ReadText(pdf).substr(0, 5), "%PDF-");
  EXPECT_EQ(FolderNames(folder), std::vector<std::string>{"card.pdf"});
  std::filesystem::remove_all(folder);
}

// Where the system has no memory files, a job's PDF goes through an unnamed file in the
// temporary folder: a program started while the job runs (a print command, a helper of
// the dialog) never inherits it, and the PDF comes out whole.
TEST_F(PrintTest, WithoutMemoryFilesTheJobsFileIsNotHandedOn) {
  const std::string folder = TempPath("no memory files/");
  std::filesystem::create_directories(folder);
  const std::string pdf = folder + "card.pdf";
  SetPrinterPdfOutput(pdf);

  NoMemoryFiles = true;
  const bool began = BeginPrintJob("Table");
  NoMemoryFiles = false;
  ASSERT_TRUE(began);
  int jobFiles = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code failed;
    const std::string target = std::filesystem::read_symlink(entry.path(), failed).string();
    if (failed || target.find("/tolv-print-") == std::string::npos) continue;
    ++jobFiles;
    const int fd = std::stoi(entry.path().filename().string());
    EXPECT_NE(::fcntl(fd, F_GETFD) & FD_CLOEXEC, 0) << target;
  }
  EXPECT_GE(jobFiles, 1);  // the job did go through the temporary folder
  DrawAWord();
  EndPrintJob();

  EXPECT_TRUE(ShownMessages.empty());
  const std::string written = ReadText(pdf);
  EXPECT_EQ(written.substr(0, 5), "%PDF-");
  EXPECT_NE(written.find("%%EOF"), std::string::npos);
  std::filesystem::remove_all(folder);
}

// Pictures keep every pixel on the page: no lossy encoding in the PDF, opaque or
// drawn half transparent.
TEST_F(PrintTest, PicturesArePrintedWithoutLossyCompression) {
  ASSERT_TRUE(ToolInstalled("pdfimages", "poppler-utils"));
  const std::string pdf = TempPath("picture.pdf");
  SetPrinterPdfOutput(pdf);
  ASSERT_TRUE(BeginPrintJob("Image"));
  ASSERT_TRUE(BeginPrinterVectorDrawing());
  // a grey ramp with black one-pixel lines: what a JPEG would smear
  ASSERT_EQ(NewImage(9, 200, 100, 24, 0xFFFFFF), 9);
  ASSERT_TRUE(BeginImageDrawing(9));
  for (int x = 0; x < 200; ++x) DrawBox(x, 0, 1, 100, MakeRgb(x, 255 - x, (x * 7) & 255));
  for (int y = 10; y < 100; y += 10) DrawBox(0, y, 200, 1, 0x000000);
  EndDrawing();
  MovePathTo(1.0, 1.0);
  DrawVectorPicture(ImageHandle(9), 4.0, 2.0, 255);
  MovePathTo(1.0, 4.0);
  DrawVectorPicture(ImageHandle(9), 2.0, 1.0, 128);  // drawn half transparent
  EndVectorDrawing();
  EndPrintJob();
  EXPECT_TRUE(ShownMessages.empty());
  const std::vector<std::string> pictures = PdfPictureEncodings(pdf);
  EXPECT_FALSE(pictures.empty());
  for (const std::string& picture : pictures) EXPECT_FALSE(LossyPictureEncoding(picture)) << picture;
  std::remove(pdf.c_str());
}

// What the print dialog did when Print was pressed with a PDF file named.
struct DialogAnswer {
  bool shown = false;      // the dialog came up
  bool stillOpen = false;  // Print left it open
};

// Once the print dialog shows: chooses printing into a PDF file, names the file and
// presses Print; presses Cancel when the dialog is still there afterwards.
void PressPrintWithPdfFile(const std::string& pdf, DialogAnswer& answer) {
  QTimer::singleShot(0, [pdf, &answer] {
    auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    answer.shown = true;
    if (auto* printers = dialog->findChild<QComboBox*>("printers")) {
      const int file = printers->findText("Print to File (PDF)");
      printers->setCurrentIndex(file >= 0 ? file : printers->count() - 1);
    }
    auto* name = dialog->findChild<QLineEdit*>("filename");
    auto* buttons = dialog->findChild<QDialogButtonBox*>();
    if (!name || !buttons) return dialog->reject();
    name->setText(QString::fromStdString(pdf));
    // Print returns at once unless it waited (on a FIFO, and then in a question of
    // Qt's own): that question is answered No, so that the test ends and fails
    auto pressing = std::make_shared<bool>(true);
    QTimer::singleShot(0, dialog, [pressing] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); box && *pressing) box->reject();
    });
    buttons->button(QDialogButtonBox::Ok)->click();
    *pressing = false;
    answer.stillOpen = dialog->isVisible();
    if (answer.stillOpen) buttons->button(QDialogButtonBox::Cancel)->click();
  });
}

// Qt's print dialog opens the PDF file it names when Print is pressed: a FIFO there
// would hold it for ever. A file that cannot be written is refused first, with the
// system's words, and the dialog stays for another choice; a good name prints.
TEST_F(PrintTest, ThePrintDialogRefusesAPdfFileThatCannotBeWritten) {
  SetPrinterPdfOutput("");  // the real dialog
  const std::string folder = TempPath("dialog/");
  std::filesystem::create_directories(folder);
  const std::string fifo = folder + "pipe.pdf";
  ASSERT_TRUE(MakeFifo(fifo));
  std::filesystem::create_symlink("/dev/null", folder + "null.pdf");
  WriteText(folder + "kept.pdf", "the old PDF");
  ::chmod((folder + "kept.pdf").c_str(), 0444);
  const struct {
    std::string pdf;
    std::string reason;
  } cases[] = {
      {fifo, "Is a FIFO (named pipe), not a file"},
      {folder + "null.pdf", "A link to /dev/null: Is a device, not a file"},
      {folder + "kept.pdf", "Permission denied"},
      {folder + "gone/out.pdf", "Its folder: No such file or directory"},
  };
  for (const auto& c : cases) {
    ShownMessages.clear();
    DialogAnswer answer;
    PressPrintWithPdfFile(c.pdf, answer);
    HangGuard guard({fifo}, FifoWait::Writing);
    EXPECT_FALSE(ShowPrintDialog()) << c.pdf;
    EXPECT_FALSE(guard.Finish()) << c.pdf << ": the dialog waited on the FIFO";
    EXPECT_TRUE(answer.shown);
    EXPECT_TRUE(answer.stillOpen) << c.pdf;
    ASSERT_EQ(ShownMessages.size(), 1u) << c.pdf;
    EXPECT_EQ(ShownMessages[0].title, "Print Error");
    EXPECT_EQ(ShownMessages[0].text, "The PDF file cannot be written:\r" + c.pdf + "\r" + c.reason);
  }
  EXPECT_EQ(ReadText(folder + "kept.pdf"), "the old PDF");

  // a new file: the dialog takes it, and the job prints into it
  ShownMessages.clear();
  DialogAnswer answer;
  PressPrintWithPdfFile(folder + "new.pdf", answer);
  EXPECT_TRUE(ShowPrintDialog());
  EXPECT_FALSE(answer.stillOpen);
  PrintAPage();
  EXPECT_TRUE(ShownMessages.empty());
  EXPECT_EQ(ReadText(folder + "new.pdf").substr(0, 5), "%PDF-");
  EXPECT_EQ(FolderNames(folder).size(), 4u);
  std::filesystem::remove_all(folder);
}

TEST_F(PrintTest, RasterDrawingOnThePageUsesPrinterPixels) {
  std::string pdf = TempPath("raster.pdf");
  SetPrinterPdfOutput(pdf, 0.5);
  ASSERT_TRUE(BeginPrintJob("Table"));
  EXPECT_NEAR(PrintPageWidth() / 1200.0, 7.5, 0.01);  // 8.5 in less two half-inch margins
  ASSERT_TRUE(BeginPrinterDrawing());
  EXPECT_EQ(DrawingWidth(), PrintPageWidth());
  OpenFont(2, "Courier New", 150, FontBold);
  SetDrawingFont(FontHandle(2));
  SetDrawingMode(DrawingModeTransparent);
  DrawTextAt(0, 0, "Range", 0);
  DrawBox(0, 300, 1200, 10, 0);
  EXPECT_EQ(ReadPixel(10, 10), 0xFFFFFF);  // a page cannot be read back
  EndDrawing();
  EndPrintJob();
  std::ifstream in(pdf, std::ios::binary);
  std::string head(5, '\0');
  in.read(head.data(), 5);
  EXPECT_EQ(head, "%PDF-");
  std::remove(pdf.c_str());

  // no job: nothing to draw on
  EXPECT_FALSE(BeginPrinterDrawing());
  EXPECT_FALSE(BeginPrinterVectorDrawing());
  EXPECT_FALSE(NewPrintPage());
}

}  // namespace
