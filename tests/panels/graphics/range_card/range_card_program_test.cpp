// The Range Card in the whole program: the Reverse Panel Columns window driven through
// its real controls while the card behind it follows each change, the page options,
// the saved PNG, and screenshots at two window sizes for a reviewer (TOLV_ARTIFACTS).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/event_loop.h"
#include "app/layout.h"
#include "app/main_window.h"
#include "app/menus.h"
#include "app/refresh.h"
#include "data/options.h"
#include "data/paths.h"
#include "panels/graphics/range_card/gui/range_card_panel.h"
#include "panels/graphics/range_card/gui/reverse_columns_window.h"
#include "panels/graphics/range_card/range_card.h"
#include "platform/base/png.h"
#include "platform/qt/gui_testing.h"
#include "tests/app/shell_test_home.h"
#include "tests/panels/graphics/common/graphics_test_support.h"

namespace {

class RangeCardProgramTest : public ProgramTest {
 protected:
  void ShowCard() {
    CustomColumns = DefaultCustomColumns;
    StartQuietly();
    PostMenuEvent(MainWindow, ItemFirstPanel + 5);
    RunQueuedPasses();
    ASSERT_EQ(PanelState.PanelTab, 5);
    ASSERT_FALSE(IsGadgetHidden(CanCardFront));
  }

  // Opens the window, gives it the input, runs its loop to the end.
  template <typename Input>
  void Run(const Input& input) {
    OpenRangeCardColumnsWindow();
    ASSERT_FALSE(IsWindowHidden(ReverseColumnsWindow));
    drawsBefore = RangeCardDrawCount;
    input();
    RunRangeCardColumnsLoop();
    EXPECT_TRUE(IsWindowHidden(ReverseColumnsWindow));
  }

  static void DoubleClickRow(int row) {
    const int height = static_cast<int>(GetGadgetAttribute(ReverseColumnsList, AttributeRowHeight));
    SimulateClick(ReverseColumnsList, LeftDoubleClick, 20, row * height + height / 2);
  }

  int64_t drawsBefore = 0;  // the card's draws when the window had opened

  // The card's draws since the window opened.
  int64_t Draws() const { return RangeCardDrawCount - drawsBefore; }

  static std::vector<int64_t> Slots() {
    return std::vector<int64_t>(CustomColumns.CustomRCIndex, CustomColumns.CustomRCIndex + ReverseColumnSlots);
  }

