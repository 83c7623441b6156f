// The calibration target: the distance rows per scope mode and unit, the portrait and
// landscape pages, and the printed PDF measured: the picture 7.35 in square, reticle 0's
// 398-pixel horizontal crosshair 6.965 in long.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/main_window.h"
#include "app/services.h"
#include "engine/reticle_config.h"
#include "panels/graphics/calibration/calibration.h"
#include "tests/panels/graphics/common/graphics_fixture.h"

namespace {

// The fixture's two helpers work on the records that were loaded for the calibration tests. Scope
// writes the scope mode, CMAG, MAG, the reticle's pixelsPerMoa and the range unit into those
// records, then recomputes the unit factors. Find looks up a laid-out line by its exact text.
class CalibrationTest : public GraphicsPanelTest {
 protected:
  void Scope(int64_t mode, float cmag, float mag, float pixelsPerMoa, int64_t rangeUnit) {
    ::Setup.ScopeMode = mode;
    ::Setup.CMAG = cmag;
    ::Setup.MAG = mag;
    Reticle.pixelsPerMoa = pixelsPerMoa;
    ::Units.StateTR = rangeUnit;
    // This recomputes the unit factors after ::Units.StateTR changes, so the rows read next come
    // out in the unit that was just chosen.
    UpdateUnitFactors();
  }

