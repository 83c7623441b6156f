// The pictures the program carries under images/<number>.png: each decodes at the
// size its users draw it at, icons and silhouettes have a see-through ground, the
// paired icons agree, and each field target's kill zone is at the picture's centre
// (the Visualisation panel centres the picture on the point of impact).
#include <gtest/gtest.h>

#include <string>

#include "platform/base/png.h"
#include "resources/embedded.h"

namespace {

struct CarriedImage {
  int number;
  int width;
  int height;
  bool seeThroughCorners;  // icon, logo or silhouette: the corners are transparent
};

const CarriedImage kImages[] = {
    {0, 192, 192, true},  {60, 12, 27, true},  {61, 12, 27, true},   {62, 40, 40, true},
    {63, 12, 12, true},   {64, 12, 12, true},  {65, 12, 12, true},   {66, 12, 12, true},
    {67, 50, 50, true},   {68, 50, 50, true},  {71, 368, 214, false}, {72, 720, 432, false},
    {73, 520, 392, false}, {74, 266, 226, true}, {75, 226, 338, true}, {76, 190, 262, true},
    {77, 194, 290, true}, {78, 298, 246, true},
};

bool DecodeCarried(int number, RgbaImage& image) {
  const EmbeddedFile* f = FindEmbeddedFile("images/" + std::to_string(number) + ".png");
  return f != nullptr && DecodePngMemory(f->data, f->size, image);
}

const uint8_t* Pixel(const RgbaImage& image, int x, int y) {
  return &image.pixels[static_cast<size_t>((y * image.width + x) * 4)];
}

TEST(BuiltInImages, EachDecodesAtItsSizeWithTheRightGround) {
  for (const CarriedImage& c : kImages) {
    SCOPED_TRACE("image " + std::to_string(c.number));
    RgbaImage image;
    ASSERT_TRUE(DecodeCarried(c.number, image));
    EXPECT_EQ(image.width, c.width);
    EXPECT_EQ(image.height, c.height);
    const int xs[] = {0, c.width - 1};
    const int ys[] = {0, c.height - 1};
    for (int x : xs)
      for (int y : ys) EXPECT_EQ(Pixel(image, x, y)[3], c.seeThroughCorners ? 0 : 255) << x << "," << y;
    // nothing is blank: every picture has opaque pixels
    bool opaque = false;
    for (size_t i = 3; i < image.pixels.size() && !opaque; i += 4) opaque = image.pixels[i] == 255;
    EXPECT_TRUE(opaque);
  }
}

TEST(BuiltInImages, WhiteAndBlackIconsHaveTheSameShape) {
  const int pairs[][2] = {{60, 61}, {63, 64}, {65, 66}};
  for (const auto& pair : pairs) {
    SCOPED_TRACE("images " + std::to_string(pair[0]) + " and " + std::to_string(pair[1]));
    RgbaImage white, black;
    ASSERT_TRUE(DecodeCarried(pair[0], white));
    ASSERT_TRUE(DecodeCarried(pair[1], black));
    ASSERT_EQ(white.pixels.size(), black.pixels.size());
    for (int y = 0; y < white.height; ++y) {
      for (int x = 0; x < white.width; ++x) {
        const uint8_t* w = Pixel(white, x, y);
        const uint8_t* b = Pixel(black, x, y);
        ASSERT_EQ(w[3], b[3]) << x << "," << y;
        if (w[3] == 0) continue;
        EXPECT_EQ(w[0], 255);
        EXPECT_EQ(b[0], 0);
      }
    }
  }
}

TEST(BuiltInImages, TheTwoScissorsAreMirrorImages) {
  RgbaImage right, left;
  ASSERT_TRUE(DecodeCarried(67, right));
  ASSERT_TRUE(DecodeCarried(68, left));
  ASSERT_EQ(right.width, left.width);
  for (int y = 0; y < right.height; ++y)
    for (int x = 0; x < right.width; ++x)
      for (int k = 0; k < 4; ++k)
        ASSERT_EQ(Pixel(right, x, y)[k], Pixel(left, right.width - 1 - x, y)[k]) << x << "," << y;
  // blades to the right on 67: the heavy finger rings fill the left quarter, the
  // fine blade tips the right one
  int leftInk = 0, rightInk = 0;
  for (int y = 0; y < right.height; ++y)
    for (int x = 0; x < right.width / 4; ++x) {
      leftInk += Pixel(right, x, y)[3];
      rightInk += Pixel(right, right.width - 1 - x, y)[3];
    }
  EXPECT_GT(leftInk, 2 * rightInk);
}

TEST(BuiltInImages, FieldTargetsHaveTheirKillZoneAtTheCentre) {
  for (int number = 74; number <= 78; ++number) {
    SCOPED_TRACE("image " + std::to_string(number));
    RgbaImage image;
    ASSERT_TRUE(DecodeCarried(number, image));
    const uint8_t* centre = Pixel(image, image.width / 2, image.height / 2);
    EXPECT_EQ(centre[0], 255);
    EXPECT_EQ(centre[1], 255);
    EXPECT_EQ(centre[2], 255);
    EXPECT_EQ(centre[3], 255);
    // the kill zone lies wholly on the blue plate
    const int cx = image.width / 2, cy = image.height / 2;
    const int around[][2] = {{cx, cy - 32}, {cx, cy + 32}, {cx - 32, cy}, {cx + 32, cy}};
    for (const auto& at : around) {
      const uint8_t* plate = Pixel(image, at[0], at[1]);
      EXPECT_EQ(plate[3], 255) << at[0] << "," << at[1];
      EXPECT_GT(plate[2], 2 * plate[0]) << at[0] << "," << at[1];
    }
  }
}

}  // namespace
