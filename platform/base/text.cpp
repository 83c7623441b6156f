/*
 * Implements the text helpers on plain byte strings. Blanks are only spaces and tabs, and numbers
 * go through to_chars and from_chars, so the locale never changes the decimal point. UTF-8 is
 * decoded one code point at a time by DecodeUtf8, which every character-counting, slicing,
 * converting and ordering function shares. A malformed byte is consumed as a single character that
 * carries its own byte value, so lengths, offsets and comparisons stay defined for any input.
 */
#include "platform/base/text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <locale.h>
#include <stdlib.h>
#include <limits>
#include <system_error>

// ---- Trimming, fields, replacing --------------------------------------------

static bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string TrimLeft(const std::string& text) {
  size_t a = 0;
  while (a < text.size() && IsBlank(text[a])) ++a;
  return text.substr(a);
}

std::string TrimRight(const std::string& text) {
  size_t b = text.size();
  while (b > 0 && IsBlank(text[b - 1])) --b;
  return text.substr(0, b);
}

std::string TrimSpaces(const std::string& text) { return TrimLeft(TrimRight(text)); }

std::string TextField(const std::string& text, int index, const std::string& delimiter) {
  if (index < 1) return "";
  // An empty delimiter never splits, so the whole text is field 1 and there is no other field.
  if (delimiter.empty()) return index == 1 ? text : "";
  size_t start = 0;
  // Each pass skips one delimiter. For example, "a\tb\tc" with index 3 moves start to 2 and then
  // to 4; no tab follows, so the result is "c".
  for (int i = 1; i < index; ++i) {
    const size_t at = text.find(delimiter, start);
    if (at == std::string::npos) return "";
    start = at + delimiter.size();
  }
  const size_t end = text.find(delimiter, start);
  return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

int CountTextFields(const std::string& text, const std::string& delimiter) {
  if (text.empty()) return 0;
  if (delimiter.empty()) return 1;
  // The field count is one more than the number of non-overlapping delimiters, matching TextField:
  // "a,,b" has 3 fields, the middle one empty.
  return static_cast<int>(CountText(text, delimiter)) + 1;
}

std::string ReplaceText(const std::string& text, const std::string& find, const std::string& replacement) {
  // Without this guard, an empty find would match at every position and the loop would never
  // advance.
  if (find.empty()) return text;
  std::string out;
  size_t start = 0;
  for (;;) {
    const size_t at = text.find(find, start);
    if (at == std::string::npos) break;
    out.append(text, start, at - start);
    out += replacement;
    start = at + find.size();
  }
  out.append(text, start, std::string::npos);
  return out;
}

int64_t CountText(const std::string& text, const std::string& find) {
  if (find.empty()) return 0;
  int64_t n = 0;
  // The search resumes after the whole match, so "aaaa" holds "aa" twice, not three times.
  for (size_t at = text.find(find); at != std::string::npos; at = text.find(find, at + find.size())) ++n;
  return n;
}

std::string AsciiUpper(const std::string& text) {
  std::string out = text;
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

std::string AsciiLower(const std::string& text) {
  std::string out = text;
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// ---- Numbers as text --------------------------------------------------------

std::string FormatInteger(int64_t value) {
  // 32 bytes hold the 20 characters of the most negative int64, sign included.
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, r.ptr);
}

// Adds one unit in the last place of a digit string; returns true on carry out.
static bool IncrementDigits(std::string& digits) {
  // Works from the last digit: a '9' becomes '0' and carries left. "199" becomes "200" with no
  // carry out, while "99" becomes "00" with a carry.
  for (size_t i = digits.size(); i-- > 0;) {
    if (digits[i] != '9') {
      ++digits[i];
      return false;
    }
    digits[i] = '0';
  }
  return true;
}

std::string FormatReal(double value, int decimals) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-Inf" : "Inf";
  decimals = std::clamp(decimals, 0, 30);
  // The sign is taken before fabs, so negative values and -0.0 still get their "-" unless the
  // result rounds to zero.
  const bool negative = std::signbit(value);
  // The shortest fixed text that reads back as the value; it is rounded in decimal
  // so that what the user typed is what gets rounded (1.005 -> "1.01").
  char buf[400];
  const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::fixed);
  const std::string text(buf, r.ptr);
  const size_t dot = text.find('.');
  std::string whole = dot == std::string::npos ? text : text.substr(0, dot);
  std::string frac = dot == std::string::npos ? "" : text.substr(dot + 1);
  // Only the first dropped digit decides, on the decimal text. For example, 2.5 with 0 decimals
  // splits into whole "2" and frac "5", and '5' rounds up.
  const bool roundUp = frac.size() > static_cast<size_t>(decimals) && frac[decimals] >= '5';
  frac.resize(decimals, '0');
  if (roundUp) {
    std::string digits = whole + frac;
    // Whole and fraction are incremented as one digit string so that a carry crosses the point.
    // For example, 9.99 to 1 decimal gives "99", which becomes "00" with a carry, then "100",
    // split into "10" and "0" for "10.0".
    if (IncrementDigits(digits)) digits.insert(digits.begin(), '1');
    whole = digits.substr(0, digits.size() - frac.size());
    frac = digits.substr(digits.size() - frac.size());
  }
  // An all-zero result drops the sign, so -0.004 with 2 decimals prints "0.00".
  const bool zero = whole.find_first_not_of('0') == std::string::npos &&
                    frac.find_first_not_of('0') == std::string::npos;
  std::string out = (negative && !zero) ? "-" : "";
  out += whole;
  if (decimals > 0) out += "." + frac;
  return out;
}

