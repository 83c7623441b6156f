// Setup files: one shooting configuration per ".dat" file in the Data folder, in the
// key = value format (UTF-8 with byte-order mark, one empty line, "key = value" lines).
//
// The program carries eight built-in setups ("17 HMR.dat" ... "375 Xbow.dat") and
// writes them out when they are missing. The setup being edited lives in `Setup`
// (engine/state.h); whether it differs from its files is SetupChanged below.
//
// The data code reads and writes only records, never window gadgets: before a save
// the shell copies the scope-type, click-unit and scope-tape selectors into Setup
// (ScopeMode, StateCPMOA, StateST_INCH, StateST_STEP, StateST_RANGE); after a load it
// puts the tape options and selections back into their gadgets.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The setup file name every fallback uses.
extern const char* const DefaultSetupFileName;  // "177 Airgun.dat"

// The eight built-in setups, in the order they are restored.
constexpr int BuiltInSetupCount = 8;
extern const char* const BuiltInSetupNames[BuiltInSetupCount];

// True when name is a plain setup file name: it ends with ".dat", has something
// before it, is valid UTF-8 and holds no folder separator and no control character,
// so that it can only name a file directly inside the Data folder.
bool IsPlainSetupFileName(const std::string& name);

// name when it is a plain setup file name, otherwise "177 Airgun.dat".
std::string SafeSetupFileName(const std::string& name);

// DataFolder + Setup.setupFileName; a name that is not plain is first replaced by
// "177 Airgun.dat" in Setup. "" while AppPaths has no usable home folder.
std::string SetupFilePath();

// True for a key of the setup file (in any case): a link in the program's folder in a
// setup's place is followed only to an empty file or one holding such a key.
bool IsSetupKey(const std::string& key);

// Reads the setup file into Setup: every key with its default when missing (also
// when the file is missing or empty), Cg clamped to -1.5..1.5, Twist and Pellet within
// 0..2, a flag 0 or 1 (anything else its default), every real within its field's limits
// and values that would index past a table brought into range; repairs a reticle that is no longer
// in the library (message "Missing Reticle?", the file updated in place), sets MAG
// by the scope type, selects the reticle, takes the projectile's data from the
// database when AppSettings.AutoUpdateDB is on, puts the projectile back into the
// database and marks the setup saved. CGANGLE is left as it is. Neither
// recalculates nor redraws. A file that is there but cannot be read (no permission,
// too large, a FIFO or a folder in its place) is reported ("Setup not read"), the
// defaults load, and SaveSetupFile will not replace that file (SetupFileUnread).
void LoadSetupFile();

// True while the current setup's file was found but could not be read by the last
// LoadSetupFile.
bool SetupFileUnread();

// Reads the setup values of the file at path into Setup as LoadSetupFile does, the
// projectile's data from the database included while AutoUpdateDB is on, but without
// the reticle, the saved-setup mark, a message or a repair of the file (a missing projectile
// database is written from the built-in copy, as by the program): for tools that only
// solve a setup (the command-line solver). False when the file cannot be read or
// holds none of the setup keys (Setup then holds the reader's defaults).
bool LoadSetupFromPath(const std::string& path);

// Writes Setup to its file (through a temporary file, so the old file survives any
// failure), rewrites the current reticle's configuration and marks the setup saved
// (its label settings only when the configuration could be written).
// A file that cannot be written (a read-only one too) is reported with its path and
// the reason, the setup is not marked saved, and the result is false. A file that was
// there but could not be read at the load is never replaced (also reported).
bool SaveSetupFile();

// value written with `decimals` decimals, as the key = value files write a real, and read
// back as a single-precision real: what a start reads from the file. Infinities and NaN
// stay as they are.
float RealAsWritten(float value, int decimals);

// The decimals the setup file writes a real of Setup with; -1 for any other field and
// for CGANGLE, which the setup file writes but never reads back.
int SetupFileDecimals(const float* field);

struct NumberField;

// One key of the setup file as its table has it (for tests and diagnostics): its field
// in Setup (real, integer or flag; none for the name and RetFile), for a real the number
// field that edits it and the decimals the file keeps it with.
struct SetupKeyInfo {
  std::string key;
  float* real;
  int64_t* integer;
  uint8_t* flag;
  const NumberField* field;
  int decimals;
};
std::vector<SetupKeyInfo> SetupKeyTable();

// Every real of Setup that the setup file reads back, as the file holds it.
void TakeSetupAsFileHolds();

// The "key = value" lines, one a line in the writer's order and at the file's decimals,
// that a save of Setup would write for every key a start takes back as saved: all
// but CGANGLE (never read) and IZ, DOTS and MOAT (results, derived again).
std::string SetupInputLines();

// ---- Whether the setup differs from the one on disk ----------------------------
// What a save would store now, compared key by key at the files' own decimals with
// what the files hold as far as the program wrote or read them. Nothing of it is
// written to a file.

// The setup as a save would store it: the setup file's lines for every key a start
// takes back (SetupInputLines) and the current reticle's scope-cap label settings
// (SCD, SCBGC, SCBGC1, SCGradient) as its configuration file writes them
// (ReticleLabelLines).
std::string SetupSaveText();

// The setup as it stands is the one on disk: Setup.SavedSetupText := SetupInputLines(),
// Setup.SavedLabelText := ReticleLabelLines() and Setup.SavedLabelRetID := Setup.RetID.
// Every write of that reticle's configuration also renews Setup.SavedLabelText
// (WriteReticleConfig), so a label setting already written (a Label Colour, the
// gradient) is never an unsaved change.
void MarkSetupSaved();

// True while some value would be written with another text than the files hold: the
// setup file's lines differ from Setup.SavedSetupText or the label settings from
// Setup.SavedLabelText (while the reticle is another, RetID already differs).
bool SetupChanged();

// Writes Setup in the setup file format to path; false when the file was not written.
// Nothing else happens (no reticle, no saved-setup mark, no message).
bool WriteSetupValues(const std::string& path);

// Writes the built-in setup of that name into the Data folder when no file of that
// name is there. True when the file exists afterwards.
bool WriteBuiltInSetupIfMissing(const std::string& name);

// Writes every built-in setup that is missing from the Data folder; existing files are
// never overwritten. Returns how many were written.
int RestoreDefaultSetups();
