// The Reticle Details panel's texts, geometry and menu without drawing: the label and
// intercept rules, the sign rule, the point-blank lines, the scope line, the green bars
// and popup 791 per reticle kind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/accessors.h"
#include "panels/graphics/reticle_details/reticle_details.h"
#include "platform/base/text.h"
#include "tests/panels/graphics/common/graphics_fixture.h"

namespace {

// Fixture for panel texts computed straight from global state; no window is drawn.
class ReticleTextTest : public GraphicsPanelTest {
 protected:
  // Mark j's near and far ranges, yards.
  static void Ranges(int j, float nearRange, float farRange) {
    // Row 0 of ReticleMarkRanges holds the near range and row 1 the far range of slot j.
    Derived.ReticleMarkRanges[0][j] = nearRange;
    Derived.ReticleMarkRanges[1][j] = farRange;
  }
  // The global must be written as ::Units because this static member hides it. UpdateUnitFactors
  // must follow, or the label code keeps the factors of the old unit states.
  static void Units(int64_t range, int64_t length) {
    ::Units.StateTR = range;
    ::Units.StateSH = length;
    UpdateUnitFactors();
  }
};

// SignedDetailText prints value but takes the sign from tested. A negative tested at or above
// threshold loses its minus sign and gets a leading space instead. In the cm case, -0.02 in
// becomes -0.0508 cm, and since -0.02 is below -0.01 it shows as "-0.1" with one decimal.
TEST(ReticleSignRule, Cases) {
  const struct {
    double value, tested, threshold;
    int64_t decimals;
    const char* text;
  } cases[] = {
      {-0.004, -0.004, -0.01, 2, " 0.00"},     // inch: a hair below zero shows no sign
      {-0.02, -0.02, -0.01, 2, "-0.02"},
      {-0.01, -0.01, -0.01, 2, " 0.01"},       // at the threshold
      {0.5, 0.5, -0.01, 2, " 0.50"},
      {-0.004 * 2.54, -0.004, -0.01, 1, " 0.0"},  // cm: tested before the unit factor
      {-0.02 * 2.54, -0.02, -0.01, 1, "-0.1"},
      {-0.0009, -0.0009, -0.001, 2, " 0.00"},  // MoA and mil
      {-0.0011, -0.0011, -0.001, 2, "0.00"},   // below: keeps its sign, which rounds away
      {-1.5, -1.5, -0.001, 2, "-1.50"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SignedDetailText(c.value, c.tested, c.threshold, c.decimals), c.text) << c.value;
  // ClickDetailText keeps a minus sign only at -1 or below. A value between -1 and 0 prints its
  // magnitude behind a space, so -0.99 rounds to " 1" and -0.4 to " 0". Positive values also get
  // the leading space.
  const struct {
    double clicks;
    int64_t decimals;
    const char* text;
  } clicks[] = {{-0.99, 0, " 1"}, {-0.4, 0, " 0"}, {-1.0, 0, "-1"}, {-3.0, 0, "-3"}, {12.0, 0, " 12"},
                {-0.99, 1, " 1.0"}, {0.0, 0, " 0"}};
  for (const auto& c : clicks) EXPECT_EQ(ClickDetailText(c.clicks, c.decimals), c.text) << c.clicks;
}

// A near range at or below 9.9 gets one decimal and one above it is rounded to a whole number, so
// 9.91 gives "10". ExtraDecimals adds one decimal to both sides. LHS2 1 puts the far range on the
// left. A zero range leaves its side empty.
TEST_F(ReticleTextTest, RangeLabels) {
  const struct {
    const char* name;
    int64_t lhs2, ed, rangeUnit;
    float nearRange, farRange;
    int64_t kind;
    const char* left;
    const char* right;
  } cases[] = {
      {"near below 9.9 gets a decimal", 0, 0, 1, 8.46f, 40.0f, 0, "8.5", "40"},
      {"near above 9.9", 0, 0, 1, 12.3f, 40.0f, 0, "12", "40"},
      {"just above 9.9", 0, 0, 1, 9.91f, 40.0f, 0, "10", "40"},
      {"9.9 itself", 0, 0, 1, 9.9f, 40.0f, 0, "9.9", "40"},
      {"extra decimals", 0, 1, 1, 8.46f, 40.04f, 0, "8.46", "40.0"},
      {"extra decimals above 9.9", 0, 1, 1, 12.34f, 40.04f, 0, "12.3", "40.0"},
      {"far on the left", 1, 0, 1, 8.46f, 40.4f, 0, "40", "40"},
      {"metres", 0, 0, 2, 12.3f, 40.0f, 0, "11", "37"},
      {"feet", 0, 0, 0, 3.0f, 40.0f, 0, "9.0", "120"},
      {"virtual mark", 0, 0, 1, 12.3f, 45.0f, 2, "(12)", "(45)"},
      {"no far range", 0, 0, 1, 12.3f, 0.0f, 0, "12", ""},
      {"far on the left without a far range", 1, 0, 1, 12.3f, 0.0f, 0, "", ""},
      {"no near range", 0, 0, 1, 0.0f, 40.0f, 0, "", "40"},
      {"invisible mark", 0, 0, 1, 12.3f, 40.0f, -1, "", ""},
  };
  for (const auto& c : cases) {
    PanelState.LHS2 = c.lhs2;
    PanelState.ExtraDecimals = c.ed;
    // Range unit states 0, 1 and 2 give feet, yards and metres here. For example, 40 yd is 36.576
    // m and shows "37", and 3 yd is 9 ft and shows "9.0".
    Units(c.rangeUnit, 0);
    // OffsetArray holds the mark kind of each slot. Kind 2 puts both labels in parentheses, and
    // kind -1 hides them.
    Reticle.OffsetArray[12] = c.kind;
    Ranges(12, c.nearRange, c.farRange);
    EXPECT_EQ(ReticleLeftLabel(12), c.left) << c.name;
    EXPECT_EQ(ReticleRightLabel(12), c.right) << c.name;
  }
}

// This slot has ranges but no mark, and its labels and intercepts must stay empty.
TEST_F(ReticleTextTest, AnEmptySlotGetsNoLabelWhateverRangesItHolds) {
  // the mark-range search hands the zero ranges to slot 0 when no mark sits at 0 MoA
  ClearReticleMarks();
  Ranges(0, 14.7f, 31.8f);
  // POIMode 1 would show intercept texts if the slot counted as marked.
  PanelState.POIMode = 1;
  EXPECT_FALSE(ReticleMarkLabelled(0));
  EXPECT_EQ(ReticleLeftLabel(0), "");
  EXPECT_EQ(ReticleRightLabel(0), "");
  EXPECT_EQ(ReticleInterceptLeft(0, ReticlePanelTextsFromState()), "");
  EXPECT_EQ(ReticleInterceptRight(0, ReticlePanelTextsFromState()), "");
  // The mark test requires DotArray above -99. At -98 the far range 31.8 shows rounded as "32".
  Reticle.DotArray[0] = -99.0f;  // not above -99: no mark either
  EXPECT_EQ(ReticleRightLabel(0), "");
  Reticle.DotArray[0] = -98.0f;
  EXPECT_EQ(ReticleRightLabel(0), "32");
}

// Kind 0 is labelled whatever ShowNDots is; kinds 1 and 2 need ShowNDots set, and kind -1 never
// is. Kind 0 uses colour 0x0000FF and every other kind 0xFF0000. Font 18 replaces 19 only for a
// nonzero kind on a Tight reticle.
TEST_F(ReticleTextTest, BlueMarksAreLabelledOnlyWhileHalfDotsAreShown) {
  const struct {
    int64_t kind, showNDots, tight;
    bool labelled;
    int64_t colour;
    int font;
  } cases[] = {
      {0, 0, 0, true, 0x0000FF, 19},  {0, 0, 1, true, 0x0000FF, 19},  {1, 0, 0, false, 0xFF0000, 19},
      {1, 1, 0, true, 0xFF0000, 19},  {1, 1, 1, true, 0xFF0000, 18},  {2, 1, 1, true, 0xFF0000, 18},
      {2, 0, 0, false, 0xFF0000, 19}, {-1, 1, 0, false, 0xFF0000, 19},
  };
  for (const auto& c : cases) {
    Reticle.OffsetArray[3] = c.kind;
    Reticle.Tight = c.tight;
    DisplayOptions.ShowNDots = c.showNDots;
    EXPECT_EQ(ReticleMarkLabelled(3), c.labelled) << c.kind << " " << c.showNDots;
    EXPECT_EQ(ReticleLabelColour(3), c.colour) << c.kind;
    EXPECT_EQ(ReticleLabelFontOf(3), c.font) << c.kind << " " << c.tight;
  }
}

// The expected strings come from ReticleInterceptValue itself, so this test checks only which
// range each column passes in.
TEST_F(ReticleTextTest, InterceptTextsUseTheRangeOfTheirColumn) {
  const ReticlePanelTexts texts = ReticlePanelTextsFromState();
  Ranges(12, 9.0f, 45.0f);
  // Every call passes 45 as the third argument, whatever r is.
  const auto at = [&](int64_t mode, float r) { return ReticleInterceptValue(mode, r, 45.0f, texts); };
  const struct {
    int64_t mode, lhs2;
    std::string left, right;
  } cases[] = {
      {1, 0, at(1, 9.0f), at(1, 45.0f)},  {1, 1, at(1, 45.0f), at(1, 45.0f)},
      {2, 0, at(2, 45.0f), at(2, 45.0f)}, {3, 0, at(3, 45.0f), at(3, 45.0f)},
      {4, 1, at(4, 45.0f), at(4, 45.0f)}, {5, 0, at(5, 9.0f), at(5, 45.0f)},
      {6, 0, at(6, 9.0f), at(6, 45.0f)},  {7, 1, at(7, 45.0f), at(7, 45.0f)},
      {8, 0, at(8, 9.0f), at(8, 45.0f)},  {0, 0, "", ""},
  };
  for (const auto& c : cases) {
    PanelState.POIMode = c.mode;
    PanelState.LHS2 = c.lhs2;
    EXPECT_EQ(ReticleInterceptLeft(12, texts), c.left) << c.mode;
    EXPECT_EQ(ReticleInterceptRight(12, texts), c.right) << c.mode;
  }
  // the values themselves, at 45 yd of the solved airgun setup
  EXPECT_EQ(at(1, 45.0f), SignedDetailText(PoIAt(45.0f), PoIAt(45.0f), -0.01, 2));
  EXPECT_EQ(at(2, 45.0f), SignedDetailText(PoIToMoA(45.0f, PoIAt(45.0f)), PoIToMoA(45.0f, PoIAt(45.0f)), -0.001, 2));
  EXPECT_EQ(at(8, 45.0f), FormatReal(TimeAt(45.0f), 3));
  EXPECT_EQ(at(7, 45.0f), FormatReal(VelocityAt(45.0f), 1));
}

// With only a near range, the left column has text only in modes 1 and 5 to 8, and the right
// column is always empty. Setting LHS2 1 moves the missing far range to the left as well.
TEST_F(ReticleTextTest, NoInterceptTextWithoutTheRangeItUses) {
  const ReticlePanelTexts texts = ReticlePanelTextsFromState();
  Ranges(12, 9.0f, 0.0f);  // met on the near side only
  for (int64_t mode = 1; mode <= 8; ++mode) {
    PanelState.POIMode = mode;
    PanelState.LHS2 = 0;
    const bool nearColumn = mode == 1 || mode >= 5;
    EXPECT_EQ(ReticleInterceptLeft(12, texts).empty(), !nearColumn) << mode;
    EXPECT_EQ(ReticleInterceptRight(12, texts), "") << mode;
    PanelState.LHS2 = 1;
    EXPECT_EQ(ReticleInterceptLeft(12, texts), "") << mode;
  }
  // With only a far range, the left column is always empty, and the right column is empty just for
  // modes 2 to 4.
  Ranges(12, 0.0f, 40.0f);  // met on the far side only
  PanelState.LHS2 = 0;
  for (int64_t mode = 1; mode <= 8; ++mode) {
    PanelState.POIMode = mode;
    EXPECT_EQ(ReticleInterceptLeft(12, texts), "") << mode;
    EXPECT_EQ(ReticleInterceptRight(12, texts).empty(), mode >= 2 && mode <= 4) << mode;
  }
}

// Decimals are counted as the characters after the first '.', and a text without a dot counts as
// 0. Mode 1 gives 2, 1 or 0 decimals for length entries 0, 1 and 2. Mode 7 gives 1 decimal for
// entry 0 and 3 for entry 2. ExtraDecimals adds one, so mode 6 goes from 3 to 4. Mode 4 clicks
// have none.
TEST_F(ReticleTextTest, DecimalsFollowTheUnits) {
  ReticlePanelTexts texts = ReticlePanelTextsFromState();
  const float r = 30.0f;
  const struct {
    int64_t mode, entry, ed;
    int decimals;
  } cases[] = {{1, 0, 0, 2}, {1, 1, 0, 1}, {1, 2, 0, 0}, {1, 2, 1, 1}, {5, 0, 0, 2}, {6, 0, 0, 3},
               {6, 0, 1, 4}, {7, 0, 0, 1}, {7, 2, 0, 3}, {8, 0, 0, 3}, {2, 0, 1, 3}, {4, 0, 0, 0}};
  for (const auto& c : cases) {
    PanelState.ExtraDecimals = c.ed;
    // Each entry is set only for the mode that reads it and is reset to 0 for the others, so an
    // earlier case cannot leak into a later one.
    texts.lengthEntry = c.mode == 1 ? c.entry : 0;
    texts.velocityEntry = c.mode == 7 ? c.entry : 0;
    const std::string text = ReticleInterceptValue(c.mode, r, 40.0f, texts);
    const size_t dot = text.find('.');
    EXPECT_EQ(dot == std::string::npos ? 0 : static_cast<int>(text.size() - dot - 1), c.decimals)
        << c.mode << " " << c.entry << " " << text;
  }
}

// Modes outside 1..8 give an empty heading and unit. Modes 2 to 4 keep fixed units whatever
// lengthUnit is. The momentum unit follows UseMomentumUnit: 2 gives N.s, 1 gives Grainf.s and 0
// gives Lbf.s.
TEST_F(ReticleTextTest, HeadingsPerMode) {
  ReticlePanelTexts texts = ReticlePanelTextsFromState();
  texts.lengthUnit = "cm";
  texts.energyUnit = "Joule";
  texts.velocityUnit = "Mach";
  AppSettings.UseMomentumUnit = 2;
  const struct {
    int64_t mode;
    const char* heading;
    const char* unit;
  } cases[] = {{0, "", ""},         {1, "PoI", "cm"},           {2, "PoI", "MoA"},  {3, "PoI", "Mil"},
               {4, "PoI", "Click"}, {5, "Energy", "Joule"},     {6, "Momentum", "N.s"},
               {7, "Velocity", "Mach"}, {8, "Elapsed", "Sec."}, {9, "", ""}};
  for (const auto& c : cases) {
    const ReticleHeading h = ReticleInterceptHeading(c.mode, texts);
    EXPECT_EQ(h.heading, c.heading) << c.mode;
    EXPECT_EQ(h.unit, c.unit) << c.mode;
  }
  AppSettings.UseMomentumUnit = 1;
  EXPECT_EQ(ReticleInterceptHeading(6, texts).unit, "Grainf.s");
  AppSettings.UseMomentumUnit = 0;
  EXPECT_EQ(ReticleInterceptHeading(6, texts).unit, "Lbf.s");
}

// The fixture's solved setup gives these four lines for reticle type 0, with peak and apogee
// measured in dots.
TEST_F(ReticleTextTest, PointBlankLines) {
  const ReticlePanelTexts texts = ReticlePanelTextsFromState();
  const std::vector<std::string> lines = ReticlePbrLines(texts);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "MoAPeak: 0.33 dot @ 22.0 Yard");
  EXPECT_EQ(lines[1], "Apogee: 0.32 dot @ 23.0 Yard");
  EXPECT_EQ(lines[2], "C-C Impact Zone: 0.5 Inch");
  EXPECT_EQ(lines[3], "PBR: 11.0 - 35 Yard");
  PanelState.ExtraDecimals = 1;
  // ExtraDecimals adds a digit to both PBR ends, so 11.0 becomes 11.02 and 35 becomes 35.2.
  EXPECT_EQ(ReticlePbrLines(texts)[3], "PBR: 11.02 - 35.2 Yard");
  PanelState.ExtraDecimals = 0;
  ::Setup.ReticleType = 1;
  EXPECT_EQ(ReticlePbrLines(texts)[0].substr(0, 9), "MoAPeak: ");
  EXPECT_NE(ReticlePbrLines(texts)[0].find(" MoA @ 22.0 Yard"), std::string::npos);
  ::Setup.ReticleType = 2;
  EXPECT_NE(ReticlePbrLines(texts)[0].find(" Inch @ 22.0 Yard"), std::string::npos);
  EXPECT_NE(ReticlePbrLines(texts)[1].find(" Inch @ 23.0 Yard"), std::string::npos);
  // When the far PBR equals the near one there is no range, and the last line reads "PBR: None".
  Traj.FarPbr = Traj.NearPbr;
  EXPECT_EQ(ReticlePbrLines(texts)[3], "PBR: None");
}

// FFP (mode 1) replaces both magnifications with N/A. Mode 3 has no type word at all.
TEST_F(ReticleTextTest, ScopeLinePerScopeMode) {
  ReticlePanelTexts texts = ReticlePanelTextsFromState();
  texts.setMag = "12.00x";
  texts.calMag = "10.00x";
  const struct {
    int64_t mode;
    const char* line;
  } cases[] = {{0, "Scope Type: SFP, Set Mag.: 12.00x, Cal Mag.: 10.00x"},
               {1, "Scope Type: FFP, Set Mag.: N/A, Cal Mag.: N/A"},
               {2, "Scope Type: Fixed, Set Mag.: 12.00x, Cal Mag.: 10.00x"},
               {3, "Scope Type: Set Mag.: 12.00x, Cal Mag.: 10.00x"}};
  for (const auto& c : cases) {
    ::Setup.ScopeMode = c.mode;
    EXPECT_EQ(ReticleScopeLine(texts), c.line);
  }
}

// Bar 0 starts 10 px left of cx and is 10 wide; bar 1 starts at cx and is 12 wide. Each runs from
// the peak-angle row down to the row of its own PBR end, plus 2 px. LHS2 1 swaps their x positions
// but not their heights.
TEST_F(ReticleTextTest, PointBlankBars) {
  const double cx = 250.0;
  // ReticleAngleRow turns an MoA angle into a pixel row on the reticle picture.
  const double top = ReticleAngleRow(PoIToMoA(Traj.MoaPeakRange, PoIAt(Traj.MoaPeakRange)));
  const double nearEnd = ReticleAngleRow(PoIToMoA(Traj.NearPbr, PoIAt(Traj.NearPbr)));
  const double farEnd = ReticleAngleRow(PoIToMoA(Traj.FarPbr, PoIAt(Traj.FarPbr)));
  std::vector<ReticleBox> bars = ReticlePbrBars(cx);
  ASSERT_EQ(bars.size(), 2u);
  EXPECT_EQ(bars[0].x, 240.0);
  EXPECT_EQ(bars[0].width, 10.0);
  EXPECT_DOUBLE_EQ(bars[0].height, nearEnd - top + 2.0);
  EXPECT_EQ(bars[1].x, 250.0);
  EXPECT_EQ(bars[1].width, 12.0);
  EXPECT_DOUBLE_EQ(bars[1].height, farEnd - top + 2.0);
  PanelState.LHS2 = 1;
  bars = ReticlePbrBars(cx);
  ASSERT_EQ(bars.size(), 2u);
  EXPECT_EQ(bars[0].x, 250.0);
  EXPECT_EQ(bars[1].x, 240.0);
  EXPECT_DOUBLE_EQ(bars[1].height, farEnd - top + 2.0);
  // no point-blank range, no detail, no marks: no bars
  DisplayOptions.ShowLabelPBR = 0;
  EXPECT_TRUE(ReticlePbrBars(cx).empty());
  DisplayOptions.ShowLabelPBR = 1;
  const float farPbr = Traj.FarPbr;
  Traj.FarPbr = Traj.NearPbr;
  EXPECT_TRUE(ReticlePbrBars(cx).empty());
  Traj.FarPbr = farPbr;
  ClearReticleMarks();
  EXPECT_TRUE(ReticlePbrBars(cx).empty());
  // a lowest mark above the peak row: the bars would have no height
  Reticle.DotArray[0] = 60.0f;
  for (const ReticleBox& bar : ReticlePbrBars(cx)) EXPECT_GT(bar.height, 0.0);
}

// A zero calibration magnification gives a ratio of 0 rather than a division by zero. Every angle
// then maps to the zero row, and the MoA lines print no "Inf".
TEST_F(ReticleTextTest, ACalibrationMagnificationOfZeroGivesNoInfinity) {
  ::Setup.CMAG = 0.0f;
  EXPECT_EQ(ReticleMagRatio(), 0.0);
  EXPECT_EQ(ReticleAngleRow(50.0), ReticleZeroRow());
  ::Setup.ReticleType = 1;
  for (const std::string& line : ReticlePbrLines(ReticlePanelTextsFromState()))
    EXPECT_EQ(line.find("Inf"), std::string::npos) << line;
}

// Only the head of popup 791 depends on the reticle; every kind shares tail.
TEST_F(ReticleTextTest, Menu791PerReticleKind) {
  const std::vector<std::string> tail = {
      "sub Reticle Left Hand Side ...", "  item 792 Near Ranges [x]", "  item 793 Far Ranges", "end", "---",
      "sub Intercept Detail ...", "  item 794 None", "  ---", "  item 795 PoI [x]", "  item 796 MoA",
      "  item 797 Mil", "  item 798 Click", "  item 802 Elapsed Time", "  ---", "  item 801 Velocity",
      "  item 800 Momentum", "  item 799 Energy", "end", "---", "item 807 Remove PBR Detail", "---",
      "sub PoI Unit:", "  item 888 Inch", "  item 889 cm", "  item 890 mm", "end", "sub Range Unit:",
      "  item 884 Foot", "  item 885 Yard", "  item 886 Metre", "end", "---", "item 803 Print Image",
      "item 804 Save Image"};
  // head is taken by value, so the tail is appended to a copy before the compare with MenuOutline.
  const auto expect = [&](std::vector<std::string> head) {
    head.insert(head.end(), tail.begin(), tail.end());
    EXPECT_EQ(MenuOutline(ReticleDetailsMenu()), head);
  };
  // reticle 0: a mil-dot with half dots
  expect({"title Reticle View:", "---", "sub Display Ranges For ...", "  item 756 Whole Dots Only",
          "  item 757 Whole + Half Dots [x]", "end"});
  // Without half dots, and with ShowNDots off, the submenu shrinks to the checked 756 alone.
  Reticle.HasHalfDots = 0;
  DisplayOptions.ShowNDots = 0;
  expect({"title Reticle View:", "---", "sub Display Ranges For ...", "  item 756 Whole Dots Only [x]", "end"});
  ::Setup.ReticleType = 1;
  // Reticle type 1 names the items from Mdots: 10 gives "10 + 5 MoA" and 5 gives "5 + 2 MoA".
  Reticle.Mdots = 10;
  expect({"title Reticle View:", "---", "sub Display Ranges For ...", "  item 756 10 MoA Only [x]",
          "  item 757 10 + 5 MoA", "end"});
  Reticle.Mdots = 5;
  EXPECT_NE(FindMenuItemEntry(ReticleDetailsMenu(), 757), nullptr);
  EXPECT_EQ(FindMenuItemEntry(ReticleDetailsMenu(), 757)->text, "5 + 2 MoA");
  ::Setup.ReticleType = 2;
  // When no slot is virtual (kind 2), reticle type 2 has no range submenu at all. A single virtual
  // slot adds "Defined + Virtual Intercepts".
  for (int64_t& kind : Reticle.OffsetArray) kind = 0;
  expect({"title Reticle View:", "---"});
  Reticle.OffsetArray[4] = 2;
  expect({"title Reticle View:", "---", "sub Display Ranges for ...", "  item 756 Defined Intercepts [x]",
          "  item 757 Defined + Virtual Intercepts", "end"});
}

// The check marks follow state: mode 6 checks 800 (794 plus 6) and LHS2 1 checks 793. With PBR
// detail off, item 807 offers to display it. Mode 6 adds momentum unit items such as 881. Mode 8
// checks 802 and brings neither 880 nor the PoI units.
TEST_F(ReticleTextTest, Menu791OptionsAndCheckMarks) {
  PanelState.POIMode = 6;
  PanelState.LHS2 = 1;
  DisplayOptions.ShowLabelPBR = 0;
  const PanelMenu menu = ReticleDetailsMenu();
  EXPECT_TRUE(FindMenuItemEntry(menu, 793)->checked);
  EXPECT_FALSE(FindMenuItemEntry(menu, 792)->checked);
  EXPECT_TRUE(FindMenuItemEntry(menu, 800)->checked);
  EXPECT_EQ(FindMenuItemEntry(menu, 807)->text, "Display PBR Detail");
  ASSERT_NE(FindMenuItemEntry(menu, 881), nullptr);
  EXPECT_EQ(FindMenuItemEntry(menu, 881)->text, "Grainf.s");
  EXPECT_EQ(FindMenuItemEntry(menu, 889), nullptr);  // the PoI units only with mode 1
  PanelState.POIMode = 8;
  EXPECT_TRUE(FindMenuItemEntry(ReticleDetailsMenu(), 802)->checked);
  EXPECT_EQ(FindMenuItemEntry(ReticleDetailsMenu(), 880), nullptr);
}

}  // namespace
