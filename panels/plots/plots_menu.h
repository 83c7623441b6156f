// The four popup menus of the Plots and Graphs panel as data: 722 the plot menu, 883
// the range-axis units, 887 the value-axis units and 394 the auxiliary table's menu.
// The drawer turns the entries into the real popups on every redraw; the shell
// performs a chosen item and sets the check marks.
#pragma once

#include <vector>

#include "panels/tables/tables_menu.h"

constexpr int PlotsMenuNumber = 722;
constexpr int PlotRangeUnitMenuNumber = 883;
constexpr int PlotValueUnitMenuNumber = 887;
constexpr int AuxTableMenuNumber = 394;

// Entries share the Tables panel's menu record: item, separator, sub-menu start, end.
using PlotMenuEntry = TablesMenuEntry;

// Items of popup 887 that explain instead of acting; shown disabled.
constexpr int PlotMenuNoteFirst = 9998;
constexpr int PlotMenuNoteSecond = 9999;

std::vector<PlotMenuEntry> PlotsMenuEntries();
std::vector<PlotMenuEntry> PlotRangeUnitMenuEntries();
std::vector<PlotMenuEntry> PlotValueUnitMenuEntries();
// Built for the wind-drift kinds, it first turns a dot option that a non-Mil-dot
// reticle cannot list into MoA, and keeps that.
std::vector<PlotMenuEntry> AuxTableMenuEntries();
