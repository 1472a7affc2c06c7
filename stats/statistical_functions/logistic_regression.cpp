/*
 * Fits a two-class logistic model and turns one set of estimates into three outputs: result lines,
 * report sentences and a coefficient table. The data is prepared and checked for two outcome
 * categories, then expanded into a design matrix and fitted, and the fit feeds both the model-wide
 * likelihood test and the per-coefficient Wald estimates. The estimates stay in design column
 * order, intercept first, which the formula relies on; a separate index list gives the p-value
 * order for the table and the best predictor. The public function wraps this in a handler that
 * turns exceptions into failure results.
 */
#include "stats/statistical_functions/logistic_regression.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <numeric>

#include "app/log.h"
#include "stats/statistical_functions/logistic_data.h"
#include "stats/statistical_functions/logistic_model.h"
#include "stats/statistical_functions/logistic_statistics.h"
#include "stats/statistical_functions/logistic_wording.h"
#include "stats/statistical_functions/p_value_text.h"
#include "stats/statistical_functions/text_format.h"

namespace morvane {

namespace {

// Running out of steps is not an error here: the unconverged fit is still reported in full, and
// separation_suspected then returns true, which adds the warnings.
constexpr int kMaxIterations = 200;
constexpr double kTolerance = 1e-10;

// Treatment coding against the first level in display order (ascending, a chosen order of
// categories first), as R, SPSS and the textbooks code a factor.
CategoricalPredictor against_first_level(const std::string& name, std::span<const std::string> texts,
                                          std::span<const std::string> chosen) {
  return categorical_predictor("C(" + name + ")", texts, std::nullopt, chosen);
}

// Element i belongs to design column i, with the intercept at index 0.
struct NamedEstimate {
  std::string name;
  WaldEstimate wald;
};

// "logit(p) = (0.5397 × dose) \n + (0.3103 × age) \n + -1.7628": one line per coefficient.
std::string formula_text(const std::vector<NamedEstimate>& coefficients) {
  std::string pieces;
  // Starts at 1 because index 0 is the intercept, which goes last and without a name. Signs are
  // not folded into the operator, so a negative value prints as "+ -1.7628".
  for (size_t i = 1; i < coefficients.size(); ++i)
    pieces += (i > 1 ? " + " : "") +
              ("(" + text::fixed(coefficients[i].wald.estimate, 4) + " × " + coefficients[i].name + ") \n");
  return "logit(p) = " + pieces + " + " + text::fixed(coefficients.at(0).wald.estimate, 4);
}

// Positions of the coefficients by ascending p-value, ties in model order.
std::vector<size_t> by_p_value(const std::vector<NamedEstimate>& coefficients) {
  std::vector<size_t> order(coefficients.size());
  std::iota(order.begin(), order.end(), size_t{0});
  // Stability is what keeps tied p-values in model order, for example several that have all
  // underflowed to 0.
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return coefficients[a].wald.p_value < coefficients[b].wald.p_value; });
  return order;
}

// The coefficients in the given order, numbered from 0.
DataTable coefficient_table(const std::vector<NamedEstimate>& coefficients, const std::vector<size_t>& order) {
  DataTable table;
  table.columns = {"Predictor", "log_odds", "Odds_Ratio",  "CI_low",
                   "CI_high",   "P-Value",  "Significant", "Effect_Direction"};
  for (size_t rank = 0; rank < order.size(); ++rank) {
    const auto& [name, w] = coefficients[order[rank]];
    // The log-odds column stays on the fitted scale, while the ratio and both bounds are
    // exponentiated. As exp is increasing, the bounds keep their order; log-odds of 0.5397 give an
    // odds ratio of about 1.716.
    table.add_row(static_cast<int64_t>(rank),
                  {name, w.estimate, std::exp(w.estimate), std::exp(w.ci_low), std::exp(w.ci_high), w.p_value,
                   is_significant(w.p_value), effect_direction(w.estimate)});
  }
  return table;
}

