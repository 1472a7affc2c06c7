#include "plots/categories.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <numeric>
#include <string_view>
#include <functional>

#include "stats/statistical_functions/category_codes.h"
#include "stats/statistical_functions/text_format.h"

namespace morvane {

namespace {

// Numbers compare with numbers, texts with texts, dates with dates.
int comparable_family(const Value& v) {
  if (std::holds_alternative<std::string>(v)) return 1;
  if (std::holds_alternative<Date>(v) || std::holds_alternative<DateTime>(v)) return 2;
  return 0;
}

// The categories of a column as the row where each first appears and how often it occurs,
// in order of first appearance: no value is built per category, so a column of a million
// distinct identifiers costs two numbers per identifier.
struct Tally {
  std::vector<size_t> first_row;
  std::vector<int64_t> counts;
};

uint64_t mixed(uint64_t z) {  // spreads patterned keys (multiples of a power of two) over the slots
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

// An open-addressing table of category numbers keyed through each category's first row:
// four bytes a slot instead of a node per category.
template <class Key, class KeyOf>
Tally tally_by(const Column& column, KeyOf key) {
  Tally out;
  constexpr uint32_t kEmpty = UINT32_MAX;
  std::vector<uint32_t> slots(1024, kEmpty);
  const auto slot_of = [&](const Key& k) { return mixed(std::hash<Key>{}(k)) & (slots.size() - 1); };
  for (size_t i = 0; i < column.size(); ++i) {
    if (column.is_missing(i)) continue;
    const Key k = key(i);
    size_t s = slot_of(k);
    while (slots[s] != kEmpty && !(key(out.first_row[slots[s]]) == k)) s = (s + 1) & (slots.size() - 1);
    if (slots[s] != kEmpty) {
      ++out.counts[slots[s]];
      continue;
    }
    slots[s] = static_cast<uint32_t>(out.counts.size());
    out.first_row.push_back(i);
    out.counts.push_back(1);
    if (out.counts.size() * 2 > slots.size()) {  // keep the table at most half full
      slots.assign(slots.size() * 2, kEmpty);
      for (uint32_t c = 0; c < out.counts.size(); ++c) {
        size_t t = slot_of(key(out.first_row[c]));
        while (slots[t] != kEmpty) t = (t + 1) & (slots.size() - 1);
        slots[t] = c;
      }
    }
  }
  return out;
}

// Equal categories as value_less has them: texts by their bytes, other kinds by their
// numbers (0.0 and -0.0 alike).
Tally tally(const Column& column) {
  if (column.kind() == ValueKind::Text)
    return tally_by<std::string_view>(column, [&](size_t i) { return column.text(i); });
  if (column.kind() == ValueKind::Float)
    return tally_by<double>(column, [&](size_t i) { return column.number(i) + 0.0; });
  return tally_by<int64_t>(column, [&](size_t i) { return column.int_data()[i]; });
}

// value_less of the cells in rows a and b of one column, without building the values.
bool row_less(const Column& column, size_t a, size_t b) {
  switch (column.kind()) {
    case ValueKind::Text: return column.text(a) < column.text(b);
    case ValueKind::Float: return column.number(a) < column.number(b);
    default: return column.int_data()[a] < column.int_data()[b];
  }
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

std::vector<size_t> category_order(const std::vector<Value>& values, const std::vector<std::string>& chosen) {
  std::vector<size_t> order = category_order(values);
  if (chosen.empty()) return order;
  // A stable sort by place in `chosen` keeps the natural order among the unnamed ones.
  std::vector<size_t> place(values.size());
  for (size_t i = 0; i < values.size(); ++i)
    place[i] = static_cast<size_t>(std::find(chosen.begin(), chosen.end(), to_text(values[i])) - chosen.begin());
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return place[a] < place[b]; });
  return order;
}

void sort_categories(std::vector<Value>& values) {
  std::vector<Value> sorted;
  sorted.reserve(values.size());
  for (size_t i : category_order(values)) sorted.push_back(std::move(values[i]));
  values = std::move(sorted);
}

std::vector<CategoryCount> count_categories(const Column& column) {
  return count_categories(column, SIZE_MAX).categories;
}

CountedCategories count_categories(const Column& column, size_t limit) {
  const Tally t = tally(column);
  const size_t k = t.counts.size();
  // Rank positions (into the tally) in category order; a column's cells share one kind, so
  // the order is value_less of the rows where the categories first appear.
  const auto ascending = [&](size_t a, size_t b) { return row_less(column, t.first_row[a], t.first_row[b]); };
  std::vector<size_t> shown(k);
  std::iota(shown.begin(), shown.end(), size_t{0});
  if (k > limit) {
    // The most frequent, the earlier in category order first among equally frequent ones.
    const auto more_frequent = [&](size_t a, size_t b) {
      return t.counts[a] != t.counts[b] ? t.counts[a] > t.counts[b] : ascending(a, b);
    };
    std::nth_element(shown.begin(), shown.begin() + static_cast<std::ptrdiff_t>(limit), shown.end(), more_frequent);
    shown.resize(limit);
  }
  std::sort(shown.begin(), shown.end(), ascending);
  CountedCategories out;
  out.total = k;
  out.categories.reserve(shown.size());
  std::vector<Value> values;
  for (size_t i : shown) values.push_back(column.at(t.first_row[i]));
  for (size_t r : category_order(values, column.category_order())) {
    std::string text = text::label(values[r]);
    out.categories.push_back({values[r], std::move(text), t.counts[shown[r]]});
  }
  return out;
}

std::vector<Value> distinct_values(const Column& column, CategoryOrder order) {
  std::vector<Value> labels = category_codes(column).labels;  // in order of first appearance
  if (order == CategoryOrder::FirstAppearance) return labels;
  std::vector<Value> sorted;
  for (size_t i : category_order(labels, column.category_order())) sorted.push_back(std::move(labels[i]));
  return sorted;
}

}  // namespace morvane
