// Drawing the Reticle Details panel (hidden full-size picture, popup and scaled copy)
// after a recalculation of "177 Airgun.dat" with reticle 0, in a main window of
// 1600 x 1000 on the offscreen desktop. The recalculation itself is not timed.
#include <benchmark/benchmark.h>

#include "app/services.h"
#include "bench/panel_bench.h"
#include "engine/trajectory.h"
#include "engine/units.h"

namespace {

void ReticleDetailsPanel(benchmark::State& state) {
  if (!StartPanelBench(2)) {
    state.SkipWithError("the offscreen desktop or the built-in files are not available");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    SolveTrajectory(0.0f);
    UpdateUnitFactors();
    state.ResumeTiming();
    DrawReticleDetailsPanel();
  }
}

BENCHMARK(ReticleDetailsPanel)->Name("Panel/ReticleDetails/0")->Unit(benchmark::kMillisecond);

}  // namespace
