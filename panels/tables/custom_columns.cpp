/*
 * Manages the Custom table's ten column slots and the titles its chooser shows. It lists the codes
 * allowed for the current reticle, renames the unit-bearing titles, and fills the slots with
 * defaults or blanks. Each function reads or writes the shared CustomColumns record, and the list
 * and defaults depend on Setup.ReticleType.
 */
#include "panels/tables/custom_columns.h"

#include "data/options.h"
#include "engine/state.h"
#include "panels/tables/tables_text.h"

namespace {

// This is the default set for ReticleType 0; the other set has codes 2 and 7 where this one has
// dot columns 4 and 9.
constexpr int64_t kMilDotDefaults[CustomColumnSlots] = {1, 4, 6, 9, 11, 12, 15, 0, 0, 0};
constexpr int64_t kOtherDefaults[CustomColumnSlots] = {1, 2, 6, 7, 11, 12, 15, 0, 0, 0};

bool DotColumn(int64_t code) { return code == 4 || code == 9; }

}  // namespace

std::vector<int64_t> CustomColumnListCodes() {
  std::vector<int64_t> codes;
  for (int64_t code = 0; code <= LastCustomColumnCode; ++code)
    if (Setup.ReticleType == 0 || !DotColumn(code)) codes.push_back(code);
  return codes;
}

std::string CustomColumnTitle(int64_t code) {
  if (code < 0 || code > LastCustomColumnCode) return "-- blank --";
  return CustomColumns.ColumnNames[code];
}

void RenameCustomColumnTitles(const std::string& lengthUnit) {
  const std::string dot = TableDotUnitName();
  CustomColumns.ColumnNames[1] = "PoI (" + lengthUnit + ")";
  CustomColumns.ColumnNames[4] = "PoI (" + dot + ")";
  CustomColumns.ColumnNames[9] = "Drift (" + dot + ")";
}

void SetDefaultCustomColumns() {
  const int64_t* defaults = Setup.ReticleType == 0 ? kMilDotDefaults : kOtherDefaults;
  for (int slot = 0; slot < CustomColumnSlots; ++slot) CustomColumns.CustomIndex[slot] = defaults[slot];
}

void ClearCustomColumns() {
  for (int slot = 0; slot < CustomColumnSlots; ++slot) CustomColumns.CustomIndex[slot] = 0;
}
