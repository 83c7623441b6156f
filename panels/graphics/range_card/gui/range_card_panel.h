// The Range Card panel's drawer. DrawRangeCardPanel (app/services.h) sizes the shown
// copy, rebuilds popups 817 and 818, draws the card on the hidden canvas 93 and shows it
// scaled on canvas 94. PrintRangeCard prints canvas 93 at the set width.
#pragma once

#include <cstdint>

#include "panels/graphics/range_card/range_card.h"

// How many times the card was drawn on canvas 93 since start-up: a change made in the
// column dialog shows as one more.
extern int64_t RangeCardDrawCount;

// The texts of the input panel's fields and selectors and of the Environment window,
// read from the gadgets where they exist, else made from the records.
RangeCardTexts ReadRangeCardTexts();

// The whole card on the current output, the sides PanelState.ShowPage chooses (0 front,
// 1 reverse, 2 both): sideWidth 450 (one side) or 452 (both), reverseLeft the reverse
// side's left edge (0 with one side, 454 with both).
void DrawRangeCardPicture(int sideWidth, int reverseLeft, int height, const RangeCardTexts& texts);

// The strips under the intercept columns painted in the background colour found at the
// card's other edge, row by row (one probe and one line per row).
void ClearInterceptStrips(int sideWidth, int height);
