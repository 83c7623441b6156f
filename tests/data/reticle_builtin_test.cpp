// The 23 built-in reticles the program carries: each configuration holds the
// settings of its reticle, and each picture shows its marks where the
// configuration says they are (row Voffset - mark x pixelsPerMoa on the vertical
// cross-hair at column width / 2).
#include <cmath>

#include "data/reticle_config_file.h"
#include "platform/base/png.h"
#include "reticle_test_support.h"

namespace {

struct BuiltInSettings {
  const char* name;
  int type;
  float cmag;
  float ppm;
  int voffset;
  int logo;
  int logoX;
  int tight;
  float scd;
  int mdots;
  // first is 1-based: DotArray[first - 1] must hold the zero mark, so for the first row (first =
  // 11) DotArray[10] is 0.
  int first;
  int last;
  int marks;
};

// Indexed by built-in number, so the row order must match BuiltInReticleName(i). Adding a reticle
// also changes BuiltInReticleCount and the file count of 46 in EveryReticleFileIsCarried.
const BuiltInSettings kSettings[BuiltInReticleCount] = {
    {"Standard Half Mil-dot", 0, 10, 10.0f, 191, 105, 125, 0, 1.575f, 10, 11, 20, 21},
    {"Sightron MOA-2", 1, 24, 10.0f, 144, 200, 140, 0, 1.654f, 10, 3, 6, 7},
    {"Aztec DYND-1", 1, 16, 8.0f, 120, 200, 130, 0, 2.0f, 10, 3, 8, 9},
    {"Sightron MOA-3", 1, 16, 5.6f, 174, 224, 130, 0, 2.0f, 10, 5, 10, 11},
    {"Vector Tourex FFP", 1, 20, 5.5f, 118, 170, 145, 1, 1.732f, 4, 9, 27, 28},
    {"Extended Half Mil-dot", 0, 10, 7.0f, 104, 190, 145, 1, 2.0f, 10, 7, 26, 27},
    {"Viper BDC", 2, 12, 16.0f, 158, 203, 130, 0, 2.0f, 10, 2, 5, 6},
    {"AMX Half Mil-dot", 0, 10, 6.9f, 104, 180, 150, 1, 2.0f, 10, 7, 21, 22},
    {"Optisan CP MH10", 0, 10, 6.9f, 104, 180, 150, 1, 2.0f, 10, 7, 27, 28},
    {"TOLV SR6", 2, 6, 8.8f, 92, 135, 135, 0, 2.0f, 10, 2, 8, 9},
    {"TOLV SR12", 2, 12, 10.0f, 80, 165, 140, 0, 1.732f, 10, 3, 9, 10},
    {"TOLV MAP6", 2, 6, 14.8f, 143, 185, 135, 0, 2.0f, 10, 2, 5, 6},
    {"TOLV MAP8", 2, 8, 7.9f, 98, 148, 130, 0, 2.0f, 10, 3, 8, 9},
    {"Generic 30-30", 2, 4, 8.3f, 198, 110, 130, 0, 2.0f, 10, 5, 8, 9},
    {"SCB Type 1", 0, 10, 10.0f, 196, 105, 120, 1, 2.0f, 10, 11, 20, 21},
    {"SCB Type 2", 0, 10, 7.0f, 90, 160, 140, 1, 2.0f, 10, 4, 25, 26},
    {"Nikon BDC", 2, 9, 10.5f, 158, 203, 130, 0, 2.0f, 10, 2, 6, 7},
    {"Discovery Half Mil-dot", 0, 10, 7.2f, 141, 200, 140, 0, 2.0f, 10, 7, 19, 20},
    {"Viper EBR-2C Half Mil-dot", 0, 10, 7.0f, 104, 145, 145, 1, 2.0f, 10, 7, 27, 28},
    {"March FML-1", 1, 20, 11.1f, 195, 110, 130, 1, 2.0f, 4, 8, 23, 24},
    {"Diamondback EBR-2C MOA", 1, 16, 5.5f, 118, 170, 145, 1, 1.732f, 4, 9, 28, 29},
    {"Generic Mil-dot", 0, 10, 10.0f, 191, 105, 125, 1, 1.575f, 10, 11, 20, 21},
    {"Generic MOA", 1, 16, 5.6f, 195, 110, 130, 0, 2.0f, 10, 7, 12, 13},
};

// Opaque pixels a little to the side of the vertical cross-hair in rows y-1..y+1:
// a dot, a ring, a hash or a post there, not the thin line itself.
bool MarkedBeside(const RgbaImage& img, int cx, int y) {
  // Three rows are scanned, so a mark whose centre lands one row off the rounded y is still found.
  for (int row = y - 1; row <= y + 1; ++row) {
    if (row < 0 || row >= img.height) continue;
    // dx starts at 2, so columns within one pixel of cx are never looked at and the cross-hair
    // line alone does not count. dx stops at 8, so only marks drawn close to the line are seen.
    for (int dx = 2; dx <= 8; ++dx)
      for (int x : {cx - dx, cx + dx}) {
        if (x < 0 || x >= img.width) continue;
        // Byte 3 of each RGBA pixel is alpha, and anything above 128 counts as drawn, the same
        // threshold the picture test uses.
        if (img.pixels[(static_cast<size_t>(row) * img.width + x) * 4 + 3] > 128) return true;
      }
  }
  return false;
}

// There is no bounds check, so callers must pass x and y inside the image.
int Alpha(const RgbaImage& img, int x, int y) {
  return img.pixels[(static_cast<size_t>(y) * img.width + x) * 4 + 3];
}

using BuiltInReticles = ReticleFolderTest;

TEST_F(BuiltInReticles, ConfigurationsHoldTheirSettings) {
  // Provisioning comes before any LoadReticleConfig or SelectReticle call in the tests that read
  // the built-ins.
  ProvisionBuiltIns();
  for (int i = 0; i < BuiltInReticleCount; ++i) {
    const BuiltInSettings& s = kSettings[i];
    SCOPED_TRACE(s.name);
    ASSERT_EQ(BuiltInReticleName(i), s.name);
    // Resetting Reticle to the defaults before each load means a field the file leaves unset shows
    // its default, not the previous reticle's value.
    Reticle = DefaultReticleConfig;
    ASSERT_TRUE(LoadReticleConfig(i));
    EXPECT_EQ(::Setup.ReticleType, s.type);
    // Floats are compared exactly, so the value read in must equal the literal in kSettings bit
    // for bit.
    EXPECT_EQ(::Setup.CMAG, s.cmag);
    EXPECT_EQ(Reticle.pixelsPerMoa, s.ppm);
    EXPECT_EQ(Reticle.Voffset, s.voffset);
    EXPECT_EQ(Reticle.Hoffset, 0);
    EXPECT_EQ(Reticle.SCLogoOffset, s.logo);
    EXPECT_EQ(Reticle.SCLogoXOffset, s.logoX);
    EXPECT_EQ(Reticle.Tight, s.tight);
    EXPECT_EQ(Reticle.SCD, s.scd);
    EXPECT_EQ(Reticle.Mdots, s.mdots);
    EXPECT_EQ(Reticle.FirstBDCDot, s.first);
    EXPECT_EQ(Reticle.LastBDCDot, s.last);
    EXPECT_EQ(ReticleMarksInUse(), s.marks);
    EXPECT_EQ(Reticle.DotArray[s.first - 1], 0.0f) << "the zero mark";
    EXPECT_EQ(Reticle.SCBGC, 16777215);
    EXPECT_EQ(Reticle.SCBGC1, 16777215);
    EXPECT_EQ(Reticle.SCGradient, 0);
    EXPECT_EQ(ReticleLibrary.ReticleSources[i], "TOLV Default Reticle");
    // DotArray must strictly decrease over its first marks entries, top of the picture to bottom.
    // This makes the computed rows increase, which the gap check in the picture test relies on.
    for (int m = 1; m < s.marks; ++m) EXPECT_LT(Reticle.DotArray[m], Reticle.DotArray[m - 1]) << "top to bottom";
    if (s.type == 0) {
      EXPECT_EQ(Reticle.HasHalfDots, 1);
      // Mil-dot marks lie in half-mil steps of 1.7189 MoA.
      for (int m = 0; m < s.marks; ++m) {
        // For example, 15.4699 / 1.71887 gives about 9.0000, so that mark sits nine half-mils
        // above zero.
        const double halves = Reticle.DotArray[m] / (3.437746770784939 / 2);
        EXPECT_NEAR(halves, std::round(halves), 1e-3) << m;
      }
    }
    if (s.type == 1) {
      // MoA marks lie on whole fractions of Mdots.
      for (int m = 0; m < s.marks; ++m) {
        // With mdots 10 the step is 2.5: a mark at 7.5 gives 3.0 and passes, while 6 gives 2.4 and
        // fails.
        const double quarter = Reticle.DotArray[m] / (s.mdots / 4.0);
        EXPECT_NEAR(quarter, std::round(quarter), 1e-4) << m;
      }
    }
  }
  // A menu label can differ from the built-in name; the label expected at index 18 is shorter than
  // its kSettings name.
  SelectReticle(18);
  EXPECT_EQ(ReticleLibrary.ReticleMenuLabels[18], "Viper EBR-2C HMD");
  SelectReticle(20);
  EXPECT_EQ(ReticleLibrary.ReticleMenuLabels[20], "Diamondback EBR-2C MoA");
}

TEST_F(BuiltInReticles, TheTwoGivenMarkSetsAreExact) {
  ProvisionBuiltIns();
  // Reticle 0 has ten half-mil steps on each side of zero. Exact equality means the file's
  // decimals must parse to these very floats.
  const float standard[] = {17.1887f, 15.4699f, 13.7510f, 12.0321f, 10.3132f, 8.5944f, 6.8755f,
                            5.1566f,  3.4377f,  1.7189f,  0.0f,     -1.7189f, -3.4377f, -5.1566f,
                            -6.8755f, -8.5944f, -10.3132f, -12.0321f, -13.7510f, -15.4699f, -17.1887f};
  SelectReticle(0);
  for (int m = 0; m < 21; ++m) {
    EXPECT_EQ(Reticle.DotArray[m], standard[m]) << m;
    // Odd indexes expect OffsetArray 1 and ExtraOffsetArray 25, and even indexes expect 0 and -10.
    EXPECT_EQ(Reticle.OffsetArray[m], m % 2 == 1 ? 1 : 0) << m;
    EXPECT_EQ(Reticle.ExtraOffsetArray[m], m % 2 == 1 ? 25 : -10) << m;
  }
  // This set is not symmetric: the top mark is 14.32 but the bottom one is -14.42.
  const float thirty[] = {14.32f, 10.74f, 7.21f, 3.85f, 0.0f, -3.85f, -7.21f, -10.74f, -14.42f};
  SelectReticle(13);
  for (int m = 0; m < 9; ++m) {
    EXPECT_EQ(Reticle.DotArray[m], thirty[m]) << m;
    // Only the ends and the zero mark have OffsetArray 0. The rest have 2, which the picture test
    // treats as values with no drawn mark.
    EXPECT_EQ(Reticle.OffsetArray[m], (m == 0 || m == 4 || m == 8) ? 0 : 2) << m;
    EXPECT_EQ(Reticle.ExtraOffsetArray[m], 0) << m;
  }
}

TEST_F(BuiltInReticles, PicturesShowTheMarksOfTheirConfiguration) {
  ProvisionBuiltIns();
  for (int i = 0; i < BuiltInReticleCount; ++i) {
    SCOPED_TRACE(BuiltInReticleName(i));
    SelectReticle(i);
    const RgbaImage& img = ImgReticle;
    ASSERT_FALSE(img.pixels.empty());
    // Pictures 9 and 10 are one pixel wider and narrower than the rest. cx = width / 2 rounds
    // down, so 401 gives 200 and 399 gives 199.
    EXPECT_EQ(img.width, i == 9 ? 401 : (i == 10 ? 399 : 400));
    EXPECT_EQ(img.height, 400);
    // Transparent background, black marks.
    EXPECT_EQ(Alpha(img, 0, 0), 0);
    EXPECT_EQ(Alpha(img, img.width - 1, img.height - 1), 0);
    // The two corners and point (60, 60) must stay clear in all pictures.
    EXPECT_EQ(Alpha(img, 60, 60), 0);
    const int cx = img.width / 2;
    const int zero = static_cast<int>(Reticle.Voffset);
    EXPECT_GT(Alpha(img, cx, 5), 128) << "vertical cross-hair";
    EXPECT_GT(Alpha(img, cx - 100, zero), 128) << "horizontal cross-hair";

    const int n = ReticleMarksInUse();
    std::vector<int> rows;
    for (int m = 0; m < n; ++m) {
      // For reticle 0 (Voffset 191, ppm 10), mark 0 at 17.1887 MoA gives 191 - 171.887 = 19.113,
      // which rounds to row 19; the zero mark lands on row 191.
      const int y = static_cast<int>(std::lround(Reticle.Voffset - Reticle.DotArray[m] * Reticle.pixelsPerMoa));
      EXPECT_GE(y, 0) << "mark " << m << " inside the picture";
      EXPECT_LT(y, img.height) << "mark " << m << " inside the picture";
      rows.push_back(y);
      // The row is pushed before this skip, so the gap check below still spaces virtual values
      // against their neighbours.
      if (Reticle.OffsetArray[m] == 2) continue;  // a virtual value has no mark of its own
      EXPECT_TRUE(MarkedBeside(img, cx, y)) << "mark " << m << " at row " << y;
    }
    // Between two marks well apart there is nothing but the thin cross-hair.
    for (int m = 1; m < n; ++m) {
      // Pairs closer than 12 rows are skipped, because MarkedBeside's one-row reach plus the size
      // of a mark could touch the midpoint. The difference is positive because rows increase
      // downward.
      if (rows[m] - rows[m - 1] < 12) continue;
      const int mid = (rows[m] + rows[m - 1]) / 2;
      EXPECT_FALSE(MarkedBeside(img, cx, mid)) << "between marks " << m - 1 << " and " << m << " at row " << mid;
    }
  }
}

TEST_F(BuiltInReticles, EveryReticleFileIsCarried) {
  int files = 0;
  for (int i = 0; i < BuiltInReticleCount; ++i)
    for (const char* ext : {".txt", ".png"}) {
      // The paths are the built-in name plus the extension, so renaming a reticle means renaming
      // both embedded files.
      const EmbeddedFile* f = FindEmbeddedFile("reticles/" + BuiltInReticleName(i) + ext);
      ASSERT_NE(f, nullptr) << BuiltInReticleName(i) << ext;
      EXPECT_GT(f->size, 0u);
      ++files;
    }
  // Two files for each of the 23 reticles gives 46.
  EXPECT_EQ(files, 46);
  // The folder listing must match exactly, so any extra file in the reticle folder fails the test.
  EXPECT_EQ(ListEmbeddedFolder("reticles").size(), 46u) << "nothing else in the reticle folder";
}

}  // namespace
