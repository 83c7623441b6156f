/*
 * Keeps the elapsed-time counters and a monotonic millisecond clock to measure them.
 */
#include "engine/timing.h"

#include <chrono>

int64_t TimingRecord[kTimingEntries] = {};

int64_t EngineMilliseconds() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
