#pragma once
// Frequency weights: a column that says how many cases each row stands for, as in a table of
// counts (Titanic's Freq). A weighted row counts as that many cases in every statistic, which
// is what weighting by frequency means; the analysed table therefore holds each row as many
// times as its weight says.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/column.h"

namespace morvane::prep {

// The most cases a weighted table may stand for; more would not fit in memory.
inline constexpr uint64_t kMaxWeightedCases = 50'000'000;

// Each row's weight. Throws PrepError naming the row and value for a column that is not
// numeric, a missing, negative or fractional weight, or weights that add up to no case or to
// more than kMaxWeightedCases.
std::vector<uint64_t> frequency_weights(const Column& column, std::string_view name);

// Each position repeated as many times as its weight, in row order.
std::vector<size_t> weighted_positions(const std::vector<uint64_t>& weights);

// Whether a column name is one that counts are usually stored under: Freq, Frequency, Count,
// Counts, n, N, weight, Weights, wt (any letter case).
bool is_count_name(std::string_view name);

// The column to weight by when the table looks like a table of counts: exactly one column
// named like a count that holds whole numbers of at least 0, every other column categorical
// or binary. Nothing otherwise.
std::optional<std::string> suggested_weight(const std::vector<std::pair<std::string, const Column*>>& columns);

// The one line that offers it: "This table looks like a table of counts: weight the cases
// by Freq?"
std::string weight_suggestion_text(std::string_view name);

}  // namespace morvane::prep
