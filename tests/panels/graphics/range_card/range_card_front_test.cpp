// The range card's front side and frame drawn: the data block, the range labels and
// the point-blank bars pinned in recorded calls of "177 Airgun.dat" with reticle 0; the
// wind-drift traces and their numbering; the intercept columns and the clearing of the
// strips under them; popups 817 and 818 as data; the panel's canvases at several sizes;
// the saved PNG and the printed PDFs; and the records it must leave as it found them.
//
// Recording outputs measure every text 8 pixels per character and 16 pixels high.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/layout.h"
#include "app/main_window.h"
#include "app/services.h"
#include "data/setup_file.h"
#include "engine/accessors.h"
#include "engine/drift.h"
#include "panels/graphics/common/panel_menu.h"
#include "panels/graphics/range_card/gui/range_card_panel.h"
#include "panels/graphics/range_card/range_card.h"
#include "platform/base/files.h"
#include "tests/panels/graphics/range_card/range_card_fixture.h"
#include "tests/pdf_pictures.h"

namespace {

// One side of the card is W x H pixels; the layout tests expect CanCard 450 wide for one side and
// 904 for both sides, and the saved PNG is H tall.
constexpr int W = 450, H = 731;

// The fixture's helpers record one drawing of the card and search the recorded calls, texts and
// menu outlines, so each test can check positions as plain numbers.
class RangeCardTest : public RangeCardFixture {
 protected:
  // The output is RangeCardBothWidth wide when ShowPage is 2, so a both-sides recording has room
  // for the reverse side drawn from reverseLeft. Clearing first keeps calls from an earlier
  // recording in the same test out of the result. The callers pass 452 and 454 for both sides and
  // the defaults for the front alone.
  std::vector<std::string> Record(int sideWidth = W, int reverseLeft = 0) {
    const int width = PanelState.ShowPage == 2 ? RangeCardBothWidth : W;
    EXPECT_TRUE(BeginRecordingDrawing(width, H));
    ClearRecordedDrawCalls();
    DrawRangeCardPicture(sideWidth, reverseLeft, H, RangeCardTextsFromState());
    EndDrawing();
    return RecordedDrawCalls();
  }

  // Only the first exact match is returned, so a text drawn twice is found at its first place; the
  // pointer is valid only while texts lives.
  static const RecordedText* Find(const std::vector<RecordedText>& texts, const std::string& text) {
    for (const RecordedText& t : texts)
      if (t.text == text) return &t;
    return nullptr;
  }

  // Only whole, exact call strings count; a prefix or a different colour field does not match.
  static bool HasCall(const std::vector<std::string>& calls, const std::string& call) {
    for (const std::string& c : calls)
      if (c == call) return true;
    return false;
  }

  // The reticle centre row is Voffset + 30, and a mark moves up by its DotArray value times
  // pixelsPerMoa. For example, Voffset 100, DotArray 2 and pixelsPerMoa 10 give row 110.
  static double MarkRow(int i) { return Reticle.Voffset + 30.0 - Reticle.DotArray[i] * Reticle.pixelsPerMoa; }

