// Catches a read (or a write) that waits on a FIFO. While a test step runs, a
// watchdog thread waits; if the step has not returned after a generous grace time,
// the watchdog opens the FIFOs for writing (which releases a reader blocked in open)
// and records that it had to. A test then fails saying the step hung, instead of
// hanging the whole test run. Guarding a step that may open a FIFO for writing, the
// watchdog opens them for reading instead, which releases a writer blocked in open.
#pragma once

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

// Makes a FIFO at path; true on success.
inline bool MakeFifo(const std::string& path) { return ::mkfifo(path.c_str(), 0666) == 0; }

// Which open of the FIFOs a guarded step may wait in.
enum class FifoWait { Reading, Writing };

struct HangGuard {
  explicit HangGuard(std::vector<std::string> fifos, FifoWait wait = FifoWait::Reading)
      : fifos_(std::move(fifos)), wait_(wait) {
    watchdog_ = std::thread([this] { Watch(); });
  }
  ~HangGuard() { Finish(); }
  HangGuard(const HangGuard&) = delete;
  HangGuard& operator=(const HangGuard&) = delete;

  // Stops the watchdog; true when the guarded step had to be released from a FIFO.
  bool Finish() {
    done_ = true;
    if (watchdog_.joinable()) watchdog_.join();
    return released_;
  }

  void Watch() {
    const auto graceEnd = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done_) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      if (std::chrono::steady_clock::now() < graceEnd) continue;
      for (const std::string& fifo : fifos_) {
        if (wait_ == FifoWait::Writing) {
          // a reader always gets in: a step still running this late waited for one
          const int fd = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
          released_ = true;
          if (fd >= 0) ::close(fd);
          continue;
        }
        // succeeds only while a reader has the FIFO open: that reader was waiting
        const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
          released_ = true;
          ::close(fd);
        }
      }
    }
  }

  std::vector<std::string> fifos_;
  FifoWait wait_;
  std::atomic<bool> done_{false};
  std::atomic<bool> released_{false};
  std::thread watchdog_;
};
