// The panels' context-menu items through the event queue: option values and how each
// pass ends, toggles, the unit items' rules per panel and plot kind, go-to items, the
// CSV and text exports and the statistics files.
#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>

#include "app/context_menus.h"
#include "app/menus.h"
#include "app/refresh.h"
#include "platform/base/files.h"
#include "tests/app/command_test_home.h"
#include "tools/statistics/statistics.h"

namespace command_tests {
namespace {

using ContextMenuTest = CommandTest;

// The cases run in order on one shared state, so each later case starts from what the earlier ones
// left. For example, 450 sets UseMomentumUnit to 2, 882 sets it to 2 again and 880 sets it to 0,
// and that 0 is what the checks after the loop see.
TEST_F(ContextMenuTest, ChoiceItemsSetTheirOption) {
  Start();
  struct Case {
    int64_t panel;
    int item;
    // A lambda without captures converts to this function pointer. Fields of other types are cast
    // to int64_t inside their lambdas so that one pointer type fits every case.
    int64_t (*read)();
    int64_t value;
    Outcome outcome;
  };
  const Case cases[] = {
      {0, 675, [] { return PanelState.TableType; }, 1, Redrawn},
      {0, 687, [] { return PanelState.TableType; }, 10, Redrawn},
      {0, 690, [] { return PanelState.TableStep; }, 5, Redrawn},
      {0, 694, [] { return PanelState.TableStep; }, 100, Redrawn},
      {0, 717, [] { return PanelState.MRStep; }, 15, Redrawn},
      {0, 721, [] { return PanelState.CdRefTableStep; }, 2, Redrawn},
      {0, 710, [] { return PanelState.TableExtent; }, 4, Redrawn},
      {1, 401, [] { return PanelState.TableStep; }, 100, Redrawn},
      {1, 402, [] { return PanelState.MRStep; }, 1, Redrawn},
      {1, 411, [] { return static_cast<int64_t>(PanelState.CantStep); }, 30, Redrawn},
      {1, 416, [] { return static_cast<int64_t>(DisplayOptions.ShowImpactAsDeg); }, 1, Redrawn},
      {1, 412, [] { return DisplayOptions.ShowMRVal; }, 1, Redrawn},
      {1, 424, [] { return PanelState.CantOption; }, 1, Redrawn},
      {1, 422, [] { return PanelState.TimeOption; }, 2, Redrawn},
      {1, 430, [] { return PanelState.PBROption; }, 5, Redrawn},
      {1, 439, [] { return DisplayOptions.ShowCDVal; }, 0, Redrawn},
      {1, 435, [] { return PanelState.DriftOption; }, 4, Redrawn},
      {1, 441, [] { return DisplayOptions.ShowPOIVal; }, 5, Redrawn},
      {1, 451, [] { return DisplayOptions.ShowMaxMinPOI; }, 2, Redrawn},
      {1, 418, [] { return static_cast<int64_t>(DisplayOptions.ShowImpactAsDeg1); }, 1, Redrawn},
      {1, 741, [] { return PanelState.PlotType; }, 15, Redrawn},
      {1, 737, [] { return PanelState.PlotType; }, 30, Redrawn},
      {1, 736, [] { return PanelState.PlotType; }, 29, Redrawn},
      {1, 760, [] { return ::Setup.Twist; }, 0, Redrawn},
      {1, 764, [] { return ::Setup.Pellet; }, 2, Redrawn},
      {1, 450, [] { return AppSettings.UseMomentumUnit; }, 2, Redrawn},
      {1, 781, [] { return PanelState.PlotExtent; }, 3, NothingRedrawn},  // redraws the plot only
      {2, 793, [] { return PanelState.LHS2; }, 1, Redrawn},
      {2, 802, [] { return PanelState.POIMode; }, 8, Redrawn},
      {3, 877, [] { return DisplayOptions.ShowCircles; }, 2, Redrawn},
      {5, 828, [] { return PanelState.LHS1; }, 2, Redrawn},
      {5, 840, [] { return PanelState.RangeCardOption; }, 8, Redrawn},
      {6, 814, [] { return PanelState.LHS; }, 2, Redrawn},
      {1, 882, [] { return AppSettings.UseMomentumUnit; }, 2, Redrawn},
      {1, 880, [] { return AppSettings.UseMomentumUnit; }, 0, Redrawn},
  };
  // Only the panel tab is set before each item, so an item's result may depend on the panel it is
  // run from as well as on the state earlier cases left.
  for (const Case& c : cases) {
    PanelState.PanelTab = c.panel;
    const Outcome outcome = Run(c.item);
    // The failure message names the outcome so that a wrong ending can be told apart from a wrong
    // value in the second check.
    EXPECT_EQ(outcome, c.outcome) << c.item << " ended in " << OutcomeName(outcome);
    EXPECT_EQ(c.read(), c.value) << c.item;
  }
  // After the loop, PlotOptions is expected to hold the values the last matching cases set in the
  // other option records: 0 from item 880 and 1 from item 418.
  EXPECT_EQ(PlotOptions.UseMomentumUnit, 0);
  EXPECT_EQ(PlotOptions.ShowImpactAsDeg1, 1);
}

// Items are mapped to units by their position in the array, not by their number order: 679 gives
// InclineMD 0, 681 gives 1, 682 gives 2 and 680 gives 3. Every one of them sets TableType to 5.
TEST_F(ContextMenuTest, InclinedShootingItemsSetTheTableAndItsUnit) {
  Start();
  PanelState.PanelTab = 0;
  const int items[] = {679, 681, 682, 680};
  for (int64_t unit = 0; unit < 4; ++unit) {
    // TableType is reset to 0 on each pass so that the check for 5 proves the item itself set it,
    // not the pass before.
    PanelState.TableType = 0;
    EXPECT_EQ(Run(items[unit]), Redrawn);
    EXPECT_EQ(PanelState.TableType, 5);
    EXPECT_EQ(PanelState.InclineMD, unit);
  }
}

// The check `1 - before` requires each flag to start at 0 or 1. Running the item twice must flip
// the flag and then restore it, with the same outcome both times.
TEST_F(ContextMenuTest, TogglesGoAndComeBack) {
  Start();
  struct Case {
    int item;
    int64_t (*read)();
    Outcome outcome;
  };
  const Case cases[] = {
      {718, [] { return DisplayOptions.Gaps; }, Redrawn},
      {854, [] { return static_cast<int64_t>(DisplayOptions.LongSummary); }, Redrawn},
      {755, [] { return DisplayOptions.ShowDots; }, Redrawn},
      {758, [] { return static_cast<int64_t>(DisplayOptions.ShowSpinDrift); }, Redrawn},
      {753, [] { return static_cast<int64_t>(DisplayOptions.ShowMax); }, Redrawn},
      {775, [] { return DisplayOptions.ShowIZMode; }, Redrawn},
      {789, [] { return DisplayOptions.Drag_Mach1; }, Redrawn},
      {785, [] { return DisplayOptions.ShowAuxTable; }, Redrawn},
      {806, [] { return DisplayOptions.ShowLabelPBR; }, Redrawn},
      {807, [] { return DisplayOptions.ShowLabelPBR; }, Redrawn},
      {831, [] { return DisplayOptions.RangeCardTint; }, Redrawn},
      {816, [] { return static_cast<int64_t>(DisplayOptions.Monochrome); }, Redrawn},
      {155, [] { return DisplayOptions.ShowTerminalBlob; }, Redrawn},
      {846, [] { return static_cast<int64_t>(::Setup.ignoredv); }, MarkedChanged},
      {847, [] { return static_cast<int64_t>(::Setup.ignorehw); }, MarkedChanged},
      {848, [] { return DisplayOptions.SlopePlotFlag; }, Redrawn},
  };
  for (const Case& c : cases) {
    // The starting value is read on each pass, so the test does not depend on the defaults that
    // Start leaves.
    const int64_t before = c.read();
    EXPECT_EQ(Run(c.item), c.outcome) << c.item;
    EXPECT_EQ(c.read(), 1 - before) << c.item;
    EXPECT_EQ(Run(c.item), c.outcome) << c.item;
    EXPECT_EQ(c.read(), before) << c.item;
  }
}

// From 1, the first run of the item is expected to give 3 and the second to give 0. The first
// value is set by hand only to give the first run a known starting point.
TEST_F(ContextMenuTest, BlankImageItemsReturnToNearRanges) {
  Start();
  for (int item : {815, 829}) {
    // This binds a reference to the field itself, so the assignment and the checks act on
    // PanelState directly.
    int64_t& side = item == 815 ? PanelState.LHS : PanelState.LHS1;
    side = 1;
    Run(item);
    EXPECT_EQ(side, 3) << item;
    Run(item);
    EXPECT_EQ(side, 0) << item;
  }
  // the auxiliary table goes with 455 and comes back with 785
  PanelState.PanelTab = 1;
  Run(455);
  EXPECT_EQ(DisplayOptions.ShowAuxTable, 0);
  Run(785);
  EXPECT_EQ(DisplayOptions.ShowAuxTable, 1);
  // whole or half marks, the dots shown in any case
  DisplayOptions.ShowDots = 0;
  // The order alternates the value each item should give: 756 gives 0, 823 gives 1, 873 gives 0,
  // 757 gives 1, 822 gives 0 and 874 gives 1. Because of this, each check sees a change rather
  // than a leftover value.
  for (int item : {756, 823, 873, 757, 822, 874}) {
    Run(item);
    EXPECT_EQ(DisplayOptions.ShowNDots, item == 757 || item == 823 || item == 874 ? 1 : 0) << item;
    EXPECT_EQ(DisplayOptions.ShowDots, 1) << item;
  }
}

// The same item lands on different selectors depending on the panel and the kind. Item 889 alone
// reaches SelIZ, SelSH, SelKE, SelWT or no selector at all, depending on the case.
TEST_F(ContextMenuTest, UnitItemsFollowThePanelAndThePlotKind) {
  Start();
  struct Case {
    int64_t panel;
    int64_t kind;  // PlotType on panel 1, TableType on panel 0
    int item;
    int selector;  // 0: no selector changes
    Outcome outcome;
  };
  const Case cases[] = {
      {2, 0, 884, SelTR, Redrawn},     {1, 9, 885, SelMV, Redrawn},    {1, 29, 884, SelMV, Redrawn},
      {1, 14, 885, SelSH, Redrawn},    {1, 11, 885, 0, Redrawn},       {1, 3, 886, SelTR, Redrawn},
      {0, 6, 889, SelIZ, Redrawn},     {0, 1, 889, SelSH, Redrawn},    {1, 6, 889, SelKE, Redrawn},
      {1, 12, 889, SelIZ, Redrawn},    {1, 18, 889, SelWT, Redrawn},   {1, 7, 890, SelTR, Redrawn},
      {1, 1, 889, 0, Redrawn},         {1, 0, 889, SelSH, Redrawn},    {1, 24, 889, SelMV, Redrawn},
      {2, 0, 892, 0, NothingRedrawn},  {3, 0, 892, 0, NothingRedrawn}, {5, 0, 892, SelMV, Redrawn},
      {10, 0, 892, SelMV, Redrawn},    {0, 0, 892, SelMV, Redrawn},    {3, 0, 895, SelKE, Redrawn},
  };
  const int selectors[] = {SelTR, SelMV, SelSH, SelIZ, SelKE, SelWT};
  for (const Case& c : cases) {
    // Every selector is zeroed first, so only the one the case names can end up non-zero.
    for (int s : selectors) SetGadgetState(s, 0);
    PanelState.PanelTab = c.panel;
    if (c.panel == 0) PanelState.TableType = c.kind;
    if (c.panel == 1) PanelState.PlotType = c.kind;
    // Drain runs after the panel and kind are set and before the item, so the outcome Run reports
    // belongs to the item alone.
    Drain();
    // The item picks which entry the selector should show. 884, 888, 891 and 894 give entry 0;
    // 886, 890 and 893 give entry 2; all others give 1. For example, case {1, 9, 885, SelMV}
    // expects SelMV at 1.
    const int entry = c.item == 884 || c.item == 888 || c.item == 891 || c.item == 894 ? 0
                      : c.item == 886 || c.item == 890 || c.item == 893                 ? 2
                                                                                        : 1;
    const Outcome outcome = Run(c.item);
    EXPECT_EQ(outcome, c.outcome) << c.item << " on panel " << c.panel << " ended in " << OutcomeName(outcome);
    for (int s : selectors) {
      // A case whose selector is 0 expects every selector to stay at 0.
      EXPECT_EQ(GetGadgetState(s), s == c.selector ? entry : 0) << c.item << " panel " << c.panel << " kind "
                                                                << c.kind << " selector " << s;
    }
  }
}

// Panels other than 0 and 1 have no kind to check, so their expected kind is -1. Item 703 is
// expected to land on panel 9.
TEST_F(ContextMenuTest, GoToItems) {
  Start();
  struct Case {
    int item;
    int64_t panel;
    int64_t kind;
  };
  // The two 774 cases depend on order. The first runs with PlotType 10, left by 699, and gives 11.
  // The second then gives 10, so 774 swaps between 10 and 11.
  const Case cases[] = {{776, 0, 0},  {702, 0, 5},  {777, 0, 10}, {705, 1, 0},  {699, 1, 10},
                        {774, 1, 11}, {774, 1, 10}, {697, 1, 12}, {695, 1, 29}, {703, 9, -1}};
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.item), Redrawn) << c.item;
    EXPECT_EQ(PanelState.PanelTab, c.panel) << c.item;
    const int64_t kind = c.panel == 0 ? PanelState.TableType : (c.panel == 1 ? PanelState.PlotType : -1);
    EXPECT_EQ(kind, c.kind) << c.item;
  }
  // any other plot kind stays as it is
  PanelState.PlotType = 5;
  Run(774);
  EXPECT_EQ(PanelState.PlotType, 5);
}

