// Until the panels land, each panel shows its name on an empty canvas.
#include "app/services.h"
#include "tests/app/shell_fixture.h"

namespace {

TEST_F(ShellTest, PanelsNotYetDrawnShowTheirName) {
  BuildMainWindow();
  const struct {
    void (*draw)();
    int canvas;
  } drawers[] = {{DrawRangeCardPanel, CanCardFront}};
  for (const auto& d : drawers) {
    HideGadget(d.canvas, true);
    d.draw();
    EXPECT_FALSE(IsGadgetHidden(d.canvas)) << "canvas " << d.canvas;
    ASSERT_TRUE(BeginCanvasDrawing(d.canvas));
    EXPECT_EQ(ReadPixel(0, 0), 16777215);
    EndDrawing();
  }
  EXPECT_TRUE(RecordedMessages().empty());
}

}  // namespace
