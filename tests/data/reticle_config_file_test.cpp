// The reticle configuration text: the writer's exact bytes, the reader's keys and
// defaults, the normalisations, and values that must not break the panels.
//
// The golden file fixtures/reticles/Standard Half Mil-dot.golden.txt is the text the
// writer gives for the Standard Half Mil-dot reticle dated 17/06/2023. When the
// format is changed on purpose, regenerate it with ReticleConfigText and check the
// difference line by line before committing it.
#include <cmath>
#include <limits>

#include "data/options.h"
#include "data/reticle_config_file.h"
#include "platform/base/keyvalue.h"
#include "platform/base/png.h"
#include "reticle_test_support.h"

namespace {

// Standard Half Mil-dot: half-mil marks at 10x, blue half-mil values, extra offsets.
void SetStandardHalfMilDot() {
  static const float marks[] = {17.1887f, 15.4699f, 13.7510f, 12.0321f, 10.3132f, 8.5944f, 6.8755f,
                                5.1566f,  3.4377f,  1.7189f,  0.0f,     -1.7189f, -3.4377f, -5.1566f,
                                -6.8755f, -8.5944f, -10.3132f, -12.0321f, -13.7510f, -15.4699f, -17.1887f};
  // Starts from the defaults so that every field not set below holds its default value, which the
  // golden text depends on.
  Reticle = DefaultReticleConfig;
  ::Setup.ReticleType = 0;
  ::Setup.CMAG = 10.0f;
  Reticle.pixelsPerMoa = 10.0f;
  Reticle.Voffset = 191;
  Reticle.SCLogoOffset = 105;
  Reticle.SCLogoXOffset = 125;
  Reticle.Tight = 0;
  Reticle.SCD = 1.575f;
  Reticle.Mdots = 10;
  // Odd slots get offset 1 and extra offset 25, even slots 0 and -10. For example, i=1 gives 1 and
  // 25, and i=10 (the 0.0f mark) gives 0 and -10.
  for (int i = 0; i < 21; ++i) {
    Reticle.DotArray[i] = marks[i];
    Reticle.OffsetArray[i] = (i % 2 == 1) ? 1 : 0;
    Reticle.ExtraOffsetArray[i] = (i % 2 == 1) ? 25 : -10;
  }
  ReticleLibrary.ReticleMenuLabels[0] = "Standard Half Mil-dot";
  // This value is not what comes back. The read-back test below finds "TOLV Default Reticle" in
  // slot 0, so the writer puts a fixed source line for this slot instead.
  ReticleLibrary.ReticleSources[0] = "whatever was read";
}

std::string Golden() {
  return ReadAll(std::string(TOLV_TEST_DATA_DIR) + "/reticles/Standard Half Mil-dot.golden.txt");
}

// Uses exact equality throughout, so every float and integer must survive a write and a read
// unchanged. The slot index is streamed on failure to show which mark differs.
void ExpectSameConfig(const ReticleConfig& a, const ReticleConfig& b) {
  for (int i = 0; i < kReticleSlots; ++i) {
    EXPECT_EQ(a.DotArray[i], b.DotArray[i]) << i;
    EXPECT_EQ(a.OffsetArray[i], b.OffsetArray[i]) << i;
    EXPECT_EQ(a.ExtraOffsetArray[i], b.ExtraOffsetArray[i]) << i;
  }
  EXPECT_EQ(a.pixelsPerMoa, b.pixelsPerMoa);
  EXPECT_EQ(a.Voffset, b.Voffset);
  EXPECT_EQ(a.Hoffset, b.Hoffset);
  EXPECT_EQ(a.SCLogoOffset, b.SCLogoOffset);
  EXPECT_EQ(a.SCLogoXOffset, b.SCLogoXOffset);
  EXPECT_EQ(a.Tight, b.Tight);
  EXPECT_EQ(a.SCD, b.SCD);
  EXPECT_EQ(a.SCBGC, b.SCBGC);
  EXPECT_EQ(a.SCBGC1, b.SCBGC1);
  EXPECT_EQ(a.SCGradient, b.SCGradient);
  EXPECT_EQ(a.Mdots, b.Mdots);
  EXPECT_EQ(a.FirstBDCDot, b.FirstBDCDot);
  EXPECT_EQ(a.LastBDCDot, b.LastBDCDot);
  EXPECT_EQ(a.HasHalfDots, b.HasHalfDots);
}

using ReticleConfigFile = ReticleFolderTest;

TEST_F(ReticleConfigFile, WrittenTextMatchesTheGoldenFileByteForByte) {
  SetStandardHalfMilDot();
  // The date is passed in so the last line is fixed and the text can match the fixture byte for
  // byte.
  const std::string text = ReticleConfigText(0, "17/06/2023");
  EXPECT_EQ(text, Golden());
  // No LF anywhere: every line ends with a single CR.
  EXPECT_EQ(text.find('\n'), std::string::npos) << "CR line ends only";
  EXPECT_NE(text.substr(0, 3), "\xEF\xBB\xBF") << "no byte-order mark";
  // Asserted first because back() on an empty string is undefined.
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.back(), '\r');
  // a link in the text's place is judged by these keys: every one the writer writes
  for (const auto& [key, value] : ParseKeyValueText(text)) EXPECT_TRUE(IsReticleTextKey(key)) << key;
}

