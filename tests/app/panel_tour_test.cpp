// The whole program on a fresh home folder, toured as a user would: every panel from
// the Display menu at several window sizes and in both unit sets, every item of every
// panel's context menu (dialogs cancelled, modal windows closed by their close box),
// reticles and a second built-in setup changed part-way. After each step no drawing
// call met a non-finite coordinate, the program answered (the queue drained) and a
// step that only draws left the setup, the conditions and the results as they were.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "tests/app/command_test_home.h"
#include "tests/app/event_passes.h"
#include "tests/app/menu_spot.h"

#include "app/event_loop.h"
#include "app/main_window.h"
#include "app/menus.h"
#include "app/title.h"
#include "data/options.h"
#include "data/paths.h"
#include "data/setup_file.h"
#include "engine/derived_tables.h"
#include "engine/reticle_config.h"
#include "engine/state.h"
#include "engine/trajectory.h"
#include "engine/units.h"
#include "panels/plots/drawing/drawing.h"
#include "platform/base/files.h"
#include "platform/qt/gui.h"
#include "platform/qt/gui_testing.h"

namespace {

using command_tests::CommandTest;

// ---- Snapshots of what a drawing step must leave alone ---------------------------

// Every setup field.
#define TOLV_SETUP_FIELDS(X)                                                                                     \
  X(projectileName) X(MV) X(BC) X(CURVE) X(WT) X(CAL) X(Pellet) X(ZR) X(TR) X(SH) X(SB) X(BL) X(IZ) X(MAG)     \
  X(SMAG) X(FMAG) X(CMAG) X(CPMOA) X(DOTS) X(MOAT) X(RetID) X(ReticleType) X(ScopeMode) X(ignorehw) X(ignoredv) \
  X(PITCH) X(CGANGLE) X(Cg) X(Twist) X(ST_DIA) X(ST_HEIGHT) X(ST_CPR) X(ST_TURNS) X(StateReverseST) X(ST_STEP)  \
  X(StateCPMOA) X(StateST_INCH) X(StateBoldST) X(StateShowZeroST) X(StateShowLinesST) X(StateShowColourST)       \
  X(StateMonoST) X(StateST_STEP) X(StateST_RANGE) X(setupFileName) X(SavedSetupText)

#define TOLV_COND_FIELDS(X)                                                                                     \
  X(MVV) X(WS) X(WA) X(TMP) X(PRES) X(MSLP) X(ALT) X(HUMID) X(dTMP) X(dPRES) X(dMSLP) X(dHUMID) X(dALT)          \
  X(TargetSize) X(STARTW) X(LENW) X(CANT) X(TOL) X(BCVAR) X(INCLINE)

template <typename T>
bool SameBits(const T& a, const T& b) {
  if constexpr (std::is_same_v<T, std::string>) {
    return a == b;
  } else {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
  }
}

#define TOLV_RETICLE_FIELDS(X)                                                                            \
  X(DotArray) X(OffsetArray) X(ExtraOffsetArray) X(pixelsPerMoa) X(Voffset) X(Hoffset) X(SCLogoOffset)      \
  X(SCLogoXOffset) X(Tight) X(SCD) X(SCBGC) X(SCBGC1) X(SCGradient) X(Mdots) X(FirstBDCDot) X(LastBDCDot)  \
  X(HasHalfDots)

struct StateSnapshot {
  SetupState setup;
  Conditions cond;
  ReticleConfig reticle;
  bool setupChanged;  // the title's mark of unsaved changes
  std::string savedFile;  // the bytes a save of the setup writes now
  std::vector<unsigned char> units;
  std::vector<unsigned char> traj;
  std::vector<unsigned char> derived;
};

template <typename T>
std::vector<unsigned char> BytesOf(const T& record) {
  const auto* p = reinterpret_cast<const unsigned char*>(&record);
  return std::vector<unsigned char>(p, p + sizeof(T));
}

// What a save of the setup would write now, read back from a file of its own.
std::string SavedSetupBytes() {
  const std::string path = AppPaths.PrefsFolder + "tour-snapshot.dat";
  std::string bytes;
  if (!WriteSetupValues(path) || !ReadFileBytes(path, bytes)) return "(not written)";
  return bytes;
}

StateSnapshot TakeSnapshot() {
  return {::Setup, Cond, Reticle, SetupChanged(), SavedSetupBytes(), BytesOf(Units), BytesOf(Traj), BytesOf(Derived)};
}

// The fields that differ, "" when none does; the unit selections only when asked.
std::string Differences(const StateSnapshot& a, const StateSnapshot& b, bool units = true) {
  std::string out;
  if (a.setupChanged != b.setupChanged) out += " SetupChanged";
  if (a.savedFile != b.savedFile) out += " the saved setup file";
  if (units && a.units != b.units) out += " Units";
#define TOLV_CMP_SETUP(f) \
  if (!SameBits(a.setup.f, b.setup.f)) { out += " Setup." #f; }
#define TOLV_CMP_COND(f) \
  if (!SameBits(a.cond.f, b.cond.f)) { out += " Cond." #f; }
#define TOLV_CMP_RETICLE(f) \
  if (!SameBits(a.reticle.f, b.reticle.f)) { out += " Reticle." #f; }
  TOLV_SETUP_FIELDS(TOLV_CMP_SETUP)
  TOLV_COND_FIELDS(TOLV_CMP_COND)
  TOLV_RETICLE_FIELDS(TOLV_CMP_RETICLE)
#undef TOLV_CMP_SETUP
#undef TOLV_CMP_COND
#undef TOLV_CMP_RETICLE
  for (size_t i = 0; i < a.traj.size(); ++i) {
    if (a.traj[i] == b.traj[i]) continue;
    out += " Traj (byte " + std::to_string(i) + ")";
    break;
  }
  if (a.derived != b.derived) out += " Derived";
  return out;
}

// ---- The tour ----------------------------------------------------------------------

void ShowFrontPage() { PostGadgetEvent(MainWindow, OptFrontPanel, LeftClick); }
void ShowReversePage() { PostGadgetEvent(MainWindow, OptReversePanel, LeftClick); }
void ShowDeflection() {
  if (DisplayOptions.SlopePlotFlag != 0) PostGadgetEvent(MainWindow, CanDriftFront, LeftDoubleClick);
}
void ShowSlopePlot() {
  if (DisplayOptions.SlopePlotFlag == 0) PostGadgetEvent(MainWindow, CanDriftFront, LeftDoubleClick);
}

struct PanelMenus {
  int tab;
  std::vector<MenuSpot> spots;
};

const std::vector<PanelMenus>& TourMenus() {
  static const std::vector<PanelMenus> menus = {
      {0, {{ListTableBody, RightClick, -1}}},
      {1, {{CanPlot, RightClick, -1}, {CanPlot, RightClick, -2}, {CanPlot, RightClick, -3},
           {ListAuxBody, RightClick, -1}}},
      {2, {{CanReticle, RightClick, -1}}},
      {3, {{CanRangefinder, RightClick, -1}}},
      {4, {{CanDriftFront, RightClick, -1, ShowDeflection}, {CanDriftSlope, RightClick, -1, ShowSlopePlot},
           {CanDriftSlope, RightClick, -3, ShowSlopePlot}, {CanDriftFront, RightClick, -1, ShowDeflection}}},
      {5, {{CanCardFront, RightClick, -1, ShowFrontPage}, {CanCardFront, RightClick, -1, ShowReversePage}}},
      {6, {{CanScopeCapFront, RightClick, -1}}},
      {7, {{CanTapeFront, RightClick, -1}}},
      {8, {{CanStatsFront, RightClick, -1}, {ButStatsMenu, LeftClick, -1}}},
      {9, {{CanVisual, RightClick, -1}}},
      {10, {{ListSummary, RightClick, -1}}},
  };
  return menus;
}

// Items that change the setup on purpose (rifling, pellet form, vertical-drift options).
bool ChangesSetup(int item) {
  for (int i : {759, 760, 761, 762, 763, 764, 846, 847}) {
    if (i == item) return true;
  }
  return false;
}

// The windows an item may open modal; each gets its close box after the item.
constexpr int ModalWindows[] = {522, 487, 54, 55, 898, 160, 56};

// One leg of the tour: the window size, the unit set, the setup, the scope type
// (0 second focal plane, 1 first, 2 fixed), the reticle at the start and the one
// chosen after the sixth panel, and whether every context-menu item is chosen.
struct Leg {
  int width, height;
  int unitsItem;
  const char* setupFile;  // nullptr: keep
  int scopeType;
  int reticle, laterReticle;
  bool chooseItems;
  std::vector<int> inputItems = {};  // items of the input panel's popups (wind, sight height)
};

const Leg Legs[] = {
    {771, 618, ItemAllImperial, nullptr, 0, 0, 2, true},           // mil-dot, then MoA
    {1000, 720, ItemAllMetric, nullptr, 1, 9, 0, false, {672, 655}},  // BDC, first focal plane, gale from behind
    {1400, 950, ItemAllMetric, "22 LR HV.dat", 1, 4, 17, true},    // FFP, then a BDC
    {1600, 618, ItemAllImperial, "375 Xbow.dat", 2, 12, 21, false, {662, 649}},  // fixed power, calm
    {771, 1000, ItemAllMetric, "17 HMR.dat", 0, 2, 4, false},
};

class PanelTourTest : public CommandTest {
 public:
  std::string step;
  int legNumber = 0;

  void Check(const StateSnapshot* before, bool units = true) {
    EXPECT_TRUE(DrainAll()) << step << ": the program does not answer";
    EXPECT_EQ(NonFinitePixelCount(), 0) << step;
    ResetNonFinitePixelCount();
    if (before != nullptr) {
      EXPECT_EQ(Differences(*before, TakeSnapshot(), units), "") << step;
    }
    // the Display menu marks the panel shown, the Reticles menu the reticle in use,
    // and the title names the panel
    for (int panel = 0; panel <= ItemLastPanel - ItemFirstPanel; ++panel) {
      EXPECT_EQ(GetMenuItemChecked(MenuMain, ItemFirstPanel + panel), panel == PanelState.PanelTab)
          << step << ": Display item " << panel;
    }
    EXPECT_TRUE(GetMenuItemChecked(MenuMain, ReticleMenuItem(static_cast<int>(::Setup.RetID)))) << step;
    EXPECT_NE(Title().find(PanelNames[PanelState.PanelTab]), std::string::npos) << step << ": " << Title();
  }

  // A menu item of the main window.
  void Choose(int item) {
    PostMenuEvent(MainWindow, item);
    RunEventLoopPass(0);
    DrainAll();
  }

  void Visit(int tab, bool drawOnly) {
    step = "panel " + std::to_string(tab);
    const StateSnapshot before = TakeSnapshot();
    Choose(ItemFirstPanel + tab);
    EXPECT_EQ(PanelState.PanelTab, tab) << step;
    EXPECT_TRUE(GetMenuItemChecked(MenuMain, ItemFirstPanel + tab)) << step;
    Check(drawOnly ? &before : nullptr);
  }

  // The menu the spot raises (-1: none), dismissed.
  int ProbeMenu(const MenuSpot& s) {
    if (s.prepare != nullptr) {
      s.prepare();
      DrainAll();
    }
    ClearScriptedDialogs();
    ClickMenuSpot(s);
    DrainAll();
    for (const std::string& line : ScriptedDialogLog()) {
      if (line.rfind("Popup|", 0) == 0) return std::stoi(line.substr(6));
    }
    return -1;
  }

  void ChooseFromMenu(int tab, const MenuSpot& s, int menu, int item, int64_t kind) {
    // the plot or table kind the menu was found on (an item before may have changed it)
    if (tab == 0) PanelState.TableType = kind;
    if (tab == 1) PanelState.PlotType = kind;
    Visit(tab, true);
    ASSERT_EQ(ProbeMenu(s), menu) << step;
    step = "panel " + std::to_string(tab) + " menu " + std::to_string(menu) + " item " + std::to_string(item);
    const bool checkable = MenuItemCheckable(menu, item);
    const bool wasChecked = GetMenuItemChecked(menu, item);
    const StateSnapshot before = TakeSnapshot();
    ClearScriptedDialogs();
    QueuePopupChoice(item);
    ClickMenuSpot(s);
    RunEventLoopPass(0);  // the click: the popup posts the item
    for (int window : ModalWindows) PostCloseWindowEvent(window);
    Check(ChangesSetup(item) ? nullptr : &before, false);
    if (AskedForOutput()) {
      // once more with the print dialog and the file requester accepted
      step += " (accepted)";
      ClearScriptedDialogs();
      for (int i = 0; i < 3; ++i) {
        QueuePrintDialogAnswer(true);
        QueueFileDialogAnswer(OutputFolder() + "tour" + std::to_string(legNumber) + "_" + std::to_string(item));
      }
      QueuePopupChoice(item);
      ClickMenuSpot(s);
      RunEventLoopPass(0);
      Check(ChangesSetup(item) ? nullptr : &before, false);
    }
    // an option chosen shows its check mark (a toggle that was off is now on)
    if (PanelState.PanelTab != tab || !MenuExists(menu)) return;
    if (checkable && !wasChecked) {
      EXPECT_TRUE(GetMenuItemChecked(menu, item)) << step << ": no check mark";
    }
    // the marks the item left are the ones a fresh draw of the panel sets
    const std::string marks = CheckedItems(menu) + " |" + CheckedItems(MenuMain);
    const std::string itemStep = step;
    Visit(tab, true);
    EXPECT_EQ(marks, CheckedItems(menu) + " |" + CheckedItems(MenuMain)) << itemStep;
  }

  // Where the exports and the printed pages go: the artefact folder when one is named.
  std::string OutputFolder() const {
    const char* artifacts = std::getenv("TOLV_ARTIFACTS");
    return artifacts != nullptr && *artifacts != '\0' ? std::string(artifacts) + "/" : home;
  }

  static bool AskedForOutput() {
    for (const std::string& line : ScriptedDialogLog()) {
      if (line == "PrintDialog" || line.rfind("SaveFile|", 0) == 0) return true;
    }
    return false;
  }

  static std::string CheckedItems(int menu) {
    std::string out;
    for (int item : MenuItemNumbers(menu)) {
      if (GetMenuItemChecked(menu, item)) out += " " + std::to_string(item);
    }
    return out;
  }

  // Shot velocities in the statistics editor, analysed, so that there is a picture.
  void EnterSamples() {
    Visit(8, true);
    SetGadgetText(EdStats, "781\n785\n779\n790\n783\n777\n786");
    PostGadgetEvent(MainWindow, ButAnalyse, LeftClick);
    step = "samples";
    Check(nullptr);
  }

  void ChooseEveryItem(const PanelMenus& p) {
    if (p.tab == 8) EnterSamples();
    for (const MenuSpot& s : p.spots) {
      Visit(p.tab, true);
      const int64_t kind = p.tab == 0 ? PanelState.TableType : PanelState.PlotType;
      const int menu = ProbeMenu(s);
      ASSERT_GE(menu, 0) << "panel " << p.tab << " gadget " << s.gadget << ": no menu";
      const std::vector<int> items = MenuItemNumbers(menu);
      EXPECT_FALSE(items.empty()) << "menu " << menu;
      for (int item : items) ChooseFromMenu(p.tab, s, menu, item, kind);
    }
  }

  void Resize(int width, int height) {
    step = "size " + std::to_string(width) + " x " + std::to_string(height);
    const StateSnapshot before = TakeSnapshot();
    ResizeWindow(MainWindow, Keep, Keep, width, height);
    Check(&before);
  }

  void OpenSetupFile(const std::string& name) {
    step = "open " + name;
    ClearScriptedDialogs();
    QueueFileDialogAnswer(AppPaths.DataFolder + name);
    Choose(ItemOpenSetup);
    EXPECT_EQ(::Setup.setupFileName, name);
    Check(nullptr);
  }

  void ChooseReticle(int index) {
    step = "reticle " + std::to_string(index);
    Choose(ReticleMenuItem(index));
    EXPECT_EQ(::Setup.RetID, index) << step;
    EXPECT_TRUE(GetMenuItemChecked(MenuMain, ReticleMenuItem(index))) << step;
    Check(nullptr);
  }

  // The tool windows of the menu bar, each opened and closed by its close box: the
  // setup, the conditions and the results stay as they were.
  void VisitToolWindows() {
    struct Tool {
      int item;
      int window;
    };
    static constexpr Tool Tools[] = {
        {ItemEnvironment, 54},   {ItemBcCalculator, 55},       {ItemCustomColumns, 487},
        {ItemReverseColumns, 522}, {ItemReticleManagement, 898}, {ItemAllProjectiles, 160},
        {ItemGroup22, 160},      {ItemPreferences, 56},
    };
    for (const Tool& t : Tools) {
      step = "tool item " + std::to_string(t.item);
      const StateSnapshot before = TakeSnapshot();
      ClearScriptedDialogs();
      PostMenuEvent(MainWindow, t.item);
      PostCloseWindowEvent(t.window);
      Check(&before);
      EXPECT_TRUE(!WindowExists(t.window) || IsWindowHidden(t.window)) << step << ": still open";
    }
  }

  // The leg's size, units, setup, inputs, scope type and first reticle.
  void StartLeg(const Leg& leg) {
    Resize(leg.width, leg.height);
    step = "units " + std::to_string(leg.unitsItem);
    Choose(leg.unitsItem);
    Check(nullptr);
    if (leg.setupFile != nullptr) OpenSetupFile(leg.setupFile);
    for (int item : leg.inputItems) {
      step = "input item " + std::to_string(item);
      Choose(item);
      Check(nullptr);
    }
    step = "scope type " + std::to_string(leg.scopeType);
    SimulateComboChoice(SelScopeType, leg.scopeType);
    Check(nullptr);
    EXPECT_EQ(::Setup.ScopeMode, leg.scopeType);
    ChooseReticle(leg.reticle);
  }

  // The panel of the tour (the later reticle chosen on the way to the sixth), with every
  // item of its menus when `chooseItems`.
  void TourPanel(const Leg& leg, const PanelMenus& p, bool chooseItems) {
    if (p.tab == 6) ChooseReticle(leg.laterReticle);
    Visit(p.tab, true);
    if (std::getenv("TOLV_ARTIFACTS") != nullptr) {
      SaveWindowScreenshot(MainWindow, OutputFolder() + "tour" + std::to_string(legNumber) + "_panel" +
                                           std::to_string(p.tab) + ".png");
    }
    if (chooseItems) ChooseEveryItem(p);
  }
};

// A part of the tour, a test of its own on a program started afresh: a leg's visit of every
// panel, then the tool windows when the leg chooses items; or, for such a leg, one panel
// with every item of its menus (`panel`: its place in the tour, -1 for the visits).
struct TourPart {
  int leg;  // 1, 2, ...
  int panel;
};

std::vector<TourPart> TourParts() {
  std::vector<TourPart> parts;
  for (size_t leg = 0; leg < std::size(Legs); ++leg) {
    parts.push_back({static_cast<int>(leg) + 1, -1});
    if (!Legs[leg].chooseItems) continue;
    for (size_t panel = 0; panel < TourMenus().size(); ++panel) parts.push_back({static_cast<int>(leg) + 1, static_cast<int>(panel)});
  }
  return parts;
}

class EveryPanelAndMenuItem : public PanelTourTest, public testing::WithParamInterface<TourPart> {};

TEST_P(EveryPanelAndMenuItem, AtSeveralSizesAndUnitSets) {
  const TourPart part = GetParam();
  const Leg& leg = Legs[part.leg - 1];
  legNumber = part.leg;
  Start();
  ASSERT_EQ(::Setup.setupFileName, "177 Airgun.dat");
  SetPrinterPdfOutput(OutputFolder() + "tour" + std::to_string(part.leg) + "_" + std::to_string(part.panel + 1) + ".pdf", 0.5);
  ResetNonFinitePixelCount();
  StartLeg(leg);
  if (HasFatalFailure()) return;
  const std::vector<PanelMenus>& menus = TourMenus();
  for (size_t p = 0; p < menus.size(); ++p) {
    const bool the = part.panel == static_cast<int>(p);
    // on the way to the panel the tour reaches the later reticle as it does
    if (part.panel >= 0 && !the && !(menus[p].tab == 6 && static_cast<int>(p) < part.panel)) continue;
    TourPanel(leg, menus[p], the);
    if (HasFatalFailure()) return;
    if (the) return;
  }
  if (leg.chooseItems) VisitToolWindows();
}

INSTANTIATE_TEST_SUITE_P(PanelTourTest, EveryPanelAndMenuItem, testing::ValuesIn(TourParts()),
                         [](const testing::TestParamInfo<TourPart>& info) {
                           return "leg_" + std::to_string(info.param.leg) +
                                  (info.param.panel < 0 ? std::string("_every_panel")
                                                        : "_items_of_panel_" + std::to_string(TourMenus()[static_cast<size_t>(info.param.panel)].tab));
                         });

}  // namespace
