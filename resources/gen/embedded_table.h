// The generated table of embedded files, as the lookup code sees it.
#pragma once

#include <cstddef>

struct EmbeddedTableRow {
  const char* name;
  const unsigned char* data;
  const std::size_t* size;  // the size lives beside the bytes in their own source
};

extern const EmbeddedTableRow kEmbeddedTable[];
extern const std::size_t kEmbeddedTableCount;