TEST_F(ReticleConfigFile, WriteGoesToTheReticlesFileAndReadsBack) {
  SetStandardHalfMilDot();
  // The writer stores the text under the Config folder as "Standard Half Mil-dot.txt", which is
  // read below.
  ASSERT_TRUE(WriteReticleConfig(0));
  // Copied after the write, because the writer changes Reticle in place (gradient and BDC marks,
  // as the next test shows).
  ReticleConfig written = Reticle;  // as the writer normalised it
  // The writer never sets HasHalfDots. The reader sets it because the marks include ±1.7189.
  written.HasHalfDots = 1;          // the reader finds the half-mil marks
  const std::string bytes = ReadAll(Config("Standard Half Mil-dot.txt"));
  // Identical to the golden text but for the date of the last line.
  const std::string golden = Golden();
  // WriteReticleConfig stamps its own date, so only the bytes before the last line are compared.
  const size_t cut = golden.rfind("; Last written ");
  ASSERT_NE(cut, std::string::npos);
  EXPECT_EQ(bytes.substr(0, cut), golden.substr(0, cut));
  // Equal sizes need the writer's date to have the same length as "17/06/2023".
  EXPECT_EQ(bytes.size(), golden.size());

  // State that differs from the file, so the checks below prove the reader overwrote each value.
  Reticle = DefaultReticleConfig;
  ::Setup.CMAG = 3.0f;
  ::Setup.ReticleType = 2;
  ASSERT_TRUE(LoadReticleConfig(0));
  ExpectSameConfig(Reticle, written);
  EXPECT_EQ(::Setup.CMAG, 10.0f);
  EXPECT_EQ(::Setup.ReticleType, 0);
  EXPECT_EQ(ReticleLibrary.ReticleSources[0], "TOLV Default Reticle");
}

TEST_F(ReticleConfigFile, WriterNormalisesGradientAndBdcMarks) {
  SetStandardHalfMilDot();
  Reticle.SCGradient = 1;
  Reticle.FirstBDCDot = 3;
  Reticle.LastBDCDot = 2;
  // The text is discarded; the call is made for the normalisation it applies to Reticle.
  ReticleConfigText(0, "01/01/2024");
  EXPECT_EQ(Reticle.SCGradient, 0) << "equal colours have no gradient";
  // The 0 mark is at index 10, so the first BDC mark becomes 11. With 21 marks, the last becomes
  // index 20.
  EXPECT_EQ(Reticle.FirstBDCDot, 11) << "one past the 0 mark";
  EXPECT_EQ(Reticle.LastBDCDot, 20) << "21 marks";

  // Colours now differ, so a gradient is allowed and must be kept.
  Reticle.SCBGC1 = 255;
  Reticle.SCGradient = 1;
  // Replacing the 0 mark with 0.5 leaves no 0 mark, so FirstBDCDot is no longer moved.
  for (float& v : Reticle.DotArray) v = (v == 0.0f) ? 0.5f : v;  // no 0 mark any more
  Reticle.FirstBDCDot = 4;
  const std::string text = ReticleConfigText(0, "01/01/2024");
  EXPECT_EQ(Reticle.SCGradient, 1);
  EXPECT_EQ(Reticle.FirstBDCDot, 4) << "kept without a 0 mark";
  EXPECT_NE(text.find("\rSCGradient=1\r"), std::string::npos);
  EXPECT_NE(text.find("\rFirstBDCDot=4\r"), std::string::npos);
}

