/*
 * Builds small variables in memory and checks what StatAnalysis::compile makes of a pair of them:
 * the test it picks, the figure, the stored fields, and what is left after a failure. The variable
 * helper generates descriptives before a variable is paired, because the choice of test depends on
 * its type and on the normal_distribution entry. One table of cases covers the choice itself; the
 * other tests look at single pairs, at an exception inside a test, and at the state of an analysis
 * before compile.
 */
#include <gtest/gtest.h>

#include <boost/math/distributions/normal.hpp>
#include <cmath>
#include <fstream>

#include <nlohmann/json.hpp>

#include "app/log.h"
#include "analysis/statvar.h"
#include "plots/plot_types.h"
#include "analysis/statanalysis.h"

using namespace morvane;

namespace {

// 60 divides evenly by the 2, 3 and 4 levels used below, giving 30, 20 or 15 rows for each level.
// It shares no factor with 7 or 11, so i * 7 % 60 and i * 11 % 60 visit each of 0 to 59 once, in
// mixed order.
constexpr size_t kRows = 60;

// Normal scores: the normal quantiles of evenly spaced probabilities pass every normality check.
Column normal_values(double shift) {
  boost::math::normal dist(50 + shift, 10);
  std::vector<double> v(kRows);
  // The added 0.5 keeps the probability strictly between 0 and 1, where the quantile is finite:
  // row 0 gives 0.5 / 60 and row 1 gives 7.5 / 60 = 0.125.
  for (size_t i = 0; i < kRows; ++i) v[i] = quantile(dist, (static_cast<double>((i * 7) % kRows) + 0.5) / kRows);
  return Column::from_doubles(v);
}

// Strongly skewed values: never normal.
Column skewed_values() {
  std::vector<double> v(kRows);
  // The fourth power stretches the upper end: the values run from 0.25 to 5.9^4 + 0.25, about
  // 1212, while the middle lies near 71.
  for (size_t i = 0; i < kRows; ++i) v[i] = std::pow(static_cast<double>((i * 11) % kRows) / 10.0, 4) + 0.25;
  return Column::from_doubles(v);
}

// Row i takes level i modulo the number of levels, so the list must not be empty.
Column cycle_texts(std::vector<std::string> levels) {
  std::vector<std::string> v(kRows);
  for (size_t i = 0; i < kRows; ++i) v[i] = levels[i % levels.size()];
  return Column::from_texts(v);
}

// The descriptives are filled here because the decision table reads normal_distribution from them.
StatvarPtr variable(const std::string& name, const Column& column) {
  auto v = std::make_shared<Statvar>(std::string(name), column);
  v->generate_descriptives();
  return v;
}

// One variable for each kind the decision table needs. The analyses share them through pointers,
// so each test makes a new Fixture.
struct Fixture {
  StatvarPtr normal_a = variable("height", normal_values(0));
  StatvarPtr normal_b = variable("weight", normal_values(3));
  StatvarPtr skewed = variable("income", skewed_values());
  StatvarPtr binary = variable("sex", cycle_texts({"f", "m"}));
  StatvarPtr one_value = variable("flag", Column::from_ints(std::vector<int64_t>(kRows, 1)));
  StatvarPtr groups = variable("site", cycle_texts({"a", "b", "c"}));
  // 60 different texts, p0 to p59, which is what makes this column a label and not a category.
  StatvarPtr ids = variable("id", [] {
    std::vector<std::string> v(kRows);
    for (size_t i = 0; i < kRows; ++i) v[i] = "p" + std::to_string(i);
    return Column::from_texts(v);
  }());
  StatvarPtr dates = variable("visit", cycle_texts({"2021-01-01", "2021-02-01", "2021-03-01", "2021-04-01"}));
};

}  // namespace

