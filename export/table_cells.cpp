/*
 * Formats table values and builds the totals of a count table. with_sums adds row totals before
 * column totals, so the grand total comes from the finished "Sum" column.
 */
#include "export/table_cells.h"

#include <algorithm>
#include <cmath>

#include "stats/statistical_functions/text_format.h"

namespace morvane {

namespace {

bool is_whole_count(const Value& v) {
  return std::holds_alternative<int64_t>(v) || std::holds_alternative<bool>(v) || is_missing(v);
}

Value total(const std::vector<Value>& cells) {
  // Missing cells count as whole, so a gap does not turn an integer total into a floating-point
  // one; one double does.
  const bool whole = std::all_of(cells.begin(), cells.end(), is_whole_count);
  if (whole) {
    int64_t sum = 0;
    for (const Value& v : cells)
      if (!is_missing(v)) sum += static_cast<int64_t>(to_number(v));
    return sum;
  }
  double sum = 0;
  for (const Value& v : cells)
    if (!is_missing(v) && !std::isnan(to_number(v))) sum += to_number(v);
  return sum;
}

}  // namespace

// In the default rounding mode 0.0625 becomes 62.5, then 62, then 0.062.
double round_3_decimals(double x) { return std::nearbyint(x * 1000) / 1000; }

std::string rounded_cell_text(const Value& value) {
  if (const double* x = std::get_if<double>(&value)) return text::shortest(round_3_decimals(*x));
  return to_text(value);
}

DataTable with_sums(const DataTable& counts) {
  DataTable table = counts;
  table.columns.push_back("Sum");
  // Rows {1, 2} and {3, 4} become {1, 2, 3} and {3, 4, 7}; the last row is then 4, 6, 10.
  for (auto& row : table.rows) row.push_back(total(row));
  std::vector<Value> sums;
  for (size_t c = 0; c < table.columns.size(); ++c) {
    std::vector<Value> column;
    column.reserve(table.rows.size());
    for (const auto& row : table.rows) column.push_back(c < row.size() ? row[c] : Value{});
    sums.push_back(total(column));
  }
  table.add_row(std::string("Sum"), std::move(sums));
  return table;
}

}  // namespace morvane
