// One full recalculation (what the main window's refresh with recalculation has the
// engine compute) for three setups, by the product code (Recalc) and by the plain
// step-by-step version (RecalcLiteral), side by side: run with
// --benchmark_filter=Recalc to see both. Recalc forgets every kept result before each
// run, so it integrates everything anew. RecalcNewZero times the common case of a
// changed zero range, where the zero-range limit, the envelope and the flight itself
// stay as they were.
#include <benchmark/benchmark.h>

#include "engine/derived_tables.h"
#include "engine/literal/literal_recalc.h"
#include "engine/literal/recalc_setups.h"
#include "engine/recalc.h"
#include "engine/reticle_config.h"
#include "engine/state.h"
#include "engine/static_tables.h"
#include "engine/trajectory.h"

namespace {

void StartFrom(const RecalcSetup& s) {
  static const bool initialised = [] {
    InitStaticTables();
    return true;
  }();
  (void)initialised;
  Setup = DefaultSetup;
  Cond = DefaultConditions;
  Traj = DefaultTrajectoryResults;
  Derived = DefaultDerivedTables;
  ApplyRecalcSetup(s);
}

void Recalc(benchmark::State& state, int which) {
  const RecalcSetup& s = kRecalcSetups[which];
  StartFrom(s);
  for (auto _ : state) {
    ApplyRecalcSetup(s);
    ForgetLaunchResults();  // everything computed anew
    RecalculateAll();
    benchmark::DoNotOptimize(Traj.MaxValidRange);
  }
}

void RecalcNewZero(benchmark::State& state, int which) {
  const RecalcSetup& s = kRecalcSetups[which];
  StartFrom(s);
  RecalculateAll();
  float zero = s.zero;
  for (auto _ : state) {
    ApplyRecalcSetup(s);
    zero = zero == s.zero ? s.zero + 5.0f : s.zero;
    Setup.ZR = zero;
    RecalculateAll();
    benchmark::DoNotOptimize(Traj.MaxValidRange);
  }
}

void RecalcLiteral(benchmark::State& state, int which) {
  const RecalcSetup& s = kRecalcSetups[which];
  StartFrom(s);
  for (auto _ : state) {
    ApplyRecalcSetup(s);
    LiteralRecalculateAll();
    benchmark::DoNotOptimize(Traj.MaxValidRange);
  }
}

}  // namespace

BENCHMARK_CAPTURE(Recalc, pellet, 0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Recalc, rimfire, 1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Recalc, limits, 2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(RecalcLiteral, pellet, 0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(RecalcLiteral, rimfire, 1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(RecalcLiteral, limits, 2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(RecalcNewZero, pellet, 0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(RecalcNewZero, rimfire, 1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(RecalcNewZero, limits, 2)->Unit(benchmark::kMillisecond)->UseRealTime();
