#pragma once
// The rows that several columns share by row label, each with a value in every column.

#include <cstddef>
#include <utility>
#include <vector>

#include "data/column.h"

namespace morvane {

// positions[c][r] is where row r sits in column c.
struct CompleteRows {
  std::vector<std::vector<size_t>> positions;
  size_t size() const { return positions.empty() ? 0 : positions.front().size(); }

  // The numbers of column `c` (of the list given to complete_rows) on these rows.
  std::vector<double> numbers(const Column& column, size_t c) const;
  // The cells of column `c` as texts (to_text of each value).
  std::vector<std::string> texts(const Column& column, size_t c) const;
};

// The labels that every column holds with no missing cell, in ascending label order.
CompleteRows complete_rows(const std::vector<const Column*>& columns);

// The numbers of the rows (paired by row label) where both columns hold a value, in the
// order align_by_label pairs them, read straight into two arrays: no intermediate columns.
std::pair<std::vector<double>, std::vector<double>> present_pairs(const Column& a, const Column& b);

}  // namespace morvane
