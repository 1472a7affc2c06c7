// Prepared tables against R: the rows filters keep, missing-value codes, computed variables,
// and frequency weights in descriptives and in the tests that use them
// (fixtures/prep/make_reference.R).

#include "analysis/prepared_variables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>

#include "data/fileloader.h"
#include "data/prep/prep_error.h"

using namespace morvane;
using nlohmann::json;

namespace {

// Ends in a slash, so table names are appended to it directly.
const std::string kDir = std::string(MORVANE_FIXTURES) + "/prep/";

// Parsed on the first call and kept until the program ends, so the tests may hold references into
// it, such as `const auto& r = reference()["weighted_descriptives"]`.
const json& reference() {
  static const json r = json::parse(std::ifstream(kDir + "reference.json"));
  return r;
}

// Reads the table from disk on each call, so a test gets variables of its own and no preparation
// carries over into another test.
std::vector<StatvarPtr> prepared(const std::string& table, const prep::Preparation& steps) {
  return prepare_variables(FileLoader().load(kDir + table), steps).described.variables;
}

// An unknown name records a failure and returns an empty variable instead of a null pointer, so
// the caller's next `->` does not crash and the failure message gets printed.
StatvarPtr named(const std::vector<StatvarPtr>& variables, const std::string& name) {
  for (const auto& v : variables)
    if (v->name == name) {
      // An empty type marks a variable that has not been described yet. The tests read `type` and
      // `descriptives` of what they get here, so both are filled in first.
      if (v->type.empty()) v->generate_descriptives();
      return v;
    }
  ADD_FAILURE() << "no variable " << name;
  return std::make_shared<Statvar>();
}

prep::Preparation filtered(const std::string& expression) {
  prep::Preparation steps;
  steps.filter.filters.push_back({"f", expression, true});
  return steps;
}

prep::Preparation weighted(const std::string& weight) {
  prep::Preparation steps;
  steps.weight = weight;
  return steps;
}

// Compares the quotient with 1, so a tiny p-value must agree in as many digits as a large one; an
// absolute tolerance of 1e-6 would accept any two p-values near zero. An expected value of 0
// fails, since the quotient is then infinite or NaN.
void expect_relative(double value, double expected, double tolerance = 1e-6) {
  EXPECT_NEAR(value / expected, 1.0, tolerance) << value << " vs " << expected;
}

// The analysis of `test` on the two items of a weighted table.
StatAnalysis weighted_test(const std::string& table, const std::string& weight, const json& items, const std::string& test) {
  const auto variables = prepared(table, weighted(weight));
  StatAnalysis analysis({named(variables, items[0]), named(variables, items[1])});
  // EXPECT rather than ASSERT, because gtest's ASSERT macros work only in functions that return
  // void. A test that fails to run shows its own result text as the reason.
  EXPECT_EQ(analysis.run_specifc_test(test, 800, 0.6), true) << analysis.result_text;
  return analysis;
}

}  // namespace

TEST(PreparedVariables, FiltersKeepTheRowsRsSubsetKeeps) {
  for (const auto& c : reference()["filters"]) {
    SCOPED_TRACE(c["expression"].get<std::string>());
    const auto prepared_table = prepare_variables(FileLoader().load(kDir + "airquality.csv"), filtered(c["expression"]));
    const auto ozone = named(prepared_table.described.variables, "Ozone");
    EXPECT_EQ(ozone->data.size(), c["reference"]["rows"].get<size_t>());
    // The size above counts rows, missing values included. The sum over the present values then
    // tells whether the right rows were kept and not merely the right number of them.
    double sum = 0;
    for (double x : ozone->data.present_numbers()) sum += x;
    EXPECT_EQ(sum, c["reference"]["ozone_sum"].get<double>());
    // One filter gives one line, which sets the rows kept against the 153 of the full table.
    ASSERT_EQ(prepared_table.lines.size(), 1u);
    EXPECT_EQ(prepared_table.lines[0], "Analysis of " + std::to_string(c["reference"]["rows"].get<int>()) +
                                           " of 153 rows: " + c["expression"].get<std::string>());
  }
}

TEST(PreparedVariables, MissingCodesAndComputedVariablesMatchR) {
  const auto& codes = reference()["missing_codes"];
  prep::Preparation steps;
  // The codes are stored under the name of the variable they apply to, here the `Day` whose
  // missing values are counted below.
  steps.missing_codes[codes["variable"]] = prep::parse_missing_codes(codes["codes"].get<std::string>());
  const auto& computed = reference()["computed"];
  steps.computed.push_back({computed["name"], computed["expression"]});
  const auto variables = prepared("airquality.csv", steps);
  EXPECT_EQ(named(variables, "Day")->data.missing_count(), codes["missing"].get<size_t>());
  const auto ratio = named(variables, "ratio");
  EXPECT_EQ(ratio->data.missing_count(), computed["missing"].get<size_t>());
  EXPECT_NEAR(ratio->descriptives["mean"].get<double>(), computed["mean"].get<double>(), 1e-12);
}

TEST(PreparedVariables, WeightedDescriptivesCountCases) {
  const auto& r = reference()["weighted_descriptives"];
  const auto variables = prepared("cars.csv", weighted("n"));
  for (const auto& v : variables) EXPECT_NE(v->name, "n") << "the weight is used up, not analysed";
  const auto mpg = named(variables, r["variable"]);
  // N has to match exactly; the mean, standard deviation and median may differ from R in the last
  // digits.
  EXPECT_EQ(mpg->descriptives["N"].get<double>(), r["N"].get<double>());
  EXPECT_NEAR(mpg->descriptives["mean"].get<double>(), r["mean"].get<double>(), 1e-12);
  EXPECT_NEAR(mpg->descriptives["STD"].get<double>(), r["sd"].get<double>(), 1e-12);
  EXPECT_NEAR(mpg->descriptives["median"].get<double>(), r["median"].get<double>(), 1e-12);
}

