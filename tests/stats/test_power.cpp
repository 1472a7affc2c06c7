/*
 * Checks the power models and the text block built on them. The first half compares power and
 * solved sample sizes with reference records and pins the behaviour at effect size zero and
 * without degrees of freedom. The second half runs power_block with different options and compares
 * the printed lines. Both halves rely on the same solver, whose failure is either thrown or leaves
 * out the recommendation, depending on the options.
 */
#include "stats/statistical_functions/power.h"

#include <cmath>

#include <gtest/gtest.h>

#include "base_reference.h"
#include "stats/statistical_functions/power_block.h"

namespace morvane::power {
namespace {

// Builds a model from its name in the reference file. The one-sample t model ignores the
// parameter, and the models that take a count get it cut to an int. An unknown name throws, so a
// mistyped record fails the test instead of being skipped.
PowerModel model_named(const std::string& name, double parameter) {
  if (name == "two_sample_t") return PowerModel::two_sample_t(parameter);
  if (name == "one_sample_t") return PowerModel::one_sample_t();
  if (name == "two_sample_z") return PowerModel::two_sample_z(parameter);
  if (name == "anova_f") return PowerModel::anova_f(static_cast<int>(parameter));
  if (name == "gof_chisquare") return PowerModel::gof_chisquare(static_cast<int>(parameter));
  if (name == "regression_f") return PowerModel::regression_f(parameter);
  throw std::invalid_argument("unknown model " + name);
}

// Each record: power MODEL PARAMETER EFFECT SIZE POWER, or solve MODEL PARAMETER EFFECT SIZE.
TEST(Power, AgreesWithStatsmodels) {
  // The counters catch a reference file that was cut short or misread, which would otherwise pass
  // with fewer comparisons. They have to be updated when records are added or removed. For solved
  // sizes the tolerance grows with the size: at 100000 it is 1e-5 + 1e-4.
  int powers = 0, solves = 0;
  for (const auto& r : testing::read_records("base_power.txt")) {
    const PowerModel model = model_named(r.words[1], r.number(2));
    const double effect = r.number(3);
    const std::string what = r.key() + " " + model.describe() + " effect " + r.words[3];
    if (r.key() == "power") {
      EXPECT_NEAR(model.power(effect, r.number(4)), r.number(5), 1e-8) << what << " size " << r.words[4];
      ++powers;
    } else {
      // statsmodels stops its root search at an absolute tolerance of 1e-5.
      EXPECT_NEAR(model.solve_size(effect), r.number(4), 1e-5 + 1e-9 * r.number(4)) << what;
      ++solves;
    }
  }
  EXPECT_EQ(powers, 31);
  EXPECT_EQ(solves, 27);
}

TEST(Power, EffectSizeZeroHasNoSampleSize) {
  for (const PowerModel& m : {PowerModel::two_sample_t(1.5), PowerModel::one_sample_t(), PowerModel::two_sample_z(),
                              PowerModel::anova_f(4), PowerModel::gof_chisquare(), PowerModel::regression_f(2)}) {
    // Without an effect, the chance of rejection is the significance level whatever the size. More
    // subjects do not raise it, which is why solving for a size must throw.
    EXPECT_NEAR(m.power(0.0, 40), kAlpha, 1e-9) << m.describe();
    EXPECT_THROW(m.solve_size(0.0), PowerSolveError) << m.describe();
  }
  // EXPECT_THROW does not show the message, so a catch block compares its text.
  try {
    PowerModel::anova_f(3).solve_size(0.0);
  } catch (const PowerSolveError& e) {
    EXPECT_STREQ(e.what(),
                 "No sample size reaches power 0.8 for the one-way ANOVA F-test (3 groups) at effect size 0.0: "
                 "the power never reaches the target.");
  }
}

TEST(Power, UndefinedWithoutDegreesOfFreedom) {
  // The degrees of freedom are zero in these three calls: 1 - 1, 1 + 1 - 2 and 3 - 3. The result
  // must be NaN and not an error.
  EXPECT_TRUE(std::isnan(ttest_power(0.5, 1)));
  EXPECT_TRUE(std::isnan(ttest_ind_power(0.5, 1, 1)));
  EXPECT_TRUE(std::isnan(anova_power(0.5, 3, 3)));
  EXPECT_EQ(regression_f_power(INFINITY, 1, 5), 1.0);
}

TEST(Power, SolvedSizeReachesTheTarget) {
  const PowerModel m = PowerModel::two_sample_t(0.4);
  // Uses a target of 0.9 in place of the default 0.8. The size comes back as a fraction; rounding
  // it to a whole number would miss the target by far more than 1e-10.
  const double n = m.solve_size(0.37, 0.9);
  EXPECT_NEAR(m.power(0.37, n), 0.9, 1e-10);
}

}  // namespace
}  // namespace morvane::power