  void Shot(int width, int height, const std::string& name) {
    ResizeWindow(MainWindow, Keep, Keep, width, height);
    RunQueuedPasses();
    LayoutPanels();
    RunQueuedPasses();
    const std::string path = home + name;
    ASSERT_TRUE(SaveWindowScreenshot(MainWindow, path));
    KeepArtifact(path, name);
  }
};

void Close() { PostCloseWindowEvent(ReverseColumnsWindow); }

// The whole number the field shows of what was typed: 12.7 shows, and is kept, as 13.
TEST_F(RangeCardProgramTest, TheStartFieldTakesTheAbsoluteWholeNumberUpTo100OnReturn) {
  ShowCard();
  PanelState.RangeCardStep = 1;
  const struct {
    const char* typed;
    int64_t stored;
  } cases[] = {{"-20", 20}, {"250", 100}, {"abc", 0}, {"12.7", 13}, {"12.4", 12}, {"  35", 35}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    Run([&] {
      TypeIntoField(ReverseColumnsStart, c.typed);
      SimulateKey(ReverseColumnsWindow, KeyReturn);
      Close();
    });
    EXPECT_EQ(PanelState.RC_START, c.stored);
    EXPECT_EQ(GetGadgetText(ReverseColumnsStart), std::to_string(c.stored));
    EXPECT_EQ(Draws(), 1);
  }
  // typed without Return: dropped when the window closes
  Run([] {
    TypeIntoField(ReverseColumnsStart, "60");
    Close();
  });
  EXPECT_EQ(PanelState.RC_START, 35);
}

TEST_F(RangeCardProgramTest, ATypedStartRangeIsTakenByTabTheMouseAndAccept) {
  ShowCard();
  // each way of leaving the field, then a step choice that writes the field anew (what
  // was not taken before it is gone) and the close box
  std::vector<FieldLeaving> ways = WaysOfLeavingAField(ReverseColumnsWindow, ReverseColumnsList);
  ways.back().leave = [] { SimulateClick(ReverseColumnsAccept, LeftClick); };
  // the ways out that take nothing typed
  ways.push_back({"Escape", [] { SimulateKey(ReverseColumnsWindow, KeyEscape); }});
  ways.push_back({"the close box", [] { Close(); }});
  for (size_t i = 0; i < ways.size(); ++i) {
    SCOPED_TRACE(ways[i].way);
    const bool taken = i < 3;
    PanelState.RC_START = 10;
    PanelState.RangeCardStep = 5;
    Run([&] {
      TypeIntoField(ReverseColumnsStart, "45");
      ways[i].leave();
      SimulateComboChoice(ReverseColumnsStepSelector, 3);
      Close();
    });
    FlushEvents();  // what came after a closing key
    EXPECT_EQ(PanelState.RC_START, taken ? 45 : 10);
    if (taken) {
      EXPECT_EQ(GetGadgetText(ReverseColumnsStart), "45");
    }
  }
}

TEST_F(RangeCardProgramTest, DoubleClicksFillTheSlotsInTurnAndWrap) {
  ShowCard();
  // the window reads the list's selection as it takes each double click: each click
  // is taken before the next; rows 0 to 10 are in sight
  Run([&] {
    EXPECT_EQ(CountGadgetItems(ReverseColumnsList), 30);
    int slot = 0;
    for (int row : {7, 2, 10, 6, 3}) {
      DoubleClickRow(row);
      while (QueuedEventCount() > 0) HandleRangeCardColumnsEvent(WaitForEvent(100));
      slot = (slot + 1) % 4;
      EXPECT_EQ(GetGadgetState(ReverseColumnsFirstOption + slot), 1) << row;
    }
    EXPECT_EQ(Draws(), 5);
    Close();
  });
  EXPECT_EQ(Slots(), (std::vector<int64_t>{3, 2, 10, 6}));
  EXPECT_EQ(GetGadgetText(ReverseColumnsFirstLabel + 2), "PoI (MoA)");
  // a row further down, the momentum column, into the second slot
  Run([] {
    SimulateClick(ReverseColumnsFirstImage + 2, LeftClick);
    SetGadgetState(ReverseColumnsList, 13);
    PostGadgetEvent(ReverseColumnsWindow, ReverseColumnsList, LeftDoubleClick);
    Close();
  });
  EXPECT_EQ(Slots(), (std::vector<int64_t>{3, 13, 10, 6}));
  EXPECT_EQ(GetGadgetText(ReverseColumnsFirstLabel + 2), "Momentum (Lbf.s)");
  // the popup of the reverse side now offers the momentum unit
  bool momentum = false;
  for (const std::string& line : MenuOutline(RangeCardReverseMenu())) momentum |= line == "sub Momentum Unit:";
  EXPECT_TRUE(momentum);

  // clicking the third title selects the third slot; the next double click fills it
  Run([] {
    SimulateClick(ReverseColumnsFirstImage + 4, LeftClick);
    SetGadgetState(ReverseColumnsList, 2);
    PostGadgetEvent(ReverseColumnsWindow, ReverseColumnsList, LeftDoubleClick);
    Close();
  });
  EXPECT_EQ(Slots(), (std::vector<int64_t>{3, 13, 2, 6}));
}

TEST_F(RangeCardProgramTest, DefaultClearStepAndPbr) {
  ShowCard();
  PanelState.RangeCardStep = 3;  // from a hand-edited preferences file
  PanelState.RC_START = 40;
  DisplayOptions.ShowLabelPBR2 = 1;
  Run([&] {
    EXPECT_EQ(GetGadgetState(ReverseColumnsStepSelector), 0);  // shows "1"
    EXPECT_EQ(GetGadgetText(ReverseColumnsStartLabel), "Start Range (Yard)");
    EXPECT_EQ(GetGadgetText(ReverseColumnsStepLabel), "Step Size (Yard)");
    EXPECT_EQ(GetGadgetText(ReverseColumnsFirstLabel), "PoI (Inch)");
    const std::string shot = home + "reverse-panel-columns.png";
    EXPECT_TRUE(SaveWindowScreenshot(ReverseColumnsWindow, shot));
    KeepArtifact(shot, "reverse-panel-columns.png");
    SimulateClick(ReverseColumnsClearButton, LeftClick);
    Close();
  });
  EXPECT_EQ(PanelState.RangeCardStep, 3);  // untouched until the user picks an entry
  EXPECT_EQ(Slots(), (std::vector<int64_t>{0, 0, 0, 0}));
  EXPECT_EQ(PanelState.RC_START, 0);
  for (int slot = 0; slot < 4; ++slot) EXPECT_EQ(GetGadgetText(ReverseColumnsFirstLabel + 2 * slot), "-- blank --");
  EXPECT_EQ(Draws(), 1);
  Run([] {
    SimulateComboChoice(ReverseColumnsStepSelector, 3);
    SimulateClick(ReverseColumnsPbr, LeftClick);
    SimulateClick(ReverseColumnsDefaultButton, LeftClick);
    SimulateKey(ReverseColumnsWindow, KeyEscape);
  });
  EXPECT_EQ(PanelState.RangeCardStep, 10);
  EXPECT_EQ(DisplayOptions.ShowLabelPBR2, 0);
  EXPECT_EQ(Slots(), (std::vector<int64_t>{1, 2, 3, 5}));
  EXPECT_EQ(Draws(), 3);
}

TEST_F(RangeCardProgramTest, TheShellOpensItFromThePopupAndTheMenu) {
  ShowCard();
  PostMenuEvent(MainWindow, 523);
  PostCloseWindowEvent(ReverseColumnsWindow);
  RunQueuedPasses();
  EXPECT_TRUE(IsWindowHidden(ReverseColumnsWindow));
  PostMenuEvent(MainWindow, ItemReverseColumns);
  PostCloseWindowEvent(ReverseColumnsWindow);
  RunQueuedPasses();
  EXPECT_TRUE(IsWindowHidden(ReverseColumnsWindow));
  EXPECT_TRUE(Messages.empty());
  EXPECT_EQ(GetWindowTitle(ReverseColumnsWindow), "Reverse Panel Columns");
  EXPECT_EQ(GetWindowWidth(ReverseColumnsWindow), 395);
  EXPECT_EQ(GetWindowHeight(ReverseColumnsWindow), 310);
  EXPECT_EQ(GadgetX(ReverseColumnsAccept), 305);
  EXPECT_EQ(GetGadgetToolTip(ReverseColumnsFirstImage + 6), "Click to select Fourth column");
}

TEST_F(RangeCardProgramTest, PageOptionsSizeTheCanvasAndTheCopy) {
  ShowCard();
  const struct {
    int option;
    int64_t page;
    int canvasWidth;
  } cases[] = {{OptFrontPanel, 0, 450}, {OptReversePanel, 1, 450}, {OptBothPanels, 2, 904}};
  for (const auto& c : cases) {
    SimulateClick(c.option, LeftClick);
    RunQueuedPasses();
    EXPECT_EQ(PanelState.ShowPage, c.page);
    EXPECT_EQ(GadgetWidth(CanCard), c.canvasWidth);
    EXPECT_EQ(GadgetHeight(CanCard), RangeCardHeight);
    EXPECT_LE(GadgetWidth(CanCardFront), GadgetWidth(ConPanelArea));
    EXPECT_FALSE(IsGadgetHidden(CanCardFront));
  }
}

TEST_F(RangeCardProgramTest, ScreenshotsAtTwoSizesAndWithWindDriftTraces) {
  ShowCard();
  Shot(1600, 1000, "range-card-1600x1000.png");
  Shot(1000, 700, "range-card-1000x700.png");
  PanelState.LHS1 = 2;
  PanelState.RangeCardOption = 5;
  SetGadgetState(SelTR, 2);  // metres, as the selector's change leaves it
  Units.StateTR = 2;
  Shot(1600, 1000, "range-card-traces-metric.png");
  // the copy is never wider than the panel area
  EXPECT_LE(GadgetWidth(CanCardFront), GadgetWidth(ConPanelArea));
}

}  // namespace
