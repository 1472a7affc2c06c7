/*
 * Fits a model of two categorical factors and their interaction to a numeric outcome, and turns
 * its type II table into a report with follow-up comparisons. Rows are collected first, then the
 * model is fitted, and the residual degrees of freedom are checked before anything is divided by
 * them. Significance of at least one term decides both the wording of the report and whether Tukey
 * tables are built. Those tables share the error term of the fitted model.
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

// Returns one fixed text when no term is significant; otherwise an introduction, a bullet for each
// significant term and a closing paragraph, with empty strings as paragraph breaks.
std::vector<std::string> two_way_report(const AnovaTable& anova, const std::string& a, const std::string& b,
                                        const std::string& outcome) {
  if (!any_significant(anova))
    return {"A two-way Analysis of Variance (ANOVA) was conducted to examine the effects of " + a + " and " + b +
                " on " + outcome + ". The analysis included both main effects and the interaction between the two "
                "factors.",
            "",
            "No statistically significant effects were observed, indicating that neither the individual factors nor "
            "their interaction had a detectable impact on the dependent variable within the observed data."};
  std::vector<std::string> lines{"A two-way Analysis of Variance (ANOVA) was performed to assess the effects of " + a +
                                     " and " + b + " on " + outcome +
                                     ". The analysis included both main effects and their interaction, with type II "
                                     "sums of squares.",
                                 ""};
  for (size_t t = 0; t < anova.terms.size(); ++t) {
    const double p = anova.terms[t].p_value;
    if (!is_significant(p)) continue;
    const std::string p_text = effect_statistics(anova.terms[t], anova.residual_sum_sq, anova.residual_df);
    // The position of a term selects its sentence, so the table must list the first factor, the
    // second factor and then the interaction.
    if (t == 0)
      lines.push_back("• The main effect of " + a + " was significant (" + p_text + "), showing that average " +
                      outcome + " values differ between its levels.");
    else if (t == 1)
      lines.push_back("• The main effect of " + b + " was significant (" + p_text +
                      "), indicating a difference in " + outcome + " across its groups.");
    else
      lines.push_back("• A statistically significant interaction was found between " + a + " and " + b + " (" +
                      p_text + "), indicating that the effect of one factor depends on the level of the other.");
  }
  lines.emplace_back();
  lines.push_back("These findings confirm that at least one factor or their interaction significantly influences " +
                  outcome + ". Relevant group differences have been further explored using post-hoc comparisons.");
  return lines;
}

}  // namespace

FactorialResult two_way_anova_analysis(const Column& factor_a, const std::string& name_a, const Column& factor_b,
                                       const std::string& name_b, const Column& outcome,
                                       const std::string& outcome_name) {
  // The cleaned names go into the model and the tables; report_name is applied to them only for
  // text shown in the report or the failure message.
  const std::vector<std::string> names{sanitise_model_name(name_a), sanitise_model_name(name_b)};
  const std::string outcome_clean = sanitise_model_name(outcome_name);
  const FactorData data = collect_factor_data({&factor_a, &factor_b}, outcome, outcome_clean);
  require_distinct_factors(names, data);

  // The map views the storage of data.outcome without copying it, so data must stay alive and
  // unresized while the map is read.
  const LinearModel model(
      DesignMatrix(factor_predictors(data, {"C(" + names[0] + ")", "C(" + names[1] + ")"}), full_factorial_terms(2)),
      Eigen::Map<const Eigen::VectorXd>(data.outcome.data(), static_cast<Eigen::Index>(data.outcome.size())));
  const AnovaTable anova = type2_anova(model);
  // A full model of a 2 x 3 design has 6 coefficients, so 6 rows with one in each cell leave 0
  // residual degrees of freedom. Returning here also protects the division in the error term
  // below.
  if (anova.residual_df < 1)
    return failure<FactorialResult>(single_value_cells_reason({report_name(names[0]), report_name(names[1])},
                                                              report_name(outcome_clean)));
  const bool significant = any_significant(anova);

  LabelledPairwiseTables tables;
  // A residual sum of squares of 24 on 12 degrees of freedom gives a mean square of 2.
  const ModelError error{anova.residual_sum_sq / anova.residual_df, anova.residual_df};
  // One significant term is enough to build all the tables, including those of a factor that is
  // not significant itself. Otherwise the result carries an empty set.
  if (significant) {
    add_overall_table(tables, data, 0, names, error);
    add_overall_table(tables, data, 1, names, error);
    // The compared factor comes first and the one held fixed second: 0, 1 compares the first
    // factor within levels of the second, and the next call does the reverse.
    add_within_tables(tables, data, 0, 1, names, error);
    add_within_tables(tables, data, 1, 0, names, error);
  }

  return factorial_anova_result(
      "Two-Way ANOVA Test Results:", anova, cell_statistics(data), std::move(tables),
      two_way_report(anova, report_name(names[0]), report_name(names[1]), report_name(outcome_clean)));
}

}  // namespace morvane