std::string FormatRealShort(double value) {
  // NaN and the infinities take FormatReal's spellings.
  if (!std::isfinite(value)) return FormatReal(value, 0);
  char buf[400];
  const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
  std::string text(buf, r.ptr);
  const size_t dot = text.find('.');
  // A text with more than 10 decimals is rounded by FormatReal and stripped of trailing zeros and
  // a bare point. For example, 1e-12 gives "0.0000000000", then "0.", then "0"; the point stops
  // the stripping, so 100 keeps its zeros.
  if (dot != std::string::npos && text.size() - dot - 1 > 10) {
    text = FormatReal(value, 10);
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
  }
  // to_chars writes -0.0 as "-0", which is shown as "0".
  if (text == "-0") text = "0";
  return text;
}

static size_t SkipDigits(const std::string& s, size_t i) {
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
  return i;
}

bool ParseRealChecked(const std::string& text, double& value) {
  value = 0;
  size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  const size_t start = i;
  size_t end = SkipDigits(text, i);
  // Digits on either side of the point count, so ".5" and "5." are numbers, but "." or "-" alone
  // is not.
  bool anyDigit = end > start;
  if (end < text.size() && text[end] == '.') {
    const size_t fracEnd = SkipDigits(text, end + 1);
    anyDigit = anyDigit || fracEnd > end + 1;
    end = fracEnd;
  }
  if (!anyDigit) return false;
  if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
    size_t e = end + 1;
    if (e < text.size() && (text[e] == '+' || text[e] == '-')) ++e;
    const size_t expEnd = SkipDigits(text, e);
    if (expEnd > e) end = expEnd;  // an "e" without digits is not part of the number
  }
  // The sign was consumed above and is left out of number, because from_chars does not accept a
  // leading '+'. The sign is applied after parsing.
  std::string number = text.substr(start, end - start);
  if (number[0] == '.') number.insert(number.begin(), '0');
  // from_chars ignores the locale; it needs a '+' free exponent text, which it accepts.
  double parsed = 0;
  const auto r = std::from_chars(number.data(), number.data() + number.size(), parsed);
  if (r.ec == std::errc::result_out_of_range) {
    // Too small rounds to zero; too large is no usable number. from_chars does not
    // say which, so the C locale's strtod decides.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
    // The C locale is created once for the process and then kept. If it cannot be made, an
    // out-of-range text is rejected.
    if (!cLocale || std::isinf(strtod_l(number.c_str(), nullptr, cLocale))) return false;
    parsed = 0;
  } else if (r.ec != std::errc()) {
    return false;
  }
  value = negative ? -parsed : parsed;
  if (value == 0) value = 0;  // no negative zero
  return true;
}

