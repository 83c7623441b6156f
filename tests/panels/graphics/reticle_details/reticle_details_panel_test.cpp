// The Reticle Details panel drawn: recorded calls of the picture of "177 Airgun.dat"
// with reticle 0 (a mil-dot with half dots, marks 10 to 20 from the crosshair down),
// the label boxes on a real image, the panel's canvases at several panel sizes, its
// PNG and print, and the records it must leave as it found them.
//
// Recording outputs measure every text 8 pixels per character and 16 pixels high; the
// zero crosshair is at row 191 + 60 = 251 and the marks are 10 pixels per MoA apart.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "app/services.h"
#include "data/setup_file.h"
#include "panels/graphics/common/panel_scale.h"
#include "panels/graphics/reticle_details/gui/reticle_details_panel.h"
#include "tests/panels/graphics/common/graphics_fixture.h"

namespace {

// The picture size that all expected positions are measured against; the centre column is W / 2 =
// 250.
constexpr int W = 500, H = 550;

// Rounds to the nearest integer in the current rounding mode (ties to even by default), the same
// way for every expected pixel position.
int Nearest(double v) { return static_cast<int>(std::nearbyint(v)); }

// Records the Reticle Details picture at W by H and offers lookups over the recorded calls: texts
// by font, exact calls, and the pixel row of a mark.
class ReticlePanelTest : public GraphicsPanelTest {
 protected:
  std::vector<std::string> Record() {
    EXPECT_TRUE(BeginRecordingDrawing(W, H));
    ClearRecordedDrawCalls();
    DrawReticleDetailsPicture(W, H, ReticlePanelTextsFromState());
    EndDrawing();
    return RecordedDrawCalls();
  }

  // The texts recorded in a font, in their order.
  static std::vector<RecordedText> InFont(const std::vector<std::string>& calls, const std::string& font) {
    std::vector<RecordedText> texts;
    for (const RecordedText& t : RecordedTexts(calls))
      if (t.font == font) texts.push_back(t);
    return texts;
  }

  // Compares whole recorded calls, so every field of the call, colours included, must match.
  static bool Has(const std::vector<std::string>& calls, const std::string& call) {
    for (const std::string& c : calls)
      if (c == call) return true;
    return false;
  }

