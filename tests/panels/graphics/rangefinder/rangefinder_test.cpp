// The Rangefinder panel: the stadiametric ranges of a half mil-dot reticle, their labels
// by mark kind and options, popup 872 per reticle type, a reticle without marks, and
// the panel drawn at several sizes with its PNG export.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "app/services.h"
#include "engine/reticle_config.h"
#include "panels/graphics/common/panel_scale.h"
#include "panels/graphics/rangefinder/gui/rangefinder_panel.h"
#include "tests/panels/graphics/common/graphics_fixture.h"

namespace {

// The spacing of one half-mil step in the units Reticle.DotArray holds; the five marks below are
// whole multiples of it, so 4 * HalfMil is the 2 mil mark.
constexpr double HalfMil = 1.7189;

// Adds to the graphics fixture a known five-mark reticle and two readers of the panel: the draw
// calls recorded for its picture, and the range labels its table yields.
class RangefinderTest : public GraphicsPanelTest {
 protected:
  // Marks 2, 1.5, 1, 0.5 and 0 mil above the datum; the half-mil ones secondary.
  void HalfMilDots() {
    // Starts from a reticle without marks so that only the five set below take part.
    ClearReticleMarks();
    const double dots[] = {4 * HalfMil, 3 * HalfMil, 2 * HalfMil, HalfMil, 0.0};
    // j % 2 makes marks 1 and 3 (1.5 and 0.5 mil) kind 1, the secondary marks, while marks 0, 2
    // and 4 stay kind 0.
    for (int j = 0; j < 5; ++j) {
      Reticle.DotArray[j] = static_cast<float>(dots[j]);
      Reticle.OffsetArray[j] = j % 2;
    }
    ::Setup.CMAG = 10.0f;
    ::Setup.MAG = 10.0f;
    // A 3.6 target with set power equal to calibration power (both 10x) gives the labels 50, 67,
    // 100 and 200 that the first test pins.
    Cond.TargetSize = 3.6f;
    ::Units.StateTR = 1;
    // No extra decimals, so ranges of 10 and over show as whole numbers, for example 66.67 as 67.
    PanelState.ExtraDecimals = 0;
    // Runs after StateTR is set so that the derived unit factors match the chosen range unit.
    UpdateUnitFactors();
  }

  std::vector<std::string> Record() {
    // The recorder is cleared after it begins, so only the calls of this one picture are returned.
    EXPECT_TRUE(BeginRecordingDrawing(RangefinderSize, RangefinderSize));
    ClearRecordedDrawCalls();
    DrawRangefinderPicture(RangefinderSize, RangefinderSize, ReadRangefinderTexts());
    EndDrawing();
    return RecordedDrawCalls();
  }

