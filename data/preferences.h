// The preferences file "TOLV.prefs" in the Prefs folder: everything the program
// remembers between runs apart from setups, the projectile database, the reticle
// library and the statistics data.
//
// One key table (data/preferences.cpp) drives both the reader and the writer. The
// file holds the records of this header, the conditions (engine/state.h), the unit
// selections (engine/units.h), the options of data/options.h, the two folders of
// AppPaths and a copy of some setup values; at start-up the setup file, read after
// the preferences, replaces all of those but CGANGLE.
//
// The data code never looks at windows or selectors: before SavePreferences the
// shell copies the window places, the main window's size and the selector entries
// (Units, Setup.StateCPMOA, DisplayOptions.AnimalTarget) into the records.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Window slots: 0 main window, 1 Custom Table Columns, 2 Environment, 3 Preferences,
// 4 BC Calculator, 5 Select Projectile, 6 Custom Reticle Management,
// 7 Reverse Panel Columns. A place below 0 means: centre the window.
constexpr int WindowPlaceSlots = 8;
constexpr int64_t MinAppHeight = 618;

struct WindowPlacesRecord {
  int64_t winX[10] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};  // left edge of the outer frame
  int64_t winY[10] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};  // top edge, down from the top of the main screen
  int64_t appWidth = 771;           // main window inner width, pixels
  int64_t appHeight = MinAppHeight; // main window inner height, pixels
  int64_t Mpag = 0;                 // input field (0..15) that last had the focus
};

struct AppSettingsRecord {
  uint8_t AutoUpdateCheck = 1;   // check for a newer version at start-up
  uint8_t AutoSaveCheck = 0;     // save the setup at quit without asking
  uint8_t AutoLogoCheck = 1;     // splash window at start and exit
  uint8_t EnableToolTips = 1;    // tool tips on
  int64_t AutoUpdateDB = 0;      // tie the setup to the projectile database
  int64_t NRUNS = 0;             // run counter, increased at each quit
  float BCIncrement = 0.001f;    // step of the BC up and down buttons
  int64_t UseMomentumUnit = 0;   // 0 Lbf.s, 1 Grainf.s, 2 N.s
  int64_t UseSB = 1;             // input field 15 edits the sight base (1) or barrel length (0)
  uint8_t EnableKCd = 0;         // the constant-Cd drag law KCd is offered
  float RefKCd = 0.204f;         // the constant drag coefficient of KCd
};

extern WindowPlacesRecord WindowPlaces;
extern const WindowPlacesRecord DefaultWindowPlaces;

// Keeps a window's place, the top left corner of its outer frame, in its slot of
// WindowPlaces. A frame over the screen's left or top edge (a window manager that snaps
// the window to the edge leaves its border past it) is kept at that edge: a window on
// the screen never keeps the place that centres it, and opens at the edge again.
void KeepWindowPlace(int slot, int64_t x, int64_t y);
extern AppSettingsRecord AppSettings;
extern const AppSettingsRecord DefaultAppSettings;

// "TOLV.prefs"
extern const char* const PreferencesFileName;

// Reads PrefsFolder + "TOLV.prefs" into the records. Every key missing from the
// file takes its default, so a missing, empty or unreadable file gives the
// first-run state. Every number a field edits is read within that field's limits
// (engine/number_fields.h), a flag as 0 or 1, and values that would make the program
// index past a table, divide by zero or loop (a panel or table number, a step of 0, a
// selector entry, ...) are brought back to their defaults. A station pressure that
// contradicts the sea-level pressure and the elevation read is brought together with them
// as the Environment window does (data/air.h), the BC spread held against the BC as the
// file keeps it. No message in any case. A file that is there but cannot be read (no
// permission, too large, no regular file) sets PreferencesReadFailed, and
// SavePreferences then leaves it as it is.
void LoadPreferences();

// True while the last LoadPreferences found the file but could not read it.
bool PreferencesReadFailed();
// Why it could not be read: "a folder has that name", "it is no regular file", "it is
// larger than 16 MiB" or "no permission to read it"; "" while it was read.
std::string PreferencesRefusal();

// A real of the records as the file that keeps it will hold it: written with its key's
// decimals and read back. A real of Setup follows the setup file, which a start reads
// after the preferences (CGANGLE, which it does not read back, the preferences file);
// the conditions and the options follow the preferences file. A field neither file
// keeps: value as it is.
float AsStored(const float* field, float value);

// Every real the setup file and the preferences file keep, as they will hold it: the
// running program then works with the numbers a start reads back.
void TakeValuesAsStored();

// A setup on the KCd law moves to G1 while KCd is switched off (EnableKCd 0): the
// drag-law selector does not offer it then.
void ReplaceKCdUnlessEnabled();

// The run counter with this run counted: NRUNS + 1, held at the largest count, so
// that a counter read from the file never wraps to a negative number.
int64_t NextRunCount();

// Rewrites PrefsFolder + "TOLV.prefs" from the records, through a temporary file
// that replaces the old one only when complete. Returns false (without a message)
// when the file cannot be written (or is read-only, or could not be read at the
// last load); the previous file then stays as it was.
bool SavePreferences();

// True for a key the preferences reader reads (in any case): a link in the program's
// folder in the preferences' place is followed only to an empty file or one holding
// such a key.
bool IsPreferencesKey(const std::string& key);

// The keys in the writer's order (for tests and diagnostics).
std::vector<std::string> PreferenceKeysInWriterOrder();

struct NumberField;

// One key the preferences reader reads (for tests and diagnostics): its field in the
// records (a real, an integer of 64 or 32 bits or a byte; the others nullptr), whether
// its value is written as an integer, the decimals a real is written with, the number
// field that edits it (or nullptr), the range a value must lie in (guarded), whether
// the writer writes it and its default as a number with the records as they are.
struct PreferenceKeyInfo {
  std::string key;
  float* real;
  int64_t* integer;
  int32_t* integer32;
  uint8_t* byte;
  bool integerText;
  int decimals;
  const NumberField* field;
  bool guarded;
  double lo, hi;
  bool written;
  double byDefault;
};
std::vector<PreferenceKeyInfo> PreferenceKeyTable();
