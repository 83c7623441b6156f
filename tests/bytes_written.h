// How many bytes this process has handed to write() so far, to whatever file: a test
// takes it before and after a step to show that the step wrote nothing (or little).
#pragma once

#include <cstdint>
#include <fstream>
#include <string>

inline int64_t BytesWritten() {
  std::ifstream io("/proc/self/io");
  std::string key;
  int64_t value = 0;
  while (io >> key >> value)
    if (key == "wchar:") return value;
  return -1;
}
