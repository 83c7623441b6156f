/*
 * Decodes PNG bytes from memory or a file into 8-bit RGBA with libpng, reads width and height from
 * the header alone, and encodes an RGBA image to PNG bytes or a file. Each libpng call runs under
 * a setjmp whose branch destroys libpng's structures and returns false, and RaiseError sends every
 * libpng error there. Decoding reads through MemoryReader and encoding appends through
 * WriteToVector.
 */
#include "platform/base/png.h"

#include "platform/base/files.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <memory>

// libpng reports errors by longjmp: everything with a destructor is created before
// setjmp and only plain values change after it, so a jump leaks nothing.

namespace {

struct MemoryReader {
  const uint8_t* data = nullptr;
  size_t size = 0;
  size_t pos = 0;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t length) {
  auto* r = static_cast<MemoryReader*>(png_get_io_ptr(png));
  // pos never passes size, so size - pos cannot wrap; a read past the end jumps to the error
  // branch instead of copying.
  if (length > r->size - r->pos) png_error(png, "PNG data ends early");
  std::memcpy(out, r->data + r->pos, length);
  r->pos += length;
}

void WriteToVector(png_structp png, png_bytep data, png_size_t length) {
  auto* v = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  v->insert(v->end(), data, data + length);
}

void FlushNothing(png_structp) {}

// Warnings are not errors; nothing is printed.
void IgnoreWarning(png_structp, png_const_charp) {}

// libpng's error function must not return, so it jumps straight to the setjmp of the running call.
void RaiseError(png_structp png, png_const_charp) { png_longjmp(png, 1); }

}  // namespace

bool DecodePngMemory(const void* data, size_t size, RgbaImage& image) {
  image = RgbaImage{};
  // The eight signature bytes are checked before any libpng structure exists.
  if (!data || size < 8 || png_sig_cmp(static_cast<png_const_bytep>(data), 0, 8) != 0) return false;
  MemoryReader reader{static_cast<const uint8_t*>(data), size, 0};
  // The buffers live on the heap behind a pointer that never changes after setjmp.
  struct Buffers {
    std::vector<uint8_t> pixels;
    std::vector<png_bytep> rows;
  };
  const auto buffers = std::make_unique<Buffers>();
  std::vector<uint8_t>& pixels = buffers->pixels;
  std::vector<png_bytep>& rows = buffers->rows;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, RaiseError, IgnoreWarning);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_set_read_fn(png, &reader, ReadFromMemory);
  // libpng itself then refuses a header wider or taller than PngMaxSide.
  png_set_user_limits(png, PngMaxSide, PngMaxSide);
  png_set_chunk_malloc_max(png, 8u << 20);  // no ancillary chunk may claim more
  png_read_info(png, info);
  const png_uint_32 w = png_get_image_width(png, info);
  const png_uint_32 h = png_get_image_height(png, info);
  // The product is taken in 64 bits, so width times height times 4 cannot wrap before it is
  // compared with PngMaxBytes.
  if (w == 0 || h == 0 || w > PngMaxSide || h > PngMaxSide ||
      static_cast<int64_t>(w) * static_cast<int64_t>(h) * 4 > PngMaxBytes)
    png_error(png, "image too large");
  // Together these steps make four 8-bit bytes per pixel from any colour type: 16-bit grey is
  // stripped to 8 bits, copied to RGB and given alpha 0xFF.
  png_set_strip_16(png);
  png_set_expand(png);  // palette to RGB, grey below 8 bits to 8 bits, tRNS to alpha
  png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  // Confirms the transforms gave four bytes a pixel before the buffer is sized on that basis.
  if (png_get_rowbytes(png, info) != static_cast<size_t>(w) * 4) png_error(png, "unexpected row layout");
  pixels.resize(static_cast<size_t>(w) * h * 4);
  rows.resize(h);
  for (png_uint_32 y = 0; y < h; ++y) rows[y] = pixels.data() + static_cast<size_t>(y) * w * 4;
  png_read_image(png, rows.data());
  // An error in the chunks after the image data fails the whole decode as well.
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  image.width = static_cast<int>(w);
  image.height = static_cast<int>(h);
  // image was emptied at the start and is filled only here, so a failed decode leaves it empty.
  image.pixels.swap(pixels);
  return true;
}

