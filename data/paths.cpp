#include "data/paths.h"

#include <cstdlib>

#include "data/projectile_db.h"
#include "platform/base/files.h"
#include "platform/base/message.h"
#include "resources/embedded.h"

AppPathsRecord AppPaths;

const char* const EmbeddedHelpName = "help/TOLVHelp.pdf";
const char* const EmbeddedHowToName = "help/TOLVHowTo.pdf";
const char* const EmbeddedProjectileDbName = "projectiles/projectiles.tsv";
const char* const EmbeddedSetupFolder = "setups";
const char* const EmbeddedReticleFolder = "reticles";

namespace {

// The built-in reticles in the order start-up writes them out; each has a
// configuration text (name + ".txt") and a picture (name + ".png") among the
// embedded files.
constexpr int ProvidedReticleCount = 23;
const char* const ProvidedReticleNames[ProvidedReticleCount] = {
    "Standard Half Mil-dot", "Aztec DYND-1",          "Sightron MOA-2",     "Sightron MOA-3",
    "Vector Tourex FFP",     "March FML-1",           "Extended Half Mil-dot", "Viper BDC",
    "AMX Half Mil-dot",      "Optisan CP MH10",       "TOLV SR6",           "TOLV SR12",
    "TOLV MAP6",             "TOLV MAP8",             "Generic 30-30",      "SCB Type 1",
    "SCB Type 2",            "Nikon BDC",             "Discovery Half Mil-dot",
    "Viper EBR-2C Half Mil-dot", "Diamondback EBR-2C MOA", "Generic Mil-dot", "Generic MOA",
};

}  // namespace

void BuildAppPaths(const std::string& home) {
  AppPathsRecord fresh;  // the folders of the preferences stay
  fresh.downloadPath = AppPaths.downloadPath;
  fresh.UserPath = AppPaths.UserPath;
  AppPaths = fresh;
  SetProgramFolder("");
  if (home.empty() || home.front() != '/') return;
  std::string h = home;
  if (h.back() != '/') h += '/';
  const std::string root = h + "ProgramData/TOLV/";
  SetProgramFolder(root);  // a link there is followed only to a file of the program's own
  AppPaths.HomeFolder = h;
  AppPaths.PrefsFolder = root + "Prefs/";
  AppPaths.DataFolder = root + "Data/";
  AppPaths.ConfigFolder = root + "Config/";
  AppPaths.HelpFolder = root + "Help/";
  AppPaths.ProjectilesFolder = root + "Projectiles/";
  AppPaths.HelpPdfPath = AppPaths.HelpFolder + "TOLVHelp.pdf";
  AppPaths.HowToPdfPath = AppPaths.HelpFolder + "TOLVHowTo.pdf";
}

bool AppPathsUsable() { return !AppPaths.HomeFolder.empty() && AppPaths.HomeFolder.front() == '/'; }

std::string ResolveHomeFolder() {
  const char* env = std::getenv("HOME");
  std::string home = env ? env : "";
  if (!home.empty() && home.front() == '/') return home.back() == '/' ? home : home + "/";
  // HOME unset or relative: the account's home folder, but only one that exists,
  // never the current folder.
  std::string account = HomeFolder();
  if (!account.empty() && account.front() == '/' && QueryFileSize(account) == -2) return account;
  return "";
}

bool FileExists(const std::string& path) { return !path.empty() && QueryFileSize(path) >= 0; }

namespace {

bool WriteEmbedded(const EmbeddedFile* file, const std::string& path) {
  return file != nullptr && WriteFileBytes(path, file->data, file->size);
}

// Help documents are replaced whenever their size is not the carried one.
int WriteHelpDocument(const char* embeddedName, const std::string& path) {
  const EmbeddedFile* file = FindEmbeddedFile(embeddedName);
  const bool carried = file != nullptr && QueryFileSize(path) == static_cast<int64_t>(file->size);
  return !carried && WriteEmbedded(file, path) ? 1 : 0;
}

int WriteReticleFiles(const char* extension) {
  const bool pictures = std::string(extension) == ".png";
  int written = 0;
  for (int i = 0; i < ProvidedReticleCount; ++i) {
    // the pictures go out with Generic MOA (22) before Generic Mil-dot (21)
    int at = i;
    if (pictures && i == 21) at = 22;
    else if (pictures && i == 22) at = 21;
    const char* name = ProvidedReticleNames[at];
    const EmbeddedFile* file = FindEmbeddedFile(std::string(EmbeddedReticleFolder) + "/" + name + extension);
    const std::string path = AppPaths.ConfigFolder + name + extension;
    written += !FileExists(path) && WriteEmbedded(file, path) ? 1 : 0;  // only where nothing is yet
  }
  return written;
}

}  // namespace

int ProvisionBuiltInFiles() { return ProvisionBuiltInFilesAt(ResolveHomeFolder()); }

int ProvisionBuiltInFilesAt(const std::string& home) {
  BuildAppPaths(home);
  if (!AppPathsUsable()) {
    ShowMessageBox("TOLV", "\rYour home folder is not known (HOME is not set to a folder).\r\r"
                           "TOLV cannot keep its files and will not save anything.", 8);
    return -1;
  }
  const std::string& h = AppPaths.HomeFolder;
  for (const std::string& folder : {h + "ProgramData/", h + "ProgramData/TOLV/", AppPaths.PrefsFolder,
                                    AppPaths.ConfigFolder, AppPaths.HelpFolder, AppPaths.ProjectilesFolder})
    MakeFolder(folder);

  int written = WriteHelpDocument(EmbeddedHelpName, AppPaths.HelpPdfPath);
  written += WriteHelpDocument(EmbeddedHowToName, AppPaths.HowToPdfPath);

  if (QueryFileSize(AppPaths.DataFolder) != -2) {
    MakeFolder(AppPaths.DataFolder);
    written += RestoreDefaultSetups();
  }

  written += ProvisionProjectileFiles();

  written += WriteReticleFiles(".txt");
  written += WriteReticleFiles(".png");
  return written;
}

int RemoveStaleTemporaries() {
  if (!AppPathsUsable()) return 0;
  int removed = 0;
  // the Projectiles folder's are the start's to settle: one may hold records no file holds
  for (const std::string& folder : {AppPaths.PrefsFolder, AppPaths.DataFolder, AppPaths.ConfigFolder,
                                    AppPaths.HelpFolder, AppPaths.UserPath})
    if (folder != AppPaths.ProjectilesFolder) removed += RemoveStaleWriteTemporaries(folder);
  return removed;
}
