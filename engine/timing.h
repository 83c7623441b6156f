// Elapsed-time counters of start-up and the heavy computations, shown by the Summary.
// Entry 1 the last trajectory solution, 3 the reticle mark ranges, 6 the last refresh
// with recalculation, 7 the last refresh without it; 13 entries in all.
#pragma once

#include <cstdint>

constexpr int kTimingEntries = 13;
extern int64_t TimingRecord[kTimingEntries];

// Milliseconds on a monotonic clock (an arbitrary origin); differences only.
int64_t EngineMilliseconds();