TEST_F(ReticleConfigFile, MarksAfterTheFirstEmptyOneAreNotWritten) {
  SetStandardHalfMilDot();
  // An empty mark at index 5 ends the marks in use: indexes 0 to 4 are written and nothing after
  // them.
  Reticle.DotArray[5] = kEmptyMark;
  Reticle.OffsetArray[30] = 1;  // beyond the marks in use: no section for it
  const std::string text = ReticleConfigText(0, "01/01/2024");
  EXPECT_NE(text.find("\rDotArray(4)=10.3132\r"), std::string::npos);
  EXPECT_EQ(text.find("DotArray(5)"), std::string::npos);
  EXPECT_EQ(text.find("DotArray(6)"), std::string::npos);
  EXPECT_EQ(text.find("OffsetArray(30)"), std::string::npos);
  // LastBDCDot follows the marks in use: index 4, the one before the empty slot.
  EXPECT_EQ(Reticle.LastBDCDot, 4);

  Reticle = DefaultReticleConfig;  // no marks at all: no mark lines, no sections
  const std::string empty = ReticleConfigText(0, "01/01/2024");
  EXPECT_EQ(empty.find("DotArray("), std::string::npos);
  EXPECT_EQ(empty.find("ScopeCap"), std::string::npos);
  // With no marks, the fixed closing comment is followed directly by the date line.
  EXPECT_NE(empty.find("but less is definitely more...\r; Last written 01/01/2024\r"), std::string::npos);
}

// Slot 23 takes its header name, menu label and source from the library. Slot 5 gets the fixed
// source instead of its library entry.
TEST_F(ReticleConfigFile, SourceLineDependsOnBuiltInOrCustom) {
  SetStandardHalfMilDot();
  ReticleLibrary.ReticleNames[23] = "Mine";
  ReticleLibrary.ReticleMenuLabels[23] = "My Label";
  ReticleLibrary.ReticleSources[23] = "Made at home";
  const std::string custom = ReticleConfigText(23, "01/01/2024");
  // rfind with position 0 is a starts-with test.
  EXPECT_EQ(custom.rfind("; Mine Configuration file\r\r", 0), 0u);
  EXPECT_NE(custom.find("\rMenuLabel=My Label\r"), std::string::npos);
  EXPECT_NE(custom.find("\rSOURCE=Made at home\r"), std::string::npos);
  const std::string builtIn = ReticleConfigText(5, "01/01/2024");
  EXPECT_NE(builtIn.find("\rSOURCE=TOLV Default Reticle\r"), std::string::npos);

  // A line end inside a label or source must not start a new key.
  ReticleLibrary.ReticleMenuLabels[23] = "Two\rLines\nHere";
  // The CR followed by a key would start a CMAG line if it were written unchanged.
  ReticleLibrary.ReticleSources[23] = "x\rCMAG=99";
  const std::string hostile = ReticleConfigText(23, "01/01/2024");
  // CR and LF are each written as one space.
  EXPECT_NE(hostile.find("\rMenuLabel=Two Lines Here\r"), std::string::npos);
  EXPECT_EQ(hostile.find("\rCMAG=99"), std::string::npos);
}

