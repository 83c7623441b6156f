// A refresh of the Simple Statistics panel with 200 readings (Panel/Statistics/200):
// the whole-list and stretch computations, the full-size picture with its texts, the
// copy and its scaled display, on the headless desktop layer. The goal is at most 30 ms.
#ifdef TOLV_BENCH_TOOLS
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "data/options.h"
#include "platform/qt/gui.h"
#include "tools/statistics/gui/statistics_panel.h"
#include "tools/statistics/statistics.h"

namespace {

constexpr int Picture = 9001;
constexpr int Copy = 9002;
constexpr int Shown = 9003;

void RefreshStatistics(benchmark::State& state) {
  static const bool started = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    return InitPlatform();
  }();
  if (!started) {
    state.SkipWithError("the desktop layer did not start");
    return;
  }
  StatsOptions = DefaultStatsOptions;
  DisplayOptions = DefaultDisplayOptions;
  Stats = DefaultStatisticsData;
  std::vector<float> readings;
  for (int i = 0; i < 200; ++i) readings.push_back(812.0f + static_cast<float>((i * 37) % 23) * 0.5f - 5.0f);
  SetStatsSamples(readings.data(), static_cast<int64_t>(readings.size()));
  Stats.StatsDecimals = 1;
  StatsOptions.STATS_FIRST = 20;
  StatsOptions.STATS_LAST = 180;
  NewImage(Picture, 720, 772);
  NewImage(Shown, 650, 697);
  for (auto _ : state) {
    const StatsDrawInput in = PrepareStatsDraw();
    if (!BeginImageDrawing(Picture)) break;
    DrawStatsPicture(in);
    EndDrawing();
    ImageFromHandle(Copy, ImageHandle(Picture));
    if (!BeginImageDrawing(Shown)) break;
    DrawImageAt(ImageHandle(Copy), 0, 0, 650, 697);
    EndDrawing();
  }
}

BENCHMARK(RefreshStatistics)->Name("Panel/Statistics/200")->Unit(benchmark::kMillisecond);

}  // namespace
#endif
