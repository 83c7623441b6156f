// Drawing the Range Card (both sides, wind-drift traces on the left, the velocity column)
// after a recalculation of "177 Airgun.dat" with reticle 0, in a main window of
// 1600 x 1000 on the offscreen desktop. The recalculation itself is not timed.
#include <benchmark/benchmark.h>

#include "app/layout.h"
#include "app/services.h"
#include "bench/panel_bench.h"
#include "data/options.h"
#include "engine/trajectory.h"
#include "engine/units.h"

namespace {

void RangeCardPanel(benchmark::State& state) {
  if (!StartPanelBench(5)) {
    state.SkipWithError("the offscreen desktop or the built-in files are not available");
    return;
  }
  PanelState.ShowPage = 2;
  PanelState.LHS1 = 2;
  PanelState.RangeCardOption = 5;
  LayoutPanels();
  for (auto _ : state) {
    state.PauseTiming();
    SolveTrajectory(0.0f);
    UpdateUnitFactors();
    state.ResumeTiming();
    DrawRangeCardPanel();
  }
}

BENCHMARK(RangeCardPanel)->Name("Panel/RangeCard/0")->Unit(benchmark::kMillisecond);

}  // namespace