TEST_F(ReticleConfigFile, ReaderDefaultsForMissingKeys) {
  // A file holding only a comment, so every value below is the reader's default.
  Put("Bare.txt", "; nothing but a comment\r");
  ReticleLibrary.ReticleNames[23] = "Bare";
  ::Setup.ReticleType = 2;
  ASSERT_TRUE(LoadReticleConfig(23));
  // The label falls back to the ReticleNames entry for the slot.
  EXPECT_EQ(ReticleLibrary.ReticleMenuLabels[23], "Bare") << "label defaults to the file name";
  EXPECT_EQ(ReticleLibrary.ReticleSources[23], "Source Undefined");
  EXPECT_EQ(::Setup.ReticleType, 0);
  EXPECT_EQ(::Setup.CMAG, 10.0f);
  EXPECT_EQ(Reticle.pixelsPerMoa, 8.0f);
  EXPECT_EQ(Reticle.Voffset, 200);
  EXPECT_EQ(Reticle.Hoffset, 0);
  EXPECT_EQ(Reticle.SCLogoOffset, 200);
  EXPECT_EQ(Reticle.SCLogoXOffset, 150);
  EXPECT_EQ(Reticle.SCD, 2.0f);
  EXPECT_EQ(Reticle.SCBGC, 16777215);
  EXPECT_EQ(Reticle.SCBGC1, 16777215);
  EXPECT_EQ(Reticle.Mdots, 10);
  for (int i = 0; i < kReticleSlots; ++i) EXPECT_EQ(Reticle.DotArray[i], kEmptyMark);
}

TEST_F(ReticleConfigFile, ReaderTakesAnyKeyCaseSpacesAndLineEnds) {
  // A byte-order mark, CRLF, a lone LF, keys in any case, spaces around '=', and a value padded
  // with spaces, all in one file.
  Put("Loose.txt", "\xEF\xBB\xBF; loose\r\ncmag = 7.5\r\nPIXELSPERMOA=4.2\nmenulabel =  Loose One  \r\n"
                   "dotarray(0)=2.5\r\nDOTARRAY(1)= 0\r\nDotArray(2)=-2.5\r\nDotArray(3)=junk\r\n");
  ReticleLibrary.ReticleNames[23] = "Loose";
  ASSERT_TRUE(LoadReticleConfig(23));
  EXPECT_EQ(::Setup.CMAG, 7.5f);
  EXPECT_EQ(Reticle.pixelsPerMoa, 4.2f);
  // Spaces around the value are trimmed.
  EXPECT_EQ(ReticleLibrary.ReticleMenuLabels[23], "Loose One");
  EXPECT_EQ(Reticle.DotArray[0], 2.5f);
  EXPECT_EQ(Reticle.DotArray[1], 0.0f);
  EXPECT_EQ(Reticle.DotArray[2], -2.5f);
  EXPECT_EQ(Reticle.DotArray[3], 0.0f) << "a value that is no number reads 0";
}

// Odd values round up (3→4, 5→6). Negatives and text fall to 4. The largest int64 is capped at
// 1000.
TEST_F(ReticleConfigFile, MdotsIsAtLeastFourAndEven) {
  const struct {
    const char* text;
    int64_t expected;
  } cases[] = {{"3", 4}, {"5", 6}, {"8", 8}, {"-7", 4}, {"x", 4}, {"9223372036854775807", 1000}};
  ReticleLibrary.ReticleNames[23] = "M";
  for (const auto& c : cases) {
    Put("M.txt", std::string("Mdots=") + c.text + "\r");
    ASSERT_TRUE(LoadReticleConfig(23));
    EXPECT_EQ(Reticle.Mdots, c.expected) << c.text;
  }
}

// Each case writes ReticleType then its marks. The fourth case shows that a half-mil value placed
// after -999 does not count.
TEST_F(ReticleConfigFile, HalfDotsOfMilDotReticles) {
  const struct {
    const char* marks;
    int type;
    int64_t expected;
  } cases[] = {
      {"DotArray(0)=1.7189\rDotArray(1)=0\r", 0, 1},           // half a mil
      {"DotArray(0)=3.4377\rDotArray(1)=6.8755\rDotArray(2)=0\r", 0, 0},  // whole mils only
      {"DotArray(0)=-1.7189\r", 0, 1},                         // below the crosshair alike
      {"DotArray(0)=0\rDotArray(1)=-999\rDotArray(2)=1.7189\r", 0, 0},  // after the last mark
  };
  ReticleLibrary.ReticleNames[23] = "H";
  for (const auto& c : cases) {
    Put("H.txt", std::string("ReticleType=") + std::to_string(c.type) + "\r" + c.marks);
    // Both flags are set to 7 first, so each case proves the reader wrote them.
    Reticle.HasHalfDots = 7;
    DisplayOptions.ShowNDots = 7;
    ASSERT_TRUE(LoadReticleConfig(23));
    EXPECT_EQ(Reticle.HasHalfDots, c.expected) << c.marks;
    EXPECT_EQ(DisplayOptions.ShowNDots, c.expected) << "half dots offered exactly when present";
  }
  // Other reticle types leave the flag as it was.
  Put("H.txt", "ReticleType=1\rDotArray(0)=1.7189\r");
  Reticle.HasHalfDots = 0;
  DisplayOptions.ShowNDots = 1;
  ASSERT_TRUE(LoadReticleConfig(23));
  EXPECT_EQ(Reticle.HasHalfDots, 0);
  EXPECT_EQ(DisplayOptions.ShowNDots, 1);
}