bool ParseTypedReal(const std::string& text, double& value) {
  std::string number = text;
  // Each comma becomes a point before parsing, so "8,46" reads as "8.46".
  std::replace(number.begin(), number.end(), ',', '.');
  return ParseRealChecked(number, value);
}

double ParseReal(const std::string& text) {
  double v = 0;
  // On failure v stays 0, since ParseRealChecked sets it before it looks at the text.
  ParseRealChecked(text, v);
  return v;
}

// What the leading integer of a text is.
enum class LeadingInteger { None, InRange, Beyond };

// The leading integer into value, saturated at the 64-bit limits when Beyond.
static LeadingInteger ReadLeadingInteger(const std::string& text, int64_t& value) {
  value = 0;
  size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  const size_t end = SkipDigits(text, i);
  if (end == i) return LeadingInteger::None;
  uint64_t magnitude = 0;
  bool beyond = false;
  // The negative limit, 2^63, is one more than the positive one, so the minimum int64 reads
  // exactly.
  const uint64_t limit = negative ? uint64_t{1} << 63 : static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
  for (size_t k = i; k < end; ++k) {
    const uint64_t d = static_cast<uint64_t>(text[k] - '0');
    // Tests magnitude*10 + d <= limit without overflowing. With the positive limit and magnitude
    // 922337203685477580, digit 7 passes because (limit-7)/10 equals the magnitude, but 8 fails
    // and saturates.
    if (magnitude > (limit - d) / 10) {
      magnitude = limit;
      beyond = true;
      break;
    }
    magnitude = magnitude * 10 + d;
  }
  // 2^63 has no positive int64, so it maps straight to the minimum instead of being negated.
  if (negative) value = magnitude == (uint64_t{1} << 63) ? std::numeric_limits<int64_t>::min() : -static_cast<int64_t>(magnitude);
  else value = static_cast<int64_t>(magnitude);
  return beyond ? LeadingInteger::Beyond : LeadingInteger::InRange;
}

bool ParseIntegerChecked(const std::string& text, int64_t& value) {
  // A saturated value still counts as found here; only a text with no leading digits fails.
  return ReadLeadingInteger(text, value) != LeadingInteger::None;
}

bool ParseIntegerInRange(const std::string& text, int64_t& value) {
  return ReadLeadingInteger(text, value) == LeadingInteger::InRange;
}

int64_t ParseInteger(const std::string& text) {
  int64_t v = 0;
  ParseIntegerChecked(text, v);
  return v;
}

// ---- UTF-8 ------------------------------------------------------------------

// Decodes one code point at text[i]; returns its byte length (1 for a malformed
// byte, whose value is then returned with ok = false).
static size_t DecodeUtf8(const std::string& text, size_t i, uint32_t& cp, bool& ok) {
  const auto b = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char c = b(i);
  ok = true;
  cp = c;
  if (c < 0x80) return 1;
  size_t len = 0;
  uint32_t min = 0;
  // Lead bytes C0, C1 and F5 to FF, and a continuation byte met first, keep len 0 and are rejected
  // below.
  if (c >= 0xC2 && c <= 0xDF) { len = 2; cp = c & 0x1Fu; min = 0x80; }
  else if (c >= 0xE0 && c <= 0xEF) { len = 3; cp = c & 0x0Fu; min = 0x800; }
  else if (c >= 0xF0 && c <= 0xF4) { len = 4; cp = c & 0x07u; min = 0x10000; }
  if (len == 0 || i + len > text.size()) { ok = false; cp = c; return 1; }
  for (size_t k = 1; k < len; ++k) {
    if ((b(i + k) & 0xC0) != 0x80) { ok = false; cp = c; return 1; }
    cp = (cp << 6) | (b(i + k) & 0x3Fu);
  }
  // min rejects overlong forms: E0 80 80 decodes to 0, below 0x800. Surrogates and values past
  // U+10FFFF are refused too.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) { ok = false; cp = c; return 1; }
  return len;
}

