/*
 * Turns the cells of a column into integer codes with one label per distinct value, and works out
 * the orders in which those labels are shown. Coding picks its lookup by the column's kind and,
 * for whole numbers, by their range; either way codes follow first appearance. Orders are lists of
 * positions into the labels, built by sorting an identity list and then moving chosen categories
 * forward. display_categories joins the two halves by renumbering codes and labels together.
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
    // The label count before insertion is the code a new key receives, so pushing the label right
    // after keeps labels[code] matched to its cells. A key already seen leaves the map unchanged
    // and yields its old code.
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
  // One slot per integer from low to high, with -1 for a value not met yet. For low = 3 and high =
  // 7 there are 5 slots, and the value 5 uses slot 2. The caller must bound the range, as memory
  // grows with it.
  std::vector<int32_t> code_of(static_cast<size_t>(high - low + 1), -1);
  const auto& ints = column.int_data();
  for (size_t i = 0; i < column.size(); ++i) {
    if (column.is_missing(i)) continue;
    // A reference, so assigning a new code below also records it in the table for later cells.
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
      // Floats are keyed by their bit pattern, under which the two zeros would otherwise count as
      // different categories.
      return code_by<uint64_t>(column, [&](size_t i) {
        const double x = column.number(i) + 0.0;  // -0.0 becomes 0.0
        uint64_t bits;
        std::memcpy(&bits, &x, sizeof bits);
        return bits;
      });
    default: {
      const auto& ints = column.int_data();
      // high below low marks that no present cell has been met; the first one sets both bounds.
      int64_t low = 0, high = -1;
      for (size_t i = 0; i < column.size(); ++i) {
        if (column.is_missing(i)) continue;
        if (high < low) low = high = ints[i];
        low = std::min(low, ints[i]);
        high = std::max(high, ints[i]);
      }
      // A table of up to a million entries or one per cell, whichever is larger.
      const auto limit = static_cast<uint64_t>(std::max<size_t>(column.size(), size_t{1} << 20));
      // Subtracting as unsigned keeps the width right even when the bounds lie so far apart that a
      // signed difference would overflow. From -5 to 10 it is 15, which is below the limit.
      if (high >= low && static_cast<uint64_t>(high) - static_cast<uint64_t>(low) < limit)
        return code_dense_ints(column, low, high);
      if (high < low) return code_dense_ints(column, 0, 0);  // nothing present
      return code_by<int64_t>(column, [&](size_t i) { return ints[i]; });
    }
  }
}

namespace {

std::vector<size_t> identity(size_t n) {
  std::vector<size_t> order(n);
  std::iota(order.begin(), order.end(), size_t{0});
  return order;
}

// The categories renumbered so that code order[r] becomes r.
CategoryCodes renumbered(CategoryCodes categories, const std::vector<size_t>& order) {
  // With order {2, 0, 1}, old code 2 becomes 0, 0 becomes 1 and 1 becomes 2, and the labels move
  // the same way. The order must name each code exactly once, since a moved-from label cannot be
  // used again. Missing cells keep -1.
  const size_t k = categories.labels.size();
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

std::vector<std::string> texts_of(const std::vector<Value>& labels) {
  std::vector<std::string> texts;
  texts.reserve(labels.size());
  for (const Value& v : labels) texts.push_back(to_text(v));
  return texts;
}

}  // namespace

std::vector<size_t> chosen_first(std::vector<size_t> order, const std::vector<std::string>& texts,
                                 const std::vector<std::string>& chosen) {
  if (chosen.empty()) return order;
  // A stable sort by place in `chosen` (its end for the unnamed) keeps the given order among
  // the categories it does not name.
  std::unordered_map<std::string_view, size_t> place_of;
  // A text listed twice in the chosen order keeps its first place. A chosen text that matches no
  // category has no effect.
  for (size_t r = 0; r < chosen.size(); ++r) place_of.try_emplace(chosen[r], r);
  std::vector<size_t> place(texts.size(), chosen.size());
  for (size_t i = 0; i < texts.size(); ++i)
    if (const auto at = place_of.find(texts[i]); at != place_of.end()) place[i] = at->second;
  // For texts {a, b, c, d} and chosen {c, a}, the places are 1, 2, 0, 2, so the identity order
  // becomes c, a, b, d.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return place[a] < place[b]; });
  return order;
}

std::vector<size_t> chosen_first(const std::vector<Value>& labels, const std::vector<std::string>& chosen) {
  if (chosen.empty()) return identity(labels.size());
  return chosen_first(identity(labels.size()), texts_of(labels), chosen);
}

std::vector<size_t> display_order(const std::vector<Value>& labels, const std::vector<std::string>& chosen) {
  std::vector<size_t> order = identity(labels.size());
  // Sorting positions instead of labels leaves the labels in place, so callers can apply the one
  // order to everything indexed by them.
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return value_less(labels[a], labels[b]); });
  if (chosen.empty()) return order;
  return chosen_first(std::move(order), texts_of(labels), chosen);
}

std::vector<size_t> display_order(const std::vector<std::string>& texts, const std::vector<std::string>& chosen) {
  std::vector<size_t> order = identity(texts.size());
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return texts[a] < texts[b]; });
  return chosen_first(std::move(order), texts, chosen);
}

std::vector<size_t> places_in(const std::vector<size_t>& order) {
  std::vector<size_t> place(order.size());
  for (size_t r = 0; r < order.size(); ++r) place[order[r]] = r;
  return place;
}

CategoryCodes display_categories(const Column& column) {
  CategoryCodes categories = category_codes(column);
  // The order is computed before the categories are moved into the renumbering, because it reads
  // their labels.
  const std::vector<size_t> order = display_order(categories.labels, column.category_order());
  return renumbered(std::move(categories), order);
}

}  // namespace morvane
