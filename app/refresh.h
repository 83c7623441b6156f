// RefreshMainWindow: the one procedure that brings the main window up to date after
// anything changed. It recalculates when asked (or when the calibre or the drag law
// changed), derives the values at the target range, rewrites every field, caption and
// tool tip of the input panel in the selected units, updates the title and draws the
// current panel.
#pragma once

#include <cstdint>
#include <string>

// Point of impact at the target range TR against the line of sight, in; stored by
// every refresh, read by the commands that change the target range or the scope.
extern float TargetPoI;
// The calibre seen by the previous refresh, in; 0 at program start, so that the first
// refresh always recalculates.
extern float LastCAL;
// The drag law seen by the previous refresh; -1 at program start. A refresh that finds
// another law recalculates, whichever path changed it, so that no view shows the
// trajectory of a law the selector no longer names.
extern int64_t LastCURVE;
// Copies the BC Calculator and the Environment window restore from.
extern float BcPrevValue;
extern float EnvPrevTMP;
extern float EnvPrevPRES;
extern float EnvPrevHUMID;

// How many refreshes have recalculated since start-up (the first refresh is one).
extern int64_t RecalculationCount;

// recalc 0: redraw on the existing solution; any other value: recalculate first (the
// trajectory, the point-blank table, the range envelope, the stringing and the
// zero-range limit, RecalculateAll).
void RefreshMainWindow(int recalc);

// The end of an event-loop pass in which a value changed that needs a new trajectory:
// what RefreshMainWindow(1) and then LayoutPanels do, with the zero range kept within
// the limit of the load, and the panel drawn once. The limit comes with the
// recalculation: a zero range beyond it is pulled back and the trajectory solved again.
void RefreshAfterPass();

// While the program runs the unit selectors hold the selections: this copies every
// existing selector's entry into the records (Units, the setup's click and scope-tape
// selections, the target picture), which the engine, the preferences and the setup
// file read. A selector that does not exist or has no entry leaves its record value.
void CopySelectorsToRecords();

// After a setup was loaded: its own selections (click unit, scope type, drag law, the
// scope-tape units, step and switches) go into their selectors and check boxes.
void ShowSetupSelections();

// The text a field shows for an internal value in entry `entry` of its unit table;
// false when the entry lies outside the table (the field then keeps its text).
// The velocity table's "Mach" divides by the speed of sound at the current temperature.
bool FormatInUnit(const struct UnitEntry* table, int64_t count, int64_t entry, double value, std::string& text);

// Decimals of the muzzle-energy field: 0 above 500 ft.lbf, 1 above 50, else 2.
int EnergyDecimals(float footPounds);
