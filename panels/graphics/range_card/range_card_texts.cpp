// The texts both sides of the range card print, and its two popup menus.
#include <algorithm>

#include "data/options.h"
#include "data/preferences.h"
#include "data/reticle_library.h"
#include "engine/accessors.h"
#include "engine/reticle_config.h"
#include "engine/state.h"
#include "engine/trajectory.h"
#include "engine/units.h"
#include "panels/graphics/range_card/range_card.h"
#include "panels/tables/custom_columns.h"
#include "platform/base/text.h"

// The card's date comes through this pointer, which is CurrentDate unless it is reassigned.
DateRecord (*RangeCardClock)() = CurrentDate;

namespace {


std::string Label(const UnitEntry* table, int64_t count, int64_t selection) {
  const UnitEntry* entry = UnitEntryAt(table, count, selection);
  // An unknown unit selection gives an empty unit label.
  return entry == nullptr ? "" : entry->label;
}

// A field's text as the input panel writes it: the value in the selected unit with
// the unit's decimals.
std::string Field(const UnitEntry* table, int64_t count, int64_t selection, double value) {
  const UnitEntry* entry = UnitEntryAt(table, count, selection);
  // With no matching unit, the raw stored value is printed with two decimals and no conversion.
  if (entry == nullptr) return FormatReal(value, 2);
  return FormatReal(value * UnitEntryFactor(*entry), static_cast<int>(entry->decimals));
}

}  // namespace

RangeCardTexts RangeCardTextsFromState() {
  RangeCardTexts t;
  // Each field converts the stored setup value into the unit the user selected and uses that
  // unit's decimals.
  t.mv = Field(VelocityUnits, UnitCount(VelocityUnits), Units.StateMV, Setup.MV);
  t.sh = Field(SightHeightUnits, UnitCount(SightHeightUnits), Units.StateSH, Setup.SH);
  t.wt = Field(WeightUnits, UnitCount(WeightUnits), Units.StateWT, Setup.WT);
  t.cal = Field(CalibreUnits, UnitCount(CalibreUnits), Units.StateCAL, Setup.CAL);
  t.iz = Field(ImpactZoneUnits, UnitCount(ImpactZoneUnits), Units.StateIZ, Setup.IZ);
  t.setMag = FormatReal(Setup.MAG, 2) + "x";
  t.calMag = FormatReal(Setup.CMAG, 2) + "x";
  t.mvUnit = Label(VelocityUnits, UnitCount(VelocityUnits), Units.StateMV);
  t.shUnit = Label(SightHeightUnits, UnitCount(SightHeightUnits), Units.StateSH);
  t.rangeUnit = Label(RangeUnits, UnitCount(RangeUnits), Units.StateTR);
  t.energyUnit = Label(EnergyUnits, UnitCount(EnergyUnits), Units.StateKE);
  t.weightUnit = Label(WeightUnits, UnitCount(WeightUnits), Units.StateWT);
  t.izUnit = Label(ImpactZoneUnits, UnitCount(ImpactZoneUnits), Units.StateIZ);
  t.windUnit = Label(WindUnits, UnitCount(WindUnits), Units.StateWS);
  t.mvEntry = Units.StateMV;
  t.shEntry = Units.StateSH;
  t.calEntry = Units.StateCAL;
  t.weightEntry = Units.StateWT;
  t.windEntry = Units.StateWS;
  t.environment = EnvironmentFieldTexts(Units.StateTMP, Units.StatePRES);
  // The date is read once per call in day/month/year form.
  t.date = FormatDateText("%dd/%mm/%yy", RangeCardClock());
  return t;
}

// ---- Menus ----

