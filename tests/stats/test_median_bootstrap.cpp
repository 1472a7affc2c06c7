#include "stats/statistical_functions/median_bootstrap.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "stats/statistical_functions/confidence.h"

namespace morvane {
namespace {

// The plain bootstrap, written out: `resamples` resamples drawn with replacement, each
// sorted, its median taken.
std::vector<double> brute_force_medians(const std::vector<double>& sample, int resamples, uint64_t seed) {
  std::mt19937_64 rng(seed);
  std::uniform_int_distribution<size_t> pick(0, sample.size() - 1);
  std::vector<double> medians, draw(sample.size());
  medians.reserve(static_cast<size_t>(resamples));
  for (int r = 0; r < resamples; ++r) {
    for (double& d : draw) d = sample[pick(rng)];
    const size_t n = draw.size(), mid = n / 2;
    std::nth_element(draw.begin(), draw.begin() + static_cast<std::ptrdiff_t>(mid), draw.end());
    double median = draw[mid];
    if (n % 2 == 0) median = (*std::max_element(draw.begin(), draw.begin() + static_cast<std::ptrdiff_t>(mid)) + median) / 2;
    medians.push_back(median);
  }
  std::sort(medians.begin(), medians.end());
  return medians;
}

// numpy's linear percentile of sorted values.
double linear_percentile(const std::vector<double>& sorted, double q) {
  const double position = q * static_cast<double>(sorted.size() - 1);
  const auto below = static_cast<size_t>(position);
  const size_t above = std::min(below + 1, sorted.size() - 1);
  return sorted[below] + (sorted[above] - sorted[below]) * (position - static_cast<double>(below));
}

double cdf_at(const std::vector<MedianMass>& distribution, double v) {
  double sum = 0;
  for (const auto& m : distribution)
    if (m.value <= v) sum += m.probability;
  return sum;
}

struct Case {
  std::string name;
  std::vector<double> values;
};

std::vector<Case> small_cases() {
  return {
      {"one value", {4.5}},
      {"two values", {1, 3}},
      {"odd count", {2, 3, 5, 8, 13, 21, 34}},
      {"even count", {0.5, 1.5, 2, 4, 7, 11, 16, 22}},
      {"ties", {1, 1, 1, 2, 2, 3, 5, 5, 5, 5, 8}},
      {"even with ties", {2, 2, 2, 2, 3, 3, 7, 7, 9, 10}},
      {"two levels", {0, 0, 0, 1, 1, 1}},
  };
}

// The distribution against the frequencies of 10^5 random resamples: every value the
// resample median took has its probability within 5 standard errors, and no value the
// exact distribution lacks turns up.
TEST(MedianBootstrap, DistributionMatchesBruteForceFrequencies) {
  constexpr int kResamples = 100000;
  for (const auto& c : small_cases()) {
    SCOPED_TRACE(c.name);
    std::vector<double> sorted = c.values;
    std::sort(sorted.begin(), sorted.end());
    const auto distribution = bootstrap_median_distribution(sorted);
    double total = 0;
    std::map<double, double> exact;
    for (const auto& m : distribution) {
      total += m.probability;
      exact[m.value] = m.probability;
    }
    EXPECT_NEAR(total, 1, 1e-12);

    std::map<double, int> counts;
    for (double m : brute_force_medians(c.values, kResamples, 11)) ++counts[m];
    for (const auto& [value, count] : counts) {
      ASSERT_TRUE(exact.count(value)) << "unexpected median " << value;
      const double p = exact[value], se = std::sqrt(p * (1 - p) / kResamples);
      EXPECT_NEAR(static_cast<double>(count) / kResamples, p, 5 * se + 1e-5) << "median " << value;
    }
    for (const auto& [value, p] : exact) {
      if (!counts.count(value)) {
        EXPECT_LT(p, 2e-4) << "median " << value << " never drawn";
      }
    }
  }
}

// The percentile interval against the one of 10^5 random resamples: the brute-force bound
// lies between the exact quantiles a little below and above the level (the resampling noise
// of a 2.5 % quantile is about 0.0005 in probability); where the distribution does not step
// near the level, that forces equality.
TEST(MedianBootstrap, IntervalMatchesBruteForcePercentiles) {
  constexpr int kResamples = 100000;
  constexpr double kSlack = 0.003;
  for (const auto& c : small_cases()) {
    SCOPED_TRACE(c.name);
    std::vector<double> sorted = c.values;
    std::sort(sorted.begin(), sorted.end());
    const auto distribution = bootstrap_median_distribution(sorted);
    const auto medians = brute_force_medians(c.values, kResamples, 29);
    const auto [low, high] = bootstrap_median_interval(sorted, 0.95);
    for (const auto& [q, bound] : {std::pair{0.025, low}, std::pair{0.975, high}}) {
      const double brute = linear_percentile(medians, q);
      EXPECT_LE(bootstrap_quantile(distribution, q - kSlack), brute) << q;
      EXPECT_GE(bootstrap_quantile(distribution, q + kSlack), brute) << q;
      EXPECT_GE(bound, bootstrap_quantile(distribution, q - kSlack)) << q;
      EXPECT_LE(bound, bootstrap_quantile(distribution, q + kSlack)) << q;
    }
    const MedianCi m = compute_median_iqr_ci(c.values);
    EXPECT_EQ(m.ci_low, low);
    EXPECT_EQ(m.ci_high, high);
  }
}

// Cases worked by hand. For 1..9 the resample median is the 5th of 9 draws:
// P(median <= 2) = P(Binomial(9, 2/9) >= 5) = 0.0303733 and P(median <= 1) = 0.0014493 (sums
// of binomial terms), so the interval is [2, 8]. Two values a < b give a, (a + b) / 2, b with 1/4, 1/2, 1/4.
TEST(MedianBootstrap, HandWorkedCases) {
  const std::vector<double> nine{1, 2, 3, 4, 5, 6, 7, 8, 9};
  const auto d9 = bootstrap_median_distribution(nine);
  EXPECT_NEAR(cdf_at(d9, 1), 0.00144928060, 1e-11);
  EXPECT_NEAR(cdf_at(d9, 2), 0.03037328261, 1e-11);
  EXPECT_EQ(bootstrap_median_interval(nine, 0.95), std::make_pair(2.0, 8.0));

  const std::vector<double> two{1, 3};
  const auto d2 = bootstrap_median_distribution(two);
  ASSERT_EQ(d2.size(), 3u);
  EXPECT_EQ(d2[1].value, 2);
  EXPECT_NEAR(d2[0].probability, 0.25, 1e-15);
  EXPECT_NEAR(d2[1].probability, 0.5, 1e-15);
  EXPECT_NEAR(d2[2].probability, 0.25, 1e-15);

  const std::vector<double> constant(40, 7.5);
  EXPECT_EQ(bootstrap_median_interval(constant, 0.95), std::make_pair(7.5, 7.5));
  EXPECT_THROW(bootstrap_median_distribution({}), std::invalid_argument);
}

double cdf_below(const std::vector<MedianMass>& distribution, double v) {
  double sum = 0;
  for (const auto& m : distribution)
    if (m.value < v) sum += m.probability;
  return sum;
}

// Samples large enough for the integrated probabilities, odd and even, with ties: each
// brute-force bound of 1000 resamples is a quantile of the exact distribution at a level
// within 4 standard errors of 2.5 % or 97.5 % (P(< v) and P(<= v) bracket that level), and
// the exact bounds are such quantiles at the levels themselves.
TEST(MedianBootstrap, LargeSamplesAgreeWithResampling) {
  constexpr int kResamples = 1000;
  const double slack = 4 * std::sqrt(0.025 * 0.975 / kResamples);
  for (const size_t n : {size_t{25001}, size_t{25000}}) {
    SCOPED_TRACE(n);
    std::mt19937_64 rng(n);
    std::lognormal_distribution<double> skewed(0, 0.8);
    std::vector<double> sample(n);
    for (double& v : sample) v = std::round(skewed(rng) * 1000) / 1000;
    std::vector<double> sorted = sample;
    std::sort(sorted.begin(), sorted.end());
    const auto distribution = bootstrap_median_distribution(sorted);
    double total = 0;
    for (const auto& m : distribution) total += m.probability;
    EXPECT_NEAR(total, 1, 1e-9);
    const auto medians = brute_force_medians(sample, kResamples, 3);
    const auto [exact_low, exact_high] = bootstrap_median_interval(sorted, 0.95);
    for (const auto& [q, exact] : {std::pair{0.025, exact_low}, std::pair{0.975, exact_high}}) {
      const double brute = linear_percentile(medians, q);
      EXPECT_LE(cdf_below(distribution, brute), q + slack) << q;
      EXPECT_GE(cdf_at(distribution, brute), q - slack) << q;
      EXPECT_LE(cdf_below(distribution, exact), q + 1e-12) << q;
      EXPECT_GE(cdf_at(distribution, exact), q - 1e-12) << q;
    }
  }
}

}  // namespace
}  // namespace morvane
