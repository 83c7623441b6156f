/*
 * Checks text and system helpers against fixed expectations: rounding in FormatReal and
 * FormatRealShort, number reading and writing that ignore the locale, ParseReal, ParseTypedReal
 * and ParseInteger with their checked forms, field and UTF-8 helpers, UTF-16 code-unit order, date
 * masks and plausible system facts. Most tests are tables run through one loop that names the
 * failing input.
 */
#include "platform/base/clock.h"
#include "platform/base/system.h"
#include "platform/base/text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>

TEST(FormatReal, FixedDecimalsRoundedOnTheValueAsWritten) {
  struct Case {
    double value;
    int decimals;
    const char* text;
  };
  // 1.005 is stored as 1.00499999..., yet the expected 1.01 shows rounding works on the shortest
  // decimal text of the value; likewise 0.0195f, about 0.0195000004 as a double, gives 0.0195.
  const Case cases[] = {
      {0.0195, 4, "0.0195"},
      {static_cast<double>(0.0195f), 4, "0.0195"},  // single-precision stores
      {783.4, 1, "783.4"},
      {static_cast<double>(783.4f), 1, "783.4"},
      {-1.7189, 4, "-1.7189"},
      {10.0, 2, "10.00"},
      {0.0195, 3, "0.020"},   // a half in the last decimal goes away from zero
      {2.5, 0, "3"},
      {-2.5, 0, "-3"},
      {0.125, 2, "0.13"},
      {1.005, 2, "1.01"},     // the binary value is a hair below; the typed value is not
      {9.9999, 3, "10.000"},  // carry through every digit
      {999.96, 1, "1000.0"},
      {0.0, 0, "0"},
      {-0.0, 2, "0.00"},
      {-0.00001, 2, "0.00"},  // rounds to zero: no sign
      {-0.004, 2, "0.00"},
      {-0.005, 2, "-0.01"},
      {1e20, 0, "100000000000000000000"},
      {123.456, -1, "123"},   // negative decimals act as 0
      {5e-324, 3, "0.000"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatReal(c.value, c.decimals), c.text) << c.value << " with " << c.decimals;
  // NaN and infinities give words, not digits, whatever the decimals.
  EXPECT_EQ(FormatReal(std::nan(""), 2), "NaN");
  EXPECT_EQ(FormatReal(-std::numeric_limits<double>::infinity(), 2), "-Inf");
}

TEST(FormatReal, ShortTextAndIntegers) {
  EXPECT_EQ(FormatRealShort(3.0), "3");
  EXPECT_EQ(FormatRealShort(0.1), "0.1");
  EXPECT_EQ(FormatRealShort(-0.0), "0");
  EXPECT_EQ(FormatRealShort(-12.5), "-12.5");
  // 0.025f * 0.1 is about 0.00250000004; dropping digits past the tenth decimal leaves 0.0025, and
  // 1e-12 leaves 0.
  EXPECT_EQ(FormatRealShort(static_cast<double>(0.025f) * 0.1), "0.0025");  // float noise beyond 10 decimals
  EXPECT_EQ(FormatRealShort(1e-12), "0");
  EXPECT_EQ(FormatInteger(0), "0");
  EXPECT_EQ(FormatInteger(-42), "-42");
  // The int64 minimum, whose magnitude does not fit in int64, still prints in full.
  EXPECT_EQ(FormatInteger(std::numeric_limits<int64_t>::min()), "-9223372036854775808");
}

TEST(NumberText, DecimalPointWhateverTheLocale) {
  // Results are captured while German is in force and the locale is restored before any check, so
  // a failing check leaves later tests in the saved locale.
  const std::string saved = std::setlocale(LC_ALL, nullptr);
  ASSERT_TRUE(std::setlocale(LC_ALL, "de_DE.UTF-8") || std::setlocale(LC_ALL, "de_DE"))
      << "no German locale: install the package locales-all (scripts/setup does)";
  char probe[16];
  // snprintf follows the locale, so this probe shows the switch took effect.
  std::snprintf(probe, sizeof probe, "%.1f", 1.5);
  const std::string localeText = probe;
  const std::string written = FormatReal(1234.5, 2);
  const double read = ParseReal("1.5");
  const std::string shortText = FormatRealShort(0.25);
  std::setlocale(LC_ALL, saved.c_str());
  EXPECT_EQ(localeText, "1,5");  // the locale really is in force
  EXPECT_EQ(written, "1234.50");
  EXPECT_EQ(read, 1.5);
  EXPECT_EQ(shortText, "0.25");
}

// A number typed into a field: a decimal comma reads as a point; with two separators the
// number ends at the second, as "1.2.3" ends; files keep their point (ParseReal).
TEST(TypedNumberText, ADecimalCommaReadsAsAPoint) {
  // Either separator counts as the decimal point, so "1,2.3" and "1.2,3" both give 1.2; leading
  // spaces and trailing text are ignored, and a lone comma is no number.
  const struct {
    const char* typed;
    bool number;
    double value;
  } cases[] = {{"29,71", true, 29.71}, {"-0,701", true, -0.701}, {"3,4928", true, 3.4928}, {"590,4", true, 590.4},
               {"12,7", true, 12.7},   {"1,2,3", true, 1.2},     {"1,2.3", true, 1.2},     {"1.2,3", true, 1.2},
               {",5", true, 0.5},      {" 8,46 in", true, 8.46}, {"12.5", true, 12.5},     {",", false, 0},
               {"abc", false, 0},      {"", false, 0}};
  for (const auto& c : cases) {
    double v = -1;
    EXPECT_EQ(ParseTypedReal(c.typed, v), c.number) << c.typed;
    // A failed parse sets v to 0 instead of leaving -1.
    EXPECT_EQ(v, c.value) << c.typed;
  }
  // ParseReal stops at the comma, so only 29 is read.
  EXPECT_EQ(ParseReal("29,71"), 29.0);  // a file's number keeps its point
}

TEST(ParseReal, LeadingNumberOrNothing) {
  struct Case {
    const char* text;
    double value;
    bool isNumber;
  };
  // The leading number is read and the rest ignored: "1e" gives 1 and "0x10" gives 0; NaN and
  // infinity words and an overflow such as 1e999 are no number, but an underflow reads as 0.
  const Case cases[] = {
      {" 12.5abc", 12.5, true}, {"abc", 0, false},      {"NaN", 0, false},     {"nan", 0, false},
      {"inf", 0, false},        {"-Infinity", 0, false}, {"-1e3", -1000, true}, {"1e", 1, true},
      {"1e+2x", 100, true},     {"2.5E-1", 0.25, true},  {".5", 0.5, true},     {"-.5", -0.5, true},
      {"5.", 5, true},          {"-", 0, false},         {".", 0, false},       {"", 0, false},
      {"\t+7", 7, true},        {"1,5", 1, true},        {"1e999", 0, false},   {"1e-999", 0, true},
      {"0x10", 0, true},        {"  783.4 ", 783.4, true},
  };
  for (const Case& c : cases) {
    double v = -1;
    EXPECT_EQ(ParseRealChecked(c.text, v), c.isNumber) << '"' << c.text << '"';
    EXPECT_EQ(v, c.value) << '"' << c.text << '"';
    EXPECT_EQ(ParseReal(c.text), c.value) << '"' << c.text << '"';
  }
  // "-0" reads as positive zero.
  EXPECT_FALSE(std::signbit(ParseReal("-0")));
}

TEST(ParseInteger, LeadingDigitsSaturating) {
  struct Case {
    const char* text;
    int64_t value;
    bool isNumber;
  };
  // Values past the int64 range clamp to its ends instead of failing; a space between sign and
  // digits means no number, and a point ends the digits.
  const Case cases[] = {
      {"12.7", 12, true},
      {"  -42abc", -42, true},
      {"+5", 5, true},
      {"abc", 0, false},
      {"", 0, false},
      {"- 5", 0, false},
      {"99999999999999999999", std::numeric_limits<int64_t>::max(), true},
      {"-99999999999999999999", std::numeric_limits<int64_t>::min(), true},
      {"-9223372036854775808", std::numeric_limits<int64_t>::min(), true},
      {"9223372036854775807", std::numeric_limits<int64_t>::max(), true},
  };
  for (const Case& c : cases) {
    int64_t v = -1;
    EXPECT_EQ(ParseIntegerChecked(c.text, v), c.isNumber) << c.text;
    EXPECT_EQ(v, c.value) << c.text;
    EXPECT_EQ(ParseInteger(c.text), c.value) << c.text;
  }
}

TEST(TextHelpers, TrimFieldsReplace) {
  EXPECT_EQ(TrimSpaces(" \t a b \t "), "a b");
  EXPECT_EQ(TrimSpaces("   "), "");
  const std::string row = "1\t.177 JSB Exact\t0.177\t8.44\t0.0210\tGA";
  // Fields count from 1; field 0, one past the last, or an empty field between two delimiters
  // gives empty text.
  EXPECT_EQ(TextField(row, 1, "\t"), "1");
  EXPECT_EQ(TextField(row, 2, "\t"), ".177 JSB Exact");
  EXPECT_EQ(TextField(row, 6, "\t"), "GA");
  EXPECT_EQ(TextField(row, 7, "\t"), "");
  EXPECT_EQ(TextField(row, 0, "\t"), "");
  EXPECT_EQ(TextField("a,,b", 2, ","), "");
  EXPECT_EQ(TextField("a,,b", 3, ","), "b");
  // Five tabs make six fields, and empty text has none.
  EXPECT_EQ(CountTextFields(row, "\t"), 6);
  EXPECT_EQ(CountTextFields("", "\t"), 0);
  EXPECT_EQ(ReplaceText("a.b.c", ".", ""), "abc");
  // Replacement goes left to right without overlap, so "aaa" becomes "ba"; an empty pattern
  // changes nothing.
  EXPECT_EQ(ReplaceText("aaa", "aa", "b"), "ba");
  EXPECT_EQ(ReplaceText("abc", "", "x"), "abc");
  EXPECT_EQ(CountText("a\tb\tc", "\t"), 2);
  EXPECT_EQ(AsciiLower("StateMV"), "statemv");
}

TEST(Utf8, CountsCutsAndChecks) {
  // Five bytes, three characters: lengths, cuts and positions count characters, positions from 0,
  // and a cut past the end stops there.
  const std::string t = "\xC3\x84\xC2\xB1x";  // "Ä±x"
  EXPECT_EQ(Utf8Length(t), 3);
  EXPECT_EQ(Utf8Left(t, 2), "\xC3\x84\xC2\xB1");
  EXPECT_EQ(Utf8Right(t, 1), "x");
  EXPECT_EQ(Utf8Mid(t, 1, 1), "\xC2\xB1");
  EXPECT_EQ(Utf8Mid(t, 2, 10), "x");
  EXPECT_EQ(Utf8Left(t, 0), "");
  EXPECT_EQ(Utf8Right(t, 9), t);
  EXPECT_TRUE(IsValidUtf8(t));
  for (const char* bad : {"\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE2\x82", "\xFF", "a\x80"})
    EXPECT_FALSE(IsValidUtf8(bad)) << bad;
  EXPECT_EQ(Latin1ToUtf8("\xE9t\xE9"), "\xC3\xA9t\xC3\xA9");
  EXPECT_EQ(Utf8ToLatin1("\xC3\xA9\xE2\x82\xAC"), "\xE9?");  // the euro sign has no single byte
  // Bytes that are not valid UTF-8 are read as Latin-1; valid UTF-8 passes unchanged.
  EXPECT_EQ(TextFromFileBytes("caf\xE9"), "caf\xC3\xA9");
  EXPECT_EQ(TextFromFileBytes("caf\xC3\xA9"), "caf\xC3\xA9");
}

TEST(Utf16Order, CodeUnitsNotCodePoints) {
  const std::string emoji = "\xF0\x9F\x98\x80";  // U+1F600, a surrogate pair D83D DE00
  const std::string wave = "\xEF\xBD\x9E";       // U+FF5E, above the surrogates
  // In UTF-16 the emoji begins with code unit D83D, below FF5E, so it sorts first though its code
  // point is higher.
  EXPECT_LT(CompareUtf16(emoji, wave), 0);
  EXPECT_LT(CompareUtf16("B", "a"), 0);  // case-sensitive
  EXPECT_LT(CompareUtf16("ab", "abc"), 0);
  EXPECT_EQ(CompareUtf16("same", "same"), 0);
  std::vector<std::string> names = {"b", "B", "a", wave, emoji, "A", "22 LR HV.dat", "177 Airgun.dat"};
  SortTextsUtf16(names);
  const std::vector<std::string> want = {"177 Airgun.dat", "22 LR HV.dat", "A", "B", "a", "b", emoji, wave};
  EXPECT_EQ(names, want);
}

TEST(Clock, DatesThroughMasks) {
  // Fields are year, month, day, hour, minute, second; each mask pads to two digits, %yy keeps the
  // last two of the year, and a lone % stays as it is.
  const DateRecord d{2023, 6, 17, 9, 5, 3};
  EXPECT_EQ(FormatDateText("%dd/%mm/%yyyy", d), "17/06/2023");
  EXPECT_EQ(FormatDateText("%dd/%mm/%yy", d), "17/06/23");
  EXPECT_EQ(FormatDateText("%hh:%ii:%ss %", d), "09:05:03 %");
  const DateRecord now = CurrentDate();
  EXPECT_GE(now.year, 2024);
  EXPECT_TRUE(now.month >= 1 && now.month <= 12 && now.day >= 1 && now.day <= 31);
  const int64_t a = MillisecondsElapsed();
  // The elapsed count never goes backwards between calls and is never negative.
  EXPECT_GE(MillisecondsElapsed(), a);
  EXPECT_GE(a, 0);
}

TEST(SystemFacts, PlausibleValues) {
  EXPECT_FALSE(UserLoginName().empty());
  EXPECT_FALSE(MachineName().empty());
  const std::string cpu = ProcessorName();
  EXPECT_FALSE(cpu.empty());
  EXPECT_NE(cpu.front(), ' ');
  EXPECT_GE(ProcessorCount(), 1);
  EXPECT_GT(MemoryTotalBytes(), int64_t{64} << 20);
}
