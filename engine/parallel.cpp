#include "engine/parallel.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

int64_t ParallelThreadLimit = std::max<int64_t>(1, std::thread::hardware_concurrency());

namespace {

// The shared state of a run in two kinds: a counter for each kind and the gate that
// holds the late pieces back until the calling thread's own work is done.
struct TwoKinds {
  std::atomic<int64_t> nextEarly{0}, nextLate{0};
  int64_t earlyCount = 0, lateCount = 0;
  const std::function<void(int64_t)>* early = nullptr;
  const std::function<void(int64_t)>* late = nullptr;
  std::atomic<bool> open{false};
  std::mutex mutex;
  std::condition_variable opened;
};

// Takes late pieces while there are any; true when it found one.
bool TakeLate(TwoKinds& run) {
  if (!run.open.load(std::memory_order_acquire)) return false;
  const int64_t j = run.nextLate.fetch_add(1);
  if (j >= run.lateCount) return false;
  (*run.late)(j);
  return true;
}

void TwoKindsWorker(TwoKinds& run) {
  for (;;) {
    if (TakeLate(run)) continue;
    const int64_t i = run.nextEarly.fetch_add(1);
    if (i < run.earlyCount) {
      (*run.early)(i);
      continue;
    }
    // No early piece left: wait for the gate, then help with the late ones.
    {
      std::unique_lock<std::mutex> lock(run.mutex);
      run.opened.wait(lock, [&run] { return run.open.load(); });
    }
    while (TakeLate(run)) {
    }
    return;
  }
}

}  // namespace

void RunParallelInTwoKinds(int64_t earlyCount, const std::function<void(int64_t)>& early,
                           const std::function<void()>& first, int64_t lateCount,
                           const std::function<void(int64_t)>& late) {
  TwoKinds run;
  run.earlyCount = earlyCount;
  run.lateCount = lateCount;
  run.early = &early;
  run.late = &late;
  const int64_t helpers = std::min(ParallelThreadLimit - 1, earlyCount + lateCount);
  std::vector<std::thread> threads;
  if (helpers > 0) threads.reserve(static_cast<size_t>(helpers));
  for (int64_t h = 0; h < helpers; ++h) {
    // A thread the system refuses is no failure: the calling thread does its share.
    try {
      threads.emplace_back(TwoKindsWorker, std::ref(run));
    } catch (const std::system_error&) {
      break;
    }
  }
  first();
  {
    std::lock_guard<std::mutex> lock(run.mutex);
    run.open.store(true, std::memory_order_release);
  }
  run.opened.notify_all();
  TwoKindsWorker(run);
  for (auto& thread : threads) thread.join();
}

void RunParallel(int64_t count, const std::function<void(int64_t)>& body) {
  RunParallelInTwoKinds(count, body, [] {}, 0, [](int64_t) {});
}
