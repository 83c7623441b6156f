#include "data/paths.h"

AppPathsRecord AppPaths;

void BuildAppPaths(const std::string& home) {
  std::string h = home;
  if (h.empty() || h.back() != '/') h += '/';
  const std::string root = h + "ProgramData/TOLV/";
  AppPaths.HomeFolder = h;
  AppPaths.PrefsFolder = root + "Prefs/";
  AppPaths.DataFolder = root + "Data/";
  AppPaths.ConfigFolder = root + "Config/";
  AppPaths.HelpFolder = root + "Help/";
  AppPaths.ProjectilesFolder = root + "Projectiles/";
  AppPaths.HelpPdfPath = AppPaths.HelpFolder + "TOLVHelp.pdf";
  AppPaths.HowToPdfPath = AppPaths.HelpFolder + "TOLVHowTo.pdf";
}
