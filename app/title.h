// The window title of the main window and the small display routines the
// panels share: the dot unit name, Celsius to Fahrenheit and the list colours.
#pragma once

#include <string>

// Display names indexed by PanelTab (12 entries, the last empty), TableType
// (13: entry 11 "?", 12 empty) and PlotType (35: entry 32 "?", 31, 33 and 34
// empty). Filled by FillNameTables at start-up; entry 4 of PanelNames follows
// the Vertical Drift panel's slope plot.
constexpr int PanelNameCount = 12;
constexpr int TableKindNameCount = 13;
constexpr int PlotNameCount = 35;
extern std::string PanelNames[PanelNameCount];
extern std::string TableKindNames[TableKindNameCount];
extern std::string PlotNames[PlotNameCount];

// Fills the three name tables with their texts.
void FillNameTables();

// The title of window 53 as UpdateWindowTitle composes it from the setup file
// name, the projectile, the reticle label, the panel (with the table or plot
// kind) and " *" when the setup has unsaved changes.
std::string ComposeWindowTitle(bool setupChanged);

// Writes the main window's title and its edited mark.
void UpdateWindowTitle();

// "m.dot" when MAG equals CMAG exactly, else "dot".
std::string DotUnitName();

// T * 1.8 + 32, in double precision, stored in single precision.
float CelsiusToFahrenheit(float celsius);

// Black on white for every text list of the program while WhiteTable is set,
// the platform's own colours otherwise.
void ApplyTableColours();
