/*
 * Checks confidence intervals of means and medians, and the percentiles behind them, against
 * stored reference values and hand-worked cases. The reference tests load their data through
 * reference_samples(), which gathers the records of a file into one Sample per name. Computed
 * fields are then compared by position, so their order must match that of the stored vectors.
 * Bootstrap intervals have no stored values and are tested by properties: they contain the median,
 * collapse for constant data and approach a known width.
 */
#include "stats/statistical_functions/confidence.h"

#include <algorithm>
#include <cmath>
#include <map>

#include <gtest/gtest.h>

#include "base_reference.h"
#include "stats/statistical_functions/order_statistics.h"

namespace morvane {
namespace {

struct Sample {
  std::vector<double> values;
  std::vector<double> ci;      // n mean sd se low high
  std::vector<double> median;  // median iqr
};

std::map<std::string, Sample> reference_samples() {
  std::map<std::string, Sample> out;
  for (const auto& r : testing::read_records("base_confidence.txt")) {
    // Word 1 names the sample and the numbers start at word 2. The entry is created by whichever
    // record comes first, so the kinds may appear in any order.
    Sample& s = out[r.words.at(1)];
    if (r.key() == "values") s.values = r.numbers_from(2);
    if (r.key() == "ci") s.ci = r.numbers_from(2);
    if (r.key() == "median") s.median = r.numbers_from(2);
  }
  return out;
}

TEST(Confidence, MeanIntervalAgreesWithScipy) {
  const auto samples = reference_samples();
  // A fixture with too few samples must fail here, since the loop would otherwise just check less.
  ASSERT_EQ(samples.size(), 5u);
  for (const auto& [name, s] : samples) {
    const MeanCi ci = compute_ci(s.values);
    // The tolerance below is relative above 1 and absolute under it: 2.5e-6 for a value of 250,
    // but 1e-8 for 0.01.
    const std::vector<double> got{static_cast<double>(s.values.size()), ci.mean, ci.sd, ci.se, ci.ci_low, ci.ci_high};
    // scipy 1.10's t quantiles are accurate to ~4e-10 relative (ours to ~1e-16).
    for (size_t i = 0; i < got.size(); ++i)
      EXPECT_NEAR(got[i], s.ci[i], 1e-8 * std::max(1.0, std::abs(s.ci[i]))) << name << " field " << i;
    const GroupMeanCi g = compute_group_ci(s.values);
    EXPECT_EQ(g.n, static_cast<int64_t>(s.values.size()));
    // Exact equality on purpose: for samples like these the group variant must give the very same
    // bound as compute_ci().
    EXPECT_EQ(g.ci_high, ci.ci_high);
  }
}

TEST(Confidence, SingleValueAndEmpty) {
  const std::vector<double> one{4.25};
  const GroupMeanCi g = compute_group_ci(one);
  EXPECT_EQ(g.n, 1);
  EXPECT_EQ(g.mean, 4.25);
  // One value has no sample SD, yet the standard error is 0 and the interval shrinks to the mean.
  // compute_ci() refuses the same input.
  EXPECT_TRUE(std::isnan(g.sd));
  EXPECT_EQ(g.se, 0);
  EXPECT_EQ(g.ci_low, 4.25);
  EXPECT_EQ(g.ci_high, 4.25);
  EXPECT_THROW(compute_ci(one), std::invalid_argument);
  EXPECT_THROW(compute_group_ci({}), std::invalid_argument);
  EXPECT_THROW(compute_median_iqr_ci({}), std::invalid_argument);

  const GroupMedianCi m = compute_group_median_ci(one);
  EXPECT_EQ(m.n, 1);
  EXPECT_EQ(m.median, 4.25);
  EXPECT_EQ(m.iqr, 0);
  EXPECT_EQ(m.ci_low, 4.25);
  EXPECT_EQ(m.ci_high, 4.25);
}

TEST(Confidence, MedianAndIqrAgreeWithNumpy) {
  for (const auto& [name, s] : reference_samples()) {
    const MedianCi m = compute_median_iqr_ci(s.values);
    EXPECT_NEAR(m.median, s.median[0], 1e-12 * std::max(1.0, std::abs(s.median[0]))) << name;
    EXPECT_NEAR(m.iqr, s.median[1], 1e-12 * std::max(1.0, std::abs(s.median[1]))) << name;
    EXPECT_LE(m.ci_low, m.median) << name;
    EXPECT_GE(m.ci_high, m.median) << name;
  }
}

TEST(Confidence, BootstrapOfAConstantGroupIsTheConstant) {
  // Resampling equal values can only yield the same median, so both bounds must be exact.
  const std::vector<double> constant(25, 7.5);
  const MedianCi m = compute_median_iqr_ci(constant);
  EXPECT_EQ(m.ci_low, 7.5);
  EXPECT_EQ(m.ci_high, 7.5);
}

// For a large normal-like sample the bootstrap interval of the median approaches the
// asymptotic one: median -+ 1.96 * sqrt(pi / 2) * SD / sqrt(n).
TEST(Confidence, BootstrapWidthMatchesTheAsymptoticInterval) {
  const auto samples = reference_samples();
  const Sample& s = samples.at("large");
  // ci[2] is the SD and ci[0] the sample size. An SD of 1 with n = 400 would give about 2.456 / 20
  // = 0.123.
  const double half_width = 1.959964 * std::sqrt(M_PI / 2) * s.ci[2] / std::sqrt(s.ci[0]);
  const MedianCi m = compute_median_iqr_ci(s.values);
  EXPECT_NEAR(m.ci_high - m.ci_low, 2 * half_width, 0.35 * 2 * half_width);
  EXPECT_NEAR((m.ci_high + m.ci_low) / 2, m.median, half_width / 2);
}

TEST(OrderStatistics, NumpyPercentiles) {
  const std::vector<double> v{7, 1, 3, 10};
  // The input is unsorted, so the functions must order it themselves: 1, 3, 7, 10 has the median
  // (3 + 7) / 2 = 5.
  EXPECT_EQ(median(v), 5);
  EXPECT_EQ(percentile(v, 0), 1);
  EXPECT_EQ(percentile(v, 100), 10);
  EXPECT_DOUBLE_EQ(percentile(v, 25), 2.5);  // position 0.75 between 1 and 3
  EXPECT_DOUBLE_EQ(percentile(v, 75), 7.75);  // position 2.25 between 7 and 10
  EXPECT_TRUE(std::isnan(median(std::vector<double>{})));
}

}  // namespace
}  // namespace morvane
