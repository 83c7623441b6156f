/*
 * Keeps one module-wide store that either holds the keys of a file read by OpenKeyValueFile or
 * collects lines that CreateKeyValueFile's file receives at CloseKeyValueFile. Reading goes
 * through ParseKeyValueText, which stops at the first group line. The store keeps each key
 * lower-cased with its first value, and the Read functions look keys up by trimmed, lower-cased
 * name. UpdateKeyValueFile works apart from the store on raw lines, so every byte it does not
 * change is written back as read.
 */
#include "platform/base/keyvalue.h"

#include "platform/base/files.h"
#include "platform/base/text.h"

#include <cmath>
#include <string_view>
#include <unordered_map>

namespace {

const char Bom[] = "\xEF\xBB\xBF";

struct KeyValueStore {
  int writeHandle = 0;                                 // a created store's file, 0 otherwise
  bool createFailed = false;                           // CreateKeyValueFile could not create the file
  std::string written;                                 // the lines written so far
  // emplace in OpenKeyValueFile never overwrites, so the first occurrence of a key in the file is
  // the one kept.
  std::unordered_map<std::string, std::string> keys;  // lower-case key -> first value
};

KeyValueStore Store;

void DropStore() {
  // A created file that was never closed is abandoned rather than written, so the file at its path
  // stays as it was.
  if (Store.writeHandle) FileAbandon(Store.writeHandle);
  Store = KeyValueStore{};
}

// A value (or key) is one line: line breaks inside become spaces.
std::string OneLine(const std::string& text) {
  std::string out = text;
  for (char& c : out)
    if (c == '\r' || c == '\n') c = ' ';
  return out;
}

bool IsGroupLine(const std::string& trimmed) {
  return trimmed.size() >= 2 && trimmed.front() == '[' && trimmed.back() == ']';
}

// Splits a trimmed key line at its first "="; false for comments and lines without one.
bool SplitKeyLine(const std::string& trimmed, std::string& key, std::string& value) {
  if (trimmed.empty() || trimmed[0] == ';') return false;
  const size_t eq = trimmed.find('=');
  if (eq == std::string::npos) return false;
  // Only the first "=" splits, so "a = b = c" gives key "a" and value "b = c"; "= x" has an empty
  // key and is rejected.
  key = TrimSpaces(trimmed.substr(0, eq));
  value = TrimSpaces(trimmed.substr(eq + 1));
  return !key.empty();
}

}  // namespace

std::vector<std::pair<std::string, std::string>> ParseKeyValueText(const std::string& text) {
  std::vector<std::pair<std::string, std::string>> pairs;
  for (const std::string& line : SplitLines(text)) {
    const std::string t = TrimSpaces(line);
    if (IsGroupLine(t)) break;
    std::string key, value;
    if (SplitKeyLine(t, key, value)) pairs.emplace_back(key, value);
  }
  return pairs;
}

// The characters of the keys the program writes: "ProjectileName$", "DotArray(12)".
static bool IsKeyName(const std::string& key) {
  for (const char c : key) {
    const bool letterOrDigit = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    // "DotArray(12)" passes; "my key" fails on its space, and so does any non-ASCII byte.
    if (!letterOrDigit && std::string_view("$_().-").find(c) == std::string_view::npos) return false;
  }
  return true;
}

bool IsKeyValueText(const std::string& text) {
  // A NUL byte marks binary data such as a picture, so the text is refused before any line is
  // read.
  if (text.find('\0') != std::string::npos) return false;
  int keys = 0;
  for (const std::string& line : SplitLines(text)) {
    const std::string t = TrimSpaces(line);
    if (t.empty() || t[0] == ';') continue;
    std::string key, value;
    // Unlike ParseKeyValueText, which stops at a group line and skips lines without "=", here
    // every line that is not blank or a comment must be a key line with a valid key name, or the
    // whole text is refused.
    if (IsGroupLine(t) || !SplitKeyLine(t, key, value) || !IsKeyName(key)) return false;
    ++keys;
  }
  return keys > 0;
}

bool TakesOwnKey(const std::string& text, OwnKeyTest own) {
  for (const auto& [key, value] : ParseKeyValueText(text))
    if (own(key)) return true;
  return false;
}

