/*
 * Builds the text a setup save would store, the setup file's input lines followed by the current
 * reticle's label settings; MarkSetupSaved keeps a copy, and SetupChanged reports any difference
 * from that copy.
 */
#include "data/setup_checksum.h"

#include "data/reticle_config_file.h"
#include "data/setup_file.h"
#include "engine/reticle_config.h"
#include "engine/state.h"
#include "platform/base/text.h"

// The label settings a setup save writes into the reticle's configuration.
static std::string LabelLines() {
  const ReticleConfig& rc = Reticle;
  return "SCD=" + FormatReal(rc.SCD, ReticleScdDecimals) + "\nSCBGC=" + FormatInteger(rc.SCBGC) +
         "\nSCBGC1=" + FormatInteger(rc.SCBGC1) + "\nSCGradient=" + FormatInteger(rc.SCGradient) + "\n";
}

std::string SetupSaveText() { return SetupInputLines() + LabelLines(); }

void MarkSetupSaved() { Setup.SavedSetupText = SetupSaveText(); }

bool SetupChanged() { return SetupSaveText() != Setup.SavedSetupText; }
