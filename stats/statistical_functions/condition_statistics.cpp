/*
 * Computes one condition's statistics row and formats a list of such rows as text lines, keeping
 * their order.
 */
#include "stats/statistical_functions/condition_statistics.h"

#include "stats/statistical_functions/confidence.h"
#include "stats/statistical_functions/text_format.h"

namespace morvane {

GroupStatisticsRow condition_row(const Value& condition, std::span<const double> values) {
  // Throws std::invalid_argument for an empty span, so a condition needs at least one value. The
  // row below is filled by position and depends on the field order of GroupStatisticsRow.
  const GroupMeanCi ci = compute_group_ci(values);
  return {condition, ci.n, ci.mean, ci.sd, ci.se, ci.ci_low, ci.ci_high};
}

std::vector<std::string> condition_lines(const GroupStatistics& rows) {
  const auto f2 = [](double x) { return text::fixed(x, 2); };
  std::vector<std::string> lines;
  for (const GroupStatisticsRow& r : rows)
    lines.push_back("  - " + to_text(r.group) + ": N = " + std::to_string(r.n) + ", Mean = " + f2(r.mean) +
                    ", Std = " + f2(r.sd) + ", CI = (" + f2(r.ci_low) + ", " + f2(r.ci_high) + ")");
  return lines;
}

}  // namespace morvane
