// Numbers that must not move with a restart: a condition or a setup value typed in
// another unit than the one it is kept in, or derived by the program, is taken as its
// file will hold it. The program is started on a fresh home, one value is entered as
// the user enters it, the program quits (saving the setup) and starts again on the same
// home: every number of the solution, every stored value and every number field is the
// same, and tolv-solve run on that home prints the solution the user looked at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/event_loop.h"
#include "app/services.h"
#include "app/main_window.h"
#include "app/startup.h"
#include "data/setup_file.h"
#include "engine/accessors.h"
#include "engine/derived_tables.h"
#include "engine/reticle_config.h"
#include "engine/state.h"
#include "engine/trajectory.h"
#include "platform/base/text.h"
#include "platform/qt/gui.h"
#include "platform/qt/gui_testing.h"
#include "shell_test_home.h"
#include "solve_run.h"
#include "tools/bc_calculator/gui/bc_calculator_window.h"
#include "app/preferences_window.h"
#include "tools/environment/environment_texts.h"
#include "tools/environment/gui/environment_window.h"

namespace {

// What the window shows of one solution, and the values it was solved with.
struct Shown {
  float labelDiameter = 0;  // the scope-cap label's, kept with the reticle
  TrajectoryResults traj;
  DerivedTables derived;
  SetupState setup;
  Conditions cond;
  std::vector<std::string> rows, derivedLines;  // as tolv-solve prints them
  std::vector<std::string> texts;               // the number fields and the air box
};

// The number fields of the input panel and the display panels, and the air box.
const int kShownTexts[] = {GadMV,         GadBC,         GadZR,         GadSH,         GadTR,
                           GadKE,         GadDots,       GadCalMag,     GadSetMag,     GadWT,
                           GadCAL,        GadClick,      GadIZ,         GadWS,         GadWA,
                           GadSB,         GadMVVPlots,   GadBCVarPlots, GadBCVarTables, GadTargetSize,
                           GadCg,         GadCgAngle,    GadPitch,      GadInclineTables, GadWindStart,
                           GadWindLength, GadTapeDia,    GadTapeHeight, LabTemperature, LabPressure,
                           LabHumidity,   GadMVVTables};

std::unique_ptr<Shown> TakeShown() {
  auto s = std::make_unique<Shown>();
  s->labelDiameter = Reticle.SCD;
  s->traj = Traj;
  s->derived = Derived;
  s->setup = ::Setup;
  s->cond = Cond;
  s->rows = SolutionRows();
  s->derivedLines = SolutionDerivedLines();
  for (int g : kShownTexts) s->texts.push_back(GetGadgetText(g));
  return s;
}

template <typename T>
bool SameBits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

void ExpectSame(const Shown& before, const Shown& after) {
  const TrajectoryResults& b = before.traj;
  const TrajectoryResults& a = after.traj;
  ASSERT_EQ(b.MaxValidRange, a.MaxValidRange);
  const size_t yards = static_cast<size_t>(b.MaxValidRange + 1) * sizeof(float);
  const struct {
    const char* name;
    const float* was;
    const float* is;
  } arrays[] = {{"PoI", b.TrajPoI, a.TrajPoI},
                {"velocity", b.TrajVelocity, a.TrajVelocity},
                {"time", b.TrajTime, a.TrajTime},
                {"wind drift", b.TrajWindDrift, a.TrajWindDrift},
                {"zone drift", b.TrajPartialDrift, a.TrajPartialDrift},
                {"spin drift", b.TrajSpinDrift, a.TrajSpinDrift},
                {"height", b.TrajHeight, a.TrajHeight}};
  for (const auto& array : arrays) EXPECT_EQ(std::memcmp(array.was, array.is, yards), 0) << array.name;
  EXPECT_TRUE(SameBits(b.MaxZeroRange, a.MaxZeroRange));
  EXPECT_TRUE(SameBits(before.derived.PbrTable, after.derived.PbrTable));
  EXPECT_TRUE(SameBits(before.derived.StringingTable, after.derived.StringingTable));
  EXPECT_TRUE(SameBits(before.derived.RangeEnvelope, after.derived.RangeEnvelope));
  for (float SetupState::*f :
       {&SetupState::MV, &SetupState::ZR, &SetupState::SH, &SetupState::BC, &SetupState::SB, &SetupState::MAG,
        &SetupState::SMAG, &SetupState::CMAG, &SetupState::CPMOA, &SetupState::DOTS, &SetupState::MOAT,
        &SetupState::TR, &SetupState::WT, &SetupState::CAL, &SetupState::IZ, &SetupState::PITCH,
        &SetupState::CGANGLE, &SetupState::Cg, &SetupState::ST_DIA})
    EXPECT_TRUE(SameBits(before.setup.*f, after.setup.*f)) << before.setup.*f << " then " << after.setup.*f;
  for (float Conditions::*f : {&Conditions::MVV, &Conditions::WS, &Conditions::TMP, &Conditions::PRES,
                               &Conditions::MSLP, &Conditions::ALT, &Conditions::HUMID, &Conditions::TargetSize,
                               &Conditions::STARTW, &Conditions::LENW, &Conditions::BCVAR, &Conditions::INCLINE})
    EXPECT_TRUE(SameBits(before.cond.*f, after.cond.*f)) << before.cond.*f << " then " << after.cond.*f;
  EXPECT_TRUE(SameBits(before.labelDiameter, after.labelDiameter))
      << before.labelDiameter << " then " << after.labelDiameter;
  EXPECT_EQ(before.texts, after.texts);
  EXPECT_EQ(before.rows, after.rows);
}

// ---- entering a value as the user does ----------------------------------------

// A main-window field typed in entry `unit` of its selector and committed with Return.
std::function<void(ProgramTest&)> Typed(int field, int selector, int unit, const std::string& text) {
  return [=](ProgramTest& t) {
    if (selector >= 0) {
      SetGadgetState(selector, unit);
      RefreshMainWindow(0);
    }
    t.TypeAndCommit(field, text);
  };
}

// One entry after the other.
std::function<void(ProgramTest&)> Then(std::function<void(ProgramTest&)> first,
                                       std::function<void(ProgramTest&)> second) {
  return [first, second](ProgramTest& t) {
    first(t);
    second(t);
  };
}

// The Environment window opened, the values typed in the units chosen, then Accept.
struct EnvEntry {
  int unitSelector;  // -1: the unit as it is
  int unit;
  int field;
  const char* text;
};

// densityShown, when given, receives the density line the window showed before Accept.
void RunEnvironmentWindow(const std::vector<EnvEntry>& entries, std::string* densityShown = nullptr) {
  bool closed = false;
  const auto pass = [&closed] {
    while (!closed && QueuedEventCount() > 0) closed = HandleEnvironmentEvent(WaitForEvent(0));
  };
  OpenEnvironmentWindow();
  for (const EnvEntry& e : entries) {
    if (e.unitSelector >= 0) {
      SimulateComboChoice(e.unitSelector, e.unit);
      pass();
    }
    ActivateGadget(e.field);
    SetGadgetText(e.field, "");
    SimulateTyping(e.field, e.text);
    SimulateKey(EnvironmentWindow, KeyReturn);
    pass();
  }
  if (densityShown != nullptr) *densityShown = GetGadgetText(GadEnvDensityLine);
  SimulateClick(GadEnvAccept, LeftClick);
  pass();
  ASSERT_TRUE(closed);
  CloseEnvironmentWindow();
}

std::function<void(ProgramTest&)> InEnvironment(std::vector<EnvEntry> entries) {
  return [entries](ProgramTest&) { RunEnvironmentWindow(entries); };
}

// The BC Calculator solving the BC from a velocity at the target range, then Accept.
void SolveBcFromVelocity(ProgramTest&) {
  const std::string velocity = FormatReal(VelocityAt(::Setup.TR) - 17.0f, 1);
  OpenBcCalculator();
  TypeIntoField(BcVelocityField, velocity);
  SimulateKey(BcWindow, KeyReturn);
  SimulateClick(BcAcceptButton, LeftClick);
  RunBcCalculatorLoop();
}

// Another drag law from its selector: the program converts the BC.
void ChooseDragLaw(ProgramTest& t) {
  SimulateComboChoice(SelDragLaw, 1);
  t.RunQueuedPasses();
}

struct Entry {
  const char* what;
  const char* setup;
  std::function<void(ProgramTest&)> enter;
};

// Each case starts the program on a fresh home (a test of its own, a row of a table).
class RestartNumbersTest : public ProgramTest {};

// A row of a table of cases as a test of its own, named after what it enters.
template <typename Row>
class EachRow : public RestartNumbersTest, public testing::WithParamInterface<Row> {};

template <typename Row>
std::string RowName(const testing::TestParamInfo<Row>& info) {
  std::string name = info.param.what;
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

const Entry Entries[] = {
    {"sea-level pressure 29.92 and elevation 1000 ft", "17 HMR.dat",
     InEnvironment({{-1, 0, GadSeaLevelPressure, "29.92"}, {GadUnitALT, 0, GadAltitude, "1000"}})},
    {"station pressure in mBar", "17 HMR.dat", InEnvironment({{GadUnitPRES, 2, GadStationPressure, "990"}})},
    {"station pressure in mmHg", "17 HMR.dat", InEnvironment({{GadUnitPRES, 1, GadStationPressure, "742"}})},
    {"sea-level pressure in mBar at 750 m", "17 HMR.dat",
     InEnvironment({{GadUnitALT, 1, GadAltitude, "750"}, {GadUnitMSLP, 2, GadSeaLevelPressure, "1009"}})},
    {"temperature in F", "17 HMR.dat", InEnvironment({{GadUnitTMP, 1, GadTemperature, "50.3"}})},
    {"temperature in K", "17 HMR.dat", InEnvironment({{GadUnitTMP, 2, GadTemperature, "290.57"}})},
    {"temperature in R", "17 HMR.dat", InEnvironment({{GadUnitTMP, 3, GadTemperature, "521"}})},
    {"humidity to two decimals", "17 HMR.dat", InEnvironment({{-1, 0, GadHumidity, "55.55"}})},
    // a sea-level pressure or an elevation that would take the station pressure beyond its
    // field is taken only as far as the pressure's limit
    {"elevation 10000 ft, then sea-level pressure 20", "177 Airgun.dat",
     InEnvironment({{GadUnitALT, 0, GadAltitude, "10000"}, {GadUnitMSLP, 0, GadSeaLevelPressure, "20.00"}})},
    {"sea-level pressure 35, then elevation -200 ft", "177 Airgun.dat",
     InEnvironment({{GadUnitMSLP, 0, GadSeaLevelPressure, "35.00"}, {GadUnitALT, 0, GadAltitude, "-200"}})},
    {"muzzle velocity in m/s", "22 LR HV.dat", Typed(GadMV, SelMV, 1, "383")},
    {"muzzle velocity in Mach", "22 LR HV.dat", Typed(GadMV, SelMV, 2, "1.13")},
    {"muzzle energy in joule", "177 Airgun.dat", Typed(GadKE, SelKE, 1, "15.5")},
    {"zero range in metres", "22 LR HV.dat", Typed(GadZR, SelZR, 2, "47")},
    {"zero range in feet", "22 LR HV.dat", Typed(GadZR, SelZR, 0, "151")},
    {"sight height in cm", "22 LR HV.dat", Typed(GadSH, SelSH, 1, "4.3")},
    {"sight height in mm", "22 LR HV.dat", Typed(GadSH, SelSH, 2, "41")},
    {"target range in metres", "22 LR HV.dat", Typed(GadTR, SelTR, 2, "95")},
    {"weight in grams", "22 LR HV.dat", Typed(GadWT, SelWT, 1, "3.1")},
    {"calibre in mm", "22 LR HV.dat", Typed(GadCAL, SelCAL, 1, "5.7")},
    {"impact zone in cm", "22 LR HV.dat", Typed(GadIZ, SelIZ, 1, "3.3")},
    // a magnification beyond its field is held at its limit, the dots follow
    {"dots at the target beyond the magnification", "177 Airgun.dat", Typed(GadDots, -1, 0, "50.0")},
    {"sight base in cm", "22 LR HV.dat", Typed(GadSB, SelSB, 1, "31.7")},
    {"clicks per mil", "22 LR HV.dat", Typed(GadClick, SelClick, 2, "10")},
    {"mil per click", "22 LR HV.dat", Typed(GadClick, SelClick, 3, "0.1")},
    {"MoA per click", "22 LR HV.dat", Typed(GadClick, SelClick, 1, "0.3")},
    {"wind in km/h", "17 HMR.dat", Typed(GadWS, SelWS, 2, "13")},
    {"wind in m/s", "17 HMR.dat", Typed(GadWS, SelWS, 3, "3.7")},
    {"wind in knots", "17 HMR.dat", Typed(GadWS, SelWS, 4, "7.3")},
    {"wind in ft/s", "17 HMR.dat", Typed(GadWS, SelWS, 1, "11.3")},
    {"velocity spread in m/s", "22 LR HV.dat", Typed(GadMVVPlots, SelMVVPlots, 1, "4.1")},
    {"velocity spread in m/s on the Tables panel", "22 LR HV.dat",
     Typed(GadMVVTables, SelMVVTables, 1, "4.1")},
    {"BC spread to five decimals", "22 LR HV.dat", Typed(GadBCVarTables, -1, 0, "0.01234")},
    // spreads at their limits, then cut down by a lower energy or BC to 5 % of 1200.6
    // ft/s and a quarter of 0.1501, which the preferences' decimals round down
    {"velocity spread cut by a lower energy", "22 LR HV.dat",
     Then(Typed(GadMVVPlots, SelMVVPlots, 0, "99"), Typed(GadKE, SelKE, 0, "160"))},
    {"BC spread cut by a lower BC", "22 LR HV.dat",
     Then(Typed(GadBCVarPlots, -1, 0, "0.05"), Typed(GadBC, -1, 0, "0.1501"))},
    {"twist pitch in cm", "22 LR HV.dat", Typed(GadPitch, SelPitch, 1, "40.3")},
    {"Cg to five decimals", "22 LR HV.dat", Typed(GadCg, -1, 0, "-0.12345")},
    {"target size in cm", "22 LR HV.dat", Typed(GadTargetSize, SelTargetSize, 4, "9.3")},
    {"wind zone in metres", "17 HMR.dat", Typed(GadWindStart, SelTR, 2, "37")},
    {"incline to two decimals", "22 LR HV.dat", Typed(GadInclineTables, -1, 0, "12.34")},
    {"turret diameter in mm", "22 LR HV.dat", Typed(GadTapeDia, SelTapeUnit, 2, "33")},
    {"scope-cap label diameter in mm", "22 LR HV.dat", Typed(GadScopeCapDia, SelScopeCapDia, 2, "51")},
    {"BC from the BC Calculator", "22 LR HV.dat", SolveBcFromVelocity},
    {"BC converted for another drag law", "22 LR HV.dat", ChooseDragLaw},
};

void PrintTo(const Entry& e, std::ostream* out) { *out << e.what; }

using EveryValueEntered = EachRow<Entry>;

TEST_P(EveryValueEntered, InAnyUnitGivesTheSameNumbersAfterARestart) {
  const Entry& e = GetParam();
  WriteQuietPreferences(true);  // a quit saves the setup without asking
  ::Setup.setupFileName = e.setup;
  ASSERT_TRUE(SavePreferences());
  ASSERT_TRUE(StartUp(0, nullptr));
  ASSERT_EQ(::Setup.setupFileName, e.setup);
  e.enter(*this);
  RunQueuedPasses();
  const auto before = TakeShown();

  Restart();
  const auto after = TakeShown();
  ExpectSame(*before, *after);

  const SolveRun run = RunSolve(home, "'" + ::Setup.setupFileName + "'");
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(run.rows, before->rows);
  EXPECT_EQ(run.derived, before->derivedLines);
  for (const RecordedMessage& m : Messages) ADD_FAILURE() << m.title << ": " << m.text;
  Messages.clear();
}

INSTANTIATE_TEST_SUITE_P(RestartNumbersTest, EveryValueEntered, testing::ValuesIn(Entries), RowName<Entry>);

// ---- a value typed to the decimals its field shows ------------------------------

// BarrelLength: the input panel's sight-base field, switched to the barrel length first.
enum class TypedIn { InputPanel, BarrelLength, Preferences, Environment };

struct TypedCase {
  const char* what;
  TypedIn window;
  int field;
  int selector;
  int unit;
  const char* text;  // to the decimals the field shows in that unit
};

// The minimum print size typed in the Preferences window: the unit first (choosing it
// writes the field anew, as it does for the user), then the size, then Accept.
void TypePrintSize(const TypedCase& c) {
  OpenPreferencesWindow();
  SimulateComboChoice(PrefPrintSizeUnit, c.unit);
  SimulateClick(PrefAccept, LeftClick);
  RunPreferencesLoop();
  OpenPreferencesWindow();
  TypeIntoField(PrefPrintSize, c.text);
  SimulateKey(PreferencesWindow, KeyReturn);
  SimulateClick(PrefAccept, LeftClick);
  RunPreferencesLoop();
}

// The field's text now; a tool window is opened to read it and left by its Cancel or
// Reject, which changes nothing.
std::string FieldTextNow(const TypedCase& c) {
  std::string text;
  if (c.window == TypedIn::InputPanel || c.window == TypedIn::BarrelLength) return GetGadgetText(c.field);
  if (c.window == TypedIn::Preferences) {
    OpenPreferencesWindow();
    text = GetGadgetText(c.field);
    SimulateClick(PrefCancel, LeftClick);
    RunPreferencesLoop();
    return text;
  }
  OpenEnvironmentWindow();
  text = GetGadgetText(c.field);
  SimulateClick(GadEnvReject, LeftClick);
  bool closed = false;
  while (!closed && QueuedEventCount() > 0) closed = HandleEnvironmentEvent(WaitForEvent(0));
  EXPECT_TRUE(closed);
  CloseEnvironmentWindow();
  return text;
}

// The density line for the air now, as the window's label shows it (a line break).
std::string DensityLineNow() {
  std::string text = EnvironmentDensityText(DisplayOptions.ShowMetric);
  text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
  return text;
}

// A value typed to the decimals its field shows, in any unit of its selector, is the
// value used: the field shows it as typed once it is taken and after a restart, and the
// Environment window's density line before Accept is the density the program then uses.
using W = TypedIn;
const TypedCase TypedCases[] = {
    {"target size in metres", W::InputPanel, GadTargetSize, SelTargetSize, 0, "0.045"},
    {"target size in yards", W::InputPanel, GadTargetSize, SelTargetSize, 1, "0.049"},
    {"target size in feet", W::InputPanel, GadTargetSize, SelTargetSize, 2, "0.29"},
    {"target size in inches", W::InputPanel, GadTargetSize, SelTargetSize, 3, "1.75"},
    {"target size in cm", W::InputPanel, GadTargetSize, SelTargetSize, 4, "4.4"},
    {"target size in mm", W::InputPanel, GadTargetSize, SelTargetSize, 5, "45"},
    {"zero range in feet", W::InputPanel, GadZR, SelZR, 0, "100.1"},
    {"zero range in feet, a far zero", W::InputPanel, GadZR, SelZR, 0, "130.3"},
    {"zero range in metres", W::InputPanel, GadZR, SelZR, 2, "29.3"},
    {"target range in feet", W::InputPanel, GadTR, SelTR, 0, "100.1"},
    {"target range in yards", W::InputPanel, GadTR, SelTR, 1, "77.7"},
    {"target range in metres", W::InputPanel, GadTR, SelTR, 2, "63.4"},
    {"wind zone start in feet", W::InputPanel, GadWindStart, SelTR, 0, "100.1"},
    {"wind zone start in yards", W::InputPanel, GadWindStart, SelTR, 1, "12.3"},
    {"wind zone start in metres", W::InputPanel, GadWindStart, SelTR, 2, "11.2"},
    {"wind zone length in feet", W::InputPanel, GadWindLength, SelTR, 0, "62.6"},
    {"wind zone length in yards", W::InputPanel, GadWindLength, SelTR, 1, "20.9"},
    {"wind zone length in metres", W::InputPanel, GadWindLength, SelTR, 2, "19.1"},
    {"sight base in inches", W::InputPanel, GadSB, SelSB, 0, "3.7"},
    {"sight base in cm", W::InputPanel, GadSB, SelSB, 1, "12.8"},
    {"sight base in mm", W::InputPanel, GadSB, SelSB, 2, "128"},
    {"barrel length in inches", W::BarrelLength, GadSB, SelSB, 0, "18.6"},
    {"barrel length in cm", W::BarrelLength, GadSB, SelSB, 1, "45.8"},
    {"barrel length in mm", W::BarrelLength, GadSB, SelSB, 2, "458"},
    {"twist in inches", W::InputPanel, GadPitch, SelPitch, 0, "18.5"},
    {"twist in cm", W::InputPanel, GadPitch, SelPitch, 1, "12.8"},
    {"twist in mm", W::InputPanel, GadPitch, SelPitch, 2, "128"},
    {"calibre in inches", W::InputPanel, GadCAL, SelCAL, 0, "0.218"},
    {"calibre in mm", W::InputPanel, GadCAL, SelCAL, 1, "15.25"},
    {"click size in c/MoA", W::InputPanel, GadClick, SelClick, 0, "3.1234"},
    {"click size in MoA/c", W::InputPanel, GadClick, SelClick, 1, "1.0071"},
    {"click size in c/Mil", W::InputPanel, GadClick, SelClick, 2, "13.7511"},
    {"click size in Mil/c", W::InputPanel, GadClick, SelClick, 3, "0.5455"},
    {"print size in inches", W::Preferences, PrefPrintSize, PrefPrintSizeUnit, 0, "4.25"},
    {"print size in cm", W::Preferences, PrefPrintSize, PrefPrintSizeUnit, 1, "11.1"},
    {"print size in mm", W::Preferences, PrefPrintSize, PrefPrintSizeUnit, 2, "111"},
    {"temperature in C", W::Environment, GadTemperature, GadUnitTMP, 0, "15.3"},
    {"temperature in F", W::Environment, GadTemperature, GadUnitTMP, 1, "60.0"},
    {"temperature in K", W::Environment, GadTemperature, GadUnitTMP, 2, "287.4"},
    {"temperature in R", W::Environment, GadTemperature, GadUnitTMP, 3, "520.0"},
    {"station pressure in inHg", W::Environment, GadStationPressure, GadUnitPRES, 0, "29.87"},
    {"station pressure in mmHg", W::Environment, GadStationPressure, GadUnitPRES, 1, "745.3"},
    {"station pressure in mBar", W::Environment, GadStationPressure, GadUnitPRES, 2, "987.6"},
    {"sea-level pressure in inHg", W::Environment, GadSeaLevelPressure, GadUnitMSLP, 0, "30.12"},
    {"sea-level pressure in mmHg", W::Environment, GadSeaLevelPressure, GadUnitMSLP, 1, "755.8"},
    {"sea-level pressure in mBar", W::Environment, GadSeaLevelPressure, GadUnitMSLP, 2, "1009.4"},
};

void PrintTo(const TypedCase& c, std::ostream* out) { *out << c.what; }

using AValueTypedToItsFieldsDecimals = EachRow<TypedCase>;

TEST_P(AValueTypedToItsFieldsDecimals, ComesBackAsTyped) {
  const TypedCase& c = GetParam();
  WriteQuietPreferences(true);
  ASSERT_TRUE(StartUp(0, nullptr));
  std::string density;
  if (c.window == W::BarrelLength) {
    SimulateClick(ImgSightBaseSwitch, LeftClick);
    RunQueuedPasses();
  }
  if (c.window == W::InputPanel || c.window == W::BarrelLength) Typed(c.field, c.selector, c.unit, c.text)(*this);
  if (c.window == W::Preferences) TypePrintSize(c);
  if (c.window == W::Environment) RunEnvironmentWindow({{c.selector, c.unit, c.field, c.text}}, &density);
  RunQueuedPasses();
  EXPECT_EQ(FieldTextNow(c), c.text) << "once taken";
  if (c.window == W::Environment) {
    EXPECT_EQ(DensityLineNow(), density);
  }

  Restart();
  EXPECT_EQ(FieldTextNow(c), c.text) << "after a restart";
  if (c.window == W::Environment) {
    EXPECT_EQ(DensityLineNow(), density);
  }
  for (const RecordedMessage& m : Messages) ADD_FAILURE() << m.title << ": " << m.text;
  Messages.clear();
}

INSTANTIATE_TEST_SUITE_P(RestartNumbersTest, AValueTypedToItsFieldsDecimals, testing::ValuesIn(TypedCases),
                         RowName<TypedCase>);

// A digit typed beyond what the field shows is not taken: the field shows the value it
// held, the setup is not changed (no " *") and the holdover stays where it was.
struct BeyondCase {
  const char* what;
  int field;
  int selector;
  int unit;
  const char* text;
  const char* shown;
};

const BeyondCase BeyondCases[] = {
    {"target range in yards", GadTR, SelTR, 1, "50.04", "50.0"},
    {"sight base in inches", GadSB, SelSB, 0, "15.04", "15.0"},
    {"calibre in inches", GadCAL, SelCAL, 0, "0.1771", "0.177"},
    {"click size in c/MoA", GadClick, SelClick, 0, "4.00001", "4.0000"},
};

void PrintTo(const BeyondCase& c, std::ostream* out) { *out << c.what; }

using ADigitBeyondWhatTheFieldShows = EachRow<BeyondCase>;

TEST_P(ADigitBeyondWhatTheFieldShows, ChangesNothing) {
  const BeyondCase& c = GetParam();
  WriteQuietPreferences(true);
  ASSERT_TRUE(StartUp(0, nullptr));
  SetGadgetState(c.selector, c.unit);
  RefreshMainWindow(0);
  ASSERT_EQ(GetGadgetText(c.field), c.shown);
  ASSERT_FALSE(SetupChanged());
  const auto before = TakeShown();
  TypeAndCommit(c.field, c.text);
  RunQueuedPasses();
  EXPECT_EQ(GetGadgetText(c.field), c.shown);
  EXPECT_FALSE(SetupChanged());
  ExpectSame(*before, *TakeShown());
  for (const RecordedMessage& m : Messages) ADD_FAILURE() << m.title << ": " << m.text;
  Messages.clear();
}

INSTANTIATE_TEST_SUITE_P(RestartNumbersTest, ADigitBeyondWhatTheFieldShows, testing::ValuesIn(BeyondCases),
                         RowName<BeyondCase>);

}  // namespace
