// The Scope Tape panel drawn for "177 Airgun.dat": the full-size canvas by the turret,
// captions in the three length units, click numbers, Reverse, the colours of Mono,
// Lines and Zeros, the clicks table, the panel at several sizes, and the real-size print.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "app/services.h"
#include "engine/accessors.h"
#include "panels/graphics/common/panel_scale.h"
#include "panels/graphics/scope_tape/gui/scope_tape_panel.h"
#include "platform/base/text.h"
#include "tests/panels/graphics/common/graphics_fixture.h"

namespace {

// This is the image number of the full-size copy that the panel draws into. The tests read its
// pixels and its size here.
constexpr int ImgTapeCopy = 102;

class ScopeTapeTest : public GraphicsPanelTest {
 protected:
  // The turret is fixed so that the numbers below hold. For example, 1.25 in × π gives the
  // 3.93-inch tape length in the captions. UpdateUnitFactors must follow any change of setup or
  // unit, or the captions and ranges use stale factors.
  void SetUp() override {
    GraphicsPanelTest::SetUp();
    ::Setup.ST_DIA = 1.25f;
    ::Setup.ST_HEIGHT = 0.4f;
    ::Setup.ST_CPR = 60;
    ::Setup.ST_TURNS = 1;
    ::Setup.ST_STEP = 5;
    ::Setup.StateCPMOA = 0;
    UpdateUnitFactors();
  }

  // Pixels of exactly `colour` in the full-size copy of the last draw.
  static int CountColour(int64_t colour) {
    int count = 0;
    // The function returns -1 when the copy cannot be drawn on, so a missing image is not mistaken
    // for a count of zero.
    if (!BeginImageDrawing(ImgTapeCopy)) return -1;
    const int w = DrawingWidth(), h = DrawingHeight();
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (ReadPixel(x, y) == colour) ++count;
    EndDrawing();
    return count;
  }