  // In the outline, sub-menu items are indented by two spaces between a "sub" line and its "end",
  // and a checked item ends in "[x]".
  static std::vector<std::string> Outline(const PanelMenu& menu) { return MenuOutline(menu); }
  static bool Contains(const std::vector<std::string>& lines, const std::string& line) {
    for (const std::string& l : lines)
      if (l == line) return true;
    return false;
  }
};

int Nearest(double v) { return static_cast<int>(std::nearbyint(v)); }

// ---- Data block ----

TEST_F(RangeCardTest, DataBlockForSingleZeroTwoZerosAndFfp) {
  // Each case sets the scope mode, the zero ranges and the PBR detail flag, and lists every
  // captioned line expected after the two heading lines. The six-line blocks start at offset 52,
  // 25 pixels lower than the eight-line block.
  const struct {
    const char* name;
    int64_t scopeMode;
    float nearZero, farZero;
    int64_t pbrDetail;
    std::vector<std::string> captions;  // caption | value, from the first captioned line
    int firstOffset;                    // offset of the first captioned line
  } cases[] = {
      {"two zeros", 0, 15.2f, 31.8f, 1,
       {"Muzzle Velocity :|783.4 Ft/s", "Sight Height :|1.60 Inch", "Zero Ranges :|15 & 32 Yard", "Scope Type :|SFP",
        "Set Mag :|10.00x", "Calibration Mag :|10.00x", "C-C Impact Zone :|0.5 Inch", "Near/Far PBR :|11.0 - 35 Yard"},
       27},
      {"single zero", 2, 25.0f, 25.0f, 0,
       {"Muzzle Velocity :|783.4 Ft/s", "Sight Height :|1.60 Inch", "Single Zero :|25.0 Yard",
        "Scope Type :|Fixed Mag", "Set Mag :|10.00x", "Calibration Mag :|10.00x"},
       52},
      {"first focal plane", 1, 15.2f, 31.8f, 1,
       {"Muzzle Velocity :|783.4 Ft/s", "Sight Height :|1.60 Inch", "Zero Ranges :|15 & 32 Yard", "Scope Type :|FFP",
        "C-C Impact Zone :|0.5 Inch", "Near/Far PBR :|11.0 - 35 Yard"},
       52},
  };
  // SCOPED_TRACE tags every failure inside the loop with the case name, including failures from
  // the drawn checks at the end.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ::Setup.ScopeMode = c.scopeMode;
    // Unequal zeros of 15.2 and 31.8 are shown as "15 & 32", while equal zeros of 25.0 give a
    // "Single Zero" line with one decimal.
    Traj.NearZeroRange = c.nearZero, Traj.FarZeroRange = c.farZero;
    Traj.NearPbr = 11.0f, Traj.FarPbr = 35.0f;
    // With a value of 1 the block gains the impact-zone and near/far PBR lines; the single-zero
    // case sets 0 and has neither.
    DisplayOptions.ShowLabelPBR1 = c.pbrDetail;
    // The data block comes from the texts built out of the current state, so each assignment above
    // has to happen before this call.
    const std::vector<CardDataLine> lines = CardDataBlock(RangeCardTextsFromState());
    ASSERT_EQ(lines.size(), 2 + c.captions.size());
    EXPECT_EQ(lines[0].caption, "JSB Exact");
    EXPECT_EQ(lines[0].offset, -35);
    EXPECT_EQ(lines[1].caption, "(Cal = 0.177\", 8.44 Grain, BC[GA2] = 0.0195)");
    EXPECT_EQ(lines[1].offset, -10);
    for (size_t i = 0; i < c.captions.size(); ++i) {
      const CardDataLine& l = lines[2 + i];
      EXPECT_EQ(l.caption + "|" + l.value, c.captions[i]);
      // Captioned lines are 25 pixels apart: in the two-zeros case the eighth line sits at 27 + 25
      // x 7 = 202.
      EXPECT_EQ(l.offset, c.firstOffset + 25 * static_cast<int>(i));
      // Only the two PBR values are dark green; every other value is black.
      EXPECT_EQ(l.valueColour, l.caption == "C-C Impact Zone :" || l.caption == "Near/Far PBR :" ? CardDarkGreen
                                                                                                 : CardBlack);
    }
    // drawn: caption right-aligned against cx = 225, value at 230, at y = H + offset - 260
    const std::vector<RecordedText> texts = RecordedTexts(Record());
    // "Muzzle Velocity :" is 17 characters, or 136 pixels at 8 pixels each, so right-aligning it
    // against 225 puts its left edge at 89.
    const RecordedText* caption = Find(texts, "Muzzle Velocity :");
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->x, 225 - 8 * 17);
    // In the two-zeros case this is 731 + 27 - 260 = 498.
    EXPECT_EQ(caption->y, H + c.firstOffset - 260);
    const RecordedText* value = Find(texts, "783.4 Ft/s");
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->x, 230);
  }
}

// The date in the conditions line comes from the fixture's clock (2026, month 3, day 7), shown day
// first as 07/03/26.
TEST_F(RangeCardTest, ConditionsTitleAndRangeUnit) {
  const std::vector<RecordedText> texts = RecordedTexts(Record());
  const std::string line = "(20.0 °C, 29.95 InHg, 50% RH, 07/03/26)";
  const RecordedText* conditions = Find(texts, line);
  ASSERT_NE(conditions, nullptr);
  EXPECT_EQ(conditions->y, H - 25);
  EXPECT_EQ(conditions->font, "Liberation Sans 13");
  // "Yard" is 4 characters or 32 pixels wide, so centring it on x = 225 puts its left edge at 209.
  const RecordedText* unit = Find(texts, "Yard");
  ASSERT_NE(unit, nullptr);
  EXPECT_EQ(unit->x, 225 - 16);
  EXPECT_EQ(unit->y, 405);
  // The title is the label of reticle 0, drawn at the top of the card.
  const RecordedText* title = Find(texts, ReticleLibrary.ReticleMenuLabels[0]);
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->y, 10);
}

// LHS1 = 3 selects the blank form, and ShowPage = 2 draws both sides, the front 452 wide and the
// reverse from x = 454.
TEST_F(RangeCardTest, BlankFormInPlaceOfTheDetailedFrontAndNoReverseSide) {
  PanelState.LHS1 = 3;
  PanelState.ShowPage = 2;
  const std::vector<std::string> calls = Record(452, 454);
  const std::vector<RecordedText> texts = RecordedTexts(calls);
  const char* captions[] = {"Projectile/Cal. :", "Muzzle Velocity :", "Sight Height :",
                            "Zero Ranges :",      "Scope Type :",      "Set Mag :",
                            "Calibration Mag :",  "C-C Impact Zone :", "Near/Far PBR :"};
  for (int k = 0; k < 9; ++k) {
    const RecordedText* caption = Find(texts, captions[k]);
    ASSERT_NE(caption, nullptr) << captions[k];
    // Blank-form captions are 30 pixels apart, starting at y = 731 - 20 - 260 = 451, and each ends
    // at x = 226.
    EXPECT_EQ(caption->y, H - 20 + 30 * k - 260);
    EXPECT_EQ(caption->x + 8 * static_cast<int>(std::strlen(captions[k])), 226);
  }
  int blanks = 0;
  // Each of the nine captions is followed by one light-grey underscore line, so exactly nine of
  // them are expected.
  for (const RecordedText& t : texts) blanks += t.text == " ___________________" && t.colour == 0xE0E0E0 ? 1 : 0;
  EXPECT_EQ(blanks, 9);
  // neither range labels nor the reverse side's table
  for (const RecordedText& t : texts) {
    // Range labels are drawn in 0x0000FF, so no blue text means no range labels.
    EXPECT_NE(t.colour, 0x0000FF) << t.text;
    EXPECT_EQ(t.text.find("     Range"), std::string::npos) << t.text;
  }
  // both sides keep their outlines
  EXPECT_TRUE(HasCall(calls, "Box 0 0 450 731 0")) << calls.size();
}

