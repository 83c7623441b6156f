// Drawing the Reticle Details panel (hidden full-size picture, popup and scaled copy)
// after a recalculation of "177 Airgun.dat" with reticle 0, in a main window of
// 1600 x 1000 on the offscreen desktop. The recalculation itself is not timed.
#include <benchmark/benchmark.h>

#include "app/services.h"
#include "bench/panel_bench.h"

namespace {

void ReticleDetailsPanel(benchmark::State& state) { TimePanelDrawing(state, 2, DrawReticleDetailsPanel); }

BENCHMARK(ReticleDetailsPanel)->Name("Panel/ReticleDetails/0")->Unit(benchmark::kMillisecond);

}  // namespace
