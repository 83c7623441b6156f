// The main window refresh: when it recalculates, what it limits, and what the fields,
// captions and enabled states show afterwards.
#include <gtest/gtest.h>

#include <QWidget>

#include <cstring>

#include "app/input_fields.h"
#include "app/layout.h"
#include "app/menus.h"
#include "app/refresh.h"
#include "engine/derived_tables.h"
#include "engine/reticle_config.h"
#include "engine/stringing.h"
#include "engine/state.h"
#include "engine/trajectory.h"
#include "panels/tables/gui/tables_panel.h"
#include "platform/base/files.h"
#include "platform/base/text.h"
#include "shell_fixture.h"
#include "shell_test_home.h"

namespace {

using RefreshTest = ProgramTest;

bool Enabled(int gadget) { return WidgetOf(gadget) != nullptr && WidgetOf(gadget)->isEnabled(); }

// The Reference Cd table states the air temperature of its Mach numbers in its second
// title line and in the CSV, in the Environment window's unit, from the first start
// on: the window need not have been opened, and opening it changes nothing.
TEST_F(RefreshTest, ReferenceCdTitleStatesTheTemperatureFromTheStart) {
  WriteQuietPreferences();
  Cond.TMP = 0.0f;
  Units.StateTMP = 1;  // deg F
  PanelState.PanelTab = 0;
  PanelState.TableType = 8;
  ASSERT_TRUE(SavePreferences());
  ASSERT_TRUE(StartUp(0, nullptr));
  ASSERT_EQ(PanelState.TableType, 8);
  const auto title = [] { return CountGadgetItems(ListTableHeader) > 1 ? GetGadgetItemText(ListTableHeader, 1) : ""; };
  const std::string fresh = title();
  EXPECT_NE(fresh.find("(@ 32.0\xC2\xB0" "F)"), std::string::npos) << fresh;
  const std::string csv = home + "cd.csv";
  SaveTableCsv(csv, 0);
  std::string bytes;
  ASSERT_TRUE(ReadFileBytes(csv, bytes));
  EXPECT_NE(bytes.find("(@,32.0\xC2\xB0" "F)"), std::string::npos) << bytes.substr(0, 300);

  PostMenuEvent(MainWindow, ItemEnvironment);
  PostMenuEvent(54, 2);  // its Escape
  RunEventLoopPass(100);
  RunQueuedPasses();
  RefreshMainWindow(0);
  EXPECT_EQ(title(), fresh);
}

// A new calibre or drag law, by whatever path, reaches the trajectory at the next
// refresh, which recalculates once.
TEST_F(RefreshTest, ACalibreOrDragLawChangeRecalculatesOnce) {
  struct Case {
    const char* what;
    void (*change)();
  };
  const Case cases[] = {{"calibre", [] { ::Setup.CAL = 0.22f; }}, {"drag law", [] { ::Setup.CURVE = 0; }}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StartQuietly();
    const int64_t count = RecalculationCount;
    RefreshMainWindow(0);
    EXPECT_EQ(RecalculationCount, count);
    c.change();
    RefreshMainWindow(0);
    EXPECT_EQ(RecalculationCount, count + 1);
    RefreshMainWindow(0);
    EXPECT_EQ(RecalculationCount, count + 1);
  }
}

TEST_F(RefreshTest, SpreadsAreLimited) {
  StartQuietly();
  ::Setup.MV = 800.0f;
  Cond.MVV = 70.0f;
  RefreshMainWindow(0);
  EXPECT_FLOAT_EQ(Cond.MVV, 40.0f);
  struct Case {
    float bc, spread, expected;
  };
  const Case cases[] = {{0.02f, 0.01f, 0.005f}, {1.18f, 0.05f, 0.02f}, {0.005f, 0.01f, 0.001f}};
  for (const Case& c : cases) {
    ::Setup.BC = c.bc;
    Cond.BCVAR = c.spread;
    RefreshMainWindow(0);
    EXPECT_NEAR(Cond.BCVAR, c.expected, 1e-6) << c.bc;
  }
}

// A spread typed past its limit is committed by the refresh without recalculation: the
// stringing it computes reads the spread limited, so the varied loads, whose BC and
// velocity the stringing plot's labels print, agree with the field at once.
TEST_F(RefreshTest, ATypedSpreadPastItsLimitReachesTheStringingLimited) {
  const struct {
    const char* what;
    int field;
    int64_t panel, kind;  // the panel and the table or plot kind that show the field
    const char* typed;
    const char* shown;
    int column;  // of the stringing rows: 0 velocity, 6 BC
    const char* low;
    const char* high;
  } cases[] = {
      {"BC spread in the plots", GadBCVarPlots, 1, 10, "0.2500", "0.2000", 6, "0.8000", "1.2000"},
      {"BC spread in the tables", GadBCVarTables, 0, 9, "0.2500", "0.2000", 6, "0.8000", "1.2000"},
      {"BC spread past a quarter", GadBCVarPlots, 1, 10, "0.5", "0.2000", 6, "0.8000", "1.2000"},
      {"velocity spread in the plots", GadMVVPlots, 1, 10, "100", "40.0", 0, "760.0", "840.0"},
      {"velocity spread in the tables", GadMVVTables, 0, 9, "100", "40.0", 0, "760.0", "840.0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    StartQuietly();
    PanelState.PanelTab = c.panel;
    PanelState.PlotType = c.kind;
    PanelState.TableType = c.kind;
    ::Setup.BC = 1.0f;
    ::Setup.MV = 800.0f;
    Cond.BCVAR = 0.01f;
    Cond.MVV = 10.0f;
    LayoutPanels();
    RefreshMainWindow(1);
    const int64_t recalculations = RecalculationCount;
    TypeAndCommit(c.field, c.typed);
    EXPECT_EQ(RecalculationCount, recalculations);  // the entry takes the refresh without
    EXPECT_EQ(GetGadgetText(c.field), c.shown);
    EXPECT_EQ(FormatReal(Derived.StringingTable[1][c.column], c.column == 6 ? 4 : 1), c.low);
    EXPECT_EQ(FormatReal(Derived.StringingTable[2][c.column], c.column == 6 ? 4 : 1), c.high);
    // the same stringing as one computed afresh from the limited spreads
    const DerivedTables shown = Derived;
    ComputeStringing();
    EXPECT_EQ(std::memcmp(shown.StringingTable, Derived.StringingTable, sizeof(shown.StringingTable)), 0);
    EndPlatform();
  }
}

TEST_F(RefreshTest, FieldsFollowTheirUnits) {
  StartQuietly();
  ::Setup.PITCH = 16.0f;
  SetGadgetState(SelPitch, 2);
  RefreshMainWindow(0);
  EXPECT_EQ(GetGadgetText(GadPitch), "406");
  SetGadgetState(SelPitch, 1);
  RefreshMainWindow(0);
  EXPECT_EQ(GetGadgetText(GadPitch), "40.6");
  // a selector without an entry leaves the field and the value alone
  SetGadgetState(SelPitch, -1);
  SetGadgetText(GadPitch, "kept");
  RefreshMainWindow(0);
  EXPECT_EQ(GetGadgetText(GadPitch), "kept");
  EXPECT_FLOAT_EQ(::Setup.PITCH, 16.0f);

  EXPECT_EQ(EnergyDecimals(500.0f), 1);
  EXPECT_EQ(EnergyDecimals(50.0f), 2);
  EXPECT_EQ(EnergyDecimals(500.1f), 0);

  // a target range beyond the solution is pulled back to its last yard
  ::Setup.TR = 5000.0f;
  RefreshMainWindow(0);
  EXPECT_FLOAT_EQ(::Setup.TR, static_cast<float>(Traj.MaxValidRange));
}

TEST_F(RefreshTest, ScopeAndReticleStates) {
  StartQuietly();
  ::Setup.ScopeMode = 1;  // first focal plane, mil-dot reticle
  ::Setup.ReticleType = 0;
  ::Setup.TR = Traj.FarZeroRange + 20.0f;
  RefreshMainWindow(0);
  EXPECT_EQ(GetGadgetText(GadSetMag), "N/A");
  EXPECT_EQ(GetGadgetText(GadCalMag), "N/A");
  EXPECT_FALSE(Enabled(GadSetMag));
  EXPECT_FALSE(Enabled(GadCalMag));
  EXPECT_TRUE(Enabled(GadDots));

  ::Setup.TR = Traj.FarZeroRange - 1.0f;
  RefreshMainWindow(0);
  EXPECT_FALSE(Enabled(GadDots));

  ::Setup.ScopeMode = 0;
  ::Setup.ReticleType = 2;  // a BDC reticle with twelve marks offers ten
  Reticle.FirstBDCDot = 3;
  Reticle.LastBDCDot = 14;
  ::Setup.TR = Traj.FarZeroRange + 20.0f;
  RefreshMainWindow(0);
  EXPECT_TRUE(IsGadgetHidden(GadDots));
  EXPECT_FALSE(IsGadgetHidden(ButIntercept));
  EXPECT_EQ(GetGadgetToolTip(ButIntercept), "Intercept @ Target (#1 - #10)");
  EXPECT_EQ(GetGadgetText(LabDots), "Intercepts");
  Reticle.FirstBDCDot = 2;
  Reticle.LastBDCDot = 5;
  RefreshMainWindow(0);
  EXPECT_EQ(GetGadgetToolTip(ButIntercept), "Intercept @ Target (#1 - #4)");
}

TEST_F(RefreshTest, PlotValueOptionsFollowTheSettings) {
  // the momentum unit and the impact-angle unit come from the preferences; the tables,
  // plots and custom columns read them through PlotValue, so every refresh hands them on
  WriteQuietPreferences();
  AppSettings.UseMomentumUnit = 2;
  DisplayOptions.ShowImpactAsDeg1 = 1;
  SavePreferences();
  ASSERT_TRUE(StartUp(0, nullptr));
  EXPECT_EQ(PlotOptions.UseMomentumUnit, 2);
  EXPECT_EQ(PlotOptions.ShowImpactAsDeg1, 1);
  const int64_t units[] = {0, 1, 2};
  for (int64_t unit : units) {
    AppSettings.UseMomentumUnit = unit;
    DisplayOptions.ShowImpactAsDeg1 = static_cast<uint8_t>(unit == 1 ? 0 : 1);
    PlotOptions = DefaultPlotOptions;
    RefreshMainWindow(0);
    EXPECT_EQ(PlotOptions.UseMomentumUnit, unit);
    EXPECT_EQ(PlotOptions.ShowImpactAsDeg1, unit == 1 ? 0 : 1);
  }
}

TEST_F(RefreshTest, FocusReturnsToTheLastMainField) {
  StartQuietly();
  ActivateGadget(GadWT);
  RefreshMainWindow(0);
  EXPECT_EQ(WindowPlaces.Mpag, GadWT);
  ActivateGadget(-1);
  RefreshMainWindow(0);
  EXPECT_EQ(FocusedGadget(MainWindow), GadWT);
}

}  // namespace
