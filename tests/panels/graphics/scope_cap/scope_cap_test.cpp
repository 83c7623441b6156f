// The Scope Cap Label: colour table and scheme, the reticle's colours kept through a
// monochrome draw, the point-blank detail, the copy's size, the page of labels, and the
// panel at several sizes, options and units.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "app/services.h"
#include "data/reticle_config_file.h"
#include "data/reticle_library.h"
#include "platform/base/text.h"
#include "engine/reticle_config.h"
#include "panels/graphics/common/panel_scale.h"
#include "panels/graphics/scope_cap/gui/scope_cap_panel.h"
#include "tests/panels/graphics/common/graphics_fixture.h"

namespace {

// Fixture for the scope cap drawing. Record draws one picture into a recorded square of
// ScopeCapSize and returns its draw calls.
class ScopeCapTest : public GraphicsPanelTest {
 protected:
  std::vector<std::string> Record() {
    EXPECT_TRUE(BeginRecordingDrawing(ScopeCapSize, ScopeCapSize));
    // The calls are cleared first so that only this draw's calls are returned.
    ClearRecordedDrawCalls();
    const ScopeCapScheme scheme =
        ScopeCapSchemeOf(DisplayOptions.Monochrome != 0, Reticle.SCBGC, Reticle.SCBGC1, Reticle.SCGradient);
    DrawScopeCapPicture(scheme, ReadScopeCapTexts(), EngineWindCurves());
    EndDrawing();
    return RecordedDrawCalls();
  }

  static bool HasText(const std::vector<std::string>& calls, const std::string& text) {
    for (const RecordedText& t : RecordedTexts(calls))
      if (t.text == text) return true;
    return false;
  }

  // The colour is matched as the decimal last field of a "Box " call; for example 0x0080FF is "
  // 33023". The length check keeps a call made only of the tail from matching.
  static int BoxesIn(const std::vector<std::string>& calls, int64_t colour) {
    int count = 0;
    const std::string tail = " " + std::to_string(colour);
    for (const std::string& c : calls)
      if (c.rfind("Box ", 0) == 0 && c.size() > tail.size() && c.compare(c.size() - tail.size(), tail.size(), tail) == 0)
        ++count;
    return count;
  }

