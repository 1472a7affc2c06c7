/*
 * Checks the multinomial logistic regression against statsmodels' numbers held in a JSON file. A
 * case is turned into raw columns, fitted, and compared with texts and table rows built from the
 * same case, so the expected wording lives here and the expected numbers in the file. The
 * parameterised cases compare the complete texts and first have their coefficients renamed to the
 * form the model prints. The edge cases compare the table or parts of the text for collinear and
 * separated data, and whole messages for refused input. The last test replaces the log sink while
 * it runs and has to reset it.
 */
#include "stats/statistical_functions/multinomial_regression.h"

#include <cmath>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "app/log.h"
#include "base_reference.h"
#include "test_logistic_fixture.h"
#include "text_lines.h"

namespace morvane {
namespace {

using namespace reference;

struct ExpectedTexts {
  std::string result, report;
};

// The texts of the template, filled with statsmodels' numbers.
ExpectedTexts expected_texts(const nlohmann::json& c, const std::string& outcome_name) {
  const auto& r = c.at("results");
  const auto& rows = r.at("coefficients");  // coefficient-major, categories ascending
  const auto& categories = c.at("categories");
  // The first category is the baseline. It has no coefficients of its own, which is why the blocks
  // further down start at category 1.
  const std::string reference = category_text(categories[0]);
  std::vector<std::string> names, terms;
  for (const auto& p : c.at("predictors")) {
    names.push_back(p.at("name"));
    const auto& v = p.at("values");
    // Whole numbers count as numeric here although column_of passes them through label_column, so
    // an integer predictor is expected in the model line without the C(...) around it. Missing
    // cells do not decide the matter.
    const bool numeric = std::all_of(v.begin(), v.end(), [](const auto& x) { return x.is_null() || x.is_number(); });
    terms.push_back(numeric ? names.back() : "C(" + names.back() + ")");
  }
  std::string model = outcome_name + " ~ ";
  for (size_t i = 0; i < terms.size(); ++i) model += (i ? " + " : "") + terms[i];
  size_t best = 0;
  // The smallest p over all coefficients and categories wins. The strict comparison keeps the
  // earlier row on a tie, so the order of the reference rows matters.
  for (size_t i = 1; i < rows.size(); ++i)
    if (rows[i].at("p").get<double>() < rows[best].at("p").get<double>()) best = i;
  const auto& b = rows[best];
  const double best_b = b.at("params");
  // The plain {} prints the shortest form of the number, where f() would force a fixed count of
  // decimals.
  const std::string df = fmt::format("{}", r.at("df_model").get<double>());
  const double lr = r.at("llr"), lr_p = r.at("llr_pvalue"), r2 = r.at("prsquared"), power = r.at("power");

  std::vector<std::string> lines{
      "Multiple Multinomial Logistic Regression Results:",
      "Outcome: " + outcome_name,
      "Formula: Multinomial logit models each outcome category vs. baseline (" + reference + "):",
      model,
      "N: " + std::to_string(r.at("nobs").get<int>()),
      "Model χ²(" + df + ") = " + f(lr, 3) + ", " + p_fixed(lr_p, 6),
      "Pseudo R²: " + f(r2, 3),
      "AIC: " + f(r.at("aic"), 2) + ", BIC: " + f(r.at("bic"), 2),
      "",
      "Reference (baseline) category: " + reference,
      "",
      "Best Predictor:",
      b.at("name").get<std::string>() + " (Category: " + category_text(b.at("category")) + ", " + p_fixed(b.at("p"), 4, false) +
          ", OR=" + f(std::exp(best_b), 3) + ", " + (best_b > 0 ? "Positive" : "Negative") + " effect)",
      "",
      "Coefficients (by category):",
  };
  // The rows come coefficient by coefficient, but the text groups them by category, so the list is
  // scanned once per category: x for B, x for C, w for B, w for C becomes x, w under B and then x,
  // w under C. Comparing through category_text lets text and integer categories work alike.
  for (size_t k = 1; k < categories.size(); ++k) {
    lines.insert(lines.end(), {"", "Category: " + category_text(categories[k])});
    for (const auto& row : rows)
      if (category_text(row.at("category")) == category_text(categories[k]))
        lines.push_back("  " + row.at("name").get<std::string>() + ": log-odds=" + f(row.at("params"), 4) +
                        ", OR=" + f(std::exp(row.at("params").get<double>()), 3) + ", " + p_g4(row.at("p")));
  }
  lines.insert(lines.end(), {"", "Power Analysis:", "Power: " + f(power, 2) + " (" + power_class(power) + " power)"});
  std::string result;
  // Each line of the result gets a newline, the last one included, while the report below ends
  // without one.
  for (const auto& l : lines) result += l + "\n";

  // The report rounds more coarsely than the result text: χ² and the odds ratio have 2 decimals
  // here against 3 above, and the model's p stops at "p < 0.001".
  const std::string report =
      "A multiple multinomial logistic regression was conducted to predict " + outcome_name + " from " + joined(names) +
      ".\nThe model was " + significance(lr_p) + ", χ²(" + df + ") = " + f(lr, 2) + ", " + p_text(lr_p) +
      ", Pseudo R² = " + f(r2, 2) + ".\nThe reference (baseline) category was '" + reference +
      "'.\nThe strongest predictor was " + b.at("name").get<std::string>() + " for category '" +
      category_text(b.at("category")) + "' (" + p_fixed(b.at("p"), 4, false) + ", OR=" + f(std::exp(best_b), 2) + ", " +
      (best_b > 0 ? "positive" : "negative") + " effect).\nThe power was " + f(power, 2) + ", indicating " +
      power_class(power) + " power.";
  return {result, report};
}

// The table lists statsmodels' rows in its order: coefficient-major, categories ascending.
void expect_table(const DataTable& table, const nlohmann::json& rows) {
  const std::vector<std::string> columns{"Category", "Predictor", "log_odds",    "Odds_Ratio",      "CI_low",
                                         "CI_high",  "P-Value",   "Significant", "Effect_Direction"};
  EXPECT_EQ(table.columns, columns);
  // A fatal check, because the loop indexes the table by the reference's row numbers.
  ASSERT_EQ(table.row_count(), rows.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    const auto& ref = rows[i];
    const std::string name = ref.at("name");
    EXPECT_EQ(std::get<int64_t>(table.index[i]), static_cast<int64_t>(i));
    // The category goes through to_text because it may be a text or an integer; the predictor's
    // name has to be a string cell, or std::get throws.
    EXPECT_EQ(to_text(table.cell(i, "Category")), category_text(ref.at("category")));
    EXPECT_EQ(std::get<std::string>(table.cell(i, "Predictor")), name);
    const double b = ref.at("params"), p = ref.at("p");
    expect_close(std::get<double>(table.cell(i, "log_odds")), b, name);
    expect_close(std::get<double>(table.cell(i, "Odds_Ratio")), std::exp(b), name + " OR");
    // The reference holds its confidence limits as log-odds, the table as odds ratios, hence the
    // exp. A limit of 0 there is a limit of 1 here.
    expect_close(std::get<double>(table.cell(i, "CI_low")), std::exp(ref.at("ci_low").get<double>()), name);
    expect_close(std::get<double>(table.cell(i, "CI_high")), std::exp(ref.at("ci_high").get<double>()), name);
    expect_close(std::get<double>(table.cell(i, "P-Value")), p, name + " p");
    EXPECT_EQ(std::get<bool>(table.cell(i, "Significant")), p < 0.05);
    // An effect of exactly 0 falls on the "Negative" side, as it does in the expected texts.
    EXPECT_EQ(std::get<std::string>(table.cell(i, "Effect_Direction")), b > 0 ? "Positive" : "Negative");
  }
}

// The parameter is the name of a case in the reference file.
class MultinomialRegression : public ::testing::TestWithParam<std::string> {};

// The case with its coefficients named as the model names them: statsmodels' "C(arm)[T.b]"
// is "arm: b (vs a)", each factor coded against its first level in ascending order.
nlohmann::json readably_named(nlohmann::json c) {
  // Maps a factor's name in statsmodels' notation to its reference level. For a predictor "arm"
  // with the levels a and b the entry is "C(arm)" -> "a".
  std::map<std::string, std::string> references;
  for (const auto& p : c.at("predictors")) {
    std::vector<std::string> levels;
    // Text cells alone are collected, so a numeric predictor gets no entry and missing cells
    // cannot become a level.
    for (const auto& v : p.at("values"))
      if (v.is_string()) levels.push_back(v.get<std::string>());
    if (!levels.empty()) references["C(" + p.at("name").get<std::string>() + ")"] = *std::min_element(levels.begin(), levels.end());
  }
  // Changes the names in the function's own copy, since the cases are loaded once and shared by
  // the tests.
  for (auto& k : c["results"]["coefficients"]) k["name"] = testing::readable_column(k.at("name"), references);
  return c;
}

TEST_P(MultinomialRegression, TextsAndTableAgreeWithStatsmodels) {
  // The renaming has to come first: both the expected texts and the table check read the
  // coefficient names from c.
  const nlohmann::json c = readably_named(logistic_cases().at(GetParam()));
  const RegressionInput in = input_of(c);
  const CoefficientTableResult result = multiple_multinomial_regression(in.outcome, "group", in.predictors, in.names);
  ASSERT_TRUE(result.success) << result.result_text;
  const ExpectedTexts expected = expected_texts(c, "group");
  expect_same_lines(result.result_text, expected.result);
  expect_same_lines(result.report_text, expected.report);
  EXPECT_EQ(result.significant, c.at("results").at("llr_pvalue").get<double>() < 0.05);
  ASSERT_TRUE(result.summary_table);
  expect_table(*result.summary_table, c.at("results").at("coefficients"));
}

// mixed3: outcome A/B/C (reference A, blocks for B and C), a text predictor a/b/c coded
// against a, missing cells; numeric4: four integer classes.
INSTANTIATE_TEST_SUITE_P(Statsmodels, MultinomialRegression, ::testing::Values("mixed3", "numeric4"));

// w = 2 x: the minimum-norm split of x's effect with pseudo-inverse standard errors, and
// (3 - 1) x 2 model degrees of freedom. (x and w tie on p, so either may be the best.)
TEST(MultinomialRegressionEdges, CollinearPredictorsShareTheirEffect) {
  const auto& c = logistic_cases().at("collinear3");
  const RegressionInput in = input_of(c);
  const CoefficientTableResult result = multiple_multinomial_regression(in.outcome, "y", in.predictors, in.names);
  ASSERT_TRUE(result.success) << result.result_text;
  expect_table(*result.summary_table, c.at("results").at("coefficients"));
  const auto& r = c.at("results");
  // The match runs from the model line to the BIC and stops before the best predictor, which the
  // tie leaves open.
  EXPECT_NE(result.result_text.find("Model χ²(4) = " + f(r.at("llr"), 3) + ", " + p_fixed(r.at("llr_pvalue"), 6) +
                                    "\nPseudo R²: " + f(r.at("prsquared"), 3) + "\nAIC: " + f(r.at("aic"), 2) +
                                    ", BIC: " + f(r.at("bic"), 2) + "\n"),
            std::string::npos)
      << result.result_text;
}

// Each class occupies its own range of x: the fit stops at its iteration limit with finite
// numbers and a likelihood ratio at its limit -2 llnull.
TEST(MultinomialRegressionEdges, PerfectSeparationReportsNumbers) {
  const auto& c = logistic_cases().at("separated3");
  const RegressionInput in = input_of(c);
  const CoefficientTableResult result = multiple_multinomial_regression(in.outcome, "y", in.predictors, in.names);
  ASSERT_TRUE(result.success) << result.result_text;
  EXPECT_TRUE(all_numbers(*result.summary_table));
  EXPECT_EQ(result.result_text.find("nan"), std::string::npos) << result.result_text;
  const auto& r = c.at("results");
  // With perfect separation the fitted log-likelihood approaches 0, so McFadden's 1 - llf / llnull
  // prints as 1.000. Three classes and one predictor give (3 - 1) x 1 = 2 degrees of freedom.
  EXPECT_NE(result.result_text.find("Model χ²(2) = " + f(r.at("llr_limit"), 3) +
                                    ", " + p_fixed(r.at("llr_limit_pvalue"), 6) + "\nPseudo R²: 1.000\n"),
            std::string::npos)
      << result.result_text;
  EXPECT_NE(result.result_text.find("Best Predictor:"), std::string::npos);
}

TEST(MultinomialRegressionEdges, FailuresCarryTheirTexts) {
  std::vector<std::string> logged;
  // The sink writes into a local vector, so it must be reset before the test returns. The checks
  // in between are therefore EXPECTs: a failing ASSERT would leave early with the sink still in
  // place.
  log::set_sink([&](log::Level level, std::string_view, std::string_view message) {
    if (level == log::Level::Error) logged.emplace_back(message);
  });
  const Column x = Column::from_doubles({1, 2, 3, 4, 5, 6});
  const CoefficientTableResult two =
      multiple_multinomial_regression(Column::from_texts({"a", "b", "a", "b", "a", "b"}), "y", {x}, {"x"});
  EXPECT_FALSE(two.success);
  EXPECT_EQ(two.result_text, "Outcome variable must have at least three categories for multinomial regression.");
  EXPECT_TRUE(two.report_text.empty());
  EXPECT_FALSE(two.significant);
  EXPECT_FALSE(two.summary_table);

  std::vector<std::string> ids;
  std::vector<double> xs;
  // 101 distinct texts are one more than the limit of 100 named in the message. The predictor
  // cycles through 0 to 6 and plays no part in the refusal.
  for (int i = 0; i < 101; ++i) ids.push_back("ID" + std::to_string(i)), xs.push_back(i % 7);
  const CoefficientTableResult identifier =
      multiple_multinomial_regression(Column::from_texts(ids), "id", {Column::from_doubles(xs)}, {"x"});
  EXPECT_FALSE(identifier.success);
  EXPECT_EQ(identifier.result_text, "id has 101 categories; a multinomial regression can take an outcome of at most 100.");

  const Column y = Column::from_texts({"a", "b", "c", "a", "b", "c"});
  // The outcome is valid with its three categories, so the empty predictor list is what fails.
  const CoefficientTableResult none = multiple_multinomial_regression(y, "y", {}, {});
  EXPECT_FALSE(none.success);
  EXPECT_EQ(none.result_text, "Multiple Multinomial Regression failed: A regression needs at least one predictor.");
  log::set_sink(nullptr);
  // Of the three failures just the last is logged as an error; the two refusals over the number of
  // categories reach the caller through result_text alone.
  EXPECT_EQ(logged, std::vector<std::string>{none.result_text});
}

}  // namespace
}  // namespace morvane
