/*
 * Packs a finished factorial ANOVA into one result object. The verdict and the display text are
 * derived here; the group rows, Tukey tables and report lines arrive ready made.
 */
#include "stats/statistical_functions/factorial_texts.h"

#include "stats/statistical_functions/factorial_group_statistics.h"
#include "stats/statistical_functions/text_format.h"

namespace morvane {

FactorialResult factorial_anova_result(const std::string& title, const AnovaTable& anova, GroupStatistics2 groups,
                                       LabelledPairwiseTables tables, const std::vector<std::string>& report) {
  // One verdict covers the whole table: main effects at p = 0.20 and 0.60 with an interaction at
  // 0.03 still read as significant.
  const bool significant = any_significant(anova);
  std::vector<std::string> lines{title, significant ? "Interpretation: Significant" : "Interpretation: Not Significant",
                                 "", "Group Statistics:"};
  for (const auto& row : groups) lines.push_back(group_statistics_line(row));

  FactorialResult result;
  result.success = true;
  result.result_text = text::text_from_lines(lines);
  result.report_text = text::join_lines(report);
  // Hands the rows over, so the text lines above have to be built first.
  result.group_statistics2 = std::move(groups);
  result.significant = significant;
  result.pairwise_tables = std::move(tables);
  result.pairwise_title = kTukeyTitle;
  result.anova_table = anova.to_table();
  return result;
}

}  // namespace morvane
