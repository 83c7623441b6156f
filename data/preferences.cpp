// The preferences file: one key table drives the reader and the writer.
//
// Each row names a key, the field it fills, how the value is written (text,
// integer, or a real with a number of decimals), the reader's default and the
// limits of the field that shows the value: the range a value must lie in (a value
// outside it is brought back to the default), or the limits it is brought within,
// or, for a key a selector sets, the selector's values (any other takes the
// default), so that every field shows the value in use. The rows stand in the writer's order, which is also the reading order
// the dependent defaults need ("BC" before "BCVAR", "CURVE" before the drag-law
// switches).
#include "data/preferences.h"

#include "engine/drag.h"

#include <algorithm>
#include <cfloat>
#include <cstdint>
#include <cmath>
#include <variant>

#include "data/air.h"
#include "data/options.h"
#include "data/paths.h"
#include "data/setup_file.h"
#include "engine/number_fields.h"
#include "engine/state.h"
#include "engine/units.h"
#include "platform/base/files.h"
#include "platform/base/keyvalue.h"
#include "platform/base/text.h"

WindowPlacesRecord WindowPlaces{};
const WindowPlacesRecord DefaultWindowPlaces{};
AppSettingsRecord AppSettings{};
const AppSettingsRecord DefaultAppSettings{};

const char* const PreferencesFileName = "TOLV.prefs";

