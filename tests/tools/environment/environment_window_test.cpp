// The Environment window driven as the user would: typing, keys, the menu and the
// buttons go through the real controls into the queue, then the window handles them.
#include "tools/environment/gui/environment_window.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "app/refresh.h"
#include "app/services.h"
#include "data/preferences.h"
#include "engine/atmosphere.h"
#include "engine/state.h"
#include "engine/units.h"
#include "platform/qt/gui.h"
#include "platform/qt/gui_testing.h"
#include "tests/app/shell_test_home.h"
#include "tools/environment/environment_texts.h"

namespace {

class EnvironmentWindowTest : public ProgramTest {
 protected:
  bool closed = false;
  // Handles what the queue holds, as the window's loop would.
  void Pass() {
    while (!closed && QueuedEventCount() > 0) closed = HandleEnvironmentEvent(WaitForEvent(0));
  }
  void Open() {
    closed = false;
    OpenEnvironmentWindow();
    ASSERT_FALSE(IsWindowHidden(EnvironmentWindow));
  }
  // Types text over the field's content, then presses key.
  void Type(int field, const std::string& text, int key = KeyReturn) {
    ActivateGadget(field);
    SetGadgetText(field, "");
    SimulateTyping(field, text);
    SimulateKey(EnvironmentWindow, key);
    Pass();
  }
  void Choose(int item) {
    PostMenuEvent(EnvironmentWindow, item);
    Pass();
  }
  // Ends the run with a button, a key or the close box; the window must close.
  void Finish(const std::function<void()>& how) {
    how();
    Pass();
    ASSERT_TRUE(closed);
    CloseEnvironmentWindow();
    EXPECT_TRUE(IsWindowHidden(EnvironmentWindow));
  }
  void Accept() { Finish([] { SimulateClick(GadEnvAccept, LeftClick); }); }
  std::string Text(int field) { return GetGadgetText(field); }
};

TEST_F(EnvironmentWindowTest, IcaoShowsTheStandardValues) {
  StartQuietly();
  Open();
  Choose(ItemEnvIcao);
  EXPECT_EQ(Text(GadTemperature), "15.0");
  EXPECT_EQ(Text(GadSeaLevelPressure), "29.92");
  EXPECT_EQ(Text(GadStationPressure), "29.92");
  EXPECT_EQ(Text(GadAltitude), "0");
  EXPECT_EQ(Text(GadHumidity), "0%");
  Accept();
  EXPECT_FLOAT_EQ(Cond.TMP, 15.0f);
  EXPECT_FLOAT_EQ(Cond.HUMID, 0.0f);
  // the input panel's environment box quotes the same texts
  EXPECT_EQ(GetGadgetText(LabTemperature), "15.0 °C");
  EXPECT_EQ(GetGadgetText(LabPressure), "29.92 InHg");
  EXPECT_EQ(GetGadgetText(LabHumidity), "0% RH");
}

// A value typed and left by Tab or the mouse is taken before a unit selector writes the
// fields anew; one typed and accepted at once is taken by Accept.
TEST_F(EnvironmentWindowTest, ATypedValueIsTakenByTabTheMouseAndAccept) {
  StartQuietly();
  for (const FieldLeaving& c : WaysOfLeavingAField(EnvironmentWindow, GadEnvStandard)) {
    SCOPED_TRACE(c.way);
    Cond.HUMID = 20.0f;
    Open();
    TypeIntoField(GadHumidity, "55");
    if (c.leave) {
      c.leave();
      SimulateComboChoice(GadUnitTMP, GetGadgetState(GadUnitTMP));
    }
    Pass();
    Accept();
    EXPECT_FLOAT_EQ(Cond.HUMID, 55.0f);
  }
}

TEST_F(EnvironmentWindowTest, AltitudeAndStationPressureFollowEachOther) {
  StartQuietly();
  Cond.MSLP = 29.92f;
  Cond.ALT = 0.0f;
  Cond.PRES = 29.92f;
  Open();
  Type(GadAltitude, "1000");
  EXPECT_EQ(Text(GadStationPressure), "28.85");
  EXPECT_EQ(Text(GadAltitude), "1000");
  EXPECT_EQ(FocusedGadget(EnvironmentWindow), GadAltitude);  // Return keeps the field
  Type(GadStationPressure, "28.85");
  EXPECT_EQ(Text(GadAltitude), "1005");
  // a metre altitude comes back as the next whole foot
  SimulateComboChoice(GadUnitALT, 1);
  Pass();
  Type(GadAltitude, "100");
  EXPECT_EQ(Cond.ALT, 329.0f);
  EXPECT_EQ(Text(GadAltitude), "100");
  Accept();
  EXPECT_EQ(Units.StateALT, 1);
}

// A typed value is kept as its field shows it in the unit typed: the linked values are
// worked out from what the fields show, not from a digit the field does not show.
TEST_F(EnvironmentWindowTest, ATypedValueIsKeptAsItsFieldShowsIt) {
  StartQuietly();
  const struct {
    int field;
    const char* typed;
    float* value;
    float kept;
    const char* altitudeShown;
  } cases[] = {
      {GadStationPressure, "29.954", &Cond.PRES, 29.95f, "0"},  // not -3 ft under 29.95 inHg at sea level
      {GadTemperature, "20.04", &Cond.TMP, 20.0f, "0"},
      {GadHumidity, "50.4", &Cond.HUMID, 50.0f, "0"},
      {GadAltitude, "0.4", &Cond.ALT, 0.0f, "0"},  // not 1 ft
      {GadSeaLevelPressure, "29.946", &Cond.MSLP, 29.95f, "0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    Cond.TMP = 15.0f;
    Cond.HUMID = 30.0f;
    Cond.MSLP = 29.95f;
    Cond.ALT = 0.0f;
    Cond.PRES = 29.95f;
    Open();
    Type(c.field, c.typed);
    EXPECT_EQ(*c.value, AsStored(c.value, c.kept));
    EXPECT_EQ(Text(GadAltitude), c.altitudeShown);
    EXPECT_EQ(Text(GadStationPressure), "29.95");
    Accept();
    EXPECT_EQ(*c.value, AsStored(c.value, c.kept));
    EXPECT_EQ(Cond.ALT, 0.0f);
  }
}

// MSLP typed at 5000 ft: the station pressure shows as the standard atmosphere gives it,
// and the program flies with the pressure the window showed.
TEST_F(EnvironmentWindowTest, ASeaLevelPressureTypedAt5000FtGivesTheStandardStationPressure) {
  StartQuietly();
  struct Case {
    const char* mslp;
    const char* pressure;  // inHg
  };
  const Case cases[] = {{"29.92", "24.89"}, {"29.91", "24.89"}, {"29.93", "24.90"},
                        {"29.90", "24.88"}, {"30.00", "24.96"}, {"29.00", "24.13"}};
  for (const Case& c : cases) {
    Open();
    Type(GadAltitude, "5000");
    Type(GadSeaLevelPressure, c.mslp);
    EXPECT_EQ(Text(GadStationPressure), c.pressure) << c.mslp;
    EXPECT_EQ(Text(GadAltitude), "5000") << c.mslp;
    Accept();
    EXPECT_EQ(PressureFieldText(Cond.PRES, 0), c.pressure) << c.mslp;
  }
}

TEST_F(EnvironmentWindowTest, TheLowestAcceptedPressureUnderTheHighestSeaLevelPressure) {
  StartQuietly();
  Cond.MSLP = 35.0f;
  Cond.ALT = 0.0f;
  Cond.PRES = 35.0f;
  Open();
  Type(GadStationPressure, "19");
  // 19 inHg would lie at 15960 ft: the pressure is taken only as far as the elevation
  // field's top allows
  EXPECT_EQ(Text(GadAltitude), "10000");
  EXPECT_EQ(Text(GadStationPressure), PressureFieldText(StationPressure(35.0f, 10000.0f), 0));
  Accept();
  EXPECT_EQ(Cond.ALT, 10000.0f);
  EXPECT_EQ(Cond.PRES, AsStored(&Cond.PRES, Cond.PRES));
}

TEST_F(EnvironmentWindowTest, RefusedValuesShowThePreviousOne) {
  StartQuietly();
  Open();
  struct Case {
    int unitSelector;
    int64_t unit;
    int field;
    const char* typed;
    const char* shown;
  };
  const Case cases[] = {
      {GadUnitTMP, 0, GadTemperature, "65", "20.0"},   {GadUnitTMP, 1, GadTemperature, "5", "5.0"},
      {GadUnitTMP, 0, GadTemperature, "abc", "-15.0"}, {GadUnitPRES, 0, GadStationPressure, "40", "29.95"},
      {GadUnitPRES, 0, GadStationPressure, "-29.9", "29.90"},
      {GadUnitMSLP, 0, GadSeaLevelPressure, "-29.9", "29.95"},
      {-1, 0, GadHumidity, "150", "100%"},             {-1, 0, GadHumidity, "-40", "40%"},
      {-1, 0, GadHumidity, "wet", "40%"},
  };
  for (const Case& c : cases) {
    if (c.unitSelector >= 0) {
      SimulateComboChoice(c.unitSelector, static_cast<int>(c.unit));
      Pass();
    }
    Type(c.field, c.typed);
    EXPECT_EQ(Text(c.field), c.shown) << c.typed;
  }
  EXPECT_FLOAT_EQ(Cond.TMP, -15.0f);
  Accept();
}

TEST_F(EnvironmentWindowTest, TabMovesThroughTheFieldsAndWraps) {
  StartQuietly();
  Open();
  Type(GadHumidity, "60", KeyTab);
  EXPECT_EQ(FocusedGadget(EnvironmentWindow), GadTemperature);
  Type(GadTemperature, "21", KeyShift | KeyTab);
  EXPECT_EQ(FocusedGadget(EnvironmentWindow), GadHumidity);
  Accept();
  EXPECT_FLOAT_EQ(Cond.HUMID, 60.0f);
  EXPECT_FLOAT_EQ(Cond.TMP, 21.0f);
}

TEST_F(EnvironmentWindowTest, AcceptWithNothingTypedChangesNothing) {
  StartQuietly();
  Cond.MSLP = 29.92f;
  Cond.ALT = 1000.0f;
  Cond.PRES = StationPressure(29.92f, 1000.0f);
  const Conditions before = Cond;
  Open();
  Accept();
  EXPECT_EQ(Cond.ALT, before.ALT);
  EXPECT_EQ(Cond.PRES, AsStored(&Cond.PRES, before.PRES));  // as the preferences hold it
  EXPECT_EQ(Cond.MSLP, before.MSLP);
  // a typed value without Return still counts
  Open();
  TypeIntoField(GadHumidity, "70");
  Accept();
  EXPECT_FLOAT_EQ(Cond.HUMID, 70.0f);
  EXPECT_EQ(Cond.ALT, before.ALT);
}

TEST_F(EnvironmentWindowTest, TabbingThroughUntouchedFieldsChangesNothing) {
  struct Case {
    const char* name;
    int64_t pressureUnit, altitudeUnit;
  };
  const Case cases[] = {{"inHg and foot", 0, 0}, {"mBar and metre", 2, 1}, {"mmHg and foot", 1, 0}};
  StartQuietly();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Units.StatePRES = c.pressureUnit;
    Units.StateMSLP = c.pressureUnit;
    Units.StateALT = c.altitudeUnit;
    Cond.MSLP = 29.92f;
    Cond.ALT = 1000.0f;
    Cond.PRES = StationPressure(29.92f, 1000.0f);
    Cond.TMP = 12.34f;
    Cond.HUMID = 55.5f;
    const Conditions before = Cond;
    Open();
    // round the five fields and back, then Return in each: the shown, rounded texts
    // are not read again
    for (int key : {KeyTab, KeyReturn}) {
      for (int field = GadTemperature; field <= GadHumidity; ++field) {
        ActivateGadget(field);
        SimulateKey(EnvironmentWindow, key);
        Pass();
      }
    }
    EXPECT_EQ(Cond.ALT, before.ALT) << c.name;
    EXPECT_EQ(Cond.PRES, before.PRES) << c.name;
    EXPECT_EQ(Cond.TMP, before.TMP) << c.name;
    EXPECT_EQ(Cond.HUMID, before.HUMID) << c.name;
    Accept();
    EXPECT_EQ(Cond.ALT, before.ALT) << c.name;
  }
  // the text the field shows typed over it again is no typed change either, as in the
  // main window (a station pressure derived to more decimals than it shows); another
  // text still counts
  Units.StatePRES = 0;
  Units.StateALT = 0;
  Cond.PRES = StationPressure(29.92f, 1000.0f);
  Open();
  ASSERT_EQ(Text(GadStationPressure), "28.85");
  ActivateGadget(GadStationPressure);  // the whole text selected
  SimulateTyping(GadStationPressure, "28.85");
  SimulateKey(EnvironmentWindow, KeyTab);
  Pass();
  EXPECT_EQ(Text(GadAltitude), "1000");
  Type(GadStationPressure, "28.850", KeyTab);
  EXPECT_EQ(Text(GadAltitude), "1005");
  Accept();
}

TEST_F(EnvironmentWindowTest, EveryWayOutButAcceptPutsTheEntryValuesBack) {
  enum Way { ByReject, ByEscape, ByCloseBox };
  for (Way way : {ByReject, ByEscape, ByCloseBox}) {
    StartQuietly();
    Cond.ALT = 1234.0f;
    Cond.MSLP = 29.95f;
    Cond.PRES = StationPressure(Cond.MSLP, Cond.ALT);
    const Conditions before = Cond;
    const int64_t recalculations = RecalculationCount;
    Open();
    Choose(ItemEnvDefaultIsCurrent);
    Choose(ItemEnvIcao);
    SimulateComboChoice(GadUnitPRES, 2);
    Pass();
    Type(GadHumidity, "80");
    Finish([way] {
      if (way == ByReject) SimulateClick(GadEnvReject, LeftClick);
      if (way == ByEscape) SimulateKey(EnvironmentWindow, KeyEscape);
      if (way == ByCloseBox) PostCloseWindowEvent(EnvironmentWindow);
    });
    EXPECT_EQ(Cond.TMP, before.TMP) << way;
    EXPECT_EQ(Cond.ALT, before.ALT) << way;
    EXPECT_EQ(Cond.MSLP, before.MSLP) << way;
    EXPECT_EQ(Cond.HUMID, before.HUMID) << way;
    EXPECT_EQ(Units.StatePRES, 0) << way;
    EXPECT_GT(RecalculationCount, recalculations) << way;  // every close recalculates
    // the defaults set meanwhile stay
    EXPECT_EQ(Cond.dALT, 1234) << way;
    // a later run takes them back
    Open();
    Choose(ItemEnvIcao);
    Choose(ItemEnvCurrentIsDefault);
    EXPECT_EQ(Text(GadAltitude), "1234");
    EXPECT_EQ(Cond.PRES, AsStored(&Cond.PRES, StationPressure(Cond.dMSLP, 1234.0f)));  // as the preferences keep it
    Accept();
    TearDown();
    SetUp();
  }
}

TEST_F(EnvironmentWindowTest, AHugeDefaultAltitudeGivesAnAnswerAtOnce) {
  StartQuietly();
  Cond.dALT = 1000000000000000;
  Open();
  Choose(ItemEnvCurrentIsDefault);
  EXPECT_EQ(Text(GadAltitude), "10000");  // the elevation field's top
  EXPECT_EQ(Text(GadStationPressure), PressureFieldText(StationPressure(Cond.MSLP, 10000.0f), 0));
  Accept();
}

TEST_F(EnvironmentWindowTest, TheDensityLineSwitchesUnitsOnAClick) {
  StartQuietly();
  Open();
  EXPECT_NE(GetGadgetText(GadEnvDensityLine).find("Lbm/ft³"), std::string::npos);
  PostGadgetEvent(EnvironmentWindow, GadEnvDensityClick, LeftClick);
  Pass();
  EXPECT_EQ(DisplayOptions.ShowMetric, 1);
  EXPECT_NE(GetGadgetText(GadEnvDensityLine).find("Kg/m³"), std::string::npos);
  SimulateClick(GadEnvStandard, LeftClick);
  Pass();
  bool popup = false;
  for (const std::string& line : ScriptedDialogLog()) popup = popup || line == "Popup|863";
  EXPECT_TRUE(popup);
  Accept();
}

}  // namespace
