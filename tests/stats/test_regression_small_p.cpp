// Regression texts with p-values far below the printed decimals (mtcars, infert, iris, as
// R's summary() gives them): a p-value reads "p < 0.000001" or "p < 0.0000000001", never as
// zero, and the digits that are printed agree with R's.

#include <cmath>
#include <string>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "reference_fixture.h"
#include "stats/statistical_functions/linear_regression.h"
#include "stats/statistical_functions/logistic_regression.h"
#include "stats/statistical_functions/multinomial_regression.h"

namespace morvane {
namespace {

using reference::label_column;
using reference::number_column;

const nlohmann::json& fixture() {
  static const nlohmann::json ref = reference::load("regression_small_p_reference.json");
  return ref;
}

// The one line of `text` that starts with `prefix`.
std::string line_starting(const std::string& text, const std::string& prefix) {
  for (size_t start = 0; start < text.size();) {
    const size_t end = std::min(text.find('\n', start), text.size());
    const std::string line = text.substr(start, end - start);
    if (line.starts_with(prefix)) return line;
    start = end + 1;
  }
  ADD_FAILURE() << "no line starts with '" << prefix << "' in\n" << text;
  return "";
}

// R names the intercept "(Intercept)", the texts "Intercept".
std::string term_name(const std::string& r_name) { return r_name == "(Intercept)" ? "Intercept" : r_name; }

// R's p as the coefficient lines print it: 4 significant digits, and below the 10 decimals
// of the P-value lines their "< 0.0000000001".
std::string significant_p(double r_p) {
  return r_p < 5e-11 ? "< 0.0000000001" : "= " + fmt::format("{:.4g}", r_p);
}

TEST(RegressionSmallP, LinearModelsPrintTheirPValuesAsRDoes) {
  const auto& d = fixture();
  const Column mpg = number_column(d["mtcars"]["mpg"]), wt = number_column(d["mtcars"]["wt"]),
               hp = number_column(d["mtcars"]["hp"]);

  const auto simple = simple_linear_regression(wt, "wt", mpg, "mpg");
  ASSERT_TRUE(simple.success);
  EXPECT_EQ(line_starting(simple.result_text, "P-value for slope: "),
            fmt::format("P-value for slope: {:.10f}", d["simple_linear"]["coefficient_p"]["wt"].get<double>()));

  const auto& ref = d["multiple_linear"];
  const auto multiple = multiple_linear_regression(mpg, "mpg", {wt, hp}, {"wt", "hp"});
  ASSERT_TRUE(multiple.success);
  ASSERT_LT(ref["model_p"].get<double>(), 5e-7);
  EXPECT_TRUE(line_starting(multiple.result_text, "F(2, 29) = ").ends_with(", p < 0.000001"));
  for (const auto& [name, p] : ref["coefficient_p"].items()) {
    const std::string line = line_starting(multiple.result_text, "  " + term_name(name) + ": ");
    EXPECT_TRUE(line.ends_with(", p " + significant_p(p.get<double>()))) << line;
  }
  EXPECT_NE(multiple.report_text.find("p < 0.001"), std::string::npos);
}

TEST(RegressionSmallP, BinaryLogisticPrintsItsPValuesAsRDoes) {
  const auto& d = fixture();
  const auto& ref = d["logistic"];
  const auto result = multiple_logistic_regression(
      label_column(d["infert"]["case"]), "case",
      {number_column(d["infert"]["spontaneous"]), number_column(d["infert"]["induced"])},
      {"spontaneous", "induced"});
  ASSERT_TRUE(result.success);
  ASSERT_LT(ref["model_p"].get<double>(), 5e-7);
  EXPECT_TRUE(line_starting(result.result_text, "Model χ²(2) = ").ends_with(", p < 0.000001"));
  for (const auto& [name, p] : ref["coefficient_p"].items()) {
    std::string relation = significant_p(p.get<double>());
    relation.erase(1, 1);  // "p=..." without spaces in these lines
    const std::string line = line_starting(result.result_text, "  " + term_name(name) + ": ");
    EXPECT_TRUE(line.ends_with("], p" + relation)) << line;
  }
  // The intercept has R's smallest p (1.8e-10): four decimals cannot show it.
  EXPECT_TRUE(line_starting(result.result_text, "Intercept (").starts_with("Intercept (p<0.0001, OR="));
  EXPECT_NE(result.report_text.find("The strongest predictor was Intercept (p<0.0001, OR="), std::string::npos);
}

// nnet's quasi-Newton optimum carries about 3 significant digits of the Wald p-values, so the
// printed coefficient p is checked to that; the model test and the best predictor are far
// below what their decimals show.
TEST(RegressionSmallP, MultinomialPrintsItsPValuesAsRDoes) {
  const auto& d = fixture();
  const auto& ref = d["multinomial_iris"];
  const auto result = multiple_multinomial_regression(label_column(d["iris"]["species"]), "Species",
                                                      {number_column(d["iris"]["sepal_length"])}, {"Sepal.Length"});
  ASSERT_TRUE(result.success);
  EXPECT_TRUE(line_starting(result.result_text, "Model χ²(2) = ").ends_with(", p < 0.000001"));
  EXPECT_TRUE(line_starting(result.result_text, "Intercept (Category: virginica, p<0.0001, OR=").size());
  EXPECT_NE(result.report_text.find("for category 'virginica' (p<0.0001, OR="), std::string::npos);
  const std::string text = result.result_text;
  for (const auto& row : ref["coefficient_p"]) {
    const std::string category = row["category"], term = row["term"];
    const size_t block = text.find("Category: " + category + "\n");
    ASSERT_NE(block, std::string::npos);
    const std::string line = line_starting(text.substr(block), "  " + term_name(term) + ": ");
    const double r_p = row["p"];
    if (r_p < 5e-11) {
      EXPECT_TRUE(line.ends_with(", p<0.0000000001")) << line;
      continue;
    }
    const size_t at = line.rfind(", p=");
    ASSERT_NE(at, std::string::npos) << line;
    EXPECT_NEAR(std::stod(line.substr(at + 4)), r_p, 2e-3 * r_p) << line;
  }
}

}  // namespace
}  // namespace morvane
