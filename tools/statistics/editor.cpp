#include "tools/statistics/editor.h"

#include <algorithm>
#include <cmath>

#include "engine/number_fields.h"
#include "platform/base/files.h"
#include "platform/base/text.h"
#include "tools/statistics/statistics.h"

namespace {

constexpr size_t LongestNumber = 9;  // characters of a line that count
constexpr size_t MostDecimals = 4;

bool OnlyNumberCharacters(const std::string& text) {
  return text.find_first_not_of("0123456789-.,") == std::string::npos;
}

// A line longer than nine characters keeps its first nine only when what goes is
// decimals; a longer whole number would be read as a smaller one.
bool CutToLongest(std::string& text) {
  if (text.size() <= LongestNumber) return true;
  const size_t dot = text.find('.');
  if (dot == std::string::npos || dot >= LongestNumber) return false;
  text.resize(LongestNumber);
  return true;
}

void CutDecimals(std::string& text) {
  const size_t dot = text.find('.');
  if (dot != std::string::npos && text.size() - dot - 1 > MostDecimals) text.resize(dot + 1 + MostDecimals);
}

// The accepted lines among the first 200 of an editor's text, as they will show; the
// lines among them that hold something other than a number go to `refused`.
std::vector<std::string> AcceptedStatsLines(const std::string& text, std::vector<RefusedStatsLine>* refused = nullptr) {
  std::vector<std::string> lines = SplitLines(text);
  if (lines.size() > StatsMaxSamples) lines.resize(StatsMaxSamples);
  std::vector<std::string> accepted;
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string number = AcceptStatsLine(lines[i]);
    if (!number.empty()) {
      accepted.push_back(std::move(number));
    } else if (refused != nullptr && !TrimSpaces(lines[i]).empty()) {
      refused->push_back({static_cast<int64_t>(i) + 1, lines[i]});
    }
  }
  return accepted;
}

}  // namespace

std::string SanitiseStatsNumber(const std::string& input) {
  std::string text = input;
  std::replace(text.begin(), text.end(), ',', '.');  // a decimal comma, as in every field
  if (text.empty() || !OnlyNumberCharacters(text)) return "";
  if (!CutToLongest(text)) return "";
  if (text.find_first_of("0123456789") == std::string::npos) return "";  // ".", "-.", ",," ...
  if (text.rfind('-') != std::string::npos && text.rfind('-') != 0) return "";  // "5-", "-5-3"
  if (std::count(text.begin(), text.end(), '.') > 1) return "";  // "1.2.3", "1,2.3", "7,,"
  CutDecimals(text);
  return text;
}

std::string AcceptStatsLine(const std::string& line) {
  std::string text = SanitiseStatsNumber(TrimSpaces(line));
  if (text.empty()) return "";
  if (text.front() == '.') text.insert(text.begin(), '0');
  return text;
}

int DecimalsTyped(const std::string& line) {
  const size_t dot = line.find('.');
  return dot == std::string::npos ? 0 : static_cast<int>(line.size() - dot - 1);
}

int StatsDecimalsFor(double largest, int typedDecimals) {
  const double l = std::nearbyint(largest);
  int decimals = 0;
  if (l < 10) decimals = 4;
  else if (l < 100) decimals = 3;
  else if (l < 1000) decimals = 2;
  else if (l < 10000) decimals = 1;
  return std::min(decimals, typedDecimals);
}

namespace {

// Readings one per line with decimals decimals, each line ended by end.
std::string ReadingLines(const float* values, int64_t count, int decimals, const std::string& end) {
  std::string text;
  for (int64_t i = 0; i < count; ++i) text += FormatReal(values[i], decimals) + end;
  return text;
}

}  // namespace

std::string StatsSampleLines(const std::string& end) {
  return ReadingLines(Stats.StatsValues, Stats.StatsLength, static_cast<int>(Stats.StatsDecimals), end);
}

std::vector<float> StatsReadingsOf(const std::string& text) {
  std::vector<float> readings;
  for (const std::string& line : AcceptedStatsLines(text)) readings.push_back(static_cast<float>(ParseReal(line)));
  return readings;
}

bool StatsReadingsUnsaved(const std::string& editorText) {
  const std::vector<float> readings = StatsReadingsOf(editorText);
  return !readings.empty() && readings != StatsReadingsOf(Stats.StatsFileReadings);
}

namespace {

// A reading as the editor shows it with `decimals` decimals and reads it back.
double AsShown(double reading, int decimals) { return static_cast<float>(AtDecimals(reading, decimals)); }

// The decimals of the readings as shown: rounded, the largest can reach a size that
// takes fewer (99.4996 shows as 99.500, and 99.5 takes two), which the next analysis
// would then take.
int ShownStatsDecimals(double largest, int typed) {
  int decimals = StatsDecimalsFor(largest, typed);
  for (int again = decimals;; decimals = again) {
    again = StatsDecimalsFor(AsShown(largest, decimals), decimals);
    if (again == decimals) return decimals;
  }
}

// The readings of an editor's text as an analysis takes them: as the editor shows them
// afterwards, so that analysing the shown list again changes nothing (561.234 shown as
// 561.23 is 561.23), and the decimals they are shown with.
struct ShownReadings {
  std::vector<float> values;
  int decimals = 0;
};

ShownReadings ReadingsAsShown(const std::string& editorText, std::vector<RefusedStatsLine>* refused) {
  ShownReadings shown;
  double largest = -12345678.0;
  int typed = 0;
  for (const std::string& accepted : AcceptedStatsLines(editorText, refused)) {
    shown.values.push_back(static_cast<float>(ParseReal(accepted)));
    largest = std::max(largest, static_cast<double>(shown.values.back()));
    typed = std::max(typed, DecimalsTyped(accepted));
  }
  shown.decimals = ShownStatsDecimals(largest, typed);
  for (float& v : shown.values) v = static_cast<float>(AsShown(v, shown.decimals));
  return shown;
}

}  // namespace

std::string AnalysedLinesOf(const std::string& editorText, const std::string& end) {
  const ShownReadings shown = ReadingsAsShown(editorText, nullptr);
  return ReadingLines(shown.values.data(), static_cast<int64_t>(shown.values.size()), shown.decimals, end);
}

std::string NormaliseStatsText(const std::string& editorText, std::vector<RefusedStatsLine>* refused) {
  const ShownReadings shown = ReadingsAsShown(editorText, refused);
  SetStatsSamples(shown.values.data(), static_cast<int64_t>(shown.values.size()));
  Stats.StatsDecimals = shown.decimals;
  ComputeStatistics();
  std::string text = StatsSampleLines("\n");
  if (!text.empty()) text.pop_back();
  return text;
}

std::string QuotedStatsLine(const std::string& line) {
  constexpr size_t Longest = 24;
  std::string text = TrimSpaces(line);
  for (char& c : text)
    if (c == '\t') c = ' ';
  if (text.size() > Longest) text = text.substr(0, Longest) + "...";
  return "\"" + text + "\"";
}

std::string RefusedStatsLinesText(const std::vector<RefusedStatsLine>& refused) {
  constexpr size_t Listed = 10;
  std::string text = refused.size() == 1 ? "This line is no number and is left out of the analysis:"
                                         : "These lines are no numbers and are left out of the analysis:";
  for (size_t i = 0; i < refused.size() && i < Listed; ++i)
    text += "\rline " + FormatInteger(refused[i].number) + ": " + QuotedStatsLine(refused[i].text);
  if (refused.size() > Listed) text += "\rand " + FormatInteger(static_cast<int64_t>(refused.size() - Listed)) + " more";
  return text;
}
