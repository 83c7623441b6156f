/*
 * Exercises platform/base/png.h against libpng and zlib used directly. WriteRawPng drives libpng's
 * writer into a byte vector through the Append and NoFlush callbacks, for colour types the encoder
 * never writes. ClaimedSizePng assembles chunks by hand, with zlib's CRC, so a header can claim
 * any size over one pixel of data. The tests cover exact round trips through memory and files,
 * conversion of other formats to 8-bit RGBA, failure with an emptied result on truncated, damaged
 * or oversized input, and reading the size from the header alone.
 */
#include "platform/base/png.h"

#include "tests/platform/scratch.h"

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <csetjmp>

namespace {

// libpng calls this for each block it writes; the io pointer is the vector given to
// png_set_write_fn, so the output grows by exactly n bytes.
void Append(png_structp png, png_bytep data, png_size_t n) {
  auto* v = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  v->insert(v->end(), data, data + n);
}
void NoFlush(png_structp) {}

// Writes a PNG of any colour type from raw rows (for the decoder's conversions).
bool WriteRawPng(std::vector<uint8_t>* out, int w, int h, int depth, int colourType, png_bytep* rows,
                 png_colorp palette, int paletteSize, png_bytep trans, int transCount) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports errors by longjmp back to this point, where setjmp then returns nonzero; both
  // structs are freed and false is returned.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, out, Append, NoFlush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), depth, colourType,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // A palette is given only for palette images; tRNS then holds one alpha per leading palette
  // index, so trans = {0} makes index 0 transparent and leaves later indices opaque.
  if (palette) png_set_PLTE(png, info, palette, paletteSize);
  if (trans) png_set_tRNS(png, info, trans, transCount, nullptr);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

// Appends x most significant byte first, as PNG stores lengths, sizes and CRCs; 8192 (0x2000)
// gives 00 00 20 00.
void PutBigEndian(std::vector<uint8_t>& v, uint32_t x) {
  for (int s = 24; s >= 0; s -= 8) v.push_back(static_cast<uint8_t>(x >> s));
}

// A chunk is its data length, the four-letter type, the data, then a CRC-32 over type and data
// only; body is built apart so the CRC leaves out the length.
void AddChunk(std::vector<uint8_t>& png, const char* type, const std::vector<uint8_t>& data) {
  PutBigEndian(png, static_cast<uint32_t>(data.size()));
  std::vector<uint8_t> body(type, type + 4);
  body.insert(body.end(), data.begin(), data.end());
  png.insert(png.end(), body.begin(), body.end());
  PutBigEndian(png, static_cast<uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
}

// A well-formed PNG header claiming the given size, with a tiny IDAT.
std::vector<uint8_t> ClaimedSizePng(uint32_t w, uint32_t h) {
  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> ihdr;
  PutBigEndian(ihdr, w);
  PutBigEndian(ihdr, h);
  // Bit depth 8, colour type 6 (RGBA), then the compression, filter and interlace methods, all 0.
  ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});
  AddChunk(png, "IHDR", ihdr);
  const uint8_t raw[5] = {0, 0, 0, 0, 0};  // one filter byte and one RGBA pixel
  // compress reads len as the buffer size and sets it to the compressed size; the data is one row
  // of one pixel, so any claim above 1 x 1 lacks data.
  uLongf len = 64;
  std::vector<uint8_t> z(64);
  compress(z.data(), &len, raw, sizeof raw);
  z.resize(len);
  AddChunk(png, "IDAT", z);
  AddChunk(png, "IEND", {});
  return png;
}

RgbaImage Gradient(int w, int h) {
  // Each channel wraps modulo 256 through the casts; pixel (2, 3) is 14, 39, 5, 253.
  RgbaImage img = MakeRgbaImage(w, h, 0, 0, 0, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Four bytes per pixel in rows of w pixels: (2, 3) in a 37-wide image starts at (3 * 37 + 2)
      // * 4 = 452.
      uint8_t* p = &img.pixels[static_cast<size_t>((y * w + x) * 4)];
      p[0] = static_cast<uint8_t>(x * 7);
      p[1] = static_cast<uint8_t>(y * 13);
      p[2] = static_cast<uint8_t>(x + y);
      p[3] = static_cast<uint8_t>(255 - x);
    }
  return img;
}

}  // namespace

