// Elapsed time and the calendar date.
#pragma once

#include <cstdint>
#include <string>

// Milliseconds on a steady clock since the first call in the process (never
// goes backwards, unaffected by changes of the wall clock). Thread-safe.
int64_t MillisecondsElapsed();

struct DateRecord {
  int year = 1970;   // four digits
  int month = 1;     // 1 to 12
  int day = 1;       // 1 to 31
  int hour = 0;      // 0 to 23
  int minute = 0;
  int second = 0;
};

// The current local date and time.
DateRecord CurrentDate();

// Writes a date through a mask: "%yyyy" four-digit year, "%yy" two-digit year,
// "%mm" month, "%dd" day, "%hh" hour, "%ii" minute, "%ss" second, all with
// leading zeros; other characters are copied ("%dd/%mm/%yyyy" -> "17/06/2023").
std::string FormatDateText(const std::string& mask, const DateRecord& date);
