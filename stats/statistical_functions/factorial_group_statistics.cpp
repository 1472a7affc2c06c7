#include "stats/statistical_functions/factorial_group_statistics.h"

#include <algorithm>
#include <tuple>

#include "stats/statistical_functions/confidence.h"
#include "stats/statistical_functions/text_format.h"

namespace morvane {

namespace {

GroupStatisticsRow2 row_of(const std::string& first, const std::string& second, const std::vector<double>& values) {
  const GroupMeanCi ci = compute_group_ci(values);
  return {first, second, ci.n, ci.mean, ci.sd, ci.se, ci.ci_low, ci.ci_high};
}

// Ascending by the first label, then the second (both texts).
bool by_labels(const GroupStatisticsRow2& a, const GroupStatisticsRow2& b) {
  return std::tie(std::get<std::string>(a.first), std::get<std::string>(a.second)) <
         std::tie(std::get<std::string>(b.first), std::get<std::string>(b.second));
}

}  // namespace

GroupStatistics2 cell_statistics(const FactorData& data) {
  const auto& a = data.factors.at(0);
  const auto& b = data.factors.at(1);
  std::vector<std::vector<double>> cells(a.levels.size() * b.levels.size());
  for (size_t r = 0; r < data.outcome.size(); ++r)
    cells[a.codes[r] * b.levels.size() + b.codes[r]].push_back(data.outcome[r]);
  GroupStatistics2 out;
  for (size_t c = 0; c < cells.size(); ++c)
    if (!cells[c].empty()) out.push_back(row_of(a.levels[c / b.levels.size()], b.levels[c % b.levels.size()], cells[c]));
  std::sort(out.begin(), out.end(), by_labels);
  return out;
}

GroupStatistics2 level_statistics(const FactorData& data, const std::vector<std::string>& names) {
  GroupStatistics2 out;
  for (size_t f = 0; f < names.size(); ++f) {
    const auto& factor = data.factors.at(f);
    std::vector<std::vector<double>> groups(factor.levels.size());
    for (size_t r = 0; r < data.outcome.size(); ++r) groups[factor.codes[r]].push_back(data.outcome[r]);
    for (size_t level = 0; level < groups.size(); ++level) out.push_back(row_of(names[f], factor.levels[level], groups[level]));
  }
  std::sort(out.begin(), out.end(), by_labels);
  return out;
}

std::string group_statistics_line(const GroupStatisticsRow2& row) {
  return "  " + to_text(row.first) + " - " + to_text(row.second) + ": N = " + std::to_string(row.n) +
         ", Mean = " + text::fixed(row.mean, 2) + ", Std = " + text::fixed(row.sd, 2) + ", CI = (" +
         text::fixed(row.ci_low, 2) + ", " + text::fixed(row.ci_high, 2) + ")";
}

}  // namespace morvane
