#include "stats/statistical_functions/tukey_tables.h"

#include <numeric>
#include <set>

#include "stats/statistical_functions/pairwise_comparisons.h"

namespace morvane {

DataTable tukey_table(const FactorData& data, size_t f, const std::vector<size_t>& rows) {
  DataTable table;
  table.columns = {"factor", "response"};
  table.rows.reserve(rows.size());
  table.index.reserve(rows.size());
  for (size_t r : rows) table.add_row(static_cast<int64_t>(r), {data.levels[f][r], data.outcome[r]});
  return run_pairwise_comparisons(table, "factor", "response", "tukey");
}

void add_overall_table(PairwiseTables& tables, const FactorData& data, size_t f, const std::vector<std::string>& names) {
  std::vector<size_t> all(data.outcome.size());
  std::iota(all.begin(), all.end(), size_t{0});
  tables.emplace_back(names.at(f), tukey_table(data, f, all));
}

void add_within_tables(PairwiseTables& tables, const FactorData& data, size_t g, size_t s,
                       const std::vector<std::string>& names) {
  for (const auto& level : data.levels_in_order(s)) {
    const std::vector<size_t> rows = data.rows_at(s, level);
    std::set<std::string> g_levels;
    for (size_t r : rows) g_levels.insert(data.levels[g][r]);
    if (g_levels.size() < 2) continue;
    tables.emplace_back(names.at(g) + " within " + names.at(s) + " = " + level, tukey_table(data, g, rows));
  }
}

}  // namespace morvane
