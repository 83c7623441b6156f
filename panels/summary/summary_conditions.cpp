// The conditions of the shot and the landmarks of the trajectory: atmosphere, wind,
// angles and characteristic ranges, and the greatest range at any launch angle.
// Landmark ranges go to the accessors in yards; only printed ranges take RangeUnit.
#include <cmath>

#include "engine/accessors.h"
#include "engine/atmosphere.h"
#include "engine/derived.h"
#include "engine/derived_tables.h"
#include "engine/state.h"
#include "engine/trajectory.h"
#include "engine/units.h"
#include "panels/summary/summary_internal.h"
#include "panels/tables/text_cells.h"
#include "platform/base/text.h"

namespace {

// Converts the density AirDensity returns, printed in Lbm/ft³, into kg/m³ so that the Air Density
// line can show both.
constexpr double kPoundsPerCubicFootToKgPerCubicMetre = 16.0184633326161;
// One mph is 88/60 ft/s. The wind speed is held in mph, and this turns it into ft/s so it can be
// set against the muzzle velocity in AddWind.
constexpr double kFeetPerSecondPerMph = 1.466666666666667;

double Fahrenheit(double celsius) { return celsius * 1.8 + 32; }

// Cond.TMP is held in Celsius. StateTMP selects 1 Fahrenheit, 2 Kelvin or 3 Rankine, and any other
// value prints Celsius; for example, 20 °C prints as 68.0 °F, 293.2 °K or 527.7 °R.
std::string TemperatureText() {
  const double t = Cond.TMP;
  switch (Units.StateTMP) {
    case 1: return Fixed(Fahrenheit(t), 1) + " °F";
    case 2: return Fixed(t + 273.15, 1) + " °K";
    case 3: return Fixed(Fahrenheit(t) + 459.67, 1) + " °R";
    default: return Fixed(t, 1) + " °C";
  }
}

// The factor of the mean-sea-level pressure selector, as PressureUnit has it.
double MslpFactor() {
  // A selector outside the pressure table falls back to a factor of 1, so the stored MSLP value is
  // printed unscaled. The factor is narrowed to float, as the PressureUnit factor is.
  const UnitEntry* e = UnitEntryAt(PressureUnits, UnitCount(PressureUnits), Units.StateMSLP);
  return static_cast<float>(e != nullptr ? e->factor : 1.0);
}

void AddEnvironment(SummaryReport& r) {
  const SummaryPanelTexts& t = r.texts;
  // One density feeds both the Air Density line and the numerator of the ICAO ratio below.
  const double rho = AirDensity(Cond.TMP, Cond.PRES, Cond.HUMID);
  AddLine(r, " Environment:");
  AddValue(r, "  Ambient Temperature", TemperatureText());
  AddValue(r, "  Ambient Pressure", Fixed(Cond.PRES * UnitFactors.PressureUnit, 2) + " " + t.pressureUnit);
  AddValue(r, "  MSLP Pressure", Fixed(Cond.MSLP * MslpFactor(), 2) + " " + t.mslpUnit);
  // Elevation is held in feet. Only selector 1 converts it to metres, and any other value prints
  // feet.
  AddValue(r, "  Elevation    ",
           Units.StateALT == 1 ? Fixed(Cond.ALT * 0.3048, 0) + " Metre" : Fixed(Cond.ALT, 0) + " Foot");
  AddValue(r, "  Relative Humidity", Fixed(Cond.HUMID, 0) + "%");
  AddValue(r, "  Air Density",
           Fixed(rho, 6) + " Lbm/ft³ = " + Fixed(rho * kPoundsPerCubicFootToKgPerCubicMetre, 6) + " Kg/m³");
  // This is the present density over the density at 15, 29.92 and 0% humidity, passed in the same
  // units as Cond. A value above 1 means the air is denser than that reference.
  AddValue(r, "  ICAO Correction", Fixed(rho / AirDensity(15.0f, 29.92f, 0.0f), 6));
  AddLine(r, "");
}

void AddWind(SummaryReport& r) {
  const SummaryPanelTexts& t = r.texts;
  // WA is the wind's angle to the trajectory in degrees, so 90 is a full crosswind and 0 a full
  // headwind.
  const double angle = static_cast<double>(Cond.WA) * kDegToRad;
  const double ws = Cond.WS;
  const double cross = ws * kFeetPerSecondPerMph * std::sin(angle);  // ft/s
  // The wind angle at the muzzle is the angle between the crosswind and the muzzle velocity. For
  // 10 mph at 90° and MV 2800 ft/s, that is atan(14.667 / 2800) = 0.3001°, which prints as 18.007
  // MoA.
  const double theta = std::atan(cross / Setup.MV);
  AddLine(r, " Wind:");
  // The speed reuses the input field's text, so it reads exactly as the panel shows it.
  AddValue(r, "  Speed", t.windSpeed + " " + t.windUnit);
  AddValue(r, "  Angle", Fixed(static_cast<double>(Cond.WA), 0) + "° To Trajectory");
  // The components split ws by sin and cos of the angle; 10 mph at 30° gives 5.0 crosswind and 8.7
  // headwind before WindUnit scaling.
  AddValue(r, "  Crosswind Vector", Fixed(ws * std::sin(angle) * UnitFactors.WindUnit, 1) + " " + t.windUnit);
  AddValue(r, "  Headwind Vector", Fixed(ws * std::cos(angle) * UnitFactors.WindUnit, 1) + " " + t.windUnit);
  AddValue(r, "  Vector Angle (muzzle)", Fixed(60 * theta / kDegToRad, 3) + " MoA");
  AddLine(r, "");
}

// A landmark range in the display unit followed by the range selector's text.
std::string RangeText(double yards, int decimals, const SummaryReport& r) {
  return IsMarker(yards) ? "N/A" : Fixed(yards * UnitFactors.RangeUnit, decimals) + " " + r.texts.rangeUnit;
}

// A zero range and the height of the line of departure there.
std::string ZeroText(double yards, const SummaryReport& r) {
  if (IsMarker(yards)) return "N/A";
  // The line of departure height is taken as a magnitude and scaled by LengthUnit, so the line
  // always reads "above".
  const double lod = std::fabs(LineOfDepartureHeight(static_cast<float>(yards)));
  return RangeText(yards, 1, r) + ", LoD above LoS = " + Fixed(lod * UnitFactors.LengthUnit, 1) + " " +
         r.texts.lengthUnit;
}

// A height and where it is reached.
std::string PeakText(double height, double yards, const SummaryReport& r) {
  if (IsMarker(height) || IsMarker(yards)) return "N/A";
  // The range word comes from rangeUnitName (Foot, Yard or Metre, or empty for any other
  // selector), not from the selector's label text.
  return Fixed(height * UnitFactors.LengthUnit, 2) + " " + r.texts.lengthUnit + " @ " +
         Fixed(yards * UnitFactors.RangeUnit, 1) + " " + r.rangeUnitName;
}

void AddTargetLines(SummaryReport& r) {
  const double alpha = ImpactAngleAt(Setup.TR);
  const auto reticle = [&r] { AddValue(r, "  Reticle Range", RangeText(Traj.ReticleRange, 1, r)); };
  // The reticle line comes before the target only when the target is farther, so the two print in
  // increasing range. On a tie the target comes first.
  const bool reticleFirst = Setup.TR > Traj.ReticleRange;
  if (reticleFirst) reticle();
  AddValue(r, "  Target Range", RangeText(Setup.TR, 1, r));
  AddValue(r, "  Target Impact Angle", Fixed(alpha * 60, 2) + " MoA = " + Fixed(alpha, 3) + "°");
  if (!reticleFirst) reticle();
}

void AddTrajectory(SummaryReport& r) {
  const TrajectoryResults& t = Traj;
  const double launch = t.LaunchAngleMoA;
  AddLine(r, " Trajectory:");
  AddValue(r, "  Barrel/LoD Angle", Fixed(launch, 2) + " MoA = " + Fixed(launch / 60, 3) + "°");
  AddValue(r, "  C-C Impact Zone",
           IsMarker(Setup.IZ / 2) ? "N/A"
                                  : Fixed(Setup.IZ * UnitFactors.ImpactZoneUnit, r.extra + 1) + " " + r.texts.impactZoneUnit);
  if (r.verbose) AddValue(r, "  LoS/LoD incidence", RangeText(t.LosLodRange, 2, r));
  AddValue(r, "  Near PBR", RangeText(t.NearPbr, 1, r));
  AddValue(r, "  Near Zero Range", ZeroText(t.NearZeroRange, r));
  // When the MoA peak range is a marker, 0 is passed as the height. PeakText then prints N/A, so
  // PoIAt is never asked for a marker range.
  AddValue(r, "  MoAPeak", PeakText(IsMarker(t.MoaPeakRange) ? 0.0 : PoIAt(t.MoaPeakRange), t.MoaPeakRange, r));
  AddValue(r, "  Apogee", PeakText(t.ApogeeHeight, t.ApogeeRange, r));
  AddValue(r, "  Far Zero Range", ZeroText(t.FarZeroRange, r));
  AddValue(r, "  Far PBR", RangeText(t.FarPbr, 1, r));
  AddTargetLines(r);
  AddValue(r, "  Maximum Valid Range", RangeText(static_cast<double>(t.MaxValidRange), 1, r));
  AddLine(r, "");
}

// The launch angle of greatest range: the end of the first unbroken rise of the
// range from 0 degrees, at most 50.
int64_t MaxRangeAngle() {
  double best = -100000;
  int64_t i = 0;
  // Row i of RangeEnvelope is the launch angle in degrees, and column 0 holds the range. The walk
  // stops at the first row that does not rise. For ranges 0, 500, 900, 1200 and 1150, i ends at 4
  // and the angle returned is 3. If all 51 rows rise, the result is 50.
  while (i <= 50 && Derived.RangeEnvelope[i][0] > best) {
    best = Derived.RangeEnvelope[i][0];
    ++i;
  }
  return i - 1;
}

std::string ThreeUnits(double yards) {
  // Yards are printed as feet (×3) and metres (×0.9144), all rounded to whole numbers.
  return Fixed(yards * 3, 0) + " Foot = " + Fixed(yards, 0) + " Yard = " + Fixed(yards * 0.9144, 0) + " Metre";
}

void AddMaximumRange(SummaryReport& r) {
  const int64_t a = MaxRangeAngle();
  const std::string angle = FormatInteger(a);
  AddLine(r, " Maximum Range:");
  // Column 1 of the 90° row is the height reached straight up.
  AddValue(r, "  Maximum Height (@ 90°)", ThreeUnits(Derived.RangeEnvelope[90][1]));
  AddValue(r, "  Angle for Max. Range", angle + "°");
  // This line is padded by hand to the same 27 columns as Label, because its label carries the
  // angle.
  AddLine(r, PadRight("  Maximum Range  (@ " + angle + "°)", 27, " ") + " = " + ThreeUnits(Derived.RangeEnvelope[a][0]));
  AddLine(r, "");
}

}  // namespace

// The sections are added in this order: environment, wind, trajectory, then maximum range.
void AddConditionSections(SummaryReport& r) {
  AddEnvironment(r);
  AddWind(r);
  AddTrajectory(r);
  AddMaximumRange(r);
}