  static std::vector<std::string> Labels() {
    std::vector<std::string> labels;
    const RangefinderTable t = BuildRangefinderTable();
    // The loop stops before the last row, which is the datum mark (0 mil in HalfMilDots), so the
    // datum never yields a label; rows that are not labelled are skipped.
    for (int i = t.first; i + 1 < static_cast<int>(t.rows.size()); ++i)
      if (RangefinderRowLabelled(t.rows[i])) labels.push_back(RangefinderLabel(t.rows[i]));
    return labels;
  }
};

// Marks at 2, 1.5, 1, 0.5 and 0 mil give five rows, with the 0 mil mark as the datum at index 4;
// labels run from the largest mark, which has the shortest range, down to the smallest.
TEST_F(RangefinderTest, HalfMilDotRangesForATargetOf36Inches) {
  HalfMilDots();
  const RangefinderTable t = BuildRangefinderTable();
  ASSERT_EQ(t.rows.size(), 5u);
  EXPECT_EQ(t.first, 0);
  EXPECT_EQ(t.datum, 4);
  EXPECT_EQ(Labels(), (std::vector<std::string>{"50", "67", "100", "200"}));
  // Row 2 is the 1 mil mark (2 * HalfMil), so its range is the constant times the 3.6 target
  // divided by that subtension, about 100, which is the label "100"; range falls as the mark's
  // height grows.
  EXPECT_NEAR(t.rows[2].range, 95.49296596425384 * 3.6 / (2 * HalfMil), 0.01);
  // twice the calibration power: every range doubles
  ::Setup.MAG = 20.0f;
  EXPECT_EQ(Labels(), (std::vector<std::string>{"100", "133", "200", "400"}));
  // whole dots only: the half-mil marks get no label
  ::Setup.MAG = 10.0f;
  // ShowNDots 0 drops the labels of the kind 1 rows, leaving only those of the 2 and 1 mil marks.
  DisplayOptions.ShowNDots = 0;
  EXPECT_EQ(Labels(), (std::vector<std::string>{"50", "100"}));
}

// The cases show the label rules: below 10, one decimal; from 10 up, whole numbers; kind 2 values
// are bracketed; each extra decimal adds one place (5.0 becomes "5.00" with one extra decimal).
TEST_F(RangefinderTest, LabelDecimalsAndVirtualValues) {
  HalfMilDots();
  const struct {
    double range;
    int64_t kind, ed;
    const char* text;
  } cases[] = {{100.001, 0, 0, "100"}, {9.94, 0, 0, "9.9"}, {0.0, 0, 0, "0.0"}, {66.67, 2, 0, "(67)"},
               {66.67, 0, 1, "66.7"}, {5.0, 1, 1, "5.00"}};
  for (const auto& c : cases) {
    PanelState.ExtraDecimals = c.ed;
    RangefinderRow row;
    row.range = c.range;
    row.kind = c.kind;
    EXPECT_EQ(RangefinderLabel(row), c.text);
  }
  // A zero subtension gives a range of 0, and the sign of the subtension does not change the
  // range.
  EXPECT_FLOAT_EQ(RangeFromSubtension(0.0, 3.6), 0.0f);
  EXPECT_FLOAT_EQ(RangeFromSubtension(-2 * HalfMil, 3.6), RangeFromSubtension(2 * HalfMil, 3.6));
}

// The "Display Ranges for" submenu follows the reticle type: type 0 offers the half-dot item only
// with HasHalfDots; type 1 names Mdots and half of it rounded down (5 gives 2); type 2 has no such
// submenu.
TEST_F(RangefinderTest, MenuByReticleType) {
  HalfMilDots();
  const struct {
    int64_t type, mdots, halfDots;
    std::vector<std::string> sub;
  } cases[] = {
      {0, 10, 1, {"sub Display Ranges for ...", "  item 873 Whole Dots Only", "  item 874 Whole + Half Dots [x]", "end"}},
      {0, 10, 0, {"sub Display Ranges for ...", "  item 873 Whole Dots Only", "end"}},
      {1, 8, 0, {"sub Display Ranges for ...", "  item 873 8 MoA Only", "  item 874 8 + 4 MoA [x]", "end"}},
      {1, 5, 0, {"sub Display Ranges for ...", "  item 873 5 MoA Only", "  item 874 5 + 2 MoA [x]", "end"}},
      {2, 10, 0, {}},
  };
  for (const auto& c : cases) {
    ::Setup.ReticleType = c.type;
    Reticle.Mdots = c.mdots;
    Reticle.HasHalfDots = c.halfDots;
    for (int64_t& kind : Reticle.OffsetArray) kind = 0;  // no blue marks
    const std::vector<std::string> outline = MenuOutline(RangefinderMenu());
    std::vector<std::string> expected = {"title Rangefinder:", "---"};
    expected.insert(expected.end(), c.sub.begin(), c.sub.end());
    // The indicator, unit and image items are the same in every case; Circles is checked and none
    // of the unit items is.
    const std::vector<std::string> rest = {
        "sub Indicators ...", "  item 875 None", "  ---", "  item 877 Lines", "  item 876 Circles [x]", "end", "---",
        "sub Range Unit:", "  item 884 Foot", "  item 885 Yard", "  item 886 Metre", "end", "---",
        "item 878 Print Image", "item 879 Save Image"};
    expected.insert(expected.end(), rest.begin(), rest.end());
    EXPECT_EQ(outline, expected) << c.type << " " << c.mdots;
  }
}

// The datum, target, scope and unit lines must all appear, and the 1 mil mark's "100" must appear
// exactly twice.
TEST_F(RangefinderTest, DatumAndTextsOfTheDrawing) {
  HalfMilDots();
  const std::vector<std::string> calls = Record();
  bool datum = false, target = false, scope = false, unit = false;
  for (const RecordedText& t : RecordedTexts(calls)) {
    datum |= t.text == " Datum";
    target |= t.text == "Target : 3.6 Inch";
    scope |= t.text == "Scope Type: SFP, Set Mag: 10.00x, Cal Mag: 10.00x";
    unit |= t.text == "Yard";
  }
  EXPECT_TRUE(datum && target && scope && unit);
  // labels either side of the vertical crosshair at the mark's row
  int labels = 0;
  for (const RecordedText& t : RecordedTexts(calls)) labels += t.text == "100" ? 1 : 0;
  EXPECT_EQ(labels, 2);
  EXPECT_EQ(AbsurdCoordinates(calls, 2000), 0);
}

// Without marks the table is empty and its datum index is -1, so the picture keeps only two texts.
TEST_F(RangefinderTest, AReticleWithoutMarksHasNoDatumOrLabels) {
  ClearReticleMarks();
  const RangefinderTable t = BuildRangefinderTable();
  EXPECT_TRUE(t.rows.empty());
  EXPECT_EQ(t.datum, -1);
  const std::vector<std::string> calls = Record();
  for (const RecordedText& text : RecordedTexts(calls)) {
    EXPECT_NE(text.text, " Datum");
    EXPECT_EQ(text.text.find("Target"), std::string::npos);
  }
  EXPECT_EQ(RecordedTexts(calls).size(), 2u);  // the scope line and the unit title
}

// ShowCircles 0 draws no indicators, 1 draws a circle per mark and 2 a line per mark; with five
// marks that is five of one kind and none of the other.
TEST_F(RangefinderTest, IndicatorsPerOption) {
  HalfMilDots();
  for (int64_t option : {0, 1, 2}) {
    DisplayOptions.ShowCircles = option;
    const std::vector<std::string> calls = Record();
    int circles = 0, lines = 0;
    for (const std::string& c : calls) {
      circles += c.rfind("Circle ", 0) == 0 ? 1 : 0;
      lines += c.rfind("Line 60 ", 0) == 0 ? 1 : 0;
    }
    EXPECT_EQ(circles, option == 1 ? 5 : 0) << option;
    EXPECT_EQ(lines, option == 2 ? 5 : 0) << option;
  }
}

// At every size, 0 by 0 included, the shown canvas must take the width FitScaledCopy gives for a
// 420 square scaled to the canvas height less the target box and 10 pixels. The back canvas must
// stay hidden.
TEST_F(RangefinderTest, PanelAtEverySizeAndEveryBuiltInReticle) {
  BuildMainWindow();
  const struct {
    int width, height;
  } sizes[] = {{0, 0}, {300, 200}, {1000, 700}, {1600, 1000}};
  for (const auto& s : sizes) {
    ResizeGadget(ConPanelArea, Keep, Keep, s.width, s.height);
    ResizeGadget(ConRangefinderCanvases, Keep, Keep, s.width, s.height - 40);
    DrawRangefinderPanel();
    const ScaledCopy fit =
        FitScaledCopy(420, 420, (GadgetHeight(ConRangefinderCanvases) - GadgetHeight(BoxTargetSize) - 10.0) / 420.0,
                      1.25, GadgetWidth(ConPanelArea), NoCopyLimit);
    EXPECT_EQ(GadgetWidth(CanRangefinder), fit.width) << s.width;
    EXPECT_FALSE(IsGadgetHidden(CanRangefinder));
    EXPECT_TRUE(IsGadgetHidden(CanRangefinderBack));
  }
  EXPECT_TRUE(MenuExists(RangefinderMenuNumber));
  // Every built-in reticle is then drawn in each of the three range units, with the unit factors
  // recomputed for each unit.
  for (int64_t index = 0; index < BuiltInReticleCount; ++index) {
    ChooseReticle(index);
    for (int64_t unit : {0, 1, 2}) {
      ::Units.StateTR = unit;
      UpdateUnitFactors();
      EXPECT_EQ(AbsurdCoordinates(Record(), 2000), 0) << index;
    }
  }
}

// Byte-for-byte copies of Cond, Traj and Derived are taken before drawing and compared after it,
// so drawing the panel must leave all three records unchanged.
TEST_F(RangefinderTest, DrawingLeavesTheRecordsAndSavesAPicture) {
  BuildMainWindow();
  ResizeGadget(ConPanelArea, Keep, Keep, 1000, 700);
  ResizeGadget(ConRangefinderCanvases, Keep, Keep, 1000, 660);
  const Conditions cond = Cond;
  const auto traj = std::make_unique<TrajectoryResults>(Traj);
  const auto derived = std::make_unique<DerivedTables>(Derived);
  DrawRangefinderPanel();
  EXPECT_EQ(std::memcmp(&cond, &Cond, sizeof cond), 0);
  EXPECT_EQ(std::memcmp(traj.get(), &Traj, sizeof Traj), 0);
  EXPECT_EQ(std::memcmp(derived.get(), &Derived, sizeof Derived), 0);
  AppPaths.UserPath = home.path;
  // The dialog answer is queued before the save so that the save writes to this path; the PNG is
  // then read back and must be 420 wide.
  QueueFileDialogAnswer(home.path + "rangefinder.png");
  SavePanelImage(CanRangefinderBack);
  RgbaImage saved;
  ASSERT_TRUE(DecodePngFile(home.path + "rangefinder.png", saved));
  EXPECT_EQ(saved.width, 420);
  EXPECT_EQ(PixelAt(saved, 0, 0), 0);
  KeepArtifact(home.path + "rangefinder.png", "rangefinder.png");
}

}  // namespace
