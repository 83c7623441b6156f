// The Reverse Panel Columns window 522 (BuildRangeCardColumnsDialog and
// RangeCardColumnsDialog are the shell's services, app/services.h). Gadget numbers and
// the rules of each event: panels/graphics/range_card/range_card.h.
#pragma once

// Writes the step selector, the start field, the four slot titles and the check box
// from the settings.
void RefreshRangeCardColumnsDialog();
// RangeCardColumnsDialog in two steps: shows the window with its titles, list and the
// first slot selected; then runs its loop until it closes and hides it.
void OpenRangeCardColumnsWindow();
void RunRangeCardColumnsLoop();
// One event of the window's loop (the kind WaitForEvent gave); true when it closes the
// window. Events of other windows are passed over.
bool HandleRangeCardColumnsEvent(int kind);
