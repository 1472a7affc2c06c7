/*
 * Fits a linear regression with one or several predictors and turns it into result lines, a report
 * paragraph and stored numbers. Both entry points pass through a wrapper that converts exceptions
 * into failed results, so the inner functions may throw for unusable input. Inside, the rows
 * complete in all columns are selected, a design matrix is built from them, and the fitted model
 * supplies the coefficients, tests and R². The power analysis needs the fit's R² and degrees of
 * freedom, and its lines and closing sentence are then added to the texts.
 */
#include "stats/statistical_functions/linear_regression.h"

#include <exception>
#include <stdexcept>

#include "app/log.h"
#include "stats/statistical_functions/complete_rows.h"
#include "stats/statistical_functions/linear_model.h"
#include "stats/statistical_functions/p_value_text.h"
#include "stats/statistical_functions/regression_power.h"
#include "stats/statistical_functions/text_format.h"

namespace morvane {

namespace {

const char* const kTooFew = "Too few data points to perform regression.";

// The Map only views the vector's memory; returning it as a VectorXd copies the numbers, so the
// result does not depend on the argument staying alive.
Eigen::VectorXd to_vector(const std::vector<double>& v) {
  return Eigen::Map<const Eigen::VectorXd>(v.data(), static_cast<Eigen::Index>(v.size()));
}

// Throws rather than returning a failure, so it must be called under guarded, which puts the
// test's name in front of the message.
void require_numeric(const Column& column, const std::string& name) {
  if (!column.is_numeric()) throw std::invalid_argument(name + " must be a numeric variable.");
}

// Runs `analysis`, turning any error into the failure "{test} failed: {message}".
template <class Analysis>
TestResult guarded(const std::string& test, Analysis analysis) {
  try {
    // The analysis returns its own failures, such as too few rows, unchanged; only exceptions
    // derived from std::exception get the prefix and a log entry.
    return analysis();
  } catch (const std::exception& e) {
    log::error("linear_regression", test + " failed: " + e.what());
    return failure(test + " failed: " + e.what());
  }
}

TestResult simple_regression(const Column& predictor, const std::string& predictor_name, const Column& outcome,
                             const std::string& outcome_name) {
  require_numeric(predictor, predictor_name);
  require_numeric(outcome, outcome_name);
  // The position in this list is the index that rows.numbers takes below: 0 for the predictor, 1
  // for the outcome.
  const CompleteRows rows = complete_rows({&predictor, &outcome});
  const size_t n = rows.size();
  // A line uses up two degrees of freedom, so 3 rows are the fewest that leave one for the
  // residuals; with 2 the line would fit exactly and have no standard errors.
  if (n < 3) return failure(kTooFew);

  const LinearModel model(DesignMatrix({NumericPredictor{predictor_name, rows.numbers(predictor, 0)}},
                                       main_effect_terms(1)),
                          to_vector(rows.numbers(outcome, 1)));
  // Rows come in design order with the intercept first, so the single predictor's slope is at
  // index 1.
  const auto coefficients = model.coefficient_rows();
  const Coefficient& intercept = coefficients.at(0);
  const Coefficient& slope = coefficients.at(1);
  const double r2 = model.r_squared();
  // With a single predictor the slope's t-test and the overall F test are equivalent (F = t²), so
  // the slope's p-value can stand for the whole model in the power analysis.
  const PowerAnalysis power = regression_power(r2, 1, static_cast<double>(n) - 2, static_cast<double>(n),
                                              is_significant(slope.p_value));

  std::vector<std::string> lines{
      "Simple Linear Regression Results (Y ~ X):",
      "Outcome: " + outcome_name + ", Predictor: " + predictor_name,
      "",
      "Formula: " + outcome_name + " = (" + text::fixed(slope.estimate, 4) + " × " + predictor_name + ") + " +
          text::fixed(intercept.estimate, 4),
      "",
      "N: " + std::to_string(n),
      "Intercept: " + text::fixed(intercept.estimate, 4),
      "Slope: " + text::fixed(slope.estimate, 4),
      "95% CI for slope: [" + text::fixed(slope.ci_low, 4) + ", " + text::fixed(slope.ci_high, 4) + "]",
      "R-squared: " + text::fixed(r2, 3),
      "P-value for slope: " + text::p_value_digits(slope.p_value),
      text::interpretation_line(slope.p_value),
      "",
  };
  // The power lines follow the empty line that ends the list above, which separates the two
  // blocks.
  lines.insert(lines.end(), power.lines.begin(), power.lines.end());

  const std::vector<std::string> report{
      "A simple linear regression was conducted to examine the effect of " + predictor_name + " on " +
          outcome_name + ".",
      "The regression formula was " + outcome_name + " = (" + text::fixed(slope.estimate, 2) + " × " +
          predictor_name + ") + " + text::fixed(intercept.estimate, 2) + ".",
      "The slope was " + text::fixed(slope.estimate, 2) + " (" + text::short_p_text(slope.p_value) +
          "), with R² = " + text::fixed(r2, 2) + ".",
      "The result was " + text::significance_phrase(slope.p_value) + ".",
      power.closing_sentence() + regression_recommendation_sentence(power),
  };

  auto result = succeeded<TestResult>(lines, report, slope.p_value);
  result.numbers.set_statistic("t", slope.t, {static_cast<double>(n) - 2});
  // The effect is the slope in the units of the data, with its interval, whereas the multiple
  // regression stores R-squared.
  result.numbers.set_effect("slope", slope.estimate, {slope.ci_low, slope.ci_high});
  result.numbers.n = static_cast<long long>(n);
  return result;
}

TestResult multiple_regression(const Column& outcome, const std::string& outcome_name,
                               const std::vector<Column>& predictors, const std::vector<std::string>& names) {
  // Names are matched to predictors by index further down, so unequal lengths would read past the
  // end or mislabel a term.
  if (predictors.size() != names.size())
    throw std::invalid_argument("The predictors and their names differ in number.");
  if (predictors.empty()) throw std::invalid_argument("A multiple linear regression needs at least one predictor.");
  require_numeric(outcome, outcome_name);
  // The outcome takes position 0, which shifts predictor i to i + 1 in each later call on rows.
  // The pointers refer to the caller's columns, which outlive this function.
  std::vector<const Column*> columns{&outcome};
  for (const auto& p : predictors) columns.push_back(&p);
  const CompleteRows rows = complete_rows(columns);
  // Asks for one row per predictor, one for the intercept and one left over for the residuals: two
  // numeric predictors need at least 4 complete rows.
  if (rows.size() < predictors.size() + 2) return failure(kTooFew);

  std::vector<Predictor> terms;
  for (size_t i = 0; i < predictors.size(); ++i) {
    // Numeric columns enter as they are; other columns are read as text and become categorical
    // terms, with the column's category order passed along.
    if (predictors[i].is_numeric()) terms.push_back(NumericPredictor{names[i], rows.numbers(predictors[i], i + 1)});
    else
      terms.push_back(categorical_predictor("C(" + names[i] + ")", rows.texts(predictors[i], i + 1), std::nullopt,
                                            predictors[i].category_order()));
  }
  // The number of terms is taken from predictors because terms is moved from in the same
  // expression, and the order in which arguments are evaluated is not fixed.
  const LinearModel model(DesignMatrix(std::move(terms), main_effect_terms(predictors.size())),
                          to_vector(rows.numbers(outcome, 0)));
  const double n = static_cast<double>(model.nobs());
  // Taken from the model, not from the number of predictors, because they follow the rank of the
  // design: a categorical predictor can add several columns, and a collinear column adds nothing.
  const double df_model = model.df_model(), df_resid = model.df_resid();
  const double f = model.f_value(), f_p = model.f_p_value();
  const PowerAnalysis power = regression_power(model.r_squared(), df_model, df_resid, n, is_significant(f_p));

  const auto coefficients = model.coefficient_rows();
  std::string formula = outcome_name + " = ";
  // Starts at 1 to skip the intercept, which is appended last. Parentheses keep negative estimates
  // readable, as in y = (1.5000 × a) + (-0.2000 × b) + 3.0000.
  for (size_t i = 1; i < coefficients.size(); ++i)
    formula += (i > 1 ? " + (" : "(") + text::fixed(coefficients[i].estimate, 4) + " × " + coefficients[i].name + ")";
  formula += " + " + text::fixed(coefficients[0].estimate, 4);

  const std::string df_text = text::fixed(df_model, 0) + ", " + text::fixed(df_resid, 0);
  std::vector<std::string> lines{
      "Multiple Linear Regression Results:",
      "Outcome: " + outcome_name,
      "Formula: " + formula,
      "N: " + std::to_string(model.nobs()),
      "R-squared: " + text::fixed(model.r_squared(), 3) + ", Adjusted R-squared: " +
          text::fixed(model.adj_r_squared(), 3),
      "F(" + df_text + ") = " + text::fixed(f, 3) + ", " + text::p_equals(f_p, 6),
      "",
      "Coefficients:",
  };
  // This list includes the intercept, and each row shows the p-value of its own t-test, apart from
  // the F test that judges the model.
  for (const auto& c : coefficients)
    lines.push_back("  " + c.name + ": " + text::fixed(c.estimate, 4) + ", " + text::p_equals_significant(c.p_value, 4));
  lines.emplace_back();
  lines.insert(lines.end(), power.lines.begin(), power.lines.end());

  const std::string report = "A multiple linear regression was conducted to examine the effects of " +
                             text::comma_separated(names) + " on " + outcome_name + ". The regression formula was " +
                             formula + ". The model was " + text::significance_phrase(f_p) + ", F(" + df_text +
                             ") = " + text::fixed(f, 2) + ", " + text::short_p_text(f_p) + ", with R² = " +
                             text::fixed(model.r_squared(), 2) + ". " + power.closing_sentence() +
                             regression_recommendation_sentence(power);

  TestResult result;
  result.success = true;
  result.result_text = text::text_from_lines(lines);
  result.report_text = report;
  // Significance rests on the overall F test, so a result can be significant although no single
  // coefficient is, for instance with strongly correlated predictors.
  result.decide(f_p);
  result.numbers.set_statistic("F", f, {df_model, df_resid});
  result.numbers.set_effect("R-squared", model.r_squared());
  result.numbers.n = static_cast<long long>(model.nobs());
  return result;
}

}  // namespace

// The lambda may capture by reference because guarded calls it before returning. Here the
// predictor comes first, while the multiple regression takes the outcome first.
TestResult simple_linear_regression(const Column& predictor, const std::string& predictor_name,
                                    const Column& outcome, const std::string& outcome_name) {
  return guarded("Simple Linear Regression",
                 [&] { return simple_regression(predictor, predictor_name, outcome, outcome_name); });
}

TestResult multiple_linear_regression(const Column& outcome, const std::string& outcome_name,
                                      const std::vector<Column>& predictors,
                                      const std::vector<std::string>& predictor_names) {
  return guarded("Multiple Linear Regression",
                 [&] { return multiple_regression(outcome, outcome_name, predictors, predictor_names); });
}

}  // namespace morvane
