#include "engine/parallel.h"

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>
#include <vector>

int64_t ParallelThreadLimit = std::max<int64_t>(1, std::thread::hardware_concurrency());

namespace {

void Worker(std::atomic<int64_t>& next, int64_t count, const std::function<void(int64_t)>& body) {
  for (int64_t i = next.fetch_add(1); i < count; i = next.fetch_add(1)) body(i);
}

}  // namespace

void RunParallel(int64_t count, const std::function<void(int64_t)>& body) { RunParallel(count, body, [] {}); }

void RunParallel(int64_t count, const std::function<void(int64_t)>& body, const std::function<void()>& first) {
  std::atomic<int64_t> next{0};
  const int64_t helpers = std::min(ParallelThreadLimit - 1, count);
  std::vector<std::thread> threads;
  if (helpers > 0) threads.reserve(static_cast<size_t>(helpers));
  for (int64_t h = 0; h < helpers; ++h) {
    // A thread the system refuses is no failure: the calling thread does its share.
    try {
      threads.emplace_back(Worker, std::ref(next), count, std::cref(body));
    } catch (const std::system_error&) {
      break;
    }
  }
  first();
  Worker(next, count, body);
  for (auto& thread : threads) thread.join();
}