  // Returns the first line whose text matches exactly, or nullptr. Callers ASSERT_NE the result
  // before they dereference it.
  static const CalibrationLine* Find(const CalibrationPage& page, const std::string& text) {
    for (const CalibrationLine& line : page.lines)
      if (line.text == text) return &line;
    return nullptr;
  }
};

// Mode 0 gives 60 rows, one for each magnification from 1.0 to 60.0. Modes 1 and 2 give a single
// row. With unit 0 each range is three times its unit 1 value, for example 6.7 becomes 20.1. The
// fixed-scope case at MAG 6 reads 4.0.
TEST_F(CalibrationTest, RowsPerScopeModeAndUnit) {
  const struct {
    int64_t mode;
    float mag;
    int64_t unit;
    bool landscape;
    size_t count;
    const char* first;
    const char* tenth;
    const char* last;
  } cases[] = {
      {0, 10, 1, false, 60, "1.0   0.7", "10.0  6.7", "60.0  40.1"},
      {0, 10, 2, false, 60, "1.0   0.61", "10.0  6.11", "60.0  36.67"},
      {0, 10, 0, false, 60, "1.0   2.0", "10.0  20.1", "60.0  120.3"},
      {1, 10, 1, false, 1, "N/A   6.7", "", "N/A   6.7"},
      {1, 10, 1, true, 1, "N/S   6.7", "", "N/S   6.7"},
      {2, 6, 1, false, 1, "6.0   4.0", "", "6.0   4.0"},
  };
  for (const auto& c : cases) {
    Scope(c.mode, 10.0f, c.mag, 4.0f, c.unit);
    // The second argument is true only for unit 2.
    const std::vector<std::string> rows = CalibrationRows(c.landscape, c.unit == 2);
    // The mode is streamed so that a failure names the case that failed.
    ASSERT_EQ(rows.size(), c.count) << c.mode;
    EXPECT_EQ(rows.front(), c.first);
    EXPECT_EQ(rows.back(), c.last);
    // Only the 60-row cases have a tenth row, so the one-row cases leave that field empty.
    if (c.count == 60) {
      EXPECT_EQ(rows[9], c.tenth);
    }
  }
  // no mark of the reticle is read: an empty last mark changes nothing
  Scope(0, 10.0f, 10.0f, 4.0f, 1);
  // The tenth row stays the same after the marks are cleared, which shows that the rows do not
  // read the reticle's marks.
  ClearReticleMarks();
  EXPECT_EQ(CalibrationRows(false, false)[9], "10.0  6.7");
  ::Setup.CMAG = 0.0f;
  EXPECT_EQ(CalibrationRange(10.0), 0.0);
}

// On an 8 x 10.5 page the 7.35 in picture is centred: (8 - 7.35) / 2 = 0.325. Row 16 opens a
// second column at x 3.0, on the first row's y. Rows step 0.1875 in, and the closing line sits 16
// steps below 7.09375, one step past a 15-row column.
TEST_F(CalibrationTest, PortraitAndLandscapePages) {
  Scope(0, 10.0f, 10.0f, 4.0f, 1);
  CalibrationTexts texts;
  texts.menuLabel = "Mil-Dot";
  texts.calMag = "10.00x";
  const CalibrationPage portrait = CalibrationLayout(8.0, 10.5, texts);
  EXPECT_FALSE(portrait.landscape);
  EXPECT_DOUBLE_EQ(portrait.pictureX, 0.325);
  EXPECT_DOUBLE_EQ(portrait.pictureY, 0.0);
  const CalibrationLine* title = Find(portrait, "TOLV Calibration Target");
  ASSERT_NE(title, nullptr);
  EXPECT_DOUBLE_EQ(title->y, 0.5);
  ASSERT_NE(Find(portrait, "\"Mil-Dot\""), nullptr);
  ASSERT_NE(Find(portrait, " Cal Mag:10.00x"), nullptr);
  int headings = 0;
  for (const CalibrationLine& line : portrait.lines) headings += line.text == "MAG   Range" ? 1 : 0;
  EXPECT_EQ(headings, 4);
  ASSERT_NE(Find(portrait, "(x)  (Yard)"), nullptr);
  const CalibrationLine* sixteenth = Find(portrait, "16.0  10.7");
  ASSERT_NE(sixteenth, nullptr);
  EXPECT_DOUBLE_EQ(sixteenth->x, 3.0);
  EXPECT_DOUBLE_EQ(sixteenth->y, 7.09375);
  const CalibrationLine& closing = portrait.lines.back();
  EXPECT_EQ(closing.text, "Ranges are measured from target To scope's focal plane.");
  EXPECT_DOUBLE_EQ(closing.x, 1.75);
  EXPECT_DOUBLE_EQ(closing.y, 7.09375 + 16 * 0.1875);
  EXPECT_TRUE(closing.blue);
  EXPECT_LE(portrait.neededHeight, 10.5);

  // On a landscape page the picture is centred vertically instead. The closing sentence is split
  // over two lines.
  const CalibrationPage landscape = CalibrationLayout(10.5, 8.0, texts);
  EXPECT_TRUE(landscape.landscape);
  EXPECT_DOUBLE_EQ(landscape.pictureX, 0.0);
  EXPECT_DOUBLE_EQ(landscape.pictureY, 0.325);
  const CalibrationLine* row31 = Find(landscape, "31.0  20.7");
  ASSERT_NE(row31, nullptr);
  EXPECT_DOUBLE_EQ(row31->x, 9.0);
  EXPECT_DOUBLE_EQ(row31->y, 1.46875);
  EXPECT_EQ(landscape.lines[landscape.lines.size() - 2].text, "Ranges are measured from");
  EXPECT_EQ(landscape.lines.back().text, "target to scope's focal plane.");
  EXPECT_LE(landscape.neededWidth, 10.5);

  // first focal plane and fixed scopes: one row, "is"
  Scope(1, 10.0f, 10.0f, 4.0f, 1);
  const CalibrationPage ffp = CalibrationLayout(8.0, 10.5, texts);
  ASSERT_NE(Find(ffp, " Cal Mag: N/A"), nullptr);
  ASSERT_NE(Find(ffp, "N/A   6.7"), nullptr);
  EXPECT_EQ(ffp.lines.back().text, "Range is measured from target To scope's focal plane.");
  const CalibrationPage ffpLandscape = CalibrationLayout(10.5, 8.0, texts);
  ASSERT_NE(Find(ffpLandscape, "N/S   6.7"), nullptr);
  Scope(2, 10.0f, 6.0f, 4.0f, 1);
  const CalibrationPage fixedPage = CalibrationLayout(8.0, 10.5, texts);
  const CalibrationLine* fixed = Find(fixedPage, "6.0   4.0");
  ASSERT_NE(fixed, nullptr);
  EXPECT_DOUBLE_EQ(fixed->y, 7.28125);
}

// The target is printed with a 0.25 in margin and rasterised at 200 dpi. The scan then covers the
// picture's band, starting 0.25 x 200 = 50 pixels down. The picture has 420 pixels at 7.35 / 420 =
// 0.0175 in each. The 398-pixel crosshair is therefore 6.965 in long and starts at picture pixel
// 11.
TEST_F(CalibrationTest, PrintedTargetMeasuresAtScale) {
  BuildMainWindow();
  const std::string pdf = home.path + "calibration.pdf";
  SetPrinterPdfOutput(pdf, 0.25);
  PrintCalibrationTarget();
  SetPrinterPdfOutput("");
  KeepArtifact(pdf, "calibration-target.pdf");
  EXPECT_TRUE(ShownMessages.empty());
  const RgbaImage page = RasterisePdf(pdf, 200);
  ASSERT_GT(page.width, 0);
  // the longest dark run of a row in the picture's band is the horizontal crosshair
  const int top = 50, bottom = 50 + static_cast<int>(7.35 * 200);
  int longest = 0, runStart = 0;
  for (int y = top; y < bottom && y < page.height; ++y) {
    int run = 0;
    for (int x = 0; x < page.width; ++x) {
      const int64_t c = PixelAt(page, x, y);
      // A pixel counts as dark only when all three channels are below 128.
      const bool dark = (c & 255) < 128 && ((c >> 8) & 255) < 128 && ((c >> 16) & 255) < 128;
      run = dark ? run + 1 : 0;
      if (run > longest) {
        longest = run;
        runStart = x - run + 1;
      }
    }
  }
  EXPECT_NEAR(longest / 200.0, 6.965, 0.02);
  // centred: the picture starts (8 - 7.35) / 2 in from the printable area's left edge
  EXPECT_NEAR(runStart / 200.0, 0.25 + 0.325 + 11 * 0.0175, 0.02);
}

// When the print requester is answered Cancel, no message is shown and image 59 is never created.
TEST_F(CalibrationTest, ACancelledRequesterPrintsNothing) {
  QueuePrintDialogAnswer(false);
  PrintCalibrationTarget();
  EXPECT_TRUE(ShownMessages.empty());
  EXPECT_FALSE(ImageExists(59));
}

}  // namespace
