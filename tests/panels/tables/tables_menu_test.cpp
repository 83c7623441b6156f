// The Tables panel's context menu as data, and what its items store.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "panels/tables/tables_menu.h"
#include "tests/panels/tables/tables_fixture.h"

namespace {

// Returns the first plain item with the id, passing over sub-menu markers and separators, or
// nullptr when there is none.
const TablesMenuEntry* Find(const std::vector<TablesMenuEntry>& entries, int id) {
  for (const TablesMenuEntry& e : entries)
    if (e.kind == TablesMenuItem && e.id == id) return &e;
  return nullptr;
}

// True when a sub-menu opens with exactly this caption.
bool HasSub(const std::vector<TablesMenuEntry>& entries, const std::string& caption) {
  return std::any_of(entries.begin(), entries.end(),
                     [&](const TablesMenuEntry& e) { return e.kind == TablesMenuBeginSub && e.text == caption; });
}

// The item texts of a sub-menu, in order.
std::vector<std::string> SubItems(const std::vector<TablesMenuEntry>& entries, const std::string& caption) {
  std::vector<std::string> texts;
  bool inside = false;
  for (const TablesMenuEntry& e : entries) {
    // Each begin marker decides by its caption whether the items after it are collected, and any
    // end marker stops collecting. A sub-menu nested inside the named one is therefore not
    // followed separately.
    if (e.kind == TablesMenuBeginSub) inside = e.text == caption;
    else if (e.kind == TablesMenuEndSub) inside = false;
    else if (inside && e.kind == TablesMenuItem) texts.push_back(e.text);
  }
  return texts;
}

// Ids of checked entries of any kind, in menu order.
std::vector<int> CheckedIds(const std::vector<TablesMenuEntry>& entries) {
  std::vector<int> ids;
  for (const TablesMenuEntry& e : entries)
    if (e.checked) ids.push_back(e.id);
  return ids;
}

}  // namespace

class TablesMenuTest : public TablesTest {};

TEST_F(TablesMenuTest, FrameOfEveryKind) {
  const std::vector<TablesMenuEntry> entries = TablesMenuEntries();
  ASSERT_GE(entries.size(), 3u);
  // The menu opens with a title entry of id -1 and a separator, and it closes with items 711 and
  // 712.
  EXPECT_EQ(entries[0].id, -1);
  EXPECT_EQ(entries[0].text, "Tables:");
  EXPECT_EQ(entries[1].kind, TablesMenuSeparator);
  EXPECT_EQ(entries[entries.size() - 2].id, 711);
  EXPECT_EQ(entries.back().id, 712);
  EXPECT_EQ(entries.back().text, "Save Table as .CSV");
  int depth = 0;
  for (const TablesMenuEntry& e : entries) {
    // Begin markers raise the depth and end markers lower it. The depth never dips below zero and
    // ends at zero, so each opened sub-menu is closed.
    depth += e.kind == TablesMenuBeginSub ? 1 : e.kind == TablesMenuEndSub ? -1 : 0;
    EXPECT_GE(depth, 0);
  }
  EXPECT_EQ(depth, 0);
}