// Every value is out of range or not a number. The checks bound each one instead of fixing an
// exact result, except where a default is taken.
TEST_F(ReticleConfigFile, HostileValuesAreBroughtIntoRange) {
  Put("Bad.txt",
      "ReticleType=7\rCMAG=0\rpixelsPerMoa=0\rFirstBDCDot=99\rLastBDCDot=-5\rVoffset=99999999999999\r"
      "SCD=0\rSCBGC=-5\rSCGradient=3\rTight=9\rDotArray(0)=1e300\rDotArray(1)=NaN\rDotArray(2)=-1e300\r"
      "OffsetArray(0)=77\rExtraOffsetArray(0)=-99999999999999\r");
  ReticleLibrary.ReticleNames[23] = "Bad";
  ASSERT_TRUE(LoadReticleConfig(23));
  EXPECT_EQ(::Setup.CMAG, 10.0f) << "0 takes the default";
  EXPECT_EQ(Reticle.pixelsPerMoa, 8.0f) << "0 takes the default";
  EXPECT_GE(::Setup.ReticleType, 0);
  EXPECT_LE(::Setup.ReticleType, 2);
  EXPECT_GE(Reticle.FirstBDCDot, 0);
  EXPECT_LE(Reticle.FirstBDCDot, 41);
  EXPECT_GE(Reticle.LastBDCDot, 0);
  EXPECT_LE(Reticle.LastBDCDot, 41);
  EXPECT_LE(Reticle.Voffset, 100000);
  EXPECT_EQ(Reticle.SCD, 2.0f);
  // -5 does not fit 24 bits of colour and reads as 0.
  EXPECT_EQ(Reticle.SCBGC, 0) << "a colour is 24 bits";
  for (int i = 0; i < kReticleSlots; ++i) EXPECT_TRUE(std::isfinite(Reticle.DotArray[i])) << i;
  EXPECT_LE(Reticle.DotArray[0], 10800.0f);
  // 77 is brought down to 2.
  EXPECT_EQ(Reticle.OffsetArray[0], 2);
  EXPECT_GE(Reticle.ExtraOffsetArray[0], -100000);
  // What the reader accepted writes and reads back unchanged.
  const ReticleConfig read = Reticle;
  ASSERT_TRUE(WriteReticleConfig(23));
  ASSERT_TRUE(LoadReticleConfig(23));
  EXPECT_EQ(Reticle.pixelsPerMoa, read.pixelsPerMoa);
  EXPECT_EQ(Reticle.DotArray[0], read.DotArray[0]);
}

// "-12" reads as 12. CMAG is capped at 100 and pixelsPerMoa at 1000. "1e-9" is raised to 0.1. "0",
// "abc" and "inf" take the defaults 10 and 8.
TEST_F(ReticleConfigFile, ScalesAreBroughtIntoRange) {
  const struct {
    const char* text;
    float cmag;  // the magnification read from "CMAG=" + text
    float ppm;   // the scale read from "pixelsPerMoa=" + text
  } cases[] = {{"0", 10.0f, 8.0f},     {"-12", 12.0f, 12.0f},  {"500", 100.0f, 500.0f}, {"5000", 100.0f, 1000.0f},
               {"abc", 10.0f, 8.0f},   {"1e-9", 0.1f, 0.1f},   {"inf", 10.0f, 8.0f},    {"6.5", 6.5f, 6.5f}};
  ReticleLibrary.ReticleNames[23] = "S";
  for (const auto& c : cases) {
    Put("S.txt", std::string("CMAG=") + c.text + "\rpixelsPerMoa=" + c.text + "\r");
    ASSERT_TRUE(LoadReticleConfig(23));
    // EXPECT_FLOAT_EQ allows a few ulps, as 0.1f and 6.5f come through parsing.
    EXPECT_FLOAT_EQ(::Setup.CMAG, c.cmag) << c.text;
    EXPECT_FLOAT_EQ(Reticle.pixelsPerMoa, c.ppm) << c.text;
  }
}

