// The reticle configuration text: one per reticle, ConfigFolder + name + ".txt".
// A commented key=value text with CR line ends and no byte-order mark; the reader
// goes through the platform's key = value store, so it also takes spaces around "=",
// LF or CR LF line ends, a byte-order mark and keys in any case.
#pragma once

#include <cstdint>
#include <string>

#include "platform/base/files.h"

// The decimals the configuration keeps the scope-cap label diameter (SCD, inch) with.
constexpr int ReticleScdDecimals = 3;

// True for a key the configuration's reader takes (in any case): a link in the
// program's folder in a configuration's place is followed only to an empty file or one
// holding such a key.
bool IsReticleTextKey(const std::string& key);

// How a configuration text is written and read: a link in its place leads only to one.
constexpr FileUse ReticleTextUse = OwnKeys(IsReticleTextKey);

// The whole text WriteReticleConfig writes for reticle `index` from the current
// Reticle (with Setup.ReticleType and Setup.CMAG), dated `dateText`
// ("17/06/2023"). Like the writer it normalises SCGradient (0 when both colours are
// equal), FirstBDCDot (1 + the index of the 0 mark) and LastBDCDot (last mark in use)
// in Reticle as well as in the text.
std::string ReticleConfigText(int64_t index, const std::string& dateText);

// The same text, dated today, for a custom reticle that has no table entry yet: file
// base name `name`, menu label `label` and source `source`. A clone's text is made so
// before its pair goes in.
std::string NewReticleConfigText(const std::string& name, const std::string& label, const std::string& source);

// The scope-cap label settings of Reticle (SCD, SCBGC, SCBGC1, SCGradient) as the
// configuration writes them, one "key=value" line each.
std::string ReticleLabelLines();

// Writes the current configuration to ConfigFolder + ReticleNames[index] + ".txt",
// dated today, through a temporary file and a rename. Built-in reticles (0 to 22)
// always get "SOURCE=TOLV Default Reticle". Returns false, writing nothing, for an
// index outside 0..49 or a file that cannot be written (nobody is told). Once the
// file of the saved setup's reticle (Setup.SavedLabelRetID) holds the configuration,
// its label settings are no unsaved change of the setup: Setup.SavedLabelText takes
// them.
bool WriteReticleConfig(int64_t index);

// The same, except that a file already holding exactly this text apart from the
// date of its last line is left as it is (no write, its time unchanged). True when
// the file holds the configuration afterwards (and then the same as above).
bool WriteReticleConfigIfChanged(int64_t index);

// Reads ConfigFolder + ReticleNames[index] + ".txt" into Reticle, Setup.ReticleType,
// Setup.CMAG, ReticleMenuLabels[index] and ReticleSources[index]; a Mil-dot reticle
// also sets Reticle.HasHalfDots and the display option ShowNDots.
// Missing keys take the reader's defaults; values that would break the panels are
// brought into range (see ClampReticleConfig). Returns false and changes nothing when
// the file cannot be opened.
bool LoadReticleConfig(int64_t index);

// The same reader for a file at any path; the menu label defaults to `name`.
// Used by LoadReticleConfig and by the built-in restore check.
bool LoadReticleConfigFile(const std::string& path, int64_t index, const std::string& name);

// Brings values that would divide by zero, index past an array or overflow a drawing
// into range: CMAG within 0.1..100 and pixelsPerMoa within 0.1..1000 (0 or no number
// takes the default), ReticleType 0..2, FirstBDCDot and LastBDCDot within 0..41, marks
// finite and within -999..10800 MoA, marker types -1..2, pixel offsets within
// +-100000, SCD within 0.5..3 inch, colours 24-bit, Mdots even within 4..1000, and
// SCGradient 0 when both colours are equal. Other values are kept as they are.
void ClampReticleConfig();
