// For the test programs that run the shell: TOLV's own clock by which a projectile
// database file holds still starts at the real moment; a start's or the quit's wait for
// a file a test wrote passes no real time, only that clock's.
#pragma once

#include <chrono>
#include <cstdint>

#include "data/projectile_db.h"

inline void SettleFilesAtOnce() {
  static int64_t ahead = 0;
  ProjectileSettleClock.now = [] {
    using namespace std::chrono;
    return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count() + ahead;
  };
  ProjectileSettleClock.wait = [](int64_t ns) { ahead += ns; };
}
