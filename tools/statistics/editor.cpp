#include "tools/statistics/editor.h"

#include <algorithm>
#include <cmath>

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

// The accepted lines among the first 200 of an editor's text, as they will show.
std::vector<std::string> AcceptedStatsLines(const std::string& text) {
  std::vector<std::string> lines = SplitLines(text);
  if (lines.size() > StatsMaxSamples) lines.resize(StatsMaxSamples);
  std::vector<std::string> accepted;
  for (const std::string& line : lines) {
    std::string number = AcceptStatsLine(line);
    if (!number.empty()) accepted.push_back(std::move(number));
  }
  return accepted;
}

}  // namespace

std::string SanitiseStatsNumber(const std::string& input) {
  std::string text = input;
  if (text.empty() || !OnlyNumberCharacters(text)) return "";
  if (!CutToLongest(text)) return "";
  if (text.find_first_of("0123456789") == std::string::npos) return "";  // ".", "-.", ",," ...
  if (text.rfind('-') != std::string::npos && text.rfind('-') != 0) return "";  // "5-", "-5-3"
  if (std::count(text.begin(), text.end(), '.') > 1) return "";
  CutDecimals(text);
  const size_t comma = text.find(',');
  if (comma != std::string::npos && comma != text.size() - 1) return "";  // "12,5" is not 12
  return text;
}

std::string AcceptStatsLine(const std::string& line) {
  std::string text = SanitiseStatsNumber(TrimSpaces(line));
  if (text.empty()) return "";
  if (text.back() == ',') text.pop_back();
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

std::string StatsSampleLines(const std::string& end) {
  std::string text;
  for (int64_t i = 0; i < Stats.StatsLength; ++i) {
    text += FormatReal(Stats.StatsValues[i], static_cast<int>(Stats.StatsDecimals)) + end;
  }
  return text;
}

std::vector<float> StatsReadingsOf(const std::string& text) {
  std::vector<float> readings;
  for (const std::string& line : AcceptedStatsLines(text)) readings.push_back(static_cast<float>(ParseReal(line)));
  return readings;
}

bool StatsReadingsUnsaved(const std::string& editorText) {
  const std::vector<float> readings = StatsReadingsOf(editorText);
  return readings.size() >= 3 && readings != StatsReadingsOf(Stats.StatsFileReadings);
}

std::string NormaliseStatsText(const std::string& editorText) {
  float values[StatsMaxSamples];
  int64_t count = 0;
  double largest = -12345678.0;
  int typed = 0;
  for (const std::string& accepted : AcceptedStatsLines(editorText)) {
    values[count] = static_cast<float>(ParseReal(accepted));
    largest = std::max(largest, static_cast<double>(values[count]));
    typed = std::max(typed, DecimalsTyped(accepted));
    ++count;
  }
  SetStatsSamples(values, count);
  Stats.StatsDecimals = StatsDecimalsFor(largest, typed);
  ComputeStatistics();
  std::string text = StatsSampleLines("\n");
  if (!text.empty()) text.pop_back();
  return text;
}
