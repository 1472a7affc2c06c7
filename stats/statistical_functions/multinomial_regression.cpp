/*
 * Fits a multinomial logit model and turns it into a coefficient table, result lines and a report.
 * The entry function at the end converts exceptions into failed results; multinomial_regression
 * does the work in order: prepare the rows, check the number of categories, fit, summarise the
 * likelihood, write the texts. The estimates sit in one vector, by coefficient and then by
 * category, which the table, the choice of the strongest row and the listing by category all read.
 */
#include "stats/statistical_functions/multinomial_regression.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <optional>

#include "app/log.h"
#include "stats/statistical_functions/distributions.h"
#include "stats/statistical_functions/logistic_data.h"
#include "stats/statistical_functions/logistic_model.h"
#include "stats/statistical_functions/logistic_statistics.h"
#include "stats/statistical_functions/logistic_wording.h"
#include "stats/statistical_functions/p_value_text.h"
#include "stats/statistical_functions/text_format.h"

namespace morvane {

namespace {

constexpr int kMaxIterations = 35;
constexpr double kTolerance = 1e-8;

// Handed to prepare_logistic_data as the coder of categorical predictors. It names no reference
// level (std::nullopt), which leaves the first level as the baseline.
CategoricalPredictor against_first_level(const std::string& name, std::span<const std::string> texts,
                                          std::span<const std::string> chosen) {
  return categorical_predictor("C(" + name + ")", texts, std::nullopt, chosen);
}

// One coefficient for one non-reference category. The Wald estimate and its bounds stay on the
// log-odds scale and are exponentiated only where they are shown.
struct CategoryEstimate {
  std::string name;
  Value category;
  WaldEstimate wald;
};

// A number the table holds, or missing where the fit left it undefined.
Value number_or_missing(double x) { return std::isnan(x) ? Value(Missing{}) : Value(x); }

DataTable coefficient_table(const std::vector<CategoryEstimate>& rows) {
  DataTable table;
  table.columns = {"Category", "Predictor", "log_odds",    "Odds_Ratio",      "CI_low",
                   "CI_high",  "P-Value",   "Significant", "Effect_Direction"};
  int64_t index = 0;
  for (const auto& r : rows) {
    const double b = r.wald.estimate;
    // The cells must follow the order of the column names above. Estimate and bounds are
    // exponentiated one by one: log-odds 0.5 with limits 0.1 and 0.9 gives an odds ratio of 1.649,
    // from 1.105 to 2.460. exp(NaN) stays NaN and so becomes missing.
    table.add_row(index++, {r.category, r.name, number_or_missing(b), number_or_missing(std::exp(b)),
                            number_or_missing(std::exp(r.wald.ci_low)), number_or_missing(std::exp(r.wald.ci_high)),
                            number_or_missing(r.wald.p_value), is_significant(r.wald.p_value), effect_direction(b)});
  }
  return table;
}

// Among the rows with a p-value, the first with the smallest.
std::optional<size_t> best_row(const std::vector<CategoryEstimate>& rows) {
  // A NaN taken as the first best would stay, since no number compares less than it, hence the NaN
  // test. P-values NaN, 0.04, 0.01, 0.01 give index 2; all NaN gives no row.
  std::optional<size_t> best;
  for (size_t i = 0; i < rows.size(); ++i)
    if (!std::isnan(rows[i].wald.p_value) && (!best || rows[i].wald.p_value < rows[*best].wald.p_value)) best = i;
  return best;
}

CoefficientTableResult multinomial_regression(const Column& outcome, const std::string& outcome_name,
                                              const std::vector<Column>& predictors,
                                              const std::vector<std::string>& names) {
  const LogisticData data = prepare_logistic_data(outcome, predictors, names, against_first_level);
  if (data.categories.size() < 3)
    return failure<CoefficientTableResult>(
        "Outcome variable must have at least three categories for multinomial regression.");
  // Newton's method solves for a coefficient per predictor column and category: an identifier
  // as the outcome (thousands of categories) would ask for a system of millions of unknowns.
  constexpr size_t kMaxOutcomeCategories = 100;
  // With 100 categories and 20 design columns the fit already solves for 99 * 20 = 1980
  // coefficients.
  if (data.categories.size() > kMaxOutcomeCategories)
    return failure<CoefficientTableResult>(outcome_name + " has " + std::to_string(data.categories.size()) +
                                           " categories; a multinomial regression can take an outcome of at most " +
                                           std::to_string(kMaxOutcomeCategories) + ".");

  const int classes = static_cast<int>(data.categories.size());
  const DesignMatrix design(data.predictors, main_effect_terms(data.predictors.size()));
  const MultinomialFit fit = fit_multinomial(design.matrix(), data.codes, classes, kMaxIterations, kTolerance);
  const double blocks = classes - 1;
  // The degrees of freedom count the rank of the design, not its columns, so redundant columns add
  // none; one is taken off for the intercept. Rank 3 with 4 categories gives (3 - 1) * 3 = 6.
  LikelihoodSummary s = likelihood_summary(data.rows(), static_cast<double>(fit.rank - 1) * blocks, blocks,
                                           fit.log_likelihood, null_log_likelihood(data.codes, classes));
  // Upper tail of the chi-square distribution, set before the lines and the report read it.
  s.lr_p = 1 - dist::chi2_cdf(s.lr, s.df_model);
  const LikelihoodPower power = likelihood_ratio_power(s.lr, s.n);

  const Eigen::Index p = fit.coefficients.rows();
  std::vector<CategoryEstimate> rows;
  // Column k of the coefficient matrix belongs to categories[k + 1], because categories[0] is the
  // reference. The covariance stacks the categories: with p = 3, coefficient j = 2 of k = 1 sits
  // at 1 * 3 + 2 = 5.
  for (Eigen::Index j = 0; j < p; ++j)
    for (Eigen::Index k = 0; k + 1 < classes; ++k)
      rows.push_back({design.column_names()[static_cast<size_t>(j)], data.categories[static_cast<size_t>(k + 1)],
                      wald_estimate(fit.coefficients(j, k), fit.covariance(k * p + j, k * p + j))});
  if (rows.empty()) return failure<CoefficientTableResult>("Model fitted, but no valid coefficient data available.");
  const std::optional<size_t> best = best_row(rows);

  const std::string reference = to_text(data.categories.front());
  std::string model_formula = outcome_name + " ~ ";
  for (size_t t = 0; t < design.term_count(); ++t) model_formula += (t > 0 ? " + " : "") + design.term_name(t);
  const std::string formula =
      "Multinomial logit models each outcome category vs. baseline (" + reference + "):\n" + model_formula;
  const std::string df = text::fixed(s.df_model, 0);

  std::vector<std::string> lines{
      "Multiple Multinomial Logistic Regression Results:",
      "Outcome: " + outcome_name,
      "Formula: " + formula,
      "N: " + std::to_string(s.n),
      "Model χ²(" + df + ") = " + text::fixed(s.lr, 3) + ", " + text::p_equals(s.lr_p, 6),
      "Pseudo R²: " + text::fixed(s.pseudo_r2, 3),
      "AIC: " + text::fixed(s.aic, 2) + ", BIC: " + text::fixed(s.bic, 2),
  };
  // Suspected separation only adds a warning to both texts; the estimates are still reported.
  const bool separated =
      separation_suspected(fit.converged, multinomial_probabilities(design.matrix(), fit.coefficients), data.codes);
  if (separated) lines.push_back(separation_warning_line());
  lines.insert(lines.end(), {"", "Reference (baseline) category: " + reference});
  // Stays empty when no row has a p-value; the report then leaves the sentence out.
  std::string best_sentence;
  if (best) {
    const CategoryEstimate& b = rows[*best];
    lines.insert(lines.end(), {"", "Best Predictor:",
                               b.name + " (Category: " + to_text(b.category) + ", " + text::p_equals(b.wald.p_value, 4, false) +
                                   ", OR=" + text::fixed(std::exp(b.wald.estimate), 3) + ", " +
                                   effect_direction(b.wald.estimate) + " effect)"});
    best_sentence = "The strongest predictor was " + b.name + " for category '" + to_text(b.category) +
                    "' (" + text::p_equals(b.wald.p_value, 4, false) + ", OR=" + text::fixed(std::exp(b.wald.estimate), 2) +
                    ", " + effect_word(b.wald.estimate) + " effect).";
  }
  lines.insert(lines.end(), {"", "Coefficients (by category):"});
  for (Eigen::Index k = 0; k + 1 < classes; ++k) {
    lines.insert(lines.end(), {"", "Category: " + to_text(data.categories[static_cast<size_t>(k + 1)])});
    for (Eigen::Index j = 0; j < p; ++j) {
      // The vector runs by coefficient first, this listing by category first, so the position is
      // computed: with 4 categories, j = 2 and k = 1 give 2 * 3 + 1 = 7. Changing the loop order
      // that fills rows would break this.
      const CategoryEstimate& r = rows[static_cast<size_t>(j * (classes - 1) + k)];
      lines.push_back("  " + r.name + ": log-odds=" + text::fixed(r.wald.estimate, 4) +
                      ", OR=" + text::fixed(std::exp(r.wald.estimate), 3) + ", " + text::p_equals_significant(r.wald.p_value, 4, false));
    }
  }
  lines.emplace_back();
  const auto power_lines = power.lines();
  lines.insert(lines.end(), power_lines.begin(), power_lines.end());

  std::vector<std::string> report{
      "A multiple multinomial logistic regression was conducted to predict " + outcome_name + " from " +
          text::comma_separated(names) + ".",
      "The model was " + text::significance_phrase(s.lr_p) + ", χ²(" + df + ") = " + text::fixed(s.lr, 2) + ", " +
          text::short_p_text(s.lr_p) + ", Pseudo R² = " + text::fixed(s.pseudo_r2, 2) + ".",
      "The reference (baseline) category was '" + reference + "'.",
  };
  // Goes between the model sentence and the reference sentence; the report holds three entries at
  // this point, so position 2 exists.
  if (separated) report.insert(report.begin() + 2, separation_report_sentence());
  if (best) report.push_back(best_sentence);
  report.push_back(power.report_sentence());

  auto result = succeeded<CoefficientTableResult>(lines, report, s.lr_p);
  result.numbers.set_statistic("chi2", s.lr, {s.df_model});
  result.numbers.set_effect("McFadden's pseudo R-squared", s.pseudo_r2);
  result.numbers.n = static_cast<long long>(s.n);
  result.summary_table = coefficient_table(rows);
  return result;
}

}  // namespace

// Failures that multinomial_regression returns itself, such as too few categories, pass through
// without the prefix and without a log entry; exceptions get both.
CoefficientTableResult multiple_multinomial_regression(const Column& outcome, const std::string& outcome_name,
                                                       const std::vector<Column>& predictors,
                                                       const std::vector<std::string>& predictor_names) {
  try {
    return multinomial_regression(outcome, outcome_name, predictors, predictor_names);
  } catch (const std::exception& e) {
    log::error("multinomial_regression", std::string("Multiple Multinomial Regression failed: ") + e.what());
    return failure<CoefficientTableResult>(std::string("Multiple Multinomial Regression failed: ") + e.what());
  }
}

}  // namespace morvane
