// Tool tips: the fixed texts, the switch that removes them, the tips in the
// selected units (imperial and metric) and the near/far zero toggle.
#include <string>

#include "app/tooltips.h"
#include "tests/app/shell_fixture.h"

namespace {

// Pairs a gadget number with the exact tool tip text expected on it; the strings hold UTF-8 bytes,
// so the comparison is byte for byte.
struct Tip {
  int gadget;
  const char* text;
};

TEST_F(ShellTest, FixedToolTipsReadAsWritten) {
  BuildMainWindow();
  const Tip tips[] = {
      {0, "Muzzle/start velocity (250.0 - 4000 Ft/s)"},
      {1, "Ballistic Coefficient (0.0040 - 1.2000)"},
      {3, "Sight Height(0.50 - 6 Inch)"},
      {13, "Absolute Wind speed ( 0.0 - 60.0 mph)"},
      {14, "Wind Angle relative to trajectory (0 - 359\xC2\xB0)"},
      {7, "Scope Calibration Magnification (0.1 - 100.0 x)"},
      {9, "Projectile Weight (4.0 - 1000.0 Grain)"},
      {12, "Na\xC3\xAFve (c-c) Impact Zone"},
      {36, "Cant angle: 0 - 359\xC2\xB0 (0\xC2\xB0 \xC2\xB1 180\xC2\xB0)"},
      {38, "Inclination Angle 0\xC2\xB0 +/- 75\xC2\xB0"},
      {45, "Turret Diameter: 0.75\" To 2.0\""},
      {373, "Click to toggle between near and far Zero"},
      {19, "BC variation: \xC2\xB1 0 to 25% of nominal BC"},
      {212, "BC variation: 0 to \xC2\xB1" "25% of nominal BC"},
      {843, "Current Image Print Dimentions"},
      {140, "Display: Frequency/Probablity Density"},
      {228, "Unit: Inch, cm, mm or calibres"},
      {294, "Scope: SFP, FFP or Fixed Mag"},
      {545, "Zero Range: Click for preset popup menu"},
      {82, "Tables: Right-click for context popup menu"},
      {102, "Scope Tape: Right-click for context popup menu"},
      {95, "Summary: Right-click for context popup menu"},
  };
  // The gadget number is streamed into each failure message so a wrong entry names its own gadget.
  for (const Tip& t : tips) EXPECT_EQ(GetGadgetToolTip(t.gadget), t.text) << "gadget " << t.gadget;
  // the drag-law boxes describe the law at their list position, without line-break marks
  for (int i = 0; i < DragLawListCount; ++i) {
    // The description is looked up through ListPosToDragLaw, so box i must carry the text of the
    // law shown at list position i, not of law number i.
    std::string description = Drag.DragLawDescriptions[ListPosToDragLaw(i)];
    // std::erase removes every '\x01' from the copy before it is compared.
    std::erase(description, '\x01');
    EXPECT_EQ(GetGadgetToolTip(ChkDragLawFirst + i), description);
    // This is checked apart from the equality above: even if the tip matched, a stray '\x01' in it
    // fails here.
    EXPECT_EQ(GetGadgetToolTip(ChkDragLawFirst + i).find('\x01'), std::string::npos);
  }
}

TEST_F(ShellTest, ToolTipSwitchRemovesAndRestoresEveryTip) {
  BuildMainWindow();
  AppSettings.EnableToolTips = 0;
  // Tips are applied only when SetFixedToolTips runs, so the switch takes effect on this call and
  // not on the assignment above.
  SetFixedToolTips();
  for (int gadget : {0, 1, 82, 307, 545, 843}) EXPECT_EQ(GetGadgetToolTip(gadget), "") << "gadget " << gadget;
  // SetToolTip also honours the switch: an explicit text is dropped while tips are off.
  SetToolTip(GadMV, "anything");
  EXPECT_EQ(GetGadgetToolTip(GadMV), "");
  AppSettings.EnableToolTips = 1;
  // Calling SetFixedToolTips again after re-enabling is what brings the fixed texts back.
  SetFixedToolTips();
  EXPECT_EQ(GetGadgetToolTip(GadMV), "Muzzle/start velocity (250.0 - 4000 Ft/s)");
  // a gadget that was never created is passed over
  SetToolTip(99999, "nobody");
  EXPECT_FALSE(GadgetExists(99999));
}

// The same fields in imperial and in metric units.
TEST_F(ShellTest, UnitToolTipsFollowTheSelectedUnits) {
  BuildMainWindow();
  // The tips below are derived from these values: 100 here gives "15.0 to 300.0 Foot", "5.0 to
  // 100.0 Yard" and later "4.6 to 91.4 Metre"; 30.5 MoA / 60 gives 0.508°; 0.001 prints as 0.0010.
  Traj.MaxValidRange = 100;
  Traj.LaunchAngleMoA = 30.5f;
  AppSettings.BCIncrement = 0.001f;
  struct System {
    int entry;  // selector entry of every unit selector below
    Tip tips[10];
  };
  const System systems[] = {
      {0,
       {{0, "Muzzle Velocity (250.0 - 4000.0 Ft/s)"},
        {3, "Sight Height (0.5 - 6.0 Inch)"},
        {10, "Calibre (0.100 - 1.000 Inch)"},
        {9, "Projectile Weight (4.0 - 1000.0 Grain)"},
        {13, "Absolute Wind Speed (0.0 - 60.0 MPH)"},
        {4, "Target Range: (15.0 to 300.0 Foot)"},
        {11, "Clicks-per-MoA (1.0 - 32.0 c/MoA)"},
        {25, "Print Diameter (0.50 - 3.0 Inch)"},
        {16, "\xE2\x88\x86 Velocity (MV \xC2\xB1 10.0 Ft/s)"},
        {2, "barrel/LoD Angle = 30.50 MoA = 0.508\xC2\xB0"}}},
      {1,
       {{0, "Muzzle Velocity (76.2 - 1219.2 m/s)"},
        {3, "Sight Height (1.3 - 15.2 cm)"},
        {10, "Calibre (2.54 - 25 mm)"},
        {9, "Projectile Mass (0.259 - 64.799 Gram)"},
        {13, "Absolute Wind Speed (0.0 - 88.0 Ft/s)"},
        {4, "Target Range: (5.0 to 100.0 Yard)"},
        {11, "MoA-per-Click (0.0312 - 1.0 MoA/c)"},
        {25, "Print Diameter (1.3 - 7.6 cm)"},
        {18, "\xE2\x88\x86 Velocity (MV \xC2\xB1 3.0 m/s)"},
        {215, "Left-Click to Increment BC by 0.0010, Right-Click for Increment choices"}}},
  };
  for (const System& s : systems) {
    // Every unit selector is set to the same entry, so one table of expected texts covers the
    // whole system.
    for (int selector : std::initializer_list<int>{SelMV, SelSH, SelCAL, SelWT, SelWS, SelTR, SelClick, SelScopeCapDia, SelMVVPlots,
                         SelMVVTables}) {
      SetGadgetState(selector, s.entry);
    }
    // The target-range state is set both on the selector and in Units, then factors are rebuilt
    // before the tips, because the tips read the factors.
    Units.StateTR = s.entry;
    UpdateUnitFactors();
    SetUnitToolTips();
    for (const Tip& t : s.tips) EXPECT_EQ(GetGadgetToolTip(t.gadget), t.text) << "entry " << s.entry;
  }
  // metres for the target range
  SetGadgetState(SelTR, 2);
  Units.StateTR = 2;
  UpdateUnitFactors();
  SetUnitToolTips();
  // 100 × 0.9144 = 91.44 gives 91.4; 5 × 0.9144 = 4.572 gives 4.6.
  EXPECT_EQ(GetGadgetToolTip(GadTR), "Target Range: (4.6 to 91.4 Metre)");
}

TEST_F(ShellTest, ZeroToggleShowsTheChosenZeroInTheChosenUnit) {
  BuildMainWindow();
  Traj.FarZeroRange = 30;
  Traj.NearZeroRange = 10;
  // With entry 2 the shown value is scaled by 0.9144: far zero 30 gives 27.432, shown as 27.4;
  // near zero 10 gives 9.144, shown as 9.1.
  SetGadgetState(SelZR, 2);
  DisplayOptions.ShowFZR = 1;
  ShowZeroRange();
  EXPECT_EQ(GetGadgetText(LabZero), "Far Zero");
  EXPECT_EQ(GetGadgetText(GadZR), "27.4");
  DisplayOptions.ShowFZR = 0;
  ShowZeroRange();
  EXPECT_EQ(GetGadgetText(LabZero), "Near Zero");
  EXPECT_EQ(GetGadgetText(GadZR), "9.1");
  SetGadgetState(SelZR, 0);
  ShowZeroRange();
  // Entry 0 shows the stored far zero as is, 30.0.
  EXPECT_EQ(GetGadgetText(GadZR), "30.0");
  // without a chosen unit only the caption follows
  SetGadgetState(SelZR, -1);
  DisplayOptions.ShowFZR = 1;
  ShowZeroRange();
  EXPECT_EQ(GetGadgetText(LabZero), "Far Zero");
  // The text keeps the 30.0 written by the previous call while the caption switches back to Far
  // Zero.
  EXPECT_EQ(GetGadgetText(GadZR), "30.0");
}

}  // namespace