// Messages of the log other than the overwrite question.
int ReportsBesidesTheQuestion() {
  int count = 0;
  for (const std::string& line : ScriptedDialogLog()) {
    if (line.rfind("MessageBox|", 0) == 0 && line.find("Exists|Overwrite ?") == std::string::npos) ++count;
  }
  return count;
}

TEST_F(ContextMenuTest, TableCsvTakesTheChosenFolderAndWritesTheNameAsACsvFile) {
  Start();
  AppPaths.UserPath = home;
  PanelState.PanelTab = 0;
  PanelState.TableType = 6;
  Run(712);
  // No answer is queued here, so the requester ends as cancelled, as the next line's check relies
  // on.
  EXPECT_TRUE(Logged("SaveFile|Save Table as CSV|" + home + "PBR Table.csv|CSV Files (.csv)|*.csv")) << LogText();
  EXPECT_EQ(ReportsBesidesTheQuestion(), 0);  // cancelled: nothing written, nothing said

  // a name typed with another extension is the .csv file the requester asked about: the
  // export asks nothing after it, and the file typed (the user's notes) stays
  std::filesystem::create_directories(home + "exports");
  WriteAll(home + "exports/mine.csv", "keep");
  WriteAll(home + "exports/mine.txt", "notes");
  ClearScriptedDialogs();
  // The typed name ends in .txt, yet the file written is mine.csv. The check for no "Exists" box
  // shows that the export asks no second question about the .csv file.
  QueueFileDialogAnswer(home + "exports/mine.txt");
  EXPECT_EQ(Run(712), NothingRedrawn);
  EXPECT_FALSE(Logged("MessageBox|mine.csv Exists")) << LogText();
  EXPECT_EQ(ReportsBesidesTheQuestion(), 1);  // the export reports what it did
  EXPECT_NE(ReadAll(home + "exports/mine.csv"), "keep");
  EXPECT_EQ(ReadAll(home + "exports/mine.txt"), "notes");
  // UserPath takes the chosen folder with a trailing slash, so the next proposed path is that
  // folder plus the file name.
  EXPECT_EQ(AppPaths.UserPath, home + "exports/");

  ClearScriptedDialogs();
  QueueFileDialogAnswer(home + "exports/other.txt");
  Run(712);
  EXPECT_FALSE(Logged("MessageBox|other.csv Exists"));
  EXPECT_EQ(ReportsBesidesTheQuestion(), 1);  // the export reports what it did
}

