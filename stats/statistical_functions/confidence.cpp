/*
 * Computes the intervals around a mean and a median. The group forms wrap the plain ones and put
 * the sample size in front; the unsorted median forms sort a copy and pass it to the sorted form,
 * so both give the same numbers. Each path checks its minimum sample size before computing
 * anything.
 */
#include "stats/statistical_functions/confidence.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "stats/statistical_functions/distributions.h"
#include "stats/statistical_functions/median_bootstrap.h"
#include "stats/statistical_functions/moments.h"
#include "stats/statistical_functions/order_statistics.h"

namespace morvane {

namespace {

void require_values(std::span<const double> values, size_t at_least, const char* routine) {
  if (values.size() < at_least)
    throw std::invalid_argument(std::string(routine) + " needs at least " + std::to_string(at_least) +
                                (at_least == 1 ? " value." : " values."));
}

}  // namespace

MeanCi compute_ci(std::span<const double> values) {
  require_values(values, 2, "compute_ci");
  const auto [mean, variance] = mean_and_variance(values);
  const double sd = std::sqrt(variance);
  const double n = static_cast<double>(values.size());
  const double se = sd / std::sqrt(n);
  // The two-sided level 0.95 leaves 0.025 in each tail, hence the quantile at (1 + 0.95) / 2 =
  // 0.975. Values 1, 2, 3 give mean 2, SE 0.577 and t(0.975, 2) = 4.303, so h is 2.48 and the
  // interval runs from -0.48 to 4.48.
  const double h = se * dist::t_quantile((1 + kConfidenceLevel) / 2, n - 1);
  return {mean, sd, se, mean - h, mean + h};
}

GroupMeanCi compute_group_ci(std::span<const double> values) {
  require_values(values, 1, "compute_group_ci");
  const auto n = static_cast<int64_t>(values.size());
  // Answered here because compute_ci refuses fewer than two values: the divisor n - 1 would be 0.
  if (n == 1) return {1, values[0], std::nan(""), 0, values[0], values[0]};
  const MeanCi ci = compute_ci(values);
  return {n, ci.mean, ci.sd, ci.se, ci.ci_low, ci.ci_high};
}

MedianCi compute_median_iqr_ci(std::span<const double> values) {
  require_values(values, 1, "compute_median_iqr_ci");
  // The caller's span is read-only, so the sort works on a copy.
  std::vector<double> sorted(values.begin(), values.end());
  std::sort(sorted.begin(), sorted.end());
  return compute_median_iqr_ci_sorted(sorted);
}

// Ascending order is the caller's duty and is not checked; the median, both percentiles and the
// bootstrap all read by position.
MedianCi compute_median_iqr_ci_sorted(std::span<const double> sorted) {
  require_values(sorted, 1, "compute_median_iqr_ci");
  const double med = median_of_sorted(sorted);
  const double iqr = percentile_of_sorted(sorted, 75) - percentile_of_sorted(sorted, 25);
  const auto [low, high] = bootstrap_median_interval(sorted, kConfidenceLevel);
  return {med, iqr, low, high};
}

GroupMedianCi compute_group_median_ci(std::span<const double> values) {
  const MedianCi m = compute_median_iqr_ci(values);
  return {static_cast<int64_t>(values.size()), m.median, m.iqr, m.ci_low, m.ci_high};
}

GroupMedianCi compute_group_median_ci_sorted(std::span<const double> sorted) {
  const MedianCi m = compute_median_iqr_ci_sorted(sorted);
  return {static_cast<int64_t>(sorted.size()), m.median, m.iqr, m.ci_low, m.ci_high};
}

}  // namespace morvane
