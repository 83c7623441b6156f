// The setup and the shooting conditions: the two records every part of TOLV reads.
//
// Internal units throughout: yards, inches, feet per second, grains, miles per hour,
// inches of mercury, degrees Celsius. Reals are single precision (expressions are
// evaluated in double and rounded when stored); integers are 64-bit, flags one byte.
//
// SetupState is what a setup file (.dat) stores; Conditions live only in the
// preferences file. Each has a const default twin holding the values a reader takes
// when a key is missing, so a test can start from `Setup = DefaultSetup;`.
#pragma once

#include <cstdint>
#include <string>

struct SetupState {
  // projectile
  std::string projectileName = "JSB Exact";  // with the calibre group of CAL, a database key
  float MV = 783.4f;      // muzzle velocity, ft/s
  float BC = 0.0195f;     // ballistic coefficient for drag law CURVE, lb/in^2
  int64_t CURVE = 5;      // drag law 0..10 (G1 GA GS RA4 G7 GA2 SLG0 SLG1 WC0 GL KCd)
  float WT = 8.44f;       // weight, grain
  float CAL = 0.177f;     // calibre, inch
  int64_t Pellet = 0;     // form: 0 slug/bullet, 1 diabolo pellet, 2 ball

  // ranges and sight geometry
  float ZR = 30.0f;       // zero range as entered, yard
  float TR = 60.0f;       // target range, yard
  float SH = 1.75f;       // sight height above the bore, inch
  float SB = 15.0f;       // sight base, inch
  float BL = 12.0f;       // barrel length, inch
  float IZ = 0.5f;        // impact (kill) zone, centre to centre, inch

  // scope and reticle
  float MAG = 10.0f;      // effective magnification (SMAG, CMAG or FMAG by ScopeMode)
  float SMAG = 10.0f;     // magnification kept for scope type 0
  float FMAG = 10.0f;     // magnification kept for scope type 2
  float CMAG = 10.0f;     // magnification at which the reticle is calibrated
  float CPMOA = 4.0f;     // turret clicks per MoA
  float DOTS = 5.0f;      // holdover at the target range, reticle dots
  float MOAT = 20.0f;     // holdover at the target range, MoA
  int64_t RetID = 0;      // reticle table index: 0..22 built-in, 23..47 custom
  int64_t ReticleType = 0;  // 0 Mil-dot, 1 MoA, 2 BDC
  int64_t ScopeMode = 0;  // 0 second focal plane, 1 first focal plane, 2 fixed

  // rifling and vertical drift
  uint8_t ignorehw = 0;   // vertical drift ignores head and tail wind
  uint8_t ignoredv = 0;   // vertical drift ignores the loss of velocity
  float PITCH = 16.0f;    // rifling twist, inch per turn
  float CGANGLE = 10.0f;  // measured deflection angle, degree (only the preferences supply it)
  float Cg = 0.2345f;     // gyroscopic (vertical-drift) coefficient, -1.5..1.5
  int64_t Twist = 0;      // 0 left-hand, 1 right-hand, 2 smoothbore

  // scope tape
  float ST_DIA = 1.25f;     // turret diameter, inch
  float ST_HEIGHT = 0.4f;   // turret height, inch
  int64_t ST_CPR = 60;      // clicks per revolution
  int64_t ST_TURNS = 2;     // turns
  uint8_t StateReverseST = 0;
  int64_t ST_STEP = 5;      // range step in range units (2, 5, 10, 20 or 25)
  int64_t StateCPMOA = 0;   // click-unit selector: 0 c/MoA, 1 MoA/c, 2 c/Mil, 3 Mil/c
  int64_t StateST_INCH = 0; // tape length unit: 0 Inch, 1 cm, 2 mm
  uint8_t StateBoldST = 1;
  uint8_t StateShowZeroST = 1;
  uint8_t StateShowLinesST = 1;
  uint8_t StateShowColourST = 1;
  uint8_t StateMonoST = 0;
  int64_t StateST_STEP = 0;   // tape step selector: 0 "2", 1 "5", 2 "10", 3 "20", 4 "25"
  int64_t StateST_RANGE = 0;  // tape range unit: 0 Yard, 1 Metre

  // bookkeeping
  std::string setupFileName = "177 Airgun.dat";  // current setup file in the Data folder
  std::string SavedSetupText;  // the setup file's lines as the last load or save left them (SetupChanged, data/setup_file.h)
  std::string SavedLabelText;     // the label settings of that setup's reticle as its configuration file holds them
  int64_t SavedLabelRetID = -1;   // that reticle (the saved setup's RetID)
};

struct Conditions {
  float MVV = 10.0f;      // muzzle-velocity spread +/- for stringing, ft/s
  float WS = 5.0f;        // wind speed, mph
  int64_t WA = 90;        // wind direction, degrees (90 = full crosswind from the right)
  float TMP = 20.0f;      // air temperature, deg C
  float PRES = 29.95f;    // station pressure, inHg
  float MSLP = 29.95f;    // mean-sea-level pressure, inHg
  float ALT = 0.0f;       // altitude, ft
  float HUMID = 50.0f;    // relative humidity, %
  float dTMP = 20.0f;     // defaults the Environment window restores
  float dPRES = 29.95f;
  float dMSLP = 29.95f;
  float dHUMID = 50.0f;
  int64_t dALT = 0;       // default altitude the Environment window restores, whole feet
  float TargetSize = 3.6f;  // rangefinder target size, inch
  float STARTW = 10.0f;   // start range of the custom wind zone, yard
  float LENW = 40.0f;     // length of the custom wind zone, yard
  int64_t CANT = 5;       // cant angle, degrees
  float TOL = 1.6f;       // chronograph error bound of the BC calculator's confidence panel, %
  float BCVAR = 0.0021f;  // BC spread +/- for stringing
  float INCLINE = 30.0f;  // incline angle, degrees
};

extern SetupState Setup;
extern const SetupState DefaultSetup;
extern Conditions Cond;
extern const Conditions DefaultConditions;
