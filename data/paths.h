// Where the program's files live: one tree under the user's home folder.
// Every folder path ends with "/"; a file path is a folder path plus the file name.
#pragma once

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

// Fills AppPaths for the given home folder ("/" is appended when missing).
void BuildAppPaths(const std::string& home);