TEST_F(ContextMenuTest, CsvAndSummaryNames) {
  Start();
  struct Case {
    int64_t plot, time;
    const char* name;
  };
  const Case cases[] = {{0, 0, "PoI.csv"},          {7, 0, "WINDAGE (Continuous).csv"}, {11, 0, "Stringing.csv"},
                        {15, 0, "Elapsed Time.csv"}, {15, 1, "Dwell Time.csv"},         {15, 2, "Vacuum Time.csv"},
                        {16, 0, "Drop from BoreLine.csv"}, {28, 0, "MaxRange.csv"},     {30, 0, "Draglaw.csv"}};
  // TimeOption changes the name only for plot 15 in these cases. For plot 15, times 0, 1 and 2
  // give three different names.
  for (const Case& c : cases) EXPECT_EQ(AuxTableCsvName(c.plot, c.time), c.name) << c.plot;

  AppPaths.UserPath = home;
  PanelState.PanelTab = 1;
  PanelState.PlotType = 15;
  PanelState.TimeOption = 1;
  // On panel 1, item 457 proposes the name AuxTableCsvName gives for PlotType 15 and TimeOption 1,
  // which is "Dwell Time.csv".
  Run(457);
  EXPECT_TRUE(Logged("SaveFile|Save Table as CSV|" + home + "Dwell Time.csv|CSV Files (.csv)|*.csv")) << LogText();
  PanelState.PanelTab = 10;
  Run(852);
  EXPECT_TRUE(Logged("SaveFile|Save Summary to .txt file|" + home + "Summary.txt|Text Files (.txt)|*.txt"))
      << LogText();
}

