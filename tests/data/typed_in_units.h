// Values typed into a number field to the decimals it shows, in each unit of its
// selector, across the field's limits: the texts, the value the field takes from each
// (as the input fields convert it) and the text the field shows for a kept value.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/number_fields.h"
#include "engine/units.h"
#include "platform/base/text.h"

namespace typedtest {

// The value shown in entry e for the internal value v (a reciprocal entry shows |factor| / v).
inline double ShownIn(const UnitEntry& e, double v) {
  return e.factor < 0.0 ? -e.factor / v : v * UnitEntryFactor(e);
}

// The internal value of a number shown in entry e.
inline double FromShown(const UnitEntry& e, double shown) {
  return e.factor < 0.0 ? -e.factor / shown : shown / UnitEntryFactor(e);
}

// The text the field shows in entry e for a kept value.
inline std::string ShownText(const UnitEntry& e, float kept) {
  return FormatReal(ShownIn(e, static_cast<double>(kept)), static_cast<int>(e.decimals));
}

struct TypedValue {
  std::string text;  // to the decimals the field shows in the entry
  float taken;       // the value the field takes: converted, in single precision
};

// count values evenly spread over the field's limits in entry e and count more drawn at
// random (always the same), each one the field takes within its limits.
inline std::vector<TypedValue> TypedValues(const NumberField& f, const UnitEntry& e, int count) {
  double lo = ShownIn(e, f.low);
  double hi = ShownIn(e, f.high);
  if (lo > hi) std::swap(lo, hi);
  const double step = std::pow(10.0, -static_cast<double>(e.decimals));
  const auto first = static_cast<int64_t>(std::ceil(lo / step - 1e-9));
  const auto last = static_cast<int64_t>(std::floor(hi / step + 1e-9));
  std::vector<int64_t> steps;
  for (int i = 0; i <= count; ++i) steps.push_back(first + (last - first) * i / count);
  std::mt19937_64 random(static_cast<uint64_t>(last - first) * 7919u + static_cast<uint64_t>(e.decimals));
  std::uniform_int_distribution<int64_t> pick(first, last);
  for (int i = 0; i < count; ++i) steps.push_back(pick(random));
  std::vector<TypedValue> values;
  for (const int64_t n : steps) {
    const std::string text = FormatReal(static_cast<double>(n) * step, static_cast<int>(e.decimals));
    const double shown = ParseReal(text);
    if (shown == 0.0 && e.factor < 0.0) continue;
    const auto taken = static_cast<float>(FromShown(e, shown));
    if (taken < static_cast<float>(f.low) || taken > static_cast<float>(f.high)) continue;  // clamped: another value
    values.push_back({text, taken});
  }
  return values;
}

// Texts that are no number in any key's range: not a number, infinities, beyond the
// single and the double range, 400 digits, beyond 64 bits, hexadecimal, an exponent
// where an integer is expected, a negative number where a flag or a count is expected,
// empty.
inline std::vector<std::string> HostileTexts() {
  return {"nan",  "inf",  "-inf", "1e5", "-1e5", "1e39", "-1e39", "1e308", "-1e308", std::string(400, '9'),
          "1180591620717411303424", "0x10", "-5", ""};
}

// A key's values typed in one unit of its field. Keys are checked together, one value
// of each typed in the same unit index a save and a load, which keeps the checks quick.
template <typename Key>
struct TypedKey {
  const Key* key;
  float* value;
  const UnitEntry* unit;
  std::vector<TypedValue> values;
  bool failed = false;
};

// Every key's values, one value of each key typed in the same unit index at a time:
// reset(), the values set, keep() as the refresh keeps them, then roundTrip() through
// the file (false: a failed save). Each shows back as typed once kept and after the
// round trip; the first value of a key and unit that does not is reported.
template <typename Key, typename Reset, typename Keep, typename RoundTrip>
void ExpectTypedValuesComeBack(std::vector<TypedKey<Key>>& typed, Reset reset, Keep keep, RoundTrip roundTrip) {
  int64_t units = 0;
  for (const TypedKey<Key>& t : typed) units = std::max(units, t.key->field->unitCount);
  for (int64_t u = 0; u < units; ++u) {
    for (size_t i = 0;; ++i) {
      std::vector<TypedKey<Key>*> now;
      for (TypedKey<Key>& t : typed)
        if (t.unit - t.key->field->units == u && i < t.values.size()) now.push_back(&t);
      if (now.empty()) break;
      reset();
      for (TypedKey<Key>* t : now) *t->value = t->values[i].taken;
      keep();
      std::vector<std::string> kept;
      for (TypedKey<Key>* t : now) kept.push_back(ShownText(*t->unit, *t->value));
      ASSERT_TRUE(roundTrip());
      for (size_t n = 0; n < now.size(); ++n) {
        TypedKey<Key>& t = *now[n];
        const std::string loaded = ShownText(*t.unit, *t.value);
        if (t.failed || (kept[n] == t.values[i].text && loaded == t.values[i].text)) continue;
        t.failed = true;
        ADD_FAILURE() << t.key->key << " typed " << t.values[i].text << " " << t.unit->label << " shows " << kept[n]
                      << " once taken, " << loaded << " after a save and a load";
      }
    }
  }
}

}  // namespace typedtest