CoefficientTableResult logistic_regression(const Column& outcome, const std::string& outcome_name,
                                           const std::vector<Column>& predictors,
                                           const std::vector<std::string>& names) {
  const LogisticData data = prepare_logistic_data(outcome, predictors, names, against_first_level);
  // Must precede the rest: the 0/1 response, the null likelihood for 2 classes, the two
  // probability columns and categories[1] below all assume exactly two categories.
  if (data.categories.size() != 2)
    return failure<CoefficientTableResult>("Outcome variable must be binary (two unique values).");

  const DesignMatrix design(data.predictors, main_effect_terms(data.predictors.size()));
  Eigen::VectorXd y(static_cast<Eigen::Index>(data.rows()));
  // The codes serve directly as the 0/1 response, so 1 stands for the second category, the one
  // named in the "modelling" line.
  for (size_t i = 0; i < data.rows(); ++i) y(static_cast<Eigen::Index>(i)) = data.codes[i];
  const LogisticFit fit = fit_logistic(design.matrix(), y, kMaxIterations, kTolerance);
  // The rank, not the column count, sets the degrees of freedom, so redundant columns add none: 4
  // columns of rank 3 give df 2. The one intercept is passed separately, so AIC and BIC count 3
  // parameters in that case.
  const LikelihoodSummary s = likelihood_summary(data.rows(), static_cast<double>(fit.rank - 1), 1, fit.log_likelihood,
                                                 null_log_likelihood(data.codes, 2));
  const LikelihoodPower power = likelihood_ratio_power(s.lr, s.n);

  std::vector<NamedEstimate> coefficients;
  // Estimate, variance (the covariance diagonal) and column name are matched by position alone, so
  // all three must keep the same order.
  for (Eigen::Index i = 0; i < fit.coefficients.size(); ++i)
    coefficients.push_back(
        {design.column_names()[static_cast<size_t>(i)], wald_estimate(fit.coefficients(i), fit.covariance(i, i))});
  const std::vector<size_t> order = by_p_value(coefficients);
  // Best means smallest p-value, not largest effect: an odds ratio of 1.1 with p = 0.001 beats one
  // of 5 with p = 0.04. The bindings refer into the vector, so it must not grow or be reordered
  // after this.
  const auto& [best, best_wald] = coefficients.at(order.front());  // the intercept may be it
  const double best_p = best_wald.p_value, best_or = std::exp(best_wald.estimate);
  const std::string formula = formula_text(coefficients);
  const std::string df = text::fixed(s.df_model, 0);

  std::vector<std::string> lines{
      "Multiple Logistic Regression Results:",
      // The model is of the probability of the second outcome level.
      "Outcome: " + outcome_name + " (modelling " + outcome_name + " = " + to_text(data.categories[1]) + ")",
      "Formula: " + formula,
      "N: " + std::to_string(s.n),
      "Log-Likelihood: " + text::fixed(s.log_likelihood, 3),
      "Model χ²(" + df + ") = " + text::fixed(s.lr, 3) + ", " + text::p_equals(s.lr_p, 6),
      "Pseudo R² (McFadden): " + text::fixed(s.pseudo_r2, 3),
      "AIC: " + text::fixed(s.aic, 2) + ", BIC: " + text::fixed(s.bic, 2),
  };
  // separation_suspected looks up each row's probability by its outcome code, so column 0 must
  // hold the first category and column 1 the second. A fitted 0.8 becomes the row (0.2, 0.8).
  Eigen::MatrixXd probabilities(static_cast<Eigen::Index>(data.rows()), 2);
  probabilities.col(1) = logistic_probabilities(design.matrix(), fit.coefficients);
  probabilities.col(0) = 1 - probabilities.col(1).array();
  const bool separated = separation_suspected(fit.converged, probabilities, data.codes);
  // Suspected separation does not fail the test; the numbers are still given, with a caution here
  // and another in the report.
  if (separated) lines.push_back(separation_warning_line());
  lines.insert(lines.end(), {"", "Coefficients (Log-Odds and Odds Ratios):"});
  // Listed in model order with the intercept first, unlike the summary table, which follows the
  // p-values.
  for (const auto& [name, w] : coefficients)
    lines.push_back("  " + name + ": log-odds=" + text::fixed(w.estimate, 4) +
                    ", OR=" + text::fixed(std::exp(w.estimate), 3) + ", 95% CI=[" + text::fixed(std::exp(w.ci_low), 3) +
                    ", " + text::fixed(std::exp(w.ci_high), 3) + "], " + text::p_equals_significant(w.p_value, 4, false));
  lines.insert(lines.end(), {"", "Best Predictor:",
                             best + " (" + text::p_equals(best_p, 4, false) + ", OR=" + text::fixed(best_or, 3) + ", " +
                                 effect_direction(best_wald.estimate) + " effect)",
                             ""});
  const auto power_lines = power.lines();
  lines.insert(lines.end(), power_lines.begin(), power_lines.end());

  std::vector<std::string> report{
      "A multiple logistic regression was conducted to predict " + outcome_name + " from " + text::comma_separated(names) +
          ".",
      "The regression formula was " + formula + ".",
      "The model was " + text::significance_phrase(s.lr_p) + ",",
      "χ²(" + df + ") = " + text::fixed(s.lr, 2) + ", " + text::short_p_text(s.lr_p) +
          ", Pseudo R² = " + text::fixed(s.pseudo_r2, 2) + ".",
      "The strongest predictor was " + best + " (" + text::p_equals(best_p, 4, false) + ", OR=" + text::fixed(best_or, 2) +
          ", " + effect_word(best_wald.estimate) + " effect).",
      power.report_sentence(),
  };
  // Position 4 falls after the χ² line and before the strongest predictor. Entries 2 and 3 form
  // one sentence, so a smaller offset could split it; adding or removing an earlier entry means
  // adjusting this number.
  if (separated) report.insert(report.begin() + 4, separation_report_sentence());

  // The result's p-value is that of the whole model's likelihood-ratio test, not of the best
  // predictor.
  auto result = succeeded<CoefficientTableResult>(lines, report, s.lr_p);
  // The stored numbers are unrounded, while the texts above round the same values.
  result.numbers.set_statistic("chi2", s.lr, {s.df_model});
  result.numbers.set_effect("McFadden's pseudo R-squared", s.pseudo_r2);
  result.numbers.n = static_cast<long long>(s.n);
  result.summary_table = coefficient_table(coefficients, order);
  return result;
}

}  // namespace

CoefficientTableResult multiple_logistic_regression(const Column& outcome, const std::string& outcome_name,
                                                    const std::vector<Column>& predictors,
                                                    const std::vector<std::string>& predictor_names) {
  // A non-binary outcome comes back as an ordinary failure result and is not logged; only
  // exceptions reach the handler, which logs the same message it returns.
  try {
    return logistic_regression(outcome, outcome_name, predictors, predictor_names);
  } catch (const std::exception& e) {
    log::error("logistic_regression", std::string("Multiple Logistic Regression failed: ") + e.what());
    return failure<CoefficientTableResult>(std::string("Multiple Logistic Regression failed: ") + e.what());
  }
}

}  // namespace morvane
