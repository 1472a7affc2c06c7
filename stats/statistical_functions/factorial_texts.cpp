/*
 * Words the results of the factorial ANOVAs. factorial_anova_result puts together the result text,
 * with one effect_statistics line per term, and fills the result with the tables;
 * single_value_cells_reason gives the message for a model that has no error term to test against.
 */
#include "stats/statistical_functions/factorial_texts.h"

#include "stats/statistical_functions/factorial_group_statistics.h"
#include "stats/statistical_functions/model_names.h"
#include "stats/statistical_functions/p_value_text.h"
#include "stats/statistical_functions/text_format.h"

namespace morvane {

std::string effect_statistics(const AnovaRow& row, double residual_sum_sq, double residual_df) {
  // Relates the effect to itself plus the error only, leaving the other terms out: sums of squares
  // of 30 and a residual of 10 give 30 / 40 = 0.750.
  const double partial_eta_squared = row.sum_sq / (row.sum_sq + residual_sum_sq);
  return "F(" + text::fixed(row.df, 0) + ", " + text::fixed(residual_df, 0) + ") = " + text::fixed(row.f_value, 2) +
         ", " + text::short_p_text(row.p_value) + ", partial η² = " + text::fixed(partial_eta_squared, 3);
}

std::string single_value_cells_reason(const std::vector<std::string>& factor_names, const std::string& outcome_name) {
  const bool one = factor_names.size() == 1;
  // At least one name is required, since front() of an empty vector is undefined.
  std::string factors = factor_names.front();
  // Puts "and" before the last name and commas before the others: "A", "A and B", "A, B and C".
  for (size_t f = 1; f < factor_names.size(); ++f)
    factors += (f + 1 == factor_names.size() ? " and " : ", ") + factor_names[f];
  const std::string cells = one ? "level" : "combination";
  return "Each " + cells + " of " + factors + " holds a single value of " + outcome_name +
         ", which leaves no degrees of freedom to estimate the error from: the effects cannot be tested. Each " +
         cells + " needs at least two values.";
}

FactorialResult factorial_anova_result(const std::string& title, const AnovaTable& anova, GroupStatistics2 groups,
                                       LabelledPairwiseTables tables, const std::vector<std::string>& report) {
  // One verdict for the whole model: a single significant term, be it a main effect or an
  // interaction, makes the result significant.
  const bool significant = any_significant(anova);
  std::vector<std::string> lines{title, "Sums of Squares: Type II"};
  for (const AnovaRow& row : anova.terms)
    lines.push_back(effect_name(row.term) + ": " +
                    effect_statistics(row, anova.residual_sum_sq, anova.residual_df));
  lines.insert(lines.end(),
               {significant ? "Interpretation: Significant" : "Interpretation: Not Significant", "", "Group Statistics:"});
  // The lines are written before `groups` is moved into the result below; after the move there
  // would be no rows to print.
  for (const auto& row : groups) lines.push_back(group_statistics_line(row));

  FactorialResult result;
  result.success = true;
  result.result_text = text::text_from_lines(lines);
  result.report_text = text::join_lines(report);
  result.group_statistics2 = std::move(groups);
  result.significant = significant;
  result.pairwise_tables = std::move(tables);
  result.pairwise_title = kTukeyTitle;
  result.anova_table = anova.to_table();
  return result;
}

}  // namespace morvane
