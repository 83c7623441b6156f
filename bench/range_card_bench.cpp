// Drawing the Range Card (both sides, wind-drift traces on the left, the velocity column)
// after a recalculation of "177 Airgun.dat" with reticle 0, in a main window of
// 1600 x 1000 on the offscreen desktop. The recalculation itself is not timed.
#include <benchmark/benchmark.h>

#include "app/services.h"
#include "bench/panel_bench.h"
#include "data/options.h"

namespace {

void RangeCardPanel(benchmark::State& state) {
  PanelState.ShowPage = 2;
  PanelState.LHS1 = 2;
  PanelState.RangeCardOption = 5;
  TimePanelDrawing(state, 5, DrawRangeCardPanel);
}

BENCHMARK(RangeCardPanel)->Name("Panel/RangeCard/0")->Unit(benchmark::kMillisecond);

}  // namespace
