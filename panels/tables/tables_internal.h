// The Tables panel's own: the cell helpers and the range-row loop its table kinds
// share. What the range card shares with the Custom table is in custom_columns.h.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>

#include "panels/tables/custom_columns.h"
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

// True when one of the ten Custom table slots holds one of the codes.
bool CustomSlotsUse(std::initializer_list<int64_t> codes);
