/*
 * Builds and runs the modal window that assigns a column code to each of the ten Custom table
 * slots. BuildCustomTableColumnsDialog creates the gadgets, and OpenCustomTableColumnsWindow calls
 * it first if the window is missing. The open step then retitles the slots, fills the list and
 * selects the first slot. RunCustomTableColumnsLoop waits on events until Accept, Escape or the
 * close box, then hides the window. ListCodes maps list rows back to codes, and every assignment,
 * Default or Clear writes CustomColumns and refreshes the main window at once, so closing has
 * nothing left to apply.
 */
#include "panels/tables/gui/custom_columns_window.h"

#include <string>
#include <vector>

#include "app/main_window.h"
#include "app/refresh.h"
#include "app/services.h"
#include "app/title.h"
#include "app/tool_window.h"
#include "app/tooltips.h"
#include "data/options.h"
#include "data/preferences.h"
#include "engine/state.h"
#include "engine/units.h"
#include "panels/tables/custom_columns.h"
#include "platform/qt/gui.h"

namespace {

constexpr int kWidth = 395;
constexpr int kHeight = 310;
constexpr int kSelectProjectileList = 161;  // gets the same row height when it exists
constexpr int kLengthUnitSelector = 220;

const char* const kSlotNames[CustomColumnSlots] = {"First", "Second",  "Third", "Fourth", "Fifth",
                                                   "Sixth", "Seventh", "Eigth", "Ninth",  "Tenth"};

// Options are consecutive, while labels and images interleave from 502 and 503, so no two ids
// collide: slot 3 (index 3) uses option 495, label 508 and image 509.
int OptionOf(int slot) { return CustomColumnsFirstOption + slot; }
int LabelOf(int slot) { return CustomColumnsFirstLabel + 2 * slot; }
int ImageOf(int slot) { return CustomColumnsFirstImage + 2 * slot; }

// The clear pictures over the titles, one per slot, made once.
int64_t SlotImages[CustomColumnSlots] = {};

// The column code of each list row, kept as the list is filled, so that a double
// click stores the code of the title clicked whichever rows are left out.
std::vector<int64_t> ListCodes;

void SetWindowToolTips() {
  SetToolTip(CustomColumnsList, "Double-left-click to select");
  SetToolTip(CustomColumnsDefault, "Click to set default columns");
  SetToolTip(CustomColumnsClear, "Click to remove all columns");
  SetToolTip(CustomColumnsAccept, "Click to close");
  for (int slot = 0; slot < CustomColumnSlots; ++slot) {
    const std::string tip = std::string("Click to select ") + kSlotNames[slot] + " column";
    SetToolTip(OptionOf(slot), tip);
    SetToolTip(ImageOf(slot), tip);
  }
}

void FillColumnList() {
  ClearGadgetItems(CustomColumnsList);
  // The codes are refilled together with the rows so row n always maps to ListCodes[n]; with the
  // dot columns left out, row 4 holds code 5.
  ListCodes = CustomColumnListCodes();
  for (int64_t code : ListCodes) AddGadgetItem(CustomColumnsList, -1, CustomColumnTitle(code));
}

std::string LengthUnitText() {
  if (GadgetExists(kLengthUnitSelector)) return GetGadgetText(kLengthUnitSelector);
  // A StateSH outside 0..2 falls back to unit 0 rather than reading past SightHeightUnits.
  const int64_t unit = Units.StateSH >= 0 && Units.StateSH < 3 ? Units.StateSH : 0;
  return SightHeightUnits[unit].label;
}

}  // namespace

void OpenCustomTableColumnsWindow() {
  // A second WindowExists check follows because building can fail when NewToolWindow returns below
  // 0; the window is then never shown or looped.
  if (!WindowExists(CustomColumnsWindow)) BuildCustomTableColumnsDialog();
  if (!WindowExists(CustomColumnsWindow)) return;
  ShowToolWindow(CustomColumnsWindow);
  ApplyTableColours();
  // Titles 1, 4 and 9 are renamed before ShowCustomColumnLabels so the labels carry the current
  // units.
  RenameCustomColumnTitles(LengthUnitText());
  ShowCustomColumnLabels();
  ActivateGadget(CustomColumnsAccept);
  FillColumnList();
  // Setting the first option means the first double click lands in slot 1 and AssignCustomColumn
  // then moves on from there.
  SetGadgetState(OptionOf(0), 1);
  SetWindowToolTips();
}

