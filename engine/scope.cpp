#include "engine/scope.h"

#include <cmath>

#include "engine/accessors.h"
#include "engine/number_fields.h"
#include "engine/reticle_config.h"
#include "engine/state.h"
#include "engine/trajectory.h"

float DropToMil(float range, float poi) {
  return static_cast<float>(static_cast<double>(PoIToMoA(range, poi)) / kMoaPerMil);
}

float DropToDotsAtMag(float range, float poi) {
  if (Setup.CMAG == 0.0f) return 0.0f;
  return static_cast<float>(static_cast<double>(DropToMil(range, poi)) * Setup.MAG / Setup.CMAG);
}

float DotsToDrop(double range, double dots) {
  if (Setup.MAG == 0.0f) return 0.0f;
  double moa = dots * Setup.CMAG / Setup.MAG * kMoaPerMil;
  double angle = moa / kMoaPerRadian * 1.00419;
  return static_cast<float>(-std::fabs(std::tan(angle) * range * 36.0));
}

namespace {

// A magnification worked out from a holdover stays within the Set Mag field's limits:
// the holdover is then taken only as far as the magnification allows.
float MagWithinField(double mag) {
  if (mag > MagnificationField.high) mag = MagnificationField.high;
  if (mag < MagnificationField.low) mag = MagnificationField.low;
  return static_cast<float>(mag);
}

}  // namespace

float MagForDots(float dots) {
  float holdover = DropToMil(Setup.TR, PoIAt(Setup.TR));
  if (holdover == 0.0f) return Setup.MAG;
  return MagWithinField(std::fabs(static_cast<double>(dots) * Setup.CMAG / holdover));
}

float MagForDotIndex(int64_t index) {
  if (index < 0 || index >= kReticleSlots) return Setup.MAG;
  float poi = PoIAt(Setup.TR);
  if (DropToMil(Setup.TR, poi) == 0.0f) return Setup.MAG;
  // A non-zero mil value implies a non-zero MoA value, so the division is safe.
  double moa = PoIToMoA(Setup.TR, poi);
  return MagWithinField(std::fabs(static_cast<double>(Setup.CMAG) * Reticle.DotArray[index] / moa));
}

void SelectEffectiveMag() {
  switch (Setup.ScopeMode) {
    case 0: Setup.MAG = Setup.SMAG; break;
    case 1: Setup.MAG = Setup.CMAG; break;
    case 2: Setup.MAG = Setup.FMAG; break;
    default: break;
  }
}
