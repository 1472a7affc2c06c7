#include "data/classify.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <unordered_set>

#include "app/global_settings.h"

namespace morvane {

// The limits are read at every call, so a change in the settings applies to the next
// classification.
int category_limit(size_t n) {
  const double five_percent = std::nearbyint(0.05 * static_cast<double>(n));  // ties to even
  const int smallest = global_settings::get_min_nr_categ(), largest = global_settings::get_max_nr_categ();
  return std::min(largest, std::max(static_cast<int>(five_percent), smallest));
}

size_t distinct_count(const Column& column) {
  if (column.kind() == ValueKind::Text) {
    std::unordered_set<std::string_view> seen;
    for (size_t i = 0; i < column.size(); ++i)
      if (!column.is_missing(i)) seen.insert(column.text(i));
    return seen.size();
  }
  std::vector<double> values = column.present_numbers();
  std::sort(values.begin(), values.end());
  return static_cast<size_t>(std::unique(values.begin(), values.end()) - values.begin());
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

Column convert_series_dtype(const Column& column) {
  if (column.kind() != ValueKind::Float) return column;
  const auto& values = column.float_data();
  constexpr double kLimit = 9.2e18;  // whole doubles beyond int64 stay floating point
  for (double v : values)
    if (!std::isnan(v) && (v != std::trunc(v) || std::fabs(v) > kLimit)) return column;
  Column ints(ValueKind::Integer);
  ints.reserve(values.size());
  for (size_t i = 0; i < values.size(); ++i) {
    if (std::isnan(values[i])) ints.append(Missing{}, column.label(i));
    else ints.append(static_cast<int64_t>(values[i]), column.label(i));
  }
  return ints;
}

}  // namespace morvane
