// The Visualisation panel for "177 Airgun.dat": the keep-aspect size rule, the
// point-of-impact line per reticle type and magnification, the wind clock's side, the
// trace's start, the target picture's size, the records every draw leaves as it found
// them, and the canvases at several sizes, units and inclinations.
//
// Recording outputs measure every text 8 pixels per character and 16 pixels high.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "app/services.h"
#include "engine/accessors.h"
#include "engine/reticle_config.h"
#include "engine/scope.h"
#include "panels/graphics/visualisation/gui/visualisation_panel.h"
#include "platform/base/text.h"
#include "resources/embedded.h"
#include "tests/panels/graphics/common/graphics_fixture.h"

namespace {

// Every recording is made on a 500 × 550 canvas. The bottom text block is then located from H and
// the 16-pixel text height.
constexpr int W = 500, H = 550;

// The setup as its file would hold it.
std::string SetupFileText(const std::string& folder) {
  // The setup is written to visual.dat and read back as text, so two snapshots of it can be
  // compared as plain strings.
  WriteSetupValues(folder + "visual.dat");
  return ReadAll(folder + "visual.dat");
}

// From these rows, a box taller than it is wide is handled as its transpose: 50 × 100 gives the
// same 100 × 50 as 100 × 100. A zero side in either the box or the picture gives 0 × 0.
TEST(VisualisationSize, KeepAspectRule) {
  const struct {
    int iw, ih, w, h, width, height;
  } cases[] = {
      {400, 200, 100, 100, 100, 50},  // ratios 20 and 10 differ: the width fits
      {400, 200, 50, 100, 100, 50},   // a portrait box is turned to 100 x 50 first
      {400, 200, 300, 100, 200, 100}, // the height fits
      {720, 432, 540, 324, 540, 324}, // the picture's own proportions
      {190, 262, 95, 131, 95, 131},
      {400, 200, 0, 100, 0, 0},       // an empty box
      {0, 200, 100, 100, 0, 0},       // an empty picture
  };
  for (const auto& c : cases) {
    const ImageSize s = KeepAspectSize(c.iw, c.ih, c.w, c.h);
    EXPECT_EQ(s.width, c.width) << c.iw << "x" << c.ih << " into " << c.w << "x" << c.h;
    EXPECT_EQ(s.height, c.height) << c.iw << "x" << c.ih << " into " << c.w << "x" << c.h;
  }
}

// The fixture decodes the embedded pictures 71 to 78 under handles equal to their numbers. The
// ASSERTs stop a test whose pictures failed to load before any drawing is checked.
class VisualPanelTest : public GraphicsPanelTest {
 protected:
  void SetUp() override {
    GraphicsPanelTest::SetUp();
    for (int image = 71; image <= 78; ++image) {
      const EmbeddedFile* file = FindEmbeddedFile("images/" + std::to_string(image) + ".png");
      ASSERT_NE(file, nullptr) << image;
      ASSERT_GE(DecodeImageFromMemory(image, file->data, file->size), 0) << image;
    }
  }
  // The picture of the current (level) solution.
  std::vector<std::string> Record() {
    // Earlier calls are cleared so the returned list holds only this draw. The texts come from the
    // current state, so changes to Setup or Units show on the next call.
    EXPECT_TRUE(BeginRecordingDrawing(W, H));
    ClearRecordedDrawCalls();
    DrawVisualisationPicture(W, H, VisualTextsFromState());
    EndDrawing();
    return RecordedDrawCalls();
  }
  // The bottom four text lines start at or below y = 550 − 64 − 3 = 483. Anything above that is a
  // range label or other caption.
  static std::vector<RecordedText> Lines(const std::vector<std::string>& calls) {
    std::vector<RecordedText> lines;
    for (const RecordedText& t : RecordedTexts(calls))
      if (t.y >= H - 4 * 16 - 3) lines.push_back(t);
    return lines;
  }
  // Takes the first BlendImage call for the handle and reports the drawn size. Returns false when
  // the picture was not blended at all.
  static bool Blend(const std::vector<std::string>& calls, int64_t handle, int& width, int& height) {
    for (const std::string& c : calls) {
      long long h = 0;
      int x, y, a, w, hh;
      if (std::sscanf(c.c_str(), "BlendImage %lld %d %d %d %d %d", &h, &x, &y, &a, &w, &hh) == 6 && h == handle) {
        width = w, height = hh;
        return true;
      }
    }
    return false;
  }
};

// The scale factor is MAG / CMAG: at 5 and 20 it is 0.5 and 2, and the unit turns to "dot" or "moa
// (on Reticle)". At MAG equal to CMAG, type 0 shows m.dot values. The drift is shown negated in
// every case.
TEST_F(VisualPanelTest, PoILinePerReticleTypeAndMagnification) {
  const float tr = ::Setup.TR;
  const struct {
    int64_t type;
    float mag;
    std::string expected;
  } cases[] = {
      {0, 10.0f, "PoI: " + FormatReal(DropToDotsAtMag(tr, PoIAt(tr)), 2) + " m.dot, Drift: " +
                     FormatReal(-DropToDotsAtMag(tr, WindDriftAt(tr)), 2) + " m.dot"},
      {0, 5.0f, "PoI: " + FormatReal(DropToMil(tr, PoIAt(tr)) * 0.5, 2) + " dot, Drift: " +
                    FormatReal(-DropToMil(tr, WindDriftAt(tr)) * 0.5, 2) + " dot (on Reticle)"},
      {1, 10.0f, "PoI: " + FormatReal(PoIToMoA(tr, PoIAt(tr)), 2) + " MoA, Drift: " +
                     FormatReal(-PoIToMoA(tr, WindDriftAt(tr)), 2) + " MoA"},
      {1, 20.0f, "PoI: " + FormatReal(PoIToMoA(tr, PoIAt(tr)) * 2.0, 2) + " moa, Drift: " +
                     FormatReal(-PoIToMoA(tr, WindDriftAt(tr)) * 2.0, 2) + " moa (on Reticle)"},
      {2, 10.0f, "PoI: " + FormatReal(PoIAt(tr), 2) + " Inch, Drift: " + FormatReal(-WindDriftAt(tr), 2) + " Inch"},
  };
  // The halving and doubling factors in the expected strings rely on CMAG being 10.
  ASSERT_EQ(::Setup.CMAG, 10.0f);
  for (const auto& c : cases) {
    ::Setup.ReticleType = c.type;
    ::Setup.MAG = c.mag;
    const std::vector<RecordedText> lines = Lines(Record());
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].text, c.expected) << c.type << " " << c.mag;
    EXPECT_EQ(lines[0].colour, 0x0000FF);  // red beside the terminal blob
    // With 16-pixel lines and a 3-pixel margin, the first line sits at 483 and the fourth at 531.
    EXPECT_EQ(lines[0].y, H - 4 * 16 - 3);
    EXPECT_EQ(lines[3].y, H - 16 - 3);
  }
  // a BDC reticle in cm and mm
  ::Setup.ReticleType = 2, ::Setup.MAG = 10.0f;
  ::Units.StateSH = 1;
  // The factors are recomputed after each StateSH change. Without this, the cm and mm lines would
  // still carry inch values.
  UpdateUnitFactors();
  EXPECT_EQ(Lines(Record())[0].text,
            "PoI: " + FormatReal(PoIAt(tr) * 2.54, 1) + " cm, Drift: " + FormatReal(-WindDriftAt(tr) * 2.54, 1) + " cm");
  ::Units.StateSH = 2;
  UpdateUnitFactors();
  EXPECT_EQ(Lines(Record())[0].text, "PoI: " + FormatReal(PoIAt(tr) * 25.4, 0) + " mm, Drift: " +
                                         FormatReal(-WindDriftAt(tr) * 25.4, 0) + " mm");
  // With the terminal blob hidden, the first line loses its red and takes the ordinary text
  // colour.
  DisplayOptions.ShowTerminalBlob = 0;
  EXPECT_EQ(Lines(Record())[0].colour, VisualTextColour);
  ::Setup.ScopeMode = 1;
  // In scope mode 1 the third line shows N/A for both magnifications.
  EXPECT_EQ(Lines(Record())[2].text, "BC[" + VisualTextsFromState().dragLaw + "]: " + FormatReal(::Setup.BC, 4) +
                                         ", MAG: N/A, CMAG: N/A");
}