namespace {

// How a value is written; reals carry their decimals. A Real row over an integer
// field holds an integer written as a real ("TableStep" = 5.0) and read back to
// the nearest integer; an Integer row over a float field is a real written as its
// nearest integer ("LineThickness").
enum class Form { Text, Integer, Real };

// What the reader takes when the key is missing.
enum class DefaultFrom {
  Fixed,          // the row's default text or number
  BcTenth,        // the text of BC x 0.1, with the BC just read
  DragLawOfCurve, // 1 at the list position of the CURVE just read, else 0
  Downloads,      // the user's Downloads folder
  Desktop,        // the user's Desktop folder
};

using FieldRef = std::variant<std::string*, float*, int64_t*, int32_t*, uint8_t*>;

struct PrefKey {
  std::string key;
  FieldRef field;
  Form form = Form::Integer;
  int decimals = 0;
  std::string defaultText;   // Text and Real rows
  int64_t defaultInt = 0;    // Integer rows
  DefaultFrom from = DefaultFrom::Fixed;
  bool guarded = false;      // a value outside [lo, hi] takes the default
  double lo = 0, hi = 0;
  bool written = true;       // false for keys only read
  bool absolute = false;     // the reader keeps the absolute value
  bool clamped = false;      // a value outside [clampLo, clampHi] is brought to the nearer limit
  double clampLo = 0, clampHi = 0;
  std::vector<double> values;  // a key a selector sets: its values; any other takes the default
  int listPosition = -1;     // drag-law switch rows: the list position
  const NumberField* numberField = nullptr;  // reals: the number field that edits the value
};

PrefKey Text(const std::string& key, std::string* f, const std::string& def, DefaultFrom from = DefaultFrom::Fixed) {
  PrefKey k;
  k.key = key;
  k.field = f;
  k.form = Form::Text;
  k.defaultText = def;
  k.from = from;
  return k;
}

template <typename T>
PrefKey Int(const std::string& key, T* f, int64_t def) {
  PrefKey k;
  k.key = key;
  k.field = f;
  k.form = Form::Integer;
  k.defaultInt = def;
  return k;
}

template <typename T>
PrefKey Real(const std::string& key, T* f, int decimals, const std::string& def) {
  PrefKey k;
  k.key = key;
  k.field = f;
  k.form = Form::Real;
  k.decimals = decimals;
  k.defaultText = def;
  return k;
}

PrefKey Within(PrefKey k, double lo, double hi) {
  k.guarded = true;
  k.lo = lo;
  k.hi = hi;
  return k;
}

// A real kept for a number field: the decimals that bring a value typed to the field's
// decimals back as typed in every unit of the field (never fewer than the row's own);
// OfField also the field's limits, unless the row has its own range.
PrefKey KeptFor(PrefKey k, const NumberField& field) {
  const int kept = static_cast<int>(KeptDecimals(field));
  if (kept > k.decimals) k.decimals = kept;
  k.numberField = &field;
  return k;
}

PrefKey OfField(PrefKey k, const NumberField& field) {
  k = KeptFor(k, field);
  return k.guarded ? k : Within(k, field.low, field.high);
}

// A field that brings a value beyond its limits to the nearer one (the print size, the
// card's width, the plot's dot, line and marker sizes).
PrefKey Clamped(PrefKey k, double lo, double hi) {
  k.clamped = true;
  k.clampLo = lo;
  k.clampHi = hi;
  return k;
}

// A key a selector sets holds one of the selector's values, the one the selector shows;
// anything else takes the default.
template <typename T, int N>
PrefKey OneOf(PrefKey k, const T (&values)[N], int first = 0) {
  for (int i = first; i < N; ++i) k.values.push_back(static_cast<double>(values[i]));
  return k;
}

// An on/off switch: 0 or 1, anything else its default.
PrefKey Flag(PrefKey k) { return Within(k, 0, 1); }

PrefKey Absolute(PrefKey k) {
  k.absolute = true;
  return k;
}

PrefKey ReadOnly(PrefKey k) {
  k.written = false;
  return k;
}

void AddWindowKeys(std::vector<PrefKey>& t) {
  for (int i = 0; i < WindowPlaceSlots; ++i) {
    t.push_back(Int("winX(" + std::to_string(i) + ")", &WindowPlaces.winX[i], -1));
    t.push_back(Int("winY(" + std::to_string(i) + ")", &WindowPlaces.winY[i], -1));
  }
}

// The air and its defaults within the Environment window's fields, at the digits that
// bring a value typed in any of its units back as typed (hundredths of a degree C for a
// tenth of a degree F; thousandths of an inch of mercury for a tenth of a mmHg or mBar).
void AddAirKeys(std::vector<PrefKey>& t, Conditions& c) {
  t.push_back(OfField(Real("TMP", &c.TMP, 1, "20.0"), TemperatureField));
  t.push_back(OfField(Real("PRES", &c.PRES, 2, "29.95"), PressureField));
  t.push_back(OfField(Real("MSLP", &c.MSLP, 2, "29.95"), SeaLevelPressureField));
  t.push_back(OfField(Real("ALT", &c.ALT, 1, "0"), WorkedOutAltitudeField));
  t.push_back(OfField(Real("HUMID", &c.HUMID, 1, "50.0"), HumidityField));
  t.push_back(OfField(Real("dTMP", &c.dTMP, 1, "20.0"), TemperatureField));
  t.push_back(OfField(Real("dPRES", &c.dPRES, 2, "29.95"), PressureField));
  t.push_back(OfField(Real("dMSLP", &c.dMSLP, 2, "29.95"), SeaLevelPressureField));
  t.push_back(OfField(Real("dHUMID", &c.dHUMID, 1, "50.0"), HumidityField));
  t.push_back(Within(Int("dALT", &c.dALT, 0), WorkedOutAltitudeField.low, WorkedOutAltitudeField.high));
}

void AddSetupAndConditionKeys(std::vector<PrefKey>& t) {
  SetupState& s = Setup;
  Conditions& c = Cond;
  t.push_back(Text("setupFileName$", &s.setupFileName, "177 Airgun.dat"));
  t.push_back(Text("downloadPath$", &AppPaths.downloadPath, "", DefaultFrom::Downloads));
  t.push_back(Text("UserPath$", &AppPaths.UserPath, "", DefaultFrom::Desktop));
  t.push_back(OfField(Real("MV", &s.MV, 1, "783.0"), MuzzleVelocityField));
  t.push_back(OfField(Real("MVV", &c.MVV, 1, "10.0"), MvSpreadField));  // at most 5 % of the fastest 4000 ft/s
  t.push_back(OfField(Real("ZR", &s.ZR, 1, "30.0"), ZeroRangeField));
  t.push_back(OfField(Real("SH", &s.SH, 3, "1.750"), SightHeightField));
  t.push_back(OfField(Real("IZ", &s.IZ, 2, "0.50"), ImpactZoneField));
  t.push_back(OfField(Real("BC", &s.BC, 4, "0.0210"), BcField));
  t.push_back(OfField(Real("TR", &s.TR, 1, "70.0"), TargetRangeField));
  t.push_back(OfField(Real("Cg", &s.Cg, 4, "0.50"), CgField));
  t.push_back(OfField(Real("WS", &c.WS, 2, "5.0"), WindSpeedField));
  t.push_back(OfField(Real("WA", &c.WA, 0, "90"), WindAngleField));
  t.push_back(OfField(Real("MAG", &s.MAG, 2, "10.0"), MagnificationField));
  t.push_back(OfField(Real("CMAG", &s.CMAG, 2, "10.0"), MagnificationField));
  t.push_back(OfField(Real("SMAG", &s.SMAG, 2, "10.0"), MagnificationField));
  t.push_back(OfField(Real("FMAG", &s.FMAG, 2, "10.0"), MagnificationField));
  t.push_back(OfField(Real("MOAT", &s.MOAT, 2, "17.19"), HoldoverMoaField));
  t.push_back(OfField(Real("DOTS", &s.DOTS, 3, "5.00"), HoldoverDotsField));
  t.push_back(OfField(Real("CPMOA", &s.CPMOA, 4, "4.0000"), ClickSizeField));
  // The air within the limits of the Environment fields: a value beyond them (a huge
  // pressure, a humidity of thousands of percent) would make the air density
  // meaningless and every integration run to its step limit.
  AddAirKeys(t, c);
  t.push_back(OfField(Real("PITCH", &s.PITCH, 1, "16.0"), PitchField));
  t.push_back(OfField(Real("CGANGLE", &s.CGANGLE, 1, "10.0"), CgAngleField));
  t.push_back(Clamped(KeptFor(Real("PRINTSIZE", &DisplayOptions.PRINTSIZE, 1, "4.0"), PrintSizeField),
                      PrintSizeField.low, PrintSizeField.high));
  t.push_back(OfField(Real("TargetSize", &c.TargetSize, 2, "3.6"), TargetSizeField));
  t.push_back(OfField(Real("TableStep", &PanelState.TableStep, 1, "5.0"), TableStepField));
  t.push_back(OfField(Real("CantStep", &PanelState.CantStep, 0, "5"), CantStepField));
  t.push_back(OfField(Real("BCIncrement", &AppSettings.BCIncrement, 4, "0.001"), BcIncrementField));
  t.push_back(OfField(Real("STARTW", &c.STARTW, 1, "10.0"), WindZoneField));
  t.push_back(OfField(Real("LENW", &c.LENW, 1, "40.0"), WindZoneField));
  t.push_back(OfField(Real("CANT", &c.CANT, 0, "5"), CantField));
  t.push_back(OfField(Real("TOL", &c.TOL, 1, "1.6"), ChronographErrorField));
  PrefKey bcvar = OfField(Real("BCVAR", &c.BCVAR, 4, ""), BcSpreadField);
  bcvar.from = DefaultFrom::BcTenth;
  t.push_back(bcvar);
  t.push_back(OfField(Real("INCLINE", &c.INCLINE, 1, "30.0"), InclineField));
  t.push_back(Within(Int("CURVE", &s.CURVE, 5), 0, 10));
  t.push_back(Within(Int("appWidth", &WindowPlaces.appWidth, 771), 1, 1e6));
  t.push_back(Within(Int("appHeight", &WindowPlaces.appHeight, MinAppHeight), 1, 1e6));
}

void AddOptionKeys(std::vector<PrefKey>& t) {
  PanelStateRecord& p = PanelState;
  DisplayOptionsRecord& d = DisplayOptions;
  AppSettingsRecord& a = AppSettings;
  t.push_back(Within(Int("MRStep", &p.MRStep, 5), 1, 90));
  t.push_back(Within(Int("TableType", &p.TableType, 0), 0, TableKindCount - 1));
  t.push_back(Within(Int("PlotType", &p.PlotType, 0), 0, PlotKindCount - 1));
  t.push_back(Flag(Int("ShowMinima", &d.ShowMinima, 0)));
  t.push_back(Flag(Int("ShowAffectedRange", &d.ShowAffectedRange, 1)));
  t.push_back(Flag(Int("ShowDots", &d.ShowDots, 1)));
  t.push_back(Int("ShowNDots", &d.ShowNDots, 1));
  t.push_back(Flag(Int("ShowAuxTable", &d.ShowAuxTable, 1)));
  t.push_back(Within(Int("ShowCircles", &d.ShowCircles, 1), 0, 2));
  t.push_back(Int("EnableToolTips", &a.EnableToolTips, 1));
  t.push_back(Flag(Int("AutoUpdateDB", &a.AutoUpdateDB, 0)));
  t.push_back(Int("ignoredv", &Setup.ignoredv, 0));
  t.push_back(Int("ignorehw", &Setup.ignorehw, 0));
  t.push_back(Int("Monochrome", &d.Monochrome, 0));
  t.push_back(Int("LongSummary", &d.LongSummary, 1));
  t.push_back(Int("ShowConfidence", &d.ShowConfidence, 0));
  t.push_back(Flag(Int("RangeCardTint", &d.RangeCardTint, 1)));
  t.push_back(Within(Int("RangeCardOption", &p.RangeCardOption, 0), 0, 8));
  t.push_back(OneOf(Int("LABFGC", &d.LABFGC, 49152), HighlightColours));
  t.push_back(Flag(Int("ShowFZR", &d.ShowFZR, 1)));
  t.push_back(Int("ShowSpinDrift", &d.ShowSpinDrift, 0));
  t.push_back(Flag(Int("ShowIZ", &d.ShowIZ, 1)));
  t.push_back(Flag(Int("ShowLoD", &d.ShowLoD, 0)));
  t.push_back(Flag(Int("ShowTarget", &d.ShowTarget, 1)));
  t.push_back(Within(Int("PanelTab", &p.PanelTab, 1), 0, PanelCount - 1));
  t.push_back(Within(Int("TableExtent", &p.TableExtent, 1), 0, 4));
  t.push_back(Within(Int("PlotExtent", &p.PlotExtent, 3), 0, 4));
  t.push_back(Int("NRUNS", &a.NRUNS, 0));
  t.push_back(Within(Int("LHS", &p.LHS, 0), 0, 3));
  t.push_back(Within(Int("LHS1", &p.LHS1, 0), 0, 3));
  t.push_back(Within(Int("LHS2", &p.LHS2, 0), 0, 1));
  t.push_back(Within(Int("InclineMD", &p.InclineMD, 0), 0, 3));
  t.push_back(Flag(Int("ShowLabelPBR", &d.ShowLabelPBR, 1)));
  t.push_back(Flag(Int("ShowLabelPBR1", &d.ShowLabelPBR1, 1)));
  t.push_back(Flag(Int("ShowLabelPBR2", &d.ShowLabelPBR2, 1)));
  t.push_back(Within(Int("RetID", &Setup.RetID, 0), 0, 47));
  t.push_back(Int("WhiteTable", &d.WhiteTable, 0));
  t.push_back(Flag(Int("Drag_Mach4", &d.Drag_Mach4, 0)));
  t.push_back(Flag(Int("Drag_Mach1", &d.Drag_Mach1, 1)));
  t.push_back(Flag(Int("Drag_Calc", &d.Drag_Calc, 1)));
  t.push_back(Flag(Int("Drag_Ret", &d.Drag_Ret, 1)));
  t.push_back(Within(Int("ShowMRVal", &d.ShowMRVal, 0), 0, 2));
  t.push_back(Flag(Int("ShowCDVal", &d.ShowCDVal, 1)));
  t.push_back(Within(Int("ShowPOIVal", &d.ShowPOIVal, 0), 0, 7));
  t.push_back(Flag(Int("Gaps", &d.Gaps, 1)));
  t.push_back(Within(Int("TimeOption", &p.TimeOption, 0), 0, 2));
  t.push_back(Within(Int("CantOption", &p.CantOption, 1), 0, 1));
  t.push_back(Within(Int("PBROption", &p.PBROption, 0), 0, 5));
  t.push_back(Within(Int("AngleOption", &p.AngleOption, 0), 0, 1));
  t.push_back(Within(Int("DriftOption", &p.DriftOption, 0), 0, 4));
  t.push_back(Int("AutoUpdateCheck", &a.AutoUpdateCheck, 1));
  t.push_back(Int("AutoSaveCheck", &a.AutoSaveCheck, 0));
  t.push_back(Int("AutoLogoCheck", &a.AutoLogoCheck, 1));
  t.push_back(Within(Int("CentreData", &d.CentreData, 1), 0, 2));
  t.push_back(Flag(Int("ShowMetric", &d.ShowMetric, 0)));
  t.push_back(Int("OnLeft", &d.OnLeft, 1));
  t.push_back(Flag(Int("Gradient", &d.Gradient, 1)));
  for (int i = 0; i < 10; ++i)
    t.push_back(Within(Int("CustomIndex(" + std::to_string(i) + ")", &CustomColumns.CustomIndex[i],
                           DefaultCustomColumns.CustomIndex[i]), 0, ColumnNameCount - 1));
  for (int i = 0; i < 4; ++i)
    t.push_back(Within(Int("CustomRCIndex(" + std::to_string(i) + ")", &CustomColumns.CustomRCIndex[i],
                           DefaultCustomColumns.CustomRCIndex[i]), 0, ColumnNameCount - 1));
}

// The unit and option selectors, each with its number of entries.
void AddSelectorKeys(std::vector<PrefKey>& t) {
  UnitSelections& u = Units;
  const UnitSelections& du = DefaultUnits;
  auto sel = [&t](const char* key, int64_t* f, int64_t def, int64_t entries) {
    t.push_back(Within(Int(key, f, def), 0, static_cast<double>(entries - 1)));
  };
  sel("StateMV", &u.StateMV, du.StateMV, 3);
  sel("StateMVV", &u.StateMVV, du.StateMVV, 3);
  sel("StateMVV2", &u.StateMVV2, du.StateMVV2, 3);
  sel("StateZR", &u.StateZR, du.StateZR, 3);
  sel("StateSH", &u.StateSH, du.StateSH, 3);
  sel("StatePOI", &u.StatePOI, du.StatePOI, 3);
  sel("StateTV", &u.StateTV, du.StateTV, 3);
  sel("StateET", &u.StateET, du.StateET, 2);
  sel("StateTR", &u.StateTR, du.StateTR, 3);
  sel("StateKE", &u.StateKE, du.StateKE, 2);
  sel("StateWT", &u.StateWT, du.StateWT, 2);
  sel("StateCPMOA", &Setup.StateCPMOA, 0, 4);
  sel("StatePITCH", &u.StatePITCH, du.StatePITCH, 3);
  sel("StateTMP", &u.StateTMP, du.StateTMP, 4);
  sel("StatePRES", &u.StatePRES, du.StatePRES, 3);
  sel("StateMSLP", &u.StateMSLP, du.StateMSLP, 3);
  sel("StateALT", &u.StateALT, du.StateALT, 2);
  sel("StateSCD", &u.StateSCD, du.StateSCD, 3);
  sel("StateSCDC", &u.StateSCDC, du.StateSCDC, 9);
  sel("StateCAL", &u.StateCAL, du.StateCAL, 2);
  sel("StateWS", &u.StateWS, du.StateWS, 5);
  sel("StateIZ", &u.StateIZ, du.StateIZ, 3);
  sel("StateTS", &u.StateTS, du.StateTS, 6);
  sel("StateDROP", &u.StateDROP, du.StateDROP, 3);
  sel("StateSB", &u.StateSB, du.StateSB, 3);
  t.push_back(Int("StateTINT", &u.StateTINT, du.StateTINT));  // limited after reading
  sel("StateHLC", &u.StateHLC, du.StateHLC, 5);
  sel("StateMARKER", &u.StateMARKER, du.StateMARKER, 4);
  sel("StateRCWidth", &u.StateRCWidth, du.StateRCWidth, 3);
  sel("AnimalTarget", &DisplayOptions.AnimalTarget, 1, 9);
}

void AddLateKeys(std::vector<PrefKey>& t) {
  PanelStateRecord& p = PanelState;
  DisplayOptionsRecord& d = DisplayOptions;
  AppSettingsRecord& a = AppSettings;
  StatisticsOptionsRecord& st = StatsOptions;
  t.push_back(Within(Int("POIMode", &p.POIMode, 1), 0, 8));
  t.push_back(Flag(Int("ShowWeight", &d.ShowWeight, 1)));
  t.push_back(Within(Int("ScopeMode", &Setup.ScopeMode, 0), 0, 2));
  t.push_back(OneOf(Int("PlotLineColour", &d.PlotLineColour, 255), LineColours));
  t.push_back(Within(Int("StatePRINTSIZE", &Units.StatePRINTSIZE, DefaultUnits.StatePRINTSIZE), 0, 2));
  t.push_back(OneOf(Clamped(Absolute(Int("DotRadius", &d.DotRadius, 3)), 0, 7), DotRadii, 1));  // entry 0: no dots
  t.push_back(OneOf(Clamped(Absolute(Int("LineThickness", &d.LineThickness, 2)), 1, 4), LineThicknesses));
  t.push_back(OneOf(Clamped(Absolute(Int("MarkerRadius", &d.MarkerRadius, 5)), 5, 9), MarkerRadii));
  t.push_back(Int("CdRefTableStep", &p.CdRefTableStep, 1));
  t.push_back(Int("ShowImpactAsDeg", &d.ShowImpactAsDeg, 0));
  t.push_back(Int("ShowImpactAsDeg1", &d.ShowImpactAsDeg1, 0));
  t.push_back(Flag(Int("ShowMaxMinPOI", &d.ShowMaxMinPOI, 0)));
  for (int i = 0; i < DragLawListCount; ++i) {
    PrefKey k = Absolute(Int("displayDragLaw(" + std::to_string(i) + ")", &Drag.displayDragLaw[i], 0));
    k.from = DefaultFrom::DragLawOfCurve;
    k.listPosition = i;
    t.push_back(k);
  }
  // the start within its field (on the step the card uses: after reading)
  t.push_back(Within(Int("RC_START", &p.RC_START, 0), RangeCardStartField.low, RangeCardStartField.high));
  t.push_back(Clamped(KeptFor(Real("RangeCardWidth", &d.RangeCardWidth, 2, "2.00"), PanelWidthField),
                      PanelWidthField.low, PanelWidthField.high));
  t.push_back(Int("ShowIZMode", &d.ShowIZMode, 1));
  t.push_back(Within(Int("ShowPage", &p.ShowPage, 2), 0, 2));
  t.push_back(OneOf(Int("RangeCardStep", &p.RangeCardStep, 5), RangeCardSteps));
  t.push_back(Flag(Int("ShowMiniIcon", &d.ShowMiniIcon, 1)));
  t.push_back(Within(Int("Mpag", &WindowPlaces.Mpag, 0), 0, 15));
  t.push_back(Flag(Int("ShowTerminalBlob", &d.ShowTerminalBlob, 1)));
  t.push_back(Flag(Int("ShowVisualRanges", &d.ShowVisualRanges, 1)));
  t.push_back(Within(Int("UseMomentumUnit", &a.UseMomentumUnit, 0), 0, 2));
  t.push_back(Flag(Int("UseSB", &a.UseSB, 1)));
  t.push_back(Int("ShowMax", &d.ShowMax, 0));
  t.push_back(Real("RefKCd", &a.RefKCd, 4, "0.204"));
  t.push_back(Within(Int("LastTab", &p.LastTab, 9), 0, PanelCount - 1));
  t.push_back(Within(Int("LastOption", &p.LastOption, -1), -1, PlotKindCount - 1));
  t.push_back(Int("EnableKCd", &a.EnableKCd, 0));
  t.push_back(Int("STATS_Colour", &st.STATS_Colour, 1));
  t.push_back(Int("STATS_showLines", &st.STATS_showLines, 1));
  t.push_back(Int("STATS_Frequency", &st.STATS_Frequency, 1));
  t.push_back(Int("STATS_Details", &st.STATS_Details, 1));
  t.push_back(Int("STATS_Gauss", &st.STATS_Gauss, 1));
  t.push_back(Within(Int("STATS_NBINS", &st.STATS_NBINS, 8), 8, 16));  // 8 or 16, see below
  t.push_back(Within(Int("STATS_FIRST", &st.STATS_FIRST, 0), 0, 1e9));
  t.push_back(Within(Int("STATS_LAST", &st.STATS_LAST, 999), 0, 1e9));
  // Written only to the setup file; an older preferences file may still hold them.
  t.push_back(ReadOnly(Within(Int("StateST_RANGE", &Setup.StateST_RANGE, 0), 0, 1)));
  t.push_back(ReadOnly(Within(Int("StateST_INCH", &Setup.StateST_INCH, 0), 0, 2)));
  t.push_back(ReadOnly(Within(Absolute(Int("Twist", &Setup.Twist, 1)), 0, 2)));
}

const std::vector<PrefKey>& KeyTable() {
  static const std::vector<PrefKey> table = [] {
    std::vector<PrefKey> t;
    AddWindowKeys(t);
    AddSetupAndConditionKeys(t);
    AddOptionKeys(t);
    AddSelectorKeys(t);
    AddLateKeys(t);
    return t;
  }();
  return table;
}

// ---- reading ------------------------------------------------------------------

// A double that fits the field; false for values no field of that type can hold.
bool FitsFloat(double v) { return std::isfinite(v) && std::fabs(v) <= static_cast<double>(FLT_MAX); }
bool FitsInteger(double v) { return std::isfinite(v) && std::fabs(v) < 9.0e18; }

// The row's default, as a number (integer and real rows alike).
double DefaultNumber(const PrefKey& k) {
  switch (k.from) {
    case DefaultFrom::BcTenth:
      return ParseReal(FormatRealShort(static_cast<double>(Setup.BC) * 0.1));
    case DefaultFrom::DragLawOfCurve:
      return DragLawToListPos(Setup.CURVE) == k.listPosition ? 1 : 0;
    default:
      return k.form == Form::Real ? ParseReal(k.defaultText) : static_cast<double>(k.defaultInt);
  }
}

std::string DefaultText(const PrefKey& k) {
  if (k.from == DefaultFrom::Downloads) return UserFolder(UserDownloads);
  if (k.from == DefaultFrom::Desktop) return UserFolder(UserDesktop);
  return k.defaultText;
}

// Outside the row's range, or none of its selector's values.
bool OutsideGuard(const PrefKey& k, double v) {
  if (k.guarded && (v < k.lo || v > k.hi)) return true;
  return !k.values.empty() && std::find(k.values.begin(), k.values.end(), v) == k.values.end();
}

// The row's own limits on a number read: its absolute value, brought within its clamp;
// false when it is then outside its range or none of its selector's values.
bool WithinRow(const PrefKey& k, double& v) {
  if (k.absolute) v = std::fabs(v);
  if (k.clamped) v = std::clamp(v, k.clampLo, k.clampHi);
  return !OutsideGuard(k, v);
}

// The number read within the row's limits, its default when it is not within them.
double Limited(const PrefKey& k, double v) { return WithinRow(k, v) ? v : DefaultNumber(k); }

// One rule for every number row: a key that is missing, or whose value is no finite
// number within what its field holds and its row allows ("abc", "nan", "inf", 400
// digits, 1e308 for a real, more than 64 bits for an integer), takes the row's default.

// The value of a real field's row; a row written as an integer ("LineThickness") takes
// its default for a text that is no integer ("1e5", "0x10").
double ReadReal(const PrefKey& k) {
  double v = 0;
  int64_t whole = 0;
  if (k.form == Form::Integer) {
    return ReadKeyWholeNumber(k.key, whole) ? Limited(k, static_cast<double>(whole)) : DefaultNumber(k);
  }
  if (!ReadKeyNumber(k.key, v) || !FitsFloat(v)) return DefaultNumber(k);
  return Limited(k, v);
}

// True when the file holds the value of a real field's row: a number its row takes,
// not the default that stands in for one missing or beyond its limits.
bool RealHeldByFile(const PrefKey& k) {
  double v = 0;
  return k.form == Form::Real && ReadKeyNumber(k.key, v) && FitsFloat(v) && WithinRow(k, v);
}

// The value of an integer field's row, before its guard.
int64_t ReadInteger(const PrefKey& k) {
  const auto def = static_cast<int64_t>(DefaultNumber(k));
  if (k.form == Form::Integer) {
    // the leading integer, exact: a 64-bit value need not survive a trip through double;
    // a text that is no integer ("1e5", "0x10") takes the default
    int64_t i = 0;
    return ReadKeyWholeNumber(k.key, i) ? i : def;
  }
  double v = 0;
  if (!ReadKeyNumber(k.key, v) || !FitsInteger(v)) return def;
  return static_cast<int64_t>(std::nearbyint(v));  // the nearest integer, halves to even
}

// |v|, saturating instead of overflowing for the most negative value.
int64_t AbsInteger(int64_t v) { return v >= 0 ? v : (v == INT64_MIN ? INT64_MAX : -v); }

void ReadRow(const PrefKey& k) {
  if (auto* s = std::get_if<std::string*>(&k.field)) {
    **s = ReadKeyString(k.key, DefaultText(k));
    return;
  }
  if (auto* f = std::get_if<float*>(&k.field)) {
    **f = static_cast<float>(ReadReal(k));
    return;
  }
  int64_t v = ReadInteger(k);
  if (k.absolute) v = AbsInteger(v);
  if (k.clamped) v = std::clamp(v, static_cast<int64_t>(k.clampLo), static_cast<int64_t>(k.clampHi));
  if (OutsideGuard(k, static_cast<double>(v))) v = static_cast<int64_t>(DefaultNumber(k));
  if (auto* i = std::get_if<int64_t*>(&k.field)) **i = v;
  if (auto* i = std::get_if<int32_t*>(&k.field)) **i = static_cast<int32_t>(v);
  if (auto* b = std::get_if<uint8_t*>(&k.field)) {
    // A byte without a range of its own is a flag: 0 or 1, anything else its default.
    if (!k.guarded && v != 0 && v != 1) v = static_cast<int64_t>(DefaultNumber(k));
    **b = static_cast<uint8_t>(v);
  }
}

// The row of a real field; nullptr when the file does not write it.
const PrefKey* RealRowOf(const float* field) {
  for (const PrefKey& k : KeyTable()) {
    const auto* f = std::get_if<float*>(&k.field);
    if (f != nullptr && *f == field && k.written) return &k;
  }
  return nullptr;
}

// value as the row writes it and the reader takes it back.
float HeldByRow(const PrefKey& k, float value) {
  if (k.form == Form::Real) return RealAsWritten(value, k.decimals);
  if (!FitsInteger(value)) return value;
  return static_cast<float>(std::nearbyint(value));  // a real written as its nearest integer
}

// A real of the records as this file will hold it once written and read back.
float HeldByThisFile(const float* field) {
  const PrefKey* k = RealRowOf(field);
  return k != nullptr ? HeldByRow(*k, *field) : *field;
}

// The BC spread stays within a quarter of the BC and keeps BC +/- BCVAR in 0.004..1.2,
// held against the BC as this file keeps it (0.0122 for a BC read as 0.01224): the
// file read back then holds the spread to the same limit, and a second save writes
// what the first did.
void LimitBcSpread() {
  const double bc = HeldByThisFile(&Setup.BC);
  Conditions& c = Cond;
  if (c.BCVAR > 0.25 * bc) c.BCVAR = static_cast<float>(0.25 * bc);
  if (static_cast<double>(c.BCVAR) + bc > static_cast<double>(1.2f)) c.BCVAR = static_cast<float>(1.2 - bc);
  if (bc - static_cast<double>(c.BCVAR) < static_cast<double>(0.004f)) c.BCVAR = static_cast<float>(bc - 0.004);
}

// A station pressure that contradicts the sea-level pressure and the elevation read (a
// previous version wrote 13.754 inHg, read as the default 29.95, beside 20 inHg at 10000
// ft) is brought together with them (ReconcileAirHeld), the values the file holds
// standing where they can: the window, the tables and the file then have the same air;
// air that agrees stays as read.
void ReconcileAirRead() {
  const auto held = [](const float* field) {
    const PrefKey* k = RealRowOf(field);
    return k != nullptr && RealHeldByFile(*k);
  };
  ReconcileAirHeld({held(&Cond.PRES), held(&Cond.MSLP), held(&Cond.ALT)}, Units.StatePRES);
}

// The setup name names a file in the Data folder, never a path elsewhere.
void KeepSetupNameInDataFolder() { Setup.setupFileName = SafeSetupFileName(Setup.setupFileName); }

// The reader's own conversions and clamps, after every key is in.
void ApplyReadLimits() {
  PanelStateRecord& p = PanelState;
  DisplayOptionsRecord& d = DisplayOptions;
  AppSettingsRecord& a = AppSettings;
  a.NRUNS = std::max<int64_t>(a.NRUNS, 0);  // a count of runs; the file may hold anything
  a.RefKCd = std::fabs(a.RefKCd);
  if (a.RefKCd > 1.0f) a.RefKCd = 0.204f;
  p.CdRefTableStep = AbsInteger(p.CdRefTableStep);
  if (p.CdRefTableStep > 2) p.CdRefTableStep = 0;
  if (d.ShowNDots > 1) d.ShowNDots = 1;
  if (Units.StateTINT > 8) Units.StateTINT = 0;
  if (Units.StateTINT < 0) Units.StateTINT = DefaultUnits.StateTINT;
  // the selectors' entries kept beside the values they set show those values
  Units.StateHLC = EntryOfValue(HighlightColours, d.LABFGC, 0);
  Units.StateMARKER = EntryOfValue(MarkerRadii, d.MarkerRadius, 0);
  p.RC_START = RangeCardStartOnStep(p.RC_START, p.RangeCardStep);
  if (StatsOptions.STATS_NBINS != 8 && StatsOptions.STATS_NBINS != 16) StatsOptions.STATS_NBINS = 8;
  KeepSetupNameInDataFolder();
}

// ---- writing ------------------------------------------------------------------

void WriteRow(const PrefKey& k) {
  if (!k.written) return;
  if (auto* s = std::get_if<std::string*>(&k.field)) {
    WriteKeyString(k.key, **s);
    return;
  }
  double v = 0;
  int64_t i = 0;
  if (auto* f = std::get_if<float*>(&k.field)) v = **f;
  if (auto* p = std::get_if<int64_t*>(&k.field)) i = **p;
  if (auto* p = std::get_if<int32_t*>(&k.field)) i = **p;
  if (auto* p = std::get_if<uint8_t*>(&k.field)) i = **p;
  const bool realField = std::holds_alternative<float*>(k.field);
  if (k.form == Form::Real) {
    WriteKeyString(k.key, FormatReal(realField ? v : static_cast<double>(i), k.decimals));
  } else {
    WriteKeyInteger(k.key, realField ? (FitsInteger(v) ? static_cast<int64_t>(std::nearbyint(v)) : 0) : i);
  }
}

std::string PreferencesPath() { return AppPaths.PrefsFolder + PreferencesFileName; }

// Set when the last load found the file but could not read it: saving would replace
// the user's preferences with the first-run values, so it is refused until a load
// reads the file.
bool ReadFailed = false;
std::string Refusal;  // why, in the words of the setup and database messages

}  // namespace

