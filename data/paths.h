// Where the program's files live: one tree under the user's home folder, and the
// built-in files written into it at start-up.
// Every folder path ends with "/"; a file path is a folder path plus the file name.
#pragma once

#include <cstdint>
#include <string>

struct AppPathsRecord {
  std::string HomeFolder;         // the user's home folder, ending with "/"
  std::string PrefsFolder;        // home + "ProgramData/TOLV/Prefs/"
  std::string DataFolder;         // home + "ProgramData/TOLV/Data/"
  std::string ConfigFolder;       // home + "ProgramData/TOLV/Config/"
  std::string HelpFolder;         // home + "ProgramData/TOLV/Help/"
  std::string ProjectilesFolder;  // home + "ProgramData/TOLV/Projectiles/"
  std::string HelpPdfPath;        // HelpFolder + "TOLVHelp.pdf"
  std::string HowToPdfPath;       // HelpFolder + "TOLVHowTo.pdf"
  std::string downloadPath;       // last folder of the file choosers (a preference)
  std::string UserPath;           // folder of the user's own files (a preference)
};

extern AppPathsRecord AppPaths;

// Fills AppPaths for the given home folder ("/" is appended when missing). A home
// that is empty or not an absolute path leaves every folder path empty, so that
// nothing is ever written relative to the current folder.
void BuildAppPaths(const std::string& home);

// True when AppPaths holds a usable tree (an absolute home folder).
bool AppPathsUsable();

// The user's home folder for the tree: $HOME when it is set to an absolute path,
// otherwise the account's home folder when that is an existing folder. Empty when
// neither is known; the caller then tells the user and writes nothing.
std::string ResolveHomeFolder();

// True when a regular file is at path (an empty one too); false for a folder or
// a missing path.
bool FileExists(const std::string& path);

// Names of the embedded built-in files ("help/TOLVHelp.pdf", "reticles/<name>.txt",
// "projectiles/projectiles.tsv", "setups/<name>.dat").
extern const char* const EmbeddedHelpName;
extern const char* const EmbeddedHowToName;
extern const char* const EmbeddedProjectileDbName;
extern const char* const EmbeddedSetupFolder;
extern const char* const EmbeddedReticleFolder;

// Start-up step: builds AppPaths from the home folder, creates the folder tree and
// writes every missing built-in file (the help documents also when their size
// differs from the carried ones, the default setups only when the Data folder is
// missing). Files that exist are never overwritten otherwise. Returns the number of
// files written, or -1 when no home folder is known (the user is told so and
// nothing is written). Failures to create a folder or write a file are passed over.
int ProvisionBuiltInFiles();

// The same for a given home folder (ProvisionBuiltInFiles passes ResolveHomeFolder()).
int ProvisionBuiltInFilesAt(const std::string& home);

// Start-up step: removes the temporary files that saves killed part-way left in the
// folders the program writes (Prefs, Data, Config, Help and the user folder), those
// older than a minute; nothing else. Those of the Projectiles folder are the
// projectile database's start to settle (ProvisionProjectileFiles). Returns how many
// it removed.
int RemoveStaleTemporaries();

// Writes every built-in setup that is missing from the Data folder; returns how
// many were written. Defined with the setup files.
int RestoreDefaultSetups();