// Angles from 0 through 180 put the clock circle at y 50 on the right, 90 pixels in from the edge.
// Angles of 200 and 270 put it 90 pixels from the left.
TEST_F(VisualPanelTest, WindClockSideByDirection) {
  const struct {
    int64_t wa;
    int x;
  } cases[] = {{0, W - 90}, {90, W - 90}, {180, W - 90}, {200, 90}, {270, 90}};
  for (const auto& c : cases) {
    Cond.WA = c.wa;
    bool found = false;
    for (const std::string& call : Record()) {
      int x = 0, y = 0, r = 0;
      if (std::sscanf(call.c_str(), "Circle %d %d %d", &x, &y, &r) == 3 && y == 50) {
        EXPECT_EQ(x, c.x) << c.wa;
        found = true;
        break;
      }
    }
    EXPECT_TRUE(found) << c.wa;
  }
}

TEST_F(VisualPanelTest, TraceStartsAtTheLastMarksNearRangeOrThreeYards) {
  std::vector<std::string> calls = Record();
  // Reports the second point of the first red line, or false when no red line is drawn.
  const auto firstTraceLine = [&](const std::vector<std::string>& cs, int& x2, int& y2) {
    for (const std::string& c : cs) {
      int x1, y1;
      long long colour = 0;
      if (std::sscanf(c.c_str(), "Line %d %d %d %d %lld", &x1, &y1, &x2, &y2, &colour) == 5 && colour == 0x0000FF)
        return true;
    }
    return false;
  };
  int x = 0, y = 0;
  ASSERT_TRUE(firstTraceLine(calls, x, y));
  const VisualPoint start = VisualPointAt(W, VisualTraceStart());
  EXPECT_EQ(x, RoundPixel(start.x));
  EXPECT_EQ(y, RoundPixel(start.y));
  EXPECT_GT(VisualTraceStart(), 3.0f);
  // With every mark range of the first reticle zeroed, the start falls back to 3 yards.
  for (int j = 0; j < kReticleMarks; ++j) Derived.ReticleMarkRanges[0][j] = 0.0f;
  EXPECT_EQ(VisualTraceStart(), 3.0f);
  // the first half yards lie below the picture: the first segment drawn starts at one of
  // the half-yard points counted from 3 yd
  ASSERT_TRUE(firstTraceLine(Record(), x, y));
  bool onTheGrid = false;
  // Tries the first 200 half-yard points from 3 yd, that is up to 102.5 yd, for one whose rounded
  // pixel matches the segment end.
  for (int k = 0; k < 200 && !onTheGrid; ++k) {
    const VisualPoint p = VisualPointAt(W, 3.0f + 0.5f * static_cast<float>(k));
    onTheGrid = RoundPixel(p.x) == x && RoundPixel(p.y) == y;
  }
  EXPECT_TRUE(onTheGrid) << x << " " << y;
  // a target range short of the start: no trace, the blob still at the target
  ::Setup.TR = 2.0f;
  EXPECT_FALSE(firstTraceLine(Record(), x, y));
}