// ---- Labels and bars ----

TEST_F(RangeCardTest, RangeLabelsBesideTheMarksByLeftHandSide) {
  // LHS1 0 labels the near range on the left and the far range on the right (15 and 32 beside mark
  // 10), 1 puts the far range on both sides, and 2 leaves the left side empty.
  const struct {
    int64_t lhs;
    int mark;
    const char* left;
    const char* right;
  } cases[] = {{0, 10, "15", "32"}, {0, 13, "8.7", "50"}, {1, 13, "50", "50"}, {2, 13, "", "50"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lhs);
    PanelState.LHS1 = c.lhs;
    const std::vector<RecordedText> texts = RecordedTexts(Record());
    // ExtraOffsetArray widens the gap between a mark and its labels on both sides.
    const double e = static_cast<double>(Reticle.ExtraOffsetArray[c.mark]);
    // A label's top sits a third of the 16-pixel text height, plus 4 pixels, above the mark row: a
    // row at 300 gives 290.67, rounded to 291.
    const int y = Nearest(MarkRow(c.mark) - 16.0 / 3 - 4);
    const RecordedText* right = nullptr;
    for (const RecordedText& t : texts)
      if (t.text == c.right && t.x == Nearest(225 + 30 + e)) right = &t;
    ASSERT_NE(right, nullptr) << c.right;
    EXPECT_EQ(right->y, y);
    // A label is blue when the mark's OffsetArray entry is 0 and red otherwise.
    EXPECT_EQ(right->colour, Reticle.OffsetArray[c.mark] == 0 ? 0x0000FF : 0xFF0000);
    // An empty left label means the case has nothing drawn on the left, so only the right label is
    // checked.
    if (*c.left == 0) continue;
    // The left label is right-aligned, so its start is its width, 8 pixels per character, before
    // 225 - 30 - e; "8.7" is 24 pixels wide.
    const double tw = 8.0 * std::strlen(c.left);
    const RecordedText* left = nullptr;
    for (const RecordedText& t : texts)
      if (t.text == c.left && t.x == Nearest(225 - 30 - e - tw)) left = &t;
    ASSERT_NE(left, nullptr) << c.left;
    EXPECT_EQ(left->y, y);
  }
}

// The near bar ends at the centre line, running from 215 with width 10, and the far bar starts at
// the centre line with width 12.
TEST_F(RangeCardTest, PointBlankBarsBesideTheCentreLine) {
  DisplayOptions.ShowLabelPBR1 = 1;
  const std::vector<CardBox> bars = CardPbrBars(225.0);
  ASSERT_EQ(bars.size(), 2u);
  EXPECT_EQ(bars[0].x, 215.0);
  EXPECT_EQ(bars[0].width, 10.0);
  EXPECT_EQ(bars[1].x, 225.0);
  EXPECT_EQ(bars[1].width, 12.0);
  const std::vector<std::string> calls = Record();
  int green = 0;
  for (const std::string& c : calls)
    if (c.rfind("Box ", 0) == 0 && c.find(" 49152") != std::string::npos) ++green;
  EXPECT_EQ(green, 2);
  // With far ranges on both sides the two bars are equally tall.
  PanelState.LHS1 = 1;
  const std::vector<CardBox> far = CardPbrBars(225.0);
  ASSERT_EQ(far.size(), 2u);
  EXPECT_EQ(far[0].height, far[1].height);
  // When both PBR limits are equal there is no span, so no bars are returned.
  Traj.NearPbr = Traj.FarPbr;
  EXPECT_TRUE(CardPbrBars(225.0).empty());
}

// With every mark cleared and the solution rerun, the last mark index is -1, and bars, traces and
// labels all disappear, while the drawing still keeps every coordinate within the 4 x H bound
// checked by AbsurdCoordinates.
TEST_F(RangeCardTest, AReticleWithoutMarksHasNoBarsLabelsOrTraces) {
  ClearReticleMarks();
  Solve();
  EXPECT_EQ(CardLastMark(), -1);
  EXPECT_TRUE(CardPbrBars(225.0).empty());
  PanelState.LHS1 = 2;
  EXPECT_FALSE(ComputeCardWindTraces(225.0, 0, "MPH").drawn);
  const std::vector<std::string> calls = Record();
  EXPECT_EQ(AbsurdCoordinates(calls, 4 * H), 0);
  for (const RecordedText& t : RecordedTexts(calls)) {
    EXPECT_NE(t.colour, 0x0000FF) << t.text;  // no range labels
    // Red is the colour of labels for marks with a non-zero offset.
    EXPECT_NE(t.colour, 0xFF0000) << t.text;
  }
}

// ---- Wind-drift traces ----

