// The Tables panel on screen: the drawer, the CSV export and the print of the two
// list gadgets, over the desktop layer. The shell lays the panel out (container 83,
// header list 84 above body list 82, font 12) and calls DrawTablesPanel on every
// refresh while the Tables panel is shown.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "panels/tables/table_output.h"
#include "panels/tables/tables_menu.h"

constexpr int GadgetTablesHeader = 84;
constexpr int GadgetTablesBody = 82;
constexpr int GadgetAuxHeader = 392;
constexpr int GadgetAuxBody = 393;
// Input-panel gadgets whose texts the Wind Drift title repeats.
constexpr int GadgetWindSpeed = 13;
constexpr int GadgetWindUnit = 226;
constexpr int GadgetWindAngle = 14;
// The magnification fields the Inclined title repeats, and the Environment window's
// temperature unit selector, in whose unit the Reference Cd title states the air.
constexpr int GadgetCalMag = 7;
constexpr int GadgetSetMag = 8;
constexpr int GadgetTemperatureUnit = 290;

// Updates the unit factors, rebuilds popup menu 673 with its check marks, and fills
// lists 84 and 82 with the table that PanelState.TableType names.
void DrawTablesPanel();

// Adds menu entries (items, separators, sub-menus) to the current popup menu.
void AddMenuEntries(const std::vector<TablesMenuEntry>& entries);

// Rebuilds popup menu 673 from the current state, check marks included.
void BuildTablesMenu();

// which 0: the Tables panel (lists 84, 82); any other value the auxiliary table
// (lists 392, 393). Writes the lists as CSV to path, then says "Saved as:" with the
// path. A file that cannot be created ends it silently; a write that fails leaves
// any old file as it was and says so instead of claiming success.
void SaveTableCsv(const std::string& path, int which);

// Prints the lists (which as for SaveTableCsv) through the print dialog as the job
// " Print Job", in Courier New scaled so that every body line fits the page width.
void PrintTable(int which);

// Builds popup `menu` from its entries, check marks included. A menu the layer
// refuses is left out; nothing else depends on it.
void BuildPopupFromEntries(int menu, const std::vector<TablesMenuEntry>& entries);

// Lays out lines for the printable page size in inches (width, height).
using PrintPlanner = std::function<TablePrintPlan(double pageWidth, double pageHeight)>;

// Prints through the print dialog as the job " Print Job": fonts 1 and 2 (Courier New
// 10, regular and bold) drawn at the plan's text size, black. A refused dialog or a
// job that does not begin prints nothing.
void PrintPlannedLines(const PrintPlanner& planner);