TEST_F(ContextMenuTest, SummarySaveMovesTheUserFolderOnlyAfterItWorked) {
  Start();
  PanelState.PanelTab = 10;
  // The window is refreshed on panel 10 before any save, so ListSummary holds the rows the written
  // file is later counted against.
  RefreshMainWindow(0);
  const std::string other = home + "reports/";
  ASSERT_TRUE(MakeFolder(other));
  AppPaths.UserPath = home;

  // the requester cancelled (its question about report.txt answered No, then Cancel): the
  // file stays, and so does the user folder
  WriteAll(other + "report.txt", "kept");
  // An empty answer stands for a cancelled requester.
  QueueFileDialogAnswer("");
  Run(852);
  EXPECT_EQ(ReadAll(other + "report.txt"), "kept");
  EXPECT_EQ(AppPaths.UserPath, home);

  // a folder that cannot take the file: the user folder stays, and the user is told
  QueueFileDialogAnswer(home + "missing/Summary.txt");
  // The folder "missing" is never created, so the write fails and must leave UserPath as it was.
  Run(852);
  EXPECT_EQ(AppPaths.UserPath, home);
  EXPECT_TRUE(Logged("MessageBox|Summary File:|Could not be written:")) << LogText();

  // a save that worked: the list's rows, and the next requester opens there
  QueueFileDialogAnswer(other + "Summary");
  Run(852);
  EXPECT_EQ(AppPaths.UserPath, other);
  const std::string bytes = ReadAll(other + "Summary.txt");
  // One carriage return is expected per row of the list, and the file must start with a return
  // followed by a space.
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\r'), CountGadgetItems(ListSummary));
  EXPECT_EQ(bytes.substr(0, 2), "\r ");
  EXPECT_TRUE(Logged("MessageBox|Summary File:|Saved as:\r" + other + "Summary.txt")) << LogText();
  // report.csv chosen is report.txt
  QueueFileDialogAnswer(other + "report.csv");
  Run(852);
  EXPECT_NE(ReadAll(other + "report.txt"), "kept");
  EXPECT_FALSE(std::filesystem::exists(other + "report.csv"));
}

