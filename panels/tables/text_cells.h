// Fixed-width text cells: every text table and report is a row of cells for a
// fixed-pitch font, joined without separators.
//
// Widths count characters, not bytes: the symbols the tables use ("∆", "△", "°",
// "²", "³", "±", "―", "●") are one character each. Texts are UTF-8; a character is a
// code point, which for every text the program writes is one 16-bit text unit.
#pragma once

#include <cstdint>
#include <string>

// text right-aligned in `width` characters, padded on the left with the first
// character of fill. A longer text keeps its first `width` characters (a long number
// loses its last digits). A width of 0 or below gives ""; so does an empty fill.
std::string PadLeft(const std::string& text, int64_t width, const std::string& fill);

// The same, left-aligned: the fill goes on the right.
std::string PadRight(const std::string& text, int64_t width, const std::string& fill);

// text without its trailing spaces (body lines are added to the lists this way).
std::string TrimTrailingSpaces(const std::string& text);
