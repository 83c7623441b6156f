// The Reverse Panel Columns window 522: four column slots, the list of column kinds,
// the start range, the range step and the point-blank indication of the range card's
// reverse side. Every change is applied at once and the main window redrawn without
// recalculation; nothing is undone on closing. A start range typed into its field
// counts once the field is left by Return, Tab or the mouse, or Accept closes the
// window; Escape and the close box leave it untaken. The window is modal and waits for
// its events without a time-out.
#include "panels/graphics/range_card/gui/reverse_columns_window.h"

#include <string>

#include "app/event_loop.h"
#include "app/main_window.h"
#include "app/refresh.h"
#include "app/services.h"
#include "app/title.h"
#include "app/tool_window.h"
#include "app/tooltips.h"
#include "data/options.h"
#include "data/preferences.h"
#include "engine/units.h"
#include "panels/graphics/range_card/range_card.h"
#include "panels/tables/custom_columns.h"
#include "platform/qt/gui.h"

namespace {

// The window's client size in pixels, used both for the tool window and for the container that
// fills it.
constexpr int Width = 395;
constexpr int Height = 310;
// The number of column kinds, codes 0 to 29. The list shows one row per code, so a list row index
// is a column code.
constexpr int Columns = 30;

// Used only to build the tool tips of each slot's option and image.
const char* const SlotNames[ReverseColumnSlots] = {"First", "Second", "Third", "Fourth"};
// Seven entries, so selector entries 0 to 6 match what RangeCardStepOfEntry accepts.
const char* const StepTexts[] = {"1", "2", "5", "10", "25", "50", "100"};

// Slot gadget numbers: options run 532 + slot, while labels and images interleave. Slot 1, for
// example, gets label 538 and image 539.
int OptionOf(int slot) { return ReverseColumnsFirstOption + slot; }
int LabelOf(int slot) { return ReverseColumnsFirstLabel + 2 * slot; }
int ImageOf(int slot) { return ReverseColumnsFirstImage + 2 * slot; }

// Image handles of the four slot pictures, filled by BuildRangeCardColumnsDialog before the window
// exists. A handle is 0 where the image could not be made.
int64_t SlotImages[ReverseColumnSlots] = {};

// Prefers the selector's shown text. Without the gadget, it uses the label of the unit entry at
// state, or "" when no entry matches.
std::string SelectorText(int gadget, const UnitEntry* table, int64_t count, int64_t state) {
  if (GadgetExists(gadget)) return GetGadgetText(gadget);
  const UnitEntry* entry = UnitEntryAt(table, count, state);
  return entry != nullptr ? entry->label : "";
}

// The first slot whose option is set, or -1 when none is.
int SelectedSlot() {
  for (int slot = 0; slot < ReverseColumnSlots; ++slot)
    if (GetGadgetState(OptionOf(slot)) != 0) return slot;
  return -1;
}

void SetToolTips() {
  SetToolTip(ReverseColumnsList, "Double-left-click to select");
  SetToolTip(ReverseColumnsDefaultButton, "Click to set default columns");
  SetToolTip(ReverseColumnsClearButton, "Click to remove all columns");
  SetToolTip(ReverseColumnsAccept, "Click to accept/close");
  for (int slot = 0; slot < ReverseColumnSlots; ++slot) {
    const std::string tip = std::string("Click to select ") + SlotNames[slot] + " column";
    SetToolTip(OptionOf(slot), tip);
    SetToolTip(ImageOf(slot), tip);
  }
  SetToolTip(ReverseColumnsStepSelector, "Step range: 1, 5, 10, 25, 50 or 100");
  SetToolTip(ReverseColumnsStart, "Start range: 0 - 100");
  SetToolTip(ReverseColumnsPbr, "Show or Hide PBR indication");
}

// Titles are added in code order, so TakeSelectedRow can use the list's row as the code.
void FillList() {
  ClearGadgetItems(ReverseColumnsList);
  for (int code = 0; code < Columns; ++code) AddGadgetItem(ReverseColumnsList, -1, RangeCardColumnTitle(code));
}

// The window is hidden, not freed, so OpenRangeCardColumnsWindow reuses it on the next opening.
void CloseWindow() { HideToolWindow(ReverseColumnsWindow, ReverseColumnsPlace); }

// The settings written into the window, then the card behind it redrawn.
void Apply() {
  // Rewrites the window from the stored settings, then redraws the main window. The 0 passed to
  // RefreshMainWindow gives the redraw without recalculation.
  RefreshRangeCardColumnsDialog();
  RefreshMainWindow(0);
}

// A row outside 0..29 (-1 with nothing selected) or no selected slot changes nothing.
// AssignRangeCardSlot returns the next slot, and that option is selected, so successive double
// clicks fill slots 0, 1, 2, 3 and then wrap to 0.
void TakeSelectedRow() {
  const int64_t row = GetGadgetState(ReverseColumnsList);
  if (row < 0 || row >= Columns) return;
  const int slot = SelectedSlot();
  if (slot < 0) return;
  SetGadgetState(OptionOf(AssignRangeCardSlot(slot, row)), 1);
  Apply();
}

// An entry the selector does not map gives -1 and leaves the step and start as they were. Apply
// still runs, so the selector is rewritten from the stored step. With a new step of 5, a start of
// 12 becomes 10.
void TakeStep() {
  const int64_t step = RangeCardStepOfEntry(GetGadgetState(ReverseColumnsStepSelector));
  if (step > 0) {
    PanelState.RangeCardStep = step;
    PanelState.RC_START = RangeCardStartOnStep(PanelState.RC_START, step);  // the start the card then uses
  }
  Apply();
}

// The start range typed into its field; a field nobody typed in hands over no text (a
// start beyond 100 from the preferences file would come back as 100).
void TakeTypedStart() {
  // Nothing happens when the field holds no typed text, so a start read from the preferences is
  // never re-parsed here.
  std::string typed;
  if (!TypedGadgetText(ReverseColumnsStart, typed)) return;
  PanelState.RC_START = ParseRangeCardStart(typed, PanelState.RangeCardStep);
  Apply();
}

// Return: the typed start, then the focus on Accept.
void TakeStart() {
  TakeTypedStart();
  ActivateGadget(ReverseColumnsAccept);
}

// The slot title is an image over the label, at the same place. Clicking it selects that slot's
// option.
void SelectSlotOf(int gadget) {
  for (int slot = 0; slot < ReverseColumnSlots; ++slot)
    if (gadget == ImageOf(slot)) SetGadgetState(OptionOf(slot), 1);
}

// One event; true when the window is to close.
bool Perform(const ReverseColumnsEvent& event) {
  switch (ReverseColumnsActionOf(event)) {
    case ReverseColumnsClose:
      if (event.gadget == ReverseColumnsAccept && FocusedFieldWithTypedText(ReverseColumnsWindow) == ReverseColumnsStart)
        TakeTypedStart();
      return true;
    case ReverseColumnsReadStart: TakeStart(); break;
    case ReverseColumnsAssign: TakeSelectedRow(); break;
    case ReverseColumnsSelectSlot: SelectSlotOf(event.gadget); break;
    case ReverseColumnsStep: TakeStep(); break;
    case ReverseColumnsTogglePbr:
      DisplayOptions.ShowLabelPBR2 = DisplayOptions.ShowLabelPBR2 == 1 ? 0 : 1;
      Apply();
      break;
    case ReverseColumnsDefault:
      SetDefaultRangeCardColumns();
      Apply();
      break;
    case ReverseColumnsClear:
      ClearRangeCardColumns();
      Apply();
      break;
    default: break;
  }
  return false;
}

// Events of other windows come back with kind 0, and their focus field stays -1.
ReverseColumnsEvent CurrentEvent(int kind) {
  ReverseColumnsEvent e;
  if (CurrentEventWindow() != ReverseColumnsWindow) return e;
  if (kind == CloseWindowEvent) e.kind = ReverseEventClose;
  if (kind == MenuEvent) e.kind = ReverseEventMenu, e.item = CurrentEventMenuItem();
  if (kind == GadgetEvent) {
    e.kind = ReverseEventGadget;
    e.gadget = CurrentEventGadget();
    e.doubleClick = CurrentEventSubKind() == LeftDoubleClick;
    e.leftClick = CurrentEventSubKind() == LeftClick;
  }
  e.focused = FocusedGadget(ReverseColumnsWindow);
  return e;
}

// Slots are stacked 25 pixels apart from y 15. Each title image covers its label's rectangle, and
// it gets its picture only when both the gadget and its image were made.
void AddSlots() {
  for (int slot = 0; slot < ReverseColumnSlots; ++slot)
    CreateGadget(OptionGadget, OptionOf(slot), 10, 15 + 25 * slot, 15, 15, "");
  for (int slot = 0; slot < ReverseColumnSlots; ++slot) {
    AddLabel(LabelOf(slot), 30, 13 + 25 * slot, 160, 20, "", 0);
    if (CreateGadget(ImageGadget, ImageOf(slot), 30, 13 + 25 * slot, 160, 20) >= 0)
      SetGadgetState(ImageOf(slot), SlotImages[slot]);
  }
}

// The list sits in a bordered container on the right half. Its horizontal scroller is turned off,
// and its row height follows the layout metrics.
void AddFieldsAndButtons() {
  CreateGadget(ContainerGadget, ReverseColumnsListBox, 192, 15, 192, 240, "", GadgetBorder);
  CreateGadget(ListViewGadget, ReverseColumnsList, 0, 0, 192, 240);
  EndGadgetContainer();
  AddLabel(ReverseColumnsStartLabel, 10, 125, 172, 20, "Start Range");
  CreateGadget(StringGadget, ReverseColumnsStart, 53, 146, 80, 25, "");
  AddLabel(ReverseColumnsStepLabel, 10, 186, 172, 20, "Range Step Size");
  CreateGadget(ComboBoxGadget, ReverseColumnsStepSelector, 53, 207, 80, 25);
  for (const char* step : StepTexts) AddGadgetItem(ReverseColumnsStepSelector, -1, step);
  CreateGadget(CheckboxGadget, ReverseColumnsPbr, 53, 242, 100, 20, "Indicate PBR");
  CreateGadget(ButtonGadget, ReverseColumnsDefaultButton, 10, 275, 80, 25, "Default");
  CreateGadget(ButtonGadget, ReverseColumnsClearButton, 160, 275, 80, 25, "Clear");
  CreateGadget(ButtonGadget, ReverseColumnsAccept, 305, 275, 80, 25, "Accept");
  SetGadgetAttribute(ReverseColumnsList, AttributeHorizontalScroller, 0);
  SetGadgetAttribute(ReverseColumnsList, AttributeRowHeight, static_cast<int64_t>(LayoutMetrics.ListRowHeight));
}

}  // namespace

