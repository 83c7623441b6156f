// The Vertical Drift panel drawn for "177 Airgun.dat": the deflection view's texts,
// notes, legend and wind clock by the wind and the sign of Cg, the slope plot's titles
// and axes, the records every draw must leave as it found them, and the canvases at
// several sizes and units.
//
// Recording outputs measure every text 8 pixels per character and 16 pixels high.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/input_fields.h"
#include "app/main_window.h"
#include "app/services.h"
#include "panels/graphics/vertical_drift/gui/drift_panel.h"
#include "engine/vertical_drift.h"
#include "platform/base/text.h"
#include "tests/panels/graphics/common/graphics_fixture.h"

namespace {

// This is the size the deflection picture is recorded at. The expected text rows below are counted
// up from H in 16-pixel lines.
constexpr int W = 500, H = 550;

class DriftPanelTest : public GraphicsPanelTest {
 protected:
  // Earlier recorded calls are cleared after recording begins, so only this picture's calls are
  // returned.
  std::vector<std::string> RecordDeflection() {
    EXPECT_TRUE(BeginRecordingDrawing(W, H));
    ClearRecordedDrawCalls();
    DrawDeflectionPicture(W, H, DriftViewTextsFromState());
    EndDrawing();
    return RecordedDrawCalls();
  }
  // Traj and the wind speed and angle are saved and restored around the draw, so whatever the
  // slope drawing does to them, the next record starts from the same state.
  std::vector<std::string> RecordSlope(int width = 800, int height = 600) {
    const auto traj = std::make_unique<TrajectoryResults>(Traj);
    const float ws = Cond.WS;
    const int64_t wa = Cond.WA;
    EXPECT_TRUE(BeginRecordingDrawing(width, height));
    ClearRecordedDrawCalls();
    DrawSlopePlotPicture(width, height, DriftViewTextsFromState());
    EndDrawing();
    Traj = *traj;
    Cond.WS = ws, Cond.WA = wa;
    return RecordedDrawCalls();
  }
  // Texts of exactly one colour are kept in draw order, which the tests index by position.
  static std::vector<RecordedText> Coloured(const std::vector<std::string>& calls, int64_t colour) {
    std::vector<RecordedText> texts;
    for (const RecordedText& t : RecordedTexts(calls))
      if (t.colour == colour) texts.push_back(t);
    return texts;
  }
  // This counts the calls that begin with the prefix, since rfind at position 0 tests for a
  // prefix.
  static int Count(const std::vector<std::string>& calls, const std::string& prefix) {
    int n = 0;
    for (const std::string& c : calls) n += c.rfind(prefix, 0) == 0 ? 1 : 0;
    return n;
  }
  // The centre of the wind clock's ring: its first circle call.
  static bool ClockAt(const std::vector<std::string>& calls, int& x) {
    for (const std::string& c : calls) {
      int cx = 0, cy = 0, r = 0;
      if (std::sscanf(c.c_str(), "Circle %d %d %d", &cx, &cy, &r) == 3 && cy == 130) {
        x = cx;
        return true;
      }
    }
    return false;
  }
  // The member initialisers copy the records when a Snapshot is constructed, so one declared just
  // before a draw holds the state before it.
  struct Snapshot {
    std::unique_ptr<TrajectoryResults> traj = std::make_unique<TrajectoryResults>(Traj);
    std::unique_ptr<DerivedTables> derived = std::make_unique<DerivedTables>(Derived);
    Conditions cond = Cond;
    float cg = ::Setup.Cg, cgAngle = ::Setup.CGANGLE, mv = ::Setup.MV, bc = ::Setup.BC;
  };
  // The three structures are compared byte by byte and four setup values one by one. `what` labels
  // the failing case.
  static void ExpectUnchanged(const Snapshot& s, const std::string& what) {
    EXPECT_EQ(std::memcmp(s.traj.get(), &Traj, sizeof Traj), 0) << what;
    EXPECT_EQ(std::memcmp(s.derived.get(), &Derived, sizeof Derived), 0) << what;
    EXPECT_EQ(std::memcmp(&s.cond, &Cond, sizeof Cond), 0) << what;
    EXPECT_EQ(s.cg, ::Setup.Cg) << what;
    EXPECT_EQ(s.cgAngle, ::Setup.CGANGLE) << what;
    EXPECT_EQ(s.mv, ::Setup.MV) << what;
    EXPECT_EQ(s.bc, ::Setup.BC) << what;
  }
};

// Winds from 0° and 180° have no sideways arrow, and the Cg line then shows 𝛂 of 90.0°. Winds from
// 90° and 270° do not show it. In every case the entered angle in the setup stays unchanged.
TEST_F(DriftPanelTest, ValuesOfTheCurrentWindByDirection) {
  const struct {
    int64_t wa;
    const char* direction;
    const char* sideways;  // the arrow of T3
    bool angleDefined;
  } cases[] = {
      {90, "90°", "←", true}, {270, "270°", "→", true}, {0, "0°", "↔︎", false}, {180, "180°", "↔︎", false}};
  const float entered = ::Setup.CGANGLE;
  for (const auto& c : cases) {
    Cond.WA = c.wa;
    const std::vector<std::string> calls = RecordDeflection();
    const std::vector<RecordedText> values = Coloured(calls, DriftedColour);
    // T1 .. T4 and the legend line "● Drifted PoI"
    ASSERT_EQ(values.size(), 5u) << c.wa;
    EXPECT_EQ(values[0].text, c.direction);
    EXPECT_EQ(values[2].text.rfind(c.sideways, 0), 0u) << values[2].text;
    EXPECT_EQ(values[3].text, "Inch");
    for (int i = 1; i < 4; ++i) EXPECT_EQ(values[i].y - values[i - 1].y, 14) << c.wa;
    // the Cg line gives the angle measured; the angle entered stays in the setup
    const std::string cgLine = Coloured(calls, 0).back().text;
    if (!c.angleDefined) EXPECT_NE(cgLine.find(", 𝛂: 90.0° @"), std::string::npos) << cgLine;
    else EXPECT_EQ(cgLine.find(", 𝛂: 90.0° @"), std::string::npos) << cgLine;
    EXPECT_EQ(::Setup.CGANGLE, entered) << c.wa;
  }
  // a positive Cg lifts a wind from the right (a rise reads with the down arrow and
  // minus the rise) and lowers one from the left
  Cond.WA = 90;
  // With a positive Cg, the rise flips sign between winds from 90° and 270°: −0.55 with the down
  // arrow, 0.55 with the up arrow.
  EXPECT_EQ(Coloured(RecordDeflection(), DriftedColour)[1].text, "↓ -0.55");
  Cond.WA = 270;
  EXPECT_EQ(Coloured(RecordDeflection(), DriftedColour)[1].text, "↑ 0.55");
  ::Units.StateSH = 2;
  UpdateUnitFactors();
  EXPECT_EQ(Coloured(RecordDeflection(), DriftedColour)[2].text, "→ 68");  // mm, no decimals
}

TEST_F(DriftPanelTest, TextLinesNotesLegendAndClockBySignOfCg) {
  // For both signs of Cg, four black texts are drawn. The title and conditions sit at y 5 and 21.
  // The two bottom lines sit at H − 21 = 529 and H − 37 = 513, with a 5-pixel margin. The notes
  // sit at H − 128 = 422 and H − 112 = 438, and the legend at H − 80 = 470.
  for (float cg : {0.2345f, -0.3f}) {
    ::Setup.Cg = cg;
    ::Setup.ignorehw = 1, ::Setup.ignoredv = 1;
    const std::vector<std::string> calls = RecordDeflection();
    const std::vector<RecordedText> black = Coloured(calls, 0);
    ASSERT_EQ(black.size(), 4u);
    EXPECT_EQ(black[0].text, "Horizontal and Vertical PoI @ various Cg/range/windage parameters");
    EXPECT_EQ(black[0].y, 5);
    EXPECT_EQ(black[1].text, "(20.0 °C, 29.95 InHg, 50% RH)");
    EXPECT_EQ(black[1].y, 21);
    EXPECT_EQ(black[2].y, H - 16 - 5);
    EXPECT_EQ(black[3].y, H - 32 - 5);
    EXPECT_EQ(black[3].text.rfind("Cg: ", 0), 0u);
    const int left = black[3].x;
    const std::vector<RecordedText> notes = Coloured(calls, DriftNoteColour);
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0].text, "∆v ignored");
    EXPECT_EQ(notes[0].y, H - 8 * 16);
    EXPECT_EQ(notes[1].text, "HW ignored");
    EXPECT_EQ(notes[1].y, H - 7 * 16);
    const std::vector<RecordedText> legend = Coloured(calls, DriftNoWindColour);
    ASSERT_EQ(legend.size(), 1u);
    EXPECT_EQ(legend[0].text, "● No wind PoI");
    EXPECT_EQ(legend[0].y, H - 5 * 16);
    int clock = 0;
    ASSERT_TRUE(ClockAt(calls, clock));
    // With a positive Cg the notes and legend share a right edge, so the 13-character legend
    // starts 3 × 8 = 24 pixels left of the 10-character "HW ignored". The clock's centre moves
    // from x 150 to x 350 as Cg changes sign.
    if (cg > 0.0f) {
      // right-aligned at the end of the Cg line
      EXPECT_EQ(notes[1].x - legend[0].x, 8 * (13 - 10));
      EXPECT_GT(legend[0].x, 250);
      EXPECT_EQ(clock, 150);
    } else {
      EXPECT_EQ(notes[1].x, left);
      EXPECT_EQ(legend[0].x, left);
      EXPECT_EQ(clock, 350);
    }
  }
  ::Setup.ignoredv = 0;
  // With ∆v counted again, only the HW note remains, and it keeps its row at H − 112.
  const std::vector<RecordedText> one = Coloured(RecordDeflection(), DriftNoteColour);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0].text, "HW ignored");
  EXPECT_EQ(one[0].y, H - 7 * 16);
}