bool PreferencesReadFailed() { return ReadFailed; }

std::string PreferencesRefusal() { return ReadFailed ? Refusal : std::string(); }

float AsStored(const float* field, float value) {
  const int decimals = SetupFileDecimals(field);
  if (decimals >= 0) return RealAsWritten(value, decimals);
  const PrefKey* k = RealRowOf(field);
  return k != nullptr ? HeldByRow(*k, value) : value;
}

void TakeValuesAsStored() {
  TakeSetupAsFileHolds();
  for (const PrefKey& k : KeyTable()) {
    const auto* f = std::get_if<float*>(&k.field);
    if (f == nullptr || !k.written || SetupFileDecimals(*f) >= 0) continue;
    **f = HeldByRow(k, **f);
  }
}

void ReplaceKCdUnlessEnabled() {
  if (AppSettings.EnableKCd == 0 && Setup.CURVE == LawKCd) Setup.CURVE = LawG1;
}

void KeepWindowPlace(int slot, int64_t x, int64_t y) {
  WindowPlaces.winX[slot] = std::max<int64_t>(x, 0);
  WindowPlaces.winY[slot] = std::max<int64_t>(y, 0);
}

int64_t NextRunCount() {
  const int64_t runs = std::max<int64_t>(AppSettings.NRUNS, 0);
  return runs == INT64_MAX ? runs : runs + 1;
}

