// The Custom Table Columns window in a whole program: the input goes through the real
// controls into the queue before the window's loop takes it, and the Tables panel
// behind the window shows the Custom table as each change leaves it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/services.h"
#include "data/options.h"
#include "engine/static_tables.h"
#include "panels/tables/custom_columns.h"
#include "panels/tables/gui/custom_columns_window.h"
#include "panels/tables/gui/tables_panel.h"
#include "panels/tables/text_cells.h"
#include "platform/base/text.h"
#include "tests/app/shell_test_home.h"

namespace {

class CustomColumnsWindowTest : public ProgramTest {
 protected:
  // Selects the panel tab and table type that these tests read back, then redraws the main window
  // so its table header exists before any window opens.
  void SetUp() override {
    ProgramTest::SetUp();
    StartQuietly();
    PanelState.PanelTab = 0;
    PanelState.TableType = 10;
    RefreshMainWindow(0);
  }

  // Opens the window, gives it the input, runs its loop to the end.
  template <typename Input>
  void Run(const Input& input) {
    OpenCustomTableColumnsWindow();
    ASSERT_FALSE(IsWindowHidden(CustomColumnsWindow));
    // The input must be queued before the loop runs; the loop takes the events in order and
    // returns once a close event hides the window.
    input();
    RunCustomTableColumnsLoop();
    EXPECT_TRUE(IsWindowHidden(CustomColumnsWindow));
  }

  static void DoubleClickRow(int row) {
    const int height = static_cast<int>(GetGadgetAttribute(CustomColumnsList, AttributeRowHeight));
    // Clicks x = 20 at the row's vertical centre: with a row height of 16, row 5 is hit at y = 88.
    SimulateClick(CustomColumnsList, LeftDoubleClick, 20, row * height + height / 2);
  }

  static std::vector<int64_t> Slots() {
    return std::vector<int64_t>(CustomColumns.CustomIndex, CustomColumns.CustomIndex + CustomColumnSlots);
  }

  static std::vector<std::string> ListRows() {
    std::vector<std::string> rows;
    for (int i = 0; i < CountGadgetItems(CustomColumnsList); ++i) rows.push_back(GetGadgetItemText(CustomColumnsList, i));
    return rows;
  }

  // Item 0 is "Range" padded to 6 characters followed by one 10-character title per column, so
  // characters 6 to 15 hold the first custom column's title.
  static std::string TableTitles() { return GetGadgetItemText(GadgetTablesHeader, 0); }
};

// Posted after the other input, so the loop handles all of it before closing.
void Close() { PostCloseWindowEvent(CustomColumnsWindow); }

}  // namespace

