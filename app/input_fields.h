// The number fields of the main window and what committing each one does.
//
// A handler reads its field's text, takes the absolute value where a sign makes no
// sense, converts from the unit chosen in the field's selector into the internal unit
// (yd, in, ft/s, grain, mph, ft.lbf, degree, clicks per MoA), keeps the value within
// the field's limits (clamping it, or refusing it and keeping the previous value) and
// stores it. No handler shows a message about a typed value: the refresh that follows
// shows what was stored.
//
// A decimal comma reads as a decimal point. A text without a number (empty, letters)
// and a typed NaN or infinity ("nan", "inf", "1e999") are no number at all: every
// handler keeps the previous value for them, so nothing non-finite ever reaches a
// record, and the refresh shows the stored value again.
#pragma once

#include <cstdint>
#include <string>

// The kinds of unit selector, each with its own entries and conversion.
enum UnitKind : int {
  UnitNone = 0,    // the field has no selector: the value is taken as typed
  UnitVelocity,    // ft/s, m/s, Mach (at the current temperature)
  UnitRange,       // foot, yard, metre
  UnitLength,      // inch, cm, mm
  UnitCalibre,     // inch, mm
  UnitWeight,      // grain, gram
  UnitEnergy,      // ft.lbf, joule
  UnitWindSpeed,   // mph, ft/s, km/h, m/s, knot
  UnitTargetSize,  // metre, yard, foot, inch, cm, mm
  UnitClickSize,   // c/MoA, MoA/c, c/Mil, Mil/c
};

// The muzzle energy shown in field 5, ft.lbf; the refresh derives it from MV and WT.
extern float MuzzleEnergy;
// Set when the deflection angle changed, so that the Vertical Drift panel searches
// the gyroscopic coefficient that matches it.
extern int64_t DriftPanelDirty;

// Converts v, given in entry `entry` of a selector of `kind`, into the internal unit.
// False (value untouched) when the entry lies outside the selector's entries.
bool ConvertToInternal(UnitKind kind, int64_t entry, double v, double& value);

// Reads a field's text as a number (a comma as the decimal point): true with the
// value, or false for a text without a number, a NaN or an infinity (the caller
// then keeps the previous value).
bool ReadFieldNumber(int gadget, double& value);

// The handlers, one per field (Read... of gadget n reads field n).
void ReadMuzzleVelocity();
void ReadBc();
void ReadZeroRange();
void ReadSightHeight();
void ReadTargetRange();
void ReadMuzzleEnergy();
void ReadReticleDots();
void ReadReticleMoa();
void ReadCalibrationMag();
void ReadMagnification();
void ReadWeight();
void ReadCalibre();
void ReadClickSize();
void ReadImpactZone();
// The zero range for the impact zone just read (ZeroRangeForImpactZone), into ZR, such
// that the zone it gives stays within the field: the field stays usable.
void SetZeroRangeForImpactZone();
void ReadWindSpeed();
void ReadWindAngle();
void ReadSightBase();
void ReadMvSpread(int gadget);   // 16 (selector 189) or 18 (selector 209)
void ReadBcSpread(int gadget);   // 17 or 19
void ReadPrintDiameter();
void ReadTargetSize();
void ReadCg();
void ReadCgAngle();
void ReadPitch();
void ReadCant(int gadget);       // 36 or 39
void ReadIncline(int gadget);    // 37, 38 or 44
void ReadWindStart();
void ReadWindLength();
void ReadPanelWidth();
void ReadTurretDiameter();
void ReadTurretHeight();
void ReadTurretClicks();

// Integer angle fields: the number cut toward zero, then the remainder modulo 360 with
// the sign kept (370 -> 10, -370 -> -10, 359.9 -> 359). Exposed for its tests.
int64_t WrapAngleDegrees(double typed);

// A new drag law from the drag-law selector: converts BC so that the point of impact
// at the reticle range stays where it is. False, with the old law, its selector entry
// and the BC put back and a message shown, when no BC from 0.004 to 1.2 does that.
bool ChangeDragLaw(int64_t oldLaw, int64_t newLaw);

// The field that Tab (id 15) or Shift+Tab (id 16) moves to from `current` within the
// group first..last, skipping fields that do not apply to the current scope and
// reticle; any other id returns current.
int64_t NextInputGadget(int64_t current, int64_t first, int64_t last, int64_t id);