// A missing file, or a slot outside 0 to 49, returns false and touches neither Reticle nor the
// label. No message is recorded.
TEST_F(ReticleConfigFile, MissingFileChangesNothing) {
  SetStandardHalfMilDot();
  const ReticleConfig before = Reticle;
  ReticleLibrary.ReticleNames[23] = "Nowhere";
  ReticleLibrary.ReticleMenuLabels[23] = "kept";
  EXPECT_FALSE(LoadReticleConfig(23));
  ExpectSameConfig(Reticle, before);
  EXPECT_EQ(ReticleLibrary.ReticleMenuLabels[23], "kept");
  EXPECT_FALSE(LoadReticleConfig(-1));
  EXPECT_FALSE(LoadReticleConfig(50));
  EXPECT_TRUE(RecordedMessages().empty());
}

TEST_F(ReticleConfigFile, WriteRefusesSlotsWithoutAPlainName) {
  SetStandardHalfMilDot();
  // Writes are refused for an unregistered slot ("?"), an empty name, slots out of range, and a
  // name holding "../".
  EXPECT_FALSE(WriteReticleConfig(23)) << "an unregistered slot is '?'";
  EXPECT_FALSE(WriteReticleConfig(49)) << "an empty name";
  EXPECT_FALSE(WriteReticleConfig(-1));
  EXPECT_FALSE(WriteReticleConfig(50));
  ReticleLibrary.ReticleNames[24] = "../escape";
  EXPECT_FALSE(WriteReticleConfig(24));
  // This path is where "../escape" would have led out of the Config folder.
  EXPECT_EQ(QueryFileSize(home_ + "ProgramData/TOLV/escape.txt"), -1);
  EXPECT_TRUE(ListFolder(AppPaths.ConfigFolder).empty());
  EXPECT_TRUE(RecordedMessages().empty());
}

TEST_F(ReticleConfigFile, WriteIntoAMissingFolderFailsQuietly) {
  SetStandardHalfMilDot();
  // The application paths are pointed at a folder that does not exist, so the write has nowhere to
  // go and must fail without a message.
  BuildAppPaths(home_ + "nothing-here");
  EXPECT_FALSE(WriteReticleConfig(0));
  EXPECT_TRUE(RecordedMessages().empty());
}

// For each built-in: load, take a copy of the config and settings, write, reset to the defaults,
// then load again and compare.
TEST_F(ReticleConfigFile, EveryBuiltInConfigurationRoundTrips) {
  ProvisionBuiltIns();
  for (int i = 0; i < BuiltInReticleCount; ++i) {
    const std::string name = BuiltInReticleName(i);
    Reticle = DefaultReticleConfig;
    ASSERT_TRUE(LoadReticleConfig(i)) << name;
    const ReticleConfig first = Reticle;
    const float cmag = ::Setup.CMAG;
    const int64_t type = ::Setup.ReticleType;
    const std::string label = ReticleLibrary.ReticleMenuLabels[i];
    ASSERT_TRUE(WriteReticleConfig(i)) << name;
    Reticle = DefaultReticleConfig;
    ASSERT_TRUE(LoadReticleConfig(i)) << name;
    // Placed after the ASSERTs, so each expectation below names the reticle.
    SCOPED_TRACE(name);
    ExpectSameConfig(Reticle, first);
    EXPECT_EQ(::Setup.CMAG, cmag);
    EXPECT_EQ(::Setup.ReticleType, type);
    EXPECT_EQ(ReticleLibrary.ReticleMenuLabels[i], label);
  }
}

}  // namespace