TEST(Png, RoundTripThroughMemoryAndFile) {
  const RgbaImage img = Gradient(37, 21);
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(EncodePngMemory(img, bytes));
  RgbaImage back;
  ASSERT_TRUE(DecodePngMemory(bytes.data(), bytes.size(), back));
  EXPECT_EQ(back.width, 37);
  EXPECT_EQ(back.height, 21);
  EXPECT_EQ(back.pixels, img.pixels);

  ScratchFolder s;
  ASSERT_TRUE(SavePngFile(s.path + "Image.png", img));
  ASSERT_TRUE(DecodePngFile(s.path + "Image.png", back));
  EXPECT_EQ(back.pixels, img.pixels);
  // A failed decode empties the output rather than keeping the picture decoded just before.
  EXPECT_FALSE(DecodePngFile(s.path + "missing.png", back));
  EXPECT_EQ(back.width, 0);
  EXPECT_TRUE(back.pixels.empty());

  RgbaImage bad = img;
  // One byte short of width * height * 4, so the encoder refuses it, as it refuses an empty image.
  bad.pixels.pop_back();
  EXPECT_FALSE(EncodePngMemory(bad, bytes));
  EXPECT_FALSE(EncodePngMemory(RgbaImage{}, bytes));
  EXPECT_FALSE(SavePngFile(s.path + "bad.png", bad));
  EXPECT_EQ(ReadAll(s.path + "Image.png").substr(1, 3), "PNG");
}

TEST(Png, OtherFormatsBecomeRgba) {
  // 16-bit grey: the high byte, unchanged (no gamma handling).
  uint8_t grey16[2][4] = {{0x12, 0x34, 0xFF, 0xFF}, {0x00, 0x01, 0x80, 0x00}};
  png_bytep rows16[2] = {grey16[0], grey16[1]};
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(WriteRawPng(&bytes, 2, 2, 16, PNG_COLOR_TYPE_GRAY, rows16, nullptr, 0, nullptr, 0));
  RgbaImage img;
  ASSERT_TRUE(DecodePngMemory(bytes.data(), bytes.size(), img));
  // 0x1234 keeps its high byte 0x12 in R, G and B, and a file without alpha gets 255.
  EXPECT_EQ(img.pixels, (std::vector<uint8_t>{0x12, 0x12, 0x12, 255, 0xFF, 0xFF, 0xFF, 255,
                                              0x00, 0x00, 0x00, 255, 0x80, 0x80, 0x80, 255}));

  // Palette with a transparent entry.
  png_color palette[2] = {{10, 20, 30}, {200, 100, 50}};
  png_byte trans[1] = {0};
  uint8_t indices[1][3] = {{0, 1, 1}};
  png_bytep rowsP[1] = {indices[0]};
  bytes.clear();
  ASSERT_TRUE(WriteRawPng(&bytes, 3, 1, 8, PNG_COLOR_TYPE_PALETTE, rowsP, palette, 2, trans, 1));
  ASSERT_TRUE(DecodePngMemory(bytes.data(), bytes.size(), img));
  EXPECT_EQ(img.pixels, (std::vector<uint8_t>{10, 20, 30, 0, 200, 100, 50, 255, 200, 100, 50, 255}));

  // 8-bit grey with alpha, and RGB.
  uint8_t ga[1][4] = {{7, 100, 9, 200}};
  png_bytep rowsGA[1] = {ga[0]};
  bytes.clear();
  ASSERT_TRUE(WriteRawPng(&bytes, 2, 1, 8, PNG_COLOR_TYPE_GRAY_ALPHA, rowsGA, nullptr, 0, nullptr, 0));
  ASSERT_TRUE(DecodePngMemory(bytes.data(), bytes.size(), img));
  EXPECT_EQ(img.pixels, (std::vector<uint8_t>{7, 7, 7, 100, 9, 9, 9, 200}));
  uint8_t rgb[1][3] = {{1, 2, 3}};
  png_bytep rowsRGB[1] = {rgb[0]};
  bytes.clear();
  ASSERT_TRUE(WriteRawPng(&bytes, 1, 1, 8, PNG_COLOR_TYPE_RGB, rowsRGB, nullptr, 0, nullptr, 0));
  ASSERT_TRUE(DecodePngMemory(bytes.data(), bytes.size(), img));
  EXPECT_EQ(img.pixels, (std::vector<uint8_t>{1, 2, 3, 255}));
}