TEST_F(RangeCardTest, TracesEndOnCirclesAroundTheReticleCentre) {
  // Traces are only drawn for LHS1 = 2. Checking a centre of 226 as well shows that the geometry
  // follows cx instead of a fixed 225.
  PanelState.LHS1 = 2;
  for (double cx : {225.0, 226.0}) {
    SCOPED_TRACE(cx);
    const CardWindTraces traces = ComputeCardWindTraces(cx, 0, "MPH");
    ASSERT_TRUE(traces.drawn);
    EXPECT_EQ(traces.caption, "MPH @ 90°");
    // This is the same centre row that MarkRow measures from.
    const double cy = Reticle.Voffset + 30.0;
    ASSERT_FALSE(traces.nearLines.empty());
    ASSERT_FALSE(traces.farLines.empty());
    for (const CardSegment& s : traces.nearLines) {
      // Near traces stay inside a 190-pixel circle, and far traces start inside 171.5 pixels.
      EXPECT_LE(std::hypot(s.a.x - cx, s.a.y - cy), 190.0);
      EXPECT_LE(std::hypot(s.b.x - cx, s.b.y - cy), 190.0);
    }
    for (const CardSegment& s : traces.farLines) EXPECT_LE(std::hypot(s.a.x - cx, s.a.y - cy), 171.5);
    // the numbered ends lie on the 170-pixel circle, every other trace below the centre
    ASSERT_FALSE(traces.labels.empty());
    std::vector<std::string> numbers;
    for (const CardTraceLabel& l : traces.labels) {
      // Labels sit at the end of a trace on the 170-pixel circle, ±1 pixel, and always below the
      // centre.
      EXPECT_NEAR(std::hypot(l.end.x - cx, l.end.y - cy), 170.0, 1.0) << l.text;
      EXPECT_GT(l.end.y, cy);
      numbers.push_back(l.text);
    }
    // These are every other value of CardWindSpeeds(0), which runs 2, 4, … 14.
    EXPECT_EQ(numbers, (std::vector<std::string>{"2", "6", "10", "14"}));
  }
}

// Cutting the valid range to 70 stops the slow winds' far traces short of the circle, so those
// traces lose their numbers and fewer than four remain.
TEST_F(RangeCardTest, AFarTraceThatNeverReachesTheCircleIsNotNumbered) {
  PanelState.LHS1 = 2;
  Traj.MaxValidRange = 70;  // a short trajectory: the slow winds' traces end inside the circle
  const CardWindTraces traces = ComputeCardWindTraces(225.0, 0, "MPH");
  ASSERT_TRUE(traces.drawn);
  const double cy = Reticle.Voffset + 30.0;
  std::vector<std::string> numbers;
  for (size_t i = 0; i < traces.labels.size(); ++i) {
    const CardTraceLabel& l = traces.labels[i];
    EXPECT_NEAR(std::hypot(l.end.x - 225.0, l.end.y - cy), 170.0, 1.0) << l.text;
    // No two numbers may share an end point.
    for (size_t j = 0; j < i; ++j) EXPECT_FALSE(l.end.x == traces.labels[j].end.x && l.end.y == traces.labels[j].end.y);
    numbers.push_back(l.text);
  }
  EXPECT_LT(numbers.size(), 4u);
}

// The panel is drawn for every side choice and left-hand option with a computed 7.5-at-45 wind.
// After each draw, the setup file and the condition, trajectory and derived records must match the
// snapshots taken just before it.
TEST_F(RangeCardTest, TracesLeaveTheWindAndTheSolutionAsTheyWere) {
  BuildMainWindow();
  ResizeGadget(ConPanelArea, Keep, Keep, 1000, 700);
  PanelState.PanelTab = 5;
  Cond.WS = 7.5f;
  Cond.WA = 45;
  ComputeWindDrift();
  for (int64_t page : {0, 2}) {
    for (int64_t lhs : {0, 1, 2, 3}) {
      PanelState.ShowPage = page;
      PanelState.LHS1 = lhs;
      PanelState.RangeCardOption = 6;
      const Conditions cond = Cond;
      const auto traj = std::make_unique<TrajectoryResults>(Traj);
      const auto derived = std::make_unique<DerivedTables>(Derived);
      const std::string before = home.path + "before.dat";
      // The setup file is written before and after drawing and compared as text, so any setting
      // the draw changes shows up as a difference.
      WriteSetupValues(before);
      DrawRangeCardPanel();
      const std::string after = home.path + "after.dat";
      WriteSetupValues(after);
      EXPECT_EQ(ReadAll(before), ReadAll(after)) << page << " " << lhs;
      // memcmp compares the raw bytes of each snapshot with the live record.
      EXPECT_EQ(std::memcmp(&cond, &Cond, sizeof cond), 0) << page << " " << lhs;
      EXPECT_EQ(std::memcmp(traj.get(), &Traj, sizeof Traj), 0) << page << " " << lhs;
      EXPECT_EQ(std::memcmp(derived.get(), &Derived, sizeof Derived), 0) << page << " " << lhs;
    }
  }
  // None of the draws may show a message.
  EXPECT_TRUE(ShownMessages.empty());
}

TEST_F(RangeCardTest, NoTracesWhenTheApexAngleIsAboveTheTopMark) {
  PanelState.LHS1 = 2;
  const float top = Reticle.DotArray[0];
  // A top mark at -50 lies below any angle the trajectory reaches, which suppresses the traces.
  Reticle.DotArray[0] = -50.0f;  // below any angle the trajectory reaches
  EXPECT_FALSE(ComputeCardWindTraces(225.0, 0, "MPH").drawn);
  // EXPECT_FALSE does not abort the test, so this restore always runs.
  Reticle.DotArray[0] = top;
}

