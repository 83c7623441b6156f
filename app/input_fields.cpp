#include "app/input_fields.h"

#include <cfloat>
#include <cmath>
#include <cstdint>

#include "app/main_window.h"
#include "app/refresh.h"
#include "data/options.h"
#include "data/preferences.h"
#include "data/reticle_config_file.h"
#include "data/setup_file.h"
#include "engine/accessors.h"
#include "engine/atmosphere.h"
#include "engine/bc_solve.h"
#include "engine/derived.h"
#include "engine/drag.h"
#include "engine/number_fields.h"
#include "engine/reticle_config.h"
#include "engine/scope.h"
#include "engine/state.h"
#include "engine/trajectory.h"
#include "engine/units.h"
#include "engine/zero_search.h"
#include "platform/base/message.h"
#include "platform/base/text.h"
#include "platform/qt/gui.h"

float MuzzleEnergy = 0.0f;
int64_t DriftPanelDirty = 0;

namespace {

// A selector's entries as divisors: internal = typed / divisor.
template <int64_t N>
bool DivideByEntry(const UnitEntry (&table)[N], int64_t entry, double v, double& value) {
  const UnitEntry* e = UnitEntryAt(table, N, entry);
  if (e == nullptr) return false;
  value = v / UnitEntryFactor(*e);
  return true;
}

bool ConvertVelocity(int64_t entry, double v, double& value) {
  switch (entry) {
    case 0: value = v; return true;
    case 1: value = v / 0.3048; return true;
    case 2: value = v * SpeedOfSound(Cond.TMP); return true;
    default: return false;
  }
}

bool ConvertClickSize(int64_t entry, double v, double& value) {
  switch (entry) {
    case 0: value = v; return true;
    case 1: value = 1.0 / v; return true;  // MoA per click typed as 0 is infinite: clamped to the top
    case 2: value = v / kMoaPerMil; return true;
    case 3: value = 1.0 / (v * kMoaPerMil); return true;
    default: return false;
  }
}

// Reads the typed text as every field reads it (TypedAsShown: a decimal comma as a point,
// at the decimals the field shows), takes |v| when asked and converts: the value in
// the internal unit, or false when the text is no finite number or the selector has no
// valid entry.
bool ReadInternal(int gadget, const NumberField& field, UnitKind kind, int selector, bool absolute,
                  double& value) {
  double v = 0.0;
  const int64_t entry = kind == UnitNone ? 0 : GetGadgetState(selector);
  if (!TypedAsShown(field, entry, GetGadgetText(gadget), v)) return false;
  if (absolute) v = std::fabs(v);
  if (kind == UnitNone) {
    value = v;
    return true;
  }
  if (!ConvertToInternal(kind, entry, v, value)) return false;
  return !std::isnan(value);
}

// The value as the single-precision record will hold it (beyond the float range: an
// infinity, which the limits then take care of).
double ToSingle(double v) {
  if (v > static_cast<double>(FLT_MAX)) return static_cast<double>(INFINITY);
  if (v < -static_cast<double>(FLT_MAX)) return -static_cast<double>(INFINITY);
  return static_cast<double>(static_cast<float>(v));
}

double Clamp(double v, double low, double high) {
  if (v < low) return low;
  if (v > high) return high;
  return v;
}

// The common rule of most fields: read, convert, clamp to low..high and store.
void ReadClamped(int gadget, const NumberField& field, UnitKind kind, int selector, bool absolute, double low,
                 double high, float& store) {
  double v = 0.0;
  if (!ReadInternal(gadget, field, kind, selector, absolute, v)) return;
  store = static_cast<float>(Clamp(ToSingle(v), low, high));
}

// ... clamped to the field's own limits.
void ReadWithinField(int gadget, const NumberField& field, UnitKind kind, int selector, bool absolute,
                     float& store) {
  ReadClamped(gadget, field, kind, selector, absolute, field.low, field.high, store);
}

// Refused fields keep their value when the typed one lies outside their limits; a
// limit typed as the field shows it is taken.
void ReadRefused(int gadget, const NumberField& field, UnitKind kind, int selector, float& store) {
  double v = 0.0;
  if (!ReadInternal(gadget, field, kind, selector, true, v)) return;
  v = ToSingle(LimitAsShown(field, kind == UnitNone ? 0 : GetGadgetState(selector), v));
  if (v < field.low || v > field.high) return;
  store = static_cast<float>(v);
}

}  // namespace