TEST(Png, HostileDataFailsCleanly) {
  std::vector<uint8_t> good;
  ASSERT_TRUE(EncodePngMemory(Gradient(64, 64), good));
  RgbaImage img;
  // Truncated anywhere.
  for (size_t cut : {size_t{0}, size_t{7}, size_t{8}, size_t{20}, size_t{40}, good.size() / 2, good.size() - 13}) {
    EXPECT_FALSE(DecodePngMemory(good.data(), cut, img)) << cut;
    EXPECT_TRUE(img.pixels.empty());
  }
  // A damaged byte in the middle (CRC or inflate error).
  std::vector<uint8_t> damaged = good;
  // Half-way through a 64 x 64 file lies compressed picture data.
  damaged[damaged.size() / 2] ^= 0x55;
  EXPECT_FALSE(DecodePngMemory(damaged.data(), damaged.size(), img));
  // Huge declared sizes never allocate.
  for (auto [w, h] : {std::pair<uint32_t, uint32_t>{100000, 100000}, {16000, 16000}, {0x7FFFFFFF, 1}, {1, 20000}}) {
    const std::vector<uint8_t> claim = ClaimedSizePng(w, h);
    EXPECT_FALSE(DecodePngMemory(claim.data(), claim.size(), img)) << w << "x" << h;
  }
  // The claimed-size builder itself makes a valid file at a sane size.
  const std::vector<uint8_t> tiny = ClaimedSizePng(1, 1);
  EXPECT_TRUE(DecodePngMemory(tiny.data(), tiny.size(), img));
  const std::string junk = "not a png at all";
  EXPECT_FALSE(DecodePngMemory(junk.data(), junk.size(), img));
  EXPECT_FALSE(DecodePngMemory(nullptr, 100, img));
}

// The size comes from the signature and the IHDR chunk alone: a header whose picture
// data is missing or broken still gives it, and nothing past 24 bytes is needed.
TEST(Png, SizeFromTheHeaderAlone) {
  ScratchFolder s;
  std::vector<uint8_t> good;
  ASSERT_TRUE(EncodePngMemory(Gradient(64, 32), good));
  // The 24 bytes are the signature (8), the first chunk's length (4) and type (4), then width and
  // height (4 each).
  const std::vector<uint8_t> claim = ClaimedSizePng(8192, 8192);
  std::vector<uint8_t> otherLength = claim;
  // Bytes 8 to 11 hold the first chunk's length, 13 for IHDR; making byte 11 14 keeps the type but
  // gives a length the size reader does not accept.
  otherLength[11] = 14;
  const std::string junk = "not a png at all, longer than a header";
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
    bool read;
    int width, height;
  } cases[] = {
      {"a whole picture", good, true, 64, 32},
      {"a header claiming 8192 x 8192", claim, true, 8192, 8192},
      {"the first 24 bytes only", {claim.begin(), claim.begin() + 24}, true, 8192, 8192},
      {"one byte short", {claim.begin(), claim.begin() + 23}, false, 0, 0},
      {"not a PNG", {junk.begin(), junk.end()}, false, 0, 0},
      {"zero width", ClaimedSizePng(0, 5), false, 0, 0},
      {"a width past the format", ClaimedSizePng(0x80000000u, 1), false, 0, 0},
      {"a first chunk of another length", otherLength, false, 0, 0},
  };
  for (const auto& c : cases) {
    // Starting at -1 shows that a failed read sets both to 0 rather than leaving them alone.
    int w = -1, h = -1;
    EXPECT_EQ(ReadPngSizeMemory(c.bytes.data(), c.bytes.size(), w, h), c.read) << c.what;
    EXPECT_EQ(w, c.width) << c.what;
    EXPECT_EQ(h, c.height) << c.what;
    const std::string path = s.path + "picture.png";
    WriteAll(path, std::string(c.bytes.begin(), c.bytes.end()));
    w = h = -1;
    EXPECT_EQ(ReadPngSizeFile(path, w, h), c.read) << c.what;
    EXPECT_EQ(w, c.width) << c.what;
    EXPECT_EQ(h, c.height) << c.what;
  }
  int w = -1, h = -1;
  EXPECT_FALSE(ReadPngSizeFile(s.path + "missing.png", w, h));
  EXPECT_FALSE(ReadPngSizeFile(s.path, w, h));  // a folder
  EXPECT_EQ(w, 0);
}
