// Drawing the Vertical Drift panel (deflection view 0, slope plot 1) and the
// Visualisation panel after a recalculation, in a main window of 1600 x 1000 on the
// offscreen desktop (bench/panel_bench.h). The recalculation itself is not timed.
#include <benchmark/benchmark.h>

#include "app/layout.h"
#include "app/services.h"
#include "bench/panel_bench.h"
#include "data/options.h"
#include "engine/trajectory.h"
#include "engine/units.h"

namespace {

template <void (*Draw)()>
void PanelAfterRecalculation(benchmark::State& state, int64_t panel) {
  if (!StartPanelBench(panel)) {
    state.SkipWithError("the offscreen desktop or the built-in files are not available");
    return;
  }
  LayoutPanels();
  for (auto _ : state) {
    state.PauseTiming();
    SolveTrajectory(0.0f);
    UpdateUnitFactors();
    state.ResumeTiming();
    Draw();
  }
}

void DriftDeflection(benchmark::State& state) {
  DisplayOptions.SlopePlotFlag = 0;
  PanelAfterRecalculation<DrawVerticalDriftPanel>(state, 4);
}

void DriftSlope(benchmark::State& state) {
  DisplayOptions.SlopePlotFlag = 1;
  PanelAfterRecalculation<DrawVerticalDriftPanel>(state, 4);
  DisplayOptions.SlopePlotFlag = 0;
}

void Visualisation(benchmark::State& state) { PanelAfterRecalculation<DrawVisualisationPanel>(state, 9); }

BENCHMARK(DriftDeflection)->Name("Panel/VerticalDrift/0")->Unit(benchmark::kMillisecond);
BENCHMARK(DriftSlope)->Name("Panel/VerticalDrift/1")->Unit(benchmark::kMillisecond);
BENCHMARK(Visualisation)->Name("Panel/Visualisation/0")->Unit(benchmark::kMillisecond);

}  // namespace
