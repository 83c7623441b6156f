// The shooting setup: projectile, scope and reticle, rifle or bow, barrel and, in
// the verbose format, the interior ballistics of a uniform push down the barrel.
//
// Interior ballistics, fixed units: BL barrel length (in), MV (ft/s), WT (grains),
// CAL (in); g = 32.17405 ft/s^2. The barrel (BL / 12 ft) is covered at the mean speed
// MV / 2, so the time is BL / 6 / MV.
#include <cmath>
#include <numbers>

#include "data/reticle_library.h"
#include "engine/drag.h"
#include "engine/state.h"
#include "engine/units.h"
#include "panels/summary/summary_internal.h"
#include "platform/base/text.h"

namespace {

// This is used to turn grains into pounds-force in MeanForce and to express the mean acceleration
// in g.
constexpr double kG = 32.17405;                  // ft/s^2
constexpr double kWattsPerFtLbfS = 1.3558179483314003;
constexpr double kWattsPerHp = 745.9;            // the horsepower this report has always used
constexpr double kNewtonsPerLbf = 4.44822;
constexpr double kPsiPerBar = 14.50377;
constexpr double kSquareCmPerSquareInch = 6.4516;
constexpr double kCubicCmPerCubicInch = 16.387064069264;

double BoreArea() { return std::numbers::pi * Setup.CAL * Setup.CAL / 4; }

std::string WithUnit(const std::string& text, const std::string& unit) { return text + " " + unit; }

void AddProjectile(SummaryReport& r) {
  const SummaryPanelTexts& t = r.texts;
  AddLine(r, " Projectile:");
  AddValue(r, "  Name", Setup.projectileName);
  AddValue(r, "  Calibre", WithUnit(t.calibre, t.calibreUnit));
  AddValue(r, Units.StateWT == 1 ? "  Mass" : "  Weight", WithUnit(t.weight, t.weightUnit));
  // A drag law index outside the table falls back to law 0.
  const int64_t law = Setup.CURVE >= 0 && Setup.CURVE < kDragLaws ? Setup.CURVE : 0;
  const std::string& description = Drag.DragLawDescriptions[law];
  // The first four characters of the law's text are printed as its name. The text from position 7
  // onward is its description, counted in UTF-8 characters.
  AddValue(r, "  Drag Law", Utf8Left(description, 4));
  const std::string d = Utf8Mid(description, 7, Utf8Length(description));
  // A \x01 in the description splits it into two lines, and the second is placed under the value
  // by AddContinuation.
  const size_t mark = d.find('\x01');
  if (mark == std::string::npos) {
    AddValue(r, "  Description", d);
  } else {
    AddValue(r, "  Description", d.substr(0, mark));
    AddContinuation(r, d.substr(mark + 1));
  }
  // These values get 4 decimals, or 6 when ExtraDecimals is set.
  const int decimals = 4 + 2 * r.extra;
  AddValue(r, "  Sectional Density", Fixed(SectionalDensity(Setup.WT, Setup.CAL), decimals) + " Lbf/in²");
  AddValue(r, "  Ballistic Coefficient", Fixed(Setup.BC, decimals) + " Lbf/in²");
  AddValue(r, "  Form Factor", Fixed(FormFactor(Setup.WT, Setup.CAL, Setup.BC), decimals));
  AddLine(r, "");
}

void AddScope(SummaryReport& r) {
  static constexpr const char* kScopeTypes[] = {"Second Focal Plane (SFP)", "First Focal Plane (FFP)",
                                                "Fixed Magnification"};
  const SummaryPanelTexts& t = r.texts;
  const int64_t mode = Setup.ScopeMode;
  AddLine(r, " Scope/Reticle:");
  const int64_t id = Setup.RetID;
  // A reticle id outside the library's slots prints an empty name.
  AddValue(r, "  Reticle", id >= 0 && id < ReticleSlots ? ReticleLibrary.ReticleNames[id] : "");
  AddValue(r, "  Scope Type", mode >= 0 && mode <= 2 ? kScopeTypes[mode] : "");
  AddValue(r, "  Calibration Mag", t.calibrationMag);
  AddValue(r, "  Set Mag", t.setMag);
  AddValue(r, "  Mag Ratio",
           mode == 1 ? "N/A" : Fixed(static_cast<double>(Setup.MAG) / Setup.CMAG, 2) + " to 1.00");
  AddValue(r, "  Click Size", WithUnit(t.clickSize, t.clickUnit));
  AddLine(r, "");
}

void AddRifleAndBarrel(SummaryReport& r) {
  const SummaryPanelTexts& t = r.texts;
  AddLine(r, " Rifle/bow:");
  AddValue(r, "  Muzzle Velocity", WithUnit(t.muzzleVelocity, t.velocityUnit));
  AddValue(r, "  Sight Height", WithUnit(t.sightHeight, t.lengthUnit));
  AddValue(r, "  Sight Base", WithUnit(t.sightBase, t.sightBaseUnit));
  AddLine(r, "");
  const double bl = Setup.BL;
  const double area = BoreArea();
  AddLine(r, " Barrel:");
  AddValue(r, "  Calibre", WithUnit(t.calibre, t.calibreUnit));
  AddValue(r, "  Length", Fixed(bl, 1) + " in = " + Fixed(bl * 2.54, 1) + " cm");
  AddValue(r, "  Cross Sectional Area",
           Fixed(area, 3) + " in² = " + Fixed(area * kSquareCmPerSquareInch, 3) + " cm²");
  // The volume is area times length. A 0.308 in bore that is 24 in long gives 1.788 in³, or 29.302
  // cm³.
  AddValue(r, "  Volume", Fixed(area * bl, 3) + " in³ = " + Fixed(area * bl * kCubicCmPerCubicInch, 3) + " cm³");
  AddLine(r, "");
}

void AddInteriorBallistics(SummaryReport& r) {
  const SummaryPanelTexts& t = r.texts;
  // Power uses the ft.lbf energy, not the converted field text, so the kWatt and HP figures do not
  // depend on the energy selector.
  const double power = MeanPower(t.muzzleEnergyFtLbf);
  const double force = MeanForce();
  const double pressure = MeanPressure();
  const double acceleration = MeanAcceleration();
  AddLine(r, " Interior Ballistics:");
  AddValue(r, "  Muzzle Energy", WithUnit(t.muzzleEnergy, t.energyUnit));
  AddValue(r, "  Mean Power", Fixed(power, 2) + " Ft.Lbf/s = " + Fixed(power * kWattsPerFtLbfS / 1000, 2) +
                                  " kWatt = " + Fixed(power * kWattsPerFtLbfS / kWattsPerHp, 2) + " HP");
  AddValue(r, "  Mean Force", Fixed(force, 1) + " Lbf = " + Fixed(force * kNewtonsPerLbf, 1) + " N");
  AddValue(r, "  Mean Pressure", Fixed(pressure, 1) + " Lbf/in² = " + Fixed(pressure / kPsiPerBar, 1) + " Bar");
  AddValue(r, "  Mean Acceleration", Fixed(acceleration, 0) + " Ft/s² = " + Fixed(acceleration / kG, 1) + " g");
  AddValue(r, "  Barrel Time", Fixed(static_cast<double>(BarrelTime()) * 1000, 2) + " ms.");
  AddLine(r, "");
}

}  // namespace