TEST(Compile, DecisionTable) {
  Fixture f;
  // These checks guard the table below: if a variable were typed differently, its rows would
  // exercise another branch than the one they name.
  ASSERT_EQ(f.normal_a->type, kContinuous);
  ASSERT_TRUE(f.normal_a->descriptives["normal_distribution"].get<bool>());
  ASSERT_FALSE(f.skewed->descriptives["normal_distribution"].get<bool>());
  ASSERT_EQ(f.one_value->type, kBinary);
  ASSERT_EQ(f.groups->type, kCategorical);
  ASSERT_EQ(f.ids->type, kLabel);
  ASSERT_EQ(f.dates->type, kDatetime);

  // An empty test means that none is chosen. An empty fig_type means that compile returns false
  // and leaves no figure, which also happens when a chosen test fails.
  struct Case {
    StatvarPtr a, b;
    std::optional<std::string> test;
    std::string_view fig_type;
    std::string refusal = "";  // the reason given for a pair that runs no test
  };
  // Mixed pairs appear in both orders, since the choice must not depend on which variable comes
  // first. Normal data leads to the t-test, ANOVA or Pearson, and skewed data to the rank-based
  // counterpart.
  const std::vector<Case> cases{
      {f.binary, f.groups, TEST_CHISQUARE, PlotTypes::STACK_BAR_PERCENT},
      {f.one_value, f.binary, TEST_CHISQUARE, ""},  // one value: the test runs and fails
      {f.binary, f.normal_a, TEST_TTEST, PlotTypes::MEAN_BAR},
      {f.normal_a, f.binary, TEST_TTEST, PlotTypes::MEAN_BAR},
      {f.binary, f.skewed, TEST_MANNWHITNEYUTEST, PlotTypes::MULTI_BOX},
      {f.skewed, f.binary, TEST_MANNWHITNEYUTEST, PlotTypes::MULTI_BOX},
      {f.groups, f.normal_a, TEST_ANOVA, PlotTypes::MEAN_BAR},
      {f.normal_a, f.groups, TEST_ANOVA, PlotTypes::MEAN_BAR},
      {f.groups, f.skewed, TEST_KRUSKALWALLIS, PlotTypes::MULTI_BOX},
      {f.skewed, f.groups, TEST_KRUSKALWALLIS, PlotTypes::MULTI_BOX},
      {f.normal_a, f.normal_b, TEST_PEARSONCORRELATION, PlotTypes::SCATTER_LINE},
      {f.normal_a, f.skewed, TEST_SPEARMANCORRELATION, PlotTypes::SCATTER_LINE},
      {f.one_value, f.normal_a, std::nullopt, "", "flag has only one distinct value."},
      {f.normal_a, f.one_value, std::nullopt, "", "flag has only one distinct value."},
      {f.ids, f.normal_a, std::nullopt, ""},
      {f.normal_a, f.dates, std::nullopt, ""},
  };
  for (const auto& c : cases) {
    StatAnalysis a({c.a, c.b});
    const bool ok = a.compile(1000, 0.6);
    const std::string label = c.a->name + " / " + c.b->name;
    EXPECT_EQ(a.test, c.test) << label;
    EXPECT_EQ(ok, !c.fig_type.empty()) << label << ": " << a.result_text;
    EXPECT_EQ(a.fig_type.value_or(""), c.fig_type) << label;
    EXPECT_EQ(a.figure.has_value(), ok) << label;
    if (!c.test) {
      // Identifier and date pairs carry no reason, so their text must be empty; a pair refused for
      // its single value names the variable.
      EXPECT_EQ(a.result_text, c.refusal) << label;
      EXPECT_FALSE(a.v1) << label;
    }
  }
}

TEST(Compile, StoresTheFieldsOfEachTest) {
  Fixture f;
  StatAnalysis t({f.normal_a, f.binary});
  ASSERT_TRUE(t.compile(1000, 0.6));
  ASSERT_TRUE(t.group_statistics);
  EXPECT_EQ(std::get<GroupStatistics>(*t.group_statistics).size(), 2u);
  // The grouping variable comes first in the figure whichever side it was on.
  EXPECT_EQ(t.figure->at("layout").at("height"), 600);
  EXPECT_EQ(t.v1, f.normal_a);
  EXPECT_FALSE(t.contingency_table);

  StatAnalysis chi({f.binary, f.groups});
  ASSERT_TRUE(chi.compile(512.7, 0.6));
  EXPECT_TRUE(chi.contingency_table);
  // 512.7 * 0.6 is 307.62 and the height is 307, so the fraction is dropped and not rounded.
  EXPECT_EQ(chi.figure->at("layout").at("height"), 307);

  StatAnalysis failed({f.one_value, f.binary});
  EXPECT_FALSE(failed.compile(1000, 0.6));
  // The chosen test stays set after the failure, unlike for a pair that runs no test.
  EXPECT_EQ(failed.test, TEST_CHISQUARE);
  EXPECT_EQ(failed.result_text, "No p-value. Analysis could not be performed.");
  EXPECT_FALSE(failed.contingency_table);  // a failed test returns no table
  EXPECT_FALSE(failed.figure);
}

