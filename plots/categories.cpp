#include "plots/categories.h"

#include <algorithm>
#include <map>

namespace morvane {

namespace {

struct ValueLess {
  bool operator()(const Value& a, const Value& b) const { return value_less(a, b); }
};

// Numbers compare with numbers, texts with texts, dates with dates.
int comparable_family(const Value& v) {
  if (std::holds_alternative<std::string>(v)) return 1;
  if (std::holds_alternative<Date>(v) || std::holds_alternative<DateTime>(v)) return 2;
  return 0;
}

std::map<Value, int64_t, ValueLess> tally(const Column& column) {
  std::map<Value, int64_t, ValueLess> counts;
  for (size_t i = 0; i < column.size(); ++i)
    if (!column.is_missing(i)) ++counts[column.at(i)];
  return counts;
}

}  // namespace

void sort_categories(std::vector<Value>& values) {
  const bool one_family =
      std::all_of(values.begin(), values.end(), [&](const Value& v) {
        return comparable_family(v) == comparable_family(values.front());
      });
  if (one_family) {
    std::sort(values.begin(), values.end(), value_less);
    return;
  }
  std::stable_sort(values.begin(), values.end(),
                   [](const Value& a, const Value& b) { return to_text(a) < to_text(b); });
}

std::vector<CategoryCount> count_categories(const Column& column) {
  const auto counts = tally(column);
  std::vector<Value> values;
  for (const auto& [value, _] : counts) values.push_back(value);
  sort_categories(values);
  std::vector<CategoryCount> out;
  for (const Value& v : values) out.push_back({v, to_text(v), counts.at(v)});
  return out;
}

std::vector<Value> distinct_values(const Column& column, CategoryOrder order) {
  std::vector<Value> out;
  if (order == CategoryOrder::Ascending) {
    for (const auto& [value, _] : tally(column)) out.push_back(value);
    sort_categories(out);
    return out;
  }
  std::map<Value, bool, ValueLess> seen;
  for (size_t i = 0; i < column.size(); ++i) {
    if (column.is_missing(i)) continue;
    Value v = column.at(i);
    if (seen.emplace(v, true).second) out.push_back(std::move(v));
  }
  return out;
}

}  // namespace morvane
