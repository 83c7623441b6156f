// Drawing the Vertical Drift panel (deflection view 0, slope plot 1) and the
// Visualisation panel after a recalculation, in a main window of 1600 x 1000 on the
// offscreen desktop (bench/panel_bench.h). The recalculation itself is not timed.
#include <benchmark/benchmark.h>

#include "app/services.h"
#include "bench/panel_bench.h"
#include "data/options.h"

namespace {

void DriftDeflection(benchmark::State& state) {
  DisplayOptions.SlopePlotFlag = 0;
  TimePanelDrawing(state, 4, DrawVerticalDriftPanel);
}

void DriftSlope(benchmark::State& state) {
  DisplayOptions.SlopePlotFlag = 1;
  TimePanelDrawing(state, 4, DrawVerticalDriftPanel);
  DisplayOptions.SlopePlotFlag = 0;
}

void Visualisation(benchmark::State& state) { TimePanelDrawing(state, 9, DrawVisualisationPanel); }

BENCHMARK(DriftDeflection)->Name("Panel/VerticalDrift/0")->Unit(benchmark::kMillisecond);
BENCHMARK(DriftSlope)->Name("Panel/VerticalDrift/1")->Unit(benchmark::kMillisecond);
BENCHMARK(Visualisation)->Name("Panel/Visualisation/0")->Unit(benchmark::kMillisecond);

}  // namespace
