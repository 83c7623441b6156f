/*
 * Gathers user and machine facts from POSIX calls and /proc/cpuinfo. Each function falls back to
 * an empty or default value instead of reporting an error.
 */
#include "platform/base/system.h"

#include "platform/base/files.h"
#include "platform/base/text.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

std::string UserLoginName() {
  // The password entry for the effective user is tried first. The USER and then LOGNAME
  // environment variables are used only when that entry is missing or has an empty name.
  if (const passwd* pw = ::getpwuid(::geteuid()); pw && pw->pw_name && *pw->pw_name) return pw->pw_name;
  for (const char* v : {"USER", "LOGNAME"})
    if (const char* name = std::getenv(v); name && *name) return name;
  return "";
}

std::string MachineName() {
  char name[256] = {0};
  // One byte is held back from the call, so the zero-filled buffer still ends in a terminator if
  // the name is cut off at 255 bytes.
  if (::gethostname(name, sizeof name - 1) != 0) return "";
  return name;
}

std::string ProcessorName() {
  std::string text;
  if (ReadFileBytes("/proc/cpuinfo", text, 16 << 20)) {
    for (const std::string& line : SplitLines(text)) {
      const std::string key = TrimSpaces(TextField(line, 1, ":"));
      // The first non-empty value under any of these three keys wins, in the order the lines
      // appear in the file.
      if (key != "model name" && key != "Model" && key != "Hardware") continue;
      const std::string value = TrimSpaces(line.substr(line.find(':') + 1));
      if (!value.empty()) return value;
    }
  }
  return "Unknown CPU";
}

int ProcessorCount() {
  const long n = ::sysconf(_SC_NPROCESSORS_ONLN);
  return n > 0 ? static_cast<int>(n) : 1;
}

int64_t MemoryTotalBytes() {
  const long pages = ::sysconf(_SC_PHYS_PAGES);
  const long size = ::sysconf(_SC_PAGESIZE);
  if (pages <= 0 || size <= 0) return 0;
  return static_cast<int64_t>(pages) * static_cast<int64_t>(size);
}
