// The Custom table's columns, free of the GUI, shared by the Tables panel, its Custom
// Table Columns window and the range card's reverse side, which shows the same columns
// under the same codes: the choice of the ten columns (which column kinds the chooser
// lists, the title a slot shows, the default and empty slot sets) and each column's
// value, text and decimals at a range.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "panels/tables/tables_text.h"

constexpr int CustomColumnSlots = 10;
constexpr int64_t LastCustomColumnCode = 29;

// The column codes the chooser lists, one per row in row order: 0..29, without the
// reticle-dot columns 4 and 9 unless the reticle is a mil-dot one (ReticleType 0).
std::vector<int64_t> CustomColumnListCodes();

// The title of a code (ColumnNames); "-- blank --" for a code outside 0..29, which
// only a hand-edited preferences file holds.
std::string CustomColumnTitle(int64_t code);

// Titles 1, 4 and 9 with the current units: "PoI (" + length unit + ")", and the
// point of impact and drift in reticle dots ("m.dot" at the calibration
// magnification, else "dot").
void RenameCustomColumnTitles(const std::string& lengthUnit);

// Slots 1..10: PoI and drift in the length unit and in dots (mil-dot reticle) or MoA
// (other reticles), velocity, energy, elapsed time, three blanks.
void SetDefaultCustomColumns();
// Every slot blank.
void ClearCustomColumns();

// A Custom table column's value at display range r, x the same range in yards, in the
// units of s; 0 for a code without one.
double CustomColumnValue(int64_t code, const TableSetup& s, float r, float x);
// The text a Custom table column shows in place of its value, "" when it shows the value:
// "N/A" for reticle dots (codes 4 and 9) on a reticle that is not mil-dot, "---" for the
// point-of-impact angles and clicks (2 to 5) and "------" for the constant-Cd BC (25) in
// the row at range 0.
std::string CustomColumnText(int64_t code, float r);
// The decimals of a Custom table column in the units of s, s.extra added (the drag
// coefficients keep 4 whatever it says).
int CustomDecimals(int64_t code, const TableSetup& s);

// The short name of the projectile's drag law ("G1", "GA2", "KCd" ...) that the drag
// coefficient columns name.
std::string DragLawShortName();
