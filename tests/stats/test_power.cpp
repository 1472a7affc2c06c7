#include "stats/statistical_functions/power.h"

#include <cmath>

#include <gtest/gtest.h>

#include "base_reference.h"
#include "stats/statistical_functions/log_rank_power.h"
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

// The sizes below are statsmodels' solutions in base_power.txt, rounded up to whole subjects.
constexpr bool kNotSignificant = false, kSignificant = true;
const std::string kTooSmall = "The observed effect is too small for a study of practical size to detect.";

std::string follow_up(const std::string& size) {
  return "To detect an effect of this size with 80 % power, a study would need about " + size + ".";
}

// Two groups of 30 and 30 at d = 0.5: power 0.4778965; n1 = 63.77 per group reaches 0.8.
TEST(PowerBlock, WeakUnsignificantResultPlansAFollowUpStudy) {
  PowerBlockOptions options;
  options.effect_label = "Cohen's D";
  options.design = StudyDesign::two_groups(60);
  const PowerAnalysis a = power_block(PowerModel::two_sample_t(1.0), 0.5, 30, kNotSignificant, options);
  EXPECT_EQ(a.lines, (std::vector<std::string>{"Power Analysis:", "Effect Size: 0.50 (Cohen's D)",
                                               "Power: 0.48 (weak power)", follow_up("128 in total (64 per group)")}));
  EXPECT_EQ(a.closing_sentence(), "The power of the test was 0.48, indicating weak power.");
  ASSERT_TRUE(a.follow_up);
  EXPECT_EQ(a.follow_up->per_group, 64);

  // Groups of 30 and 48 give their own power, but a follow-up study is planned with equal groups.
  const PowerAnalysis unequal = power_block(PowerModel::two_sample_t(1.6), 0.5, 30, kNotSignificant, options);
  EXPECT_EQ(unequal.lines.back(), follow_up("128 in total (64 per group)"));
}

TEST(PowerBlock, SignificantResultKeepsItsPowerWithoutAdvice) {
  PowerBlockOptions options;
  options.effect_label = "Cohen's D";
  const PowerAnalysis a = power_block(PowerModel::two_sample_t(1.0), 0.5, 30, kSignificant, options);
  EXPECT_EQ(a.lines, (std::vector<std::string>{"Power Analysis:", "Effect Size: 0.50 (Cohen's D)",
                                               "Power: 0.48 (weak power)", ""}));
  EXPECT_FALSE(a.advice);
  EXPECT_FALSE(a.follow_up);
  options.empty_line_without_advice = false;
  options.effect_line = false;
  EXPECT_EQ(power_block(PowerModel::gof_chisquare(), 0.5, 60, kNotSignificant, options).lines,
            (std::vector<std::string>{"Power Analysis:", "Power: 0.97 (strong power)"}));
}

TEST(PowerBlock, NegligibleEffectGetsNoNumber) {
  PowerBlockOptions options;
  options.effect_label = "Cohen's D";
  // No floor: an effect of 0 shows as 0 and its power is alpha.
  const PowerAnalysis zero = power_block(PowerModel::two_sample_t(1.0), 0.0, 10, kNotSignificant, options);
  EXPECT_NEAR(zero.power, 0.05, 1e-9);
  EXPECT_EQ(zero.lines, (std::vector<std::string>{"Power Analysis:", "Effect Size: 0.000 (Cohen's D)",
                                                  "Power: 0.05 (weak power)", kTooSmall}));
  EXPECT_FALSE(zero.follow_up);
  // The threshold belongs to the measure: just below 0.1 is negligible, 0.1 is not.
  EXPECT_EQ(power_block(PowerModel::gof_chisquare(), 0.0999, 100, kNotSignificant, options).lines.back(), kTooSmall);
  EXPECT_EQ(power_block(PowerModel::gof_chisquare(), 0.1, 100, kNotSignificant, options).lines.back(),
            follow_up("785 in total"));
  // A shown measure (a rank correlation) decides negligibility instead of the model's effect.
  options.shown_effect = 0.09;
  const PowerAnalysis ranks = power_block(PowerModel::gof_chisquare(), 0.3, 40, kNotSignificant, options);
  EXPECT_EQ(ranks.lines[1], "Effect Size: 0.090 (Cohen's D)");
  EXPECT_EQ(ranks.lines.back(), kTooSmall);
}

// w = 0.1 needs 784.89 subjects: 785 is within 100 times 8 (800) but not 100 times 7.
TEST(PowerBlock, StudyOfMoreThanAHundredTimesTheCurrentIsTooSmallToDetect) {
  PowerBlockOptions options;
  options.effect_line = false;
  EXPECT_EQ(power_block(PowerModel::gof_chisquare(), 0.1, 8, kNotSignificant, options).lines.back(),
            follow_up("785 in total"));
  EXPECT_EQ(power_block(PowerModel::gof_chisquare(), 0.1, 7, kNotSignificant, options).lines.back(), kTooSmall);
}

TEST(PowerBlock, DesignsCountTheirSubjects) {
  PowerBlockOptions options;
  options.effect_line = false;
  // Four groups at f = 0.25: N = 178.40 in total, so 45 in each equal group.
  options.design = StudyDesign::k_groups(4);
  EXPECT_EQ(power_block(PowerModel::anova_f(4), 0.25, 40, kNotSignificant, options).lines.back(),
            follow_up("180 in total (45 per group)"));
  // Two repeated conditions at f = 0.6: 23.88 observations, 12 subjects.
  options.design = StudyDesign::repeated(2);
  EXPECT_EQ(power_block(PowerModel::anova_f(2), 0.6, 16, kNotSignificant, options).lines.back(),
            follow_up("12 in total"));
  // Pairs at d = 0.3: 89.15 pairs.
  options.design = StudyDesign::pairs();
  EXPECT_EQ(power_block(PowerModel::one_sample_t(), 0.3, 30, kNotSignificant, options).lines.back(),
            follow_up("90 in total"));
  // A regression of 3 predictors at f = 0.3: v = 121.12 residual df, so 121.12 + 3 + 1 observations.
  options.design = StudyDesign::regression(3, 44);
  const PowerAnalysis regression = power_block(PowerModel::regression_f(3), 0.3, 40, kNotSignificant, options);
  EXPECT_EQ(regression.lines.back(), follow_up("126 in total"));
  // A rank test at efficiency 3 / pi needs pi / 3 times the pairs of its t-test.
  options.design = StudyDesign::pairs(3 / M_PI);
  EXPECT_EQ(power_block(PowerModel::one_sample_t(), 0.3, 30 * 3 / M_PI, kNotSignificant, options).lines.back(),
            follow_up("94 in total"));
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

// (z_0.975 + z_0.8)^2 = 7.8489 (R: qnorm): chi^2 = 1 at n = 10 needs 79; chi^2 = 0.0785 needs
// exactly 1000 (100 times 10), chi^2 = 0.078 needs 1007 and gets no number.
TEST(LogRankPower, FollowsTheSharedAdviceRules) {
  const auto weak = log_rank_power(1.0, 10, false);
  ASSERT_TRUE(weak);
  EXPECT_NEAR(weak->power, 0.1685367, 1e-7);
  EXPECT_EQ(weak->advice, follow_up("79 in total"));
  EXPECT_FALSE(log_rank_power(5.0, 10, true)->advice);
  EXPECT_EQ(log_rank_power(0.0785, 10, false)->advice, follow_up("1000 in total"));
  EXPECT_EQ(log_rank_power(0.078, 10, false)->advice, kTooSmall);
  EXPECT_FALSE(log_rank_power(0.0, 10, false));
}

}  // namespace
}  // namespace morvane
