#include "stats/statistical_functions/confidence.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "stats/statistical_functions/distributions.h"
#include "stats/statistical_functions/order_statistics.h"
#include "stats/statistical_functions/random_source.h"

namespace morvane {

namespace {

constexpr int kBootstrapResamples = 1000;

struct Moments {
  double mean, sd;
};

// Two passes: the mean, then the sum of squared deviations (no cancellation).
Moments mean_and_sd(std::span<const double> v) {
  double sum = 0;
  for (double x : v) sum += x;
  const double mean = sum / static_cast<double>(v.size());
  double ss = 0;
  for (double x : v) ss += (x - mean) * (x - mean);
  return {mean, std::sqrt(ss / static_cast<double>(v.size() - 1))};
}

void require_values(std::span<const double> values, size_t at_least, const char* routine) {
  if (values.size() < at_least)
    throw std::invalid_argument(std::string(routine) + " needs at least " + std::to_string(at_least) +
                                (at_least == 1 ? " value." : " values."));
}

// An index in [0, n) from 64 random bits by Lemire's multiply-shift (bias below n / 2^64).
inline uint32_t draw_index(std::mt19937_64& g, uint64_t n) {
  __extension__ using Wide = unsigned __int128;
  return static_cast<uint32_t>((static_cast<Wide>(g()) * n) >> 64);
}

// Median of the sorted sample's values at the resampled positions: the median of the values
// is the value at the median position, so selecting among the integer positions suffices.
double resample_median(std::span<const double> sorted, std::vector<uint32_t>& positions) {
  const size_t n = positions.size();
  const auto mid = positions.begin() + static_cast<std::ptrdiff_t>(n / 2);
  std::nth_element(positions.begin(), mid, positions.end());
  if (n % 2) return sorted[*mid];
  const uint32_t below = *std::max_element(positions.begin(), mid);
  return (sorted[below] + sorted[*mid]) / 2;
}

// The 2.5th and 97.5th percentiles of the medians of bootstrap resamples.
std::pair<double, double> bootstrap_median_ci(std::span<const double> sorted) {
  const size_t n = sorted.size();
  std::vector<uint32_t> positions(n);
  std::vector<double> medians(kBootstrapResamples);
  for (double& m : medians) {
    random_source::with_generator([&](std::mt19937_64& g) {
      for (uint32_t& p : positions) p = draw_index(g, n);
    });
    m = resample_median(sorted, positions);
  }
  std::sort(medians.begin(), medians.end());
  const double tail = (1 - kConfidenceLevel) / 2 * 100;
  return {percentile_of_sorted(medians, tail), percentile_of_sorted(medians, 100 - tail)};
}

}  // namespace

MeanCi compute_ci(std::span<const double> values) {
  require_values(values, 2, "compute_ci");
  const auto [mean, sd] = mean_and_sd(values);
  const double n = static_cast<double>(values.size());
  const double se = sd / std::sqrt(n);
  const double h = se * dist::t_quantile((1 + kConfidenceLevel) / 2, n - 1);
  return {mean, sd, se, mean - h, mean + h};
}

GroupMeanCi compute_group_ci(std::span<const double> values) {
  require_values(values, 1, "compute_group_ci");
  const auto n = static_cast<int64_t>(values.size());
  if (n == 1) return {1, values[0], std::nan(""), 0, values[0], values[0]};
  const MeanCi ci = compute_ci(values);
  return {n, ci.mean, ci.sd, ci.se, ci.ci_low, ci.ci_high};
}

MedianCi compute_median_iqr_ci(std::span<const double> values) {
  require_values(values, 1, "compute_median_iqr_ci");
  std::vector<double> sorted(values.begin(), values.end());
  std::sort(sorted.begin(), sorted.end());
  const double med = median_of_sorted(sorted);
  const double iqr = percentile_of_sorted(sorted, 75) - percentile_of_sorted(sorted, 25);
  const auto [low, high] = bootstrap_median_ci(sorted);
  return {med, iqr, low, high};
}

GroupMedianCi compute_group_median_ci(std::span<const double> values) {
  const MedianCi m = compute_median_iqr_ci(values);
  return {static_cast<int64_t>(values.size()), m.median, m.iqr, m.ci_low, m.ci_high};
}

}  // namespace morvane
