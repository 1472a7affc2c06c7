#include "stats/statistical_functions/contingency.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include "stats/statistical_functions/distributions.h"
#include "stats/statistical_functions/value_order.h"

namespace morvane {

namespace {

// Position of every distinct value in ascending order.
std::map<Value, size_t, ValueOrder> ranked(std::map<Value, size_t, ValueOrder> distinct) {
  size_t i = 0;
  for (auto& [value, position] : distinct) position = i++;
  return distinct;
}

}  // namespace

DataTable contingency_table(const Column& first, const Column& second) {
  std::vector<std::pair<Value, Value>> pairs;
  std::map<Value, size_t, ValueOrder> rows, columns;
  for (const auto& [i, j] : align_by_label(first, second)) {
    if (first.is_missing(i) || second.is_missing(j)) continue;
    pairs.emplace_back(first.at(i), second.at(j));
    rows.emplace(pairs.back().first, 0);
    columns.emplace(pairs.back().second, 0);
  }
  rows = ranked(std::move(rows));
  columns = ranked(std::move(columns));

  std::vector<std::vector<int64_t>> counts(rows.size(), std::vector<int64_t>(columns.size(), 0));
  for (const auto& [a, b] : pairs) ++counts[rows.at(a)][columns.at(b)];

  DataTable table;
  for (const auto& [value, position] : columns) table.columns.push_back(to_text(value));
  for (const auto& [value, position] : rows)
    table.add_row(value, std::vector<Value>(counts[position].begin(), counts[position].end()));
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
  const size_t rows = observed.size(), columns = rows ? observed[0].size() : 0;
  std::vector<double> row_total(rows, 0), column_total(columns, 0);
  double total = 0;
  for (size_t i = 0; i < rows; ++i)
    for (size_t j = 0; j < columns; ++j) {
      row_total[i] += observed[i][j];
      column_total[j] += observed[i][j];
      total += observed[i][j];
    }

  ChiSquaredIndependence out{0, 0, 0, std::numeric_limits<double>::quiet_NaN(), total};
  out.df = rows && columns ? static_cast<int>((rows - 1) * (columns - 1)) : 0;
  const bool yates = out.df == 1;
  for (size_t i = 0; i < rows; ++i)
    for (size_t j = 0; j < columns; ++j) {
      const double expected = row_total[i] * column_total[j] / total;
      const double diff = std::abs(observed[i][j] - expected);
      const double corrected = yates ? std::max(0.0, diff - 0.5) : diff;
      out.uncorrected += diff * diff / expected;
      out.statistic += corrected * corrected / expected;
    }
  if (out.df > 0) out.p = dist::chi2_sf(out.statistic, out.df);
  return out;
}

}  // namespace morvane
