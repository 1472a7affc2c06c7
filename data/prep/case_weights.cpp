/*
 * Turns a column of counts into case weights and suggests which column of a table could serve as
 * one. frequency_weights() checks each row and either returns whole weights with a total from 1 to
 * kMaxWeightedCases or throws a PrepError. weighted_positions() does no checks of its own and
 * reserves memory for the full total, so it relies on weights bounded in this way.
 */
#include "data/prep/case_weights.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cmath>

#include "data/classify.h"
#include "data/prep/prep_error.h"

namespace morvane::prep {

std::vector<uint64_t> frequency_weights(const Column& column, std::string_view name) {
  if (!column.is_numeric())
    throw PrepError(fmt::format("{} cannot weight the cases: it holds {}, not counts.", name,
                                column.kind() == ValueKind::Text ? "texts" : "dates"));
  std::vector<uint64_t> weights(column.size());
  uint64_t total = 0;
  for (size_t i = 0; i < column.size(); ++i) {
    // Labels count from 0, while the messages number rows from 1.
    const int64_t row = column.label(i) + 1;
    if (column.is_missing(i))
      throw PrepError(fmt::format("{} is missing in row {}; every row needs a weight.", name, row));
    const double w = column.number(i);
    if (w < 0) throw PrepError(fmt::format("{} is {} in row {}; a weight cannot be negative.", name, w, row));
    if (w != std::floor(w))
      throw PrepError(fmt::format("{} is {} in row {}; a frequency weight counts cases and must be a whole number.", name, w, row));
    // The weight is compared as a double first, since converting one too large for uint64_t is
    // undefined; infinity, which passes the whole-number test, also stops here. The total grows
    // inside the condition and is checked at each row, before it can run far past the limit.
    if (w > static_cast<double>(kMaxWeightedCases) || (total += static_cast<uint64_t>(w)) > kMaxWeightedCases)
      throw PrepError(fmt::format("The weights of {} add up to more than {} cases, more than can be analysed.", name,
                                  kMaxWeightedCases));
    weights[i] = static_cast<uint64_t>(w);
  }
  // Single zeros are allowed and leave their row out; only an empty column or one of nothing but
  // zeros ends here.
  if (total == 0) throw PrepError(fmt::format("The weights of {} add up to no case.", name));
  return weights;
}

std::vector<size_t> weighted_positions(const std::vector<uint64_t>& weights) {
  uint64_t total = 0;
  for (uint64_t w : weights) total += w;
  std::vector<size_t> positions;
  positions.reserve(total);
  // Each row's position is repeated as often as its weight says: weights 2, 0, 1 give positions 0,
  // 0, 2.
  for (size_t i = 0; i < weights.size(); ++i) positions.insert(positions.end(), weights[i], i);
  return positions;
}

bool is_count_name(std::string_view name) {
  std::string lower(name);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  static const char* const names[] = {"freq", "frequency", "count", "counts", "n", "weight", "weights", "wt"};
  return std::find(std::begin(names), std::end(names), lower) != std::end(names);
}

namespace {

bool holds_counts(const Column& column) {
  // Booleans would pass the test below as 0 and 1, and an empty column would pass it without a
  // single check.
  if (!column.is_numeric() || column.kind() == ValueKind::Boolean || column.empty()) return false;
  for (size_t i = 0; i < column.size(); ++i) {
    const double w = column.number(i);
    if (column.is_missing(i) || w < 0 || w != std::floor(w)) return false;
  }
  return true;
}

}  // namespace

std::optional<std::string> suggested_weight(const std::vector<std::pair<std::string, const Column*>>& columns) {
  // The names first: classifying a large column costs more than looking at its name.
  std::optional<std::string> weight;
  for (const auto& [name, column] : columns) {
    if (!is_count_name(name) || !holds_counts(*column)) continue;
    if (weight) return std::nullopt;  // two candidates: nothing says which
    weight = name;
  }
  if (!weight) return std::nullopt;
  for (const auto& [name, column] : columns) {
    if (name == *weight) continue;
    const std::string type = classify_columns(*column);
    // In a table of counts the other columns name groups, so a single column of another type
    // withdraws the suggestion.
    if (type != kCategorical && type != kBinary) return std::nullopt;
  }
  return weight;
}

std::string weight_suggestion_text(std::string_view name) {
  return fmt::format("This table looks like a table of counts: weight the cases by {}?", name);
}

}  // namespace morvane::prep