// Does nothing without the window, so Apply only redraws the main window then. The start field
// shows the start taken down to the step, not the raw RC_START.
void RefreshRangeCardColumnsDialog() {
  if (!WindowExists(ReverseColumnsWindow)) return;
  SetGadgetState(ReverseColumnsStepSelector, RangeCardStepEntry(PanelState.RangeCardStep));
  SetGadgetText(ReverseColumnsStart, std::to_string(RangeCardStartOnStep(PanelState.RC_START, PanelState.RangeCardStep)));
  for (int slot = 0; slot < ReverseColumnSlots; ++slot)
    SetGadgetText(LabelOf(slot), RangeCardColumnTitle(CustomColumns.CustomRCIndex[slot]));
  SetGadgetState(ReverseColumnsPbr, DisplayOptions.ShowLabelPBR2 != 0 ? 1 : 0);
}

// The slot images are made before the window and even when the window cannot be made. Return and
// Escape arrive as menu events 1 and 2.
void BuildRangeCardColumnsDialog() {
  for (int slot = 0; slot < ReverseColumnSlots; ++slot) {
    const int image = NewImage(-1, 160, 20, 32, ImageTransparent);
    SlotImages[slot] = image >= 0 ? ImageHandle(image) : 0;
  }
  if (NewToolWindow(ReverseColumnsWindow, ReverseColumnsPlace, Width, Height, "Reverse Panel Columns") < 0) return;
  AddKeyShortcut(ReverseColumnsWindow, KeyReturn, ReverseColumnsReturn);
  AddKeyShortcut(ReverseColumnsWindow, KeyEscape, ReverseColumnsEscape);
  CreateGadget(ContainerGadget, ReverseColumnsContainer, 0, 0, Width, Height);
  AddSlots();
  AddFieldsAndButtons();
  EndGadgetContainer();
}

