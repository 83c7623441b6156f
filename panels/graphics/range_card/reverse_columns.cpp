// The Reverse Panel Columns dialog's rules: the step selector's entries, the start
// field, the four column slots and what each event of window 522 does.
#include <cmath>

#include "data/options.h"
#include "engine/number_fields.h"
#include "panels/graphics/range_card/range_card.h"
#include "panels/tables/custom_columns.h"
#include "platform/base/text.h"

namespace {

constexpr int64_t StepCount = sizeof RangeCardSteps / sizeof RangeCardSteps[0];
constexpr int64_t DefaultColumns[ReverseColumnSlots] = {1, 2, 3, 5};

}  // namespace

// An entry outside 0..StepCount-1 gives -1 rather than reading past RangeCardSteps.
int64_t RangeCardStepOfEntry(int64_t entry) { return entry >= 0 && entry < StepCount ? RangeCardSteps[entry] : -1; }

// Returns the first entry holding step. A step not found in RangeCardSteps falls back to entry 0,
// so the selector still shows an entry.
int64_t RangeCardStepEntry(int64_t step) {
  for (int64_t e = 0; e < StepCount; ++e)
    if (RangeCardSteps[e] == step) return e;
  return 0;
}

int64_t ParseRangeCardStart(const std::string& text, int64_t step) {
  // the whole number the field shows of what was typed: 12.7 is 13
  double value = 0.0;
  TypedAsShown(RangeCardStartField, 0, text, value);  // text that is no number: 0
  value = std::fabs(value);
  const double high = RangeCardStartField.high;
  return RangeCardStartOnStep(static_cast<int64_t>(value < high ? value : high), step);
}

// Stores code in the slot and returns the next slot, wrapping after the last one. With four slots,
// slot 3 returns 0. An out-of-range slot changes nothing and returns 0.
int AssignRangeCardSlot(int slot, int64_t code) {
  if (slot < 0 || slot >= ReverseColumnSlots) return 0;
  CustomColumns.CustomRCIndex[slot] = code;
  return (slot + 1) % ReverseColumnSlots;
}

// Both resets also zero RC_START, so the start field goes back to 0 along with the columns.
void SetDefaultRangeCardColumns() {
  for (int slot = 0; slot < ReverseColumnSlots; ++slot) CustomColumns.CustomRCIndex[slot] = DefaultColumns[slot];
  PanelState.RC_START = 0;
}

void ClearRangeCardColumns() {
  for (int slot = 0; slot < ReverseColumnSlots; ++slot) CustomColumns.CustomRCIndex[slot] = 0;
  PanelState.RC_START = 0;
}

std::string RangeCardColumnTitle(int64_t code) { return CustomColumnTitle(code); }

// Only translates one window event into the action the caller carries out. It changes no state.
ReverseColumnsAction ReverseColumnsActionOf(const ReverseColumnsEvent& e) {
  if (e.kind == ReverseEventClose) return ReverseColumnsClose;
  if (e.kind == ReverseEventMenu) {
    if (e.item == ReverseColumnsEscape) return ReverseColumnsClose;
    // Return reads the start field only while that field has focus. Anywhere else it does nothing.
    if (e.item == ReverseColumnsReturn && e.focused == ReverseColumnsStart) return ReverseColumnsReadStart;
    return ReverseColumnsNothing;
  }
  if (e.kind != ReverseEventGadget) return ReverseColumnsNothing;
  switch (e.gadget) {
    case ReverseColumnsAccept: return ReverseColumnsClose;
    // A single click in the list does nothing here. Only a double click assigns a column.
    case ReverseColumnsList: return e.doubleClick ? ReverseColumnsAssign : ReverseColumnsNothing;
    case ReverseColumnsStepSelector: return ReverseColumnsStep;
    case ReverseColumnsPbr: return ReverseColumnsTogglePbr;
    case ReverseColumnsDefaultButton: return ReverseColumnsDefault;
    case ReverseColumnsClearButton: return ReverseColumnsClear;
    default: break;
  }
  // Slot images sit at every second gadget number from ReverseColumnsFirstImage, so slot 2's image
  // is FirstImage + 4. Only a left click on one of them selects its slot.
  for (int slot = 0; slot < ReverseColumnSlots; ++slot)
    if (e.gadget == ReverseColumnsFirstImage + 2 * slot && e.leftClick) return ReverseColumnsSelectSlot;
  return ReverseColumnsNothing;
}