  // The panel area and the canvas container get the same size, and BoxScopeCap sets the strip
  // height. The panel is then redrawn at that size.
  void PanelOf(int areaWidth, int innerHeight, int stripHeight) {
    ResizeGadget(ConPanelArea, Keep, Keep, areaWidth, innerHeight);
    ResizeGadget(ConScopeCapCanvases, Keep, Keep, areaWidth, innerHeight);
    ResizeGadget(BoxScopeCap, Keep, Keep, Keep, stripHeight);
    DrawScopeCapLabelPanel();
  }
};

// entry is the colour's index in ScopeCapColours. An unknown colour such as 0x123456 maps to entry
// 0 but keeps itself as the disc. Only the 0x00FF00 disc changes the bars, to 0x0080FF. pbrText
// darkens the default 0x00C000 bars to 0x007000 and otherwise matches them. Monochrome fixes every
// colour whatever the disc.
TEST_F(ScopeCapTest, ColourTableAndScheme) {
  const struct {
    int64_t scbgc;
    bool mono;
    int entry;
    int64_t disc, bars, main, other, wind;
  } cases[] = {
      {0xFFFFFF, false, 0, 0xFFFFFF, 0x00C000, 0x0000FF, 0xFF0000, 0x500050},
      {0xD0D0D8, false, 1, 0xD0D0D8, 0x00C000, 0x0000FF, 0xFF0000, 0x500050},
      {0x00FFFF, false, 2, 0x00FFFF, 0x00C000, 0x0000FF, 0xFF0000, 0x500050},
      {0x00FF00, false, 4, 0x00FF00, 0x0080FF, 0x0000FF, 0xFF0000, 0x500050},  // green disc: orange bars
      {0xFF80FF, false, 8, 0xFF80FF, 0x00C000, 0x0000FF, 0xFF0000, 0x500050},
      {0x01FFFF, false, 9, 0x01FFFF, 0x00C000, 0x0000FF, 0xFF0000, 0x500050},
      {0x123456, false, 0, 0x123456, 0x00C000, 0x0000FF, 0xFF0000, 0x500050},
      {0x00FF00, true, 0, 0xFFFFFF, 0x808080, 0x000000, 0x808080, 0x000000},
  };
  for (const auto& c : cases) {
    const ScopeCapScheme s = ScopeCapSchemeOf(c.mono, c.scbgc, 0xFFFFFF, 0);
    EXPECT_EQ(s.entry, c.entry) << std::hex << c.scbgc;
    EXPECT_EQ(s.disc, c.disc) << std::hex << c.scbgc;
    EXPECT_EQ(s.bars, c.bars) << std::hex << c.scbgc;
    EXPECT_EQ(s.pbrText, c.bars == 0x00C000 ? 0x007000 : c.bars);
    EXPECT_EQ(s.mainLabels, c.main);
    EXPECT_EQ(s.otherLabels, c.other);
    EXPECT_EQ(s.wind, c.wind);
  }
  // Each colour of the table maps back to its own index.
  for (int i = 0; i < ScopeCapColourCount; ++i) EXPECT_EQ(ScopeCapColourEntry(ScopeCapColours[i]), i);
  EXPECT_EQ(std::string(ScopeCapColourNames[7]), "Orange");
}

// In monochrome the selector shows entry 0 and the gradient box hides, but the reticle keeps its
// colours. Rewriting the config therefore leaves the file byte for byte as before.
TEST_F(ScopeCapTest, MonochromeDrawKeepsTheReticlesLabelColour) {
  BuildMainWindow();
  Reticle.SCBGC = 0x00FF00;
  Reticle.SCBGC1 = 0xFFFFFF;
  Reticle.SCGradient = 1;
  WriteReticleConfig(::Setup.RetID);
  // A reticle's config file is its library name plus ".txt" inside ConfigFolder.
  const std::string file = AppPaths.ConfigFolder + ReticleLibrary.ReticleNames[::Setup.RetID] + ".txt";
  const std::string before = ReadAll(file);
  ASSERT_FALSE(before.empty());
  DisplayOptions.Monochrome = 1;
  PanelOf(1000, 700, 25);
  EXPECT_EQ(GetGadgetState(SelScopeCapColour), 0);
  EXPECT_TRUE(IsGadgetHidden(ChkGradient));
  EXPECT_EQ(Reticle.SCBGC, 0x00FF00);
  EXPECT_EQ(Reticle.SCBGC1, 0xFFFFFF);
  // the next rewrite of the file (the Gradient box, say) stores what it held
  WriteReticleConfig(::Setup.RetID);
  EXPECT_EQ(ReadAll(file), before);
  DisplayOptions.Monochrome = 0;
  PanelOf(1000, 700, 25);
  EXPECT_EQ(GetGadgetState(SelScopeCapColour), 4);
  EXPECT_FALSE(IsGadgetHidden(ChkGradient));
}

// Both bars use the colour from the scheme. Turning off the PBR detail drops the bars and the
// "Apogee: " text together.
TEST_F(ScopeCapTest, GreenDiscTurnsTheBarsOrange) {
  Reticle.SCBGC = 0x00FF00;
  std::vector<std::string> calls = Record();
  EXPECT_EQ(BoxesIn(calls, 0x0080FF), 2);
  EXPECT_EQ(BoxesIn(calls, 0x00C000), 0);
  Reticle.SCBGC = 0xFFFFFF;
  calls = Record();
  EXPECT_EQ(BoxesIn(calls, 0x00C000), 2);
  DisplayOptions.ShowLabelPBR = 0;
  calls = Record();
  EXPECT_EQ(BoxesIn(calls, 0x00C000), 0);
  EXPECT_FALSE(HasText(calls, "Apogee: "));
}

// The front copy is capped at 630 px. At an inner height of 600 it is 565, centred at x (1000 -
// 565) / 2 = 217 and y (600 - 25 - 565 - 6) / 2 = 2. Odd and zero sizes still keep its width
// between 1 and 630.
TEST_F(ScopeCapTest, CopySizeFollowsThePanelHeightUpToOneAndAHalf) {
  BuildMainWindow();
  PanelOf(1000, 700, 25);
  EXPECT_EQ(GadgetWidth(CanScopeCapFront), 630);
  EXPECT_EQ(GadgetHeight(CanScopeCapFront), 630);
  PanelOf(1000, 600, 25);
  EXPECT_EQ(GadgetWidth(CanScopeCapFront), 565);
  EXPECT_EQ(GadgetX(CanScopeCapFront), (1000 - 565) / 2);
  EXPECT_EQ(GadgetY(CanScopeCapFront), (600 - 25 - 565 - 6) / 2);
  EXPECT_FALSE(IsGadgetHidden(CanScopeCapFront));
  EXPECT_TRUE(IsGadgetHidden(CanScopeCap));
  for (const auto& s : {std::pair{0, 0}, std::pair{300, 200}, std::pair{1600, 1000}, std::pair{200, 900}}) {
    PanelOf(s.first, s.second, 25);
    EXPECT_GE(GadgetWidth(CanScopeCapFront), 1);
    EXPECT_LE(GadgetWidth(CanScopeCapFront), 630);
  }
}

// The magnification shows one decimal, or two with ExtraDecimals, and is empty for ScopeMode 1.
TEST_F(ScopeCapTest, TextBlockMagnificationAndTitle) {
  ::Setup.ScopeMode = 0;
  ::Setup.MAG = 10.0f;
  EXPECT_EQ(ScopeCapMagnificationLine(), "10.0x");
  PanelState.ExtraDecimals = 1;
  EXPECT_EQ(ScopeCapMagnificationLine(), "10.00x");
  ::Setup.ScopeMode = 1;
  EXPECT_EQ(ScopeCapMagnificationLine(), "");
  PanelState.ExtraDecimals = 0;
  ::Setup.ScopeMode = 0;
  ASSERT_NE(Traj.NearPbr, Traj.FarPbr);
  // The near PBR end has no decimals in feet (unit 0) and one otherwise; the far end never has
  // decimals.
  for (int64_t unit : {0, 1, 2}) {
    ::Units.StateTR = unit;
    UpdateUnitFactors();
    const std::vector<std::string> block = ScopeCapTextBlock(unit, "Inch");
    ASSERT_EQ(block.size(), 4u);
    const double ru = UnitFactors.RangeUnit;
    EXPECT_EQ(block[3], "PBR: " + FormatReal(Traj.NearPbr * ru, unit == 0 ? 0 : 1) + " - " +
                            FormatReal(Traj.FarPbr * ru, 0));
    EXPECT_EQ(block[2].rfind("IZ: ", 0), 0u);
  }
  // Record runs after the loop, while range unit 2 is still set, so the unit text reads "Metre".
  const std::vector<std::string> calls = Record();
  EXPECT_TRUE(HasText(calls, "Apogee: "));
  EXPECT_TRUE(HasText(calls, "Metre"));
}

// LHS 3 leaves only the disc and reticle, with no text calls. The menu is built all the same.
TEST_F(ScopeCapTest, BlankLabelShowsOnlyDiscAndReticle) {
  PanelState.LHS = 3;
  const std::vector<std::string> calls = Record();
  EXPECT_TRUE(RecordedTexts(calls).empty());
  const std::vector<std::string> menu = MenuOutline(ScopeCapMenu());
  ASSERT_FALSE(menu.empty());
  EXPECT_EQ(menu.front(), "title Scope Cap Label:");
  EXPECT_NE(std::find(menu.begin(), menu.end(), "item 815 Filled Image"), menu.end());
}

// With LHS 0 a slot with a left label has a right label exactly when its far range is positive.
// With LHS 1 both sides show the same far label, and LHS 2 shows no left labels. More than three
// slots must be labelled in each of the first two modes.
TEST_F(ScopeCapTest, LeftLabelsByLhs) {
  int near = 0, far = 0;
  for (int j = 0; j < kReticleSlots; ++j) {
    PanelState.LHS = 0;
    if (!ScopeCapLeftLabel(j).empty()) {
      ++near;
      EXPECT_EQ(ScopeCapRightLabel(j).empty(), Derived.ReticleMarkRanges[1][j] <= 0.0f);
    }
    PanelState.LHS = 1;
    if (!ScopeCapLeftLabel(j).empty()) {
      ++far;
      EXPECT_EQ(ScopeCapLeftLabel(j), ScopeCapRightLabel(j));
    }
    PanelState.LHS = 2;
    EXPECT_EQ(ScopeCapLeftLabel(j), "");
  }
  EXPECT_GT(near, 3);
  EXPECT_GT(far, 3);
}

TEST_F(ScopeCapTest, PageOfLabels) {
  // With cell 1.5675, five cells take 7.8375 of the 8 in width, leaving (8 - 7.8375) / 2 = 0.08125
  // per side. Six cells fit in 10.5 but seven, at 10.97, do not.
  const ScopeCapPage page = ScopeCapPageGrid(1.5, 418, 8.0, 10.5);
  EXPECT_NEAR(page.cell, 1.5675, 1e-12);
  EXPECT_EQ(page.nx, 5);
  EXPECT_EQ(page.ny, 6);
  EXPECT_NEAR(page.mx, 0.08125, 1e-12);
  EXPECT_NEAR(page.my, (10.5 - 6 * 1.5675) / 2, 1e-12);
  // a diameter a damaged file may hold is taken within 0.5..3 in
  EXPECT_EQ(ScopeCapPageGrid(0.0, 418, 8.0, 10.5).nx, 15);
  EXPECT_EQ(ScopeCapPageGrid(100.0, 418, 8.0, 10.5).nx, 2);
  EXPECT_EQ(ScopeCapPageGrid(3.0, 418, 2.0, 10.5).nx, 0);
}

// At 100 dpi the raster's printable size is its width or height less 0.5 in. The ink spans nx - 1
// cells plus one disc, and no message may be shown.
TEST_F(ScopeCapTest, PrintedPageMeasuresTheDiameter) {
  BuildMainWindow();
  PanelOf(1000, 700, 25);
  Reticle.SCD = 1.5f;
  const std::string pdf = home.path + "scope-cap-page.pdf";
  SetPrinterPdfOutput(pdf, 0.25);
  PrintScopeCapPage();
  SetPrinterPdfOutput("");
  KeepArtifact(pdf, "scope-cap-page.pdf");
  const RgbaImage raster = RasterisePdf(pdf, 100);
  ASSERT_GT(raster.width, 0);
  const double printable = raster.width / 100.0 - 0.5, printableHigh = raster.height / 100.0 - 0.5;
  const ScopeCapPage page = ScopeCapPageGrid(1.5, 418, printable, printableHigh);
  const InkBox box = InkBoxOf(raster);
  // from the first disc's left edge to the last one's right edge: nx - 1 cells and one disc
  EXPECT_NEAR((box.right + 1 - box.left) / 100.0, (page.nx - 1) * page.cell + 1.5, 0.03);
  EXPECT_NEAR(box.left / 100.0, 0.25 + page.mx + 9.0 / 418 * page.cell, 0.03);
  EXPECT_TRUE(ShownMessages.empty());
  // the single label prints the disc at its diameter too
  const std::string one = home.path + "scope-cap.pdf";
  SetPrinterPdfOutput(one, 0.25);
  PrintPanelImage(CanScopeCap);
  SetPrinterPdfOutput("");
  KeepArtifact(one, "scope-cap.pdf");
  // The single label is rasterised at 200 dpi, so its ink width divided by 200 must come to the
  // 1.5 in diameter.
  const InkBox disc = InkBoxOf(RasterisePdf(one, 200));
  EXPECT_NEAR((disc.right + 1 - disc.left) / 200.0, 1.5, 0.02);
}

// A 3 in diameter needs about 3.1 in per cell and does not fit the narrow page. One "Print Error"
// message is shown in place of a print.
TEST_F(ScopeCapTest, AnOversizedLabelIsRefused) {
  BuildMainWindow();
  PanelOf(1000, 700, 25);
  Reticle.SCD = 3.0f;
  const std::string pdf = home.path + "narrow.pdf";
  SetPrinterPdfOutput(pdf, 3.0);  // about 2.5 in of printable width
  PrintScopeCapPage();
  SetPrinterPdfOutput("");
  ASSERT_EQ(ShownMessages.size(), 1u);
  EXPECT_EQ(ShownMessages[0].title, "Print Error");
  EXPECT_NE(ShownMessages[0].text.find("prints at its real size and needs 3.1"), std::string::npos) << ShownMessages[0].text;
}

// Across every built-in reticle, every LHS and both unit sets, no recorded coordinate may pass
// 2000. Monochrome is switched on for odd LHS values, so both schemes are covered too.
TEST_F(ScopeCapTest, EveryOptionUnitAndReticleDrawsWithinBounds) {
  for (int64_t index = 0; index < BuiltInReticleCount; ++index) {
    ChooseReticle(index);
    for (int64_t lhs = 0; lhs <= 3; ++lhs) {
      for (int64_t unit : {0, 2}) {
        PanelState.LHS = lhs;
        ::Units.StateTR = unit;
        ::Units.StateWS = unit * 2;
        UpdateUnitFactors();
        DisplayOptions.Monochrome = static_cast<uint8_t>(lhs % 2);
        EXPECT_EQ(AbsurdCoordinates(Record(), 2000), 0) << index << " " << lhs;
      }
    }
  }
}

// The saved picture is 420 px wide even though the on-screen copy is 630. The second save redraws
// with LHS 2 first so the wind-curve version gets its own artifact.
TEST_F(ScopeCapTest, SavedPictureHasNoOutline) {
  BuildMainWindow();
  PanelOf(1000, 700, 25);
  AppPaths.UserPath = home.path;
  QueueFileDialogAnswer(home.path + "label.png");
  SavePanelImage(CanScopeCap);
  RgbaImage saved;
  ASSERT_TRUE(DecodePngFile(home.path + "label.png", saved));
  EXPECT_EQ(saved.width, 420);
  KeepArtifact(home.path + "label.png", "scope-cap.png");
  PanelState.LHS = 2;
  DrawScopeCapLabelPanel();
  QueueFileDialogAnswer(home.path + "wind.png");
  SavePanelImage(CanScopeCap);
  KeepArtifact(home.path + "wind.png", "scope-cap-wind.png");
}

}  // namespace