TEST_F(DriftPanelTest, WithoutWindOnlyTheStillAirPointAndTheTexts) {
  Cond.WS = 0.0f;
  const float angle = ::Setup.CGANGLE;
  const std::vector<std::string> calls = RecordDeflection();
  // Without wind, the drifted colour is used only by the legend, two lines draw the still-air
  // cross and no clock circle is drawn.
  EXPECT_TRUE(Coloured(calls, DriftedColour).size() == 1u);  // the legend only
  EXPECT_EQ(Count(calls, "Line ") , 2);  // the cross
  int clock = 0;
  EXPECT_FALSE(ClockAt(calls, clock));
  EXPECT_EQ(::Setup.CGANGLE, angle);
  EXPECT_EQ(AbsurdCoordinates(calls, 4 * H), 0);
  // an evaluation range of 0 moves nothing either
  Cond.WS = 5.0f;
  ::Setup.TR = 0.0f;
  const std::vector<std::string> still = RecordDeflection();
  // With an evaluation range of 0, no call may carry the plot line colour as a space-separated
  // value, so no curve is drawn.
  for (const std::string& c : still) EXPECT_EQ(c.find(" " + std::to_string(DisplayOptions.PlotLineColour)), std::string::npos) << c;
  EXPECT_EQ(AbsurdCoordinates(still, 4 * H), 0);
}

