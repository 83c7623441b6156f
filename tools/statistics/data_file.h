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

// Why a data file was refused.
enum class StatsFileRefusal {
  None,
  Unread,      // missing, no regular file, larger than 64 KiB or not readable
  Byte,        // a byte other than a digit, "-", ".", CR or LF
  Line,        // a line the editor would not take as a number ("1-2", ".")
  NoReadings,  // nothing but line breaks
};

// What a data file holds once read.
struct StatsFileContent {
  std::vector<float> values;       // at most 200
  std::vector<std::string> lines;  // the lines as read ("99999" for a value held at the limit)
  int64_t decimals = 0;            // most decimals typed, at most 4
  StatsFileRefusal refusal = StatsFileRefusal::None;
  int64_t refusedLine = 0;         // for a refused line: its number among the file's lines (from 1)
  std::string refusedText;         // and its text
};

// Reads a data file: a regular file of at most 64 KiB holding only accepted bytes,
// whose non-empty lines each pass the editor's rules; the first 200 values are taken,
// however few. False when the file is refused (refusal says why); content is then
// empty but for the refusal.
bool ReadStatsFile(const std::string& path, StatsFileContent& content);

// The true cause of a refusal, for the "Not a good choice ..." message, the file named:
// a refused byte keeps the words "File has incompatible content!" CR "Only '0' to '9',
// '-' and '.' are acceptable."; a line no number, a file without readings or one that
// could not be read say so.
std::string StatsFileRefusalText(const std::string& path, const StatsFileContent& content);

// The note for a file of one or two readings, which the editor takes as typed ones but
// which are too few for statistics.
std::string StatsFileTooFewText(const std::string& path, const StatsFileContent& content);

// The samples as a data file's text.
std::string StatsFileText();
// The readings of the editor's text as a data file's text, as an analysis would store them
// (however few), without analysing.
std::string StatsFileTextOf(const std::string& editorText);
