// Fixed-width text cells: every text table and report is a row of cells for a
// fixed-pitch font, joined without separators.
//
// Widths count characters, not bytes: the symbols the tables use ("∆", "△", "°",
// "²", "³", "±", "―", "●") are one character each. Texts are UTF-8; a character is a
// code point, which for every text the program writes is one 16-bit text unit.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// text right-aligned in `width` characters, padded on the left with the first
// character of fill. A longer text keeps its first `width` characters (a long number
// loses its last digits). A width of 0 or below gives ""; so does an empty fill.
std::string PadLeft(const std::string& text, int64_t width, const std::string& fill);

// The same, left-aligned: the fill goes on the right.
std::string PadRight(const std::string& text, int64_t width, const std::string& fill);

// text without its trailing spaces (body lines are added to the lists this way).
std::string TrimTrailingSpaces(const std::string& text);

// One heading of a table's header line: its text and the width of its column.
struct HeadingCell {
  std::string text;
  int64_t width = 0;
};

// The headings right-aligned in their columns, as PadLeft puts them, but never cut: a
// heading wider than its column ("(Metre)" over a range column of 6) takes the room it
// lacks from the blanks the next headings begin with, so the columns after it keep
// their places; only a heading with no blanks left after it makes the line longer.
std::string HeadingLine(const std::vector<HeadingCell>& cells);