KeySet LowerKeys(const std::vector<std::string>& keys) {
  KeySet lower;
  for (const std::string& key : keys) lower.insert(AsciiLower(key));
  return lower;
}

// The asked key is trimmed and lowered here, while LowerKeys lowered the set, so " DOTARRAY(12)"
// matches a set built from "DotArray(12)".
bool KeyAmong(const KeySet& keys, const std::string& key) { return keys.count(AsciiLower(TrimSpaces(key))) > 0; }

bool CreateKeyValueFile(const std::string& path, FileUse use) {
  DropStore();
  Store.writeHandle = FileCreate(path, nullptr, use);
  // Lets CloseKeyValueFile answer false for a store whose file was never created, while a store
  // opened for reading closes with true.
  Store.createFailed = Store.writeHandle == 0;
  return Store.writeHandle != 0;
}

bool OpenKeyValueFile(const std::string& path, FileUse use) {
  DropStore();
  std::string text;
  // The store was already dropped, so after either failure every read returns its default.
  if (!ForeignLinkTarget(path, use).empty() || !ReadFileBytes(path, text, KeyValueFileLimit)) return false;
  for (auto& [key, value] : ParseKeyValueText(text)) Store.keys.emplace(AsciiLower(key), value);
  return true;
}

// The value of key, or nullptr when the store has no such key.
static const std::string* ValueOfKey(const std::string& key) {
  const auto it = Store.keys.find(AsciiLower(TrimSpaces(key)));
  return it == Store.keys.end() ? nullptr : &it->second;
}

std::string ReadKeyString(const std::string& key, const std::string& defaultValue) {
  const std::string* text = ValueOfKey(key);
  return text == nullptr ? defaultValue : *text;
}

int64_t ReadKeyInteger(const std::string& key, int64_t defaultValue) {
  const std::string* text = ValueOfKey(key);
  return text == nullptr ? defaultValue : ParseInteger(*text);
}

bool ReadKeyNumber(const std::string& key, double& value) {
  value = 0;
  const std::string* text = ValueOfKey(key);
  return text != nullptr && ParseRealChecked(*text, value);
}

// True when the text begins with a number in hexadecimal notation ("0x10", "-0X1F").
static bool HexNotation(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  return i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X');
}

bool ReadKeyWholeNumber(const std::string& key, int64_t& value) {
  value = 0;
  double number = 0;
  // A magnitude above 2^63 cannot fit int64_t, so "1e30" ends here before its text is parsed as an
  // integer.
  if (!ReadKeyNumber(key, number) || std::fabs(number) > 0x1p63) return false;  // "1e30" too
  const std::string& text = *ValueOfKey(key);
  if (HexNotation(text)) return false;
  int64_t whole = 0;
  // The range is checked only when the integer parse succeeds; twenty digits parse but lie outside
  // int64_t.
  if (ParseIntegerChecked(text, whole) && !ParseIntegerInRange(text, whole)) return false;  // "9223372036854775808"
  // ".5" has no leading digits: the whole part 0. "1e5" is 100000, no integer text,
  // and not the 1 before its "e".
  if (std::trunc(number) != static_cast<double>(whole)) return false;
  // "12.7": the number 12.7 truncates to 12 and the integer text gives 12, so 12 is stored.
  value = whole;
  return true;
}

void WriteKeyString(const std::string& key, const std::string& value) {
  if (!Store.writeHandle) return;
  Store.written += OneLine(key) + " = " + OneLine(value) + "\n";
}

void WriteKeyInteger(const std::string& key, int64_t value) { WriteKeyString(key, FormatInteger(value)); }

bool CloseKeyValueFile() {
  const int h = Store.writeHandle;
  const bool createFailed = Store.createFailed;
  const std::string text = std::string(Bom) + "\n" + Store.written;
  Store = KeyValueStore{};
  // No handle means a store opened for reading (true) or a failed create (false).
  if (!h) return !createFailed;
  if (!FileWriteText(h, text)) {
    FileAbandon(h);
    return false;
  }
  return FileClose(h);
}

// ---- Updating keys of an existing file ------------------------------------------

