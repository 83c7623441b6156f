// Stand-in until the setup files land: writes each embedded setup that is missing
// from the Data folder, in name order.
#include <string>

#include "data/paths.h"
#include "platform/base/files.h"
#include "resources/embedded.h"

int RestoreDefaultSetups() {
  if (!AppPathsUsable()) return 0;
  int written = 0;
  for (const EmbeddedFile* f : ListEmbeddedFolder(EmbeddedSetupFolder)) {
    const std::string path = AppPaths.DataFolder + std::string(EmbeddedBaseName(*f));
    if (FileExists(path)) continue;
    if (WriteFileBytes(path, f->data, f->size)) ++written;
  }
  return written;
}
