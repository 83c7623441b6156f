// Drawing the Scope Cap Label (with its wind-drift curves), Rangefinder and Scope Tape
// panels after a recalculation of "177 Airgun.dat" with reticle 0, in a main window of
// 1600 x 1000 on the offscreen desktop; the goal is 30 ms each. The recalculation
// itself is not timed.
#include <benchmark/benchmark.h>

#include "app/services.h"
#include "bench/panel_bench.h"
#include "data/options.h"
#include "engine/state.h"

namespace {

void ScopeCapPanel(benchmark::State& state) {
  PanelState.LHS = 2;  // the wind-drift curves: the heaviest of the label's sides
  TimePanelDrawing(state, 6, DrawScopeCapLabelPanel);
}

void RangefinderPanel(benchmark::State& state) { TimePanelDrawing(state, 3, DrawRangefinderPanel); }

void ScopeTapePanel(benchmark::State& state) {
  Setup.ST_TURNS = 2;
  TimePanelDrawing(state, 7, DrawScopeTapePanel);
}

BENCHMARK(ScopeCapPanel)->Name("Panel/ScopeCap/0")->Unit(benchmark::kMillisecond);
BENCHMARK(RangefinderPanel)->Name("Panel/Rangefinder/0")->Unit(benchmark::kMillisecond);
BENCHMARK(ScopeTapePanel)->Name("Panel/ScopeTape/0")->Unit(benchmark::kMillisecond);

}  // namespace