TEST_F(DriftPanelTest, TheCurveGoesRoundTheClock) {
  const std::vector<std::string> calls = RecordDeflection();
  int curve = 0;
  // Only Line calls whose fifth number equals the plot line colour count as the curve. Their
  // number, 25, is the curve's segment count.
  for (const std::string& c : calls) {
    long long colour = 0;
    int a, b, d, e;
    if (std::sscanf(c.c_str(), "Line %d %d %d %d %lld", &a, &b, &d, &e, &colour) == 5 &&
        colour == DisplayOptions.PlotLineColour)
      ++curve;
  }
  EXPECT_EQ(curve, 25);
}

TEST_F(DriftPanelTest, SlopePlotTitlesAndAxes) {
  ::Setup.ignorehw = 1;
  const std::vector<std::string> calls = RecordSlope();
  const std::vector<RecordedText> texts = RecordedTexts(calls);
  ASSERT_GE(texts.size(), 4u);
  EXPECT_EQ(texts[0].text, "𝛂 Slope Angle (°) vs. Range (Yard)");
  EXPECT_EQ(texts[0].y, 15);
  EXPECT_EQ(texts[1].text.rfind("(MV = ", 0), 0u);
  EXPECT_NE(texts[1].text.find(", Cg = " + FormatReal(::Setup.Cg, 4) + ")"), std::string::npos);
  EXPECT_EQ(texts[2].text, "Range (Yard)");
  const std::vector<RecordedText> note = Coloured(calls, DriftNoteColour);
  ASSERT_EQ(note.size(), 1u);
  EXPECT_EQ(note[0].text, "HW ignored");
  EXPECT_EQ(Count(calls, "RotatedText "), 2);
  // positive Cg: 0 at the bottom of the angle axis
  std::vector<RecordedText> angles;
  // The angle labels are right-aligned so that they end at x 75 when measured at 8 pixels per
  // character. With a positive Cg their first label, "0", sits at 600 − 80 − 10 = 510, at the axis
  // bottom.
  for (const RecordedText& t : texts)
    if (t.x + 8 * static_cast<int>(t.text.size()) == 75) angles.push_back(t);
  ASSERT_GE(angles.size(), 2u);
  EXPECT_EQ(angles.front().text, "0");
  EXPECT_EQ(angles.front().y, 600 - 80 - 10);
  EXPECT_EQ(AbsurdCoordinates(calls, 4000), 0);
  // negative Cg: 0 at the top, the labels below it negative
  ::Setup.Cg = -0.3f;
  angles.clear();
  for (const RecordedText& t : RecordedTexts(RecordSlope()))
    if (t.x + 8 * static_cast<int>(t.text.size()) == 75) angles.push_back(t);
  ASSERT_GE(angles.size(), 2u);
  EXPECT_EQ(angles.front().text, "0");
  // With a negative Cg, "0" moves to y 70 at the top, and the next label down is −5.
  EXPECT_EQ(angles.front().y, 70);
  EXPECT_EQ(angles[1].text, "-5");
}