bool ConvertToInternal(UnitKind kind, int64_t entry, double v, double& value) {
  switch (kind) {
    case UnitNone: value = v; return true;
    case UnitVelocity: return ConvertVelocity(entry, v, value);
    case UnitRange: return DivideByEntry(RangeUnits, entry, v, value);
    case UnitLength: return DivideByEntry(SightHeightUnits, entry, v, value);
    case UnitCalibre: return DivideByEntry(CalibreUnits, entry, v, value);
    case UnitWeight: return DivideByEntry(WeightUnits, entry, v, value);
    case UnitEnergy: return DivideByEntry(EnergyUnits, entry, v, value);
    case UnitWindSpeed: return DivideByEntry(WindUnits, entry, v, value);
    case UnitTargetSize: return DivideByEntry(TargetSizeUnits, entry, v, value);
    case UnitClickSize: return ConvertClickSize(entry, v, value);
  }
  return false;
}

bool ReadFieldNumber(int gadget, double& value) {
  double v = 0.0;
  if (!ParseTypedReal(GetGadgetText(gadget), v)) return false;
  value = v;
  return true;
}

void ReadMuzzleVelocity() {
  ReadWithinField(GadMV, MuzzleVelocityField, UnitVelocity, SelMV, true, Setup.MV);
  const double limit = 0.05 * Setup.MV;
  if (Cond.MVV > limit) Cond.MVV = static_cast<float>(limit);
}

void ReadBc() {
  if (Setup.BC < 0.004f) {
    Setup.BC = 0.004f;
    SetGadgetText(GadBC, FormatReal(Setup.BC, 4));
  }
  ReadClamped(GadBC, BcField, UnitNone, 0, true, 0.004f, 1.2f, Setup.BC);
  SetGadgetText(GadBC, FormatReal(Setup.BC, 4));
}

void ReadZeroRange() {
  const double limit = ComputeMaxZeroRange();
  double v = 0.0;
  if (!ReadInternal(GadZR, ZeroRangeField, UnitRange, SelZR, true, v)) return;
  Setup.ZR = static_cast<float>(Clamp(ToSingle(v), -FLT_MAX, FLT_MAX));
  // The typed range is the near zero before the point of impact peaks in MoA,
  // otherwise the far zero; the zero field's caption follows it.
  if (DisplayOptions.ShowFZR == 1 && Setup.ZR < Traj.MoaPeakRange) {
    Traj.ZeroIsFar = 0;
    DisplayOptions.ShowFZR = 0;
  } else if (DisplayOptions.ShowFZR == 0 && Setup.ZR > Traj.MoaPeakRange) {
    Traj.ZeroIsFar = 1;
    DisplayOptions.ShowFZR = 1;
  }
  if (Setup.ZR > limit) Setup.ZR = static_cast<float>(limit);
  if (Setup.TR > static_cast<float>(Traj.MaxValidRange)) Setup.TR = static_cast<float>(Traj.MaxValidRange);
  if (Setup.ZR < 1.0f) Setup.ZR = 1.0f;
}

void ReadSightHeight() {
  ReadWithinField(GadSH, SightHeightField, UnitLength, SelSH, true, Setup.SH);
}

void ReadTargetRange() {
  double v = 0.0;
  if (!ReadInternal(GadTR, TargetRangeField, UnitRange, SelTR, true, v)) return;
  v = ToSingle(v);
  if (v < 5.0) v = 5.0;
  // the upper limit last: a trajectory shorter than 5 yd ends at its last yard
  if (v > static_cast<double>(Traj.MaxValidRange)) v = static_cast<double>(Traj.MaxValidRange);
  Setup.TR = static_cast<float>(v);
}

void ReadMuzzleEnergy() {
  double typed = 0.0;
  double e = 0.0;
  if (!ReadFieldNumber(GadKE, typed)) return;
  typed = std::fabs(typed);
  const int64_t entry = GetGadgetState(SelKE);
  // the field shows its decimals by the size of the energy in ft.lbf
  if (!ConvertToInternal(UnitEnergy, entry, typed, e)) return;
  typed = AtDecimals(typed, EnergyDecimals(static_cast<float>(Clamp(ToSingle(e), 0.0, FLT_MAX))));
  if (!ConvertToInternal(UnitEnergy, entry, typed, e)) return;
  MuzzleEnergy = static_cast<float>(Clamp(ToSingle(e), EnergyField.low, EnergyField.high));
  if (!(Setup.WT > 0.0f)) return;  // no weight to derive a velocity from (damaged file)
  Setup.MV = static_cast<float>(std::sqrt(static_cast<double>(MuzzleEnergy) * 450436.7 / Setup.WT));
  if (Setup.MV > 4000.0f) {
    Setup.MV = 4000.0f;
    MuzzleEnergy = EnergyFtLbf(4000.0f, Setup.WT);
  }
  if (Setup.MV < 250.0f) {
    Setup.MV = 250.0f;
    MuzzleEnergy = EnergyFtLbf(250.0f, Setup.WT);
  }
}