  // The clicks table is filled before drawing because the picture reads TapeClicks. Recorded calls
  // are cleared after recording starts, so only this picture's calls are returned, at the tape's
  // rounded full size.
  std::vector<std::string> Record() {
    const TapeGeometry g = TapeGeometryFromState();
    FillTapeClicks();
    EXPECT_TRUE(BeginRecordingDrawing(RoundPixel(g.width), RoundPixel(g.height)));
    ClearRecordedDrawCalls();
    DrawScopeTapePicture(g, TapeTextsFromState());
    EndDrawing();
    return RecordedDrawCalls();
  }
};

TEST_F(ScopeTapeTest, FullSizeCanvasFollowsTheTurret) {
  BuildMainWindow();
  ResizeGadget(ConPanelArea, Keep, Keep, 1000, 700);
  ResizeGadget(ConScopeTape, Keep, Keep, 1000, 700);
  DrawScopeTapePanel();
  // 709 × 202 pixels print as 4.927 × 1.4 inches, about 144 pixels per inch. The full-size canvas
  // stays hidden while the scaled front canvas is shown.
  EXPECT_EQ(GadgetWidth(CanTape), 709);
  EXPECT_EQ(GadgetHeight(CanTape), 202);
  EXPECT_EQ(GetImageWidth(ImgTapeCopy), 709);
  EXPECT_EQ(GetImageHeight(ImgTapeCopy), 202);
  EXPECT_TRUE(IsGadgetHidden(CanTape));
  EXPECT_FALSE(IsGadgetHidden(CanTapeFront));
  const TapePrintSize size = ScopeTapePrintSize(709, 202);
  EXPECT_NEAR(size.width, 4.927, 0.001);
  EXPECT_NEAR(size.height, 1.4, 0.005);
  EXPECT_TRUE(MenuExists(ScopeTapeMenuNumber));
}

TEST_F(ScopeTapeTest, CaptionsInEachLengthUnit) {
  // Each unit entry checks caption 2 (size) and caption 3 (frame). For example, in cm: 3.93 in ×
  // 2.54 = 9.98, shown as 10.0, and the 1.25-inch diameter becomes 3.2. The 4.93 × 1.40 frame
  // becomes 12.5 × 3.6 cm.
  const struct {
    int64_t entry;
    const char* unit;
    const char* size;
    const char* frame;
  } cases[] = {
      {0, "Inch", "3.93 Inch long (1.25 Inch Diameter) x 0.40 Inch high", "(Surrounding frame : 4.93 x 1.40 Inch)"},
      {1, "cm", "10.0 cm long (3.2 cm Diameter) x 1.0 cm high", "(Surrounding frame : 12.5 x 3.6 cm)"},
      {2, "mm", "100 mm long (32 mm Diameter) x 10 mm high", "(Surrounding frame : 125 x 36 mm)"},
  };
  for (const auto& c : cases) {
    ::Setup.StateST_INCH = c.entry;
    UpdateUnitFactors();
    const std::vector<std::string> captions = TapeCaptions(TapeTextsFromState());
    ASSERT_EQ(captions.size(), 4u);
    EXPECT_EQ(captions[2], c.size);
    EXPECT_EQ(captions[3], c.frame);
  }
  ::Setup.ST_TURNS = 2;
  ::Setup.StateST_RANGE = 1;
  // With StateST_RANGE at 1 the ranges are in metres, so the unit factors must be updated before
  // the captions are read.
  UpdateUnitFactors();
  const std::vector<std::string> captions = TapeCaptions(TapeTextsFromState());
  // Only the start is checked, because rfind at position 0 tests for a prefix. The click size that
  // follows is not fixed here.
  EXPECT_EQ(captions[0].rfind("60 Clicks x 2 Turns, Ranges: Metre, Click Size: ", 0), 0u) << captions[0];
  // The zero ranges are converted from yards to metres by 0.9144 and printed to one decimal.
  EXPECT_EQ(captions[1], "Zero Ranges: Near: " + FormatReal(Traj.NearZeroRange * 0.9144f, 1) +
                             ", Far: " + FormatReal(Traj.FarZeroRange * 0.9144f, 1) + " Metre");
}

TEST_F(ScopeTapeTest, ClickNumbersByUnitAndClicksPerTurn) {
  const struct {
    int64_t unitEntry, cpr, step, last;
  } cases[] = {{0, 60, 4, 60}, {1, 60, 4, 60}, {0, 100, 8, 96}, {2, 60, 5, 60}, {3, 100, 10, 100}, {2, 80, 5, 80},
               {0, 81, 8, 80}};
  // The last number is the largest multiple of the step not above the clicks per turn. For
  // example, 100 clicks in steps of 8 end at 96, giving 96/8 + 1 = 13 numbers. 81 clicks in steps
  // of 8 end at 80.
  for (const auto& c : cases) {
    const std::vector<TapeClickNumber> top = TapeTopNumbers(c.unitEntry, c.cpr);
    ASSERT_FALSE(top.empty());
    EXPECT_EQ(top.front().number, 0);
    EXPECT_EQ(top.back().number, c.last) << c.unitEntry << " " << c.cpr;
    EXPECT_EQ(static_cast<int64_t>(top.size()), c.last / c.step + 1);
  }
  // the bottom row counts from the far-zero click, negative numbers before it
  TapeReference ref;
  // Click 0 of the bottom row lies at zero − c0 = 10. Each number therefore sits at its own value
  // plus 10, so the first number, −8, lands at position 2 = c0.
  ref.c0 = 2.0;
  ref.zero = 12.0;
  const std::vector<TapeClickNumber> bottom = TapeBottomNumbers(0, 60, ref);
  ASSERT_FALSE(bottom.empty());
  EXPECT_EQ(bottom.front().number, -8);
  EXPECT_DOUBLE_EQ(bottom.front().position, 2.0);
  for (const TapeClickNumber& n : bottom) EXPECT_DOUBLE_EQ(n.position, n.number + 10.0);
  // a far zero beyond one revolution: the bottom row repeats the top row
  ref.zero = 70.0;
  EXPECT_EQ(TapeBottomNumbers(0, 60, ref).size(), TapeTopNumbers(0, 60).size());
}

TEST_F(ScopeTapeTest, ReversePutsClickZeroAtTheLeftEnd) {
  TapeGeometry g = TapeGeometryFromState();
  // Without Reverse, click 0 sits 72 pixels in from the right end and click 60 sits 72 pixels in
  // from the left. Reverse swaps the two ends.
  EXPECT_NEAR(TapeX(g, 0), g.width - 72.0, 1e-9);
  EXPECT_NEAR(TapeX(g, 60), 72.0, 1e-9);
  ::Setup.StateReverseST = 1;
  g = TapeGeometryFromState();
  EXPECT_NEAR(TapeX(g, 0), 72.0, 1e-9);
  EXPECT_NEAR(TapeX(g, 60), g.width - 72.0, 1e-9);
}

TEST_F(ScopeTapeTest, ClicksTableIsFilledAsFarAsTheWalksReach) {
  FillTapeClicks();
  // The table stops 26 entries past the largest valid range, or at its own last index, whichever
  // is smaller.
  EXPECT_EQ(TapeClicks.last, std::min<int64_t>(Traj.MaxValidRange + 26, TapeClicksSize - 1));
  for (int r : {0, 10, 35, 100}) {
    const double expected = ClicksAt(0, static_cast<float>(r), PoIAt(static_cast<float>(r)));
    // Each entry is ClicksAt for that range rounded to two decimals. That rounding is why the
    // tolerance is 0.005 plus a little float slack.
    EXPECT_NEAR(TapeClicks.clicks[r], expected, 0.005 + 1e-6) << r;
    EXPECT_FLOAT_EQ(TapeClicks.clicks[r], std::round(TapeClicks.clicks[r] * 100.0f) / 100.0f) << r;
  }
  ::Setup.StateST_RANGE = 1;
  UpdateUnitFactors();
  FillTapeClicks();
  EXPECT_EQ(TapeClicks.last, static_cast<int>(std::floor(Traj.MaxValidRange * 0.9144f)) + 26);
  const TapeReference ref = TapeReferenceFromState();
  EXPECT_EQ(ref.r0, static_cast<int64_t>(std::nearbyint(Traj.MoaPeakRange * 0.9144f)));
}

TEST_F(ScopeTapeTest, MonoLinesAndZerosByColour) {
  BuildMainWindow();
  ResizeGadget(ConPanelArea, Keep, Keep, 1000, 700);
  ResizeGadget(ConScopeTape, Keep, Keep, 1000, 700);
  ::Setup.StateShowColourST = 0;
  // In these cases Mono removes both colours, Zeros off removes only the one the cases call red,
  // and Lines off removes neither.
  const struct {
    uint8_t mono, lines, zeros;
    bool blue, red;
  } cases[] = {
      {0, 1, 1, true, true}, {0, 1, 0, true, false}, {1, 1, 1, false, false}, {0, 0, 1, true, true},
  };
  int greyWithLines = 0, greyWithout = 0;
  for (const auto& c : cases) {
    ::Setup.StateMonoST = c.mono;
    ::Setup.StateShowLinesST = c.lines;
    ::Setup.StateShowZeroST = c.zeros;
    DrawScopeTapePanel();
    EXPECT_EQ(CountColour(0xFF0000) > 0, c.blue) << int(c.mono) << int(c.lines) << int(c.zeros);
    EXPECT_EQ(CountColour(0x0000FF) > 0, c.red) << int(c.mono) << int(c.lines) << int(c.zeros);
    EXPECT_EQ(CountColour(0x007000), 0);  // one revolution: no second-turn row
    // Grey is counted only in colour with zeros shown, and split by whether lines are on. For
    // example, 300 grey pixels without lines require more than 400 with them.
    if (c.mono == 0 && c.zeros == 1) (c.lines != 0 ? greyWithLines : greyWithout) = CountColour(0x808080);
  }
  // without lines only the stubs at both edges stay
  EXPECT_GT(greyWithLines, 2 * greyWithout / 1.5);
  ::Setup.ST_TURNS = 2;
  ::Setup.StateMonoST = 0;
  DrawScopeTapePanel();
  EXPECT_GT(CountColour(0x007000), 0);
}

TEST_F(ScopeTapeTest, LabelsStandInTheirBandsAndAtTheirClicks) {
  ::Setup.StateShowLinesST = 1;
  const std::vector<std::string> calls = Record();
  const TapeGeometry g = TapeGeometryFromState();
  const TapeReference ref = TapeReferenceFromState();
  int labels = 0;
  for (const RecordedText& t : RecordedTexts(calls)) {
    // Only texts in this font are range labels, and the text is the range itself. The peak range
    // r0 stands at click 0, and any other range stands at its clicks minus c0.
    if (t.font.find("Liberation Sans 20") == std::string::npos) continue;
    ++labels;
    const double c = TapeClicks.clicks[std::stoi(t.text)];
    const double x = TapeX(g, std::stoi(t.text) == ref.r0 ? 0.0 : c - ref.c0);
    // Texts are measured at 8 pixels per character, so x + 4 per character is the label's centre.
    // It must lie within a pixel of its click.
    EXPECT_NEAR(t.x + 4.0 * t.text.size(), x, 1.0) << t.text;
  }
  EXPECT_GT(labels, 5);
  EXPECT_EQ(AbsurdCoordinates(calls, 4000), 0);
}

TEST_F(ScopeTapeTest, DrawingLeavesTheSetupAndResultsAsTheyWere) {
  BuildMainWindow();
  // Each record is copied before the draw, and the structures are compared byte by byte
  // afterwards. From the setup, only two fields are compared.
  const SetupState setup = ::Setup;
  const Conditions cond = Cond;
  const auto traj = std::make_unique<TrajectoryResults>(Traj);
  const auto derived = std::make_unique<DerivedTables>(Derived);
  DrawScopeTapePanel();
  EXPECT_EQ(std::memcmp(&cond, &Cond, sizeof cond), 0);
  EXPECT_EQ(std::memcmp(traj.get(), &Traj, sizeof Traj), 0);
  EXPECT_EQ(std::memcmp(derived.get(), &Derived, sizeof Derived), 0);
  EXPECT_EQ(setup.ST_DIA, ::Setup.ST_DIA);
  EXPECT_EQ(setup.ST_CPR, ::Setup.ST_CPR);
  EXPECT_TRUE(ShownMessages.empty());
}

TEST_F(ScopeTapeTest, PanelAtEverySizeUnitAndTurnCount) {
  BuildMainWindow();
  const struct {
    int width, height;
  } sizes[] = {{0, 0}, {300, 200}, {1000, 700}, {1600, 1000}};
  for (const auto& s : sizes) {
    for (int64_t turns : {1, 2}) {
      for (int64_t unit : {0, 1}) {
        ResizeGadget(ConPanelArea, Keep, Keep, s.width, s.height);
        ResizeGadget(ConScopeTape, Keep, Keep, s.width, s.height);
        ::Setup.ST_TURNS = turns;
        ::Setup.StateST_RANGE = unit;
        DrawScopeTapePanel();
        // The room is the container height left over once BoxTape is taken out.
        const int room = GadgetHeight(ConScopeTape) - GadgetHeight(BoxTape);
        const TapeGeometry g = TapeGeometryFromState();
        // The expected front size is recomputed from the same inputs: the width scale comes from
        // the container width less 20, the scale is capped at 1.25, and the height is capped at
        // the room less 30. The 0 × 0 size checks the case with no room at all.
        const ScaledCopy fit = FitScaledCopy(g.width, g.height, (GadgetWidth(ConScopeTape) - 20.0) / g.width, 1.25,
                                             NoCopyLimit, room - 30.0);
        EXPECT_EQ(GadgetWidth(CanTapeFront), fit.width) << s.width << " x " << s.height;
        EXPECT_EQ(GadgetHeight(CanTapeFront), fit.height) << s.width << " x " << s.height;
        EXPECT_LE(GadgetWidth(CanTapeFront), RoundPixel(g.width * 1.25));
        EXPECT_EQ(AbsurdCoordinates(Record(), 4000), 0) << turns << " " << unit;
      }
    }
  }
  // the widest and the narrowest turret, the highest tape, the most clicks
  for (float dia : {0.75f, 2.0f}) {
    ::Setup.ST_DIA = dia;
    ::Setup.ST_HEIGHT = 1.0f;
    ::Setup.ST_CPR = 120;
    EXPECT_EQ(AbsurdCoordinates(Record(), 4000), 0) << dia;
  }
}

TEST_F(ScopeTapeTest, SavedAndPrintedAtRealSize) {
  BuildMainWindow();
  ResizeGadget(ConPanelArea, Keep, Keep, 1000, 700);
  ResizeGadget(ConScopeTape, Keep, Keep, 1000, 700);
  ::Setup.ST_TURNS = 2;
  DrawScopeTapePanel();
  AppPaths.UserPath = home.path;
  QueueFileDialogAnswer(home.path + "tape.png");
  // The saved PNG keeps the full canvas size of 709 × 202.
  SavePanelImage(CanTape);
  RgbaImage saved;
  ASSERT_TRUE(DecodePngFile(home.path + "tape.png", saved));
  EXPECT_EQ(saved.width, 709);
  EXPECT_EQ(saved.height, 202);
  KeepArtifact(home.path + "tape.png", "scope-tape.png");
  const std::string pdf = home.path + "scope-tape.pdf";
  SetPrinterPdfOutput(pdf, 0.0);
  PrintScopeTape();
  SetPrinterPdfOutput("");
  KeepArtifact(pdf, "scope-tape.pdf");
  // The page is rasterised at 100 pixels per inch, so the 4.927-inch outline spans 492.7 pixels.
  const RgbaImage page = RasterisePdf(pdf, 100);
  const InkBox box = InkBoxOf(page);
  // the outline of the picture: 4.93 x 1.40 in from half an inch in
  EXPECT_NEAR(box.left, 50, 2);
  EXPECT_NEAR(box.top, 50, 2);
  EXPECT_NEAR(box.right + 1 - box.left, 492.7, 2);
  EXPECT_NEAR(box.bottom + 1 - box.top, 140, 2);
}

TEST_F(ScopeTapeTest, ATapeWiderThanThePageIsRefusedNotShrunk) {
  BuildMainWindow();
  ResizeGadget(ConPanelArea, Keep, Keep, 1000, 700);
  ResizeGadget(ConScopeTape, Keep, Keep, 1000, 700);
  ::Setup.ST_DIA = 2.0f;  // 7.28 in of tape
  DrawScopeTapePanel();
  const std::string pdf = home.path + "narrow-tape.pdf";
  // The needed 7.78-inch width exceeds the printable width, so the print must fail with a single
  // Print Error message.
  SetPrinterPdfOutput(pdf, 1.5);  // 5.5 in of printable width
  PrintScopeTape();
  SetPrinterPdfOutput("");
  ASSERT_EQ(ShownMessages.size(), 1u);
  EXPECT_EQ(ShownMessages[0].title, "Print Error");
  EXPECT_NE(ShownMessages[0].text.find("The scope tape prints at its real size and needs 7.78 x 1.90 in"),
            std::string::npos)
      << ShownMessages[0].text;
  EXPECT_EQ(InkBoxOf(RasterisePdf(pdf, 50)).left, -1);  // nothing printed
}

}  // namespace
