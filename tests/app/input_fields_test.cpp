// The field handlers: what a typed text stores, in each unit, at and beyond the limits,
// and the focus order of Tab and Shift+Tab.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "app/input_fields.h"
#include "app/refresh.h"
#include "data/options.h"
#include "engine/atmosphere.h"
#include "engine/accessors.h"
#include "engine/derived.h"
#include "engine/number_fields.h"
#include "engine/reticle_config.h"
#include "engine/state.h"
#include "engine/trajectory.h"
#include "platform/base/text.h"
#include "shell_fixture.h"
#include "shell_test_home.h"

namespace {

using InputFieldsTest = ProgramTest;

// This is one row of the table below. The selector is set to entry, the text is typed, and the
// handler is run. The float behind store must then lie within tolerance of expected, so a
// tolerance of 0 asks for an exact match.
struct RealCase {
  const char* what;
  void (*handler)();
  int field;
  int selector;  // -1: none
  // This is the selector index set before the text is read, which chooses the unit the text is
  // taken in.
  int entry;
  const char* text;
  float* store;
  // The store is set to this value before each row, so a refused text shows as this value
  // unchanged.
  float before;
  double expected;
  double tolerance;
};

// These wrappers bind the handler's gadget argument so the handler fits the table's void()
// pointer.
void MvSpreadPlots() { ReadMvSpread(GadMVVPlots); }
void InclineTables() { ReadIncline(GadInclineTables); }

TEST_F(InputFieldsTest, RealFieldsClampRefuseAndConvert) {
  StartQuietly();
  // This is the speed of sound at the current temperature, which the Mach 1 row expects to be
  // stored.
  const double sound = SpeedOfSound(Cond.TMP);
  const RealCase cases[] = {
      {"MV sign dropped", ReadMuzzleVelocity, GadMV, SelMV, 0, "-900", &::Setup.MV, 800, 900, 0},
      {"MV below", ReadMuzzleVelocity, GadMV, SelMV, 0, "100", &::Setup.MV, 800, 250, 0},
      {"MV above", ReadMuzzleVelocity, GadMV, SelMV, 0, "5000", &::Setup.MV, 800, 4000, 0},
      {"MV m/s", ReadMuzzleVelocity, GadMV, SelMV, 1, "300", &::Setup.MV, 800, 984.252, 0.001},
      {"MV Mach", ReadMuzzleVelocity, GadMV, SelMV, 2, "1", &::Setup.MV, 800, sound, 0.01},
      {"MV no number", ReadMuzzleVelocity, GadMV, SelMV, 0, "fast", &::Setup.MV, 800, 800, 0},
      {"MV empty", ReadMuzzleVelocity, GadMV, SelMV, 0, "", &::Setup.MV, 800, 800, 0},
      {"MV decimal comma", ReadMuzzleVelocity, GadMV, SelMV, 1, "300,5", &::Setup.MV, 800, 300.5 / 0.3048, 0.001},
      {"MV NaN", ReadMuzzleVelocity, GadMV, SelMV, 0, "NaN", &::Setup.MV, 800, 800, 0},
      {"MV infinity", ReadMuzzleVelocity, GadMV, SelMV, 0, "-Infinity", &::Setup.MV, 800, 800, 0},
      {"MV overflow", ReadMuzzleVelocity, GadMV, SelMV, 0, "1e999", &::Setup.MV, 800, 800, 0},
      {"MV bad unit", ReadMuzzleVelocity, GadMV, SelMV, 7, "900", &::Setup.MV, 800, 800, 0},
      {"BC low", ReadBc, GadBC, -1, 0, "0.001", &::Setup.BC, 0.02f, 0.004f, 0},
      {"BC high", ReadBc, GadBC, -1, 0, "2", &::Setup.BC, 0.02f, 1.2f, 0},
      {"BC decimal comma", ReadBc, GadBC, -1, 0, "0,025", &::Setup.BC, 0.02f, 0.025f, 0},
      {"BC letters", ReadBc, GadBC, -1, 0, "abc", &::Setup.BC, 0.02f, 0.02f, 0},
      {"SH high", ReadSightHeight, GadSH, SelSH, 0, "10", &::Setup.SH, 1.5f, 6, 0},
      {"SH zero", ReadSightHeight, GadSH, SelSH, 0, "0", &::Setup.SH, 1.5f, 0.5f, 0},
      {"SH only a sign", ReadSightHeight, GadSH, SelSH, 0, "-", &::Setup.SH, 1.5f, 1.5f, 0},
      {"SH cm", ReadSightHeight, GadSH, SelSH, 1, "2.5", &::Setup.SH, 1.5f, 2.5 / 2.54, 1e-6},
      {"SH cm, taken at the tenth shown", ReadSightHeight, GadSH, SelSH, 1, "2.54", &::Setup.SH, 1.5f, 2.5 / 2.54,
       1e-6},
      {"CMAG zero refused", ReadCalibrationMag, GadCalMag, -1, 0, "0", &::Setup.CMAG, 10, 10, 0},
      {"CMAG 150 refused", ReadCalibrationMag, GadCalMag, -1, 0, "150", &::Setup.CMAG, 10, 10, 0},
      {"CMAG lowest", ReadCalibrationMag, GadCalMag, -1, 0, "0.1x", &::Setup.CMAG, 10, 0.1f, 0},
      {"WT 3 refused", ReadWeight, GadWT, SelWT, 0, "3", &::Setup.WT, 8.44f, 8.44f, 0},
      {"WT 70 g refused", ReadWeight, GadWT, SelWT, 1, "70", &::Setup.WT, 8.44f, 8.44f, 0},
      {"WT 1 g", ReadWeight, GadWT, SelWT, 1, "1", &::Setup.WT, 8.44f, 15.4324, 0.001},
      {"CAL mm", ReadCalibre, GadCAL, SelCAL, 1, "5.5", &::Setup.CAL, 0.177f, 5.5 / 25.4, 1e-6},
      {"CAL high", ReadCalibre, GadCAL, SelCAL, 0, "2", &::Setup.CAL, 0.177f, 1, 0},
      {"click mil/c", ReadClickSize, GadClick, SelClick, 3, "0.1", &::Setup.CPMOA, 4, 2.9089, 0.0001},
      {"click MoA/c", ReadClickSize, GadClick, SelClick, 1, "0.25", &::Setup.CPMOA, 8, 4, 0},
      {"click MoA/c 0", ReadClickSize, GadClick, SelClick, 1, "0", &::Setup.CPMOA, 8, 50, 0},
      {"wind high", ReadWindSpeed, GadWS, SelWS, 0, "100", &Cond.WS, 5, 60, 0},
      {"wind m/s", ReadWindSpeed, GadWS, SelWS, 3, "10", &Cond.WS, 5, 22.3694, 0.0001},
      {"impact zone", ReadImpactZone, GadIZ, SelIZ, 0, "40", &::Setup.IZ, 1, 36, 0},
      {"target size yard", ReadTargetSize, GadTargetSize, SelTargetSize, 1, "1", &Cond.TargetSize, 3, 36, 1e-5},
      {"Cg low", ReadCg, GadCg, -1, 0, "-2", &::Setup.Cg, 0.2f, -1.5, 0},
      {"pitch low", ReadPitch, GadPitch, SelPitch, 0, "2", &::Setup.PITCH, 16, 5, 0},
      {"incline low", InclineTables, GadInclineTables, -1, 0, "-80", &Cond.INCLINE, 30, -75, 0},
      {"turret diameter", ReadTurretDiameter, GadTapeDia, SelTapeUnit, 0, "3", &::Setup.ST_DIA, 1, 2, 0},
      {"turret height", ReadTurretHeight, GadTapeHeight, SelTapeUnit, 0, "0.1", &::Setup.ST_HEIGHT, 0.5f, 0.25, 0},
      {"panel width", ReadPanelWidth, GadCardWidth, SelCardWidth, 0, "5", &DisplayOptions.RangeCardWidth, 2, 4, 0},
      {"print diameter", ReadPrintDiameter, GadScopeCapDia, SelScopeCapDia, 0, "0.1", &Reticle.SCD, 2, 0.5, 0},
      {"MV spread", MvSpreadPlots, GadMVVPlots, SelMVVPlots, 0, "900", &Cond.MVV, 10, 40, 0},  // MV is 800 here
  };
  // Worked rows: "300" in entry 1 stores 300 / 0.3048 = 984.252, and "300,5" stores 300.5 /
  // 0.3048, so a comma is read as the decimal point. "2.54" cm stores 2.5 / 2.54, which is the
  // tenth the field shows. NaN, infinity, overflow and entry 7 all leave 800.
  for (const RealCase& c : cases) {
    *c.store = c.before;
    // The selector is set first because the handler reads the unit from it when it converts the
    // text.
    if (c.selector >= 0) SetGadgetState(c.selector, c.entry);
    SetGadgetText(c.field, c.text);
    c.handler();
    EXPECT_NEAR(*c.store, c.expected, c.tolerance) << c.what;
    // This gives a message naming a NaN directly, apart from the nearness check.
    EXPECT_FALSE(std::isnan(*c.store)) << c.what;
  }
}

void BcSpreadPlots() { ReadBcSpread(GadBCVarPlots); }
// UseSB = 1 makes ReadSightBase store the sight base into SB.
void SightBase() {
  AppSettings.UseSB = 1;
  ReadSightBase();
}
// UseSB = 0 makes the same field store into BL. The switch is set back to 1 so the sight-base rows
// that follow are unaffected.
void BarrelLength() {
  AppSettings.UseSB = 0;
  ReadSightBase();
  AppSettings.UseSB = 1;
}
// ReticleType 0 makes GadDots a holdover in dots, stored in DOTS. MoaHoldover sets type 1, so the
// same field stores into MOAT.
void DotsHoldover() {
  ::Setup.ReticleType = 0;
  ReadReticleDots();
}
void MoaHoldover() {
  ::Setup.ReticleType = 1;
  ReadReticleMoa();
}

// A number field, the record it stores into and the field's units and limits.
struct FieldCase {
  const char* what;
  void (*handler)();
  int field;
  int selector;  // -1: none
  float* store;
  // This gives the field's unitCount, one UnitEntry per unit (factor, decimals, label), and the
  // low and high limits.
  const NumberField& units;
};

// A digit typed beyond the decimals a field shows in the unit it is typed in is not
// taken: every number field, every unit of its selector, takes the value its own text
// shows (the value the field holds, shown and typed again, with a "4" added).
TEST_F(InputFieldsTest, ADigitBeyondWhatTheFieldShowsIsNotTaken) {
  StartQuietly();
  const FieldCase fields[] = {
      {"muzzle velocity", ReadMuzzleVelocity, GadMV, SelMV, &::Setup.MV, MuzzleVelocityField},
      {"BC", ReadBc, GadBC, -1, &::Setup.BC, BcField},
      {"zero range", ReadZeroRange, GadZR, SelZR, &::Setup.ZR, ZeroRangeField},
      {"sight height", ReadSightHeight, GadSH, SelSH, &::Setup.SH, SightHeightField},
      {"target range", ReadTargetRange, GadTR, SelTR, &::Setup.TR, TargetRangeField},
      {"holdover in dots", DotsHoldover, GadDots, -1, &::Setup.DOTS, DotsField},
      {"holdover in MoA", MoaHoldover, GadDots, -1, &::Setup.MOAT, MoaField},
      {"calibration magnification", ReadCalibrationMag, GadCalMag, -1, &::Setup.CMAG, MagnificationField},
      {"magnification", ReadMagnification, GadSetMag, -1, &::Setup.MAG, MagnificationField},
      {"weight", ReadWeight, GadWT, SelWT, &::Setup.WT, WeightField},
      {"calibre", ReadCalibre, GadCAL, SelCAL, &::Setup.CAL, CalibreField},
      {"click size", ReadClickSize, GadClick, SelClick, &::Setup.CPMOA, ClickSizeField},
      {"impact zone", ReadImpactZone, GadIZ, SelIZ, &::Setup.IZ, ImpactZoneField},
      {"wind speed", ReadWindSpeed, GadWS, SelWS, &Cond.WS, WindSpeedField},
      {"sight base", SightBase, GadSB, SelSB, &::Setup.SB, SightBaseField},
      {"barrel length", BarrelLength, GadSB, SelSB, &::Setup.BL, BarrelLengthField},
      {"velocity spread", MvSpreadPlots, GadMVVPlots, SelMVVPlots, &Cond.MVV, MvSpreadField},
      {"BC spread", BcSpreadPlots, GadBCVarPlots, -1, &Cond.BCVAR, BcSpreadField},
      {"label diameter", ReadPrintDiameter, GadScopeCapDia, SelScopeCapDia, &Reticle.SCD, PrintDiameterField},
      {"target size", ReadTargetSize, GadTargetSize, SelTargetSize, &Cond.TargetSize, TargetSizeField},
      {"Cg", ReadCg, GadCg, -1, &::Setup.Cg, CgField},
      {"deflection angle", ReadCgAngle, GadCgAngle, -1, &::Setup.CGANGLE, CgAngleField},
      {"twist", ReadPitch, GadPitch, SelPitch, &::Setup.PITCH, PitchField},
      {"incline", InclineTables, GadInclineTables, -1, &Cond.INCLINE, InclineField},
      {"wind zone start", ReadWindStart, GadWindStart, SelTR, &Cond.STARTW, WindZoneField},
      {"wind zone length", ReadWindLength, GadWindLength, SelTR, &Cond.LENW, WindZoneField},
      {"panel width", ReadPanelWidth, GadCardWidth, SelCardWidth, &DisplayOptions.RangeCardWidth, PanelWidthField},
      {"turret diameter", ReadTurretDiameter, GadTapeDia, SelTapeUnit, &::Setup.ST_DIA, TurretDiameterField},
      {"turret height", ReadTurretHeight, GadTapeHeight, SelTapeUnit, &::Setup.ST_HEIGHT, TurretHeightField},
  };
  for (const FieldCase& f : fields) {
    // Each unit of the field's selector is tried in turn. Fields without a selector still loop
    // over their NumberField units.
    for (int64_t u = 0; u < f.units.unitCount; ++u) {
      const UnitEntry& e = f.units.units[u];
      if (f.selector >= 0) SetGadgetState(f.selector, static_cast<int>(u));
      // The magnitude is used, so the typed text never carries a sign.
      const double held = std::fabs(static_cast<double>(*f.store));
      // A negative factor marks a reciprocal unit, shown as -factor / held. With factor -100 and
      // held 4 the field shows 25. Otherwise the held value is scaled by UnitEntryFactor.
      const double shown = e.factor < 0.0 ? -e.factor / held : held * UnitEntryFactor(e);
      const auto decimals = static_cast<int>(e.decimals);
      const std::string text = FormatReal(shown, decimals);
      // With decimals 0, "900" becomes "900.4". Otherwise a digit is added, so "12.3" becomes
      // "12.34", one place past what the field shows.
      const std::string beyond = text + (decimals == 0 ? ".4" : "4");
      const float before = *f.store;
      SetGadgetText(f.field, text);
      f.handler();
      const float asShown = *f.store;
      *f.store = before;
      SetGadgetText(f.field, beyond);
      f.handler();
      // memcmp compares the bit patterns, so the extra digit must not change even the last bit of
      // the stored float.
      EXPECT_EQ(std::memcmp(f.store, &asShown, sizeof(float)), 0)
          << f.what << " in " << e.label << ": " << beyond << " stores " << *f.store << ", " << text << " "
          << asShown;
      *f.store = before;
    }
  }
}

// Each field of the input panel given its smallest and its largest value as it shows
// them in each of its units, and committed: the value kept lies within the field's limits, the field stays
// usable and shows what was typed (the energy, worked out from the velocity it gives,
// shows the energy of the fastest shot instead). An impact zone of 36 inches once kept a
// zone of 36.05 inches and the field disabled itself; it keeps 35.98 inches.
TEST_F(InputFieldsTest, EveryFieldTakesItsLimitsInEveryUnit) {
  StartQuietly();
  const struct {
    const char* what;
    int field;
    int selector;  // -1: none
    float* store;
    const NumberField& units;
    bool showsBack;
    double keptForTop;  // what the top typed in the first unit keeps (to 0.005); NAN: not checked
  } fields[] = {
      {"muzzle velocity", GadMV, SelMV, &::Setup.MV, MuzzleVelocityField, true, NAN},
      {"BC", GadBC, -1, &::Setup.BC, BcField, true, NAN},
      {"sight height", GadSH, SelSH, &::Setup.SH, SightHeightField, true, NAN},
      {"energy", GadKE, SelKE, &MuzzleEnergy, EnergyField, false, NAN},
      {"calibration magnification", GadCalMag, -1, &::Setup.CMAG, MagnificationField, true, NAN},
      {"magnification", GadSetMag, -1, &::Setup.MAG, MagnificationField, true, NAN},
      {"weight", GadWT, SelWT, &::Setup.WT, WeightField, true, NAN},
      {"calibre", GadCAL, SelCAL, &::Setup.CAL, CalibreField, true, NAN},
      {"click size", GadClick, SelClick, &::Setup.CPMOA, ClickSizeField, true, NAN},
      // the zone of the zero range just inside the field
      {"impact zone", GadIZ, SelIZ, &::Setup.IZ, ImpactZoneField, true, 35.98},
      {"wind speed", GadWS, SelWS, &Cond.WS, WindSpeedField, true, NAN},
      {"sight base", GadSB, SelSB, &::Setup.SB, SightBaseField, true, NAN},
  };
  // This is a snapshot taken once. Each limit starts from it, so a commit such as energy changing
  // MV cannot leak into the next field.
  const SetupState setup = ::Setup;
  const Conditions conditions = Cond;
  for (const auto& f : fields) {
    for (int64_t u = 0; u < f.units.unitCount; ++u) {
      for (double limit : {f.units.low, f.units.high}) {
        ::Setup = setup;
        Cond = conditions;
        if (f.selector >= 0) SetGadgetState(f.selector, static_cast<int>(u));
        // This redraws the window so the fields show the restored state in the chosen unit before
        // typing.
        RefreshMainWindow(1);
        const UnitEntry& e = f.units.units[u];
        // The limit is converted the same way as in the test above, then formatted with the unit's
        // decimals.
        const double shown = e.factor < 0.0 ? -e.factor / limit : limit * UnitEntryFactor(e);
        const std::string text = FormatReal(shown, static_cast<int>(e.decimals));
        SCOPED_TRACE(std::string(f.what) + " in " + e.label + ": " + text);
        TypeAndCommit(f.field, text);
        // The limits are cast to float because the store holds a float.
        EXPECT_LE(*f.store, static_cast<float>(f.units.high));
        EXPECT_GE(*f.store, static_cast<float>(f.units.low));
        EXPECT_TRUE(WidgetOf(f.field)->isEnabled());
        // Energy is left out here: its field shows the energy worked out from the stored velocity.
        if (f.showsBack) {
          EXPECT_EQ(GetGadgetText(f.field).substr(0, text.size()), text);  // "100.00x": with its suffix
        }
        // This applies only to the first unit, at the top limit, where keptForTop is given. The
        // impact zone must keep 35.98 inches within 0.005.
        if (u == 0 && limit == f.units.high && !std::isnan(f.keptForTop)) {
          EXPECT_NEAR(*f.store, f.keptForTop, 0.005);
        }
      }
    }
  }
}

TEST_F(InputFieldsTest, FieldsWithRulesOfTheirOwn) {
  StartQuietly();
  // the BC field shows what was stored
  SetGadgetText(GadBC, "0.001");
  ReadBc();
  // 0.001 is raised to the lower limit 0.004 and shown back with four decimals.
  EXPECT_EQ(GetGadgetText(GadBC), "0.0040");

  // a new velocity takes the spread down to 5 % of it
  SetGadgetState(SelMV, 0);
  Cond.MVV = 60;
  SetGadgetText(GadMV, "1000");
  ReadMuzzleVelocity();
  // Velocity 1000 caps the spread at 5 %, so 60 becomes 50.
  EXPECT_FLOAT_EQ(Cond.MVV, 50.0f);

  // an energy too high for the weight stops at 4000 ft/s
  SetGadgetState(SelKE, 0);
  SetGadgetText(GadKE, "30000");
  ReadMuzzleEnergy();
  // 30000 asks for more than 4000 ft/s at this weight, so MV stops at 4000. The energy is then
  // worked out again from 4000 and WT.
  EXPECT_FLOAT_EQ(::Setup.MV, 4000.0f);
  EXPECT_FLOAT_EQ(MuzzleEnergy, EnergyFtLbf(4000.0f, ::Setup.WT));

  // sight base or barrel length by the switch
  AppSettings.UseSB = 1;
  SetGadgetState(SelSB, 0);
  SetGadgetText(GadSB, "40");
  ReadSightBase();
  // 40 is above the sight-base limit and is stored as 36.
  EXPECT_FLOAT_EQ(::Setup.SB, 36.0f);
  AppSettings.UseSB = 0;
  SetGadgetText(GadSB, "1");
  ReadSightBase();
  // With the switch at 0 the same field fills BL, and 1 is raised to 2.
  EXPECT_FLOAT_EQ(::Setup.BL, 2.0f);

  // the deflection angle is clamped and written back with its degree sign
  SetGadgetText(GadCgAngle, "100");
  ReadCgAngle();
  EXPECT_FLOAT_EQ(::Setup.CGANGLE, 85.0f);
  EXPECT_EQ(GetGadgetText(GadCgAngle), "85.0°");

  // zero range: 0 gives 1 yard, far beyond the limit gives the limit
  SetGadgetState(SelZR, 1);
  SetGadgetText(GadZR, "0");
  ReadZeroRange();
  EXPECT_FLOAT_EQ(::Setup.ZR, 1.0f);
  SetGadgetText(GadZR, "100000");
  ReadZeroRange();
  EXPECT_FLOAT_EQ(::Setup.ZR, ComputeMaxZeroRange());

  // target range: at least 5 yards, at most the last valid yard
  SetGadgetState(SelTR, 1);
  SetGadgetText(GadTR, "1");
  ReadTargetRange();
  EXPECT_FLOAT_EQ(::Setup.TR, 5.0f);
  SetGadgetText(GadTR, "100000");
  ReadTargetRange();
  // The upper bound comes from the trajectory, as Traj.MaxValidRange, not from a fixed limit.
  EXPECT_FLOAT_EQ(::Setup.TR, static_cast<float>(Traj.MaxValidRange));
}

TEST_F(InputFieldsTest, IntegerFields) {
  StartQuietly();
  struct Case {
    const char* text;
    int64_t angle;
  };
  // Angles wrap and truncate: 725 gives 5, 370 gives 10, -370 gives -10, 359.9 gives 359 and
  // "-45,9" gives -45. Wind angle and cant read alike.
  const Case angles[] = {{"-30", -30}, {"725", 5}, {"370", 10}, {"-370", -10}, {"359.9", 359}, {"-45,9", -45}};
  for (const Case& c : angles) {
    SetGadgetText(GadWA, c.text);
    ReadWindAngle();
    EXPECT_EQ(Cond.WA, c.angle) << c.text;
    SetGadgetText(GadCantPlots, c.text);
    ReadCant(GadCantPlots);
    EXPECT_EQ(Cond.CANT, c.angle) << c.text;
  }
  // A text that is no number leaves the stored angle at 45.
  for (const char* none : {"nan", "abc", ""}) {
    Cond.WA = 45;
    SetGadgetText(GadWA, none);
    ReadWindAngle();
    EXPECT_EQ(Cond.WA, 45) << none;
  }

  // 60.7 truncates to 60, 200 caps at 120 and 3 rises to 16. -50 has its sign dropped to 50. "abc"
  // and "" expect 50 only because the row before left 50, so the row order matters.
  const Case clicks[] = {{"60.7", 60}, {"200", 120}, {"3", 16}, {"-50", 50}, {"abc", 50}, {"", 50}};
  for (const Case& c : clicks) {
    SetGadgetText(GadTapeClicks, c.text);
    ReadTurretClicks();
    EXPECT_EQ(::Setup.ST_CPR, c.angle) << c.text;
  }
}

// This is a plain test on globals, not a started program. The Setup and Traj values it changes are
// set back to their defaults at the end.
TEST(FocusOrder, TabAndShiftTabSkipWhatDoesNotApply) {
  struct Case {
    const char* what;
    int64_t scopeMode, reticleType;
    float tr, farZero, iz;
    int64_t from, first, last, id, to;
  };
  // The id column is 15 to move forward, 16 to move back and 1 for Return, which keeps the field,
  // as the case names show. When TR 25 is below the far zero 30, the holdover is skipped (5 goes
  // to 9). Impact zone 40 skips 12 (11 goes to 13). Moving past last wraps to first.
  const Case cases[] = {
      {"FFP forward into the holdover", 1, 0, 60, 30, 1, 5, 0, 15, 15, 6},
      {"FFP forward past the magnifications", 1, 0, 60, 30, 1, 6, 0, 15, 15, 9},
      {"FFP back over the magnifications", 1, 0, 60, 30, 1, 9, 0, 15, 16, 6},
      {"FFP back from the holdover", 1, 0, 60, 30, 1, 6, 0, 15, 16, 5},
      {"FFP holdover off forward", 1, 0, 25, 30, 1, 5, 0, 15, 15, 9},
      {"FFP holdover off back", 1, 0, 25, 30, 1, 9, 0, 15, 16, 5},
      {"BDC SFP forward", 0, 2, 60, 30, 1, 5, 0, 15, 15, 7},
      {"BDC SFP on", 0, 2, 60, 30, 1, 7, 0, 15, 15, 8},
      {"BDC SFP back", 0, 2, 60, 30, 1, 8, 0, 15, 16, 7},
      {"BDC SFP back past the holdover", 0, 2, 60, 30, 1, 7, 0, 15, 16, 5},
      {"wrap forward", 0, 0, 60, 30, 1, 15, 0, 15, 15, 0},
      {"wrap back", 0, 0, 60, 30, 1, 0, 0, 15, 16, 15},
      {"spread pair wraps", 0, 0, 60, 30, 1, 19, 18, 19, 15, 18},
      {"large impact zone forward", 0, 0, 60, 30, 40, 11, 0, 15, 15, 13},
      {"large impact zone back", 0, 0, 60, 30, 40, 13, 0, 15, 16, 11},
      {"Return keeps the field", 0, 0, 60, 30, 1, 4, 0, 15, 1, 4},
  };
  for (const Case& c : cases) {
    ::Setup.ScopeMode = c.scopeMode;
    ::Setup.ReticleType = c.reticleType;
    ::Setup.TR = c.tr;
    Traj.FarZeroRange = c.farZero;
    ::Setup.IZ = c.iz;
    // NextInputGadget reads the scope mode, reticle type, ranges and zone set just above, so they
    // must be set before each call.
    EXPECT_EQ(NextInputGadget(c.from, c.first, c.last, c.id), c.to) << c.what;
  }
  ::Setup = DefaultSetup;
  Traj = DefaultTrajectoryResults;
}

TEST_F(InputFieldsTest, DragLawChangeKeepsThePointOfImpact) {
  StartQuietly();
  ASSERT_GT(Traj.ReticleRange, 0.0f);
  const float poi = PoIAt(Traj.ReticleRange);
  const int64_t old = ::Setup.CURVE;
  // The test picks the other law, 0 or 1, so a change always happens.
  const int64_t law = old == 0 ? 1 : 0;
  // Changing to the same law still returns true.
  EXPECT_TRUE(ChangeDragLaw(old, old));
  ASSERT_TRUE(ChangeDragLaw(old, law));
  EXPECT_EQ(::Setup.CURVE, law);
  RefreshMainWindow(1);
  // After the refresh, the point of impact at the reticle range must stay within 0.05 of its value
  // before the change.
  EXPECT_NEAR(PoIAt(Traj.ReticleRange), poi, 0.05);
}

}  // namespace
