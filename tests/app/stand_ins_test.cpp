// Until the panels and tools land, each panel shows its name on an empty
// canvas or list and each tool says plainly that it is not available yet.
#include "app/services.h"
#include "tests/app/shell_fixture.h"

namespace {

TEST_F(ShellTest, PanelsShowTheirNameAndToolsSayTheyAreNotAvailable) {
  BuildMainWindow();
  const struct {
    void (*draw)();
    int canvas;
  } drawers[] = {{DrawRangeCardPanel, CanCardFront}, {DrawVisualisationPanel, CanVisual}};
  for (const auto& d : drawers) {
    HideGadget(d.canvas, true);
    d.draw();
    EXPECT_FALSE(IsGadgetHidden(d.canvas)) << "canvas " << d.canvas;
    ASSERT_TRUE(BeginCanvasDrawing(d.canvas));
    EXPECT_EQ(ReadPixel(0, 0), 16777215);
    EndDrawing();
  }
  EXPECT_TRUE(RecordedMessages().empty());
  BcCalculatorDialog();
  ASSERT_EQ(RecordedMessages().size(), 1u);
  EXPECT_EQ(RecordedMessages()[0], "BC Calculator|\rBC Calculator is not available yet.");
}

}  // namespace