// For BL 24 in and MV 2800 ft/s, the time is 24 / 6 / 2800 = 0.001429 s, which prints as 1.43 ms.
float BarrelTime() { return static_cast<float>(static_cast<double>(Setup.BL) / 6 / Setup.MV); }
// This is the muzzle velocity over the barrel time, equal to 6·MV²/BL; the same example gives
// 1,960,000 ft/s².
float MeanAcceleration() { return static_cast<float>(Setup.MV / static_cast<double>(BarrelTime())); }
// Grains divided by 7000 give pounds, and dividing by kG turns mass times acceleration into lbf. A
// 150 gr projectile in the example gives about 1305 lbf.
float MeanForce() { return static_cast<float>(Setup.WT * static_cast<double>(MeanAcceleration()) / kG / 7000); }
// This is the mean force over the bore area; the example gives about 17,521 Lbf/in².
float MeanPressure() { return static_cast<float>(MeanForce() / BoreArea()); }
float MeanPower(float muzzleEnergyFtLbf) {
  // This is the muzzle energy spread over the time in the barrel.
  return static_cast<float>(static_cast<double>(muzzleEnergyFtLbf) / BarrelTime());
}

void AddSetupSections(SummaryReport& r) {
  AddProjectile(r);
  AddScope(r);
  AddRifleAndBarrel(r);
  // The interior ballistics section is built only in the verbose format, after projectile, scope
  // and barrel.
  if (r.verbose) AddInteriorBallistics(r);
}
