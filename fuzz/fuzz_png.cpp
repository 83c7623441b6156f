// Any bytes handed to the PNG decoder: it must fail cleanly or give a consistent image.
#include "platform/base/png.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  RgbaImage image;
  if (DecodePngMemory(data, size, image)) {
    const size_t expected = static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4;
    if (image.pixels.size() != expected) std::abort();
  }
  return 0;
}