namespace {

// All three reticle types reuse items 822 and 823, so ShowNDots 0 and 1 mean "main marks" and
// "main plus intermediate marks" whatever the labels say. Other types get no submenu.
void AddDisplayRanges(PanelMenu& m) {
  const DisplayOptionsRecord& d = DisplayOptions;
  const std::string mdots = std::to_string(Reticle.Mdots);
  const int64_t type = Setup.ReticleType;
  if (type == 0) {
    BeginMenuSubEntry(m, "Display Ranges for ...");
    AddMenuItemEntry(m, 822, "Whole Dots Only", d.ShowNDots == 0);
    if (Reticle.HasHalfDots != 0) AddMenuItemEntry(m, 823, "Whole + Half Dots", d.ShowNDots == 1);
    EndMenuSubEntry(m);
  } else if (type == 1) {
    BeginMenuSubEntry(m, "Display Ranges for ...");
    AddMenuItemEntry(m, 822, mdots + " MoA Only", d.ShowNDots == 0);
    // Integer halving: an Mdots of 4 gives "4 + 2 MoA", and 5 also gives "+ 2".
    AddMenuItemEntry(m, 823, mdots + " + " + std::to_string(Reticle.Mdots / 2) + " MoA", d.ShowNDots == 1);
    EndMenuSubEntry(m);
  } else if (type == 2 && HasBlueMarkers()) {
    BeginMenuSubEntry(m, "Display Ranges for ...");
    AddMenuItemEntry(m, 822, "Defined Intercepts", d.ShowNDots == 0);
    AddMenuItemEntry(m, 823, "Defined + Virtual Intercepts", d.ShowNDots == 1);
    EndMenuSubEntry(m);
  }
}

void AddInterceptVariables(PanelMenu& m, const std::string& lengthUnit) {
  const int64_t o = PanelState.RangeCardOption;
  BeginMenuSubEntry(m, "Intercept Variables ...");
  // Items 832 to 840 select options 0 to 8 in order; only the menu lists Elapsed Time (840, option
  // 8) before the velocity group.
  AddMenuItemEntry(m, 832, "None", o == 0);
  AddMenuSeparatorEntry(m);
  AddMenuItemEntry(m, 833, "PoI (" + lengthUnit + ")", o == 1);
  AddMenuItemEntry(m, 834, "MoA", o == 2);
  AddMenuItemEntry(m, 835, "Mil", o == 3);
  AddMenuItemEntry(m, 836, "Click", o == 4);
  AddMenuItemEntry(m, 840, "Elapsed Time", o == 8);
  AddMenuSeparatorEntry(m);
  AddMenuItemEntry(m, 837, "Velocity", o == 5);
  AddMenuItemEntry(m, 838, "Momentum", o == 6);
  AddMenuItemEntry(m, 839, "Energy", o == 7);
  EndMenuSubEntry(m);
}

// Only the low 24 colour bits are compared, so any non-white tint counts whatever the high byte
// holds.
bool Tinted() { return (DisplayOptions.TintColour & 0xFFFFFF) != 0xFFFFFF; }

void AddTintItem(PanelMenu& m) {
  if (!Tinted()) return;
  // The item toggles, so its label names the action the current state allows.
  AddMenuItemEntry(m, 831, DisplayOptions.RangeCardTint != 0 ? "Remove Background Tint" : "Restore Background Tint");
  AddMenuSeparatorEntry(m);
}

void AddRangeAndPoIUnits(PanelMenu& m) {
  AddMenuUnitSub(m, "Range Unit:", 884, {"Foot", "Yard", "Metre"});
  AddMenuUnitSub(m, "PoI Unit:", 888, {"Inch", "cm", "mm"});
}

void AddMomentumUnits(PanelMenu& m) { AddMenuUnitSub(m, "Momentum Unit:", 880, {"Lbf.s", "Grainf.s", "N.s"}); }

void AddPrintAndSave(PanelMenu& m) {
  AddMenuItemEntry(m, 824, "Print Image");
  AddMenuItemEntry(m, 825, "Save Image");
}

}  // namespace

PanelMenu RangeCardMenu() {
  const PanelStateRecord& p = PanelState;
  // LHS mode 3 is the blank image, which hides the range, LHS, PBR and intercept items.
  const bool detailed = p.LHS1 < 3;
  PanelMenu m;
  AddMenuTitleEntry(m, "Range Card:");
  AddMenuSeparatorEntry(m);
  if (detailed) {
    AddDisplayRanges(m);
    BeginMenuSubEntry(m, "Range Card LHS ...");
    AddMenuItemEntry(m, 826, "Near Ranges", p.LHS1 == 0);
    AddMenuItemEntry(m, 827, "Far Ranges", p.LHS1 == 1);
    AddMenuItemEntry(m, 828, "Wind Drift", p.LHS1 == 2);
    EndMenuSubEntry(m);
  }
  AddMenuSeparatorEntry(m);
  // The same item 829 toggles between blank and detailed images.
  AddMenuItemEntry(m, 829, p.LHS1 == 3 ? "Display Detailed Image" : "Display Blank Image");
  if (detailed) {
    AddMenuItemEntry(m, 830, DisplayOptions.ShowLabelPBR1 != 0 ? "Remove PBR Detail" : "Display PBR Detail");
    AddInterceptVariables(m, Label(SightHeightUnits, UnitCount(SightHeightUnits), Units.StateSH));
  }
  AddMenuSeparatorEntry(m);
  AddTintItem(m);
  AddMenuSeparatorEntry(m);
  AddRangeAndPoIUnits(m);
  AddMenuUnitSub(m, "Velocity Unit:", 891, {"Ft/s", "m/s", "Mach"});
  // The momentum unit choice appears only while momentum is the intercept variable.
  if (p.RangeCardOption == 6) AddMomentumUnits(m);
  AddMenuSeparatorEntry(m);
  AddPrintAndSave(m);
  return m;
}