// The second check catches a build that failed. Column titles are renamed with the sight-height
// unit before the refresh and FillList, so the slot titles and list rows carry that unit.
void OpenRangeCardColumnsWindow() {
  if (!WindowExists(ReverseColumnsWindow)) BuildRangeCardColumnsDialog();
  if (!WindowExists(ReverseColumnsWindow)) return;
  ShowToolWindow(ReverseColumnsWindow);
  ApplyTableColours();
  RenameCustomColumnTitles(SelectorText(SelSH, SightHeightUnits, UnitCount(SightHeightUnits), Units.StateSH));
  RefreshRangeCardColumnsDialog();
  ActivateGadget(ReverseColumnsAccept);
  FillList();
  SetGadgetState(OptionOf(0), 1);
  SetToolTips();
  const std::string unit = SelectorText(SelTR, RangeUnits, UnitCount(RangeUnits), Units.StateTR);
  SetGadgetText(ReverseColumnsStartLabel, "Start Range (" + unit + ")");
  SetGadgetText(ReverseColumnsStepLabel, "Step Size (" + unit + ")");
}

// WaitForEvent(-1) blocks with no time-out. The window is hidden only after an event asks to close
// it.
void RunRangeCardColumnsLoop() {
  if (!WindowExists(ReverseColumnsWindow)) return;
  while (!HandleRangeCardColumnsEvent(WaitForEvent(-1))) {  // blocks until the next event
  }
  CloseWindow();
}

// Leaving the start field with typed text is handled first, and it ends that event's handling
// without closing the window.
bool HandleRangeCardColumnsEvent(int kind) {
  if (FieldLeftWithTypedText(ReverseColumnsWindow, kind) == ReverseColumnsStart) {
    TakeTypedStart();
    return false;
  }
  return Perform(CurrentEvent(kind));
}

// Shows the window, then runs its modal loop until it closes.
void RangeCardColumnsDialog() {
  OpenRangeCardColumnsWindow();
  RunRangeCardColumnsLoop();
}
