// The event loop run as the user's session runs it, for the tests that drive the whole
// program step by step.
#pragma once

#include "app/event_loop.h"
#include "platform/qt/gui.h"

// The passes of every queued event and of whatever the window system raises meanwhile,
// however many there are; false when the program still has work after 200 passes (it
// does not answer).
inline bool DrainAll() {
  for (int pass = 0; pass < 200; ++pass) {
    if (RunEventLoopPass(0) == NoEvent && QueuedEventCount() == 0) return true;
  }
  return false;
}
