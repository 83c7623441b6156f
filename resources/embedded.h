// The built-in files compiled into the program, by their name relative to
// resources/ ("reticles/Mildot.txt", "help/TOLVHelp.pdf"). The bytes are exactly
// those of the source files.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

struct EmbeddedFile {
  const char* name;           // relative name, "/" separated
  const unsigned char* data;  // size bytes; never null
  std::size_t size;
};

// The file of that exact relative name, or nullptr.
const EmbeddedFile* FindEmbeddedFile(std::string_view relativeName);

// Every embedded file, sorted by name in byte order.
const std::vector<EmbeddedFile>& EmbeddedFiles();

// The files directly inside one folder ("reticles" or "reticles/"), sorted by name
// in byte order; files of its subfolders are not included. Empty when none.
std::vector<const EmbeddedFile*> ListEmbeddedFolder(std::string_view folder);

// The part of a relative name after its last "/".
std::string_view EmbeddedBaseName(const EmbeddedFile& file);
