// The Custom Table Columns window 487: ten column slots as option buttons with the
// title of the column kind each holds, and the list of column kinds. A double click
// in the list puts its kind into the selected slot and selects the next; Default and
// Clear reset every slot; Accept, Escape and the close box end it. Each change is
// shown in the Tables panel at once; nothing is undone on closing.
//
// BuildCustomTableColumnsDialog and CustomTableColumnsDialog are the shell's services
// (app/services.h).
#pragma once

#include <cstdint>

constexpr int CustomColumnsWindow = 487;
constexpr int CustomColumnsContainer = 389;
constexpr int CustomColumnsFirstOption = 492;  // 492 + k: slot k + 1
constexpr int CustomColumnsFirstLabel = 502;   // 502 + 2k: title of slot k + 1
constexpr int CustomColumnsFirstImage = 503;   // 503 + 2k: catches clicks on the title
constexpr int CustomColumnsListBox = 384;
constexpr int CustomColumnsList = 488;
constexpr int CustomColumnsAccept = 489;
constexpr int CustomColumnsClear = 490;
constexpr int CustomColumnsDefault = 491;
constexpr int CustomColumnsEscape = 2;  // the menu item Escape raises in the window
constexpr int CustomColumnsPlace = 1;   // the window's slot in WindowPlaces

// CustomTableColumnsDialog in two steps: shows the window with the slot titles, the
// list and the first slot selected; then runs its loop until it closes and hides it.
void OpenCustomTableColumnsWindow();
void RunCustomTableColumnsLoop();

// Stores code in the slot whose option button is set and sets the next slot's button
// (after the tenth the first); rewrites the titles whether or not a button was set.
void AssignCustomColumn(int64_t code);
// Sets the title of each slot's label from the code it holds.
void ShowCustomColumnLabels();
