// Printing in inches into a PDF file, read back with poppler's tools.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>

#include "platform/base/png.h"
#include "tests/platform/gui/gui_fixture.h"

namespace {

bool ToolAvailable(const char* tool) {
  std::string command = std::string("command -v ") + tool + " > /dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class PrintTest : public GuiTest {
 protected:
  void TearDown() override {
    SetPrinterPdfOutput("");
    GuiTest::TearDown();
  }
};

TEST_F(PrintTest, TextAndRectangleLandWhereTheInchesSay) {
  if (!ToolAvailable("pdftotext") || !ToolAvailable("pdftoppm")) GTEST_SKIP() << "poppler-utils missing";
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
  std::smatch m;
  std::regex word(R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">TOLVPRINT</word>)re");
  ASSERT_TRUE(std::regex_search(text, m, word)) << text;
  EXPECT_NEAR(std::stod(m[1]), 72.0, 2.0);   // 1 inch from the left, in points
  EXPECT_NEAR(std::stod(m[2]), 144.0, 4.0);  // 2 inches from the top
  EXPECT_NEAR(std::stod(m[3]) - std::stod(m[1]), 9 * 0.25 * 0.6 * 72, 3.0);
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
  std::remove(pdf.c_str());
  std::remove(html.c_str());
  std::remove((stem + ".png").c_str());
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