// With 3 values the list is cleared without a question, the name is emptied and the marker is set
// to -1. With 5 values the question is asked, and answering No keeps the file name.
TEST_F(ContextMenuTest, StatisticsClearAsksOnlyAboutMoreThanThreeValues) {
  Start();
  PanelState.PanelTab = 8;
  Stats.StatsCount = 3;
  Stats.StatsFileName = "group.txt";
  EXPECT_EQ(Run(133), Redrawn);
  EXPECT_FALSE(Logged("MessageBox|Clear the Editor?"));
  EXPECT_EQ(Stats.StatsFileName, "");
  EXPECT_EQ(Stats.StatsMarker, -1);

  Stats.StatsCount = 5;
  Stats.StatsFileName = "group.txt";
  QueueMessageBoxAnswer(AnswerNo);
  Run(133);
  EXPECT_TRUE(Logged("MessageBox|Clear the Editor?|Are you sure?|1"));
  EXPECT_EQ(Stats.StatsFileName, "group.txt");
}

TEST_F(ContextMenuTest, StatisticsSavesWriteNothingWhenCancelled) {
  Start();
  AppPaths.UserPath = home;
  PanelState.PanelTab = 8;
  Stats = DefaultStatisticsData;
  // A cancelled save still ends in Redrawn, but no report besides the question may be logged.
  EXPECT_EQ(Run(135), Redrawn);
  EXPECT_TRUE(Logged("SaveFile|Save Stats to File ...|" + home + "Editor.txt|*.*")) << LogText();
  EXPECT_EQ(ReportsBesidesTheQuestion(), 0);

  // Save as cancelled (the requester's own question before it replaces a file answered
  // No, then the requester closed): the file and the current name stay
  WriteAll(home + "old.txt", "1\n2\n3\n");
  Stats.StatsFileName = "current.txt";
  ClearScriptedDialogs();
  Run(136);
  EXPECT_TRUE(Logged("SaveFile|Save Stats as:|" + home + "current.txt|*.*")) << LogText();
  EXPECT_EQ(ReadAll(home + "old.txt"), "1\n2\n3\n");
  EXPECT_EQ(Stats.StatsFileName, "current.txt");
  // A log size of 1 means the requester was the only dialog, so no report followed the cancel.
  EXPECT_EQ(ScriptedDialogLog().size(), 1u) << LogText();

  // a new name is taken, with its folder
  std::filesystem::create_directories(home + "shots");
  ClearScriptedDialogs();
  QueueFileDialogAnswer(home + "shots/new.txt");
  Run(136);
  // The new name is stored without its folder, and the folder moves into UserPath.
  EXPECT_EQ(Stats.StatsFileName, "new.txt");
  EXPECT_EQ(AppPaths.UserPath, home + "shots/");
  EXPECT_EQ(ReportsBesidesTheQuestion(), 1);
}

