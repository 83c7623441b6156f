// Independent pieces of one computation on several cores.
//
// RunParallel calls body(i) once for every i in 0..count-1, spread over the machine's
// cores, and returns when all calls are done: to the caller it is an ordinary call on
// its own thread. Each body(i) must write only its own slot of the results and read
// nothing another call writes, so the results are those of a one-thread loop.
#pragma once

#include <cstdint>
#include <functional>

void RunParallel(int64_t count, const std::function<void(int64_t)>& body);
// The same, with the calling thread first doing its own work (which must touch nothing
// the pieces touch) while the other threads start on the pieces.
void RunParallel(int64_t count, const std::function<void(int64_t)>& body, const std::function<void()>& first);

// The number of threads RunParallel uses at most (the core count; 1 runs everything
// on the calling thread). Tests set it to compare a one-thread run with a parallel one.
extern int64_t ParallelThreadLimit;