bool DecodePngFile(const std::string& path, RgbaImage& image) {
  image = RgbaImage{};
  std::string bytes;
  if (!ReadFileBytes(path, bytes, int64_t{64} << 20)) return false;
  return DecodePngMemory(bytes.data(), bytes.size(), image);
}

namespace {

// The signature, then the IHDR chunk: length 13, "IHDR", width and height big-endian.
constexpr size_t kPngSizeBytes = 24;

uint32_t BigEndian32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

}  // namespace

bool ReadPngSizeMemory(const void* data, size_t size, int& width, int& height) {
  width = 0;
  height = 0;
  if (!data || size < kPngSizeBytes) return false;
  const auto* p = static_cast<const uint8_t*>(data);
  // The length field sits at byte 8 and the chunk type at byte 12, with width at 16 and height at
  // 20; a first chunk that is not a 13-byte IHDR is rejected.
  if (png_sig_cmp(p, 0, 8) != 0 || BigEndian32(p + 8) != 13 || std::memcmp(p + 12, "IHDR", 4) != 0) return false;
  const uint32_t w = BigEndian32(p + 16);
  const uint32_t h = BigEndian32(p + 20);
  // the format allows at most 2^31 - 1 either way
  if (w == 0 || h == 0 || w > 0x7FFFFFFFu || h > 0x7FFFFFFFu) return false;
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  return true;
}

bool ReadPngSizeFile(const std::string& path, int& width, int& height) {
  std::string head;
  // A failed read leaves both sizes 0, as a failed check does.
  if (!ReadFileHead(path, head, kPngSizeBytes)) {
    width = 0;
    height = 0;
    return false;
  }
  return ReadPngSizeMemory(head.data(), head.size(), width, height);
}

// The libpng part of encoding: only plain pointers live across setjmp.
static bool WritePng(const RgbaImage& image, png_bytep* rows, std::vector<uint8_t>* out) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, RaiseError, IgnoreWarning);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  // Any libpng error while writing returns here, and EncodePngMemory then clears the partial bytes
  // in out.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, out, WriteToVector, FlushNothing);
  // Describes 8-bit RGBA rows of width times 4 bytes, the layout of the rows EncodePngMemory
  // points at.
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
               PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

bool EncodePngMemory(const RgbaImage& image, std::vector<uint8_t>& out) {
  out.clear();
  // pixels must hold exactly width times height times 4 bytes, so every row pointer stays inside
  // it; a 2 by 3 image needs 24 bytes.
  if (image.width <= 0 || image.height <= 0 || image.width > PngMaxSide || image.height > PngMaxSide ||
      image.pixels.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4)
    return false;
  std::vector<png_bytep> rows(static_cast<size_t>(image.height));
  for (size_t y = 0; y < rows.size(); ++y)
    rows[y] = const_cast<png_bytep>(image.pixels.data() + y * static_cast<size_t>(image.width) * 4);
  if (WritePng(image, rows.data(), &out)) return true;
  out.clear();
  return false;
}

bool SavePngFile(const std::string& path, const RgbaImage& image, std::string* why, FileUse use) {
  std::vector<uint8_t> png;
  // An encoding failure returns false before WriteFileBytes, leaving why as it was.
  if (!EncodePngMemory(image, png)) return false;
  return WriteFileBytes(path, png.data(), png.size(), why, use);
}

RgbaImage MakeRgbaImage(int width, int height, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  RgbaImage image;
  // A zero or negative side gives an empty image with width and height 0.
  if (width <= 0 || height <= 0) return image;
  image.width = width;
  image.height = height;
  image.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  for (size_t i = 0; i < image.pixels.size(); i += 4) {
    image.pixels[i] = r;
    image.pixels[i + 1] = g;
    image.pixels[i + 2] = b;
    image.pixels[i + 3] = a;
  }
  return image;
}