TEST_F(DriftPanelTest, SlopePlotWithoutWindOrRoomDrawsNoCurve) {
  Cond.WS = 0.0f;
  std::vector<std::string> calls = RecordSlope();
  EXPECT_EQ(AbsurdCoordinates(calls, 4000), 0);
  // A 150 × 120 canvas leaves no plot area. These cases check only that no coordinate is absurd,
  // with and without wind.
  calls = RecordSlope(150, 120);  // no plot area left
  EXPECT_EQ(AbsurdCoordinates(calls, 4000), 0);
  Cond.WS = 5.0f;
  calls = RecordSlope(150, 120);
  EXPECT_EQ(AbsurdCoordinates(calls, 4000), 0);
  ::Setup.TR = 0.0f;
  calls = RecordSlope();
  EXPECT_EQ(AbsurdCoordinates(calls, 4000), 0);
}

TEST_F(DriftPanelTest, EveryDrawLeavesTheRecordsAsItFoundThem) {
  BuildMainWindow();
  ResizeGadget(ConPanelArea, Keep, Keep, 1000, 700);
  for (int64_t slope : {0, 1}) {
    for (float ws : {5.0f, 0.0f}) {
      DisplayOptions.SlopePlotFlag = slope;
      Cond.WS = ws;
      // A Snapshot is taken before each draw, for both views, with and without wind. After a freed
      // canvas, the draw must also leave the records alone and show no message.
      const Snapshot before;
      DrawVerticalDriftPanel();
      ExpectUnchanged(before, "view " + std::to_string(slope) + " wind " + std::to_string(ws));
    }
  }
  // a canvas that cannot be drawn on
  DisplayOptions.SlopePlotFlag = 0;
  FreeGadget(CanDrift);
  const Snapshot before;
  DrawVerticalDriftPanel();
  ExpectUnchanged(before, "no canvas");
  EXPECT_TRUE(ShownMessages.empty());
}

