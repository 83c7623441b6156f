// The start of every panel bench: a private home folder with the built-in files, one
// built-in setup loaded and solved with reticle 0, the drawing fonts opened and the main
// window built hidden at 1600 x 1000 on the offscreen desktop; once per process.
//
// The setup is "177 Airgun.dat" unless TOLV_BENCH_SETUP names another built-in one
// (e.g. "22 LR HV.dat" for the rimfire figures).
#pragma once

#include <cstdint>

// Starts the bench's program with panelTab as the current panel (later calls only set
// the panel). False when the desktop or the built-in files are not available.
bool StartPanelBench(int64_t panelTab);

namespace benchmark {
class State;
}

// Times draw() on panelTab after a recalculation (the solve and the display factors are
// not timed), the panel area laid out once first.
void TimePanelDrawing(benchmark::State& state, int64_t panelTab, void (*draw)());
