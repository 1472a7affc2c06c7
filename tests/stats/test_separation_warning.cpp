// Logistic regressions whose predictor separates the outcome classes, completely or at a tie
// (R runs off to huge coefficients there; glm warns), warn in both texts; the strong but
// overlapping effects of infert and iris do not.

#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "reference_fixture.h"
#include "stats/statistical_functions/logistic_regression.h"
#include "stats/statistical_functions/multinomial_regression.h"

namespace morvane {
namespace {

using reference::integer_column;
using reference::label_column;
using reference::number_column;

const std::string kWarningLine =
    "Warning: the predictors separate the outcome categories (almost) perfectly, so the model has no finite best "
    "fit: its very large log-odds and odds ratios, and their p-values, are not reliable. Fewer predictors, merged "
    "categories or more data may help.\n";
const std::string kReportSentence =
    "The predictors separated the outcome categories (almost) perfectly, so the coefficients, odds ratios and "
    "p-values are not reliable.";

void expect_warned(const CoefficientTableResult& result) {
  ASSERT_TRUE(result.success) << result.result_text;
  EXPECT_NE(result.result_text.find(kWarningLine + "\nReference"), std::string::npos) << result.result_text;
  EXPECT_NE(result.report_text.find(kReportSentence), std::string::npos) << result.report_text;
}

// Both R's fit and ours give slopes far beyond any that overlapping classes of x = 1..12 give.
void expect_runaway_slopes(const CoefficientTableResult& result, const nlohmann::json& r_fit) {
  for (const auto& b : r_fit["coefficients"]) EXPECT_GT(std::abs(b.get<double>()), 10);
  const auto& table = *result.summary_table;
  for (size_t row = 0; row < table.rows.size(); ++row)
    if (std::get<std::string>(table.cell(row, "Predictor")) == "x")
      EXPECT_GT(std::abs(std::get<double>(table.cell(row, "log_odds"))), 10);
}

TEST(SeparationWarning, SeparatedClassesWarnInBothTexts) {
  const auto ref = reference::load("separation_reference.json");
  const auto& multi = ref["multinomial"];
  const auto multinomial =
      multiple_multinomial_regression(label_column(multi["y"]), "y", {number_column(multi["x"])}, {"x"});
  expect_warned(multinomial);
  expect_runaway_slopes(multinomial, multi);
  const auto& binary = ref["binary"];
  ASSERT_EQ(binary["glm_warnings"].size(), 2u);  // R's glm did not converge either
  const auto logistic =
      multiple_logistic_regression(integer_column(binary["y"]), "y", {number_column(binary["x"])}, {"x"});
  ASSERT_TRUE(logistic.success);
  EXPECT_NE(logistic.result_text.find(kWarningLine + "\nCoefficients"), std::string::npos) << logistic.result_text;
  EXPECT_NE(logistic.report_text.find(kReportSentence), std::string::npos) << logistic.report_text;
  expect_runaway_slopes(logistic, binary);

  // mtcars' cyl by mpg: 8 cylinders lie below every 4, and 4 and 6 meet only at 21.4 mpg. R's
  // coefficients grow fourfold as its tolerance tightens, so its "fit" is no optimum either.
  const auto& cars = ref["mtcars"];
  EXPECT_GT(std::abs(cars["coefficients_tight"][0].get<double>()),
            3 * std::abs(cars["coefficients_loose"][0].get<double>()));
  expect_warned(multiple_multinomial_regression(number_column(cars["cyl"]), "cyl", {number_column(cars["mpg"])},
                                                {"mpg"}));
}

TEST(SeparationWarning, OverlappingClassesDoNotWarn) {
  const auto ref = reference::load("regression_small_p_reference.json");
  const auto no_warning = [](const CoefficientTableResult& r) {
    ASSERT_TRUE(r.success) << r.result_text;
    EXPECT_EQ(r.result_text.find("Warning: the predictors separate"), std::string::npos) << r.result_text;
    EXPECT_EQ(r.report_text.find("separated"), std::string::npos) << r.report_text;
  };
  no_warning(multiple_multinomial_regression(label_column(ref["iris"]["species"]), "Species",
                                             {number_column(ref["iris"]["sepal_length"])}, {"Sepal.Length"}));
  no_warning(multiple_logistic_regression(label_column(ref["infert"]["case"]), "case",
                                          {number_column(ref["infert"]["spontaneous"])}, {"spontaneous"}));
}

}  // namespace
}  // namespace morvane
