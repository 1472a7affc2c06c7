/*
 * Splits the outcome by factor levels and summarises each group as one row of count, mean, spread
 * and confidence interval. Both tables first collect values by level code, in row order, and only
 * then walk the codes in display order, so that order affects the output and not the grouping.
 */
#include "stats/statistical_functions/factorial_group_statistics.h"

#include <algorithm>
#include <numeric>

#include "stats/statistical_functions/confidence.h"
#include "stats/statistical_functions/text_format.h"

namespace morvane {

namespace {

GroupStatisticsRow2 row_of(const std::string& first, const std::string& second, const std::vector<double>& values) {
  const GroupMeanCi ci = compute_group_ci(values);
  return {first, second, ci.n, ci.mean, ci.sd, ci.se, ci.ci_low, ci.ci_high};
}

}  // namespace

// Cells by the first factor's level, then the second's, each in display order.
GroupStatistics2 cell_statistics(const FactorData& data) {
  const auto& a = data.factors.at(0);
  const auto& b = data.factors.at(1);
  // One flat vector holds the grid, the second factor running fastest: with 3 levels of B, the
  // cell of codes (1, 2) is at 1 * 3 + 2 = 5.
  std::vector<std::vector<double>> cells(a.levels.size() * b.levels.size());
  for (size_t r = 0; r < data.outcome.size(); ++r)
    cells[a.codes[r] * b.levels.size() + b.codes[r]].push_back(data.outcome[r]);
  GroupStatistics2 out;
  const std::vector<size_t> b_order = b.ordered_levels();
  for (size_t i : a.ordered_levels())
    for (size_t j : b_order) {
      const auto& cell = cells[i * b.levels.size() + j];
      // A combination that no row holds gets no row, which also keeps an empty sample from
      // compute_group_ci.
      if (!cell.empty()) out.push_back(row_of(a.levels[i], b.levels[j], cell));
    }
  return out;
}

// Rows by factor name (ascending), then by the factor's levels in display order.
GroupStatistics2 level_statistics(const FactorData& data, const std::vector<std::string>& names) {
  std::vector<size_t> factor_order(names.size());
  std::iota(factor_order.begin(), factor_order.end(), size_t{0});
  // Sorts indexes rather than the names, so that f still finds both names[f] and its factor in the
  // data.
  std::stable_sort(factor_order.begin(), factor_order.end(), [&](size_t a, size_t b) { return names[a] < names[b]; });
  GroupStatistics2 out;
  for (size_t f : factor_order) {
    const auto& factor = data.factors.at(f);
    std::vector<std::vector<double>> groups(factor.levels.size());
    for (size_t r = 0; r < data.outcome.size(); ++r) groups[factor.codes[r]].push_back(data.outcome[r]);
    // Needs no check for empty groups as the cells do: collect_factor_data adds a level only when
    // a row holds it.
    for (size_t level : factor.ordered_levels()) out.push_back(row_of(names[f], factor.levels[level], groups[level]));
  }
  return out;
}

std::string group_statistics_line(const GroupStatisticsRow2& row) {
  return "  " + to_text(row.first) + " - " + to_text(row.second) + ": N = " + std::to_string(row.n) +
         ", Mean = " + text::fixed(row.mean, 2) + ", Std = " + text::fixed(row.sd, 2) + ", CI = (" +
         text::fixed(row.ci_low, 2) + ", " + text::fixed(row.ci_high, 2) + ")";
}

}  // namespace morvane
