#include "engine/number_fields.h"

#include "platform/base/text.h"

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
