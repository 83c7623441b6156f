#include "tools/statistics/data_file.h"

#include <algorithm>

#include "platform/base/files.h"
#include "platform/base/text.h"
#include "tools/statistics/editor.h"
#include "tools/statistics/statistics.h"

bool CheckStatsFileBytes(const std::string& bytes) {
  return bytes.find_first_not_of(std::string("0123456789-.\r\n")) == std::string::npos;
}

namespace {

// One line of a file: refused unless the editor would take it as it stands.
bool TakeFileLine(const std::string& line, StatsFileContent& content) {
  if (SanitiseStatsNumber(line).empty()) return false;
  float value = static_cast<float>(ParseReal(line));
  std::string shown = line;
  if (value > StatsFileLimit || value < -StatsFileLimit) {
    value = std::clamp(value, -StatsFileLimit, StatsFileLimit);
    shown = value > 0 ? "99999" : "-99999";
  }
  content.decimals = std::max<int64_t>(content.decimals, DecimalsTyped(line));
  content.values.push_back(value);
  content.lines.push_back(shown);
  return true;
}

}  // namespace

bool ReadStatsFile(const std::string& path, StatsFileContent& content) {
  content = StatsFileContent{};
  // the size first: a FIFO or a device would block the read or never end
  const int64_t size = QueryFileSize(path);
  if (size < 0 || size > StatsFileLargest) return false;
  std::string bytes;
  if (!ReadFileBytes(path, bytes, StatsFileLargest) || !CheckStatsFileBytes(bytes)) return false;
  for (const std::string& line : SplitLines(bytes)) {
    if (line.empty()) continue;
    if (static_cast<int>(content.values.size()) == StatsMaxSamples) break;
    if (!TakeFileLine(line, content)) {
      content = StatsFileContent{};
      return false;
    }
  }
  content.decimals = std::min<int64_t>(content.decimals, 4);
  return true;
}

std::string StatsFileText() { return StatsSampleLines("\n"); }

std::string StatsFileTextOf(const std::string& editorText) { return AnalysedLinesOf(editorText, "\n"); }
