// Statistics data files: plain single-byte text, one sample per line, lines ended by
// LF when written; read with CR, LF or CR LF. Any name and extension.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr int64_t StatsFileLargest = 65536;  // bytes; a larger file is no list of readings
constexpr float StatsFileLimit = 99999.0f;   // values beyond +-99999 are held there

// True when every byte is a digit, "-", ".", CR or LF (an empty text passes).
bool CheckStatsFileBytes(const std::string& bytes);

// What a data file holds once read.
struct StatsFileContent {
  std::vector<float> values;       // at most 200
  std::vector<std::string> lines;  // the lines as read ("99999" for a value held at the limit)
  int64_t decimals = 0;            // most decimals typed, at most 4
};

// Reads a data file: a regular file of at most 64 KiB holding only accepted bytes,
// whose non-empty lines each pass the editor's rules; the first 200 values are taken.
// False when the file is missing, not a regular file, too large or refused; content is
// then empty. Fewer than three values is the caller's refusal.
bool ReadStatsFile(const std::string& path, StatsFileContent& content);

// The samples as a data file's text.
std::string StatsFileText();
// The readings of the editor's text as a data file's text, as an analysis would store them
// (however few), without analysing.
std::string StatsFileTextOf(const std::string& editorText);
