/*
 * Summarizes the outcome by groups of rows, either per combination of two factors or per level of
 * each factor, and formats a summary as a line of text. Both summaries collect values in a map and
 * pass each group to row_of, so rows come out sorted by their two keys.
 */
#include "stats/statistical_functions/factorial_group_statistics.h"

#include <map>
#include <utility>

#include "stats/statistical_functions/confidence.h"
#include "stats/statistical_functions/text_format.h"

namespace morvane {

namespace {

GroupStatisticsRow2 row_of(std::string first, std::string second, const std::vector<double>& values) {
  const GroupMeanCi ci = compute_group_ci(values);
  return {std::move(first), std::move(second), ci.n, ci.mean, ci.sd, ci.se, ci.ci_low, ci.ci_high};
}

}  // namespace

// Reads factors 0 and 1 only, and both must exist. A combination without rows gets no entry.
GroupStatistics2 cell_statistics(const FactorData& data) {
  std::map<std::pair<std::string, std::string>, std::vector<double>> cells;
  for (size_t r = 0; r < data.outcome.size(); ++r)
    cells[{data.levels[0][r], data.levels[1][r]}].push_back(data.outcome[r]);
  GroupStatistics2 out;
  for (const auto& [key, values] : cells) out.push_back(row_of(key.first, key.second, values));
  return out;
}

// Each outcome value is counted once per factor, so with two factors the group sizes add up to
// twice the rows. Factors appear in order of name, not in the order of `names`.
GroupStatistics2 level_statistics(const FactorData& data, const std::vector<std::string>& names) {
  std::map<std::pair<std::string, std::string>, std::vector<double>> cells;
  for (size_t f = 0; f < names.size(); ++f)
    for (size_t r = 0; r < data.outcome.size(); ++r) cells[{names[f], data.levels[f][r]}].push_back(data.outcome[r]);
  GroupStatistics2 out;
  for (const auto& [key, values] : cells) out.push_back(row_of(key.first, key.second, values));
  return out;
}

std::string group_statistics_line(const GroupStatisticsRow2& row) {
  return "  " + to_text(row.first) + " - " + to_text(row.second) + ": N = " + std::to_string(row.n) +
         ", Mean = " + text::fixed(row.mean, 2) + ", Std = " + text::fixed(row.sd, 2) + ", CI = (" +
         text::fixed(row.ci_low, 2) + ", " + text::fixed(row.ci_high, 2) + ")";
}

}  // namespace morvane
