#include "data/reticle_library.h"

#include "data/reticle_config_file.h"
#include "engine/reticle_config.h"
#include "engine/state.h"

ReticleLibraryRecord ReticleLibrary;

const char* const BuiltInReticleNames[BuiltInReticleCount] = {
    "Standard Half Mil-dot", "Sightron MOA-2", "Aztec DYND-1", "Sightron MOA-3",
    "Vector Tourex FFP", "Extended Half Mil-dot", "Viper BDC", "AMX Half Mil-dot",
    "Optisan CP MH10", "TOLV SR6", "TOLV SR12", "TOLV MAP6", "TOLV MAP8",
    "Generic 30-30", "SCB Type 1", "SCB Type 2", "Nikon BDC", "Discovery Half Mil-dot",
    "Viper EBR-2C Half Mil-dot", "March FML-1", "Diamondback EBR-2C MOA",
    "Generic Mil-dot", "Generic MOA"};

void StoreBuiltInReticleNames() {
  for (int i = 0; i < BuiltInReticleCount; ++i) ReticleLibrary.ReticleNames[i] = BuiltInReticleNames[i];
  for (int i = FirstCustomReticle; i < FirstCustomReticle + MaxCustomReticles; ++i)
    ReticleLibrary.ReticleNames[i] = "?";
}

void RebuildReticleTable() {}
int64_t ListDirectoryFiles(const std::string&, const std::string&) { return -1; }

std::string ReticleFileById(int64_t id) {
  for (const ReticleTableEntry& e : ReticleLibrary.ReticleTable)
    if (e.id == id) return e.file;
  return "?";
}

int64_t ReticleIdByFile(const std::string& file) {
  for (int j = 0; j <= 48; ++j)
    if (ReticleLibrary.ReticleTable[j].file == file) return ReticleLibrary.ReticleTable[j].id;
  return -1;
}

void SelectReticle(int64_t) {}
bool LoadReticleImage(int64_t) { return false; }

bool HasBlueMarkers() {
  for (int64_t v : ReticleConfig.OffsetArray)
    if (v > 0) return true;
  return false;
}

bool IsPlainReticleName(const std::string&) { return false; }
