// The reverse side's start range as the user meets it: the Start Range field shows and
// keeps the start the range card uses (its step is part of the field), whether the card
// or another panel shows while it is typed; drawing the card stores nothing, and the
// window reopened and a restart show the same start.
#include <gtest/gtest.h>

#include <string>

#include "app/event_loop.h"
#include "app/main_window.h"
#include "app/menus.h"
#include "app/refresh.h"
#include "app/startup.h"
#include "data/options.h"
#include "panels/graphics/range_card/gui/reverse_columns_window.h"
#include "panels/graphics/range_card/range_card.h"
#include "platform/base/text.h"
#include "platform/qt/gui_testing.h"
#include "tests/app/shell_test_home.h"

namespace {

constexpr int64_t TablesPanel = 0;
constexpr int64_t RangeCardPanel = 5;

class RangeCardStartTest : public ProgramTest {
 protected:
  void ShowPanel(int64_t panel) {
    PostMenuEvent(MainWindow, ItemFirstPanel + static_cast<int>(panel));
    RunQueuedPasses();
    ASSERT_EQ(PanelState.PanelTab, panel);
  }

  // The window opened, the start typed and taken by Return, the window closed.
  static void TypeStart(const std::string& text) {
    OpenRangeCardColumnsWindow();
    TypeIntoField(ReverseColumnsStart, text);
    SimulateKey(ReverseColumnsWindow, KeyReturn);
    PostCloseWindowEvent(ReverseColumnsWindow);
    RunRangeCardColumnsLoop();
  }

  // What the window shows on opening, closed again untouched.
  static std::string ShownStart() {
    OpenRangeCardColumnsWindow();
    const std::string shown = GetGadgetText(ReverseColumnsStart);
    PostCloseWindowEvent(ReverseColumnsWindow);
    RunRangeCardColumnsLoop();
    return shown;
  }

  // The range of the card's first row.
  static std::string CardStart() {
    const ReverseTable table = BuildReverseTable(RangeCardTextsFromState());
    return table.rows.empty() ? std::string("no rows") : TextField(TrimSpaces(table.rows[0].text), 1, " ");
  }
};

TEST_F(RangeCardStartTest, TheFieldKeepsTheStartTheCardUsesWhicheverPanelShows) {
  const struct {
    const char* typed;
    int64_t step;
    int64_t start;  // what the card uses, the field shows and the file keeps
  } cases[] = {{"12.7", 5, 10}, {"12,7", 5, 10}, {"23", 5, 20}, {"99", 25, 75},
               {"250", 10, 100}, {"-34", 1, 34}, {"4", 5, 0}};
  for (const auto& c : cases) {
    for (const int64_t panel : {TablesPanel, RangeCardPanel}) {
      SCOPED_TRACE(std::string(c.typed) + ", step " + std::to_string(c.step) + ", panel " + std::to_string(panel));
      StartQuietly();
      if (HasFatalFailure()) return;
      PanelState.RangeCardStep = c.step;
      ShowPanel(panel);
      TypeStart(c.typed);
      const std::string start = std::to_string(c.start);
      EXPECT_EQ(PanelState.RC_START, c.start) << "as typed";
      EXPECT_EQ(GetGadgetText(ReverseColumnsStart), start);
      // the card drawn stores nothing and starts where the field says
      ShowPanel(RangeCardPanel);
      RefreshMainWindow(0);
      EXPECT_EQ(PanelState.RC_START, c.start) << "after the card was drawn";
      EXPECT_EQ(CardStart(), start);
      EXPECT_EQ(ShownStart(), start) << "the window reopened";
      Restart();
      if (HasFatalFailure()) return;
      EXPECT_EQ(PanelState.RC_START, c.start) << "after a restart";
      EXPECT_EQ(ShownStart(), start) << "after a restart";
      EXPECT_EQ(CardStart(), start) << "after a restart";
      ShutDown();
      EndPlatform();
    }
  }
}

// A step chosen in the window takes the start down to the start the card then uses.
TEST_F(RangeCardStartTest, AStepChosenTakesTheStartToTheCardsStart) {
  StartQuietly();
  PanelState.RangeCardStep = 1;
  TypeStart("37");
  ASSERT_EQ(PanelState.RC_START, 37);
  OpenRangeCardColumnsWindow();
  SimulateComboChoice(ReverseColumnsStepSelector, 4);  // 25
  PostCloseWindowEvent(ReverseColumnsWindow);
  RunRangeCardColumnsLoop();
  EXPECT_EQ(PanelState.RangeCardStep, 25);
  EXPECT_EQ(PanelState.RC_START, 25);
  EXPECT_EQ(ShownStart(), "25");
  EXPECT_EQ(CardStart(), "25");
}

}  // namespace
