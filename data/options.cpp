#include "data/options.h"

const PanelStateRecord DefaultPanelState{};
PanelStateRecord PanelState{};
const DisplayOptionsRecord DefaultDisplayOptions{};
DisplayOptionsRecord DisplayOptions{};
const CustomColumnsRecord DefaultCustomColumns{};
CustomColumnsRecord CustomColumns{};
const StatisticsOptionsRecord DefaultStatsOptions{};
StatisticsOptionsRecord StatsOptions{};