std::vector<std::string> PreferenceKeysInWriterOrder() {
  std::vector<std::string> keys;
  for (const PrefKey& k : KeyTable())
    if (k.written) keys.push_back(k.key);
  return keys;
}

std::vector<PreferenceKeyInfo> PreferenceKeyTable() {
  std::vector<PreferenceKeyInfo> keys;
  for (const PrefKey& k : KeyTable()) {
    const bool number = !std::holds_alternative<std::string*>(k.field);
    PreferenceKeyInfo info{k.key,     nullptr,        nullptr,   nullptr, nullptr,   k.form == Form::Integer,
                           k.decimals, k.numberField, k.guarded, k.lo,    k.hi,      k.written,
                           number ? DefaultNumber(k) : 0.0};
    if (auto* f = std::get_if<float*>(&k.field)) info.real = *f;
    if (auto* i = std::get_if<int64_t*>(&k.field)) info.integer = *i;
    if (auto* i = std::get_if<int32_t*>(&k.field)) info.integer32 = *i;
    if (auto* b = std::get_if<uint8_t*>(&k.field)) info.byte = *b;
    keys.push_back(info);
  }
  return keys;
}

bool IsPreferencesKey(const std::string& key) {
  static const KeySet keys = [] {
    std::vector<std::string> all;
    for (const PrefKey& k : KeyTable()) all.push_back(k.key);
    return LowerKeys(all);
  }();
  return KeyAmong(keys, key);
}

void LoadPreferences() {
  const FileUse use = OwnKeys(IsPreferencesKey);
  // Without a home folder there is no preferences file: the first-run values.
  if (!AppPathsUsable()) OpenKeyValueFile("");
  else ReadFailed = !OpenKeyValueFile(PreferencesPath(), use) && PathTaken(PreferencesPath());
  if (ReadFailed) Refusal = UnreadFileReason(PreferencesPath(), KeyValueFileLimit, use);
  for (const PrefKey& k : KeyTable()) {
    ReadRow(k);
    if (k.key == "BCVAR") LimitBcSpread();
  }
  ApplyReadLimits();
  ReconcileAirRead();
  CloseKeyValueFile();
}

bool SavePreferences() {
  if (!AppPathsUsable()) return false;
  if (ReadFailed && PathTaken(PreferencesPath())) return false;
  if (!CreateKeyValueFile(PreferencesPath(), OwnKeys(IsPreferencesKey))) return false;
  for (const PrefKey& k : KeyTable()) WriteRow(k);
  return CloseKeyValueFile();
}