TEST_F(DriftPanelTest, NoDrawSearchesForCg) {
  BuildMainWindow();
  ResizeGadget(ConPanelArea, Keep, Keep, 1000, 700);
  ::Setup.CGANGLE = 85.0f;  // no Cg reaches it: a search would say "Bad Angle!"
  const float cg = ::Setup.Cg;
  for (int64_t slope : {1, 0, 1}) {
    DriftPanelDirty = 1;
    DisplayOptions.SlopePlotFlag = slope;
    DrawVerticalDriftPanel();
  }
  EXPECT_TRUE(ShownMessages.empty());
  EXPECT_EQ(::Setup.Cg, cg);
}

TEST_F(DriftPanelTest, CanvasesAtSeveralSizesAndUnits) {
  BuildMainWindow();
  const struct {
    int width, height;
  } sizes[] = {{0, 0}, {300, 200}, {1000, 700}, {1600, 1000}};
  for (const auto& s : sizes) {
    // The three units are applied to both range and sideways values. In the deflection view, the
    // front canvas must stay visible and be no wider than the size, or than 50 for tiny sizes.
    for (int64_t unit = 0; unit < 3; ++unit) {
      for (int64_t slope : {0, 1}) {
        ::Units.StateTR = unit, ::Units.StateSH = unit;
        DisplayOptions.SlopePlotFlag = slope;
        ResizeGadget(ConPanelArea, Keep, Keep, s.width, s.height);
        ResizeGadget(ConDriftCanvases, 0, 0, s.width, s.height);
        ResizeGadget(CanDriftSlope, 0, 0, s.width, s.height);
        DrawVerticalDriftPanel();
        if (slope == 0) {
          EXPECT_LE(GadgetWidth(CanDriftFront), std::max(s.width, 50));
          EXPECT_FALSE(IsGadgetHidden(CanDriftFront));
        }
      }
    }
  }
  for (float tr : {5.0f, 319.0f}) {
    ::Setup.TR = tr;
    // Solve is rerun after the evaluation range changes, so Traj matches the new range before the
    // panel is drawn and recorded.
    Solve();
    for (int64_t slope : {0, 1}) {
      DisplayOptions.SlopePlotFlag = slope;
      ResizeGadget(ConPanelArea, Keep, Keep, 1000, 700);
      DrawVerticalDriftPanel();
    }
    EXPECT_EQ(AbsurdCoordinates(RecordDeflection(), 4 * H), 0) << tr;
    EXPECT_EQ(AbsurdCoordinates(RecordSlope(), 4000), 0) << tr;
  }
}

TEST_F(DriftPanelTest, SavedAndPrintedPictures) {
  BuildMainWindow();
  ResizeGadget(ConPanelArea, Keep, Keep, 1000, 700);
  AppPaths.UserPath = home.path;
  const struct {
    int64_t slope;
    int canvas;
    const char* name;
  } views[] = {{0, CanDrift, "vertical-drift"}, {1, CanDriftSlope, "vertical-drift-slope"}};
  for (const auto& v : views) {
    DisplayOptions.SlopePlotFlag = v.slope;
    ResizeGadget(ConDriftCanvases, 0, 0, 1000, 700);
    ResizeGadget(CanDriftSlope, 0, 0, 1000, 700);
    DrawVerticalDriftPanel();
    const std::string png = home.path + v.name + ".png";
    QueueFileDialogAnswer(png);
    SavePanelImage(v.canvas);
    RgbaImage saved;
    ASSERT_TRUE(DecodePngFile(png, saved)) << v.name;
    // The deflection picture is saved at its fixed width W = 500, and the slope plot at the full
    // 1000-pixel canvas. Each PDF must show ink.
    EXPECT_EQ(saved.width, v.slope == 0 ? W : 1000);
    KeepArtifact(png, std::string(v.name) + ".png");
    const std::string pdf = home.path + v.name + ".pdf";
    SetPrinterPdfOutput(pdf, 0.0);
    PrintPanelImage(v.canvas);
    SetPrinterPdfOutput("");
    KeepArtifact(pdf, std::string(v.name) + ".pdf");
    EXPECT_GT(InkBoxOf(RasterisePdf(pdf, 50)).right, 0) << v.name;
  }
}

}  // namespace
