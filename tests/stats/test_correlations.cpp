/*
 * Tests Pearson, Spearman and partial correlations against stored reference values, first as bare
 * coefficients and then as complete result and report texts. expected_result rebuilds the result
 * text from a reference entry, while short_p and significance supply the wording of the report, so
 * the line-by-line tests share one layout. Other tests pin down how bad input is treated: text
 * columns and too few pairs throw, constant columns return a failure without a p-value, and the
 * partial correlations return their reason in the result text. A last test checks the typed
 * numbers, among them the confidence interval.
 */
#include "stats/statistical_functions/correlations.h"

#include <cmath>
#include <stdexcept>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "reference_fixture.h"
#include "text_lines.h"
#include "stats/statistical_functions/correlation.h"
#include "stats/statistical_functions/partial_correlations.h"

namespace morvane {
namespace {

using nlohmann::json;

using reference::expect_same_lines;
using reference::power_class;

// The expected result text of a correlation from the reference values: every line ends
// with a break; a "strong" result ends right after the power line.
std::string expected_result(const std::string& first_line, const std::string& coefficient_label, const json& ref,
                            int n) {
  // The verdict is worked out from p here and not read from the reference, so p and the 0.05 limit
  // alone fix the interpretation line.
  const double p = ref["p"].get<double>(), power = ref["power"].get<double>();
  std::string text = first_line + "\n" + fmt::format("N: {}\n", n) +
                     fmt::format("{}: {:.2f}\n", coefficient_label, ref["r"].get<double>()) +
                     reference::p_value_line(p) + "\n" +
                     (p < 0.05 ? "Interpretation: Significant\n" : "Interpretation: Not Significant\n") + "\n" +
                     "Power Analysis:\n" + fmt::format("Power: {:.2f} ({} power)\n", power, power_class(power));
  // A reference without a required size counts as 0. Otherwise it is rounded up to whole pairs, so
  // 84.2 becomes 85.
  const auto total = static_cast<long long>(std::ceil(ref.value("required", 0.0)));
  // The coefficient itself serves as the effect size for the advice.
  const std::string advice = reference::advice_line(p < 0.05, power, ref["r"].get<double>(), total, n);
  // Without advice nothing is added, not even an empty line; the power line is then the last one.
  if (!advice.empty()) text += advice + "\n";
  return text;
}

std::string short_p(double p) { return p < 0.001 ? "p < 0.001" : fmt::format("p = {:.3f}", p); }
// Judges the unrounded p: 0.0496 is printed as "p = 0.050" by short_p and is still called
// statistically significant.
std::string significance(double p) { return p < 0.05 ? "statistically significant" : "not statistically significant"; }

TEST(Correlation, CoefficientsAndPValuesAgreeWithReference) {
  const auto ref = reference::load("corr_reference.json");
  for (const auto& [name, entry] : ref["plain"].items()) {
    // Entries without reference coefficients cannot be compared here and are passed over; the
    // constant columns have a test of their own.
    if (!entry.contains("pearson")) continue;
    SCOPED_TRACE(name);
    // The coefficient functions take two plain lists that must match position by position. Pairs
    // with a missing side therefore have to go first; dropping missing values from each column
    // separately could shift one list against the other.
    const auto [x, y] = paired_present(reference::number_column(entry["x"]), reference::number_column(entry["y"]));
    const Correlation r = pearson(x.present_numbers(), y.present_numbers());
    EXPECT_NEAR(r.r, entry["pearson"]["r"].get<double>(), 1e-12);
    EXPECT_NEAR(r.p, entry["pearson"]["p"].get<double>(), 1e-12);
    const Correlation rho = spearman(x.present_numbers(), y.present_numbers());
    EXPECT_NEAR(rho.r, entry["spearman"]["r"].get<double>(), 1e-12);
    EXPECT_NEAR(rho.p, entry["spearman"]["p"].get<double>(), 1e-12);
  }
}

TEST(PearsonCorrelation, ResultAndReportTextsLineByLine) {
  const auto ref = reference::load("corr_reference.json");
  for (const auto& [name, entry] : ref["plain"].items()) {
    if (!entry.contains("pearson")) continue;
    SCOPED_TRACE(name);
    const json& r = entry["pearson"];
    const TestResult result = pearson_correlation(reference::number_column(entry["x"]), "height",
                                                  reference::number_column(entry["y"]), "weight");
    // Without this stop a failure would show up as a long list of differing lines; the message
    // prints the reason instead.
    ASSERT_TRUE(result.success) << result.result_text;
    expect_same_lines(result.result_text,
                      expected_result("Pearson Correlation Results:", "Correlation Coefficient (r)", r, entry["n"]));
    const double p = r["p"].get<double>(), power = r["power"].get<double>();
    // The expected report ends with a blank after the last full stop, and the comparison is exact.
    // The reports of the partial correlations have no such blank.
    EXPECT_EQ(result.report_text,
              fmt::format("A Pearson correlation analysis was conducted to evaluate the relationship between height and "
                          "weight. The analysis yielded a correlation coefficient of {:.2f} with {}. The result was {}. "
                          "The power of the test was {:.2f}, indicating {} power. ",
                          r["r"].get<double>(), short_p(p), significance(p), power, power_class(power)));
    EXPECT_EQ(result.significant, p < 0.05);
  }
}

TEST(SpearmanCorrelation, ResultAndReportTextsLineByLine) {
  const auto ref = reference::load("corr_reference.json");
  for (const auto& [name, entry] : ref["plain"].items()) {
    if (!entry.contains("spearman")) continue;
    SCOPED_TRACE(name);
    // The Spearman entry has its own p, power and required size, so nothing from the Pearson entry
    // may be mixed in. Only the number of pairs is shared.
    const json& r = entry["spearman"];
    const TestResult result = spearman_correlation(reference::number_column(entry["x"]), "dose",
                                                   reference::number_column(entry["y"]), "response");
    ASSERT_TRUE(result.success) << result.result_text;
    expect_same_lines(result.result_text,
                      expected_result("Spearman Correlation Results:", "Correlation Coefficient (rho)", r, entry["n"]));
    const double p = r["p"].get<double>(), power = r["power"].get<double>();
    EXPECT_EQ(result.report_text,
              fmt::format("A Spearman correlation analysis was conducted to evaluate the relationship between dose and "
                          "response. The analysis yielded a correlation coefficient of {:.2f} with {}. The result was "
                          "{}. The power of the test was {:.2f}, indicating {} power. ",
                          r["r"].get<double>(), short_p(p), significance(p), power, power_class(power)));
  }
}

TEST(PlainCorrelations, ConstantColumnsOnEitherSideGiveNoPValue) {
  const auto ref = reference::load("corr_reference.json");
  for (const std::string name : {"constant_first", "constant_second"}) {
    SCOPED_TRACE(name);
    const auto& entry = ref["plain"][name];
    const Column x = reference::number_column(entry["x"]), y = reference::number_column(entry["y"]);
    // Both methods run on both orders of the data, since a constant column has no spread to divide
    // by, whichever side it is on and whether or not it is ranked.
    for (const TestResult& result : {pearson_correlation(x, "a", y, "b"), spearman_correlation(x, "a", y, "b")}) {
      EXPECT_FALSE(result.success);
      EXPECT_EQ(result.result_text, "No p-value. Analysis could not be performed.");
      EXPECT_TRUE(result.report_text.empty());
      // The significance has to be absent, not false: false would claim that a test was made and
      // found nothing.
      EXPECT_FALSE(result.significant.has_value());
    }
  }
}

// Text cells have no numbers to correlate: ranking them would give a rho of nothing.
TEST(PlainCorrelations, TextColumnsAreNamed) {
  const Column names = Column::from_texts({"Fiat 128", "Honda Civic", "Mazda RX4", "Valiant"});
  const Column numbers = Column::from_doubles({2.2, 1.6, 2.6, 3.5});
  // Takes any callable and returns the text of the invalid_argument it throws. Another kind of
  // exception is not caught and fails the test.
  const auto message = [](auto run) {
    try {
      run();
    } catch (const std::invalid_argument& e) {
      return std::string(e.what());
    }
    return std::string("no error");
  };
  // Loops over the two functions themselves, which works only as long as both have the same
  // signature.
  for (const auto test : {pearson_correlation, spearman_correlation}) {
    EXPECT_EQ(message([&] { test(names, "car", numbers, "wt"); }), "car must be a numeric variable.");
    // The text column is now the second one. The message must follow the name of the offending
    // column, not its position.
    EXPECT_EQ(message([&] { test(numbers, "wt", names, "car"); }), "car must be a numeric variable.");
  }
}

TEST(PlainCorrelations, SameDataGiveTheSameTexts) {
  const auto ref = reference::load("corr_reference.json");
  // Data with many ties, run twice with the same input: the texts would differ if any part of the
  // result depended on random draws or on leftover state.
  const auto& entry = ref["plain"]["many_ties_first"];
  const Column x = reference::number_column(entry["x"]), y = reference::number_column(entry["y"]);
  const TestResult once = spearman_correlation(x, "a", y, "b"), again = spearman_correlation(x, "a", y, "b");
  EXPECT_EQ(once.result_text, again.result_text);
  EXPECT_EQ(once.report_text, again.report_text);
}

TEST(PlainCorrelations, TooFewPairsAndZeroCorrelation) {
  // Two pairs give no p-value; fewer are an error naming the count.
  EXPECT_EQ(pearson_correlation(Column::from_doubles({1, 2}), "a", Column::from_doubles({3, 5}), "b").result_text,
            "No p-value. Analysis could not be performed.");
  // The NaN removes the first pair and leaves one. That is thrown as an error, whereas the two
  // pairs above give an ordinary failed result.
  EXPECT_THROW(pearson_correlation(Column::from_doubles({1, NAN}), "a", Column::from_doubles({3, 5}), "b"),
               std::invalid_argument);
  // rho = 0 exactly: no study of practical size detects it.
  const Column x = Column::from_doubles({1, 2, 3, 4, 5}), y = Column::from_doubles({2, 1, 3, 5, 4});
  // The values have ranks 1.5, 4.5, 3, 4.5 and 1.5. Their deviations from the mean rank 3,
  // multiplied by those of x (-2 to 2), give 3 - 1.5 + 0 + 1.5 - 3 = 0.
  const Column flat = Column::from_doubles({1, 3, 2, 3, 1});
  const TestResult zero = spearman_correlation(x, "a", flat, "b");
  ASSERT_TRUE(zero.success);
  // This also rules out a tiny negative rho, which would be printed as "-0.00".
  EXPECT_NE(zero.result_text.find("Correlation Coefficient (rho): 0.00\n"), std::string::npos);
  EXPECT_NE(zero.result_text.find("too small for a study of practical size"), std::string::npos) << zero.result_text;
  // Five pairs are enough when the columns do vary together: here the deviations give r = 8 / 10 =
  // 0.8.
  EXPECT_TRUE(pearson_correlation(x, "a", y, "b").success);
}

std::vector<Column> covariate_columns(const json& entry) {
  // Keeps the order of the reference, because columns and names are handed over as two separate
  // lists and belong together by position.
  std::vector<Column> out;
  for (const auto& c : entry["covariates"]) out.push_back(reference::number_column(c));
  return out;
}

TEST(PartialCorrelations, ResultAndReportTextsLineByLine) {
  const auto ref = reference::load("corr_reference.json");
  // R's partial r and its p on n - 2 - k degrees of freedom; the power comes from the first file.
  const auto with_df = reference::load("partial_df_reference.json");
  for (const auto& [name, entry] : ref["partial"].items()) {
    SCOPED_TRACE(name);
    const Column x = reference::number_column(entry["x"]), y = reference::number_column(entry["y"]);
    const auto names = entry["names"].get<std::vector<std::string>>();
    const std::string controls = fmt::format("{}", fmt::join(names, ", "));
    for (const bool ranked : {false, true}) {
      // A copy, not a reference, because its p is replaced below while the loaded reference stays
      // as it is.
      json r = entry[ranked ? "spearman" : "pearson"];
      const json& from_r = with_df[name][ranked ? "spearman" : "pearson"];
      // The p of one file is about to be combined with the r and power of another. That makes
      // sense only if both were computed from the same data, so a differing r ends the test.
      ASSERT_NEAR(r["r"].get<double>(), from_r["r"].get<double>(), 1e-12);
      r["p"] = from_r["p"];
      const TestResult result = ranked ? spearman_partial_correlation(x, "x", y, "y", covariate_columns(entry), names)
                                       : pearson_partial_correlation(x, "x", y, "y", covariate_columns(entry), names);
      ASSERT_TRUE(result.success) << result.result_text;
      const std::string method = ranked ? "Spearman" : "Pearson";
      // The heading lists the covariates in the order given, joined by commas. The ranked variant
      // differs in its coefficient label as well as in the method name.
      expect_same_lines(result.result_text,
                        expected_result("Partial " + method + " Correlation Results (controlling for " + controls + "):",
                                        ranked ? "Partial Spearman Coefficient (ρ)" : "Partial Correlation Coefficient (r)",
                                        r, r["n"]));
      const double p = r["p"].get<double>(), power = r["power"].get<double>();
      EXPECT_EQ(result.report_text,
                fmt::format("A partial {} correlation analysis was conducted between x and y, controlling for {}. The "
                            "{} was {:.2f} with {}. The result was {}. The power was {:.2f}, indicating {} power.",
                            method, controls, ranked ? "ranked correlation" : "correlation", r["r"].get<double>(),
                            short_p(p), significance(p), power, power_class(power)));
    }
  }
}

TEST(PartialCorrelations, FailuresAreReturnedWithTheirReason) {
  const Column x = Column::from_doubles({1, 2, 3, 4, 5, 6}), y = Column::from_doubles({2, 1, 4, 3, 6, 5});
  const Column z = Column::from_doubles({1, 1, 2, 2, 3, 4});
  struct Case {
    std::string name;
    std::vector<Column> covariates;
    std::vector<std::string> names;
    std::string reason;
  };
  // In the first case the covariate takes the name of the variable x, so names must be unique
  // across variables and covariates. In the second, 3 complete rows with one covariate leave 3 - 2
  // - 1 = 0 degrees of freedom; a fourth row gives the first usable one. The third passes two
  // columns with a single name.
  const std::vector<Case> cases{
      {"name twice", {z}, {"x"}, "The name 'x' occurs more than once among the columns."},
      {"too few rows", {Column::from_doubles({1, 2, 3, NAN, NAN, NAN})}, {"z"},
       "Only 3 complete rows for 1 covariates; at least 4 are needed."},
      {"names and columns differ", {z, z}, {"z"}, "2 covariate columns were given with 1 names."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TestResult pearson = pearson_partial_correlation(x, "x", y, "y", c.covariates, c.names);
    EXPECT_FALSE(pearson.success);
    // The reason is the same for both methods; only the prefix tells which of them failed.
    EXPECT_EQ(pearson.result_text, "Partial correlation failed: " + c.reason);
    const TestResult spearman = spearman_partial_correlation(x, "x", y, "y", c.covariates, c.names);
    EXPECT_EQ(spearman.result_text, "Partial Spearman correlation failed: " + c.reason);
  }
  // x explained exactly by the covariate leaves constant residuals: no p-value.
  const TestResult explained = pearson_partial_correlation(x, "x", y, "y", {Column::from_doubles({2, 4, 6, 8, 10, 12})}, {"z"});
  // This message comes without the "failed" prefix: the input was valid, there was just no p-value
  // to be had.
  EXPECT_EQ(explained.result_text, "No p-value. Analysis could not be performed.");
}

}  // namespace
// The typed numbers of the result: r with its degrees of freedom and 95 % interval as R's
// cor.test gives them, and the pairs used.
TEST(PearsonCorrelation, NumbersAndIntervalAgreeWithR) {
  const auto ref = reference::load("corr_interval_reference.json");
  const auto data = reference::load("corr_reference.json");
  // With an empty reference the loop would not run once and the test would pass without checking
  // anything.
  ASSERT_FALSE(ref.empty());
  for (const auto& [name, entry] : ref.items()) {
    SCOPED_TRACE(name);
    // The interval file holds only the expected numbers; the data are looked up by the same name
    // in the other file. Each name therefore has to exist there under "plain".
    const json& set = data["plain"][name];
    const TestResult result = pearson_correlation(reference::number_column(set["x"]), "x",
                                                  reference::number_column(set["y"]), "y");
    ASSERT_TRUE(result.success);
    const ResultNumbers& n = result.numbers;
    EXPECT_EQ(n.statistic_name, "r");
    EXPECT_NEAR(*n.statistic, entry["r"].get<double>(), 1e-12);
    // The degrees of freedom are a list, and a correlation must fill exactly one entry.
    EXPECT_EQ(n.df, std::vector<double>{entry["df"].get<double>()});
    EXPECT_EQ(n.n, entry["n"].get<long long>());
    // Both bounds are read by index below, so a missing interval has to stop the test first.
    ASSERT_EQ(n.ci.size(), 2u);
    // R computes this interval on Fisher's z scale and transforms it back. It is in general not
    // symmetric about r, so one bound does not follow from the other and both are checked.
    EXPECT_NEAR(n.ci[0], entry["ci"][0].get<double>(), 1e-12);
    EXPECT_NEAR(n.ci[1], entry["ci"][1].get<double>(), 1e-12);
  }
}

}  // namespace morvane
