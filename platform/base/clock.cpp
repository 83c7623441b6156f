/*
 * Gives the process a steady millisecond count, reads the local date and time, and writes a date
 * through a mask of %-tokens.
 */
#include "platform/base/clock.h"

#include <chrono>
#include <ctime>

int64_t MillisecondsElapsed() {
  // Set once on the first call (static initialisation is thread-safe), so that call returns 0.
  static const auto start = std::chrono::steady_clock::now();
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}

DateRecord CurrentDate() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  DateRecord d;
  // tm counts years from 1900 and months from 0.
  d.year = local.tm_year + 1900;
  d.month = local.tm_mon + 1;
  d.day = local.tm_mday;
  d.hour = local.tm_hour;
  d.minute = local.tm_min;
  d.second = local.tm_sec;
  return d;
}

static std::string TwoDigits(int v) {
  // Wraps any value into 0 to 99, negatives too: 2023 gives "23", -3 gives "97".
  v = ((v % 100) + 100) % 100;
  return std::string{static_cast<char>('0' + v / 10), static_cast<char>('0' + v % 10)};
}

std::string FormatDateText(const std::string& mask, const DateRecord& date) {
  std::string out;
  for (size_t i = 0; i < mask.size();) {
    const auto at = [&](const char* token) { return mask.compare(i, std::char_traits<char>::length(token), token) == 0; };
    // Tested before "%yy", which is its prefix; the other order would write "23yy". Year 7 gives
    // "0007".
    if (at("%yyyy")) {
      std::string y = std::to_string(date.year);
      while (y.size() < 4) y.insert(y.begin(), '0');
      out += y;
      i += 5;
    } else if (at("%yy")) { out += TwoDigits(date.year); i += 3; }
    else if (at("%mm")) { out += TwoDigits(date.month); i += 3; }
    else if (at("%dd")) { out += TwoDigits(date.day); i += 3; }
    else if (at("%hh")) { out += TwoDigits(date.hour); i += 3; }
    else if (at("%ii")) { out += TwoDigits(date.minute); i += 3; }
    else if (at("%ss")) { out += TwoDigits(date.second); i += 3; }
    else out += mask[i++];
  }
  return out;
}
