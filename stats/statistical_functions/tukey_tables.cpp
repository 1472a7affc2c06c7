/*
 * Builds labelled tables of pairwise Tukey comparisons for the factors of a model. tukey_table()
 * splits the outcome of the given rows by the levels of one factor and formats what tukey_hsd
 * returns. add_overall_table() calls it with all rows, add_within_tables() once for each level of
 * a second factor. Both pass on the same model error, so the degrees of freedom stay those of the
 * model even when a table uses few rows.
 */
#include "stats/statistical_functions/tukey_tables.h"

#include <algorithm>
#include <numeric>

#include "stats/statistical_functions/category_codes.h"
#include "stats/statistical_functions/text_format.h"
#include "stats/statistical_functions/tukey.h"

namespace morvane {

// The rows must hold at least two levels of factor f, since tukey_hsd throws for fewer groups.
DataTable tukey_table(const FactorData& data, size_t f, const std::vector<size_t>& rows, const ModelError& error) {
  // The levels present in the rows, in display order (ascending texts, chosen ones first).
  const auto& factor = data.factors[f];
  const std::vector<size_t> rank = factor.level_ranks();
  std::vector<uint32_t> present;
  for (size_t r : rows)
    if (std::find(present.begin(), present.end(), factor.codes[r]) == present.end()) present.push_back(factor.codes[r]);
  // Sorting comes before the groups are filled: a position in `present` is also the group's
  // position in `groups`, and c.first and c.second are translated back to level names through it.
  std::sort(present.begin(), present.end(), [&](uint32_t a, uint32_t b) { return rank[a] < rank[b]; });
  std::vector<std::vector<double>> groups(present.size());
  for (size_t r : rows) {
    const auto at = std::find(present.begin(), present.end(), factor.codes[r]) - present.begin();
    groups[static_cast<size_t>(at)].push_back(data.outcome[r]);
  }

  DataTable table;
  table.columns = {"Group1", "Group2", "Mean Diff.", "P-Value", "Lower CI", "Upper CI"};
  // Rounding is for display, so a p-value of 0.00004 is stored as 0.0.
  const auto round4 = [](double x) { return Value(text::round_half_even(x, 4)); };
  for (const auto& c : tukey_hsd(groups, error.mean_square, error.df))
    table.add_row(static_cast<int64_t>(table.row_count()),
                  {factor.levels[present[c.first]], factor.levels[present[c.second]], round4(c.mean_diff),
                   round4(c.p_adjusted), round4(c.ci_low), round4(c.ci_high)});
  return table;
}

void add_overall_table(LabelledPairwiseTables& tables, const FactorData& data, size_t f, const std::vector<std::string>& names,
                       const ModelError& error) {
  std::vector<size_t> all(data.outcome.size());
  std::iota(all.begin(), all.end(), size_t{0});
  tables.emplace_back(names.at(f), tukey_table(data, f, all, error));
}

void add_within_tables(LabelledPairwiseTables& tables, const FactorData& data, size_t g, size_t s,
                       const std::vector<std::string>& names, const ModelError& error) {
  const auto& inner = data.factors[g];
  const auto& outer = data.factors[s];
  std::vector<size_t> levels(outer.levels.size());
  std::iota(levels.begin(), levels.end(), size_t{0});
  // The split factor's levels in order of first appearance, those of a chosen order first.
  for (size_t level : chosen_first(std::move(levels), outer.levels, outer.chosen)) {
    const std::vector<size_t> rows = data.rows_at(s, static_cast<uint32_t>(level));
    // False for an outer level with no rows or with a single inner level, where there is no pair
    // to compare; rows.front() is read only when a row exists.
    const bool several = std::any_of(rows.begin(), rows.end(),
                                     [&](size_t r) { return inner.codes[r] != inner.codes[rows.front()]; });
    if (!several) continue;
    tables.emplace_back(names.at(g) + " within " + names.at(s) + " = " + data.factors[s].levels[level],
                        tukey_table(data, g, rows, error));
  }
}

}  // namespace morvane
