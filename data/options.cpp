/*
 * Defines the live option records, each beside its const first-run default twin, and the rule that
 * puts the range card's start on its step.
 */
#include "data/options.h"

#include <algorithm>

#include "engine/number_fields.h"

const PanelStateRecord DefaultPanelState{};
PanelStateRecord PanelState{};
const DisplayOptionsRecord DefaultDisplayOptions{};
DisplayOptionsRecord DisplayOptions{};
const CustomColumnsRecord DefaultCustomColumns{};
CustomColumnsRecord CustomColumns{};
const StatisticsOptionsRecord DefaultStatsOptions{};
StatisticsOptionsRecord StatsOptions{};

int64_t RangeCardStartOnStep(int64_t start, int64_t step) {
  const auto low = static_cast<int64_t>(RangeCardStartField.low);
  const auto high = static_cast<int64_t>(RangeCardStartField.high);
  const int64_t within = std::clamp(start, low, high);
  // Clamping first keeps the result within the field; a step of zero or below becomes 1, so the
  // modulo never divides by zero.
  return within - within % std::max<int64_t>(1, step);
}