  // The crosshair row 251 less 10 pixels per unit of DotArray, so a mark at 1.7189 lies on row
  // 233.8 before rounding.
  static double MarkRow(int j) { return 251.0 - Reticle.DotArray[j] * 10.0; }
};

// The expected left and right label texts of one mark index.
struct LabelPin {
  int mark;
  const char* left;
  const char* right;
};

// Labels of the marks the trajectory meets, near ranges on the left.
constexpr LabelPin NearLabels[] = {
    {10, "15", "32"},  {11, "12", "39"},  {12, "10", "45"},  {13, "8.7", "50"},
    {14, "7.7", "55"}, {15, "7.0", "60"}, {16, "6.4", "64"}, {17, "5.9", "68"},
    {18, "5.5", "72"}, {19, "5.1", "76"}, {20, "4.8", "80"},
};
// With LHS2 set, both columns show the far range of each mark.
constexpr LabelPin FarLabels[] = {
    {10, "32", "32"}, {11, "39", "39"}, {12, "45", "45"}, {13, "50", "50"}, {14, "55", "55"}, {15, "60", "60"},
    {16, "64", "64"}, {17, "68", "68"}, {18, "72", "72"}, {19, "76", "76"}, {20, "80", "80"},
};

// Takes the 17-point labels in pairs, left then right, in the order of pins. A left label ends 30
// pixels left of the centre, shifted by the mark's ExtraOffsetArray value; a right label starts 30
// pixels right of it. Both sit 16 / 3 + 4 above the mark row. A two-character label is 16 wide, so
// its box is 20 wide, starts 2 pixels left of the text, is 16 high and is centred on the mark row.
void ExpectLabels(const std::vector<std::string>& calls, const LabelPin* pins, size_t count) {
  const std::vector<RecordedText> labels = RecordedTexts(calls);
  std::vector<RecordedText> shown;
  for (const RecordedText& t : labels)
    if (t.font == "Liberation Sans 17") shown.push_back(t);
  // Exactly two labels per pinned mark, so a label for any unpinned mark fails here.
  ASSERT_EQ(shown.size(), 2 * count);
  for (size_t i = 0; i < count; ++i) {
    const LabelPin& pin = pins[i];
    const int j = pin.mark;
    const double e = static_cast<double>(Reticle.ExtraOffsetArray[j]);
    const double yM = 251.0 - Reticle.DotArray[j] * 10.0;
    // Kind 0 marks are labelled in 0x0000FF and every other kind in 0xFF0000, on both sides.
    const int64_t colour = Reticle.OffsetArray[j] == 0 ? 0x0000FF : 0xFF0000;
    const RecordedText& left = shown[2 * i];
    const RecordedText& right = shown[2 * i + 1];
    const double leftWidth = 8.0 * static_cast<double>(std::strlen(pin.left));
    EXPECT_EQ(left.text, pin.left) << j;
    EXPECT_EQ(left.x, Nearest(250.0 - 30.0 - e - leftWidth)) << j;
    EXPECT_EQ(left.y, Nearest(yM - 16.0 / 3.0 - 4.0)) << j;
    EXPECT_EQ(left.colour, colour) << j;
    EXPECT_EQ(right.text, pin.right) << j;
    EXPECT_EQ(right.x, Nearest(250.0 + 30.0 + e)) << j;
    EXPECT_EQ(right.y, left.y) << j;
    EXPECT_EQ(right.colour, colour) << j;
    // the boxes behind them, drawn before any label text
    const std::string leftBox = "Box " + std::to_string(Nearest(250.0 - 30.0 - e - leftWidth - 2.0)) + " " +
                                std::to_string(Nearest(yM - 8.0)) + " " + std::to_string(Nearest(leftWidth + 4.0)) +
                                " 16 ";
    bool found = false;
    // Boxes are matched by prefix, because the recorded call carries further fields after the
    // height.
    for (const std::string& call : calls) found = found || call.rfind(leftBox, 0) == 0;
    EXPECT_TRUE(found) << leftBox;
  }
}

// Setting LHS2 switches the left column from the near range to the far range, while the right
// column is unchanged.
TEST_F(ReticlePanelTest, RangeLabelsOfNearAndFarRanges) {
  ExpectLabels(Record(), NearLabels, std::size(NearLabels));
  PanelState.LHS2 = 1;
  ExpectLabels(Record(), FarLabels, std::size(FarLabels));
}

// With whole dots only, six marks keep their labels, and every remaining label has the colour of
// kind 0.
TEST_F(ReticlePanelTest, WholeDotsOnlyLeaveTheHalfDotsBare) {
  DisplayOptions.ShowNDots = 0;
  const std::vector<RecordedText> labels = InFont(Record(), "Liberation Sans 17");
  ASSERT_EQ(labels.size(), 12u);  // marks 10, 12, ..., 20
  for (const RecordedText& t : labels) EXPECT_EQ(t.colour, 0x0000FF) << t.text;
}

// For each POIMode, the values at marks 10 and 20 sit on the label rows: the left ones at x 10,
// the right ones aligned 10 pixels from the right edge. Heading and unit appear at H - 110 and H -
// 95 on both sides, and the range unit title is centred.
TEST_F(ReticlePanelTest, InterceptColumnsAndHeadingsPerMode) {
  const struct {
    int64_t mode;
    const char* heading;
    const char* unit;
    const char* zeroLeft;   // mark 10
    const char* zeroRight;
    const char* lowLeft;    // mark 20
    const char* lowRight;
  } cases[] = {
      {1, "PoI", "Inch", " 0.00", " 0.00", "-0.93", "-14.44"},
      {2, "PoI", "MoA", " 0.00", " 0.00", "-17.19", "-17.19"},
      {3, "PoI", "Mil", " 0.00", " 0.00", "-5.00", "-5.00"},
      {4, "PoI", "Click", " 0", " 0", "-69", "-69"},
      {5, "Energy", "Ft.Lbf", "9.65", "7.96", "10.85", "4.75"},
      {6, "Momentum", "Lbf.s", "0.027", "0.024", "0.029", "0.019"},
      {7, "Velocity", "Ft/s", "717.7", "651.8", "760.9", "503.6"},
      {8, "Elapsed", "Sec.", "0.059", "0.134", "0.019", "0.386"},
  };
  for (const auto& c : cases) {
    PanelState.POIMode = c.mode;
    const std::vector<RecordedText> texts = RecordedTexts(Record());
    const auto at = [&](const std::string& text, int x, int y) {
      for (const RecordedText& t : texts)
        if (t.text == text && t.x == x && t.y == y && t.colour == 0) return true;
      return false;
    };
    // Right-aligned x at 8 pixels per character: " 0.00" (5 characters) lands at 500 - 40 - 10 =
    // 450.
    const auto right = [](const char* text) { return W - 8 * static_cast<int>(std::strlen(text)) - 10; };
    const int zeroRow = Nearest(MarkRow(10) - 16.0 / 3.0 - 4.0), lowRow = Nearest(MarkRow(20) - 16.0 / 3.0 - 4.0);
    EXPECT_TRUE(at(c.zeroLeft, 10, zeroRow)) << c.mode;
    EXPECT_TRUE(at(c.zeroRight, right(c.zeroRight), zeroRow)) << c.mode;
    EXPECT_TRUE(at(c.lowLeft, 10, lowRow)) << c.mode;
    EXPECT_TRUE(at(c.lowRight, right(c.lowRight), lowRow)) << c.mode;
    EXPECT_TRUE(at(c.heading, 10, H - 110)) << c.mode;
    EXPECT_TRUE(at(c.unit, 10, H - 95)) << c.mode;
    EXPECT_TRUE(at(c.heading, right(c.heading), H - 110)) << c.mode;
    EXPECT_TRUE(at(c.unit, right(c.unit), H - 95)) << c.mode;
    // (W - 32) / 2 centres the four-character "Yard", putting it at x 234.
    EXPECT_TRUE(at("Yard", (W - 32) / 2, H - 110)) << c.mode;
    // eleven marks with ranges, two columns each, two headings twice, the title
    EXPECT_EQ(InFont(Record(), "Liberation Sans 13").size(), 22u + 4u + 4u + 1u) << c.mode;
  }
}

// POIMode 0 leaves out the side columns; the single 20-point text is the range unit, here "Metre"
// centred at (500 - 40) / 2 = 230.
TEST_F(ReticlePanelTest, WithoutInterceptDetailOnlyTheRangeUnitTitle) {
  PanelState.POIMode = 0;
  ::Units.StateTR = 2;
  UpdateUnitFactors();
  const std::vector<std::string> calls = Record();
  const std::vector<RecordedText> title = InFont(calls, "Liberation Sans 20");
  ASSERT_EQ(title.size(), 1u);
  EXPECT_EQ(title[0].text, "Metre");
  EXPECT_EQ(title[0].x, (W - 40) / 2);
  for (const RecordedText& t : RecordedTexts(calls)) EXPECT_NE(t.text, "PoI");
}

// The four point-blank lines are centred at 8 pixels per character and spaced 15 pixels apart from
// H - 70, in 0x007000.
TEST_F(ReticlePanelTest, PointBlankDetail) {
  std::vector<std::string> calls = Record();
  const char* lines[] = {"MoAPeak: 0.33 dot @ 22.0 Yard", "Apogee: 0.32 dot @ 23.0 Yard",
                         "C-C Impact Zone: 0.5 Inch", "PBR: 11.0 - 35 Yard"};
  const std::vector<RecordedText> texts = RecordedTexts(calls);
  for (int i = 0; i < 4; ++i) {
    const std::string line = lines[i];
    bool found = false;
    for (const RecordedText& t : texts) {
      if (t.text != line) continue;
      found = true;
      EXPECT_EQ(t.x, Nearest((W - 8.0 * static_cast<double>(line.size())) / 2.0)) << line;
      EXPECT_EQ(t.y, H - 70 + 15 * i) << line;
      EXPECT_EQ(t.colour, 0x007000) << line;
    }
    EXPECT_TRUE(found) << line;
  }
  // two green bars from the peak row, the left one to the near end
  int bars = 0;
  // Bars are boxes whose recorded call ends with the colour 49152; the size check keeps substr
  // within the call.
  for (const std::string& c : calls) bars += c.rfind("Box ", 0) == 0 && c.size() > 6 && c.substr(c.size() - 6) == " 49152";
  EXPECT_EQ(bars, 2);
  EXPECT_TRUE(Has(calls, "Box 240 240 10 36 49152"));
  EXPECT_TRUE(Has(calls, "Box 250 240 12 21 49152"));
  // no point-blank range: no bars, "PBR: None"
  Traj.FarPbr = Traj.NearPbr;
  calls = Record();
  bars = 0;
  // Here every call is counted, not only boxes, so nothing may use the bar colour once there is no
  // point-blank range.
  for (const std::string& c : calls) bars += c.size() > 6 && c.substr(c.size() - 6) == " 49152";
  EXPECT_EQ(bars, 0);
  bool none = false;
  for (const RecordedText& t : RecordedTexts(calls)) none = none || (t.text == "PBR: None" && t.y == H - 25);
  EXPECT_TRUE(none);
  // detail off: no lines, the scope line on the white background
  DisplayOptions.ShowLabelPBR = 0;
  calls = Record();
  for (const RecordedText& t : RecordedTexts(calls)) EXPECT_NE(t.colour, 0x007000) << t.text;
}

// The scope line is centred at y 10, with colour 0 and back colour 16777215, and its text depends
// on ScopeMode.
TEST_F(ReticlePanelTest, ScopeLinePerScopeMode) {
  const struct {
    int64_t mode;
    const char* line;
  } cases[] = {{0, "Scope Type: SFP, Set Mag.: 10.00x, Cal Mag.: 10.00x"},
               {1, "Scope Type: FFP, Set Mag.: N/A, Cal Mag.: N/A"},
               {2, "Scope Type: Fixed, Set Mag.: 10.00x, Cal Mag.: 10.00x"}};
  // Both point-blank settings are tried because they change the draw mode in force when the scope
  // line is written.
  for (int64_t pbr : {1, 0}) {
    DisplayOptions.ShowLabelPBR = pbr;
    for (const auto& c : cases) {
      ::Setup.ScopeMode = c.mode;
      const std::vector<std::string> calls = Record();
      std::string mode;
      bool found = false;
      for (const std::string& call : calls) {
        // Keeps the draw mode set most recently before each call, so it is current when the scope
        // line is reached.
        if (call.rfind("Mode ", 0) == 0) mode = call;
        const std::string expected = "Text " + std::to_string(Nearest((W - 8.0 * std::strlen(c.line)) / 2.0)) +
                                     " 10 \"" + c.line + "\" 0 16777215";
        if (call == expected) {
          found = true;
          // transparent after the point-blank texts, else on the white back colour
          EXPECT_EQ(mode, pbr ? "Mode 1" : "Mode 0") << c.line;
        }
      }
      EXPECT_TRUE(found) << c.line << " " << pbr;
    }
  }
}

// Drawn into a real image with a flat tint: a label box covers the crosshair, so its pixel keeps
// the tint while the bare crosshair further left does not.
TEST_F(ReticlePanelTest, LabelBoxesHideTheCrosshairAndKeepTheTint) {
  DisplayOptions.Gradient = 0;
  DisplayOptions.TintColour = 0xE8F8F0;
  const int image = NewImage(-1, W, H);
  ASSERT_GE(image, 0);
  ASSERT_TRUE(BeginImageDrawing(image));
  DrawReticleDetailsPicture(W, H, ReticlePanelTextsFromState());
  // the zero crosshair runs along row 251; the left box of mark 10 spans 212..231
  EXPECT_EQ(ReadPixel(213, 251), 0xE8F8F0);
  EXPECT_NE(ReadPixel(150, 251), 0xE8F8F0);  // the crosshair where no label lies
  EXPECT_EQ(ReadPixel(150, 240), 0xE8F8F0);  // the tint
  EXPECT_EQ(ReadPixel(0, 300), 0);           // the frame
  EndDrawing();
  DiscardImage(image);
}

// Writes the setup values to a file under folder and reads them back, so two snapshots can be
// compared as text.
std::string SetupText(const std::string& folder) {
  const std::string path = folder + "snapshot.dat";
  WriteSetupValues(path);
  return ReadAll(path);
}

// For each POIMode from 0 to 8, with LHS2 alternating, the setup text and the Cond, Traj and
// Derived records must be the same after drawing as before. No message or dialog may appear.
TEST_F(ReticlePanelTest, DrawingLeavesTheSetupAndResultsAsTheyWere) {
  BuildMainWindow();
  ResizeGadget(ConPanelArea, Keep, Keep, 1000, 700);
  for (int64_t mode = 0; mode <= 8; ++mode) {
    PanelState.POIMode = mode;
    PanelState.LHS2 = mode % 2;
    const std::string before = SetupText(home.path);
    const Conditions cond = Cond;
    const auto traj = std::make_unique<TrajectoryResults>(Traj);
    const auto derived = std::make_unique<DerivedTables>(Derived);
    DrawReticleDetailsPanel();
    EXPECT_EQ(SetupText(home.path), before) << mode;
    EXPECT_EQ(std::memcmp(&cond, &Cond, sizeof cond), 0) << mode;
    EXPECT_EQ(std::memcmp(traj.get(), &Traj, sizeof Traj), 0) << mode;
    EXPECT_EQ(std::memcmp(derived.get(), &Derived, sizeof Derived), 0) << mode;
  }
  EXPECT_TRUE(ShownMessages.empty());
  EXPECT_TRUE(ScriptedDialogLog().empty());
}

// At every area size the shown canvas takes the size FitScaledCopy derives from W by H at the area
// height over 550, and it is centred in the area; image 88 keeps W by H.
TEST_F(ReticlePanelTest, PanelCanvasesAtEverySize) {
  BuildMainWindow();
  const struct {
    int width, height;
  } sizes[] = {{0, 0}, {300, 200}, {1000, 700}, {1600, 1000}, {400, 900}};
  for (const auto& s : sizes) {
    ResizeGadget(ConPanelArea, Keep, Keep, s.width, s.height);
    const int areaWidth = GadgetWidth(ConPanelArea), areaHeight = GadgetHeight(ConPanelArea);
    DrawReticleDetailsPanel();
    const ScaledCopy fit = FitScaledCopy(W, H, areaHeight / 550.0, 1.25, areaWidth, NoCopyLimit);
    EXPECT_EQ(GadgetWidth(CanReticle), fit.width) << s.width << " x " << s.height;
    EXPECT_EQ(GadgetHeight(CanReticle), fit.height) << s.width << " x " << s.height;
    EXPECT_EQ(GadgetX(CanReticle), CentredOffset(areaWidth, fit.width));
    EXPECT_EQ(GadgetY(CanReticle), CentredOffset(areaHeight, fit.height));
    EXPECT_FALSE(IsGadgetHidden(CanReticle));
    EXPECT_TRUE(IsGadgetHidden(CanReticleBack));
    EXPECT_EQ(GetImageWidth(88), W);
    EXPECT_EQ(GetImageHeight(88), H);
    EXPECT_GE(fit.width, 1);
  }
  ResizeGadget(ConPanelArea, Keep, Keep, 1000, 700);
  DrawReticleDetailsPanel();
  // At 1000 by 700, the scale 700 / 550, about 1.27, goes past 1.25, so the canvas is 625 by 688
  // (550 * 1.25 rounded), placed at (1000 - 625) / 2 = 187 and (700 - 688) / 2 = 6.
  EXPECT_EQ(GadgetWidth(CanReticle), 625);
  EXPECT_EQ(GadgetHeight(CanReticle), 688);
  EXPECT_EQ(GadgetX(CanReticle), 187);
  EXPECT_EQ(GadgetY(CanReticle), 6);
  // the popup is rebuilt with its check marks
  EXPECT_TRUE(MenuExists(791));
  EXPECT_TRUE(GetMenuItemChecked(791, 795));
  EXPECT_TRUE(GetMenuItemChecked(791, 792));
}

// All three unit states are set together to each value, with 0 or 1 extra decimal and every
// POIMode; no coordinate may pass 4 * H, and no text may show Inf or NaN.
TEST_F(ReticlePanelTest, NoAbsurdCoordinateInAnyUnitOrMode) {
  for (int64_t range = 0; range < 3; ++range) {
    for (int64_t ed = 0; ed < 2; ++ed) {
      for (int64_t mode = 0; mode <= 8; ++mode) {
        ::Units.StateTR = range;
        ::Units.StateSH = range;
        ::Units.StateMV = range;
        UpdateUnitFactors();
        PanelState.ExtraDecimals = ed;
        PanelState.POIMode = mode;
        const std::vector<std::string> calls = Record();
        EXPECT_EQ(AbsurdCoordinates(calls, 4 * H), 0) << range << " " << ed << " " << mode;
        for (const RecordedText& t : RecordedTexts(calls)) {
          EXPECT_EQ(t.text.find("Inf"), std::string::npos) << t.text;
          EXPECT_EQ(t.text.find("NaN"), std::string::npos) << t.text;
        }
      }
    }
  }
}

// Each built-in reticle is drawn twice: LHS2 0 with POIMode 2, and LHS2 1 with POIMode 3.
TEST_F(ReticlePanelTest, EveryReticleDrawsWithoutAbsurdCoordinates) {
  for (int64_t index = 0; index < BuiltInReticleCount; ++index) {
    ChooseReticle(index);
    for (int64_t lhs2 : {0, 1}) {
      PanelState.LHS2 = lhs2;
      PanelState.POIMode = 2 + lhs2;
      EXPECT_EQ(AbsurdCoordinates(Record(), 4 * H), 0) << index;
    }
  }
}

// After the marks are cleared the trajectory is solved again; the picture must then have no
// 17-point label and nothing in the bar colour, and the 13-point texts drop to the headings and
// the title.
TEST_F(ReticlePanelTest, AReticleWithoutMarksDrawsNoLabelsBarsOrTexts) {
  ClearReticleMarks();
  Solve();
  const std::vector<std::string> calls = Record();
  EXPECT_TRUE(InFont(calls, "Liberation Sans 17").empty());
  for (const std::string& c : calls) EXPECT_EQ(c.find(" 49152"), std::string::npos) << c;
  // the headings and the title only
  EXPECT_EQ(InFont(calls, "Liberation Sans 13").size(), 4u + 4u + 1u);
  EXPECT_EQ(AbsurdCoordinates(calls, 4 * H), 0);
}

// The saved PNG keeps W by H with a value of 0 at both corners. The print, rasterised at 100, must
// show its ink 50 in from the top and left, 400 tall, and 400 * W / H (about 364) wide.
TEST_F(ReticlePanelTest, SavedAndPrintedPicture) {
  BuildMainWindow();
  ResizeGadget(ConPanelArea, Keep, Keep, 1000, 700);
  DrawReticleDetailsPanel();
  AppPaths.UserPath = home.path;
  QueueFileDialogAnswer(home.path + "My Reticle.png");
  SavePanelImage(CanReticleBack);
  RgbaImage saved;
  ASSERT_TRUE(DecodePngFile(home.path + "My Reticle.png", saved));
  EXPECT_EQ(saved.width, W);
  EXPECT_EQ(saved.height, H);
  EXPECT_EQ(PixelAt(saved, 0, 0), 0);
  EXPECT_EQ(PixelAt(saved, W - 1, H - 1), 0);
  KeepArtifact(home.path + "My Reticle.png", "reticle-details.png");
  ASSERT_FALSE(ShownMessages.empty());
  EXPECT_EQ(ShownMessages.back().title, "Image:");
  const std::string pdf = home.path + "reticle-details.pdf";
  SetPrinterPdfOutput(pdf, 0.0);
  PrintPanelImage(CanReticleBack);
  SetPrinterPdfOutput("");
  KeepArtifact(pdf, "reticle-details.pdf");
  const RgbaImage page = RasterisePdf(pdf, 100);
  const InkBox box = InkBoxOf(page);
  EXPECT_NEAR(box.left, 50, 2);
  EXPECT_NEAR(box.top, 50, 2);
  EXPECT_NEAR(box.bottom + 1, 450, 2);
  EXPECT_NEAR(box.right + 1, 50 + 400.0 * W / H, 2);
}

}  // namespace