TEST_F(VisualPanelTest, TargetPictureFollowsMagnificationAndRange) {
  DisplayOptions.AnimalTarget = 3;  // the rabbit, 720 x 432
  const int64_t rabbit = ImageHandle(72);
  int w1 = 0, h1 = 0, w2 = 0, h2 = 0;
  ASSERT_TRUE(Blend(Record(), rabbit, w1, h1));
  // The drawn width is 720 × 0.75 × MAG / TR, rounded, so it grows with magnification and shrinks
  // with range.
  EXPECT_EQ(w1, RoundPixel(720 * 0.75 * ::Setup.MAG / ::Setup.TR));
  ::Setup.MAG *= 2.0f;
  ASSERT_TRUE(Blend(Record(), rabbit, w2, h2));
  // Doubling MAG, or halving TR, doubles both sides to within one pixel of rounding.
  EXPECT_NEAR(w2, 2 * w1, 1);
  EXPECT_NEAR(h2, 2 * h1, 1);
  ::Setup.MAG /= 2.0f;
  ::Setup.TR /= 2.0f;
  ASSERT_TRUE(Blend(Record(), rabbit, w2, h2));
  EXPECT_NEAR(w2, 2 * w1, 1);
  // the built-in picture is never resized
  EXPECT_EQ(GetImageWidth(72), 720);
  DisplayOptions.AnimalTarget = 0;
  EXPECT_FALSE(Blend(Record(), rabbit, w2, h2));
  DisplayOptions.AnimalTarget = 3;
  ::Setup.TR = 0.0f;
  EXPECT_FALSE(Blend(Record(), rabbit, w2, h2));
}

TEST_F(VisualPanelTest, ResizeImageKeepAspectResizesTheImage) {
  ASSERT_GE(NewImage(79, 400, 200), 0);
  // Like the second KeepAspectSize row, a 400 × 200 image fitted to 50 × 100 comes out 100 × 50.
  ResizeImageKeepAspect(79, 50, 100);
  EXPECT_EQ(GetImageWidth(79), 100);
  EXPECT_EQ(GetImageHeight(79), 50);
  DiscardImage(79);
}

TEST_F(VisualPanelTest, MarkRangesAtTheSides) {
  std::vector<RecordedText> labels;
  for (const RecordedText& t : RecordedTexts(Record()))
    if (t.y < H - 4 * 16 - 3 && t.y > 5) labels.push_back(t);
  ASSERT_FALSE(labels.empty());
  int left = 0, right = 0;
  for (const RecordedText& t : labels) {
    if (t.x == 10) ++left;
    // At 8 pixels per character, this counts labels whose right edge ends 10 pixels from the right
    // side. Every label must be either left- or right-aligned.
    if (t.x + 8 * static_cast<int>(t.text.size()) == W - 10) ++right;
  }
  EXPECT_EQ(left + right, static_cast<int>(labels.size()));
  EXPECT_EQ(labels.back().text, "Yard");
  DisplayOptions.ShowVisualRanges = 0;
  for (const RecordedText& t : RecordedTexts(Record())) EXPECT_NE(t.text, "Yard");
}

