/*
 * Prepares start-up state in a fixed order: InitStaticTables sets the step length and fills the
 * drag table, then hands the built-in reticle names and column titles to whichever hooks are set,
 * and last writes the KCd column from the RefKCd preference.
 */
#include "engine/static_tables.h"

#include <cmath>

#include "engine/drag.h"
#include "engine/trajectory.h"

const char* const BuiltInReticleNames[kBuiltInReticles] = {
    "Standard Half Mil-dot", "Sightron MOA-2", "Aztec DYND-1", "Sightron MOA-3", "Vector Tourex FFP",
    "Extended Half Mil-dot", "Viper BDC", "AMX Half Mil-dot", "Optisan CP MH10", "TOLV SR6",
    "TOLV SR12", "TOLV MAP6", "TOLV MAP8", "Generic 30-30", "SCB Type 1",
    "SCB Type 2", "Nikon BDC", "Discovery Half Mil-dot", "Viper EBR-2C Half Mil-dot", "March FML-1",
    "Diamondback EBR-2C MOA", "Generic Mil-dot", "Generic MOA"};

const char* const BuiltInColumnNames[kColumnTitles] = {
    "-- blank --", "PoI (unit)", "PoI (MoA)", "PoI (mil)", "PoI (dot)", "PoI (Click)",
    "Drift (unit)", "Drift (MoA)", "Drift (mil)", "Drift (dot)", "Drift (click)", "Velocity",
    "Energy", "Momentum", "Drop from LoD", "Elapsed Time (Sec.)", "Dwell Time (Sec.)",
    "Vacuum Time (Sec.)", "Velocity (H)", "Velocity (V)", "Horizontal Acc. (g)", "Vertical Acc. (g)",
    "Cd.ref", "Cd.proj", "Drag Force", "Const. Cd=0.204", "Penetration (unit)", "LoD (unit)",
    "Power Factor", "Impact Angle (\xC2\xB0)"};

StaticTableHooks StaticHooks{};

namespace {

// The constant Cd of the KCd law: the preference, kept within 0..1 like its reader does.
float RefKCd() {
  const float fallback = 0.204f;
  if (StaticHooks.refKCd == nullptr) return fallback;
  const float v = std::fabs(StaticHooks.refKCd());
  // fabs turns a negative preference into its magnitude, so -0.3 gives 0.3; NaN, infinity or 1.5
  // fall back to 0.204.
  return std::isfinite(v) && v <= 1.0f ? v : fallback;
}

}  // namespace

void InitStaticTables() {
  StepLength = kStepLength;
  FillDragTable();
  if (StaticHooks.storeReticleNames) StaticHooks.storeReticleNames(BuiltInReticleNames, kBuiltInReticles);
  // Runs after the names are stored, since the rebuild reads them.
  if (StaticHooks.rebuildReticleTable) StaticHooks.rebuildReticleTable();
  if (StaticHooks.storeColumnNames) StaticHooks.storeColumnNames(BuiltInColumnNames, kColumnTitles);
  // With the refKCd hook unset, the column gets 0.204.
  SetKCdColumn(RefKCd());
}