void ReadReticleDots() {
  ReadWithinField(GadDots, DotsField, UnitNone, 0, true, Setup.DOTS);
  Setup.MOAT = static_cast<float>(Setup.DOTS * kMoaPerMil);
}

void ReadReticleMoa() {
  ReadWithinField(GadDots, MoaField, UnitNone, 0, true, Setup.MOAT);
  Setup.DOTS = static_cast<float>(Setup.MOAT / kMoaPerMil);
}

void ReadCalibrationMag() { ReadRefused(GadCalMag, MagnificationField, UnitNone, 0, Setup.CMAG); }

void ReadMagnification() {
  ReadRefused(GadSetMag, MagnificationField, UnitNone, 0, Setup.MAG);
  if (Setup.ScopeMode == 0) Setup.SMAG = Setup.MAG;
  if (Setup.ScopeMode == 2) Setup.FMAG = Setup.MAG;
}

void ReadWeight() { ReadRefused(GadWT, WeightField, UnitWeight, SelWT, Setup.WT); }

void ReadCalibre() { ReadWithinField(GadCAL, CalibreField, UnitCalibre, SelCAL, true, Setup.CAL); }

void ReadClickSize() { ReadWithinField(GadClick, ClickSizeField, UnitClickSize, SelClick, true, Setup.CPMOA); }

void ReadImpactZone() { ReadWithinField(GadIZ, ImpactZoneField, UnitLength, SelIZ, true, Setup.IZ); }

void SetZeroRangeForImpactZone() {
  const float found = ZeroRangeForImpactZone(Setup.IZ);
  // The search takes the first zero range, in its steps of 0.1 yd, whose path reaches
  // half the zone: the zone kept (twice the apogee that zero range gives) is a little
  // larger than typed, and at the field's top larger than the field takes, which would
  // disable the field. The zero range then comes back 1/50 yd at a time, the steps it is
  // kept in, until the zone is within the field; never past the search's step before,
  // where the path stayed below the zone.
  const double stepBefore = static_cast<double>(found) - 0.1;
  Setup.ZR = found;
  SolveTrajectory(0.0f);  // writes the zone of that zero range into IZ
  while (Setup.IZ > static_cast<float>(ImpactZoneField.high) && Setup.ZR - 0.02 > stepBefore) {
    Setup.ZR = static_cast<float>(std::round((static_cast<double>(Setup.ZR) - 0.02) * 50.0) / 50.0);
    SolveTrajectory(0.0f);
  }
}

void ReadWindSpeed() { ReadWithinField(GadWS, WindSpeedField, UnitWindSpeed, SelWS, true, Cond.WS); }

int64_t WrapAngleDegrees(double typed) {
  const double cut = std::trunc(Clamp(typed, -9.0e18, 9.0e18));
  return static_cast<int64_t>(cut) % 360;
}

void ReadWindAngle() {
  double v = 0.0;
  if (!ReadFieldNumber(GadWA, v)) return;
  Cond.WA = WrapAngleDegrees(v);
}

void ReadSightBase() {
  if (AppSettings.UseSB == 1) {
    ReadWithinField(GadSB, SightBaseField, UnitLength, SelSB, true, Setup.SB);
  } else {
    ReadWithinField(GadSB, BarrelLengthField, UnitLength, SelSB, true, Setup.BL);
  }
}

void ReadMvSpread(int gadget) {
  const int selector = gadget == GadMVVPlots ? SelMVVPlots : SelMVVTables;
  ReadClamped(gadget, MvSpreadField, UnitVelocity, selector, true, 0.0, 0.05 * Setup.MV, Cond.MVV);
}

void ReadBcSpread(int gadget) {
  ReadClamped(gadget, BcSpreadField, UnitNone, 0, true, 0.0, 0.25 * Setup.BC, Cond.BCVAR);
}

void ReadPrintDiameter() {
  ReadWithinField(GadScopeCapDia, PrintDiameterField, UnitLength, SelScopeCapDia, true, Reticle.SCD);
  // a diameter typed in cm or mm is kept as the reticle's configuration will hold it
  Reticle.SCD = RealAsWritten(Reticle.SCD, ReticleScdDecimals);
}

void ReadTargetSize() {
  ReadWithinField(GadTargetSize, TargetSizeField, UnitTargetSize, SelTargetSize, true, Cond.TargetSize);
}