TEST_F(TablesMenuTest, EntriesDependOnTheKind) {
  struct Case {
    int64_t kind;
    std::vector<int> present;
    std::vector<int> absent;
    std::vector<std::string> subs;
    std::vector<std::string> noSubs;
  };
  // Each case gives a table type, the item ids that must and must not appear, and the sub-menu
  // captions that must and must not appear.
  const Case cases[] = {
      {0, {705, 706, 688}, {280, 695, 713}, {"Range Unit:", "PoI Unit:"}, {"Velocity Unit:", "IZ Unit:"}},
      {1, {706}, {705}, {"PoI Unit:"}, {"Velocity Unit:"}},
      {2, {706}, {705}, {"Velocity Unit:", "Energy Unit:", "PoI Unit:"}, {"Momentum Unit:"}},
      {3, {706}, {}, {"Momentum Unit:", "PoI Unit:"}, {"Energy Unit:"}},
      {4, {698, 713, 717}, {706, 688}, {"MaxRange Table Step ..."}, {"Table Extent ..."}},
      {6, {697}, {706}, {"IZ Unit:"}, {"PoI Unit:"}},
      {8, {695, 719, 721}, {706}, {"Velocity Unit:"}, {"Range Unit:", "PoI Unit:"}},
      {9, {699, 704}, {}, {"Velocity Unit:"}, {}},
      {5, {701, 703}, {}, {"PoI Unit:"}, {}},
      {10, {280}, {705}, {"PoI Unit:", "Velocity Unit:", "Energy Unit:"}, {"Momentum Unit:"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    PanelState.TableType = c.kind;
    const std::vector<TablesMenuEntry> entries = TablesMenuEntries();
    for (int id : c.present) EXPECT_NE(Find(entries, id), nullptr) << id;
    for (int id : c.absent) EXPECT_EQ(Find(entries, id), nullptr) << id;
    for (const std::string& sub : c.subs) EXPECT_TRUE(HasSub(entries, sub)) << sub;
    for (const std::string& sub : c.noSubs) EXPECT_FALSE(HasSub(entries, sub)) << sub;
  }
  PanelState.TableType = 5;
  PanelState.InclineMD = 1;
  // For type 5, setting InclineMD to 1 removes the PoI unit sub-menu.
  EXPECT_FALSE(HasSub(TablesMenuEntries(), "PoI Unit:"));
}

TEST_F(TablesMenuTest, CustomUnitSubMenusFollowTheSlots) {
  PanelState.TableType = 10;
  for (int i = 0; i < 10; ++i) CustomColumns.CustomIndex[i] = 0;
  CustomColumns.CustomIndex[0] = 18;
  CustomColumns.CustomIndex[1] = 19;
  std::vector<TablesMenuEntry> entries = TablesMenuEntries();
  // With only slots 18 and 19 set, no velocity or PoI unit sub-menu appears.
  EXPECT_FALSE(HasSub(entries, "Velocity Unit:"));
  EXPECT_FALSE(HasSub(entries, "PoI Unit:"));
  CustomColumns.CustomIndex[2] = 11;
  CustomColumns.CustomIndex[3] = 6;
  CustomColumns.CustomIndex[4] = 13;
  // Adding slots 11, 6 and 13 brings the velocity, PoI and momentum unit sub-menus, while the
  // energy one stays absent.
  entries = TablesMenuEntries();
  EXPECT_TRUE(HasSub(entries, "Velocity Unit:"));
  EXPECT_TRUE(HasSub(entries, "PoI Unit:"));
  EXPECT_TRUE(HasSub(entries, "Momentum Unit:"));
  EXPECT_FALSE(HasSub(entries, "Energy Unit:"));
}

TEST_F(TablesMenuTest, InclinedSubMenuFollowsTheReticleAndLengthUnit) {
  Units.StateSH = 1;
  ::Setup.ReticleType = 1;
  // With StateSH at 1 the PoI item reads in cm, and reticle type 1 lists three items.
  EXPECT_EQ(SubItems(TablesMenuEntries(), "Inclined Shooting ..."), (std::vector<std::string>{"PoI (cm)", "MoA", "Mil"}));
  ::Setup.ReticleType = 0;
  // Reticle type 0 adds a fourth item, named Mil-dots here and Dots once MAG is set to 4.
  EXPECT_EQ(SubItems(TablesMenuEntries(), "Inclined Shooting ...").back(), "Mil-dots");
  ::Setup.MAG = 4.0f;
  EXPECT_EQ(SubItems(TablesMenuEntries(), "Inclined Shooting ..."),
            (std::vector<std::string>{"PoI (cm)", "MoA", "Mil", "Dots"}));
}

TEST_F(TablesMenuTest, ExtentItemsStandInTheOrderOfTheirRanges) {
  Traj.ReticleRange = 40.0f;
  ::Setup.TR = 60.0f;
  // The five extent items stand in order of their ranges. With the reticle at 40 and the target at
  // 60, Target Range comes fourth.
  EXPECT_EQ(SubItems(TablesMenuEntries(), "Table Extent ..."),
            (std::vector<std::string>{"Apogee", "Far Zero Range", "Reticle Range", "Target Range", "Maximum Valid Range"}));
  ::Setup.TR = 30.0f;
  // A target of 30 lies below the reticle range of 40, so its item moves ahead to third place.
  EXPECT_EQ(SubItems(TablesMenuEntries(), "Table Extent ...")[2], "Target Range");
}

TEST_F(TablesMenuTest, CheckMarksShowTheCurrentChoices) {
  PanelState.TableType = 0;
  PanelState.TableStep = 25;
  PanelState.TableExtent = 3;
  // Type 0 with step 25 and extent 3 checks exactly 674, 709 and 692, in menu order.
  EXPECT_EQ(CheckedIds(TablesMenuEntries()), (std::vector<int>{674, 709, 692}));
  PanelState.TableType = 5;
  PanelState.InclineMD = 2;
  std::vector<int> ids = CheckedIds(TablesMenuEntries());
  EXPECT_NE(std::find(ids.begin(), ids.end(), 682), ids.end());
  PanelState.TableType = 8;
  PanelState.CdRefTableStep = 2;
  Units.StateMV = 2;
  const std::vector<TablesMenuEntry> entries = TablesMenuEntries();
  // For type 8, CdRefTableStep 2 and StateMV 2 leave exactly 685 and 721 checked, and the Cd step
  // sub-menu offers three Mach steps.
  EXPECT_EQ(CheckedIds(entries), (std::vector<int>{685, 721}));
  EXPECT_EQ(SubItems(entries, "Cd Reference Table Step ..."),
            (std::vector<std::string>{"0.02 Mach", "0.05 Mach", "0.10 Mach"}));
}