namespace {

void CloseWindow() { HideToolWindow(CustomColumnsWindow, CustomColumnsPlace); }

// After Default or Clear: the titles and the table behind the window.
void ShowNewSlots() {
  ShowCustomColumnLabels();
  RefreshMainWindow(0);
}

// A double click stores the selected row's code; with no row selected, nothing.
void TakeSelectedRow() {
  const int64_t row = GetGadgetState(CustomColumnsList);
  // Besides no selection, this also rejects a row index beyond ListCodes, which would otherwise
  // index past the vector.
  if (row < 0 || row >= static_cast<int64_t>(ListCodes.size())) return;
  AssignCustomColumn(ListCodes[static_cast<size_t>(row)]);
  RefreshMainWindow(0);
}

// One gadget event; true when the window is to close.
bool HandleGadget(int gadget, int sub) {
  if (gadget == CustomColumnsAccept) return true;
  if (gadget == CustomColumnsList && sub == LeftDoubleClick) TakeSelectedRow();
  if (gadget == CustomColumnsDefault) {
    SetDefaultCustomColumns();
    ShowNewSlots();
  }
  if (gadget == CustomColumnsClear) {
    ClearCustomColumns();
    ShowNewSlots();
  }
  for (int slot = 0; slot < CustomColumnSlots; ++slot)
    if (gadget == ImageOf(slot) && sub == LeftClick) SetGadgetState(OptionOf(slot), 1);
  return false;
}

// One event of the modal loop; events of other windows are passed over.
bool HandleEvent(int kind) {
  if (CurrentEventWindow() != CustomColumnsWindow) return false;
  if (kind == CloseWindowEvent) return true;
  // Escape reaches the loop as menu item CustomColumnsEscape through the key shortcut; any other
  // menu item keeps the window open.
  if (kind == MenuEvent) return CurrentEventMenuItem() == CustomColumnsEscape;
  if (kind == GadgetEvent) return HandleGadget(CurrentEventGadget(), CurrentEventSubKind());
  return false;
}

void AddSlotGadgets() {
  for (int slot = 0; slot < CustomColumnSlots; ++slot)
    CreateGadget(OptionGadget, OptionOf(slot), 10, 15 + 25 * slot, 15, 15, "");
  for (int slot = 0; slot < CustomColumnSlots; ++slot)
    AddLabel(LabelOf(slot), 30, 13 + 25 * slot, 160, 20, CustomColumnTitle(CustomColumns.CustomIndex[slot]), 0);
  for (int slot = 0; slot < CustomColumnSlots; ++slot) {
    if (CreateGadget(ImageGadget, ImageOf(slot), 30, 13 + 25 * slot, 160, 20) >= 0)
      SetGadgetState(ImageOf(slot), SlotImages[slot]);
  }
}

void AddListAndButtons() {
  CreateGadget(ContainerGadget, CustomColumnsListBox, 192, 15, 192, 240, "", GadgetBorder);
  CreateGadget(ListViewGadget, CustomColumnsList, 0, 0, 192, 240);
  EndGadgetContainer();
  const int buttonWidth = static_cast<int>(LayoutMetrics.LabelWidth);
  const int buttonHeight = static_cast<int>(LayoutMetrics.ButtonHeight);
  // The buttons sit 10 units above the window's bottom edge whatever height the layout metrics
  // give them.
  const int buttonY = kHeight - buttonHeight - 10;
  CreateGadget(ButtonGadget, CustomColumnsDefault, 10, buttonY, buttonWidth, buttonHeight, "Default");
  CreateGadget(ButtonGadget, CustomColumnsClear, 160, buttonY, buttonWidth, buttonHeight, "Clear");
  CreateGadget(ButtonGadget, CustomColumnsAccept, kWidth - buttonWidth - 10, buttonY, buttonWidth, buttonHeight,
               "Accept");
  SetGadgetAttribute(CustomColumnsList, AttributeHorizontalScroller, 0);
  SendNativeMessage(GadgetHandle(CustomColumnsList), "sizeToFit");
  // The row height is set after sizeToFit so that this value, 21, is the one that stays.
  SetGadgetAttribute(CustomColumnsList, AttributeRowHeight, 21);
}

}  // namespace

void BuildCustomTableColumnsDialog() {
  for (int slot = 0; slot < CustomColumnSlots; ++slot) {
    const int image = NewImage(-1, 160, 20, 32, ImageTransparent);
    // A failed NewImage leaves the slot's handle 0, and that 0 is what AddSlotGadgets later sets
    // as the picture.
    SlotImages[slot] = image >= 0 ? ImageHandle(image) : 0;
  }
  if (NewToolWindow(CustomColumnsWindow, CustomColumnsPlace, kWidth, kHeight, "Custom Table Columns") < 0) return;
  AddKeyShortcut(CustomColumnsWindow, KeyEscape, CustomColumnsEscape);
  CreateGadget(ContainerGadget, CustomColumnsContainer, 0, 0, kWidth, kHeight);
  AddSlotGadgets();
  AddListAndButtons();
  EndGadgetContainer();
  // The shared row height is stored and applied to the projectile list when it exists, so both
  // lists show rows of 21.
  LayoutMetrics.ListRowHeight = 21;
  if (GadgetExists(kSelectProjectileList)) SetGadgetAttribute(kSelectProjectileList, AttributeRowHeight, 21);
}

void RunCustomTableColumnsLoop() {
  if (!WindowExists(CustomColumnsWindow)) return;
  // WaitForEvent(-1) has no timeout, so the loop only ends when HandleEvent reports a close.
  while (!HandleEvent(WaitForEvent(-1))) {  // blocks until the next event
  }
  CloseWindow();
}

void CustomTableColumnsDialog() {
  OpenCustomTableColumnsWindow();
  RunCustomTableColumnsLoop();
}

void AssignCustomColumn(int64_t code) {
  for (int slot = 0; slot < CustomColumnSlots; ++slot) {
    // Only the first slot whose option is set takes the code; the break stops after it, and the
    // next slot wraps from the tenth back to the first (slot index 9 selects index 0).
    if (GetGadgetState(OptionOf(slot)) == 0) continue;
    CustomColumns.CustomIndex[slot] = code;
    SetGadgetState(OptionOf((slot + 1) % CustomColumnSlots), 1);
    break;
  }
  // Relabelling runs even when no option was set and nothing changed.
  ShowCustomColumnLabels();
}

void ShowCustomColumnLabels() {
  for (int slot = 0; slot < CustomColumnSlots; ++slot)
    SetGadgetText(LabelOf(slot), CustomColumnTitle(CustomColumns.CustomIndex[slot]));
}
