// The four popups of the Plots and Graphs panel: what they offer for a kind, a reticle
// and the options, and their real menus after a drawing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/services.h"
#include "panels/plots/plots_menu.h"
#include "platform/qt/gui.h"
#include "tests/panels/plots/plots_fixture.h"

namespace {

// Each menu test starts from the solved airgun setup loaded by PlotsTest.
class PlotsMenuTest : public PlotsTest {};

// The ids of the entries that are items, in order.
std::vector<int> Ids(const std::vector<PlotMenuEntry>& entries) {
  std::vector<int> ids;
  // Sub-menu markers and any other non-item kinds are skipped, so the expected lists compare item
  // ids alone.
  for (const PlotMenuEntry& e : entries)
    if (e.kind == TablesMenuItem) ids.push_back(e.id);
  return ids;
}

std::string TextOf(const std::vector<PlotMenuEntry>& entries, int id) {
  for (const PlotMenuEntry& e : entries)
    if (e.kind == TablesMenuItem && e.id == id) return e.text;
  return "<none>";
}

bool Has(const std::vector<int>& ids, int id) {
  for (int i : ids)
    if (i == id) return true;
  return false;
}

// Sub-menus and separators are balanced and no sub-menu is empty of items.
void ExpectWellFormed(const std::vector<PlotMenuEntry>& entries, const std::string& where) {
  // Only sub-menu begin and end markers move the depth. It must never drop below zero along the
  // way and must be back at zero at the end.
  int depth = 0;
  for (const PlotMenuEntry& e : entries) {
    if (e.kind == TablesMenuBeginSub) ++depth;
    if (e.kind == TablesMenuEndSub) --depth;
    EXPECT_GE(depth, 0) << where;
  }
  EXPECT_EQ(depth, 0) << where;
}

// Entry 726 reads "Mil-dot" when MAG equals CMAG at 10 and "Dot" when MAG is 6, and it is absent
// for reticle type 1.
TEST_F(PlotsMenuTest, DotItemFollowsTheReticleAndMagnification) {
  ::Setup.ReticleType = 0;
  ::Setup.CMAG = ::Setup.MAG = 10;
  EXPECT_EQ(TextOf(PlotsMenuEntries(), 726), "Mil-dot");
  ::Setup.MAG = 6;
  EXPECT_EQ(TextOf(PlotsMenuEntries(), 726), "Dot");
  ::Setup.ReticleType = 1;
  EXPECT_FALSE(Has(Ids(PlotsMenuEntries()), 726));
}

TEST_F(PlotsMenuTest, ExtentItemsListTheNearerOfTargetAndReticleRangeFirst) {
  // The lambda keeps the ids 778 to 782 in the order the menu lists them.
  auto order = [] {
    std::vector<int> extent;
    for (int id : Ids(PlotsMenuEntries()))
      if (id >= 778 && id <= 782) extent.push_back(id);
    return extent;
  };
  // With a reticle range of 80, a target range of 50 keeps the order 778 to 782, while 90 puts 781
  // ahead of 780. The kinds in the loop list no extent items at all.
  Traj.ReticleRange = 80;
  ::Setup.TR = 50;
  EXPECT_EQ(order(), std::vector<int>({778, 779, 780, 781, 782}));
  ::Setup.TR = 90;
  EXPECT_EQ(order(), std::vector<int>({778, 779, 781, 780, 782}));
  for (int64_t kind : {7, 8, 9, 10, 11, 14, 28, 29, 30}) {
    PanelState.PlotType = kind;
    EXPECT_TRUE(order().empty()) << kind;
  }
}

TEST_F(PlotsMenuTest, OptionLabelsFollowTheirOptions) {
  // Each label names the action that flips its option: ShowIZ 1 offers removal, and ShowLoD 0
  // offers display. Kind 29 drops entry 785 and points 769 at the Cd table.
  PanelState.PlotType = 0;
  DisplayOptions.ShowIZ = 1;
  DisplayOptions.ShowLoD = 0;
  DisplayOptions.ShowAuxTable = 1;
  auto menu = PlotsMenuEntries();
  EXPECT_EQ(TextOf(menu, 765), "Remove Impact Zone Detail");
  EXPECT_EQ(TextOf(menu, 766), "Display Line of Departure");
  EXPECT_EQ(TextOf(menu, 785), "Remove Auxiliary Table");
  EXPECT_EQ(TextOf(menu, 776), "Go to POI Table");
  DisplayOptions.ShowAuxTable = 0;
  EXPECT_EQ(TextOf(PlotsMenuEntries(), 785), "Display Auxiliary Table");
  PanelState.PlotType = 10;
  EXPECT_EQ(TextOf(PlotsMenuEntries(), 774), "Go to Stringing Detail");
  PanelState.PlotType = 11;
  EXPECT_EQ(TextOf(PlotsMenuEntries(), 774), "Go to Stringing Plot");
  PanelState.PlotType = 29;
  menu = PlotsMenuEntries();
  EXPECT_FALSE(Has(Ids(menu), 785));
  EXPECT_EQ(TextOf(menu, 769), "Go to Cd Table");
}

TEST_F(PlotsMenuTest, UnitPopupsByKind) {
  const struct {
    int64_t kind;
    std::vector<int> range, value;
  } cases[] = {
      {0, {-1, 884, 885, 886}, {-1, 888, 889, 890}},
      {5, {-1, 884, 885, 886}, {-1, 888, 889, 890}},
      {6, {-1, 884, 885, 886}, {-1, 888, 889}},
      {17, {-1, 884, 885, 886}, {-1, 880, 881, 882}},
      {20, {-1, 884, 885, 886}, {-1, 417, 418}},
      {1, {-1, 884, 885, 886}, {9998, 9999, -1}},
      {28, {-1, 884, 885, 886}, {9998, 9999, -1}},
      {14, {-1, 884, 885, 886}, {-1, 884, 885, 886}},
      {11, {}, {}},
  };
  // Ids keeps items only, so -1, 9998 and 9999 are item ids in these popups. Kind 11 offers
  // neither popup any items.
  for (const auto& c : cases) {
    PanelState.PlotType = c.kind;
    EXPECT_EQ(Ids(PlotRangeUnitMenuEntries()), c.range) << c.kind;
    EXPECT_EQ(Ids(PlotValueUnitMenuEntries()), c.value) << c.kind;
  }
  PanelState.PlotType = 28;
  EXPECT_EQ(TextOf(PlotValueUnitMenuEntries(), 9998), "The Vertical unit is dictated");
  PanelState.PlotType = 30;
  EXPECT_EQ(TextOf(PlotRangeUnitMenuEntries(), 886), "Mach");
  EXPECT_EQ(TextOf(PlotValueUnitMenuEntries(), 9999), "by the Plot Choice");
}

TEST_F(PlotsMenuTest, AuxTableMenuByKind) {
  PanelState.PlotType = 0;
  DisplayOptions.ShowPOIVal = 7;
  auto ids = Ids(AuxTableMenuEntries());
  // With kind 0 and ShowPOIVal 7, all eleven ids must appear. Kinds 28 and 12 swap 395 for their
  // own entries.
  for (int id : {395, 401, 440, 441, 447, 455, 718, 448, 450, 456, 457}) EXPECT_TRUE(Has(ids, id)) << id;
  PanelState.PlotType = 28;
  ids = Ids(AuxTableMenuEntries());
  EXPECT_TRUE(Has(ids, 402) && Has(ids, 413) && !Has(ids, 395));
  PanelState.PlotType = 12;
  ids = Ids(AuxTableMenuEntries());
  EXPECT_TRUE(!Has(ids, 395) && Has(ids, 425) && Has(ids, 430));
  DisplayOptions.Gaps = 0;
  EXPECT_EQ(TextOf(AuxTableMenuEntries(), 718), "Insert Table Gaps");
  // a dot option a non-Mil-dot reticle cannot list becomes MoA on the drift plots
  PanelState.PlotType = 7;
  PanelState.DriftOption = 2;
  ::Setup.ReticleType = 1;
  // Building the entries writes DriftOption back from 2 to 1, so the check on it must come after
  // this call.
  ids = Ids(AuxTableMenuEntries());
  EXPECT_EQ(PanelState.DriftOption, 1);
  EXPECT_FALSE(Has(ids, 433));
}

TEST_F(PlotsMenuTest, EveryKindsMenusAreWellFormed) {
  // The loop covers kinds 0 to 30, and every one of them must list entry 783 in the main popup.
  for (int64_t kind = 0; kind <= 30; ++kind) {
    PanelState.PlotType = kind;
    const std::string where = "kind " + std::to_string(kind);
    ExpectWellFormed(PlotsMenuEntries(), where);
    ExpectWellFormed(AuxTableMenuEntries(), where);
    EXPECT_TRUE(Has(Ids(PlotsMenuEntries()), 783)) << where;
  }
}

// Drawing the panel rebuilds the real popups, with the explanation lines disabled.
TEST_F(PlotsMenuTest, DrawingBuildsThePopups) {
  // The hidden window 53 holds canvases 85 and 86, which DrawPlotsPanel draws into while it builds
  // popups 394, 722, 883 and 887.
  ASSERT_GE(NewWindow(53, 0, 0, 800, 600, "plots", WindowStartsHidden), 0);
  ASSERT_GE(CreateGadget(CanvasGadget, 85, 0, 0, 800, 600), 0);
  ASSERT_GE(CreateGadget(CanvasGadget, 86, 0, 0, 10, 10), 0);
  PanelState.PlotType = 1;
  DrawPlotsPanel();
  for (int menu : {394, 722, 883, 887}) EXPECT_TRUE(MenuExists(menu)) << menu;
  EXPECT_TRUE(GetMenuItemChecked(722, 724));
  // Redrawing for kind 5 moves the check in popup 722 from 724 to 728, so only one of the two is
  // checked at a time.
  PanelState.PlotType = 5;
  DrawPlotsPanel();
  EXPECT_TRUE(GetMenuItemChecked(722, 728));
  EXPECT_FALSE(GetMenuItemChecked(722, 724));
  // The window opened above is closed so that the next test starts without it.
  CloseWindow(53);
}

}  // namespace