TEST(PreparedVariables, WeightedTestsMatchRAndSayTheyAreWeighted) {
  // Each chi-squared case names its own table and weight column, while the tests after the loop
  // all use cars.csv weighted by `n`.
  for (const auto& c : reference()["chi_squared"]) {
    auto a = weighted_test(c["table"], c["weight"], c["items"], TEST_CHISQUARE);
    expect_relative(*a.p_value, c["reference"]["p"]);
  }
  const auto& r = reference();
  expect_relative(*weighted_test("cars.csv", "n", r["t_test"]["items"], TEST_TTEST).p_value, r["t_test"]["p"]);
  expect_relative(*weighted_test("cars.csv", "n", r["anova"]["items"], TEST_ANOVA).p_value, r["anova"]["p"]);
  expect_relative(*weighted_test("cars.csv", "n", r["pearson"]["items"], TEST_PEARSONCORRELATION).p_value,
                  r["pearson"]["p"]);
  auto regression = weighted_test("cars.csv", "n", r["regression"]["items"], TEST_SIMPLELINEARREG);
  expect_relative(*regression.p_value, r["regression"]["p"]);
  // The slope is read from the result text, so the expected value is first formatted with the four
  // decimals of that text.
  char slope[64];
  std::snprintf(slope, sizeof slope, "Slope: %.4f", r["regression"]["slope"].get<double>());
  EXPECT_NE(regression.result_text.find(slope), std::string::npos) << regression.result_text;

  const auto prepared_table = prepare_variables(FileLoader().load(kDir + "titanic.csv"), weighted("Freq"));
  EXPECT_EQ(prepared_table.lines, std::vector<std::string>{"Cases weighted by Freq (2201 cases from 32 rows)."});
  // The lines come from the Titanic table and the regression from cars.csv. That is enough here,
  // as only the placing is checked: the note must start a new line in both the result text and the
  // report text.
  add_preparation_lines(regression, prepared_table.lines);
  EXPECT_NE(regression.result_text.find("\nCases weighted by Freq (2201 cases from 32 rows).\n"), std::string::npos);
  EXPECT_NE(regression.report_text->find("\nCases weighted by Freq"), std::string::npos);
}

TEST(PreparedVariables, ATableOfCountsSuggestsItsWeight) {
  const prep::Preparation none;
  EXPECT_EQ(prepare_variables(FileLoader().load(kDir + "titanic.csv"), none).weight_suggestion,
            "This table looks like a table of counts: weight the cases by Freq?");
  // mpg and qsec are continuous: not a table of counts, though n holds counts.
  EXPECT_FALSE(prepare_variables(FileLoader().load(kDir + "cars.csv"), none).weight_suggestion);
  // Once the cases are weighted by Freq there is nothing left to suggest.
  EXPECT_FALSE(prepare_variables(FileLoader().load(kDir + "titanic.csv"), weighted("Freq")).weight_suggestion);
}

TEST(PreparedVariables, AFaultyStepLeavesTheVariablesAsTheyWere) {
  const auto variables = variables_of(FileLoader().load(kDir + "cars.csv")).variables;
  // Four ways to fail: a filter that no car passes, an unfinished expression, a weight column that
  // measures the car instead of counting cases, and a column the table does not have.
  const std::vector<prep::Preparation> faulty{filtered("mpg > 100"), filtered("mpg >"), weighted("wt"), weighted("nobody")};
  for (const auto& steps : faulty) {
    // All four preparations get the same variables, so rows dropped by one failing step would show
    // in the size check here and would also reach the next step.
    EXPECT_THROW(prepare_variables(variables, steps), prep::PrepError);
    for (const auto& v : variables) EXPECT_EQ(v->data.size(), 32u);
  }
}

// A statistics package file's declared measure decides a numeric variable's type; the
// variables a step makes anew keep it (a nominal code became continuous after any filter).
TEST(PreparedVariables, AStepKeepsTheMeasureAFileDeclares) {
  std::vector<double> region, x;
  for (int i = 0; i < 60; ++i) {
    // 7 and 23 share no factor, so the first 23 rows give 23 different codes from 10 to 32 (row 4:
    // 28 % 23 = 5, code 15), and 60 rows hold each code two or three times.
    region.push_back(10 + (i * 7) % 23);
    x.push_back(i * 0.5);
  }
  // `region` and `region_plain` hold the same numbers and differ only in the declared measure, so
  // a difference in type can come from nothing else.
  auto coded = std::make_shared<Statvar>(Value("region"), Column::from_doubles(region));
  coded->name = "region";
  coded->measure = DeclaredMeasure::Nominal;
  auto plain = std::make_shared<Statvar>(Value("region_plain"), Column::from_doubles(region));
  plain->name = "region_plain";
  auto measured = std::make_shared<Statvar>(Value("x"), Column::from_doubles(x));
  measured->name = "x";
  for (const auto& v : {coded, plain, measured}) v->generate_descriptives();
  // Both types are settled before the filter runs. If the values alone made the variable
  // categorical, the check after the filter would pass even with the measure lost.
  ASSERT_EQ(coded->type, kCategorical);
  ASSERT_NE(plain->type, kCategorical) << "the values alone would not make it categorical";

  // x is half the row index, so x > 3 keeps rows 7 to 59, which is 53 of 60. Rows really are
  // dropped and the variables have to be made anew.
  const auto after = prepare_variables({coded, plain, measured}, filtered("x > 3")).described.variables;
  EXPECT_EQ(named(after, "region")->type, kCategorical);
  EXPECT_EQ(named(after, "region_plain")->type, plain->type);
}
