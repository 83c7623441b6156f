#include "data/reticle_config_file.h"

#include "data/reticle_library.h"
#include "engine/reticle_config.h"
#include "engine/state.h"

std::string ReticleConfigText(int64_t, const std::string&) { return std::string(); }
bool WriteReticleConfig(int64_t) { return false; }
bool LoadReticleConfig(int64_t) { return false; }
bool LoadReticleConfigFile(const std::string&, int64_t, const std::string&) { return false; }
void ClampReticleConfig() {}
