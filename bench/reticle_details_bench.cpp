// Drawing the Reticle Details panel (hidden full-size picture, popup and scaled copy)
// after a recalculation of "177 Airgun.dat" with reticle 0, in a main window of
// 1600 x 1000 on the offscreen desktop. The recalculation itself is not timed.
#include <benchmark/benchmark.h>

#include "app/services.h"
#include "bench/panel_bench.h"
#include "data/options.h"

namespace {

void ReticleDetailsPanel(benchmark::State& state) {
  if (!StartPanelBench()) {
    state.SkipWithError("the offscreen desktop or the built-in files are not available");
    return;
  }
  PanelState.PanelTab = 2;
  for (auto _ : state) {
    state.PauseTiming();
    RecalculateForPanelBench();
    state.ResumeTiming();
    DrawReticleDetailsPanel();
  }
}

BENCHMARK(ReticleDetailsPanel)->Name("Panel/ReticleDetails/0")->Unit(benchmark::kMillisecond);

}  // namespace