TEST_F(CustomColumnsWindowTest, DoubleClicksStoreTheCodeOfTheRowClicked) {
  ::Setup.ReticleType = 1;  // MoA: no reticle-dot columns
  struct Case {
    int row;
    int64_t code;
    const char* title;
    const char* tableTitle;  // the first column's title in the Tables panel
  };
  // List rows do not equal the stored codes: row 5 stores 6, row 8 stores 10.
  const Case cases[] = {{5, 6, "Drift (Inch)", "Drift"}, {8, 10, "Drift (click)", "Drift"},
                        {4, 5, "PoI (Click)", "PoI"}, {9, 11, "Velocity (Ft/s)", "Velocity"},
                        {10, 12, "Energy (Ft.Lbf)", "Energy"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    Run([&] {
      ASSERT_EQ(CountGadgetItems(CustomColumnsList), 28);
      EXPECT_EQ(GetGadgetItemText(CustomColumnsList, c.row), c.title);
      DoubleClickRow(c.row);
      Close();
    });
    EXPECT_EQ(CustomColumns.CustomIndex[0], c.code);
    EXPECT_EQ(GetGadgetText(CustomColumnsFirstLabel), c.title);
    // the table behind the window was redrawn with the new first column
    EXPECT_EQ(TrimSpaces(Utf8Mid(TableTitles(), 6, 10)), c.tableTitle);
  }
}

TEST_F(CustomColumnsWindowTest, TenDoubleClicksFillEverySlotAndWrapToTheFirst) {
  ::Setup.ReticleType = 0;
  Run([] {
    // Each double click fills the selected slot and moves the selection on; after slot 9 it wraps
    // to slot 0.
    for (int i = 0; i < 10; ++i) DoubleClickRow(6);  // "Drift (Inch)"
    Close();
  });
  EXPECT_EQ(Slots(), std::vector<int64_t>(10, 6));
  EXPECT_EQ(GetGadgetState(CustomColumnsFirstOption), 1);
  for (int k = 1; k < CustomColumnSlots; ++k) EXPECT_EQ(GetGadgetState(CustomColumnsFirstOption + k), 0);
  std::string expected = PadLeft("Range", 6, " ");
  for (int k = 0; k < 10; ++k) expected += PadLeft("Drift", 10, " ");
  EXPECT_EQ(TableTitles(), expected);

  // clicking the third title selects the third slot; the next kind goes there
  Run([] {
    // Slot images are every second gadget (the tooltip on +14 names the eighth column), so +4 is
    // the third slot.
    SimulateClick(CustomColumnsFirstImage + 4, LeftClick);
    DoubleClickRow(2);  // "PoI (MoA)"
    Close();
  });
  EXPECT_EQ(Slots(), (std::vector<int64_t>{6, 6, 2, 6, 6, 6, 6, 6, 6, 6}));
  // After storing into slot 2 the selection advances to slot 3.
  EXPECT_EQ(GetGadgetState(CustomColumnsFirstOption + 3), 1);
}

TEST_F(CustomColumnsWindowTest, ListTitlesCarryTheCurrentUnits) {
  ::Setup.ReticleType = 0;
  ::Setup.MAG = ::Setup.CMAG;
  SetGadgetState(SelSH, 1);  // the length unit selector: cm
  RefreshMainWindow(0);
  Run([] { Close(); });
  const std::vector<std::string> rows = ListRows();
  // Reticle type 0 lists 30 rows, where type 1 lists 28.
  ASSERT_EQ(rows.size(), 30u);
  EXPECT_EQ(rows[1], "PoI (cm)");
  EXPECT_EQ(rows[4], "PoI (m.dot)");
  EXPECT_EQ(rows[9], "Drift (m.dot)");
  ::Setup.MAG = ::Setup.CMAG + 2.0f;
  Run([] { Close(); });
  EXPECT_EQ(ListRows()[4], "PoI (dot)");
}

TEST_F(CustomColumnsWindowTest, DefaultFollowsTheReticleAndClearEmptiesTheTable) {
  struct Case {
    int64_t reticle;
    std::vector<int64_t> slots;
  };
  const Case cases[] = {{0, {1, 4, 6, 9, 11, 12, 15, 0, 0, 0}}, {2, {1, 2, 6, 7, 11, 12, 15, 0, 0, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reticle);
    // Cleared first so the previous case's slots cannot reach this one.
    ClearCustomColumns();
    ::Setup.ReticleType = c.reticle;
    Run([] {
      SimulateClick(CustomColumnsDefault, LeftClick);
      Close();
    });
    EXPECT_EQ(Slots(), c.slots);
  }
  Run([] {
    SimulateClick(CustomColumnsClear, LeftClick);
    // Accept closes the window by itself, so no close event is posted.
    SimulateClick(CustomColumnsAccept, LeftClick);
  });
  EXPECT_EQ(Slots(), std::vector<int64_t>(10, 0));
  EXPECT_EQ(GetGadgetText(CustomColumnsFirstLabel + 2), "-- blank --");
  EXPECT_EQ(TableTitles(), " Range");
}

TEST_F(CustomColumnsWindowTest, EscapeAndTheCloseBoxKeepTheChanges) {
  ::Setup.ReticleType = 0;
  Run([] {
    DoubleClickRow(3);
    SimulateKey(CustomColumnsWindow, KeyEscape);
  });
  EXPECT_EQ(CustomColumns.CustomIndex[0], 3);
  Run([] {
    DoubleClickRow(7);
    Close();
  });
  EXPECT_EQ(CustomColumns.CustomIndex[0], 7);
  // Closing also stores the window's x position in its place slot.
  EXPECT_EQ(WindowPlaces.winX[CustomColumnsPlace], GetWindowX(CustomColumnsWindow));
}

TEST_F(CustomColumnsWindowTest, ADoubleClickWithoutARowAndAStrangeSlotChangeNothing) {
  // Labels step by two gadgets like the images, so slots 1 and 2 are shown by labels +2 and +4.
  CustomColumns.CustomIndex[1] = 77;  // only a hand-edited preferences file holds this
  CustomColumns.CustomIndex[2] = -3;
  const std::vector<int64_t> before = Slots();
  Run([] {
    // -1 means no list row is selected, so the posted double click has no row to store.
    ASSERT_EQ(GetGadgetState(CustomColumnsList), -1);
    PostGadgetEvent(CustomColumnsWindow, CustomColumnsList, LeftDoubleClick);
    Close();
  });
  EXPECT_EQ(Slots(), before);
  EXPECT_EQ(GetGadgetText(CustomColumnsFirstLabel + 2), "-- blank --");
  EXPECT_EQ(GetGadgetText(CustomColumnsFirstLabel + 4), "-- blank --");
}

TEST_F(CustomColumnsWindowTest, TheShellOpensItFromThePopupAndTheMenu) {
  PostMenuEvent(MainWindow, 280);
  PostCloseWindowEvent(CustomColumnsWindow);
  // Processes both the menu event, which opens the window, and the close event.
  RunQueuedPasses();
  EXPECT_TRUE(IsWindowHidden(CustomColumnsWindow));
  EXPECT_TRUE(Messages.empty());
  EXPECT_EQ(GetWindowTitle(CustomColumnsWindow), "Custom Table Columns");
  EXPECT_EQ(GetWindowWidth(CustomColumnsWindow), 395);
  EXPECT_EQ(GetWindowHeight(CustomColumnsWindow), 310);
  EXPECT_EQ(GadgetX(CustomColumnsAccept), 305);
  EXPECT_EQ(GadgetY(CustomColumnsAccept), 275);
  EXPECT_EQ(GetGadgetToolTip(CustomColumnsFirstImage + 14), "Click to select Eigth column");
}
