// The value-against-range plots drawn for "177 Airgun.dat": golden call lists of the
// texts and some curve points on the recording output, a smoke run of every kind at
// three sizes, three unit sets and the awkward states, and the PNG of every kind.
//
// Golden files: tests/panels/plots/golden/<kind>-<units>.txt. After an intended change
// of a plot, run the test with TOLV_UPDATE_GOLDEN=1 to rewrite them, and read the diff.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "app/services.h"
#include "data/setup_file.h"
#include "engine/derived_tables.h"
#include "engine/drift.h"
#include "engine/reticle_config.h"
#include "engine/state.h"
#include "engine/trajectory.h"
#include "panels/plots/aux_table.h"
#include "panels/plots/drawing/drawing.h"
#include "panels/plots/gui/plot_frame.h"
#include "panels/plots/gui/plots_panel.h"
#include "panels/plots/plot_scale.h"
#include "panels/plots/range_plot_rules.h"
#include "platform/qt/gui.h"
#include "platform/qt/gui_testing.h"
#include "tests/panels/plots/plots_fixture.h"

namespace {

// Golden files are read from and, in update mode, written into the source tree, not the build
// tree, so a rewrite shows up in the working copy's diff.
const std::string GoldenFolder = std::string(TOLV_SOURCE_DIR) + "/tests/panels/plots/golden/";

// The texts of a recording, and every 40th stamp of the main curve's colour.
std::vector<std::string> PinnedCalls(const std::vector<std::string>& calls) {
  std::vector<std::string> pinned;
  // A stamp of the main curve is a Circle call whose last field is the plot line colour, so the
  // suffix is a space followed by that colour number.
  const std::string curve = " " + std::to_string(DisplayOptions.PlotLineColour);
  int stamps = 0;
  for (const std::string& call : calls) {
    if (call.rfind("Text ", 0) == 0 || call.rfind("RotatedText ", 0) == 0) pinned.push_back(call);
    // Only the end of the call is compared, so the colour must be the call's final field; the
    // length check keeps the compare in bounds.
    const bool stamp = call.rfind("Circle ", 0) == 0 && call.size() > curve.size() &&
                       call.compare(call.size() - curve.size(), curve.size(), curve) == 0;
    // The post-increment compares the old count, so the first stamp is pinned and then every 40th:
    // 100 stamps pin numbers 0, 40 and 80. Because of the &&, only stamps advance the count.
    if (stamp && stamps++ % 40 == 0) pinned.push_back(call);
  }
  return pinned;
}

// A file that cannot be opened gives an empty list. The golden test treats that as a missing file
// rather than as an empty recording.
std::vector<std::string> ReadLines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> RecordKind(int64_t kind, int w, int h) { return RecordPlotKind(kind, w, h); }

class RangePlotTest : public PlotsTest {};

TEST_F(RangePlotTest, GoldenCallListsInTwoUnitSets) {
  // Only the variable's presence is checked, so any value, even an empty one, switches to
  // rewriting.
  const bool update = std::getenv("TOLV_UPDATE_GOLDEN") != nullptr;
  // These three options are set before every recording, so each golden list is taken with them on.
  DisplayOptions.ShowIZ = 1;
  DisplayOptions.ShowLoD = 1;
  DisplayOptions.ShowDots = 1;
  // the value-against-range kinds in metres with m/s, the kinds of their own with Mach
  const struct {
    UnitSet units;
    std::vector<int64_t> kinds;
  } sets[] = {{YardInch, {0, 4, 10, 13, 15, 7, 8, 9, 11, 12, 14, 28, 29, 30}},
              {MetreMm, {0, 4, 10, 13, 15}},
              {MetreMmMach, {7, 8, 9, 11, 12, 14, 28, 29, 30}}};
  // Each unit set is applied before its kinds are recorded. The yard set covers all fourteen
  // kinds; the two metric sets split them between them.
  for (const auto& set : sets) {
    const UnitSet& units = set.units;
    UseUnits(units);
    for (int64_t kind : set.kinds) {
      // For example, kind 13 in a set named N reads golden/13-N.txt.
      const std::string path = GoldenFolder + std::to_string(kind) + "-" + units.name + ".txt";
      const std::vector<std::string> pinned = PinnedCalls(RecordKind(kind, 1000, 700));
      // In update mode the file is rewritten and the comparison is skipped, so such a run passes
      // whatever the plots now draw.
      if (update) {
        std::ofstream out(path);
        for (const std::string& line : pinned) out << line << "\n";
        continue;
      }
      const std::vector<std::string> golden = ReadLines(path);
      // This stops the case at a missing or empty file instead of reporting a mismatch against
      // nothing.
      ASSERT_FALSE(golden.empty()) << "missing golden file " << path;
      EXPECT_EQ(pinned, golden) << path;
    }
  }
  // The count is not reset in this test, so this one check covers every recording above.
  EXPECT_EQ(NonFinitePixelCount(), 0);
}

TEST_F(RangePlotTest, TitleExtentLineAndCaptionsOfThePoIPlot) {
  UseUnits(YardInch);
  DisplayOptions.ShowLoD = 0;
  PanelState.PlotExtent = 2;
  const std::vector<std::string> calls = RecordKind(0, 1000, 700);
  auto has = [&](const std::string& part) {
    for (const std::string& c : calls)
      if (c.find(part) != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(has("\"Point of Impact (Inch) vs. Range (Yard)\""));
  EXPECT_TRUE(has("\"(Target Range = 50.0 Yard)\""));
  EXPECT_TRUE(has("\"Range (Yard)\""));
  // The two parts are searched independently, so they may come from different calls.
  EXPECT_TRUE(has("RotatedText 2 ") && has("\"Point of Impact (Inch)\" 90"));
}

TEST_F(RangePlotTest, KCdBannerAndBlackCurve) {
  ::Setup.CURVE = 10;
  // Colour 0 is the curve colour under test here. The marker check below looks for other calls.
  DisplayOptions.PlotLineColour = 0;
  const std::vector<std::string> calls = RecordKind(5, 1000, 700);
  bool banner = false, redMarker = false;
  for (const std::string& c : calls) {
    if (c.find("\" KCd - Constant Cd model. For reference only! \" 16777215 255") != std::string::npos) banner = true;
    // The find matches anywhere in the call, not only at its end.
    if (c.rfind("Circle ", 0) == 0 && c.find(" 7 255") != std::string::npos) redMarker = true;  // radius 5 + 2
  }
  EXPECT_TRUE(banner);
  EXPECT_TRUE(redMarker);
}

// True when some call begins with `start` and contains `part` anywhere.
bool AnyCall(const std::vector<std::string>& calls, const std::string& start, const std::string& part) {
  for (const std::string& c : calls)
    if (c.rfind(start, 0) == 0 && c.find(part) != std::string::npos) return true;
  return false;
}

TEST_F(RangePlotTest, ImpactZoneBoxWithoutAPointBlankSpan) {
  DisplayOptions.ShowIZ = 1;
  EXPECT_TRUE(AnyCall(RecordKind(0, 1000, 700), "Text ", "\"PBR: 11.0 - 35 Yard\""));
  // A far PBR equal to the near one leaves a span of zero width. The box then reports no PBR while
  // still giving the impact zone size.
  Traj.FarPbr = Traj.NearPbr;
  const std::vector<std::string> calls = RecordKind(0, 1000, 700);
  EXPECT_TRUE(AnyCall(calls, "Text ", "\"P.B.R: None\""));
  EXPECT_TRUE(AnyCall(calls, "Text ", "\"C-C Impact Zone: 0.5 Inch\""));
}

// The inclined plot's axis reaches down past the level curve's far value also when that
// value truncates to the whole number the sight height gives (-2.3 and -2 for 1.6 in).
TEST_F(RangePlotTest, InclinedPlotAxisHoldsTheLevelCurveAtItsFarEnd) {
  // Setup values for muzzle velocity, sight height, zero range and target range, then the plot
  // extent used for the scale.
  struct Case {
    float mv, sh, zr, tr;
    int64_t extent;
  };
  const Case cases[] = {{1100, 1.6f, 30, 50, 2}, {783.4f, 1.6f, 50, 50, 1}, {783.4f, 3, 30, 50, 2},
                        {500, 0.5f, 30, 50, 1}, {783.4f, 1.6f, 31.8f, 50, 3}};
  for (const Case& c : cases) {
    // Each case starts again from the loaded setup, so one case's values do not carry into the
    // next.
    LoadAirgunSetup();
    ::Setup.MV = c.mv;
    ::Setup.SH = c.sh;
    ::Setup.ZR = c.zr;
    ::Setup.TR = c.tr;
    Cond.INCLINE = 10;
    // The trajectory is recalculated before the unit factors are updated, and both happen before
    // the scale is built from them.
    RecalculateAll();
    UpdateUnitFactors();
    PanelState.PlotExtent = c.extent;
    PlotScale s;
    s.w = 1000;
    s.h = 700;
    // The scale for kind 13 is built step by step, X extent and step first, and is checked only
    // after SettleScale, its last step.
    s.XMax = PlotXExtent(13);
    SetXStepAndRound(s, c.extent);
    SetRangePlotYScale(13, s);
    SettleScale(s);
    // std::to_string prints floats with six decimals, e.g. "1100.000000 ft/s, SH 1.600000".
    const std::string name = std::to_string(c.mv) + " ft/s, SH " + std::to_string(c.sh);
    // The axis bottom must reach the kind-13 value at the far end of the X axis.
    EXPECT_LE(s.YMin, RangePlotValue(13, s.XMax)) << name;
    // It must also reach minus the sight height, e.g. -1.6 for the first case.
    EXPECT_LE(s.YMin, -c.sh) << name;
  }
}

TEST_F(RangePlotTest, StringingWithoutSpreadDrawsOnlyTheNominalCurve) {
  // The auxiliary colours are set first, so the suffixes built from them match what the drawer
  // uses.
  SetPlotAuxColours();
  const std::string blue = " " + std::to_string(DisplayOptions.PlotAuxColourA);
  const std::string green = " " + std::to_string(DisplayOptions.PlotAuxColourB);
  auto strings = [&](const std::vector<std::string>& calls) {
    int stamps = 0;
    for (const std::string& c : calls) {
      // Circle calls ending in either auxiliary colour are counted as stringing stamps.
      const bool aux = c.size() > blue.size() && (c.compare(c.size() - blue.size(), blue.size(), blue) == 0 ||
                                                  c.compare(c.size() - green.size(), green.size(), green) == 0);
      if (c.rfind("Circle ", 0) == 0 && aux) ++stamps;
    }
    return stamps;
  };
  // With the setup's spread, more than 100 stamps in the auxiliary colours are expected.
  EXPECT_GT(strings(RecordKind(10, 1000, 700)), 100);
  // With both variations at zero there is no spread, so only nominal-colour stamps may remain.
  Cond.MVV = 0;
  Cond.BCVAR = 0;
  EXPECT_EQ(strings(RecordKind(10, 1000, 700)), 0);
}

TEST_F(RangePlotTest, ReticleMarksFollowTheirMarkerTypes) {
  DisplayOptions.ShowDots = 1;
  SetPlotAuxColours();
  const std::string halfColour = " " + std::to_string(DisplayOptions.PlotAuxColourA);
  auto halfDots = [&] {
    int dots = 0;
    for (const std::string& c : RecordKind(0, 1000, 700))
      if (c.rfind("Circle ", 0) == 0 && c.find(" " + std::to_string(DisplayOptions.DotRadius) + halfColour) !=
                                            std::string::npos)
        ++dots;
    return dots;
  };
  int marked = 0;
  // This counts reticle marks of type 1 whose range in row 1 of the derived table is positive.
  for (int i = 0; i < kReticleMarks; ++i)
    if (Reticle.OffsetArray[i] == 1 && Derived.ReticleMarkRanges[1][i] > 0) ++marked;
  ASSERT_GT(marked, 0) << "the reticle has half marks in range";
  DisplayOptions.ShowNDots = 1;
  // At least one matching circle is expected per counted mark; other calls may match too, hence
  // GE.
  EXPECT_GE(halfDots(), marked);
  DisplayOptions.ShowNDots = 0;
  EXPECT_EQ(halfDots(), 0);
  for (int i = 0; i < kReticleMarks; ++i)
    if (Reticle.OffsetArray[i] == 1) Reticle.OffsetArray[i] = 3;  // never shown
  DisplayOptions.ShowNDots = 1;
  // After retyping to 3, no half dots appear even with the option on.
  EXPECT_EQ(halfDots(), 0);
}

// The state a drawing must leave as it found it.
struct StateSnapshot {
  // The setup is compared as its saved text, so any field the setup writer saves is covered.
  std::string setupText;
  Conditions cond;
  DerivedTables derived;
  // The trajectory is held as raw bytes sized to the live record.
  std::vector<char> traj;
};

// Trivial copyability lets the snapshot copy these records with memcpy and compare them with
// memcmp.
static_assert(std::is_trivially_copyable_v<Conditions>);
static_assert(std::is_trivially_copyable_v<DerivedTables>);
static_assert(std::is_trivially_copyable_v<TrajectoryResults>);

std::string SetupText() {
  // The setup is saved through the program's own writer and read back whole. The names joined by
  // '|' cover two fields that are not part of that text.
  const std::string path = PlotsTestHome() + "/snapshot.dat";
  WriteSetupValues(path);
  // Binary mode keeps the bytes exactly as written.
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return Setup.projectileName + "|" + Setup.setupFileName + "|" + text.str();
}

StateSnapshot Snapshot() {
  StateSnapshot s;
  s.setupText = SetupText();
  std::memcpy(&s.cond, &Cond, sizeof Cond);
  std::memcpy(&s.derived, &Derived, sizeof Derived);
  s.traj.resize(sizeof Traj);
  std::memcpy(s.traj.data(), &Traj, sizeof Traj);
  return s;
}

// `where` labels each failure with the state, extent, units and kind.
void ExpectUnchanged(const StateSnapshot& before, const std::string& where) {
  EXPECT_EQ(SetupText(), before.setupText) << where;
  EXPECT_EQ(std::memcmp(&Cond, &before.cond, sizeof Cond), 0) << where;
  EXPECT_EQ(std::memcmp(&Derived, &before.derived, sizeof Derived), 0) << where;
  EXPECT_EQ(std::memcmp(&Traj, before.traj.data(), sizeof Traj), 0) << where;
}

void DrawOnImage(int w, int h) {
  // An ASSERT failing in this helper returns only from the helper, so the image is not discarded
  // in that case.
  ASSERT_GE(NewImage(901, w, h), 0);
  ASSERT_TRUE(BeginImageDrawing(901));
  DrawPlotKindOn(w, h);
  EndDrawing();
  DiscardImage(901);
}

// Each awkward state, set on top of the solved setup.
struct StateCase {
  const char* name;
  void (*apply)();
};

// Index 0 must stay the solved case: KindsCases and the test's `solved` flag test for state 0.
const StateCase StateCases[] = {
    {"solved", [] {}},
    {"no trajectory", [] { Traj = DefaultTrajectoryResults; Derived = DefaultDerivedTables; }},
    {"no reticle range", [] { Traj.ReticleRange = 0; }},
    {"no sight base", [] { Setup.SB = 0; }},
    {"target at the crossing", [] { Setup.TR = Traj.LosLodRange; }},
    {"no crosswind", [] {
       Cond.WA = 180;
       // The drift is recomputed so that it follows the changed wind angle.
       ComputeWindDrift();
     }},
    {"no reaching velocity", [] { Setup.TR = 3000; }},
    {"sentinel ranges", [] {
       Traj.ReticleRange = 12345679.0f;
       Traj.ApogeeHeight = -12345679.0f;
       // Both PBR ends are set to zero.
       Traj.NearPbr = Traj.FarPbr = 0;
     }},
};

// Each state at each of its extents is a test of its own: every extent for the solved
// setup; the default extent and the apogee otherwise.
struct KindsCase {
  size_t state;  // index into StateCases
  int64_t extent;
};

// Solved gets extents 3, 0, 1, 2 and 4, and each of the other seven states gets 3 and 0: 5 + 7 × 2
// = 19 cases.
std::vector<KindsCase> KindsCases() {
  std::vector<KindsCase> cases;
  for (size_t state = 0; state < std::size(StateCases); ++state) {
    for (int64_t extent : {3, 0, 1, 2, 4}) {
      if (state != 0 && extent != 3 && extent != 0) continue;
      cases.push_back({state, extent});
    }
  }
  return cases;
}

class EveryKind : public RangePlotTest, public testing::WithParamInterface<KindsCase> {};

TEST_P(EveryKind, EndsFiniteAndLeavesTheStateAsItFoundIt) {
  // Non-finite pixels are counted instead of asserting, so each kind's count can be checked and
  // named; the assert is restored at the end.
  SetNonFinitePixelAssert(false);
  const int sizes[][2] = {{200, 150}, {640, 480}, {1600, 1000}};
  const StateCase& state = StateCases[GetParam().state];
  const bool solved = GetParam().state == 0;
  const int64_t extent = GetParam().extent;
  LoadAirgunSetup();
  // The state is applied on top of a freshly loaded setup, so one case cannot leak into the next.
  state.apply();
  PanelState.PlotExtent = extent;
  for (const UnitSet& units : {YardInch, MetreMm, FootCm}) {
    UseUnits(units);
    // The snapshot is taken after the unit change, so switching units is not itself reported as a
    // change.
    const StateSnapshot before = Snapshot();
    for (int64_t kind = 0; kind <= 30; ++kind) {
      PanelState.PlotType = kind;
      const std::string where = std::string(state.name) + ", extent " + std::to_string(extent) + ", " +
                                units.name + ", kind " + std::to_string(kind);
      // The count is reset per kind, so a failure names the kind that produced it.
      ResetNonFinitePixelCount();
      for (const auto& size : sizes) {
        // every size for the default extent; the big canvas for the solved setup only
        if (extent != 3 && size[0] != 640) continue;
        if (!solved && size[0] == 1600) continue;
        DrawOnImage(size[0], size[1]);
      }
      AuxTableLines lines;
      BuildAuxTableLines(PlotUnitTextsFromState(), lines);
      // The auxiliary table built from the panel's unit texts must stay within 12000 body lines.
      EXPECT_LE(lines.body.size(), 12000u) << where;
      EXPECT_EQ(NonFinitePixelCount(), 0) << where;
      ExpectUnchanged(before, where);
    }
  }
  SetNonFinitePixelAssert(true);
}

INSTANTIATE_TEST_SUITE_P(RangePlotTest, EveryKind, testing::ValuesIn(KindsCases()),
                         [](const testing::TestParamInfo<KindsCase>& info) {
                           // gtest names allow only letters, digits and '_': "no trajectory" at
                           // extent 0 becomes no_trajectory_extent_0.
                           std::string name = StateCases[info.param.state].name;
                           for (char& c : name) {
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           }
                           return name + "_extent_" + std::to_string(info.param.extent);
                         });

// The picture of every kind at 1600 x 1000 on canvas 85, through the panel's drawer,
// left in TOLV_ARTIFACTS (or a temporary folder) as "plot-<kind>.png".
TEST_F(RangePlotTest, EveryKindAsAPicture) {
  const char* artifacts = std::getenv("TOLV_ARTIFACTS");
  // Without TOLV_ARTIFACTS, the pictures go to the fixture's home folder.
  const std::string folder = artifacts != nullptr ? std::string(artifacts) + "/" : PlotsTestHome() + "/";
  // The window starts hidden; the canvases and the text gadget are created inside it before any
  // drawing.
  ASSERT_GE(NewWindow(53, 0, 0, 1600, 1000, "plots", WindowStartsHidden), 0);
  ASSERT_GE(CreateGadget(CanvasGadget, 85, 0, 0, 1600, 1000), 0);
  ASSERT_GE(CreateGadget(CanvasGadget, 86, 0, 0, 10, 10), 0);
  ASSERT_GE(CreateGadget(TextGadget, 301, 0, 0, 60, 20), 0);  // the wind zone's unit caption
  DisplayOptions.ShowLoD = 1;
  for (int64_t kind = 0; kind <= 30; ++kind) {
    PanelState.PlotType = kind;
    DrawPlotsPanel();
    // the stringing detail page is shown, scaled, on the second canvas
    const bool detail = kind == 11;
    // Exactly one of the two canvases is visible for each kind.
    EXPECT_EQ(IsGadgetHidden(85), detail);
    EXPECT_EQ(IsGadgetHidden(86), !detail);
    // The image is taken from whichever canvas is visible and copied into image 902 for saving and
    // reading.
    ASSERT_GE(ImageFromHandle(902, GetGadgetAttribute(detail ? 86 : 85, AttributeImage)), 0);
    if (!detail) {
      // Only the main canvas keeps the full width, because the detail page is scaled.
      EXPECT_EQ(GetImageWidth(902), 1600);
    }
    const std::string path = folder + "plot-" + std::to_string(kind) + ".png";
    EXPECT_TRUE(SaveImageFile(902, path)) << path;
    ASSERT_TRUE(BeginImageDrawing(902));
    // The corner pixel is black on both canvases.
    EXPECT_EQ(ReadPixel(0, 0), 0x000000) << "the page outline";
    if (!detail) {
      EXPECT_EQ(ReadPixel(40, 40), 0xFFFFFF) << "the white page";
    }
    EndDrawing();
    DiscardImage(902);
  }
  // The text gadget is checked once, after all kinds have been drawn.
  EXPECT_EQ(GetGadgetText(301), "(Yard)") << "set by the wind drift plots";
  EXPECT_EQ(NonFinitePixelCount(), 0);
  CloseWindow(53);
}

}  // namespace
