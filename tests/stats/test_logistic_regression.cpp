/*
 * Checks the binary logistic regression against reference numbers from statsmodels and R's glm. A
 * JSON case supplies both the raw columns for the fit and the numbers from which the expected
 * texts and table are built. The texts list coefficients in model order and the table by ascending
 * p-value, so the table check looks its references up by name. Further tests cover collinear
 * predictors, perfect separation, an effect of zero and refused input; the last of them replaces
 * the log sink while it runs and must reset it.
 */
#include "stats/statistical_functions/logistic_regression.h"

#include <cmath>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "app/log.h"
#include "stats/statistical_functions/logistic_wording.h"
#include "test_logistic_fixture.h"
#include "text_lines.h"

namespace morvane {
namespace {

using namespace reference;

// The texts of the template, filled with statsmodels' numbers.
struct ExpectedTexts {
  std::string result, report;
};

// modelled is the outcome category whose log-odds the model describes. It enters the "Outcome:"
// line and nothing else, so the caller has to supply it to match the signs of the coefficients.
ExpectedTexts expected_texts(const nlohmann::json& c, const std::string& outcome_name, const std::string& modelled) {
  const auto& r = c.at("results");
  const auto& coefs = r.at("coefficients");
  std::string pieces;
  // Starts at 1 because coefs[0], the intercept, is put at the end of the formula. Each term
  // closes with a space and a newline, so the formula spans several lines in both texts. A slope
  // of 0.5 for x and an intercept of -1 give "logit(p) = (0.5000 × x)", a line break, then " +
  // -1.0000": the sign stays with the number.
  for (size_t i = 1; i < coefs.size(); ++i)
    pieces += (i > 1 ? " + " : "") +
              ("(" + f(coefs[i].at("params"), 4) + " × " + coefs[i].at("name").get<std::string>() + ") \n");
  const std::string formula = "logit(p) = " + pieces + " + " + f(coefs[0].at("params"), 4);
  size_t best = 0;
  // The search starts from the intercept, so the intercept can be named the best predictor, and an
  // equal p later in the list does not replace the earlier one.
  for (size_t i = 1; i < coefs.size(); ++i)
    if (coefs[i].at("p").get<double>() < coefs[best].at("p").get<double>()) best = i;
  const auto& b = coefs[best];
  const double best_b = b.at("params");
  const std::string df = fmt::format("{}", r.at("df_model").get<double>());
  const double lr = r.at("llr"), lr_p = r.at("llr_pvalue"), r2 = r.at("prsquared"), power = r.at("power");

  std::vector<std::string> lines{
      "Multiple Logistic Regression Results:",
      "Outcome: " + outcome_name + " (modelling " + outcome_name + " = " + modelled + ")",
      "Formula: " + formula,
      "N: " + std::to_string(r.at("nobs").get<int>()),
      "Log-Likelihood: " + f(r.at("llf"), 3),
      "Model χ²(" + df + ") = " + f(lr, 3) + ", " + p_fixed(lr_p, 6),
      "Pseudo R² (McFadden): " + f(r2, 3),
      "AIC: " + f(r.at("aic"), 2) + ", BIC: " + f(r.at("bic"), 2),
      "",
      "Coefficients (Log-Odds and Odds Ratios):",
  };
  // Coefficients and limits are stored as log-odds. The log-odds are printed as they are, while
  // the odds ratio and both ends of the interval are exponentiated.
  for (const auto& k : coefs)
    lines.push_back("  " + k.at("name").get<std::string>() + ": log-odds=" + f(k.at("params"), 4) +
                    ", OR=" + f(std::exp(k.at("params").get<double>()), 3) + ", 95% CI=[" +
                    f(std::exp(k.at("ci_low").get<double>()), 3) + ", " +
                    f(std::exp(k.at("ci_high").get<double>()), 3) + "], " + p_g4(k.at("p")));
  const std::string best_name = b.at("name");
  // The odds ratio has 3 decimals here and 2 in the report, and the direction is capitalised here
  // but not there; both differences belong to the wording under test.
  lines.insert(lines.end(), {"", "Best Predictor:",
                             best_name + " (" + p_fixed(b.at("p"), 4, false) + ", OR=" + f(std::exp(best_b), 3) + ", " +
                                 (best_b > 0 ? "Positive" : "Negative") + " effect)",
                             "", "Power Analysis:", "Power: " + f(power, 2) + " (" + power_class(power) + " power)"});
  std::string result;
  for (const auto& l : lines) result += l + "\n";

  std::vector<std::string> names;
  // The report names the predictors as they were passed in, not the coefficients, so a factor
  // appears once however many levels it has.
  for (const auto& p : c.at("predictors")) names.push_back(p.at("name"));
  const std::string report = "A multiple logistic regression was conducted to predict " + outcome_name + " from " +
                             joined(names) + ".\n" + "The regression formula was " + formula + ".\n" +
                             "The model was " + significance(lr_p) + ",\n" + "χ²(" + df + ") = " + f(lr, 2) + ", " +
                             p_text(lr_p) + ", Pseudo R² = " + f(r2, 2) + ".\n" + "The strongest predictor was " +
                             best_name + " (" + p_fixed(b.at("p"), 4, false) + ", OR=" + f(std::exp(best_b), 2) + ", " +
                             (best_b > 0 ? "positive" : "negative") + " effect).\n" + "The power was " + f(power, 2) +
                             ", indicating " + power_class(power) + " power.";
  return {result, report};
}

// The table holds statsmodels' coefficients by ascending p-value, numbered from 0.
void expect_table(const DataTable& table, const nlohmann::json& coefs) {
  const std::vector<std::string> columns{"Predictor", "log_odds", "Odds_Ratio",  "CI_low",
                                         "CI_high",   "P-Value",  "Significant", "Effect_Direction"};
  EXPECT_EQ(table.columns, columns);
  // Equal row counts together with the lookup by name below tie the table to the reference without
  // relying on the reference's order.
  ASSERT_EQ(table.row_count(), coefs.size());
  // No p-value is below 0, so the first row passes the order check.
  double previous_p = 0;
  for (size_t row = 0; row < table.row_count(); ++row) {
    // The index is expected to count the rows after sorting, not to keep their positions in the
    // model.
    EXPECT_EQ(std::get<int64_t>(table.index[row]), static_cast<int64_t>(row));
    const std::string name = std::get<std::string>(table.cell(row, "Predictor"));
    // The table is sorted by p and the reference is not, so rows are matched by coefficient name.
    // This needs names that are unique within a case.
    const auto ref = std::find_if(coefs.begin(), coefs.end(), [&](const auto& k) { return k.at("name") == name; });
    // Fatal, because ref is dereferenced next and an unknown name would leave it at the end.
    ASSERT_NE(ref, coefs.end()) << name;
    const double b = ref->at("params"), p = ref->at("p");
    expect_close(std::get<double>(table.cell(row, "log_odds")), b, name);
    expect_close(std::get<double>(table.cell(row, "Odds_Ratio")), std::exp(b), name + " OR");
    // The reference limits are log-odds and the table's are odds ratios. exp is increasing, so the
    // lower limit stays the lower one.
    expect_close(std::get<double>(table.cell(row, "CI_low")), std::exp(ref->at("ci_low").get<double>()), name);
    expect_close(std::get<double>(table.cell(row, "CI_high")), std::exp(ref->at("ci_high").get<double>()), name);
    expect_close(std::get<double>(table.cell(row, "P-Value")), p, name + " p");
    EXPECT_EQ(std::get<bool>(table.cell(row, "Significant")), p < 0.05) << name;
    EXPECT_EQ(std::get<std::string>(table.cell(row, "Effect_Direction")), b > 0 ? "Positive" : "Negative");
    // Equal p-values are accepted, so the order among tied rows is left open.
    EXPECT_GE(std::get<double>(table.cell(row, "P-Value")), previous_p) << "rows sorted by p";
    previous_p = std::get<double>(table.cell(row, "P-Value"));
  }
}

// The parameter names a case that must exist in both reference files, as the test looks it up in
// each.
class LogisticRegression : public ::testing::TestWithParam<std::string> {};

TEST_P(LogisticRegression, TextsAndTableAgreeWithStatsmodelsAndGlm) {
  // The model's fit from statsmodels, its coefficients from R's glm, which codes a factor
  // against its first level as the analysis does.
  static const nlohmann::json glm = load("logistic/first_level_reference.json");
  const auto& first_level = glm.at(GetParam());
  // A copy, because the shared cases are const and the next line replaces part of this one.
  nlohmann::json c = logistic_cases().at(GetParam());
  // The coefficients are exchanged as a whole, names, limits and p-values included, while the
  // likelihood, AIC, BIC and power remain statsmodels'. The coding of a factor changes its
  // coefficients but not the fit, so the two sources can be combined. It has to happen before the
  // expected texts are built.
  c["results"]["coefficients"] = first_level.at("coefficients");
  const RegressionInput in = input_of(c);
  const CoefficientTableResult result = multiple_logistic_regression(in.outcome, "response", in.predictors, in.names);
  ASSERT_TRUE(result.success) << result.result_text;
  const ExpectedTexts expected = expected_texts(c, "response", first_level.at("modelled"));
  expect_same_lines(result.result_text, expected.result);
  expect_same_lines(result.report_text, expected.report);
  EXPECT_EQ(result.significant, c.at("results").at("llr_pvalue").get<double>() < 0.05);
  ASSERT_TRUE(result.summary_table);
  expect_table(*result.summary_table, c.at("results").at("coefficients"));
}

// mixed: outcome "no"/"yes" (the log-odds of "yes"), a text predictor a/b/c coded against a,
// missing cells, rows sorted by p while the text keeps model order; intercept_best: a 0/1
// outcome whose intercept has the smallest p-value.
INSTANTIATE_TEST_SUITE_P(Statsmodels, LogisticRegression, ::testing::Values("mixed", "intercept_best"));

// w = 2 x: the minimum-norm split of x's effect with pseudo-inverse standard errors, and one
// model degree of freedom for the pair.
TEST(LogisticRegressionEdges, CollinearPredictorsShareTheirEffect) {
  const auto& c = logistic_cases().at("collinear");
  const RegressionInput in = input_of(c);
  const CoefficientTableResult result = multiple_logistic_regression(in.outcome, "y", in.predictors, in.names);
  ASSERT_TRUE(result.success) << result.result_text;
  expect_table(*result.summary_table, c.at("results").at("coefficients"));
  const auto& r = c.at("results");
  // These figures rest on the fitted probabilities, which do not depend on how the effect is
  // divided between x and w, so they are compared apart from the coefficients.
  EXPECT_NE(result.result_text.find("Model χ²(2) = " + f(r.at("llr"), 3) + ", " + p_fixed(r.at("llr_pvalue"), 6) +
                                    "\nPseudo R² (McFadden): " + f(r.at("prsquared"), 3) +
                                    "\nAIC: " + f(r.at("aic"), 2) + ", BIC: " + f(r.at("bic"), 2) + "\n"),
            std::string::npos)
      << result.result_text;
}

// Every "yes" lies above every "no": no maximum exists, the fit stops at its iteration limit
// and reports what it reached — finite numbers, a likelihood ratio at its limit -2 llnull.
TEST(LogisticRegressionEdges, PerfectSeparationReportsNumbers) {
  const auto& c = logistic_cases().at("separated");
  const RegressionInput in = input_of(c);
  const CoefficientTableResult result = multiple_logistic_regression(in.outcome, "y", in.predictors, in.names);
  ASSERT_TRUE(result.success) << result.result_text;
  EXPECT_TRUE(all_numbers(*result.summary_table));
  EXPECT_EQ(result.result_text.find("nan"), std::string::npos) << result.result_text;
  const auto& r = c.at("results");
  // The likelihood ratio is -2 (llnull - llf). As llf approaches 0 it tends to -2 llnull, and the
  // pseudo R², 1 - llf / llnull, tends to 1.
  EXPECT_NE(result.result_text.find("Model χ²(1) = " + f(r.at("llr_limit"), 3) +
                                    ", " + p_fixed(r.at("llr_limit_pvalue"), 6) + "\nPseudo R² (McFadden): 1.000\n"),
            std::string::npos)
      << result.result_text;
  EXPECT_NE(result.result_text.find("Power: " + f(r.at("power_limit"), 2) + " (strong power)"), std::string::npos);
  // Significance is that of the whole model by its likelihood ratio. It holds here although the
  // p-value of the slope itself is above 0.9, so the two must not be exchanged.
  EXPECT_EQ(result.significant, true);
  // The separating slope is positive and, under a Wald test, far from significant.
  const DataTable& table = *result.summary_table;
  // The row is found by name because its position depends on the p-values.
  for (size_t row = 0; row < table.row_count(); ++row)
    if (std::get<std::string>(table.cell(row, "Predictor")) == "x") {
      EXPECT_EQ(std::get<std::string>(table.cell(row, "Effect_Direction")), "Positive");
      EXPECT_GT(std::get<double>(table.cell(row, "P-Value")), 0.9);
    }
}

// An effect of exactly 0 is "Negative". x = -1 and x = 1 each with three "1" in four rows:
// no effect of x (up to rounding), so the intercept (log 3) is the best predictor.
TEST(LogisticRegressionEdges, ZeroEffectIsNegative) {
  // The direction is a plain comparison with 0, without a tolerance: -0.0 is not greater than 0,
  // while even 1e-300 is.
  EXPECT_EQ(effect_direction(0.0), "Negative");
  EXPECT_EQ(effect_direction(-0.0), "Negative");
  EXPECT_EQ(effect_direction(1e-300), "Positive");

  // Six of the eight outcomes are 1, which gives odds of 6 / 2 = 3 and an intercept of log 3,
  // about 1.0986. Both values of x have the odds 3 / 1, so the slope is 0.
  const Column y = Column::from_ints({1, 1, 1, 0, 1, 1, 1, 0});
  const Column x = Column::from_doubles({-1, -1, -1, -1, 1, 1, 1, 1});
  const CoefficientTableResult result = multiple_logistic_regression(y, "y", {x}, {"x"});
  ASSERT_TRUE(result.success) << result.result_text;
  const DataTable& table = *result.summary_table;
  ASSERT_EQ(table.row_count(), 2u);
  // The intercept comes first because its p is the smaller: its standard error is 1 / sqrt(8 x
  // 0.75 x 0.25), about 0.816, so z is about 1.35 and p about 0.18, against 1 for the slope.
  EXPECT_EQ(std::get<std::string>(table.cell(0, "Predictor")), "Intercept");
  EXPECT_NEAR(std::get<double>(table.cell(0, "log_odds")), std::log(3.0), 1e-12);
  // The direction of x is not checked here, as rounding may leave the slope a hair above or below
  // 0.
  EXPECT_NEAR(std::get<double>(table.cell(1, "log_odds")), 0.0, 1e-12);
  EXPECT_NEAR(std::get<double>(table.cell(1, "P-Value")), 1.0, 1e-9);
}

TEST(LogisticRegressionEdges, FailuresCarryTheirTexts) {
  std::vector<std::string> logged;
  // The sink refers to a local vector, so the test has to reach the reset at its end. That is why
  // the checks here are EXPECTs, which carry on after a failure.
  log::set_sink([&](log::Level level, std::string_view, std::string_view message) {
    if (level == log::Level::Error) logged.emplace_back(message);
  });
  const Column x = Column::from_doubles({1, 2, 3, 4, 5, 6});
  // The outcome has three categories, one too many for a binary model.
  const CoefficientTableResult three =
      multiple_logistic_regression(Column::from_texts({"a", "b", "c", "a", "b", "c"}), "y", {x}, {"x"});
  EXPECT_FALSE(three.success);
  EXPECT_EQ(three.result_text, "Outcome variable must be binary (two unique values).");
  EXPECT_TRUE(three.report_text.empty());
  EXPECT_FALSE(three.significant);
  EXPECT_FALSE(three.summary_table);

  // One category left once the rows with a missing predictor are dropped.
  const Column y = Column::from_ints({0, 0, 1, 1});
  // The NANs remove the last two rows, which are the ones with outcome 1. That leaves 0, 0, so the
  // category count must be taken after the rows are dropped.
  const CoefficientTableResult one =
      multiple_logistic_regression(y, "y", {Column::from_doubles({1, 2, NAN, NAN})}, {"x"});
  EXPECT_EQ(one.result_text, "Outcome variable must be binary (two unique values).");

  // One predictor and no name. x also has six rows against y's four, yet the expected message is
  // the one about the names.
  const CoefficientTableResult unnamed = multiple_logistic_regression(y, "y", {x}, {});
  EXPECT_FALSE(unnamed.success);
  EXPECT_EQ(unnamed.result_text,
            "Multiple Logistic Regression failed: The predictors and their names differ in number.");
  EXPECT_FALSE(unnamed.summary_table);
  log::set_sink(nullptr);
  // A single entry: the wrong number of categories is returned as a text without an error in the
  // log, while the mismatch of names is logged with the same words the caller gets.
  EXPECT_EQ(logged, std::vector<std::string>{unnamed.result_text});
}

}  // namespace
}  // namespace morvane
