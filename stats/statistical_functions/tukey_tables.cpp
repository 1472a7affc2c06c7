#include "stats/statistical_functions/tukey_tables.h"

#include <algorithm>
#include <numeric>

#include "stats/statistical_functions/pairwise_comparisons.h"

namespace morvane {

DataTable tukey_table(const FactorData& data, size_t f, const std::vector<size_t>& rows) {
  // The table carries each level as its rank among the level texts: it sorts as the texts do
  // and compares faster; the texts go back into the result.
  const auto& factor = data.factors[f];
  std::vector<uint32_t> order(factor.levels.size());
  std::iota(order.begin(), order.end(), uint32_t{0});
  std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return factor.levels[a] < factor.levels[b]; });
  std::vector<int64_t> rank(order.size());
  for (size_t r = 0; r < order.size(); ++r) rank[order[r]] = static_cast<int64_t>(r);

  DataTable table;
  table.columns = {"factor", "response"};
  table.rows.reserve(rows.size());
  table.index.reserve(rows.size());
  for (size_t r : rows) table.add_row(static_cast<int64_t>(r), {rank[factor.codes[r]], data.outcome[r]});
  DataTable result = run_pairwise_comparisons(table, "factor", "response", "tukey");

  for (const char* column : {"Group1", "Group2"}) {
    const auto at = result.column_position(column);
    if (!at) continue;
    for (auto& row : result.rows)
      if (const auto* position = std::get_if<int64_t>(&row[*at])) row[*at] = factor.levels[order.at(*position)];
  }
  return result;
}

void add_overall_table(LabelledPairwiseTables& tables, const FactorData& data, size_t f, const std::vector<std::string>& names) {
  std::vector<size_t> all(data.outcome.size());
  std::iota(all.begin(), all.end(), size_t{0});
  tables.emplace_back(names.at(f), tukey_table(data, f, all));
}

void add_within_tables(LabelledPairwiseTables& tables, const FactorData& data, size_t g, size_t s,
                       const std::vector<std::string>& names) {
  const auto& inner = data.factors[g];
  for (uint32_t level = 0; level < data.factors[s].levels.size(); ++level) {
    const std::vector<size_t> rows = data.rows_at(s, level);
    const bool several = std::any_of(rows.begin(), rows.end(),
                                     [&](size_t r) { return inner.codes[r] != inner.codes[rows.front()]; });
    if (!several) continue;
    tables.emplace_back(names.at(g) + " within " + names.at(s) + " = " + data.factors[s].levels[level],
                        tukey_table(data, g, rows));
  }
}

}  // namespace morvane
