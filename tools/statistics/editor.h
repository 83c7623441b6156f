// The statistics editor's rules: which typed lines are numbers, how the accepted lines
// become samples and how the editor is rewritten from them. Free of the desktop layer:
// the editor's text goes in and comes out as one string of lines.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One trimmed line in; the accepted number text, its decimal comma written as a point
// ("561,4" gives "561.4"; possibly cut to four decimals, or to nine characters when only
// decimals go) or "" when the line is refused. Only digits, one leading "-" and one
// decimal point or comma are taken, and at least one digit must be there, so that
// nothing is read as a number other than the one it shows.
std::string SanitiseStatsNumber(const std::string& text);

// The text a line is read from after it was accepted: ".5" as "0.5", "7," as "7.";
// "" when refused.
std::string AcceptStatsLine(const std::string& line);

// A line of the editor that holds something other than a number: its place among the
// editor's lines (from 1) and its text as typed.
struct RefusedStatsLine {
  int64_t number;
  std::string text;
};

// Reads the editor's lines (the first 200), stores the accepted ones as samples, sets
// StatsDecimals (at most 4, fewer for large values, never more than typed), recomputes
// the statistics of the whole list and returns the editor's new text: one sample per
// line with StatsDecimals decimals, lines parted by "\n". The lines left out that held
// more than blanks go to `refused` when given, so that the user is told of them.
std::string NormaliseStatsText(const std::string& editorText, std::vector<RefusedStatsLine>* refused = nullptr);

// A refused line as a message quotes it: blanks around it off, tabs as blanks, cut when
// long ("\"1-2\"").
std::string QuotedStatsLine(const std::string& line);

// The message naming the refused lines (the first ten by number and text, then how many
// more), lines parted by "\r".
std::string RefusedStatsLinesText(const std::vector<RefusedStatsLine>& refused);

// The readings a text holds by the editor's rules (the accepted lines among its first
// 200), as an analysis would store them.
std::vector<float> StatsReadingsOf(const std::string& text);

// True when the editor's text holds readings that would be lost at an end: any reading
// typed counts, one or two too (fewer than an analysis takes), unless they are those of
// the data file last opened or saved (StatsFileReadings). The quit's question and the
// keeping at an end by a signal both go by it.
bool StatsReadingsUnsaved(const std::string& editorText);

// The samples, one per line with StatsDecimals decimals, each line ended by end.
std::string StatsSampleLines(const std::string& end);
// As StatsSampleLines, the samples an analysis of the editor's text would store, however
// few, without analysing: the samples, the statistics and the stretch stay as they are.
std::string AnalysedLinesOf(const std::string& editorText, const std::string& end);

// Decimals by the magnitude of the largest value (rounded to a whole number): 4 below
// 10, 3 below 100, 2 below 1000, 1 below 10000, else 0; never more than typed.
int StatsDecimalsFor(double largest, int typedDecimals);

// Characters after the first "." of a line; 0 without one.
int DecimalsTyped(const std::string& line);
