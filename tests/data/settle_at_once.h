// For the test programs that run the shell: TOLV's own clock by which a projectile
// database file holds still starts at the real moment; a start's or the quit's wait for
// a file a test wrote passes no real time, only that clock's.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "data/projectile_db.h"
#include "data/projectile_file.h"

inline int64_t& SettleClockAheadNs() {
  static int64_t ahead = 0;
  return ahead;
}

inline void SettleFilesAtOnce() {
  ProjectileSettleClock.now = [] {
    using namespace std::chrono;
    return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count() + SettleClockAheadNs();
  };
  ProjectileSettleClock.wait = [](int64_t ns) { SettleClockAheadNs() += ns; };
}

// Another program's file (the database's by default) has held still: TOLV has looked at
// it (as a redraw does) and the settle time has passed since.
inline void LetTheWrittenFileSettle(const std::string& path = ProjectileDbPath()) {
  FileStamp stamp;
  QueryFileStamp(path, stamp);
  projectile_file::HeldStill(path, stamp);
  SettleClockAheadNs() += 4'000'000'000;
}
