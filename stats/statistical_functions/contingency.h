#pragma once
// Cross tabulation of two columns and Pearson's chi-squared test of independence.

#include <cstddef>
#include <stdexcept>
#include <vector>

#include "data/column.h"
#include "data/data_table.h"

namespace morvane {

// Counts of the rows (paired by row label) holding each combination of values: rows are
// the distinct values of `first` in display order (ascending, a chosen order of categories
// first), columns those of `second` (column names in text form), cells int64_t. Rows with a missing value in either column are not
// counted, so no row or column is all zeros. No rows at all gives an empty table.
// Throws ContingencyTooLarge past kMaxContingencyCells cells.
DataTable contingency_table(const Column& first, const Column& second);

// A table past this many cells is none a test can use (nearly every expected count would be
// far below one), and would take gigabytes: two identifier columns of 10,000 rows each ask
// for 100 million cells.
constexpr size_t kMaxContingencyCells = 1000000;  // "1,000,000" in the chi-squared failure text

struct ContingencyTooLarge : std::length_error {
  ContingencyTooLarge(size_t rows, size_t columns)
      : std::length_error("contingency table too large"), rows(rows), columns(columns) {}
  size_t rows, columns;  // the distinct values of each column
};

// The counts of a contingency table as numbers, row by row.
std::vector<std::vector<double>> table_counts(const DataTable& table);

struct ChiSquaredIndependence {
  double statistic;    // with Yates' continuity correction when df == 1
  double uncorrected;  // the plain statistic, sum of (O - E)^2 / E
  int df;              // (rows - 1)(columns - 1)
  double p;            // of `statistic`; NaN when df == 0
  double total;        // N
  // How far the chi-squared approximation can be trusted: the expected counts below 5 and
  // the smallest one.
  size_t cells = 0;
  size_t expected_below_5 = 0;
  double smallest_expected = 0;

  // Any expected count below 1, or more than 20 % of them below 5 (Cochran's rule).
  bool approximation_unreliable() const {
    return smallest_expected < 1 || 5 * expected_below_5 > cells;
  }
};

// Expected counts E = row total x column total / N (as scipy.stats.chi2_contingency). With
// one degree of freedom every |O - E| is first reduced by 0.5, not below 0. Throws
// std::invalid_argument naming the first row or column without counts (its expected counts
// would be 0).
ChiSquaredIndependence chi_squared_independence(const std::vector<std::vector<double>>& observed);

}  // namespace morvane
