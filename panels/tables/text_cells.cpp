#include "panels/tables/text_cells.h"

#include <algorithm>

#include "platform/base/text.h"

namespace {

// The three numbers both cell routines share: the kept part of the text and the
// padding made of the fill's first character.
struct CellParts {
  std::string kept;
  std::string pad;
};

CellParts SplitCell(const std::string& text, int64_t width, const std::string& fill) {
  CellParts parts;
  int64_t n = width > 0 ? width : 0;
  int64_t kept = std::min(n, Utf8Length(text));
  parts.kept = Utf8Left(text, kept);
  std::string fillChar = Utf8Left(fill, 1);
  for (int64_t i = kept; i < n; ++i) parts.pad += fillChar;
  return parts;
}

}  // namespace

std::string PadLeft(const std::string& text, int64_t width, const std::string& fill) {
  if (fill.empty()) return "";
  CellParts parts = SplitCell(text, width, fill);
  return parts.pad + parts.kept;
}

std::string PadRight(const std::string& text, int64_t width, const std::string& fill) {
  if (fill.empty()) return "";
  CellParts parts = SplitCell(text, width, fill);
  return parts.kept + parts.pad;
}

std::string TrimTrailingSpaces(const std::string& text) {
  size_t end = text.find_last_not_of(' ');
  return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

std::string HeadingLine(const std::vector<HeadingCell>& cells) {
  std::string line;
  int64_t overrun = 0;  // characters the headings so far stand past their columns
  for (const HeadingCell& cell : cells) {
    const int64_t length = Utf8Length(cell.text);
    const int64_t blanks = cell.width > length ? cell.width - length : 0;
    const int64_t taken = std::min(overrun, blanks);
    line += std::string(static_cast<size_t>(blanks - taken), ' ') + cell.text;
    overrun += length + blanks - taken - cell.width;
  }
  return line;
}
