/*
 * Reads statistics data files into StatsFileContent and words their refusals for the user.
 * ReadStatsFile checks the size, then every byte, then each non-empty line through TakeFileLine,
 * and stops once StatsMaxSamples values are held. Any refusal goes through Refuse, which empties
 * the content so that only the reason stays. StatsFileRefusalText turns that reason into text and
 * looks at the path again when the file was unread. Writing takes the editor's lines joined by LF.
 */
#include "tools/statistics/data_file.h"

#include <algorithm>

#include "platform/base/files.h"
#include "platform/base/text.h"
#include "tools/statistics/editor.h"
#include "tools/statistics/statistics.h"

// Only the byte set is checked here, not the order, so "1-2" passes and is left to the line check.
bool CheckStatsFileBytes(const std::string& bytes) {
  return bytes.find_first_not_of(std::string("0123456789-.\r\n")) == std::string::npos;
}

namespace {

// One line of a file: refused unless the editor would take it as it stands.
bool TakeFileLine(const std::string& line, StatsFileContent& content) {
  if (SanitiseStatsNumber(line).empty()) return false;
  float value = static_cast<float>(ParseReal(line));
  std::string shown = line;
  // Out-of-range values are held at the limit, and the stored text says so: 123456 becomes 99999
  // and is shown as "99999".
  if (value > StatsFileLimit || value < -StatsFileLimit) {
    value = std::clamp(value, -StatsFileLimit, StatsFileLimit);
    shown = value > 0 ? "99999" : "-99999";
  }
  // The largest count of decimals over all lines wins; ReadStatsFile caps it at 4 only after the
  // last line.
  content.decimals = std::max<int64_t>(content.decimals, DecimalsTyped(line));
  content.values.push_back(value);
  content.lines.push_back(shown);
  return true;
}

// A refusal: the content is empty but for why.
bool Refuse(StatsFileContent& content, StatsFileRefusal why, int64_t line = 0, const std::string& text = "") {
  // Values taken from earlier lines are dropped along with everything else.
  content = StatsFileContent{};
  content.refusal = why;
  content.refusedLine = line;
  content.refusedText = text;
  return false;
}

// Why a data file could not be read, in words for the user.
std::string UnreadStatsFileReason(const std::string& path) {
  if (!PathTaken(path)) return "it is not there";
  if (QueryFileSize(path) > StatsFileLargest)
    return "it is larger than " + FormatInteger(StatsFileLargest >> 10) + " KiB, no list of readings";
  return UnreadFileReason(path, StatsFileLargest, UsersChoice);
}

}  // namespace

bool ReadStatsFile(const std::string& path, StatsFileContent& content) {
  content = StatsFileContent{};
  // the size first: a FIFO or a device would block the read or never end
  const int64_t size = QueryFileSize(path);
  std::string bytes;
  // A negative size or one above the limit refuses before any byte is read, and the read itself is
  // still capped in case the file grew.
  if (size < 0 || size > StatsFileLargest || !ReadFileBytes(path, bytes, StatsFileLargest))
    return Refuse(content, StatsFileRefusal::Unread);
  if (!CheckStatsFileBytes(bytes)) return Refuse(content, StatsFileRefusal::Byte);
  const std::vector<std::string> lines = SplitLines(bytes);
  // i also counts empty lines, so refusedLine is the line's number in the file.
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].empty()) continue;
    // Lines after the cap are never checked, so a bad line beyond it is not refused.
    if (static_cast<int>(content.values.size()) == StatsMaxSamples) break;
    if (!TakeFileLine(lines[i], content))
      return Refuse(content, StatsFileRefusal::Line, static_cast<int64_t>(i) + 1, lines[i]);
  }
  if (content.values.empty()) return Refuse(content, StatsFileRefusal::NoReadings);
  content.decimals = std::min<int64_t>(content.decimals, 4);
  return true;
}

std::string StatsFileRefusalText(const std::string& path, const StatsFileContent& content) {
  const std::string name = "\"" + FileNamePart(path) + "\"";
  switch (content.refusal) {
    case StatsFileRefusal::Byte:
      return "File has incompatible content!\rOnly '0' to '9', '-' and '.' are acceptable.";
    case StatsFileRefusal::Line:
      return "File has incompatible content!\rThis line is no number:\rline " + FormatInteger(content.refusedLine) +
             ": " + QuotedStatsLine(content.refusedText);
    case StatsFileRefusal::NoReadings:
      return name + " holds no readings.";
    default:
      return name + " could not be read: " + UnreadStatsFileReason(path) + ".";
  }
}

std::string StatsFileTooFewText(const std::string& path, const StatsFileContent& content) {
  const int64_t n = static_cast<int64_t>(content.values.size());
  return "\"" + FileNamePart(path) + "\" holds " + (n == 1 ? std::string("one reading") : FormatInteger(n) + " readings") +
         "; statistics take at least three.\rThey are in the editor: type more there, then Analyse.";
}

std::string StatsFileText() { return StatsSampleLines("\n"); }

std::string StatsFileTextOf(const std::string& editorText) { return AnalysedLinesOf(editorText, "\n"); }
