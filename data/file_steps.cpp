#include "data/file_steps.h"

#include <cerrno>

FileStepsRecord FileSteps;

namespace {

// Runs the test hook of a step once; a step taken inside the hook does not run it again.
void RunBeforeStep(int step) {
  static bool running = false;
  if (!FileSteps.beforeStep || running) return;
  running = true;
  const std::function<void(int)> hook = FileSteps.beforeStep;  // the hook may reset the record
  hook(step);
  running = false;
}

}  // namespace

bool FileStep() {
  FileStepsRecord& s = FileSteps;
  if (!s.stopped) {
    ++s.done;
    RunBeforeStep(s.done);
    if (!s.stopped) s.stopped = s.stopAfter >= 0 && s.done > s.stopAfter;
    if (!s.stopped && s.done != s.failAt) return true;
  }
  errno = EIO;  // a step made to fail fails as a broken disk would
  return false;
}

void WhileWaiting(int round) {
  if (!FileSteps.whileWaiting) return;
  const std::function<void(int)> hook = FileSteps.whileWaiting;  // the hook may reset the record
  hook(round);
}
