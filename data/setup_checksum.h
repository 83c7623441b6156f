// Whether the setup differs from the one on disk: what a save would store now,
// compared key by key at the files' own decimals with what it stored (or a load
// found) last. Nothing of it is written to a file.
#pragma once

#include <string>

// The setup as a save would store it: the setup file's lines for every key a start
// takes back (SetupInputLines) and the current reticle's scope-cap label settings
// (SCD, SCBGC, SCBGC1, SCGradient) as its configuration file writes them.
std::string SetupSaveText();

// Setup.SavedSetupText := SetupSaveText().
void MarkSetupSaved();

// True while SetupSaveText() differs from Setup.SavedSetupText: some value would be
// written with another text than the last load or save left in the files.
bool SetupChanged();
