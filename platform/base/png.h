// PNG images through libpng, into and out of a plain 8-bit RGBA record.
// Decoding refuses images wider or higher than PngMaxSide pixels or larger than
// PngMaxBytes of RGBA data, so a hostile file cannot exhaust memory; a corrupt
// file returns false and leaves the image empty.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/files.h"

struct RgbaImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // width * height * 4 bytes: R, G, B, A, row by row from the top
};

constexpr int PngMaxSide = 16384;
constexpr int64_t PngMaxBytes = int64_t{256} << 20;

// Any PNG (palette, grey, 16-bit, with or without alpha) becomes 8-bit RGBA;
// images without alpha get 255.
bool DecodePngMemory(const void* data, size_t size, RgbaImage& image);
bool DecodePngFile(const std::string& path, RgbaImage& image);

// The width and height a PNG's header (its IHDR chunk) gives, read from the first
// 24 bytes without decoding anything. False when the bytes do not start a PNG.
bool ReadPngSizeMemory(const void* data, size_t size, int& width, int& height);
bool ReadPngSizeFile(const std::string& path, int& width, int& height);

// Encodes 8-bit RGBA (no colour-space chunks). False for an empty or
// inconsistent image.
bool EncodePngMemory(const RgbaImage& image, std::vector<uint8_t>& png);

// Writes the PNG through a temporary file and a rename; true on success, else false
// with the reason of a failed write in why (as WriteFileBytes gives it).
// use says what the file is for, as for WriteFileBytes.
bool SavePngFile(const std::string& path, const RgbaImage& image, std::string* why = nullptr, FileUse use = {});

// A width x height image filled with one colour (R, G, B, A).
RgbaImage MakeRgbaImage(int width, int height, uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255);