// Wind-unit indexes 0 and 4 give seven speeds from 2 to 14, indexes 1 and 2 give nine from 2 to
// 18, index 3 gives 1 to 7, and index 9 gives 4 to 16 in steps of 4.
TEST(RangeCardWindSpeeds, ByWindUnit) {
  EXPECT_EQ(CardWindSpeeds(0), (std::vector<int>{2, 4, 6, 8, 10, 12, 14}));
  EXPECT_EQ(CardWindSpeeds(4), (std::vector<int>{2, 4, 6, 8, 10, 12, 14}));
  EXPECT_EQ(CardWindSpeeds(1), (std::vector<int>{2, 4, 6, 8, 10, 12, 14, 16, 18}));
  EXPECT_EQ(CardWindSpeeds(2), (std::vector<int>{2, 4, 6, 8, 10, 12, 14, 16, 18}));
  EXPECT_EQ(CardWindSpeeds(3), (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(CardWindSpeeds(9), (std::vector<int>{4, 8, 12, 16}));
}

// ---- Intercept columns ----

TEST_F(RangeCardTest, ZeroMarkTextsAndTheLeftColumnsSpace) {
  // The loop keeps overwriting zero, so it ends on the last mark that is within 0.05 of zero and
  // gets a value.
  RangeCardTexts t = RangeCardTextsFromState();
  int zero = -1;
  for (int i = 0; i < kReticleSlots; ++i)
    if (std::fabs(Reticle.DotArray[i]) < 0.05f && CardMarkGetsValue(i)) zero = i;
  ASSERT_GE(zero, 0);
  const struct {
    int64_t option, shEntry;
    const char* text;
  } cases[] = {{1, 0, " 0.00"}, {1, 1, " 0.0"}, {1, 2, " 0"}, {2, 0, " 0.00"}, {3, 2, " 0"}, {4, 0, " 0"}};
  for (const auto& c : cases) {
    PanelState.RangeCardOption = c.option;
    t.shEntry = c.shEntry;
    EXPECT_EQ(CardInterceptRight(zero, t), c.text) << c.option << " " << c.shEntry;
    EXPECT_EQ(CardInterceptLeft(zero, t), c.text) << c.option << " " << c.shEntry;
  }
  // a mark below the zero: negative values stand flush on the left, the right has no space
  PanelState.RangeCardOption = 1;
  t.shEntry = 0;
  // Mark 18 lies below the zero, so its values are negative and the minus sign takes the place of
  // the space.
  const int low = 18;
  ASSERT_TRUE(CardMarkGetsValue(low));
  const std::string right = CardInterceptRight(low, t), left = CardInterceptLeft(low, t);
  EXPECT_EQ(right[0], '-') << right;
  EXPECT_EQ(left[0], '-') << left;  // below the line of sight at the near range too
  // Under option 5 the left value keeps its leading space, while the right value has none.
  PanelState.RangeCardOption = 5;
  EXPECT_EQ(CardInterceptLeft(low, t)[0], ' ');
  EXPECT_NE(CardInterceptRight(low, t)[0], ' ');
  // without a near range there is no near value to show
  Derived.ReticleMarkRanges[0][low] = 0.0f;
  EXPECT_EQ(CardInterceptLeft(low, t), "");
  PanelState.RangeCardOption = 2;  // angles are taken at the far range
  // Under option 2 the left value comes from the far range, so clearing the near range does not
  // empty it.
  EXPECT_NE(CardInterceptLeft(low, t), "");
  PanelState.LHS1 = 2;
  // With LHS1 = 2 the left column is always empty.
  EXPECT_EQ(CardInterceptLeft(low, t), "");
}

// Options 1 to 8 each have a heading and a unit. Option 6's unit follows UseMomentumUnit: 1 gives
// Grainf.s and 2 gives N.s.
TEST_F(RangeCardTest, InterceptHeadingsAndMomentumUnits) {
  const RangeCardTexts t = RangeCardTextsFromState();
  const struct {
    int64_t option, momentum;
    const char* heading;
    const char* unit;
  } cases[] = {{1, 0, "PoI", "Inch"},   {2, 0, "MoA", ""},         {3, 0, "Mil", ""},
               {4, 0, "Click", ""},     {5, 0, "Velocity", "Ft/s"}, {6, 1, "Momentum", "Grainf.s"},
               {6, 2, "Momentum", "N.s"}, {7, 0, "Energy", "Ft.Lbf"}, {8, 0, "Elapsed", "Sec."}};
  for (const auto& c : cases) {
    AppSettings.UseMomentumUnit = c.momentum;
    const CardHeading h = CardInterceptHeading(c.option, t);
    EXPECT_EQ(h.heading, c.heading);
    EXPECT_EQ(h.unit, c.unit);
  }
  PanelState.RangeCardOption = 1;
  const std::vector<RecordedText> texts = RecordedTexts(Record());
  int headings = 0;
  for (const RecordedText& x : texts) headings += x.text == "PoI" ? 1 : 0;
  // The heading is drawn over both the right and the left intercept columns.
  EXPECT_EQ(headings, 2);  // right and left
}

// Reads every pixel of the current output.
std::vector<int64_t> Pixels(int width, int height) {
  // Pixels are stored row by row, so pixel (x, y) is at index y * width + x.
  std::vector<int64_t> pixels;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) pixels.push_back(ReadPixel(x, y));
  return pixels;
}

// The cleared strips must match, pixel for pixel, a reference that repaints each strip pixel with
// the colour found near the opposite edge on the row above. Setting Gradient to 1 makes that
// colour change from row to row.
TEST_F(RangeCardTest, StripClearingMatchesThePixelByPixelRule) {
  DisplayOptions.Gradient = 1;
  for (int64_t lhs : {0, 2}) {
    PanelState.LHS1 = lhs;
    PanelState.RangeCardOption = 0;
    std::vector<int64_t> fast, slow;
    // Each pass draws on a fresh image, so the fast result cannot leak into the reference.
    for (int pass = 0; pass < 2; ++pass) {
      const int image = NewImage(-1, W, H);
      ASSERT_GE(image, 0);
      ASSERT_TRUE(BeginImageDrawing(image));
      DrawRangeCardPicture(W, 0, H, RangeCardTextsFromState());
      if (pass == 0) {
        ClearInterceptStrips(W, H);
        fast = Pixels(W, H);
      } else {
        // Right strip: x from W - 60 to W - 5 and y from 30 to H / 2, coloured from near x = 2.
        for (int x = W - 60; x <= W - 5; ++x)
          for (int y = 30; y <= H / 2; ++y) PlotIfInside(x, y, FindDrawnColourNear(2, y - 1));
        // The left strip, x from 1 to 60 and y from 28, is only repainted when LHS1 is below 2;
        // with 2 the left column is not shown.
        if (lhs < 2)
          for (int x = 1; x <= 60; ++x)
            for (int y = 28; y <= H / 2; ++y) PlotIfInside(x, y, FindDrawnColourNear(W - 2, y - 1));
        slow = Pixels(W, H);
      }
      EndDrawing();
      DiscardImage(image);
    }
    ASSERT_EQ(fast.size(), slow.size());
    size_t differ = 0;
    for (size_t i = 0; i < fast.size(); ++i) differ += fast[i] != slow[i] ? 1 : 0;
    // Any single differing pixel fails the case.
    EXPECT_EQ(differ, 0u) << "LHS1 " << lhs;
  }
}

// ---- Menus ----

TEST_F(RangeCardTest, FrontPopupByStateWithCheckMarks) {
  // Each setting here should check one item: ShowNDots checks 823, LHS1 = 1 checks 827 and option
  // 6 checks 838, and the tint setting adds the 831 item.
  DisplayOptions.ShowNDots = 1;
  PanelState.LHS1 = 1;
  PanelState.RangeCardOption = 6;
  DisplayOptions.RangeCardTint = 1;
  const std::vector<std::string> m = Outline(RangeCardMenu());
  EXPECT_EQ(m[0], "title Range Card:");
  for (const char* line : {"  item 823 Whole + Half Dots [x]", "  item 822 Whole Dots Only", "  item 827 Far Ranges [x]",
                           "  item 838 Momentum [x]", "  item 833 PoI (Inch)", "item 831 Remove Background Tint",
                           "sub Momentum Unit:", "item 829 Display Blank Image", "item 830 Remove PBR Detail",
                           "sub Velocity Unit:", "item 824 Print Image", "item 825 Save Image"})
    EXPECT_TRUE(Contains(m, line)) << line;
  // no tint without a tint colour, no momentum unit for another option, the blank form
  DisplayOptions.TintColour = 0xFFFFFF;
  // A white tint colour drops the 831 item, option 5 drops the momentum unit, and LHS1 = 3 hides
  // the option sub-menus and the PBR item.
  PanelState.RangeCardOption = 5;
  PanelState.LHS1 = 3;
  const std::vector<std::string> blank = Outline(RangeCardMenu());
  for (const char* line : {"sub Momentum Unit:", "sub Display Ranges for ...", "sub Range Card LHS ...",
                           "sub Intercept Variables ...", "item 831 Remove Background Tint", "item 830 Remove PBR Detail"})
    EXPECT_FALSE(Contains(blank, line)) << line;
  // On the blank form, item 829 offers the detailed image instead of the blank one.
  EXPECT_TRUE(Contains(blank, "item 829 Display Detailed Image"));
}

// Type 0 shows whole-dot items, adding 823 only when the reticle has half dots, while type 1 names
// items in MoA using Mdots (10 and 10 + 5).
TEST_F(RangeCardTest, DisplayRangesByReticleType) {
  const struct {
    int64_t type, halfDots;
    std::vector<std::string> items;
  } cases[] = {
      {0, 0, {"  item 822 Whole Dots Only [x]"}},
      {0, 1, {"  item 822 Whole Dots Only [x]", "  item 823 Whole + Half Dots"}},
      {1, 0, {"  item 822 10 MoA Only [x]", "  item 823 10 + 5 MoA"}},
  };
  DisplayOptions.ShowNDots = 0;
  for (const auto& c : cases) {
    ::Setup.ReticleType = c.type;
    Reticle.HasHalfDots = c.halfDots;
    Reticle.Mdots = 10;
    std::vector<std::string> items;
    for (const std::string& line : Outline(RangeCardMenu()))
      if (line.rfind("  item 82", 0) == 0 && (line[9] == '2' || line[9] == '3')) items.push_back(line);
    EXPECT_EQ(items, c.items) << c.type;
  }
}

// With the blank form and column 2 set to 13, the reverse popup must match this outline exactly,
// including its separators and the momentum unit sub-menu.
TEST_F(RangeCardTest, ReversePopup) {
  PanelState.LHS1 = 3;
  CustomColumns.CustomRCIndex[2] = 13;
  const std::vector<std::string> m = Outline(RangeCardReverseMenu());
  const std::vector<std::string> want = {"title Range Card Reverse:", "---", "item 523 Reverse Panel Properties ...",
                                         "---", "item 829 Display Detailed Image", "---",
                                         "item 831 Remove Background Tint", "---", "---", "sub Range Unit:",
                                         "  item 884 Foot", "  item 885 Yard", "  item 886 Metre", "end",
                                         "sub PoI Unit:", "  item 888 Inch", "  item 889 cm", "  item 890 mm", "end",
                                         "sub Momentum Unit:", "  item 880 Lbf.s", "  item 881 Grainf.s",
                                         "  item 882 N.s", "end", "---", "item 824 Print Image",
                                         "item 825 Save Image"};
  EXPECT_EQ(m, want);
  // Switching column 2 to 3, showing the detailed form and using a white tint removes the momentum
  // unit, 829 and 831.
  CustomColumns.CustomRCIndex[2] = 3;
  PanelState.LHS1 = 0;
  DisplayOptions.TintColour = 0xFFFFFF;
  const std::vector<std::string> plain = Outline(RangeCardReverseMenu());
  EXPECT_FALSE(Contains(plain, "sub Momentum Unit:"));
  EXPECT_FALSE(Contains(plain, "item 829 Display Detailed Image"));
  EXPECT_FALSE(Contains(plain, "item 831 Remove Background Tint"));
}

// ---- The panel ----

TEST_F(RangeCardTest, EverySideChoiceAndSizeDrawsWithoutAbsurdCoordinates) {
  // A 0 x 0 area is included, and (page + lhs + unit) % 9 cycles the intercept option through 0 to
  // 8 across the loops.
  BuildMainWindow();
  PanelState.PanelTab = 5;
  const struct {
    int width, height;
  } sizes[] = {{0, 0}, {300, 200}, {1000, 700}, {1600, 1000}};
  for (const auto& s : sizes) {
    ResizeGadget(ConPanelArea, Keep, Keep, s.width, s.height);
    for (int64_t page = 0; page <= 2; ++page) {
      for (int64_t lhs = 0; lhs <= 3; ++lhs) {
        for (int64_t unit = 0; unit <= 2; ++unit) {
          PanelState.ShowPage = page;
          PanelState.LHS1 = lhs;
          PanelState.RangeCardOption = (page + lhs + unit) % 9;
          ::Units.StateTR = unit;
          LayoutPanels();
          // CanCard's size does not depend on the area: 904 for both sides and 450 otherwise.
          EXPECT_EQ(GadgetWidth(CanCard), page == 2 ? 904 : 450);
          // With both sides the front canvas must fit the area, at least 1 pixel; the one-side
          // bound is loose.
          EXPECT_LE(GadgetWidth(CanCardFront), std::max(1, GadgetWidth(ConPanelArea)) + (page == 2 ? 0 : 10000));
          const int side = page == 2 ? 452 : 450;
          const std::vector<std::string> calls = Record(side, page == 2 ? 454 : 0);
          EXPECT_EQ(AbsurdCoordinates(calls, 4 * H), 0) << page << " " << lhs << " " << unit;
          for (const RecordedText& t : RecordedTexts(calls)) {
            // Any "Inf" or "NaN" in a drawn text means a non-finite value reached the card.
            EXPECT_EQ(t.text.find("Inf"), std::string::npos) << t.text;
            EXPECT_EQ(t.text.find("NaN"), std::string::npos) << t.text;
          }
        }
      }
    }
  }
  // Popups 817 and 818 must exist once the window is built.
  EXPECT_TRUE(MenuExists(817));
  EXPECT_TRUE(MenuExists(818));
}

// Both sides, 904 pixels in all, in a narrower area shrink in 1 % steps, so the canvas ends up
// within 2 % of the area's width.
TEST_F(RangeCardTest, BothSidesInANarrowAreaShrinkInStepsToItsWidth) {
  BuildMainWindow();
  PanelState.PanelTab = 5;
  PanelState.ShowPage = 2;
  ResizeWindow(MainWindow, Keep, Keep, 900, 1000);
  LayoutPanels();
  const int area = GadgetWidth(ConPanelArea);
  ASSERT_LT(area, 902);
  EXPECT_LE(GadgetWidth(CanCardFront), area);
  EXPECT_GT(GadgetWidth(CanCardFront), area * 0.98);
  PanelState.ShowPage = 1;
  LayoutPanels();
  // one side: only the height limits it, at most 1.1 times the card
  EXPECT_LE(GadgetHeight(CanCardFront), Nearest(731 * 1.1));
}

TEST_F(RangeCardTest, SavedPngAndPrintedCards) {
  BuildMainWindow();
  PanelState.PanelTab = 5;
  ResizeGadget(ConPanelArea, Keep, Keep, 1000, 700);
  PanelState.ShowPage = 2;
  LayoutPanels();
  AppPaths.UserPath = home.path;
  // The queued answer takes the place of the save dialog, so SavePanelImage writes to this path.
  QueueFileDialogAnswer(home.path + "Card.png");
  SavePanelImage(CanCard);
  RgbaImage saved;
  ASSERT_TRUE(DecodePngFile(home.path + "Card.png", saved));
  EXPECT_EQ(saved.width, 904);
  EXPECT_EQ(saved.height, H);
  KeepArtifact(home.path + "Card.png", "range-card.png");
  const struct {
    const char* name;
    int64_t page;
    float width;
    double inchesWide, inchesHigh;
  } cases[] = {{"range-card-one-side.pdf", 0, 2.0f, 2.0, 2.0 * 731 / 450},
               {"range-card-both-sides.pdf", 2, 2.5f, 5.0, 5.0 * 731 / 904}};
  for (const auto& c : cases) {
    PanelState.ShowPage = c.page;
    DisplayOptions.RangeCardWidth = c.width;
    LayoutPanels();
    const std::string pdf = home.path + c.name;
    SetPrinterPdfOutput(pdf, 0.0);
    ShownMessages.clear();
    PrintRangeCard();
    SetPrinterPdfOutput("");
    KeepArtifact(pdf, c.name);
    EXPECT_TRUE(ShownMessages.empty()) << c.name;
    // the card's thin lines and small text go to the page as drawn, never as a JPEG
    const std::vector<std::string> pictures = PdfPictureEncodings(pdf);
    EXPECT_FALSE(pictures.empty()) << c.name;
    for (const std::string& picture : pictures) EXPECT_FALSE(LossyPictureEncoding(picture)) << c.name << ": " << picture;
    // At 100 dots per inch the ink starts 50 pixels from the top left and spans 100 pixels per
    // inch of card, ±2 pixels.
    const RgbaImage page = RasterisePdf(pdf, 100);
    const InkBox box = InkBoxOf(page);
    EXPECT_NEAR(box.left, 50, 2) << c.name;
    EXPECT_NEAR(box.top, 50, 2) << c.name;
    EXPECT_NEAR(box.right + 1, 50 + 100 * c.inchesWide, 2) << c.name;
    EXPECT_NEAR(box.bottom + 1, 50 + 100 * c.inchesHigh, 2) << c.name;
  }
  // 4 inches a side, both sides: wider than the page; shrunk to it and said so
  DisplayOptions.RangeCardWidth = 4.0f;
  const std::string pdf = home.path + "range-card-shrunk.pdf";
  SetPrinterPdfOutput(pdf, 0.0);
  ShownMessages.clear();
  PrintRangeCard();
  SetPrinterPdfOutput("");
  KeepArtifact(pdf, "range-card-shrunk.pdf");
  ASSERT_EQ(ShownMessages.size(), 1u);
  EXPECT_NE(ShownMessages[0].text.find("printed"), std::string::npos) << ShownMessages[0].text;
  const RgbaImage page = RasterisePdf(pdf, 100);
  const InkBox box = InkBoxOf(page);
  EXPECT_LE(box.right + 1, page.width - 50 + 2);
  EXPECT_NEAR(box.left, 50, 2);
  // a print that cannot start says so and claims nothing printed
  const std::string nowhere = home.path + "no such folder/range-card.pdf";
  SetPrinterPdfOutput(nowhere, 0.0);
  ShownMessages.clear();
  PrintRangeCard();
  SetPrinterPdfOutput("");
  ASSERT_EQ(ShownMessages.size(), 1u);
  EXPECT_EQ(ShownMessages[0].title, "Print Error");
  EXPECT_NE(ShownMessages[0].text.find(nowhere), std::string::npos) << ShownMessages[0].text;
  EXPECT_FALSE(std::filesystem::exists(nowhere));
}

// Width is the side width, doubled for both sides, and height keeps the w:h ratio. For example,
// 4.0 per side for both sides gives 8.0, which shrinks to 7.5 on an 8.5-inch page, giving 7.5 x
// 731 / 904 ≈ 6.065 high and shrunk = true. A zero pixel width or a half-inch page gives 0 x 0,
// without the shrunk flag.
TEST(RangeCardPrintSize, SizesAndTheFitToThePage) {
  const struct {
    double side;
    bool both;
    int w, h;
    double pageW, pageH;
    double width, height;
    bool shrunk;
  } cases[] = {
      {2.0, false, 450, 731, 8.5, 11.0, 2.0, 2.0 * 731 / 450, false},
      {2.5, true, 904, 731, 8.5, 11.0, 5.0, 5.0 * 731 / 904, false},
      {4.0, true, 904, 731, 8.5, 11.0, 7.5, 7.5 * 731 / 904, true},
      {4.0, false, 450, 731, 4.0, 11.0, 3.0, 3.0 * 731 / 450, true},
      {2.0, false, 0, 731, 8.5, 11.0, 0.0, 0.0, false},
      {2.0, false, 450, 731, 0.5, 11.0, 0.0, 0.0, false},
  };
  for (const auto& c : cases) {
    const CardPrintSize s = RangeCardPrintSize(c.side, c.both, c.w, c.h, c.pageW, c.pageH);
    EXPECT_NEAR(s.width, c.width, 1e-9) << c.side << " " << c.pageW;
    EXPECT_NEAR(s.height, c.height, 1e-9) << c.side << " " << c.pageW;
    EXPECT_EQ(s.shrunk, c.shrunk) << c.side << " " << c.pageW;
  }
}

}  // namespace
