/*
 * Compares a numeric outcome between groups while holding a numeric covariate constant. The entry
 * point at the end collects the complete rows and fits two models to them: one with a
 * group-by-covariate interaction, used only to check that the slopes are parallel, and one without
 * it, which supplies the F, the residuals and the adjusted means. Unequal slopes add a caveat but
 * do not stop the analysis. Group statistics and pairwise comparisons share one group order,
 * whereas the design matrix orders its levels from their texts, so the code matches the two by
 * text.
 */
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "stats/statistical_functions/anova_table.h"
#include "stats/statistical_functions/category_codes.h"
#include "stats/statistical_functions/complete_rows.h"
#include "stats/statistical_functions/confidence.h"
#include "stats/statistical_functions/factorial_anova.h"
#include "stats/statistical_functions/levene.h"
#include "stats/statistical_functions/linear_model.h"
#include "stats/statistical_functions/model_names.h"
#include "stats/statistical_functions/p_adjust.h"
#include "stats/statistical_functions/p_value_text.h"
#include "stats/statistical_functions/power_block.h"
#include "stats/statistical_functions/shapiro_wilk.h"
#include "stats/statistical_functions/text_format.h"

namespace morvane {

namespace {

// The complete rows of an ANCOVA, with the groups in ascending order of their values, those of
// the group column's chosen order of categories first.
struct AncovaData {
  std::vector<Value> groups;         // distinct group values, in that order
  std::vector<size_t> group_of_row;  // a position in `groups`
  // One text per row, not per group. The per-row vectors here run parallel: element r of each
  // belongs to the same complete row.
  std::vector<std::string> group_texts;
  std::vector<std::string> chosen;   // the group column's chosen order, empty for none
  std::vector<double> outcome, covariate;