// A marker at 5 with no file name triggers the offer to save first. Answering No opens no save
// requester and goes straight to the open requester in UserPath.
TEST_F(ContextMenuTest, OpeningAfterUnnamedAnalysedDataOffersToSaveThemFirst) {
  Start();
  AppPaths.UserPath = home;
  PanelState.PanelTab = 8;
  Stats = DefaultStatisticsData;
  Stats.StatsMarker = 5;
  QueueMessageBoxAnswer(AnswerNo);
  EXPECT_EQ(Run(134), Redrawn);
  EXPECT_TRUE(Logged("MessageBox|Save un-named file?|Save unnamed file first?|1")) << LogText();
  EXPECT_FALSE(Logged("SaveFile|"));
  EXPECT_EQ(ReportsBesidesTheQuestion(), 1);  // the question; then the statistics file chooser
  EXPECT_TRUE(Logged("OpenFile|Choose a Stats File:|" + home + "|*.*")) << LogText();

  // Once a file name is set, the same item asks nothing before opening.
  Stats.StatsFileName = "named.txt";
  ClearScriptedDialogs();
  Run(134);
  EXPECT_FALSE(Logged("MessageBox|Save un-named file?"));
}

TEST_F(ContextMenuTest, PrintAndSaveItemsEndWithoutARedrawUnlessTheyShould) {
  Start();
  struct Case {
    int item;
    Outcome outcome;
  };
  // Items 9998 and 9999 are expected to end in NothingRedrawn like the print and save items.
  const Case cases[] = {{783, NothingRedrawn}, {784, NothingRedrawn}, {849, NothingRedrawn}, {850, NothingRedrawn},
                        {824, NothingRedrawn}, {600, Redrawn},        {122, Redrawn},        {711, Redrawn},
                        {456, NothingRedrawn}, {144, Redrawn},        {145, NothingRedrawn}, {523, Redrawn},
                        {9998, NothingRedrawn}, {9999, NothingRedrawn}};
  for (const Case& c : cases) {
    // the Reverse Panel Columns window (523) runs until it is closed
    const Outcome outcome = Run(c.item, c.item == 523 ? 522 : -1);
    EXPECT_EQ(outcome, c.outcome) << c.item << " ended in " << OutcomeName(outcome);
  }
}

}  // namespace
}  // namespace command_tests

namespace command_tests {
namespace {

// Each case marks one item and expects every other item of its group to be unmarked in MenuTables.
TEST_F(ContextMenuTest, TablesMenuMarksFollowEachChoice) {
  Start();
  PanelState.PanelTab = 0;
  struct Case {
    int64_t table;  // the table shown when the item is chosen (each offers its own items)
    int item;
    std::initializer_list<int> group;  // the items of its group, one of them marked
  };
  const Case cases[] = {
      {0, 676, {674, 675, 676, 677, 678, 683, 684, 685, 686, 687}},
      {2, 685, {674, 675, 676, 677, 678, 683, 684, 685, 686, 687}},
      {0, 693, {688, 689, 690, 691, 692, 693, 694}},
      {4, 714, {713, 714, 715, 716, 717}},
      {8, 719, {719, 720, 721}},
      {0, 708, {706, 707, 708, 709, 710}},
      {0, 682, {679, 680, 681, 682}},
  };
  for (const Case& c : cases) {
    PanelState.TableType = c.table;
    // The refresh comes after TableType is set, so the menu offers that table's items before the
    // choice is run.
    RefreshMainWindow(0);
    Run(c.item);
    for (int other : c.group) {
      EXPECT_EQ(GetMenuItemChecked(MenuTables, other), other == c.item) << c.item << " " << other;
    }
  }
}

}  // namespace
}  // namespace command_tests
