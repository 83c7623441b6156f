// The drift labels under the wind-drift plots, drawn on the canvas the window gives
// the plot: at the smallest window they would run together in metric units, so every
// second one stands a line lower; at a large window they all stand on one line. No
// two labels on one line ever overlap.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/commands.h"
#include "app/layout.h"
#include "app/main_window.h"
#include "data/options.h"
#include "panels/plots/gui/plots_panel.h"
#include "platform/qt/gui.h"
#include "platform/qt/gui_testing.h"
#include "shell_test_home.h"

namespace {

using WindDriftLabelsTest = ProgramTest;

struct Label {
  std::string text;
  int left, top, right;
};

// The texts drawn in the band under the plot area where the drift labels stand, as
// laid out on the recording output of the canvas's size.
std::vector<Label> DriftLabels(int w, int h) {
  std::vector<Label> labels;
  EXPECT_TRUE(BeginRecordingDrawing(w, h));
  ClearRecordedDrawCalls();
  DrawPlotKindOn(w, h);
  for (const std::string& call : RecordedDrawCalls()) {
    int x = 0, y = 0;
    char text[64] = {};
    if (std::sscanf(call.c_str(), "Text %d %d \"%63[^\"]\"", &x, &y, text) != 3) continue;
    if (y != h - 72 && y != h - 58) continue;
    labels.push_back({text, x, y, x + TextWidth(text)});
  }
  EndDrawing();
  return labels;
}

// Two labels on one line whose boxes share a column run together.
bool RunTogether(const Label& a, const Label& b) { return a.top == b.top && a.left < b.right && b.left < a.right; }

TEST_F(WindDriftLabelsTest, DriftLabelsNeverRunTogether) {
  StartQuietly();
  SetAllUnits(true);
  PanelState.PanelTab = 1;
  struct Case {
    int width, height;
    int64_t length;  // length selector: 1 cm, 2 mm
    bool staggered;
  };
  const Case cases[] = {{771, 618, 1, true}, {771, 618, 2, true}, {1600, 1000, 1, false}, {1600, 1000, 2, false}};
  for (int64_t kind : {7, 8}) {
    for (const Case& c : cases) {
      const std::string where = std::to_string(c.width) + " x " + std::to_string(c.height) + ", length entry " +
                                std::to_string(c.length) + ", kind " + std::to_string(kind);
      SCOPED_TRACE(where);
      SetUnitSelector(SelSH, c.length);
      PanelState.PlotType = kind;
      ResizeWindow(MainWindow, Keep, Keep, c.width, c.height);
      LayoutPanels();
      const std::vector<Label> labels = DriftLabels(GadgetWidth(CanPlot), GadgetHeight(CanPlot));
      ASSERT_GE(labels.size(), 5u);
      EXPECT_EQ(labels.back().text, "-" + labels.front().text) << "from +X on the right to -X on the left";
      bool lowered = false;
      for (size_t i = 0; i < labels.size(); ++i) {
        lowered = lowered || labels[i].top != labels.front().top;
        for (size_t j = i + 1; j < labels.size(); ++j)
          EXPECT_FALSE(RunTogether(labels[i], labels[j])) << labels[i].text << " and " << labels[j].text;
      }
      EXPECT_EQ(lowered, c.staggered);
    }
  }
}

}  // namespace
