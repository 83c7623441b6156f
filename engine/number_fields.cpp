/*
 * Rounds a typed number to the decimals its field shows in the chosen unit entry, by formatting
 * and parsing it back, and pulls a value past a field limit by at most half the last shown digit
 * onto that limit. When UnitEntryAt finds no entry, both return the value unchanged.
 */
#include "engine/number_fields.h"

#include <cmath>

#include "platform/base/text.h"

// Rounding goes through text, so the result is exactly the number a field showing that many
// decimals would read back.
double AtDecimals(double v, int64_t decimals) { return ParseReal(FormatReal(v, static_cast<int>(decimals))); }

double TypedAsShown(const NumberField& field, int64_t entry, double typed) {
  const UnitEntry* e = UnitEntryAt(field.units, field.unitCount, entry);
  return e != nullptr ? AtDecimals(typed, e->decimals) : typed;
}

bool TypedAsShown(const NumberField& field, int64_t entry, const std::string& typed, double& value) {
  double v = 0;
  if (!ParseTypedReal(typed, v)) return false;
  value = TypedAsShown(field, entry, v);
  return true;
}

double LimitAsShown(const NumberField& field, int64_t entry, double value) {
  const UnitEntry* e = UnitEntryAt(field.units, field.unitCount, entry);
  if (e == nullptr) return value;
  // half a digit itself counts, with room for the conversion's rounding: 60 °C is
  // 333.15 °K, shown as 333.2 °K
  const double halfDigit =
      0.5 * std::pow(10.0, -static_cast<double>(e->decimals)) / ShownPerInternal(field, *e) * (1.0 + 1e-9);
  // Only values already past a limit move; any value within the limits returns as given.
  if (value > field.high && value - field.high <= halfDigit) return field.high;
  if (value < field.low && field.low - value <= halfDigit) return field.low;
  return value;
}
