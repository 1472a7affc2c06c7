#include "data/classify.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <cstdint>
#include <cstring>
#include <functional>
#include <type_traits>

#include "app/global_settings.h"
#include "data/identifier.h"

namespace morvane {

// The limits are read at every call, so a change in the settings applies to the next
// classification.
int category_limit(size_t n) {
  const double five_percent = std::nearbyint(0.05 * static_cast<double>(n));  // ties to even
  const int smallest = global_settings::get_min_nr_categ(), largest = global_settings::get_max_nr_categ();
  return std::min(largest, std::max(static_cast<int>(five_percent), smallest));
}

namespace {

// Distinct cells counted in an open-addressing table of row numbers, four bytes a slot: a
// column of a million identifiers needs a few megabytes, not a node per text, and numbers
// need no sort. `key(row)` gives what makes cells equal.
template <class KeyOf>
size_t distinct_rows(const Column& column, KeyOf key) {
  constexpr uint32_t kEmpty = UINT32_MAX;
  std::vector<uint32_t> slots(1024, kEmpty);
  size_t count = 0;
  const auto slot_of = [&](const auto& k) {
    uint64_t z = std::hash<std::decay_t<decltype(k)>>{}(k);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return (z ^ (z >> 31)) & (slots.size() - 1);
  };
  const auto place = [&](uint32_t row) {
    size_t s = slot_of(key(row));
    while (slots[s] != kEmpty) s = (s + 1) & (slots.size() - 1);
    slots[s] = row;
  };
  for (size_t i = 0; i < column.size(); ++i) {
    if (column.is_missing(i)) continue;
    const auto k = key(i);
    size_t s = slot_of(k);
    while (slots[s] != kEmpty && !(key(slots[s]) == k)) s = (s + 1) & (slots.size() - 1);
    if (slots[s] != kEmpty) continue;
    slots[s] = static_cast<uint32_t>(i);
    if (++count * 2 > slots.size()) {  // keep the table at most half full
      std::vector<uint32_t> rows;
      rows.reserve(count);
      for (uint32_t r : slots)
        if (r != kEmpty) rows.push_back(r);
      slots.assign(slots.size() * 2, kEmpty);
      for (uint32_t r : rows) place(r);
    }
  }
  return count;
}

}  // namespace

size_t distinct_count(const Column& column) {
  if (column.kind() == ValueKind::Text)
    return distinct_rows(column, [&](size_t i) { return column.text(i); });
  // Numbers equal as doubles are one value, 0.0 and -0.0 alike (present cells hold no NaN).
  return distinct_rows(column, [&](size_t i) {
    const double v = column.number(i) + 0.0;
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
  });
}

std::string classify_columns(const Column& column) {
  const size_t d = distinct_count(column);
  const size_t n = column.size();
  if (column.is_numeric()) {
    if (d <= 2) return kBinary;
    if (d < static_cast<size_t>(category_limit(n))) return kCategorical;
    return kContinuous;
  }
  if (d == 2) return kBinary;
  if (3 * d < n) return kCategorical;  // d < n / 3, exactly
  return kLabel;
}

std::string classify_variable(std::string_view name, const Column& column, DeclaredMeasure measure) {
  if (identifier_reason(name, column)) return kLabel;
  // Texts keep the guess: a package declares every text variable nominal, free text included.
  if (!column.is_numeric()) return classify_columns(column);
  switch (measure) {
    case DeclaredMeasure::Nominal:
    case DeclaredMeasure::Ordinal: return distinct_count(column) <= 2 ? kBinary : kCategorical;
    case DeclaredMeasure::Scale: return kContinuous;
    case DeclaredMeasure::None: break;
  }
  return classify_columns(column);
}

Column convert_series_dtype(const Column& column) {
  if (column.kind() != ValueKind::Float) return column;
  const auto& values = column.float_data();
  constexpr double kLimit = 9.2e18;  // whole doubles beyond int64 stay floating point
  for (double v : values)
    if (!std::isnan(v) && (v != std::trunc(v) || std::fabs(v) > kLimit)) return column;
  std::vector<int64_t> ints(values.size());
  std::vector<uint8_t> missing(values.size());
  for (size_t i = 0; i < values.size(); ++i) {
    missing[i] = std::isnan(values[i]);
    ints[i] = missing[i] ? 0 : static_cast<int64_t>(values[i]);
  }
  Column converted = Column::from_ints(std::move(ints), std::move(missing));
  converted.adopt_labels(column);
  return converted;
}

}  // namespace morvane