TEST(Compile, FishersExactTestDecidesASmallTwoByTwoTable) {
  // R's chisq.test and fisher.test on the table [[3, 1], [1, 3]]: every expected count is 2.
  const auto ref = nlohmann::json::parse(
      std::ifstream(std::string(MORVANE_FIXTURES) + "/stats/chisq_expected_reference.json"))["published"]["small_two_by_two"];
  // These columns come from the reference file and do not have kRows rows; the table holds 8
  // observations.
  StatAnalysis chi({variable("first", Column::from_texts(ref["first"].get<std::vector<std::string>>())),
                    variable("second", Column::from_texts(ref["second"].get<std::vector<std::string>>()))});
  ASSERT_TRUE(chi.compile(800, 0.6)) << chi.result_text;
  EXPECT_EQ(chi.test, TEST_CHISQUARE);
  ASSERT_TRUE(chi.p_value);
  // The p-value is Fisher's although the test keeps its chi-squared name. For this table it is (1
  // + 16 + 16 + 1) / 70, about 0.4857.
  EXPECT_NEAR(*chi.p_value, ref["fisher_p"].get<double>(), 1e-12);
  EXPECT_NE(chi.result_text.find("Fisher's Exact Test P-value: "), std::string::npos) << chi.result_text;
}

TEST(Compile, UnforeseenFailuresAreCaught) {
  Fixture f;
  // A variable typed continuous whose values are texts makes the test itself fail.
  auto broken = std::make_shared<Statvar>(std::string("notes"), cycle_texts({"x", "y", "z", "w"}));
  // Type and normality are set by hand so that the pair is sent to the t-test, which then meets
  // texts where it needs numbers.
  broken->type = kContinuous;
  broken->descriptives["normal_distribution"] = true;
  StatAnalysis a({f.binary, broken});
  std::vector<std::string> errors;
  // The sink holds a reference to errors, so it is taken out again below before that vector goes
  // away.
  log::set_sink([&](log::Level level, std::string_view, std::string_view message) {
    if (level == log::Level::Error) errors.emplace_back(message);
  });
  EXPECT_FALSE(a.compile(1000, 0.6));
  log::set_sink(nullptr);
  EXPECT_EQ(a.result_text, "An unknown error occurred.");
  EXPECT_FALSE(a.figure);
  // The log names the exception's type as written in the source ("std::...: message").
  ASSERT_EQ(errors.size(), 1u);
  const std::string prefix = "An error occurred:\n";
  ASSERT_EQ(errors[0].rfind(prefix, 0), 0u) << errors[0];
  // Takes the text between the prefix and the first ": ". The prefix has its colon before a
  // newline, so it does not match, and the "::" inside a type name does not either.
  const std::string type = errors[0].substr(prefix.size(), errors[0].find(": ") - prefix.size());
  EXPECT_NE(type.find("::"), std::string::npos) << errors[0];
}

TEST(StatAnalysis, NeedsTwoItemsAndKnowsEveryTest) {
  Fixture f;
  EXPECT_THROW(StatAnalysis({f.binary}), std::invalid_argument);
  // EXPECT_THROW cannot look at the message, so the exception is raised again here. This block
  // alone would pass if nothing were thrown, which is why the check above is needed too.
  try {
    StatAnalysis a({f.binary});
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "At least two Statvar objects are required.");
  }
  // Construction only stores the items: no test is chosen and no text is written until compile
  // runs.
  const StatAnalysis a({f.binary, f.groups});
  EXPECT_FALSE(a.test);
  EXPECT_FALSE(a.image_path);
  EXPECT_EQ(a.result_text, "");
  // A new test name needs this count raised and an entry in TEST_EXPLANATION, or the loop below
  // fails.
  ASSERT_EQ(test_names().size(), 22u);
  for (const auto& name : test_names()) EXPECT_EQ(TEST_EXPLANATION.count(name), 1u) << name;
  EXPECT_EQ(TEST_EXPLANATION.at(TEST_KRUSKALWALLIS).substr(0, 20), "Kruskal-Wallis Test:");
}