// Before each draw the trajectory, derived tables, conditions, setup file text and IZ are copied.
// Each is then compared byte for byte after drawing, across three inclinations and once with the
// back canvas freed.
TEST_F(VisualPanelTest, EveryDrawLeavesTheRecordsAsItFoundThem) {
  BuildMainWindow();
  ResizeGadget(ConPanelArea, Keep, Keep, 1000, 700);
  const auto check = [&](const std::string& what) {
    const auto traj = std::make_unique<TrajectoryResults>(Traj);
    const auto derived = std::make_unique<DerivedTables>(Derived);
    const Conditions cond = Cond;
    const std::string setup = SetupFileText(home.path);
    const float iz = ::Setup.IZ;
    DrawVisualisationPanel();
    EXPECT_EQ(std::memcmp(traj.get(), &Traj, sizeof Traj), 0) << what;
    EXPECT_EQ(std::memcmp(derived.get(), &Derived, sizeof Derived), 0) << what;
    EXPECT_EQ(std::memcmp(&cond, &Cond, sizeof Cond), 0) << what;
    EXPECT_EQ(SetupFileText(home.path), setup) << what;
    EXPECT_EQ(::Setup.IZ, iz) << what;
  };
  for (float incline : {30.0f, -75.0f, 0.0f}) {
    Cond.INCLINE = incline;
    check("incline " + std::to_string(incline));
  }
  FreeGadget(CanVisualBack);
  Cond.INCLINE = 45.0f;
  check("no canvas");
  // Drawing without its canvas must not raise a message either.
  EXPECT_TRUE(ShownMessages.empty());
}

TEST_F(VisualPanelTest, CanvasesAtSeveralSizesUnitsAndInclinations) {
  BuildMainWindow();
  const struct {
    int width, height;
  } sizes[] = {{0, 0}, {300, 200}, {1000, 700}, {1600, 1000}};
  for (const auto& s : sizes) {
    for (int64_t unit = 0; unit < 3; ++unit) {
      ::Units.StateTR = unit, ::Units.StateSH = unit;
      ResizeGadget(ConPanelArea, Keep, Keep, s.width, s.height);
      ResizeGadget(ConVisualisation, 0, 0, s.width, s.height);
      ResizeGadget(ConVisualCanvases, 0, 0, s.width, s.height);
      DrawVisualisationPanel();
      EXPECT_LE(GadgetWidth(CanVisual), std::max(s.width, 50));
    }
  }
  for (float tr : {5.0f, 319.0f}) {
    for (float incline : {-75.0f, 0.0f, 75.0f}) {
      for (float ws : {0.0f, 5.0f}) {
        ::Setup.TR = tr;
        Cond.INCLINE = incline;
        Cond.WS = ws;
        // Each pass solves for its target, wind and incline, and draws the panel. The recording is
        // then checked for coordinates beyond four canvas heights, and Solve runs again so the
        // next pass starts from a fresh solution.
        Solve();
        DrawVisualisationPanel();
        SolveTrajectory(incline);
        EXPECT_EQ(AbsurdCoordinates(Record(), 4 * H), 0) << tr << " " << incline;
        Solve();
      }
    }
  }
}

TEST_F(VisualPanelTest, SavedAndPrintedPicture) {
  BuildMainWindow();
  ResizeGadget(ConPanelArea, Keep, Keep, 1000, 700);
  ResizeGadget(ConVisualisation, 0, 0, 1000, 700);
  ResizeGadget(ConVisualCanvases, 0, 0, 1000, 700);
  DisplayOptions.AnimalTarget = 3;
  DrawVisualisationPanel();
  EXPECT_FALSE(IsGadgetHidden(CanVisual));
  AppPaths.UserPath = home.path;
  const std::string png = home.path + "visualisation.png";
  QueueFileDialogAnswer(png);
  SavePanelImage(CanVisualBack);
  RgbaImage saved;
  ASSERT_TRUE(DecodePngFile(png, saved));
  // The saved picture is W × H even though the panel is 1000 × 700. The printed PDF must show some
  // ink when rasterised.
  EXPECT_EQ(saved.width, W);
  EXPECT_EQ(saved.height, H);
  KeepArtifact(png, "visualisation.png");
  const std::string pdf = home.path + "visualisation.pdf";
  SetPrinterPdfOutput(pdf, 0.0);
  PrintPanelImage(CanVisualBack);
  SetPrinterPdfOutput("");
  KeepArtifact(pdf, "visualisation.pdf");
  EXPECT_GT(InkBoxOf(RasterisePdf(pdf, 50)).right, 0);
}

}  // namespace