PanelMenu RangeCardReverseMenu() {
  PanelMenu m;
  AddMenuTitleEntry(m, "Range Card Reverse:");
  AddMenuSeparatorEntry(m);
  AddMenuItemEntry(m, 523, "Reverse Panel Properties ...");
  AddMenuSeparatorEntry(m);
  if (PanelState.LHS1 == 3) {
    AddMenuItemEntry(m, 829, "Display Detailed Image");
    AddMenuSeparatorEntry(m);
  }
  AddTintItem(m);
  AddMenuSeparatorEntry(m);
  AddRangeAndPoIUnits(m);
  const int64_t* columns = CustomColumns.CustomRCIndex;
  // The momentum unit is offered when any of the four reverse columns is code 13, the momentum
  // column.
  if (std::find(columns, columns + 4, 13) != columns + 4) AddMomentumUnits(m);
  AddMenuSeparatorEntry(m);
  AddPrintAndSave(m);
  return m;
}

// ---- Shared texts ----

std::string CardConditionsLine(const RangeCardTexts& t) {
  const EnvironmentTexts& e = t.environment;
  // Pressure is formatted from the stored condition and the pressure factor, while temperature and
  // humidity come from the prepared environment texts.
  return "(" + e.temperature + " " + e.temperatureUnit + ", " +
         FormatReal(static_cast<double>(Cond.PRES) * UnitFactors.PressureUnit, 2) + " " + e.pressureUnit + ", " +
         e.humidity + " RH, " + t.date + ")";
}

std::string CardProjectileLine(const RangeCardTexts& t) {
  // Calibre entry 0 prints an inch mark after the number; any other entry prints " mm".
  const std::string calUnit = t.calEntry != 0 ? " mm" : "\"";
  return "(Cal = " + t.cal + calUnit + ", " + t.wt + " " + t.weightUnit + ", BC[" + DragLawShortName() +
         "] = " + FormatReal(Setup.BC, 4) + ")";
}

std::string CardProjectileName() {
  // projectile names carry weights like "13.60": only a file extension is taken off
  const std::string& name = Setup.projectileName;
  // Only a final ".dat", in any letter case, is removed; a name of four characters or fewer is
  // kept whole.
  if (name.size() > 4 && AsciiLower(name.substr(name.size() - 4)) == ".dat") return name.substr(0, name.size() - 4);
  return name;
}

std::string CardMomentumUnit() {
  switch (AppSettings.UseMomentumUnit) {
    case 1: return "Grainf.s";
    case 2: return "N.s";
    default: return "Lbf.s";
  }
}

// Grain-force seconds get one decimal; the other two units get four.
int64_t CardMomentumDecimals() { return AppSettings.UseMomentumUnit == 1 ? 1 : 4; }

// ---- Print ----

CardPrintSize RangeCardPrintSize(double sideWidth, bool bothSides, int canvasWidth, int canvasHeight,
                                 double pageWidth, double pageHeight) {
  CardPrintSize size;
  // Bad sizes return the default-constructed size instead of dividing by a zero canvas width.
  if (canvasWidth < 1 || canvasHeight < 1 || !(sideWidth > 0.0) || !(pageWidth > 1.0) || !(pageHeight > 1.0))
    return size;
  size.width = bothSides ? 2.0 * sideWidth : sideWidth;
  // The height keeps the canvas's aspect ratio.
  size.height = size.width * canvasHeight / canvasWidth;
  // One unit of page is left spare in each direction. Example: two 4-wide sides on an 800x600
  // canvas give 8 x 6; on a 6 x 10 page the fit is min(5/8, 9/6) = 0.625, giving 5 x 3.75.
  const double fit = std::min((pageWidth - 1.0) / size.width, (pageHeight - 1.0) / size.height);
  // The card is only ever reduced to fit the page, never enlarged.
  if (fit < 1.0) {
    size.width *= fit;
    size.height *= fit;
    size.shrunk = true;
  }
  return size;
}
