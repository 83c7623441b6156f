// Whether the setup differs from the one on disk: a checksum over the setup's fields
// and the current reticle's label settings, compared with the one stored when the
// setup was last loaded or saved. Nothing of it is written to a file.
#pragma once

#include <cstdint>
#include <string>

// The checksum of the current Setup and ReticleConfig (SCBGC, SCBGC1, SCD, SCGradient):
// 43 integer terms summed in double precision, truncated toward zero (a sum that is
// not finite gives 0), low 32 bits as a signed integer.
int32_t SetupChecksum();

// The sum of the UTF-16 code units of a text plus its first code unit once more; 0 for "".
int64_t NameCharSum(const std::string& text);

// Setup.SavedSetupChecksum := SetupChecksum().
void MarkSetupSaved();

// True while SetupChecksum() differs from Setup.SavedSetupChecksum.
bool SetupChanged();
