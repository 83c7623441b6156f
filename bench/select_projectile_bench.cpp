// The Select Projectile window's list filled with 400 records, as at every opening,
// Return and drag-law change (offscreen; the list is a real list gadget). The goal is
// at most 10 ms.
#ifdef TOLV_BENCH_TOOLS
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "data/projectile_db.h"
#include "engine/drag.h"
#include "app/services.h"
#include "platform/qt/gui.h"
#include "tools/projectile_select/gui/select_projectile_window.h"

namespace {

bool StartWindow() {
  static const bool started = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    if (!InitPlatform()) return false;
    Drag = DefaultDragData;
    FillDragTable();
    BuildSelectProjectileDialog();
    return WindowExists(SelectProjectileWindow);
  }();
  return started;
}

void FillList(benchmark::State& state) {
  if (!StartWindow()) {
    state.SkipWithError("the Select Projectile window could not be built");
    return;
  }
  ProjectileDb = DefaultProjectileDb;
  for (int i = 0; i < 400; ++i) {
    char name[40];
    std::snprintf(name, sizeof name, "Benchmark Pellet %03d", i);
    const float calibres[] = {0.177f, 0.2f, 0.22f, 0.25f, 0.3f};
    const float calibre = calibres[i % 5];
    AddProjectileRecord(CalibreGroup(calibre), name, calibre, 8.0f + static_cast<float>(i % 20), 0.02f, LawGA2);
  }
  SortProjectileDb();
  for (auto _ : state) benchmark::DoNotOptimize(FillProjectileList(0));
}

}  // namespace

BENCHMARK(FillList)->Name("Panel/SelectProjectile/FillList")->Unit(benchmark::kMillisecond);
#endif