bool IsValidUtf8(const std::string& text) {
  for (size_t i = 0; i < text.size();) {
    uint32_t cp;
    bool ok;
    i += DecodeUtf8(text, i, cp, ok);
    if (!ok) return false;
  }
  return true;
}

// Byte offset of character number n (clipped to the end).
static size_t Utf8Offset(const std::string& text, int64_t n) {
  size_t i = 0;
  for (int64_t k = 0; k < n && i < text.size(); ++k) {
    uint32_t cp;
    bool ok;
    i += DecodeUtf8(text, i, cp, ok);
  }
  return i;
}

int64_t Utf8Length(const std::string& text) {
  int64_t n = 0;
  for (size_t i = 0; i < text.size(); ++n) {
    uint32_t cp;
    bool ok;
    i += DecodeUtf8(text, i, cp, ok);
  }
  return n;
}

std::string Utf8Left(const std::string& text, int64_t count) {
  if (count <= 0) return "";
  return text.substr(0, Utf8Offset(text, count));
}

std::string Utf8Right(const std::string& text, int64_t count) {
  const int64_t len = Utf8Length(text);
  if (count <= 0) return "";
  if (count >= len) return text;
  return text.substr(Utf8Offset(text, len - count));
}

std::string Utf8Mid(const std::string& text, int64_t first, int64_t count) {
  // A negative first eats into count. For example, first -2 with count 5 gives 3 characters from
  // the start.
  if (first < 0) {
    count += first;
    first = 0;
  }
  if (count <= 0) return "";
  const size_t a = Utf8Offset(text, first);
  const std::string rest = text.substr(a);
  // The second offset is measured within rest, so count starts at character first.
  return rest.substr(0, Utf8Offset(rest, count));
}

static void AppendUtf8(std::string& out, uint32_t cp) {
  // Its only caller passes values 0 to 255, which take one or two bytes. For example, 0xE9 becomes
  // C3 A9.
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::string Latin1ToUtf8(const std::string& bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char c : bytes) AppendUtf8(out, static_cast<unsigned char>(c));
  return out;
}

std::string Utf8ToLatin1(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    uint32_t cp;
    bool ok;
    i += DecodeUtf8(text, i, cp, ok);
    // A malformed byte has ok false and becomes '?', even though its byte value would fit Latin-1.
    out += (ok && cp <= 0xFF) ? static_cast<char>(cp) : '?';
  }
  return out;
}

std::string TextFromFileBytes(const std::string& bytes) {
  // A single invalid byte makes the whole text be read as Latin-1, including any sequences in it
  // that were valid UTF-8.
  return IsValidUtf8(bytes) ? bytes : Latin1ToUtf8(bytes);
}

// ---- Ordering -----------------------------------------------------------------

// Appends the UTF-16 code units of a text.
static std::u16string ToUtf16Units(const std::string& text) {
  std::u16string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    uint32_t cp;
    bool ok;
    i += DecodeUtf8(text, i, cp, ok);
    // Code points above U+FFFF become a surrogate pair. For example, U+1F600 leaves 0xF600, giving
    // 0xD83D and then 0xDE00.
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (cp >> 10));
      out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      out += static_cast<char16_t>(cp);
    }
  }
  return out;
}

int CompareUtf16(const std::string& a, const std::string& b) {
  // Because code units are compared, characters above U+FFFF (high surrogate D800 to DBFF) sort
  // before U+E000 to U+FFFF.
  const std::u16string ua = ToUtf16Units(a), ub = ToUtf16Units(b);
  const size_t n = std::min(ua.size(), ub.size());
  for (size_t i = 0; i < n; ++i)
    if (ua[i] != ub[i]) return ua[i] < ub[i] ? -1 : 1;
  if (ua.size() == ub.size()) return 0;
  // With a common prefix, the shorter text sorts first.
  return ua.size() < ub.size() ? -1 : 1;
}

void SortTextsUtf16(std::vector<std::string>& texts) {
  std::stable_sort(texts.begin(), texts.end(),
                   [](const std::string& x, const std::string& y) { return CompareUtf16(x, y) < 0; });
}
