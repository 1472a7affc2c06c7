#include "plots/categories.h"

#include <algorithm>
#include <numeric>

#include "stats/statistical_functions/category_codes.h"

namespace morvane {

namespace {

// Numbers compare with numbers, texts with texts, dates with dates.
int comparable_family(const Value& v) {
  if (std::holds_alternative<std::string>(v)) return 1;
  if (std::holds_alternative<Date>(v) || std::holds_alternative<DateTime>(v)) return 2;
  return 0;
}

}  // namespace

std::vector<size_t> category_order(const std::vector<Value>& values) {
  std::vector<size_t> order(values.size());
  std::iota(order.begin(), order.end(), size_t{0});
  const bool one_family = std::all_of(values.begin(), values.end(), [&](const Value& v) {
    return comparable_family(v) == comparable_family(values.front());
  });
  if (one_family) {
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return value_less(values[a], values[b]); });
    return order;
  }
  std::vector<std::string> texts;
  for (const Value& v : values) texts.push_back(to_text(v));
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return texts[a] < texts[b]; });
  return order;
}

void sort_categories(std::vector<Value>& values) {
  std::vector<Value> sorted;
  sorted.reserve(values.size());
  for (size_t i : category_order(values)) sorted.push_back(std::move(values[i]));
  values = std::move(sorted);
}

// Categories are counted on integer codes: one hash look-up per cell, no value built per cell.
std::vector<CategoryCount> count_categories(const Column& column) {
  CategoryCodes codes = category_codes(column);
  std::vector<int64_t> counts(codes.labels.size(), 0);
  for (int32_t code : codes.codes)
    if (code >= 0) ++counts[static_cast<size_t>(code)];
  std::vector<CategoryCount> out;
  out.reserve(counts.size());
  for (size_t i : category_order(codes.labels)) {
    std::string text = to_text(codes.labels[i]);
    out.push_back({std::move(codes.labels[i]), std::move(text), counts[i]});
  }
  return out;
}

std::vector<Value> distinct_values(const Column& column, CategoryOrder order) {
  std::vector<Value> labels = category_codes(column).labels;  // in order of first appearance
  if (order == CategoryOrder::Ascending) sort_categories(labels);
  return labels;
}

}  // namespace morvane