namespace {

struct RawLine {
  std::string text;  // without its end
  std::string end;   // "\r\n", "\n", "\r" or "" for a last line without one
};

std::vector<RawLine> SplitRawLines(const std::string& body) {
  std::vector<RawLine> lines;
  size_t pos = 0;
  while (pos < body.size()) {
    // CR LF counts as one end, and a lone CR or LF also ends a line, so "a\rb\r\nc" gives "a", "b"
    // and "c" with ends "\r", "\r\n" and "".
    const size_t e = body.find_first_of("\r\n", pos);
    RawLine l;
    if (e == std::string::npos) {
      l.text = body.substr(pos);
      pos = body.size();
    } else {
      l.text = body.substr(pos, e - pos);
      const size_t len = (body[e] == '\r' && e + 1 < body.size() && body[e + 1] == '\n') ? 2 : 1;
      l.end = body.substr(e, len);
      pos = e + len;
    }
    lines.push_back(l);
  }
  return lines;
}

// The line with its value replaced, keeping the key and the blanks around "=".
std::string ReplaceValue(const std::string& line, const std::string& value) {
  // Called only for lines SplitKeyLine accepted, so eq is a real position. The blanks right after
  // "=" stay and the rest is replaced: "Zoom =  3" with value "5" becomes "Zoom =  5".
  const size_t eq = line.find('=');
  size_t v = eq + 1;
  while (v < line.size() && (line[v] == ' ' || line[v] == '\t')) ++v;
  return line.substr(0, v) + value;
}

}  // namespace

bool UpdateKeyValueFile(const std::string& path, const std::vector<std::pair<std::string, std::string>>& updates,
                        FileUse use) {
  std::string text;
  if (!ForeignLinkTarget(path, use).empty() || !ReadFileBytes(path, text, KeyValueFileLimit)) return false;
  const bool bom = text.compare(0, 3, Bom) == 0;
  std::vector<RawLine> lines = SplitRawLines(bom ? text.substr(3) : text);
  std::string lineEnd = "\n";
  for (const RawLine& l : lines)
    if (!l.end.empty()) {
      lineEnd = l.end;
      break;
    }
  size_t groupLine = lines.size();
  std::unordered_map<std::string, size_t> firstLine;  // lower-case key -> its first visible line
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string t = TrimSpaces(lines[i].text);
    if (IsGroupLine(t)) {
      groupLine = i;
      break;
    }
    std::string key, value;
    // Lines after a group are not scanned, so a key present only there is added again before the
    // group, where the reader will see it.
    if (SplitKeyLine(t, key, value)) firstLine.emplace(AsciiLower(key), i);
  }
  std::vector<RawLine> added;
  std::unordered_map<std::string, size_t> addedLine;  // lower-case key -> its line in added
  for (const auto& [rawKey, rawValue] : updates) {
    const std::string key = TrimSpaces(OneLine(rawKey));
    const std::string value = OneLine(rawValue);
    // An empty key or one holding "=" could not be read back as the same key, so it is skipped.
    if (key.empty() || key.find('=') != std::string::npos) continue;
    const std::string lower = AsciiLower(key);
    if (const auto it = firstLine.find(lower); it != firstLine.end()) {
      lines[it->second].text = ReplaceValue(lines[it->second].text, value);
    } else if (const auto at = addedLine.find(lower); at != addedLine.end()) {
      // A second update of a new key replaces the line the first one added instead of adding
      // another.
      added[at->second].text = key + " = " + value;
    } else {
      addedLine.emplace(lower, added.size());
      added.push_back({key + " = " + value, lineEnd});
    }
  }
  // A last line without an end gets one before keys are inserted after it, so "a = 1" plus key b
  // becomes "a = 1\nb = …" instead of one joined line.
  if (groupLine > 0 && groupLine <= lines.size() && lines[groupLine - 1].end.empty()) lines[groupLine - 1].end = lineEnd;
  lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(groupLine), added.begin(), added.end());
  std::string out = bom ? Bom : "";
  for (const RawLine& l : lines) out += l.text + l.end;
  return WriteFileBytes(path, out, nullptr, use);
}
