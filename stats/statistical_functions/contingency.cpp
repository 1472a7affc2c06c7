/*
 * Tallies how often the values of two columns occur together and tests those counts for
 * independence. contingency_table turns both columns into integer category codes, counts the
 * paired rows in one flat array and copies the categories in use into a DataTable. table_counts
 * turns that table's cells into doubles, the form chi_squared_independence takes. The test throws
 * on a row or column that sums to zero; tables from contingency_table have none, because
 * categories without a count are left out.
 */
#include "stats/statistical_functions/contingency.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include "stats/statistical_functions/category_codes.h"
#include "stats/statistical_functions/distributions.h"
#include "stats/statistical_functions/text_format.h"

namespace morvane {

DataTable contingency_table(const Column& first, const Column& second) {
  const CategoryCodes rows = display_categories(first);
  const CategoryCodes columns = display_categories(second);
  // Counts of every (row, column) cell; categories that only occur beside a missing cell of
  // the other column are dropped afterwards.
  const size_t width = columns.labels.size();
  // Dividing the limit instead of multiplying the sizes keeps the check free of overflow, and the
  // test for zero width guards the division. With 3 columns, 333,333 rows pass (999,999 cells) and
  // 333,334 throw, before anything is allocated.
  if (width != 0 && rows.labels.size() > kMaxContingencyCells / width)
    throw ContingencyTooLarge(rows.labels.size(), width);
  std::vector<int64_t> counts(rows.labels.size() * width, 0);
  const auto count = [&](size_t i, size_t j) {
    // A negative code stands for no category, so such a pair is skipped. The cells lie row after
    // row: with a width of 3, row 2 and column 1 share index 7.
    const int32_t r = rows.codes[i], c = columns.codes[j];
    if (r >= 0 && c >= 0) ++counts[static_cast<size_t>(r) * width + static_cast<size_t>(c)];
  };
  // With default labels on both sides, equal positions pair up and no label matching is needed;
  // the extra rows of the longer column are ignored.
  if (first.has_default_labels() && second.has_default_labels()) {
    for (size_t i = 0; i < std::min(first.size(), second.size()); ++i) count(i, i);
  } else {
    for (const auto& [i, j] : align_by_label(first, second)) count(i, j);
  }

  std::vector<char> row_used(rows.labels.size(), 0), column_used(width, 0);
  for (size_t r = 0; r < rows.labels.size(); ++r)
    for (size_t c = 0; c < width; ++c)
      if (counts[r * width + c] > 0) row_used[r] = column_used[c] = 1;
  DataTable table;
  for (size_t c = 0; c < width; ++c)
    if (column_used[c]) table.columns.push_back(text::label(columns.labels[c]));
  for (size_t r = 0; r < rows.labels.size(); ++r) {
    if (!row_used[r]) continue;
    std::vector<Value> cells;
    cells.reserve(table.columns.size());
    // The same column_used filter built the header above, which keeps each cell under its own
    // column name.
    for (size_t c = 0; c < width; ++c)
      if (column_used[c]) cells.emplace_back(counts[r * width + c]);
    table.add_row(rows.labels[r], std::move(cells));
  }
  return table;
}

std::vector<std::vector<double>> table_counts(const DataTable& table) {
  std::vector<std::vector<double>> out;
  for (const auto& row : table.rows) {
    auto& r = out.emplace_back();
    for (const auto& cell : row) r.push_back(to_number(cell));
  }
  return out;
}

ChiSquaredIndependence chi_squared_independence(const std::vector<std::vector<double>>& observed) {
  // The first row sets the width for all rows, so every row must be at least that long.
  const size_t rows = observed.size(), columns = rows ? observed[0].size() : 0;
  std::vector<double> row_total(rows, 0), column_total(columns, 0);
  double total = 0;
  for (size_t i = 0; i < rows; ++i)
    for (size_t j = 0; j < columns; ++j) {
      row_total[i] += observed[i][j];
      column_total[j] += observed[i][j];
      total += observed[i][j];
    }

  // Written as a negated comparison so that a NaN total is refused too. Past these two checks no
  // expected count is divided by as zero.
  for (size_t i = 0; i < rows; ++i)
    if (!(row_total[i] > 0)) throw std::invalid_argument("row " + std::to_string(i + 1) + " of the table has no counts");
  for (size_t j = 0; j < columns; ++j)
    if (!(column_total[j] > 0))
      throw std::invalid_argument("column " + std::to_string(j + 1) + " of the table has no counts");

  ChiSquaredIndependence out{0, 0, 0, std::numeric_limits<double>::quiet_NaN(), total};
  // The guard matters because the sizes are unsigned: for an empty table 0 - 1 would wrap around
  // and the product would come out as 1 degree of freedom.
  out.df = rows && columns ? static_cast<int>((rows - 1) * (columns - 1)) : 0;
  out.cells = rows * columns;
  out.smallest_expected = std::numeric_limits<double>::infinity();
  // For the 2 x 2 table 10, 20 / 20, 10 every expected count is 15 and every difference 5,
  // corrected to 4.5: uncorrected is 4 * 25 / 15 = 6.67, statistic 4 * 20.25 / 15 = 5.4.
  const bool yates = out.df == 1;
  for (size_t i = 0; i < rows; ++i)
    for (size_t j = 0; j < columns; ++j) {
      const double expected = row_total[i] * column_total[j] / total;
      out.expected_below_5 += expected < 5;
      out.smallest_expected = std::min(out.smallest_expected, expected);
      const double diff = std::abs(observed[i][j] - expected);
      const double corrected = yates ? std::max(0.0, diff - 0.5) : diff;
      out.uncorrected += diff * diff / expected;
      out.statistic += corrected * corrected / expected;
    }
  // A table with a single row or column has no degrees of freedom and keeps the NaN p set above.
  if (out.df > 0) out.p = dist::chi2_sf(out.statistic, out.df);
  return out;
}

}  // namespace morvane
