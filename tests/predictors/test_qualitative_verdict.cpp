/*
 * Pins the exact sentences _qualitative_verdict returns for a metric's mean, spread and optional
 * majority rate. Each test goes through the verdict helper, which fills in the arguments a case
 * leaves out. The strings are compared whole, so a changed threshold, wording or full stop shows
 * up as a failure.
 */
#include "stats/predictors/qualitative_verdict.h"

#include <cmath>

#include <gtest/gtest.h>

namespace morvane::predictors {
namespace {

// The defaults switch off the two extras: a spread of 0 adds no variability remark, and without a
// majority rate accuracy is judged on its own.
std::string verdict(const std::string& metric, double mean, double sd = 0,
                    std::optional<double> majority = std::nullopt) {
  return _qualitative_verdict({metric, mean, sd, 5, majority});
}

TEST(QualitativeVerdict, EachMetricFamilyByItsThresholds) {
  struct Case {
    const char* metric;
    double mean;
    const char* expected;
  };
  // Values on a threshold belong to the better label: 0.549 is poor discrimination and 0.55
  // already weak. "R²" and "r2" both reach the explanatory power labels, and "Brier" shows the
  // neutral text for a metric without labels of its own.
  const Case cases[] = {
      {"ROC AUC", 0.549, "poor discrimination."},       {"ROC AUC", 0.55, "weak discrimination."},
      {"ROC AUC", 0.7, "moderate discrimination."},     {"ROC AUC", 0.8, "good discrimination."},
      {"ROC AUC", 0.85, "strong discrimination."},      {"macro F1", 0.39, "poor balanced accuracy."},
      {"macro F1", 0.4, "weak balanced accuracy."},     {"macro F1", 0.6, "moderate balanced accuracy."},
      {"macro F1", 0.75, "good balanced accuracy."},    {"macro F1", 0.8, "strong balanced accuracy."},
      {"Accuracy", 0.59, "low accuracy."},              {"Accuracy", 0.65, "modest accuracy."},
      {"Accuracy", 0.75, "good accuracy."},             {"Accuracy", 0.8, "high accuracy."},
      {"R²", -0.2, "worse than a mean-only model (negative R²)."},
      {"R²", 0.0, "negligible explanatory power."},     {"r2", 0.2, "weak explanatory power."},
      {"R²", 0.4, "moderate explanatory power."},       {"R²", 0.6, "good explanatory power."},
      {"R²", 0.7, "strong explanatory power."},         {"Brier", 0.1, "performance observed."},
  };
  for (const Case& c : cases) EXPECT_EQ(verdict(c.metric, c.mean), c.expected) << c.metric << " " << c.mean;
}

TEST(QualitativeVerdict, AccuracyWithAMajorityRateJudgesTheLift) {
  // Without the rate, 0.91 would read as high accuracy, since 0.8 already does. Against a majority
  // of 0.9 it gains just 0.01; the next cases gain 0.03, 0.07 and 0.15.
  EXPECT_EQ(verdict("Accuracy", 0.91, 0, 0.9), "no meaningful lift over majority baseline.");
  EXPECT_EQ(verdict("Accuracy", 0.93, 0, 0.9), "small lift over baseline.");
  EXPECT_EQ(verdict("Accuracy", 0.97, 0, 0.9), "moderate lift over baseline.");
  EXPECT_EQ(verdict("Accuracy", 0.75, 0, 0.6), "good lift over baseline.");
}

TEST(QualitativeVerdict, SpreadAboveFifteenPercentOfTheMeanIsHighVariability) {
  // 15 % of 0.8 is 0.12, and a spread equal to that limit does not count as high; 0.121 does.
  EXPECT_EQ(verdict("ROC AUC", 0.8, 0.12), "good discrimination.");
  EXPECT_EQ(verdict("ROC AUC", 0.8, 0.121), "good discrimination with high variability.");
  // With a mean of 0 the limit is 0 as well, so a spread of 0.01 exceeds it.
  EXPECT_EQ(verdict("R²", 0.0, 0.01), "negligible explanatory power with high variability.");
}

// NaN compares false with any threshold, so no lower label claims it, and a NaN spread adds no
// variability remark.
TEST(QualitativeVerdict, AnUndefinedMeanGetsTheLastLabelOfItsRow) {
  EXPECT_EQ(verdict("ROC AUC", NAN, NAN), "strong discrimination.");
  EXPECT_EQ(verdict("Accuracy", NAN, NAN, 0.5), "good lift over baseline.");
  EXPECT_EQ(verdict("R²", NAN, NAN), "strong explanatory power.");
}

}  // namespace
}  // namespace morvane::predictors
