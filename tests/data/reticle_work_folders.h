// The reticle working folders as a start a minute after a kill finds them.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>
#include <string>

#include "data/paths.h"
#include "data/reticle_files.h"
#include "platform/base/files.h"

// Sets every working folder of the Config folder (".tolv-*", a link in a folder's place
// never followed) back by twice the age after which a start settles or removes what no
// running copy holds.
inline void AgeReticleWorkFolders() {
  const time_t then = ::time(nullptr) - 2 * ReticleWorkFolderMinAgeSeconds;
  const timespec aged[2] = {{then, 0}, {then, 0}};
  for (const FolderEntry& e : ListFolder(AppPaths.ConfigFolder, ".tolv-*")) {
    if (FolderAgeSeconds(AppPaths.ConfigFolder + e.name) >= 0)
      ::utimensat(AT_FDCWD, (AppPaths.ConfigFolder + e.name).c_str(), aged, AT_SYMLINK_NOFOLLOW);
  }
}

// How many descriptors this process holds open: a working folder's lock is one, and
// must be given up with the folder.
inline int OpenDescriptorCount() {
  return static_cast<int>(ListFolder("/proc/self/fd/", "*").size());
}
