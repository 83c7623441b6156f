// Shared by the report's sections: the line kinds, the number texts and the values
// worked out once per build.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "panels/summary/summary_text.h"

// One build of the report.
struct SummaryReport {
  const SummaryPanelTexts& texts;
  const SummaryFacts& facts;
  bool verbose = true;
  std::string rangeUnitName;  // "Foot", "Yard", "Metre" by the range selector; "" else
  int lengthDecimals = 1;     // 3 Inch, 2 cm, 1 mm (and any other entry)
  int extra = 0;              // ExtraDecimals
  std::vector<std::string> lines;
};

// A line with its trailing spaces removed.
void AddLine(SummaryReport& r, const std::string& line);
// A line as built (it ends in a path, a file name or a count).
void AddLineAsBuilt(SummaryReport& r, const std::string& line);
// PadRight(label, 27): the label of a value line.
std::string Label(const std::string& label);
// Label(label) + " = " + value, trimmed.
void AddValue(SummaryReport& r, const std::string& label, const std::string& value);
// The text under the previous value: 30 spaces + text.
void AddContinuation(SummaryReport& r, const std::string& text);

// FormatReal of the value rounded to single precision first.
std::string Fixed(double value, int decimals);
// True for the engine's "not found" markers (12345679, -12345679, -123456).
bool IsMarker(double value);
// Fixed(value × factor, decimals), or "N/A" when value is a marker.
std::string FixedOrNA(double value, double factor, int decimals);

void AddSystemSections(SummaryReport& r);
void AddPerformanceSections(SummaryReport& r);
void AddSetupSections(SummaryReport& r);
void AddConditionSections(SummaryReport& r);
void AddRangeTable(SummaryReport& r);
