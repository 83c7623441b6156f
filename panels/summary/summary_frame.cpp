// The frame of the report: the line kinds, the title, the order of the sections,
// the popup menu and the texts the input panel would show.
#include <cmath>
#include <iterator>

#include "data/options.h"
#include "data/preferences.h"
#include "engine/accessors.h"
#include "engine/atmosphere.h"
#include "engine/state.h"
#include "engine/units.h"
#include "panels/summary/summary_internal.h"
#include "panels/tables/text_cells.h"
#include "platform/base/clock.h"
#include "platform/base/text.h"

namespace {

// Values start at column 30: a 27-column label followed by " = ".
constexpr int kLabelWidth = 27;
const char* const kTitle = " TOLV V2.4.1 Physical, Input And Calculated Data Summary";

// A selection outside its table reads as "" (and its default where a number is needed).
const char* EntryLabel(const UnitEntry* table, int64_t count, int64_t selection) {
  // A selection outside the table yields an empty label rather than failing.
  const UnitEntry* e = UnitEntryAt(table, count, selection);
  return e != nullptr ? e->label : "";
}

template <int64_t N>
std::string EntryText(const UnitEntry (&table)[N], int64_t selection) {
  // The table size is taken from the array type, so a caller cannot pass a count that does not
  // match the table.
  return EntryLabel(table, N, selection);
}

// A value in the unit of a selector, as its input field writes it.
template <int64_t N>
std::string FieldText(const UnitEntry (&table)[N], int64_t selection, double value) {
  const UnitEntry* e = UnitEntryAt(table, N, selection);
  if (e == nullptr) return "";
  // A factor of 0 marks the Mach entry. There the value is divided by the speed of sound at the
  // ambient temperature; every other entry multiplies the value by its factor.
  const double shown = e->factor == 0.0 ? value / SpeedOfSound(Cond.TMP) : value * e->factor;  // Mach
  return FormatReal(shown, static_cast<int>(e->decimals));
}

std::string ClickSizeText() {
  // This is the number of MoA in one mil, used to turn clicks per MoA into the mil-based click
  // units.
  constexpr double kMoaPerMilClicks = 3.4377456249;
  const double c = Setup.CPMOA;
  // CPMOA is held as clicks per MoA. Selectors 0 to 3 match the c/MoA, MoA/c, c/Mil and Mil/c
  // labels. For example, 4 clicks per MoA prints 4.0000, 0.2500, 13.7509 and 0.0727.
  switch (Setup.StateCPMOA) {
    case 0: return FormatReal(c, 4);
    case 1: return FormatReal(1.0 / c, 4);
    case 2: return FormatReal(c * kMoaPerMilClicks - 0.00005, 4);
    case 3: return FormatReal(1.0 / (c * kMoaPerMilClicks), 4);
    default: return "";
  }
}

// The muzzle-energy field's decimals: 0 above 500 ft.lbf, 1 above 50, else 2.
int EnergyFieldDecimals(float footPounds) {
  // The thresholds are tested in ft.lbf even when the field shows another energy unit. For
  // example, 1800 ft.lbf prints with 0 decimals, 100 with 1 and 12 with 2.
  if (footPounds > 500.0f) return 0;
  return footPounds > 50.0f ? 1 : 2;
}

void AddTitle(SummaryReport& r) {
  AddLine(r, "");
  AddLine(r, kTitle);
  AddLine(r, " (Summary Compiled " + r.facts.date + ")");
  AddLine(r, "");
}

}  // namespace

// AddLine trims trailing spaces, while AddLineAsBuilt keeps them, so a line holding only a space
// is not emptied.
void AddLine(SummaryReport& r, const std::string& line) { r.lines.push_back(TrimTrailingSpaces(line)); }

void AddLineAsBuilt(SummaryReport& r, const std::string& line) { r.lines.push_back(line); }

std::string Label(const std::string& label) { return PadRight(label, kLabelWidth, " "); }

void AddValue(SummaryReport& r, const std::string& label, const std::string& value) {
  AddLine(r, Label(label) + " = " + value);
}

void AddContinuation(SummaryReport& r, const std::string& text) {
  // The 27-column pad plus three spaces puts the text directly under the value of the line above.
  AddLine(r, PadRight("", kLabelWidth, " ") + "   " + text);
}

// The value is narrowed to float first, so the printed digits match single-precision engine
// values.
std::string Fixed(double value, int decimals) { return FormatReal(static_cast<float>(value), decimals); }

bool IsMarker(double value) {
  const double a = std::fabs(value);
  // The test uses the magnitude, so each marker is caught with either sign.
  return a >= 12345678.0 || a == 123456.0;
}

std::string FixedOrNA(double value, double factor, int decimals) {
  return IsMarker(value) ? "N/A" : Fixed(value * factor, decimals);
}

std::string SummaryInternetLine(bool connected) {
  // This line is padded like Label, so it lines up with the report's value lines.
  return PadRight(" Internet:", kLabelWidth, " ") + " = " + (connected ? "Connected" : "Not Connected");
}

