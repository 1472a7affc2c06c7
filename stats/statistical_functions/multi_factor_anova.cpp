/*
 * Tests how factors and their interactions affect one numeric outcome, by a type II analysis of
 * variance of a full factorial linear model. manova_analysis cleans the names, gathers the data,
 * fits the model and builds the table; pairwise tables follow only when some term is significant.
 * The same table supplies their error term, the result and the report, so wording and numbers
 * agree.
 */
#include <stdexcept>

#include "stats/statistical_functions/anova_table.h"
#include "stats/statistical_functions/factorial_anova.h"
#include "stats/statistical_functions/factorial_group_statistics.h"
#include "stats/statistical_functions/factorial_texts.h"
#include "stats/statistical_functions/linear_model.h"
#include "stats/statistical_functions/model_names.h"
#include "stats/statistical_functions/p_value_text.h"
#include "stats/statistical_functions/text_format.h"
#include "stats/statistical_functions/tukey_tables.h"

namespace morvane {

namespace {

// Each entry is one line of text, an empty string a blank line. Significant terms get one bullet
// each, in table order.
std::vector<std::string> multi_factor_report(const AnovaTable& anova, const std::vector<std::string>& names,
                                             const std::string& outcome) {
  std::string factor_list;
  for (const auto& name : names) factor_list += (factor_list.empty() ? "" : ", ") + name;
  const std::string opening =
      "A multiple-factor ANOVA was conducted to assess the effects of " + factor_list + " on " + outcome + ".";
  if (!any_significant(anova)) return {opening, "", "No significant main or interaction effects were found."};

  std::vector<std::string> lines{
      opening + " The model included both main and interaction effects, with type II sums of squares.", ""};
  for (const auto& row : anova.terms) {
    if (!is_significant(row.p_value)) continue;
    const std::string p_text = effect_statistics(row, anova.residual_sum_sq, anova.residual_df);
    const size_t colon = row.term.find(':');
    if (colon == std::string::npos) {
      lines.push_back("• The main effect of " + row.term + " was significant (" + p_text +
                      "), suggesting group-level differences in " + outcome + ".");
    } else {
      // A higher-order interaction names its first two factors only.
      const size_t next = row.term.find(':', colon + 1);
      // With "a:b:c", colon is 1 and next is 3, so the second name has length 3 - 1 - 1 = 1 and
      // reads "b". With "a:b", next is npos and substr takes the rest.
      lines.push_back("• A significant interaction was found between " + row.term.substr(0, colon) + " and " +
                      row.term.substr(colon + 1, next == std::string::npos ? next : next - colon - 1) + " (" +
                      p_text + "), indicating that the effect of one factor depends on the level of the other.");
    }
  }
  lines.emplace_back();
  lines.push_back("These findings indicate that at least one of the examined variables or their interaction has a "
                  "statistically significant effect on the outcome variable. Post-hoc pairwise comparisons were "
                  "conducted where applicable.");
  return lines;
}

}  // namespace

FactorialResult manova_analysis(const std::vector<Column>& factors, const std::vector<std::string>& factor_names,
                                const Column& outcome, const std::string& outcome_name) {
  if (factors.empty() || factors.size() != factor_names.size())
    throw std::invalid_argument("A multi-factor ANOVA needs at least one factor and one name per factor.");
  std::vector<std::string> names;
  // The report reads a ":" in a term as an interaction; cleaning turns one inside a name into "_".
  for (const auto& name : factor_names) names.push_back(replace_non_word_characters(name));
  const std::string outcome_clean = replace_non_word_characters(outcome_name);
  std::vector<const Column*> columns;
  for (const auto& f : factors) columns.push_back(&f);
  const FactorData data = collect_factor_data(columns, outcome, outcome_clean);
  // Cleaning can make different names equal: "a b" and "a-b" both become "a_b", so the check takes
  // the cleaned names.
  require_distinct_factors(names, data);

  const LinearModel model(
      DesignMatrix(factor_predictors(data, names), full_factorial_terms(names.size())),
      Eigen::Map<const Eigen::VectorXd>(data.outcome.data(), static_cast<Eigen::Index>(data.outcome.size())));
  const AnovaTable anova = type2_anova(model);
  // One value per cell leaves no residual degrees of freedom: a 2 by 3 design with 6 rows has 6 -
  // 6 = 0. Returning here also keeps the error mean square below from being divided by zero.
  if (anova.residual_df < 1) {
    std::vector<std::string> shown;
    for (const auto& name : names) shown.push_back(report_name(name));
    return failure<FactorialResult>(single_value_cells_reason(shown, report_name(outcome_clean)));
  }
  const bool significant = any_significant(anova);

  LabelledPairwiseTables tables;
  // Error pooled over the whole model, not per comparison: a residual sum of squares of 54 on 18
  // degrees of freedom gives 3.
  const ModelError error{anova.residual_sum_sq / anova.residual_df, anova.residual_df};
  if (significant) {
    for (size_t f = 0; f < names.size(); ++f) add_overall_table(tables, data, f, names, error);
    // Ordered pairs, so both directions are covered: two factors give 2 calls, three give 6.
    for (size_t s = 0; s < names.size(); ++s)
      for (size_t g = 0; g < names.size(); ++g)
        if (g != s) add_within_tables(tables, data, g, s, names, error);
  }

  return factorial_anova_result("MANOVA Test Results:", anova, level_statistics(data, names), std::move(tables),
                                multi_factor_report(anova, names, report_name(outcome_clean)));
}

}  // namespace morvane
