// Every tool window keeps the main window's field rule: a field that still holds the text
// the window put there holds no typed change and is not read, however it is left (Tab,
// Shift+Tab, Return, a click into another field or elsewhere, Accept). Each window is
// opened on values that its fields show rounded, or that reading the shown text back
// would change; each field is left each way and the window closed by Accept: the
// values, the setup, the fields and the title are as the opening left them, and no
// message is shown. And a field keeps what it shows: a value typed with a digit beyond
// the decimals its field shows in the unit typed is kept as the field shows it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/preferences_window.h"
#include "app/services.h"
#include "data/preferences.h"
#include "data/projectile_db.h"
#include "engine/atmosphere.h"
#include "panels/graphics/range_card/gui/reverse_columns_window.h"
#include "panels/graphics/range_card/range_card.h"
#include "platform/base/text.h"
#include "tests/data/settle_at_once.h"
#include "tests/app/program_outcome.h"
#include "tools/bc_calculator/bc_calculator.h"
#include "tools/bc_calculator/gui/bc_calculator_window.h"
#include "tools/environment/gui/environment_window.h"
#include "tools/projectile_select/gui/select_projectile_window.h"

namespace {

constexpr int NoSelector = -1;  // a number field without a unit selector
constexpr int NoNumber = -2;    // a text field

struct ToolWindow {
  const char* name;
  int window;
  std::vector<int> fields;
  int elsewhere;  // a gadget outside the fields, for a click that lands on no field
  std::function<void()> open;  // the values, then the window opened
  std::function<void()> acceptAndRun;  // Accept (or Close) queued, then the window's loop to its close
  std::vector<int> selectors;  // per field: its unit selector, NoSelector or NoNumber
  std::function<void()> showAgain;  // the window writes its fields anew, in the units now chosen
  std::vector<const char*> typed;  // per field: a value to type; none: the shown one a last digit up
};

// Values the fields show rounded: the stored values differ from what their texts read.
void OpenBcCalculatorOnItsValues() {
  BcCalc = DefaultBcCalc;
  DisplayOptions.ShowConfidence = 1;  // the chronograph field takes the focus
  // far enough for the point-of-impact method, whose field is disabled below 1.25 x far zero
  ::Setup.TR = Traj.FarZeroRange * 1.5f;
  RefreshMainWindow(1);
  OpenBcCalculator();
}

void OpenEnvironmentOnItsValues() {
  Units.StatePRES = 2;  // mBar
  Units.StateMSLP = 1;  // mmHg
  Units.StateALT = 1;   // metre
  Cond.MSLP = 29.92f;
  Cond.ALT = 1000.0f;
  Cond.PRES = AsStored(&Cond.PRES, StationPressure(29.92f, 1000.0f));  // as every close keeps it
  Cond.TMP = 12.34f;
  Cond.HUMID = 55.5f;
  RefreshMainWindow(1);
  OpenEnvironmentWindow();
}

// The database with `line` as the only record of group 2, shown on opening.
void OpenSelectProjectileOnOneRecord(const std::string& line) {
  std::string file;
  ASSERT_TRUE(ReadFileBytes(ProjectileDbPath(), file));
  std::string kept;
  size_t from = 0;
  while (from < file.size()) {
    const size_t end = file.find('\n', from);
    const std::string l = file.substr(from, end == std::string::npos ? std::string::npos : end - from + 1);
    if (l.rfind("2\t", 0) != 0) kept += l;
    from = end == std::string::npos ? file.size() : end + 1;
  }
  ASSERT_TRUE(WriteFileBytes(ProjectileDbPath(), kept + line));
  LetTheWrittenFileSettle();
  OpenSelectProjectileWindow(2);
  ASSERT_EQ(GetGadgetText(SpName), "Odd Pellet");
}

// A record whose group does not fit its calibre (group 2 takes 0.191 to 0.210 in).
void OpenSelectProjectileOnAnOddRecord() {
  OpenSelectProjectileOnOneRecord("2\tOdd Pellet\t0.177\t8.44\t0.0195\tGA2\n");
}

void OpenPreferencesInMillimetres() {
  Units.StatePRINTSIZE = 2;  // 4.0 in shows as 102 mm
  DisplayOptions.PRINTSIZE = 4.0f;
  OpenPreferencesWindow();
}

void OpenReverseColumnsOnAStartBeyond100() {
  PanelState.RC_START = 150;  // as a preferences file may hold it: the field takes 0 to 100
  OpenRangeCardColumnsWindow();
}

std::vector<ToolWindow> ToolWindows() {
  return {
      {"BC Calculator",
       BcWindow,
       {BcPoIField, BcVelocityField, BcDropField, BcTimeField, BcChronographField},
       BcValueCatcher,
       OpenBcCalculatorOnItsValues,
       [] {
         SimulateClick(BcAcceptButton, LeftClick);
         RunBcCalculatorLoop();
       },
       {BcPoIUnit, BcVelocityUnit, BcDropUnit, BcTimeUnit, NoSelector},
       RefreshBcCalculator,
       {}},
      {"Environment",
       EnvironmentWindow,
       {GadTemperature, GadStationPressure, GadSeaLevelPressure, GadAltitude, GadHumidity},
       GadEnvDensityClick,
       OpenEnvironmentOnItsValues,
       [] {
         SimulateClick(GadEnvAccept, LeftClick);
         RunEnvironmentLoop();
       },
       {GadUnitTMP, GadUnitPRES, GadUnitMSLP, GadUnitALT, NoSelector},
       RefreshEnvironmentDialog,
       {}},
      {"Select Projectile",
       SelectProjectileWindow,
       {SpCalibre, SpName, SpWeight, SpBC},
       SpLabWeight,
       OpenSelectProjectileOnAnOddRecord,
       [] {
         // Close, which keeps the setup: Accept would make the odd record the setup's
         SimulateClick(SpClose, LeftClick);
         RunSelectProjectileLoop();
       },
       {NoSelector, NoNumber, NoSelector, NoSelector},
       [] {},
       {"0.200", nullptr, nullptr, nullptr}},  // a calibre the group takes
      {"Preferences",
       PreferencesWindow,
       {PrefPrintSize},
       PrefPrintSizeLabel,
       OpenPreferencesInMillimetres,
       [] {
         SimulateClick(PrefAccept, LeftClick);
         RunPreferencesLoop();
       },
       {PrefPrintSizeUnit},
       SyncPreferencesControls,
       {}},
      {"Reverse Panel Columns",
       ReverseColumnsWindow,
       {ReverseColumnsStart},
       ReverseColumnsList,
       OpenReverseColumnsOnAStartBeyond100,
       [] {
         SimulateClick(ReverseColumnsAccept, LeftClick);
         RunRangeCardColumnsLoop();
       },
       {NoSelector},
       [] {},
       {"12"}},  // a start the field takes
  };
}

// What a tool window's fields reach: the main window's outcome and, bit for bit, the
// values and the projectile records.
struct ToolOutcome {
  Outcome program;
  std::vector<float> values;
  std::vector<std::string> records;
};

std::vector<std::string> RecordTexts() {
  std::vector<std::string> records;
  for (int64_t r = 0; r < ProjectileDb.DbCount; ++r) {
    const float numbers[] = {ProjectileDb.DbCalibre[r], ProjectileDb.DbWeight[r], ProjectileDb.DbBC[r]};
    std::string bits(reinterpret_cast<const char*>(numbers), sizeof numbers);
    records.push_back(ProjectileDb.DbName[r] + "|" + std::to_string(ProjectileDb.DbGroup[r]) + "|" +
                      std::to_string(ProjectileDb.DbDragLaw[r]) + "|" + bits);
  }
  return records;
}

ToolOutcome TakeToolOutcome(const ToolWindow& w) {
  ToolOutcome o;
  o.program = TakeOutcome(w.window, w.fields);
  o.program.focus = -1;  // where the focus ends depends on the key
  const BcCalcState& bc = BcCalc;
  o.values = {::Setup.CAL, Cond.TMP,     Cond.PRES,      Cond.MSLP,       Cond.ALT,
              Cond.HUMID,  Cond.TOL,     bc.BcPoI,       bc.BcVelocity,   bc.BcDrop,
              bc.BcTime,   bc.BcCalculated, DisplayOptions.PRINTSIZE, static_cast<float>(PanelState.RC_START)};
  o.records = RecordTexts();
  return o;
}

void ExpectSameToolOutcome(const ToolOutcome& opened, const ToolOutcome& closed) {
  ExpectSameOutcome(opened.program, closed.program, "on opening", "after the field was left and Accept");
  ASSERT_EQ(opened.values.size(), closed.values.size());
  for (size_t i = 0; i < opened.values.size(); ++i) {
    EXPECT_EQ(std::memcmp(&opened.values[i], &closed.values[i], sizeof(float)), 0)
        << "value " << i << ": " << opened.values[i] << " on opening, " << closed.values[i] << " after";
  }
  EXPECT_EQ(opened.records, closed.records);
}

struct Leaving {
  const char* way;
  std::function<void(const ToolWindow&, size_t field)> leave;
};

std::vector<Leaving> WaysOut() {
  return {
      {"Tab", [](const ToolWindow& w, size_t) { SimulateKey(w.window, KeyTab); }},
      {"Shift+Tab", [](const ToolWindow& w, size_t) { SimulateKey(w.window, KeyShift | KeyTab); }},
      {"Return", [](const ToolWindow& w, size_t) { SimulateKey(w.window, KeyReturn); }},
      {"a click into another field",
       [](const ToolWindow& w, size_t f) { SimulateClick(w.fields[(f + 1) % w.fields.size()], LeftClick); }},
      {"a click elsewhere", [](const ToolWindow& w, size_t) { SimulateClick(w.elsewhere, LeftClick); }},
      {"Accept at once", [](const ToolWindow&, size_t) {}},
  };
}

class UntypedFieldsTest : public ProgramTest {
 protected:
  // A fresh program: a fresh home folder and no user folder remembered.
  void StartAfresh() {
    std::filesystem::remove_all(home);
    std::filesystem::create_directories(home);
    AppPaths.UserPath.clear();
    StartQuietly();
  }
};

TEST_F(UntypedFieldsTest, AFieldNobodyTypedInChangesNothingInAnyWindowHoweverItIsLeft) {
  const std::vector<Leaving> ways = WaysOut();
  int left = 0;
  for (const ToolWindow& w : ToolWindows()) {
    SCOPED_TRACE(w.name);
    StartAfresh();
    for (size_t f = 0; f < w.fields.size(); ++f) {
      for (const Leaving& way : ways) {
        SCOPED_TRACE("field " + std::to_string(w.fields[f]) + ", " + way.way);
        w.open();
        if (HasFatalFailure()) return;
        ASSERT_FALSE(IsWindowHidden(w.window));
        Messages.clear();
        const ToolOutcome opened = TakeToolOutcome(w);
        ActivateGadget(w.fields[f]);
        ASSERT_EQ(FocusedGadget(w.window), w.fields[f]) << "the field takes no focus";
        way.leave(w, f);
        w.acceptAndRun();
        ASSERT_TRUE(IsWindowHidden(w.window));
        ++left;
        for (const RecordedMessage& m : Messages) ADD_FAILURE() << "message: " << m.title << ": " << m.text;
        ExpectSameToolOutcome(opened, TakeToolOutcome(w));
        FlushEvents();
      }
    }
    EndPlatform();
  }
  EXPECT_EQ(left, 16 * 6);
}

// A window's commit gets no text from a field nobody typed in: Return in the editor
// commits all of its fields, and Accept takes the record, yet a weight and a BC with more
// digits than the editor shows (8.444 as 8.44) keep them.
TEST_F(UntypedFieldsTest, AWindowGetsNoTextFromAFieldNobodyTypedIn) {
  StartAfresh();
  // with more digits than the editor shows, as another program may write them
  OpenSelectProjectileOnOneRecord("2\tOdd Pellet\t0.177\t8.444\t0.01954\tGA2\n");
  if (HasFatalFailure()) return;
  const int64_t rec = ProjectileDb.DbRowToRecord[0];
  ASSERT_EQ(GetGadgetText(SpWeight), "8.44");
  ASSERT_EQ(ProjectileDb.DbWeight[rec], 8.444f);
  const auto handleQueued = [] {
    bool closing = false;
    while (!closing && QueuedEventCount() > 0) closing = HandleSelectProjectileEvent(WaitForEvent(0));
    return closing;
  };
  ActivateGadget(SpWeight);
  SimulateKey(SelectProjectileWindow, KeyReturn);
  EXPECT_FALSE(handleQueued());
  EXPECT_EQ(ProjectileDb.DbWeight[rec], 8.444f);
  EXPECT_EQ(ProjectileDb.DbBC[rec], 0.01954f);
  SimulateClick(SpAccept, LeftClick);
  EXPECT_TRUE(handleQueued());
  // the setup takes the record's values (the save then writes the file's decimals)
  EXPECT_EQ(::Setup.WT, 8.444f);
  EXPECT_EQ(::Setup.BC, 0.01954f);
  CloseSelectProjectileWindow();
  EndPlatform();
}

// The decimals a field shows in its text ("0.12345" 5, "1.6%" 1, "56%" 0).
int ShownDecimals(const std::string& shown) {
  const size_t point = shown.find('.');
  if (point == std::string::npos) return 0;
  int decimals = 0;
  while (point + 1 + decimals < shown.size() && std::isdigit(static_cast<unsigned char>(shown[point + 1 + decimals])))
    ++decimals;
  return decimals;
}

// What the field shows, one in its last digit up: a value the field takes as typed.
std::string ShownOneDigitUp(const std::string& shown) {
  const int decimals = ShownDecimals(shown);
  return FormatReal(ParseReal(shown) + std::pow(10.0, -decimals), decimals);
}

// Everything the tool windows and the main window keep, to put back between two runs.
struct KeptState {
  SetupState setup = ::Setup;
  Conditions cond = Cond;
  UnitSelections units = Units;
  DisplayOptionsRecord display = DisplayOptions;
  PanelStateRecord panel = PanelState;
  BcCalcState bc = BcCalc;
  void PutBack() const {
    ::Setup = setup, Cond = cond, Units = units, DisplayOptions = display, PanelState = panel, BcCalc = bc;
    RefreshMainWindow(1);
  }
};

// Each number field of each window is a test of its own.
struct NumberField {
  size_t window;  // index into ToolWindows()
  size_t field;
};

std::vector<NumberField> NumberFields() {
  std::vector<NumberField> fields;
  const std::vector<ToolWindow> windows = ToolWindows();
  for (size_t w = 0; w < windows.size(); ++w) {
    for (size_t f = 0; f < windows[w].fields.size(); ++f) {
      if (windows[w].selectors[f] != NoNumber) fields.push_back({w, f});
    }
  }
  return fields;
}

class ADigitBeyondWhatAFieldShows : public UntypedFieldsTest, public testing::WithParamInterface<NumberField> {};

TEST_P(ADigitBeyondWhatAFieldShows, IsNotTakenInAnyWindowHoweverItIsLeft) {
  const std::vector<Leaving> ways = WaysOut();
  const std::vector<ToolWindow> windows = ToolWindows();
  const ToolWindow& w = windows[GetParam().window];
  const size_t f = GetParam().field;
  const int selector = w.selectors[f];
  SCOPED_TRACE(w.name);
  StartAfresh();
  const KeptState start;
  int typed = 0;
  for (int64_t u = 0; u < (selector == NoSelector ? 1 : CountGadgetItems(selector)); ++u) {
    for (const Leaving& way : ways) {
      SCOPED_TRACE("field " + std::to_string(w.fields[f]) + ", unit " + std::to_string(u) + ", " + way.way);
      // the same value typed as the field shows it, then with one digit more
      std::string text;
      ToolOutcome outcomes[2];
      for (int run = 0; run < 2; ++run) {
        start.PutBack();
        w.open();
        if (HasFatalFailure()) return;
        if (selector != NoSelector) {
          SetGadgetState(selector, u);
          w.showAgain();
        }
        if (run == 0) {
          const char* given = f < w.typed.size() ? w.typed[f] : nullptr;
          text = given != nullptr ? given : ShownOneDigitUp(GetGadgetText(w.fields[f]));
        }
        const std::string beyond = text + (ShownDecimals(text) == 0 ? ".4" : "4");
        Messages.clear();
        TypeIntoField(w.fields[f], run == 0 ? text : beyond);
        ASSERT_EQ(FocusedGadget(w.window), w.fields[f]) << "the field takes no focus";
        way.leave(w, f);
        w.acceptAndRun();
        ASSERT_TRUE(IsWindowHidden(w.window));
        for (const RecordedMessage& m : Messages) ADD_FAILURE() << "message: " << m.title << ": " << m.text;
        outcomes[run] = TakeToolOutcome(w);
        // a typed text the way out did not take (Close) stays in its field as typed
        if (HoldsTypedText(w.fields[f])) outcomes[run].program.texts.clear();
        FlushEvents();
      }
      ++typed;
      SCOPED_TRACE("typed " + text);
      ExpectSameToolOutcome(outcomes[0], outcomes[1]);
    }
  }
  EXPECT_EQ(typed, (selector == NoSelector ? 1 : CountGadgetItems(selector)) * static_cast<int>(ways.size()));
  EndPlatform();
}

INSTANTIATE_TEST_SUITE_P(UntypedFieldsTest, ADigitBeyondWhatAFieldShows, testing::ValuesIn(NumberFields()),
                         [](const testing::TestParamInfo<NumberField>& info) {
                           std::string name = ToolWindows()[info.param.window].name;
                           for (char& c : name) {
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           }
                           return name + "_field_" + std::to_string(info.param.field + 1);
                         });

// Every number field in every unit of its selector, six ways out each: the tests above
// together type (12 + 13 + 3 + 3 + 1) x 6 values.
TEST_F(UntypedFieldsTest, TheNumberFieldsOfTheWindowsTakeTheirUnits) {
  StartAfresh();
  int64_t units = 0;
  for (const ToolWindow& w : ToolWindows()) {
    for (size_t f = 0; f < w.fields.size(); ++f) {
      if (w.selectors[f] != NoNumber) units += w.selectors[f] == NoSelector ? 1 : CountGadgetItems(w.selectors[f]);
    }
  }
  EXPECT_EQ(units, 12 + 13 + 3 + 3 + 1);
  EXPECT_EQ(WaysOut().size(), 6u);
  EndPlatform();
}

// A decimal comma reads as a point in every number field of every tool window, as the
// main window reads it: each text typed with commas in the field's first unit, taken by
// Return and the window
// closed by Accept, reaches what the same text with points reaches ("29,71" as "29.71";
// a text with two commas, or a comma and a point, as "1.2.3", which reads 1.2). Each
// window (or a part of its fields) is its own suite, to keep each run short.
class DecimalCommaTest : public UntypedFieldsTest {
 protected:
  // The window's number fields first to last (by their place in its field list).
  void ExpectCommasReadAsPoints(const char* name, size_t first = 0, size_t last = 99) {
    const char* const texts[] = {"29,71", "-0,701", "3,4928", "590,4", "12,7", "1,2,3", "1,2.3"};
    StartAfresh();
    const KeptState start;
    int typed = 0;
    for (const ToolWindow& w : ToolWindows()) {
      if (std::strcmp(w.name, name) != 0) continue;
      for (size_t f = first; f < w.fields.size() && f <= last; ++f) {
        if (w.selectors[f] == NoNumber) continue;
        for (const char* comma : texts) {
          std::string point = comma;
          std::replace(point.begin(), point.end(), ',', '.');
          SCOPED_TRACE("field " + std::to_string(w.fields[f]) + ", typed " + comma);
          ToolOutcome outcomes[2];
          for (int run = 0; run < 2; ++run) {
            start.PutBack();
            w.open();
            if (HasFatalFailure()) return;
            if (w.selectors[f] != NoSelector) {  // the first unit: inHg, °C, Inch, Ft/s
              SetGadgetState(w.selectors[f], 0);
              w.showAgain();
            }
            Messages.clear();
            TypeIntoField(w.fields[f], run == 0 ? comma : point);
            SimulateKey(w.window, KeyReturn);
            w.acceptAndRun();
            ASSERT_TRUE(IsWindowHidden(w.window));
            outcomes[run] = TakeToolOutcome(w);
            // a text the window refused stays in its field as typed
            if (HoldsTypedText(w.fields[f])) outcomes[run].program.texts.clear();
            FlushEvents();
          }
          ++typed;
          ExpectSameToolOutcome(outcomes[1], outcomes[0]);
        }
      }
    }
    EndPlatform();
    EXPECT_GT(typed, 0) << name;
  }
};

class DecimalCommaInBcCalculatorMethods : public DecimalCommaTest {};
class DecimalCommaInBcCalculatorTimeAndError : public DecimalCommaTest {};
class DecimalCommaInEnvironmentAir : public DecimalCommaTest {};
class DecimalCommaInEnvironmentPlace : public DecimalCommaTest {};
class DecimalCommaInSelectProjectile : public DecimalCommaTest {};
class DecimalCommaInPreferences : public DecimalCommaTest {};
class DecimalCommaInReversePanelColumns : public DecimalCommaTest {};

// point of impact, velocity and drop; then time and the chronograph error
TEST_F(DecimalCommaInBcCalculatorMethods, EveryFieldReadsACommaAsAPoint) {
  ExpectCommasReadAsPoints("BC Calculator", 0, 2);
}
TEST_F(DecimalCommaInBcCalculatorTimeAndError, EveryFieldReadsACommaAsAPoint) {
  ExpectCommasReadAsPoints("BC Calculator", 3, 4);
}
// temperature and the two pressures; then altitude and humidity
TEST_F(DecimalCommaInEnvironmentAir, EveryFieldReadsACommaAsAPoint) { ExpectCommasReadAsPoints("Environment", 0, 2); }
TEST_F(DecimalCommaInEnvironmentPlace, EveryFieldReadsACommaAsAPoint) {
  ExpectCommasReadAsPoints("Environment", 3, 4);
}
TEST_F(DecimalCommaInSelectProjectile, EveryFieldReadsACommaAsAPoint) {
  ExpectCommasReadAsPoints("Select Projectile");
}
TEST_F(DecimalCommaInPreferences, EveryFieldReadsACommaAsAPoint) { ExpectCommasReadAsPoints("Preferences"); }
TEST_F(DecimalCommaInReversePanelColumns, EveryFieldReadsACommaAsAPoint) {
  ExpectCommasReadAsPoints("Reverse Panel Columns");
}

}  // namespace