namespace morvane {
namespace {

using power::PowerModel;

// Two groups of 30 and 30 at d = 0.5: power 0.4778965 and n1 = 63.7656106 for power 0.8
// (statsmodels TTestIndPower, base_power.txt).
TEST(PowerBlock, WeakPowerRecommendsTheAdditionalSize) {
  // Only the label is set, so this pins the default layout. The missing size is 63.77 - 30 =
  // 33.77, rounded up to 34.
  PowerBlockOptions options;
  options.effect_label = "Cohen's D";
  const PowerAnalysis a = power_block(PowerModel::two_sample_t(1.0), 0.5, 30, options);
  EXPECT_EQ(a.lines, (std::vector<std::string>{
                         "Power Analysis:", "Effect Size: 0.5 (Cohen's D)", "Power: 0.48 (weak power)",
                         "Recommendation: Increase the sample size by approximately 34 for adequate power (>= 0.8)."}));
  EXPECT_EQ(a.closing_sentence(), "The power of the test was 0.48, indicating weak power.");
  EXPECT_NEAR(*a.required_size, 63.765610587854056, 1e-6);
  EXPECT_EQ(*a.additional_size, 34);
}

TEST(PowerBlock, ZeroEffectIsFlooredAfterThePower) {
  PowerBlockOptions options;
  options.effect_label = "Cohen's D for ranks";
  // The power is computed at the true effect 0 before the floor of 0.01 is applied. The floored
  // value then goes into the printed line and the size search, which would find no solution at 0.
  const PowerAnalysis a = power_block(PowerModel::two_sample_t(1.0), 0.0, 10, options);
  EXPECT_NEAR(a.power, 0.05, 1e-9);  // at effect size 0, not 0.01
  EXPECT_EQ(a.lines[1], "Effect Size: 0.01 (Cohen's D for ranks)");
  EXPECT_EQ(a.lines[2], "Power: 0.05 (weak power)");
  // n1 = 156978.17 for d = 0.01 at ratio 1: 156969 more than 10 (rounded up).
  EXPECT_EQ(a.lines[3], "Recommendation: Increase the sample size by approximately 156969 for adequate power (>= 0.8).");
}

TEST(PowerBlock, StrongEndsWithAnEmptyLineOrNothing) {
  PowerBlockOptions options;
  options.effect_line = PowerBlockOptions::EffectLine::TwoDecimals;
  const PowerAnalysis a = power_block(PowerModel::two_sample_t(1.0), 2.5, 40, options);
  EXPECT_EQ(a.lines, (std::vector<std::string>{"Power Analysis:", "Effect Size: 2.50", "Power: 1.00 (strong power)", ""}));
  // The options object is reused, so settings not changed here carry over. With the effect line
  // hidden and no closing empty line, two lines remain.
  options.empty_line_when_strong = false;
  options.effect_line = PowerBlockOptions::EffectLine::Hidden;
  EXPECT_EQ(power_block(PowerModel::gof_chisquare(), 0.5, 60, options).lines,
            (std::vector<std::string>{"Power Analysis:", "Power: 0.97 (strong power)"}));
}

TEST(PowerBlock, Classes) {
  // The limits 0.5 and 0.8 belong to the higher class. NaN compares false with both, so a chain of
  // less-than tests ends at Strong.
  EXPECT_EQ(classify_power(0.4999), PowerClass::Weak);
  EXPECT_EQ(classify_power(0.5), PowerClass::Medium);
  EXPECT_EQ(classify_power(0.7999), PowerClass::Medium);
  EXPECT_EQ(classify_power(0.8), PowerClass::Strong);
  EXPECT_EQ(classify_power(std::nan("")), PowerClass::Strong);
}

TEST(PowerBlock, TotalSubjectsWithoutFloor) {
  // f = 0.6, 2 groups, N = 20: power 0.718 (medium); N = 23.88 reaches 0.8.
  PowerBlockOptions options;
  options.floor_effect_size = false;
  options.effect_line = PowerBlockOptions::EffectLine::TwoDecimals;
  // This form names the total, 23.88 rounded up to 24, and not the 4 subjects missing from 20.
  options.recommendation = PowerBlockOptions::Recommendation::TotalSubjects;
  options.empty_line_when_strong = false;
  const PowerAnalysis a = power_block(PowerModel::anova_f(2), 0.6, 20, options);
  EXPECT_EQ(a.lines, (std::vector<std::string>{
                         "Power Analysis:", "Effect Size: 0.60", "Power: 0.72 (medium power)",
                         "Recommendation: Increase sample size to ~24 subjects for adequate power (>= 0.8)."}));
  // Without a floor an effect size of 0 has no solution, and that is an error.
  EXPECT_THROW(power_block(PowerModel::anova_f(2), 0.0, 20, options), power::PowerSolveError);
}

TEST(PowerBlock, RegressionRecommendsOnlyAPositiveNumber) {
  PowerBlockOptions options;
  options.floor_effect_size = false;
  options.effect_line = PowerBlockOptions::EffectLine::Hidden;
  options.recommendation = PowerBlockOptions::Recommendation::IncreaseByWhenPositive;
  options.empty_line_when_strong = false;
  // f = 0.3, u = 3, v = 40 (n = 44): v* = 121.12, so ceil(v*) - n = 78.
  const PowerAnalysis a = power_block(PowerModel::regression_f(3), 0.3, 40, options, 44);
  EXPECT_EQ(a.lines.back(), "Recommendation: Increase the sample size by approximately 78 for adequate power (>= 0.8).");
  // R^2 = 0: no solution drops the recommendation instead of failing.
  const PowerAnalysis none = power_block(PowerModel::regression_f(3), 0.0, 40, options, 44);
  EXPECT_EQ(none.lines, (std::vector<std::string>{"Power Analysis:", "Power: 0.05 (weak power)"}));
  // With this kind of recommendation a failed search leaves the additional size unset, whereas
  // TotalSubjects lets the same failure through as an exception.
  EXPECT_FALSE(none.additional_size);
}

}  // namespace
}  // namespace morvane
