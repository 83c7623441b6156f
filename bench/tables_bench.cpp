// Drawing the Tables panel after a recalculation: BuildTableLines for each table kind
// (Panel/Tables/<kind>), the default setup ("177 Airgun.dat"), yards, inches, ft/s.
// The PBR kind (6) includes the point-blank run it makes on every drawing. The goal is
// at most 20 ms for any kind.
#include <benchmark/benchmark.h>

#include <string>

#include "data/options.h"
#include "data/preferences.h"
#include "engine/derived_tables.h"
#include "engine/recalc.h"
#include "engine/state.h"
#include "engine/static_tables.h"
#include "engine/trajectory.h"
#include "engine/units.h"
#include "panels/tables/tables_text.h"

namespace {

void DrawTable(benchmark::State& state, int64_t kind) {
  static const bool initialised = [] {
    InitStaticTables();
    return true;
  }();
  (void)initialised;
  Setup = DefaultSetup;
  Cond = DefaultConditions;
  Units = DefaultUnits;
  PanelState = DefaultPanelState;
  DisplayOptions = DefaultDisplayOptions;
  CustomColumns = DefaultCustomColumns;
  Traj = DefaultTrajectoryResults;
  Derived = DefaultDerivedTables;
  RecalculateAll();
  PanelState.TableType = kind;
  const TablePanelTexts texts = TablePanelTextsFromState();
  TableLines lines;
  for (auto _ : state) {
    UpdateUnitFactors();
    BuildTableLines(texts, lines);
    benchmark::DoNotOptimize(lines.body.data());
  }
  state.counters["lines"] = static_cast<double>(lines.header.size() + lines.body.size());
}

const bool registered = [] {
  for (int64_t kind = 0; kind <= 10; ++kind)
    benchmark::RegisterBenchmark(("Panel/Tables/" + std::to_string(kind)).c_str(), DrawTable, kind)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  return true;
}();

}  // namespace
