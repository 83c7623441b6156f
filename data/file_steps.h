// The steps by which the program changes its own files on disk (a new version written
// beside a file, an old one given a name aside, a new one put in place, a folder made,
// a file moved, a note written), counted in one place for the projectile database and
// the reticle library alike, so that a test can stop the work after any step, as a
// kill would, or make one step fail, or let another program act just before a step.
#pragma once

#include <functional>

struct FileStepsRecord {
  int stopAfter = -1;    // steps allowed before the work stops for good; -1 no limit
  int failAt = 0;        // the step (counted from 1) that fails once; 0 none
  int done = 0;          // steps counted so far
  bool stopped = false;  // the work stopped: no further step runs
  // Runs as each step is about to run, with its number: another program writing the
  // file, a test's other copy of the program starting or saving at that moment, or a
  // kill inside the step (it changes what the step would have half done and sets
  // stopped, so that the step does not run). A step taken inside it does not run it again.
  std::function<void(int step)> beforeStep;
  // Runs while a write waits on another running copy's lock, with the round of that
  // wait (1, 2, ...): the other copy ending its write meanwhile.
  std::function<void(int round)> whileWaiting;
};
extern FileStepsRecord FileSteps;

// Counts one file step; false when it must not run (stopped, as a kill, or failing, with
// errno set as a broken disk sets it). A caller that holds something a killed copy would
// not (a lock) gives it up once FileSteps.stopped.
bool FileStep();

// Runs FileSteps.whileWaiting, when set, for the round of that number.
void WhileWaiting(int round);
