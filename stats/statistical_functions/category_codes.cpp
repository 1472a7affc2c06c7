/*
 * Numbers the distinct values of a column in order of first appearance, and can renumber them in
 * ascending order. The column's kind decides how equal cells are found: a hash map for texts,
 * floats and widely spread whole numbers, a directly indexed table for whole numbers close
 * together. Both ways yield the same codes, with -1 for missing cells.
 */
#include "stats/statistical_functions/category_codes.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <string_view>
#include <unordered_map>

namespace morvane {

namespace {

// Assigns codes through `key(i)` of every present cell i; `Key` must be hashable.
template <class Key, class KeyOf>
CategoryCodes code_by(const Column& column, KeyOf key) {
  CategoryCodes out;
  out.codes.assign(column.size(), -1);
  std::unordered_map<Key, int32_t> seen;
  for (size_t i = 0; i < column.size(); ++i) {
    if (column.is_missing(i)) continue;
    // The next free code is the current label count, and an already known key keeps its old one.
    // The cells b, missing, a, b become 0, -1, 1, 0.
    const auto [at, added] = seen.try_emplace(key(i), static_cast<int32_t>(out.labels.size()));
    if (added) out.labels.push_back(column.at(i));
    out.codes[i] = at->second;
  }
  return out;
}

// Whole-number cells within a narrow range index a table directly.
CategoryCodes code_dense_ints(const Column& column, int64_t low, int64_t high) {
  CategoryCodes out;
  out.codes.assign(column.size(), -1);
  // Slot 0 stands for `low`, so each present cell must lie within low and high; 5 to 7 needs three
  // slots.
  std::vector<int32_t> code_of(static_cast<size_t>(high - low + 1), -1);
  const auto& ints = column.int_data();
  for (size_t i = 0; i < column.size(); ++i) {
    if (column.is_missing(i)) continue;
    int32_t& code = code_of[static_cast<size_t>(ints[i] - low)];
    if (code < 0) {
      code = static_cast<int32_t>(out.labels.size());
      out.labels.push_back(column.at(i));
    }
    out.codes[i] = code;
  }
  return out;
}

}  // namespace

CategoryCodes category_codes(const Column& column) {
  switch (column.kind()) {
    case ValueKind::Text:
      return code_by<std::string_view>(column, [&](size_t i) { return column.text(i); });
    case ValueKind::Float:
      return code_by<uint64_t>(column, [&](size_t i) {
        // Keys are compared by their bits, in which the two zeros differ.
        const double x = column.number(i) + 0.0;  // -0.0 becomes 0.0
        uint64_t bits;
        std::memcpy(&bits, &x, sizeof bits);
        return bits;
      });
    default: {
      const auto& ints = column.int_data();
      // high < low marks that no present cell has been seen yet.
      int64_t low = 0, high = -1;
      for (size_t i = 0; i < column.size(); ++i) {
        if (column.is_missing(i)) continue;
        if (high < low) low = high = ints[i];
        low = std::min(low, ints[i]);
        high = std::max(high, ints[i]);
      }
      // A table of up to a million entries or one per cell, whichever is larger.
      const auto limit = static_cast<uint64_t>(std::max<size_t>(column.size(), size_t{1} << 20));
      // Subtracting as unsigned gives the right distance even where high - low would overflow
      // int64_t. The strict comparison keeps the table, one entry longer than the distance, within
      // the limit.
      if (high >= low && static_cast<uint64_t>(high) - static_cast<uint64_t>(low) < limit)
        return code_dense_ints(column, low, high);
      if (high < low) return code_dense_ints(column, 0, 0);  // nothing present
      return code_by<int64_t>(column, [&](size_t i) { return ints[i]; });
    }
  }
}

// `order` lists old codes by ascending label and `rank` is its inverse, from old code to new.
// Labels {b, a} with codes 0, -1, 1, 0 become {a, b} with 1, -1, 0, 1.
CategoryCodes sorted_categories(CategoryCodes categories) {
  const size_t k = categories.labels.size();
  std::vector<int32_t> order(k);
  std::iota(order.begin(), order.end(), 0);
  std::sort(order.begin(), order.end(),
            [&](int32_t a, int32_t b) { return value_less(categories.labels[a], categories.labels[b]); });
  std::vector<int32_t> rank(k);
  std::vector<Value> labels(k);
  for (size_t r = 0; r < k; ++r) {
    rank[order[r]] = static_cast<int32_t>(r);
    labels[r] = std::move(categories.labels[order[r]]);
  }
  for (int32_t& code : categories.codes)
    if (code >= 0) code = rank[code];
  categories.labels = std::move(labels);
  return categories;
}

}  // namespace morvane
