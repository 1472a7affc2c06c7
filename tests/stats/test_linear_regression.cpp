/*
 * Checks the texts, success flag and significance flag that simple and multiple linear regression
 * return, using statsmodels numbers read from a text file. Each parameterised test loads one case,
 * runs the regression on its columns, then assembles the expected result text and report from the
 * reference numbers and compares whole strings, so wording, rounding and line order all count.
 * Small helpers hold the wording shared by both kinds of regression, including the power lines and
 * the sample size advice. The remaining tests cover too few complete rows and errors that must
 * come back as a failed result.
 */
#include "stats/statistical_functions/linear_regression.h"

#include <map>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "text_lines.h"

#include "base_reference.h"

namespace morvane {
namespace {

using testing::Record;

// One regression of linear_regressions.txt: its columns by role and statsmodels' results.
struct Case {
  std::vector<std::pair<std::string, Column>> columns;  // role, column
  Record summary;
  std::vector<Record> coefficients;

  // A linear search by role that throws when the role is absent, so a misnamed fixture column
  // fails the test at once. The vector keeps the file's order, which fixes the order of the
  // predictors in a multiple regression.
  const Column& column(const std::string& role) const {
    for (const auto& [r, c] : columns)
      if (r == role) return c;
    throw std::out_of_range(role);
  }
};

Column column_of(const Record& r) {
  std::vector<Value> cells;
  const bool numeric = r.words.at(3) == "num";
  for (size_t i = 4; i < r.words.size(); ++i) {
    const std::string& w = r.words[i];
    // Tested before the column type, so "nan" means a missing cell in text columns too and cannot
    // serve as a level name.
    if (w == "nan") cells.emplace_back(Missing{});
    else if (numeric) cells.emplace_back(r.number(i));
    else cells.emplace_back(w);
  }
  return Column::from_values(cells, numeric ? ValueKind::Float : ValueKind::Text);
}

std::map<std::string, Case> cases() {
  std::map<std::string, Case> out;
  for (const Record& r : testing::read_records("linear_regressions.txt")) {
    Case& c = out[r.words.at(1)];
    if (r.key() == "column") c.columns.emplace_back(r.words.at(2), column_of(r));
    else if (r.key() == "coef") c.coefficients.push_back(r);
    else c.summary = r;
  }
  return out;
}

std::string f(double x, int decimals) { return fmt::format("{:.{}f}", x, decimals); }
// The cut is made on the unrounded value: 0.0004 reads "p < 0.001", while exactly 0.001 reads "p =
// 0.001".
std::string p_text(double p) { return p < 0.001 ? "p < 0.001" : fmt::format("p = {:.3f}", p); }
// Each limit belongs to the class above it: 0.5 is already medium and 0.8 already strong.
std::string cls(double power) { return power < 0.5 ? "weak" : power < 0.8 ? "medium" : "strong"; }
std::string significance(double p) { return p < 0.05 ? "statistically significant" : "not statistically significant"; }

std::string lines_text(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\n";
  return out;
}

// The reference's additional observations (ceil(v*) - n, -1 for none) as the advice: the
// follow-up study needs ceil(v*) + df_model + 1 observations.
std::string advice(double p, double power, double r2, long additional, double n, double df_model) {
  if (additional < 0) return "";
  // Adding n back to the shortfall restores ceil(v*). With 10 additional, n = 20 and one model df,
  // the total is 10 + 20 + 1 + 1 = 32.
  const auto total = static_cast<long long>(additional + n + df_model + 1);
  // The effect size is f, the square root of R² / (1 - R²): an R² of 0.2 gives sqrt(0.25) = 0.5.
  // An R² of exactly 1 would divide by zero, which yields infinity in floating point.
  return reference::advice_line(p < 0.05, power, std::sqrt(r2 / (1 - r2)), total, n);
}

// "Power Analysis:", the power line and the advice when there is one.
void append_power_lines(std::vector<std::string>& lines, double power, const std::string& advice) {
  lines.push_back("Power Analysis:");
  lines.push_back(fmt::format("Power: {:.2f} ({} power)", power, cls(power)));
  if (!advice.empty()) lines.push_back(advice);
}

std::string closing(double power, const std::string& advice) {
  std::string s = fmt::format("The power of the test was {:.2f}, indicating {} power.", power, cls(power));
  // The advice follows on the same line here, whereas the result text gives it a line of its own;
  // without advice neither gains a stray space or blank line.
  if (!advice.empty()) s += " " + advice;
  return s;
}

class SimpleRegression : public ::testing::TestWithParam<std::string> {};

TEST_P(SimpleRegression, TextsAgreeWithStatsmodels) {
  const Case c = cases().at(GetParam());
  const Record& s = c.summary;
  const double intercept = s.number(3), slope = s.number(4), r2 = s.number(7), p = s.number(8);
  const double power = s.number(9);
  const long additional = static_cast<long>(s.number(10));

  const TestResult result = simple_linear_regression(c.column("predictor"), "dose", c.column("outcome"), "response");
  // Stops here on failure and prints the returned text, which carries the reason; comparing the
  // long texts would only add noise.
  ASSERT_TRUE(result.success) << result.result_text;

  std::vector<std::string> lines{
      "Simple Linear Regression Results (Y ~ X):",
      "Outcome: response, Predictor: dose",
      "",
      "Formula: response = (" + f(slope, 4) + " × dose) + " + f(intercept, 4),
      "",
      "N: " + s.words.at(2),
      "Intercept: " + f(intercept, 4),
      "Slope: " + f(slope, 4),
      "95% CI for slope: [" + f(s.number(5), 4) + ", " + f(s.number(6), 4) + "]",
      "R-squared: " + f(r2, 3),
      "P-value for slope: " + reference::p_value_line(p).substr(9),
      std::string("Interpretation: ") + (p < 0.05 ? "Significant" : "Not Significant"),
      "",
  };
  // A simple regression has one model degree of freedom, hence the final 1.
  const std::string advised = advice(p, power, r2, additional, std::stod(s.words.at(2)), 1);
  append_power_lines(lines, power, advised);
  EXPECT_EQ(result.result_text, lines_text(lines));

  // The report rounds the formula to two decimals, unlike the four in the result text, so the two
  // strings cannot share it.
  const std::string report = "A simple linear regression was conducted to examine the effect of dose on response.\n"
                             "The regression formula was response = (" + f(slope, 2) + " × dose) + " +
                             f(intercept, 2) + ".\nThe slope was " + f(slope, 2) + " (" + p_text(p) +
                             "), with R² = " + f(r2, 2) + ".\nThe result was " + significance(p) + ".\n" +
                             closing(power, advised);
  EXPECT_EQ(result.report_text, report);
  EXPECT_EQ(result.significant, p < 0.05);
}

// weak: a recommendation; strong: missing cells, a negative intercept ("+ -11.9650");
// perfect: R² = 1, an infinite effect size and power 1.00.
INSTANTIATE_TEST_SUITE_P(Statsmodels, SimpleRegression, ::testing::Values("weak", "strong", "perfect"));

TEST(SimpleRegression, NeedsThreeCompletePairs) {
  // Each column has three values, but the gaps fall in different rows, so only the first two pairs
  // are complete.
  const Column x = Column::from_doubles({1, 2, std::nan(""), 4});
  const Column y = Column::from_doubles({2, 4, 6, std::nan("")});
  const TestResult result = simple_linear_regression(x, "x", y, "y");
  EXPECT_FALSE(result.success);
  EXPECT_EQ(result.result_text, "Too few data points to perform regression.");
  EXPECT_TRUE(result.report_text.empty());
  EXPECT_FALSE(result.significant.has_value());
}

TEST(SimpleRegression, ReportsAFailureInsteadOfThrowing) {
  const Column x = Column::from_texts({"a", "b", "c", "d"});
  const Column y = Column::from_doubles({1, 2, 3, 4});
  // The text column raises an error inside the regression; it must come back as a message with the
  // test's name in front and the caller's column name in it.
  const TestResult result = simple_linear_regression(x, "group", y, "y");
  EXPECT_FALSE(result.success);
  EXPECT_EQ(result.result_text, "Simple Linear Regression failed: group must be a numeric variable.");
}

class MultipleRegression : public ::testing::TestWithParam<std::string> {};

TEST_P(MultipleRegression, TextsAgreeWithStatsmodels) {
  const Case c = cases().at(GetParam());
  const Record& s = c.summary;
  std::vector<Column> predictors;
  std::vector<std::string> names;
  // The role doubles as the predictor's name. Names and columns are pushed together, so equal
  // indices belong to the same predictor.
  for (const auto& [role, column] : c.columns) {
    if (role == "outcome") continue;
    predictors.push_back(column);
    names.push_back(role);
  }
  const TestResult result = multiple_linear_regression(c.column("outcome"), "score", predictors, names);
  ASSERT_TRUE(result.success) << result.result_text;
  // Each categorical predictor is coded against its first level in ascending order.
  std::map<std::string, std::string> references;
  for (size_t i = 0; i < predictors.size(); ++i) {
    if (predictors[i].is_numeric()) continue;
    std::vector<std::string> levels;
    for (size_t r = 0; r < predictors[i].size(); ++r)
      if (!predictors[i].is_missing(r)) levels.emplace_back(predictors[i].text(r));
    // The key has the same "C(name)" form as the reference labels, so that readable_column can
    // look up the level. The minimum is dereferenced unchecked, so a text predictor needs at least
    // one non-missing cell.
    references["C(" + names[i] + ")"] = *std::min_element(levels.begin(), levels.end());
  }
  const auto name_of = [&](const Record& coef) { return testing::readable_column(coef.words.at(2), references); };

  const std::string df = s.words.at(3) + ", " + s.words.at(4);
  const double r2 = s.number(5), adj = s.number(6), fv = s.number(7), fp = s.number(8), power = s.number(9);
  const long additional = static_cast<long>(s.number(10));
  std::string formula = "score = ";
  // Coefficient 0 is the intercept, so the slopes start at 1 and the intercept is appended last:
  // (b1 × x1) + (b2 × x2) + b0. A categorical predictor adds one product for each of its
  // non-reference levels.
  for (size_t i = 1; i < c.coefficients.size(); ++i)
    formula += (i > 1 ? " + (" : "(") + f(c.coefficients[i].number(3), 4) + " × " + name_of(c.coefficients[i]) + ")";
  formula += " + " + f(c.coefficients[0].number(3), 4);

  std::vector<std::string> lines{
      "Multiple Linear Regression Results:",
      "Outcome: score",
      "Formula: " + formula,
      "N: " + s.words.at(2),
      "R-squared: " + f(r2, 3) + ", Adjusted R-squared: " + f(adj, 3),
      "F(" + df + ") = " + f(fv, 3) + ", p = " + f(fp, 6),
      "",
      "Coefficients:",
  };
  // Unlike the formula, this list keeps the record order with the intercept first. The p-value has
  // four significant digits and may turn scientific: 0.00001234 prints as 1.234e-05.
  for (const Record& coef : c.coefficients)
    lines.push_back("  " + name_of(coef) + ": " + f(coef.number(3), 4) + ", p = " +
                    fmt::format("{:.4g}", coef.number(4)));
  lines.emplace_back();
  const std::string advised =
      advice(fp, power, r2, additional, std::stod(s.words.at(2)), std::stod(s.words.at(3)));
  append_power_lines(lines, power, advised);
  EXPECT_EQ(result.result_text, lines_text(lines));

  std::string joined;
  // The report lists the plain predictor names, one for each column, not the level names that
  // appear in the formula.
  for (const auto& n : names) joined += (joined.empty() ? "" : ", ") + n;
  const std::string report = "A multiple linear regression was conducted to examine the effects of " + joined +
                             " on score. The regression formula was " + formula + ". The model was " +
                             significance(fp) + ", F(" + df + ") = " + f(fv, 2) + ", " + p_text(fp) +
                             ", with R² = " + f(r2, 2) + ". " + closing(power, advised);
  EXPECT_EQ(result.report_text, report);
  EXPECT_EQ(result.significant, fp < 0.05);
}

// mixed: a text predictor with levels a, b, c (two coefficients, 2 model df), missing cells,
// a coefficient p in scientific notation; small: weak power with a recommendation.
INSTANTIATE_TEST_SUITE_P(Statsmodels, MultipleRegression, ::testing::Values("mixed", "small"));

TEST(MultipleRegression, TwoPredictorsNeedFourCompleteRows) {
  // The gap in the last row leaves four complete rows, one more than the three estimated
  // parameters (an intercept and two slopes), so one residual degree of freedom remains.
  const Column y = Column::from_doubles({1, 3, 2, 5, std::nan("")});
  const std::vector<Column> predictors{Column::from_doubles({1, 2, 3, 4, 5}), Column::from_doubles({2, 1, 4, 3, 5})};
  const TestResult four = multiple_linear_regression(y, "y", predictors, {"a", "b"});
  EXPECT_TRUE(four.success) << four.result_text;

  // A second gap leaves three complete rows, as many as there are parameters, so nothing remains
  // to estimate the error from.
  const Column y3 = Column::from_doubles({1, 3, std::nan(""), 5, std::nan("")});
  const TestResult three = multiple_linear_regression(y3, "y", predictors, {"a", "b"});
  EXPECT_FALSE(three.success);
  EXPECT_EQ(three.result_text, "Too few data points to perform regression.");
}

TEST(MultipleRegression, ReportsAFailureInsteadOfThrowing) {
  const Column y = Column::from_doubles({1, 3, 2, 5});
  // One column is passed with two names; the mismatch must be reported in the result, not thrown
  // to the caller.
  const TestResult result = multiple_linear_regression(y, "y", {Column::from_doubles({1, 2, 3, 4})}, {"a", "b"});
  EXPECT_FALSE(result.success);
  EXPECT_EQ(result.result_text,
            "Multiple Linear Regression failed: The predictors and their names differ in number.");
}

}  // namespace
}  // namespace morvane
