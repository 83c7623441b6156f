// For the test programs that run the shell: a projectile database file a test wrote has
// held still. The settle clock runs a minute ahead, and no start or quit waits.
#pragma once

#include <chrono>
#include <cstdint>

#include "data/projectile_db.h"

inline void SettleFilesAtOnce() {
  ProjectileSettleClock.now = [] {
    using namespace std::chrono;
    return duration_cast<nanoseconds>(system_clock::now().time_since_epoch() + minutes(1)).count();
  };
  ProjectileSettleClock.wait = [](int64_t) {};
}