  // Uses the raw outcome, not adjusted for the covariate. No group comes out empty, as the groups
  // are taken from these same rows.
  std::vector<std::vector<double>> outcome_by_group() const {
    std::vector<std::vector<double>> out(groups.size());
    for (size_t r = 0; r < outcome.size(); ++r) out[group_of_row[r]].push_back(outcome[r]);
    return out;
  }
};

AncovaData collect(const Column& group, const Column& outcome, const std::string& outcome_name,
                   const Column& covariate, const std::string& covariate_name) {
  // A column of the wrong type throws, whereas too few groups come back from ancova_analysis as a
  // failed result; a caller has to deal with both.
  if (!outcome.is_numeric()) throw std::invalid_argument(outcome_name + " must be a numeric variable.");
  if (!covariate.is_numeric()) throw std::invalid_argument(covariate_name + " must be a numeric variable.");
  // The order in this list fixes the indexes used below: 0 for the group, 1 for the outcome and 2
  // for the covariate.
  const CompleteRows rows = complete_rows({&group, &outcome, &covariate});
  AncovaData out;
  std::vector<Value> values;
  for (size_t p : rows.positions[0]) values.push_back(group.at(p));
  out.groups = values;
  // Sorting comes first because unique drops only neighbouring duplicates and the binary search
  // below needs ascending groups.
  std::sort(out.groups.begin(), out.groups.end(), value_less);
  out.groups.erase(std::unique(out.groups.begin(), out.groups.end(), value_equal), out.groups.end());
  // Values b, a, b give the groups a, b and the row positions 1, 0, 1. This must happen before the
  // chosen order is applied, since lower_bound relies on the order of value_less.
  for (const Value& v : values) {
    const auto it = std::lower_bound(out.groups.begin(), out.groups.end(), v, value_less);
    out.group_of_row.push_back(static_cast<size_t>(it - out.groups.begin()));
  }
  out.chosen = group.category_order();
  if (!out.chosen.empty()) {
    // `order` lists old positions in their new sequence and `place` is its inverse. With groups a,
    // b, c and c chosen first, `order` is 2, 0, 1 and `place` is 1, 2, 0, so a row of c moves from
    // 2 to 0. Rows and groups have to be renumbered together, or rows would point at the wrong
    // group.
    const std::vector<size_t> order = chosen_first(out.groups, out.chosen);
    const std::vector<size_t> place = places_in(order);
    for (size_t& g : out.group_of_row) g = place[g];
    out.groups = permuted(std::move(out.groups), order);
  }
  out.group_texts = rows.texts(group, 0);
  out.outcome = rows.numbers(outcome, 1);
  out.covariate = rows.numbers(covariate, 2);
  return out;
}

// The map only views the vector's memory; returning a VectorXd copies it, so the result does not
// depend on how long `v` lives.
Eigen::VectorXd as_vector(const std::vector<double>& v) {
  return Eigen::Map<const Eigen::VectorXd>(v.data(), static_cast<Eigen::Index>(v.size()));
}

LinearModel fit(const AncovaData& data, const std::string& group_label, const std::string& covariate_name,
                bool with_interaction) {
  // Term numbers refer to the predictors below: 0 is the group and 1 the covariate. The
  // interaction is appended last, and ancova_analysis reads the tables by these positions, so keep
  // the order.
  std::vector<Term> terms = main_effect_terms(2);
  if (with_interaction) terms.push_back(Term{{0, 1}});
  std::vector<Predictor> predictors{categorical_predictor(group_label, data.group_texts, std::nullopt, data.chosen),
                                    NumericPredictor{covariate_name, data.covariate}};
  return LinearModel(DesignMatrix(std::move(predictors), std::move(terms)), as_vector(data.outcome));
}

// The design row of each group at the covariate's mean: intercept, the group's indicator
// (none for the reference level) and the covariate.
std::vector<Eigen::VectorXd> adjusted_mean_rows(const LinearModel& model, const AncovaData& data) {
  // The levels in the order the design matrix gives their columns.
  std::vector<std::string> levels = data.group_texts;
  // Sorted as texts, which can differ from the order of the values: the numbers 2 and 10 sort with
  // 10 first. That is why each group is looked up by its text below instead of by its position.
  std::sort(levels.begin(), levels.end());
  levels.erase(std::unique(levels.begin(), levels.end()), levels.end());
  // Has to apply the same chosen order that fit passes to the categorical predictor, or the
  // indicators would land in the wrong columns.
  const std::vector<size_t> order = display_order(levels, data.chosen);
  levels = permuted(std::move(levels), order);
  const Eigen::Index width = model.design().matrix().cols();
  const double covariate_mean = as_vector(data.covariate).mean();
  std::vector<Eigen::VectorXd> rows;
  // With three levels and a covariate mean of 50, the reference level gives (1, 0, 0, 50) and the
  // second level (1, 1, 0, 50). This layout fits only the model without interaction, where the
  // covariate is the last column.
  for (const Value& g : data.groups) {
    Eigen::VectorXd row = Eigen::VectorXd::Zero(width);
    row(0) = 1;
    // The group's text must be spelled as in `group_texts`; without a match the position would be
    // the number of levels, which is the covariate's column.
    const auto level = std::find(levels.begin(), levels.end(), to_text(g)) - levels.begin();
    if (level > 0) row(level) = 1;  // columns 1 .. k-1 hold the non-reference levels
    row(width - 1) = covariate_mean;
    rows.push_back(std::move(row));
  }
  return rows;
}

// Pairs of adjusted means, groups in display order. The difference of two adjusted means is a
// contrast of the model's coefficients, tested by t on the residual degrees of freedom with
// the model's covariance; the p-values are Bonferroni-adjusted over all pairs.
DataTable adjusted_mean_comparisons(const LinearModel& model, const AncovaData& data) {
  const auto rows = adjusted_mean_rows(model, data);
  std::vector<std::pair<size_t, size_t>> pairs;
  std::vector<double> p;
  for (size_t i = 0; i < rows.size(); ++i)
    for (size_t j = i + 1; j < rows.size(); ++j) {
      pairs.emplace_back(i, j);
      // The subtraction cancels the intercept and the covariate: (1, 1, 0, 50) - (1, 0, 1, 50) =
      // (0, 1, -1, 0). The p-value therefore does not depend on the covariate value at which the
      // means are compared.
      p.push_back(model.contrast(rows[i] - rows[j]).p_value);
    }
  const std::vector<double> adjusted = adjust_p_values(p, PAdjustMethod::Bonferroni);
  DataTable table;
  table.columns = {"Group1", "Group2", "P-Value"};
  for (size_t k = 0; k < pairs.size(); ++k) {
    // An undefined p-value becomes a "-" text cell, so this column can hold both numbers and text.
    const Value p_cell = std::isnan(adjusted[k]) ? Value(std::string("-")) : Value(text::round_half_even(adjusted[k], 4));
    table.add_row(static_cast<int64_t>(k), {data.groups[pairs[k].first], data.groups[pairs[k].second], p_cell});
  }
  return table;
}

PowerAnalysis ancova_power(const AnovaRow& group, double residual_df, size_t k, size_t n) {
  // Cohen's f from the test's own degrees of freedom: f^2 = SS_group / SS_residual.
  const double f = std::sqrt(group.f_value * group.df / residual_df);
  PowerBlockOptions options;
  options.design = StudyDesign::k_groups(static_cast<int>(k));
  options.empty_line_without_advice = false;
  return power_block(power::PowerModel::anova_f(static_cast<int>(k)), f, static_cast<double>(n),
                     is_significant(group.p_value), options);
}

std::string group_line(const GroupStatisticsRow& row) {
  return "  - " + to_text(row.group) + ": N = " + std::to_string(row.n) + ", Mean = " + text::fixed(row.mean, 2) +
         ", Std = " + text::fixed(row.sd, 2) + ", CI = (" + text::fixed(row.ci_low, 2) + ", " +
         text::fixed(row.ci_high, 2) + ")";
}

}  // namespace

FactorialResult ancova_analysis(const Column& group, const std::string& group_name, const Column& outcome,
                                const std::string& outcome_name, const Column& covariate,
                                const std::string& covariate_name) {
  const std::string group_clean = sanitise_model_name(group_name), outcome_clean = sanitise_model_name(outcome_name),
                    covariate_clean = sanitise_model_name(covariate_name);
  // Compared after cleaning, because two different column names can become the same one there.
  if (group_clean == covariate_clean)
    throw std::invalid_argument("The group and the covariate have the same name after cleaning: " + group_clean + ".");
  const AncovaData data = collect(group, outcome, outcome_clean, covariate, covariate_clean);
  // Counted on complete rows, so a group whose rows all lack an outcome or covariate does not
  // count.
  if (data.groups.size() < 2) return failure<FactorialResult>("Need at least 2 groups.");

  const std::string group_label = "C(" + group_clean + ")";
  const AnovaTable slopes = type2_anova(fit(data, group_label, covariate_clean, true));
  // Position 2 is the interaction that fit appends after the two main effects.
  const double slopes_p = slopes.terms.at(2).p_value;
  // An undefined interaction p-value counts as parallel: without a test result there is no ground
  // for the caveat.
  const bool parallel_slopes = std::isnan(slopes_p) || slopes_p >= kSignificanceLevel;

  // Everything reported from here on, apart from the slopes check, rests on this model with one
  // common slope.
  const LinearModel model = fit(data, group_label, covariate_clean, false);
  const AnovaTable anova = type2_anova(model);
  // A reference into `anova`, which therefore has to stay alive and unchanged to the end of the
  // function.
  const AnovaRow& effect = anova.terms.at(0);
  const double covariate_p = anova.terms.at(1).p_value;

  const std::vector<double> residuals(model.residuals().begin(), model.residuals().end());
  const auto shapiro = shapiro_wilk(residuals);
  // shapiro_wilk can return no result; NaN carries that on to the texts.
  const double shapiro_p = shapiro ? shapiro->p_value : std::nan("");
  const auto by_group = data.outcome_by_group();
  // Levene's test compares the spread of the raw outcome, whereas the normality test above runs on
  // the model's residuals.
  const double levene_p = levene_brown_forsythe(by_group).p;

  GroupStatistics statistics;
  for (size_t g = 0; g < data.groups.size(); ++g) {
    const GroupMeanCi ci = compute_group_ci(by_group[g]);
    statistics.push_back({data.groups[g], ci.n, ci.mean, ci.sd, ci.se, ci.ci_low, ci.ci_high});
  }
  const PowerAnalysis power = ancova_power(effect, anova.residual_df, data.groups.size(), data.outcome.size());

  std::vector<std::string> lines{
      "ANCOVA Test Results:",
      "F-statistic: " + text::fixed(effect.f_value, 2),
      text::p_value_line(effect.p_value),
      "Covariate (" + covariate_clean + ") P-value: " + text::p_value_digits(covariate_p),
      std::string("Homogeneity of Regression Slopes: ") + (parallel_slopes ? "Yes" : "No"),
  };
  // Slopes that differ make the group difference depend on the covariate: one adjusted
  // effect then says too little.
  const std::string slopes_caveat = "The slopes of " + report_name(covariate_clean) +
                                    " differ between the groups, so the groups' adjusted means depend on " +
                                    report_name(covariate_clean) +
                                    " and the single group effect should not be read alone.";
  // Placed directly under the slopes line it explains; the report repeats the same sentence.
  if (!parallel_slopes) lines.push_back("Caveat: " + slopes_caveat);
  lines.insert(lines.end(), {
      "Normality of Residuals (Shapiro): p = " + text::fixed(shapiro_p, 4),
      "Equal Variances (Levene): p = " + text::fixed(levene_p, 4),
      text::interpretation_line(effect.p_value),
      "",
  });
  lines.insert(lines.end(), power.lines.begin(), power.lines.end());
  lines.emplace_back();
  lines.push_back("Group Statistics:");
  for (const auto& row : statistics) lines.push_back(group_line(row));

  std::vector<std::string> report{
      "An ANCOVA was conducted to compare " + report_name(outcome_clean) + " between levels of " +
          report_name(group_clean) + ", controlling for " + report_name(covariate_clean) + ".",
      "The test yielded an F-statistic of " + text::fixed(effect.f_value, 2) + ", with " +
          text::short_p_text(effect.p_value) + ".",
  };
  if (!parallel_slopes) report.push_back(slopes_caveat);
  report.insert(report.end(), {
      std::string("Variances were ") + (levene_p >= kSignificanceLevel ? "equal" : "unequal") +
          " (Levene's test), and residuals were " + (shapiro_p >= kSignificanceLevel ? "normal" : "not normal") +
          " (Shapiro test).",
      power.closing_sentence(),
  });

  FactorialResult result;
  result.success = true;
  result.result_text = text::text_from_lines(lines);
  result.report_text = text::join_lines(report);
  // Moved only now, after the group lines were built from it.
  result.group_statistics = std::move(statistics);
  // Has to run before `significant` is read below to decide on the pairwise table.
  result.decide(effect.p_value);
  result.numbers.set_statistic("F", effect.f_value, {effect.df, anova.residual_df});
  // The covariate's sum of squares is left out of the denominator, which makes the measure
  // partial: 20 for the group and 80 for the residual give 0.2.
  result.numbers.set_effect("partial eta squared", effect.sum_sq / (effect.sum_sq + anova.residual_sum_sq));
  result.numbers.n = static_cast<long long>(data.outcome.size());
  // Pairs are compared only after a significant group effect; otherwise the table and its title
  // are not set here.
  if (*result.significant) {
    result.pairwise_table = adjusted_mean_comparisons(model, data);
    result.pairwise_title = "Pairwise Comparisons of Adjusted Means (Bonferroni correction):";
  }
  result.anova_table = anova.to_table();
  return result;
}

}  // namespace morvane
