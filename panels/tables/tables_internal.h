// Shared by the table kinds: the cell helpers and the range-row loop.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>

#include "panels/tables/tables_text.h"

// A selection outside its table of count entries reads as the table's first entry.
int64_t PickEntry(int64_t selection, int64_t count);

// Yards in one unit of the range selector (Foot, Yard, Metre): a display range r lies
// at float(r * YardsPerRangeUnit()) yards, where the range rows read their values.
float YardsPerRangeUnit();

// A number right-aligned in a cell of `width` characters with `decimals` decimals.
std::string NumberCell(double value, int decimals, int width);
// A fixed text right-aligned in a cell of `width` characters.
std::string TextCell(const std::string& text, int width);

// Row cells of one range: r the display range, x the same range in yards.
using RowCells = std::function<std::string(float r, float x)>;

// The range rows from 0 to the table end in steps of TableStep display units, each
// line the range cell then the kind's cells, trailing spaces removed, with a blank
// line after every GapEvery rows while Gaps is on. rangeWidth 5 puts one space after
// the range (the standard kinds); 6 puts none (the Custom table).
void AddRangeRows(const TableSetup& setup, int rangeWidth, const RowCells& cells, TableLines& lines);

// The short name of the projectile's drag law ("G1", "GA2", "KCd" ...).
std::string DragLawShortName();
// The reference Cd of the projectile's law at a velocity (ft/s), with its law factor.
double ReferenceCdAt(double velocity, double speedOfSound);

void BuildPoITable(const TableSetup& setup, TableLines& lines);
void BuildWindDriftTable(const TableSetup& setup, const TablePanelTexts& texts, TableLines& lines);
void BuildBallisticsPractical(const TableSetup& setup, TableLines& lines);
void BuildBallisticsEsoteric(const TableSetup& setup, TableLines& lines);
void BuildCustomTable(const TableSetup& setup, TableLines& lines);
void BuildRangeEnvelopeTable(TableLines& lines);
void BuildPbrTable(const TableSetup& setup, TableLines& lines);
void BuildCantTable(const TableSetup& setup, TableLines& lines);
void BuildInclinedTable(const TableSetup& setup, const TablePanelTexts& texts, TableLines& lines);
void BuildReferenceCdTable(const TablePanelTexts& texts, TableLines& lines);
void BuildStringingTable(const TableSetup& setup, TableLines& lines);

// The blank-line rule: after every GapEvery-th row (count counts the rows so far,
// this one included) a blank line, while Gaps is on.
void AddGapAfterRow(int64_t count, TableLines& lines);

// A Custom table column's value at display range r, x the same range in yards, in the
// units of s; 0 for a code without one. The range card's reverse columns show the same
// values under the same codes.
double CustomColumnValue(int64_t code, const TableSetup& s, float r, float x);
// The text a Custom table column shows in place of its value, "" when it shows the value:
// "N/A" for reticle dots (codes 4 and 9) on a reticle that is not mil-dot, "---" for the
// point-of-impact angles and clicks (2 to 5) and "------" for the constant-Cd BC (25) in
// the row at range 0.
std::string CustomColumnText(int64_t code, float r);
// The decimals of a Custom table column in the units of s, s.extra added (the drag
// coefficients keep 4 whatever it says).
int CustomDecimals(int64_t code, const TableSetup& s);

// True when one of the ten Custom table slots holds one of the codes.
bool CustomSlotsUse(std::initializer_list<int64_t> codes);
