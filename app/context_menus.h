// The items of the display panels' context menus: Tables, Summary, Plots and Graphs
// with its auxiliary table and unit popups, the reticle and scope panels and the
// Simple Statistics panel. The panels' drawers build the menus; the shell performs
// the items here. One item number has one effect in every menu that offers it.
#pragma once

#include <cstdint>
#include <string>

// True when the item was a context-menu item (including the explanation lines of the
// unit popups, which do nothing).
bool HandleContextMenuItem(int item);

// The readings of the statistics editor saved at quit: analysed as "Analyse" does and
// written to the data file last opened or saved, or, with none, where the statistics
// Save requester says (its own question before a file is replaced included, the only
// one). False when nothing was written: the requester cancelled or a failed write.
bool SaveStatsReadings();

// The default CSV file name of the auxiliary table for a plot kind (and the time
// option of the time plot). The Tables panel's are TableCsvDefaultName's.
std::string AuxTableCsvName(int64_t plotType, int64_t timeOption);
