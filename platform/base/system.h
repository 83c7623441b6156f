// Facts about the user and the machine, for the summary report.
#pragma once

#include <cstdint>
#include <string>

// The user's login name ("" when it cannot be found).
std::string UserLoginName();

// The computer's network name ("" when it cannot be found).
std::string MachineName();

// The processor's brand text without leading blanks; "Unknown CPU" when the
// processor gives none.
std::string ProcessorName();

// The number of processors (hardware threads) online, at least 1.
int ProcessorCount();

// Total physical memory in bytes (0 when unknown).
int64_t MemoryTotalBytes();
