// Text helpers: trimming, fields, numbers as text (always "." as the decimal
// separator, whatever the C locale says), UTF-8 and UTF-16 ordering.
// Texts are UTF-8 std::strings; lengths in characters are counted in code points.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// ---- Trimming, fields, replacing --------------------------------------------

// Removes leading and trailing blanks (spaces and tabs).
std::string TrimSpaces(const std::string& text);
std::string TrimLeft(const std::string& text);
std::string TrimRight(const std::string& text);

// Field number index (1 is the first) of text split at delimiter (a whole
// text, usually one character such as "\t"); "" when there is no such field.
std::string TextField(const std::string& text, int index, const std::string& delimiter);

// Number of fields TextField sees (1 for a text without the delimiter, 0 for "").
int CountTextFields(const std::string& text, const std::string& delimiter);

// Every occurrence of find replaced by replacement (find "" changes nothing).
std::string ReplaceText(const std::string& text, const std::string& find, const std::string& replacement);

// Number of non-overlapping occurrences of find in text.
int64_t CountText(const std::string& text, const std::string& find);

// ASCII upper/lower case of a text (other bytes unchanged).
std::string AsciiUpper(const std::string& text);
std::string AsciiLower(const std::string& text);

// ---- Numbers as text --------------------------------------------------------

// Plain decimal with a leading "-" when negative.
std::string FormatInteger(int64_t value);

// Fixed-point text with exactly `decimals` decimals (0 to 30) and "." as the
// separator. Rounds the value's shortest exact text, halves away from zero
// (2.5 -> "3", 0.0195 with 3 -> "0.020"). A value that rounds to zero is written
// without a sign ("-0.00001" with 2 -> "0.00"). NaN writes "NaN", infinities
// "Inf" and "-Inf".
std::string FormatReal(double value, int decimals);

// The shortest text that reads back as the value, at most 10 decimals, no
// trailing zeros and no trailing "." (3.0 -> "3", 0.1 -> "0.1").
std::string FormatRealShort(double value);

// The leading number of a text after blanks: optional sign, digits, optional
// "." and digits, optional exponent ("e" or "E", optional sign, digits). The
// rest of the text is ignored (" 12.5abc" -> 12.5). A text that holds no number
// reads 0; "NaN" and infinities are no numbers; so is a value beyond the range
// of a double.
double ParseReal(const std::string& text);

// As ParseReal, telling whether a number was found. value is 0 when not.
bool ParseRealChecked(const std::string& text, double& value);

// A number as typed into a field: as ParseRealChecked, with a decimal comma read as a
// point ("8,46" is 8.46, "-0,701" is -0.701). Every comma counts as a point, so a text
// with two commas, or with a comma and a point, reads up to its second separator
// ("1,2,3" and "1,2.3" are 1.2, as "1.2.3" is).
bool ParseTypedReal(const std::string& text, double& value);

// The leading integer of a text after blanks: optional sign and digits up to the
// first non-digit ("12.7" -> 12, "abc" -> 0). Values beyond 64 bits saturate.
int64_t ParseInteger(const std::string& text);
bool ParseIntegerChecked(const std::string& text, int64_t& value);
// As ParseIntegerChecked, but false also for a leading integer beyond 64 bits (value
// then saturated).
bool ParseIntegerInRange(const std::string& text, int64_t& value);

// ---- UTF-8 ------------------------------------------------------------------

// True when text is well-formed UTF-8 (no overlong forms, no surrogates, at most U+10FFFF).
bool IsValidUtf8(const std::string& text);

// Number of characters (code points; each malformed byte counts as one).
int64_t Utf8Length(const std::string& text);

// The first / last count characters, and count characters starting at character
// first (0 is the first character); clipped to the text.
std::string Utf8Left(const std::string& text, int64_t count);
std::string Utf8Right(const std::string& text, int64_t count);
std::string Utf8Mid(const std::string& text, int64_t first, int64_t count);

// Latin-1 bytes to UTF-8, and back (characters beyond U+00FF, and malformed
// bytes, become "?").
std::string Latin1ToUtf8(const std::string& bytes);
std::string Utf8ToLatin1(const std::string& text);

// A text read from a file as UTF-8 when it is valid UTF-8, otherwise taken as
// Latin-1 (older single-byte files) and converted.
std::string TextFromFileBytes(const std::string& bytes);

// ---- Ordering -----------------------------------------------------------------

// Compares two UTF-8 texts by their UTF-16 code units one by one, case-sensitive:
// negative, 0 or positive. A malformed byte counts as the code unit of its value.
int CompareUtf16(const std::string& a, const std::string& b);

// Sorts texts ascending by CompareUtf16, keeping equal texts in their order.
void SortTextsUtf16(std::vector<std::string>& texts);
