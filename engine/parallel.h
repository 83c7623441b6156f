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

// Two kinds of pieces on the same threads: early(i) for i in 0..earlyCount-1 may start at
// once; late(j) for j in 0..lateCount-1 only once first() (run on the calling thread)
// has returned, and from then on a thread that looks for work takes a late piece before
// an early one. Returns when everything is done. The same rules as above hold for the
// pieces; first() may write what the late pieces read, but nothing the early ones touch.
void RunParallelInTwoKinds(int64_t earlyCount, const std::function<void(int64_t)>& early,
                           const std::function<void()>& first, int64_t lateCount,
                           const std::function<void(int64_t)>& late);

// The number of threads RunParallel uses at most (the core count; 1 runs everything
// on the calling thread). Tests set it to compare a one-thread run with a parallel one.
extern int64_t ParallelThreadLimit;