void ReadCg() { ReadWithinField(GadCg, CgField, UnitNone, 0, false, Setup.Cg); }

void ReadCgAngle() {
  ReadWithinField(GadCgAngle, CgAngleField, UnitNone, 0, false, Setup.CGANGLE);
  SetGadgetText(GadCgAngle, FormatReal(Setup.CGANGLE, 1) + "°");
}

void ReadPitch() { ReadWithinField(GadPitch, PitchField, UnitLength, SelPitch, true, Setup.PITCH); }

void ReadCant(int gadget) {
  double v = 0.0;
  if (!ReadFieldNumber(gadget, v)) return;
  Cond.CANT = WrapAngleDegrees(v);
}

void ReadIncline(int gadget) { ReadWithinField(gadget, InclineField, UnitNone, 0, false, Cond.INCLINE); }

void ReadWindStart() {
  const double half = static_cast<double>(Traj.MaxValidRange) / 2.0;
  ReadClamped(GadWindStart, WindZoneField, UnitRange, SelTR, true, 0.0, half, Cond.STARTW);
}

void ReadWindLength() {
  const double limit = static_cast<double>(Traj.MaxValidRange) / 2.0 - Cond.STARTW;
  ReadClamped(GadWindLength, WindZoneField, UnitRange, SelTR, true, -1e30, limit, Cond.LENW);
}

void ReadPanelWidth() {
  ReadWithinField(GadCardWidth, PanelWidthField, UnitLength, SelCardWidth, true, DisplayOptions.RangeCardWidth);
}

void ReadTurretDiameter() {
  ReadWithinField(GadTapeDia, TurretDiameterField, UnitLength, SelTapeUnit, true, Setup.ST_DIA);
}

void ReadTurretHeight() {
  ReadWithinField(GadTapeHeight, TurretHeightField, UnitLength, SelTapeUnit, true, Setup.ST_HEIGHT);
}

void ReadTurretClicks() {
  int64_t clicks = 0;
  if (!ParseIntegerChecked(GetGadgetText(GadTapeClicks), clicks)) return;
  // |INT64_MIN| does not exist; it clamps to the top like any huge count
  const int64_t magnitude = clicks < 0 ? (clicks == INT64_MIN ? INT64_MAX : -clicks) : clicks;
  Setup.ST_CPR = magnitude < 16 ? 16 : (magnitude > 120 ? 120 : magnitude);
}

bool ChangeDragLaw(int64_t oldLaw, int64_t newLaw) {
  if (oldLaw == newLaw) return true;
  const float keptBc = Setup.BC;
  SetGadgetState(SelDragLaw, DragLawToListPos(newLaw));
  Setup.CURVE = newLaw;
  // the point of impact of the current trajectory, still flown with the old law
  const float range = Traj.ReticleRange;
  const float bc = SolveBcByBisection(QuantityPoI, PoIAt(range), range);
  std::string text;
  if (bc == kBcNeedsLower) text = "Requires BC < " + FormatReal(0.004, 4);
  if (bc == kBcNeedsHigher) text = "Requires BC > " + FormatReal(1.2, 4);
  if (!text.empty()) {
    Setup.BC = keptBc;
    Setup.CURVE = oldLaw;
    SetGadgetState(SelDragLaw, DragLawToListPos(oldLaw));
    ShowMessageBox("Impossible BC value", text + "\r\nPlease check your inputs.", 0);
    RefreshMainWindow(0);
    return false;
  }
  Setup.BC = bc;
  return true;
}

int64_t NextInputGadget(int64_t current, int64_t first, int64_t last, int64_t id) {
  const bool ffp = Setup.ScopeMode == 1;
  const bool holdoverOff = Setup.TR <= Traj.FarZeroRange;
  const bool bdc = Setup.ReticleType == 2;
  if (id == 15) {
    int64_t a = current + 1;
    if (a > last) a = first;
    if (a == 12 && Setup.IZ > 36.0f) a = 13;
    if (a == 6 && holdoverOff) a = ffp ? 9 : 7;
    if (a == 6 && bdc) a = ffp ? 9 : 7;
    if (a == 7 && ffp) a = 9;
    return a;
  }
  if (id == 16) {
    int64_t c = current - 1;
    if (c < first) c = last;
    if (c == 12 && Setup.IZ > 36.0f) c = 11;
    if (c == 8 && ffp) c = 6;
    if (c == 6) {
      if (Setup.ScopeMode == 0 && (bdc || holdoverOff)) c = 5;
      if (Setup.ScopeMode != 0 && holdoverOff) c = 5;
    }
    if (c == 6 && bdc) c = 5;
    return c;
  }
  return current;
}