std::vector<std::string> BuildSummaryLines(const SummaryPanelTexts& texts, const SummaryFacts& facts) {
  // These are the fields in declaration order: verbose true, no range name, 1 length decimal, no
  // extra decimals and no lines. The statements that follow overwrite all but the lines.
  SummaryReport r{texts, facts, true, "", 1, 0, {}};
  r.verbose = DisplayOptions.LongSummary == 1;
  static constexpr const char* kRangeNames[] = {"Foot", "Yard", "Metre"};
  static constexpr int kLengthDecimals[] = {3, 2, 1};
  // A range or sight-height selector outside 0 to 2 keeps the defaults: an empty range name and 1
  // decimal.
  if (Units.StateTR >= 0 && Units.StateTR < 3) r.rangeUnitName = kRangeNames[Units.StateTR];
  if (Units.StateSH >= 0 && Units.StateSH < 3) r.lengthDecimals = kLengthDecimals[Units.StateSH];
  r.extra = PanelState.ExtraDecimals != 0 ? 1 : 0;
  AddTitle(r);
  AddSystemSections(r);
  // The performance sections appear only in the verbose format.
  if (r.verbose) AddPerformanceSections(r);
  AddSetupSections(r);
  AddConditionSections(r);
  AddRangeTable(r);
  return r.lines;
}

std::vector<TablesMenuEntry> SummaryMenuEntries() {
  std::vector<TablesMenuEntry> e;
  auto item = [&e](int id, const std::string& text) { e.push_back({TablesMenuItem, id, text, false}); };
  auto separator = [&e] { e.push_back({TablesMenuSeparator, -1, "", false}); };
  // Each submenu is a begin marker, three items with consecutive ids from first, then an end
  // marker. The ids are therefore 884–886, 888–890, 891–893 and 880–882.
  auto sub = [&e, &item](const char* caption, int first, const char* const (&names)[3]) {
    e.push_back({TablesMenuBeginSub, -1, caption, false});
    for (int i = 0; i < 3; ++i) item(first + i, names[i]);
    e.push_back({TablesMenuEndSub, -1, "", false});
  };
  item(-1, "Summary:");
  separator();
  // The toggle names the format the report would switch to, not the current one.
  item(854, DisplayOptions.LongSummary == 1 ? "Concise Format" : "Verbose Format");
  separator();
  static constexpr const char* const kRange[] = {"Foot", "Yard", "Metre"};
  static constexpr const char* const kLength[] = {"Inch", "cm", "mm"};
  static constexpr const char* const kVelocity[] = {"Ft/s", "m/s", "Mach"};
  static constexpr const char* const kMomentum[] = {"Lbf.s", "Grainf.s", "N.s"};
  sub("Horizontal Unit:", 884, kRange);
  sub("Vertical Unit:", 888, kLength);
  sub("Velocity Unit:", 891, kVelocity);
  sub("Momentum Unit:", 880, kMomentum);
  separator();
  item(852, "Copy to File");
  item(853, "Print Summary");
  return e;
}

SummaryPanelTexts SummaryPanelTextsFromState() {
  SummaryPanelTexts t;
  const UnitSelections& u = Units;
  // Energy is kept in ft.lbf for MeanPower and for choosing decimals; only the displayed text is
  // converted.
  t.muzzleEnergyFtLbf = EnergyFtLbf(Setup.MV, Setup.WT);
  t.muzzleVelocity = FieldText(VelocityUnits, u.StateMV, Setup.MV);
  t.sightHeight = FieldText(SightHeightUnits, u.StateSH, Setup.SH);
  const UnitEntry* energy = UnitEntryAt(EnergyUnits, UnitCount(EnergyUnits), u.StateKE);
  // An energy selector outside its table leaves the energy text empty.
  if (energy != nullptr)
    t.muzzleEnergy = FormatReal(t.muzzleEnergyFtLbf * energy->factor, EnergyFieldDecimals(t.muzzleEnergyFtLbf));
  const bool ffp = Setup.ScopeMode == 1;
  // In first-focal-plane mode (1), neither magnification applies, so both read N/A.
  t.calibrationMag = ffp ? "N/A" : FormatReal(Setup.CMAG, 2) + "x";
  t.setMag = ffp ? "N/A" : FormatReal(Setup.MAG, 2) + "x";
  t.weight = FieldText(WeightUnits, u.StateWT, Setup.WT);
  t.calibre = FieldText(CalibreUnits, u.StateCAL, Setup.CAL);
  t.clickSize = ClickSizeText();
  t.windSpeed = FieldText(WindUnits, u.StateWS, Cond.WS);
  // The sight base field shows SB when UseSB is 1, and otherwise the barrel length BL.
  t.sightBase = FieldText(SightBaseUnits, u.StateSB, AppSettings.UseSB == 1 ? Setup.SB : Setup.BL);
  t.velocityUnit = EntryText(VelocityUnits, u.StateMV);
  t.lengthUnit = EntryText(SightHeightUnits, u.StateSH);
  t.rangeUnit = EntryText(RangeUnits, u.StateTR);
  t.windUnit = EntryText(WindUnits, u.StateWS);
  t.sightBaseUnit = EntryText(SightBaseUnits, u.StateSB);
  static constexpr const char* kClickUnits[] = {"c/MoA", "MoA/c", "c/Mil", "Mil/c"};
  // A click selector outside 0 to 3 leaves clickUnit at its default.
  if (Setup.StateCPMOA >= 0 && Setup.StateCPMOA < 4) t.clickUnit = kClickUnits[Setup.StateCPMOA];
  t.weightUnit = EntryText(WeightUnits, u.StateWT);
  t.calibreUnit = EntryText(CalibreUnits, u.StateCAL);
  t.impactZoneUnit = EntryText(ImpactZoneUnits, u.StateIZ);
  t.energyUnit = EntryText(EnergyUnits, u.StateKE);
  t.pressureUnit = EntryText(PressureUnits, u.StatePRES);
  // MSLP shares the pressure table but uses its own selector, so its unit can differ from the
  // ambient pressure's unit.
  t.mslpUnit = EntryText(PressureUnits, u.StateMSLP);
  return t;
}
